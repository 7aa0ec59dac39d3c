/*
 * Drives the designer's main window as a user would and checks its title, menus, status bar,
 * files, sandbox and command line runs. The fixture TMainWindow gives each test a fresh window,
 * private settings, a temporary folder and a scripted dialog service. A test queues the chooser's
 * files and the answers in Dialogs before a command runs, then compares what Dialogs recorded.
 * MenuItem2Click opens, MenuItem3Click saves under a chosen name and MenuItem4Click starts a new
 * system. Where the picture options are tested, the designer runs as a separate process instead.
 */
#include "authoring/AuthoringFixture.h"
#include "authoring/ChartPicture.h"
#include "authoring/ScriptedDialogService.h"
#include "app/MainWin.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/DialogueSandboxAnswer.h"
#include "authoring/DialogueSandboxFrame.h"
#include "authoring/FindBar.h"
#include "authoring/ProblemsPanel.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartSelection.h"

#include "authoring/DialogueTranslationFrame.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartInputRows.h"
#include "flowchart/FlowChartManagerFrame.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The sandbox's output lines, each without its text up to and including the first space, so that
// tests compare only what follows it.
QStringList Transcript(const TMainWin& AWindow)
{
  QStringList Result;
  for (const QString& Line : AWindow.Output()->Memo()->toPlainText().split(u'\n', Qt::SkipEmptyParts))
    Result.append(Line.section(u' ', 1));
  return Result;
}

// Points the settings at a folder of the test's own, so that no test reads or
// writes the user's recent files.
class TTestSettings
{
public:
  // setPath does not affect QSettings objects that exist already, so this has to run before a
  // window is made. Both formats are redirected because each keeps a path of its own.
  TTestSettings()
  {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FFolder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FFolder.path());
  }

private:
  QTemporaryDir FFolder;
};

class TMainWindow : public testing::Test
{
protected:
  // This body runs before the members are destroyed, so the window is already unmodified when its
  // own destructor starts.
  ~TMainWindow() override
  {
    // The test's window goes without a question.
    Window.FlowChart()->SetModified(false);
    Dialogs.Answers.clear();
  }

  void OpenSample(const char* AName)
  {
    // The chooser's reply has to be queued before the command, which asks for it while it runs.
    Dialogs.Files = {Sample(AName)};
    Window.MenuItem2Click();
  }

  // A copy of a sample that saving may overwrite.
  QString CopyOfSample(const char* AName)
  {
    const QString Copy = Files.filePath(QLatin1String(AName));
    // QFile::copy refuses to overwrite, and a test may ask for the same sample more than once, as
    // the loop over the save questions does.
    QFile::remove(Copy);
    EXPECT_TRUE(QFile::copy(Sample(AName), Copy));
    return Copy;
  }

  // Moves a pattern, as dragging it does: a change to the system.
  void Change(const QString& AIdent = QStringLiteral("f_hello"))
  {
    TFlowChartPattern* Pattern = Window.FlowChart()->FindPatternByIdent(AIdent);
    // ASSERT leaves only this helper; the calling test runs on with the failure recorded.
    ASSERT_NE(Pattern, nullptr);
    Pattern->TranslatePosition(QPointF(16, 8));
  }

  QString Broken()
  {
    QFile File(Files.filePath("broken.dia"));
    EXPECT_TRUE(File.open(QIODevice::WriteOnly));
    // The text stops where an attribute's value should begin, so the reader fails in the middle of
    // a tag. The file is closed when File goes out of scope, before the caller opens it.
    File.write("<dialogues><dialogue id=");
    return File.fileName();
  }

  // The order matters: the settings are redirected and Dialogs exists before Window is
  // constructed, and Window is destroyed before them.
  TTestSettings Settings;
  QTemporaryDir Files;
  TScriptedDialogService Dialogs;
  TMainWin Window;
};

TEST_F(TMainWindow, OpensASampleAndPlaysItInTheSandbox)
{
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer");
  EXPECT_EQ(Window.TabControl()->currentWidget(), Window.AuthoringTab());
  OpenSample("hello.dia");
  // The sample's dialogue puts eight patterns on the chart; adding an item to hello.dia changes
  // this number.
  EXPECT_EQ(PatternsOnChart(Window.FlowChart()), 8);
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
  // The second answer leads to the advice to rest; the first one's text was checked just above.
  QTest::mouseClick(Sandbox->AnswerControls()[1], Qt::LeftButton);
  EXPECT_EQ(Sandbox->FlowLabel()->text(), "Then get some rest.");

  const QStringList Lines = Transcript(Window);
  ASSERT_GE(Lines.size(), 3);
  EXPECT_EQ(Lines[0], "OnStart.Dialogue: hello");
  EXPECT_EQ(Lines[1], "OnBegin.Item: f_hello (flow) text=\"Hello, world!\"");
  // indexOf gives -1 for a line that is not there. The first check therefore proves that the end
  // of a_fine was written, and the second fails both when f_rest never began and when it began too
  // early.
  const qsizetype Tired = Lines.indexOf("OnEnd.Item: a_fine");
  EXPECT_GT(Tired, 0);
  EXPECT_LT(Tired, Lines.indexOf("OnBegin.Item: f_rest (flow) text=\"Then get some rest.\""));
  // The author's system was not started.
  EXPECT_EQ(Window.FlowChart()->CurrentDialogue()->CurrentItem(), nullptr);
}

TEST_F(TMainWindow, NewWithoutChangesAsksNothingAndStartsAnEmptySystem)
{
  // The first call runs on the window as it was constructed, the second on an opened but unchanged
  // sample; neither may ask.
  Window.MenuItem4Click();
  EXPECT_TRUE(Dialogs.Asked.isEmpty());
  ASSERT_NE(Window.FlowChart()->DialogueSystem(), nullptr);

  OpenSample("hello.dia");
  Window.MenuItem4Click();
  EXPECT_TRUE(Dialogs.Asked.isEmpty());
  EXPECT_EQ(Window.FlowChart()->DialogueSystem()->Dialogues()->Count(), 0);
  EXPECT_EQ(PatternsOnChart(Window.FlowChart()), 0);
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer");
}

// The count follows the panel: at once on opening, after the pause on a
// change (the real timer), and nothing for a system without problems.
TEST_F(TMainWindow, TheStatusBarCountsTheProblems)
{
  TVeltrixProblemsPanel* Problems = Window.FlowChart()->Problems();
  OpenSample("tavern.dia");
  EXPECT_EQ(Window.ProblemsCount()->text(), "3 notes");

  // Fills in the input dialog that the drop below opens: a Reference item named r_lost whose value
  // 4 is nowhere. The panel counts one warning more once it is added.
  Dialogs.Inputs = {[](QList<TValue>& AValues) {
    AValues[0] = TValue::FromEnum(TVeltrixDialogueItemKind::Reference);
    AValues[1] = TValue(QStringLiteral("r_lost"));
    AValues[4] = TValue(QStringLiteral("nowhere"));
    return true;
  }};
  // The spy is connected before the drop, so the refresh cannot slip by between the change and the
  // wait.
  QSignalSpy Checked(Problems, &TVeltrixProblemsPanel::Refreshed);
  Window.FlowChart()->FindPatternByIdent("q_welcome")->PatternDragDrop(Window.FlowChart()->TemplatePattern("Item"),
                                                                      QPointF(10, 10));
  // Directly after the drop the old count still stands, because the panel checks only after its
  // delay.
  EXPECT_EQ(Window.ProblemsCount()->text(), "3 notes");
  // Ten times the delay is only the upper limit; wait returns as soon as the signal comes.
  ASSERT_TRUE(Checked.wait(10 * TVeltrixProblemsPanel::RefreshDelayMs));
  EXPECT_EQ(Window.ProblemsCount()->text(), "1 warning, 3 notes");

  // The drop changed the system, so New asks first and needs an answer to go on.
  Dialogs.Answers = {QMessageBox::Discard};
  Window.MenuItem4Click();
  EXPECT_EQ(Window.ProblemsCount()->text(), "");
  // Without problems the text is empty, but the bar itself stays on show.
  EXPECT_FALSE(Window.statusBar()->isHidden());
}

TEST_F(TMainWindow, TheTitleNamesTheFileAndMarksChanges)
{
  // Save overwrites the file it came from, so the test works on a copy and not on the sample.
  const QString Copy = CopyOfSample("hello.dia");
  Dialogs.Files = {Copy};
  Window.MenuItem2Click();
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer - hello.dia");
  Change();
  EXPECT_TRUE(Window.FlowChart()->Modified());
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer - hello.dia *");

  // Save writes the file it came from, without a chooser or a box.
  Window.SaveAction()->trigger();
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer - hello.dia");
  EXPECT_TRUE(Dialogs.Messages.isEmpty());
  // The file is read into a second system, which shows that the moved position reached the disk
  // and not just the memory.
  TVeltrixDialogueSystem Saved;
  Saved.LoadFromFile(Copy);
  EXPECT_FLOAT_EQ(Saved.Dialogues()->Item(0)->Items()->Item(0)->Position().X,
                  Window.FlowChart()->DialogueSystem()->Dialogues()->Item(0)->Items()->Item(0)->Position().X);
  EXPECT_EQ(Window.SaveAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
  EXPECT_EQ(Window.SaveAsAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
}

TEST_F(TMainWindow, SaveWithoutAFileChoosesOne)
{
  // A new system has no file, so Save falls back to the chooser. The chosen name then becomes the
  // window's file, as the title shows.
  Window.MenuItem4Click();
  Window.FlowChart()->MarkModified();
  const QString Target = Files.filePath("new.dia");
  Dialogs.Files = {Target};
  Window.SaveAction()->trigger();
  EXPECT_EQ(Dialogs.Prompts.last(), "Select a file to store ...");
  EXPECT_TRUE(QFile::exists(Target));
  EXPECT_EQ(Window.FileName(), Target);
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer - new.dia");
}

// New, Open and closing the window offer to save only when there are changes.
TEST_F(TMainWindow, CommandsThatDropTheSystemOfferToSaveChanges)
{
  enum class TCommand { New, Open, Close };
  struct TCase
  {
    TCommand Command;
    QMessageBox::StandardButton Answer;
    bool Proceeds;
  };
  const TCase Cases[] = {
    {TCommand::New, QMessageBox::Cancel, false},  {TCommand::New, QMessageBox::Discard, true},
    {TCommand::New, QMessageBox::Save, true},     {TCommand::Open, QMessageBox::Cancel, false},
    {TCommand::Open, QMessageBox::Discard, true}, {TCommand::Open, QMessageBox::Save, true},
    {TCommand::Close, QMessageBox::Cancel, false}, {TCommand::Close, QMessageBox::Discard, true},
    {TCommand::Close, QMessageBox::Save, true},
  };
  // All nine cases share one window. Each round opens a new copy and changes it, so a case does
  // not depend on how the last one ended.
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "command " << int(Case.Command) << ", answer " << Case.Answer);
    Dialogs.Asked.clear();
    const QString Copy = CopyOfSample("hello.dia");
    // Read before the change; the lambda closes the file again before the window opens it.
    const QByteArray Before = [&] {
      QFile File(Copy);
      File.open(QIODevice::ReadOnly);
      return File.readAll();
    }();
    Dialogs.Files = {Copy};
    Window.MenuItem2Click();
    Window.show();
    Change();
    // A QPointer turns null when its object is destroyed, which shows below whether the command
    // released the system.
    const QPointer<TVeltrixDialogueSystem> Edited = Window.FlowChart()->DialogueSystem();
    Dialogs.Answers = {Case.Answer};
    if (Case.Command == TCommand::New)
      Window.MenuItem4Click();
    // The chooser gets a file only when the command is expected to reach it. The later check that
    // Files is empty shows that the queued file was taken.
    if (Case.Command == TCommand::Open) {
      if (Case.Proceeds)
        Dialogs.Files = {Sample("tavern.dia")};
      Window.MenuItem2Click();
    }
    if (Case.Command == TCommand::Close) {
      // close returns false when the window refuses to close, which is what Cancel has to bring
      // about.
      EXPECT_EQ(Window.close(), Case.Proceeds);
    }
    EXPECT_EQ(Dialogs.Asked, QStringList("Do you want to save the changes to \"hello.dia\"?"));
    EXPECT_TRUE(Dialogs.Files.empty());
    QFile File(Copy);
    ASSERT_TRUE(File.open(QIODevice::ReadOnly));
    // The change moved a pattern, so saving must alter the bytes; after Cancel and Discard the
    // file has to be as it was.
    EXPECT_EQ(File.readAll() != Before, Case.Answer == QMessageBox::Save);
    if (Case.Proceeds) {
      EXPECT_TRUE(Edited.isNull()) << "the edited system is released";
    } else {
      // After Cancel the same object must still be there, not an equal one read again, and it
      // still counts as changed.
      EXPECT_EQ(Window.FlowChart()->DialogueSystem(), Edited);
      EXPECT_TRUE(Window.FlowChart()->Modified());
    }
    // Without changes the same command asks nothing.
    Dialogs.Asked.clear();
    // Clearing the flag stands in for saving. The New that follows also leaves an empty, unchanged
    // system, so the next round's opening asks nothing.
    Window.FlowChart()->SetModified(false);
    Window.MenuItem4Click();
    EXPECT_TRUE(Dialogs.Asked.isEmpty());
  }
  // The last case closed the window, so it is shown again to be closed once more, this time
  // without changes.
  Window.show();
  EXPECT_TRUE(Window.close());
  EXPECT_TRUE(Dialogs.Asked.isEmpty());
}

TEST_F(TMainWindow, SavesAsAFileThatReadsBack)
{
  // The window has just been made and holds no system yet, so there is nothing to store and no
  // file is queued.
  Window.MenuItem3Click();
  EXPECT_EQ(Dialogs.Messages.last(), "no existing dialogue system");

  OpenSample("tavern.dia");
  QTemporaryDir Dir;
  const QString Target = Dir.filePath("copy.dia");
  Dialogs.Files = {Target};
  Window.MenuItem3Click();
  EXPECT_EQ(Dialogs.Messages.last(), "Successfully stored to: \r\n" + Target);
  // Comparing bytes also catches differences in line ends, indentation or order that a comparison
  // of the loaded systems would miss.
  QFile Original(Sample("tavern.dia")), Copy(Target);
  ASSERT_TRUE(Original.open(QIODevice::ReadOnly));
  ASSERT_TRUE(Copy.open(QIODevice::ReadOnly));
  EXPECT_EQ(Copy.readAll(), Original.readAll()) << "an unchanged sample saves byte for byte";

  // The folder does not exist, so the file cannot be created there.
  Dialogs.Files = {Dir.filePath("missing-folder/copy.dia")};
  Window.MenuItem3Click();
  EXPECT_TRUE(Dialogs.Messages.last().startsWith("Failed to save to dialogue file: "));
}

TEST_F(TMainWindow, AnUnreadableFileKeepsTheSystemOnShow)
{
  OpenSample("tavern.dia");
  Change("q_welcome");
  // Kept as a plain pointer for comparison: the failed opening must leave this very object in the
  // window.
  TVeltrixDialogueSystem* Edited = Window.FlowChart()->DialogueSystem();
  const QString File = Broken();
  // Discard lets the command go on to read the file. The system must nevertheless survive, since
  // nothing has replaced it, and the title keeps its star.
  Dialogs.Answers = {QMessageBox::Discard};
  Dialogs.Files = {File};
  Window.MenuItem2Click();
  ASSERT_EQ(Dialogs.Warnings.size(), 1);
  const QString Warning = Dialogs.Warnings[0];
  EXPECT_TRUE(Warning.startsWith("Failed to open dialogue file: ")) << Warning.toStdString();
  EXPECT_TRUE(Warning.contains(QDir::toNativeSeparators(File))) << Warning.toStdString();
  EXPECT_TRUE(Warning.contains("[\"")) << "the reader's message: " << Warning.toStdString();
  EXPECT_EQ(Window.FlowChart()->DialogueSystem(), Edited);
  EXPECT_GT(PatternsOnChart(Window.FlowChart()), 0);
  EXPECT_EQ(Window.FlowChart()->CurrentDialogue(), Edited->Dialogues()->Item(0));
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer - tavern.dia *");
  // The broken file must not enter the list; only the sample that opened is in it.
  EXPECT_EQ(Window.RecentFiles(), QStringList(Sample("tavern.dia")));

  // Cancelling the chooser changes nothing.
  Dialogs.Answers = {QMessageBox::Discard};
  // A null name is how the scripted chooser reports that the user cancelled.
  Dialogs.Files = {QString()};
  Window.MenuItem2Click();
  EXPECT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_EQ(Window.FlowChart()->DialogueSystem(), Edited);
}

// Opening shows its progress (here at once, on a file read in three pieces).
// Cancelling it while the file is read, or a file that fails while it shows,
// leaves the system, the chart, the title and the changes as they were; only
// the failure says so, and the dialog is gone either way.
TEST_F(TMainWindow, AnOpeningCancelledOrFailingUnderItsProgressKeepsTheSystemOnShow)
{
  OpenSample("tavern.dia");
  Change("q_welcome");
  TVeltrixDialogueSystem* Edited = Window.FlowChart()->DialogueSystem();
  const int Patterns = PatternsOnChart(Window.FlowChart());
  const QString Title = Window.windowTitle();
  Window.show();
  // With no delay the progress dialog is up from the start, so the test does not depend on how
  // long reading takes.
  Window.SetOpenProgressDelay(0);

  const QString Copy = CopyOfSample("tavern.dia");
  QFile Whole(Copy);
  ASSERT_TRUE(Whole.open(QIODevice::ReadOnly));
  const QByteArray Bytes = Whole.readAll();
  ASSERT_GT(Bytes.size(), 8192) << "read in three pieces at least";
  QFile Cut(Files.filePath("cut.dia"));
  ASSERT_TRUE(Cut.open(QIODevice::WriteOnly));
  // Without its last 40 bytes the document is valid almost to its end, so the reader fails only
  // after the earlier pieces, while the dialog is showing.
  Cut.write(Bytes.left(Bytes.size() - 40));
  // Closed here so that the bytes are on disk before the window opens the file.
  Cut.close();

  struct TCase
  {
    QString File;
    bool CancelIt;
    qsizetype Warnings;
  };
  // Warnings adds up over both cases: none after the cancelled opening, one after the cut file. In
  // the other order the counts would not fit.
  for (const TCase& Case : {TCase{Copy, true, 0}, TCase{Cut.fileName(), false, 1}}) {
    SCOPED_TRACE(Case.File.toStdString());
    bool Shown = false;
    // Queued before OpenFile, which blocks until it is done; the callback runs when events are
    // handled during the reading. If none were handled, Shown would stay false and the check below
    // would fail.
    QTimer::singleShot(0, &Window, [&] {
      auto* Progress = Window.findChild<QProgressDialog*>();
      Shown = Progress && Progress->isVisible();
      if (Shown && Case.CancelIt)
        if (auto* Cancel = Progress->findChild<QPushButton*>())
          QTest::mouseClick(Cancel, Qt::LeftButton);
    });
    EXPECT_FALSE(Window.OpenFile(Case.File));
    EXPECT_TRUE(Shown);
    EXPECT_EQ(Dialogs.Warnings.size(), Case.Warnings);
    // Not merely hidden: the dialog may no longer be a child of the window.
    EXPECT_EQ(Window.findChild<QProgressDialog*>(), nullptr);
    EXPECT_EQ(Window.FlowChart()->DialogueSystem(), Edited);
    EXPECT_EQ(Window.FlowChart()->CurrentDialogue(), Edited->Dialogues()->Item(0));
    EXPECT_EQ(PatternsOnChart(Window.FlowChart()), Patterns);
    EXPECT_TRUE(Window.FlowChart()->Modified());
    EXPECT_EQ(Window.windowTitle(), Title);
    EXPECT_EQ(Window.FileName(), Sample("tavern.dia"));
    EXPECT_EQ(Window.RecentFiles(), QStringList(Sample("tavern.dia")));
  }
}

TEST_F(TMainWindow, RecentFilesKeepTheLastEightAndOpenAgain)
{
  QStringList Opened;
  for (int I = 0; I < 10; ++I) {
    const QString Copy = Files.filePath(QStringLiteral("copy%1.dia").arg(I));
    ASSERT_TRUE(QFile::copy(Sample("hello.dia"), Copy));
    Dialogs.Files = {Copy};
    Window.MenuItem2Click();
    // Opened runs from newest to oldest like the menu: index 0 is copy9, and the eight that stay
    // are copy9 down to copy2.
    Opened.prepend(Copy);
  }
  EXPECT_EQ(Window.RecentFiles(), Opened.mid(0, 8));
  ASSERT_EQ(Window.RecentMenu()->actions().size(), 8);
  // The choosers start in the folder used last.
  Dialogs.Files = {QString()};
  Window.MenuItem2Click();
  EXPECT_EQ(Dialogs.Folders.last(), Files.path());

  // Opening an older one again puts it first; the list outlives the window.
  Window.RecentMenu()->actions()[3]->trigger();
  EXPECT_EQ(Window.FileName(), Opened[3]);
  // A second window reads the list from the settings that the first one wrote, in the test's own
  // folder.
  TMainWin Another;
  EXPECT_EQ(Another.RecentFiles().first(), Opened[3]);
  EXPECT_EQ(Another.RecentMenu()->actions().size(), 8);

  // A file that is gone leaves the list when it fails to open.
  QFile::remove(Opened[5]);
  // Entry 5 is still copy4, that is Opened[5], because moving copy6 to the front changed only the
  // places before it.
  Window.RecentMenu()->actions()[5]->trigger();
  EXPECT_EQ(Dialogs.Warnings.size(), 1);
  EXPECT_FALSE(Window.RecentFiles().contains(Opened[5]));
  // The failed opening must leave the file opened before it in place.
  EXPECT_EQ(Window.FileName(), Opened[3]);
}

TEST_F(TMainWindow, F9StartsTheSandboxAndRestartsIt)
{
  OpenSample("hello.dia");
  Window.show();
  // The window has to be active before keys are sent, since shortcuts depend on the active window.
  QApplication::setActiveWindow(&Window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  QTest::keyClick(&Window, Qt::Key_F9);
  EXPECT_EQ(Window.TabControl()->currentWidget(), Window.SandboxTab());
  // Guards the clone of the first run: the pointer turns null when the sandbox deletes it for the
  // second run.
  const QPointer<TVeltrixDialogueSystem> First = Window.Output()->Cloned();
  ASSERT_NE(First, nullptr);
  const QStringList FirstRun = Transcript(Window);
  ASSERT_FALSE(FirstRun.isEmpty());
  EXPECT_EQ(FirstRun.first(), "OnStart.Dialogue: hello");

  // The second run plays a fresh copy from the start: the first copy is gone
  // and the transcript begins again with the same lines, not behind the first run's.
  QTest::keyClick(&Window, Qt::Key_F9);
  EXPECT_TRUE(First.isNull());
  EXPECT_NE(Window.Output()->Cloned(), nullptr);
  EXPECT_EQ(Transcript(Window), FirstRun);
}

TEST_F(TMainWindow, ClosingReleasesTheSystem)
{
  OpenSample("hello.dia");
  Window.show();
  EXPECT_TRUE(Window.close());
  EXPECT_TRUE(Dialogs.Asked.isEmpty());
  // The window object still exists after closing, so this shows that closing itself let the system
  // go, not the destructor.
  EXPECT_EQ(Window.FlowChart()->DialogueSystem(), nullptr);
}

TEST_F(TMainWindow, CtrlASelectsAllInGridsAndOpensTheFileMenuElsewhere)
{
  OpenSample("hello.dia");
  Window.show();
  QApplication::setActiveWindow(&Window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  // Puts an element up for editing so that the translation grid has rows to work with.
  Window.EditElement("f_hello");
  QTableWidget* Grid = Window.FlowChart()->Translation()->Grid();
  ASSERT_GE(Grid->rowCount(), 2);
  Grid->setFocus();
  ASSERT_TRUE(Grid->hasFocus());
  QTest::keyClick(Grid, Qt::Key_A, Qt::ControlModifier);
  // An open File menu would mean that the window took the key before the grid could.
  EXPECT_FALSE(Window.FileMenu()->isVisible());
  // In a cell being edited it selects the cell's whole text.
  Grid->editItem(Grid->item(0, 1));
  auto* Cell = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_NE(Cell, nullptr);
  // A cell's editor may open with its text selected; without this the check would pass even if the
  // key did nothing.
  Cell->deselect();
  QTest::keyClick(Cell, Qt::Key_A, Qt::ControlModifier);
  EXPECT_FALSE(Window.FileMenu()->isVisible());
  EXPECT_EQ(Cell->selectedText(), Grid->item(0, 1)->text());
  Grid->setFocus();

  Window.FlowChart()->FlowChart()->setFocus();
  QTest::keyClick(Window.FlowChart()->FlowChart(), Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(Window.FileMenu()->isVisible());
  // The menu would otherwise stay open as a popup when the test ends.
  Window.FileMenu()->close();
}

TEST_F(TMainWindow, TabsFillTheWidthAndTheWindowKeepsAMinimumSize)
{
  Window.resize(1024, 768);
  Window.show();
  // Lets the layout settle after the resize, so that the tab widths measured below are final.
  QCoreApplication::processEvents();
  const QTabBar* Bar = Window.TabControl()->tabBar();
  // Two pixels are allowed for the frame and for rounding when the width is shared between the two
  // tabs.
  EXPECT_GE(Bar->tabRect(0).width() + Bar->tabRect(1).width(), Window.TabControl()->width() - 2);
  EXPECT_GE(Window.minimumWidth(), 800);
  EXPECT_GE(Window.minimumHeight(), 600);
}

// Whether AWidget lies within AView, left to right.
bool ShowsWhole(const QWidget* AWidget, const QWidget* AView)
{
  // QRect's right is left + width - 1, so a widget at 10 with width 90 ends at 99 and still fits a
  // view 100 wide. Height is left out, because the editor scrolls vertically.
  const QRect In = QRect(AWidget->mapTo(AView, QPoint(0, 0)), AWidget->size());
  return In.left() >= 0 && In.right() < AView->width();
}

TEST_F(TMainWindow, TheEditorShowsEveryRowWholeAndStartsAtTheTop)
{
  OpenSample("tavern.dia");
  Window.resize(1024, 768);
  Window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
  TFlowChartEditorFrame* Editor = Window.FlowChart()->Editor();
  QWidget* View = Editor->VertScrollBox()->viewport();
  // The elements differ in kind and so in their rows; a row that is too wide may turn up in just
  // one of them.
  for (const char* Ident : {"tavern", "greta", "q_welcome", "e_bell", "e_wave"}) {
    SCOPED_TRACE(Ident);
    Window.EditElement(QLatin1String(Ident));
    // The rows were just rebuilt, so their sizes hold only after pending layout events are
    // handled.
    QCoreApplication::processEvents();
    EXPECT_FALSE(Editor->VertScrollBox()->horizontalScrollBar()->isVisible());
    for (QLabel* Label : Editor->Grp_Fields()->findChildren<QLabel*>()) {
      // A label narrower than its size hint would have its text cut, even if the widget as a whole
      // lies within the view.
      EXPECT_GE(Label->width(), Label->sizeHint().width()) << Label->text().toStdString();
      EXPECT_TRUE(ShowsWhole(Label, View)) << Label->text().toStdString();
    }
    for (QWidget* Control : Editor->Grp_Fields()->ValueControls())
      EXPECT_TRUE(ShowsWhole(Control, View)) << TFlowChartInputRows::TagString(Control).toStdString();
    for (QToolButton* Button : Editor->VertScrollBox()->widget()->findChildren<QToolButton*>())
      if (Button->isVisibleTo(Editor)) {
        EXPECT_TRUE(ShowsWhole(Button, View)) << Button->text().toStdString();
        EXPECT_GE(Button->width(), Button->sizeHint().width()) << Button->text().toStdString();
      }
    EXPECT_TRUE(ShowsWhole(Editor->Btn_Apply(), Editor));
    // Left far down, the next element still starts at its first row.
    QScrollBar* Scroll = Editor->VertScrollBox()->verticalScrollBar();
    Scroll->setValue(Scroll->maximum());
  }
  // The loop left the last element scrolled to its end, so 0 here shows that a new element resets
  // the position.
  Window.EditElement("f_rumour");
  EXPECT_EQ(Editor->VertScrollBox()->verticalScrollBar()->value(), 0);
}

// A run of the designer without a display, its settings in AConfig.
void PrepareDesignerRun(QProcess& ARun, const QString& AConfig)
{
  // Starts from the test's own environment, so the program finds its libraries and paths as usual,
  // and overrides just two entries.
  QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
  Environment.insert("QT_QPA_PLATFORM", "offscreen");
  // The program's settings go to the test's folder, not the user's.
  Environment.insert("XDG_CONFIG_HOME", AConfig);
  ARun.setProcessEnvironment(Environment);
}

TEST_F(TMainWindow, APictureRunReportsAnUnreadableFileAndFails)
{
  const QString Picture = Files.filePath("window.png");
  const QString File = Broken();
  QProcess Run;
  PrepareDesignerRun(Run, Files.path());
  Run.start(QStringLiteral(VELTRIX_DESIGNER), {"--screenshot", Picture, File});
  // A message box would keep a run without a user waiting for good; the limit of a minute turns
  // that into a failure.
  ASSERT_TRUE(Run.waitForFinished(60000)) << "the run waited for someone";
  EXPECT_EQ(Run.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(Run.exitCode(), 1);
  const QString Errors = QString::fromUtf8(Run.readAllStandardError());
  EXPECT_TRUE(Errors.contains(File + ": Failed to open dialogue file: ")) << Errors.toStdString();
  EXPECT_FALSE(QFile::exists(Picture));

  // The same options with a readable file must succeed, which shows that the file alone caused the
  // failure above.
  Run.start(QStringLiteral(VELTRIX_DESIGNER), {"--screenshot", Picture, Sample("hello.dia")});
  ASSERT_TRUE(Run.waitForFinished(60000));
  EXPECT_EQ(Run.exitCode(), 0) << Run.readAllStandardError().toStdString();
  EXPECT_TRUE(QFile::exists(Picture));
}


TEST_F(TMainWindow, APictureRunDrawsAWholeDialogueChosenByItsIdentifier)
{
  // What File > Export picture... gives for each dialogue of the sample.
  OpenSample("tavern.dia");
  TVeltrixDialogueSystem* System = Window.FlowChart()->DialogueSystem();
  QHash<QString, QSize> Sizes;
  for (const char* Ident : {"tavern", "bard"}) {
    // ShowDialogue puts each dialogue on the chart in turn, since the picture is taken from what
    // the chart shows. Its size then serves as the expected size of the program's PNG.
    Window.FlowChart()->ShowDialogue(System->FindDialogue(Ident));
    Sizes[Ident] = TVeltrixChartPicture(*Window.FlowChart()).ToImage().size();
  }
  // The PNG cases tell the dialogues apart by picture size alone, so equal sizes would make those
  // checks worthless.
  ASSERT_NE(Sizes["tavern"], Sizes["bard"]);

  struct TCase
  {
    QStringList Options;
    int ExitCode;
    QString Picture; // written when the run succeeds
    QString Shown;   // the dialogue it shows
    QString Error;   // part of what the run writes to standard error
  } Cases[] = {
    {{"--fit"}, 0, "first.png", "tavern", ""},
    {{"--fit", "--dialogue", "bard"}, 0, "bard.png", "bard", ""},
    {{"--dialogue", "bard", "--fit"}, 0, "bard.svg", "bard", ""},
    {{"--fit", "--dialogue", "nope"}, 1, "nope.png", "", "no dialogue \"nope\" in " + Sample("tavern.dia") +
                                                            " (its dialogues: tavern, bard)"},
    {{"--dialogue", "Bard"}, 1, "window.png", "", "no dialogue \"Bard\""},
    {{"--fit"}, 1, "chart.gif", "", "the name must end in .png or .svg"},
  };
  // The table tries --dialogue before and after --fit, a name that does not exist, one that
  // differs only in case, and an unsupported file ending.
  for (const TCase& Case : Cases) {
    const QString Picture = Files.filePath(Case.Picture);
    QProcess Run;
    PrepareDesignerRun(Run, Files.path());
    Run.start(QStringLiteral(VELTRIX_DESIGNER),
              QStringList{"--screenshot", Picture} + Case.Options + QStringList{Sample("tavern.dia")});
    ASSERT_TRUE(Run.waitForFinished(60000)) << "the run waited for someone";
    const QString Errors = QString::fromUtf8(Run.readAllStandardError());
    // The trace is set after the run because it quotes what the run wrote to standard error.
    SCOPED_TRACE(Case.Options.join(u' ').toStdString() + " " + Case.Picture.toStdString() + ": " +
                 Errors.toStdString());
    EXPECT_EQ(Run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Run.exitCode(), Case.ExitCode);
    EXPECT_TRUE(Errors.contains(Case.Error));
    if (Case.Shown.isEmpty()) {
      EXPECT_FALSE(QFile::exists(Picture));
    } else if (Picture.endsWith(".svg")) {
      // An SVG carries the dialogue's identifier as its title, which says more surely than a size
      // what was drawn.
      QFile Svg(Picture);
      ASSERT_TRUE(Svg.open(QIODevice::ReadOnly));
      EXPECT_TRUE(Svg.readAll().contains("<title>" + Case.Shown.toUtf8() + "</title>"));
    } else {
      EXPECT_EQ(QImage(Picture).size(), Sizes[Case.Shown]);
    }
  }

  QProcess Run;
  PrepareDesignerRun(Run, Files.path());
  // --fit only shapes a picture, so without --screenshot the program must refuse it instead of
  // opening a window and waiting.
  Run.start(QStringLiteral(VELTRIX_DESIGNER), {"--fit", Sample("tavern.dia")});
  ASSERT_TRUE(Run.waitForFinished(60000));
  EXPECT_EQ(Run.exitCode(), 1);
  EXPECT_TRUE(Run.readAllStandardError().contains("--fit needs --screenshot"));
}

TEST_F(TMainWindow, ExportPictureWritesTheDialogueOnTheChart)
{
  EXPECT_TRUE(Window.FileMenu()->actions().contains(Window.ExportPictureAction()));
  // Nothing is open yet, so the command must stop with a message before it reaches the chooser; no
  // folder may have been recorded.
  Window.ExportPictureAction()->trigger();
  EXPECT_EQ(Dialogs.Messages, QStringList{"no dialogue on the chart"});
  EXPECT_TRUE(Dialogs.Folders.isEmpty()) << "a file was asked for";

  OpenSample("tavern.dia");
  Dialogs.Messages.clear();
  const QString Picture = Files.filePath("tavern.png");
  Dialogs.Files = {Picture};
  Window.ExportPictureAction()->trigger();
  EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.join(u'|').toStdString();
  QFile Written(Picture);
  ASSERT_TRUE(Written.open(QIODevice::ReadOnly));
  // The chart has not changed since the export, so drawing it again must give the same bytes.
  // Comparing inside EXPECT_TRUE keeps a failure from printing both pictures.
  EXPECT_TRUE(Written.readAll() == TVeltrixChartPicture(*Window.FlowChart()).ToPng());

  // The folder is missing, so writing fails, and the warning has to name the file the user chose.
  const QString Unwritable = Files.filePath("missing/tavern.svg");
  Dialogs.Files = {Unwritable};
  Window.ExportPictureAction()->trigger();
  ASSERT_EQ(Dialogs.Warnings.size(), 1);
  EXPECT_TRUE(Dialogs.Warnings[0].startsWith("Failed to export the picture: ")) << Dialogs.Warnings[0].toStdString();
  EXPECT_TRUE(Dialogs.Warnings[0].contains(Unwritable)) << Dialogs.Warnings[0].toStdString();
}
} // namespace

namespace {

// Delivers the queued method calls waiting for any object, without running timers or input. The
// tests call it after a change so that the undo step is complete before they look at it.
void EndGesture()
{
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

TEST_F(TMainWindow, EditMenuUndoesAndRedoesNamedStepsAndKnowsTheSavedState)
{
  const QList<QAction*> Menus = Window.menuBar()->actions();
  ASSERT_GE(Menus.size(), 2);
  EXPECT_EQ(Menus[0]->menu(), Window.FileMenu());
  EXPECT_EQ(Menus[1]->menu(), Window.EditMenu());
  EXPECT_EQ(Window.EditMenu()->title(), "Edit");
  EXPECT_EQ(Window.EditMenu()->actions().mid(0, 2), (QList<QAction*>{Window.UndoAction(), Window.RedoAction()}));
  EXPECT_EQ(Window.UndoAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
  EXPECT_EQ(Window.RedoAction()->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
  EXPECT_EQ(Window.OpenAction()->shortcut(), QKeySequence(Qt::Key_F2));

  const QString Copy = CopyOfSample("hello.dia");
  Dialogs.Files = {Copy};
  Window.MenuItem2Click();
  EXPECT_FALSE(Window.UndoAction()->isEnabled());
  Change(QStringLiteral("f_hello"));
  EndGesture();
  EXPECT_TRUE(Window.UndoAction()->isEnabled());
  EXPECT_EQ(Window.UndoAction()->text(), "Undo Move f_hello");
  // Saving between the two moves puts the saved state in the middle of the history, with one step
  // on either side of it.
  Window.SaveAction()->trigger();
  Change(QStringLiteral("q_how"));
  EndGesture();
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer - hello.dia *");

  // Back to what was saved: no changes; one further back: changes again.
  Window.UndoAction()->trigger();
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer - hello.dia");
  EXPECT_EQ(Window.RedoAction()->text(), "Redo Move q_how");
  Window.UndoAction()->trigger();
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer - hello.dia *");
  // With both moves taken back, the first item stands at the X it has in the sample.
  EXPECT_FLOAT_EQ(Window.FlowChart()->DialogueSystem()->Dialogues()->Item(0)->Items()->Item(0)->Position().X, 40);
  Window.RedoAction()->trigger();
  EXPECT_EQ(Window.windowTitle(), "Veltrix - Dialogue Designer - hello.dia");

  // New and Open start without a history.
  Dialogs.Answers = {QMessageBox::Discard};
  Change(QStringLiteral("q_how"));
  EndGesture();
  Window.MenuItem4Click();
  EXPECT_FALSE(Window.UndoAction()->isEnabled());
  EXPECT_FALSE(Window.RedoAction()->isEnabled());
  OpenSample("tavern.dia");
  EXPECT_FALSE(Window.UndoAction()->isEnabled());
  // With no step left, the text loses the name of the step as well.
  EXPECT_EQ(Window.UndoAction()->text(), "Undo");
}

} // namespace
// Ctrl+F reaches the find bar from anywhere in the window, the Sandbox tab too.
TEST_F(TMainWindow, CtrlFOpensTheFindBarOnTheAuthoringTab)
{
  OpenSample("tavern.dia");
  Window.show();
  QApplication::setActiveWindow(&Window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  TVeltrixFindBar* Bar = Window.FlowChart()->FindBar();
  ASSERT_TRUE(Bar->isHidden());
  const QList<QAction*> Menus = Window.menuBar()->actions();
  // The menu is looked up by its text, so the test holds when menus are added or change places.
  const auto Edit = std::find_if(Menus.begin(), Menus.end(), [](QAction* A) { return A->text() == "Edit"; });
  ASSERT_NE(Edit, Menus.end());
  EXPECT_TRUE((*Edit)->menu()->actions().contains(Window.FindAction()));
  // Starting from the other tab shows that the key both switches to the authoring tab and opens
  // the bar.
  Window.TabControl()->setCurrentWidget(Window.SandboxTab());

  QTest::keyClick(&Window, Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(Window.TabControl()->currentWidget(), Window.AuthoringTab());
  EXPECT_TRUE(Bar->isVisible());
  EXPECT_TRUE(Bar->Field()->hasFocus());

  // The word occurs in the bard dialogue while tavern is on show, so finding it has to change the
  // dialogue and not just the selection.
  QTest::keyClicks(Bar->Field(), "lute");
  QTest::keyClick(Bar->Field(), Qt::Key_F3);
  EXPECT_EQ(Window.FlowChart()->CurrentDialogue()->Ident(), "bard");
  QTest::keyClick(Bar->Field(), Qt::Key_Escape);
  EXPECT_TRUE(Bar->isHidden());
}

// A key that two commands claim runs neither.
TEST_F(TMainWindow, NoTwoCommandsShareAShortcut)
{
  QHash<QKeySequence, QString> Owners;
  // findChildren searches the whole object tree, so actions owned by nested frames and menus are
  // compared with the window's own.
  for (const QAction* Action : Window.findChildren<QAction*>())
    for (const QKeySequence& Key : Action->shortcuts()) {
      EXPECT_FALSE(Owners.contains(Key)) << Key.toString().toStdString() << ": " << Action->text().toStdString()
                                         << " and " << Owners.value(Key).toStdString();
      Owners.insert(Key, Action->text());
    }
  // Two known shortcuts are looked up at the end, as the loop would also pass if it found no
  // actions at all.
  EXPECT_EQ(Owners.value(QKeySequence(Qt::CTRL | Qt::Key_F)), "Find ...");
  EXPECT_EQ(Owners.value(QKeySequence(Qt::Key_F2)), "Open");
}

// The clipboard's keys act on the chart while it has the focus; a text field keeps its own.
TEST_F(TMainWindow, ClipboardKeysActOnTheChartAndLeaveTextFieldsTheirs)
{
  OpenSample("hello.dia");
  Window.show();
  QApplication::setActiveWindow(&Window);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
  TVeltrixDialogueFlowChartFrame* Frame = Window.FlowChart();
  for (QAction* Action : Frame->ClipboardActions())
    EXPECT_TRUE(Window.EditMenu()->actions().contains(Action)) << Action->text().toStdString();
  // Copy and duplicate work on the selection, so one pattern is chosen before the keys are sent.
  Frame->FlowChart()->Selection()->Select(Frame->FindPatternByIdent(QStringLiteral("f_hello")));
  QWidget* Chart = Frame->FlowChart()->FlowChartBox();
  Chart->setFocus();
  QTest::keyClick(Chart, Qt::Key_C, Qt::ControlModifier);
  const QString Fragment = QStringLiteral("application/x-veltrix-dialogue-fragment");
  ASSERT_TRUE(QGuiApplication::clipboard()->mimeData());
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(Fragment));

  // The field holds the text hello. If the chart's command took the key here, the clipboard would
  // still hold a fragment instead of that text.
  Frame->ProjectName()->setFocus();
  Frame->ProjectName()->selectAll();
  QTest::keyClick(Frame->ProjectName(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "hello");
  EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasFormat(Fragment));

  Chart->setFocus();
  // The pattern is still selected from before. Its duplicate needs an identifier of its own, so
  // only the beginning, f_hello-, is compared.
  QTest::keyClick(Chart, Qt::Key_D, Qt::ControlModifier);
  EndGesture();
  EXPECT_TRUE(Window.UndoAction()->text().startsWith("Undo Duplicate f_hello-")) << Window.UndoAction()->text().toStdString();
}

TEST_F(TMainWindow, PlayFromHereShowsTheSandboxStartingAtTheItem)
{
  OpenSample("tavern.dia");
  TFlowChartPattern* Pour = Window.FlowChart()->FindPatternByIdent(QStringLiteral("f_pour"));
  ASSERT_NE(Pour, nullptr);
  // The caller owns the menu that PatternMenu builds. It has to outlive the trigger below, because
  // the action is found in it.
  const std::unique_ptr<QMenu> Menu(Window.FlowChart()->PatternMenu(Pour));
  QAction* Play = nullptr;
  for (QAction* Action : Menu->actions())
    if (Action->text() == "Play from here")
      Play = Action;
  ASSERT_NE(Play, nullptr);
  Play->trigger();

  EXPECT_EQ(Window.TabControl()->currentWidget(), Window.SandboxTab());
  EXPECT_EQ(Window.Output()->FlowLabel()->text(), "Greta pours a foaming ale.");
  const QStringList Lines = Transcript(Window);
  ASSERT_GE(Lines.size(), 2);
  EXPECT_EQ(Lines[0], "OnStart.Dialogue: tavern");
  // The first item to begin is f_pour itself: the dialogue starts as usual, but nothing before the
  // chosen item is played.
  EXPECT_EQ(Lines[1], "OnBegin.Item: f_pour (flow) text=\"Greta pours a foaming ale.\"");
  // Only the sandbox's copy runs; the dialogue on the chart stays unstarted.
  EXPECT_FALSE(Window.FlowChart()->CurrentDialogue()->Started());
}
