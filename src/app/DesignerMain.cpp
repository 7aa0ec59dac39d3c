// veltrix-designer [--sandbox] [--edit IDENT] [--dialogue ID]
//                  [--screenshot PICTURE [--fit]] [FILE.dia]
//
// The dialogue designer; a file given on the command line is opened at
// start-up. --dialogue shows the dialogue ID of the file on the chart,
// --sandbox starts on the Sandbox tab, --edit opens the element IDENT in the
// editor. --screenshot renders the window into PICTURE once it is laid out
// and quits, for the documentation; with --fit it writes the whole dialogue
// on the chart instead, as File > Export picture... does (PNG or SVG by the
// name's suffix). Such a run asks nothing: every message goes to standard
// error and makes it end with exit code 1, as an unknown dialogue does.

#include "app/BatchDialogService.h"
#include "app/DesignerApplication.h"
#include "app/MainWin.h"
#include "authoring/ChartPicture.h"
#include "authoring/DialogService.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "core/Exceptions.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartInputDialog.h"

#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// An error of the command line, on standard error; the run ends with 1.
int CommandLineError(const QString& AText)
{
  std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()), qUtf8Printable(AText));
  return 1;
}

// The identifiers of the system's dialogues, for a message.
QString DialogueIdents(const TVeltrixDialogueSystem* ASystem)
{
  QStringList Idents;
  for (int I = 0; ASystem && I < ASystem->Dialogues()->Count(); ++I)
    Idents.append(ASystem->Dialogues()->Item(I)->Ident());
  return Idents.isEmpty() ? QStringLiteral("none") : Idents.join(QStringLiteral(", "));
}

} // namespace

int main(int argc, char** argv)
{
  TDesignerApplication App(argc, argv);
  QCommandLineParser Options;
  Options.setApplicationDescription(QStringLiteral("Authoring tool for branching, multilingual dialogues."));
  Options.addHelpOption();
  const QCommandLineOption Screenshot(QStringLiteral("screenshot"),
                                      QStringLiteral("Save a picture of the window to <picture> and quit."),
                                      QStringLiteral("picture"));
  const QCommandLineOption Fit(QStringLiteral("fit"),
                               QStringLiteral("With --screenshot: the whole dialogue on the chart instead of the "
                                              "window, as PNG or SVG (by the name's suffix)."));
  const QCommandLineOption ShownDialogue(QStringLiteral("dialogue"),
                                         QStringLiteral("Show the dialogue <id> of the file on the chart."),
                                         QStringLiteral("id"));
  const QCommandLineOption Sandbox(QStringLiteral("sandbox"), QStringLiteral("Start on the Sandbox tab."));
  const QCommandLineOption Edit(QStringLiteral("edit"), QStringLiteral("Open the element <ident> in the editor."),
                                QStringLiteral("ident"));
  Options.addOption(Screenshot);
  Options.addOption(Fit);
  Options.addOption(ShownDialogue);
  Options.addOption(Sandbox);
  Options.addOption(Edit);
  Options.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A dialogue file (.dia) to open."));
  Options.process(App);
  const QString FileName = Options.positionalArguments().value(0);
  if (Options.isSet(Fit) && !Options.isSet(Screenshot))
    return CommandLineError(QStringLiteral("--fit needs --screenshot"));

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
  if (Batch && Batch->Failed())
    return 1;
  if (Options.isSet(ShownDialogue)) {
    const TVeltrixDialogueSystem* System = Window.FlowChart()->DialogueSystem();
    TVeltrixDialogue* Shown = System ? System->FindDialogue(Options.value(ShownDialogue)) : nullptr;
    if (!Shown)
      return CommandLineError(QStringLiteral("no dialogue \"%1\" in %2 (its dialogues: %3)")
                                .arg(Options.value(ShownDialogue),
                                     FileName.isEmpty() ? QStringLiteral("an empty system") : FileName,
                                     DialogueIdents(System)));
    Window.FlowChart()->ShowDialogue(Shown);
  }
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
      const QString Picture = Options.value(Screenshot);
      if (Options.isSet(Fit)) {
        try {
          TVeltrixChartPicture(*Window.FlowChart()).SaveToFile(Picture);
        } catch (const EVeltrixException& E) {
          Batch->Report(E.Message());
        }
      } else if (!Window.grab().save(Picture)) {
        Batch->Report(QStringLiteral("failed to save the picture \"%1\"").arg(Picture));
      }
      QCoreApplication::exit(Batch->Failed() ? 1 : 0);
    });
  }
  return App.exec();
}
