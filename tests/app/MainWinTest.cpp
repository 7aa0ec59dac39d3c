#include "authoring/ScriptedDialogService.h"
#include "app/MainWin.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/DialogueSandboxAnswer.h"
#include "authoring/DialogueSandboxFrame.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartFrame.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString Sample(const char* AName)
{
  return QStringLiteral(VELTRIX_SAMPLES "/") + QLatin1String(AName);
}

QStringList Transcript(const TMainWin& AWindow)
{
  QStringList Result;
  for (const QString& Line : AWindow.Output()->Memo()->toPlainText().split(u'\n', Qt::SkipEmptyParts))
    Result.append(Line.section(u' ', 1));
  return Result;
}

int PatternsOnChart(const TMainWin& AWindow)
{
  return static_cast<int>(AWindow.FlowChart()->FlowChart()->findChildren<TFlowChartDialoguePattern*>().size());
}

class TMainWindow : public testing::Test
{
protected:
  ~TMainWindow() override
  {
    // Closing asks; the test's window goes without a question.
    Dialogs.Answers.clear();
  }

  void OpenSample(const char* AName)
  {
    Dialogs.Files = {Sample(AName)};
    Window.MenuItem2Click();
  }

  TScriptedDialogService Dialogs;
  TMainWin Window;
};

TEST_F(TMainWindow, OpensASampleAndPlaysItInTheSandbox)
{
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer");
  EXPECT_EQ(Window.TabControl()->currentWidget(), Window.AuthoringTab());
  OpenSample("hello.dia");
  EXPECT_EQ(PatternsOnChart(Window), 8);
  EXPECT_EQ(Window.FlowChart()->DialoguesList()->currentText(), "hello");

  Window.TabControl()->setCurrentWidget(Window.SandboxTab());
  TVeltrixDialogueSandboxFrame* Sandbox = Window.Output();
  EXPECT_FALSE(Sandbox->FlowBox()->isHidden());
  EXPECT_EQ(Sandbox->FlowLabel()->text(), "Hello, world!");
  // Skip the greeting's display time; the question follows with its answers.
  Sandbox->DoSkipClick();
  EXPECT_EQ(Sandbox->QuestionLabel()->text(), "How are you?");
  ASSERT_EQ(Sandbox->AnswerControls().size(), 2);
  EXPECT_EQ(Sandbox->AnswerControls()[0]->Label()->text(), "Fine, thanks.");
  QTest::mouseClick(Sandbox->AnswerControls()[1], Qt::LeftButton);
  EXPECT_EQ(Sandbox->FlowLabel()->text(), "Then get some rest.");

  const QStringList Lines = Transcript(Window);
  ASSERT_GE(Lines.size(), 3);
  EXPECT_EQ(Lines[0], "OnStart.Dialogue: hello");
  EXPECT_EQ(Lines[1], "OnBegin.Item: f_hello (flow) text=\"Hello, world!\"");
  const qsizetype Tired = Lines.indexOf("OnEnd.Item: a_fine");
  EXPECT_GT(Tired, 0);
  EXPECT_LT(Tired, Lines.indexOf("OnBegin.Item: f_rest (flow) text=\"Then get some rest.\""));
  // The author's system was not started.
  EXPECT_EQ(Window.FlowChart()->CurrentDialogue()->CurrentItem(), nullptr);
}

TEST_F(TMainWindow, NewAsksFirstAndReplacesTheSystemOnYes)
{
  Dialogs.Answers = {QMessageBox::Yes};
  Window.MenuItem4Click();
  EXPECT_EQ(Dialogs.Asked.last(), "Would you like to create a new Dialogue-System?");
  ASSERT_NE(Window.FlowChart()->DialogueSystem(), nullptr);

  OpenSample("hello.dia");
  TVeltrixDialogueSystem* Loaded = Window.FlowChart()->DialogueSystem();
  Dialogs.Answers = {QMessageBox::No};
  Window.MenuItem4Click();
  EXPECT_EQ(Dialogs.Asked.last(), "Would you like to create a new Dialogue-System?\n\r"
                                  "The loaded Dialogue-System will be removed. Changes made, will be lost.");
  EXPECT_EQ(Window.FlowChart()->DialogueSystem(), Loaded);
  EXPECT_EQ(PatternsOnChart(Window), 8);

  Dialogs.Answers = {QMessageBox::Yes};
  Window.MenuItem4Click();
  EXPECT_NE(Window.FlowChart()->DialogueSystem(), nullptr);
  EXPECT_EQ(Window.FlowChart()->DialogueSystem()->Dialogues()->Count(), 0);
  EXPECT_EQ(PatternsOnChart(Window), 0);
}

TEST_F(TMainWindow, SavesAsAFileThatReadsBack)
{
  Window.MenuItem3Click();
  EXPECT_EQ(Dialogs.Messages.last(), "no existing dialogue system");

  OpenSample("tavern.dia");
  QTemporaryDir Dir;
  const QString Target = Dir.filePath("copy.dia");
  Dialogs.Files = {Target};
  Window.MenuItem3Click();
  EXPECT_EQ(Dialogs.Messages.last(), "Successfully stored to: \r\n" + Target);
  QFile Original(Sample("tavern.dia")), Copy(Target);
  ASSERT_TRUE(Original.open(QIODevice::ReadOnly));
  ASSERT_TRUE(Copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(Copy.readAll(), Original.readAll()) << "an unchanged sample saves byte for byte";

  Dialogs.Files = {Dir.filePath("missing-folder/copy.dia")};
  Window.MenuItem3Click();
  EXPECT_TRUE(Dialogs.Messages.last().startsWith("Failed to save to dialogue file: "));
}

TEST_F(TMainWindow, AnUnreadableFileLeavesAnEmptyChart)
{
  OpenSample("tavern.dia");
  QTemporaryDir Dir;
  QFile Broken(Dir.filePath("broken.dia"));
  ASSERT_TRUE(Broken.open(QIODevice::WriteOnly));
  Broken.write("<dialogues><dialogue id=");
  Broken.close();
  Dialogs.Files = {Broken.fileName()};
  Window.MenuItem2Click();
  ASSERT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Dialogs.Messages[0].startsWith("Failed to open dialogue file: "));
  EXPECT_GT(Dialogs.Messages[0].size(), QStringLiteral("Failed to open dialogue file: ").size());
  EXPECT_EQ(PatternsOnChart(Window), 0);

  // Cancelling the chooser changes nothing.
  Dialogs.Files = {QString()};
  Window.MenuItem2Click();
  EXPECT_EQ(Dialogs.Messages.size(), 1);
}

TEST_F(TMainWindow, F9StartsTheSandboxAndRestartsIt)
{
  OpenSample("hello.dia");
  Window.show();
  QApplication::setActiveWindow(&Window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  QTest::keyClick(&Window, Qt::Key_F9);
  EXPECT_EQ(Window.TabControl()->currentWidget(), Window.SandboxTab());
  TVeltrixDialogueSystem* First = Window.Output()->Cloned();
  ASSERT_NE(First, nullptr);
  QTest::keyClick(&Window, Qt::Key_F9);
  EXPECT_NE(Window.Output()->Cloned(), nullptr);
  EXPECT_EQ(Transcript(Window).first(), "OnStart.Dialogue: hello");
}

TEST_F(TMainWindow, ClosingAsksAndReleasesTheSystem)
{
  OpenSample("hello.dia");
  Window.show();
  Dialogs.Answers = {QMessageBox::No};
  EXPECT_FALSE(Window.close());
  EXPECT_TRUE(Window.isVisible());
  EXPECT_EQ(Dialogs.Asked.last(), "Do really want to quit?");
  Dialogs.Answers = {QMessageBox::Yes};
  EXPECT_TRUE(Window.close());
  EXPECT_EQ(Window.FlowChart()->DialogueSystem(), nullptr);
}

} // namespace
