#pragma once

#include <QProgressDialog>

// The progress of opening a dialogue file: shown once the opening has taken
// the given time and is not about to end. Reading the file may be cancelled;
// drawing the chart comes after the system on show was let go and cannot be,
// so the dialog loses its Cancel button then.
class TOpenFileProgress
{
public:
  TOpenFileProgress(QWidget* AParent, const QString& AFileName, int AMinimumDuration);

  // For the reading: moves the bar; false once the user cancelled.
  bool Read(qint64 ARead, qint64 ASize);
  // For the drawing: moves the bar on.
  void Drawn(int ADrawn, int ACount);
  // Before an error is shown.
  void Close() { FDialog.close(); }

  QProgressDialog& Dialog() { return FDialog; }

private:
  QProgressDialog FDialog;
  bool FDrawing = false;
};
