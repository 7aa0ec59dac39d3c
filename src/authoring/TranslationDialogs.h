#pragma once

#include <QString>

class TVeltrixDialogueFlowChartFrame;

// The designer's language and translation commands (File > Languages...,
// Export translations..., Import translations...): each asks through the
// dialog service and acts on the chart frame's system. Errors are shown,
// never raised.
class TVeltrixTranslationDialogs
{
public:
  // AFolder: where the file choosers open.
  TVeltrixTranslationDialogs(TVeltrixDialogueFlowChartFrame* AFrame, const QString& AFolder)
    : FFrame(AFrame), FFolder(AFolder)
  {
  }

  // Asks for a language code and makes it one of the system's.
  void AddLanguage();
  // Asks for the target (and source) language and a file; the format
  // follows the file's name.
  void ExportTranslations();
  // Asks for a translated file, offers to apply stale entries too, imports
  // and shows the report.
  void ImportTranslations();

private:
  TVeltrixDialogueFlowChartFrame* FFrame;
  QString FFolder;
};
