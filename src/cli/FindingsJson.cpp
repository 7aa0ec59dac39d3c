/*
 * Gathers one JSON entry per checked file and renders them all as one document. AddFile and
 * AddFailure append to the array in TData, and ToJson wraps a copy of it under "files", so the
 * entries stay in place and more can follow.
 */
#include "cli/FindingsJson.h"

#include <nlohmann/json.hpp>

using TJson = nlohmann::ordered_json;

namespace {

std::string Utf8(const QString& AText)
{
  return AText.toStdString();
}

TJson FindingJson(const TVeltrixDialogueFinding& AFinding)
{
  return TJson{
    {"severity", Utf8(FindingSeverityName(AFinding.Severity))},
    {"kind", Utf8(AFinding.Kind)},
    {"dialogue", Utf8(AFinding.Dialogue)},
    {"element", Utf8(AFinding.Element)},
    {"path", Utf8(AFinding.Path)},
    {"message", Utf8(AFinding.Message)},
  };
}

} // namespace

struct TVeltrixFindingsJson::TData
{
  TJson Files = TJson::array();
};

TVeltrixFindingsJson::TVeltrixFindingsJson() : FData(std::make_unique<TData>())
{
}

// Defaulted here because the unique_ptr can only delete TData where the type is complete.
TVeltrixFindingsJson::~TVeltrixFindingsJson() = default;

void TVeltrixFindingsJson::AddFile(const QString& AFile, const TVeltrixSystemCounts& ACounts,
                                   const TVeltrixDialogueFindings& AFindings)
{
  // Starts as an explicit array so that a file without findings shows [] instead of null.
  TJson Findings = TJson::array();
  for (const TVeltrixDialogueFinding& Finding : AFindings)
    Findings.push_back(FindingJson(Finding));
  FData->Files.push_back(TJson{
    {"file", Utf8(AFile)},
    {"dialogues", ACounts.Dialogues},
    {"characters", ACounts.Characters},
    {"items", ACounts.Items},
    {"events", ACounts.Events},
    {"findings", std::move(Findings)},
  });
}

void TVeltrixFindingsJson::AddFailure(const QString& AFile, const QString& AError)
{
  FData->Files.push_back(TJson{{"file", Utf8(AFile)}, {"error", Utf8(AError)}});
}

QByteArray TVeltrixFindingsJson::ToJson() const
{
  // Invalid UTF-8 is replaced while writing; the default handler would throw.
  const std::string Text = TJson{{"files", FData->Files}}.dump(2, ' ', false, TJson::error_handler_t::replace);
  return QByteArray::fromStdString(Text);
}
