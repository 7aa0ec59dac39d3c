#include "flowchart/FlowChartFrame.h"

#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartFreeSpot.h"
#include "flowchart/FlowChartGrid.h"
#include "flowchart/FlowChartManagerInterface.h"
#include "flowchart/FlowChartOverview.h"
#include "flowchart/FlowChartPattern.h"
#include "flowchart/FlowChartPatternKinds.h"
#include "flowchart/FlowChartPolicy.h"
#include "flowchart/FlowChartSelection.h"
#include "flowchart/FlowChartTemplates.h"
#include "flowchart/FlowChartZoomControl.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QGraphicsScene>
#include <QHash>
#include <QLabel>
#include <QMetaProperty>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <type_traits>

namespace {

constexpr TAlphaColor BackgroundColor = 0xFF222222;
// The largest overview; in a small window it takes at most a fifth of the
// canvas's width and height.
constexpr QSize OverviewSize(220, 150);
constexpr int OverviewShare = 5;
// Keeps the overlays clear of the view's scroll bars.
constexpr int OverlayMargin = 24;

// The live frames by their keys. A pattern's handlers, copied from its
// template, hold the key rather than a guarded pointer to the frame: small
// and trivially copied, a handler then lives inside its std::function, and
// the dozen each pattern copies allocate nothing.
QHash<quint64, TFlowChartFrame*>& FramesByKey()
{
  static QHash<quint64, TFlowChartFrame*> Frames;
  return Frames;
}

quint64 NextFrameKey()
{
  static quint64 Last = 0;
  return ++Last;
}

qreal HeightOf(const QObject* AObject)
{
  if (const auto* Control = qobject_cast<const TFlowChartControl*>(AObject))
    return Control->Height();
  if (const auto* Widget = qobject_cast<const QWidget*>(AObject))
    return Widget->height();
  return 0;
}

// Copies what a pattern keeps when it is cloned: its stored properties (the
// flags, MinContainerHeight unless 0, the tag and the style name) and its
// anchors. Position, size, alignment, margins and the parts are not stored.
void CopyPersisted(const TFlowChartPattern& AFrom, TFlowChartPattern& ATo)
{
  const QMetaObject* Kind = AFrom.metaObject();
  for (int I = TFlowChartControl::staticMetaObject.propertyOffset(); I < Kind->propertyCount(); ++I) {
    const QMetaProperty Property = Kind->property(I);
    if (!Property.isStored() || !Property.isWritable())
      continue;
    const QVariant Value = Property.read(&AFrom);
    if (qstrcmp(Property.name(), "MinContainerHeight") == 0 && Value.toFloat() == 0)
      continue;
    Property.write(&ATo, Value);
  }
  ATo.Anchors()->Assign(*AFrom.Anchors());
}

} // namespace

TFlowChartFrame::TFlowChartFrame(QWidget* AParent)
  : QFrame(AParent)
  , FKey(NextFrameKey())
{
  FramesByKey().insert(FKey, this);
  FDocBack = new QFrame(this);
  FDocBack->setAutoFillBackground(true);
  QPalette Back = FDocBack->palette();
  Back.setColor(QPalette::Window, QColor::fromRgba(BackgroundColor));
  FDocBack->setPalette(Back);
  FGrid = new TFlowChartGrid(this);
  FBox = new TFlowChartBox(this);
  FSelection = new TFlowChartSelection(this);
  FLogo = new QLabel(this);
  FLogo->setGeometry(8, 392, 80, 80);
  FLogo->setAttribute(Qt::WA_TransparentForMouseEvents);
  FZoomControl = new TFlowChartZoomControl(FBox, this);
  FOverview = new TFlowChartOverview(FBox, this);
  connect(FZoomControl->OverviewAction(), &QAction::toggled, FOverview, &QWidget::setVisible);
  FDefaultLineColor = 0xFFFFFFFF;
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  resize(640, 480);
}

TFlowChartFrame::~TFlowChartFrame()
{
  Clear();
  FTemplates.reset();
  FramesByKey().remove(FKey);
}

TFlowChartPolicy* TFlowChartFrame::PolicyOfFrame(quint64 AKey)
{
  const TFlowChartFrame* Frame = FramesByKey().value(AKey);
  return Frame ? Frame->FPolicy : nullptr;
}

TFlowChartTemplates* TFlowChartFrame::Templates()
{
  if (!FTemplates)
    FTemplates = std::make_unique<TFlowChartTemplates>();
  return FTemplates.get();
}

void TFlowChartFrame::SetManager(QObject* AValue)
{
  auto* Interface = dynamic_cast<TFlowChartManagerInterface*>(AValue);
  if (!Interface)
    return;
  FManager = AValue;
  FManagerInterface = Interface;
}

void TFlowChartFrame::HoldLineUpdates()
{
  ++FLineUpdateHolds;
}

void TFlowChartFrame::ReleaseLineUpdates()
{
  if (FLineUpdateHolds == 0 || --FLineUpdateHolds > 0)
    return;
  const QHash<const TFlowChartPattern*, QPointer<TFlowChartPattern>> Deferred = std::exchange(FDeferredLineUpdates, {});
  for (const QPointer<TFlowChartPattern>& Pattern : Deferred)
    if (Pattern && !Pattern->IsDestroying())
      Pattern->UpdateOwnedLines();
}

bool TFlowChartFrame::DeferLineUpdate(TFlowChartPattern* APattern)
{
  if (FLineUpdateHolds == 0)
    return false;
  // A dead pattern's address may come back as a new pattern's.
  QPointer<TFlowChartPattern>& Noted = FDeferredLineUpdates[APattern];
  if (!Noted)
    Noted = APattern;
  return true;
}

void TFlowChartFrame::Refresh()
{
  if (FManager && FManagerInterface)
    FManagerInterface->UpdateTreeView();
}

void TFlowChartFrame::Repaint()
{
  FBox->RequestContentUpdate();
}

void TFlowChartFrame::resizeEvent(QResizeEvent* AEvent)
{
  QFrame::resizeEvent(AEvent);
  FDocBack->setGeometry(rect());
  FGrid->setGeometry(rect());
  FBox->setGeometry(rect());
  // The logo keeps its distance from the lower left corner.
  FLogo->move(8, height() - 88);
  PlaceOverlays();
}

void TFlowChartFrame::PlaceOverlays()
{
  FZoomControl->adjustSize();
  FZoomControl->move(width() - FZoomControl->width() - OverlayMargin, 8);
  const QSize Largest = OverviewSize.boundedTo(size() / OverviewShare);
  FOverview->SetBounds(QRect(QPoint(width() - Largest.width() - OverlayMargin, height() - Largest.height() - OverlayMargin),
                             Largest));
}

void TFlowChartFrame::SetPolicy(TFlowChartPolicy* APolicy)
{
  FPolicy = APolicy;
  if (!APolicy)
    return;
  const TFlowChartTemplates* All = Templates();
  for (int I = 0; I < All->Count(); ++I)
    if (TFlowChartPattern* Pattern = All->Item(I)->Pattern())
      ForwardEventsToPolicy(Pattern);
}

void TFlowChartFrame::ForwardEventsToPolicy(TFlowChartPattern* ATemplatePattern)
{
  // The slots ask the frame for its policy at every call, so that resetting
  // it, or the frame going first, silences the patterns that copied them.
  // OnAdjustHeight is no notification: set, it replaces the pattern's own sizing.
  const quint64 Key = FKey;
  TFlowChartPattern& P = *ATemplatePattern;
  P.OnCanCreate = [Key](TFlowChartPattern* ATemplate, TFlowChartPattern* AParent, bool& AAllowed,
                        QObject*& AInstance) {
    if (TFlowChartPolicy* Answer = PolicyOfFrame(Key))
      AAllowed = Answer->CanCreate(ATemplate, AParent, AInstance);
  };
  P.OnCanLink = [Key](TFlowChartPattern* ASource, TFlowChartPattern* ADest, bool& AAllowed) {
    if (TFlowChartPolicy* Answer = PolicyOfFrame(Key))
      AAllowed = Answer->CanLink(ASource, ADest, AAllowed);
  };
  P.OnCanUnlink = [Key](TFlowChartPattern* AOwner, TFlowChartPattern* AChild, bool& AAllowed) {
    if (TFlowChartPolicy* Answer = PolicyOfFrame(Key))
      AAllowed = Answer->CanUnlink(AOwner, AChild);
  };
  P.OnGetDisplayName = [Key](TFlowChartPattern* ASender, QString& AName) {
    if (TFlowChartPolicy* Answer = PolicyOfFrame(Key))
      AName = Answer->DisplayName(ASender, AName);
  };
  P.OnMoved = [Key](TFlowChartPattern* ASender) {
    if (TFlowChartPolicy* Told = PolicyOfFrame(Key))
      Told->Moved(ASender);
  };
  // The notifications between two patterns share one shape; the member is a
  // type, not a capture, so that each handler holds the key alone.
  using TNotify = void (TFlowChartPolicy::*)(TFlowChartPattern*, TFlowChartPattern*);
  const auto Forward = [Key]<TNotify ANotify>(std::integral_constant<TNotify, ANotify>) {
    return [Key](TFlowChartPattern* ASender, TFlowChartPattern* ASource) {
      if (TFlowChartPolicy* Told = PolicyOfFrame(Key))
        (Told->*ANotify)(ASender, ASource);
    };
  };
  P.OnBuilt = Forward(std::integral_constant<TNotify, &TFlowChartPolicy::Built>());
  P.OnAttached = Forward(std::integral_constant<TNotify, &TFlowChartPolicy::Attached>());
  P.OnContained = Forward(std::integral_constant<TNotify, &TFlowChartPolicy::Contained>());
  P.OnUnattached = Forward(std::integral_constant<TNotify, &TFlowChartPolicy::Unattached>());
  P.OnUncontained = Forward(std::integral_constant<TNotify, &TFlowChartPolicy::Uncontained>());
  P.OnEditLink = Forward(std::integral_constant<TNotify, &TFlowChartPolicy::EditLink>());
}

TFlowChartTemplate* TFlowChartFrame::AddTemplate(const QString& AID, TFlowChartPattern* APatternTemplate,
                                                 const QMetaObject* AOwnerClass)
{
  TFlowChartTemplate* Template = Templates()->Add();
  Template->SetDisplayName(AID);
  Template->SetOwnerClass(AOwnerClass);
  Template->SetPattern(APatternTemplate);
  if (APatternTemplate) {
    APatternTemplate->SetTemplate(Template);
    if (FPolicy)
      ForwardEventsToPolicy(APatternTemplate);
  }
  return Template;
}

TFlowChartPattern* TFlowChartFrame::BuildPattern(QObject* AParent, QObject* AInstance)
{
  return AInstance ? BuildPattern(AParent, AInstance->metaObject(), AInstance) : nullptr;
}

TFlowChartPattern* TFlowChartFrame::BuildPattern(QObject* AParent, const QString& AID, QObject* AInstance)
{
  return CreatePatternFromTemplate(AParent, Templates()->GetTemplateByID(AID), AInstance);
}

TFlowChartPattern* TFlowChartFrame::BuildPattern(QObject* AParent, const QMetaObject* AOwnerClass,
                                                 QObject* AInstance)
{
  return CreatePatternFromTemplate(AParent, Templates()->GetTemplateByClass(AOwnerClass), AInstance);
}

TFlowChartPattern* TFlowChartFrame::BuildPattern(QObject* AParent, TFlowChartTemplate* ATemplate,
                                                 QObject* AInstance)
{
  return CreatePatternFromTemplate(AParent, ATemplate, AInstance);
}

TFlowChartPattern* TFlowChartFrame::ClonePattern(QObject* AParent, TFlowChartPattern* ATemplatePattern)
{
  const QString Kind = QString::fromLatin1(ATemplatePattern->metaObject()->className());
  if (TFlowChartPattern* Copy = TFlowChartPatternKinds::Create(Kind, AParent)) {
    CopyPersisted(*ATemplatePattern, *Copy);
    return Copy;
  }
  // An unregistered kind cannot be copied: a plain pattern of its kind stands in.
  QObject* Plain = ATemplatePattern->metaObject()->newInstance(Q_ARG(QObject*, AParent));
  if (auto* Pattern = qobject_cast<TFlowChartPattern*>(Plain))
    return Pattern;
  delete Plain;
  return new TFlowChartPattern(AParent);
}

TFlowChartPattern* TFlowChartFrame::CreatePatternFromTemplate(QObject* AParent, TFlowChartTemplate* ATemplate,
                                                              QObject* AInstance)
{
  if (!ATemplate || !ATemplate->Pattern())
    return nullptr;
  TFlowChartPattern* Source = ATemplate->Pattern();
  TFlowChartPattern* Pattern = ClonePattern(AParent, Source);
  Pattern->SetTemplate(ATemplate);
  Pattern->SetInstance(AInstance);
  if (AInstance) {
    FPatternsByInstance.insert(AInstance, Pattern);
    FIndexedInstances.insert(Pattern, AInstance);
  }
  FBox->Content()->addItem(Pattern);
  Pattern->setVisible(true);
  // A placeholder position; the caller places the pattern.
  Pattern->setPos(0, HeightOf(AParent));
  Pattern->NumberAsBuilt();
  Pattern->AssignEvents(*Source);
  if (Source->OnBuilt)
    Source->OnBuilt(Source, Pattern);
  return Pattern;
}

Qt::DropAction TFlowChartFrame::BoxDragOver(QObject* ASource, const QPointF& APoint)
{
  FDragSession.Start(APoint);
  auto* Source = qobject_cast<TFlowChartPattern*>(ASource);
  if (!Source)
    return Qt::IgnoreAction;
  if (!Source->IsTemplatePattern())
    return Qt::MoveAction;
  // Only a root template may be dropped on the empty canvas.
  return Source->IsRoot() ? Qt::LinkAction : Qt::IgnoreAction;
}

void TFlowChartFrame::BoxDragDrop(QObject* ASource, const QPointF& APoint)
{
  FDragSession.End();
  auto* Source = qobject_cast<TFlowChartPattern*>(ASource);
  if (!Source)
    return;
  const bool IsTemplate = Source->IsTemplatePattern();
  if (IsTemplate && Source->IsRoot()) {
    bool Allowed = true;
    QObject* Instance = nullptr;
    if (Source->OnCanCreate)
      Source->OnCanCreate(Source, nullptr, Allowed, Instance);
    if (Allowed)
      if (TFlowChartPattern* Built = BuildPattern(FBox, Source->Template(), Instance))
        Built->UpdateAbsolutePosition(ContentPointAt(APoint));
    Refresh();
  } else if (!IsTemplate && Source->IsMoveable()) {
    // A template that is not a root has no business on the empty canvas.
    const QPointF Was = Source->pos();
    Source->UpdateAbsolutePosition(ContentPointAt(APoint));
    FSelection->MoveAlong(Source, Source->pos() - Was);
  }
}

void TFlowChartFrame::Clear()
{
  // The whole view is drawn again afterwards: told so first, the scene
  // skips the area of each item it loses, and the items still waiting for
  // their first update are let go as a whole.
  FBox->Content()->update();
  // The scene polishes new items and files them in its index through calls it
  // posts to itself; an item that goes before those ran is searched for among
  // all the others waiting. Running them now lets each item leave at once.
  QCoreApplication::sendPostedEvents(FBox->Content(), QEvent::MetaCall);
  if (!FClearing) {
    const QScopedValueRollback Clearing(FClearing, true);
    // Every pattern goes: none needs to be found by its instance any more.
    FPatternsByInstance.clear();
    FIndexedInstances.clear();
    FBox->DestroyContent();
    // The content shrinks: the scroll bars and the overview follow.
    FBox->RequestContentUpdate();
    return;
  }
  // A handler run by a destructor cleared again: what is gone by then, or is
  // being destroyed further up, is left alone.
  QList<QPointer<TFlowChartPattern>> Patterns;
  for (QObject* Child : FBox->children())
    if (auto* Pattern = qobject_cast<TFlowChartPattern*>(Child))
      Patterns.append(Pattern);
  for (const QPointer<TFlowChartPattern>& Pattern : Patterns)
    if (Pattern && !Pattern->IsDestroying())
      delete Pattern.data();
}

TFlowChartPattern* TFlowChartFrame::PatternOf(const QObject* AInstance) const
{
  TFlowChartPattern* Pattern = FPatternsByInstance.value(AInstance);
  // An instance that died before its pattern may share its address with a newer one.
  return Pattern && Pattern->Instance() == AInstance ? Pattern : nullptr;
}

void TFlowChartFrame::ForgetPattern(const TFlowChartPattern* APattern)
{
  const auto Indexed = FIndexedInstances.constFind(APattern);
  if (Indexed == FIndexedInstances.cend())
    return;
  if (const auto Found = FPatternsByInstance.constFind(Indexed.value());
      Found != FPatternsByInstance.cend() && Found.value() == APattern)
    FPatternsByInstance.erase(Found);
  FIndexedInstances.erase(Indexed);
}

QPointF TFlowChartFrame::FreeSpotFor(const TFlowChartPattern* APattern, const QPointF& AWanted) const
{
  QList<QRectF> Occupied;
  QList<const TFlowChartPattern*> Open;
  const auto OpenOwned = [&Open](const QObject* AOwner) {
    const auto* Container = qobject_cast<const TFlowChartPattern*>(AOwner);
    for (const QObject* Child : AOwner->children())
      if (auto* Pattern = qobject_cast<const TFlowChartPattern*>(Child);
          Pattern && !(Container && Container->IsContained(Pattern)))
        Open.append(Pattern);
  };
  OpenOwned(FBox);
  while (!Open.isEmpty()) {
    const TFlowChartPattern* Pattern = Open.takeLast();
    if (Pattern == APattern)
      continue;
    Occupied.append(QRectF(Pattern->AbsolutePosition(), Pattern->Size()));
    OpenOwned(Pattern);
  }
  return NearestFreeSpot(AWanted, APattern->Size(), Occupied, FlowChartPatternGap);
}

TFlowChartPattern* TFlowChartFrame::FindPattern(const QObject* AInstance) const
{
  for (QObject* Child : FBox->children())
    if (auto* Pattern = qobject_cast<TFlowChartPattern*>(Child); Pattern && Pattern->Instance() == AInstance)
      return Pattern;
  return nullptr;
}

void TFlowChartFrame::ScrollToOrigin()
{
  ScrollTo(QPointF(0, 0));
}

void TFlowChartFrame::ScrollTo(const QPointF& APoint)
{
  // The content must already span what it will hold, or the bars clamp the point away.
  FBox->UpdateContent();
  FBox->horizontalScrollBar()->setValue(qRound(qMax<qreal>(APoint.x(), 0)));
  FBox->verticalScrollBar()->setValue(qRound(qMax<qreal>(APoint.y(), 0)));
}

QPointF TFlowChartFrame::ContentPointAt(const QPointF& AViewPoint) const
{
  // The view's offset plus the point, at whatever zoom.
  return FBox->viewportTransform().inverted().map(AViewPoint);
}

QPointF TFlowChartFrame::GetScrollOffset() const
{
  return FBox->mapToScene(QPoint(0, 0));
}
