#pragma once

#include "dialogue/DialogueFinding.h"

#include <QByteArray>
#include <memory>

// The size of a loaded dialogue system.
struct TVeltrixSystemCounts
{
  int Dialogues = 0;
  int Characters = 0;
  int Items = 0;
  int Events = 0;
};

// The JSON document of "veltrix check --format json": the checked files in
// the order given, each with its size and findings, or the error that kept it
// from loading. Keys keep a fixed order, so the same files give the same bytes.
class TVeltrixFindingsJson
{
public:
  TVeltrixFindingsJson();
  ~TVeltrixFindingsJson();

  void AddFile(const QString& AFile, const TVeltrixSystemCounts& ACounts, const TVeltrixDialogueFindings& AFindings);
  void AddFailure(const QString& AFile, const QString& AError);

  // Indented by two spaces, without a final line break.
  QByteArray ToJson() const;

private:
  struct TData;
  std::unique_ptr<TData> FData;
};
