/*
 * Gives each test a fresh dialogue system with one dialogue, and helpers that add an element to
 * its parent's collection, fill in its main fields and return the raw pointer. An item returned by
 * one call can be the parent in the next, so trees can be built by nesting calls. The elements
 * belong to the tree; a test deletes one only to see what removal does.
 */
#pragma once

#include "core/QtPrinters.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"

#include <gtest/gtest.h>
#include <memory>

// A system with one dialogue, and short ways to grow a tree under it.
class DialogueFixture : public testing::Test
{
protected:
  std::unique_ptr<TVeltrixDialogueSystem> System = std::make_unique<TVeltrixDialogueSystem>();
  // Must stay below System, because members are initialised in declaration order. The system owns
  // the dialogue, so this pointer is stale once a test deletes it or clears the dialogues.
  TVeltrixDialogue* Dialogue = System->Dialogues()->AddDialogue();

  static TVeltrixDialogueItem* AddItem(TVeltrixDialogueParentItem* AParent, const QString& AId,
                                       TVeltrixDialogueItemKind AKind = TVeltrixDialogueItemKind::Flow,
                                       bool AEnabled = true)
  {
    TVeltrixDialogueItem* Item = AParent->Items()->AddItem();
    Item->SetIdent(AId);
    Item->SetKind(AKind);
    Item->SetEnabled(AEnabled);
    return Item;
  }

  static TVeltrixDialogueItemEvent* AddEvent(TVeltrixDialogueItem* AItem, const QString& AId,
                                             TVeltrixDialogueEventTrigger ATrigger, bool AEnabled = true)
  {
    TVeltrixDialogueItemEvent* Event = AItem->Events()->AddEvent();
    Event->SetIdent(AId);
    Event->SetTrigger(ATrigger);
    Event->SetEnabled(AEnabled);
    return Event;
  }

  static TVeltrixDialogueCharacter* AddCharacter(TVeltrixDialogue* ADialogue, const QString& AId,
                                                 const QString& AName)
  {
    TVeltrixDialogueCharacter* Character = ADialogue->Characters()->AddCharacter();
    Character->SetIdent(AId);
    Character->SetName(AName);
    return Character;
  }

  // Keeps the order of the list, so comparing the result checks order as well as content.
  static QStringList Idents(const QList<TVeltrixDialogueItem*>& AItems)
  {
    QStringList Out;
    for (const TVeltrixDialogueItem* Item : AItems)
      Out << Item->Ident();
    return Out;
  }
};
