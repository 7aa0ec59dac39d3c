// Draws generated dialogues of 1,000, 10,000 and 20,000 items on the authoring
// chart: loading a dialogue onto the chart, emptying it (before and after a
// paint), switching the language, moving a pattern, repainting the view at
// 100%, and zoomed out to fit while it pans, while it zooms and while a
// pattern moves, the overview map's picture, whole and after a move;
// and the designer's window opening a dialogue file of 1,000 and 10,000
// items and closing it, and the same from making the window to the chart and
// its map on the screen.
//
//   chart_bench [--benchmark_filter=...]
//
// Runs without a display (offscreen) unless QT_QPA_PLATFORM says otherwise.

#include "DialogueSystemGenerator.h"
#include "GuiBenchmarkMain.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/VeltrixImageList.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartOverview.h"

#ifdef VELTRIX_BENCH_APP
#include "app/MainWin.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#endif

#include <QComboBox>
#include <QCoreApplication>
#include <QGraphicsScene>
#include <QImage>
#include <QScrollBar>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// A shown authoring frame with a system whose only dialogue has AItems items.
struct TChart
{
  explicit TChart(int AItems)
    : System(GenerateDialogueSystem(AItems, AItems))
  {
    Frame->SetImageList(&Images.Icons());
    Frame->resize(1600, 1000);
    Frame->show();
    Frame->ShowDialogueSystem(System.get(), false);
  }

  TVeltrixDialogue* Dialogue() const { return System->Dialogues()->Item(0); }
  bool IsEmpty() const { return Frame->FlowChart()->FlowChartBox()->findChildren<TFlowChartPattern*>().isEmpty(); }

  TVeltrixImageList Images;
  std::unique_ptr<TVeltrixDialogueSystem> System;
  std::unique_ptr<TVeltrixDialogueFlowChartFrame> Frame = std::make_unique<TVeltrixDialogueFlowChartFrame>();
};

void SetItemsCounter(benchmark::State& AState, const TChart& AChart)
{
  AState.counters["patterns"] =
    static_cast<double>(AChart.Frame->FlowChart()->findChildren<TFlowChartDialoguePattern*>().size());
}

// What the designer's event loop runs after a change before the author can
// act again: the scene polishes its new items and settles its updates through
// calls it posts to itself. A load's figures include it; a clear's setup runs
// it, so that the clear is not charged with the load's remains.
void RunPostedWork()
{
  QCoreApplication::sendPostedEvents();
}

// The sizes of the chart benchmarks. A large chart is drawn or emptied once per
// iteration; the medians of repetitions (--benchmark_repetitions) are the figures.
void ChartSizes(benchmark::internal::Benchmark* ABenchmark)
{
  ABenchmark->Arg(1000)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond);
}

void BM_LoadDialogue(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  for (auto _ : AState) {
    AState.PauseTiming();
    Chart.Frame->ClearFlowChart();
    RunPostedWork();
    AState.ResumeTiming();
    benchmark::DoNotOptimize(Chart.Frame->LoadDialogue(Chart.Dialogue()));
    RunPostedWork();
  }
  SetItemsCounter(AState, Chart);
}
BENCHMARK(BM_LoadDialogue)->Apply(ChartSizes)->Iterations(1);

// Emptying the chart (closing the file, opening another, switching dialogues).
void BM_ClearFlowChart(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  SetItemsCounter(AState, Chart);
  for (auto _ : AState) {
    AState.PauseTiming();
    if (Chart.IsEmpty())
      Chart.Frame->LoadDialogue(Chart.Dialogue());
    RunPostedWork();
    AState.ResumeTiming();
    Chart.Frame->ClearFlowChart();
  }
  if (!Chart.IsEmpty())
    AState.SkipWithError("the chart was not emptied");
}
BENCHMARK(BM_ClearFlowChart)->Apply(ChartSizes)->Iterations(1);

// The same after the chart was painted once, as in the designer, so that the
// scene's index holds every item when the chart is emptied.
void BM_ClearFlowChartPainted(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  SetItemsCounter(AState, Chart);
  TFlowChartBox* Box = Chart.Frame->FlowChart()->FlowChartBox();
  QImage Picture(Box->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : AState) {
    AState.PauseTiming();
    if (Chart.IsEmpty())
      Chart.Frame->LoadDialogue(Chart.Dialogue());
    Box->viewport()->render(&Picture);
    RunPostedWork();
    AState.ResumeTiming();
    Chart.Frame->ClearFlowChart();
  }
  if (!Chart.IsEmpty())
    AState.SkipWithError("the chart was not emptied");
}
BENCHMARK(BM_ClearFlowChartPainted)->Apply(ChartSizes)->Iterations(1);

// en-us and de-de in turn: every pattern's text is looked up again.
void BM_SwitchLanguage(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  int Language = 0;
  for (auto _ : AState) {
    Language = Language == 0 ? 2 : 0;
    Chart.Frame->LanguagesList()->setCurrentIndex(Language);
  }
  SetItemsCounter(AState, Chart);
}
BENCHMARK(BM_SwitchLanguage)->Apply(ChartSizes);

// One of the dialogue pattern's attached items moves: the dialogue's lines
// are rebuilt and the item's element takes the new position.
void BM_MovePattern(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  TVeltrixDialogueItem* Item = Chart.Dialogue()->Items()->Item(0);
  TFlowChartPattern* Pattern = Chart.Frame->FindPatternByIdent(Item->Ident());
  if (!Pattern) {
    AState.SkipWithError("no pattern for the first item");
    return;
  }
  qreal Step = 1;
  for (auto _ : AState) {
    Pattern->TranslatePosition(QPointF(Step, Step));
    Step = -Step;
  }
  AState.counters["owner_lines"] = static_cast<double>(Pattern->LineOwners().first()->Lines().size());
}
BENCHMARK(BM_MovePattern)->Apply(ChartSizes);

// The item patterns on a grid of their own, each pattern once, as the
// zoomed-out benchmarks measured them when the generator still piled its
// scenes on one another; kept so that their figures stay comparable.
void SpreadItemPatterns(const TChart& AChart)
{
  TFlowChartFrame* Canvas = AChart.Frame->FlowChart();
  Canvas->HoldLineUpdates();
  int Index = 0;
  for (QGraphicsItem* Item : Canvas->FlowChartBox()->Content()->items(Qt::AscendingOrder)) {
    QGraphicsObject* Object = Item->parentItem() ? nullptr : Item->toGraphicsObject();
    auto* Pattern = Object ? qobject_cast<TFlowChartPattern*>(Object) : nullptr;
    if (!Pattern || !qobject_cast<TVeltrixDialogueItem*>(Pattern->Instance()))
      continue;
    Pattern->UpdateAbsolutePosition(QPointF(40 + 280 * (Index % 160), 400 + 240 * (Index / 160)));
    ++Index;
  }
  Canvas->ReleaseLineUpdates();
}

// The chart zoomed out to show the whole dialogue, painted once, and then
// panned by a few pixels at a time: each step has the view paint itself into
// a picture of its size (offscreen, a repaint of the window draws nothing).
void BM_PanRepaintFitted(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  TFlowChartBox* Box = Chart.Frame->FlowChart()->FlowChartBox();
  SpreadItemPatterns(Chart);
  Box->FitContent();
  QScrollBar* Bar = Box->verticalScrollBar();
  QImage Picture(Box->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  // The window painted the fitted chart once when it was zoomed, which
  // BM_ZoomRepaintFitted times; panning starts from there.
  Box->viewport()->render(&Picture);
  int Step = 8;
  for (auto _ : AState) {
    if (Bar->value() + Step > Bar->maximum() || Bar->value() + Step < Bar->minimum())
      Step = -Step;
    Bar->setValue(Bar->value() + Step);
    Picture.fill(Qt::transparent);
    Box->viewport()->render(&Picture);
  }
  AState.counters["zoom_percent"] = Box->Zoom() * 100;
  SetItemsCounter(AState, Chart);
}
BENCHMARK(BM_PanRepaintFitted)->Apply(ChartSizes);

// The pattern of the dialogue's first item without items of its own: a move
// of it moves nothing else.
TFlowChartPattern* LeafPattern(const TChart& AChart)
{
  TVeltrixDialogueItem* Item = AChart.Dialogue()->Items()->Item(0);
  while (Item && Item->Items()->Count() > 0)
    Item = Item->Items()->Item(0);
  return Item ? AChart.Frame->FindPatternByIdent(Item->Ident()) : nullptr;
}

// The laid-out chart zoomed out to fit, painted once; then a pattern in view
// is moved a few pixels back and forth, as a drag moves it, and each step
// has the scene report its changes and the view paint itself again.
void BM_MoveRepaintFitted(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  TFlowChartBox* Box = Chart.Frame->FlowChart()->FlowChartBox();
  SpreadItemPatterns(Chart);
  Box->FitContent();
  RunPostedWork();
  QImage Picture(Box->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  Box->viewport()->render(&Picture);
  TFlowChartPattern* Pattern = LeafPattern(Chart);
  if (!Pattern) {
    AState.SkipWithError("no pattern for an item without items");
    return;
  }
  qreal Step = 8;
  for (auto _ : AState) {
    Pattern->TranslatePosition(QPointF(Step, Step));
    Step = -Step;
    RunPostedWork();
    Picture.fill(Qt::transparent);
    Box->viewport()->render(&Picture);
  }
  AState.counters["zoom_percent"] = Box->Zoom() * 100;
  SetItemsCounter(AState, Chart);
}
BENCHMARK(BM_MoveRepaintFitted)->Apply(ChartSizes);

// The chart as generated, at 100%, over its first scenes. Each step paints
// the whole view into a picture of its size, every item in it drawn afresh.
void BM_RepaintFullDetail(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  TFlowChartBox* Box = Chart.Frame->FlowChart()->FlowChartBox();
  Box->SetZoom(1.0);
  Box->horizontalScrollBar()->setValue(Box->horizontalScrollBar()->minimum());
  Box->verticalScrollBar()->setValue(Box->verticalScrollBar()->minimum());
  QImage Picture(Box->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  for (auto _ : AState) {
    Picture.fill(Qt::transparent);
    Box->viewport()->render(&Picture);
  }
  SetItemsCounter(AState, Chart);
}
BENCHMARK(BM_RepaintFullDetail)->Apply(ChartSizes);

// The same chart zoomed to fit and to a fifth less in turn, each step
// followed by a paint: what a zoomed-out view draws afresh at a new scale.
void BM_ZoomRepaintFitted(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  TFlowChartBox* Box = Chart.Frame->FlowChart()->FlowChartBox();
  SpreadItemPatterns(Chart);
  Box->FitContent();
  const qreal Fitted = Box->Zoom();
  QImage Picture(Box->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
  bool Smaller = false;
  for (auto _ : AState) {
    Smaller = !Smaller;
    Box->SetZoom(Smaller ? Fitted * 0.8 : Fitted);
    Picture.fill(Qt::transparent);
    Box->viewport()->render(&Picture);
  }
  AState.counters["zoom_percent"] = Fitted * 100;
  SetItemsCounter(AState, Chart);
}
BENCHMARK(BM_ZoomRepaintFitted)->Apply(ChartSizes);

// The overview map drawing its picture of the whole dialogue, as it does a
// moment after every change of the chart.
void BM_OverviewPicture(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  SpreadItemPatterns(Chart);
  TFlowChartOverview* Map = Chart.Frame->FlowChart()->Overview();
  if (!Map->isVisible()) {
    AState.SkipWithError("the overview is hidden");
    return;
  }
  for (auto _ : AState)
    Map->UpdatePicture();
  SetItemsCounter(AState, Chart);
}
BENCHMARK(BM_OverviewPicture)->Apply(ChartSizes);

// The overview map a moment after a pattern of the laid-out chart moved a
// few pixels: the scene's report of the change, and the map drawn again.
void BM_OverviewAfterMove(benchmark::State& AState)
{
  TChart Chart(static_cast<int>(AState.range(0)));
  SpreadItemPatterns(Chart);
  TFlowChartOverview* Map = Chart.Frame->FlowChart()->Overview();
  TFlowChartPattern* Pattern = LeafPattern(Chart);
  if (!Map->isVisible() || !Pattern) {
    AState.SkipWithError("the overview is hidden or no item without items has a pattern");
    return;
  }
  RunPostedWork();
  Map->UpdatePicture();
  qreal Step = 8;
  for (auto _ : AState) {
    Pattern->TranslatePosition(QPointF(Step, Step));
    Step = -Step;
    RunPostedWork();
    Map->RefreshPicture();
  }
  SetItemsCounter(AState, Chart);
}
BENCHMARK(BM_OverviewAfterMove)->Apply(ChartSizes);

#ifdef VELTRIX_BENCH_APP
// A generated file of AItems items in one dialogue, in a folder of its own
// that also takes the recent files' settings; gone with the object.
struct TGeneratedFile
{
  explicit TGeneratedFile(int AItems)
  {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Folder.path());
    QFile File(Name);
    Written = File.open(QIODevice::WriteOnly) && File.write(SaveSystem(*GenerateDialogueSystem(AItems, AItems))) >= 0;
  }

  const QTemporaryDir Folder;
  const QString Name = Folder.filePath(QStringLiteral("generated.dia"));
  bool Written = false;
};

// The designer's window, made and shown.
std::unique_ptr<TMainWin> ShownWindow()
{
  auto Window = std::make_unique<TMainWin>();
  Window->resize(1600, 1000);
  Window->show();
  return Window;
}

// The designer's window, shown, opens a generated file of AItems items in one
// dialogue and is closed: reading the file, drawing the chart, emptying it and
// releasing the system. Recent files go to settings in a folder of its own.
void BM_OpenAndCloseFile(benchmark::State& AState)
{
  const TGeneratedFile Generated(static_cast<int>(AState.range(0)));
  if (!Generated.Written) {
    AState.SkipWithError("the generated file could not be written");
    return;
  }
  for (auto _ : AState) {
    AState.PauseTiming();
    auto Window = ShownWindow();
    AState.ResumeTiming();
    if (!Window->OpenFile(Generated.Name))
      AState.SkipWithError("the generated file did not open");
    Window.reset();
  }
}
BENCHMARK(BM_OpenAndCloseFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Counts the paints a widget receives.
class TPaintCounter : public QObject
{
public:
  int Paints = 0;
  bool eventFilter(QObject*, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::Paint)
      ++Paints;
    return false;
  }
};

// The designer as an author meets it: its window made and shown, a generated
// file of AItems items opened and on the screen (the chart's first paint, the
// work the scene posted and the overview map's picture), the window closed.
void BM_OpenShowAndCloseFile(benchmark::State& AState)
{
  const TGeneratedFile Generated(static_cast<int>(AState.range(0)));
  if (!Generated.Written) {
    AState.SkipWithError("the generated file could not be written");
    return;
  }
  for (auto _ : AState) {
    auto Window = ShownWindow();
    if (!Window->OpenFile(Generated.Name))
      AState.SkipWithError("the generated file did not open");
    TPaintCounter Counter;
    QWidget* Viewport = Window->FlowChart()->FlowChart()->FlowChartBox()->viewport();
    Viewport->installEventFilter(&Counter);
    while (Counter.Paints == 0)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    RunPostedWork();
    // The map draws its picture a moment after the chart changed; its work is
    // counted here rather than its wait, whether or not the wait ran out
    // during the paint.
    if (TFlowChartOverview* Map = Window->FlowChart()->FlowChart()->Overview(); Map->isVisible())
      Map->RefreshPicture();
    Viewport->removeEventFilter(&Counter);
    Window.reset();
  }
}
BENCHMARK(BM_OpenShowAndCloseFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
#endif

} // namespace

int main(int argc, char** argv)
{
  return RunGuiBenchmarks(argc, argv);
}
