#pragma once

#include <QList>
#include <QMimeData>
#include <QPointer>

class TFlowChartFrame;
class TFlowChartPattern;

// What a drag started on a pattern carries: the pattern itself, under the
// project's mime type, and the canvases the drag has passed over, so that the
// drag ends the drag session of each when it ends, wherever it ends.
class TFlowChartDragData : public QMimeData
{
  Q_OBJECT

public:
  explicit TFlowChartDragData(TFlowChartPattern* ASource);

  static QString MimeType();
  // The dragged pattern of a drag, or null if the drag carries none.
  static TFlowChartPattern* SourceOf(const QMimeData* AData);

  TFlowChartPattern* Source() const { return FSource; }
  void NoteFrame(TFlowChartFrame* AFrame);
  // Ends the drag session of every canvas the drag passed over.
  void EndDrag();

private:
  QPointer<TFlowChartPattern> FSource;
  QList<QPointer<TFlowChartFrame>> FFrames;
};
