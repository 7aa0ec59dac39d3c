#pragma once

#include "localisation/TranslationFile.h"

#include <QStringList>

class TVeltrixDialogueSystem;

// What an import did, or would do on a dry run.
struct TVeltrixImportReport
{
  QString TargetLanguage;
  int Updated = 0;
  int Unchanged = 0;
  int EmptySkipped = 0;
  // Keys the system has no text for.
  QStringList UnknownKeys;
  // Keys whose source text changed since the export.
  QStringList StaleKeys;
  // Whether the stale entries were written (forced) or left out.
  bool StaleApplied = false;

  // One line per figure, then the keys of the unknown and stale entries.
  QStringList Lines() const;
};

// Writes a translation file's targets into a system: every entry whose key
// the system knows, whose target is not empty and whose source text is the
// system's (or any, when forced) sets the text of the target language. The
// target language becomes one of the system's.
class TVeltrixTranslationImport
{
public:
  struct TOptions
  {
    bool Force = false;
    // Reports without changing the system.
    bool DryRun = false;
  };

  static TVeltrixImportReport Apply(TVeltrixDialogueSystem& ASystem, const TVeltrixTranslationFile& AFile,
                                    const TOptions& AOptions);
};
