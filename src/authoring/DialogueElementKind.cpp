/*
 * Sorts dialogue elements into the chart's kinds by class inheritance, so an instance of a derived
 * class counts as its base's kind; the object overload only fetches the class and hands it to the
 * other.
 */
#include "authoring/DialogueElementKind.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"

TDialogueElementKind DialogueElementKind(const QMetaObject* AClass)
{
  if (!AClass)
    return TDialogueElementKind::Other;
  if (AClass->inherits(&TVeltrixDialogueItem::staticMetaObject))
    return TDialogueElementKind::Item;
  if (AClass->inherits(&TVeltrixDialogueItemEvent::staticMetaObject))
    return TDialogueElementKind::Event;
  if (AClass->inherits(&TVeltrixDialogueCharacter::staticMetaObject))
    return TDialogueElementKind::Character;
  if (AClass->inherits(&TVeltrixDialogue::staticMetaObject))
    return TDialogueElementKind::Dialogue;
  return TDialogueElementKind::Other;
}

TDialogueElementKind DialogueElementKind(const QObject* AElement)
{
  // A null element travels on as a null class, which the other overload turns into Other.
  return DialogueElementKind(AElement ? AElement->metaObject() : nullptr);
}
