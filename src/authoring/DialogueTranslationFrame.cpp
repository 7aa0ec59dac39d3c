/*
 * Fits the general map grid to texts per language. The constructor hands the base its captions,
 * preset row and messages, and loading and applying go straight to the base's LoadMap and
 * ApplyMap. The overrides supply what differs here: which map an element offers, whether it can
 * take the rows, and which keys are refused.
 */
#include "authoring/DialogueTranslationFrame.h"

#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"

// The captions are matched by position, so their order must follow the members of TCaptions. The
// %1 in the last message stays open for the repeated code.
TVeltrixDialogueTranslationFrame::TVeltrixDialogueTranslationFrame(QWidget* AParent)
  : TVeltrixDialogueMapGridFrameOf(
      TCaptions{
        QStringLiteral("Translations"),
        QStringLiteral("LANGUAGE"),
        QStringLiteral("Type in language code (f.e. \"en-us\") ..."),
        {QStringLiteral("Language-Code"), QStringLiteral("Text")},
        {QStringLiteral("en-us"), QString()},
        QStringLiteral("Do you really want to remove this translation?\r\n(Caution changes will be immediatly applied!)"),
        QStringLiteral("Do you really want to clear all translations?\r\n(Caution changes will be immediatly applied!)"),
        QStringLiteral("invalid translations - language code \"%1\" is given twice"),
      },
      AParent)
{
}

void TVeltrixDialogueTranslationFrame::LoadTranslations(TVeltrixDialogueCustomItem* AItem)
{
  LoadMap(AItem);
}

void TVeltrixDialogueTranslationFrame::ApplyTranslations(TVeltrixDialogueCustomItem* AItem)
{
  ApplyMap(AItem);
}

// Null means the element has no translations, which also holds for a null AItem, as both casts
// then fail.
TVeltrixLanguageMap* TVeltrixDialogueTranslationFrame::MapOf(TVeltrixDialogueCustomItem* AItem) const
{
  if (auto* Item = qobject_cast<TVeltrixDialogueItem*>(AItem))
    return Item->Text();
  if (auto* Event = qobject_cast<TVeltrixDialogueItemEvent*>(AItem))
    return Event->Data();
  return nullptr;
}

bool TVeltrixDialogueTranslationFrame::CanApply(TVeltrixDialogueCustomItem* AItem) const
{
  // Having a map is the test, so a class added to MapOf is accepted here too. What has none is
  // refused quietly if it is a character and raises otherwise, null included.
  if (MapOf(AItem))
    return true;
  if (qobject_cast<TVeltrixDialogueCharacter*>(AItem))
    return false;
  throw EInvalidCast(QStringLiteral("invalid type for AItem in TVeltrixDialogueTranslationFrame.ApplyTranslations"));
}

QString TVeltrixDialogueTranslationFrame::RefusedKey(const QString& AKey) const
{
  // An empty result accepts the key; "*" is let through by name, ahead of the tag check.
  if (AKey == u"*" || IsWellFormedLanguageTag(AKey))
    return QString();
  return QStringLiteral("invalid language - \"%1\" is not a well-formed language tag").arg(AKey);
}
