/*
 * Carries out the action attached to a dialogue item. Execute resolves the scope object, lets the
 * host take over, counts the iteration, and then calls a method on the scope, sets one of its
 * properties, or moves the dialogue to another item. Method and property names are resolved at run
 * time through Qt's meta-object data. Errors from those two actions are logged and go no further,
 * so the item's remaining events still run. Redirects can nest through the events of the items
 * they start and stop, so a chain kept per thread refuses loops and excessive depth.
 */
#include "dialogue/DialogueItemEvent.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueSystem.h"

#include <QDebug>
#include <QMetaMethod>
#include <QPointer>

TVeltrixDialogueItemEvent::TVeltrixDialogueItemEvent(TVeltrixCollection* ACollection)
  : TVeltrixDialogueParameterizedItem(ACollection), FData(std::make_unique<TVeltrixLanguageMap>())
{
  InitIdent();
}

TVeltrixDialogueItemEvent::~TVeltrixDialogueItemEvent()
{
  FData.reset();
}

TVeltrixDialogueItemEvent* TVeltrixDialogueItemEvent::Clone(TVeltrixCollection* ACollection) const
{
  auto* Copy = new TVeltrixDialogueItemEvent(ACollection);
  Copy->Assign(this);
  return Copy;
}

TVeltrixDialogueItem* TVeltrixDialogueItemEvent::DialogueItem() const
{
  // An event outside a collection is valid and has no item, while one in a collection of another
  // class raises.
  if (!Collection())
    return nullptr;
  auto* Owned = qobject_cast<TVeltrixDialogueItemEventCollection*>(Collection());
  if (!Owned)
    throw EInvalidCast(QStringLiteral("invalid typecast - %1 is not a TVeltrixDialogueItemEventCollection")
                         .arg(QLatin1String(Collection()->metaObject()->className())));
  return Owned->GetDialogueItem();
}

QString TVeltrixDialogueItemEvent::GetCurrentData() const
{
  return LookupCurrentText(*FData, DialogueSystem());
}

void TVeltrixDialogueItemEvent::AssignTo(TVeltrixCollectionItem* ADest) const
{
  TVeltrixDialogueParameterizedItem::AssignTo(ADest);
  auto* Dest = qobject_cast<TVeltrixDialogueItemEvent*>(ADest);
  if (!Dest)
    return;
  Dest->FOwnerEvent = FOwnerEvent;
  Dest->FKind = FKind;
  Dest->FTrigger = FTrigger;
  Dest->FScope = FScope;
  Dest->FIterations = FIterations;
  // The progress is copied with the limit, so a copy of an event at 2 of 3 iterations acts on its
  // next execution.
  Dest->FIterationCount = FIterationCount;
  for (const auto& [Language, Text] : *FData)
    Dest->FData->Add(Language, Text);
}

// ---- execution ----

namespace {

QString ErrorMessage(const std::exception& AError)
{
  // The project's own exceptions carry their text as a QString. For others, what() is read as
  // UTF-8.
  if (const auto* Own = dynamic_cast<const EVeltrixException*>(&AError))
    return Own->Message();
  return QString::fromUtf8(AError.what());
}

// The first method or slot of AObject's class named AName (ignoring case),
// preferring one that takes ACount arguments.
QMetaMethod FindMethod(const QObject* AObject, const QString& AName, int ACount)
{
  const QMetaObject* Class = AObject->metaObject();
  QMetaMethod Found;
  for (int I = 0; I < Class->methodCount(); ++I) {
    const QMetaMethod Method = Class->method(I);
    if (Method.methodType() != QMetaMethod::Method && Method.methodType() != QMetaMethod::Slot)
      continue;
    if (AName.compare(QLatin1String(Method.name()), Qt::CaseInsensitive) != 0)
      continue;
    if (Method.parameterCount() == ACount)
      return Method;
    if (!Found.isValid())
      Found = Method;
  }
  return Found;
}

// Calls AMethod on AObject with AArguments converted to its parameter types.
// The call goes straight to the class's own meta-call, so an error raised by
// the method comes back here without crossing Qt's invocation machinery.
void Invoke(QObject* AObject, const QMetaMethod& AMethod, const QList<TValue>& AArguments)
{
  if (AMethod.parameterCount() != AArguments.size())
    throw EVeltrixDialogueException(QStringLiteral("invalid argument count - %1 expects %2, %3 given")
                                      .arg(QLatin1String(AMethod.name()))
                                      .arg(AMethod.parameterCount())
                                      .arg(AArguments.size()));
  // All arguments are converted before an address is taken, because Slots points into these
  // elements; the list must stay unchanged until the call returns.
  QList<QVariant> Converted;
  Converted.reserve(AArguments.size());
  for (int I = 0; I < AArguments.size(); ++I)
    Converted.append(AArguments[I].CastTo(AMethod.parameterMetaType(I)));
  // The first slot is where Qt puts the return value; null discards it.
  QList<void*> Slots{nullptr};
  for (QVariant& Argument : Converted)
    Slots.append(Argument.data());
  // Takes the index counted over the whole class hierarchy, as methodIndex gives it.
  AObject->qt_metacall(QMetaObject::InvokeMetaMethod, AMethod.methodIndex(), Slots.data());
}

// The redirects in progress on this thread: each one's item and the item it
// starts, outermost first. A redirect starts its target, whose OnBegin events
// (or the OnEnd events of the item it stops) may redirect again, all inside
// the first call; one that leads back into the chain would recurse forever.
class TRedirectChain
{
public:
  // Adds two entries per redirect. They are QPointers, so an item freed on the way reads as null
  // while its entry still counts towards the depth.
  TRedirectChain(TVeltrixDialogueItem* ASource, TVeltrixDialogueItem* ATarget)
  {
    Items().append(ASource);
    Items().append(ATarget);
  }

  // Removes this step's own pair, also when StartItem raises, so a failed redirect does not block
  // later ones.
  ~TRedirectChain() { Items().resize(Items().size() - 2); }

  TRedirectChain(const TRedirectChain&) = delete;
  TRedirectChain& operator=(const TRedirectChain&) = delete;

  // Why a redirect to ATarget may not start now; empty when it may.
  static QString Refusal(const TVeltrixDialogueItem* ATarget)
  {
    for (const QPointer<TVeltrixDialogueItem>& Item : Items())
      if (Item == ATarget)
        return QStringLiteral("would re-enter the redirects in progress");
    // Two entries make one redirect: with 128 entries, 64 are in progress and the next is refused.
    if (Items().size() / 2 >= TVeltrixDialogueItemEvent::MaxRedirectDepth)
      return QStringLiteral("would nest deeper than %1 redirects").arg(TVeltrixDialogueItemEvent::MaxRedirectDepth);
    return {};
  }

private:
  static QList<QPointer<TVeltrixDialogueItem>>& Items()
  {
    thread_local QList<QPointer<TVeltrixDialogueItem>> Chain;
    return Chain;
  }
};

} // namespace

QObject* TVeltrixDialogueItemEvent::GetScopeObject() const
{
  auto* Self = const_cast<TVeltrixDialogueItemEvent*>(this);
  if (FScope.isEmpty())
    return Self;
  // Only the two reserved words ignore case; items are looked up with FScope as written. The words
  // are tested first, so an item identified as "ui" or "self" cannot be reached as a scope, and
  // "ui" without a UI object gives null without trying further.
  const QString Lower = FScope.toLower();
  TVeltrixDialogueItem* Item = DialogueItem();
  if (Lower == u"ui")
    return Item ? Item->UIElement() : nullptr;
  if (Lower == u"self")
    return Self;
  if (TVeltrixDialogue* Owner = Item ? Item->Dialogue() : nullptr)
    if (TVeltrixDialogueItem* Target = Owner->FindItem(FScope))
      return Target;
  TVeltrixDialogueSystem* System = DialogueSystem();
  return System ? System->GetVariable(FScope) : nullptr;
}

void TVeltrixDialogueItemEvent::Execute()
{
  if (!Enabled())
    return;
  // The host's handler may free this event (with its item) or the scope.
  const QPointer<TVeltrixDialogueItemEvent> Self = this;
  // Resolved before the host is called, and null afterwards if the handler freed the object, in
  // which case the method and property actions do nothing.
  const QPointer<QObject> Scope = GetScopeObject();
  bool Handled = false;
  if (TVeltrixDialogueSystem* System = DialogueSystem(); System && System->OnBeginDialogueItemEvent)
    System->OnBeginDialogueItemEvent(this, Scope, Handled);
  if (!Self)
    return;
  // With FIterations 3, the first two executions only count; the third acts, and so does each
  // later one, since the count is not reset here. Executions the host handled count as well. With
  // 0 or less, the event acts each time.
  if (FIterations > 0) {
    ++FIterationCount;
    if (FIterationCount < FIterations)
      Handled = true;
  }
  if (Handled)
    return;

  switch (FKind) {
  case TVeltrixDialogueEventKind::Method: CallMethod(Scope); break;
  case TVeltrixDialogueEventKind::ObjProperty: SetScopeProperty(Scope); break;
  case TVeltrixDialogueEventKind::Redirect: Redirect(); break;
  default: break;
  }
}

void TVeltrixDialogueItemEvent::CallMethod(QObject* AScope)
{
  const QString Name = GetCurrentData();
  // Both keys must be present, yet they are not singled out: the values of all parameters become
  // the arguments, in the order of the map, so the method gets at least two.
  if (!DialogueItem() || !AScope || Name.isEmpty() || !Parameters()->ContainsKey(QStringLiteral("property")) ||
      !Parameters()->ContainsKey(QStringLiteral("value")))
    return;
  QList<TValue> Arguments;
  for (const auto& [Key, Value] : *Parameters())
    Arguments.append(Value);
  const QMetaMethod Method = FindMethod(AScope, Name, Arguments.size());
  if (!Method.isValid())
    return;
  try {
    Invoke(AScope, Method, Arguments);
  } catch (const std::exception& E) {
    qDebug().noquote() << QStringLiteral("failure in event.execute(method) on calling method: \"%1\" - %2")
                            .arg(Name, ErrorMessage(E));
  }
}

void TVeltrixDialogueItemEvent::SetScopeProperty(QObject* AScope)
{
  if (!DialogueItem() || !AScope || Parameters()->IsEmpty())
    return;
  // The first parameter gives the property's name and its new value; further ones are ignored.
  const auto& [Name, Value] = Parameters()->At(0);
  try {
    SetObjectProperty(AScope, Name, Value);
  } catch (const std::exception& E) {
    qDebug().noquote() << QStringLiteral("failure in event.execute(method) on setting property: \"%1\" - %2")
                            .arg(Name, ErrorMessage(E));
  }
}

void TVeltrixDialogueItemEvent::Redirect()
{
  TVeltrixDialogueItem* Item = DialogueItem();
  TVeltrixDialogue* Owner = Item ? Item->Dialogue() : nullptr;
  if (!Owner)
    return;
  TVeltrixDialogueItem* Target = Owner->FindItem(GetCurrentData());
  if (!Target)
    return;
  // StartItem resolves a reference once; a broken one raises there.
  TVeltrixDialogueItem* Landing = Target;
  if (Target->Kind() == TVeltrixDialogueItemKind::Reference)
    if (TVeltrixDialogueItem* Referenced = Owner->FindItem(Target->Reference()))
      Landing = Referenced;

  const QString Refusal = TRedirectChain::Refusal(Landing);
  if (!Refusal.isEmpty()) {
    qDebug().noquote() << QStringLiteral("failure in event.execute(redirect) on starting item: \"%1\" - event \"%2\" of item \"%3\" %4")
                            .arg(Landing->Ident(), Ident(), Item->Ident(), Refusal);
    return;
  }
  // Must live until StartItem returns, so that redirects made inside it see this one. If A
  // redirects to B on begin and B back to A, the chain holds A and B, and the second redirect is
  // refused.
  const TRedirectChain Step(Item, Landing);
  Owner->StartItem(Target);
}
