#include "AuthoringFixture.h"
#include "ChartOverlap.h"
#include "ChartSnapshot.h"

#include "DialogueSystemGenerator.h"

#include <QComboBox>
#include <QTemporaryDir>
#include <QUndoStack>

#include <string>

namespace {

// Edit > Arrange dialogue: the dialogue laid out as a tidy tree, written to
// the model's positions, one undo step.
class TChartArrange : public TAuthoringFixture
{
public:
  TChartArrange() { Fresh.SetImageList(&Images.Icons()); }

  QUndoStack* History() const { return Frame->UndoStack(); }

  // The system as the designer saves it.
  QByteArray Saved() const
  {
    const QString Name = Folder.filePath(QStringLiteral("saved.dia"));
    Frame->DialogueSystem()->SaveToFile(Name);
    QFile File(Name);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
  }

  void Arrange()
  {
    Frame->ArrangeDialogue();
    // The step is recorded once the menu command's event has been handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }

  std::string Overlap() const { return ChartOverlap::First(Frame.get()); }

  // The first place where the chart is not the tidy tree of the model's
  // items, or "": the dialogue on top, each item below its parent, siblings
  // left to right in the order of their collection, positions stored.
  std::string Untidy() const
  {
    TVeltrixDialogue* Dialogue = Frame->CurrentDialogue();
    const TFlowChartFrame* Chart = Frame->FlowChart();
    std::vector<TVeltrixDialogueParentItem*> Open{Dialogue};
    while (!Open.empty()) {
      TVeltrixDialogueParentItem* Parent = Open.back();
      Open.pop_back();
      const QRectF Above = Chart->PatternOf(Parent)->sceneBoundingRect();
      qreal Right = -1e300;
      for (int I = 0; I < Parent->Items()->Count(); ++I) {
        TVeltrixDialogueItem* Item = Parent->Items()->Item(I);
        const TFlowChartPattern* Pattern = Chart->PatternOf(Item);
        const QRectF Box = Pattern->sceneBoundingRect();
        const std::string Name = Item->Ident().toStdString();
        if (Box.top() <= Above.bottom())
          return Name + " is not below its parent";
        if (Box.left() <= Right)
          return Name + " is not right of the item before it";
        if (Item->Position() != (TPointF{float(Box.left()), float(Box.top())}))
          return Name + "'s position is not stored";
        Right = Box.right();
        Open.push_back(Item);
      }
    }
    return {};
  }

  // Arranges the dialogue on show and checks the result, its undo and its redo.
  void ExpectArrangedAndUndone()
  {
    const QByteArray Before = Saved();
    const int Steps = History()->count();
    Arrange();
    EXPECT_EQ(Overlap(), "");
    EXPECT_EQ(Untidy(), "");
    const QByteArray After = Saved();
    if (After == Before) {
      EXPECT_EQ(History()->count(), Steps) << "arranging what is arranged is no step";
      return;
    }
    ASSERT_EQ(History()->count(), Steps + 1);
    EXPECT_EQ(History()->undoText(), QStringLiteral("Arrange ") + Frame->CurrentDialogue()->Ident());

    History()->undo();
    EXPECT_EQ(Saved(), Before);
    History()->redo();
    EXPECT_EQ(Saved(), After);
    EXPECT_EQ(Overlap(), "");
    const QString Chart = ChartSnapshot::Of(Frame.get());
    const QString Expected = ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh);
    EXPECT_EQ(Chart == Expected ? std::string() : ChartSnapshot::FirstDifference(Chart, Expected), "");
  }

  QTemporaryDir Folder;
  TVeltrixDialogueFlowChartFrame Fresh;
};

} // namespace

TEST_F(TChartArrange, LaysOutEveryDialogueOfTheSamplesAsOneStep)
{
  for (const char* Sample : {"hello.dia", "tavern.dia", "toll.dia"}) {
    Open(Sample);
    for (int I = 0; I < Frame->DialoguesList()->count(); ++I) {
      SCOPED_TRACE(std::string(Sample) + ", dialogue " + std::to_string(I));
      Frame->DialoguesList()->setCurrentIndex(I);
      ExpectArrangedAndUndone();
    }
  }
}

TEST_F(TChartArrange, LaysOutAGeneratedDialogueOfAThousandItems)
{
  Frame->ShowDialogueSystem(GenerateDialogueSystem(1000, 1000).release(), true);
  // The generator stacks its items where they overlap.
  ASSERT_NE(Overlap(), "");
  ExpectArrangedAndUndone();
}

TEST_F(TChartArrange, ArrangingAgainChangesNothing)
{
  Open("tavern.dia");
  Arrange();
  const QByteArray Arranged = Saved();
  const int Steps = History()->count();
  Arrange();
  EXPECT_EQ(Saved(), Arranged);
  EXPECT_EQ(History()->count(), Steps);
}

TEST_F(TChartArrange, KeepsCharactersAndEventsInsideTheirPatterns)
{
  Open("tavern.dia");
  Arrange();
  for (const char* Ident : {"greta", "guest", "e_bell", "e_wave"}) {
    TFlowChartDialoguePattern* Pattern = PatternOf(QString::fromLatin1(Ident));
    auto* Container = qobject_cast<TFlowChartPattern*>(Pattern->parent());
    ASSERT_TRUE(Container && Container->IsContained(Pattern)) << Ident;
    EXPECT_TRUE(Container->sceneBoundingRect().contains(Pattern->sceneBoundingRect())) << Ident;
  }
}

TEST_F(TChartArrange, DoesNothingWithoutADialogue)
{
  Frame->ArrangeDialogue();
  EXPECT_EQ(History()->count(), 0);
  EXPECT_FALSE(Frame->Modified());
}
