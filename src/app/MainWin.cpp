/*
 * Builds the designer's window and turns its menu, tool bar and tab events into work on the chart
 * frame, which holds the dialogue system. Menu and tool button commands pass through
 * ReportingErrors, while loading, saving and picture export use Reporting to put their own words
 * before the error. FFileName and the chart's modified flag are the shared state: they decide the
 * title, where Save writes and whether an offer to save comes first. Commands that replace or drop
 * the system must get true from MaybeSaveChanges before they go on. The constructor's order
 * matters, because the later build steps use the menus, tool bar and frames made by the earlier
 * ones.
 */
#include "app/MainWin.h"

#include "app/MainTabs.h"
#include "app/OpenFileProgress.h"
#include "authoring/ChartPicture.h"
#include "authoring/DialogService.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/DialogueSandboxFrame.h"
#include "authoring/FindBar.h"
#include "authoring/ProblemsPanel.h"
#include "authoring/TranslationDialogs.h"
#include "core/UnhandledError.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartZoomControl.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QStyle>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

const QString DialogueFilter = QStringLiteral("Dialogue-File (*.dia)");
const QString Caption = QStringLiteral("Veltrix - Dialogue Designer");
const QString RecentFilesKey = QStringLiteral("RecentFiles");
const QString LastFolderKey = QStringLiteral("LastFolder");
const QString OverviewShownKey = QStringLiteral("View/Overview");
// Eight keeps the numbers in the recent menu to one digit, so each number can serve as its entry's
// mnemonic key.
constexpr int RecentFilesKept = 8;

// Positions in FImageList1 for the menus and tabs. They must stay in step with the order of that
// list; the tool bar looks its pictures up by name instead.
enum TPicture
{
  NoPicture = -1,
  DialogueIcon = 0,
  NewBox = 16,
  FolderOpen = 17,
  ContentSaveAll = 18,
  ExitToApp = 19,
  TestTube = 21
};

// Asked for anew at each use and not kept, because a batch run makes another service current while
// it lives.
TVeltrixDialogService& Dialogs()
{
  return TVeltrixDialogService::Current();
}

// Runs a command; an error it raises is shown with the warning icon behind
// APrefix. False when it failed.
template <class TCommand>
bool Reporting(const QString& APrefix, TCommand ACommand)
{
  try {
    ACommand();
    return true;
  } catch (...) {
    // The exception has to be read inside the handler; std::current_exception is empty once the
    // handler is left.
    Dialogs().ShowWarning(APrefix + ErrorMessage(std::current_exception()));
    return false;
  }
}

// Text fields and grids take Ctrl+A for themselves: it selects all there.
bool SelectsAllItself(const QWidget* AWidget)
{
  // SelectAllOrFileMenu calls "selectAll" by name on whatever passes here, so a class added to
  // this list must offer it as a slot.
  return qobject_cast<const QLineEdit*>(AWidget) || qobject_cast<const QAbstractSpinBox*>(AWidget) ||
         qobject_cast<const QTextEdit*>(AWidget) || qobject_cast<const QPlainTextEdit*>(AWidget) ||
         qobject_cast<const QAbstractItemView*>(AWidget);
}

// Makes an empty page whose layout has no margins, so that the frame FormCreate adds fills it to
// the edges. The page is made without a parent; addTab gives it to the tab widget, which then owns
// it.
QWidget* NewTabPage(QTabWidget* ATabs, const QString& ACaption, const QIcon& AIcon)
{
  auto* Page = new QWidget;
  auto* Layout = new QVBoxLayout(Page);
  Layout->setContentsMargins(0, 0, 0, 0);
  ATabs->addTab(Page, AIcon, ACaption);
  return Page;
}

} // namespace

// Menu and tool bar come first, then the tabs and FormCreate with the frames. BuildEditCommands
// needs FFileMenu, FToolBar and the chart's undo stack, and BuildViewMenu needs the chart's zoom
// control, so neither can move ahead of FormCreate. The signals are connected last, once the
// objects they reach exist.
TMainWin::TMainWin(QWidget* AParent)
  : QMainWindow(AParent)
{
  resize(1024, 768);
  // Small enough for a laptop, large enough for the chart beside the editor.
  setMinimumSize(800, 600);
  BuildMenu();
  BuildToolBar();
  FTabControl = new TMainTabs(this);
  FTabControl->setIconSize(QSize(24, 24));
  FTabControl->setStyleSheet(QStringLiteral("QTabBar::tab { height: 40px; }"));
  FTbItmFlowChart = NewTabPage(FTabControl, QStringLiteral("Authoring"), FImageList1.Icon(DialogueIcon));
  FTbItmTest = NewTabPage(FTabControl, QStringLiteral("Sandbox"), FImageList1.Icon(TestTube));
  setCentralWidget(FTabControl);
  FormCreate();
  BuildEditCommands();
  BuildViewMenu();
  connect(FTabControl, &QTabWidget::currentChanged, this, [this] { ReportingErrors([this] { TabControl1Change(); }); });
  connect(FFlowChart, &TVeltrixDialogueFlowChartFrame::ModifiedChanged, this, [this] { UpdateTitle(); });
  connect(FFlowChart, &TVeltrixDialogueFlowChartFrame::PlayRequested, this,
          [this](TVeltrixDialogueItem* AItem) { ReportingErrors([&] { PlayFrom(AItem); }); });
  // The label stays empty until the panel sends Refreshed after this connection.
  FProblemsCount = new QLabel(this);
  statusBar()->addPermanentWidget(FProblemsCount);
  connect(FFlowChart->Problems(), &TVeltrixProblemsPanel::Refreshed, this,
          [this] { FProblemsCount->setText(FFlowChart->Problems()->CountText()); });
  UpdateRecentMenu();
  UpdateTitle();
}

// Puts one frame on each tab page. Each frame is a child of its page, so Qt destroys it along with
// the window's widgets.
void TMainWin::FormCreate()
{
  FFlowChart = new TVeltrixDialogueFlowChartFrame(FTbItmFlowChart);
  FTbItmFlowChart->layout()->addWidget(FFlowChart);
  FFlowChart->SetImageList(&FImageList1.Icons());
  FOutput = new TVeltrixDialogueSandboxFrame(FTbItmTest);
  FTbItmTest->layout()->addWidget(FOutput);
  FTabControl->setCurrentWidget(FTbItmFlowChart);
}

// Joins a menu entry to one of the window's methods. The handler is captured by value because the
// connection outlives this call. An empty AShortcut leaves the entry without a key, and
// Qt::WindowShortcut lets the key work wherever the focus is in this window.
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
  FFileMenu = menuBar()->addMenu(QStringLiteral("File"));
  // Ctrl+A opens the File menu as well, where it does not select all.
  auto* OpenFileMenu = new QAction(this);
  OpenFileMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  // The action is in no menu, so it must be added to the window itself; Qt ignores the shortcut of
  // an action that belongs to no widget.
  addAction(OpenFileMenu);
  connect(OpenFileMenu, &QAction::triggered, this, [this] { SelectAllOrFileMenu(); });
  FMenuItem4 =
    AddCommand(FFileMenu, QStringLiteral("New"), QKeySequence(Qt::Key_F5), NewBox, &TMainWin::MenuItem4Click);
  FMenuItem2 =
    AddCommand(FFileMenu, QStringLiteral("Open"), QKeySequence(Qt::Key_F2), FolderOpen, &TMainWin::MenuItem2Click);
  // Left empty here; UpdateRecentMenu fills it at the end of the constructor and after each change
  // of the list.
  FRecentMenu = FFileMenu->addMenu(QStringLiteral("Open recent"));
  FSave = AddCommand(FFileMenu, QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S), ContentSaveAll,
                     &TMainWin::SaveClick);
  FMenuItem3 = AddCommand(FFileMenu, QStringLiteral("Save as ..."), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                          ContentSaveAll, &TMainWin::MenuItem3Click);
  FExportPicture = AddCommand(FFileMenu, QStringLiteral("Export picture..."), QKeySequence(), NoPicture,
                              &TMainWin::ExportPictureClick);
  FFileMenu->addSeparator();
  AddCommand(FFileMenu, QStringLiteral("Languages..."), QKeySequence(), NoPicture, &TMainWin::LanguagesClick);
  AddCommand(FFileMenu, QStringLiteral("Export translations..."), QKeySequence(), NoPicture,
             &TMainWin::ExportTranslationsClick);
  AddCommand(FFileMenu, QStringLiteral("Import translations..."), QKeySequence(), NoPicture,
             &TMainWin::ImportTranslationsClick);
  FFileMenu->addSeparator();
  FMenuItem5 =
    AddCommand(FFileMenu, QStringLiteral("Quit"), QKeySequence(Qt::Key_F12), ExitToApp, &TMainWin::MenuItem5Click);
  QMenu* Tools = menuBar()->addMenu(QStringLiteral("Tools"));
  FMenuItem7 = AddCommand(Tools, QStringLiteral("Sandbox starten"), QKeySequence(Qt::Key_F9), TestTube,
                          &TMainWin::MenuItem7Click);
}

void TMainWin::BuildViewMenu()
{
  // The chart's own zoom commands, with their shortcuts; the overview's
  // visibility is kept in the settings.
  TFlowChartZoomControl* Zoom = FFlowChart->FlowChart()->ZoomControl();
  Zoom->FitAction()->setText(QStringLiteral("Fit dialogue"));
  QMenu* View = menuBar()->addMenu(QStringLiteral("View"));
  View->addActions({Zoom->ZoomInAction(), Zoom->ZoomOutAction(), Zoom->ActualSizeAction(), Zoom->FitAction()});
  View->addSeparator();
  View->addAction(Zoom->OverviewAction());
  // Set before the connection below, so that restoring the kept state does not write it back.
  // Without a kept value the overview is shown.
  Zoom->OverviewAction()->setChecked(QSettings().value(OverviewShownKey, true).toBool());
  connect(Zoom->OverviewAction(), &QAction::toggled, this,
          [](bool AShown) { QSettings().setValue(OverviewShownKey, AShown); });
  FZoomLevel = new QLabel(this);
  statusBar()->addPermanentWidget(FZoomLevel);
  const auto ShowZoom = [this](qreal AZoom) {
    FZoomLevel->setText(QStringLiteral("Zoom %1").arg(TFlowChartZoomControl::ZoomText(AZoom)));
  };
  TFlowChartBox* Box = FFlowChart->FlowChart()->FlowChartBox();
  connect(Box, &TFlowChartBox::ZoomChanged, this, ShowZoom);
  // ZoomChanged tells of later changes only, so the first text is set by hand.
  ShowZoom(Box->Zoom());
}

void TMainWin::SelectAllOrFileMenu()
{
  if (QWidget* Focus = QApplication::focusWidget(); Focus && SelectsAllItself(Focus)) {
    // Called by name because these widget classes share no base class that declares selectAll.
    QMetaObject::invokeMethod(Focus, "selectAll");
    return;
  }
  // Opens the menu below its title, where a click on the title would open it. The title's
  // rectangle is relative to the menu bar and popup wants screen coordinates, hence mapToGlobal.
  FFileMenu->popup(menuBar()->mapToGlobal(menuBar()->actionGeometry(FFileMenu->menuAction()).bottomLeft()));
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
  QToolBar* Bar = FToolBar = addToolBar(QStringLiteral("ToolBar1"));
  Bar->setMovable(false);
  Bar->setFixedHeight(40);
  Bar->addWidget(AddToolButton(QStringLiteral("new-box"), QStringLiteral("Create new dialogue system project ..."),
                               &TMainWin::MenuItem4Click));
  Bar->addWidget(AddToolButton(QStringLiteral("folder-open"), QStringLiteral("Open an existing dialogue project ..."),
                               &TMainWin::MenuItem2Click));
  // This button runs Save as, so it asks for a file even when FFileName is set; File > Save is the
  // command that writes to the current file.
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

void TMainWin::BuildEditCommands()
{
  QUndoStack* History = FFlowChart->UndoStack();
  FEditMenu = new QMenu(QStringLiteral("Edit"), this);
  // Between File and the menus after it.
  const QList<QAction*> Menus = menuBar()->actions();
  // At this point the bar holds File and Tools: File is at 0, After is 1, and Edit goes in before
  // Tools. Were File the last menu, value() would give null and insertMenu would append Edit at
  // the end.
  const qsizetype After = Menus.indexOf(FFileMenu->menuAction()) + 1;
  menuBar()->insertMenu(Menus.value(After), FEditMenu);
  // The undo stack keeps the text and the enabled state of both actions up to date, so nothing
  // here has to follow the history.
  FUndo = History->createUndoAction(this, QStringLiteral("Undo"));
  FUndo->setIcon(style()->standardIcon(QStyle::SP_ArrowBack));
  FUndo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  FRedo = History->createRedoAction(this, QStringLiteral("Redo"));
  FRedo->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
  FRedo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  auto* Gap = new QWidget(FToolBar);
  Gap->setFixedWidth(16);
  FToolBar->addWidget(Gap);
  for (QAction* Action : {FUndo, FRedo}) {
    Action->setShortcutContext(Qt::WindowShortcut);
    FEditMenu->addAction(Action);
    auto* Button = new QToolButton(FToolBar);
    Button->setFixedSize(40, 40);
    Button->setIconSize(QSize(32, 32));
    Button->setAutoRaise(true);
    // The button takes its icon, tool tip and enabled state from the action and triggers it when
    // clicked, so it needs no connection of its own.
    Button->setDefaultAction(Action);
    FToolBar->addWidget(Button);
  }
  FEditMenu->addSeparator();
  FEditMenu->addActions(FFlowChart->ClipboardActions());
  FEditMenu->addSeparator();
  FFind = AddCommand(FEditMenu, QStringLiteral("Find ..."), QKeySequence(Qt::CTRL | Qt::Key_F), -1, &TMainWin::FindClick);
  // The Authoring tab is brought forward first, so that the result is on show even when the
  // command is chosen from the sandbox.
  connect(FEditMenu->addAction(QStringLiteral("Arrange dialogue")), &QAction::triggered, this, [this] {
    FTabControl->setCurrentWidget(FTbItmFlowChart);
    ReportingErrors([this] { FFlowChart->ArrangeDialogue(); });
  });
}

QString TMainWin::ProgramFolder()
{
  return QCoreApplication::applicationDirPath();
}

QString TMainWin::StartFolder() const
{
  const QString Last = QSettings().value(LastFolderKey).toString();
  // The kept folder may have been deleted or renamed since the last run; isDir then fails and the
  // program's folder is used.
  return !Last.isEmpty() && QFileInfo(Last).isDir() ? Last : ProgramFolder();
}

QStringList TMainWin::RecentFiles() const
{
  return QSettings().value(RecentFilesKey).toStringList();
}

void TMainWin::RememberFile(const QString& AFileName)
{
  QStringList Files = RecentFiles();
  Files.removeAll(AFileName);
  Files.prepend(AFileName);
  while (Files.size() > RecentFilesKept)
    Files.removeLast();
  QSettings Settings;
  // Must be stored before UpdateRecentMenu runs, because that reads the list back from the
  // settings.
  Settings.setValue(RecentFilesKey, Files);
  Settings.setValue(LastFolderKey, QFileInfo(AFileName).absolutePath());
  UpdateRecentMenu();
}

// Takes the file off the list only; the folder used last stays as it is.
void TMainWin::ForgetFile(const QString& AFileName)
{
  QStringList Files = RecentFiles();
  Files.removeAll(AFileName);
  QSettings().setValue(RecentFilesKey, Files);
  UpdateRecentMenu();
}

void TMainWin::UpdateRecentMenu()
{
  // Opening a recent file rebuilds the list from within its own action.
  for (QAction* Action : FRecentMenu->actions()) {
    // removeAction takes the entry off the menu at once, while deleteLater keeps the object until
    // control is back in the event loop. Deleting it here could destroy the action, and the File
    // captured in its handler, while that handler is still running.
    FRecentMenu->removeAction(Action);
    Action->deleteLater();
  }
  const QStringList Files = RecentFiles();
  for (qsizetype I = 0; I < Files.size(); ++I) {
    const QString File = Files[I];
    // The first entry for /tmp/a.dia becomes "&1 /tmp/a.dia". The path is put in last, so a "%1"
    // or "%2" within a file name is not taken for a placeholder.
    QAction* Action =
      FRecentMenu->addAction(QStringLiteral("&%1 %2").arg(I + 1).arg(QDir::toNativeSeparators(File)));
    connect(Action, &QAction::triggered, this, [this, File] {
      ReportingErrors([&] {
        // The order of the tests counts: cancelling the offer to save stops before anything is
        // opened, and an entry is forgotten only when opening failed and the file no longer
        // exists. A cancelled load or an unreadable file keeps its entry.
        if (MaybeSaveChanges() && !OpenFile(File) && !QFileInfo::exists(File))
          ForgetFile(File);
      });
    });
  }
  FRecentMenu->setEnabled(!Files.isEmpty());
}

// Puts the title together from the caption, " - a.dia" if there is a file, and " *" if there are
// changes. It has to be called after each change of FFileName; changes of the modified flag arrive
// through ModifiedChanged.
void TMainWin::UpdateTitle()
{
  QString Title = Caption;
  if (!FFileName.isEmpty())
    Title += QStringLiteral(" - ") + QFileInfo(FFileName).fileName();
  if (FFlowChart->Modified())
    Title += QStringLiteral(" *");
  setWindowTitle(Title);
}

bool TMainWin::MaybeSaveChanges()
{
  if (!FFlowChart->Modified() || !FFlowChart->DialogueSystem())
    return true;
  const QString Question =
    FFileName.isEmpty()
      ? QStringLiteral("Do you want to save the changes to the new dialogue system?")
      : QStringLiteral("Do you want to save the changes to \"%1\"?").arg(QFileInfo(FFileName).fileName());
  // Save gives false when the file chooser is cancelled or writing fails, so the caller stops and
  // the changes stay in memory. Any answer other than Save or Discard counts as a cancel.
  switch (Dialogs().AskToSave(Question)) {
  case QMessageBox::Save: return Save();
  case QMessageBox::Discard: return true;
  default: return false;
  }
}

void TMainWin::MenuItem4Click()
{
  if (!MaybeSaveChanges())
    return;
  FFlowChart->Cleanup();
  // Handed over: the frame releases it in its next Cleanup.
  auto* System = new TVeltrixDialogueSystem(FFlowChart);
  FFlowChart->SetDialogueSystem(System);
  FFlowChart->ShowDialogueSystem(System, true);
  // Without a file name the next Save turns into Save as, so the new system cannot overwrite the
  // file that was open before.
  FFileName.clear();
  UpdateTitle();
}

void TMainWin::LanguagesClick()
{
  TVeltrixTranslationDialogs(FFlowChart, StartFolder()).AddLanguage();
}

void TMainWin::ExportTranslationsClick()
{
  TVeltrixTranslationDialogs(FFlowChart, StartFolder()).ExportTranslations();
}

void TMainWin::ImportTranslationsClick()
{
  TVeltrixTranslationDialogs(FFlowChart, StartFolder()).ImportTranslations();
}

void TMainWin::MenuItem2Click()
{
  // Asked before the file chooser opens. Discard changes nothing by itself, so cancelling the
  // chooser afterwards leaves the system and its unsaved changes in place.
  if (!MaybeSaveChanges())
    return;
  const QString FileName =
    Dialogs().GetOpenFileName(QStringLiteral("Select a dialogue file to open ..."), StartFolder(), DialogueFilter);
  if (!FileName.isEmpty())
    OpenFile(FileName);
}

// Loads through the chart frame while Progress follows the reading and then the drawing. A cancel
// and an error both give false, but only an error shows a message. The file name, recent list and
// title change only after success.
bool TMainWin::OpenFile(const QString& AFileName)
{
  // Made absolute because the path goes into the settings, where a relative one would depend on
  // the folder the program is started from.
  const QString FileName = QFileInfo(AFileName).absoluteFilePath();
  TOpenFileProgress Progress(this, FileName, FOpenProgressDelay);
  FFlowChart->OnDrawProgress = [&Progress](int ADrawn, int ACount) { Progress.Drawn(ADrawn, ACount); };
  // Declared after Progress and so destroyed before it: the chart's callback, which refers to
  // Progress, is cleared on every way out while Progress still exists.
  const auto NoMoreProgress = qScopeGuard([this] { FFlowChart->OnDrawProgress = nullptr; });
  bool Cancelled = false;
  const auto Open = [&] {
    try {
      FFlowChart->LoadDialogueSystemFromFile(
        FileName, [&Progress](qint64 ARead, qint64 ASize) { return Progress.Read(ARead, ASize); });
    } catch (const EVeltrixReadCancelled&) {
      // Cancelling is the user's own choice, so it is only noted here and never reaches Reporting,
      // which would show a warning.
      Cancelled = true;
    } catch (...) {
      // Closed before the error goes on to Reporting, so that the progress dialog is gone when the
      // warning appears; Progress itself lives until the method returns.
      Progress.Close();
      throw;
    }
  };
  if (!Reporting(QStringLiteral("Failed to open dialogue file: \"%1\"\r\n").arg(QDir::toNativeSeparators(FileName)),
                 Open) ||
      Cancelled)
    return false;
  FFileName = FileName;
  RememberFile(FileName);
  UpdateTitle();
  return true;
}

void TMainWin::EditElement(const QString& AIdent)
{
  // The cast gives null when no pattern is found or it is of another kind, and the call then does
  // nothing.
  if (auto* Pattern = qobject_cast<TFlowChartDialoguePattern*>(FFlowChart->FindPatternByIdent(AIdent)))
    FFlowChart->DoEditButtonClick(Pattern->EditButton());
}

// Needs a dialogue system on the chart, which Save and SaveAs check beforehand. When writing
// fails, FFileName and the modified flag stay untouched, so the title still shows the changes and
// a later close offers to save again.
bool TMainWin::SaveTo(const QString& AFileName)
{
  const QString FileName = QFileInfo(AFileName).absoluteFilePath();
  if (!Reporting(QStringLiteral("Failed to save to dialogue file: "),
                 [&] { FFlowChart->DialogueSystem()->SaveToFile(FileName); }))
    return false;
  FFileName = FileName;
  FFlowChart->SetModified(false);
  RememberFile(FileName);
  UpdateTitle();
  return true;
}

void TMainWin::SaveClick()
{
  Save();
}

bool TMainWin::Save()
{
  if (!FFlowChart->DialogueSystem()) {
    Dialogs().ShowMessage(QStringLiteral("no existing dialogue system"));
    return false;
  }
  // Saving to a known file gives no message on success, while SaveAs confirms with one.
  return FFileName.isEmpty() ? SaveAs() : SaveTo(FFileName);
}

bool TMainWin::SaveAs()
{
  // Checked before the chooser opens, so that nobody picks a file when there is nothing to write;
  // Save as also comes here directly, without passing through Save.
  if (!FFlowChart->DialogueSystem()) {
    Dialogs().ShowMessage(QStringLiteral("no existing dialogue system"));
    return false;
  }
  const QString FileName =
    Dialogs().GetSaveFileName(QStringLiteral("Select a file to store ..."), StartFolder(), DialogueFilter);
  // An empty name means the chooser was cancelled. SaveTo has already shown its own warning if it
  // failed, so both cases return quietly.
  if (FileName.isEmpty() || !SaveTo(FileName))
    return false;
  Dialogs().ShowMessage(QStringLiteral("Successfully stored to: \r\n") + FileName);
  return true;
}

void TMainWin::MenuItem3Click()
{
  SaveAs();
}

void TMainWin::ExportPictureClick()
{
  if (!FFlowChart->CurrentDialogue()) {
    Dialogs().ShowMessage(QStringLiteral("no dialogue on the chart"));
    return;
  }
  const QString FileName =
    Dialogs().GetSaveFileName(QStringLiteral("Export picture ..."), StartFolder(), TVeltrixChartPicture::FileFilter());
  // The picture is not passed to RememberFile, so neither the recent list nor the start folder
  // changes.
  if (!FileName.isEmpty())
    Reporting(QStringLiteral("Failed to export the picture: "),
              [&] { TVeltrixChartPicture(*FFlowChart).SaveToFile(FileName); });
}

void TMainWin::MenuItem5Click()
{
  // Leads to closeEvent, which makes the offer to save, so Quit does not ask on its own.
  close();
}

// Switching the tab sends currentChanged, which starts the run through TabControl1Change. That
// signal does not come when the tab is already current, so the method is called directly in that
// case.
void TMainWin::MenuItem7Click()
{
  // Already on the sandbox, the command restarts the run.
  if (FTabControl->currentWidget() == FTbItmTest)
    TabControl1Change();
  else
    FTabControl->setCurrentWidget(FTbItmTest);
}

void TMainWin::PlayFrom(TVeltrixDialogueItem* AItem)
{
  {
    // Showing the tab would start the run from the beginning.
    const QSignalBlocker Quiet(FTabControl);
    // The blocker lives only in this inner block, so the tab control sends its signals again
    // before the run begins.
    FTabControl->setCurrentWidget(FTbItmTest);
  }
  FOutput->ShowDialogueFrom(AItem);
}

void TMainWin::FindClick()
{
  FTabControl->setCurrentWidget(FTbItmFlowChart);
  FFlowChart->FindBar()->Open();
}

// Starts a run from the beginning whenever the Sandbox tab becomes current, with the dialogue then
// on the chart; a change to the Authoring tab does nothing here.
void TMainWin::TabControl1Change()
{
  if (FTabControl->currentWidget() == FTbItmTest)
    FOutput->ShowDialogue(FFlowChart->CurrentDialogue());
}

void TMainWin::closeEvent(QCloseEvent* AEvent)
{
  if (!MaybeSaveChanges()) {
    // An ignored close event keeps the window open, which is how a cancelled offer or a failed
    // save stops the program from ending.
    AEvent->ignore();
    return;
  }
  // Reached only once the changes are saved or discarded, since Cleanup releases the dialogue
  // system.
  FFlowChart->Cleanup();
  AEvent->accept();
}
