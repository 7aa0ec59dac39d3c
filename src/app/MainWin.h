#pragma once

#include "authoring/VeltrixImageList.h"

#include <QMainWindow>

class QAction;
class QMenu;
class QTabWidget;
class QToolButton;
class TVeltrixDialogueFlowChartFrame;
class TVeltrixDialogueSandboxFrame;

// The designer's one window: menu, tool bar and the tabs "Authoring" (the
// dialogue chart) and "Sandbox" (a test run of the dialogue on the chart).
// File commands go to the chart's dialogue system; closing asks first.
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
  QAction* SaveAsAction() const { return FMenuItem3; }
  QAction* QuitAction() const { return FMenuItem5; }
  QAction* SandboxAction() const { return FMenuItem7; }

  // Opens a dialogue file as File > Open does once a file is chosen.
  void OpenFile(const QString& AFileName);
  // Opens the chart's element AIdent in the editor, as its edit button does.
  void EditElement(const QString& AIdent);

  // The commands, as the menu and the tool bar run them.
  void MenuItem4Click();
  void MenuItem2Click();
  void MenuItem3Click();
  void MenuItem5Click();
  void MenuItem7Click();
  void TabControl1Change();

protected:
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void FormCreate();
  void BuildMenu();
  void BuildToolBar();
  QAction* AddCommand(QMenu* AMenu, const QString& AText, const QKeySequence& AShortcut, int AImage,
                      void (TMainWin::*AHandler)());
  QToolButton* AddToolButton(const QString& APicture, const QString& AHint, void (TMainWin::*AHandler)());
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
  QAction* FMenuItem5 = nullptr;
  QAction* FMenuItem7 = nullptr;
};
