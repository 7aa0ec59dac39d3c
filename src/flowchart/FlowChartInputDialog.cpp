/*
 * Asks the user for a list of values in a modal dialog with one input row per value. A call fills
 * the rows from the caller's list, runs the dialog and, only if it was accepted, writes the
 * entries back into the same list. The rows are rebuilt for each call, and a row is tied to its
 * value by the index stored as its tag.
 */
#include "flowchart/FlowChartInputDialog.h"

#include "flowchart/FlowChartInputRows.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

TFlowChartInputDialog::TFlowChartInputDialog(QWidget* AParent)
  : QDialog(AParent, Qt::Tool), FScrollBox(new QScrollArea(this)), FFields(new TFlowChartInputRows),
    FOK(new QPushButton(QStringLiteral("&OK"), this)), FCancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
  setWindowTitle(QStringLiteral("Please type in ..."));
  resize(640, 480);
  FScrollBox->setWidgetResizable(true);
  FScrollBox->setFrameShape(QFrame::NoFrame);
  auto* Content = new QWidget;
  auto* ContentLayout = new QVBoxLayout(Content);
  ContentLayout->setContentsMargins(0, 0, 0, 0);
  ContentLayout->addWidget(FFields);
  ContentLayout->addStretch();
  FScrollBox->setWidget(Content);

  FOK->setFixedHeight(32);
  FCancel->setFixedHeight(32);
  FOK->setDefault(true);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  // Only the rows scroll; the buttons lie outside the scroll box and stay in view.
  Layout->addWidget(FScrollBox, 1);
  auto* Buttons = new QVBoxLayout;
  Buttons->setContentsMargins(32, 16, 32, 16);
  Buttons->setSpacing(8);
  Buttons->addWidget(FOK);
  Buttons->addWidget(FCancel);
  Layout->addLayout(Buttons);

  connect(FOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(FCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// On cancel AValues keeps what it held before the call.
bool TFlowChartInputDialog::Execute(const QString& ATitle, const QStringList& ACaptions, QList<TValue>& AValues)
{
  Prepare(ATitle, ACaptions, AValues);
  if (exec() != QDialog::Accepted)
    return false;
  ReadBack(AValues);
  return true;
}

void TFlowChartInputDialog::Prepare(const QString& ATitle, const QStringList& ACaptions, const QList<TValue>& AValues)
{
  setWindowTitle(ATitle);
  FFields->Clear();
  int Height = 32;
  // Last to first: each row goes above the previous ones, so they read in value order.
  for (qsizetype I = AValues.size() - 1; I >= 0; --I) {
    TFlowChartInputRows::TRowOptions Options;
    // A value without a caption still gets a row, labelled with a dash.
    Options.Caption = I < ACaptions.size() ? ACaptions[I] : QStringLiteral("-");
    Options.TagNumber = static_cast<int>(I);
    Height += FFields->AddRow(AValues[I], Options);
  }
  FFields->setContentsMargins(0, 16, 0, 0);
  // The height is the sum of what the rows report plus 32, so a long list scrolls instead of being
  // squeezed.
  FFields->setFixedHeight(Height);
}

void TFlowChartInputDialog::ReadBack(QList<TValue>& AValues) const
{
  for (const QWidget* Control : FFields->ValueControls()) {
    const int Index = TFlowChartInputRows::TagNumber(Control);
    // Controls whose tag is no index into AValues are passed over.
    if (Index < 0 || Index >= AValues.size())
      continue;
    AValues[Index] = TFlowChartInputRows::ReadControl(Control, AValues[Index]);
  }
}
