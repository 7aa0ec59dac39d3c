#include "app/MainWin.h"

#include "authoring/DialogService.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/DialogueSandboxFrame.h"
#include "core/UnhandledError.h"
#include "dialogue/DialogueSystem.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString DialogueFilter = QStringLiteral("Dialogue-File (*.dia)");

enum TPicture
{
  DialogueIcon = 0,
  NewBox = 16,
  FolderOpen = 17,
  ContentSaveAll = 18,
  ExitToApp = 19,
  TestTube = 21
};

TVeltrixDialogService& Dialogs()
{
  return TVeltrixDialogService::Current();
}

// Runs a command, showing any error it raises behind APrefix.
template <class TCommand>
void Reporting(const QString& APrefix, TCommand ACommand)
{
  try {
    ACommand();
  } catch (...) {
    Dialogs().ShowMessage(APrefix + ErrorMessage(std::current_exception()));
  }
}

QWidget* NewTabPage(QTabWidget* ATabs, const QString& ACaption, const QIcon& AIcon)
{
  auto* Page = new QWidget;
  auto* Layout = new QVBoxLayout(Page);
  Layout->setContentsMargins(0, 0, 0, 0);
  ATabs->addTab(Page, AIcon, ACaption);
  return Page;
}

} // namespace

TMainWin::TMainWin(QWidget* AParent)
  : QMainWindow(AParent)
{
  setWindowTitle(QStringLiteral("Veltrix - Dialogue Designer"));
  resize(1024, 768);
  BuildMenu();
  BuildToolBar();
  FTabControl = new QTabWidget(this);
  FTabControl->setIconSize(QSize(24, 24));
  FTabControl->tabBar()->setExpanding(true);
  FTabControl->setStyleSheet(QStringLiteral("QTabBar::tab { height: 40px; }"));
  FTbItmFlowChart = NewTabPage(FTabControl, QStringLiteral("Authoring"), FImageList1.Icon(DialogueIcon));
  FTbItmTest = NewTabPage(FTabControl, QStringLiteral("Sandbox"), FImageList1.Icon(TestTube));
  setCentralWidget(FTabControl);
  FormCreate();
  connect(FTabControl, &QTabWidget::currentChanged, this, [this] { ReportingErrors([this] { TabControl1Change(); }); });
}

void TMainWin::FormCreate()
{
  FFlowChart = new TVeltrixDialogueFlowChartFrame(FTbItmFlowChart);
  FTbItmFlowChart->layout()->addWidget(FFlowChart);
  FFlowChart->SetImageList(&FImageList1.Icons());
  FOutput = new TVeltrixDialogueSandboxFrame(FTbItmTest);
  FTbItmTest->layout()->addWidget(FOutput);
  FTabControl->setCurrentWidget(FTbItmFlowChart);
}

QAction* TMainWin::AddCommand(QMenu* AMenu, const QString& AText, const QKeySequence& AShortcut, int AImage,
                              void (TMainWin::*AHandler)())
{
  QAction* Action = AMenu->addAction(FImageList1.Icon(AImage), AText);
  Action->setShortcut(AShortcut);
  Action->setShortcutContext(Qt::WindowShortcut);
  connect(Action, &QAction::triggered, this, [this, AHandler] { ReportingErrors([&] { (this->*AHandler)(); }); });
  return Action;
}

void TMainWin::BuildMenu()
{
  // The menu bar would show a title's picture instead of its text, so the
  // pictures go on the menus' own commands only.
  QMenu* File = menuBar()->addMenu(QStringLiteral("File"));
  // The File menu opens with Ctrl+A as well.
  auto* OpenFileMenu = new QAction(this);
  OpenFileMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  addAction(OpenFileMenu);
  connect(OpenFileMenu, &QAction::triggered, this, [this, File] {
    File->popup(menuBar()->mapToGlobal(menuBar()->actionGeometry(File->menuAction()).bottomLeft()));
  });
  FMenuItem4 = AddCommand(File, QStringLiteral("New"), QKeySequence(Qt::Key_F5), NewBox, &TMainWin::MenuItem4Click);
  FMenuItem2 =
    AddCommand(File, QStringLiteral("Open"), QKeySequence(Qt::Key_F2), FolderOpen, &TMainWin::MenuItem2Click);
  FMenuItem3 = AddCommand(File, QStringLiteral("Save as ..."), QKeySequence(Qt::CTRL | Qt::Key_S), ContentSaveAll,
                          &TMainWin::MenuItem3Click);
  FMenuItem5 =
    AddCommand(File, QStringLiteral("Quit"), QKeySequence(Qt::Key_F12), ExitToApp, &TMainWin::MenuItem5Click);
  QMenu* Tools = menuBar()->addMenu(QStringLiteral("Tools"));
  FMenuItem7 = AddCommand(Tools, QStringLiteral("Sandbox starten"), QKeySequence(Qt::Key_F9), TestTube,
                          &TMainWin::MenuItem7Click);
}

QToolButton* TMainWin::AddToolButton(const QString& APicture, const QString& AHint, void (TMainWin::*AHandler)())
{
  auto* Button = new QToolButton(this);
  Button->setFixedSize(40, 40);
  Button->setIconSize(QSize(32, 32));
  Button->setIcon(FImageList1.Icon(FImageList1.IndexOf(APicture)));
  Button->setToolTip(AHint);
  Button->setAutoRaise(true);
  connect(Button, &QToolButton::clicked, this, [this, AHandler] { ReportingErrors([&] { (this->*AHandler)(); }); });
  return Button;
}

void TMainWin::BuildToolBar()
{
  QToolBar* Bar = addToolBar(QStringLiteral("ToolBar1"));
  Bar->setMovable(false);
  Bar->setFixedHeight(40);
  Bar->addWidget(AddToolButton(QStringLiteral("new-box"), QStringLiteral("Create new dialogue system project ..."),
                               &TMainWin::MenuItem4Click));
  Bar->addWidget(AddToolButton(QStringLiteral("folder-open"), QStringLiteral("Open an existing dialogue project ..."),
                               &TMainWin::MenuItem2Click));
  Bar->addWidget(AddToolButton(QStringLiteral("content-save-all"),
                               QStringLiteral("Save the current dialogue system to file ..."),
                               &TMainWin::MenuItem3Click));
  auto* Gap = new QWidget(Bar);
  Gap->setFixedWidth(16);
  Bar->addWidget(Gap);
  Bar->addWidget(AddToolButton(QStringLiteral("test-tube-48"),
                               QStringLiteral("Run a dialogue test in the built-in sandbox ..."),
                               &TMainWin::MenuItem7Click));
}

QString TMainWin::ProgramFolder()
{
  return QCoreApplication::applicationDirPath();
}

void TMainWin::MenuItem4Click()
{
  QString Question = QStringLiteral("Would you like to create a new Dialogue-System?");
  if (FFlowChart->DialogueSystem())
    Question += QStringLiteral("\n\rThe loaded Dialogue-System will be removed. Changes made, will be lost.");
  if (Dialogs().Confirm(Question) != QMessageBox::Yes)
    return;
  FFlowChart->Cleanup();
  // Handed over: the frame releases it in its next Cleanup.
  auto* System = new TVeltrixDialogueSystem(FFlowChart);
  FFlowChart->SetDialogueSystem(System);
  FFlowChart->ShowDialogueSystem(System, true);
}

void TMainWin::MenuItem2Click()
{
  const QString FileName =
    Dialogs().GetOpenFileName(QStringLiteral("Select a dialogue file to open ..."), ProgramFolder(), DialogueFilter);
  if (!FileName.isEmpty())
    OpenFile(FileName);
}

void TMainWin::OpenFile(const QString& AFileName)
{
  Reporting(QStringLiteral("Failed to open dialogue file: "),
            [&] { FFlowChart->LoadDialogueSystemFromFile(AFileName); });
}

void TMainWin::EditElement(const QString& AIdent)
{
  if (auto* Pattern = qobject_cast<TFlowChartDialoguePattern*>(FFlowChart->FindPatternByIdent(AIdent)))
    FFlowChart->DoEditButtonClick(Pattern->EditButton());
}

void TMainWin::MenuItem3Click()
{
  TVeltrixDialogueSystem* System = FFlowChart->DialogueSystem();
  if (!System) {
    Dialogs().ShowMessage(QStringLiteral("no existing dialogue system"));
    return;
  }
  const QString FileName =
    Dialogs().GetSaveFileName(QStringLiteral("Select a file to store ..."), ProgramFolder(), DialogueFilter);
  if (FileName.isEmpty())
    return;
  Reporting(QStringLiteral("Failed to save to dialogue file: "), [&] {
    System->SaveToFile(FileName);
    Dialogs().ShowMessage(QStringLiteral("Successfully stored to: \r\n") + FileName);
  });
}

void TMainWin::MenuItem5Click()
{
  close();
}

void TMainWin::MenuItem7Click()
{
  // Already on the sandbox, the command restarts the run.
  if (FTabControl->currentWidget() == FTbItmTest)
    TabControl1Change();
  else
    FTabControl->setCurrentWidget(FTbItmTest);
}

void TMainWin::TabControl1Change()
{
  if (FTabControl->currentWidget() == FTbItmTest)
    FOutput->ShowDialogue(FFlowChart->CurrentDialogue());
}

void TMainWin::closeEvent(QCloseEvent* AEvent)
{
  if (Dialogs().Confirm(QStringLiteral("Do really want to quit?")) != QMessageBox::Yes) {
    AEvent->ignore();
    return;
  }
  FFlowChart->Cleanup();
  AEvent->accept();
}
