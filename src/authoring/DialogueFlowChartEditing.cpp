// What the author's work on the chart does to the model: creating elements
// from the templates, linking, unlinking, deleting and editing.

#include "authoring/ConditionEdit.h"
#include "authoring/DialogueChartArrange.h"
#include "authoring/DialogService.h"
#include "authoring/DialogueElementPatterns.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/DialogueParametersFrame.h"
#include "authoring/DialogueTranslationFrame.h"
#include "authoring/UiUtilities.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartInputRows.h"
#include "flowchart/FlowChartLine.h"
#include "flowchart/FlowChartManagerFrame.h"
#include "flowchart/FlowChartSelection.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTabWidget>

namespace {

TVeltrixDialogService& Dialogs()
{
  return TVeltrixDialogService::Current();
}

bool IsYes(const QString& AQuestion)
{
  return Dialogs().Confirm(AQuestion) == QMessageBox::Yes;
}

// The identifier of the element a pattern shows, for the names of undo steps.
QString ElementIdent(const TFlowChartPattern* APattern)
{
  // A null pattern, or one that shows no dialogue element, gives an empty name.
  const auto* Element = APattern ? qobject_cast<const TVeltrixDialogueCustomItem*>(APattern->Instance()) : nullptr;
  return Element ? Element->Ident() : QString();
}

template <class TEnum>
TEnum EnumOf(const TValue& AValue)
{
  // The value must hold an enum whose ordinals are those of TEnum, as the number is cast as it
  // stands.
  return static_cast<TEnum>(AValue.AsEnum().Ordinal);
}

} // namespace

// --- creating elements

void TVeltrixDialogueFlowChartFrame::DoCanCreateDialogue(TFlowChartPattern*, TFlowChartPattern*, bool& AAllowed,
                                                         QObject*& AInstance)
{
  AAllowed = true;
  // Remembered here because FCurrentDialogue is replaced before the history is told about the
  // switch.
  TVeltrixDialogue* ShownBefore = FCurrentDialogue;
  if (!FDialogueSys) {
    if (!IsYes(QStringLiteral("No DialogueSystem found! Would you like to create a new one?"))) {
      AAllowed = false;
      return;
    }
    // The system made here is a child of this frame, so Qt destroys it along with the frame; the
    // flag marks it as the frame's own.
    FOwnsDialogue = true;
    FDialogueSys = new TVeltrixDialogueSystem(this);
  }
  if (FCurrentDialogue &&
      Dialogs().Confirm(QStringLiteral(
        "A dialogue already exists! Do you want to create a new one and switch to a new blueprint?")) ==
        QMessageBox::No)
    AAllowed = false;
  if (!AAllowed)
    return;
  {
    // Signals stay blocked for this scope only, so that emptying the list does not reach its slots
    // in the middle of the switch.
    const QSignalBlocker Quiet(DialoguesList());
    DialoguesList()->clear();
  }
  ClearFlowChart();
  TVeltrixDialogue* Dialogue = FDialogueSys->Dialogues()->AddDialogue();
  FCurrentDialogue = Dialogue;
  AInstance = Dialogue;
  MarkModified();
  FHistory->NoteNewDialogue(Dialogue, ShownBefore);
}

void TVeltrixDialogueFlowChartFrame::DoCanCreateCharacter(TFlowChartPattern*, TFlowChartPattern* AParent,
                                                          bool& AAllowed, QObject*& AInstance)
{
  // Creation counts as refused until the end is reached. A cancelled input or an unfit parent
  // returns before AddCharacter, so the model is untouched and AInstance is not set.
  AAllowed = false;
  QList<TValue> Values = {TValue(CreateRandomId(QStringLiteral("-item"))), TValue(QString())};
  if (!Dialogs().ExecuteInput(QStringLiteral("Type in character parameters ..."),
                              {QStringLiteral("id"), QStringLiteral("name")}, Values))
    return;
  auto* Dialogue = AParent ? qobject_cast<TVeltrixDialogue*>(AParent->Instance()) : nullptr;
  if (!Dialogue) {
    Dialogs().ShowMessage(QStringLiteral("Invalid parent node!"));
    return;
  }
  TVeltrixDialogueCharacter* Character = Dialogue->Characters()->AddCharacter();
  AInstance = Character;
  Character->SetIdent(Values[0].AsString());
  Character->SetName(Values[1].AsString());
  AAllowed = true;
  // Recorded last, since the step is named after the identifier set just above.
  RecordChange(TDialogueChartChange::Create, Character->Ident());
}

void TVeltrixDialogueFlowChartFrame::DoCanCreateItem(TFlowChartPattern*, TFlowChartPattern* AParent, bool& AAllowed,
                                                     QObject*& AInstance)
{
  AAllowed = false;
  // The values are read back by position: this list, the names passed to ExecuteInput and the
  // setters below must keep the same order of kind, id, display name, text and reference.
  QList<TValue> Values = {TValue::FromEnum(TVeltrixDialogueItemKind::Flow),
                          TValue(CreateRandomId(QStringLiteral("flow-item"))), TValue(QString()), TValue(QString()),
                          TValue(QString())};
  if (!Dialogs().ExecuteInput(QStringLiteral("Type in item parameters ..."),
                              {QStringLiteral("kind"), QStringLiteral("id"), QStringLiteral("display-name"),
                               QStringLiteral("text"), QStringLiteral("reference-id")},
                              Values))
    return;
  auto* Parent = AParent ? qobject_cast<TVeltrixDialogueParentItem*>(AParent->Instance()) : nullptr;
  if (!Parent) {
    Dialogs().ShowMessage(QStringLiteral("Invalid parent node!"));
    return;
  }
  TVeltrixDialogueItem* Item = Parent->Items()->AddItem();
  AInstance = Item;
  // A kind left empty falls back to Flow, because EnumOf needs a value to take an ordinal from.
  Item->SetKind(Values[0].IsEmpty() ? TVeltrixDialogueItemKind::Flow : EnumOf<TVeltrixDialogueItemKind>(Values[0]));
  Item->SetIdent(Values[1].AsString());
  Item->SetDisplayName(Values[2].AsString());
  Item->Text()->AddOrSetValue(QStringLiteral("*"), Values[3].AsString());
  Item->SetReference(Values[4].AsString());
  AAllowed = true;
  RecordChange(TDialogueChartChange::Create, Item->Ident());
}

void TVeltrixDialogueFlowChartFrame::DoCanCreateEvent(TFlowChartPattern*, TFlowChartPattern* AParent, bool& AAllowed,
                                                      QObject*& AInstance)
{
  AAllowed = false;
  // Confirming these values unchanged creates a Text event with the trigger OnBegin and 0
  // iterations. As with items, the order ties the values to the names and to the indexes used
  // below.
  QList<TValue> Values = {TValue::FromEnum(TVeltrixDialogueEventKind::Text),
                          TValue(CreateRandomId(QStringLiteral("text-event"))),
                          TValue(QString()),
                          TValue::FromEnum(TVeltrixDialogueEventTrigger::OnBegin),
                          TValue(QString()),
                          TValue(qint32(0))};
  if (!Dialogs().ExecuteInput(QStringLiteral("Type in event parameters ..."),
                              {QStringLiteral("kind"), QStringLiteral("id"), QStringLiteral("data"),
                               QStringLiteral("trigger"), QStringLiteral("scope"), QStringLiteral("iterations")},
                              Values))
    return;
  // Stricter than for items: the parent must be an item itself, as the dialogue has no events
  // collection to add to.
  auto* Item = AParent ? qobject_cast<TVeltrixDialogueItem*>(AParent->Instance()) : nullptr;
  if (!Item) {
    Dialogs().ShowMessage(QStringLiteral("Invalid item event owner"));
    return;
  }
  TVeltrixDialogueItemEvent* Event = Item->Events()->AddEvent();
  AInstance = Event;
  Event->SetKind(EnumOf<TVeltrixDialogueEventKind>(Values[0]));
  Event->SetIdent(Values[1].AsString());
  Event->Data()->AddOrSetValue(QStringLiteral("*"), Values[2].AsString());
  Event->SetTrigger(EnumOf<TVeltrixDialogueEventTrigger>(Values[3]));
  Event->SetScope(Values[4].AsString());
  Event->SetIterations(Values[5].AsInteger());
  AAllowed = true;
  RecordChange(TDialogueChartChange::Create, Event->Ident());
}

// --- linking and unlinking

void TVeltrixDialogueFlowChartFrame::DoCanLink(TFlowChartPattern* ASource, TFlowChartPattern* ADest, bool& AAllowed)
{
  // Existing patterns link only below an item; the dialogue takes new ones
  // from the templates. Events and characters stay where the model has them.
  const bool OntoDialogue = ADest && qobject_cast<TVeltrixDialogue*>(ADest->Instance());
  // A missing source passes, and then the destination alone decides. An event dragged onto an item
  // is refused here, while an item dragged onto another item is allowed.
  const bool AnItem = !ASource || qobject_cast<TVeltrixDialogueItem*>(ASource->Instance());
  AAllowed = !OntoDialogue && AnItem;
}

// Finds the pattern that can take over as AChild's parent: the first of its line owners, leaving
// out AExcept, that can hold items and does not itself sit below AChild. Null means that there is
// no such owner.
TFlowChartPattern* TVeltrixDialogueFlowChartFrame::HeirOf(TFlowChartPattern* AChild, TFlowChartPattern* AExcept)
{
  for (TFlowChartPattern* Owner : AChild->LineOwners()) {
    if (Owner == AExcept || Owner == AChild || !qobject_cast<TVeltrixDialogueParentItem*>(Owner->Instance()))
      continue;
    bool Below = false;
    // Climbs the QObject parents of the candidate. Meeting AChild on the way means that the
    // candidate is its descendant, and making it the parent would close a loop. If X has lines
    // from P and from Y, and Y sits below X, then with P excepted Y is skipped and X has no heir.
    for (QObject* Up = Owner->parent(); Up && !Below; Up = Up->parent())
      Below = Up == AChild;
    if (!Below)
      return Owner;
  }
  return nullptr;
}

// Gives the reason why the line must stay, or an empty string when it may go. A child with a
// single line passes, because DoUnattached deletes such a child instead of looking for a new
// parent.
QString TVeltrixDialogueFlowChartFrame::UnlinkRefusal(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) const
{
  // Removing an item's parent line makes its reference its parent; an item
  // whose other lines all come from below it would come to belong to itself.
  if (!AOwner || !AChild || AChild->parent() != AOwner || AChild->CountLineOwners() < 2 || HeirOf(AChild, AOwner))
    return QString();
  return QStringLiteral("This item cannot be unlinked from its parent: its other links come from items below it!");
}

void TVeltrixDialogueFlowChartFrame::DoCanUnlink(TFlowChartPattern* AOwner, TFlowChartPattern* AChild,
                                                 bool& AAllowed)
{
  // Set while DetachReferenceLines runs: those lines follow from an edit the user has already
  // applied, so they go without a question.
  if (FIsEditing) {
    AAllowed = true;
    return;
  }
  if (const QString Refusal = UnlinkRefusal(AOwner, AChild); !Refusal.isEmpty()) {
    Dialogs().ShowMessage(Refusal);
    AAllowed = false;
    return;
  }
  AAllowed = IsYes(QStringLiteral("Would really like to unlink these two patterns?\r\n"
                                  "This could delete eventually separated nodes from the graph!"));
}

// Makes one of the remaining line owners the item's parent, in the model and on the chart. False
// means that nothing was changed, and the caller decides what becomes of the pattern.
bool TVeltrixDialogueFlowChartFrame::MoveUnderHeir(TFlowChartPattern* AChild)
{
  // The old parent's line is already gone at this point, so no owner needs to be left out.
  TFlowChartPattern* Heir = HeirOf(AChild, nullptr);
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(AChild->Instance());
  if (!Heir || !Item)
    return false;
  // Among the heir's own children the item keeps the place its line has.
  int Index = 0;
  // Only the heir's own children count, since patterns attached by a reference take no place in
  // its collection. With an own child, a reference and another own child ahead of AChild, the
  // index is 2.
  for (TFlowChartPattern* Attached : Heir->Attached()) {
    if (Attached == AChild)
      break;
    if (Attached->parent() == Heir)
      ++Index;
  }
  Item->SetCollection(qobject_cast<TVeltrixDialogueParentItem*>(Heir->Instance())->Items(), Index);
  // The item now belongs to the heir directly, so it must no longer point to an element by
  // reference.
  Item->SetReference(QString());
  Item->SetKind(TVeltrixDialogueItemKind::Flow);
  // The QObject parent has to follow the model, because the other methods tell a parent line from
  // a reference line by parent() alone.
  AChild->setParent(Heir);
  // The line now stands for ownership, so it is drawn solid.
  if (PLinePair Pair = Heir->GetLinePair(AChild); Pair && Pair->Line)
    Pair->Line->SetDash(Qt::SolidLine);
  UpdateItemPattern(AChild);
  return true;
}

// Brings the model after a line that has gone. Losing a reference line clears the matching
// reference, losing the parent line moves the child under its heir, and a child left without lines
// is deleted. Patterns being destroyed and a chart being emptied pass through here too, hence the
// early returns.
void TVeltrixDialogueFlowChartFrame::DoUnattached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild)
{
  MarkModified();
  // Its subject is spelled out only for a change that counts: a chart emptied
  // of thousands of items would spell out every one.
  if (AChild && RecordsChanges())
    RecordChange(AChild->IsDestroying() ? TDialogueChartChange::Delete : TDialogueChartChange::Unlink,
                 AChild->IsDestroying() ? ElementIdent(AChild) : QStringLiteral("%1 from %2").arg(ElementIdent(AChild), ElementIdent(AOwner)));
  // Emptying the chart never changes the model.
  if (VeltrixDialogueChart::ClearingFlowChart || !AChild)
    return;
  auto* OwnerElement = qobject_cast<TVeltrixDialogueCustomItem*>(AOwner->Instance());
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(AChild->Instance());
  // Read before MoveUnderHeir can change the parent; without it a lost reference and a lost parent
  // would look the same.
  const bool ParentLine = AChild->parent() == AOwner;
  // The reference is cleared only if it still names this owner. If an edit has changed it from "a"
  // to "b", losing the line from "a" leaves "b" in place.
  if (Item && OwnerElement && !ParentLine && !Item->Reference().isEmpty() &&
      Item->Reference() == OwnerElement->Ident()) {
    Item->SetReference(QString());
    Item->SetKind(TVeltrixDialogueItemKind::Flow);
    UpdateItemPattern(AChild);
    return;
  }
  // A child already on its way out needs no new parent and must not be deleted a second time.
  if (AChild->IsDestroying())
    return;
  // Without its parent line the item goes under its reference, unless its
  // parent is being deleted: then it goes with its parent's subtree.
  if (ParentLine && !AOwner->IsDestroying() && AChild->CountLineOwners() > 0 && MoveUnderHeir(AChild))
    return;
  // A pattern that hangs on nothing any more goes, and its element with it.
  if (AChild->CountLineOwners() == 0)
    delete AChild;
}

void TVeltrixDialogueFlowChartFrame::DoItemUncontained(TFlowChartPattern*, TFlowChartPattern* AChild)
{
  MarkModified();
  // Recorded before the delete, since the name comes from the element that the pattern shows.
  if (AChild && RecordsChanges())
    RecordChange(TDialogueChartChange::Delete, ElementIdent(AChild));
  // This is where a character or an event that left its container is destroyed. The check keeps a
  // pattern from being deleted again when its own destruction led here.
  if (AChild && !AChild->IsDestroying())
    delete AChild;
  UpdateTreeView();
}

void TVeltrixDialogueFlowChartFrame::DoDialogueUncontained(TFlowChartPattern* AOwner, TFlowChartPattern* AChild)
{
  // A character leaving the dialogue is treated just like an event leaving an item.
  DoItemUncontained(AOwner, AChild);
}

// --- selecting and editing

TFlowChartPattern* TVeltrixDialogueFlowChartFrame::PatternOfSender(QObject* ASender) const
{
  // The sender sits in the header, which sits in the body of the pattern.
  QObject* Header = ASender ? ASender->parent() : nullptr;
  QObject* Body = Header ? Header->parent() : nullptr;
  // Header and body must both be rectangles. Any other nesting, or a null sender, gives null, and
  // the click handlers then leave the editor alone.
  if (!qobject_cast<TFlowChartRectangle*>(Header) || !qobject_cast<TFlowChartRectangle*>(Body))
    return nullptr;
  auto* Pattern = qobject_cast<TFlowChartPattern*>(Body->parent());
  if (!Pattern || !qobject_cast<TVeltrixDialogueCustomItem*>(Pattern->Instance()))
    return nullptr;
  return Pattern;
}

void TVeltrixDialogueFlowChartFrame::DoEditButtonClick(TFlowChartButton* ASender)
{
  TFlowChartPattern* Pattern = PatternOfSender(ASender);
  if (!Pattern)
    return;
  // Both grids are hidden before the load, because loading brings back through DoEditorUnknownType
  // just those that the new element needs.
  FTranslation->hide();
  FParameters->hide();
  FEditorF->LoadItem(Pattern);
  FManager->TabControl()->setCurrentWidget(FManager->EditorTab());
  // The old mark is taken away before the new one is set, so clicking the same pattern twice still
  // leaves it marked.
  if (FCurrentEdit)
    FCurrentEdit->UnmarkAsEditing();
  // Becomes null for a pattern of another class, and then nothing is marked.
  FCurrentEdit = qobject_cast<TFlowChartDialoguePattern*>(Pattern);
  if (FCurrentEdit)
    FCurrentEdit->MarkAsEditing();
}

void TVeltrixDialogueFlowChartFrame::DoEnabledCheckBoxClick(TFlowChartCheckBox* ASender)
{
  MarkModified();
  TFlowChartPattern* Pattern = PatternOfSender(ASender);
  if (!Pattern)
    return;
  // The box has already toggled: the element follows its new state.
  auto* Element = qobject_cast<TVeltrixDialogueCustomItem*>(Pattern->Instance());
  RecordChange(TDialogueChartChange::Enable,
               (ASender->IsChecked() ? QStringLiteral("Enable %1") : QStringLiteral("Disable %1")).arg(Element->Ident()));
  // The element is noted before the setter runs, as in FollowRenamedElement, so that the history
  // meets it in its old state.
  FHistory->NoteElement(Element);
  Element->SetEnabled(ASender->IsChecked());
  // The grids of the element edited before must not stay bound to it.
  FTranslation->hide();
  FParameters->hide();
  // Loads the element whose box was clicked, even if another one was being edited. FCurrentEdit is
  // not moved here, so it can name a different pattern than the editor shows.
  FEditorF->LoadItem(Pattern);
}

float TVeltrixDialogueFlowChartFrame::DoEditorUnknownType(QObject* AItem, const QString&, QMetaType AType,
                                                          TValueKind, const TValue&, bool)
{
  // Texts and parameters are maps that get a grid each instead of a row. Each grid is cleared
  // before it is filled, so no entries of the element shown before remain. Other types bring up no
  // grid.
  if (AType == QMetaType::fromType<TVeltrixLanguageMap*>()) {
    FTranslation->show();
    FTranslation->Clear();
    FTranslation->LoadTranslations(qobject_cast<TVeltrixDialogueCustomItem*>(AItem));
  } else if (AType == QMetaType::fromType<TVeltrixDialogueParameters*>()) {
    FParameters->show();
    FParameters->Clear();
    FParameters->LoadParameters(qobject_cast<TVeltrixDialogueParameterizedItem*>(AItem));
  }
  // The grids sit below the rows and take no room among them.
  return 0;
}

// Builds the rows of an item's condition, character and display name. For other properties, and
// for elements that are no items, AHandled keeps its value and the result is 0, which leaves the
// row to the editor.
float TVeltrixDialogueFlowChartFrame::DoEditorControlLoad(TFlowChartInputRows* AParent, QObject* AItem,
                                                          const QString& AName, QMetaType, TValueKind,
                                                          const TValue&, bool AIsWritable, bool& AHandled)
{
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(AItem);
  if (!Item)
    return 0;
  if (AName == QLatin1String("Condition")) {
    AHandled = true;
    return AddConditionRows(AParent, Item, AIsWritable);
  }
  QWidget* Control = nullptr;
  if (AName == QLatin1String("Character"))
    Control = NewCharacterChooser(Item);
  else if (AName == QLatin1String("DisplayName"))
    Control = NewDisplayNameEdit(Item);
  if (!Control)
    return 0;
  TFlowChartInputRows::TRowOptions Options;
  Options.Caption = AName;
  // The tag is what the write-back goes by; a row without one, like that of the condition's
  // problem, is only shown.
  Options.TagString = AName;
  Options.Enabled = AIsWritable;
  AHandled = true;
  return static_cast<float>(AParent->AddControlRow(Control, Options));
}

QWidget* TVeltrixDialogueFlowChartFrame::NewCharacterChooser(TVeltrixDialogueItem* AItem) const
{
  auto* Chooser = new QComboBox;
  Chooser->setFixedHeight(32);
  // The blank first entry stands for no speaker. DoEditorControlSave tells the entries apart by
  // the type of their data: nothing here, a QObject pointer for a character, a string for a name
  // that matches no character.
  Chooser->addItem(QString(), QVariant());
  // The speaker the item resolves to, whether it names it by identifier or by name.
  TVeltrixDialogueCharacter* Speaker = AItem->CharacterRef();
  int Selected = 0;
  if (TVeltrixDialogue* Dialogue = AItem->Dialogue()) {
    TVeltrixDialogueCharacterCollection* Characters = Dialogue->Characters();
    for (int I = 0; I < Characters->Count(); ++I) {
      TVeltrixDialogueCharacter* Character = Characters->Item(I);
      // Stored as a plain QObject pointer, because that is the type DoEditorControlSave asks the
      // data for.
      Chooser->addItem(Character->Name(), QVariant::fromValue<QObject*>(Character));
      if (Character == Speaker)
        Selected = Chooser->count() - 1;
    }
  }
  // A speaker that names no character of the dialogue is shown as stored, so
  // that applying other changes keeps it.
  if (!Speaker && !AItem->Character().isEmpty()) {
    // The string as data marks this entry as text to be left alone when it is saved.
    Chooser->addItem(AItem->Character(), AItem->Character());
    Selected = Chooser->count() - 1;
  }
  Chooser->setCurrentIndex(Selected);
  return Chooser;
}

QWidget* TVeltrixDialogueFlowChartFrame::NewDisplayNameEdit(TVeltrixDialogueItem* AItem) const
{
  // The stored name only: an empty one means "the speaker's name", which the
  // item works out itself and must not be stored in its place.
  auto* Edit = new QLineEdit(AItem->StoredDisplayName());
  Edit->setPlaceholderText(QStringLiteral("the speaker's name"));
  return Edit;
}

float TVeltrixDialogueFlowChartFrame::AddConditionRows(TFlowChartInputRows* AParent, TVeltrixDialogueItem* AItem,
                                                      bool AIsWritable)
{
  // A line edit of its own that the default write-back stores; the row of
  // its problem carries no tag, so nothing writes it back.
  auto* Edit = new TVeltrixConditionEdit(AItem->Condition());
  // Remembered so that CanApplyEditor can judge the condition before anything is applied.
  FConditionEdit = Edit;
  TFlowChartInputRows::TRowOptions Options;
  Options.Enabled = AIsWritable;
  // Rows go above those built before: the problem first, so it shows below.
  const int Height = AParent->AddControlRow(Edit->Problem(), Options);
  Options.Caption = QStringLiteral("Condition");
  Options.TagString = Options.Caption;
  // The height covers both rows, the condition and its problem.
  return static_cast<float>(Height + AParent->AddControlRow(Edit, Options));
}

bool TVeltrixDialogueFlowChartFrame::CanApplyEditor()
{
  // A missing, valid or disabled edit does not hold up the apply; a disabled one could not be
  // corrected by the user anyway.
  if (!FConditionEdit || FConditionEdit->IsValid() || !FConditionEdit->isEnabled())
    return true;
  Dialogs().ShowMessage(FConditionEdit->ErrorText());
  // Tested again because the editor's rows may have been replaced while the message was showing.
  if (FConditionEdit)
    FConditionEdit->ShowError();
  return false;
}

void TVeltrixDialogueFlowChartFrame::DoEditorControlSave(QObject* AItem, QWidget* ACtrl, const QString& APropName,
                                                         bool& AHandled)
{
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(AItem);
  auto* Chooser = qobject_cast<QComboBox*>(ACtrl);
  // For anything but the character chooser AHandled stays as it was, and the default write-back
  // stores the value.
  if (!Item || !Chooser || APropName != QLatin1String("Character"))
    return;
  // Set before the choice is looked at: keeping the stored text is a decision too, and the default
  // write-back must not overwrite it.
  AHandled = true;
  const QVariant Choice = Chooser->currentData();
  if (Choice.metaType() == QMetaType::fromType<QString>())
    return; // the stored text that names no character, kept as it is
  // The blank entry gives null here. On an item without a speaker that is no change; where a
  // speaker is stored, even one that matches no character, the null is passed on to
  // SetCharacterRef.
  auto* Character = qobject_cast<TVeltrixDialogueCharacter*>(Choice.value<QObject*>());
  // An unchanged choice keeps the stored text, be it an identifier or a name.
  if (Character == Item->CharacterRef() && (Character || Item->Character().isEmpty()))
    return;
  Item->SetCharacterRef(Character);
}

void TVeltrixDialogueFlowChartFrame::DetachReferenceLines(TFlowChartPattern* APattern)
{
  // Only the primary parent, the pattern's owner, keeps its line.
  FIsEditing = true;
  // DoCanUnlink asks no question while the flag is set; the guard takes it back even when a Detach
  // throws.
  const auto Done = qScopeGuard([this] { FIsEditing = false; });
  // The loop runs over its own list, since each Detach removes an owner from the pattern.
  const QList<TFlowChartPattern*> Owners = APattern->LineOwners();
  // Detaching can end in DoUnattached, which may delete a pattern, so this one is checked again in
  // each round.
  const QPointer<TFlowChartPattern> Pattern = APattern;
  for (TFlowChartPattern* Owner : Owners)
    if (Pattern && Owner != Pattern->parent() && Pattern->IsLineOwner(Owner))
      Owner->Detach(Pattern);
}

void TVeltrixDialogueFlowChartFrame::FollowRenamedElement(TFlowChartPattern* APattern)
{
  auto* Element = qobject_cast<TVeltrixDialogueCustomItem*>(APattern->Instance());
  if (!Element)
    return;
  // Patterns attached without being children hang here by reference. When the element is renamed
  // from "a" to "b", each of their items is given the reference "b"; own children need nothing, as
  // they belong by position in the model.
  for (TFlowChartPattern* Attached : APattern->Attached())
    if (auto* Item = qobject_cast<TVeltrixDialogueItem*>(Attached->Instance()); Item && Attached->parent() != APattern) {
      FHistory->NoteElement(Item);
      Item->SetReference(Element->Ident());
    }
}

// Redraws the reference lines from the model: each item ends up with the line of its parent and,
// where its reference names another item on the chart, one line from that item.
void TVeltrixDialogueFlowChartFrame::SyncReferenceLines()
{
  // The patterns are gathered first and changed afterwards, so that the walk over the chart does
  // not meet lines that come and go. The QPointers show which of them have vanished in the
  // meantime.
  QList<QPointer<TFlowChartPattern>> Patterns;
  ForEachChartComponent([&](QObject* AObject) {
    if (auto* Pattern = qobject_cast<TFlowChartPattern*>(AObject))
      if (qobject_cast<TVeltrixDialogueItem*>(Pattern->Instance()))
        Patterns.append(Pattern);
    return true;
  });
  for (const QPointer<TFlowChartPattern>& Pattern : std::as_const(Patterns)) {
    auto* Item = Pattern ? qobject_cast<TVeltrixDialogueItem*>(Pattern->Instance()) : nullptr;
    if (!Item)
      continue;
    auto* Parent = qobject_cast<TFlowChartPattern*>(Pattern->parent());
    TFlowChartPattern* Target = Item->Reference().isEmpty() ? nullptr : ItemPatternByIdent(Item->Reference());
    // An item that refers to itself or to its own parent gets no second line; the parent line
    // already joins the two.
    if (Target == Pattern || Target == Parent)
      Target = nullptr;
    // The model already says what the reference is; lines that no longer match it go.
    const QList<TFlowChartPattern*> Owners = Pattern->LineOwners();
    // Lines from the parent and from the current target stay; the rest go. The pattern and its
    // link are tested anew each time, because removing one line can affect both.
    for (TFlowChartPattern* Owner : Owners)
      if (Owner != Parent && Owner != Target && Pattern && Pattern->IsLineOwner(Owner))
        Owner->RemoveAttached(Pattern);
    // A line that already exists is kept as it is, so repeated calls add no duplicates.
    if (Target && Pattern && !Target->IsAttached(Pattern))
      Target->AttachPattern(Pattern);
  }
}

// Brings the chart after the values that an apply has left in the element. References follow a new
// identifier first, then the lines are matched to the model, then the pattern is redrawn, and last
// the grids write their entries.
void TVeltrixDialogueFlowChartFrame::DoEditorApply(QObject* AItem, TFlowChartPattern* AUIElement)
{
  MarkModified();
  auto* Element = qobject_cast<TVeltrixDialogueCustomItem*>(AItem);
  auto* Pattern = qobject_cast<TFlowChartContainerPattern*>(AUIElement);
  if (!Element || !Pattern)
    return;
  RecordChange(TDialogueChartChange::Edit, Element->Ident());
  // The work on the lines can delete patterns, so whether this one survived is asked before the
  // grids are stored.
  const QPointer<TFlowChartContainerPattern> Alive = Pattern;
  // Must come before SyncReferenceLines, which looks up targets by identifier: an item still
  // naming the old one would find no target and lose its line.
  FollowRenamedElement(Pattern);
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(Element);
  // An item that is no reference keeps only the line of its parent.
  if (Item && Item->Kind() != TVeltrixDialogueItemKind::Reference && Pattern->HasMultipleOwners())
    DetachReferenceLines(Pattern);
  SyncReferenceLines();
  if (!UpdatePattern(Pattern))
    Dialogs().ShowMessage(QStringLiteral("updating unknown item type not supported"));
  else if (qobject_cast<TVeltrixDialogue*>(Element))
    UpdateDialoguesList();
  if (!Alive)
    return;
  // A grid that is not hidden was filled for the loaded element. isHidden asks about the grid
  // itself, so one on a tab that is not in front is stored as well. The entries are applied before
  // Clear empties them.
  if (!FTranslation->isHidden()) {
    FTranslation->ApplyTranslations(Element);
    FTranslation->hide();
    FTranslation->Clear();
  }
  if (!FParameters->isHidden()) {
    FParameters->ApplyParameters(qobject_cast<TVeltrixDialogueParameterizedItem*>(Element));
    FParameters->hide();
    FParameters->Clear();
  }
  // The marked pattern and the applied one can differ, as ticking an enabled box loads an element
  // without moving the mark, so both are unmarked.
  if (FCurrentEdit)
    FCurrentEdit->UnmarkAsEditing();
  if (auto* Marked = qobject_cast<TFlowChartDialoguePattern*>(Pattern))
    Marked->UnmarkAsEditing();
  FCurrentEdit = nullptr;
  UpdateTreeView();
}

// --- deleting the selection

void TVeltrixDialogueFlowChartFrame::DeleteSelection(const QList<TFlowChartPattern*>& APatterns)
{
  // Patterns that cannot be deleted drop out here without a word. They are held by QPointer
  // because deleting one may take others with it.
  QList<QPointer<TFlowChartDialogueDeletablePattern>> Deletable;
  for (TFlowChartPattern* Pattern : APatterns)
    if (auto* Candidate = qobject_cast<TFlowChartDialogueDeletablePattern*>(Pattern))
      Deletable.append(Candidate);
  if (Deletable.isEmpty())
    return;
  // Counts what will be deleted, not what was selected: two items selected along with the
  // dialogue's own pattern ask about 2 elements.
  const qsizetype Count = Deletable.size();
  const QString Question = Count == 1 ? QStringLiteral("Would you really like to delete 1 element?")
                                      : QStringLiteral("Would you really like to delete %1 elements?").arg(Count);
  if (!IsYes(Question))
    return;
  DeletePatterns(Deletable, TDialogueChartChange::Delete,
                 Count == 1 ? ElementIdent(Deletable.first()) : QStringLiteral("%1 elements").arg(Count));
}

// Deletes without asking, so a caller that wants a confirmation must get it beforehand, as
// DeleteSelection does and CutSelection does not. Null entries are allowed and skipped.
void TVeltrixDialogueFlowChartFrame::DeletePatterns(const QList<QPointer<TFlowChartDialogueDeletablePattern>>& APatterns,
                                                    TDialogueChartChange AKind, const QString& ASubject)
{
  // Lives until the end of the method, so that the separate deletions and the changes they record
  // come under one name.
  const TVeltrixDialogueChartHistory::TNamedGesture Deleting(FHistory, AKind, ASubject);
  // A pattern may go with one deleted before it (an item's subtree).
  for (const QPointer<TFlowChartDialogueDeletablePattern>& Pattern : APatterns)
    if (Pattern && !Pattern->IsDestroying())
      Pattern->DeleteElement();
  // Still inside the gesture, and given the same kind and subject.
  RecordChange(AKind, ASubject);
  FFlowChart->Refresh();
}

// --- arranging

void TVeltrixDialogueFlowChartFrame::ArrangeDialogue()
{
  if (!FCurrentDialogue)
    return;
  // Every pattern that moves notes a move; together they are one step.
  const TVeltrixDialogueChartHistory::TNamedGesture Arranging(FHistory, TDialogueChartChange::Arrange,
                                                              FCurrentDialogue->Ident());
  // Called while Arranging is alive, so the moves made in here fall within its gesture.
  ArrangeDialogueChart(FFlowChart, FCurrentDialogue);
}
