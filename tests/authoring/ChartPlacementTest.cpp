#include "AuthoringFixture.h"
#include "ChartOverlap.h"

#include <QBuffer>
#include <QUndoStack>

namespace {

// Where patterns go without the author placing them: the items below the
// dialogue's box make room for the characters stacked in it, and a pattern
// made from a template takes a place no other pattern takes.
class TChartPlacement : public TAuthoringFixture
{
public:
  QByteArray Saved(TVeltrixDialogueSystem* ASystem) const
  {
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    ASystem->SaveToStream(&Buffer);
    return Buffer.data();
  }

  void EndGesture()
  {
    Dialogs.Answers.clear();
    Dialogs.Inputs.clear();
    FlushDeferredDeletes();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }

  QRectF BoxOf(const char* AIdent) const
  {
    const TFlowChartPattern* Pattern = PatternOf(QString::fromLatin1(AIdent));
    return Pattern->mapRectToScene(Pattern->Box());
  }
  // How far the top of AIdent's pattern lies below the dialogue's box.
  qreal RoomBelowBox(const char* AIdent) const { return BoxOf(AIdent).top() - BoxOf("tavern").bottom(); }

  void AddCharacter(const char* AIdent)
  {
    Dialogs.Inputs = {[AIdent](QList<TValue>& AValues) {
      AValues[0] = TValue(QString::fromLatin1(AIdent));
      AValues[1] = TValue(QStringLiteral("Someone"));
      return true;
    }};
    DropTemplate(QStringLiteral("Character"), QStringLiteral("tavern"));
    EndGesture();
  }

  void AddItemOn(const char* AParent, const char* AIdent)
  {
    Dialogs.Inputs = {[AIdent](QList<TValue>& AValues) {
      AValues[1] = TValue(QString::fromLatin1(AIdent));
      return true;
    }};
    DropTemplate(QStringLiteral("Item"), QString::fromLatin1(AParent));
    EndGesture();
  }
};

// A dialogue whose characters were stored beside its box and whose items
// start right below the box without them, as files made elsewhere have it.
std::unique_ptr<TVeltrixDialogueSystem> ItemsBelowTheBareBox()
{
  auto System = std::make_unique<TVeltrixDialogueSystem>();
  TVeltrixDialogue* Dialogue = System->Dialogues()->AddDialogue();
  Dialogue->SetIdent(QStringLiteral("tavern"));
  Dialogue->SetPosition(TPointF{40, 40});
  for (int I = 0; I < 3; ++I) {
    TVeltrixDialogueCharacter* Character = Dialogue->Characters()->AddCharacter();
    Character->SetIdent(QStringLiteral("c%1").arg(I));
    Character->SetPosition(TPointF{700, 40.0f + 100 * I});
  }
  const auto AddItem = [](TVeltrixDialogueParentItem* AParent, const char* AIdent, TPointF AAt) {
    TVeltrixDialogueItem* Item = AParent->Items()->AddItem();
    Item->SetIdent(QString::fromLatin1(AIdent));
    Item->SetPosition(AAt);
    return Item;
  };
  // The bare box is 88 high: its bottom edge is at 128.
  TVeltrixDialogueItem* First = AddItem(Dialogue, "first", {40, 176});
  AddItem(First, "below_first", {40, 312});
  AddItem(Dialogue, "second", {320, 176});
  AddItem(Dialogue, "beside", {320, 40});
  return System;
}

} // namespace

TEST_F(TChartPlacement, ItemsStoredBelowTheBareBoxShowBelowItsCharacters)
{
  std::unique_ptr<TVeltrixDialogueSystem> System = ItemsBelowTheBareBox();
  const QByteArray Stored = Saved(System.get());
  TVeltrixDialogueSystem* Shown = System.release();
  Frame->ShowDialogueSystem(Shown, true);
  EXPECT_EQ(ChartOverlap::First(Frame.get()), "");
  // They keep the room they had below the bare box, and what hangs below them moves along.
  EXPECT_EQ(RoomBelowBox("first"), 48);
  // Beside the box nothing covers it.
  EXPECT_EQ(BoxOf("second").topLeft(), QPointF(320, 176));
  EXPECT_EQ(BoxOf("below_first").top() - BoxOf("first").top(), 136);
  EXPECT_EQ(BoxOf("beside").topLeft(), QPointF(320, 40));
  // The elements say where they show, so drawing the system again moves
  // nothing further (nor what hangs below a moved item), and saving writes
  // where they show; the author changed nothing.
  for (const char* Ident : {"first", "below_first", "second", "beside"}) {
    SCOPED_TRACE(Ident);
    const TPointF At = ElementOf<TVeltrixDialogueCustomItem>(QString::fromLatin1(Ident))->Position();
    EXPECT_EQ(QPointF(At.X, At.Y), BoxOf(Ident).topLeft());
  }
  EXPECT_NE(Saved(Shown), Stored);
  EXPECT_FALSE(Frame->Modified());
  const QByteArray Drawn = Saved(Shown);
  const QPointF BelowFirst = BoxOf("below_first").topLeft();
  auto Again = std::make_unique<TVeltrixDialogueSystem>();
  QBuffer Text;
  Text.setData(Drawn);
  Text.open(QIODevice::ReadOnly);
  Again->LoadFromStream(&Text);
  Frame->ShowDialogueSystem(Again.release(), true);
  EXPECT_EQ(BoxOf("below_first").topLeft(), BelowFirst);
  EXPECT_EQ(Saved(Frame->DialogueSystem()), Drawn);
}

TEST_F(TChartPlacement, ItemsBelowTheBoxMakeRoomAsCharactersComeAndGo)
{
  Open("tavern.dia");
  const qreal Room = RoomBelowBox("q_welcome");
  const qreal Below = BoxOf("a_ale").top() - BoxOf("q_welcome").top();
  const QByteArray Before = Saved(Frame->DialogueSystem());
  for (const char* Ident : {"c1", "c2", "c3"}) {
    SCOPED_TRACE(Ident);
    AddCharacter(Ident);
    EXPECT_EQ(RoomBelowBox("q_welcome"), Room);
    EXPECT_EQ(BoxOf("a_ale").top() - BoxOf("q_welcome").top(), Below);
    EXPECT_EQ(ChartOverlap::First(Frame.get()), "");
    const TPointF Stored = ElementOf<TVeltrixDialogueItem>(QStringLiteral("q_welcome"))->Position();
    EXPECT_EQ(QPointF(Stored.X, Stored.Y), BoxOf("q_welcome").topLeft());
  }
  // One step each, the items' moves with it.
  EXPECT_EQ(Frame->UndoStack()->count(), 3);
  Dialogs.Answers = {QMessageBox::Yes};
  qobject_cast<TFlowChartDialogueDeletablePattern*>(PatternOf(QStringLiteral("greta")))->DeleteButton()->Click();
  EndGesture();
  EXPECT_EQ(RoomBelowBox("q_welcome"), Room);
  EXPECT_EQ(Frame->UndoStack()->count(), 4);
  while (Frame->UndoStack()->canUndo())
    Frame->UndoStack()->undo();
  EXPECT_EQ(Saved(Frame->DialogueSystem()), Before);
  EXPECT_EQ(RoomBelowBox("q_welcome"), Room);
}

TEST_F(TChartPlacement, AnItemDroppedUnderTheCharactersGoesBelowThem)
{
  Open("tavern.dia");
  // Dropped at the box's left edge, just under its header: it goes below the characters.
  const QPointF Under = BoxOf("tavern").topLeft() + QPointF(0, 100);
  Frame->FlowChart()->BoxDragDrop(PatternOf(QStringLiteral("q_welcome")),
                                  Frame->FlowChart()->FlowChartBox()->mapFromScene(Under));
  EXPECT_EQ(ChartOverlap::First(Frame.get()), "");
  EXPECT_EQ(BoxOf("q_welcome").top(), Under.y() + BoxOf("tavern").height() - 88);
}

TEST_F(TChartPlacement, NewItemsTakeAPlaceNoOtherPatternTakes)
{
  struct TCase
  {
    const char* Sample;
    const char* Parent;
  };
  const TCase Cases[] = {{"tavern.dia", "q_welcome"}, {"tavern.dia", "tavern"}, {"hello.dia", "hello"}};
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Sample) + " on " + Case.Parent);
    Open(Case.Sample);
    for (const char* Ident : {"n1", "n2", "n3", "n4"}) {
      AddItemOn(Case.Parent, Ident);
      ASSERT_TRUE(PatternOf(QString::fromLatin1(Ident))) << Ident;
      EXPECT_EQ(ChartOverlap::First(Frame.get()), "") << "after " << Ident;
      // Placed where it is stored.
      const TPointF Stored = ElementOf<TVeltrixDialogueItem>(QString::fromLatin1(Ident))->Position();
      EXPECT_EQ(QPointF(Stored.X, Stored.Y), BoxOf(Ident).topLeft());
    }
  }
}

TEST_F(TChartPlacement, ANewItemGoesBelowItsParentWhereThatIsFree)
{
  Open("hello.dia");
  AddItemOn("f_rest", "n1");
  EXPECT_EQ(BoxOf("n1").topLeft(), BoxOf("f_rest").bottomLeft() + QPointF(0, 48));
}
