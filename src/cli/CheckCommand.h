#pragma once

#include <QStringList>

class TVeltrixTerminal;
class TVeltrixDialogueSystem;
struct TVeltrixSystemCounts;

// "veltrix check": loads each file into a new system, reports its size and
// what the dialogue validator finds in it.
class TVeltrixCheckCommand
{
public:
  struct TOptions
  {
    QStringList Files;
    // Warnings fail the check too.
    bool Strict = false;
    // Every kind of finding in the text form, notes included; without it the
    // text shows the kinds the tool has always shown.
    bool All = false;
    // One JSON document with every finding in place of the text form.
    bool Json = false;
    // Languages whose missing texts are warned about.
    QStringList Languages;
  };

  explicit TVeltrixCheckCommand(TVeltrixTerminal& ATerminal) : FTerminal(ATerminal) {}

  // Exit status: 1 when a file failed or had errors (with Strict: or
  // warnings among the findings shown), else 0.
  int Run(const TOptions& AOptions);

  static TVeltrixSystemCounts Count(const TVeltrixDialogueSystem& ASystem);
  // "D dialogues, C characters, I items, E events".
  static QString Summary(const TVeltrixSystemCounts& ACounts);

private:
  TVeltrixTerminal& FTerminal;
};
