#pragma once

#include <QList>
#include <QString>

// How much a finding matters: errors break playback, warnings are very
// likely mistakes, notes only point at something worth a look.
enum class TVeltrixFindingSeverity
{
  Error,
  Warning,
  Note
};

// "error", "warning", "note".
QString FindingSeverityName(TVeltrixFindingSeverity ASeverity);

// One thing the validator found in a dialogue. Element names the item, event
// or character concerned (by identifier; the dialogue's own identifier for
// findings about the whole dialogue), and Path finds it even where
// identifiers repeat or are empty: the 1-based positions of the items from the
// dialogue down, "/"-separated, and for an event "#" and its position in the
// item ("2/1#3"); empty for the dialogue itself.
struct TVeltrixDialogueFinding
{
  TVeltrixFindingSeverity Severity = TVeltrixFindingSeverity::Warning;
  QString Kind;
  QString Dialogue;
  QString Element;
  QString Path;
  QString Message;

  friend bool operator==(const TVeltrixDialogueFinding&, const TVeltrixDialogueFinding&) = default;
};

using TVeltrixDialogueFindings = QList<TVeltrixDialogueFinding>;
