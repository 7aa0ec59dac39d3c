/*
 * Tests how the flow chart canvas builds, finds and clears patterns, and how drags end on it or on
 * a pattern. A drag is played by direct calls instead of mouse events: a drag-over returns the
 * action the target offers, and the matching drop carries it out. Points given to the Box calls
 * count from the visible corner of the canvas, points given to the Pattern calls from the corner
 * of the target pattern. A built pattern takes over behaviour settings and events from its
 * template pattern, and the manager's counter shows whether a drop asked for a new tree.
 */
#include "flowchart/FlowChartDragData.h"
#include "flowchart/FlowChartException.h"

#include "FlowChartFixture.h"
#include "ExpectThrow.h"

#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

// --- building

TEST_F(TChartFixture, BuildPatternClonesTheTemplatePattern)
{
  // All of this has to be set before BuildPattern runs, because the clone takes what the template
  // pattern holds at that moment. Size and margins are changed too, to show that these two are
  // left behind.
  NodePattern->SetIsMoveable(false);
  NodePattern->SetOwnerSwapping(true);
  NodePattern->SetMultipleOwners(false);
  NodePattern->SetMinContainerHeight(100);
  NodePattern->SetTag(7);
  NodePattern->SetUseDefaultAnchors(false);
  NodePattern->Anchors()->Add()->SetEnabled(true);
  NodePattern->SetSize(QSizeF(300, 300));
  NodePattern->SetMargins(QMarginsF(1, 2, 3, 4));
  int Moves = 0;
  NodePattern->OnMoved = [&](TFlowChartPattern*) { ++Moves; };
  std::pair<TFlowChartPattern*, TFlowChartPattern*> Built;
  NodePattern->OnBuilt = [&](TFlowChartPattern* ASender, TFlowChartPattern* ASource) { Built = {ASender, ASource}; };
  TChartSpecialNode Model;
  const int Before = TFlowChartPattern::PatternCounter();

  // No template is named here: the class of Model, with which Node was registered, selects it.
  TFlowChartPattern* P = Frame->BuildPattern(Box(), &Model);

  ASSERT_NE(P, nullptr);
  EXPECT_STREQ(P->metaObject()->className(), "TFlowChartContainerPattern");
  EXPECT_EQ(P->Template(), Node);
  EXPECT_EQ(P->Instance(), &Model);
  EXPECT_EQ(P->Index(), Before + 1);
  EXPECT_EQ(P->parent(), Box());
  // OnBuilt reports the template pattern as sender and the new pattern as source, so a handler
  // reaches what was built through its second argument.
  EXPECT_EQ(Built.first, NodePattern);
  EXPECT_EQ(Built.second, P);
  EXPECT_FALSE(P->IsMoveable());
  EXPECT_TRUE(P->OwnerSwapping());
  EXPECT_FALSE(P->MultipleOwners());
  EXPECT_EQ(P->MinContainerHeight(), 100);
  EXPECT_EQ(P->Tag(), 7);
  EXPECT_FALSE(P->UseDefaultAnchors());
  ASSERT_EQ(P->Anchors()->Count(), 1);
  EXPECT_TRUE(P->Anchors()->Item(0)->Enabled());
  // Size and margins come from the kind, not from the template pattern.
  EXPECT_EQ(P->Size(), QSizeF(240, 88));
  EXPECT_EQ(P->Margins(), QMarginsF());
  // The parts are the new pattern's own.
  auto* Container = qobject_cast<TFlowChartContainerPattern*>(P);
  ASSERT_NE(Container, nullptr);
  EXPECT_NE(Container->Caption(), qobject_cast<TFlowChartContainerPattern*>(NodePattern)->Caption());
  EXPECT_TRUE(P->isAncestorOf(Container->Caption()));
  // The events came along.
  P->UpdateAbsolutePosition(QPointF(5, 5));
  // One call in all: the copied handler answers the clone's own move, and the build itself must
  // not have reported one.
  EXPECT_EQ(Moves, 1);
}

TEST_F(TChartFixture, BuildPatternFindsTheTemplateByIdentifierClassOrInstance)
{
  TChartNode Plain;
  TChartSpecialNode Special;
  EXPECT_EQ(Frame->BuildPattern(Box(), QStringLiteral("Detail"), nullptr)->Template(), Detail);
  // Identifiers are compared with their case, so the lower-case spelling finds nothing and gives
  // null.
  EXPECT_EQ(Frame->BuildPattern(Box(), QStringLiteral("detail"), nullptr), nullptr);
  EXPECT_EQ(Frame->BuildPattern(Box(), &TChartNode::staticMetaObject, nullptr)->Template(), Root);
  // TChartSpecialNode derives from TChartNode, whose template Root was added first. Node must
  // still win, so taking the first template whose class is a base of the instance's class would
  // not do.
  EXPECT_EQ(Frame->BuildPattern(Box(), &Special)->Template(), Node);
  EXPECT_EQ(Frame->BuildPattern(Box(), &Plain)->Template(), Root);
  EXPECT_EQ(Frame->BuildPattern(Box(), static_cast<QObject*>(nullptr)), nullptr);
  // A template without a pattern has nothing to clone, so even when passed directly it gives null.
  Detail->SetPattern(nullptr);
  EXPECT_EQ(Frame->BuildPattern(Box(), Detail, nullptr), nullptr);
}

TEST_F(TChartFixture, BuiltPatternsAreNumberedOnAcrossClear)
{
  // The index is copied before Clear because the pattern it is read from does not survive that
  // call.
  const int First = Build(Node)->Index();
  Frame->Clear();
  EXPECT_EQ(Build(Node)->Index(), First + 1);
  // Clear empties the canvas alone. The template patterns belong to the palette, so the templates
  // stay usable afterwards.
  EXPECT_EQ(Frame->Templates()->Count(), 3);
  EXPECT_EQ(Node->Pattern(), NodePattern);
}

TEST_F(TChartFixture, ClearAndFindPatternSeeOnlyPatternsOfTheCanvas)
{
  TChartNode OnCanvas, Owned;
  TFlowChartPattern* Top = Frame->BuildPattern(Box(), Node, &OnCanvas);
  // Child has Top as its parent, not the canvas. FindPattern looks just at patterns directly on
  // the canvas and gives null for Owned although its pattern exists; PatternOf does reach such a
  // pattern.
  TFlowChartPattern* Child = Frame->BuildPattern(Top, Node, &Owned);
  Top->AttachPattern(Child);
  EXPECT_EQ(Frame->FindPattern(&OnCanvas), Top);
  EXPECT_EQ(Frame->FindPattern(&Owned), nullptr);
  EXPECT_EQ(LinesOnCanvas(), 1);
  Frame->Clear();
  EXPECT_EQ(Frame->FindPattern(&OnCanvas), nullptr);
  EXPECT_EQ(LinesOnCanvas(), 0);
  EXPECT_TRUE(Box()->Content()->items().isEmpty());
}

TEST_F(TChartFixture, PatternOfFindsBuiltPatternsAtAnyDepthUntilTheyGo)
{
  TChartNode TopThing, ChildThing, Unbuilt;
  TFlowChartPattern* Top = Frame->BuildPattern(Box(), Node, &TopThing);
  TFlowChartPattern* Child = Frame->BuildPattern(Top, Node, &ChildThing);
  Top->AttachPattern(Child);
  EXPECT_EQ(Frame->PatternOf(&TopThing), Top);
  EXPECT_EQ(Frame->PatternOf(&ChildThing), Child);
  EXPECT_EQ(Frame->PatternOf(&Unbuilt), nullptr);
  EXPECT_EQ(Frame->PatternOf(nullptr), nullptr) << "patterns without an instance are not filed";
  // Deleting a pattern directly, without Clear, must also take it out of the lookup, or PatternOf
  // would return a dangling pointer.
  delete Child;
  EXPECT_EQ(Frame->PatternOf(&ChildThing), nullptr);
  EXPECT_EQ(Frame->PatternOf(&TopThing), Top);
  Frame->Clear();
  EXPECT_EQ(Frame->PatternOf(&TopThing), nullptr);
}

TEST_F(TChartFixture, PatternOfForgetsAPatternWhoseInstanceDiedFirst)
{
  auto Thing = std::make_unique<TChartNode>();
  // The address serves as a bare lookup key; it is not dereferenced after the object is gone.
  const QObject* Address = Thing.get();
  // The QPointer becomes null by itself if the pattern is destroyed, so the delete below is
  // correct whether or not the pattern outlives its instance.
  const QPointer<TFlowChartPattern> Pattern = Frame->BuildPattern(Box(), Node, Thing.get());
  Thing.reset();
  EXPECT_EQ(Frame->PatternOf(Address), nullptr);
  delete Pattern.data();
  TChartNode Later;
  TFlowChartPattern* Rebuilt = Frame->BuildPattern(Box(), Node, &Later);
  EXPECT_EQ(Frame->PatternOf(&Later), Rebuilt);
}

TEST_F(TChartFixture, AClearFromAHandlerOfAClearLeavesAlonePatternsGoingAlready)
{
  TFlowChartPattern* First = Build(Root);
  TFlowChartPattern* Attached = Build(Node, First);
  First->AttachPattern(Attached);
  const QPointer<TFlowChartPattern> Second = Build(Root);
  int Clears = 0;
  // Clearing undoes the link between First and Attached, which calls this handler in the middle of
  // the outer Clear. The counter lets the nested Clear run once, so the handler cannot recurse
  // without end.
  First->OnUnattached = [&](TFlowChartPattern*, TFlowChartPattern*) {
    if (Clears++ == 0)
      Frame->Clear();
  };
  Frame->Clear();
  EXPECT_EQ(Clears, 1);
  // The nested Clear may destroy Second while the outer one is still under way, so the outer one
  // must cope with patterns vanishing before it gets to them. The QPointer shows that Second is
  // gone without touching freed memory.
  EXPECT_FALSE(Second);
  EXPECT_TRUE(Box()->Content()->items().isEmpty());
}

TEST_F(TChartFixture, HeldLineUpdatesRebuildTheNotedLinesOnceTheOutermostHoldEnds)
{
  // Attached patterns owned by the canvas, so that the owner moves alone.
  TFlowChartPattern* Owner = Build(Root);
  TFlowChartPattern* Child = Build(Node, nullptr, QPointF(0, 200));
  TFlowChartPattern* Gone = Build(Node, nullptr, QPointF(300, 200));
  Owner->AttachPattern(Child);
  Owner->AttachPattern(Gone);
  TFlowChartLine* Line = Owner->GetLinePair(Child)->Line;
  const QPointF Before = Line->AnchorPosFrom();
  // Holds nest: with two of them open, the first release must change nothing and the second brings
  // the lines up to date.
  Frame->HoldLineUpdates();
  Frame->HoldLineUpdates();
  Owner->TranslatePosition(QPointF(400, 100));
  Gone->TranslatePosition(QPointF(10, 10));
  // The moves above have left Gone's line waiting for an update. Its pattern goes before the
  // release, which must then not touch that line any more.
  delete Gone;
  Frame->ReleaseLineUpdates();
  EXPECT_EQ(Line->AnchorPosFrom(), Before) << "an inner hold ends without updating";
  Frame->ReleaseLineUpdates();
  const QPointF Released = Line->AnchorPosFrom();
  EXPECT_NE(Released, Before);
  Owner->UpdateLines();
  EXPECT_EQ(Line->AnchorPosFrom(), Released) << "the end of the hold left the line as an update at once would";
  Frame->ReleaseLineUpdates();
  Owner->TranslatePosition(QPointF(0, 100));
  EXPECT_NE(Line->AnchorPosFrom(), Released) << "an unmatched release leaves updates immediate";
}

TEST_F(TChartFixture, ManagerAcceptsOnlyAManager)
{
  QObject NotAManager;
  // An object that does not implement the manager interface is turned down, and so is null. The
  // earlier manager stays in both cases, so SetManager(nullptr) does not detach it.
  Frame->SetManager(&NotAManager);
  EXPECT_EQ(Frame->Manager(), &Manager);
  Frame->SetManager(nullptr);
  EXPECT_EQ(Frame->Manager(), &Manager);
}

TEST_F(TChartFixture, FrameHasItsPartsAndDefaults)
{
  EXPECT_EQ(Frame->FlowChartDocBack()->palette().color(QPalette::Window).rgba(), 0xFF222222u);
  // The logo keeps 8 pixels from the left and bottom edges. In a frame 480 high its top is 480 - 8
  // - 80 = 392; after the resize to 600 it is 512.
  EXPECT_EQ(Frame->FlowChartLogo()->geometry(), QRect(8, 392, 80, 80));
  EXPECT_EQ(Frame->FlowChartBox()->geometry(), Frame->rect());
  EXPECT_EQ(Frame->DefaultLineColor(), 0xFFFFFFFFu);
  EXPECT_FALSE(Frame->IsDragging());
  Frame->resize(800, 600);
  EXPECT_EQ(Frame->FlowChartLogo()->geometry(), QRect(8, 512, 80, 80));
}

// --- dropping on the empty canvas

class FlowChartCanvasDrop : public TChartFixture
{
protected:
  FlowChartCanvasDrop()
  {
    // The content must be larger than the view, otherwise the scroll bar has no range and
    // setValue(200) would be cut back.
    Box()->Content()->setSceneRect(0, 0, 2000, 2000);
    Box()->verticalScrollBar()->setValue(200);
    RootPattern->OnCanCreate = [this](TFlowChartPattern* ATemplate, TFlowChartPattern* AParent, bool& AAllowed,
                                      QObject*& AInstance) {
      // The arguments are examined before the assignments below overwrite them: creation is
      // proposed as allowed and without an instance.
      ++Asked;
      AskedWithNullParent = ATemplate == RootPattern && AParent == nullptr && AAllowed && !AInstance;
      AAllowed = Allow;
      AInstance = &Model;
    };
    RootPattern->OnBuilt = [this](TFlowChartPattern*, TFlowChartPattern* ASource) { Built = ASource; };
  }

  TChartNode Model;
  bool Allow = true;
  int Asked = 0;
  bool AskedWithNullParent = false;
  TFlowChartPattern* Built = nullptr;
};

TEST_F(FlowChartCanvasDrop, RootTemplateBuildsAPatternUnderTheMouse)
{
  ASSERT_EQ(Frame->GetScrollOffset(), QPointF(0, 200));
  // On the empty canvas a template that can be built there offers LinkAction, while an existing
  // pattern offers MoveAction.
  EXPECT_EQ(Frame->BoxDragOver(RootPattern, QPointF(100, 50)), Qt::LinkAction);
  EXPECT_TRUE(Frame->IsDragging());
  Frame->BoxDragDrop(RootPattern, QPointF(100, 50));
  EXPECT_FALSE(Frame->IsDragging());
  EXPECT_TRUE(AskedWithNullParent);
  ASSERT_NE(Built, nullptr);
  EXPECT_EQ(Frame->FindPattern(&Model), Built);
  EXPECT_EQ(Built->parent(), Box());
  // The drop point counts from the visible corner, so the scroll offset is added: (100, 50) + (0,
  // 200) = (100, 250).
  EXPECT_EQ(Built->AbsolutePosition(), QPointF(100, 250));
  EXPECT_EQ(Manager.Updates, 1);
}

TEST_F(FlowChartCanvasDrop, RefusedCreationStillRefreshes)
{
  Allow = false;
  Frame->BoxDragDrop(RootPattern, QPointF(100, 50));
  EXPECT_EQ(Asked, 1);
  EXPECT_EQ(Built, nullptr);
  EXPECT_EQ(Frame->FindPattern(&Model), nullptr);
  EXPECT_EQ(Manager.Updates, 1);
}

TEST_F(FlowChartCanvasDrop, OtherTemplatesAreNotTakenThere)
{
  // The unusual position would change if the drop took the template pattern for an existing one
  // and moved it.
  NodePattern->setPos(3, 4);
  EXPECT_EQ(Frame->BoxDragOver(NodePattern, QPointF(10, 10)), Qt::IgnoreAction);
  Frame->BoxDragDrop(NodePattern, QPointF(10, 10));
  EXPECT_EQ(NodePattern->pos(), QPointF(3, 4));
  EXPECT_EQ(Manager.Updates, 0);
}

TEST_F(FlowChartCanvasDrop, ExistingPatternMovesItsCornerUnderTheMouse)
{
  TFlowChartPattern* P = Build(Node, nullptr, QPointF(500, 500));
  EXPECT_EQ(Frame->BoxDragOver(P, QPointF(30, 40)), Qt::MoveAction);
  Frame->BoxDragDrop(P, QPointF(30, 40));
  // No pattern was grabbed first, so no grab offset is taken off: the corner goes to (30, 40) plus
  // the scroll offset (0, 200).
  EXPECT_EQ(P->AbsolutePosition(), QPointF(30, 240));
  EXPECT_EQ(Manager.Updates, 0);
}

TEST_F(FlowChartCanvasDrop, APatternWithoutTemplateIsReported)
{
  // Created with new instead of BuildPattern, so it has no template, and the canvas throws when it
  // asks whether this is a template pattern. An object that is no pattern at all is merely
  // ignored.
  auto* Loose = new TFlowChartPattern(Box());
  ExpectThrowWithMessage<EFlowChartException>([&] { Frame->BoxDragOver(Loose, QPointF(1, 1)); },
                                              QStringLiteral("TFlowChartPattern.IsTemplatePattern() : template not assigned"));
  EXPECT_EQ(Frame->BoxDragOver(&Model, QPointF(1, 1)), Qt::IgnoreAction);
}

// --- dropping on a pattern

class FlowChartPatternDrop : public TChartFixture
{
protected:
  FlowChartPatternDrop()
  {
    T = Build(Node, nullptr, QPointF(0, 0));
    S = Build(Node, nullptr, QPointF(400, 300));
    // The handler sits on T alone, and its checks fit just drops of S on T. A test that drops
    // another existing pattern on T has to take it off first.
    T->OnCanLink = [this](TFlowChartPattern* ASource, TFlowChartPattern* ADest, bool& AAllowed) {
      ++LinkAsked;
      LinkAskedWith = AAllowed;
      EXPECT_EQ(ASource, S);
      EXPECT_EQ(ADest, T);
      AAllowed = AllowLink;
    };
  }

  // The first drag-over of a drag comes from the grabbed pattern itself.
  void Grab(TFlowChartPattern* APattern, const QPointF& AAt)
  {
    // This records the grab point in canvas coordinates: S at (400, 300) grabbed at (10, 10) gives
    // (410, 310). A later drop that moves the pattern works out its offset from it.
    EXPECT_EQ(APattern->PatternDragOver(APattern, AAt), Qt::MoveAction);
  }

  TFlowChartPattern* T;
  TFlowChartPattern* S;
  bool AllowLink = true;
  int LinkAsked = 0;
  bool LinkAskedWith = false;
};

TEST_F(FlowChartPatternDrop, AttachableTemplateBuildsAnOwnedPatternBelow)
{
  TFlowChartPattern* Built = nullptr;
  // Set after T and S were built, so Built can be nothing but the result of the drop.
  NodePattern->OnBuilt = [&](TFlowChartPattern*, TFlowChartPattern* ASource) { Built = ASource; };
  NodePattern->OnCanCreate = [&](TFlowChartPattern*, TFlowChartPattern* AParent, bool&, QObject*&) {
    EXPECT_EQ(AParent, T);
  };
  EXPECT_EQ(T->PatternDragOver(NodePattern, QPointF(5, 5)), Qt::LinkAction);
  T->PatternDragDrop(NodePattern, QPointF(5, 5));
  ASSERT_NE(Built, nullptr);
  EXPECT_EQ(Built->parent(), T);
  EXPECT_EQ(T->Attached(), QList<TFlowChartPattern*>{Built});
  // The drop point has no say in the position: the new pattern goes 48 below T, which is 88 high,
  // so its top is at 136.
  EXPECT_EQ(Built->AbsolutePosition(), QPointF(0, 88 + 48));
  EXPECT_EQ(Manager.Updates, 1);
}

TEST_F(FlowChartPatternDrop, TemplateIsRefusedWhereAttachmentsAreFull)
{
  T->SetMultipleAttachments(false);
  T->AttachPattern(S);
  EXPECT_EQ(T->PatternDragOver(NodePattern, QPointF(5, 5)), Qt::IgnoreAction);
  T->PatternDragDrop(NodePattern, QPointF(5, 5));
  EXPECT_EQ(T->CountAttached(), 1);
  EXPECT_EQ(Manager.Updates, 0);
}

TEST_F(FlowChartPatternDrop, ContainableTemplateGrowsTheTarget)
{
  EXPECT_EQ(T->PatternDragOver(DetailPattern, QPointF(5, 5)), Qt::LinkAction);
  T->PatternDragDrop(DetailPattern, QPointF(5, 5));
  ASSERT_EQ(T->CountContained(), 1);
  EXPECT_EQ(T->Contained().first()->parent(), T);
  // A pattern newly built into a container has no line owner, whereas an existing pattern moved
  // into one gets the container as its line owner.
  EXPECT_TRUE(T->Contained().first()->LineOwners().isEmpty());
  EXPECT_EQ(T->Height(), 88 + 32);
  EXPECT_EQ(Manager.Updates, 1);
  // Root is neither attachable nor containable for Node, so S refuses it.
  EXPECT_EQ(S->PatternDragOver(RootPattern, QPointF(5, 5)), Qt::IgnoreAction);
}

TEST_F(FlowChartPatternDrop, ExistingPatternIsAttachedAndOwned)
{
  // CanPostLink is just the proposal handed to OnCanLink. The handler's answer overrides it, so
  // the link is made although the proposal was false.
  T->SetCanPostLink(false);
  AllowLink = true;
  Grab(S, QPointF(10, 10));
  EXPECT_EQ(T->PatternDragOver(S, QPointF(20, 30)), Qt::LinkAction);
  T->PatternDragDrop(S, QPointF(20, 30));
  EXPECT_EQ(LinkAsked, 1);
  EXPECT_FALSE(LinkAskedWith); // starts as the target's CanPostLink
  EXPECT_EQ(T->Attached(), QList<TFlowChartPattern*>{S});
  EXPECT_EQ(S->parent(), T);
  // Getting T as its parent must not shift the pattern: a drop that links leaves it where it was,
  // unlike a refused one.
  EXPECT_EQ(S->AbsolutePosition(), QPointF(400, 300));
  EXPECT_FALSE(Frame->IsDragging());
  EXPECT_EQ(Manager.Updates, 1);
}

TEST_F(FlowChartPatternDrop, RefusedLinkPutsTheGrabbedPointUnderTheMouse)
{
  T->UpdateAbsolutePosition(QPointF(50, 60));
  AllowLink = false;
  Grab(S, QPointF(10, 10));
  T->PatternDragDrop(S, QPointF(20, 30));
  EXPECT_TRUE(T->Attached().isEmpty());
  // The drop point is relative to T at (50, 60), so the mouse is at (70, 90). Taking off the grab
  // offset (10, 10) leaves (60, 80) for the corner of S.
  EXPECT_EQ(S->AbsolutePosition(), QPointF(50 + 20 - 10, 60 + 30 - 10));
  EXPECT_EQ(Manager.Updates, 1);
}

TEST_F(FlowChartPatternDrop, DroppedOnItselfItMovesByTheMouseMovement)
{
  Grab(S, QPointF(10, 10));
  S->PatternDragDrop(S, QPointF(30, 50));
  // From (10, 10) to (30, 50) the mouse moved by (20, 40), and S goes from (400, 300) to (420,
  // 340).
  EXPECT_EQ(S->AbsolutePosition(), QPointF(420, 340));
  EXPECT_EQ(Manager.Updates, 1);
}

TEST_F(FlowChartPatternDrop, AFinishedDragForgetsItsGrabPoint)
{
  TFlowChartDragData Drag(S);
  Frame->BoxDragOver(S, QPointF(1, 1));
  // The drag data has to know the frame so that EndDrag can reset its drag state, as no drop does
  // it here.
  Drag.NoteFrame(Frame.get());
  Drag.EndDrag(); // released outside the canvas
  EXPECT_FALSE(Frame->IsDragging());
  Grab(S, QPointF(10, 10));
  // Had the first grab point survived the end of the drag, this would still be (1, 1).
  EXPECT_EQ(Frame->MouseDownPos(), QPointF(410, 310));
}

TEST_F(FlowChartPatternDrop, TheCanvasKeepsTheGrabPointOfADragFromAPatternUntilTheDrop)
{
  Grab(S, QPointF(10, 10));
  // Leaving the pattern for the empty canvas is the same drag: its grab point stays.
  EXPECT_EQ(Frame->BoxDragOver(S, QPointF(700, 20)), Qt::MoveAction);
  EXPECT_TRUE(Frame->IsDragging());
  EXPECT_EQ(Frame->MouseDownPos(), QPointF(410, 310));
  // Back over a pattern, the drop uses it and ends the drag.
  T->PatternDragDrop(S, QPointF(20, 30));
  EXPECT_FALSE(Frame->IsDragging());
  // The next drag starts where it grabs, here on the canvas itself.
  Frame->BoxDragOver(S, QPointF(7, 8));
  EXPECT_EQ(Frame->MouseDownPos(), QPointF(7, 8));
  Frame->BoxDragDrop(S, QPointF(7, 8));
  EXPECT_FALSE(Frame->IsDragging());
}

TEST_F(FlowChartPatternDrop, OwnerSwappingMovesAPatternWithOneOwner)
{
  TFlowChartPattern* X = Build(Node, nullptr, QPointF(800, 0));
  X->AttachPattern(S);
  // S has X as owner and may have no second one. Without swapping, the drop is turned down before
  // OnCanLink is asked.
  S->SetMultipleOwners(false);
  T->PatternDragDrop(S, QPointF(1, 1));
  EXPECT_EQ(LinkAsked, 0);
  EXPECT_EQ(S->LineOwners(), QList<TFlowChartPattern*>{X});

  S->SetOwnerSwapping(true);
  T->PatternDragDrop(S, QPointF(1, 1));
  EXPECT_EQ(LinkAsked, 1);
  EXPECT_EQ(S->LineOwners(), QList<TFlowChartPattern*>{T});
  // A swap must undo the old link at both ends and remove its line too, or X would still lead to S
  // and two lines would remain on the canvas.
  EXPECT_TRUE(X->Attached().isEmpty());
  EXPECT_EQ(X->GetLinePair(S), nullptr);
  EXPECT_NE(T->GetLinePair(S), nullptr);
  EXPECT_EQ(LinesOnCanvas(), 1);
  EXPECT_EQ(Manager.Updates, 0); // this road does not refresh
}

TEST_F(FlowChartPatternDrop, OneWayPatternRefusesTheReverseLink)
{
  // S leads to T already, so dropping S on T asks for the opposite direction. T refuses that
  // before OnCanLink is asked.
  S->AttachPattern(T);
  T->SetBidirectional(false);
  T->PatternDragDrop(S, QPointF(1, 1));
  EXPECT_EQ(LinkAsked, 0);
  EXPECT_FALSE(T->IsAttached(S));
  // With both ways allowed the link is made, and S keeps its owner.
  T->SetBidirectional(true);
  T->PatternDragDrop(S, QPointF(1, 1));
  EXPECT_TRUE(T->IsAttached(S));
  EXPECT_EQ(S->parent(), Box());
}

TEST_F(FlowChartPatternDrop, LinkingToAnOwnedPatternNeverMakesAnOwnershipCycle)
{
  TFlowChartPattern* Child = Build(Node, S, QPointF(400, 500));
  TFlowChartPattern* Grandchild = Build(Node, Child, QPointF(400, 700));
  S->AttachPattern(Child);
  Child->AttachPattern(Grandchild);
  // Ownership runs from S to Child to Grandchild. A linking drop can make the target the parent,
  // but here that would put S below its own descendant, so the link is made and S stays with the
  // canvas.
  Grandchild->PatternDragDrop(S, QPointF(1, 1));
  EXPECT_TRUE(Grandchild->IsAttached(S));
  EXPECT_EQ(S->parent(), Box());
  Frame->Clear(); // would never end with a cycle
  EXPECT_EQ(LinesOnCanvas(), 0);
}

TEST_F(FlowChartPatternDrop, ExistingPatternMovesIntoAnotherContainer)
{
  TFlowChartPattern* D = Build(Detail, nullptr, QPointF(0, 500));
  TFlowChartPattern* Other = Build(Node, nullptr, QPointF(600, 0));
  // The handler expects S as the source and would report a failure for D. Without it the move goes
  // ahead unasked.
  T->OnCanLink = nullptr;
  T->PatternDragDrop(D, QPointF(1, 1));
  ASSERT_EQ(T->Contained(), QList<TFlowChartPattern*>{D});
  EXPECT_EQ(D->parent(), T);
  EXPECT_EQ(D->LineOwners(), QList<TFlowChartPattern*>{T});
  EXPECT_EQ(T->Height(), 120);

  Other->PatternDragDrop(D, QPointF(1, 1));
  EXPECT_TRUE(T->Contained().isEmpty());
  // T gives back the 32 it had gained for D.
  EXPECT_EQ(T->Height(), 88);
  EXPECT_EQ(Other->Contained(), QList<TFlowChartPattern*>{D});
  EXPECT_EQ(D->parent(), Other);
  EXPECT_EQ(D->LineOwners(), QList<TFlowChartPattern*>{Other});
  // The object parent and the graphics parent are separate relations. D has to follow its
  // container in both, or it would be destroyed with one pattern and drawn with another.
  EXPECT_TRUE(Other->isAncestorOf(D));
}

TEST_F(FlowChartPatternDrop, APatternIsNeverAskedToContainItself)
{
  // With this the template permits a detail inside a detail, so the template check would let D
  // into D. What must stop it is that source and target are the same pattern.
  Detail->AddContainable(Detail);
  TFlowChartPattern* D = Build(Detail, nullptr, QPointF(0, 500));
  D->SetIsMoveable(false);
  D->PatternDragDrop(D, QPointF(1, 1));
  EXPECT_TRUE(D->Contained().isEmpty());
  EXPECT_EQ(D->parent(), Box());
  EXPECT_EQ(Manager.Updates, 1);
}

} // namespace
