#pragma once

#include "dialogue/DialogueFinding.h"

#include <QList>
#include <QString>

class TVeltrixDialogueSystem;

// How far each language of a system is translated.
struct TVeltrixLanguageCount
{
  QString Language;
  // Translatable texts with a text in the language (a text for any
  // language, "*", counts), and those without.
  int Present = 0;
  int Missing = 0;
  // Words of the source texts of the missing ones: what is left to translate.
  int MissingWords = 0;
};

class TVeltrixLanguageStatistics
{
public:
  // One count per language of ALanguages, over the texts of the string table.
  static QList<TVeltrixLanguageCount> Count(const TVeltrixDialogueSystem& ASystem, const QStringList& ALanguages,
                                            const QString& ASourceLanguage);
  // Translatable texts and their words in ASourceLanguage (with playback's fallback).
  static int Texts(const TVeltrixDialogueSystem& ASystem);
  static int SourceWords(const TVeltrixDialogueSystem& ASystem, const QString& ASourceLanguage);
  // A warning of the kind MissingTranslationKind for every translatable
  // text without a text in one of ALanguages ("*" serves them all).
  static TVeltrixDialogueFindings MissingTexts(const TVeltrixDialogueSystem& ASystem, const QStringList& ALanguages);
  static constexpr char MissingTranslationKind[] = "missing-translation";
  // Runs of letters, digits and marks between spaces and punctuation.
  static int Words(const QString& AText);
};
