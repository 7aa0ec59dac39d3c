#include "dialogue/DialogueItemEvent.h"

#include "dialogue/DialogueItem.h"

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
  auto* Dest = static_cast<TVeltrixDialogueItemEvent*>(ADest);
  Dest->FOwnerEvent = FOwnerEvent;
  Dest->FKind = FKind;
  Dest->FTrigger = FTrigger;
  Dest->FScope = FScope;
  Dest->FIterations = FIterations;
  Dest->FIterationCount = FIterationCount;
  for (const auto& [Language, Text] : *FData)
    Dest->FData->Add(Language, Text);
}
