#pragma once

#include <QPointF>

// The drag under way over one canvas: whether there is one and where, in
// content coordinates, it grabbed what it drags. The first drag-over of a drag
// starts the session and records the grab point; later drag-overs of the same
// drag keep it. A drop ends the session, and so does the drag itself when it
// ends anywhere else. The canvas owns its session; whoever needs the grab
// point reads it here.
class TFlowChartDragSession
{
public:
  bool IsActive() const { return FActive; }
  // Meaningful while the session is active; afterwards it keeps the last grab point.
  QPointF GrabPoint() const { return FGrabPoint; }

  // Starts the session at AGrabPoint, unless one is under way already.
  void Start(const QPointF& AGrabPoint)
  {
    if (FActive)
      return;
    FGrabPoint = AGrabPoint;
    FActive = true;
  }
  void End() { FActive = false; }

private:
  bool FActive = false;
  QPointF FGrabPoint;
};
