/*
 * Checks the validator by loading small dialogues from XML and comparing the complete list of
 * findings. Load wraps item markup in a dialogue, and each row of Cases pairs such markup with the
 * one finding it must cause. Two parameterized tests share that table: one compares the findings,
 * the other locates the element and silences the finding through parameters. A fixture therefore
 * has to be flawless apart from its single defect, as a second finding of any kind fails the row.
 * The plain tests cover a clean dialogue, reachability, and locating what does not exist.
 */
#include "core/QtPrinters.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/DialogueValidator.h"

#include <QBuffer>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A dialogue "d" with the character "c" (Anna) around the given items.
std::unique_ptr<TVeltrixDialogueSystem> Load(const char* AItems)
{
  QByteArray Text = R"(<?xml version="1.0"?>
<dialogues id="s"><dialogue id="d"><characters><character id="c" name="Anna"/></characters><items>)";
  // The markup goes in unescaped, so it must be well-formed XML by itself; a ">" inside a
  // condition is written as an entity there.
  Text += AItems;
  Text += "</items></dialogue></dialogues>";
  // The buffer works on Text itself rather than on a copy, so the markup has to be complete before
  // it is opened and Text has to live until loading is done.
  QBuffer Buffer(&Text);
  Buffer.open(QIODevice::ReadOnly);
  // The caller owns the system and has to keep it for as long as it uses an element that Locate
  // found in it.
  auto System = std::make_unique<TVeltrixDialogueSystem>();
  System->LoadFromStream(&Buffer);
  return System;
}

// A question whose one answer leads back to it: a dialogue with nothing to find.
#define VX_ROUND(QUESTION_EXTRA, ANSWER_EXTRA, AFTER_ANSWER)                                                      \
  "<item id=\"q\" kind=\"question\" " QUESTION_EXTRA "><items>"                                                    \
  "<item id=\"a\" kind=\"answer\">" ANSWER_EXTRA "<items><item id=\"back\" kind=\"reference\" ref=\"q\"/>"      \
  "</items></item>" AFTER_ANSWER "</items></item>"

// Text in a single language. The clean dialogue gives it to the answer while the question has no
// text at all, and neither may count as a missing translation.
#define VX_ENGLISH_ONLY R"(<text type="multilingual"><lang id="en-us"><![CDATA[Hi]]></lang></text>)"

// One row of the table, used by both parameterized tests.
struct TCase
{
  // Becomes part of the test's name, so it has to be unique and may hold only letters, digits and
  // underscores.
  const char* Name;
  // Markup for Load. In VX_ROUND the question is item 1, its answer 1/1 and the reference back
  // 1/1/1. AFTER_ANSWER lands at 1/2, and markup appended behind the macro at 2.
  const char* Items;
  // Compared as a whole, message included. The path counts positions from 1, one number per level,
  // and "#" adds the position of an event: "1/1#1" is the first event of the first item under item
  // 1. An empty path stands for the dialogue itself, as in the row for duplicate identifiers.
  TVeltrixDialogueFinding Expected;
};

// By name: gtest would otherwise print the bytes of the case, padding included.
void PrintTo(const TCase& ACase, std::ostream* AOut)
{
  *AOut << ACase.Name;
}

// The dialogue is fixed to "d", the identifier that Load gives it, so a finding built here fits
// only systems made by Load.
TVeltrixDialogueFinding Warning(const char* AKind, const char* AElement, const char* APath, const char* AMessage)
{
  return {TVeltrixFindingSeverity::Warning, QString::fromLatin1(AKind), QStringLiteral("d"),
          QString::fromLatin1(AElement), QString::fromLatin1(APath), QString::fromUtf8(AMessage)};
}

// Differs from Warning in the severity alone. The row using it expects column 14: "state.gold >="
// has 13 characters once the entity is resolved, and columns count from 1, so the end is reported
// just behind the last one.
TVeltrixDialogueFinding Error(const char* AKind, const char* AElement, const char* APath, const char* AMessage)
{
  TVeltrixDialogueFinding Out = Warning(AKind, AElement, APath, AMessage);
  Out.Severity = TVeltrixFindingSeverity::Error;
  return Out;
}

// Used for items with nothing enabled after them. The flow in its row does have a child, but a
// disabled one, which does not count as a follower.
TVeltrixDialogueFinding Note(const char* AKind, const char* AElement, const char* APath, const char* AMessage)
{
  TVeltrixDialogueFinding Out = Warning(AKind, AElement, APath, AMessage);
  Out.Severity = TVeltrixFindingSeverity::Note;
  return Out;
}

namespace Kind = VeltrixFindingKind;

// Some markup is there only to hold off other findings. The answers "rich" and "once" lead on to a
// reference "again", for without a follower they would also end the dialogue, as "bye" does. The
// flow beside the disabled answer leads back to the question for the same reason. In the row for
// properties the event "set" has a parameter and is not reported, while "p" is, although it has
// data. Below the unreachable "second", its child "deeper" gets no finding of its own.
const TCase Cases[] = {
  {"EmptyIdentifier",
   R"(<item id="q" kind="question"><items><item id="a" kind="answer"><items><item id="" kind="reference" ref="q"/></items></item></items></item>)",
   Warning(Kind::EmptyIdentifier, "", "1/1/1", R"(item 1 under "a" has an empty identifier)")},
  {"DuplicateIdentifier", VX_ROUND("", R"(<events><event id="a" kind="text"/></events>)", ""),
   Warning(Kind::DuplicateIdentifier, "d", "", R"(2 elements share the identifier "a")")},
  {"MissingReference",
   R"(<item id="q" kind="question"><items><item id="a" kind="answer"><items><item id="back" kind="reference" ref="gone"/></items></item></items></item>)",
   Warning(Kind::MissingReference, "back", "1/1/1", R"(reference item "back" names no item of the dialogue ("gone"))")},
  {"ReferenceToReference", VX_ROUND("", "", "") R"(<item id="r" kind="reference" ref="back"/>)",
   Warning(Kind::ReferenceToReference, "r", "2",
           R"(reference item "r" names the reference item "back", which playback starts itself instead of following it)")},
  {"MissingCharacter", VX_ROUND(R"(character="Bob")", "", ""),
   Warning(Kind::MissingCharacter, "q", "1", R"(item "q" names no character of the dialogue ("Bob"))")},
  {"MissingRedirectTarget",
   VX_ROUND("", R"(<events><event id="r" kind="redirect"><data><lang id="*"><![CDATA[nowhere]]></lang></data></event></events>)", ""),
   Warning(Kind::MissingRedirectTarget, "r", "1/1#1",
           R"(redirect event "r" of item "a" names no item of the dialogue ("nowhere" in "*"))")},
  {"RedirectCycle",
   R"(<item id="q" kind="question"><events><event id="to_a" kind="redirect"><data><lang id="*"><![CDATA[a]]></lang></data></event></events><items>)"
   R"(<item id="a" kind="answer"><events><event id="to_q" kind="redirect"><data><lang id="*"><![CDATA[q]]></lang></data></event></events>)"
   R"(<items><item id="back" kind="reference" ref="q"/></items></item></items></item>)",
   Warning(Kind::RedirectCycle, "q", "1", R"(redirect events form a cycle: "q" (event "to_a") -> "a" (event "to_q") -> "q")")},
  {"TimedCycle",
   R"(<item id="t1" kind="flow" display-time="5"><items><item id="t2" kind="flow" display-time="5"><items>)"
   R"(<item id="loop" kind="reference" ref="t1"/></items></item></items></item>)",
   Warning(Kind::TimedCycle, "t1", "1",
           R"(display times and references alone move round a cycle, no answer or input breaks it: "t1" -> "t2" -> "t1")")},
  {"QuestionWithoutAnswers",
   R"(<item id="q" kind="question"><items><item id="f" kind="flow"><items><item id="back" kind="reference" ref="q"/></items></item>)"
   R"(<item id="off" kind="answer" enabled="false"/></items></item>)",
   Warning(Kind::QuestionWithoutAnswers, "q", "1", R"(question "q" has no enabled answer)")},
  {"AnswerEndsDialogue", VX_ROUND("", "", R"(<item id="bye" kind="answer"/>)"),
   Note(Kind::EndsDialogue, "bye", "1/2", R"(answer "bye" ends the dialogue: no enabled item follows it)")},
  {"FlowEndsDialogue", R"(<item id="f" kind="flow"><items><item id="off" kind="flow" enabled="false"/></items></item>)",
   Note(Kind::EndsDialogue, "f", "1", R"(flow text "f" ends the dialogue: no enabled item follows it)")},
  {"Unreachable",
   R"(<item id="q" kind="question"><items><item id="a" kind="answer"><items><item id="back" kind="reference" ref="q"/>)"
   R"(<item id="second" kind="reference" ref="q"><items><item id="deeper" kind="reference" ref="q"/></items></item></items></item></items></item>)",
   Warning(Kind::Unreachable, "second", "1/1/2", R"(no path from the start of the dialogue reaches item "second")")},
  {"MissingText",
   R"(<item id="q" kind="question"><text type="multilingual"><lang id="en-us"><![CDATA[Hi]]></lang></text><items>)"
   R"(<item id="a" kind="answer"><text type="multilingual"><lang id="en-us"><![CDATA[Yo]]></lang><lang id="de-de"><![CDATA[Na]]></lang></text>)"
   R"(<items><item id="back" kind="reference" ref="q"/></items></item></items></item>)",
   Warning(Kind::MissingText, "q", "1", R"(item "q" has no text in "de-de")")},
  {"EmptyMethodData", VX_ROUND("", R"(<events><event id="m" kind="method"><data><lang id="en-us"><![CDATA[]]></lang></data></event></events>)", ""),
   Warning(Kind::EmptyEventData, "m", "1/1#1", R"(method event "m" of item "a" has no data, so it names no method to call)")},
  {"PropertyWithoutParameters",
   VX_ROUND("", R"(<events><event id="p" kind="property"><data><lang id="*"><![CDATA[unused]]></lang></data></event>)"
                R"(<event id="set" kind="property"><params><param name="Enabled">False</param></params></event></events>)", ""),
   Warning(Kind::EmptyEventData, "p", "1/1#1", R"(property event "p" of item "a" has no parameters, so it names no property to set)")},
  {"ConditionSyntax", VX_ROUND("", "", R"(<item id="rich" kind="answer" condition="state.gold &gt;="><items><item id="again" kind="reference" ref="q"/></items></item>)"),
   Error(Kind::ConditionSyntax, "rich", "1/2",
         R"(the condition of item "rich" does not parse: expected a value, found the end at column 14 ("state.gold >="))")},
  {"MissingVisitedItem",
   VX_ROUND("", "", R"(<item id="once" kind="answer" condition="visited(nowhere) == 0 and visited(back) == 0 or visited(nowhere) &gt; 2"><items><item id="again" kind="reference" ref="q"/></items></item>)"),
   Warning(Kind::MissingVisitedItem, "once", "1/2",
           R"(the condition of item "once" counts the visits of "nowhere", which names no item of the dialogue)")},
};

// Adds nothing to the gtest base and only names the suite. Each new row in Cases is run by both
// TEST_P tests below.
class DialogueValidatorKinds : public testing::TestWithParam<TCase>
{
};

} // namespace

TEST(DialogueValidator, FindsNothingInACleanDialogue)
{
  // The disabled flow is reached by nothing and followed by nothing, yet it must stay unreported.
  const auto System = Load(VX_ROUND("", VX_ENGLISH_ONLY, "") R"(<item id="off" kind="flow" enabled="false"/>)");
  EXPECT_EQ(TVeltrixDialogueValidator::Validate(*System), TVeltrixDialogueFindings());
}

TEST_P(DialogueValidatorKinds, EachFixtureGivesExactlyItsFinding)
{
  const auto System = Load(GetParam().Items);
  // Comparing with a list of one also catches repeated findings. The redirect cycle passes through
  // two items, and the condition of "once" names "nowhere" twice, but each must be reported a
  // single time.
  EXPECT_EQ(TVeltrixDialogueValidator::Validate(*System), TVeltrixDialogueFindings({GetParam().Expected}));
}

TEST_P(DialogueValidatorKinds, AParameterNamingTheKindSilencesIt)
{
  const auto System = Load(GetParam().Items);
  const TVeltrixDialogueFinding& Expected = GetParam().Expected;
  // Locate leads from a finding back to the element, which may be an item, an event or, with an
  // empty path, the dialogue. The pointer refers into System.
  TVeltrixDialogueParameterizedItem* Element = TVeltrixDialogueValidator::Locate(*System, Expected);
  // Fatal, because the lines below dereference the pointer.
  ASSERT_NE(Element, nullptr);
  EXPECT_EQ(Element->Ident(), Expected.Element);

  // Another kind named, or the parameter false, leaves the finding.
  Element->AddParameter(QStringLiteral("check-ignore:some-other-kind"), TValue(true));
  Element->AddParameter(QStringLiteral("check-ignore"), TValue(QStringLiteral("False")));
  // Either parameter alone would have to leave the finding in place; together they still do.
  EXPECT_EQ(TVeltrixDialogueValidator::Validate(*System).size(), 1);

  // The general parameter still says False here, and the finding goes all the same: one matching
  // parameter that is true is enough.
  Element->AddParameter(QStringLiteral("check-ignore:") + Expected.Kind, TValue(true));
  EXPECT_EQ(TVeltrixDialogueValidator::Validate(*System), TVeltrixDialogueFindings());

  // The parameters grid stores texts; "check-ignore" alone silences every kind.
  Element->RemoveParameter(QStringLiteral("check-ignore:") + Expected.Kind);
  Element->AddParameter(QStringLiteral("check-ignore"), TValue(QStringLiteral("True")));
  EXPECT_EQ(TVeltrixDialogueValidator::Validate(*System), TVeltrixDialogueFindings());
}

// Takes the row's name for the test name in place of gtest's running number, so a failure ends in
// "/TimedCycle", for example.
INSTANTIATE_TEST_SUITE_P(Kinds, DialogueValidatorKinds, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase>& AInfo) { return std::string(AInfo.param.Name); });

TEST(DialogueValidator, ReachesOnlyByWhatExists)
{
  // A redirect reaches its target; a reference naming nothing reaches
  // nothing; a disabled branch is meant to be off and not reported.
  const auto System = Load(
    R"(<item id="q" kind="question"><items><item id="a" kind="answer">)"
    R"(<events><event id="jump" kind="redirect"><data><lang id="*"><![CDATA[hidden]]></lang></data></event></events>)"
    R"(<items><item id="back" kind="reference" ref="q"/><item id="lost" kind="reference" ref="q"/>)"
    R"(<item id="hidden" kind="reference" ref="q"/></items></item></items></item>)"
    R"(<item id="off" kind="flow" enabled="false"><items><item id="under" kind="reference" ref="q"/></items></item>)"
    R"(<item id="broken" kind="reference" ref="los"/>)");
  // The other kinds are filtered out, since this markup also contains a reference that names no
  // item.
  QStringList Unreached;
  for (const TVeltrixDialogueFinding& Finding : TVeltrixDialogueValidator::Validate(*System))
    if (Finding.Kind == QLatin1String(Kind::Unreachable))
      Unreached << Finding.Element;
  // "hidden" is reached by the redirect, and "under" belongs to a disabled branch. "lost" comes
  // behind "back" in the same list and nothing names it; the reference to "los" must not be taken
  // for a reference to it.
  EXPECT_EQ(Unreached, QStringList({QStringLiteral("lost")}));
}

TEST(DialogueValidator, LocatesNothingOnceTheElementIsGone)
{
  const auto System = Load(VX_ROUND("", "", ""));
  TVeltrixDialogueFinding Finding = Warning(Kind::Unreachable, "a", "1/1", "");
  // First shows that the finding can be located, so that the null results below come from the
  // changed fields.
  EXPECT_EQ(TVeltrixDialogueValidator::Locate(*System, Finding)->Ident(), QStringLiteral("a"));
  // "1/2" and "2" point past the last item, "1/1#1" asks for an event the answer does not have,
  // "0" lies before the first position and "x" is no number.
  for (const char* Path : {"1/2", "2", "1/1#1", "0", "x"}) {
    Finding.Path = QString::fromLatin1(Path);
    EXPECT_EQ(TVeltrixDialogueValidator::Locate(*System, Finding), nullptr) << Path;
  }
  Finding.Dialogue = QStringLiteral("other");
  // An empty path would lead to the dialogue itself, so the unknown identifier is the only cause
  // left for a null result.
  Finding.Path.clear();
  EXPECT_EQ(TVeltrixDialogueValidator::Locate(*System, Finding), nullptr);
}
