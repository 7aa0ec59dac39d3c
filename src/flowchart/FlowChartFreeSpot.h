#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

// The top-left corner nearest to AWanted (straight-line distance) at which a
// box of ASize keeps at least AGap from every box of AOccupied; AWanted itself
// when it does. The nearest such place lies where an edge of the box meets an
// edge of the room an occupied box denies it, or in line with AWanted, so only
// those places are tried, nearest first.
QPointF NearestFreeSpot(const QPointF& AWanted, const QSizeF& ASize, const QList<QRectF>& AOccupied, qreal AGap);
