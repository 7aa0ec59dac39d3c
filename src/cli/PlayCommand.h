#pragma once

#include <QString>
#include <QStringList>
#include <memory>

class TVeltrixTerminal;

// "veltrix play": plays one dialogue of a file as an interactive host would,
// showing a person the current question or flow text and its answers, or
// printing the transcript of every notification.
class TVeltrixPlayCommand
{
public:
  struct TOptions
  {
    QString File;
    QString Dialogue;    // identifier; empty: the first dialogue
    QString Language;    // language code; empty: the file's default
    QStringList Choices; // "N", "skip", "wait", consumed whenever input is needed
    bool Transcript = false;
    bool Realtime = false;
  };

  explicit TVeltrixPlayCommand(TVeltrixTerminal& ATerminal);
  ~TVeltrixPlayCommand();

  // Exit status: 0 when the dialogue stopped, the player quit or input ran
  // out; 1 for a bad choice, an unknown dialogue or language, or an error.
  int Run(const TOptions& AOptions);

private:
  class TSession;
  TVeltrixTerminal& FTerminal;
};
