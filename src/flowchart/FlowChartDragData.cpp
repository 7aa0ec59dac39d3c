/*
 * Carries the dragged pattern as a guarded pointer in the mime object itself; the bytes under the
 * mime type hold just its index, or 0 without a pattern.
 */
#include "flowchart/FlowChartDragData.h"

#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartPattern.h"

TFlowChartDragData::TFlowChartDragData(TFlowChartPattern* ASource)
  : FSource(ASource)
{
  setData(MimeType(), QByteArray::number(ASource ? ASource->Index() : 0));
}

QString TFlowChartDragData::MimeType()
{
  return QStringLiteral("application/x-veltrix-flowchart-pattern");
}

TFlowChartPattern* TFlowChartDragData::SourceOf(const QMimeData* AData)
{
  // Null data and data of another class both fail the cast and give null.
  const auto* Data = qobject_cast<const TFlowChartDragData*>(AData);
  return Data ? Data->Source() : nullptr;
}

void TFlowChartDragData::NoteFrame(TFlowChartFrame* AFrame)
{
  for (const QPointer<TFlowChartFrame>& Known : FFrames)
    if (Known == AFrame)
      return;
  FFrames.append(AFrame);
}

void TFlowChartDragData::EndDrag()
{
  // A canvas destroyed during the drag reads as null and is skipped.
  for (const QPointer<TFlowChartFrame>& Frame : FFrames)
    if (Frame)
      Frame->DragSession().End();
  FFrames.clear();
}
