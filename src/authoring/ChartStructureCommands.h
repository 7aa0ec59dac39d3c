#pragma once

#include "authoring/DialogueStateCommand.h"

// The steps that change what the dialogue holds and how it hangs together.

// An element created from a template ("Create greeting").
class TCreateElementCommand : public TDialogueStateCommand
{
public:
  TCreateElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& AIdent);
};

// A dialogue created from its template: undone, the dialogue leaves the system.
class TCreateDialogueCommand : public TDialogueStateCommand
{
public:
  TCreateDialogueCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& AIdent);
};

// An element deleted with all it holds ("Delete a_ale").
class TDeleteElementCommand : public TDialogueStateCommand
{
public:
  TDeleteElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& AIdent);
};

// A pattern dropped on an item: the item it shows refers to that item.
class TLinkElementCommand : public TDialogueStateCommand
{
public:
  TLinkElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& AIdent);
};

// A line removed through its unlinker.
class TUnlinkElementCommand : public TDialogueStateCommand
{
public:
  TUnlinkElementCommand(TVeltrixDialogueChartHistory* AHistory, TDialogueStateChange AChange, const QString& AIdent);
};
