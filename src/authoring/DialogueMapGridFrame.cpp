#include "authoring/DialogueMapGridFrame.h"

#include "authoring/DialogService.h"
#include "core/Exceptions.h"
#include "core/UnhandledError.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScopedValueRollback>
#include <QSet>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int PanelHeight = 480;
constexpr int RowHeight = 32;
constexpr int ButtonBarHeight = 50;
constexpr int ButtonWidth = 80;
// Narrower than that the buttons' texts would be cut.
constexpr int ButtonMinimumWidth = 56;
constexpr int HeaderHeight = 32;

// Holds the updating flag for one load or apply and drops it on every way out.
class TUpdating
{
public:
  explicit TUpdating(bool& AFlag) : FFlag(AFlag) { FFlag = true; }
  ~TUpdating() { FFlag = false; }
  TUpdating(const TUpdating&) = delete;
  TUpdating& operator=(const TUpdating&) = delete;

private:
  bool& FFlag;
};

QToolButton* NewButton(QWidget* AParent, const QString& AText, const QString& AStyleName)
{
  auto* Button = new QToolButton(AParent);
  Button->setText(AText);
  Button->setObjectName(AStyleName);
  // Up to 80 wide, narrower in a narrow panel: all four must show whole.
  Button->setMinimumWidth(ButtonMinimumWidth);
  Button->setMaximumWidth(ButtonWidth);
  Button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  Button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return Button;
}

QString CellText(const QTableWidget* AGrid, int ARow, int AColumn)
{
  const QTableWidgetItem* Cell = AGrid->item(ARow, AColumn);
  return Cell ? Cell->text() : QString();
}

// The first key that a later row repeats; a null text when every key is new.
QString RepeatedKey(const QList<QPair<QString, QString>>& ARows)
{
  QSet<QString> Seen;
  for (const auto& Row : ARows) {
    if (Seen.contains(Row.first))
      return Row.first;
    Seen.insert(Row.first);
  }
  return QString();
}

} // namespace

// A grid that reports the end of every cell edit, however the editor was
// closed (Return, Tab, a click elsewhere). The report comes after the editor
// is gone, so whoever rebuilds the rows then does not pull them from under it.
class TVeltrixMapGrid : public QTableWidget
{
public:
  using QTableWidget::QTableWidget;

  std::function<void()> OnEditingDone;

  // True while an editor closes: the selection may move then (Tab goes to
  // the next cell), and the edit's own report follows.
  bool ClosingEditor() const { return FClosingEditor; }

protected:
  void closeEditor(QWidget* AEditor, QAbstractItemDelegate::EndEditHint AHint) override
  {
    {
      const QScopedValueRollback Closing(FClosingEditor, true);
      QTableWidget::closeEditor(AEditor, AHint);
    }
    if (OnEditingDone)
      OnEditingDone();
    // Tab opened the next cell's editor, but the report may have rebuilt the
    // rows and taken that editor with them: open it again.
    const bool MovesOn =
      AHint == QAbstractItemDelegate::EditNextItem || AHint == QAbstractItemDelegate::EditPreviousItem;
    if (MovesOn && currentIndex().isValid() && !indexWidget(currentIndex()) && state() != EditingState)
      edit(currentIndex(), AllEditTriggers, nullptr);
  }

private:
  bool FClosingEditor = false;
};

template <class TAction>
void TVeltrixDialogueMapGridFrame::AtSignalEdge(TAction AAction)
{
  try {
    AAction();
  } catch (const EVeltrixException& E) {
    TVeltrixDialogService::Current().ShowMessage(E.Message());
  } catch (...) {
    ReportUnhandledError(std::current_exception());
  }
}

TVeltrixDialogueMapGridFrame::TVeltrixDialogueMapGridFrame(const TCaptions& ACaptions, QWidget* AParent)
  : QFrame(AParent), FCaptions(ACaptions), FGrid(new TVeltrixMapGrid(this)), FGrp_Buttons(new QFrame(this)),
    FBtn_Add(NewButton(FGrp_Buttons, QStringLiteral("Add"), QStringLiteral("additembutton"))),
    FBtn_Remove(NewButton(FGrp_Buttons, QStringLiteral("Remove"), QStringLiteral("deleteitembutton"))),
    FBtn_Clear(NewButton(FGrp_Buttons, QStringLiteral("Clear"), QStringLiteral("cleareditbutton"))),
    FBtn_Refresh(NewButton(FGrp_Buttons, QStringLiteral("Refresh"), QStringLiteral("refreshtoolbutton"))),
    FHeader(new QLabel(FCaptions.Title, this))
{
  setFixedHeight(PanelHeight);

  FGrid->setColumnCount(2);
  FGrid->setHorizontalHeaderLabels({FCaptions.KeyHeader, QStringLiteral("VALUE")});
  FGrid->setRowCount(0);
  FGrid->verticalHeader()->hide();
  FGrid->verticalHeader()->setDefaultSectionSize(RowHeight);
  FGrid->horizontalHeader()->setStretchLastSection(true);
  FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  FGrid->setSelectionMode(QAbstractItemView::SingleSelection);

  QFont Bold = FHeader->font();
  Bold.setBold(true);
  FHeader->setFont(Bold);
  // The title keeps 8 pixels above and below its 32.
  FHeader->setContentsMargins(0, 8, 0, 8);
  FHeader->setFixedHeight(HeaderHeight + 16);

  FGrp_Buttons->setFrameShape(QFrame::NoFrame);
  FGrp_Buttons->setFixedHeight(ButtonBarHeight);
  BuildButtons();

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(8, 8, 8, 8);
  Layout->setSpacing(0);
  Layout->addWidget(FHeader);
  Layout->addWidget(FGrid, 1);
  Layout->addWidget(FGrp_Buttons);

  AttachSelectionHandler();
  FGrid->OnEditingDone = [this] { AtSignalEdge([this] { ApplyMap(FItem); }); };
}

void TVeltrixDialogueMapGridFrame::BuildButtons()
{
  // Add and Remove on the left, Refresh and Clear on the right.
  auto* Row = new QHBoxLayout(FGrp_Buttons);
  Row->setContentsMargins(0, 0, 0, 0);
  Row->addWidget(FBtn_Add);
  Row->addWidget(FBtn_Remove);
  Row->addStretch();
  Row->addWidget(FBtn_Refresh);
  Row->addWidget(FBtn_Clear);
  connect(FBtn_Add, &QToolButton::clicked, this, [this] { AtSignalEdge([this] { Btn_AddClick(); }); });
  connect(FBtn_Remove, &QToolButton::clicked, this, [this] { AtSignalEdge([this] { Btn_RemoveClick(); }); });
  connect(FBtn_Clear, &QToolButton::clicked, this, [this] { AtSignalEdge([this] { Btn_ClearClick(); }); });
  connect(FBtn_Refresh, &QToolButton::clicked, this, [this] { AtSignalEdge([this] { Btn_RefreshClick(); }); });
}

void TVeltrixDialogueMapGridFrame::AttachSelectionHandler()
{
  FSelectionHandler = connect(FGrid, &QTableWidget::itemSelectionChanged, this, [this] {
    if (!FGrid->ClosingEditor())
      AtSignalEdge([this] { ApplyMap(FItem); });
  });
}

QTableWidget* TVeltrixDialogueMapGridFrame::Grid() const
{
  return FGrid;
}

void TVeltrixDialogueMapGridFrame::Clear()
{
  disconnect(FSelectionHandler);
  struct TReattach
  {
    TVeltrixDialogueMapGridFrame* Frame;
    ~TReattach() { Frame->AttachSelectionHandler(); }
  } Reattach{this};
  FGrid->setRowCount(0);
}

void TVeltrixDialogueMapGridFrame::LoadMap(TVeltrixDialogueCustomItem* AItem)
{
  if (FIsUpdating)
    return;
  TUpdating Updating(FIsUpdating);
  // Reloading the same element keeps the selected row, so the click that
  // applied the grid still selects its row afterwards.
  const int KeptRow = AItem == FItem ? SelectedRow() : -1;
  const int KeptColumn = qMax(FGrid->currentColumn(), 0);
  FItem = AItem;
  Clear();
  const TEntries Entries = AItem ? ReadMap(AItem) : TEntries();
  FGrid->setRowCount(static_cast<int>(Entries.size()));
  for (int Row = 0; Row < Entries.size(); ++Row) {
    FGrid->setItem(Row, 0, new QTableWidgetItem(Entries[Row].first));
    FGrid->setItem(Row, 1, new QTableWidgetItem(Entries[Row].second));
  }
  if (KeptRow >= 0 && KeptRow < FGrid->rowCount())
    FGrid->setCurrentCell(KeptRow, KeptColumn);
}

void TVeltrixDialogueMapGridFrame::ApplyMap(TVeltrixDialogueCustomItem* AItem)
{
  if (FIsUpdating)
    return;
  {
    TUpdating Updating(FIsUpdating);
    FItem = AItem;
    if (!AItem || !CanApply(AItem))
      return;
    const TEntries Rows = GridRows();
    // The map holds a key once; rather than drop one of two rows, the grid
    // stays as typed so the user can tell which to change.
    if (const QString Repeated = RepeatedKey(Rows); !Repeated.isNull()) {
      TVeltrixDialogService::Current().ShowMessage(FCaptions.DuplicateKey.arg(Repeated));
      return;
    }
    // Keys the map holds already stay allowed, whatever they are.
    const TEntries Stored = ReadMap(AItem);
    for (const auto& [Key, Text] : Rows) {
      const QString Refusal = RefusedKey(Key);
      if (!Refusal.isNull() && std::none_of(Stored.cbegin(), Stored.cend(), [&](const auto& AEntry) { return AEntry.first == Key; })) {
        TVeltrixDialogService::Current().ShowMessage(Refusal);
        return;
      }
    }
    // Every selection change applies the grid: only a different map is a change.
    const bool Changes = Rows != Stored;
    if (Changes)
      Changing();
    WriteMap(AItem, Rows);
    if (Changes)
      Changed();
  }
  LoadMap(AItem);
}

TVeltrixDialogueMapGridFrame::TEntries TVeltrixDialogueMapGridFrame::GridRows() const
{
  TEntries Rows;
  for (int Row = 0; Row < FGrid->rowCount(); ++Row)
    if (const QString Key = CellText(FGrid, Row, 0); !Key.isEmpty())
      Rows.append({Key, CellText(FGrid, Row, 1)});
  return Rows;
}

int TVeltrixDialogueMapGridFrame::SelectedRow() const
{
  const QList<QTableWidgetSelectionRange> Ranges = FGrid->selectedRanges();
  return Ranges.isEmpty() ? -1 : Ranges.first().topRow();
}

void TVeltrixDialogueMapGridFrame::Btn_AddClick()
{
  QStringList Values = FCaptions.AddDefaults;
  if (!TVeltrixDialogService::Current().InputQuery(FCaptions.AddCaption, FCaptions.AddPrompts, Values) || !FItem)
    return;
  if (const QString Refusal = RefusedKey(Values.value(0)); !Refusal.isNull()) {
    TVeltrixDialogService::Current().ShowMessage(Refusal);
    return;
  }
  Changing();
  SetEntry(FItem, Values.value(0), Values.value(1));
  Changed();
  LoadMap(FItem);
}

void TVeltrixDialogueMapGridFrame::Btn_RemoveClick()
{
  const int Row = SelectedRow();
  if (Row < 0)
    return;
  // Read before asking: the grid may be rebuilt while the question is open.
  const QString Key = CellText(FGrid, Row, 0);
  if (TVeltrixDialogService::Current().Confirm(FCaptions.RemoveQuestion) != QMessageBox::Yes || !FItem)
    return;
  Changing();
  RemoveEntry(FItem, Key);
  Changed();
  LoadMap(FItem);
}

void TVeltrixDialogueMapGridFrame::Btn_ClearClick()
{
  if (TVeltrixDialogService::Current().Confirm(FCaptions.ClearQuestion) != QMessageBox::Yes || !FItem)
    return;
  Changing();
  WriteMap(FItem, TEntries());
  Changed();
  LoadMap(FItem);
}

void TVeltrixDialogueMapGridFrame::Changing()
{
  if (OnChanging)
    OnChanging();
}

void TVeltrixDialogueMapGridFrame::Changed()
{
  if (OnChanged)
    OnChanged();
}

void TVeltrixDialogueMapGridFrame::Btn_RefreshClick()
{
  LoadMap(FItem);
}
