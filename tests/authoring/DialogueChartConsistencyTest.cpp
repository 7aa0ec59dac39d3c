#include "AuthoringFixture.h"
#include "ChartSnapshot.h"
#include "RandomAuthor.h"

#include <iostream>

namespace {

// Seeded sequences of what an author does on the chart (TRandomAuthor). After every
// step the chart must show exactly what a chart freshly drawn from the saved
// and reread model shows. VELTRIX_CHART_SEQUENCES sets the number of seeds per
// sample (for the longer sanitizer runs).
class TChartConsistency : public TAuthoringFixture
{
public:
  TChartConsistency() { Fresh.SetImageList(&Images.Icons()); }

  // Runs one sequence; false after the first step that left chart and model apart.
  bool RunSequence(const char* ASample, unsigned ASeed, int ASteps)
  {
    Author.Seed(ASeed);
    Open(ASample);
    Author.Log.clear();
    for (int Step = 0; Step < ASteps; ++Step) {
      Author.DoRandomStep();
      Dialogs.Answers.clear();
      Dialogs.Inputs.clear();
      FlushDeferredDeletes();
      ++StepsRun;
      const QString Chart = ChartSnapshot::Of(Frame.get());
      const QString Expected = ChartSnapshot::OfFreshCopy(Frame.get(), &Fresh);
      if (Chart != Expected) {
        ADD_FAILURE() << ASample << " seed " << ASeed << " step " << Step << "\n"
                      << Author.Log.join(u'\n').toStdString() << "\n"
                      << ChartSnapshot::FirstDifference(Chart, Expected);
        return false;
      }
    }
    return true;
  }

  int StepsRun = 0;

private:
  TRandomAuthor Author{Frame.get(), Dialogs};
  TVeltrixDialogueFlowChartFrame Fresh;
};

int SequencesPerSample()
{
  const int Wanted = qEnvironmentVariableIntValue("VELTRIX_CHART_SEQUENCES");
  return Wanted > 0 ? Wanted : 4;
}

TEST_F(TChartConsistency, EveryStepLeavesTheChartShowingTheModel)
{
  constexpr int Steps = 40;
  int Sequences = 0;
  for (const char* Sample : {"tavern.dia", "hello.dia"})
    for (int Seed = 1; Seed <= SequencesPerSample(); ++Seed) {
      ++Sequences;
      if (!RunSequence(Sample, static_cast<unsigned>(Seed), Steps))
        break;
    }
  std::cout << "chart consistency: " << Sequences << " sequences, " << StepsRun << " steps\n";
}

} // namespace
