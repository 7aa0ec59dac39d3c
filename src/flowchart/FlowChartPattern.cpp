/*
 * Implements a rectangular flowchart pattern that is both a QObject and a graphics item. Its
 * relations are separate: the QObject parent owns it, the parent item carries it on screen,
 * FAttached and FContained list what is linked to it, and FLineOwners and FContainers lead back.
 * The lines to linked patterns are held in FLines of the pattern they start from. Moving and
 * resizing pass along these relations and then update the lines. A drop moves a pattern, builds
 * one from a template or links an existing one, and Release takes the relations apart before the
 * owned children are deleted.
 */
#include "flowchart/FlowChartPattern.h"

#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartDragData.h"
#include "flowchart/FlowChartException.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartLine.h"
#include "flowchart/FlowChartShadow.h"
#include "flowchart/FlowChartWalk.h"

#include <QCursor>
#include <QApplication>
#include <QDrag>
#include <QGraphicsScene>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QScopeGuard>
#include <QSet>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <exception>

namespace {

std::atomic<int> GPatternCounter{0};

// The patterns adjusted so far by the outermost DoAdjustHeight under way.
// Patterns attached to each other both ways would otherwise adjust forever.
thread_local QSet<const TFlowChartPattern*>* GAdjusted = nullptr;

// The walk starts at the parent, so an object does not count as owned by itself.
bool IsOwnedBy(const QObject* AObject, const QObject* AOwner)
{
  for (const QObject* Owner = AObject->parent(); Owner; Owner = Owner->parent())
    if (Owner == AOwner)
      return true;
  return false;
}

void DestroyLine(TFlowChartLine* ALine)
{
  if (!ALine)
    return;
  // A line whose own handler is running (its unlinker removing the link) goes
  // once the handler has returned.
  if (ALine->IsBusy())
    ALine->Discard();
  else
    delete ALine;
}

// Turns a std::exception into a logged warning. The rest of AAction is skipped then, so a caller
// that needs a result gives it a default first, as dragMoveEvent does with IgnoreAction.
template <class TAction>
void Guarded(const char* AWhat, TAction AAction)
{
  try {
    AAction();
  } catch (const std::exception& E) {
    qWarning() << AWhat << E.what();
  }
}

} // namespace

TFlowChartPattern::TFlowChartPattern(QObject* AOwner)
{
  // This sets the owner only; the item has no parent item and no scene yet.
  setParent(AOwner);
  SetSize(QSizeF(240, 32));
  setCursor(Qt::PointingHandCursor);
  FDragMode = TFlowChartDragMode::Automatic;
  setAcceptDrops(true);
  FAnchors = std::make_unique<TFlowChartPatternAnchors>(this);
  // The qualified name keeps the call in this class: the derived part of the object does not exist
  // yet while this constructor runs.
  TFlowChartPattern::CreateVisuals();
}

TFlowChartPattern::~TFlowChartPattern()
{
  Release();
}

void TFlowChartPattern::Release()
{
  // The destructor calls this too, so a second run must find nothing to do.
  if (FReleased)
    return;
  FReleased = true;
  // Set before the unlinking below, which calls DoAdjustHeight: that method and KeepClear return
  // at once for a pattern being destroyed.
  FDestroying = true;
  if (TFlowChartFrame* Frame = FlowChart()) {
    Frame->ForgetPattern(this);
    // The content shrinks: the scroll bars and the overview follow.
    Frame->Repaint();
  }
  // Patterns moved in by dragging list their container as a line owner.
  QList<QPointer<TFlowChartPattern>> WereContained;
  // Copied first because ClearContained empties the list, and held by QPointer because the
  // handlers run below might delete a pattern.
  for (TFlowChartPattern* C : std::as_const(FContained))
    WereContained.append(C);
  // Handlers run by the steps below must not throw out of a destructor.
  Guarded("flowchart pattern destruction:", [this] {
    RemoveFromLineOwners();
    ClearAttached();
    ClearContained();
  });
  for (const QPointer<TFlowChartPattern>& C : WereContained)
    if (C)
      C->RemoveLineOwner(this);
  LeaveContainers();
  while (!FLines.empty()) {
    // The pair leaves the list before its line is destroyed, so a lookup made meanwhile does not
    // find it.
    std::unique_ptr<TLinePair> Pair = std::move(FLines.back());
    FLines.pop_back();
    DestroyLine(Pair->Line);
  }
  FAttached.clear();
  FContained.clear();
  FLineOwners.clear();
  FAnchors.reset();
  ReleaseForeignItems();
  DestroyOwnedComponents();
}

void TFlowChartPattern::Setup()
{
  CreateVisuals();
}

void TFlowChartPattern::CreateVisuals()
{
  FShadow = new TFlowChartShadow(this);
  // The count is the number of times paint draws the shadow, so each run of this method adds a
  // layer.
  ++FShadowCount;
}

QRectF TFlowChartPattern::boundingRect() const
{
  return TFlowChartShadow::Area(Box());
}

// The mouse hits only the box, while boundingRect takes in the shadow's area, which must be
// repainted too.
QPainterPath TFlowChartPattern::shape() const
{
  QPainterPath Path;
  Path.addRect(Box());
  return Path;
}

void TFlowChartPattern::paint(QPainter* APainter, const QStyleOptionGraphicsItem*, QWidget*)
{
  // The parts draw the rest, above this.
  if (FShadow)
    for (int Shadow = 0; Shadow < FShadowCount; ++Shadow)
      FShadow->Paint(*APainter, Box());
}

// --- properties

void TFlowChartPattern::SetIsDraggable(bool AValue)
{
  FIsDraggable = AValue;
  setCursor(AValue ? Qt::PointingHandCursor : Qt::ArrowCursor);
  FDragMode = AValue ? TFlowChartDragMode::Automatic : TFlowChartDragMode::Manual;
}

void TFlowChartPattern::SetMultipleOwners(bool AValue)
{
  // Switching off is ignored without an error while two or more owners exist, so that the flag
  // does not contradict the links. The other setters of this group do the same for attachments and
  // containments.
  if (AValue || CountLineOwners() <= 1)
    FMultipleOwners = AValue;
}

void TFlowChartPattern::SetMultipleAttachments(bool AValue)
{
  if (AValue || CountAttached() <= 1)
    FMultipleAttachments = AValue;
}

void TFlowChartPattern::SetAttachmentsAllowed(bool AValue)
{
  // Here a single attachment is enough to keep the flag on.
  if (AValue || CountAttached() == 0)
    FAttachmentsAllowed = AValue;
}

void TFlowChartPattern::SetMultipleContainments(bool AValue)
{
  if (AValue || CountContained() <= 1)
    FMultipleContainments = AValue;
}

void TFlowChartPattern::SetContainmentsAllowed(bool AValue)
{
  if (AValue || CountContained() == 0)
    FContainmentsAllowed = AValue;
}

TFlowChartFrame* TFlowChartPattern::FlowChart() const
{
  const QGraphicsScene* Scene = scene();
  // The frame is found through the owners of the scene, so the result is null for a pattern in no
  // scene; callers check for that.
  for (QObject* Object = Scene ? Scene->parent() : nullptr; Object; Object = Object->parent())
    if (auto* Frame = qobject_cast<TFlowChartFrame*>(Object))
      return Frame;
  return nullptr;
}

int TFlowChartPattern::TagIndex() const
{
  return FTemplate ? FTemplate->ID() : -1;
}

TAlphaColor TFlowChartPattern::LineColor() const
{
  const TFlowChartFrame* Frame = FlowChart();
  return Frame ? Frame->DefaultLineColor() : 0xFFFFFFFF;
}

QString TFlowChartPattern::DisplayName() const
{
  QString Name;
  if (FTemplate && FTemplate->OwnerClass())
    Name = QString::asprintf("%s (%s)", FTemplate->OwnerClass()->className(), metaObject()->className());
  else
    Name = QString::asprintf("%d (%s)", static_cast<qint32>(qHash(reinterpret_cast<quintptr>(this))),
                             metaObject()->className());
  // The handler receives the default name and may change it or leave it.
  if (OnGetDisplayName)
    OnGetDisplayName(const_cast<TFlowChartPattern*>(this), Name);
  return Name;
}

QPointF TFlowChartPattern::AbsolutePosition() const
{
  // Scene coordinates are the canvas content's, whatever the scrolling.
  return scenePos();
}

QList<PLinePair> TFlowChartPattern::Lines() const
{
  // The pairs stay owned by FLines; a returned pointer is good only until its link is removed.
  QList<PLinePair> Out;
  Out.reserve(static_cast<qsizetype>(FLines.size()));
  for (const auto& Pair : FLines)
    Out.append(Pair.get());
  return Out;
}

int TFlowChartPattern::PatternCounter()
{
  return GPatternCounter.load();
}

void TFlowChartPattern::NumberAsBuilt()
{
  // Raised before it is read, so the first pattern numbered gets 1.
  FIndex = ++GPatternCounter;
}

// --- positioning

void TFlowChartPattern::TranslatePosition(const QPointF& AOffset)
{
  DoTranslatePosition(AOffset);
}

void TFlowChartPattern::DoTranslatePosition(const QPointF& AOffset)
{
  // FIsMoveable is checked here but not in UpdateAbsolutePosition, which also places patterns that
  // may not be moved by an offset.
  if (FIsMoveable)
    DoUpdateAbsolutePosition(pos() + AOffset);
}

void TFlowChartPattern::UpdateAbsolutePosition(const QPointF& APoint)
{
  DoUpdateAbsolutePosition(APoint);
}

void TFlowChartPattern::DoUpdateAbsolutePosition(const QPointF& APoint)
{
  // The way moved is taken before setPos overwrites the old position. Both points are in the
  // parent item's coordinates, which are the scene's only for an item without a parent item.
  const QPointF Delta = APoint - pos();
  setPos(APoint);
  if (OnMoved)
    OnMoved(this);
  MoveChildren(Delta);
  DoUpdateLines();
  // KeepClear may translate this pattern, which enters this method again; the pattern then lies
  // below the owner's box and is not pushed a second time.
  if (auto* Owner = qobject_cast<TFlowChartPattern*>(parent()); Owner && Owner->FKeepsOwnedClear)
    Owner->KeepClear(this);
}

void TFlowChartPattern::MoveAlone(const QPointF& APoint)
{
  setPos(APoint);
  if (OnMoved)
    OnMoved(this);
  // The patterns owned but not contained stay where they are. Contained ones travel as child items
  // without a call of their own, so their lines are updated here.
  for (TFlowChartPattern* C : std::as_const(FContained))
    C->DoUpdateLines();
  DoUpdateLines();
}

void TFlowChartPattern::MoveChildren(const QPointF& ADelta)
{
  // Contained patterns are visual children and travel with their container.
  const QObjectList Owned = children();
  // The loop runs over a copy of the child list, since an OnMoved handler might change who owns
  // what.
  for (QObject* Child : Owned) {
    auto* C = qobject_cast<TFlowChartPattern*>(Child);
    if (!C)
      continue;
    if (!FContained.contains(C) && C->FIsMoveable) {
      C->setPos(C->pos() + ADelta);
      if (C->OnMoved)
        C->OnMoved(C);
    }
    // The walk goes on below a child that was not moved itself, so moveable patterns owned further
    // down still get the offset.
    C->MoveChildren(ADelta);
    C->DoUpdateLines();
  }
}

void TFlowChartPattern::AdjustHeight()
{
  DoAdjustHeight();
}

void TFlowChartPattern::DoAdjustHeight()
{
  if (FDestroying)
    return;
  QSet<const TFlowChartPattern*> Session;
  const bool Outermost = GAdjusted == nullptr;
  if (Outermost)
    GAdjusted = &Session;
  // GAdjusted points to a local set, so it must be reset on every way out, an exception from a
  // handler included.
  const auto EndSession = qScopeGuard([Outermost] {
    if (Outermost)
      GAdjusted = nullptr;
  });
  // Each pattern is adjusted at most once per session, which ends the recursion through owners
  // that lead back here.
  if (GAdjusted->contains(this))
    return;
  GAdjusted->insert(this);

  // A handler replaces the whole calculation, and the owners are not adjusted from here in that
  // case.
  if (OnAdjustHeight) {
    OnAdjustHeight(this);
    DoUpdateLines();
    return;
  }
  // The bare height plus each contained pattern with its vertical margins: a minimum of 40 and two
  // patterns of 32 with margins of 4 above and below give 40 + 2 * (32 + 8) = 120. Without a
  // positive minimum the template's pattern supplies the bare height, or 0 stands in.
  qreal H = FMinContainerHeight;
  if (H <= 0)
    H = FTemplate && FTemplate->Pattern() ? FTemplate->Pattern()->Height() : 0;
  for (const TFlowChartPattern* C : std::as_const(FContained))
    H += C->Height() + C->Margins().top() + C->Margins().bottom();
  const qreal Was = Height();
  SetHeight(H);
  // Patterns that began at or below the old lower edge keep their distance from it. The old height
  // is therefore used to find them: shrinking from 120 to 80 moves them up by 40.
  if (FKeepsOwnedClear && H != Was)
    for (TFlowChartPattern* Below : OwnedBelow(AbsolutePosition().y() + Was))
      Below->TranslatePosition(QPointF(0, H - Was));
  DoUpdateLines();
  // A copy, because adjusting an owner can run handlers that change the links.
  const QList<TFlowChartPattern*> Owners = FLineOwners;
  for (TFlowChartPattern* Owner : Owners)
    Owner->DoAdjustHeight();
  if (auto* Owner = qobject_cast<TFlowChartPattern*>(parent()))
    Owner->DoAdjustHeight();
}

// Finds owned patterns that start at or below AEdge in scene coordinates. Contained ones are left
// out because they lie inside the box and already count in its height.
QList<TFlowChartPattern*> TFlowChartPattern::OwnedBelow(qreal AEdge) const
{
  QList<TFlowChartPattern*> Out;
  for (QObject* Child : children())
    if (auto* C = qobject_cast<TFlowChartPattern*>(Child);
        C && !FContained.contains(C) && C->AbsolutePosition().y() >= AEdge)
      Out.append(C);
  return Out;
}

void TFlowChartPattern::KeepClear(TFlowChartPattern* AOwned)
{
  if (FDestroying || FContained.contains(AOwned))
    return;
  // The height this pattern has with nothing contained in it.
  qreal Bare = FMinContainerHeight;
  if (Bare <= 0)
    Bare = FTemplate && FTemplate->Pattern() ? FTemplate->Pattern()->Height() : Height();
  const QRectF Box(AbsolutePosition(), Size());
  const QRectF Owned(AOwned->AbsolutePosition(), AOwned->Size());
  // Moves only a pattern that would be clear of the bare box but is covered by the grown one. With
  // a box at y 100, height 120 and bare height 40, one at y 160 goes down by 80 to 240. The least
  // case, y 140, lands on 220, the box's lower edge, where touching no longer counts as
  // intersecting.
  if (Owned.top() >= Box.top() + Bare && Box.intersects(Owned))
    AOwned->TranslatePosition(QPointF(0, Box.height() - Bare));
}

void TFlowChartPattern::UpdateLines()
{
  DoUpdateLines();
}

void TFlowChartPattern::DoUpdateLines()
{
  UpdateOwnerLines();
  UpdateOwnLines();
}

void TFlowChartPattern::UpdateOwnerLines()
{
  // Of an owner's lines only the one to this pattern depends on where it is;
  // an owner may hold thousands.
  for (TFlowChartPattern* Owner : std::as_const(FLineOwners))
    if (PLinePair Pair = Owner->GetLinePair(this); Pair && Pair->Line)
      Owner->UpdateLinkLine(Pair->Line, Pair->FromPattern, Pair->ToPattern, Pair->Color);
  if (TFlowChartFrame* Frame = FlowChart())
    Frame->Repaint();
}

void TFlowChartPattern::UpdateOwnLines()
{
  // When the frame answers that it defers the update, the lines are left as they are here.
  if (TFlowChartFrame* Frame = FlowChart(); Frame && Frame->DeferLineUpdate(this))
    return;
  for (const auto& Pair : FLines)
    if (Pair->Line)
      UpdateLinkLine(Pair->Line, Pair->FromPattern, Pair->ToPattern, Pair->Color);
}

void TFlowChartPattern::UpdateLinkLine(TFlowChartLine* ALine, TFlowChartPattern* AFrom, TFlowChartPattern* ATo,
                                       TAlphaColor AColor)
{
  ALine->UpdateLine(AFrom, ATo, AColor);
}

QPointF TFlowChartPattern::GetLineAnchor(TFlowChartPatternAnchorKind AKind) const
{
  QPointF Offset;
  switch (AKind) {
  // The defaults are the middles of the sides: for a 240 x 32 pattern at (100, 50) the right
  // anchor is (340, 66).
  case TFlowChartPatternAnchorKind::LeftAnchor: Offset = QPointF(0, Height() / 2); break;
  case TFlowChartPatternAnchorKind::TopAnchor: Offset = QPointF(Width() / 2, 0); break;
  case TFlowChartPatternAnchorKind::RightAnchor: Offset = QPointF(Width(), Height() / 2); break;
  case TFlowChartPatternAnchorKind::BottomAnchor: Offset = QPointF(Width() / 2, Height()); break;
  }
  // An enabled anchor of the same kind replaces the default; its point is likewise an offset from
  // the upper left corner.
  if (!FUseDefaultAnchors && FAnchors && !FAnchors->IsEmpty())
    if (const TFlowChartPatternAnchor* Anchor = FAnchors->FindEnabled(AKind))
      Offset = QPointF(Anchor->Point().X, Anchor->Point().Y);
  return AbsolutePosition() + Offset;
}

// --- relations

void TFlowChartPattern::SetPatternOwner(QObject* AValue)
{
  // An owner that is a pattern is not replaced here; DropPatternToContain calls setParent itself
  // for that reason.
  if (qobject_cast<TFlowChartPattern*>(parent()))
    return;
  // A pattern never comes to own itself through the patterns it owns.
  if (AValue == this || (AValue && IsOwnedBy(AValue, this)))
    return;
  setParent(AValue);
}

PLinePair TFlowChartPattern::GetLinePair(const TFlowChartPattern* AChild) const
{
  const int I = IndexOfLinePair(AChild);
  return I < 0 ? nullptr : FLines[static_cast<size_t>(I)].get();
}

int TFlowChartPattern::IndexOfLinePair(const TFlowChartPattern* APattern) const
{
  for (size_t I = 0; I < FLines.size(); ++I)
    if (FLines[I]->FromPattern == this && FLines[I]->ToPattern == APattern)
      return static_cast<int>(I);
  return -1;
}

void TFlowChartPattern::RemoveLinePair(const TFlowChartPattern* APattern)
{
  const int I = IndexOfLinePair(APattern);
  if (I < 0)
    return;
  // Taken out before the erase, so the line can still be reached through the pair while the list
  // no longer holds it.
  std::unique_ptr<TLinePair> Pair = std::move(FLines[static_cast<size_t>(I)]);
  FLines.erase(FLines.begin() + I);
  DestroyLine(Pair->Line);
}

bool TFlowChartPattern::IsTemplatePattern() const
{
  if (!FTemplate)
    throw EFlowChartException(QStringLiteral("TFlowChartPattern.IsTemplatePattern() : template not assigned"));
  // Tells the pattern a template holds from those built from it: a drop builds a new pattern for
  // the former and links the latter.
  return FTemplate->Pattern() == this;
}

bool TFlowChartPattern::IsAttachable(const TFlowChartTemplate* ATemplate) const
{
  return FTemplate && FTemplate->IsAttachable(ATemplate);
}

bool TFlowChartPattern::IsContainable(const TFlowChartTemplate* ATemplate) const
{
  return FTemplate && FTemplate->IsContainable(ATemplate);
}

bool TFlowChartPattern::IsAttachable(const TFlowChartPattern* APattern) const
{
  return APattern && IsAttachable(APattern->Template());
}

bool TFlowChartPattern::IsContainable(const TFlowChartPattern* APattern) const
{
  return APattern && IsContainable(APattern->Template());
}

TFlowChartPattern* TFlowChartPattern::GetAttachedByInstance(const QObject* AInst) const
{
  for (TFlowChartPattern* P : FAttached)
    if (P->Instance() == AInst)
      return P;
  return nullptr;
}

TFlowChartPattern* TFlowChartPattern::GetContainedByInstance(const QObject* AInst) const
{
  for (TFlowChartPattern* P : FContained)
    if (P->Instance() == AInst)
      return P;
  return nullptr;
}

void TFlowChartPattern::Fire(const TOnFlowChartPatternLinkEvent& AEvent, TFlowChartPattern* ASource)
{
  if (AEvent)
    AEvent(this, ASource);
}

// Null and a pattern already attached give false, which makes attaching twice harmless. A
// contained pattern throws, as an attached one does in ContainPattern: the two lists exclude each
// other.
bool TFlowChartPattern::IsNewAttachment(const TFlowChartPattern* ASource) const
{
  if (!ASource)
    return false;
  if (FContained.contains(ASource))
    throw EFlowChartException(QStringLiteral("failed to attach pattern - pattern is already in the contained-list!"));
  return !FAttached.contains(ASource);
}

void TFlowChartPattern::LinkAttached(TFlowChartPattern* ASource)
{
  FAttached.append(ASource);
  ASource->AddLineOwner(this);
  ASource->CreateLinkLine(this, LineColor());
  // Fired last, so the handler sees the finished link with its back reference and line.
  Fire(OnAttached, ASource);
}

void TFlowChartPattern::AttachPattern(TFlowChartPattern* ASource)
{
  if (IsNewAttachment(ASource))
    LinkAttached(ASource);
}

void TFlowChartPattern::ReattachPattern(TFlowChartPattern* ASource)
{
  if (!IsNewAttachment(ASource))
    return;
  // Done only after the check above, so a pattern already attached here keeps its other owners.
  // OnUnattached does not fire for the owners it leaves.
  ASource->RemoveFromLineOwners();
  LinkAttached(ASource);
}

// Called on the linked pattern, while the pair goes into the owner's FLines. Outside a frame the
// link exists without a line, which is why other methods test both the pair and its line for null.
void TFlowChartPattern::CreateLinkLine(TFlowChartPattern* AOwner, TAlphaColor AColor)
{
  TFlowChartFrame* Frame = FlowChart();
  if (!Frame)
    return;
  TFlowChartBox* Box = Frame->FlowChartBox();
  auto* Line = new TFlowChartLine(Box);
  Box->Content()->addItem(Line);
  Line->SetPattern(AOwner);
  AOwner->FLines.push_back(std::make_unique<TLinePair>(TLinePair{AOwner, this, Line, AColor}));
  // The line keeps a pointer to the pair. Each pair has its own allocation, so the address holds
  // when the vector grows.
  Line->SetLinePair(AOwner->FLines.back().get());
  UpdateLinkLine(Line, AOwner, this, AColor);
}

void TFlowChartPattern::RemoveAttached(TFlowChartPattern* ASource)
{
  // The entry is removed before the handler runs, so the loop in ClearAttached gets shorter with
  // each pass.
  if (FAttached.removeOne(ASource))
    ASource->RemoveLineOwner(this);
  RemoveLinePair(ASource);
  Fire(OnUnattached, ASource);
}

void TFlowChartPattern::Detach(TFlowChartPattern* ASource)
{
  if (PLinePair Pair = GetLinePair(ASource); Pair && Pair->Line)
    Pair->Line->Unlink();
}

void TFlowChartPattern::RemoveFromLineOwners()
{
  const QList<TFlowChartPattern*> Owners = FLineOwners;
  // The owners' lists are edited directly and no event fires. Containers are not touched;
  // LeaveContainers deals with those.
  for (TFlowChartPattern* Owner : Owners) {
    Owner->RemoveLinePair(this);
    Owner->FAttached.removeOne(this);
  }
  FLineOwners.clear();
}

void TFlowChartPattern::ClearAttached()
{
  while (!FAttached.isEmpty())
    RemoveAttached(FAttached.first());
}

void TFlowChartPattern::ContainPattern(TFlowChartPattern* ASource)
{
  if (!ASource)
    return;
  if (FAttached.contains(ASource))
    throw EFlowChartException(QStringLiteral("failed to contain pattern - pattern is already in the attached-list!"));
  if (FContained.contains(ASource))
    return;
  FContained.append(ASource);
  ASource->FContainers.append(this);
  // Nothing here sets it back, even when the contained patterns leave; it lets ReleaseForeignItems
  // skip its walk for patterns that hosted none.
  FHostedPatterns = true;
  PlaceContained(ASource);
  Fire(OnContained, ASource);
  // Last, so that the height takes in the new pattern and any change the handler made.
  DoAdjustHeight();
}

void TFlowChartPattern::PlaceContained(TFlowChartPattern* ASource)
{
  ASource->setParentItem(this);
  ASource->setPos(0, 0);
  ASource->SetAlign(TFlowChartAlign::MostBottom);
}

void TFlowChartPattern::RemoveContained(TFlowChartPattern* ASource)
{
  // The source keeps its parent item. A drop into another pattern gives it a new one through
  // ContainPattern.
  if (FContained.removeOne(ASource))
    ASource->FContainers.removeOne(this);
  DoAdjustHeight();
  Fire(OnUncontained, ASource);
}

void TFlowChartPattern::ClearContained()
{
  while (!FContained.isEmpty())
    RemoveContained(FContained.first());
}

void TFlowChartPattern::AddLineOwner(TFlowChartPattern* APattern)
{
  if (!FLineOwners.contains(APattern))
    FLineOwners.append(APattern);
}

void TFlowChartPattern::RemoveLineOwner(TFlowChartPattern* APattern)
{
  FLineOwners.removeOne(APattern);
}

QObject* TFlowChartPattern::FindPart(const QMetaObject* AKind, int ATag) const
{
  QObject* Found = nullptr;
  ForEachOwnedComponent(this, [&](QObject* AObject) {
    // Classes derived from AKind match too, and the first match with the tag is kept.
    if (AObject->metaObject()->inherits(AKind))
      if (auto* Control = qobject_cast<TFlowChartControl*>(AObject); Control && Control->Tag() == ATag)
        Found = AObject;
    return Found == nullptr;
  });
  return Found;
}

void TFlowChartPattern::AssignEvents(const TFlowChartPattern& ASource)
{
  // An event added to the class must be added here as well, or patterns given their handlers this
  // way will lack it. The handlers get the pattern as an argument, so one handler can serve many.
  OnMoved = ASource.OnMoved;
  OnCanCreate = ASource.OnCanCreate;
  OnCanLink = ASource.OnCanLink;
  OnCanUnlink = ASource.OnCanUnlink;
  OnEditLink = ASource.OnEditLink;
  OnBuilt = ASource.OnBuilt;
  OnAttached = ASource.OnAttached;
  OnContained = ASource.OnContained;
  OnUnattached = ASource.OnUnattached;
  OnUncontained = ASource.OnUncontained;
  OnAdjustHeight = ASource.OnAdjustHeight;
  OnGetDisplayName = ASource.OnGetDisplayName;
}

// --- destruction

void TFlowChartPattern::LeaveContainers()
{
  // Nothing else tells a container that a pattern in its list is going.
  const QList<TFlowChartPattern*> Containers = std::exchange(FContainers, {});
  for (TFlowChartPattern* Container : Containers) {
    Container->FContained.removeOne(this);
    // A container that is going away itself needs no new height.
    if (Container->FDestroying)
      continue;
    // Covers a pattern placed directly in the container and one sitting deeper in its parts.
    if (parentItem() && (parentItem() == Container || Container->isAncestorOf(this)))
      setParentItem(nullptr);
    Container->DoAdjustHeight();
  }
}

void TFlowChartPattern::ReleaseForeignItems()
{
  // Patterns placed in this one's parts but owned elsewhere outlive it: they
  // leave for the top of the scene before the parts take their items along.
  if (!FHostedPatterns)
    return;
  QList<QGraphicsItem*> Stack = childItems();
  while (!Stack.isEmpty()) {
    QGraphicsItem* Item = Stack.takeLast();
    // Items of other types are searched for patterns inside them; a pattern found is not entered.
    if (Item->type() != Type) {
      Stack.append(Item->childItems());
      continue;
    }
    auto* Pattern = static_cast<TFlowChartPattern*>(Item);
    if (IsOwnedBy(Pattern, this))
      continue;
    // setParentItem keeps the local position, so the scene position is read first and restored
    // after. A pattern at (0, 40) in a container at (100, 200) would otherwise jump to (0, 40) of
    // the scene instead of staying at (100, 240).
    const QPointF At = Pattern->scenePos();
    Pattern->setParentItem(nullptr);
    Pattern->setPos(At);
  }
}

void TFlowChartPattern::DestroyOwnedComponents()
{
  // Owned patterns go first, while the parts they may sit in are still whole.
  QList<QPointer<QObject>> Patterns;
  for (QObject* Child : children())
    if (qobject_cast<TFlowChartPattern*>(Child))
      Patterns.append(Child);
  // Deleting one pattern may take another along; its QPointer is null then and the delete does
  // nothing.
  for (const QPointer<QObject>& Pattern : Patterns)
    delete Pattern.data();
  FShadow = nullptr;
  // A deleted child removes itself from the list, so first() is a new one each time and the loop
  // ends.
  while (!children().isEmpty())
    delete children().first();
}

// --- dragging

void TFlowChartPattern::mousePressEvent(QGraphicsSceneMouseEvent* AEvent)
{
  if (AEvent->button() != Qt::LeftButton) {
    // An ignored press goes on to the item below.
    AEvent->ignore();
    return;
  }
  FPressPos = AEvent->scenePos();
  AEvent->accept();
}

void TFlowChartPattern::mouseMoveEvent(QGraphicsSceneMouseEvent* AEvent)
{
  if (FDragMode != TFlowChartDragMode::Automatic || !(AEvent->buttons() & Qt::LeftButton))
    return;
  // Below the platform's drag distance the move still counts as part of a click.
  if ((AEvent->scenePos() - FPressPos).manhattanLength() < QApplication::startDragDistance())
    return;
  StartDrag(AEvent->widget());
}

void TFlowChartPattern::StartDrag(QWidget* AWidget)
{
  // The drag owns the data set below and lives until this method returns, so Data can still be
  // used after exec.
  QDrag Drag(AWidget);
  auto* Data = new TFlowChartDragData(this);
  Drag.setMimeData(Data);
  // Move and link are the two operations PatternDragOver can answer with, apart from refusing.
  Drag.exec(Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
  // The drag has ended, wherever it ended: the next one records its own grab
  // point. This pattern may be gone by now; only the drag's data is used.
  Data->EndDrag();
}

void TFlowChartPattern::dragEnterEvent(QGraphicsSceneDragDropEvent* AEvent)
{
  // Entering is always accepted, so that this pattern, not one below it,
  // decides the operation while the mouse is over it.
  AEvent->setAccepted(TFlowChartDragData::SourceOf(AEvent->mimeData()) != nullptr);
}

void TFlowChartPattern::dragMoveEvent(QGraphicsSceneDragDropEvent* AEvent)
{
  // Stays refused if the code below throws.
  Qt::DropAction Action = Qt::IgnoreAction;
  Guarded("flowchart drag failed:", [&] {
    if (auto* Data = qobject_cast<const TFlowChartDragData*>(AEvent->mimeData())) {
      Action = PatternDragOver(Data->Source(), AEvent->pos());
      if (TFlowChartFrame* Frame = FlowChart())
        const_cast<TFlowChartDragData*>(Data)->NoteFrame(Frame);
    }
  });
  AEvent->setDropAction(Action);
  AEvent->setAccepted(Action != Qt::IgnoreAction);
}

void TFlowChartPattern::dropEvent(QGraphicsSceneDragDropEvent* AEvent)
{
  Guarded("flowchart drop failed:",
          [&] { PatternDragDrop(TFlowChartDragData::SourceOf(AEvent->mimeData()), AEvent->pos()); });
  AEvent->accept();
}

// --- the pattern half of the drag-and-drop protocol

bool TFlowChartPattern::RefusesAttachment() const
{
  return !FAttachmentsAllowed || (!FMultipleAttachments && CountAttached() > 0);
}

bool TFlowChartPattern::RefusesContainment() const
{
  return !FContainmentsAllowed || (!FMultipleContainments && CountContained() > 0);
}

Qt::DropAction TFlowChartPattern::PatternDragOver(QObject* ASource, const QPointF& APoint)
{
  TFlowChartFrame* Frame = FlowChart();
  if (!Frame)
    return Qt::IgnoreAction;
  // The first drag-over of a drag that starts on a pattern comes from that
  // pattern: it records where, in content coordinates, the pattern was grabbed.
  if (ASource == this)
    Frame->DragSession().Start(AbsolutePosition() + APoint);
  auto* Source = qobject_cast<TFlowChartPattern*>(ASource);
  if (!Source)
    return Qt::IgnoreAction;
  if (Source == this)
    return Qt::MoveAction;
  // Attachment is tried first, in the same order as in PatternDragDrop: a source that fits both
  // ways is refused when attachments are full, even if it could be contained.
  const bool Refused = IsAttachable(Source) ? RefusesAttachment() : !IsContainable(Source) || RefusesContainment();
  return Refused ? Qt::IgnoreAction : Qt::LinkAction;
}

void TFlowChartPattern::PatternDragDrop(QObject* ASource, const QPointF& APoint)
{
  TFlowChartFrame* Frame = FlowChart();
  if (!Frame)
    return;
  Frame->DragSession().End();
  auto* Source = qobject_cast<TFlowChartPattern*>(ASource);
  if (!Source)
    return;
  // After a short drag the mouse is still over the dragged pattern, so a drop on itself means a
  // move.
  if (Source == this && FIsMoveable) {
    MoveByDrop(Frame, Source, APoint);
    Frame->Refresh();
  } else if (IsAttachable(Source) && Source->IsTemplatePattern()) {
    DropTemplateToAttach(Frame, Source);
  } else if (IsAttachable(Source)) {
    DropPatternToAttach(Frame, Source, APoint);
  } else if (IsContainable(Source) && Source->IsTemplatePattern()) {
    DropTemplateToContain(Frame, Source);
  } else if (IsContainable(Source) && Source != this && Source->parent() != this) {
    // A pattern this one already owns is not contained by a drop; it only causes the refresh
    // below.
    DropPatternToContain(Frame, Source);
  } else {
    Frame->Refresh();
  }
}

// With this pattern at (100, 100), the mouse at (10, 10) inside it and a grab point of (90, 80),
// the source moves by (20, 30).
void TFlowChartPattern::MoveByDrop(TFlowChartFrame* AFrame, TFlowChartPattern* ASource, const QPointF& APoint)
{
  // The grabbed point of the source goes under the mouse: both are taken in
  // content coordinates, whichever pattern the mouse is over.
  ASource->TranslatePosition(AbsolutePosition() + APoint - AFrame->DragSession().GrabPoint());
}

void TFlowChartPattern::DropTemplateToAttach(TFlowChartFrame* AFrame, TFlowChartPattern* ASource)
{
  if (RefusesAttachment())
    return;
  bool Allowed = true;
  QObject* Instance = nullptr;
  // The handler may forbid the creation or supply the instance the new pattern is built for.
  if (ASource->OnCanCreate)
    ASource->OnCanCreate(ASource, this, Allowed, Instance);
  if (Allowed)
    if (TFlowChartPattern* Built = AFrame->BuildPattern(this, ASource->Template(), Instance)) {
      // Attached before it is placed, so that the move also brings the new line to its final
      // position. For a pattern at (100, 100) with height 32 the spot asked for is (100, 180).
      AttachPattern(Built);
      // Below this pattern, or at the nearest place there that no other pattern takes.
      Built->UpdateAbsolutePosition(AFrame->FreeSpotFor(Built, AbsolutePosition() + QPointF(0, Height() + 48)));
    }
  AFrame->Refresh();
}

void TFlowChartPattern::DropPatternToAttach(TFlowChartFrame* AFrame, TFlowChartPattern* ASource,
                                            const QPointF& APoint)
{
  if (ASource == this || RefusesAttachment())
    return;
  const bool A = IsAttached(ASource);
  const bool B = ASource->IsAttached(this);
  // A source limited to one owner that already has one either changes owners or stays as it is; it
  // does not gain a second.
  if (!ASource->FMultipleOwners && ASource->CountLineOwners() > 0) {
    if (ASource->FOwnerSwapping) {
      bool Allowed = FCanPostLink;
      if (OnCanLink)
        OnCanLink(ASource, this, Allowed);
      if (Allowed && !(A && B))
        ReattachPattern(ASource);
    }
    return;
  }
  // Without FBidirectional one link between the two, in either direction, is the limit.
  if (!FBidirectional && (A || B))
    return;
  bool Allowed = FCanPostLink;
  if (OnCanLink)
    OnCanLink(ASource, this, Allowed);
  if (Allowed) {
    // Ownership follows the first link only. A link back between two patterns already linked
    // leaves the owner as it is.
    if (!FBidirectional || (!A && !B))
      ASource->SetPatternOwner(this);
    if (!(A && B))
      AttachPattern(ASource);
  } else {
    // A link the handler forbids becomes a plain move to where the mouse let go.
    MoveByDrop(AFrame, ASource, APoint);
  }
  AFrame->Refresh();
}

void TFlowChartPattern::DropTemplateToContain(TFlowChartFrame* AFrame, TFlowChartPattern* ASource)
{
  if (RefusesContainment())
    return;
  bool Allowed = true;
  QObject* Instance = nullptr;
  if (ASource->OnCanCreate)
    ASource->OnCanCreate(ASource, this, Allowed, Instance);
  // No position is set here, since ContainPattern places the new pattern.
  if (Allowed)
    if (TFlowChartPattern* Built = AFrame->BuildPattern(this, ASource->Template(), Instance))
      ContainPattern(Built);
  AFrame->Refresh();
}

void TFlowChartPattern::DropPatternToContain(TFlowChartFrame* AFrame, TFlowChartPattern* ASource)
{
  // A pattern cannot hold one of the patterns that own it.
  if (IsContained(ASource) || ASource->IsContained(this) || IsOwnedBy(this, ASource))
    return;
  bool Allowed = FCanPostLink;
  if (OnCanLink)
    OnCanLink(ASource, this, Allowed);
  if (Allowed) {
    // Tested before the source leaves its old owner, so a refused drop leaves its relations
    // unchanged.
    if (RefusesContainment())
      return;
    if (auto* Owner = qobject_cast<TFlowChartPattern*>(ASource->parent())) {
      Owner->RemoveContained(ASource);
      ASource->RemoveLineOwner(Owner);
      // Once more after the line owner is gone, so the old owner's height matches what it still
      // contains.
      Owner->AdjustHeight();
    }
    ASource->setParent(this);
    // No line is drawn for a contained pattern; the entry lets DoAdjustHeight of the source reach
    // this container when its height changes.
    ASource->AddLineOwner(this);
    ContainPattern(ASource);
  }
  AFrame->Refresh();
}
