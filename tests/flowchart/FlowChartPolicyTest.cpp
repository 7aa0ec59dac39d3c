/*
 * Tests how a frame's policy object takes part in what its patterns do. A recording policy logs
 * each question and notification as a line of text and gives preset answers; the tests then drop
 * templates and patterns on each other and compare the log, order included. They cover refusals, a
 * handler set on one pattern that takes precedence over the policy, removing and setting the
 * policy while patterns exist, and handlers that outlive their frame. The frame holds only a
 * pointer to the policy, so it must be told before the policy goes.
 */
#include "flowchart/FlowChartPolicy.h"

#include "FlowChartFixture.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Writes down every question and notification, and answers as told.
class TRecordingPolicy : public TFlowChartPolicy
{
public:
  // Hands out the instance even when it refuses, so a test can look for Model on the chart and
  // find that nothing was built for it.
  bool CanCreate(TFlowChartPattern* ATemplate, TFlowChartPattern* AParent, QObject*& AInstance) override
  {
    Log.append(QStringLiteral("may create %1 on %2").arg(Label(ATemplate), Label(AParent)));
    AInstance = Instance;
    return AllowCreate;
  }
  // AAllowed is the answer reached so far. It is only logged; AllowLink decides, so the policy can
  // permit a link that the pattern itself would refuse.
  bool CanLink(TFlowChartPattern* ASource, TFlowChartPattern* ADest, bool AAllowed) override
  {
    Log.append(QStringLiteral("may link %1 to %2 (%3)").arg(Label(ASource), Label(ADest), AAllowed ? "yes" : "no"));
    return AllowLink;
  }
  // Refuses without exception, so Detach leaves the link in place in these tests.
  bool CanUnlink(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) override
  {
    Log.append(QStringLiteral("may unlink %1 from %2").arg(Label(AChild), Label(AOwner)));
    return false;
  }
  void Built(TFlowChartPattern* ATemplate, TFlowChartPattern* APattern) override
  {
    Log.append(QStringLiteral("built %1 from %2").arg(Label(APattern), Label(ATemplate)));
  }
  void Moved(TFlowChartPattern* APattern) override { Log.append(QStringLiteral("moved %1").arg(Label(APattern))); }
  void Attached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) override { Note("attached", AOwner, AChild); }
  void Contained(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) override { Note("contained", AOwner, AChild); }
  void Unattached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) override { Note("unattached", AOwner, AChild); }
  void Uncontained(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) override
  {
    Note("uncontained", AOwner, AChild);
  }
  QString DisplayName(TFlowChartPattern*, const QString& AName) override { return QStringLiteral("<%1>").arg(AName); }

  // A template pattern by its name, a built pattern by its template's identifier.
  static QString Label(const TFlowChartPattern* APattern)
  {
    if (!APattern)
      return QStringLiteral("the canvas");
    // A built pattern does not take over its template's object name. That keeps the two apart in
    // the log: "the node template" is the template, "Node" a pattern built from it.
    return APattern->objectName().isEmpty() ? APattern->Template()->DisplayName() : APattern->objectName();
  }

  QStringList Log;
  bool AllowCreate = true;
  bool AllowLink = true;
  QObject* Instance = nullptr;

private:
  // The child comes first in the text although it is the second argument: "attached Node to Root"
  // means that Root is the owner.
  void Note(const char* AWhat, TFlowChartPattern* AOwner, TFlowChartPattern* AChild)
  {
    Log.append(QStringLiteral("%1 %2 to %3").arg(QLatin1String(AWhat), Label(AChild), Label(AOwner)));
  }
};

class FlowChartPolicy : public TChartFixture
{
protected:
  FlowChartPolicy()
  {
    RootPattern->setObjectName(QStringLiteral("the root template"));
    NodePattern->setObjectName(QStringLiteral("the node template"));
    DetailPattern->setObjectName(QStringLiteral("the detail template"));
    Policy.Instance = &Model;
    // Set after the templates were added: it serves them all the same.
    Frame->SetPolicy(&Policy);
  }
  // Policy is a member of this class and is destroyed before the base fixture's frame, so the
  // frame has to let go of it first.
  ~FlowChartPolicy() override { Frame->SetPolicy(nullptr); }

  TRecordingPolicy Policy;
  TChartNode Model;
};

TEST_F(FlowChartPolicy, EveryPatternOfTheCanvasAsksAndTellsTheOnePolicy)
{
  Frame->BoxDragDrop(RootPattern, QPointF(100, 50));
  // Looked up before the next drops, which give the same Model to further patterns.
  TFlowChartPattern* R = Frame->FindPattern(&Model);
  ASSERT_NE(R, nullptr);
  R->PatternDragDrop(NodePattern, QPointF(5, 5));
  ASSERT_EQ(R->CountAttached(), 1);
  TFlowChartPattern* N = R->Attached().first();
  N->PatternDragDrop(DetailPattern, QPointF(5, 5));
  ASSERT_EQ(N->CountContained(), 1);
  N->RemoveContained(N->Contained().first());
  // The order matters: the question comes first, then the build, then the relation, and the move
  // last. The contained Detail reports no move.
  EXPECT_EQ(Policy.Log, (QStringList{
                          "may create the root template on the canvas",
                          "built Root from the root template",
                          "moved Root",
                          "may create the node template on Root",
                          "built Node from the node template",
                          "attached Node to Root",
                          "moved Node",
                          "may create the detail template on Node",
                          "built Detail from the detail template",
                          "contained Detail to Node",
                          "uncontained Detail to Node",
                        }));

  Policy.Log.clear();
  // Building directly asks no "may create" question. S gets its name only afterwards, so its first
  // two entries still read "Node".
  TFlowChartPattern* S = Build(Node, nullptr, QPointF(400, 300));
  S->setObjectName(QStringLiteral("S"));
  // Makes the pattern's own answer no, as the "(no)" in the log shows. The link is made all the
  // same because the policy says yes.
  N->SetCanPostLink(false);
  N->PatternDragDrop(S, QPointF(5, 5));
  ASSERT_TRUE(N->IsAttached(S));
  // The unlinker asks first; this policy keeps every link.
  N->Detach(S);
  EXPECT_TRUE(N->IsAttached(S));
  EXPECT_EQ(Policy.Log, (QStringList{
                          "built Node from the node template",
                          "moved Node",
                          "may link S to Node (no)",
                          "attached S to Node",
                          "may unlink S from Node",
                        }));
  EXPECT_EQ(S->DisplayName(), "<TChartSpecialNode (TFlowChartContainerPattern)>");
}

TEST_F(FlowChartPolicy, ItsRefusalsHoldForEveryPattern)
{
  // Both are built before the refusals are switched on, so that there is something to drop on and
  // to drop.
  TFlowChartPattern* T = Build(Node, nullptr, QPointF(0, 0));
  TFlowChartPattern* S = Build(Node, nullptr, QPointF(400, 300));
  Policy.AllowCreate = false;
  Policy.AllowLink = false;
  Frame->BoxDragDrop(RootPattern, QPointF(100, 50));
  T->PatternDragDrop(NodePattern, QPointF(5, 5));
  T->PatternDragDrop(S, QPointF(5, 5));
  EXPECT_EQ(Frame->FindPattern(&Model), nullptr);
  EXPECT_EQ(T->CountAttached(), 0);
  // One question for each drop: two about creating, one about linking. A refusal must come from
  // asking, not from a drop that went unnoticed.
  EXPECT_EQ(Policy.Log.filter("may ").size(), 3);
}

TEST_F(FlowChartPolicy, ASlotSetOnAPatternAnswersForThatPattern)
{
  TFlowChartPattern* T = Build(Node, nullptr, QPointF(0, 0));
  TFlowChartPattern* S = Build(Node, nullptr, QPointF(400, 300));
  // Takes the place of the handler that would have asked the policy, for T alone; the policy must
  // not even see the question.
  T->OnCanLink = [](TFlowChartPattern*, TFlowChartPattern*, bool& AAllowed) { AAllowed = false; };
  Policy.Log.clear();
  T->PatternDragDrop(S, QPointF(5, 5));
  EXPECT_FALSE(T->IsAttached(S));
  EXPECT_TRUE(Policy.Log.filter("may link").isEmpty());
}

TEST_F(FlowChartPolicy, WithoutItTheSlotsActAsUnsetOnes)
{
  // Built while the policy was set, so this also shows that an existing pattern stops reporting
  // once the policy is removed.
  TFlowChartPattern* T = Build(Node, nullptr, QPointF(0, 0));
  Frame->SetPolicy(nullptr);
  Policy.Log.clear();
  Frame->BoxDragDrop(RootPattern, QPointF(100, 50));
  T->PatternDragDrop(NodePattern, QPointF(5, 5));
  EXPECT_TRUE(Policy.Log.isEmpty());
  EXPECT_EQ(T->CountAttached(), 1);
  EXPECT_EQ(T->DisplayName(), "TChartSpecialNode (TFlowChartContainerPattern)");

  // A template added while a policy is set is served as well.
  Frame->SetPolicy(&Policy);
  auto* LatePattern = new TFlowChartContainerPattern(&Palette);
  LatePattern->SetIsRoot(true);
  Frame->AddTemplate(QStringLiteral("Late"), LatePattern, &TChartDetail::staticMetaObject);
  Frame->BoxDragDrop(LatePattern, QPointF(10, 10));
  // LatePattern has no object name, so the label falls back to the name the template was added
  // under.
  EXPECT_EQ(Policy.Log.first(), "may create Late on the canvas");
}

// The slots a pattern copied from its template ask their own frame for its
// policy at every call: once the frame is gone they answer nothing, and a
// newer frame with a policy of its own is not reached through them.
TEST_F(FlowChartPolicy, SlotsCopiedFromAFrameThatIsGoneAnswerNothing)
{
  TFlowChartPattern* T = Build(Node, nullptr, QPointF(0, 0));
  // Copies of the handlers, taken so that they can still be called when T and its frame no longer
  // exist.
  const TOnFlowChartPatternNotifyEvent Moved = T->OnMoved;
  const TOnFlowChartPatternLinkEvent Attached = T->OnAttached;
  const auto CanLink = T->OnCanLink;
  Policy.Log.clear();
  Moved(T);
  EXPECT_EQ(Policy.Log, QStringList{"moved Node"});

  // T goes with its frame, hence the null arguments below. The policy's labels accept null, so a
  // call that did reach a policy would leave an entry in its log.
  Frame.reset();
  TRecordingPolicy Later;
  TFlowChartFrame Newer;
  Newer.SetPolicy(&Later);
  Policy.Log.clear();
  Moved(nullptr);
  Attached(nullptr, nullptr);
  bool Allowed = true;
  CanLink(nullptr, nullptr, Allowed);
  // Keeps the value it was given. As AllowLink is true as well, it is the two empty logs that
  // prove no policy was asked.
  EXPECT_TRUE(Allowed);
  EXPECT_TRUE(Policy.Log.isEmpty());
  EXPECT_TRUE(Later.Log.isEmpty());
  Newer.SetPolicy(nullptr);
  // The fixture's destructor calls SetPolicy on Frame, which would otherwise be null.
  Frame = std::make_unique<TFlowChartFrame>(); // for the fixture's own end
}

} // namespace
