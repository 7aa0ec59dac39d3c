#include "app/OpenFileProgress.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// Reading fills the first half of the bar, drawing the second.
constexpr int Steps = 1000;
constexpr int HalfSteps = Steps / 2;
// The drawing moves the bar in twenty steps.
constexpr int DrawingStep = HalfSteps / 20;

int Scaled(qint64 ADone, qint64 ACount)
{
  return ACount > 0 ? static_cast<int>(HalfSteps * std::clamp<qint64>(ADone, 0, ACount) / ACount) : 0;
}

} // namespace

TOpenFileProgress::TOpenFileProgress(QWidget* AParent, const QString& AFileName, int AMinimumDuration)
  : FDialog(QStringLiteral("Reading \"%1\" ...").arg(QFileInfo(AFileName).fileName()), QStringLiteral("Cancel"), 0,
            Steps, AParent)
{
  FDialog.setWindowTitle(QStringLiteral("Opening a dialogue file"));
  // The window stays as it is until the opening is over.
  FDialog.setWindowModality(Qt::WindowModal);
  FDialog.setMinimumDuration(AMinimumDuration);
  FDialog.setAutoClose(false);
  FDialog.setAutoReset(false);
  FDialog.setValue(0);
}

bool TOpenFileProgress::Read(qint64 ARead, qint64 ASize)
{
  FDialog.setValue(Scaled(ARead, ASize));
  return !FDialog.wasCanceled();
}

void TOpenFileProgress::Drawn(int ADrawn, int ACount)
{
  if (!FDrawing) {
    FDrawing = true;
    FDialog.setLabelText(QStringLiteral("Drawing the chart ..."));
    FDialog.setCancelButton(nullptr);
  }
  // Each new value lets events through, and the chart's queued work (its
  // bounds over every item so far) runs each time: a few steps are enough.
  const int Value = HalfSteps + Scaled(ADrawn, ACount) / DrawingStep * DrawingStep;
  if (Value != FDialog.value())
    FDialog.setValue(Value);
}
