// veltrix-designer [--sandbox] [--edit IDENT] [--screenshot PNG] [FILE.dia]
//
// The dialogue designer; a file given on the command line is opened at
// start-up. --sandbox starts on the Sandbox tab, --edit opens the element
// IDENT in the editor. --screenshot renders the window into PNG once it is
// laid out and quits, for the documentation; such a run asks nothing: every
// message goes to standard error and makes it end with exit code 1.

#include "app/BatchDialogService.h"
#include "app/DesignerApplication.h"
#include "app/MainWin.h"
#include "authoring/DialogService.h"
#include "flowchart/FlowChartInputDialog.h"

#include <QCommandLineParser>
#include <QTimer>

#include <memory>

int main(int argc, char** argv)
{
  TDesignerApplication App(argc, argv);
  QCommandLineParser Options;
  Options.setApplicationDescription(QStringLiteral("Authoring tool for branching, multilingual dialogues."));
  Options.addHelpOption();
  const QCommandLineOption Screenshot(QStringLiteral("screenshot"),
                                      QStringLiteral("Save a picture of the window to <png> and quit."),
                                      QStringLiteral("png"));
  const QCommandLineOption Sandbox(QStringLiteral("sandbox"), QStringLiteral("Start on the Sandbox tab."));
  const QCommandLineOption Edit(QStringLiteral("edit"), QStringLiteral("Open the element <ident> in the editor."),
                                QStringLiteral("ident"));
  Options.addOption(Screenshot);
  Options.addOption(Sandbox);
  Options.addOption(Edit);
  Options.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A dialogue file (.dia) to open."));
  Options.process(App);
  const QString FileName = Options.positionalArguments().value(0);

  std::unique_ptr<TBatchDialogService> Batch;
  if (Options.isSet(Screenshot))
    Batch = std::make_unique<TBatchDialogService>(FileName);
  TMainWin Window;
  // The one input dialog the chart's forms share.
  TFlowChartInputDialog InputDialog(&Window);
  TVeltrixDialogService::Current().SetInputDialog(&InputDialog);
  if (Options.isSet(Screenshot))
    Window.resize(1600, 1300);
  else
    Window.showMaximized();
  if (!FileName.isEmpty())
    Window.OpenFile(FileName);
  if (Options.isSet(Edit))
    Window.EditElement(Options.value(Edit));
  if (Options.isSet(Sandbox))
    Window.MenuItem7Click();
  if (Batch && Batch->Failed())
    return 1;
  if (Options.isSet(Screenshot)) {
    Window.show();
    // Long enough for the layout and a first display time to start.
    QTimer::singleShot(700, &Window, [&] {
      if (!Window.grab().save(Options.value(Screenshot)))
        Batch->Report(QStringLiteral("failed to save the picture \"%1\"").arg(Options.value(Screenshot)));
      QCoreApplication::exit(Batch->Failed() ? 1 : 0);
    });
  }
  return App.exec();
}
