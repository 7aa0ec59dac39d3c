#pragma once

#include "authoring/DialogueMapGridFrame.h"
#include "dialogue/LanguageMap.h"

// Edits the texts per language of an item (its Text) or an event (its Data);
// other elements have no translations here.
class TVeltrixDialogueTranslationFrame : public TVeltrixDialogueMapGridFrameOf<TVeltrixLanguageMap>
{
  Q_OBJECT

public:
  explicit TVeltrixDialogueTranslationFrame(QWidget* AParent = nullptr);

  // Binds AItem (or nothing) and fills the grid from its map.
  void LoadTranslations(TVeltrixDialogueCustomItem* AItem);
  // Replaces AItem's map by the grid's rows, then reloads. A character is
  // left alone; any class but item, event and character raises EInvalidCast.
  void ApplyTranslations(TVeltrixDialogueCustomItem* AItem);

  QTableWidget* Grd_Translations() const { return Grid(); }
  QLabel* Lbl_TranslationHdr() const { return Header(); }

protected:
  bool CanApply(TVeltrixDialogueCustomItem* AItem) const override;
  TVeltrixLanguageMap* MapOf(TVeltrixDialogueCustomItem* AItem) const override;
  QString ToText(const QString& AValue) const override { return AValue; }
  QString FromText(const QString& AText) const override { return AText; }
  // A language code must be a well-formed tag, or "*" for every language.
  QString RefusedKey(const QString& AKey) const override;
};
