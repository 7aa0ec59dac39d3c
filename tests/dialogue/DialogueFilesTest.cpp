/*
 * Checks that dialogue systems survive being written to XML and read back, and that failed reads
 * and saves leave what was there untouched. Save and Load go through memory buffers, FileText
 * builds the expected bytes, and Describe turns a system into lines so that two separate systems
 * can be compared by content. A usual test builds or loads a system, saves it, loads the bytes
 * into a second one and compares the descriptions or a second save. The saving tests use a
 * temporary folder with an old file in it and make the write fail in different ways.
 */
#include "DialogueFixture.h"
#include "ExpectThrow.h"

#include "core/FileIO.h"
#include "dialogue/ConditionExpression.h"
#include "dialogue/DialogueReader.h"
#include "dialogue/DialogueWriter.h"
#include "xml/XmlErrors.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <csignal>
#include <limits>
#include <string>
#include <sys/resource.h>

namespace {

// Lines joined the way dialogue files are: CR LF after every line, TABs for "→".
QByteArray FileText(std::initializer_list<const char*> ALines)
{
  // Each arrow turns into a single tab byte, so a text under test cannot hold a real arrow. The
  // last line gets its CR LF as well.
  QByteArray Out;
  for (const char* Line : ALines)
    Out += QByteArray(Line).replace("→", "\t") + "\r\n";
  return Out;
}

QByteArray Save(TVeltrixDialogueSystem& ASystem)
{
  QBuffer Buffer;
  Buffer.open(QIODevice::ReadWrite);
  ASystem.SaveToStream(&Buffer);
  return Buffer.data();
}

void Load(TVeltrixDialogueSystem& ASystem, const QByteArray& AText)
{
  QBuffer Buffer;
  // The text must be set before the buffer is opened, since QBuffer ignores setData while it is
  // open.
  Buffer.setData(AText);
  Buffer.open(QIODevice::ReadOnly);
  ASystem.LoadFromStream(&Buffer);
}

// BuildWorkedExample sets the same content through the API. The two are compared byte by byte, so
// a change to one, down to attribute order and tabs, needs the matching change in the other.
const QByteArray WorkedExample = FileText({
  R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
  R"(<dialogues id="TVeltrixDialogueSystem_1234" default-lang="en-us">)",
  R"(→<dialogue id="TVeltrixDialogue_815" position="40;60">)",
  R"(→→<characters>)",
  R"(→→→<character id="TVeltrixDialogueCharacter_77" position="300;20" name="Guard">)",
  R"(→→→→<params>)",
  R"(→→→→→<param name="mood">grumpy</param>)",
  R"(→→→→</params>)",
  R"(→→→</character>)",
  R"(→→</characters>)",
  R"(→→<items>)",
  R"(→→→<item id="TVeltrixDialogueItem_4711" kind="question" position="40;160" character="TVeltrixDialogueCharacter_77" display-time="5000">)",
  R"(→→→→<text type="multilingual">)",
  R"(→→→→→<lang id="en-us">)",
  R"(→→→→→→<![CDATA[Who goes there?]]>)",
  R"(→→→→→</lang>)",
  R"(→→→→→<lang id="de-de">)",
  R"(→→→→→→<![CDATA[Wer da?]]>)",
  R"(→→→→→</lang>)",
  R"(→→→→</text>)",
  R"(→→→→<events>)",
  R"(→→→→→<event id="TVeltrixDialogueItemEvent_12" kind="audio" position="0;0" trigger="onBegin">)",
  R"(→→→→→→<data type="multilingual">)",
  R"(→→→→→→→<lang id="*">)",
  R"(→→→→→→→→<![CDATA[guard.wav]]>)",
  R"(→→→→→→→</lang>)",
  R"(→→→→→→</data>)",
  R"(→→→→→</event>)",
  R"(→→→→</events>)",
  R"(→→→→<items>)",
  R"(→→→→→<item id="TVeltrixDialogueItem_9" kind="answer" position="40;260.5" enabled="false">)",
  R"(→→→→→→<text type="multilingual">)",
  R"(→→→→→→→<lang id="en-us">)",
  R"(→→→→→→→→<![CDATA[A friend.]]>)",
  R"(→→→→→→→</lang>)",
  R"(→→→→→→</text>)",
  R"(→→→→→</item>)",
  R"(→→→→</items>)",
  R"(→→→</item>)",
  R"(→→</items>)",
  R"(→</dialogue>)",
  R"(</dialogues>)",
});

// A compact form for comparing systems: one line per element, depth-first.
void Describe(const TVeltrixDialogueItem* AItem, QStringList& AOut, const QString& AIndent)
{
  QStringList Texts;
  for (const auto& [Key, Text] : *AItem->Text())
    Texts << Key + u'=' + Text;
  QStringList Parameters;
  // The type name is added so that the number 42 and the text 42 give different lines; a value
  // that changed its type on the way through a file would otherwise pass.
  for (const auto& [Name, Value] : *AItem->Parameters())
    Parameters << Name + u'=' + Value.AsString() + u':' + Value.TypeName();
  // Each arg call fills the lowest placeholders still open, so the order of the calls has to
  // follow the numbers %1 to %13. StoredDisplayName shows what the item itself holds, where
  // DisplayName can fall back on the speaker's name. A speaker that was not resolved shows as a
  // dash.
  AOut << AIndent + QStringLiteral("item %1 %2 (%3,%4) %5 name=%6 char=%7 ref=%8 time=%9 texts=[%10] params=[%11] speaker=%12 if=%13")
                      .arg(AItem->Ident(), DialogueItemKindToStr(AItem->Kind()))
                      .arg(AItem->Position().X)
                      .arg(AItem->Position().Y)
                      .arg(AItem->Enabled() ? "on" : "off", AItem->StoredDisplayName(), AItem->Character(),
                           AItem->Reference())
                      .arg(AItem->DisplayTime())
                      .arg(Texts.join(u','), Parameters.join(u','),
                           const_cast<TVeltrixDialogueItem*>(AItem)->CharacterRef()
                             ? const_cast<TVeltrixDialogueItem*>(AItem)->CharacterRef()->Name()
                             : QStringLiteral("-"))
                      .arg(AItem->Condition());
  for (int I = 0; I < AItem->Events()->Count(); ++I) {
    const TVeltrixDialogueItemEvent* E = AItem->Events()->Item(I);
    QStringList Data;
    for (const auto& [Key, Text] : *E->Data())
      Data << Key + u'=' + Text;
    QStringList EventParameters;
    for (const auto& [Name, Value] : *E->Parameters())
      EventParameters << Name + u'=' + Value.AsString() + u':' + Value.TypeName();
    AOut << AIndent + QStringLiteral("  event %1 %2 %3 owner=%4 scope=%5 it=%6 %7 data=[%8] params=[%9]")
                        .arg(E->Ident(), DialogueEventKindToStr(E->Kind()), DialogueEventTriggerToStr(E->Trigger()),
                             E->OwnerEvent(), E->Scope())
                        .arg(E->Iterations())
                        .arg(E->Enabled() ? "on" : "off", Data.join(u','), EventParameters.join(u','));
  }
  // Children follow their parent two spaces further in, so an item that moved to another level or
  // changed places with a sibling changes the result.
  for (int I = 0; I < AItem->Items()->Count(); ++I)
    Describe(AItem->Items()->Item(I), AOut, AIndent + QStringLiteral("  "));
}

QStringList Describe(const TVeltrixDialogueSystem& ASystem)
{
  QStringList Out{QStringLiteral("system %1 %2").arg(ASystem.Id()).arg(ASystem.Language())};
  for (int D = 0; D < ASystem.Dialogues()->Count(); ++D) {
    const TVeltrixDialogue* Dialogue = ASystem.Dialogues()->Item(D);
    Out << QStringLiteral("dialogue %1 (%2,%3) %4")
             .arg(Dialogue->Ident())
             .arg(Dialogue->Position().X)
             .arg(Dialogue->Position().Y)
             .arg(Dialogue->Enabled() ? "on" : "off");
    for (int C = 0; C < Dialogue->Characters()->Count(); ++C) {
      const TVeltrixDialogueCharacter* Character = Dialogue->Characters()->Item(C);
      QStringList Parameters;
      // Character parameters are compared by their text alone, unlike those of items and events,
      // which carry the type too.
      for (const auto& [Name, Value] : *Character->Parameters())
        Parameters << Name + u'=' + Value.AsString();
      Out << QStringLiteral("  character %1 %2 (%3,%4) %5 [%6]")
               .arg(Character->Ident(), Character->Name())
               .arg(Character->Position().X)
               .arg(Character->Position().Y)
               .arg(Character->Enabled() ? "on" : "off", Parameters.join(u','));
    }
    for (int I = 0; I < Dialogue->Items()->Count(); ++I)
      Describe(Dialogue->Items()->Item(I), Out, QStringLiteral("  "));
  }
  return Out;
}

} // namespace

class DialogueFiles : public DialogueFixture
{
protected:
  // The system the worked example describes.
  void BuildWorkedExample()
  {
    // Fills the dialogue the fixture has already put into System, so the first dialogue of the
    // system is the one in the text.
    System->SetId(QStringLiteral("TVeltrixDialogueSystem_1234"));
    Dialogue->SetIdent(QStringLiteral("TVeltrixDialogue_815"));
    Dialogue->SetPosition({40, 60});
    TVeltrixDialogueCharacter* Guard =
      AddCharacter(Dialogue, QStringLiteral("TVeltrixDialogueCharacter_77"), QStringLiteral("Guard"));
    Guard->SetPosition({300, 20});
    Guard->AddParameter(QStringLiteral("mood"), TValue(QStringLiteral("grumpy")));
    TVeltrixDialogueItem* Question =
      AddItem(Dialogue, QStringLiteral("TVeltrixDialogueItem_4711"), TVeltrixDialogueItemKind::Question);
    Question->SetPosition({40, 160});
    Question->SetCharacter(QStringLiteral("TVeltrixDialogueCharacter_77"));
    Question->SetDisplayTime(5000);
    Question->Text()->Add(QStringLiteral("en-us"), QStringLiteral("Who goes there?"));
    Question->Text()->Add(QStringLiteral("de-de"), QStringLiteral("Wer da?"));
    TVeltrixDialogueItemEvent* Audio =
      AddEvent(Question, QStringLiteral("TVeltrixDialogueItemEvent_12"), TVeltrixDialogueEventTrigger::OnBegin);
    Audio->SetKind(TVeltrixDialogueEventKind::Audio);
    Audio->Data()->Add(QStringLiteral("*"), QStringLiteral("guard.wav"));
    // The last argument makes the answer disabled, which becomes the enabled attribute with the
    // value false; enabled items get no such attribute.
    TVeltrixDialogueItem* Answer =
      AddItem(Question, QStringLiteral("TVeltrixDialogueItem_9"), TVeltrixDialogueItemKind::Answer, false);
    Answer->SetPosition({40, 260.5f});
    Answer->Text()->Add(QStringLiteral("en-us"), QStringLiteral("A friend."));
  }
};

TEST_F(DialogueFiles, WritesTheWorkedExampleByteForByteAndReadsItBack)
{
  BuildWorkedExample();
  const QByteArray Text = Save(*System);
  EXPECT_EQ(Text.toStdString(), WorkedExample.toStdString());

  TVeltrixDialogueSystem Loaded;
  Load(Loaded, Text);
  EXPECT_EQ(Describe(Loaded), Describe(*System));
  TVeltrixDialogueItem* Question = Loaded.Dialogues()->Item(0)->FindItem(QStringLiteral("TVeltrixDialogueItem_4711"));
  // The file holds the speaker's ident only; the object is looked up again while loading. No
  // display name is stored either, so DisplayName gives the speaker's.
  ASSERT_NE(Question->CharacterRef(), nullptr);
  EXPECT_EQ(Question->CharacterRef()->Name(), QStringLiteral("Guard"));
  EXPECT_EQ(Question->DisplayName(), QStringLiteral("Guard"));
}

TEST_F(DialogueFiles, WritesOnlyWhatIsSet)
{
  System->SetId(QStringLiteral("s"));
  // No language has the index 7 here, and the file then names en-us.
  System->SetLanguage(7);
  Dialogue->SetIdent(QStringLiteral("d"));
  // A reference item writes its ref even when empty, while the flow item below has a reference
  // that is left out of the file.
  TVeltrixDialogueItem* Link = AddItem(Dialogue, QStringLiteral("r"), TVeltrixDialogueItemKind::Reference);
  TVeltrixDialogueItem* Flow = AddItem(Dialogue, QStringLiteral("f"));
  Flow->SetReference(QStringLiteral("ignored"));
  // 0.1 has no exact single form. The nearest one is written with 15 significant digits, hence
  // 0.100000001490116 in the expected text.
  Flow->SetPosition({0.1f, -3});
  Flow->AddParameter(QStringLiteral("n"), TValue(42));
  Flow->AddParameter(QStringLiteral("b"), TValue(true));
  Flow->AddParameter(QStringLiteral("x"), TValue(2.5));
  // An empty value still writes its element, with the name and no content, so the parameter is not
  // lost.
  Flow->AddParameter(QStringLiteral("none"), TValue());
  AddCharacter(Dialogue, QStringLiteral("c"), QString());
  AddCharacter(Dialogue, QStringLiteral("Anna"), QStringLiteral("Anna"));
  Flow->SetCharacter(QStringLiteral("Anna"));
  (void)Link;

  EXPECT_EQ(Save(*System).toStdString(), FileText({
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
    R"(<dialogues id="s" default-lang="en-us">)",
    R"(→<dialogue id="d" position="0;0">)",
    R"(→→<characters>)",
    R"(→→→<character id="c" position="0;0" name="" />)",
    R"(→→→<character id="Anna" position="0;0" name="Anna" />)",
    R"(→→</characters>)",
    R"(→→<items>)",
    R"(→→→<item id="r" kind="reference" position="0;0" ref="" />)",
    R"(→→→<item id="f" kind="flow" position="0.100000001490116;-3" character="Anna">)",
    R"(→→→→<params>)",
    R"(→→→→→<param name="n">42</param>)",
    R"(→→→→→<param name="b">True</param>)",
    R"(→→→→→<param name="x">2.5</param>)",
    R"(→→→→→<param name="none" />)",
    R"(→→→→</params>)",
    R"(→→→</item>)",
    R"(→→</items>)",
    R"(→</dialogue>)",
    R"(</dialogues>)",
  }).toStdString());

  // Without dialogues the root element closes itself; AnEmptySystemOpensAgain checks that such a
  // file can be read.
  System->ClearDialogues();
  EXPECT_EQ(Save(*System).toStdString(), FileText({
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
    R"(<dialogues id="s" default-lang="en-us" />)",
  }).toStdString());
}

TEST_F(DialogueFiles, AConditionIsWrittenOnlyWhenSetAndReadBackAsWritten)
{
  System->SetId(QStringLiteral("s"));
  Dialogue->SetIdent(QStringLiteral("d"));
  AddItem(Dialogue, QStringLiteral("plain"));
  // The quotes and the ampersand would break the attribute if written raw; they and the
  // greater-than sign come out escaped, and reading restores them.
  AddItem(Dialogue, QStringLiteral("rich"))->SetCondition(QStringLiteral("state.gold >= 10 and state.name != \"Bo & Co\""));
  AddItem(Dialogue, QStringLiteral("word"))->SetCondition(QStringLiteral("true"));

  const QByteArray Text = Save(*System);
  EXPECT_EQ(Text.toStdString(), FileText({
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
    R"(<dialogues id="s" default-lang="en-us">)",
    R"(→<dialogue id="d" position="0;0">)",
    R"(→→<items>)",
    R"(→→→<item id="plain" kind="flow" position="0;0" />)",
    R"(→→→<item id="rich" kind="flow" position="0;0" condition="state.gold &gt;= 10 and state.name != &quot;Bo &amp; Co&quot;" />)",
    R"(→→→<item id="word" kind="flow" position="0;0" condition="true" />)",
    R"(→→</items>)",
    R"(→</dialogue>)",
    R"(</dialogues>)",
  }).toStdString());

  TVeltrixDialogueSystem Loaded;
  Load(Loaded, Text);
  TVeltrixDialogue* Read = Loaded.Dialogues()->Item(0);
  EXPECT_EQ(Read->FindItem(QStringLiteral("plain"))->Condition(), QString());
  EXPECT_EQ(Read->FindItem(QStringLiteral("rich"))->Condition(),
            QStringLiteral("state.gold >= 10 and state.name != \"Bo & Co\""));
  // Not normalised like flags and numbers are.
  EXPECT_EQ(Read->FindItem(QStringLiteral("word"))->Condition(), QStringLiteral("true"));
  // Valid concerns the syntax alone: Loaded has no variable named state.
  EXPECT_TRUE(Read->FindItem(QStringLiteral("rich"))->ConditionExpression()->IsValid());
  EXPECT_EQ(Save(Loaded), Text);
}

TEST_F(DialogueFiles, ReadingAppliesItsAttributeRules)
{
  const QByteArray Text = FileText({
    R"(<?xml version="1.0" encoding="UTF-8"?>)",
    R"(<dialogues id="007" default-lang="de-at">)",
    R"(<dialogue id="d" position="12.5;7" enabled="TRUE">)",
    R"(<items>)",
    R"(<item id="007" position="12,5;7" enabled="False" display-name="1.50" character="  Anna  " ref="x" display-time="3000000000">)",
    R"(<params><param name="n">42</param><param name="t"> hello </param><param name="e" /><param name="b">FALSE</param><param name="f">2.5</param><param name="n">43</param></params>)",
    R"(<text><lang id="en-us">plain &amp; simple</lang><lang id="en-us"><![CDATA[second]]></lang><lang>no id</lang></text>)",
    R"(<events><event id="e" position="1;2;3" enabled="no" iterations="2" owner=" o "><data><lang id="*"><![CDATA[x<&>y]]></lang></data></event></events>)",
    R"(<items><item id="child" kind="reference" ref=" 007 " position="5" enabled="" display-time="+250" /></items>)",
    R"(</item>)",
    R"(</items>)",
    R"(<characters><character id="c" name="  Anna  " /></characters>)",
    R"(</dialogue>)",
    R"(<other />)",
    R"(</dialogues>)",
  });
  // The fixture's dialogue is already there, so the loaded one gets index 1. The unknown element
  // beside it is skipped without an error.
  Load(*System, Text);
  ASSERT_EQ(System->Dialogues()->Count(), 2);
  EXPECT_EQ(System->Id(), QStringLiteral("007"));
  EXPECT_EQ(System->Language(), 3);
  TVeltrixDialogue* D = System->Dialogues()->Item(1);
  EXPECT_EQ(D->Position(), (TPointF{12.5f, 7}));
  EXPECT_TRUE(D->Enabled());

  TVeltrixDialogueItem* Item = D->Items()->Item(0);
  EXPECT_EQ(Item->Ident(), QStringLiteral("007"));
  EXPECT_EQ(Item->Kind(), TVeltrixDialogueItemKind::None);
  // The coordinates are read one by one: 12,5 with its comma does not parse and gives 0, while 7
  // is kept. A position without exactly two parts is dropped as a whole, as the event's 1;2;3 and
  // the child's 5 show.
  EXPECT_EQ(Item->Position(), (TPointF{0, 7}));
  EXPECT_FALSE(Item->Enabled());
  // Kept as text; read as a number it would have lost its last zero. The same holds for the id
  // 007.
  EXPECT_EQ(Item->StoredDisplayName(), QStringLiteral("1.50"));
  // Blanks around the character, a name, a ref and a parameter value are cut off, but the owner of
  // an event keeps its own.
  EXPECT_EQ(Item->Character(), QStringLiteral("Anna"));
  // Characters are read first, so the speaker resolves by name.
  EXPECT_EQ(Item->CharacterRef(), D->Characters()->Item(0));
  EXPECT_EQ(D->Characters()->Item(0)->Name(), QStringLiteral("Anna"));
  // A ref is dropped on an item that is no reference, and this one has no kind.
  EXPECT_TRUE(Item->Reference().isEmpty());
  // 3000000000 is above 2147483647, the largest 32-bit integer, and reads as 0 instead of wrapping
  // round.
  EXPECT_EQ(Item->DisplayTime(), 0);
  // The name n comes twice, with 42 and then 43, and the later one wins. Texts follow the same
  // rule: the second one for en-us replaces the first, and the entry without an id is ignored.
  EXPECT_EQ(Item->GetParameter(QStringLiteral("n")).AsInteger(), 43);
  EXPECT_EQ(Item->GetParameter(QStringLiteral("t")).AsString(), QStringLiteral("hello"));
  EXPECT_TRUE(Item->GetParameter(QStringLiteral("e")).IsEmpty());
  EXPECT_EQ(Item->GetParameter(QStringLiteral("b")).Kind(), TValueKind::Boolean);
  EXPECT_EQ(Item->GetParameter(QStringLiteral("f")).Kind(), TValueKind::Double);
  EXPECT_EQ(Item->Text()->Keys(), QStringList({QStringLiteral("en-us")}));
  EXPECT_EQ(*Item->Text()->Find(QStringLiteral("en-us")), QStringLiteral("second"));

  TVeltrixDialogueItemEvent* Event = Item->Events()->Item(0);
  EXPECT_EQ(Event->Position(), TPointF());
  // The word "no" switches the event off, while the child's empty attribute leaves it enabled like
  // a missing one.
  EXPECT_FALSE(Event->Enabled());
  EXPECT_EQ(Event->Kind(), TVeltrixDialogueEventKind::Misc);
  EXPECT_EQ(Event->Trigger(), TVeltrixDialogueEventTrigger::Undefined);
  EXPECT_EQ(Event->Iterations(), 2);
  EXPECT_EQ(Event->OwnerEvent(), QStringLiteral(" o "));
  EXPECT_EQ(*Event->Data()->Find(QStringLiteral("*")), QStringLiteral("x<&>y"));

  TVeltrixDialogueItem* Child = Item->Items()->Item(0);
  EXPECT_EQ(Child->Reference(), QStringLiteral("007"));
  EXPECT_EQ(Child->Position(), TPointF());
  EXPECT_TRUE(Child->Enabled());
  EXPECT_EQ(Child->DisplayTime(), 250);
}

TEST_F(DialogueFiles, RejectsFilesThatAreNotDialogueSystems)
{
  struct TCase
  {
    const char* Name;
    QByteArray Text;
    const char* Message;
    bool IdReplaced;
  };
  const TCase Cases[] = {
    {"no dialogues element", FileText({R"(<?xml version="1.0"?>)", R"(<other />)"}),
     "invalid xml structure - \"dialogues\" tag expected", false},
    {"dialogues below another element", FileText({R"(<?xml version="1.0"?>)", R"(<other><dialogues /></other>)"}),
     "invalid xml structure - \"dialogues\" tag expected", false},
    {"a dialogue below another element",
     FileText({R"(<?xml version="1.0"?>)", R"(<other><dialogues id="new"><dialogue id="d" /></dialogues></other>)"}),
     "invalid xml structure - \"dialogues\" tag expected", false},
    {"a dialogue under a stylesheet header",
     FileText({R"(<?xml-stylesheet href="x"?>)", R"(<dialogues id="new"><dialogue id="d" /></dialogues>)"}),
     "invalid xml structure - \"dialogues\" tag expected", false},
  };
  for (const TCase& Case : Cases) {
    TVeltrixDialogueSystem Target;
    // An id set beforehand shows whether the structure is checked before the target changes: in
    // all four cases it is still old after the throw.
    Target.SetId(QStringLiteral("old"));
    SCOPED_TRACE(Case.Name);
    ExpectThrowWithMessage<EVeltrixDialogueReaderException>([&] { Load(Target, Case.Text); },
                                                            QString::fromUtf8(Case.Message));
    EXPECT_EQ(Target.Id(), Case.IdReplaced ? QStringLiteral("new") : QStringLiteral("old")) << Case.Name;
    EXPECT_EQ(Target.Dialogues()->Count(), 0) << Case.Name;
  }

  // Malformed XML adds nothing, also where whole dialogues come before the fault.
  for (const char* Text : {R"(<?xml version="1.0"?><dialogues><dialogue>)",
                           R"(<?xml version="1.0"?><dialogues><dialogue id="a" /><dialogue id="b"><items /></dialogue><x>)"}) {
    SCOPED_TRACE(Text);
    TVeltrixDialogueSystem Target;
    // This dialogue must be the sole one afterwards. In the second text a and b are complete
    // before the unclosed x, yet neither may stay in the target once a later part fails.
    Target.Dialogues()->AddDialogue()->SetIdent(QStringLiteral("kept"));
    EXPECT_THROW(Load(Target, QByteArray(Text)), EMz_XmlParseError);
    ASSERT_EQ(Target.Dialogues()->Count(), 1);
    EXPECT_EQ(Target.Dialogues()->Item(0)->Ident(), QStringLiteral("kept"));
  }
  TVeltrixDialogueSystem Target;
  EXPECT_THROW(Target.LoadFromFile(QStringLiteral("/nonexistent/file.dia")), EVeltrixException);
}

// The place of an XML error comes as fields besides the message; a file read
// through the system's LoadFromFile gives its name, a stream none.
TEST_F(DialogueFiles, XmlErrorsNameTheFileTheyAreIn)
{
  QTemporaryDir Folder;
  const QString Path = Folder.filePath(QStringLiteral("bad.dia"));
  // The header takes 21 characters and the a tag 3, so the closing tag covers 25 to 28 and the
  // reported 27 lies inside it.
  const QByteArray Text(R"(<?xml version="1.0"?><a></b>)");
  {
    // The inner block closes the file, and so writes out its buffer, before anything reads it.
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Text);
  }
  const QString Mismatch = QStringLiteral(R"(failed to close tag "a" - closing tag "b" found instead)");
  struct TCase
  {
    const char* Name;
    std::function<void(TVeltrixDialogueSystem&)> Load;
    QString Filename;
  };
  const TCase Cases[] = {
    {"system from a file", [&](TVeltrixDialogueSystem& S) { S.LoadFromFile(Path); }, Path},
    {"reader from a file", [&](TVeltrixDialogueSystem& S) { TVeltrixDialogueReader().AddFromFile(Path, &S); }, Path},
    {"stream", [&](TVeltrixDialogueSystem& S) { Load(S, Text); }, QString()},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TVeltrixDialogueSystem Target;
    try {
      Case.Load(Target);
      // Reached only if no exception came; the checks in the handler would otherwise be skipped
      // without a failure.
      ADD_FAILURE() << "no error";
    } catch (const EMz_XmlParseError& E) {
      // Message combines the bare text, the file name and the position. For a stream the name is
      // empty but its quotes stay.
      EXPECT_EQ(E.Message(), QStringLiteral("%1 [\"%2\" at 27]").arg(Mismatch, Case.Filename));
      EXPECT_EQ(E.text(), Mismatch);
      EXPECT_EQ(E.filename(), Case.Filename);
      EXPECT_EQ(E.position(), 27);
    }
    EXPECT_EQ(Target.Dialogues()->Count(), 0);
  }
}

// An empty system is written as a "dialogues" element without children, and so
// is a file that held only elements the reader does not know.
TEST_F(DialogueFiles, AnEmptySystemOpensAgain)
{
  const QByteArray Texts[] = {
    FileText({R"(<?xml version="1.0"?>)", R"(<dialogues id="new" default-lang="de-de" />)"}),
    FileText({R"(<?xml version="1.0"?>)", R"(<dialogues id="new" default-lang="de-de"><other /><more/></dialogues>)"}),
  };
  for (const QByteArray& Text : Texts) {
    TVeltrixDialogueSystem First;
    ASSERT_NO_THROW(Load(First, Text)) << Text.toStdString();
    EXPECT_EQ(First.Id(), QStringLiteral("new"));
    // Language gives an index into the list of languages, where de-de follows en-us and en-uk.
    EXPECT_EQ(First.Language(), 2);
    EXPECT_EQ(First.Dialogues()->Count(), 0);
    const QByteArray Saved = Save(First);
    TVeltrixDialogueSystem Second;
    ASSERT_NO_THROW(Load(Second, Saved)) << Saved.toStdString();
    EXPECT_EQ(Save(Second), Saved);
  }
}

// A coordinate beyond the single range reads as 0 like one that does not
// parse, so nothing reads as infinity and no file ever says "INF" or "NAN".
TEST_F(DialogueFiles, PositionsBeyondTheSingleRangeReadAsZero)
{
  // The first two cases fail in one coordinate only, and the other must keep its value. The fourth
  // is the largest single in 15 digits: that is slightly above the exact 3.4028234663852886E38 and
  // must still round to it and not count as too large. 1e-50 is too small for a single and becomes
  // 0.
  const struct
  {
    const char* Position;
    TPointF Expected;
  } Cases[] = {
    {"1e40;5", {0, 5}},
    {"5;-1e40", {5, 0}},
    {"1e39;1e39", {0, 0}},
    {"3.40282346638529E38;-3.40282346638529E38", {std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()}},
    {"INF;NAN", {0, 0}},
    {"1e-50;2", {0, 2}},
  };
  for (const auto& Case : Cases) {
    TVeltrixDialogueSystem First;
    // The joined string is a temporary that lasts until the whole call has ended, so the pointer
    // from c_str stays valid while FileText copies it.
    Load(First, FileText({R"(<?xml version="1.0"?>)", R"(<dialogues id="s">)",
                          (std::string(R"(<dialogue id="d" position=")") + Case.Position + R"(" />)").c_str(),
                          R"(</dialogues>)"}));
    ASSERT_EQ(First.Dialogues()->Count(), 1);
    EXPECT_EQ(First.Dialogues()->Item(0)->Position(), Case.Expected) << Case.Position;
    const QByteArray Saved = Save(First);
    EXPECT_FALSE(Saved.contains("INF") || Saved.contains("NAN")) << Saved.toStdString();
    TVeltrixDialogueSystem Second;
    Load(Second, Saved);
    EXPECT_EQ(Save(Second), Saved) << Case.Position;
  }
}

TEST_F(DialogueFiles, WritesFloatsThatAreNotFiniteAsZero)
{
  constexpr float Infinity = std::numeric_limits<float>::infinity();
  System->SetId(QStringLiteral("s"));
  Dialogue->SetIdent(QStringLiteral("d"));
  Dialogue->SetPosition({Infinity, std::numeric_limits<float>::quiet_NaN()});
  TVeltrixDialogueItem* Item = AddItem(Dialogue, QStringLiteral("i"));
  Item->SetPosition({-Infinity, 2.5f});
  // The infinite double and the single that is not a number both become 0, while their finite
  // neighbour 1.5 is left alone. In the point p only the infinite coordinate is replaced.
  Item->AddParameter(QStringLiteral("d"), TValue(-std::numeric_limits<double>::infinity()));
  Item->AddParameter(QStringLiteral("s"), TValue(std::numeric_limits<float>::quiet_NaN()));
  Item->AddParameter(QStringLiteral("f"), TValue(1.5));
  Item->AddParameter(QStringLiteral("p"), TValue(TPointF{Infinity, 2.5f}));
  EXPECT_EQ(Save(*System).toStdString(), FileText({
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
    R"(<dialogues id="s" default-lang="en-us">)",
    R"(→<dialogue id="d" position="0;0">)",
    R"(→→<items>)",
    R"(→→→<item id="i" kind="flow" position="0;2.5">)",
    R"(→→→→<params>)",
    R"(→→→→→<param name="d">0</param>)",
    R"(→→→→→<param name="s">0</param>)",
    R"(→→→→→<param name="f">1.5</param>)",
    R"(→→→→→<param name="p">(0,2.5)</param>)",
    R"(→→→→</params>)",
    R"(→→→</item>)",
    R"(→→</items>)",
    R"(→</dialogue>)",
    R"(</dialogues>)",
  }).toStdString());
}

TEST_F(DialogueFiles, LoadingAddsToWhatTheSystemHolds)
{
  BuildWorkedExample();
  const QByteArray Text = Save(*System);
  // Loading into a system that already holds the same dialogue gives two with the same ident. The
  // first stays the same object, so pointers to it taken before the load still lead to it.
  Load(*System, Text);
  ASSERT_EQ(System->Dialogues()->Count(), 2);
  EXPECT_EQ(System->Dialogues()->Item(0)->Ident(), System->Dialogues()->Item(1)->Ident());
  EXPECT_EQ(System->Dialogues()->Item(0), Dialogue);
}

TEST_F(DialogueFiles, MarkupAndOddTextsSurviveARoundTripThroughAFile)
{
  BuildWorkedExample();
  TVeltrixDialogueItem* Question = Dialogue->Items()->Item(0);
  Question->SetDisplayName(QStringLiteral("\"quoted\" <b> & 007"));
  // Two closing brackets with a greater-than sign end a CDATA section, so the writer cannot put
  // this text out as it is. The CR LF inside the text must come back unchanged too.
  Question->Text()->AddOrSetValue(QStringLiteral("en-us"), QStringLiteral("line one\r\nline <two> & ]]> end"));
  Question->AddParameter(QStringLiteral("expr"), TValue(QStringLiteral("a < b && c > \"d\"")));
  Question->AddParameter(QStringLiteral("Grüße"), TValue(QStringLiteral("schön")));
  // Both kinds of quotes appear, so no choice of attribute quotes could avoid escaping.
  Question->SetCondition(QStringLiteral("state.note == '<\\'\"&\"\\'>' or visited(a-1) > 0"));
  Dialogue->Characters()->Item(0)->SetName(QStringLiteral("True"));

  QTemporaryDir Folder;
  const QString Path = Folder.filePath(QStringLiteral("odd.dia"));
  System->SaveToFile(Path);
  TVeltrixDialogueSystem Loaded;
  Loaded.LoadFromFile(Path);
  EXPECT_EQ(Describe(Loaded), Describe(*System));
  EXPECT_EQ(Save(Loaded), Save(*System));
}

TEST_F(DialogueFiles, AFailedSaveKeepsTheOldFile)
{
  // A system whose writing fails after part of the text went out.
  class TFailingSystem : public TVeltrixDialogueSystem
  {
  public:
    // SaveToFile writes through this virtual method, so the override makes a file save fail after
    // some bytes went out. Written straight into the target, those bytes would have replaced the
    // good file.
    void SaveToStream(QIODevice* AStream) override
    {
      AStream->write("<?xml version=\"1.0\"?><dialogues");
      throw EVeltrixException(QStringLiteral("disk full"));
    }
  };

  QTemporaryDir Folder;
  const QString Path = Folder.filePath(QStringLiteral("keep.dia"));
  BuildWorkedExample();
  System->SaveToFile(Path);

  TFailingSystem Failing;
  EXPECT_THROW(Failing.SaveToFile(Path), EVeltrixException);
  EXPECT_THROW(System->SaveToFile(Folder.filePath(QStringLiteral("missing/keep.dia"))), EVeltrixException);
  QFile File(Path);
  ASSERT_TRUE(File.open(QIODevice::ReadOnly));
  EXPECT_EQ(File.readAll(), WorkedExample);
}

// A save file that fails the way a full disk does: at its first write, after
// part of the text went out, or by recording a failure that no write reported
// (as a buffered write does when it reaches the disk later).
class TFailingSaveFile : public QSaveFile
{
public:
  enum class TFault
  {
    FirstWrite,
    LaterWrite,
    Unreported,
  };

  TFailingSaveFile(const QString& AFileName, TFault AFault) : QSaveFile(AFileName), FFault(AFault) {}

protected:
  qint64 writeData(const char* AData, qint64 ALength) override
  {
    // FWritten is still 0 at the first write, so LaterWrite lets that one through and refuses the
    // next.
    if (FFault == TFault::FirstWrite || (FFault == TFault::LaterWrite && FWritten > 0)) {
      setErrorString(QStringLiteral("No space left on device"));
      return -1;
    }
    // LaterWrite passes on 100 bytes only, so a part of the text has gone out when the failure
    // comes.
    const qint64 Written = QSaveFile::writeData(AData, FFault == TFault::LaterWrite ? 100 : ALength);
    FWritten += Written;
    if (FFault == TFault::Unreported) {
      cancelWriting(); // records a write error
      // Has to come after cancelWriting, which sets an error text of its own.
      setErrorString(QStringLiteral("No space left on device"));
    }
    // Under Unreported the write looks like a success, so the caller has to check more than the
    // return value to notice the failure.
    return Written;
  }

  TFault FFault;
  qint64 FWritten = 0;
};

class DialogueFileSaving : public DialogueFiles
{
protected:
  QTemporaryDir Folder;
  // Folder has to be declared before Path, since members are initialised in that order and Path
  // asks it for its name.
  const QString Path = Folder.filePath(QStringLiteral("keep.dia"));
  const QByteArray OldText = QByteArrayLiteral("<?xml version=\"1.0\"?>\r\n<dialogues id=\"old\" />\r\n");

  void SetUp() override
  {
    QFile Old(Path);
    ASSERT_TRUE(Old.open(QIODevice::WriteOnly));
    Old.write(OldText);
    Old.close();
    BuildWorkedExample();
    // Longer than the size limit below, shorter than Qt's write buffer
    // (16 KiB): a buffered save would write nothing before its commit.
    Dialogue->Items()->Item(0)->Text()->AddOrSetValue(QStringLiteral("*"), QString(6000, u'x'));
  }

  // The old file is there as it was, and nothing else is.
  void ExpectOldFileKept(const char* ACase)
  {
    // Hidden is included so that a temporary file left beside the target is found even if its name
    // starts with a dot.
    EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("keep.dia")})
      << ACase;
    QFile Kept(Path);
    ASSERT_TRUE(Kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(Kept.readAll(), OldText) << ACase;
  }
};

TEST_F(DialogueFileSaving, AFailedWriteNamesTheFileAndTheReasonAndKeepsTheOldFile)
{
  const struct
  {
    const char* Name;
    TFailingSaveFile::TFault Fault;
  } Cases[] = {
    {"first write", TFailingSaveFile::TFault::FirstWrite},
    {"write after a part went out", TFailingSaveFile::TFault::LaterWrite},
    {"failure no write reported", TFailingSaveFile::TFault::Unreported},
  };
  // All three faults must end in the same message, with the reason the device gave and not a
  // general one.
  const QString Expected = QStringLiteral("failed to write file \"%1\" - No space left on device").arg(Path);
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TFailingSaveFile File(Path, Case.Fault);
    ExpectThrowWithMessage(
      [&] { SaveFileAtomically(File, [&](QIODevice& AStream) { System->SaveToStream(&AStream); }); }, Expected);
    // File still exists here, so a temporary file that would vanish only with its destructor is
    // found. The old text must also be in place for the next case.
    ExpectOldFileKept(Case.Name);
  }
}

// A real write failure: a file size limit makes the system refuse the bytes
// beyond it, as a full disk would.
TEST_F(DialogueFileSaving, AWriteTheSystemRefusesIsNoSuccess)
{
  struct rlimit Old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &Old), 0);
  // SIGXFSZ ends the process by default. Ignored, it leaves the write to fail with an error that
  // can be reported.
  const auto OldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit Limit = Old;
  // Only the soft limit is lowered, so the process may raise it again. 4096 is below the more than
  // 6000 bytes to be written, which makes the write fail part way.
  Limit.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &Limit), 0);
  // The message is kept for later so that the limit and the signal handler are put back before the
  // checks on the result can end the test or write output under the limit.
  QString Message;
  try {
    System->SaveToFile(Path);
  } catch (const EVeltrixException& E) {
    Message = E.Message();
  }
  setrlimit(RLIMIT_FSIZE, &Old);
  std::signal(SIGXFSZ, OldHandler);
  EXPECT_EQ(Message, QStringLiteral("failed to write file \"%1\" - File too large").arg(Path));
  ExpectOldFileKept("file size limit");
}

TEST_F(DialogueFileSaving, RefusesToReplaceAReadOnlyFile)
{
  ASSERT_TRUE(QFile::setPermissions(Path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
  // Replacing a file by renaming another over it needs rights on the folder alone, which stays
  // writable here, so the refusal depends on a separate look at the file's own permissions.
  ExpectThrowWithMessage([&] { System->SaveToFile(Path); },
                         QStringLiteral("failed to write file \"%1\" - the file is read-only").arg(Path));
  ExpectOldFileKept("read-only");
  // A new file beside it is written as usual.
  const QString Other = Folder.filePath(QStringLiteral("other.dia"));
  System->SaveToFile(Other);
  EXPECT_TRUE(QFile::exists(Other));
}

TEST(DialogueSamples, EverySampleLoadsAndSavesToTheSameBytes)
{
  const QDir Samples(QStringLiteral(VELTRIX_SAMPLES));
  const QStringList Files = Samples.entryList({QStringLiteral("*.dia")}, QDir::Files, QDir::Name);
  // A wrong folder or an empty one would otherwise let the loop run zero times and the test pass.
  ASSERT_FALSE(Files.isEmpty());
  for (const QString& Name : Files) {
    QFile File(Samples.filePath(Name));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
    const QByteArray Original = File.readAll();
    TVeltrixDialogueSystem First;
    Load(First, Original);
    // Three checks build on this: the content survives, a second save gives the same bytes, and
    // the first save already equals the sample.
    const QByteArray Saved = Save(First);
    TVeltrixDialogueSystem Second;
    Load(Second, Saved);
    EXPECT_EQ(Describe(Second), Describe(First)) << Name.toStdString();
    EXPECT_EQ(Save(Second), Saved) << Name.toStdString();
    // The samples are kept in the normalised layout.
    EXPECT_EQ(Saved, Original) << Name.toStdString();
  }
}

// Inputs the resave fuzzer failed on (fuzz/regressions/dialogue_resave/):
// whatever opens must open again once resaved, and resave to the same bytes.
TEST(DialogueResave, RegressionInputsOpenAgainAndResaveToTheSameBytes)
{
  const QDir Folder(QStringLiteral(VELTRIX_RESAVE_REGRESSIONS));
  const QStringList Files = Folder.entryList(QDir::Files, QDir::Name);
  ASSERT_FALSE(Files.isEmpty());
  for (const QString& Name : Files) {
    QFile File(Folder.filePath(Name));
    ASSERT_TRUE(File.open(QIODevice::ReadOnly)) << Name.toStdString();
    TVeltrixDialogueSystem First;
    try {
      Load(First, File.readAll());
    } catch (const EVeltrixException&) {
      continue; // not a dialogue file: nothing to resave
    }
    const QByteArray Saved = Save(First);
    TVeltrixDialogueSystem Second;
    // The resaved text is added to the failure, since it is what would not open and it is in no
    // file.
    ASSERT_NO_THROW(Load(Second, Saved)) << Name.toStdString() << "\n" << Saved.toStdString();
    EXPECT_EQ(Save(Second), Saved) << Name.toStdString();
  }
}

TEST(DialogueFileLanguages, FurtherLanguagesFollowTheFixedListInTheOrderMet)
{
  const QByteArray Text = FileText({
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)",
    R"(<dialogues id="s" default-lang="ja-jp">)",
    R"(→<dialogue id="d" position="0;0">)",
    R"(→→<items>)",
    R"(→→→<item id="f" kind="flow" position="0;0">)",
    R"(→→→→<text type="multilingual">)",
    R"(→→→→→<lang id="fr-fr">)",
    R"(→→→→→→<![CDATA[Bonjour]]>)",
    R"(→→→→→</lang>)",
    R"(→→→→→<lang id="de-de">)",
    R"(→→→→→→<![CDATA[Hallo]]>)",
    R"(→→→→→</lang>)",
    R"(→→→→→<lang id="not a tag">)",
    R"(→→→→→→<![CDATA[?]]>)",
    R"(→→→→→</lang>)",
    R"(→→→→→<lang id="ja-jp">)",
    R"(→→→→→→<![CDATA[こんにちは]]>)",
    R"(→→→→→</lang>)",
    R"(→→→→</text>)",
    R"(→→→</item>)",
    R"(→→</items>)",
    R"(→</dialogue>)",
    R"(</dialogues>)",
  });
  TVeltrixDialogueSystem System;
  Load(System, Text);
  // The five fixed codes take 0 to 4. ja-jp is met first, as the default language, and gets 5;
  // fr-fr gets 6; de-de is known already. The malformed code does not join the list, but its text
  // is kept and written back.
  EXPECT_EQ(System.Languages(), QStringList({"en-us", "en-uk", "de-de", "de-at", "de-ch", "ja-jp", "fr-fr"}));
  EXPECT_EQ(System.Language(), 5);
  EXPECT_EQ(System.LanguageName(), "ja-jp");
  TVeltrixDialogueItem* Flow = System.Dialogues()->Item(0)->FindItem(QStringLiteral("f"));
  EXPECT_EQ(Flow->GetCurrentText(), QStringLiteral("こんにちは"));
  System.SetLanguageName(QStringLiteral("fr-fr"));
  EXPECT_EQ(System.Language(), 6);
  EXPECT_EQ(Flow->GetCurrentText(), QStringLiteral("Bonjour"));
  // The language goes back to ja-jp first, since the save writes the current one as default and is
  // compared with the original text.
  System.SetLanguageName(QStringLiteral("ja-jp"));
  EXPECT_EQ(Save(System), Text) << "default-lang is written as the code";

  std::unique_ptr<TVeltrixDialogueSystem> Copy(System.Clone(nullptr));
  EXPECT_EQ(Copy->Languages(), System.Languages());
  EXPECT_EQ(Copy->LanguageName(), "ja-jp");

  // A code the author adds comes last; one known keeps its index; a malformed one is refused.
  EXPECT_EQ(System.AddLanguage(QStringLiteral("pt-br")), 7);
  EXPECT_EQ(System.AddLanguage(QStringLiteral("fr-fr")), 6);
  EXPECT_EQ(System.AddLanguage(QStringLiteral("de-at")), 3);
  ExpectThrowWithMessage<EVeltrixDialogueException>([&] { System.SetLanguageName(QStringLiteral("fr_fr")); },
                                                    "invalid language - \"fr_fr\" is not a well-formed language tag");
  // The refused call must leave the current language as it was. The 8 codes are the five fixed
  // ones, ja-jp, fr-fr and pt-br.
  EXPECT_EQ(System.LanguageName(), "ja-jp");
  EXPECT_EQ(System.Languages().size(), 8);
}

TEST(DialogueFileLanguages, DefaultLanguagesOutsideTheListReadAsBefore)
{
  // The comparison is exact, so EN-UK does not match en-uk and reads as en-us. fr-ca is not in the
  // fixed list either, but it is well-formed in lower case and is kept.
  const struct
  {
    const char* Written;
    const char* Read;
  } Cases[] = {
    {"de-at", "de-at"}, {"EN-UK", "en-us"}, {"De-De", "en-us"}, {"", "en-us"}, {"no such language", "en-us"},
    {"fr-ca", "fr-ca"},
  };
  for (const auto& Case : Cases) {
    TVeltrixDialogueSystem System;
    Load(System, QByteArray("<?xml version=\"1.0\"?><dialogues id=\"s\" default-lang=\"") + Case.Written +
                   "\"></dialogues>");
    EXPECT_EQ(System.LanguageName(), QLatin1String(Case.Read)) << Case.Written;
  }
}
