#pragma once

#include "core/Records.h"
#include "flowchart/FlowChartTypes.h"

#include <QObject>

class TFlowChartPattern;
class TFlowChartPatternAnchors;

// A custom point where lines meet a pattern on one side, as an offset from the
// pattern's top-left corner.
class TFlowChartPatternAnchor : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(TPointF Point READ Point WRITE SetPoint)
  Q_PROPERTY(TFlowChartPatternAnchorKind Kind READ Kind WRITE SetKind)

public:
  explicit TFlowChartPatternAnchor(TFlowChartPatternAnchors* ACollection);

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  TPointF Point() const { return FPoint; }
  void SetPoint(const TPointF& AValue) { FPoint = AValue; }
  TFlowChartPatternAnchorKind Kind() const { return FKind; }
  void SetKind(TFlowChartPatternAnchorKind AValue) { FKind = AValue; }

private:
  bool FEnabled = false;
  TPointF FPoint;
  TFlowChartPatternAnchorKind FKind = TFlowChartPatternAnchorKind::LeftAnchor;
};

// The custom anchors of one pattern, in order; owns them.
class TFlowChartPatternAnchors : public QObject
{
  Q_OBJECT

public:
  explicit TFlowChartPatternAnchors(TFlowChartPattern* AOwner);

  TFlowChartPattern* Owner() const { return FOwner; }
  TFlowChartPatternAnchor* Add();
  int Count() const { return static_cast<int>(FItems.size()); }
  bool IsEmpty() const { return FItems.isEmpty(); }
  TFlowChartPatternAnchor* Item(int AIndex) const { return FItems.at(AIndex); }
  void Clear();
  // Replaces the items with copies of ASource's.
  void Assign(const TFlowChartPatternAnchors& ASource);
  // The first enabled anchor of that kind, or null.
  const TFlowChartPatternAnchor* FindEnabled(TFlowChartPatternAnchorKind AKind) const;

private:
  TFlowChartPattern* FOwner;
  QList<TFlowChartPatternAnchor*> FItems;
};
