/*
 * Builds a row of text buttons and an editable list of levels that drive the zoom of a canvas box.
 * Requests go out from the actions and the list to FBox, and the level in force comes back through
 * its ZoomChanged signal to ShowZoom. The text in the list is therefore taken from the box's own
 * zoom, not from what the user asked for. The box must exist before the control, as the
 * constructor connects to it and reads its zoom.
 */
#include "flowchart/FlowChartZoomControl.h"

#include "flowchart/FlowChartBox.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>

namespace {

constexpr int UsualLevels[] = {10, 25, 50, 75, 100, 150, 200, 400};

} // namespace

TFlowChartZoomControl::TFlowChartZoomControl(TFlowChartBox* ABox, QWidget* AParent)
  : QWidget(AParent)
  , FBox(ABox)
{
  setObjectName(QStringLiteral("FlowChartZoomControl"));
  setAutoFillBackground(true);
  // The layout has to be installed before the first AddCommand, which appends its button to
  // layout(). The bar shows its parts in the order of these calls.
  auto* Row = new QHBoxLayout(this);
  Row->setContentsMargins(2, 2, 2, 2);
  Row->setSpacing(2);

  FZoomOut = AddCommand(QStringLiteral("Zoom out"), {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, QStringLiteral("\u2212"));
  FLevels = new QComboBox(this);
  FLevels->setEditable(true);
  // Without this the list would take in every level confirmed with Enter.
  FLevels->setInsertPolicy(QComboBox::NoInsert);
  FLevels->setToolTip(QStringLiteral("Zoom"));
  FLevels->setFocusPolicy(Qt::ClickFocus);
  // Dividing by 100.0 keeps the fraction: 75 is listed as "75%" with the value 0.75, where a
  // whole-number division would give 0.
  for (const int Level : UsualLevels)
    FLevels->addItem(ZoomText(Level / 100.0), Level / 100.0);
  FLevels->setMinimumContentsLength(5);
  Row->addWidget(FLevels);
  FZoomIn = AddCommand(QStringLiteral("Zoom in"),
                       {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
                       QStringLiteral("+"));
  FActualSize = AddCommand(QStringLiteral("Actual size"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, QStringLiteral("1:1"));
  FFit = AddCommand(QStringLiteral("Fit"), {QKeySequence(Qt::CTRL | Qt::Key_1)}, QStringLiteral("Fit"));
  FOverview = AddCommand(QStringLiteral("Overview"), {}, QStringLiteral("Map"));
  FOverview->setCheckable(true);
  FOverview->setChecked(true);

  // FBox is the context of these connections, so they end with the box and no lambda runs on a
  // destroyed one.
  connect(FZoomIn, &QAction::triggered, FBox, [this] { FBox->ZoomIn(); });
  connect(FZoomOut, &QAction::triggered, FBox, [this] { FBox->ZoomOut(); });
  connect(FActualSize, &QAction::triggered, FBox, [this] { FBox->SetZoom(1); });
  connect(FFit, &QAction::triggered, FBox, [this] { FBox->FitContent(); });
  connect(FLevels, &QComboBox::activated, this, [this](int AIndex) {
    FBox->SetZoom(FLevels->itemData(AIndex).toReal());
    // Rewrites the text even when SetZoom leads to no ZoomChanged, for instance when the level is
    // already in force.
    ShowZoom(FBox->Zoom());
  });
  connect(FLevels->lineEdit(), &QLineEdit::editingFinished, this, [this] { ApplyTypedLevel(); });
  connect(FBox, &TFlowChartBox::ZoomChanged, this, [this](qreal AZoom) { ShowZoom(AZoom); });
  // The signal only reports later changes, so the first level is read directly.
  ShowZoom(FBox->Zoom());
}

QAction* TFlowChartZoomControl::AddCommand(const QString& AText, const QList<QKeySequence>& AKeys,
                                           const QString& AButton)
{
  auto* Action = new QAction(AText, this);
  Action->setShortcuts(AKeys);
  Action->setIconText(AButton);
  // The tool tip names just the first shortcut; a command without one, such as the overview
  // switch, shows its text alone.
  const QString Keys = AKeys.isEmpty() ? QString() : AKeys.first().toString(QKeySequence::NativeText);
  Action->setToolTip(Keys.isEmpty() ? AText : QStringLiteral("%1 (%2)").arg(AText, Keys));
  auto* Button = new QToolButton(this);
  Button->setDefaultAction(Action);
  Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  Button->setAutoRaise(true);
  layout()->addWidget(Button);
  return Action;
}

QString TFlowChartZoomControl::ZoomText(qreal AZoom)
{
  return QStringLiteral("%1%").arg(qRound(AZoom * 100));
}

qreal TFlowChartZoomControl::ParseZoom(const QString& AText)
{
  // Digits with an optional fraction after a point, then an optional percent sign: "12.5 %" gives
  // 0.125, while "-50" and "1,5" do not match and give 0.
  static const QRegularExpression Level(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)\\s*%?\\s*$"));
  const QRegularExpressionMatch Match = Level.match(AText);
  return Match.hasMatch() ? Match.captured(1).toDouble() / 100 : 0;
}

void TFlowChartZoomControl::ShowZoom(qreal AZoom)
{
  FLevels->setEditText(ZoomText(AZoom));
}

void TFlowChartZoomControl::ApplyTypedLevel()
{
  // 0 stands for unreadable text and for a typed "0%" alike, so neither reaches the box.
  if (const qreal Zoom = ParseZoom(FLevels->currentText()); Zoom > 0)
    FBox->SetZoom(Zoom);
  // A level out of range or not a number shows the zoom in force again.
  ShowZoom(FBox->Zoom());
}
