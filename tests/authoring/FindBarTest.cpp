#include "AuthoringFixture.h"

#include "authoring/FindBar.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartManagerFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

namespace {

// The tavern sample in a shown, active frame, so that keys reach the bar as
// a user's would, shortcuts included.
class TFindBar : public TAuthoringFixture
{
public:
  TFindBar()
  {
    Frame->show();
    QApplication::setActiveWindow(Frame.get());
    Open("tavern.dia");
  }

  TVeltrixFindBar* Bar() const { return Frame->FindBar(); }

  void Type(const QString& AQuery) const
  {
    Bar()->Open();
    Bar()->Field()->clear();
    QTest::keyClicks(Bar()->Field(), AQuery);
  }

  // The element the chart has open in the editor, with its pattern centred in the view.
  QObject* Shown() const
  {
    TFlowChartDialoguePattern* Pattern = Frame->CurrentEdit();
    if (!Pattern)
      return nullptr;
    TFlowChartBox* Box = Frame->FlowChart()->FlowChartBox();
    if (!Box->viewport()->rect().contains(Box->mapFromScene(Pattern->sceneBoundingRect().center())))
      return nullptr;
    return Pattern->Instance();
  }

  QObject* MatchElement(int AIndex) const { return Bar()->Matches().at(AIndex).Element; }
};

TEST_F(TFindBar, F3AndShiftF3StepThroughTheMatchesAndWrapAround)
{
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
  // Matches in both dialogues: a_no, f_nod, ... in the tavern, a_no_song at the bard's.
  Type("_no");
  const int Count = static_cast<int>(Bar()->Matches().size());
  ASSERT_GE(Count, 3);
  ASSERT_NE(Bar()->Matches().first().Dialogue, Bar()->Matches().last().Dialogue);
  EXPECT_EQ(Bar()->CountText(), QStringLiteral("%1 matches").arg(Count));
  EXPECT_EQ(Bar()->CurrentMatch(), -1);

  QWidget* Field = Bar()->Field();
  for (int Step = 0; Step < Count; ++Step) {
    QTest::keyClick(Field, Qt::Key_F3);
    ASSERT_EQ(Bar()->CurrentMatch(), Step);
    EXPECT_EQ(Shown(), MatchElement(Step));
    EXPECT_EQ(Frame->CurrentDialogue(), Bar()->Matches().at(Step).Dialogue);
  }
  EXPECT_EQ(Bar()->CountText(), QStringLiteral("%1 of %1").arg(Count));
  QTest::keyClick(Field, Qt::Key_F3);
  EXPECT_EQ(Bar()->CurrentMatch(), 0);
  EXPECT_EQ(Shown(), MatchElement(0));
  QTest::keyClick(Field, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Bar()->CurrentMatch(), Count - 1);
  EXPECT_EQ(Shown(), MatchElement(Count - 1));
  QTest::keyClick(Field, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Bar()->CurrentMatch(), Count - 2);

  // A new search starts again: Shift+F3 goes to the last match, Enter to the first.
  Type("_nod");
  Type("_no");
  QTest::keyClick(Field, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(Bar()->CurrentMatch(), Count - 1);
  Type("_no");
  QTest::keyClick(Field, Qt::Key_Return);
  EXPECT_EQ(Bar()->CurrentMatch(), 0);
  EXPECT_EQ(Shown(), MatchElement(0));
}

TEST_F(TFindBar, F3FromTheChartOpensTheClosedBarAndGoesOn)
{
  ASSERT_TRUE(QTest::qWaitForWindowActive(Frame.get()));
  Type("f_");
  ASSERT_GE(Bar()->Matches().size(), 2);
  QTest::keyClick(Bar()->Field(), Qt::Key_F3);
  QTest::keyClick(Bar()->Field(), Qt::Key_Escape);
  EXPECT_TRUE(Bar()->isHidden());
  EXPECT_TRUE(Frame->FlowChart()->FlowChartBox()->hasFocus());

  QTest::keyClick(Frame->FlowChart()->FlowChartBox(), Qt::Key_F3);
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Bar()->CurrentMatch(), 1);
  EXPECT_EQ(Shown(), MatchElement(1));
}

// Clicking a match shows it wherever the chart is: its dialogue is drawn,
// its pattern centred, marked and opened in the editor.
TEST_F(TFindBar, ChoosingAMatchInAnotherDialogueSwitchesToItAndSelectsItsPattern)
{
  const struct
  {
    const char* Query;
    const char* Element;
    const char* Dialogue;
  } Cases[] = {
    {"lute", "e_lute", "bard"},     // an event
    {"Room", "a_room", "tavern"},   // an item
    {"guest", "guest", "tavern"},   // a character
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Query);
    // Start on the other dialogue, the templates on top.
    Frame->DialoguesList()->setCurrentIndex(QString::fromUtf8(Case.Dialogue) == "bard" ? 0 : 1);
    ASSERT_NE(Frame->CurrentDialogue()->Ident(), Case.Dialogue);
    Frame->Manager()->TabControl()->setCurrentWidget(Frame->Manager()->TemplatesTab());

    Type(QString::fromUtf8(Case.Query));
    int Row = -1;
    for (int I = 0; I < Bar()->Matches().size(); ++I)
      if (Bar()->Matches()[I].Element->Ident() == Case.Element)
        Row = I;
    ASSERT_GE(Row, 0);
    QTreeView* List = Bar()->List();
    ASSERT_TRUE(List->isVisible());
    const QModelIndex Index = List->model()->index(Row, 0);
    List->scrollTo(Index);
    QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, List->visualRect(Index).center());

    EXPECT_EQ(Frame->CurrentDialogue()->Ident(), Case.Dialogue);
    EXPECT_EQ(Frame->DialoguesList()->currentText(), Case.Dialogue);
    TFlowChartDialoguePattern* Pattern = PatternOf(Case.Element);
    ASSERT_NE(Pattern, nullptr);
    EXPECT_EQ(Frame->CurrentEdit(), Pattern);
    EXPECT_EQ(Shown(), Pattern->Instance());
    EXPECT_EQ(Frame->Manager()->TabControl()->currentWidget(), Frame->Manager()->EditorTab());
    EXPECT_EQ(Bar()->CurrentMatch(), Row);
  }
}

TEST_F(TFindBar, TheListShowsEachMatchWithItsDialogue)
{
  Type("lute");
  const QAbstractItemModel* Model = Bar()->List()->model();
  ASSERT_EQ(Model->rowCount(), 1);
  EXPECT_EQ(Model->index(0, 0).data().toString(), "e_lute");
  EXPECT_EQ(Model->index(0, 2).data().toString(), "bard");
  EXPECT_EQ(Model->headerData(2, Qt::Horizontal).toString(), "Dialogue");
  Type("nothing like this");
  EXPECT_EQ(Bar()->CountText(), "No matches");
  EXPECT_FALSE(Bar()->List()->isVisible());
}

// The matches follow the model and the language while the bar is open, and
// are searched again before use when the system changed behind a closed bar.
TEST_F(TFindBar, MatchesFollowChangesToTheSystem)
{
  Type("ale");
  const qsizetype Before = Bar()->Matches().size();
  ASSERT_GE(Before, 2);
  ASSERT_TRUE(Bar()->ShowMatch(1));
  QObject* Current = MatchElement(1);

  // The language chooser: "ale" is no German word, the identifier a_ale stays.
  Frame->LanguagesList()->setCurrentText("de-de");
  QCoreApplication::processEvents();
  EXPECT_LT(Bar()->Matches().size(), Before);
  Bar()->ScopeChooser()->setCurrentIndex(1);
  EXPECT_EQ(Bar()->Matches().size(), Before);
  EXPECT_EQ(Bar()->Scope(), TVeltrixFindScope::AllLanguages);

  // Renaming keeps the current match where it is still found.
  Bar()->ShowMatch(1);
  ElementOf<TVeltrixDialogueCustomItem>("a_ale")->SetIdent("a_beer");
  Frame->MarkModified();
  QCoreApplication::processEvents();
  EXPECT_FALSE(Bar()->Matches().isEmpty());
  EXPECT_EQ(MatchElement(Bar()->CurrentMatch()), Current);

  // Deleting an element behind the closed bar: F3 searches again first.
  Bar()->Close();
  auto* Item = ElementOf<TVeltrixDialogueItem>("f_pour");
  ASSERT_NE(Item, nullptr);
  const qsizetype Found = Bar()->Matches().size();
  Dialogs.Answers = {QMessageBox::Yes};
  qobject_cast<TFlowChartDialogueDeletablePattern*>(PatternOf("f_pour"))->DeleteButtonClick();
  FlushDeferredDeletes();
  ASSERT_EQ(ElementOf<TVeltrixDialogueItem>("f_pour"), nullptr);
  EXPECT_TRUE(Bar()->FindNext());
  EXPECT_LT(Bar()->Matches().size(), Found);
  for (const TVeltrixChartMatch& Match : Bar()->Matches())
    EXPECT_NE(Match.Element, nullptr);

  // Another file: the old matches go.
  Open("hello.dia");
  Bar()->Open();
  for (const TVeltrixChartMatch& Match : Bar()->Matches())
    EXPECT_EQ(Match.Dialogue->Ident(), "hello");
}

} // namespace
