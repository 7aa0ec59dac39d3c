#include "AuthoringFixture.h"
#include "GridTyping.h"

#include "authoring/DialogueTranslationFrame.h"
#include "authoring/ProblemsModel.h"
#include "authoring/ProblemsPanel.h"
#include "dialogue/DialogueValidator.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartManagerFrame.h"

#include "DialogueSystemGenerator.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTableWidget>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {

namespace Kind = VeltrixFindingKind;

// The panel's pause is stretched so that no check comes while a test acts,
// however slowly; a test ends the pause itself.
class TProblemsPanel : public TAuthoringFixture
{
public:
  static constexpr int LongPauseMs = 3600 * 1000;

  TProblemsPanel() { Panel()->RefreshTimer()->setInterval(LongPauseMs); }

  TVeltrixProblemsPanel* Panel() const { return Frame->Problems(); }

  // Ends the pause that a change started and waits for the check on the
  // panel's signal; false if no check was due.
  bool WaitForCheck() const
  {
    QTimer* Timer = Panel()->RefreshTimer();
    if (!Timer->isActive())
      return false;
    QSignalSpy Checked(Panel(), &TVeltrixProblemsPanel::Refreshed);
    Timer->setInterval(0);
    const bool Checked1 = Checked.wait(10000) && Checked.size() == 1;
    Timer->setInterval(LongPauseMs);
    return Checked1;
  }

  // The view's row showing a finding of AKind about AElement, or an invalid index.
  QModelIndex RowOf(const char* AKind, const QString& AElement) const
  {
    const QAbstractItemModel* Shown = Panel()->View()->model();
    for (int Row = 0; Row < Shown->rowCount(); ++Row) {
      const TVeltrixDialogueFinding Finding = Panel()->FindingAt(Shown->index(Row, 0));
      if (Finding.Kind == QLatin1String(AKind) && Finding.Element == AElement)
        return Shown->index(Row, TVeltrixProblemsModel::MessageColumn);
    }
    return QModelIndex();
  }

  bool HasRow(const char* AKind, const QString& AElement) const { return RowOf(AKind, AElement).isValid(); }

  // A double-click at APoint of the view: the first click, then the press the
  // system reports as a double-click.
  void DoubleClickAt(const QPoint& APoint) const
  {
    QWidget* Viewport = Panel()->View()->viewport();
    QTest::mouseClick(Viewport, Qt::LeftButton, Qt::NoModifier, APoint);
    QTest::mouseDClick(Viewport, Qt::LeftButton, Qt::NoModifier, APoint);
  }

  void DoubleClick(const QModelIndex& ARow) const
  {
    Panel()->View()->scrollTo(ARow);
    DoubleClickAt(Panel()->View()->visualRect(ARow).center());
  }

  // Creates an item below AParent as the creation form does, with the kind, identifier and reference given.
  void CreateItem(const QString& AParent, TVeltrixDialogueItemKind AKind, const QString& AIdent,
                  const QString& AReference)
  {
    Dialogs.Inputs = {[=](QList<TValue>& AValues) {
      AValues[0] = TValue::FromEnum(AKind);
      AValues[1] = TValue(AIdent);
      AValues[4] = TValue(AReference);
      return true;
    }};
    DropTemplate("Item", AParent);
  }

  // A reference item "r_lost" below "q_welcome" that names nothing.
  void AddLostReference() { CreateItem("q_welcome", TVeltrixDialogueItemKind::Reference, "r_lost", "nowhere"); }

  void CreateEvent(const QString& AItem, TVeltrixDialogueEventKind AKind, const QString& AIdent, const QString& AData)
  {
    Dialogs.Inputs = {[=](QList<TValue>& AValues) {
      AValues[0] = TValue::FromEnum(AKind);
      AValues[1] = TValue(AIdent);
      AValues[2] = TValue(AData);
      return true;
    }};
    DropTemplate("Event", AItem);
  }

  void Delete(const QString& AIdent)
  {
    Dialogs.Answers = {QMessageBox::Yes};
    qobject_cast<TFlowChartDialogueDeletablePattern*>(PatternOf(AIdent))->DeleteButtonClick();
    FlushDeferredDeletes();
  }

  // Opens AIdent in the editor, sets its kind and reference there and applies.
  void EditItem(const QString& AIdent, TVeltrixDialogueItemKind AKind, const QString& AReference)
  {
    PatternOf(AIdent)->EditButton()->Click();
    auto* KindList = qobject_cast<QComboBox*>(EditorControl("Kind"));
    auto* Reference = qobject_cast<QLineEdit*>(EditorControl("Reference"));
    ASSERT_TRUE(KindList && Reference);
    KindList->setCurrentIndex(KindList->findData(static_cast<int>(AKind)));
    Reference->setText(AReference);
    Frame->Editor()->Btn_Apply()->click();
    FlushDeferredDeletes();
  }

  // Types AText as the only text of the event AEvent in the editor's grid.
  void TypeEventData(const QString& AEvent, const QString& AText)
  {
    PatternOf(AEvent)->EditButton()->Click();
    QTableWidget* Grid = Frame->Translation()->Grid();
    ASSERT_EQ(Grid->rowCount(), 1);
    EditCell(Grid, 0, 1, AText);
  }
};

// A change that brings in a problem of AKind about AElement, and one that mends it.
struct TProblemCase
{
  const char* Name;
  const char* Kind;
  QString Element;
  std::function<void(TProblemsPanel&)> Break;
  std::function<void(TProblemsPanel&)> Mend = nullptr;
};

// A change that brings a problem in shows its row once the panel's timer has
// run out, not at once; the change that mends it takes the row away again.
TEST_F(TProblemsPanel, AChangeAddsItsProblemAfterAPauseAndTheMendRemovesIt)
{
  const TProblemCase Cases[] = {
    {"new reference to nothing", Kind::MissingReference, "r_lost",
     [](TProblemsPanel& T) { T.AddLostReference(); },
     [](TProblemsPanel& T) { T.Delete("r_lost"); }},
    {"edited into a reference to nothing", Kind::MissingReference, "a_ale",
     [](TProblemsPanel& T) { T.EditItem("a_ale", TVeltrixDialogueItemKind::Reference, "nowhere"); },
     [](TProblemsPanel& T) { T.EditItem("a_ale", TVeltrixDialogueItemKind::Answer, ""); }},
    {"redirect typed wrong in the grid", Kind::MissingRedirectTarget, "e_jump",
     [](TProblemsPanel& T) {
       T.CreateEvent("a_ale", TVeltrixDialogueEventKind::Redirect, "e_jump", "f_pour");
       T.TypeEventData("e_jump", "f_puor");
     },
     [](TProblemsPanel& T) { T.TypeEventData("e_jump", "f_pour"); }},
  };
  for (const TProblemCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Open("tavern.dia");
    ASSERT_FALSE(Panel()->RefreshTimer()->isActive());
    const int Before = static_cast<int>(Panel()->Findings().size());
    ASSERT_FALSE(HasRow(Case.Kind, Case.Element));

    Case.Break(*this);
    EXPECT_FALSE(HasRow(Case.Kind, Case.Element)) << "checked before the pause";
    ASSERT_TRUE(WaitForCheck());
    EXPECT_TRUE(HasRow(Case.Kind, Case.Element));

    Case.Mend(*this);
    ASSERT_TRUE(WaitForCheck());
    EXPECT_FALSE(HasRow(Case.Kind, Case.Element));
    EXPECT_EQ(Panel()->Findings().size(), Before);
  }
}

// Changes during the pause start no check of their own: a run of them is checked once.
TEST_F(TProblemsPanel, ARunOfChangesIsCheckedOnce)
{
  Open("tavern.dia");
  QSignalSpy Checked(Panel(), &TVeltrixProblemsPanel::Refreshed);
  CreateEvent("a_ale", TVeltrixDialogueEventKind::Redirect, "e_jump", "f_pour");
  for (const char* Typed : {"f", "f_", "f_p", "f_po", "f_pou"})
    TypeEventData("e_jump", Typed);
  EXPECT_EQ(Checked.count(), 0);
  ASSERT_TRUE(WaitForCheck());
  EXPECT_EQ(Checked.count(), 1);
  EXPECT_TRUE(HasRow(Kind::MissingRedirectTarget, "e_jump"));
}

TEST_F(TProblemsPanel, OpeningAndNewCheckAtOnce)
{
  Open("tavern.dia");
  const TVeltrixDialogueFindings Found = TVeltrixDialogueValidator::Validate(*Frame->DialogueSystem());
  ASSERT_FALSE(Found.isEmpty());
  EXPECT_EQ(Panel()->Findings(), Found);
  EXPECT_EQ(Panel()->View()->model()->rowCount(), Found.size());
  EXPECT_FALSE(Panel()->CountText().isEmpty());

  Frame->Cleanup();
  EXPECT_TRUE(Panel()->Findings().isEmpty());
  EXPECT_EQ(Panel()->CountText(), "");
}

// Severity sorts by weight, not by its name; within one severity the validator's order stays.
TEST_F(TProblemsPanel, SortingBySeverityPutsErrorsFirst)
{
  TVeltrixProblemsModel Model;
  const auto Finding = [](TVeltrixFindingSeverity ASeverity, const char* AElement) {
    return TVeltrixDialogueFinding{ASeverity, "k", "d", QLatin1String(AElement), QString(), "m"};
  };
  Model.SetFindings({Finding(TVeltrixFindingSeverity::Note, "n1"), Finding(TVeltrixFindingSeverity::Warning, "w1"),
                     Finding(TVeltrixFindingSeverity::Error, "e1"), Finding(TVeltrixFindingSeverity::Note, "n2"),
                     Finding(TVeltrixFindingSeverity::Warning, "w2")});
  EXPECT_EQ(Model.CountText(), "1 error, 2 warnings, 2 notes");
  QSortFilterProxyModel Sorted;
  Sorted.setSourceModel(&Model);
  Sorted.setSortRole(TVeltrixProblemsModel::SortRole);
  const auto Elements = [&Sorted] {
    QStringList Out;
    for (int Row = 0; Row < Sorted.rowCount(); ++Row)
      Out << Sorted.index(Row, TVeltrixProblemsModel::ElementColumn).data().toString();
    return Out;
  };
  Sorted.sort(TVeltrixProblemsModel::SeverityColumn, Qt::AscendingOrder);
  EXPECT_EQ(Elements(), QStringList({"e1", "w1", "w2", "n1", "n2"}));
  Sorted.sort(TVeltrixProblemsModel::SeverityColumn, Qt::DescendingOrder);
  EXPECT_EQ(Elements().first(), "n1");
  EXPECT_EQ(Elements().last(), "e1");
}

// A double-click shows the element's dialogue, centres its pattern, marks it
// as edited and opens it in the editor, whatever the chart showed before.
TEST_F(TProblemsPanel, DoubleClickingARowSelectsItsPatternInItsDialogue)
{
  const TProblemCase Cases[] = {
    {"item", Kind::MissingReference, "r_lost",
     [](TProblemsPanel& T) { T.AddLostReference(); }},
    {"dialogue", Kind::DuplicateIdentifier, "tavern",
     [](TProblemsPanel& T) { T.CreateItem("q_welcome", TVeltrixDialogueItemKind::Flow, "a_ale", QString()); }},
    {"event", Kind::MissingRedirectTarget, "e_jump",
     [](TProblemsPanel& T) { T.CreateEvent("f_pour", TVeltrixDialogueEventKind::Redirect, "e_jump", "nowhere"); }},
  };
  Frame->show();
  for (const TProblemCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Open("tavern.dia");
    TVeltrixDialogue* Home = Frame->CurrentDialogue();
    Case.Break(*this);
    ASSERT_TRUE(WaitForCheck());
    auto* Element = ElementOf<TVeltrixDialogueCustomItem>(Case.Element);
    ASSERT_NE(Element, nullptr);
    // Away to the other dialogue, with the Templates tab on top.
    Frame->DialoguesList()->setCurrentIndex(1);
    ASSERT_NE(Frame->CurrentDialogue(), Home);
    Frame->Manager()->TabControl()->setCurrentWidget(Frame->Manager()->TemplatesTab());

    const QModelIndex Row = RowOf(Case.Kind, Case.Element);
    ASSERT_TRUE(Row.isValid());
    DoubleClick(Row);

    EXPECT_EQ(Frame->CurrentDialogue(), Home);
    EXPECT_EQ(Frame->DialoguesList()->currentText(), Home->Ident());
    TFlowChartDialoguePattern* Pattern = PatternOf(Case.Element);
    ASSERT_NE(Pattern, nullptr);
    EXPECT_EQ(Frame->CurrentEdit(), Pattern);
    EXPECT_EQ(Frame->Editor()->Instance(), Element);
    EXPECT_EQ(Frame->Manager()->TabControl()->currentWidget(), Frame->Manager()->EditorTab());
    TFlowChartBox* Box = Frame->FlowChart()->FlowChartBox();
    const QPoint Centre = Box->mapFromScene(Pattern->sceneBoundingRect().center());
    EXPECT_TRUE(Box->viewport()->rect().contains(Centre));
  }
}

TEST_F(TProblemsPanel, ARowThatAChangeMadeStaleShowsNothing)
{
  Frame->show();
  Open("tavern.dia");
  AddLostReference();
  ASSERT_TRUE(WaitForCheck());
  const QModelIndex Row = RowOf(Kind::MissingReference, "r_lost");
  ASSERT_TRUE(Row.isValid());
  const QRect At = Panel()->View()->visualRect(Row);
  Delete("r_lost");
  ASSERT_TRUE(Panel()->RefreshTimer()->isActive());
  DoubleClickAt(At.center());
  EXPECT_EQ(Frame->CurrentEdit(), nullptr);
  EXPECT_FALSE(HasRow(Kind::MissingReference, "r_lost"));
}

// A finding as the panel's table shows it, and as `veltrix check` reports it.
struct TShownFinding
{
  QString Severity, Kind, Dialogue, Element, Path, Message;

  friend bool operator==(const TShownFinding&, const TShownFinding&) = default;
  friend std::ostream& operator<<(std::ostream& AOut, const TShownFinding& A)
  {
    return AOut << A.Severity.toStdString() << " " << A.Kind.toStdString() << " " << A.Dialogue.toStdString() << " "
                << A.Element.toStdString() << " " << A.Path.toStdString() << ": " << A.Message.toStdString();
  }
};

// The rows of the panel's table in the validator's order, with the path each row navigates to.
QList<TShownFinding> PanelRows(const TVeltrixProblemsPanel* APanel)
{
  const TVeltrixProblemsModel* Model = APanel->Model();
  const auto Cell = [Model](int ARow, int AColumn) { return Model->index(ARow, AColumn).data().toString(); };
  QList<TShownFinding> Out;
  for (int Row = 0; Row < Model->rowCount(); ++Row)
    Out.append({Cell(Row, TVeltrixProblemsModel::SeverityColumn), Cell(Row, TVeltrixProblemsModel::KindColumn),
                Cell(Row, TVeltrixProblemsModel::DialogueColumn), Cell(Row, TVeltrixProblemsModel::ElementColumn),
                Model->Findings()[Row].Path, Cell(Row, TVeltrixProblemsModel::MessageColumn)});
  return Out;
}

// What `veltrix check --format json` reports for AFile.
QList<TShownFinding> CheckToolFindings(const QString& AFile)
{
  QProcess Tool;
  Tool.start(QStringLiteral(VELTRIX_BINARY), {"check", "--format", "json", AFile});
  if (!Tool.waitForFinished(60000)) {
    ADD_FAILURE() << "veltrix check did not finish";
    return {};
  }
  const QJsonArray Files = QJsonDocument::fromJson(Tool.readAllStandardOutput()).object().value("files").toArray();
  if (Files.size() != 1) {
    ADD_FAILURE() << "veltrix check reported " << Files.size() << " files";
    return {};
  }
  QList<TShownFinding> Out;
  for (const QJsonValue& Value : Files.first().toObject().value("findings").toArray()) {
    const QJsonObject Finding = Value.toObject();
    const auto Field = [&Finding](const char* AName) { return Finding.value(QLatin1String(AName)).toString(); };
    Out.append({Field("severity"), Field("kind"), Field("dialogue"), Field("element"), Field("path"), Field("message")});
  }
  return Out;
}

// A generated system with a problem of every kind worked into its first dialogue.
void BreakEveryWay(TVeltrixDialogueSystem& ASystem)
{
  TVeltrixDialogue* Dialogue = ASystem.Dialogues()->Item(0);
  TVeltrixDialogueItem* First = Dialogue->Items()->Item(0);
  const auto Add = [](TVeltrixDialogueParentItem* AParent, TVeltrixDialogueItemKind AKind, const QString& AIdent) {
    TVeltrixDialogueItem* Item = AParent->Items()->AddItem();
    Item->SetKind(AKind);
    Item->SetIdent(AIdent);
    return Item;
  };
  Add(Dialogue, TVeltrixDialogueItemKind::Reference, "r_lost")->SetReference("nowhere");
  Add(First, TVeltrixDialogueItemKind::Question, "q_mute")->Text()->Add("en-us", "Well?");
  Add(First, TVeltrixDialogueItemKind::Flow, "");
  Add(First, TVeltrixDialogueItemKind::Flow, "f_twice");
  Add(First, TVeltrixDialogueItemKind::Flow, "f_twice")->SetCharacter("nobody");
  TVeltrixDialogueItemEvent* Redirect = First->Events()->AddEvent();
  Redirect->SetIdent("e_nowhere");
  Redirect->SetKind(TVeltrixDialogueEventKind::Redirect);
  Redirect->Data()->Add("*", "nowhere");
  TVeltrixDialogueItemEvent* Method = First->Events()->AddEvent();
  Method->SetIdent("e_silent");
  Method->SetKind(TVeltrixDialogueEventKind::Method);
  TVeltrixDialogueItem* Hidden = Add(Dialogue, TVeltrixDialogueItemKind::Flow, "f_hidden");
  Hidden->SetEnabled(false);
  Add(Hidden, TVeltrixDialogueItemKind::Flow, "f_ignored")->AddParameter("check-ignore", TValue(true));
}

TEST_F(TProblemsPanel, ThePanelAndTheCheckToolFindTheSame)
{
  QTemporaryDir Folder;
  const QString Generated = Folder.filePath("generated.dia");
  {
    std::unique_ptr<TVeltrixDialogueSystem> System = GenerateDialogueSystem(3000, 500);
    BreakEveryWay(*System);
    System->SaveToFile(Generated);
  }
  QSet<QString> Kinds;
  for (const QString& File : {Sample("hello.dia"), Sample("tavern.dia"), Generated}) {
    SCOPED_TRACE(File.toStdString());
    Frame->LoadDialogueSystemFromFile(File);
    const QList<TShownFinding> Shown = PanelRows(Panel());
    EXPECT_EQ(Shown, CheckToolFindings(File));
    for (const TShownFinding& Finding : Shown)
      Kinds.insert(Finding.Kind);
  }
  // The files between them make the comparison cover every severity and most kinds.
  for (const char* Expected : {Kind::MissingReference, Kind::QuestionWithoutAnswers, Kind::EmptyIdentifier,
                               Kind::DuplicateIdentifier, Kind::MissingCharacter, Kind::MissingRedirectTarget,
                               Kind::EmptyEventData, Kind::EndsDialogue, Kind::MissingText})
    EXPECT_TRUE(Kinds.contains(QLatin1String(Expected))) << Expected;
}

} // namespace
