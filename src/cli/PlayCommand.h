#pragma once

#include <QString>
#include <QList>
#include <QStringList>
#include <QVariant>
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
    QStringList Choices; // "N", "skip", "next", "wait", consumed whenever input is needed
    bool Transcript = false;
    bool Realtime = false;
    // Display times that may run out in a row without a choice in between.
    int MaxSteps = 10000;
    // The properties of the variable "state" before the play: name, value.
    QList<std::pair<QString, QVariant>> State;
  };

  // Reads one --set argument, "state.NAME=VALUE" (the value a number, true or
  // false, or a text); false with AError set when it is not of that form.
  static bool ParseSetting(const QString& AText, std::pair<QString, QVariant>& ASetting, QString& AError);

  // Exit status of a run stopped by MaxSteps.
  static constexpr int StepLimitStatus = 3;

  explicit TVeltrixPlayCommand(TVeltrixTerminal& ATerminal);
  ~TVeltrixPlayCommand();

  // Exit status: 0 when the dialogue stopped, the player quit or input ran
  // out; 1 for a bad choice, an unknown dialogue or language, an error, or an
  // event that failed on the way (each one reported, the play going on);
  // StepLimitStatus when MaxSteps display times ran out without input.
  int Run(const TOptions& AOptions);

private:
  class TSession;
  TVeltrixTerminal& FTerminal;
};
