/*
 * Builds one dialogue with the varied input that localisation has to cope with: texts in one
 * language or several, a text under "*", events with data, and an item without any text. The
 * constructor fills the tree from the top down, because each item is added to an owner that must
 * exist already, and keeps pointers to the items and the event for use in tests.
 */
#pragma once

#include "DialogueFixture.h"

// A small tavern scene: a question with its answers, a flow text after an
// answer, an audio and a text event, a reference and a repeated identifier.
class LocalisationFixture : public DialogueFixture
{
protected:
  LocalisationFixture()
  {
    Dialogue->SetIdent("inn");
    AddCharacter(Dialogue, "c_host", "Host");
    Question = AddItem(Dialogue, "q", TVeltrixDialogueItemKind::Question);
    Question->SetCharacter("c_host");
    Question->Text()->AddOrSetValue("en-us", "What will it be?");
    Question->Text()->AddOrSetValue("de-de", "Was darf es sein?");
    Ale = AddItem(Question, "a_ale", TVeltrixDialogueItemKind::Answer);
    Ale->Text()->AddOrSetValue("en-us", "An ale, please.");
    Ale->Text()->AddOrSetValue("fr-fr", "Une bière, s'il vous plaît.");
    Water = AddItem(Question, "a_water", TVeltrixDialogueItemKind::Answer);
    Water->Text()->AddOrSetValue("*", "Water.");
    Served = AddItem(Ale, "f_served", TVeltrixDialogueItemKind::Flow);
    Served->SetCharacter("c_host");
    Served->Text()->AddOrSetValue("en-us", "Here you go.");
    Voice = AddEvent(Served, "e_voice", TVeltrixDialogueEventTrigger::OnBegin);
    Voice->SetKind(TVeltrixDialogueEventKind::Audio);
    Voice->Data()->AddOrSetValue("en-us", "served_en.ogg");
    Voice->Data()->AddOrSetValue("fr-fr", "served_fr.ogg");
    auto* Method = AddEvent(Served, "e_method", TVeltrixDialogueEventTrigger::OnBegin);
    Method->SetKind(TVeltrixDialogueEventKind::Method);
    Method->Data()->AddOrSetValue("*", "Pour");
    AddItem(Served, "r_back", TVeltrixDialogueItemKind::Reference)->SetReference("q");
    // The question above has the same identifier and the same owner, so "q" alone does not tell
    // the two apart.
    Again = AddItem(Dialogue, "q", TVeltrixDialogueItemKind::Flow);
    Again->Text()->AddOrSetValue("en-us", "Come again!");
    AddItem(Dialogue, "silent", TVeltrixDialogueItemKind::Flow);
  }

  // Set by the constructor and not deleted by this class.
  TVeltrixDialogueItem* Question;
  TVeltrixDialogueItem* Ale;
  TVeltrixDialogueItem* Water;
  TVeltrixDialogueItem* Served;
  TVeltrixDialogueItemEvent* Voice;
  TVeltrixDialogueItem* Again;
};
