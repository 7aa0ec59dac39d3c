#pragma once

#include <QStringList>

class TVeltrixTerminal;
class TVeltrixDialogueSystem;

// "veltrix check": loads each file into a new system, reports its size and
// what looks broken in it.
class TVeltrixCheckCommand
{
public:
  explicit TVeltrixCheckCommand(TVeltrixTerminal& ATerminal) : FTerminal(ATerminal) {}

  // Exit status: 1 when a file failed (or, with AStrict, had warnings), else 0.
  int Run(const QStringList& AFiles, bool AStrict);

  // "D dialogues, C characters, I items, E events".
  static QString Summary(const TVeltrixDialogueSystem& ASystem);
  // One text per suspicious spot, in the order of the file.
  static QStringList Warnings(const TVeltrixDialogueSystem& ASystem);

private:
  TVeltrixTerminal& FTerminal;
};
