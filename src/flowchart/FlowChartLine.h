#pragma once

#include "flowchart/FlowChartControl.h"
#include "flowchart/LinePair.h"

#include <QPainterPath>
#include <QPen>
#include <QPointer>
#include <array>
#include <optional>

class TFlowChartLineLayer;
class TFlowChartPattern;
class TFlowChartUnlinker;

// The line that draws the link from a line owner X to a pattern S attached to
// it: a straight piece, a cubic curve and another straight piece between the
// two chosen anchors, arrowheads, and the unlinker. Owned by and drawn on the
// canvas scroll box, behind every pattern; takes no mouse input itself. On a
// canvas the box's line layer strokes it; a line outside a canvas paints itself.
class TFlowChartLine : public TFlowChartControl
{
  Q_OBJECT
  Q_PROPERTY(bool ToArrow READ ToArrow WRITE SetToArrow)
  Q_PROPERTY(bool FromArrow READ FromArrow WRITE SetFromArrow)
  Q_PROPERTY(QPointF ArrowSize READ ArrowSize WRITE SetArrowSize)

public:
  explicit TFlowChartLine(QObject* AOwner = nullptr);
  ~TFlowChartLine() override;

  TFlowChartPattern* Pattern() const;
  void SetPattern(TFlowChartPattern* AValue);
  PLinePair LinePair() const { return FLinePair; }
  bool ToArrow() const { return FToArrow; }
  void SetToArrow(bool AValue) { FToArrow = AValue; }
  bool FromArrow() const { return FFromArrow; }
  void SetFromArrow(bool AValue) { FFromArrow = AValue; }
  QPointF ArrowSize() const { return FArrowSize; }
  void SetArrowSize(const QPointF& AValue) { FArrowSize = AValue; }

  TFlowChartUnlinker* Unlinker() const { return FUnlinker; }
  TAlphaColor StrokeColor() const { return FStrokeColor; }
  // The stroke's dash pattern; a reference drawn beside an ordinary link is dotted.
  Qt::PenStyle Dash() const { return FDash; }
  void SetDash(Qt::PenStyle AValue);
  // What the path is stroked with: the stroke colour and dash, 2 pixels wide.
  QPen Pen() const;
  TFlowChartPatternAnchorKind AnchorKindFrom() const { return FAnchorKindFrom; }
  TFlowChartPatternAnchorKind AnchorKindTo() const { return FAnchorKindTo; }
  QPointF AnchorPosFrom() const { return FAnchorPosFrom; }
  QPointF AnchorPosTo() const { return FAnchorPosTo; }
  // P0 to P5 of the last path built, in the line's own coordinates.
  const std::array<QPointF, 6>& PathPoints() const { return FPoints; }
  const QPainterPath& Path() const { return FPath; }

  // The sides on which a line from a pattern with box AFrom to one with box ATo
  // starts and ends (boxes in content coordinates).
  static std::pair<TFlowChartPatternAnchorKind, TFlowChartPatternAnchorKind> ChooseAnchorKinds(const QRectF& AFrom,
                                                                                               const QRectF& ATo);

  // Chooses the anchors of the two patterns, takes the colour and rebuilds.
  virtual void UpdateLine(TFlowChartPattern* AFrom, TFlowChartPattern* ATo, TAlphaColor AColor);
  // Rebuilds the path, the unlinker and the arrowheads from the stored anchors.
  virtual void UpdateLine();
  void SetAnchors(TFlowChartPatternAnchorKind AKindFrom, const QPointF& APosFrom, TFlowChartPatternAnchorKind AKindTo,
                  const QPointF& APosTo);

  // What the unlinker's buttons do: left edits the link, right removes it.
  virtual void UnlinkerMouseUp(Qt::MouseButton AButton);
  virtual void UnlinkerMouseEnter();
  virtual void UnlinkerMouseLeave();

  // "S -> X" with the display names of the attached pattern S
  // and its owner X; the unlinker shows it while the mouse is over it.
  QString Hint() const;

  // Whether the line is running one of its own handlers; it must then outlive
  // the handler even if its link goes.
  bool IsBusy() const { return FBusy > 0; }
  // Detaches the line from its pair and destroys it once the running handler
  // has returned.
  void Discard();

  QRectF boundingRect() const override;
  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

protected:
  void PrepareBoxChange() override;
  virtual void Unlink();
  virtual void EditLink();
  QVariant itemChange(GraphicsItemChange AChange, const QVariant& AValue) override;

private:
  friend class TFlowChartPattern;
  friend class TFlowChartLineLayer;

  void SetLinePair(PLinePair AValue) { FLinePair = AValue; }
  void BuildPath();
  void AddArrowheads();
  // Where the unlinker moves from its base point: away from the owner's end.
  QPointF UnlinkerShift() const;
  void SendToBack();
  void JoinLayer();
  void LeaveLayer();
  void DetachFromLayer();
  // The box of the path and the line, with room for the stroke.
  QRectF PaintedBox() const;
  // Where the stroke may colour, in scene coordinates.
  QRectF LayerArea() const;
  // Has the layer draw the line anew where it was and where it is now.
  void Redraw();

  QPointF FAnchorPosFrom;
  QPointF FAnchorPosTo;
  TFlowChartPatternAnchorKind FAnchorKindFrom = TFlowChartPatternAnchorKind::BottomAnchor;
  TFlowChartPatternAnchorKind FAnchorKindTo = TFlowChartPatternAnchorKind::TopAnchor;
  QPointer<TFlowChartPattern> FPattern;
  PLinePair FLinePair = nullptr;
  TFlowChartUnlinker* FUnlinker;
  bool FToArrow = true;
  bool FFromArrow = false;
  QPointF FArrowSize{5, 7};

  TAlphaColor FStrokeColor = 0xFFFFFFFF;
  Qt::PenStyle FDash = Qt::SolidLine;
  QPainterPath FPath;
  std::array<QPointF, 6> FPoints;
  // What FPath was built from; the same again builds the same path.
  struct TPathInputs
  {
    std::array<QPointF, 6> Points;
    TFlowChartPatternAnchorKind KindFrom;
    bool ToArrow, FromArrow;
    QPointF ArrowSize;
    bool operator==(const TPathInputs&) const = default;
  };
  std::optional<TPathInputs> FPathInputs;
  int FBusy = 0;
  bool FBuilding = false;
  // Whether the line was visible when last drawn.
  bool FDrawnVisible = true;
  QPointer<TFlowChartLineLayer> FLayer;
  // Where the layer last drew the line, in scene coordinates.
  QRectF FLayerArea;
  // Where the layer keeps this line, so it goes without a search.
  std::size_t FLayerSlot = 0;
};
