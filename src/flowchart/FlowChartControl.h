#pragma once

#include "flowchart/FlowChartTypes.h"

#include <QGraphicsObject>
#include <QMarginsF>
#include <QSizeF>

// Base of every item of the flowchart canvas: a rectangle of its own size at a
// position in its parent item, with margins, docking, hit testing, a tag number
// and a style name. A control lays out its docked child controls whenever its
// size or theirs changes. Ownership (QObject parent) and the visual parent
// (parentItem) are separate; parts set both to the same control.
class TFlowChartControl : public QGraphicsObject
{
  Q_OBJECT
  Q_PROPERTY(int Tag READ Tag WRITE SetTag)
  Q_PROPERTY(QString StyleName READ StyleName WRITE SetStyleName)
  Q_PROPERTY(qreal Width READ Width WRITE SetWidth STORED false)
  Q_PROPERTY(qreal Height READ Height WRITE SetHeight STORED false)
  Q_PROPERTY(QPointF Position READ Position WRITE SetPosition STORED false)
  Q_PROPERTY(QMarginsF Margins READ Margins WRITE SetMargins STORED false)
  Q_PROPERTY(TFlowChartAlign Align READ Align WRITE SetAlign STORED false)
  Q_PROPERTY(bool HitTest READ HitTest WRITE SetHitTest STORED false)

public:
  explicit TFlowChartControl(QGraphicsItem* AParentItem = nullptr);

  // Makes AParent the owner and the visual parent of AChild.
  static void Adopt(TFlowChartControl* AChild, TFlowChartControl* AParent);

  qreal Width() const { return FSize.width(); }
  qreal Height() const { return FSize.height(); }
  QSizeF Size() const { return FSize; }
  // The control's own rectangle in its coordinates; what it paints may reach
  // beyond it (boundingRect).
  QRectF Box() const { return QRectF(QPointF(0, 0), FSize); }
  void SetWidth(qreal AValue) { SetSize(QSizeF(AValue, FSize.height())); }
  void SetHeight(qreal AValue) { SetSize(QSizeF(FSize.width(), AValue)); }
  void SetSize(const QSizeF& AValue);

  QPointF Position() const { return pos(); }
  void SetPosition(const QPointF& AValue) { setPos(AValue); }

  QMarginsF Margins() const { return FMargins; }
  void SetMargins(const QMarginsF& AValue);
  TFlowChartAlign Align() const { return FAlign; }
  void SetAlign(TFlowChartAlign AValue);
  bool HitTest() const { return FHitTest; }
  void SetHitTest(bool AValue);

  int Tag() const { return FTag; }
  void SetTag(int AValue) { FTag = AValue; }
  QString StyleName() const { return FStyleName; }
  void SetStyleName(const QString& AValue) { FStyleName = AValue; }

  // The control an item is, if it is one.
  static TFlowChartControl* AsControl(QGraphicsItem* AItem);

  // Lays out the docked child controls in their order.
  void Realign();

  QRectF boundingRect() const override;
  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

protected:
  QVariant itemChange(GraphicsItemChange AChange, const QVariant& AValue) override;
  // Called after the size changed, before the children are laid out again.
  virtual void Resized() {}
  // Called before the box (boundingRect) changes; tells the scene.
  virtual void PrepareBoxChange() { prepareGeometryChange(); }

private:
  void RealignParent();

  QSizeF FSize;
  QMarginsF FMargins;
  TFlowChartAlign FAlign = TFlowChartAlign::None;
  bool FHitTest = true;
  bool FRealigning = false;
  TFlowChartControl* FOldParent = nullptr;
  int FTag = 0;
  QString FStyleName;
};
