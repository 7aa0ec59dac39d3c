#pragma once

#include "dialogue/DialogueFinding.h"

class TVeltrixDialogueParameterizedItem;
class TVeltrixDialogueSystem;

// The kinds of finding, as they appear in reports and in the parameters that
// silence them.
namespace VeltrixFindingKind {
inline constexpr char EmptyIdentifier[] = "empty-identifier";
inline constexpr char DuplicateIdentifier[] = "duplicate-identifier";
inline constexpr char MissingReference[] = "missing-reference";
inline constexpr char ReferenceToReference[] = "reference-to-reference";
inline constexpr char MissingCharacter[] = "missing-character";
inline constexpr char MissingRedirectTarget[] = "missing-redirect-target";
inline constexpr char RedirectCycle[] = "redirect-cycle";
inline constexpr char TimedCycle[] = "timed-cycle";
inline constexpr char QuestionWithoutAnswers[] = "question-without-answers";
inline constexpr char EndsDialogue[] = "ends-dialogue";
inline constexpr char Unreachable[] = "unreachable";
inline constexpr char MissingText[] = "missing-text";
inline constexpr char EmptyEventData[] = "empty-event-data";
inline constexpr char ConditionSyntax[] = "condition-syntax";
inline constexpr char MissingVisitedItem[] = "missing-visited-item";
} // namespace VeltrixFindingKind

// Checks a dialogue system for what would go wrong, or look wrong, in
// playback. Every check is linear in the size of a dialogue and no walk
// recurses, so very large and very deep systems are checked quickly.
//
// An element silences findings about itself with a parameter that is true
// ("True", 1): "check-ignore:KIND" silences that kind, "check-ignore" every
// kind. Findings about the whole dialogue (identifiers used twice) are
// silenced on the dialogue, a cycle on the item it is reported at.
class TVeltrixDialogueValidator
{
public:
  // The findings of every dialogue in order: per dialogue those of its
  // items and events in depth-first order, then identifiers used twice,
  // redirect cycles, timed cycles, and then the other kinds.
  static TVeltrixDialogueFindings Validate(const TVeltrixDialogueSystem& ASystem);

  // The kinds that `veltrix check` shows without being asked: those of the
  // first checks, and those about conditions, which files written before
  // them cannot have; the others are shown on request.
  static bool IsClassicKind(const QString& AKind);

  // The element a finding is about (found by its dialogue and path), or
  // nullptr when the system no longer holds it.
  static TVeltrixDialogueParameterizedItem* Locate(const TVeltrixDialogueSystem& ASystem,
                                                   const TVeltrixDialogueFinding& AFinding);
};
