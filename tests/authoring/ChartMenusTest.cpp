/*
 * Drives the dialogue flow chart through its context menus, key presses and structure tree, and
 * checks the outcome in the model, the selection, the editor and the undo stack. The helpers build
 * a menu for a pattern and trigger an entry by its text, or send a key event to the chart box.
 * Answers to questions and forms are put into Dialogs before the action that raises them, and what
 * was asked is read back afterwards. Where undo matters, the saved system is compared byte for
 * byte with a copy taken before the action.
 */
#include "AuthoringFixture.h"
#include "ChartOverlap.h"

#include "authoring/DialogueSandboxFrame.h"
#include "authoring/DialogueTranslationFrame.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartGrid.h"
#include "flowchart/FlowChartManagerFrame.h"
#include "flowchart/FlowChartSelection.h"
#include "flowchart/FlowChartTreeViewItem.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QUndoStack>

namespace {

// The chart's context menus, its keys and the structure tree, on the tavern.
class TChartMenus : public TAuthoringFixture
{
public:
  // GoogleTest builds a new fixture for each test, so each begins with a freshly loaded tavern.
  // The undo counts in the tests are absolute and rely on Open leaving the undo stack empty.
  TChartMenus() { Open("tavern.dia"); }

  TFlowChartSelection* Selection() const { return Frame->FlowChart()->Selection(); }

  // The menu of the pattern of AIdent, as a right click on it makes it.
  std::unique_ptr<QMenu> MenuOf(const QString& AIdent)
  {
    TFlowChartPattern* Pattern = PatternOf(AIdent);
    // This must come before the menu is made, because the enabled state of Delete depends on the
    // selection. A pattern outside the selection becomes the only selected one; a pattern already
    // in it leaves the selection as it is.
    Selection()->SelectForAction(Pattern);
    // The caller owns the menu PatternMenu returns; the unique_ptr deletes it.
    return std::unique_ptr<QMenu>(Frame->PatternMenu(Pattern));
  }

  // Finds an entry by its exact text. A missing entry is recorded as a non-fatal failure and gives
  // null.
  static QAction* Entry(const QMenu& AMenu, const QString& AText)
  {
    for (QAction* Action : AMenu.actions())
      if (Action->text() == AText)
        return Action;
    ADD_FAILURE() << "no entry " << AText.toStdString();
    return nullptr;
  }

  // The temporary menu lives until the end of the full expression, so it still exists while
  // trigger runs. EndGesture is left to the caller, which lets a test look at the state straight
  // after the trigger.
  void Choose(const QString& AIdent, const QString& AText) { Entry(*MenuOf(AIdent), AText)->trigger(); }

  void Key(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    QKeyEvent Event(QEvent::KeyPress, AKey, AModifiers);
    // sendEvent delivers the key straight to the chart box before it returns, so neither keyboard
    // focus nor a visible window is needed.
    QCoreApplication::sendEvent(Frame->FlowChart()->FlowChartBox(), &Event);
    // Ending the gesture here makes each call a press of its own; the arrow key test counts on one
    // undo step per call.
    EndGesture();
  }

  QPointF PositionOf(const QString& AIdent) const
  {
    // This is the position stored in the model, not the one where the pattern is drawn. AIdent
    // must name an existing element, as the result is dereferenced unchecked.
    const TPointF At = ElementOf<TVeltrixDialogueCustomItem>(AIdent)->Position();
    return QPointF(At.X, At.Y);
  }
};

TEST_F(TChartMenus, EachKindOfPatternOffersTheEntriesThatApplyToIt)
{
  const QStringList Entries = {"Edit",   "Cut",    "Copy",           "Paste",
                               "Duplicate", "Delete", "Add item below", "Play from here"};
  const struct
  {
    const char* Ident;
    // One flag per entry, in the order of Entries. For tavern the flags at 0, 3 and 6 are true,
    // which means Edit, Paste and Add item below.
    QList<bool> Enabled;
  } Cases[] = {
    // the dialogue is never copied or deleted; items hang below it
    {"tavern", {true, false, false, true, false, false, true, false}},
    {"greta", {true, true, true, true, true, true, false, false}}, // a character
    {"q_welcome", {true, true, true, true, true, true, true, true}}, // items of every kind
    {"a_ale", {true, true, true, true, true, true, true, true}},
    {"f_pour", {true, true, true, true, true, true, true, true}},
    {"r_bye", {true, true, true, true, true, true, true, true}},
    {"e_bell", {true, true, true, true, true, true, false, false}}, // an event
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Ident);
    // Without this, a selection left by the previous case could change whether Delete is enabled.
    Selection()->Clear();
    const std::unique_ptr<QMenu> Menu = MenuOf(QString::fromLatin1(Case.Ident));
    QStringList Texts;
    QList<bool> Enabled;
    for (const QAction* Action : Menu->actions())
      if (!Action->isSeparator()) {
        Texts.append(Action->text());
        Enabled.append(Action->isEnabled());
      }
    // The texts are the same for each kind of pattern: an entry that does not apply is disabled,
    // not left out.
    EXPECT_EQ(Texts, Entries);
    EXPECT_EQ(Enabled, Case.Enabled);
  }

  // Delete is the selection's: with a deletable pattern among it, the dialogue's menu offers it too.
  Selection()->Clear();
  Selection()->Select(PatternOf("a_ale"));
  Selection()->Select(PatternOf("tavern"));
  // tavern is already selected, so MenuOf keeps a_ale selected beside it.
  EXPECT_TRUE(Entry(*MenuOf("tavern"), "Delete")->isEnabled());

  const std::unique_ptr<QMenu> Canvas(Frame->CanvasMenu(QPointF(900, 100)));
  QStringList CanvasTexts;
  for (const QAction* Action : Canvas->actions())
    if (!Action->isSeparator()) {
      CanvasTexts.append(Action->text());
      EXPECT_TRUE(Action->isEnabled());
    }
  EXPECT_EQ(CanvasTexts, (QStringList{"Paste", "Add dialogue"}));
}

// The menus' clipboard entries: a copy from a pattern's menu pastes through
// the canvas's menu where the canvas was clicked, even with a pattern still
// selected that could take it.
TEST_F(TChartMenus, CopyFromAPatternPastesWhereTheCanvasWasClicked)
{
  Choose("f_pour", "Copy");
  Selection()->Select(PatternOf("q_welcome"));
  const int Before = Frame->CurrentDialogue()->Items()->Count();
  const QPointF At(1400, 900);
  // The click position is handed over when the menu is made, and Paste puts the item at that
  // point.
  const std::unique_ptr<QMenu> Canvas(Frame->CanvasMenu(At));
  Entry(*Canvas, "Paste")->trigger();
  EndGesture();
  ASSERT_EQ(Frame->CurrentDialogue()->Items()->Count(), Before + 1);
  // The new item is appended to the dialogue's own list, so the old count is its index.
  TVeltrixDialogueItem* Pasted = Frame->CurrentDialogue()->Items()->Item(Before);
  // The ident f_pour is still taken by the source, so the copy gets a suffix after a hyphen.
  EXPECT_TRUE(Pasted->Ident().startsWith(QStringLiteral("f_pour-"))) << Pasted->Ident().toStdString();
  EXPECT_EQ(QPointF(Pasted->Position().X, Pasted->Position().Y), At);
  EXPECT_EQ(Frame->UndoStack()->undoText(), QStringLiteral("Paste ") + Pasted->Ident());
}

TEST_F(TChartMenus, EditOpensTheElementAsItsEditButtonDoes)
{
  Choose("q_more", "Edit");
  // CurrentEdit is the pattern on the chart, while the editor's Instance is the model element
  // behind it.
  EXPECT_EQ(Frame->CurrentEdit(), PatternOf("q_more"));
  EXPECT_EQ(Frame->Editor()->Instance(), ElementOf<QObject>("q_more"));
  EXPECT_EQ(Frame->Manager()->TabControl()->currentWidget(), Frame->Manager()->EditorTab());
  EXPECT_FALSE(Frame->Translation()->isHidden());
}

TEST_F(TChartMenus, DeleteAsksOnceAndRemovesTheSelectionAsOneStep)
{
  const QByteArray Before = SavedSystem();
  Selection()->Select(PatternOf("a_rumours"));
  Dialogs.Answers = {QMessageBox::Yes};
  // a_ale was not selected: it becomes the selection alone.
  Choose("a_ale", "Delete");
  EndGesture();
  // The count of 1 shows that a_rumours had left the selection before the question was asked.
  EXPECT_EQ(Dialogs.Asked, QStringList{"Would you really like to delete 1 element?"});
  EXPECT_EQ(PatternOf("a_ale"), nullptr);
  EXPECT_NE(PatternOf("a_rumours"), nullptr);
  EXPECT_EQ(Frame->UndoStack()->count(), 1);
  Frame->UndoStack()->undo();
  EXPECT_EQ(SavedSystem(), Before);
}

TEST_F(TChartMenus, AddItemBelowCreatesAnItemUnderThePatternAsOneStep)
{
  const QByteArray Before = SavedSystem();
  TFlowChartPattern* Nod = PatternOf("f_nod");
  // Plays the author filling in the form: value 1 is the ident and value 3 the text. Returning
  // true accepts the form, false cancels it.
  Dialogs.Inputs = {[](QList<TValue>& AValues) {
    AValues[1] = TValue(QStringLiteral("f_later"));
    AValues[3] = TValue(QStringLiteral("See you later."));
    return true;
  }};
  Choose("f_nod", "Add item below");
  EndGesture();
  EXPECT_EQ(Dialogs.Prompts, QStringList{"Type in item parameters ..."});
  auto* Later = ElementOf<TVeltrixDialogueItem>("f_later");
  ASSERT_NE(Later, nullptr);
  EXPECT_EQ(Later->Parent(), ElementOf<QObject>("f_nod"));
  // Find gives a pointer that may be null; the empty string then makes the check fail instead of
  // crashing the test.
  EXPECT_EQ(Later->Text()->Find("*") ? *Later->Text()->Find("*") : QString(), "See you later.");
  TFlowChartPattern* Added = PatternOf("f_later");
  EXPECT_TRUE(Nod->IsAttached(Added));
  // Below the pattern, clear of it and of every other pattern (an item hangs there already).
  EXPECT_GT(Added->AbsolutePosition().y(), Nod->AbsolutePosition().y() + Nod->Height());
  for (TFlowChartPattern* Other : ChartOverlap::FreePatterns(Frame.get()))
    if (Other != Added) {
      EXPECT_FALSE(Other->sceneBoundingRect().intersects(Added->sceneBoundingRect()))
        << ChartSnapshot::NameOf(Other).toStdString();
    }

  ASSERT_EQ(Frame->UndoStack()->count(), 1);
  EXPECT_EQ(Frame->UndoStack()->undoText(), "Create f_later");
  Frame->UndoStack()->undo();
  EXPECT_EQ(SavedSystem(), Before);
  EXPECT_EQ(PatternOf("f_later"), nullptr);
  Frame->UndoStack()->redo();
  // Looked up again by ident, since undo removed the pattern that Added pointed to.
  EXPECT_NE(PatternOf("f_later"), nullptr);

  // Below a pattern with nothing below it, the new item lines up with it.
  Dialogs.Inputs = {[](QList<TValue>&) { return true; }};
  // The form is accepted with the values it came with, so the ident is not known here and the item
  // is reached through r_bye's attached patterns.
  Choose("r_bye", "Add item below");
  EndGesture();
  ASSERT_EQ(PatternOf("r_bye")->CountAttached(), 1);
  EXPECT_EQ(PatternOf("r_bye")->Attached()[0]->AbsolutePosition().x(), PatternOf("r_bye")->AbsolutePosition().x());
  // This undo takes back the item below r_bye and the next one f_later, so the cancelled form
  // starts from the state saved in Before.
  Frame->UndoStack()->undo();

  // Cancelling the item's form changes nothing.
  Frame->UndoStack()->undo();
  Dialogs.Inputs = {[](QList<TValue>&) { return false; }};
  Choose("f_nod", "Add item below");
  EndGesture();
  EXPECT_EQ(SavedSystem(), Before);
  // The index is checked, not the count: the two undone steps stay on the stack for redo, while a
  // newly pushed step would make the index 1.
  EXPECT_EQ(Frame->UndoStack()->index(), 0);
}

TEST_F(TChartMenus, AddDialogueOnTheCanvasActsAsTheDialogueTemplateDropsThere)
{
  const int Dialogues = Frame->DialogueSystem()->Dialogues()->Count();
  const QPointF At(900, 120);
  Dialogs.Answers = {QMessageBox::Yes};
  const std::unique_ptr<QMenu> Menu(Frame->CanvasMenu(At));
  Entry(*Menu, "Add dialogue")->trigger();
  EndGesture();
  EXPECT_EQ(Dialogs.Asked,
            QStringList{"A dialogue already exists! Do you want to create a new one and switch to a new blueprint?"});
  ASSERT_EQ(Frame->DialogueSystem()->Dialogues()->Count(), Dialogues + 1);
  TVeltrixDialogue* Added = Frame->CurrentDialogue();
  // The new dialogue is last in the list and has become the current one.
  EXPECT_EQ(Added, Frame->DialogueSystem()->Dialogues()->Item(Dialogues));
  EXPECT_EQ(QPointF(Added->Position().X, Added->Position().Y), At);
  EXPECT_EQ(Frame->UndoStack()->undoText(), QStringLiteral("Create dialogue %1").arg(Added->Ident()));
}

TEST_F(TChartMenus, PlayFromHereAsksToPlayTheItem)
{
  QSignalSpy Requests(Frame.get(), &TVeltrixDialogueFlowChartFrame::PlayRequested);
  Choose("f_pour", "Play from here");
  // The signal must have arrived by the time trigger returns, as no events are processed in
  // between.
  ASSERT_EQ(Requests.size(), 1);
  EXPECT_EQ(Requests[0][0].value<TVeltrixDialogueItem*>(), ElementOf<TVeltrixDialogueItem>("f_pour"));
}

TEST_F(TChartMenus, TheSandboxPlaysFromTheChosenItem)
{
  const struct
  {
    const char* Ident;
    bool Question;
    const char* Shown;
    const char* Begun;
  } Cases[] = {
    {"f_pour", false, "Greta pours a foaming ale.", "f_pour (flow) text=\"Greta pours a foaming ale.\""},
    {"q_more", true, "Anything else?", "q_more (question) text=\"Anything else?\""},
    // A reference plays the item it names.
    {"r_bye", false, "Safe travels!", "f_bye (flow) text=\"Safe travels!\""},
  };
  TVeltrixDialogueSandboxFrame Sandbox;
  Sandbox.resize(800, 600);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Ident);
    // One sandbox serves all cases, so each call has to begin a new play and a new log; otherwise
    // the first two lines would still be those of the case before.
    Sandbox.ShowDialogueFrom(ElementOf<TVeltrixDialogueItem>(QString::fromLatin1(Case.Ident)));
    QLabel* Label = Case.Question ? Sandbox.QuestionLabel() : Sandbox.FlowLabel();
    EXPECT_FALSE((Case.Question ? Sandbox.QuestionBox() : Sandbox.FlowBox())->isHidden());
    EXPECT_EQ(Label->text(), Case.Shown);
    const QStringList Lines = Sandbox.Memo()->toPlainText().split(u'\n');
    ASSERT_GE(Lines.size(), 2);
    // section with start 1 drops everything up to the first space of the line and keeps the rest,
    // inner spaces included.
    EXPECT_EQ(Lines[0].section(u' ', 1), "OnStart.Dialogue: tavern");
    EXPECT_EQ(Lines[1].section(u' ', 1), QStringLiteral("OnBegin.Item: %1").arg(QString::fromUtf8(Case.Begun)));
  }
  // The last case was r_bye, so the current item is f_bye, the item it refers to.
  ASSERT_NE(Sandbox.PlayedDialogue()->CurrentItem(), nullptr);
  EXPECT_EQ(Sandbox.PlayedDialogue()->CurrentItem()->Ident(), "f_bye");
  // The author's dialogue was never started.
  EXPECT_FALSE(Frame->CurrentDialogue()->Started());
}

TEST_F(TChartMenus, ArrowKeysMoveTheSelectionOneStepPerPress)
{
  const qreal Step = Frame->FlowChart()->FlowChartGrid()->Spacing();
  const QByteArray Before = SavedSystem();
  const QPointF Ale = PositionOf("a_ale");
  const QPointF Pour = PositionOf("f_pour");
  const QPointF Rumours = PositionOf("a_rumours");
  Selection()->Select(PatternOf("a_ale"));
  Selection()->Select(PatternOf("a_rumours"));

  Key(Qt::Key_Right);
  Key(Qt::Key_Down, Qt::ShiftModifier);
  // The plain press moves by one grid spacing to the right, the press with Shift by ten downwards.
  const QPointF Offset(Step, 10 * Step);
  EXPECT_EQ(PositionOf("a_ale"), Ale + Offset);
  EXPECT_EQ(PositionOf("a_rumours"), Rumours + Offset);
  // What hangs below a moved item moves with it.
  EXPECT_EQ(PositionOf("f_pour"), Pour + Offset);
  // A move is not passed upwards: q_welcome, which a_ale hangs below, stays where it was.
  EXPECT_EQ(PositionOf("q_welcome").y(), 288);

  // Two presses give two steps, however many items each one moves.
  ASSERT_EQ(Frame->UndoStack()->count(), 2);
  EXPECT_EQ(Frame->UndoStack()->undoText(), "Move a_ale");
  Frame->UndoStack()->undo();
  // Only the Shift press is undone so far, so the single step to the right remains.
  EXPECT_EQ(PositionOf("a_ale"), Ale + QPointF(Step, 0));
  Frame->UndoStack()->undo();
  EXPECT_EQ(SavedSystem(), Before);
}

TEST_F(TChartMenus, EnterEditsTheFirstSelectedPattern)
{
  // With nothing selected, Enter must leave the editor alone.
  Key(Qt::Key_Return);
  EXPECT_EQ(Frame->CurrentEdit(), nullptr);
  Selection()->Select(PatternOf("f_price"));
  Selection()->Select(PatternOf("a_ale"));
  Key(Qt::Key_Return);
  // The order of selecting decides: f_price was selected before a_ale.
  EXPECT_EQ(Frame->CurrentEdit(), PatternOf("f_price"));
  EXPECT_EQ(Frame->Editor()->Instance(), ElementOf<QObject>("f_price"));
}

TEST_F(TChartMenus, AClickInTheStructureTreeSelectsAndShowsThePatternWithoutEditingIt)
{
  Frame->show();
  QTreeWidget* Tree = Frame->Manager()->TreeView();
  TFlowChartPattern* Bye = PatternOf("f_bye");
  QTreeWidgetItem* Item = nullptr;
  // The cast is unchecked, so each item in the tree has to be a TFlowChartTreeViewItem. The loop
  // ends at the first match.
  for (QTreeWidgetItemIterator It(Tree); *It && !Item; ++It)
    if (static_cast<TFlowChartTreeViewItem*>(*It)->Pattern() == Bye)
      Item = *It;
  ASSERT_NE(Item, nullptr);
  TFlowChartBox* Box = Frame->FlowChart()->FlowChartBox();
  // If f_bye were in view from the start, the check after the click would prove nothing about
  // scrolling.
  ASSERT_FALSE(Box->VisibleContent().contains(Bye->sceneBoundingRect()));

  emit Tree->itemClicked(Item, 0);
  EXPECT_EQ(Selection()->Patterns(), QList<TFlowChartPattern*>{Bye});
  EXPECT_TRUE(Box->VisibleContent().contains(Bye->sceneBoundingRect()));
  EXPECT_EQ(Frame->CurrentEdit(), nullptr);

  // A double click still opens it in the editor.
  emit Tree->itemDoubleClicked(Item, 0);
  EXPECT_EQ(Frame->Editor()->Instance(), ElementOf<QObject>("f_bye"));
}

} // namespace
