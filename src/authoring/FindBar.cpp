/*
 * Keeps a floating search box over the chart in step with a system that can change under it.
 * Typing or a change of scope runs Search, which fills the match model and leaves no match
 * current. Stepping and choosing a row both end in ShowMatch, which makes a match current and asks
 * the frame to select its element. Changes reported by the frame set FStale and queue a Refresh,
 * which searches again and looks the current match up in the new list. FCurrent is an index into
 * the model's list, so it must be reset or looked up again whenever that list is replaced.
 */
#include "authoring/FindBar.h"

#include "authoring/ChartMatchModel.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "core/UnhandledError.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartFrame.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace {

// The width the bar takes when the chart has room for it.
constexpr int PreferredWidth = 560;
// The list grows to this many rows, then scrolls.
constexpr int VisibleRows = 8;
// The constructor reads one entry for each column before DialogueColumn, so a column added there
// needs a width here too.
constexpr int ColumnWidths[] = {150, 260};

} // namespace

TVeltrixFindBar::TVeltrixFindBar(TVeltrixDialogueFlowChartFrame* AFrame)
  : QFrame(AFrame), FFrame(AFrame)
{
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);

  FField = new QLineEdit(this);
  FField->setPlaceholderText(QStringLiteral("Find items, characters and events"));
  FField->setClearButtonEnabled(true);
  FScope = new QComboBox(this);
  FScope->addItem(QStringLiteral("Current language"));
  FScope->addItem(QStringLiteral("All languages"));
  FScope->setToolTip(QStringLiteral("The texts searched besides the identifiers"));
  FCount = new QLabel(this);
  FCount->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("999 of 999")));

  FModel = new TVeltrixChartMatchModel(this);
  FList = new QTreeView(this);
  FList->setModel(FModel);
  FList->setRootIsDecorated(false);
  FList->setItemsExpandable(false);
  FList->setUniformRowHeights(true);
  FList->setSelectionBehavior(QAbstractItemView::SelectRows);
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int Column = 0; Column < TVeltrixChartMatchModel::DialogueColumn; ++Column)
    FList->header()->resizeSection(Column, ColumnWidths[Column]);
  FList->header()->setStretchLastSection(true);
  FList->hide();

  auto* Row = new QHBoxLayout;
  Row->setSpacing(4);
  Row->addWidget(FField, 1);
  Row->addWidget(FScope);
  Row->addWidget(FCount);
  QToolButton* Previous = NewButton(QStringLiteral("\u25B2"), QStringLiteral("Previous match (Shift+F3)"));
  QToolButton* Next = NewButton(QStringLiteral("\u25BC"), QStringLiteral("Next match (F3)"));
  QToolButton* Closer = NewButton(QStringLiteral("\u2715"), QStringLiteral("Close (Escape)"));
  Row->addWidget(Previous);
  Row->addWidget(Next);
  Row->addWidget(Closer);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(6, 6, 6, 6);
  Layout->setSpacing(4);
  Layout->addLayout(Row);
  Layout->addWidget(FList);

  // F3 steps through the matches wherever the focus is in the frame; Escape
  // closes the bar only from inside it, so the chart keeps its own keys.
  FPreviousAction = NewAction(QKeySequence(Qt::SHIFT | Qt::Key_F3), AFrame, &TVeltrixFindBar::FindPrevious);
  FNextAction = NewAction(QKeySequence(Qt::Key_F3), AFrame, &TVeltrixFindBar::FindNext);
  auto* CloseAction = new QAction(this);
  CloseAction->setShortcut(QKeySequence(Qt::Key_Escape));
  CloseAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  addAction(CloseAction);
  connect(CloseAction, &QAction::triggered, this, [this] { Close(); });
  connect(Previous, &QToolButton::clicked, FPreviousAction, &QAction::trigger);
  connect(Next, &QToolButton::clicked, FNextAction, &QAction::trigger);
  connect(Closer, &QToolButton::clicked, CloseAction, &QAction::trigger);

  connect(FField, &QLineEdit::textChanged, this, [this] { ReportingErrors([this] { Search(); }); });
  connect(FField, &QLineEdit::returnPressed, FNextAction, &QAction::trigger);
  // Connected after the items were added: the first addItem already changes the index from -1 to 0
  // and would start a search in a half-built bar.
  connect(FScope, &QComboBox::currentIndexChanged, this, [this] { ReportingErrors([this] { Search(); }); });
  const auto Choose = [this](const QModelIndex& AIndex) { ReportingErrors([&] { ShowMatch(AIndex.row()); }); };
  connect(FList, &QAbstractItemView::clicked, this, Choose);
  connect(FList, &QAbstractItemView::activated, this, Choose);
  connect(FFrame, &TVeltrixDialogueFlowChartFrame::SystemChanged, this, [this] { MarkStale(); });
  connect(FFrame, &TVeltrixDialogueFlowChartFrame::SystemShown, this, [this] { MarkStale(); });

  // Both are watched because Place depends on both: the viewport also shrinks when a scroll bar
  // appears, and the chart can move within the frame.
  FFrame->FlowChart()->installEventFilter(this);
  FFrame->FlowChart()->FlowChartBox()->viewport()->installEventFilter(this);
  // Without an explicit hide the bar, as a child widget, would appear together with its frame.
  hide();
}

QToolButton* TVeltrixFindBar::NewButton(const QString& AText, const QString& AHint)
{
  auto* Button = new QToolButton(this);
  Button->setText(AText);
  Button->setToolTip(AHint);
  Button->setAutoRaise(true);
  // A click on a button leaves the focus where it is, so the user can go on typing in the field.
  Button->setFocusPolicy(Qt::NoFocus);
  return Button;
}

// The action belongs to the bar but is added to AScope, whose focus (or that of a child) decides
// whether the key works. Errors raised by the step are caught here, and so are covered for the
// buttons and Return, which trigger the same action.
QAction* TVeltrixFindBar::NewAction(const QKeySequence& AKey, QWidget* AScope, bool (TVeltrixFindBar::*AStep)())
{
  auto* Action = new QAction(this);
  Action->setShortcut(AKey);
  Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  AScope->addAction(Action);
  connect(Action, &QAction::triggered, this, [this, AStep] { ReportingErrors([&] { (this->*AStep)(); }); });
  return Action;
}

const QList<TVeltrixChartMatch>& TVeltrixFindBar::Matches() const
{
  return FModel->Matches();
}

TVeltrixFindScope TVeltrixFindBar::Scope() const
{
  // Relies on the order in which the constructor adds the two items: index 1 is "All languages".
  return FScope->currentIndex() == 1 ? TVeltrixFindScope::AllLanguages : TVeltrixFindScope::CurrentLanguage;
}

void TVeltrixFindBar::Open()
{
  // Comes first because Place returns at once while the bar is hidden.
  show();
  if (FStale)
    Refresh();
  Place();
  FField->setFocus(Qt::ShortcutFocusReason);
  FField->selectAll();
}

void TVeltrixFindBar::Close()
{
  hide();
  FFrame->FlowChart()->FlowChartBox()->setFocus(Qt::ShortcutFocusReason);
}

void TVeltrixFindBar::Search()
{
  FModel->SetMatches(FindChartElements(FFrame->DialogueSystem(), FField->text(), Scope()));
  FCurrent = -1;
  FStale = false;
  FList->setVisible(!Matches().isEmpty());
  UpdateCount();
  Place();
}

void TVeltrixFindBar::MarkStale()
{
  // The frame reports a change before it is complete (a new language is
  // reported, then applied), so the search waits for the event loop; a run
  // of changes is searched once, and not at all while the bar is closed.
  if (std::exchange(FStale, true))
    return;
  // FStale is tested again when the timer fires: a search in between has cleared it and made this
  // one needless. While the bar is hidden the flag stays set, which holds back further timers
  // until Open refreshes.
  QTimer::singleShot(0, this, [this] {
    ReportingErrors([this] {
      if (FStale && !isHidden())
        Refresh();
    });
  });
}

void TVeltrixFindBar::Refresh()
{
  // Remembered by its address, since Search replaces the matches and sets FCurrent to -1. If the
  // element is no longer found, no match is current afterwards.
  const QObject* Shown = FCurrent >= 0 ? Matches()[FCurrent].Element.data() : nullptr;
  Search();
  for (int I = 0; Shown && I < Matches().size(); ++I)
    if (Matches()[I].Element == Shown) {
      FCurrent = I;
      FList->setCurrentIndex(FModel->index(I, 0));
      UpdateCount();
      break;
    }
}

bool TVeltrixFindBar::FindNext()
{
  return Step(1);
}

bool TVeltrixFindBar::FindPrevious()
{
  return Step(-1);
}

// The count is read after Open or Refresh, as either may replace the matches. With no current
// match, stepping forward starts at the first and stepping back at the last.
bool TVeltrixFindBar::Step(int ADirection)
{
  if (isHidden())
    Open();
  else if (FStale)
    Refresh();
  const int Count = static_cast<int>(Matches().size());
  if (Count == 0)
    return false;
  if (FCurrent < 0)
    return ShowMatch(ADirection > 0 ? 0 : Count - 1);
  // Adding Count keeps the sum from going negative: of 5 matches, back from 0 gives (0 - 1 + 5) %
  // 5 = 4, and on from 4 gives (4 + 1 + 5) % 5 = 0.
  return ShowMatch((FCurrent + ADirection + Count) % Count);
}

bool TVeltrixFindBar::ShowMatch(int AIndex)
{
  if (AIndex < 0 || AIndex >= Matches().size())
    return false;
  const TVeltrixChartMatch Match = Matches()[AIndex];
  // The list can be older than the system. A match whose dialogue or element is gone leads to a
  // new search, not to a jump to some other match.
  if (!Match.Dialogue || !Match.Element) {
    Refresh();
    return false;
  }
  FCurrent = AIndex;
  const QModelIndex Row = FModel->index(AIndex, 0);
  FList->setCurrentIndex(Row);
  FList->scrollTo(Row);
  UpdateCount();
  // The match is already current here, so the next step goes on from it even if the frame answers
  // false.
  return FFrame->SelectElement(Match.Dialogue, Match.Element);
}

QString TVeltrixFindBar::CountText() const
{
  const int Count = static_cast<int>(Matches().size());
  // Tested before the count, so that an empty field shows nothing instead of "No matches".
  if (FField->text().isEmpty())
    return QString();
  if (Count == 0)
    return QStringLiteral("No matches");
  if (FCurrent >= 0)
    return QStringLiteral("%1 of %2").arg(FCurrent + 1).arg(Count);
  return Count == 1 ? QStringLiteral("1 match") : QStringLiteral("%1 matches").arg(Count);
}

void TVeltrixFindBar::UpdateCount()
{
  FCount->setText(CountText());
}

bool TVeltrixFindBar::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (isVisible() && (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Move))
    Place();
  // The filter just observes; the event still goes on to the chart.
  return QFrame::eventFilter(AWatched, AEvent);
}

void TVeltrixFindBar::Place()
{
  if (isHidden())
    return;
  QWidget* View = FFrame->FlowChart()->FlowChartBox()->viewport();
  const int Rows = std::min(static_cast<int>(Matches().size()), VisibleRows);
  // The height must be fixed before sizeHint is asked below. Rows have one height, so row 0 stands
  // for all; without matches the list is hidden and takes no room in the layout.
  if (Rows > 0)
    FList->setFixedHeight(FList->header()->sizeHint().height() + Rows * FList->sizeHintForRow(0) +
                          2 * FList->frameWidth());
  // A viewport 400 wide gives min(560, 400 - 16) = 384, which leaves 8 on either side; one
  // narrower than 16 gives 0 rather than a negative width.
  const int Width = std::max(0, std::min(PreferredWidth, View->width() - 2 * Margin));
  resize(Width, sizeHint().height());
  // The bar is a child of the frame, not of the viewport, so the corner is needed in the frame's
  // coordinates.
  const QPoint Corner = View->mapTo(FFrame, QPoint(View->width(), 0));
  move(Corner.x() - Width - Margin, Corner.y() + Margin);
  raise();
}
