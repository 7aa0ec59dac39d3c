#pragma once

#include <QList>
#include <QPointer>
#include <QString>

class TVeltrixDialogue;
class TVeltrixDialogueCustomItem;
class TVeltrixDialogueSystem;

// Which texts a search looks at besides the identifiers.
enum class TVeltrixFindScope
{
  // The text each element has in the system's language (falling back as playback does).
  CurrentLanguage,
  // Every text of every language the element has.
  AllLanguages
};

// An element a search found, with the dialogue it belongs to. Weak links:
// the model may change while the matches are on show.
struct TVeltrixChartMatch
{
  QPointer<TVeltrixDialogue> Dialogue;
  QPointer<TVeltrixDialogueCustomItem> Element;
};

// The items, characters and events of ASystem whose identifier or text
// contains AQuery, ignoring case: a character's text is its name, an item's
// its text, an event's its data. Dialogues come in the system's order, the
// elements of each in the chart's order: its characters, then each item
// followed by its events and its own items. An empty query finds nothing.
QList<TVeltrixChartMatch> FindChartElements(const TVeltrixDialogueSystem* ASystem, const QString& AQuery,
                                            TVeltrixFindScope AScope);

// The text a match shows beside its identifier: the character's name, the
// item's text or the event's data in the system's language.
QString ChartMatchText(const TVeltrixDialogueCustomItem* AElement);
