#pragma once

#include "dialogue/DialogueElements.h"

// A speaker of a dialogue.
class TVeltrixDialogueCharacter : public TVeltrixDialogueParameterizedItem
{
  Q_OBJECT
  Q_PROPERTY(QString Name READ Name WRITE SetName)

public:
  Q_INVOKABLE explicit TVeltrixDialogueCharacter(TVeltrixCollection* ACollection);
  // Asks the system first to forget the character wherever an item has it cached.
  ~TVeltrixDialogueCharacter() override;

  virtual TVeltrixDialogueCharacter* Clone(TVeltrixCollection* ACollection) const;

  QString Name() const { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }

protected:
  void AssignTo(TVeltrixCollectionItem* ADest) const override;

private:
  QString FName;
};
