#pragma once

#include <QObject>
#include <QtGlobal>

// Enumerations shared by the patterns, their parts and the lines. They live in a
// namespace so that reflection knows their names.
namespace FlowChart {
Q_NAMESPACE

// Which side of a pattern an anchor replaces.
enum class TFlowChartPatternAnchorKind
{
  LeftAnchor,
  TopAnchor,
  RightAnchor,
  BottomAnchor
};
Q_ENUM_NS(TFlowChartPatternAnchorKind)

// How a control docks in its parent. The "most" forms are laid out before the
// plain ones; Client fills what is left; Contents fills the whole parent
// without taking space from docked siblings.
enum class TFlowChartAlign
{
  None,
  MostTop,
  MostBottom,
  MostLeft,
  MostRight,
  Top,
  Bottom,
  Left,
  Right,
  Client,
  Contents
};
Q_ENUM_NS(TFlowChartAlign)

// Whether pressing and moving the mouse on a pattern starts a drag.
enum class TFlowChartDragMode
{
  Manual,
  Automatic
};
Q_ENUM_NS(TFlowChartDragMode)

} // namespace FlowChart

using FlowChart::TFlowChartAlign;
using FlowChart::TFlowChartDragMode;
using FlowChart::TFlowChartPatternAnchorKind;

// A 32-bit colour written 0xAARRGGBB.
using TAlphaColor = quint32;
