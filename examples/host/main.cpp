// An example host of the Veltrix dialogue engine, built against an installed
// engine only:
//   example_host FILE.dia [CHOICES]
// plays the file's first dialogue on the console, answering its questions with
// CHOICES (a comma-separated list of answer numbers).
#include "ConsoleHost.h"
#include "Player.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueSystem.h"

#include <QCoreApplication>
#include <QTextStream>

namespace {

QTextStream Out(stdout);

// The engine reports events that fail (a method that does not take the call)
// to Qt's debug log; this host shows them among its own lines.
void ShowLog(QtMsgType, const QMessageLogContext&, const QString& AMessage)
{
  Out << "log: " << AMessage << Qt::endl;
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication App(argc, argv);
  const QStringList Args = App.arguments().mid(1);
  if (Args.isEmpty() || Args.size() > 2) {
    QTextStream(stderr) << "usage: example_host FILE.dia [CHOICES]\n";
    return 2;
  }
  qInstallMessageHandler(ShowLog);

  TVeltrixDialogueSystem System;
  TConsoleHost Host(System, Out, Args.value(1).split(u',', Qt::SkipEmptyParts));
  TPlayer Player(5, [&Host](const QString& ALine) { Host.Print(ALine); });
  // Events whose scope is "player" reach this object.
  System.AddVariable(QStringLiteral("player"), &Player);
  try {
    System.LoadFromFile(Args[0]);
    if (System.Dialogues()->Count() == 0) {
      QTextStream(stderr) << Args[0] << ": no dialogue to play\n";
      return 1;
    }
    Host.Play(System.Dialogues()->Item(0));
  } catch (const EVeltrixException& E) {
    QTextStream(stderr) << Args[0] << ": error: " << E.Message() << "\n";
    return 1;
  }
  Out << "player: " << Player.Coins() << " coins, on the " << Player.Place() << Qt::endl;
  return 0;
}
