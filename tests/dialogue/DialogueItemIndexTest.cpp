/*
 * Edits two dialogue trees in many ways and checks that lookups by identifier and the link from
 * item to dialogue stay right. SetUp repeats some identifiers on purpose, because the first match
 * in depth-first order has to win. The main test runs a table of changes in sequence and compares
 * all answers with the base-class walk after each one; a change works on the tree its predecessors
 * left, so the order of the table matters. The other tests pin exact pointers for repeated
 * identifiers and for a very deep chain.
 */
#include "DialogueFixture.h"

#include <functional>

// The dialogue answers FindItem from an index and an item names its dialogue
// from memory; both must give what walking the tree gives after every change.
class DialogueItemIndex : public DialogueFixture
{
protected:
  // Belongs to the same system as Dialogue, so items can be moved between two trees.
  TVeltrixDialogue* Other = System->Dialogues()->AddDialogue();

  // D: a(a1(x), twin), b(twin(x)), c    Other: e(f(twin))
  void SetUp() override
  {
    TVeltrixDialogueItem* A = AddItem(Dialogue, QStringLiteral("a"));
    AddItem(AddItem(A, QStringLiteral("a1")), QStringLiteral("x"));
    AddItem(A, QStringLiteral("twin"));
    AddItem(AddItem(AddItem(Dialogue, QStringLiteral("b")), QStringLiteral("twin")), QStringLiteral("x"));
    AddItem(Dialogue, QStringLiteral("c"));
    AddItem(AddItem(AddItem(Other, QStringLiteral("e")), QStringLiteral("f")), QStringLiteral("twin"));
  }

  // Adds an item before its children and never clears AOut, so AllIdents can gather both trees
  // into one list.
  static void CollectItems(const TVeltrixDialogueParentItem* AParent, QList<TVeltrixDialogueItem*>& AOut)
  {
    for (int I = 0; I < AParent->Items()->Count(); ++I) {
      AOut.append(AParent->Items()->Item(I));
      CollectItems(AParent->Items()->Item(I), AOut);
    }
  }

  // Every identifier of both dialogues, an absent one and the dialogue's own.
  QStringList AllIdents() const
  {
    QList<TVeltrixDialogueItem*> Items;
    CollectItems(Dialogue, Items);
    CollectItems(Other, Items);
    QStringList Out = Idents(Items);
    Out << QStringLiteral("absent") << Dialogue->Ident();
    return Out;
  }

  // Compares every answer with the plain depth-first walk of the base class
  // and each item's dialogue with the tree it sits in.
  void ExpectIndexMatchesWalk(const char* AStep) const
  {
    SCOPED_TRACE(AStep);
    for (TVeltrixDialogue* D : {Dialogue, Other}) {
      // The qualified call picks the base-class version as the reference answer. Both dialogues
      // are asked for the identifiers of both trees, so "e" has to miss in Dialogue until the step
      // that moves it there.
      for (const QString& Id : AllIdents())
        EXPECT_EQ(D->FindItem(Id), D->TVeltrixDialogueParentItem::FindItem(Id)) << Id.toStdString();
      QList<TVeltrixDialogueItem*> Items;
      CollectItems(D, Items);
      for (const TVeltrixDialogueItem* Item : Items)
        EXPECT_EQ(Item->Dialogue(), D) << Item->Ident().toStdString();
    }
  }

  // Uses the base-class walk, so the choice of target does not depend on the index under test.
  // Dialogue is searched before Other; null means neither has the identifier.
  TVeltrixDialogueItem* Item(const char* AId) const
  {
    TVeltrixDialogueItem* Found = Dialogue->TVeltrixDialogueParentItem::FindItem(QLatin1String(AId));
    if (!Found)
      Found = Other->TVeltrixDialogueParentItem::FindItem(QLatin1String(AId));
    return Found;
  }
};

TEST_F(DialogueItemIndex, AnswersAsTheDepthFirstWalkAfterEveryChange)
{
  // Apply looks up its items when it runs, not when the table is built, so it meets the tree as
  // the earlier steps left it.
  struct TChange
  {
    const char* Name;
    std::function<void()> Apply;
  };
  const TChange Changes[] = {
    {"append a top-level twin", [&] { AddItem(Dialogue, QStringLiteral("twin")); }},
    {"insert a twin before all", [&] { AddItem(Dialogue, QStringLiteral("twin"))->SetCollection(Dialogue->Items(), 0); }},
    {"remove the first twin", [&] { delete Dialogue->Items()->Item(0); }},
    {"add a nested x before the others", [&] { AddItem(Item("a"), QStringLiteral("x"))->SetCollection(Item("a")->Items(), 0); }},
    {"rename a1's x", [&] { Item("a1")->Items()->Item(0)->SetIdent(QStringLiteral("y")); }},
    {"rename c to a repeated identifier", [&] { Item("c")->SetIdent(QStringLiteral("a1")); }},
    {"reorder b before a", [&] { Item("b")->SetCollection(Dialogue->Items(), 0); }},
    {"move b's twin under the last item", [&] {
       // The top level is now b, a, the renamed c and the appended twin. The twin of b therefore
       // goes under another item of the same name and takes its x along.
       TVeltrixDialogueItem* Last = Dialogue->Items()->Item(Dialogue->Items()->Count() - 1);
       Item("b")->Items()->Item(0)->SetCollection(Last->Items());
     }},
    {"move e with its subtree from the other dialogue", [&] { Item("e")->SetCollection(Dialogue->Items(), 1); }},
    {"move a back to the other dialogue", [&] { Item("a")->SetCollection(Other->Items()); }},
    {"assign an identifier by copying", [&] { Item("f")->Assign(Item("b")); }},
    {"clone a subtree next to itself", [&] { Item("b")->Clone(Dialogue->Items()); }},
    {"clear a subtree", [&] { Item("b")->ClearItems(); }},
    {"delete a whole subtree", [&] { delete Item("b"); }},
    {"clear the dialogue", [&] { Dialogue->ClearItems(); }},
    {"add after clearing", [&] { AddItem(AddItem(Dialogue, QStringLiteral("n")), QStringLiteral("twin")); }},
  };
  // Besides checking the start, this makes the first change hit dialogues that have already
  // answered lookups.
  ExpectIndexMatchesWalk("as built");
  for (const TChange& Change : Changes) {
    Change.Apply();
    ExpectIndexMatchesWalk(Change.Name);
  }
}

TEST_F(DialogueItemIndex, FindsTheFirstOfRepeatedIdentifiersInDepthFirstOrder)
{
  // Second child of a, behind a1. It comes before the twin under b in depth-first order, so it is
  // the answer until it is deleted and b's twin takes over.
  TVeltrixDialogueItem* NestedTwin = Item("a")->Items()->Item(1);
  EXPECT_EQ(Dialogue->FindItem(QStringLiteral("twin")), NestedTwin);
  EXPECT_EQ(Dialogue->FindItem(QStringLiteral("x")), Item("a1")->Items()->Item(0));
  delete NestedTwin;
  EXPECT_EQ(Dialogue->FindItem(QStringLiteral("twin")), Item("b")->Items()->Item(0));
  EXPECT_EQ(Other->FindItem(QStringLiteral("twin")), Item("f")->Items()->Item(0));
}

TEST_F(DialogueItemIndex, ADeepChainKnowsItsDialogueAfterMovingBetweenDialogues)
{
  TVeltrixDialogueParentItem* Parent = Item("c");
  for (int I = 0; I < 1000; ++I)
    Parent = AddItem(Parent, QStringLiteral("deep%1").arg(I));
  // The loop last stored an item here, so the downcast from the parent class holds.
  auto* Deepest = static_cast<TVeltrixDialogueItem*>(Parent);
  EXPECT_EQ(Deepest->Dialogue(), Dialogue);
  EXPECT_EQ(Dialogue->FindItem(QStringLiteral("deep999")), Deepest);
  // Only c is moved by a call; the thousand items below must follow it to the new dialogue and
  // vanish from the old one.
  Item("c")->SetCollection(Other->Items());
  EXPECT_EQ(Deepest->Dialogue(), Other);
  EXPECT_EQ(Dialogue->FindItem(QStringLiteral("deep999")), nullptr);
  EXPECT_EQ(Other->FindItem(QStringLiteral("deep999")), Deepest);
}
