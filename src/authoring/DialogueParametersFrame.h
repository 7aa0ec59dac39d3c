#pragma once

#include "authoring/DialogueMapGridFrame.h"
#include "dialogue/ParametersMap.h"

// Edits the named parameters of any parameterised element. The grid holds
// text only, so whatever it writes back is stored as text values.
class TVeltrixDialogueParametersFrame : public TVeltrixDialogueMapGridFrameOf<TVeltrixParametersMap>
{
  Q_OBJECT

public:
  explicit TVeltrixDialogueParametersFrame(QWidget* AParent = nullptr);

  // Binds AItem (or nothing) and fills the grid from its parameters, each
  // value in its text form.
  void LoadParameters(TVeltrixDialogueParameterizedItem* AItem);
  // Replaces AItem's parameters by the grid's rows, each value stored as
  // text, then reloads.
  void ApplyParameters(TVeltrixDialogueParameterizedItem* AItem);

  QTableWidget* Grd_Parameters() const { return Grid(); }
  QLabel* Lbl_ParametersHdr() const { return Header(); }

protected:
  bool CanApply(TVeltrixDialogueCustomItem*) const override { return true; }
  TVeltrixParametersMap* MapOf(TVeltrixDialogueCustomItem* AItem) const override;
  QString ToText(const TValue& AValue) const override { return AValue.AsString(); }
  TValue FromText(const QString& AText) const override { return TValue(AText); }
};
