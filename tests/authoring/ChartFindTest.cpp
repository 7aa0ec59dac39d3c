/*
 * Checks the search for chart elements on a small system of two dialogues built in memory. The
 * helpers fill in items, events and characters, and the fixture's Found sets the language, runs
 * the search and turns each match into "dialogue/element". One table then covers what is searched,
 * in which languages and in which order, and the last test compares the text shown for each match.
 */
#include "authoring/ChartFind.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/LanguageMap.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {

using TTexts = std::initializer_list<std::pair<const char*, const char*>>;

void SetTexts(TVeltrixLanguageMap* AMap, TTexts ATexts)
{
  // A language code of "*" marks a text meant for any language; it goes into the map as a key like
  // the others.
  for (const auto& [Language, Text] : ATexts)
    AMap->AddOrSetValue(QString::fromUtf8(Language), QString::fromUtf8(Text));
}

TVeltrixDialogueItem* AddItem(TVeltrixDialogueItemCollection* AItems, const char* AIdent, TTexts ATexts)
{
  TVeltrixDialogueItem* Item = AItems->AddItem();
  Item->SetIdent(QString::fromUtf8(AIdent));
  SetTexts(Item->Text(), ATexts);
  return Item;
}

void AddEvent(TVeltrixDialogueItem* AItem, const char* AIdent, TTexts AData)
{
  TVeltrixDialogueItemEvent* Event = AItem->Events()->AddEvent();
  Event->SetIdent(QString::fromUtf8(AIdent));
  SetTexts(Event->Data(), AData);
}

// Each dialogue gets exactly one character, whose name differs from its identifier, so a match by
// name can be told from a match by identifier.
TVeltrixDialogue* AddDialogue(TVeltrixDialogueSystem& ASystem, const char* AIdent, const char* ACharacter,
                              const char* AName)
{
  TVeltrixDialogue* Dialogue = ASystem.Dialogues()->AddDialogue();
  Dialogue->SetIdent(QString::fromUtf8(AIdent));
  TVeltrixDialogueCharacter* Character = Dialogue->Characters()->AddCharacter();
  Character->SetIdent(QString::fromUtf8(ACharacter));
  Character->SetName(QString::fromUtf8(AName));
  return Dialogue;
}

// Two dialogues; in the first the items are added so that the model's
// depth-first order differs from the order they were created in.
class TChartFind : public testing::Test
{
public:
  TChartFind()
  {
    TVeltrixDialogue* Inn = AddDialogue(System, "inn", "c_host", "Greta");
    TVeltrixDialogueItem* Start =
      AddItem(Inn->Items(), "q_start", {{"en-us", "Welcome, traveller"}, {"de-de", "Willkommen, Reisender"}});
    // f_end is created before a_ale and f_pour, yet the search must give q_start, e_bell, a_ale,
    // f_pour, f_end. A search in order of creation would put f_end second among the items, and
    // e_bell, added last, at the end.
    AddItem(Inn->Items(), "f_end", {{"en-us", "Goodbye"}});
    TVeltrixDialogueItem* Ale = AddItem(Start->Items(), "a_ale", {{"en-us", "An ale, please"}, {"de-de", "Ein Bier, bitte"}});
    AddItem(Ale->Items(), "f_pour", {{"*", "Greta pours the ale"}});
    AddEvent(Start, "e_bell", {{"*", "bell.wav"}});

    TVeltrixDialogue* Stage = AddDialogue(System, "stage", "c_bard", "Lute Player");
    TVeltrixDialogueItem* Song = AddItem(Stage->Items(), "q_song", {{"en-us", "A song about GRETA?"}});
    AddEvent(Song, "e_tune", {{"en-us", "tune.ogg"}, {"de-de", "melodie.ogg"}});
  }

  // "dialogue/element" for each match, in the order found.
  QStringList Found(const char* AQuery, TVeltrixFindScope AScope, const char* ALanguage = "en-us") const
  {
    // The language is a property of the system, not an argument of the search, so it is set on
    // each call and no case inherits that of the case before.
    System.SetLanguage(LanguageCodeToIndex(QString::fromUtf8(ALanguage)));
    QStringList Result;
    for (const TVeltrixChartMatch& Match : FindChartElements(&System, QString::fromUtf8(AQuery), AScope))
      Result << Match.Dialogue->Ident() + QLatin1Char('/') + Match.Element->Ident();
    return Result;
  }

  // Mutable because Found is const but has to set the language.
  mutable TVeltrixDialogueSystem System;
};

constexpr auto Current = TVeltrixFindScope::CurrentLanguage;
constexpr auto All = TVeltrixFindScope::AllLanguages;

TEST_F(TChartFind, FindsByIdentifierOrTextIgnoringCaseInChartOrder)
{
  // Each identifier in the fixture contains an underscore, so the query "_" lists all elements and
  // shows the full order. "welcome" finds nothing in German because q_start has a German text that
  // hides the English one, while "goodbye" finds f_end, which has no German text and falls back to
  // English.
  const struct
  {
    const char* Name;
    const char* Query;
    TVeltrixFindScope Scope;
    const char* Language;
    QStringList Expected;
  } Cases[] = {
    // Every element: characters first, then each item, its events, its own items.
    {"order", "_", Current, "en-us",
     {"inn/c_host", "inn/q_start", "inn/e_bell", "inn/a_ale", "inn/f_pour", "inn/f_end", "stage/c_bard",
      "stage/q_song", "stage/e_tune"}},
    {"by identifier", "Q_", Current, "en-us", {"inn/q_start", "stage/q_song"}},
    {"identifier or text", "ale", Current, "en-us", {"inn/a_ale", "inn/f_pour"}},
    {"character by name, texts in any case", "greta", Current, "en-us",
     {"inn/c_host", "inn/f_pour", "stage/q_song"}},
    {"a character's name in any language", "lute", All, "de-de", {"stage/c_bard"}},
    {"text of another language not searched", "bier", Current, "en-us", {}},
    {"text of the current language", "bier", Current, "de-de", {"inn/a_ale"}},
    {"current language hides the English text", "welcome", Current, "de-de", {}},
    {"all languages", "bier", All, "en-us", {"inn/a_ale"}},
    {"a text for any language", "pours", Current, "de-de", {"inn/f_pour"}},
    {"falls back to English as playback does", "goodbye", Current, "de-de", {"inn/f_end"}},
    {"event by data", "wav", Current, "en-us", {"inn/e_bell"}},
    {"event data of the current language", "melodie", Current, "de-de", {"stage/e_tune"}},
    {"event data of another language", "melodie", Current, "en-us", {}},
    {"event data in all languages", "melodie", All, "en-us", {"stage/e_tune"}},
    {"dialogues are not elements found", "stage", All, "en-us", {}},
    {"none found", "xyz", All, "en-us", {}},
    {"empty query", "", All, "en-us", {}},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The lists are compared in order, so the right matches in the wrong sequence fail too.
    EXPECT_EQ(Found(Case.Query, Case.Scope, Case.Language), Case.Expected);
  }
}

TEST_F(TChartFind, FindsNothingWithoutASystem)
{
  // Without a system the result is an empty list, so a caller needs no check of its own.
  EXPECT_TRUE(FindChartElements(nullptr, QStringLiteral("a"), All).isEmpty());
}

TEST_F(TChartFind, MatchTextIsWhatTheElementShowsInTheCurrentLanguage)
{
  System.SetLanguage(LanguageCodeToIndex(QStringLiteral("de-de")));
  const QList<TVeltrixChartMatch> Matches = FindChartElements(&System, QStringLiteral("_"), Current);
  QStringList Texts;
  for (const TVeltrixChartMatch& Match : Matches)
    Texts << ChartMatchText(Match.Element);
  // Same order as the search by "_" above. A character shows its name, an item its text, an event
  // its data. Where German is lacking, the text for any language ("Greta pours the ale") or the
  // English one ("Goodbye") stands in.
  EXPECT_EQ(Texts, QStringList({"Greta", "Willkommen, Reisender", "bell.wav", "Ein Bier, bitte",
                                "Greta pours the ale", "Goodbye", "Lute Player", "A song about GRETA?",
                                "melodie.ogg"}));
}

} // namespace
