/*
 * Carries out the deletion of characters, items and events on the chart. A delete button asks
 * first and then calls DeleteElement, which deletes without asking, so that code which has already
 * asked about a whole selection can call it directly. Characters and events go by way of the
 * pattern that contains them, while an item pattern destroys itself and then tells the frame.
 */
#include "authoring/DialogueElementPatterns.h"

#include "authoring/DialogService.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartPatternKinds.h"

namespace {

bool AskToDelete(const QString& AQuestion)
{
  return TVeltrixDialogService::Current().Confirm(AQuestion) == QMessageBox::Yes;
}

// Has the pattern's owner let go of it; the owner's uncontain handler then
// destroys the pattern and its element.
void LeaveOwner(TFlowChartPattern* APattern)
{
  // A pattern whose parent is no pattern stays as it is: nothing is removed and nothing destroyed.
  if (auto* Owner = qobject_cast<TFlowChartPattern*>(APattern->parent()))
    Owner->RemoveContained(APattern);
}

} // namespace

TFlowChartDialogueCharacterPattern::TFlowChartDialogueCharacterPattern(QObject* AOwner)
  : TFlowChartDialogueDeletablePattern(AOwner)
{
}

void TFlowChartDialogueCharacterPattern::DeleteButtonClick()
{
  if (AskToDelete(QStringLiteral("Would you really like to delete this character?")))
    DeleteElement();
}

void TFlowChartDialogueCharacterPattern::DeleteElement()
{
  // References are dropped while the character can still be reached; after LeaveOwner neither this
  // pattern nor the character may be touched.
  if (auto* Character = qobject_cast<TVeltrixDialogueCharacter*>(Instance()))
    if (TVeltrixDialogueSystem* System = Character->DialogueSystem())
      System->UnrefCharacter(Character);
  LeaveOwner(this);
}

TFlowChartDialogueItemPattern::TFlowChartDialogueItemPattern(QObject* AOwner)
  : TFlowChartDialogueDeletablePattern(AOwner)
{
}

void TFlowChartDialogueItemPattern::DeleteButtonClick()
{
  if (AskToDelete(QStringLiteral("Would you really like to delete this item?")))
    DeleteElement();
}

void TFlowChartDialogueItemPattern::DeleteElement()
{
  // Fetched before the delete, since FlowChart() cannot be asked once this object is gone; the
  // QPointer turns null should the chart go too.
  const QPointer<TFlowChartFrame> Chart = FlowChart();
  // From here on no member may be used, only the local Chart.
  delete this;
  if (!Chart)
    return;
  // Leaving its parent line tells no one, as an item without children or
  // references has no other: the frame learns of the change here.
  if (auto* Frame = dynamic_cast<TVeltrixDialogueFlowChartFrame*>(Chart->Policy()))
    Frame->MarkModified();
  Chart->Refresh();
}

TFlowChartDialogueEventPattern::TFlowChartDialogueEventPattern(QObject* AOwner)
  : TFlowChartDialogueDeletablePattern(AOwner)
{
}

void TFlowChartDialogueEventPattern::DeleteButtonClick()
{
  if (AskToDelete(QStringLiteral("Would you really like to delete this event?")))
    DeleteElement();
}

void TFlowChartDialogueEventPattern::DeleteElement()
{
  LeaveOwner(this);
}

void RegisterDialoguePatternKinds()
{
  TFlowChartPatternKinds::Register(&TFlowChartDialoguePattern::staticMetaObject);
  TFlowChartPatternKinds::Register(&TFlowChartDialogueCharacterPattern::staticMetaObject);
  TFlowChartPatternKinds::Register(&TFlowChartDialogueItemPattern::staticMetaObject);
  TFlowChartPatternKinds::Register(&TFlowChartDialogueEventPattern::staticMetaObject);
}
