/*
 * Searches a dialogue system by walking the element tree of each dialogue and testing an element's
 * identifier first, then its text. FindChartElements drives the search, ForEachElementInChartOrder
 * fixes the order of the matches, and TextContains chooses between the one text ChartMatchText
 * gives and all languages of an element's map. The model is only read.
 */
#include "authoring/ChartFind.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/LanguageMap.h"

#include <vector>

namespace {

bool Contains(const QString& AText, const QString& AQuery)
{
  return AText.contains(AQuery, Qt::CaseInsensitive);
}

bool MapContains(const TVeltrixLanguageMap& AMap, const QString& AQuery)
{
  for (const auto& [Language, Text] : AMap)
    if (Contains(Text, AQuery))
      return true;
  return false;
}

// Whether the element's own text (not its identifier) contains AQuery.
bool TextContains(const TVeltrixDialogueCustomItem* AElement, const QString& AQuery, TVeltrixFindScope AScope)
{
  if (AScope == TVeltrixFindScope::CurrentLanguage)
    return Contains(ChartMatchText(AElement), AQuery);
  if (auto* Item = qobject_cast<const TVeltrixDialogueItem*>(AElement))
    return MapContains(*Item->Text(), AQuery);
  if (auto* Event = qobject_cast<const TVeltrixDialogueItemEvent*>(AElement))
    return MapContains(*Event->Data(), AQuery);
  // Characters get here: a name is one text without a language map, so both scopes test the same
  // string.
  return Contains(ChartMatchText(AElement), AQuery);
}

// Calls AVisit for the characters of ADialogue, then for each item followed
// by its events and its own items. A stack rather than recursion: a
// converted script may nest thousands of items deep.
template <class TVisit>
void ForEachElementInChartOrder(const TVeltrixDialogue* ADialogue, TVisit AVisit)
{
  const TVeltrixDialogueCharacterCollection* Characters = ADialogue->Characters();
  for (int I = 0; I < Characters->Count(); ++I)
    AVisit(Characters->Item(I));
  // Pending holds the collections being walked, outermost first, and Next the index of the next
  // item in each; they are pushed and popped together, so their ends belong to each other.
  std::vector<const TVeltrixDialogueItemCollection*> Pending;
  std::vector<int> Next;
  Pending.push_back(ADialogue->Items());
  Next.push_back(0);
  while (!Pending.empty()) {
    const TVeltrixDialogueItemCollection* Items = Pending.back();
    // The index moves on before the item's own items are pushed, so the walk later resumes at the
    // next sibling. If A holds B and C follows A, the order is A, B, C.
    const int Index = Next.back()++;
    if (Index >= Items->Count()) {
      Pending.pop_back();
      Next.pop_back();
      continue;
    }
    TVeltrixDialogueItem* Item = Items->Item(Index);
    AVisit(Item);
    for (int E = 0; E < Item->Events()->Count(); ++E)
      AVisit(Item->Events()->Item(E));
    // An empty collection is pushed too; the next turn finds index 0 past its end and pops it.
    Pending.push_back(Item->Items());
    Next.push_back(0);
  }
}

} // namespace

QString ChartMatchText(const TVeltrixDialogueCustomItem* AElement)
{
  if (auto* Character = qobject_cast<const TVeltrixDialogueCharacter*>(AElement))
    return Character->Name();
  if (auto* Item = qobject_cast<const TVeltrixDialogueItem*>(AElement))
    return Item->GetCurrentText();
  if (auto* Event = qobject_cast<const TVeltrixDialogueItemEvent*>(AElement))
    return Event->GetCurrentData();
  // A null pointer or another kind of element fails all three casts and has an empty text, which
  // matches no query here because empty queries are turned away earlier.
  return QString();
}

QList<TVeltrixChartMatch> FindChartElements(const TVeltrixDialogueSystem* ASystem, const QString& AQuery,
                                            TVeltrixFindScope AScope)
{
  QList<TVeltrixChartMatch> Matches;
  if (!ASystem || AQuery.isEmpty())
    return Matches;
  const TVeltrixDialogueCollection* Dialogues = ASystem->Dialogues();
  for (int D = 0; D < Dialogues->Count(); ++D) {
    TVeltrixDialogue* Dialogue = Dialogues->Item(D);
    ForEachElementInChartOrder(Dialogue, [&](TVeltrixDialogueCustomItem* AElement) {
      if (Contains(AElement->Ident(), AQuery) || TextContains(AElement, AQuery, AScope))
        Matches.append(TVeltrixChartMatch{Dialogue, AElement});
    });
  }
  return Matches;
}
