#pragma once

#include "flowchart/FlowChartDragSession.h"
#include "flowchart/FlowChartTypes.h"

#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <memory>

class QLabel;
class TFlowChartBox;
class TFlowChartGrid;
class TFlowChartPattern;
class TFlowChartTemplate;
class TFlowChartTemplates;
class TFlowChartManagerInterface;
class TFlowChartOverview;
class TFlowChartPolicy;
class TFlowChartSelection;
class TFlowChartZoomControl;

// The room that a pattern placed on the canvas keeps from the others.
constexpr qreal FlowChartPatternGap = 24;

// The canvas of the flowchart component: a dark panel with a grid, a scroll
// box whose content holds all patterns and lines, and a logo in the lower left
// corner. It keeps the templates, builds patterns by cloning template
// patterns, and holds the canvas half of the drag-and-drop protocol.
class TFlowChartFrame : public QFrame
{
  Q_OBJECT
  Q_PROPERTY(bool IsDragging READ IsDragging STORED false)
  Q_PROPERTY(QPointF MouseDownPos READ MouseDownPos STORED false)
  Q_PROPERTY(uint DefaultLineColor READ DefaultLineColor WRITE SetDefaultLineColor)
  Q_PROPERTY(QObject* Manager READ Manager WRITE SetManager)

public:
  explicit TFlowChartFrame(QWidget* AParent = nullptr);
  ~TFlowChartFrame() override;

  QFrame* FlowChartDocBack() const { return FDocBack; }
  TFlowChartGrid* FlowChartGrid() const { return FGrid; }
  TFlowChartBox* FlowChartBox() const { return FBox; }
  // The patterns the author has selected on this canvas.
  TFlowChartSelection* Selection() const { return FSelection; }
  QLabel* FlowChartLogo() const { return FLogo; }
  // Over the canvas: the zoom bar in the upper right corner and the overview
  // map in the lower right one, shown while the zoom bar's overview action is on.
  TFlowChartZoomControl* ZoomControl() const { return FZoomControl; }
  TFlowChartOverview* Overview() const { return FOverview; }
  TFlowChartTemplates* Templates();

  // The drag over this canvas; the drag-and-drop protocol starts and ends it.
  TFlowChartDragSession& DragSession() { return FDragSession; }
  const TFlowChartDragSession& DragSession() const { return FDragSession; }
  // Whether a drag is under way over the canvas, and where it grabbed what it drags.
  bool IsDragging() const { return FDragSession.IsActive(); }
  QPointF MouseDownPos() const { return FDragSession.GrabPoint(); }
  TAlphaColor DefaultLineColor() const { return FDefaultLineColor; }
  void SetDefaultLineColor(TAlphaColor AValue) { FDefaultLineColor = AValue; }
  // Only a manager frame is accepted; any other value, null included, is ignored.
  QObject* Manager() const { return FManager; }
  void SetManager(QObject* AValue);
  // What the patterns built from this canvas's templates ask and tell; not
  // owned. Setting one points the event slots of every template pattern, of
  // those added later too, at it; without one (or once it is reset) those
  // slots answer and act as unset ones.
  TFlowChartPolicy* Policy() const { return FPolicy; }
  void SetPolicy(TFlowChartPolicy* APolicy);
  // For the application's use; the frame itself does not read it.
  const QList<QIcon>* Images() const { return FImages; }
  void SetImages(const QList<QIcon>* AValue) { FImages = AValue; }

  TFlowChartTemplate* AddTemplate(const QString& AID, TFlowChartPattern* APatternTemplate,
                                  const QMetaObject* AOwnerClass);
  TFlowChartPattern* BuildPattern(QObject* AParent, QObject* AInstance);
  TFlowChartPattern* BuildPattern(QObject* AParent, const QString& AID, QObject* AInstance);
  TFlowChartPattern* BuildPattern(QObject* AParent, const QMetaObject* AOwnerClass, QObject* AInstance);
  TFlowChartPattern* BuildPattern(QObject* AParent, TFlowChartTemplate* ATemplate, QObject* AInstance);

  virtual TFlowChartPattern* CreatePatternFromTemplate(QObject* AParent, TFlowChartTemplate* ATemplate,
                                                       QObject* AInstance);
  // The canvas half of the drag-and-drop protocol; APoint is the mouse position
  // in the scroll box's view.
  virtual Qt::DropAction BoxDragOver(QObject* ASource, const QPointF& APoint);
  virtual void BoxDragDrop(QObject* ASource, const QPointF& APoint);
  // Destroys every pattern the scroll box owns, with all they own and their lines.
  virtual void Clear();
  virtual TFlowChartPattern* FindPattern(const QObject* AInstance) const;
  // The pattern built on this canvas for AInstance, at any depth; null if none.
  // Kept as patterns are built and destroyed, so a look-up costs the same
  // however large the chart.
  TFlowChartPattern* PatternOf(const QObject* AInstance) const;
  // The content position nearest to AWanted at which APattern overlaps no
  // other pattern of the canvas (those inside a container count as their
  // container) and keeps FlowChartPatternGap from each: where a pattern
  // built for a template dropped on a pattern goes.
  QPointF FreeSpotFor(const TFlowChartPattern* APattern, const QPointF& AWanted) const;
  // What a pattern built here calls while it is destroyed.
  void ForgetPattern(const TFlowChartPattern* APattern);
  // The content position shown at the view's top-left corner.
  virtual QPointF GetScrollOffset() const;
  // The content position shown at a point of the scroll box's view.
  QPointF ContentPointAt(const QPointF& AViewPoint) const;
  // Scrolls so that the content's origin shows at the view's top-left corner.
  void ScrollToOrigin();
  // Scrolls so that the content position APoint (clamped to the content) shows at the top-left corner.
  void ScrollTo(const QPointF& APoint);

  // While held (holds nest), a pattern whose lines would be rebuilt is noted
  // instead, and each noted pattern rebuilds its lines once when the outermost
  // hold ends: drawing a chart moves and grows a pattern many times.
  void HoldLineUpdates();
  void ReleaseLineUpdates();
  // Whether APattern's lines wait for the hold to end; notes it if so.
  bool DeferLineUpdate(TFlowChartPattern* APattern);

  // Has the manager rebuild its tree, if there is one.
  void Refresh();
  // Schedules a repaint of the canvas after its patterns or lines changed.
  void Repaint();

protected:
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  TFlowChartPattern* ClonePattern(QObject* AParent, TFlowChartPattern* ATemplatePattern);
  void ForwardEventsToPolicy(TFlowChartPattern* ATemplatePattern);
  void PlaceOverlays();
  // The policy of the frame with the key AKey, or nothing once it is gone.
  static TFlowChartPolicy* PolicyOfFrame(quint64 AKey);

  QFrame* FDocBack;
  TFlowChartGrid* FGrid;
  TFlowChartBox* FBox;
  TFlowChartSelection* FSelection;
  QLabel* FLogo;
  TFlowChartZoomControl* FZoomControl;
  TFlowChartOverview* FOverview;
  std::unique_ptr<TFlowChartTemplates> FTemplates;
  TFlowChartDragSession FDragSession;
  TAlphaColor FDefaultLineColor = 0xFFFFFFFF;
  QPointer<QObject> FManager;
  TFlowChartManagerInterface* FManagerInterface = nullptr;
  TFlowChartPolicy* FPolicy = nullptr;
  // Never reused: the patterns' handlers find the frame by it (PolicyOfFrame).
  const quint64 FKey;
  const QList<QIcon>* FImages = nullptr;
  bool FClearing = false;
  int FLineUpdateHolds = 0;
  QHash<const TFlowChartPattern*, QPointer<TFlowChartPattern>> FDeferredLineUpdates;
  QHash<const QObject*, TFlowChartPattern*> FPatternsByInstance;
  // The key each indexed pattern was filed under: its instance may die first.
  QHash<const TFlowChartPattern*, const QObject*> FIndexedInstances;
};
