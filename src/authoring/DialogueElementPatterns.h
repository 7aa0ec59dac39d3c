#pragma once

#include "authoring/DialoguePattern.h"

// The patterns of characters, items and events differ only in what deleting
// them does to the chart and the model; each asks first.

class TFlowChartDialogueCharacterPattern : public TFlowChartDialogueDeletablePattern
{
  Q_OBJECT

public:
  Q_INVOKABLE explicit TFlowChartDialogueCharacterPattern(QObject* AOwner = nullptr);
  // Items naming the character lose the link; the character leaves its
  // dialogue's pattern, which destroys this pattern and the character.
  void DeleteButtonClick() override;
  void DeleteElement() override;
};

class TFlowChartDialogueItemPattern : public TFlowChartDialogueDeletablePattern
{
  Q_OBJECT

public:
  Q_INVOKABLE explicit TFlowChartDialogueItemPattern(QObject* AOwner = nullptr);
  // Destroys this pattern, its item and everything below it.
  void DeleteButtonClick() override;
  void DeleteElement() override;
};

class TFlowChartDialogueEventPattern : public TFlowChartDialogueDeletablePattern
{
  Q_OBJECT

public:
  Q_INVOKABLE explicit TFlowChartDialogueEventPattern(QObject* AOwner = nullptr);
  // The event leaves its item's pattern, which destroys this pattern and the event.
  void DeleteButtonClick() override;
  void DeleteElement() override;
};

// Makes the dialogue pattern kinds known to the flowchart, so that patterns
// cloned from the chart's templates keep their kind. Safe to call repeatedly.
void RegisterDialoguePatternKinds();
