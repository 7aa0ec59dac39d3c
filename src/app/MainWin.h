#pragma once

#include "authoring/VeltrixImageList.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QMenu;
class QSettings;
class QTabWidget;
class QToolBar;
class QToolButton;
class TVeltrixDialogueFlowChartFrame;
class TVeltrixDialogueItem;
class TVeltrixDialogueSandboxFrame;

// The designer's one window: menu, tool bar and the tabs "Authoring" (the
// dialogue chart) and "Sandbox" (a test run of the dialogue on the chart).
// File commands go to the chart's dialogue system. The title names the file
// and marks unsaved changes; New, Open, Quit and closing offer to save them.
// The recent files and the folder last used are kept in the user's settings.
class TMainWin : public QMainWindow
{
  Q_OBJECT

public:
  explicit TMainWin(QWidget* AParent = nullptr);

  TVeltrixDialogueFlowChartFrame* FlowChart() const { return FFlowChart; }
  TVeltrixDialogueSandboxFrame* Output() const { return FOutput; }
  QTabWidget* TabControl() const { return FTabControl; }
  QWidget* AuthoringTab() const { return FTbItmFlowChart; }
  QWidget* SandboxTab() const { return FTbItmTest; }
  const TVeltrixImageList& ImageList() const { return FImageList1; }
  QAction* NewAction() const { return FMenuItem4; }
  QAction* OpenAction() const { return FMenuItem2; }
  QAction* SaveAction() const { return FSave; }
  QAction* SaveAsAction() const { return FMenuItem3; }
  QAction* ExportPictureAction() const { return FExportPicture; }
  QAction* QuitAction() const { return FMenuItem5; }
  QAction* SandboxAction() const { return FMenuItem7; }
  QAction* FindAction() const { return FFind; }
  QMenu* FileMenu() const { return FFileMenu; }
  QMenu* EditMenu() const { return FEditMenu; }
  // Edit > Undo and Redo, named after the step they undo or redo.
  QAction* UndoAction() const { return FUndo; }
  QAction* RedoAction() const { return FRedo; }
  QMenu* RecentMenu() const { return FRecentMenu; }
  // The status bar's count of the system's problems.
  QLabel* ProblemsCount() const { return FProblemsCount; }
  // The file the system was last opened from or saved to; empty for a new one.
  QString FileName() const { return FFileName; }
  // The files opened or saved last, the latest first.
  QStringList RecentFiles() const;

  // Opens a dialogue file as File > Open does once a file is chosen (without
  // the offer to save changes); false when it could not be read, which leaves
  // the system on show as it was.
  // A progress dialog shows once opening has taken AMilliseconds (500 unless
  // set); cancelling it while the file is read leaves everything as it was.
  bool OpenFile(const QString& AFileName);
  void SetOpenProgressDelay(int AMilliseconds) { FOpenProgressDelay = AMilliseconds; }
  // Opens the chart's element AIdent in the editor, as its edit button does.
  void EditElement(const QString& AIdent);

  // The commands, as the menu and the tool bar run them.
  void MenuItem4Click();
  void MenuItem2Click();
  void MenuItem3Click();
  // File > Export picture...: the whole dialogue on the chart as PNG or SVG.
  void ExportPictureClick();
  // File > Save: to the current file, or as Save as does without one.
  void SaveClick();
  void MenuItem5Click();
  void MenuItem7Click();
  // The sandbox tab, playing the chart's dialogue from AItem on.
  void PlayFrom(TVeltrixDialogueItem* AItem);
  // Edit > Find: the find bar over the chart, on the Authoring tab.
  void FindClick();
  void TabControl1Change();
  // File > Languages..., Export translations..., Import translations...
  void LanguagesClick();
  void ExportTranslationsClick();
  void ImportTranslationsClick();

protected:
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void FormCreate();
  void BuildMenu();
  void BuildToolBar();
  // The Edit menu and its tool buttons, which act on the chart's undo history.
  void BuildEditCommands();
  // View: the chart's zoom and overview; the zoom also shows in the status bar.
  void BuildViewMenu();
  QAction* AddCommand(QMenu* AMenu, const QString& AText, const QKeySequence& AShortcut, int AImage,
                      void (TMainWin::*AHandler)());
  QToolButton* AddToolButton(const QString& APicture, const QString& AHint, void (TMainWin::*AHandler)());
  // Ctrl+A: selects all in a text field or grid with the focus, else opens the File menu.
  void SelectAllOrFileMenu();
  // False when the user cancels; else any changes are saved or discarded.
  bool MaybeSaveChanges();
  // Save, Save as and saving to one file; true once saved.
  bool Save();
  bool SaveTo(const QString& AFileName);
  bool SaveAs();
  void UpdateTitle();
  void RememberFile(const QString& AFileName);
  void ForgetFile(const QString& AFileName);
  void UpdateRecentMenu();
  // Where the file choosers start: the folder used last, else the program's.
  QString StartFolder() const;
  static QString ProgramFolder();

  TVeltrixImageList FImageList1;
  TVeltrixDialogueFlowChartFrame* FFlowChart = nullptr;
  TVeltrixDialogueSandboxFrame* FOutput = nullptr;
  QTabWidget* FTabControl = nullptr;
  QWidget* FTbItmFlowChart = nullptr;
  QWidget* FTbItmTest = nullptr;
  QAction* FMenuItem4 = nullptr;
  QAction* FMenuItem2 = nullptr;
  QAction* FMenuItem3 = nullptr;
  QAction* FSave = nullptr;
  QAction* FExportPicture = nullptr;
  QMenu* FFileMenu = nullptr;
  QMenu* FRecentMenu = nullptr;
  QMenu* FEditMenu = nullptr;
  QAction* FUndo = nullptr;
  QAction* FRedo = nullptr;
  QToolBar* FToolBar = nullptr;
  QString FFileName;
  int FOpenProgressDelay = 500;
  QAction* FMenuItem5 = nullptr;
  QAction* FMenuItem7 = nullptr;
  QAction* FFind = nullptr;
  QLabel* FProblemsCount = nullptr;
  QLabel* FZoomLevel = nullptr;
};
