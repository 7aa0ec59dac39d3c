/*
 * Drives TFlowChartPattern through its public calls and checks what it keeps in step: the attached
 * and contained lists, the line pairs, the owners' side of each link, heights, positions, flags
 * and names. Patterns are built on the fixture's canvas, linked, moved or destroyed, and then both
 * ends of the relation are examined together with the lines left on the canvas. Two kinds of link
 * run side by side: the QObject parent decides what dies or moves with a pattern, while attaching
 * and containing are separate relations. Handlers installed by the tests write to locals or
 * fixture members, so those must outlive the patterns' last event.
 */
#include "flowchart/FlowChartException.h"
#include "flowchart/FlowChartItemPattern.h"

#include "FlowChartFixture.h"
#include "ExpectThrow.h"

#include <QPointer>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <vector>

namespace {

// Records the relation events of the patterns it listens to, in order.
struct TEventLog
{
  // One text per event, in firing order: listener's name, event, object name of the other pattern,
  // for example "X attached S".
  std::vector<QString> Entries;

  // Replaces the four relation handlers of APattern. They capture this log's address, so the log
  // may not be copied elsewhere or destroyed while the pattern can still fire.
  void Listen(TFlowChartPattern* APattern, const QString& AName)
  {
    // Note builds a handler for one event word. It keeps the bare char pointer, which is fine for
    // the string literals passed below but would dangle for a temporary buffer.
    auto Note = [this, AName](const char* AWhat) {
      return [this, AName, AWhat](TFlowChartPattern*, TFlowChartPattern* ASource) {
        Entries.push_back(QStringLiteral("%1 %2 %3").arg(AName, QLatin1String(AWhat), ASource->objectName()));
      };
    };
    APattern->OnAttached = Note("attached");
    APattern->OnUnattached = Note("unattached");
    APattern->OnContained = Note("contained");
    APattern->OnUncontained = Note("uncontained");
  }
};

// Four patterns that start unrelated, all owned by the canvas: X and Y act mostly as owners, S is
// the one attached, D the one contained.
class FlowChartPatternRelations : public TChartFixture
{
protected:
  FlowChartPatternRelations()
  {
    X = Build(Node, nullptr, QPointF(0, 0));
    Y = Build(Node, nullptr, QPointF(400, 0));
    S = Build(Node, nullptr, QPointF(0, 200));
    D = Build(Detail, nullptr, QPointF(0, 400));
    // The log prints object names, so these must be set before the first relation event. S and D
    // have no listener of their own: they appear in entries only as the other pattern.
    X->setObjectName(QStringLiteral("X"));
    Y->setObjectName(QStringLiteral("Y"));
    S->setObjectName(QStringLiteral("S"));
    D->setObjectName(QStringLiteral("D"));
    Log.Listen(X, QStringLiteral("X"));
    Log.Listen(Y, QStringLiteral("Y"));
  }
  // The chart goes while the log its events write to is still there.
  ~FlowChartPatternRelations() override { Frame->Clear(); }

  TFlowChartPattern* X;
  TFlowChartPattern* Y;
  TFlowChartPattern* S;
  TFlowChartPattern* D;
  TEventLog Log;
};

TEST_F(FlowChartPatternRelations, AttachMakesOneLinePairAndFiresOnce)
{
  X->AttachPattern(S);
  // The repeated attach and the null one are both ignored: one list entry, one line and one event
  // remain from three calls.
  X->AttachPattern(S);
  X->AttachPattern(nullptr);
  EXPECT_EQ(X->Attached(), QList<TFlowChartPattern*>{S});
  EXPECT_EQ(S->LineOwners(), QList<TFlowChartPattern*>{X});
  ASSERT_EQ(X->Lines().size(), 1);
  const PLinePair Pair = X->Lines().first();
  EXPECT_EQ(Pair->FromPattern, X);
  EXPECT_EQ(Pair->ToPattern, S);
  ASSERT_NE(Pair->Line, nullptr);
  EXPECT_EQ(Pair->Line->LinePair(), Pair);
  EXPECT_EQ(Pair->Line->Pattern(), X);
  EXPECT_EQ(Pair->Color, X->LineColor());
  EXPECT_EQ(X->GetLinePair(S), Pair);
  // A line pair is found from the owning end only. S knows X through LineOwners, not through a
  // pair of its own.
  EXPECT_EQ(S->GetLinePair(X), nullptr);
  EXPECT_EQ(LinesOnCanvas(), 1);
  EXPECT_EQ(Log.Entries, std::vector<QString>{QStringLiteral("X attached S")});
}

TEST_F(FlowChartPatternRelations, AttachAndContainRefuseTheOtherRelation)
{
  X->ContainPattern(D);
  // A pattern can be in only one of the two lists of the same owner, so each call must throw
  // before it changes anything; the list checks at the end confirm that.
  ExpectThrowWithMessage<EFlowChartException>(
    [&] { X->AttachPattern(D); }, QStringLiteral("failed to attach pattern - pattern is already in the contained-list!"));
  EXPECT_THROW(X->ReattachPattern(D), EFlowChartException);
  X->AttachPattern(S);
  ExpectThrowWithMessage<EFlowChartException>(
    [&] { X->ContainPattern(S); }, QStringLiteral("failed to contain pattern - pattern is already in the attached-list!"));
  EXPECT_EQ(X->Attached(), QList<TFlowChartPattern*>{S});
  EXPECT_EQ(X->Contained(), QList<TFlowChartPattern*>{D});
  EXPECT_TRUE(D->LineOwners().isEmpty());
}

TEST_F(FlowChartPatternRelations, ReattachMovesThePatternWithoutUnattachedEvent)
{
  X->AttachPattern(S);
  // Y takes S over from X, and the old line goes with the old link. The log shows just the two
  // attach entries; a handler that counts on OnUnattached to notice a lost child hears nothing
  // here.
  Y->ReattachPattern(S);
  EXPECT_TRUE(X->Attached().isEmpty());
  EXPECT_TRUE(X->Lines().isEmpty());
  EXPECT_EQ(Y->Attached(), QList<TFlowChartPattern*>{S});
  EXPECT_EQ(S->LineOwners(), QList<TFlowChartPattern*>{Y});
  ASSERT_NE(Y->GetLinePair(S), nullptr);
  EXPECT_EQ(LinesOnCanvas(), 1);
  EXPECT_EQ(Log.Entries, (std::vector<QString>{QStringLiteral("X attached S"), QStringLiteral("Y attached S")}));
}

TEST_F(FlowChartPatternRelations, RemoveAttachedFiresEvenForAStranger)
{
  X->AttachPattern(S);
  // Y was never attached to X, yet the event fires with Y as its source. A handler must therefore
  // not assume that the pattern it is told about was in the list.
  X->RemoveAttached(Y);
  X->RemoveAttached(S);
  EXPECT_TRUE(X->Attached().isEmpty());
  EXPECT_TRUE(S->LineOwners().isEmpty());
  EXPECT_EQ(X->GetLinePair(S), nullptr);
  EXPECT_EQ(LinesOnCanvas(), 0);
  EXPECT_EQ(Log.Entries, (std::vector<QString>{QStringLiteral("X attached S"), QStringLiteral("X unattached Y"),
                                               QStringLiteral("X unattached S")}));
}

TEST_F(FlowChartPatternRelations, RemoveFromLineOwnersLeavesEveryOwnerSilently)
{
  X->AttachPattern(S);
  Y->AttachPattern(S);
  // The child breaks the links from its side, for all owners at once, and the owners' OnUnattached
  // stays quiet, unlike with RemoveAttached.
  S->RemoveFromLineOwners();
  EXPECT_TRUE(X->Attached().isEmpty());
  EXPECT_TRUE(Y->Attached().isEmpty());
  EXPECT_TRUE(S->LineOwners().isEmpty());
  EXPECT_EQ(LinesOnCanvas(), 0);
  EXPECT_EQ(Log.Entries.size(), 2u); // the two attach events only
}

TEST_F(FlowChartPatternRelations, DestroyingAnAttachedPatternLeavesItsOwnersSilently)
{
  X->AttachPattern(S);
  Y->AttachPattern(S);
  delete S;
  EXPECT_TRUE(X->Attached().isEmpty());
  EXPECT_TRUE(Y->Lines().isEmpty());
  EXPECT_EQ(LinesOnCanvas(), 0);
  EXPECT_EQ(Log.Entries.size(), 2u);
}

TEST_F(FlowChartPatternRelations, DestroyingAnOwnerTakesWhatItOwnsAlong)
{
  // The second argument of Build is the owner. X owns Owned, which owns Grandchild, so deleting X
  // must bring both down; the QPointers turn null when that happens.
  QPointer<TFlowChartPattern> Owned = Build(Node, X, QPointF(0, 100));
  QPointer<TFlowChartPattern> Grandchild = Build(Node, Owned, QPointF(0, 200));
  X->AttachPattern(Owned);
  Owned->AttachPattern(Grandchild);
  X->AttachPattern(S); // attached but owned by the canvas
  X->ContainPattern(D);
  QPointer<TFlowChartPattern> SurvivingD = D;
  int Unattached = 0;
  int Uncontained = 0;
  // These replace the log's handlers on X, so from here on the log gets nothing from X.
  X->OnUnattached = [&](TFlowChartPattern*, TFlowChartPattern*) { ++Unattached; };
  X->OnUncontained = [&](TFlowChartPattern*, TFlowChartPattern*) { ++Uncontained; };
  delete X;
  // X loses two attached patterns, Owned and S, and one contained, D. Grandchild is not counted,
  // since it was attached to Owned and not to X.
  EXPECT_EQ(Unattached, 2);
  EXPECT_EQ(Uncontained, 1);
  EXPECT_TRUE(Owned.isNull());
  EXPECT_TRUE(Grandchild.isNull());
  EXPECT_TRUE(S->LineOwners().isEmpty());
  // D was contained but owned by the canvas: it survives, out of the dead container.
  EXPECT_EQ(SurvivingD->parent(), Box());
  EXPECT_EQ(SurvivingD->parentItem(), nullptr);
  EXPECT_EQ(LinesOnCanvas(), 0);
}

TEST_F(FlowChartPatternRelations, DestroyingAContainedPatternShrinksItsContainer)
{
  X->ContainPattern(D);
  // An empty container is 88 high and a contained Detail adds 32, which gives 120. Deleting the
  // part must take the 32 off again.
  EXPECT_EQ(X->Height(), 88 + 32);
  delete D;
  EXPECT_TRUE(X->Contained().isEmpty());
  EXPECT_EQ(X->Height(), 88);
}

TEST_F(FlowChartPatternRelations, DetachUnlinksThroughTheLine)
{
  X->AttachPattern(S);
  bool Asked = false;
  // The handler leaves AAllowed as it came, which is true, so the unlink goes ahead. Asked becomes
  // true only if the source, the destination and that initial answer are all as expected.
  X->OnCanUnlink = [&](TFlowChartPattern* ASource, TFlowChartPattern* ADest, bool& AAllowed) {
    Asked = ASource == X && ADest == S && AAllowed;
  };
  X->Detach(Y); // no line to Y: nothing happens
  EXPECT_FALSE(Asked);
  X->Detach(S);
  // Runs the pending deferred deletes first, so that the checks below see the canvas after them.
  FlushDeferredDeletes();
  EXPECT_TRUE(Asked);
  EXPECT_TRUE(X->Attached().isEmpty());
  EXPECT_EQ(LinesOnCanvas(), 0);
}

// --- heights

class FlowChartPatternHeight : public TChartFixture
{
protected:
  // Built by the member initializer, which runs after the base fixture's constructor, so canvas
  // and templates exist by then.
  TFlowChartPattern* Container = Build(Node);
};

TEST_F(FlowChartPatternHeight, GrowsByEachContainedPatternAndShrinksAgain)
{
  // Filled by the handler with the height at the moment of each event: 88 before the first part
  // counts, then 88 + 32 = 120, then 152. The final height is 184.
  std::vector<qreal> HeightsSeenByOnContained;
  Container->OnContained = [&](TFlowChartPattern* AX, TFlowChartPattern*) {
    HeightsSeenByOnContained.push_back(AX->Height());
  };
  TFlowChartPattern* Parts[3];
  for (TFlowChartPattern*& Part : Parts) {
    Part = Build(Detail);
    Container->ContainPattern(Part);
  }
  EXPECT_EQ(Container->Height(), 88 + 96);
  // OnContained runs before the container grows.
  EXPECT_EQ(HeightsSeenByOnContained, (std::vector<qreal>{88, 120, 152}));
  // The removal event comes at the other end of the change: the handler already sees 184 - 32 =
  // 152, whereas OnContained still sees the old height.
  qreal HeightSeenByOnUncontained = 0;
  Container->OnUncontained = [&](TFlowChartPattern* AX, TFlowChartPattern*) { HeightSeenByOnUncontained = AX->Height(); };
  Container->RemoveContained(Parts[1]);
  EXPECT_EQ(Container->Height(), 152);
  EXPECT_EQ(HeightSeenByOnUncontained, 152);
  // S keeps its parent and owner.
  EXPECT_EQ(Parts[1]->parent(), Box());
  // The handlers write to this test's locals; the fixture's clear runs after they are gone.
  Container->OnContained = nullptr;
  Container->OnUncontained = nullptr;
}

TEST_F(FlowChartPatternHeight, CountsMarginsAndFallsBackToTheTemplateHeight)
{
  NodePattern->SetHeight(50);
  // With no minimum height the container starts from its template's height, set to 50 above. The
  // part then adds its own 32 plus its top and bottom margins, 4 and 6, for 92 in all.
  Container->SetMinContainerHeight(0);
  TFlowChartPattern* Part = Build(Detail);
  Part->SetMargins(QMarginsF(0, 4, 0, 6));
  Container->ContainPattern(Part);
  EXPECT_EQ(Container->Height(), 50 + 32 + 4 + 6);
}

TEST_F(FlowChartPatternHeight, PropagatesToLineOwnersAndTheOwningPattern)
{
  TFlowChartPattern* Owner = Build(Node);
  TFlowChartPattern* Child = Build(Node, Owner);
  Owner->AttachPattern(Child);
  // Heights that an adjustment would reset show whether it ran.
  Owner->SetHeight(500);
  // Containing a part raises Child to 120, and the adjustment then passes on to Owner. Owner
  // contains nothing itself, so it drops from 500 to the plain 88.
  Child->ContainPattern(Build(Detail));
  EXPECT_EQ(Child->Height(), 120);
  EXPECT_EQ(Owner->Height(), 88);
}

TEST_F(FlowChartPatternHeight, AHandlerReplacesTheComputationAndStopsPropagation)
{
  TFlowChartPattern* Owner = Build(Node);
  TFlowChartPattern* Child = Build(Node, Owner);
  Owner->AttachPattern(Child);
  Owner->SetHeight(500);
  Child->SetHeight(70);
  int Calls = 0;
  // With this handler set, AdjustHeight calls it and computes nothing: Child keeps 70 instead of
  // going back to 88. Owner still at 500 shows that the adjustment did not travel on either.
  Child->OnAdjustHeight = [&](TFlowChartPattern* ASender) { Calls += ASender == Child; };
  Child->AdjustHeight();
  EXPECT_EQ(Calls, 1);
  EXPECT_EQ(Child->Height(), 70);
  EXPECT_EQ(Owner->Height(), 500);
}

TEST_F(FlowChartPatternHeight, PatternsAttachedBothWaysStopAdjusting)
{
  TFlowChartPattern* Other = Build(Node);
  Container->AttachPattern(Other);
  // Each is now a line owner of the other, so an adjustment passed on to line owners would go
  // round without end if nothing stopped it. Both must still end at 88 + 32 = 120.
  Other->AttachPattern(Container);
  Other->ContainPattern(Build(Detail));
  Container->ContainPattern(Build(Detail));
  EXPECT_EQ(Other->Height(), 120);
  EXPECT_EQ(Container->Height(), 120);
}

// --- moving

class FlowChartPatternMove : public TChartFixture
{
protected:
  // Ownership forms a chain: X owns S, S owns Still, Still owns Below. X also owns and contains
  // Inside. Only Still refuses to be moved, which shows whether a move stops there or passes
  // through to Below.
  FlowChartPatternMove()
  {
    X = Build(Node, nullptr, QPointF(100, 100));
    S = Build(Node, X, QPointF(100, 300));
    Still = Build(Node, S, QPointF(100, 500));
    Still->SetIsMoveable(false);
    Below = Build(Node, Still, QPointF(100, 700));
    Inside = Build(Detail, X);
    X->ContainPattern(Inside);
    X->AttachPattern(S);
    for (TFlowChartPattern* P : {X, S, Still, Below, Inside})
      P->OnMoved = [this](TFlowChartPattern* ASender) { ++Moved[ASender]; };
  }

  TFlowChartPattern* X;
  TFlowChartPattern* S;
  TFlowChartPattern* Still;
  TFlowChartPattern* Below;
  TFlowChartPattern* Inside;
  // Number of OnMoved events by sender; value() gives 0 for a pattern that never fired.
  QHash<TFlowChartPattern*, int> Moved;
};

TEST_F(FlowChartPatternMove, DragsOwnedPatternsAlong)
{
  // The container decides where Inside lies, so the test notes the position and checks the shift,
  // not fixed coordinates.
  const QPointF InsideBefore = Inside->AbsolutePosition();
  X->TranslatePosition(QPointF(10, 20));
  EXPECT_EQ(X->AbsolutePosition(), QPointF(110, 120));
  EXPECT_EQ(S->AbsolutePosition(), QPointF(110, 320));
  EXPECT_EQ(Still->AbsolutePosition(), QPointF(100, 500));
  // Still stayed where it was but handed the move on, so its own child went from (100, 700) to
  // (110, 720).
  EXPECT_EQ(Below->AbsolutePosition(), QPointF(110, 720));
  EXPECT_EQ(Inside->AbsolutePosition(), InsideBefore + QPointF(10, 20));
  EXPECT_EQ(Moved.value(X), 1);
  EXPECT_EQ(Moved.value(S), 1);
  EXPECT_EQ(Moved.value(Still), 0);
  EXPECT_EQ(Moved.value(Below), 1);
  // Inside travels with its container but sends no event of its own; code that tracks contained
  // patterns has to listen to the container.
  EXPECT_EQ(Moved.value(Inside), 0);
  // The line from X to S followed.
  EXPECT_EQ(X->GetLinePair(S)->Line->AnchorPosTo(), QPointF(110 + 120, 320));
}

TEST_F(FlowChartPatternMove, TranslateRespectsIsMoveableButUpdateDoesNot)
{
  Still->TranslatePosition(QPointF(5, 5));
  EXPECT_EQ(Still->AbsolutePosition(), QPointF(100, 500));
  EXPECT_EQ(Moved.value(Still), 0);
  // Setting the position directly ignores IsMoveable. Still goes from (100, 500) to (50, 60), a
  // shift of (-50, -440), and Below follows by the same amount from (100, 700) to (50, 260).
  Still->UpdateAbsolutePosition(QPointF(50, 60));
  EXPECT_EQ(Still->AbsolutePosition(), QPointF(50, 60));
  EXPECT_EQ(Below->AbsolutePosition(), QPointF(50, 260));
  EXPECT_EQ(Moved.value(Still), 1);
}

// --- flags

struct TFlagCase
{
  const char* Property;
  int Related; // patterns attached (or contained, or line owners) before the write
  // The flag's value after false was written: true means the write was refused.
  bool Expected;
};

TEST_F(TChartFixture, FlagWritesThatContradictTheRelationsAreRefused)
{
  // A "Multiple" flag can be cleared while there is at most one relation, an "Allowed" flag only
  // when there is none. Each flag is tried with the smallest count that blocks the write and with
  // one less.
  const TFlagCase Cases[] = {
    {"MultipleAttachments", 2, true}, {"MultipleAttachments", 1, false}, {"AttachmentsAllowed", 1, true},
    {"AttachmentsAllowed", 0, false}, {"MultipleContainments", 2, true}, {"MultipleContainments", 1, false},
    {"ContainmentsAllowed", 1, true}, {"ContainmentsAllowed", 0, false}, {"MultipleOwners", 2, true},
    {"MultipleOwners", 1, false},
  };
  for (const TFlagCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Property) + " with " + std::to_string(Case.Related));
    TFlowChartPattern* P = Build(Node);
    const QString Name = QString::fromLatin1(Case.Property);
    for (int I = 0; I < Case.Related; ++I) {
      // Matches both containment flags. MultipleOwners needs links coming in to P, so there P is
      // attached to fresh patterns; the remaining flags need links going out.
      if (Name.contains(QLatin1String("Containment")))
        P->ContainPattern(Build(Detail));
      else if (Name == QLatin1String("MultipleOwners"))
        Build(Node)->AttachPattern(P);
      else
        P->AttachPattern(Build(Node));
    }
    P->setProperty(Case.Property, false);
    EXPECT_EQ(P->property(Case.Property).toBool(), Case.Expected);
    // Writing true contradicts no relation, so it must succeed in every case.
    P->setProperty(Case.Property, true);
    EXPECT_TRUE(P->property(Case.Property).toBool());
  }
}

TEST_F(TChartFixture, IsDraggableSwitchesCursorAndDragMode)
{
  TFlowChartPattern* P = Build(Node);
  EXPECT_EQ(P->DragMode(), TFlowChartDragMode::Automatic);
  P->SetIsDraggable(false);
  EXPECT_EQ(P->DragMode(), TFlowChartDragMode::Manual);
  EXPECT_EQ(P->cursor().shape(), Qt::ArrowCursor);
  P->SetIsDraggable(true);
  EXPECT_EQ(P->cursor().shape(), Qt::PointingHandCursor);
}

// --- identity

TEST_F(TChartFixture, TagIndexIsTheTemplateNumber)
{
  EXPECT_EQ(Build(Detail)->TagIndex(), 2);
  EXPECT_EQ(Build(Root)->TagIndex(), 0);
  // Made without a frame or template: there is no number to report, hence -1, and no chart.
  TFlowChartPattern Loose;
  EXPECT_EQ(Loose.TagIndex(), -1);
  EXPECT_EQ(Loose.FlowChart(), nullptr);
  EXPECT_EQ(Build(Node)->FlowChart(), Frame.get());
}

TEST_F(TChartFixture, DisplayNameNamesTheModelAndPatternClasses)
{
  TFlowChartPattern* P = Build(Node);
  EXPECT_EQ(P->DisplayName(), QStringLiteral("TChartSpecialNode (TFlowChartContainerPattern)"));
  // AName arrives holding the default name, so a handler can extend it as well as replace it.
  P->OnGetDisplayName = [](TFlowChartPattern* ASender, QString& AName) {
    AName = QStringLiteral("#%1 ").arg(ASender->Index()) + AName;
  };
  EXPECT_EQ(P->DisplayName(),
            QStringLiteral("#%1 TChartSpecialNode (TFlowChartContainerPattern)").arg(P->Index()));
  TFlowChartPattern Loose;
  // With neither model nor template, a number stands where the model class would be. Its value is
  // not fixed and may be negative, so only the form is checked.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?\\d+ \\(TFlowChartPattern\\)$")).match(Loose.DisplayName()).hasMatch())
    << Loose.DisplayName().toStdString();
}

TEST_F(TChartFixture, IsTemplatePatternNeedsATemplate)
{
  EXPECT_TRUE(NodePattern->IsTemplatePattern());
  EXPECT_FALSE(Build(Node)->IsTemplatePattern());
  TFlowChartPattern Loose;
  ExpectThrowWithMessage<EFlowChartException>([&] { (void)Loose.IsTemplatePattern(); },
                                              QStringLiteral("TFlowChartPattern.IsTemplatePattern() : template not assigned"));
}

TEST_F(TChartFixture, SetPatternOwnerMovesOnlyPatternsOwnedByNoPattern)
{
  TFlowChartPattern* A = Build(Node);
  TFlowChartPattern* B = Build(Node);
  TFlowChartPattern* Child = Build(Node, A);
  // B belonged to the canvas, so it may move, and it becomes A's last child. Child already belongs
  // to a pattern and stays.
  B->SetPatternOwner(A);
  EXPECT_EQ(B->parent(), A);
  EXPECT_EQ(A->children().last(), B);
  Child->SetPatternOwner(B); // owned by a pattern already
  EXPECT_EQ(Child->parent(), A);
  // A pattern never comes to be owned by one of the patterns it owns.
  A->SetPatternOwner(Child);
  EXPECT_EQ(A->parent(), Box());
}

TEST_F(TChartFixture, LookupByInstanceSearchesTheRelationLists)
{
  TChartNode First, Second;
  TFlowChartPattern* X = Build(Node);
  // Built through the frame directly to give each pattern an instance to be found by.
  TFlowChartPattern* A = Frame->BuildPattern(Box(), Node, &First);
  TFlowChartPattern* C = Frame->BuildPattern(Box(), Detail, &Second);
  X->AttachPattern(A);
  X->ContainPattern(C);
  EXPECT_EQ(X->GetAttachedByInstance(&First), A);
  // Each lookup searches its own list: Second belongs to a contained pattern, so the search among
  // the attached ones returns null.
  EXPECT_EQ(X->GetAttachedByInstance(&Second), nullptr);
  EXPECT_EQ(X->GetContainedByInstance(&Second), C);
  EXPECT_EQ(X->CountAttached(), 1);
  EXPECT_EQ(X->CountContained(), 1);
  EXPECT_EQ(A->CountLineOwners(), 1);
  EXPECT_FALSE(A->HasMultipleOwners());
}

} // namespace
