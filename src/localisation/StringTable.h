#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class TVeltrixDialogue;
class TVeltrixDialogueItem;
class TVeltrixDialogueItemEvent;
class TVeltrixDialogueSystem;
class TVeltrixLanguageMap;

// One translatable text of a system: an item's text or the data of one of
// its text, image, audio or video events.
struct TVeltrixTranslationUnit
{
  // "DIALOGUE/ITEM", an event's "DIALOGUE/ITEM#EVENT"; a key met again in
  // the same system gets "~2", "~3", ... in the order of the dialogues.
  QString Key;
  QString Dialogue;
  // In the source language, falling back as playback does ("*", "en-us").
  QString Source;
  // In the target language exactly; empty when missing.
  QString Target;
  bool HasTarget = false;
  // For the translator: who speaks, what kind of text, and the line it
  // answers or follows (an event: the text of its item).
  QString Speaker;
  QString Kind;
  QString Context;
  // Where the text lives; the table does not own it.
  TVeltrixLanguageMap* Map = nullptr;
};

// Every translatable text of a system for one pair of languages, in the
// order of the dialogues, each item before its events and its children.
// Only texts that hold a text in some language are listed.
class TVeltrixStringTable
{
public:
  TVeltrixStringTable(const TVeltrixDialogueSystem& ASystem, const QString& ASourceLanguage,
                      const QString& ATargetLanguage);

  const QString& SourceLanguage() const { return FSourceLanguage; }
  const QString& TargetLanguage() const { return FTargetLanguage; }
  const QList<TVeltrixTranslationUnit>& Units() const { return FUnits; }
  // The unit with AKey, or null.
  const TVeltrixTranslationUnit* Find(const QString& AKey) const;

  // The text of AMap that playback shows in ALanguage: ALanguage, "*",
  // "en-us", the first present; empty when none is.
  static QString TextIn(const TVeltrixLanguageMap& AMap, const QString& ALanguage);
  // Whether AMap holds a text that is not empty.
  static bool HasAnyText(const TVeltrixLanguageMap& AMap);
  // Who says AItem: its own display name, else its character's name; empty for narration.
  static QString SpeakerOf(const TVeltrixDialogueItem* AItem);
  // Whether AMap holds a text that is not empty under ALanguage exactly.
  static bool HasTextIn(const TVeltrixLanguageMap& AMap, const QString& ALanguage);
  // Visits the texts a table holds, in its order: each item's text with any
  // text in it (references have none), then its translatable events' texts
  // with any. AEvent is null for the item's own text.
  using TTextVisit = std::function<void(const TVeltrixDialogue* ADialogue, TVeltrixDialogueItem* AItem,
                                        TVeltrixDialogueItemEvent* AEvent, TVeltrixLanguageMap* AText)>;
  static void ForEachText(const TVeltrixDialogueSystem& ASystem, const TTextVisit& AVisit);

private:
  void Add(TVeltrixTranslationUnit AUnit);

  QString FSourceLanguage;
  QString FTargetLanguage;
  QList<TVeltrixTranslationUnit> FUnits;
  QHash<QString, qsizetype> FIndex;
};
