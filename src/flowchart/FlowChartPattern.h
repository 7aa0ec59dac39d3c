#pragma once

#include "flowchart/FlowChartControl.h"
#include "flowchart/FlowChartPatternAnchors.h"
#include "flowchart/FlowChartTemplate.h"
#include "flowchart/LinePair.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

Q_MOC_INCLUDE("flowchart/FlowChartFrame.h")
Q_MOC_INCLUDE("flowchart/FlowChartShadow.h")

class TFlowChartFrame;
class TFlowChartLine;
class TFlowChartPattern;
class TFlowChartShadow;

using TOnFlowChartPatternNotifyEvent = std::function<void(TFlowChartPattern* ASender)>;
using TOnFlowChartPatternLinkEvent = std::function<void(TFlowChartPattern* ASender, TFlowChartPattern* ASource)>;
using TOnFlowChartPatternAllowed =
  std::function<void(TFlowChartPattern* ASource, TFlowChartPattern* ADest, bool& AAllowed)>;
using TOnFlowChartPatternCanCreate = std::function<void(TFlowChartPattern* ATemplate, TFlowChartPattern* AParent,
                                                        bool& AAllowed, QObject*& AInstance)>;
using TOnFlowChartPatternGetDisplayName = std::function<void(TFlowChartPattern* ASender, QString& AName)>;

// A node of a flowchart. Patterns relate to each other in three ways:
// attached (a separate node linked by a line from its line owner), contained
// (stacked inside its container) and owned (QObject parenthood: the owner
// destroys what it owns, and moving a pattern moves what it owns). The relation
// lists never own. The visual kinds derive from this class and build their
// parts in CreateVisuals.
//
// A kind's constructor builds its own parts after its base constructor built
// theirs, so that a finished pattern of any kind has run its whole
// CreateVisuals chain once; Setup runs the chain again, through the virtual.
class TFlowChartPattern : public TFlowChartControl
{
  Q_OBJECT
  Q_PROPERTY(bool IsMoveable READ IsMoveable WRITE SetIsMoveable)
  Q_PROPERTY(bool IsDraggable READ IsDraggable WRITE SetIsDraggable)
  Q_PROPERTY(bool CanPostLink READ CanPostLink WRITE SetCanPostLink)
  Q_PROPERTY(bool IsRoot READ IsRoot WRITE SetIsRoot)
  Q_PROPERTY(bool Bidirectional READ Bidirectional WRITE SetBidirectional)
  Q_PROPERTY(bool MultipleOwners READ MultipleOwners WRITE SetMultipleOwners)
  Q_PROPERTY(bool OwnerSwapping READ OwnerSwapping WRITE SetOwnerSwapping)
  Q_PROPERTY(bool MultipleAttachments READ MultipleAttachments WRITE SetMultipleAttachments)
  Q_PROPERTY(bool AttachmentsAllowed READ AttachmentsAllowed WRITE SetAttachmentsAllowed)
  Q_PROPERTY(bool MultipleContainments READ MultipleContainments WRITE SetMultipleContainments)
  Q_PROPERTY(bool ContainmentsAllowed READ ContainmentsAllowed WRITE SetContainmentsAllowed)
  Q_PROPERTY(float MinContainerHeight READ MinContainerHeight WRITE SetMinContainerHeight)
  Q_PROPERTY(bool UseDefaultAnchors READ UseDefaultAnchors WRITE SetUseDefaultAnchors)
  Q_PROPERTY(TFlowChartPatternAnchors* Anchors READ Anchors)
  Q_PROPERTY(TFlowChartShadow* Shadow READ Shadow STORED false)
  Q_PROPERTY(int Index READ Index STORED false)
  Q_PROPERTY(TFlowChartFrame* FlowChart READ FlowChart STORED false)
  Q_PROPERTY(QObject* Instance READ Instance WRITE SetInstance STORED false)
  Q_PROPERTY(TFlowChartTemplate* Template READ Template WRITE SetTemplate STORED false)
  Q_PROPERTY(int TagIndex READ TagIndex STORED false)
  Q_PROPERTY(uint LineColor READ LineColor STORED false)
  Q_PROPERTY(QString DisplayName READ DisplayName STORED false)
  Q_PROPERTY(QPointF AbsolutePosition READ AbsolutePosition STORED false)

public:
  Q_INVOKABLE explicit TFlowChartPattern(QObject* AOwner = nullptr);
  ~TFlowChartPattern() override;

  // Builds a further set of visual parts; the part accessors then see the newest.
  void Setup();

  // --- properties
  bool IsMoveable() const { return FIsMoveable; }
  void SetIsMoveable(bool AValue) { FIsMoveable = AValue; }
  bool IsDraggable() const { return FIsDraggable; }
  void SetIsDraggable(bool AValue);
  TFlowChartDragMode DragMode() const { return FDragMode; }
  bool CanPostLink() const { return FCanPostLink; }
  void SetCanPostLink(bool AValue) { FCanPostLink = AValue; }
  bool IsRoot() const { return FIsRoot; }
  void SetIsRoot(bool AValue) { FIsRoot = AValue; }
  bool Bidirectional() const { return FBidirectional; }
  void SetBidirectional(bool AValue) { FBidirectional = AValue; }
  // Writing false to the next five is refused, silently, while it would
  // contradict the present relations.
  bool MultipleOwners() const { return FMultipleOwners; }
  void SetMultipleOwners(bool AValue);
  bool OwnerSwapping() const { return FOwnerSwapping; }
  void SetOwnerSwapping(bool AValue) { FOwnerSwapping = AValue; }
  bool MultipleAttachments() const { return FMultipleAttachments; }
  void SetMultipleAttachments(bool AValue);
  bool AttachmentsAllowed() const { return FAttachmentsAllowed; }
  void SetAttachmentsAllowed(bool AValue);
  bool MultipleContainments() const { return FMultipleContainments; }
  void SetMultipleContainments(bool AValue);
  bool ContainmentsAllowed() const { return FContainmentsAllowed; }
  void SetContainmentsAllowed(bool AValue);
  float MinContainerHeight() const { return FMinContainerHeight; }
  void SetMinContainerHeight(float AValue) { FMinContainerHeight = AValue; }
  bool UseDefaultAnchors() const { return FUseDefaultAnchors; }
  void SetUseDefaultAnchors(bool AValue) { FUseDefaultAnchors = AValue; }
  TFlowChartPatternAnchors* Anchors() const { return FAnchors.get(); }
  TFlowChartShadow* Shadow() const { return FShadow; }

  int Index() const { return FIndex; }
  TFlowChartFrame* FlowChart() const;
  QObject* Instance() const { return FInstance; }
  void SetInstance(QObject* AValue) { FInstance = AValue; }
  TFlowChartTemplate* Template() const { return FTemplate; }
  void SetTemplate(TFlowChartTemplate* AValue) { FTemplate = AValue; }
  int TagIndex() const;
  TAlphaColor LineColor() const;
  QString DisplayName() const;
  // Position in the canvas content, independent of scrolling.
  QPointF AbsolutePosition() const;

  const QList<TFlowChartPattern*>& LineOwners() const { return FLineOwners; }
  const QList<TFlowChartPattern*>& Attached() const { return FAttached; }
  const QList<TFlowChartPattern*>& Contained() const { return FContained; }
  QList<PLinePair> Lines() const;

  // --- positioning
  void TranslatePosition(const QPointF& AOffset);
  void UpdateAbsolutePosition(const QPointF& APoint);
  // Moves the pattern to APoint as UpdateAbsolutePosition does, but leaves
  // the patterns it owns where they are (those it contains go with it): for
  // a layout that gives every pattern a place of its own, so that each is
  // moved once however deep it hangs.
  void MoveAlone(const QPointF& APoint);
  void AdjustHeight();
  // While true, the patterns this one owns (not those it contains) keep
  // clear of the room its contained patterns add: a change of its height
  // moves those at or below its former bottom edge by as much, and one moved
  // to where this pattern covers it, below its bare height, goes down by the
  // height the contained patterns add. Set by whoever builds the pattern; not
  // copied from a template.
  bool KeepsOwnedClear() const { return FKeepsOwnedClear; }
  void SetKeepsOwnedClear(bool AValue) { FKeepsOwnedClear = AValue; }
  void UpdateLines();
  // Rebuilds only the lines this pattern owns, not those to its line owners.
  void UpdateOwnedLines() { UpdateOwnLines(); }
  QPointF GetLineAnchor(TFlowChartPatternAnchorKind AKind) const;

  // --- relations
  void SetPatternOwner(QObject* AValue);
  PLinePair GetLinePair(const TFlowChartPattern* AChild) const;
  bool HasMultipleOwners() const { return FLineOwners.size() > 1; }
  int CountLineOwners() const { return static_cast<int>(FLineOwners.size()); }
  int CountAttached() const { return static_cast<int>(FAttached.size()); }
  int CountContained() const { return static_cast<int>(FContained.size()); }
  bool IsTemplatePattern() const;
  bool IsAttachable(const TFlowChartTemplate* ATemplate) const;
  bool IsContainable(const TFlowChartTemplate* ATemplate) const;
  bool IsAttachable(const TFlowChartPattern* APattern) const;
  bool IsContainable(const TFlowChartPattern* APattern) const;
  bool IsAttached(const TFlowChartPattern* APattern) const { return FAttached.contains(APattern); }
  bool IsContained(const TFlowChartPattern* APattern) const { return FContained.contains(APattern); }
  bool IsLineOwner(const TFlowChartPattern* APattern) const { return FLineOwners.contains(APattern); }
  TFlowChartPattern* GetAttachedByInstance(const QObject* AInst) const;
  TFlowChartPattern* GetContainedByInstance(const QObject* AInst) const;

  void AttachPattern(TFlowChartPattern* ASource);
  void ReattachPattern(TFlowChartPattern* ASource);
  void RemoveAttached(TFlowChartPattern* ASource);
  void Detach(TFlowChartPattern* ASource);
  void RemoveFromLineOwners();
  void ClearAttached();
  void ContainPattern(TFlowChartPattern* ASource);
  void RemoveContained(TFlowChartPattern* ASource);
  void ClearContained();
  void AddLineOwner(TFlowChartPattern* APattern);
  void RemoveLineOwner(TFlowChartPattern* APattern);

  // --- the pattern half of the drag-and-drop protocol; ASource is the dragged
  // object and APoint the mouse position in this pattern's coordinates.
  virtual Qt::DropAction PatternDragOver(QObject* ASource, const QPointF& APoint);
  virtual void PatternDragDrop(QObject* ASource, const QPointF& APoint);

  // Whether the destructor is running; relations then no longer change.
  bool IsDestroying() const { return FDestroying; }

  // Tells patterns among the items of the scene without a cast.
  enum { Type = UserType + 1 };
  int type() const override { return Type; }

  // The number given to the last pattern built from a template, process-wide.
  static int PatternCounter();
  // Gives this pattern the next number of that counter, as building it from a template does.
  void NumberAsBuilt();

  // --- events; an unset one is skipped
  TOnFlowChartPatternNotifyEvent OnMoved;
  TOnFlowChartPatternCanCreate OnCanCreate;
  TOnFlowChartPatternAllowed OnCanLink;
  TOnFlowChartPatternLinkEvent OnAttached;
  TOnFlowChartPatternLinkEvent OnContained;
  TOnFlowChartPatternLinkEvent OnUnattached;
  TOnFlowChartPatternLinkEvent OnUncontained;
  TOnFlowChartPatternLinkEvent OnBuilt;
  TOnFlowChartPatternAllowed OnCanUnlink;
  TOnFlowChartPatternLinkEvent OnEditLink;
  TOnFlowChartPatternNotifyEvent OnAdjustHeight;
  TOnFlowChartPatternGetDisplayName OnGetDisplayName;

  // Copies the twelve events of ASource.
  void AssignEvents(const TFlowChartPattern& ASource);

  // The box and its shadow; the shadow takes no mouse (shape is the box).
  QRectF boundingRect() const override;
  QPainterPath shape() const override;
  void paint(QPainter* APainter, const QStyleOptionGraphicsItem* AOption, QWidget* AWidget) override;

protected:
  // The destruction of a pattern up to its own memory: it leaves its line
  // owners and containers and destroys its lines and everything it owns. A
  // derived kind that must act after that calls it from its own destructor;
  // it runs once.
  void Release();

  virtual void CreateVisuals();
  virtual void MoveChildren(const QPointF& ADelta);
  virtual void DoTranslatePosition(const QPointF& AOffset);
  virtual void DoUpdateAbsolutePosition(const QPointF& APoint);
  virtual void DoUpdateLines();
  virtual void DoAdjustHeight();
  virtual void PlaceContained(TFlowChartPattern* ASource);
  virtual void CreateLinkLine(TFlowChartPattern* AOwner, TAlphaColor AColor);
  virtual int IndexOfLinePair(const TFlowChartPattern* APattern) const;
  virtual void RemoveLinePair(const TFlowChartPattern* APattern);
  virtual void UpdateLinkLine(TFlowChartLine* ALine, TFlowChartPattern* AFrom, TFlowChartPattern* ATo,
                              TAlphaColor AColor);
  virtual void UpdateOwnerLines();
  virtual void UpdateOwnLines();

  // The first component owned by this pattern, depth first, of kind AKind (or
  // derived from it) with tag number ATag; null if none.
  QObject* FindPart(const QMetaObject* AKind, int ATag) const;
  template <class T>
  T* FindPart(int ATag) const
  {
    return static_cast<T*>(FindPart(&T::staticMetaObject, ATag));
  }

  void mousePressEvent(QGraphicsSceneMouseEvent* AEvent) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* AEvent) override;
  void dragEnterEvent(QGraphicsSceneDragDropEvent* AEvent) override;
  void dragMoveEvent(QGraphicsSceneDragDropEvent* AEvent) override;
  void dropEvent(QGraphicsSceneDragDropEvent* AEvent) override;

private:
  void Fire(const TOnFlowChartPatternLinkEvent& AEvent, TFlowChartPattern* ASource);
  // Whether attaching ASource would add it; raises when ASource is contained here.
  bool IsNewAttachment(const TFlowChartPattern* ASource) const;
  // Adds ASource to the attached patterns, draws its line and fires OnAttached.
  void LinkAttached(TFlowChartPattern* ASource);
  void MoveByDrop(TFlowChartFrame* AFrame, TFlowChartPattern* ASource, const QPointF& APoint);
  void DropTemplateToAttach(TFlowChartFrame* AFrame, TFlowChartPattern* ASource);
  void DropPatternToAttach(TFlowChartFrame* AFrame, TFlowChartPattern* ASource, const QPointF& APoint);
  void DropTemplateToContain(TFlowChartFrame* AFrame, TFlowChartPattern* ASource);
  void DropPatternToContain(TFlowChartFrame* AFrame, TFlowChartPattern* ASource);
  bool RefusesAttachment() const;
  bool RefusesContainment() const;
  void StartDrag(QWidget* AWidget);
  // The patterns this one owns, not those it contains, whose top lies at or below AEdge.
  QList<TFlowChartPattern*> OwnedBelow(qreal AEdge) const;
  // Moves AOwned, a pattern this one owns, out from under the room the contained patterns add.
  void KeepClear(TFlowChartPattern* AOwned);
  void ReleaseForeignItems();
  void LeaveContainers();
  void DestroyOwnedComponents();

  QList<TFlowChartPattern*> FLineOwners;
  int FIndex = 0;
  QPointer<TFlowChartTemplate> FTemplate;
  QPointer<QObject> FInstance;
  QList<TFlowChartPattern*> FAttached;
  QList<TFlowChartPattern*> FContained;
  bool FIsMoveable = true;
  bool FIsDraggable = true;
  bool FCanPostLink = true;
  bool FIsRoot = false;
  std::vector<std::unique_ptr<TLinePair>> FLines;
  bool FBidirectional = true;
  bool FMultipleOwners = true;
  bool FOwnerSwapping = false;
  bool FMultipleAttachments = true;
  bool FAttachmentsAllowed = true;
  bool FMultipleContainments = true;
  bool FContainmentsAllowed = true;
  float FMinContainerHeight = 32;
  bool FUseDefaultAnchors = true;
  bool FKeepsOwnedClear = false;
  // Whether a pattern was ever placed in this one's parts: only then may
  // patterns owned elsewhere sit there when it goes.
  bool FHostedPatterns = false;
  std::unique_ptr<TFlowChartPatternAnchors> FAnchors;
  TFlowChartShadow* FShadow = nullptr;
  // The shadows the pattern's sets of parts made; alike, each darkens the
  // same area once more.
  int FShadowCount = 0;

  // The patterns whose Contained list holds this one, so that a destroyed
  // pattern never stays behind in a container's list.
  QList<TFlowChartPattern*> FContainers;
  TFlowChartDragMode FDragMode = TFlowChartDragMode::Automatic;
  QPointF FPressPos;
  bool FDestroying = false;
  bool FReleased = false;
};
