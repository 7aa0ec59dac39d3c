/*
 * Turns the command line into a call of one command, and its result into the process exit status.
 * main() takes off the first word and passes the rest to the matching function, which fills an
 * options struct, checks it and hands it to a command object; resave alone does its work here. No
 * file is loaded before the arguments have passed these checks, so a wrong command line ends
 * through Fail() with status 2. The terminal object made in main() is shared by all of these
 * functions.
 */
#include "cli/CheckCommand.h"
#include "cli/PlayCommand.h"
#include "cli/StringsCommand.h"
#include "cli/Terminal.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/LanguageMap.h"

#include <QCoreApplication>

namespace {

// Written by hand and not derived from the parsers below, so a new or changed option has to be
// entered here as well. The raw string prints line breaks and indentation just as they stand.
const char* const Usage = R"(usage:
  veltrix check [--strict] [--all] [--format text|json] [--languages CODE,...] FILE...
      Loads each dialogue file and reports its size and suspicious spots.
      The text form (the default) shows references, speakers and redirects
      that name nothing, identifiers used twice, stalls and loops, item
      conditions that do not parse or count the visits of nothing; --all
      adds questions without answers, unreachable items, missing texts,
      method and property events without data, and notes on branches that
      end the dialogue. --format json prints every finding of every file as
      one JSON document on standard output instead. --languages warns
      about every text that has none in one of the languages given.
      Exit status 1 when a file fails to load or has errors (with --strict:
      or warnings among the findings reported).
  veltrix play FILE [--dialogue ID] [--language CODE] [--choose LIST] [--transcript]
                    [--realtime] [--max-steps N] [--set state.NAME=VALUE]...
      Plays one dialogue (the first, or the one named). Choices:
        N         picks the N-th answer shown
        skip, s   skips the current flow text and the flow texts that follow it
                  as first items, and starts the first item that is not a flow
                  text (the sandbox's Skip); where the chain ends in a flow
                  text, the dialogue ends
        next, n   starts the first item of the current flow text, whatever its
                  kind, or ends the dialogue when it has none (skip and next
                  only while a flow text is current)
        wait, w   lets time run to the next display time
        q         quits
      --choose gives them as a comma-separated list; --transcript prints one
      line per playback notification; display times pass at once unless
      --realtime. Without input, at most N display times (default 10000) run
      out in a row before the play stops (--max-steps N). --set gives the
      variable "state", which item conditions read (state.gold >= 10) and
      property events write, a property before the play: a number, true or
      false, or a text ('10' in quotes is a text); repeat it for more.
      Exit status 0 when the dialogue ended, the player quit or input ran out;
      1 for a bad choice, a file that does not load, or an event that failed
      (reported as it happens, the play going on); 2 for a wrong command line;
      3 when stopped by --max-steps.
  veltrix resave IN OUT
      Loads IN and saves it as OUT in the normalised layout.
  veltrix strings export FILE --target CODE [--source CODE] [--format xliff|csv] [-o OUT]
      Writes every translatable text (item texts; text, image, audio and
      video event data) with its key, the source text (default en-us, with
      playback's fallback), the target language's text and notes for the
      translator, as XLIFF 1.2 or CSV (the format from OUT's name unless
      given; XLIFF by default), to OUT or standard output.
  veltrix strings import FILE TRANSLATED [-o OUT] [--dry-run] [--force]
      Writes the targets of a translated XLIFF or CSV file into FILE (or
      OUT) and reports what was updated, unchanged, skipped as empty, or
      not applied: unknown keys, and stale entries whose source text changed
      since the export (applied with --force). --dry-run writes nothing.
  veltrix strings stats FILE [--source CODE]
      Per language: texts present and missing, words left to translate.
  veltrix strings voice FILE --language CODE [-o OUT.csv]
      The voice-over script: one CSV row per spoken line in playback order
      (dialogue, item, speaker, line, audio file for the language).
  veltrix --help | --version)";

// Returns the status for a wrong command line, so a parser can report and leave in one statement:
// return Fail(...).
int Fail(TVeltrixTerminal& ATerminal, const QString& AMessage)
{
  ATerminal.Err(QStringLiteral("veltrix: %1").arg(AMessage));
  ATerminal.Err(QStringLiteral("try 'veltrix --help'"));
  return 2;
}

// Options and file names may come in any order, as nothing runs until the whole list has been
// read. A repeated option that takes a value replaces the earlier one.
int Check(TVeltrixTerminal& ATerminal, const QStringList& AArgs)
{
  TVeltrixCheckCommand::TOptions Options;
  for (qsizetype I = 0; I < AArgs.size(); ++I) {
    const QString& Arg = AArgs[I];
    if (Arg == u"--strict") {
      Options.Strict = true;
    } else if (Arg == u"--all") {
      Options.All = true;
    } else if (Arg == u"--format") {
      if (I + 1 >= AArgs.size())
        return Fail(ATerminal, QStringLiteral("%1 needs a value").arg(Arg));
      const QString& Value = AArgs[++I];
      if (Value != u"text" && Value != u"json")
        return Fail(ATerminal, QStringLiteral("--format is text or json, not \"%1\"").arg(Value));
      Options.Json = Value == u"json";
    } else if (Arg == u"--languages") {
      if (I + 1 >= AArgs.size())
        return Fail(ATerminal, QStringLiteral("%1 needs a value").arg(Arg));
      // Empty parts are dropped, so "en-us,,de-de" gives two codes.
      Options.Languages = AArgs[++I].split(u',', Qt::SkipEmptyParts);
      for (const QString& Code : Options.Languages)
        if (!IsWellFormedLanguageTag(Code))
          return Fail(ATerminal, QStringLiteral("--languages: \"%1\" is not a well-formed language tag").arg(Code));
    } else if (Arg.startsWith(u"--")) {
      // Only a double dash marks an option here; an argument such as -x is taken as a file name.
      return Fail(ATerminal, QStringLiteral("unknown option %1").arg(Arg));
    } else {
      Options.Files << Arg;
    }
  }
  if (Options.Files.isEmpty())
    return Fail(ATerminal, QStringLiteral("check needs at least one file"));
  return TVeltrixCheckCommand(ATerminal).Run(Options);
}

// Reads the arguments as Check() does, but accepts a single file. What is not given keeps the
// default of the options struct.
int Play(TVeltrixTerminal& ATerminal, const QStringList& AArgs)
{
  TVeltrixPlayCommand::TOptions Options;
  for (qsizetype I = 0; I < AArgs.size(); ++I) {
    const QString& Arg = AArgs[I];
    if (Arg == u"--transcript") {
      Options.Transcript = true;
    } else if (Arg == u"--realtime") {
      Options.Realtime = true;
    } else if (Arg == u"--dialogue" || Arg == u"--language" || Arg == u"--choose" || Arg == u"--max-steps" ||
               Arg == u"--set") {
      if (I + 1 >= AArgs.size())
        return Fail(ATerminal, QStringLiteral("%1 needs a value").arg(Arg));
      const QString& Value = AArgs[++I];
      if (Arg == u"--dialogue") {
        Options.Dialogue = Value;
      } else if (Arg == u"--language") {
        Options.Language = Value;
      } else if (Arg == u"--choose") {
        // "1,skip,,2" becomes the three choices 1, skip and 2, in that order.
        Options.Choices = Value.split(u',', Qt::SkipEmptyParts);
      } else if (Arg == u"--set") {
        std::pair<QString, QVariant> Setting;
        QString Error;
        if (!TVeltrixPlayCommand::ParseSetting(Value, Setting, Error))
          return Fail(ATerminal, Error);
        // Settings add up in the order given, unlike the other options with a value, where the
        // last one wins.
        Options.State.append(Setting);
      } else {
        bool Ok = false;
        // Text that is no number, or one too large for an int, clears Ok. "0" converts well and is
        // caught by the lower bound instead.
        Options.MaxSteps = Value.toInt(&Ok);
        if (!Ok || Options.MaxSteps < 1)
          return Fail(ATerminal, QStringLiteral("--max-steps needs a positive number, not \"%1\"").arg(Value));
      }
    } else if (Arg.startsWith(u"--")) {
      return Fail(ATerminal, QStringLiteral("unknown option %1").arg(Arg));
    } else if (Options.File.isEmpty()) {
      // An empty File means that none has been named yet; the next plain argument then falls
      // through to the error below.
      Options.File = Arg;
    } else {
      return Fail(ATerminal, QStringLiteral("play takes one file"));
    }
  }
  if (Options.File.isEmpty())
    return Fail(ATerminal, QStringLiteral("play needs a file"));
  return TVeltrixPlayCommand(ATerminal).Run(Options);
}

// Takes no options: exactly two arguments, input first.
int Resave(TVeltrixTerminal& ATerminal, const QStringList& AArgs)
{
  if (AArgs.size() != 2)
    return Fail(ATerminal, QStringLiteral("resave needs an input and an output file"));
  try {
    TVeltrixDialogueSystem System;
    // The load comes first, so an input that cannot be read raises before the output is written.
    System.LoadFromFile(AArgs[0]);
    System.SaveToFile(AArgs[1]);
  } catch (const EVeltrixException& E) {
    ATerminal.FileError(AArgs[0], E);
    // Status 1 stands for a file that failed, apart from the 2 that Fail() gives for a wrong
    // command line.
    return 1;
  }
  return 0;
}

// One parser serves all four actions. It collects options without asking which action they belong
// to, because they may stand before the action word, and leaves the checks that depend on the
// action until after the loop.
int Strings(TVeltrixTerminal& ATerminal, const QStringList& AArgs)
{
  TVeltrixStringsCommand::TOptions Options;
  QStringList Files;
  for (qsizetype I = 0; I < AArgs.size(); ++I) {
    const QString& Arg = AArgs[I];
    if (Arg == u"--dry-run") {
      Options.DryRun = true;
    } else if (Arg == u"--force") {
      Options.Force = true;
    } else if (Arg == u"--target" || Arg == u"--source" || Arg == u"--format" || Arg == u"--language" || Arg == u"-o") {
      if (I + 1 >= AArgs.size())
        return Fail(ATerminal, QStringLiteral("%1 needs a value").arg(Arg));
      // --target and --language end up in the same field through the last branch, so export and
      // voice both read Options.Language, and the later of the two options wins.
      const QString& Value = AArgs[++I];
      if (Arg == u"--source")
        Options.SourceLanguage = Value;
      else if (Arg == u"-o")
        Options.Output = Value;
      else if (Arg == u"--format")
        Options.Format = Value;
      else
        Options.Language = Value;
    } else if (Arg.startsWith(u"-")) {
      // A single dash is enough to be refused here, since this command has the short option -o.
      // The word after -o was already taken as its value, so it may begin with a dash.
      return Fail(ATerminal, QStringLiteral("unknown option %1").arg(Arg));
    } else if (Options.Action.isEmpty()) {
      // The first plain word is the action and later ones are files: "--force import A B" gives
      // import with A and B.
      Options.Action = Arg;
    } else {
      Files << Arg;
    }
  }
  const QStringList Actions{QStringLiteral("export"), QStringLiteral("import"), QStringLiteral("stats"),
                            QStringLiteral("voice")};
  // Also catches a missing action, as the empty string is not in the list.
  if (!Actions.contains(Options.Action))
    return Fail(ATerminal, QStringLiteral("strings needs export, import, stats or voice"));
  // Import needs the dialogue file and the translated one; the other three work on one file.
  const qsizetype FileCount = Options.Action == u"import" ? 2 : 1;
  if (Files.size() != FileCount)
    return Fail(ATerminal, FileCount == 2 ? QStringLiteral("strings import needs a file and a translated file")
                                          : QStringLiteral("strings %1 needs one file").arg(Options.Action));
  // The count check above guarantees at least one entry.
  Options.File = Files[0];
  // value() gives an empty string where there is no second file; indexing would run past the end
  // of the list.
  Options.Translated = Files.value(1);
  // Import and stats pass without a language.
  if ((Options.Action == u"export" || Options.Action == u"voice") && Options.Language.isEmpty())
    return Fail(ATerminal, Options.Action == u"export" ? QStringLiteral("strings export needs --target CODE")
                                                       : QStringLiteral("strings voice needs --language CODE"));
  // An empty format means that none was given, which is allowed.
  if (!Options.Format.isEmpty() && Options.Format != u"xliff" && Options.Format != u"csv")
    return Fail(ATerminal, QStringLiteral("--format is xliff or csv, not \"%1\"").arg(Options.Format));
  return TVeltrixStringsCommand(ATerminal).Run(Options);
}

} // namespace

// The returned number is the exit status. Command words are compared exactly, case included, so
// "Check" is unknown.
int main(int argc, char** argv)
{
  // Has to exist before arguments() is called below, which takes the command line from it.
  QCoreApplication App(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("veltrix"));
  QCoreApplication::setApplicationVersion(QStringLiteral(VELTRIX_VERSION));
  TVeltrixTerminal Terminal;
  // The first entry is the program's own name: "veltrix play A" leaves play and A.
  QStringList Args = QCoreApplication::arguments().mid(1);
  if (Args.isEmpty())
    return Fail(Terminal, QStringLiteral("no command given"));
  // Removes the command as well, so each function sees only its own arguments. The test above is
  // needed because takeFirst() must not be called on an empty list.
  const QString Command = Args.takeFirst();
  if (Command == u"--help" || Command == u"-h") {
    // Help that was asked for is a success: it goes through Out() with status 0, while Fail() uses
    // Err().
    Terminal.Out(QString::fromUtf8(Usage));
    return 0;
  }
  if (Command == u"--version") {
    Terminal.Out(QStringLiteral("veltrix %1").arg(QCoreApplication::applicationVersion()));
    return 0;
  }
  if (Command == u"check")
    return Check(Terminal, Args);
  if (Command == u"play")
    return Play(Terminal, Args);
  if (Command == u"resave")
    return Resave(Terminal, Args);
  if (Command == u"strings")
    return Strings(Terminal, Args);
  return Fail(Terminal, QStringLiteral("unknown command %1").arg(Command));
}
