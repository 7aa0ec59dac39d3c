/*
 * Starts the built veltrix binary for each check and compares its exit status, standard output and
 * standard error with fixed expectations. Input is either a sample file or a small dialogue
 * written into a temporary folder, some of them put together by the XML helpers further down. The
 * statuses keep one meaning throughout: 0 for success, 1 for a failure in the data or the play, 2
 * for a wrong command line and 3 for a play stopped by the step limit. Findings of a check go to
 * standard output, while files that do not load are reported on standard error, except in JSON
 * form.
 */
#include "authoring/SampleFiles.h"
#include "core/QtPrinters.h"
#include "localisation/CsvTable.h"
#include "localisation/TranslationFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The tool is tested as users run it: the built binary, its output and exit status.

namespace {

// The result of one run, with both outputs as lines without their line feeds. Blank lines are
// dropped, so a test that needs the exact text has to read the process itself.
struct TRun
{
  // Stays -1 if the tool could not be started or did not finish in time, a value that none of the
  // tests expects.
  int Status = -1;
  QStringList Out;
  QStringList Err;
};

// Runs the tool to its end and hands back what it printed. The arguments go to the process as a
// list, without a shell, so paths with spaces or quotes need no escaping.
TRun Veltrix(const QStringList& AArgs)
{
  QProcess Process;
  // The channels are kept apart because the tests check on which of them a message appears.
  Process.setProcessChannelMode(QProcess::SeparateChannels);
  Process.start(QStringLiteral(VELTRIX_BINARY), AArgs);
  // The tool finds its standard input at an end at once, so a play that runs out of choices cannot
  // sit waiting for the keyboard.
  Process.closeWriteChannel();
  TRun Result;
  // After 30 seconds the default result is returned, with empty outputs. The QProcess destructor
  // then ends a tool that is still running.
  if (!Process.waitForFinished(30000))
    return Result;
  Result.Status = Process.exitCode();
  // Splits at line feeds only, so a carriage return stays at the end of its line, as the voice
  // script test expects.
  Result.Out = QString::fromUtf8(Process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
  Result.Err = QString::fromUtf8(Process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
  return Result;
}

// Creates the file or replaces its content. The QFile closes on return, so the text is completely
// on disk before the tool is started with the path. The folder must outlive the path, as it
// removes its files when it goes.
QString Write(const QTemporaryDir& AFolder, const char* AName, const QByteArray& AText)
{
  const QString Path = AFolder.filePath(QLatin1String(AName));
  QFile File(Path);
  File.open(QIODevice::WriteOnly);
  File.write(AText);
  return Path;
}

} // namespace

TEST(VeltrixCheck, SummarisesGoodFiles)
{
  const TRun R = Veltrix({QStringLiteral("check"), Sample("hello.dia"), Sample("tavern.dia")});
  EXPECT_EQ(R.Status, 0);
  // One summary line per file, in the order of the arguments.
  EXPECT_EQ(R.Out, QStringList({Sample("hello.dia") + ": 1 dialogues, 1 characters, 6 items, 0 events",
                                Sample("tavern.dia") + ": 2 dialogues, 3 characters, 20 items, 8 events"}));
  EXPECT_TRUE(R.Err.isEmpty());
}

TEST(VeltrixCheck, ReportsBrokenFilesAndWarnings)
{
  QTemporaryDir Folder;
  // The text has 21 + 2 + 11 + 10 = 44 characters, so the error at 45 lies just behind its end,
  // where the closing tags are expected.
  const QString Broken = Write(Folder, "broken.dia", "<?xml version=\"1.0\"?>\r\n<dialogues><dialogue>");
  const QString Missing = Folder.filePath(QStringLiteral("missing.dia"));
  // Holds one case for each warning below. The redirect is right in en-us and wrong in de-de,
  // which shows that each language is checked. Anna is a known character and Bob is not. The
  // second "q" sits inside the first, so depth makes no difference to the duplicate check.
  const QString Suspicious = Write(Folder, "suspicious.dia", R"(<?xml version="1.0"?>
<dialogues id="s">
<dialogue id="d">
<characters><character id="c" name="Anna"/></characters>
<items>
<item id="q" kind="question" character="Anna">
<events><event id="r" kind="redirect"><data><lang id="en-us"><![CDATA[q]]></lang><lang id="de-de"><![CDATA[nowhere]]></lang></data></event></events>
<items>
<item id="ref" kind="reference" ref="gone"/>
<item id="x" kind="answer" character="Bob"/>
<item id="q" kind="flow"/>
</items>
</item>
</items>
</dialogue>
</dialogues>)");

  // The unreadable files come first to show that they do not keep the last one from being checked.
  const TRun R = Veltrix({QStringLiteral("check"), Broken, Missing, Suspicious});
  // The status comes from the two files that fail to load: the warnings of the third alone give 0,
  // as the run without them shows below.
  EXPECT_EQ(R.Status, 1);
  ASSERT_EQ(R.Err.size(), 2);
  EXPECT_TRUE(R.Err[0].startsWith(Broken + ": error: ")) << R.Err[0].toStdString();
  EXPECT_TRUE(R.Err[0].endsWith(QStringLiteral("[\"%1\" at 45]").arg(Broken))) << R.Err[0].toStdString();
  EXPECT_TRUE(R.Err[1].startsWith(Missing + ": error: failed to open file")) << R.Err[1].toStdString();
  EXPECT_EQ(R.Out, QStringList({
                     Suspicious + ": 1 dialogues, 1 characters, 4 items, 1 events",
                     Suspicious + ": warning: dialogue \"d\": redirect event \"r\" of item \"q\" names no item of the dialogue (\"nowhere\" in \"de-de\")",
                     Suspicious + ": warning: dialogue \"d\": reference item \"ref\" names no item of the dialogue (\"gone\")",
                     Suspicious + ": warning: dialogue \"d\": item \"x\" names no character of the dialogue (\"Bob\")",
                     Suspicious + ": warning: dialogue \"d\": 2 elements share the identifier \"q\"",
                   }));

  EXPECT_EQ(Veltrix({QStringLiteral("check"), Suspicious}).Status, 0);
  // With --strict a warning is enough for status 1, while a file without findings still passes.
  EXPECT_EQ(Veltrix({QStringLiteral("check"), QStringLiteral("--strict"), Suspicious}).Status, 1);
  EXPECT_EQ(Veltrix({QStringLiteral("check"), QStringLiteral("--strict"), Sample("hello.dia")}).Status, 0);
}

TEST(VeltrixCommandLine, XmlErrorsNameTheFileTheyAreIn)
{
  QTemporaryDir Folder;
  const QString Bad = Write(Folder, "bad.dia", R"(<?xml version="1.0"?><a></b>)");
  // The path stands at both places marked %1, since arg replaces every occurrence of the marker.
  // Position 27 counts from 1: the declaration takes 21 characters and the opening tag 3, so the
  // "b" of the closing tag is the 27th.
  const QString Expected =
    QStringLiteral(R"(%1: error: failed to close tag "a" - closing tag "b" found instead ["%1" at 27])").arg(Bad);
  // Each command that reads a dialogue file has to report the error in the same words, whatever it
  // would have done next.
  const QStringList Commands[] = {
    {QStringLiteral("check"), Bad},
    {QStringLiteral("play"), Bad},
    {QStringLiteral("resave"), Bad, Folder.filePath(QStringLiteral("out.dia"))},
  };
  for (const QStringList& Command : Commands) {
    const TRun R = Veltrix(Command);
    EXPECT_EQ(R.Status, 1) << Command.first().toStdString();
    EXPECT_EQ(R.Err, QStringList{Expected}) << Command.first().toStdString();
  }
}

TEST(VeltrixCheck, WarnsOfWhatStallsOrLoopsAPlay)
{
  QTemporaryDir Folder;
  // Mixes real loops with near misses. The redirect of "q" to itself and the en-us redirect from
  // "y" to "q" appear in no cycle. The redirect from "z" reaches "x" only through the reference
  // "back", so references must be followed. "t1" and "t2" go round through "loopback", while "t3"
  // has a display time too but leads to a question, which breaks the chain.
  const QString File = Write(Folder, "loops.dia", R"(<?xml version="1.0"?>
<dialogues id="s">
<dialogue id="d">
<items>
<item id="r1" kind="reference" ref="r2"/>
<item id="r2" kind="reference" ref="q"/>
<item id="q" kind="question">
<events><event id="self" kind="redirect" trigger="onBegin"><data><lang id="*"><![CDATA[q]]></lang></data></event></events>
<items>
<item id="" kind="answer"/>
<item id="x" kind="flow">
<events>
<event id="to_y" kind="redirect" trigger="onBegin"><data><lang id="*"><![CDATA[y]]></lang></data></event>
<event id="" kind="audio"/>
</events>
<items>
<item id="y" kind="flow">
<events><event id="to_z" kind="redirect" trigger="onBegin"><data><lang id="en-us"><![CDATA[q]]></lang><lang id="de-de"><![CDATA[z]]></lang></data></event></events>
<items>
<item id="z" kind="flow">
<events><event id="to_back" kind="redirect" trigger="onTimeout"><data><lang id="*"><![CDATA[back]]></lang></data></event></events>
<items><item id="back" kind="reference" ref="x"/></items>
</item>
</items>
</item>
</items>
</item>
</items>
</item>
<item id="tr" kind="reference" ref="t1" display-time="5"/>
<item id="t1" kind="flow" display-time="5">
<items>
<item id="t2" kind="flow" display-time="5"><items><item id="loopback" kind="reference" ref="t1"/></items></item>
</items>
</item>
<item id="t3" kind="flow" display-time="5"><items><item id="ask" kind="question"/></items></item>
<item id="" kind="flow"/>
</items>
</dialogue>
</dialogues>)");

  const TRun R = Veltrix({QStringLiteral("check"), File});
  EXPECT_EQ(R.Status, 0);
  const QString Warning = File + ": warning: dialogue \"d\": ";
  // Positions count from 1: the last top-level item is the 7th, after r1, r2, q, tr, t1 and t3.
  // Items and events share one set of identifiers, so an answer, an audio event and a flow item
  // make up the 3 empty ones. Cycles are written with their first item repeated at the end.
  EXPECT_EQ(R.Out, QStringList({
                     File + ": 1 dialogues, 0 characters, 15 items, 5 events",
                     Warning + "reference item \"r1\" names the reference item \"r2\", which playback starts itself instead of following it",
                     Warning + "item 1 under \"q\" has an empty identifier",
                     Warning + "event 2 of item \"x\" has an empty identifier",
                     Warning + "top-level item 7 has an empty identifier",
                     Warning + "3 elements share the identifier \"\"",
                     Warning + "redirect events form a cycle: \"x\" (event \"to_y\") -> \"y\" (event \"to_z\") -> \"z\" (event \"to_back\") -> \"x\"",
                     Warning + "display times and references alone move round a cycle, no answer or input breaks it: \"t1\" -> \"t2\" -> \"t1\"",
                   }));
  EXPECT_EQ(Veltrix({QStringLiteral("check"), QStringLiteral("--strict"), File}).Status, 1);
}

namespace {

// A question whose second answer ends the dialogue, a flow text no path
// reaches and a method event without a method; the text "de-de" is missing
// once, and a parameter silences the unreached flow text of the second dialogue.
const char* const Findings = R"(<?xml version="1.0"?>
<dialogues id="s">
<dialogue id="d">
<items>
<item id="q" kind="question">
<text type="multilingual"><lang id="en-us"><![CDATA[Well?]]></lang><lang id="de-de"><![CDATA[Na?]]></lang></text>
<events><event id="call" kind="method"/></events>
<items>
<item id="a" kind="answer"><text type="multilingual"><lang id="en-us"><![CDATA[Again]]></lang></text>
<items><item id="back" kind="reference" ref="q"/><item id="lost" kind="reference" ref="q"/></items></item>
<item id="bye" kind="answer"/>
</items>
</item>
<item id="q" kind="flow" display-time="0"/>
</items>
</dialogue>
<dialogue id="e">
<items>
<item id="ask" kind="question"><items><item id="ok" kind="answer"><items><item id="again" kind="reference" ref="ask"/>
<item id="quiet" kind="reference" ref="ask"><params><param name="check-ignore:unreachable">True</param></params></item>
</items></item></items></item>
</items>
</dialogue>
</dialogues>)";

} // namespace

TEST(VeltrixCheck, ShowsTheLaterKindsOnRequest)
{
  QTemporaryDir Folder;
  const QString File = Write(Folder, "findings.dia", Findings);
  const QString Prefix = File + QStringLiteral(": ");
  // The items are 6 in the first dialogue and 4 in the second. The duplicate "q" is the one
  // finding shown without --all.
  const QStringList Classic = {
    Prefix + "2 dialogues, 0 characters, 10 items, 1 events",
    Prefix + "warning: dialogue \"d\": 2 elements share the identifier \"q\"",
  };
  const TRun Plain = Veltrix({QStringLiteral("check"), File});
  EXPECT_EQ(Plain.Status, 0);
  EXPECT_EQ(Plain.Out, Classic);

  const TRun All = Veltrix({QStringLiteral("check"), QStringLiteral("--all"), File});
  EXPECT_EQ(All.Status, 0);
  // "a" lacks German because "q" has it, while "bye", which has no text at all, gets no such
  // warning. "lost" comes after the reference "back", which is taken first. Nothing is listed for
  // the second dialogue, where a parameter silences "quiet".
  EXPECT_EQ(All.Out, Classic + QStringList({
                       Prefix + "warning: dialogue \"d\": method event \"call\" of item \"q\" has no data, so it names no method to call",
                       Prefix + "warning: dialogue \"d\": item \"a\" has no text in \"de-de\"",
                       Prefix + "note: dialogue \"d\": answer \"bye\" ends the dialogue: no enabled item follows it",
                       Prefix + "note: dialogue \"d\": flow text \"q\" ends the dialogue: no enabled item follows it",
                       Prefix + "warning: dialogue \"d\": no path from the start of the dialogue reaches item \"lost\"",
                     }));
  // Notes never fail a check; with --strict the warnings shown do.
  EXPECT_EQ(Veltrix({QStringLiteral("check"), QStringLiteral("--strict"), QStringLiteral("--all"), Sample("hello.dia")}).Status, 0);
  EXPECT_EQ(Veltrix({QStringLiteral("check"), QStringLiteral("--strict"), QStringLiteral("--all"), File}).Status, 1);
}

TEST(VeltrixCheck, PrintsTheFindingsAsOneJsonDocument)
{
  QTemporaryDir Folder;
  const QString File = Write(Folder, "findings.dia", Findings);
  const QString Missing = Folder.filePath(QStringLiteral("missing.dia"));
  // Runs the process directly, since the helper would drop blank lines and the final line feed,
  // and here the document has to match to the last character.
  QProcess Process;
  Process.start(QStringLiteral(VELTRIX_BINARY), {QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json"), File});
  ASSERT_TRUE(Process.waitForFinished(30000));
  EXPECT_EQ(Process.exitCode(), 0);
  EXPECT_TRUE(Process.readAllStandardError().isEmpty());
  const QString Json = QString::fromUtf8(Process.readAllStandardOutput());
  // Builds one finding as the tool indents it. The messages are passed with their quotes already
  // escaped, as they stand in the JSON text. All six values go to a single arg call, which does
  // not search the inserted values for further markers.
  auto Finding = [](const char* ASeverity, const char* AKind, const char* ADialogue, const char* AElement,
                    const char* APath, const char* AMessage) {
    return QStringLiteral(R"(        {
          "severity": "%1",
          "kind": "%2",
          "dialogue": "%3",
          "element": "%4",
          "path": "%5",
          "message": "%6"
        })")
      .arg(QLatin1String(ASeverity), QLatin1String(AKind), QLatin1String(ADialogue), QLatin1String(AElement),
           QLatin1String(APath), QLatin1String(AMessage));
  };
  // The path gives positions counted from 1: "1/1/2" is the second child of the first child of the
  // first item, and "1#1" is the first event of the first item. A finding about the dialogue
  // itself has an empty path. The kinds that the text form shows only with --all are present here
  // without it.
  const QStringList Found = {
    Finding("warning", "duplicate-identifier", "d", "d", "", R"(2 elements share the identifier \"q\")"),
    Finding("warning", "empty-event-data", "d", "call", "1#1",
            R"(method event \"call\" of item \"q\" has no data, so it names no method to call)"),
    Finding("warning", "missing-text", "d", "a", "1/1", R"(item \"a\" has no text in \"de-de\")"),
    Finding("note", "ends-dialogue", "d", "bye", "1/2", R"(answer \"bye\" ends the dialogue: no enabled item follows it)"),
    Finding("note", "ends-dialogue", "d", "q", "2", R"(flow text \"q\" ends the dialogue: no enabled item follows it)"),
    Finding("warning", "unreachable", "d", "lost", "1/1/2", R"(no path from the start of the dialogue reaches item \"lost\")"),
  };
  const QString Expected = QStringLiteral(R"({
  "files": [
    {
      "file": "%1",
      "dialogues": 2,
      "characters": 0,
      "items": 10,
      "events": 1,
      "findings": [
%2
      ]
    }
  ]
}
)").arg(File, Found.join(QStringLiteral(",\n")));
  EXPECT_EQ(Json, Expected);

  // A file that does not load is an entry with its error, in the order given, and fails the check.
  const TRun Failed = Veltrix({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json"), Missing, File});
  EXPECT_EQ(Failed.Status, 1);
  // In JSON form a load error belongs to the entry of its file, so a program reading the output
  // needs no second channel.
  EXPECT_TRUE(Failed.Err.isEmpty());
  // The lines are joined again before parsing; blank lines lost by the helper would mean nothing
  // to JSON.
  const QJsonArray Files = QJsonDocument::fromJson(Failed.Out.join(u'\n').toUtf8())[u"files"].toArray();
  ASSERT_EQ(Files.size(), 2);
  EXPECT_EQ(Files[0][u"file"].toString(), Missing);
  EXPECT_TRUE(Files[0][u"error"].toString().startsWith(QStringLiteral("failed to open file"))) << Failed.Out.join(u'\n').toStdString();
  EXPECT_EQ(Files[1][u"findings"].toArray().size(), Found.size());

  // The text form is the default and can be named; other forms are refused.
  EXPECT_EQ(Veltrix({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("text"), File}).Out,
            Veltrix({QStringLiteral("check"), File}).Out);
  const TRun Wrong = Veltrix({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("xml"), File});
  // A wrong option value is an error of the command line, hence 2 and not the 1 of a failed check.
  EXPECT_EQ(Wrong.Status, 2);
  EXPECT_EQ(Wrong.Err.value(0), QStringLiteral("veltrix: --format is text or json, not \"xml\""));
}

TEST(VeltrixPlay, PrintsTheTranscriptOfAChosenPath)
{
  // "wait" lets the display time of f_hello run out, "2" picks a_tired and "skip" leaves f_rest,
  // after which nothing follows.
  const TRun R = Veltrix({QStringLiteral("play"), Sample("hello.dia"), QStringLiteral("--transcript"),
                      QStringLiteral("--choose"), QStringLiteral("wait,2,skip")});
  EXPECT_EQ(R.Status, 0);
  // Time advances with the display time alone: it jumps by the 1500 ms of f_hello and stays at
  // 1.500 through all that follows. Both answers and then the question end before the next item
  // begins. Skipping is off while the question is open and on again at f_rest, and the target "?"
  // stands for a skip that found no further item.
  EXPECT_EQ(R.Out, QStringList({
                     "00:00:00.000 OnStart.Dialogue: hello",
                     "00:00:00.000 OnBegin.Item: f_hello (flow) text=\"Hello, world!\"",
                     "00:00:00.000 OnBeginTimeout.Item: f_hello (1500 ms)",
                     "00:00:01.500 OnEndTimeout.Item: f_hello",
                     "00:00:01.500 OnEnd.Item: f_hello",
                     "00:00:01.500 OnBegin.Item: q_how (question) text=\"How are you?\"",
                     "00:00:01.500 OnBegin.Item: a_fine (answer) text=\"Fine, thanks.\"",
                     "00:00:01.500 OnBegin.Item: a_tired (answer) text=\"A little tired.\"",
                     "00:00:01.500 OnSkipAvailability.Dialogue: hello = False",
                     "00:00:01.500 OnEnd.Item: a_fine",
                     "00:00:01.500 OnEnd.Item: a_tired",
                     "00:00:01.500 OnEnd.Item: q_how",
                     "00:00:01.500 OnBegin.Item: f_rest (flow) text=\"Then get some rest.\"",
                     "00:00:01.500 OnSkipAvailability.Dialogue: hello = True",
                     "00:00:01.500 OnEnd.Item: f_rest",
                     "00:00:01.500 OnEnd.Dialogue: hello",
                     "00:00:01.500 OnSkipped.Dialogue: \"hello\" from \"f_rest\" to \"?\"",
                   }));
}

TEST(VeltrixPlay, ShowsAPersonTheDialogueInTheChosenLanguage)
{
  // Without --transcript the play prints what a person would see: speaker and line, the numbered
  // answers, or the two ways on where there is nothing to answer.
  const TRun R = Veltrix({QStringLiteral("play"), Sample("tavern.dia"), QStringLiteral("--dialogue"), QStringLiteral("bard"),
                      QStringLiteral("--language"), QStringLiteral("de-de"), QStringLiteral("--choose"),
                      QStringLiteral("1,skip")});
  EXPECT_EQ(R.Status, 0);
  EXPECT_EQ(R.Out, QStringList({
                     "[Linus the Bard] Soll ich dir ein Lied spielen?",
                     "  1) Ja, bitte!",
                     "  2) Jetzt nicht.",
                     "[Linus the Bard] ♪ Oh, the anchor's rusty and the ale is cold... ♪",
                     "  s) skip",
                     "  n) next",
                     "-- the dialogue has ended",
                   }));
}

TEST(VeltrixPlay, StopsAtBadChoicesAndUnknownNames)
{
  // Args are put after the command and the file. A null Err marks a case that must succeed, and
  // its output is then checked instead.
  struct TCase
  {
    QStringList Args;
    int Status;
    const char* Err;
  };
  const QString Hello = Sample("hello.dia");
  // The dialogue opens with a timed flow text and goes on to a question with two answers. After
  // "wait" the question is open, so skipping, moving on and waiting again are all refused there.
  // The last case gives no further choice and simply stops at the question with status 0.
  const TCase Cases[] = {
    {{"--choose", "3"}, 1, "bad choice \"3\""},
    {{"--choose", "wait,skip"}, 1, "bad choice \"skip\" - skipping is not available"},
    {{"--choose", "wait,next"}, 1, "bad choice \"next\" - skipping is not available"},
    {{"--choose", "wait,wait"}, 1, "bad choice \"wait\" - no display time is running"},
    {{"--dialogue", "nope"}, 1, "no dialogue \"nope\""},
    {{"--language", "fr_fr"}, 1, "invalid language - \"fr_fr\" is not a well-formed language tag"},
    {{"--choose", "wait"}, 0, nullptr},
  };
  for (const TCase& Case : Cases) {
    const TRun R = Veltrix(QStringList({QStringLiteral("play"), Hello}) + Case.Args);
    EXPECT_EQ(R.Status, Case.Status) << Case.Args.join(u' ').toStdString();
    if (Case.Err) {
      // An ASSERT, because the next line reads the first entry and would be out of range on an
      // empty list.
      ASSERT_EQ(R.Err.size(), 1) << Case.Args.join(u' ').toStdString();
      // Compares only the start of the message, which leaves room for more detail after it.
      EXPECT_TRUE(R.Err[0].startsWith(Hello + ": error: " + QString::fromUtf8(Case.Err))) << R.Err[0].toStdString();
    } else {
      EXPECT_EQ(R.Out.last(), QStringLiteral("-- waiting for input"));
    }
  }
}

namespace {

// A flow item of a test dialogue: identifier, text and extra attributes,
// with its events and child items inside.
QByteArray Flow(const char* AId, const char* AText, const QByteArray& AInside = {}, const char* AAttributes = "")
{
  // The text sits in a CDATA section, so it needs no escaping but must not contain "]]>".
  // AAttributes follows the kind directly and has to begin with a space, as in "
  // display-time=\"1\"".
  return QByteArray("<item id=\"") + AId + "\" kind=\"flow\"" + AAttributes +
         "><text type=\"multilingual\"><lang id=\"en-us\"><![CDATA[" + AText + "]]></lang></text>" + AInside +
         "</item>";
}

// Gives a complete events block with one redirect, so an item takes only one of these. The event
// is called "to_" and the target, which is how the expected errors name it: RedirectTo("a") gives
// "to_a".
QByteArray RedirectTo(const char* ATarget)
{
  return QByteArray("<events><event id=\"to_") + ATarget + "\" kind=\"redirect\" trigger=\"onBegin\"><data><lang id=\"*\"><![CDATA[" +
         ATarget + "]]></lang></data></event></events>";
}

QByteArray Children(const QByteArray& AItems)
{
  return "<items>" + AItems + "</items>";
}

// The dialogue is always called "d", the name that expected messages and transcripts carry.
// Characters go in front of the items, and the caller passes them with their own surrounding
// element.
QByteArray DialogueFile(const QByteArray& AItems, const QByteArray& ACharacters = {})
{
  return "<?xml version=\"1.0\"?>\n<dialogues id=\"s\"><dialogue id=\"d\">" + ACharacters + Children(AItems) +
         "</dialogue></dialogues>";
}

} // namespace

TEST(VeltrixPlay, ARedirectCycleIsReportedAndThePlayGoesOnWhereItStopped)
{
  // Refused is the whole message after the file name; it names the item whose start was denied and
  // the event that asked for it.
  struct TCase
  {
    QByteArray Items;
    QStringList Shown;
    const char* Refused;
  };
  // What follows the line on which the play stopped, as that item still has a child to go on to.
  const QStringList Waiting = {"  s) skip", "  n) next", "-- waiting for input"};
  // In the first case "a" begins and redirects to "b", whose redirect back to "a" is refused
  // because "a" is still being started. The play therefore stands on "b": "B." is shown and "A."
  // never is. The second case takes one item more and stands on "c".
  const TCase Cases[] = {
    {Flow("a", "A.", RedirectTo("b") + Children(Flow("b", "B.", RedirectTo("a") + Children(Flow("end", "End."))))),
     QStringList{"B."} + Waiting,
     R"(failure in event.execute(redirect) on starting item: "a" - event "to_a" of item "b" would re-enter the redirects in progress)"},
    {Flow("a", "A.", RedirectTo("b") + Children(Flow("b", "B.", RedirectTo("c") + Children(Flow("c", "C.", RedirectTo("a") + Children(Flow("end", "End."))))))),
     QStringList{"C."} + Waiting,
     R"(failure in event.execute(redirect) on starting item: "a" - event "to_a" of item "c" would re-enter the redirects in progress)"},
    // Siblings: leaving the first flow text, which has no children, ends the dialogue at once.
    {Flow("a", "A.", RedirectTo("b")) + Flow("b", "B.", RedirectTo("a")), {"-- the dialogue has ended"},
     R"(failure in event.execute(redirect) on starting item: "a" - event "to_a" of item "b" would re-enter the redirects in progress)"},
  };
  QTemporaryDir Folder;
  for (const TCase& Case : Cases) {
    // Each case writes over the file of the one before, so the path in the messages stays the
    // same.
    const QString File = Write(Folder, "cycle.dia", DialogueFile(Case.Items));
    const TRun R = Veltrix({QStringLiteral("play"), File});
    // The refused redirect decides the status, although the play went on and printed its lines.
    EXPECT_EQ(R.Status, 1) << Case.Refused;
    EXPECT_EQ(R.Err, QStringList({File + ": error: " + QString::fromUtf8(Case.Refused)}));
    EXPECT_EQ(R.Out, Case.Shown);
  }
}

TEST(VeltrixPlay, ALoopOfDisplayTimesStopsAfterTheStepLimit)
{
  QTemporaryDir Folder;
  // "tick" leads to "tock" and "tock" back to "tick" through the reference, each after 1 ms, so
  // without a limit the play would never end.
  const QString File = Write(
    Folder, "loop.dia",
    DialogueFile(Flow("tick", "Tick.",
                      Children(Flow("tock", "Tock.", Children("<item id=\"back\" kind=\"reference\" ref=\"tick\"/>"),
                                    " display-time=\"1\"")),
                      " display-time=\"1\"")));

  const TRun Default = Veltrix({QStringLiteral("play"), File, QStringLiteral("--transcript")});
  EXPECT_EQ(Default.Status, 3);
  EXPECT_EQ(Default.Err, QStringList({File + ": stopped after 10000 display times ran out without input (--max-steps)"}));
  ASSERT_FALSE(Default.Out.isEmpty());
  // 10000 display times of 1 ms make 10 seconds, which is the time of the last line.
  EXPECT_EQ(Default.Out.last(), QStringLiteral("00:00:10.000 OnSkipAvailability.Dialogue: d = True"));

  // A choice is input: the count starts again after it.
  const TRun Limited = Veltrix({QStringLiteral("play"), File, QStringLiteral("--max-steps"), QStringLiteral("2"),
                                QStringLiteral("--choose"), QStringLiteral("wait")});
  // "wait" ends the first display time and counts as input. Then two more run out by themselves,
  // which reaches the limit of 2. Three ends of a display time after the first text give the four
  // lines Tick, Tock, Tick, Tock.
  EXPECT_EQ(Limited.Status, 3);
  EXPECT_EQ(Limited.Err, QStringList({File + ": stopped after 2 display times ran out without input (--max-steps)"}));
  // The filter drops the lines offering to skip or move on, which are indented and so do not begin
  // with T.
  EXPECT_EQ(Limited.Out.filter(QRegularExpression(QStringLiteral("^T"))),
            QStringList({"Tick.", "Tock.", "Tick.", "Tock."}));

  // The limit has to be a positive number; zero, a negative value and a word are refused before
  // anything is played.
  for (const char* Bad : {"0", "-3", "many"})
    EXPECT_EQ(Veltrix({QStringLiteral("play"), File, QStringLiteral("--max-steps"), QLatin1String(Bad)}).Status, 2) << Bad;
}

TEST(VeltrixPlay, NarrationHasNoSpeakerAndNextMovesOnByOneItem)
{
  QTemporaryDir Folder;
  // The question names its character by the id "c", while the play prints the name Anna. The items
  // made by Flow name no character, so their lines have no brackets.
  const QByteArray Question = R"(<item id="ask" kind="question" character="c"><text type="multilingual"><lang id="en-us"><![CDATA[Tea?]]></lang></text></item>)";
  const QString File = Write(
    Folder, "story.dia",
    DialogueFile(Flow("opening", "It was a dark night.", Children(Flow("rain", "It rained.", Children(Question)))),
                 R"(<characters><character id="c" name="Anna"/></characters>)"));

  struct TCase
  {
    const char* Choices;
    QStringList Out;
  };
  // "next" goes on to "It rained.", and a second one, here in its short form, reaches the
  // question. "skip" passes over the remaining flow text to the question, so "It rained." is
  // missing from that output. No skipping is offered at the question.
  const TCase Cases[] = {
    {"next", {"It was a dark night.", "  s) skip", "  n) next", "It rained.", "  s) skip", "  n) next", "-- waiting for input"}},
    {"n,n", {"It was a dark night.", "  s) skip", "  n) next", "It rained.", "  s) skip", "  n) next", "[Anna] Tea?",
             "-- waiting for input"}},
    {"skip", {"It was a dark night.", "  s) skip", "  n) next", "[Anna] Tea?", "-- waiting for input"}},
  };
  for (const TCase& Case : Cases) {
    const TRun R = Veltrix({QStringLiteral("play"), File, QStringLiteral("--choose"), QLatin1String(Case.Choices)});
    EXPECT_EQ(R.Status, 0) << Case.Choices;
    EXPECT_EQ(R.Out, Case.Out) << Case.Choices;
  }
}

TEST(VeltrixCheck, ReportsConditionsThatDoNotParseOrCountVisitsOfNothing)
{
  QTemporaryDir Folder;
  const QString File = Write(
    Folder, "conditions.dia",
    DialogueFile(Flow("start", "Hi.", {}, R"( condition="state.gold &gt;= 10 and")") +
                 Flow("again", "Back?", {}, R"( condition="visited(strat) &gt; 0")")));
  // Prefix for the lines on standard output: an unparsable condition is a finding of the check and
  // not a load error.
  const QString Prefix = File + QStringLiteral(": ");
  // The XML reader turns &gt; into ">", so the condition is the 20 characters of "state.gold >= 10
  // and". The missing value is reported at column 21, just behind them. "strat" is a misspelt
  // "start"; it parses, so it is only a warning.
  const QStringList Expected = {
    Prefix + "1 dialogues, 0 characters, 2 items, 0 events",
    Prefix + "error: dialogue \"d\": the condition of item \"start\" does not parse: expected a value, found the end "
             "at column 21 (\"state.gold >= 10 and\")",
    Prefix + "warning: dialogue \"d\": the condition of item \"again\" counts the visits of \"strat\", which names no "
             "item of the dialogue",
  };
  // Shown without --all; an error fails the check.
  const TRun Plain = Veltrix({QStringLiteral("check"), File});
  EXPECT_EQ(Plain.Status, 1);
  EXPECT_EQ(Plain.Out, Expected);

  const TRun Json = Veltrix({QStringLiteral("check"), QStringLiteral("--format"), QStringLiteral("json"), File});
  const QJsonArray Findings =
    QJsonDocument::fromJson(Json.Out.join(u'\n').toUtf8())[QStringLiteral("files")][0][QStringLiteral("findings")].toArray();
  // Reduces each finding to its severity and kind, in document order. JSON also has the notes that
  // the text form left out, here one for each of the two items.
  QStringList Kinds;
  for (const QJsonValue& Finding : Findings)
    Kinds << Finding[QStringLiteral("severity")].toString() + u' ' + Finding[QStringLiteral("kind")].toString();
  EXPECT_EQ(Kinds, QStringList({"error condition-syntax", "warning missing-visited-item", "note ends-dialogue",
                                "note ends-dialogue"}));
  // Conditions that are written properly do not fail a check.
  EXPECT_EQ(Veltrix({QStringLiteral("check"), Sample("toll.dia")}).Status, 0);
}

TEST(VeltrixPlay, SetsTheStateThatConditionsRead)
{
  const QString Toll = Sample("toll.dia");
  // The choices offered once ten coins are there. The first depends on the gold, so its presence
  // shows whether the amount reached the condition.
  const QStringList Answers = {"  1) Here are ten coins.", "  2) Surely five will do?", "  3) Never mind."};
  // state.met selects the greeting for a returning visitor and state.gold opens the first answer.
  // "skip" then leaves the greeting for the question.
  const TRun Returning = Veltrix({QStringLiteral("play"), Toll, QStringLiteral("--set"), QStringLiteral("state.gold=10"),
                                  QStringLiteral("--set"), QStringLiteral("state.met=true"), QStringLiteral("--choose"),
                                  QStringLiteral("skip")});
  EXPECT_EQ(Returning.Status, 0);
  EXPECT_EQ(Returning.Out, QStringList({"[Guard] You again. The toll has not changed.", "  s) skip", "  n) next",
                                        "[Guard] Ten coins to cross the bridge."}) +
                             Answers + QStringList{"-- waiting for input"});
  EXPECT_TRUE(Returning.Err.isEmpty()) << Returning.Err.join(u'\n').toStdString();

  // Unset, the state reads as false: a first visit, with no coins, which a
  // property event of the dialogue then pays.
  const TRun First = Veltrix({QStringLiteral("play"), Toll, QStringLiteral("--choose"), QStringLiteral("skip,2,skip")});
  EXPECT_EQ(First.Status, 0);
  // The greeting takes the first three lines: its text, skip and next. Without coins the paying
  // answer is left out and the others are numbered anew, so "2" in the choices means the offer to
  // work.
  EXPECT_EQ(First.Out.mid(3, 4), QStringList({"[Guard] Ten coins to cross the bridge.", "  1) Surely five will do?",
                                              "  2) I have no money. Can I work for it?", "  3) Never mind."}));
  // The last five lines are the question, three answers and the waiting line. They equal those of
  // the run started with ten coins, so the gold was changed during the play.
  EXPECT_EQ(First.Out.mid(First.Out.size() - 5), QStringList{"[Guard] Ten coins to cross the bridge."} + Answers +
                                                    QStringList{"-- waiting for input"});
  // A missing property is reported on standard error and the play goes on with false, so the
  // status stays 0.
  EXPECT_EQ(First.Err.first(), Toll + QStringLiteral(": warning: condition of item \"f_first\" (not state.met): no "
                                                     "property \"met\" (in \"state.met\") - read as false"));

  // A text in quotes stays a text, which no number equals.
  const TRun Text = Veltrix({QStringLiteral("play"), Toll, QStringLiteral("--set"), QStringLiteral("state.gold='10'"),
                             QStringLiteral("--set"), QStringLiteral("state.met=true"), QStringLiteral("--choose"),
                             QStringLiteral("skip")});
  EXPECT_FALSE(Text.Out.contains(Answers.first()));
}

TEST(VeltrixCommandLine, RefusesAMalformedSetting)
{
  // In turn: no "state." in front, no "=" with a value, an empty name, a space within the name,
  // and an owner other than state.
  for (const char* Setting : {"gold=10", "state.gold", "state.=1", "state.go ld=1", "player.gold=1"}) {
    const TRun R = Veltrix({QStringLiteral("play"), Sample("toll.dia"), QStringLiteral("--set"), QLatin1String(Setting)});
    // Status 2 shows that the setting is refused as part of the command line, not as a failure of
    // the play.
    EXPECT_EQ(R.Status, 2) << Setting;
    ASSERT_FALSE(R.Err.isEmpty()) << Setting;
    EXPECT_EQ(R.Err.first(), QStringLiteral("veltrix: --set takes state.NAME=VALUE, not \"%1\"").arg(QLatin1String(Setting)));
  }
}

TEST(VeltrixResave, WritesTheNormalisedLayoutAndKeepsTheContent)
{
  QTemporaryDir Folder;
  const QString Copy = Folder.filePath(QStringLiteral("copy.dia"));
  // The sample is already in the layout that resave writes, which is why the copy must equal it. A
  // sample edited by hand into another layout would fail here although its content is right.
  EXPECT_EQ(Veltrix({QStringLiteral("resave"), Sample("tavern.dia"), Copy}).Status, 0);
  QFile Original(Sample("tavern.dia"));
  QFile Written(Copy);
  // Neither file is opened in text mode, so differences in line ends count as well.
  ASSERT_TRUE(Original.open(QIODevice::ReadOnly) && Written.open(QIODevice::ReadOnly));
  EXPECT_EQ(Written.readAll(), Original.readAll());

  const TRun Failed = Veltrix({QStringLiteral("resave"), Folder.filePath(QStringLiteral("none.dia")), Copy});
  EXPECT_EQ(Failed.Status, 1);
  // A missing output path is an error of the command line, while the missing input file above is a
  // failure of the run.
  EXPECT_EQ(Veltrix({QStringLiteral("resave"), Copy}).Status, 2);
}

TEST(VeltrixCommandLine, AnswersHelpAndVersionAndRefusesUnknownCommands)
{
  const TRun Help = Veltrix({QStringLiteral("--help")});
  EXPECT_EQ(Help.Status, 0);
  // Picks one phrase from each part of the help that users depend on, so its wording may change
  // elsewhere without touching the test.
  for (const char* Documented : {"veltrix play FILE", "--max-steps N", "next, n", "skip, s"})
    EXPECT_TRUE(Help.Out.join(u'\n').contains(QLatin1String(Documented))) << Documented;
  const TRun Version = Veltrix({QStringLiteral("--version")});
  EXPECT_EQ(Version.Status, 0);
  EXPECT_TRUE(Version.Out.value(0).startsWith(QStringLiteral("veltrix ")));
  EXPECT_EQ(Veltrix({QStringLiteral("frobnicate")}).Status, 2);
  // Running the tool without arguments is refused like an unknown command and does not count as a
  // request for help.
  EXPECT_EQ(Veltrix({}).Status, 2);
}

namespace {

// Gives the bytes unchanged, with byte order mark and carriage returns, so files can be compared
// exactly.
QByteArray ReadAll(const QString& APath)
{
  QFile File(APath);
  File.open(QIODevice::ReadOnly);
  return File.readAll();
}

// Sorted by name, because a folder promises no order of its own and the result is compared with a
// fixed list.
QStringList Entries(const QDir& AFolder)
{
  return AFolder.entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(VeltrixPlay, PlaysALanguageBeyondTheFixedList)
{
  QTemporaryDir Folder;
  QByteArray Text = ReadAll(Sample("hello.dia"));
  // The replacement closes the English lang element and opens a French one. The closing tag that
  // already stood behind the replaced text then closes the French element, so the XML stays well
  // formed.
  Text.replace("<![CDATA[Hello, world!]]>", "<![CDATA[Hello, world!]]></lang><lang id=\"fr-fr\"><![CDATA[Bonjour, le monde !]]>");
  const QString File = Write(Folder, "hello.dia", Text);
  const TRun R = Veltrix({QStringLiteral("play"), File, QStringLiteral("--language"), QStringLiteral("fr-fr"),
                          QStringLiteral("--choose"), QStringLiteral("next,q")});
  EXPECT_EQ(R.Status, 0) << R.Err.join(u'\n').toStdString();
  ASSERT_FALSE(R.Out.isEmpty());
  EXPECT_EQ(R.Out[0], "[Host] Bonjour, le monde !");
  // No French for the next line: it falls back to English, as playback does.
  EXPECT_TRUE(R.Out.contains("[Host] How are you?")) << R.Out.join(u'\n').toStdString();
}

TEST(VeltrixStrings, ExportTranslateImportLoop)
{
  QTemporaryDir Folder;
  const QString Dia = Write(Folder, "hello.dia", ReadAll(Sample("hello.dia")));
  const QString Csv = Folder.filePath(QStringLiteral("hello.fr.csv"));
  const TRun Export = Veltrix({QStringLiteral("strings"), QStringLiteral("export"), Dia, QStringLiteral("--target"),
                               QStringLiteral("fr-fr"), QStringLiteral("-o"), Csv});
  ASSERT_EQ(Export.Status, 0) << Export.Err.join(u'\n').toStdString();
  const QByteArray Exported = ReadAll(Csv);
  // The file begins with the UTF-8 byte order mark. The source is quoted because it contains a
  // comma, and the target is empty as the dialogue has no French yet.
  EXPECT_TRUE(Exported.startsWith("\xEF\xBB\xBFkey,en-us,fr-fr,speaker,kind,context\r\n"
                                  "hello/f_hello,\"Hello, world!\",,Host,flow,\r\n"))
    << Exported.toStdString();
  // The same export on standard output, as XLIFF unless asked for CSV.
  const TRun Again = Veltrix({QStringLiteral("strings"), QStringLiteral("export"), Dia, QStringLiteral("--target"),
                              QStringLiteral("fr-fr"), QStringLiteral("--format"), QStringLiteral("csv")});
  // The helper dropped the last line feed, so it is put back, and carriage returns are removed on
  // both sides before comparing.
  EXPECT_EQ(Again.Out.join(u'\n').remove(u'\r') + u'\n', QString::fromUtf8(Exported).remove(u'\r'));
  const TRun Xliff = Veltrix({QStringLiteral("strings"), QStringLiteral("export"), Dia, QStringLiteral("--target"),
                              QStringLiteral("fr-fr")});
  // The first line is the XML declaration, so the root element is on the second.
  EXPECT_EQ(Xliff.Out.value(1).trimmed(), "<xliff version=\"1.2\" xmlns=\"urn:oasis:names:tc:xliff:document:1.2\">");

  // A translator fills two targets and leaves the rest; one source is from an older export.
  TVeltrixTranslationFile Read = ReadTranslationFile(Exported, TVeltrixTranslationFormat::Csv);
  QString Rows = TVeltrixCsvTable::Row({"key", "en-us", "fr-fr", "speaker", "kind", "context"});
  // Rebuilds the table from the exported entries as a translator would return it. Of the 6
  // entries, f_hello gets a target with a line break in it, q_how gets a target but a source that
  // no longer matches, and the other 4 keep an empty target.
  for (const TVeltrixTranslationFile::TEntry& Entry : Read.Entries) {
    QString Source = Entry.Source;
    QString Target;
    if (Entry.Key == u"hello/f_hello")
      Target = QStringLiteral("Bonjour, « monde » !\nÇa va ?");
    if (Entry.Key == u"hello/q_how") {
      Source = QStringLiteral("How do you do?");
      Target = QStringLiteral("Comment allez-vous ?");
    }
    Rows += TVeltrixCsvTable::Row({Entry.Key, Source, Target, QString(), QString(), QString()});
  }
  // A key that the dialogue does not have; it must be counted and named, and must not stop the
  // import.
  Rows += TVeltrixCsvTable::Row({"hello/gone", "Bye.", "Salut.", QString(), QString(), QString()});
  const QString Translated = Write(Folder, "translated.csv", TVeltrixCsvTable::Document(Rows));
  const QByteArray Before = ReadAll(Dia);

  const TRun Dry = Veltrix({QStringLiteral("strings"), QStringLiteral("import"), Dia, Translated, QStringLiteral("--dry-run")});
  EXPECT_EQ(Dry.Status, 0);
  // The counts account for every row: 1 updated, 4 with an empty target, 1 unknown and 1 stale
  // make the 7 that were written.
  EXPECT_EQ(Dry.Out, QStringList({"target language: fr-fr", "updated: 1", "unchanged: 0", "empty targets skipped: 4",
                                  "unknown keys: 1",
                                  "stale (source changed since the export): 1, not applied (use --force to apply)",
                                  "  unknown key: hello/gone", "  stale: hello/q_how", "dry run: nothing was written"}));
  EXPECT_EQ(ReadAll(Dia), Before);

  const QString Out = Folder.filePath(QStringLiteral("hello.fr.dia"));
  // Uses the same translations against the untouched dialogue. With --force the stale q_how is
  // applied too, so 2 entries are updated where the dry run had 1.
  const TRun Import = Veltrix({QStringLiteral("strings"), QStringLiteral("import"), Dia, Translated,
                               QStringLiteral("-o"), Out, QStringLiteral("--force")});
  EXPECT_EQ(Import.Status, 0) << Import.Err.join(u'\n').toStdString();
  EXPECT_EQ(Import.Out.value(1), "updated: 2");
  // Even when applied, the stale entry is still reported, in the same line of the summary as
  // before.
  EXPECT_EQ(Import.Out.value(5), "stale (source changed since the export): 1, applied (forced)");
  EXPECT_EQ(ReadAll(Dia), Before) << "-o leaves the file as it was";
  const TRun Play = Veltrix({QStringLiteral("play"), Out, QStringLiteral("--language"), QStringLiteral("fr-fr"),
                             QStringLiteral("--choose"), QStringLiteral("next,q")});
  // The line break from the CSV field survives into the dialogue, so the first text fills two
  // lines of output.
  EXPECT_EQ(Play.Out.mid(0, 2), QStringList({"[Host] Bonjour, « monde » !", "Ça va ?"})) << Play.Out.join(u'\n').toStdString();
  EXPECT_TRUE(Play.Out.contains("[Host] Comment allez-vous ?")) << Play.Out.join(u'\n').toStdString();

  const TRun Stats = Veltrix({QStringLiteral("strings"), QStringLiteral("stats"), Out});
  EXPECT_EQ(Stats.Status, 0);
  // The two translated sources have 2 words, "Hello, world!", and 3 words, "How are you?". That
  // leaves 18 - 5 = 13 to translate into French. Languages without any text have all 18 left, and
  // fr-fr comes after the five fixed languages.
  EXPECT_EQ(Stats.Out, QStringList({"6 texts, 18 words in the source (en-us)",
                                    "en-us: 6 present, 0 missing (0 words to translate)",
                                    "en-uk: 0 present, 6 missing (18 words to translate)",
                                    "de-de: 6 present, 0 missing (0 words to translate)",
                                    "de-at: 0 present, 6 missing (18 words to translate)",
                                    "de-ch: 0 present, 6 missing (18 words to translate)",
                                    "fr-fr: 2 present, 4 missing (13 words to translate)"}));
  const TRun Check = Veltrix({QStringLiteral("check"), Out, QStringLiteral("--languages"), QStringLiteral("fr-fr,de-de")});
  EXPECT_EQ(Check.Status, 0);
  // The first line is the summary and is skipped. German is complete, so only the four French gaps
  // are listed, each with the key that the export uses.
  EXPECT_EQ(Check.Out.mid(1), QStringList({Out + ": warning: dialogue \"hello\": no text in \"fr-fr\" for \"hello/a_fine\"",
                                           Out + ": warning: dialogue \"hello\": no text in \"fr-fr\" for \"hello/f_glad\"",
                                           Out + ": warning: dialogue \"hello\": no text in \"fr-fr\" for \"hello/a_tired\"",
                                           Out + ": warning: dialogue \"hello\": no text in \"fr-fr\" for \"hello/f_rest\""}));
  EXPECT_EQ(Veltrix({QStringLiteral("check"), QStringLiteral("--strict"), Out, QStringLiteral("--languages"),
                     QStringLiteral("fr-fr")}).Status, 1);
}

TEST(VeltrixStrings, MalformedFilesChangeNothing)
{
  QTemporaryDir Folder;
  const QString Dia = Write(Folder, "hello.dia", ReadAll(Sample("hello.dia")));
  const QByteArray Before = ReadAll(Dia);
  // Every case is imported without -o, so the dialogue file itself would be the target of the
  // import.
  const struct
  {
    const char* Name;
    QByteArray Data;
    // The places count from 1. In the first case the key, the source and two commas fill 30
    // characters, so 31 is the quote that never closes. A row with too few fields is reported at
    // its start. In the XLIFF case column 87 is the end of the closing tag that does not match,
    // and the wording is that of Qt's XML reader.
    const char* Error;
  } Cases[] = {
    {"broken.csv", "\xEF\xBB\xBFkey,en-us,fr-fr,speaker,kind,context\r\nhello/f_hello,\"Hello, world!\",\"Salut\r\n",
     "invalid translation file - a quoted field is not closed (line 2, column 31)"},
    {"short.csv", "key,en-us,fr-fr,speaker,kind,context\nhello/f_hello,\"Hello, world!\",Salut,Host,flow\n",
     "invalid translation file - 5 fields in the row, 6 expected (line 2, column 1)"},
    {"broken.xlf", "<xliff version=\"1.2\"><file source-language=\"en-us\" target-language=\"fr-fr\"><body>\n"
                   "<trans-unit id=\"hello/f_hello\"><source>Hello, world!</source><target>Salut</trans-unit>",
     "invalid translation file - Opening and ending tag mismatch. (line 2, column 87)"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const QString Translated = Write(Folder, Case.Name, Case.Data);
    const TRun R = Veltrix({QStringLiteral("strings"), QStringLiteral("import"), Dia, Translated});
    EXPECT_EQ(R.Status, 1);
    // The error carries the name of the translation file, since that is the one to be corrected,
    // and not the dialogue's.
    EXPECT_EQ(R.Err, QStringList({Translated + ": error: " + QString::fromUtf8(Case.Error)}));
    EXPECT_TRUE(R.Out.isEmpty());
    EXPECT_EQ(ReadAll(Dia), Before);
  }
  // These are the dialogue and the three inputs, so a refused import leaves no half-written file
  // under another name.
  EXPECT_EQ(Entries(QDir(Folder.path())), QStringList({"broken.csv", "broken.xlf", "hello.dia", "short.csv"}))
    << "no file left behind";
  const TRun BadTag = Veltrix({QStringLiteral("strings"), QStringLiteral("export"), Dia, QStringLiteral("--target"),
                               QStringLiteral("french")});
  EXPECT_EQ(BadTag.Status, 0) << "\"french\" is a well-formed (if unknown) language tag";
  // The check of the tag looks at its form and not at a list of languages: "french" passes, while
  // the underscore fails.
  const TRun Malformed = Veltrix({QStringLiteral("strings"), QStringLiteral("export"), Dia, QStringLiteral("--target"),
                                  QStringLiteral("fr_FR")});
  EXPECT_EQ(Malformed.Status, 1);
  EXPECT_EQ(Malformed.Err, QStringList({Dia + ": error: invalid language - \"fr_FR\" is not a well-formed language tag"}));
}

TEST(VeltrixStrings, VoiceScriptListsTheLinesToRecord)
{
  const TRun R = Veltrix({QStringLiteral("strings"), QStringLiteral("voice"), Sample("hello.dia"),
                          QStringLiteral("--language"), QStringLiteral("de-de")});
  EXPECT_EQ(R.Status, 0);
  // The literal is split after the byte order mark because a hex escape takes in all hex digits
  // that follow, and the "d" of "dialogue" is one. Each line keeps the carriage return of its CSV
  // row. Answers have no speaker, and the last column stays empty as these lines have no audio
  // file.
  EXPECT_EQ(R.Out, QStringList({"\xEF\xBB\xBF" "dialogue,item,speaker,line,audio file\r",
                                "hello,f_hello,Host,\"Hallo, Welt!\",\r", "hello,q_how,Host,Wie geht's?,\r",
                                "hello,a_fine,,\"Gut, danke.\",\r", "hello,f_glad,Host,Das freut mich.,\r",
                                "hello,a_tired,,Etwas müde.,\r", "hello,f_rest,Host,Dann ruh dich aus.,\r"}));
  const TRun Usage = Veltrix({QStringLiteral("strings"), QStringLiteral("voice"), Sample("hello.dia")});
  // The language has no default here, so leaving it out is an error of the command line.
  EXPECT_EQ(Usage.Status, 2);
  EXPECT_EQ(Usage.Err.value(0), "veltrix: strings voice needs --language CODE");
}
