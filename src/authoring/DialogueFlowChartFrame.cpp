#include "authoring/DialogueFlowChartFrame.h"

#include "authoring/DialogueElementKind.h"
#include "authoring/DialogueElementPatterns.h"
#include "authoring/DialogueParametersFrame.h"
#include "authoring/DialogueProjectBar.h"
#include "authoring/FindBar.h"
#include "authoring/ProblemsPanel.h"
#include "authoring/DialogueTranslationFrame.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/LanguageMap.h"
#include "localisation/LanguageStatistics.h"
#include "core/UnhandledError.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartLine.h"
#include "flowchart/FlowChartManagerFrame.h"
#include "flowchart/FlowChartSelection.h"
#include "flowchart/FlowChartTemplate.h"
#include "flowchart/FlowChartTemplateBox.h"

#include <QComboBox>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QUndoStack>

namespace {

// What an element shows as its text on the chart, in the system's languages:
// an item's text, an event's data; null for other elements.
const TVeltrixLanguageMap* ShownTexts(QObject* AElement)
{
  switch (DialogueElementKind(AElement)) {
  case TDialogueElementKind::Item: return static_cast<TVeltrixDialogueItem*>(AElement)->Text();
  case TDialogueElementKind::Event: return static_cast<TVeltrixDialogueItemEvent*>(AElement)->Data();
  default: return nullptr;
  }
}

// Indexes of the picture list the patterns show.
enum TPicture
{
  DialogueIcon = 0,
  QuestionIcon = 1,
  AnswerIcon = 2,
  FlowIcon = 3,
  LinkIcon = 4,
  NoneIcon = 5,
  TextEventIcon = 6,
  TrashIcon = 22,
  AccountIcon = 23,
  EditIcon = 24
};

constexpr TAlphaColor CharacterHeaderColor = 0xFFFF7F50;
// Room left above and to the left of a dialogue's pattern when the chart scrolls to it.
constexpr qreal DialogueMargin = 40;
constexpr TAlphaColor EventHeaderColor = 0xFF6495ED;

// The colour with all four channels scaled by 0.75, rounded.
TAlphaColor Darkened(TAlphaColor AColor)
{
  TAlphaColor Result = 0;
  for (int Shift = 0; Shift < 32; Shift += 8)
    Result |= TAlphaColor(std::lround(((AColor >> Shift) & 0xFF) * 0.75)) << Shift;
  return Result;
}

} // namespace

class TVeltrixDialogueFlowChartFrame::THoldTreeUpdates
{
public:
  explicit THoldTreeUpdates(TVeltrixDialogueFlowChartFrame* AFrame) : FFrame(AFrame) { ++FFrame->FTreeUpdateHolds; }
  ~THoldTreeUpdates()
  {
    if (--FFrame->FTreeUpdateHolds == 0 && std::exchange(FFrame->FTreeUpdatePending, false))
      FFrame->FManager->UpdateTreeView();
  }
  THoldTreeUpdates(const THoldTreeUpdates&) = delete;
  THoldTreeUpdates& operator=(const THoldTreeUpdates&) = delete;

private:
  TVeltrixDialogueFlowChartFrame* FFrame;
};

void TVeltrixDialogueFlowChartFrame::UpdateTreeView()
{
  if (FTreeUpdateHolds > 0)
    FTreeUpdatePending = true;
  else
    FManager->UpdateTreeView();
}

void TVeltrixDialogueFlowChartFrame::SetModified(bool AValue)
{
  // Unmodified is what was saved or loaded last: undoing back to it clears the mark again.
  if (!AValue)
    FHistory->MarkSaved();
  if (std::exchange(FModified, AValue) != AValue)
    emit ModifiedChanged(AValue);
}

bool TVeltrixDialogueFlowChartFrame::RecordsChanges() const
{
  return !FDrawingChart && !FDestroying && !VeltrixDialogueChart::ClearingFlowChart;
}

void TVeltrixDialogueFlowChartFrame::MarkModified()
{
  if (!RecordsChanges())
    return;
  SetModified(true);
  emit SystemChanged();
}

void TVeltrixDialogueFlowChartFrame::RecordChange(TDialogueChartChange AKind, const QString& ASubject)
{
  if (!RecordsChanges())
    return;
  MarkModified();
  FHistory->Note(AKind, FCurrentDialogue, ASubject);
}

TVeltrixDialogueFlowChartFrame::TVeltrixDialogueFlowChartFrame(QWidget* AParent)
  : QFrame(AParent), FHistory(new TVeltrixDialogueChartHistory(this))
{
  connect(FHistory->Stack(), &QUndoStack::cleanChanged, this, [this](bool AClean) { SetModified(!AClean); });
  RegisterDialoguePatternKinds();
  BuildLayout();
  RegisterTemplates();
  BuildClipboardActions();
}

TVeltrixDialogueFlowChartFrame::~TVeltrixDialogueFlowChartFrame()
{
  FDestroying = true;
  // The chart goes first without touching the model, then an owned system,
  // so that every element is freed exactly once.
  ClearFlowChart();
  if (FDialogueSys && FOwnsDialogue)
    delete FDialogueSys.data();
  else if (FDialogueSys && FDialogueSys->parent() == this)
    FDialogueSys->setParent(nullptr);
  // The parts go after this frame's own destruction: nothing of theirs may reach it then.
  FFlowChart->SetPolicy(nullptr);
}

// --- construction

void TVeltrixDialogueFlowChartFrame::BuildLayout()
{
  FSplitter1 = new QSplitter(Qt::Horizontal, this);
  FProjectBar = new TVeltrixDialogueProjectBar(this);
  connect(FProjectBar, &TVeltrixDialogueProjectBar::DialogueChanged, this, [this] { DoDialogueChange(); });
  connect(FProjectBar, &TVeltrixDialogueProjectBar::LanguageChanged, this, [this] { DoLanguageChange(); });

  // The chart over the problems of the system: the table needs the width, the chart the height.
  FChartColumn = new QSplitter(Qt::Vertical, FSplitter1);
  FFlowChart = new TFlowChartFrame(FChartColumn);
  FProblems = new TVeltrixProblemsPanel(this, FChartColumn);
  FChartColumn->setStretchFactor(0, 1);
  FChartColumn->setStretchFactor(1, 0);
  FChartColumn->setCollapsible(0, false);
  FChartColumn->setSizes({600, 150});
  FManager = new TFlowChartManagerFrame(FSplitter1);
  FFlowChart->SetManager(FManager);
  FFlowChart->SetPolicy(this);
  FManager->SetFlowChart(FFlowChart);
  FFlowChart->Selection()->OnDelete = [this](const QList<TFlowChartPattern*>& APatterns) {
    ReportingErrors([&] { DeleteSelection(APatterns); });
  };
  FFlowChart->Selection()->OnActivate = [this](TFlowChartPattern* APattern) {
    ReportingErrors([&] { EditPattern(APattern); });
  };
  connect(FFlowChart->FlowChartBox(), &TFlowChartBox::ContextMenuRequested, this,
          [this](TFlowChartPattern* APattern, const QPointF& APoint, const QPoint& AGlobalPos) {
            ReportingErrors([&] { ShowContextMenu(APattern, APoint, AGlobalPos); });
          });
  FSplitter1->setStretchFactor(0, 1);
  FSplitter1->setStretchFactor(1, 0);
  FSplitter1->setCollapsible(0, false);

  FEditorF = new TFlowChartEditorFrame(FManager->EditorTab());
  FManager->EditorTab()->layout()->addWidget(FEditorF);
  FEditorF->OnApply = [this](QObject* AItem, TFlowChartPattern* AUIElement) { DoEditorApply(AItem, AUIElement); };
  // Whatever loaded the editor, it lets go of an element that is deleted.
  FEditorF->OnEdit = [this](QObject* AItem, TFlowChartPattern*) { WatchEditedElement(AItem); };
  FEditorF->OnControlLoad = [this](TFlowChartInputRows* AParent, QObject* AItem, const QString& AName,
                                   QMetaType AType, TValueKind AKind, const TValue& AValue, bool AWritable,
                                   bool& AHandled) {
    return DoEditorControlLoad(AParent, AItem, AName, AType, AKind, AValue, AWritable, AHandled);
  };
  FEditorF->OnControlSave = [this](QObject* AItem, QWidget* ACtrl, const QString& APropName, const QString&,
                                   TValueKind, QMetaType, const QMetaProperty&, const TValue&, bool& AHandled) {
    DoEditorControlSave(AItem, ACtrl, APropName, AHandled);
  };
  FEditorF->OnCanApply = [this](QObject* AItem) {
    if (!CanApplyEditor())
      return false;
    // The editor writes its rows into the element next: the step keeps it as it was.
    RecordChange(TDialogueChartChange::Edit, QString());
    FHistory->NoteElement(qobject_cast<TVeltrixDialogueCustomItem*>(AItem));
    return true;
  };
  FEditorF->OnUnknownType = [this](QObject* AItem, const QString& AName, QMetaType AType, TValueKind AKind,
                                   const TValue& AValue, bool AWritable) {
    return DoEditorUnknownType(AItem, AName, AType, AKind, AValue, AWritable);
  };
  FManager->SetEditor(FEditorF);
  FEditorF->SetFlowChart(FFlowChart);

  FScrollBox = new TFlowChartTemplateBox(FManager->TemplatesTab());
  FManager->TemplatesTab()->layout()->addWidget(FScrollBox);

  // The grids sit below the editor's rows, in its scroll box.
  FTranslation = new TVeltrixDialogueTranslationFrame;
  FParameters = new TVeltrixDialogueParametersFrame;
  if (auto* Content = qobject_cast<QBoxLayout*>(FEditorF->VertScrollBox()->widget()->layout())) {
    Content->insertWidget(1, FTranslation);
    Content->insertWidget(2, FParameters);
  }
  FTranslation->hide();
  FParameters->hide();
  FTranslation->OnChanged = [this] {
    MarkModified();
    // A translation in a new language makes it one of the system's.
    if (FDialogueSys) {
      FDialogueSys->MeetLanguagesOfTexts();
      UpdateLanguagesList();
    }
  };
  FParameters->OnChanged = [this] { MarkModified(); };
  // The grids write the element's map at once: each change is a step of its own.
  for (TVeltrixDialogueMapGridFrame* Grid : {static_cast<TVeltrixDialogueMapGridFrame*>(FTranslation),
                                             static_cast<TVeltrixDialogueMapGridFrame*>(FParameters)})
    Grid->OnChanging = [this, Grid] {
      if (TVeltrixDialogueCustomItem* Element = Grid->Item()) {
        RecordChange(TDialogueChartChange::Edit, Element->Ident());
        FHistory->NoteElement(Element);
      }
    };

  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(FProjectBar);
  Layout->addWidget(FSplitter1, 1);
  // Floats over the chart, so it comes last.
  FFindBar = new TVeltrixFindBar(this);
}

QLineEdit* TVeltrixDialogueFlowChartFrame::ProjectName() const
{
  return FProjectBar->ProjectName();
}

QComboBox* TVeltrixDialogueFlowChartFrame::DialoguesList() const
{
  return FProjectBar->DialoguesList();
}

QComboBox* TVeltrixDialogueFlowChartFrame::LanguagesList() const
{
  return FProjectBar->LanguagesList();
}

TFlowChartPattern* TVeltrixDialogueFlowChartFrame::AddTemplatePattern(TFlowChartPattern* APattern,
                                                                      const QString& AID,
                                                                      const QMetaObject* AOwnerClass)
{
  APattern->SetAlign(TFlowChartAlign::Top);
  APattern->SetMargins(QMarginsF(8, 8, 8, 8));
  FScrollBox->Place(APattern);
  APattern->Setup();
  if (auto* Item = qobject_cast<TFlowChartItemPattern*>(APattern))
    Item->Caption()->SetText(AID);
  FFlowChart->AddTemplate(AID, APattern, AOwnerClass);
  return APattern;
}

void TVeltrixDialogueFlowChartFrame::RegisterTemplates()
{
  // The chart's policy (this frame) answers for the patterns of all four templates.
  auto* Dialogue = AddTemplatePattern(new TFlowChartDialoguePattern, QStringLiteral("Dialogue"),
                                      &TVeltrixDialogue::staticMetaObject);
  Dialogue->SetIsRoot(true);
  auto* Character = AddTemplatePattern(new TFlowChartDialogueCharacterPattern, QStringLiteral("Character"),
                                       &TVeltrixDialogueCharacter::staticMetaObject);
  Character->SetIsMoveable(false);
  auto* Item = AddTemplatePattern(new TFlowChartDialogueItemPattern, QStringLiteral("Item"),
                                  &TVeltrixDialogueItem::staticMetaObject);
  auto* Event = AddTemplatePattern(new TFlowChartDialogueEventPattern, QStringLiteral("Event"),
                                   &TVeltrixDialogueItemEvent::staticMetaObject);
  Event->SetIsMoveable(false);

  Dialogue->Template()->AddAttachable(Item->Template());
  Item->Template()->AddContainable(Event->Template());
  Item->Template()->AddAttachable(Item->Template());
  Dialogue->Template()->AddContainable(Character->Template());
}

TFlowChartPattern* TVeltrixDialogueFlowChartFrame::TemplatePattern(const QString& AID) const
{
  for (QObject* Child : FScrollBox->children())
    if (auto* Pattern = qobject_cast<TFlowChartPattern*>(Child);
        Pattern && Pattern->Template() && Pattern->Template()->DisplayName() == AID)
      return Pattern;
  return nullptr;
}

// --- showing and loading

void TVeltrixDialogueFlowChartFrame::ShowDialogueSystem(TVeltrixDialogueSystem* ASystem, bool AOwnsDialogue)
{
  const auto Shown = qScopeGuard([this] { emit SystemShown(); });
  FHistory->Clear();
  SetModified(false);
  const THoldTreeUpdates Hold(this);
  DialoguesList()->clear();
  FDialogueSys = ASystem;
  FOwnsDialogue = AOwnsDialogue;
  FCurrentDialogue = nullptr;
  // A new system starts at the chart's origin, so that a drop lands where the mouse is.
  FFlowChart->ScrollToOrigin();
  if (!ASystem)
    return;
  if (AOwnsDialogue && !ASystem->parent())
    ASystem->setParent(this);
  ProjectName()->setText(ASystem->Id());
  UpdateLanguagesList();
  UpdateDialoguesList();
  if (ASystem->Dialogues()->Count() > 0)
    DialoguesList()->setCurrentIndex(0);
  UpdateTreeView();
}

void TVeltrixDialogueFlowChartFrame::LoadDialogueSystemFromFile(const QString& AFileName,
                                                                const TVeltrixReadProgress& AProgress)
{
  // Read into a system of its own first: a file that fails to load leaves
  // the system on show as it was.
  auto Loaded = std::make_unique<TVeltrixDialogueSystem>();
  if (AProgress) {
    TVeltrixReadProgressFile File(AFileName, AProgress);
    File.OpenForReading();
    try {
      Loaded->LoadFromStream(&File);
    } catch (...) {
      // A reading cut short fails as whatever it cut.
      if (File.Stopped())
        throw EVeltrixReadCancelled();
      throw;
    }
    if (File.Stopped())
      throw EVeltrixReadCancelled();
  } else {
    Loaded->LoadFromFile(AFileName);
  }
  Cleanup();
  FOwnsDialogue = true;
  FDialogueSys = Loaded.release();
  FDialogueSys->setParent(this);
  ApplyLanguage();
  ShowDialogueSystem(FDialogueSys, true);
}

void TVeltrixDialogueFlowChartFrame::UpdateDialoguesList()
{
  const QSignalBlocker Quiet(DialoguesList());
  DialoguesList()->clear();
  if (!FDialogueSys)
    return;
  TVeltrixDialogueCollection* Dialogues = FDialogueSys->Dialogues();
  for (int I = 0; I < Dialogues->Count(); ++I) {
    TVeltrixDialogue* Dialogue = Dialogues->Item(I);
    DialoguesList()->addItem(Dialogue->Ident(), QVariant::fromValue<QObject*>(Dialogue));
    if (Dialogue == FCurrentDialogue)
      DialoguesList()->setCurrentIndex(I);
  }
  if (!FCurrentDialogue)
    DialoguesList()->setCurrentIndex(-1);
}

void TVeltrixDialogueFlowChartFrame::DoDialogueChange()
{
  const int Index = DialoguesList()->currentIndex();
  if (Index < 0)
    return;
  auto* Chosen = qobject_cast<TVeltrixDialogue*>(DialoguesList()->itemData(Index).value<QObject*>());
  if (!Chosen || Chosen == FCurrentDialogue)
    return;
  ClearFlowChart();
  LoadDialogue(Chosen);
}

void TVeltrixDialogueFlowChartFrame::DoLanguageChange()
{
  MarkModified();
  // The language is no step, but no state in the history is the saved one any more.
  FHistory->Stack()->resetClean();
  ApplyLanguage();
}

void TVeltrixDialogueFlowChartFrame::ApplyLanguage()
{
  if (!FDialogueSys)
    return;
  // The chooser holds well-formed codes only; one the system does not know
  // yet (chosen while another system was shown) joins its languages.
  const QString Code = LanguagesList()->currentData().toString();
  FDialogueSys->SetLanguageName(Code.isEmpty() ? LanguageIndexToCode(0) : Code);
  RefreshPatternTexts();
}

void TVeltrixDialogueFlowChartFrame::UpdateLanguagesList()
{
  const QSignalBlocker Quiet(LanguagesList());
  LanguagesList()->clear();
  // Each language with the number of texts it lacks, so gaps show before a play.
  const QStringList Codes = FDialogueSys ? FDialogueSys->Languages() : LanguageCodes();
  const QList<TVeltrixLanguageCount> Counts =
    FDialogueSys ? TVeltrixLanguageStatistics::Count(*FDialogueSys, Codes, LanguageIndexToCode(0))
                 : QList<TVeltrixLanguageCount>();
  for (qsizetype I = 0; I < Codes.size(); ++I)
    LanguagesList()->addItem(LanguageCaption(Codes[I], I < Counts.size() ? Counts[I].Missing : 0), Codes[I]);
  LanguagesList()->setCurrentIndex(std::max(0, LanguagesList()->findData(GetCurrentLanguageName())));
}


void TVeltrixDialogueFlowChartFrame::RefreshPatterns()
{
  const THoldTreeUpdates Hold(this);
  ForEachChartComponent([this](QObject* AObject) {
    if (auto* Pattern = qobject_cast<TFlowChartContainerPattern*>(AObject); Pattern && Pattern->Instance())
      UpdatePattern(Pattern);
    return true;
  });
}

void TVeltrixDialogueFlowChartFrame::UpdatePatterns(const QList<TFlowChartPattern*>& APatterns)
{
  const THoldTreeUpdates Hold(this);
  for (TFlowChartPattern* Pattern : APatterns)
    UpdatePattern(Pattern);
}

void TVeltrixDialogueFlowChartFrame::RefreshPatternTexts()
{
  if (FDestroying)
    return;
  ForEachChartComponent([this](QObject* AObject) {
    if (auto* Pattern = qobject_cast<TFlowChartDialoguePattern*>(AObject))
      if (ShownTexts(Pattern->Instance()))
        ShowPatternText(Pattern, Pattern->Caption()->Text(), ShownText(Pattern->Instance()));
    return true;
  });
}

bool TVeltrixDialogueFlowChartFrame::UpdatePattern(TFlowChartPattern* APattern)
{
  switch (DialogueElementKind(APattern->Instance())) {
  case TDialogueElementKind::Dialogue: UpdateDialoguePattern(APattern); return true;
  case TDialogueElementKind::Character: UpdateCharacterPattern(APattern); return true;
  case TDialogueElementKind::Item: UpdateItemPattern(APattern); return true;
  case TDialogueElementKind::Event: UpdateEventPattern(APattern); return true;
  case TDialogueElementKind::Other: break;
  }
  return false;
}

QString TVeltrixDialogueFlowChartFrame::GetCurrentLanguageName() const
{
  return FDialogueSys ? FDialogueSys->LanguageName() : QStringLiteral("en-us");
}

TFlowChartContainerPattern* TVeltrixDialogueFlowChartFrame::LoadDialogue(TVeltrixDialogue* ADlg)
{
  const QScopedValueRollback Drawing(FDrawingChart, true);
  const THoldTreeUpdates Hold(this);
  // Every item that joins or grows would rebuild all lines of its owner.
  FFlowChart->HoldLineUpdates();
  const auto ReleaseLines = qScopeGuard([this] { FFlowChart->ReleaseLineUpdates(); });
  // Nothing is painted until the chart is whole: the open's progress lets
  // events through, and a paint between two items would have the scene file
  // its items in its index, which then slows every item added after it.
  TFlowChartBox* Box = FFlowChart->FlowChartBox();
  Box->HoldContentUpdates();
  const auto ReleaseContent = qScopeGuard([Box] { Box->ReleaseContentUpdates(); });
  QWidget* Viewport = Box->viewport();
  const bool Painting = Viewport->updatesEnabled();
  Viewport->setUpdatesEnabled(false);
  const auto Paint = qScopeGuard([Viewport, Painting] { Viewport->setUpdatesEnabled(Painting); });
  FReferences.clear();
  FCurrentDialogue = ADlg;
  TFlowChartContainerPattern* Root =
    BuildElementPattern(FFlowChart->FlowChartBox(), &TVeltrixDialogue::staticMetaObject, ADlg);
  // Kept as drawn: drawing moves items out from under the characters.
  const auto KeepState = qScopeGuard([this, ADlg] { FHistory->Track(ADlg); });
  if (!Root)
    return nullptr;
  TVeltrixDialogueCharacterCollection* Characters = ADlg->Characters();
  for (int I = 0; I < Characters->Count(); ++I)
    Root->ContainPattern(LoadDialogueCharacter(Root, Characters->Item(I)));
  TVeltrixDialogueItemCollection* Items = ADlg->Items();
  for (int I = 0; I < Items->Count(); ++I) {
    Root->AttachPattern(LoadDialogueItem(Root, Items->Item(I)));
    if (OnDrawProgress)
      OnDrawProgress(I + 1, Items->Count());
  }
  for (const TItemReference& Reference : std::as_const(FReferences)) {
    if (!Reference.FromItem)
      continue;
    TFlowChartPattern* From = ItemPatternByIdent(Reference.FromItem->Ident());
    TFlowChartPattern* To = ItemPatternByIdent(Reference.ToItem);
    // An item that refers to itself keeps the reference without a line.
    if (From && To && From != To)
      To->AttachPattern(From);
    // Kept even when it names nothing on the chart: nothing the author typed is lost.
    if (Reference.FromItem)
      Reference.FromItem->SetReference(Reference.ToItem);
  }
  // The dialogue's own pattern shows at the top-left with the room it keeps from the
  // origin, so a dialogue stored far down (a second one, say) does not open on empty space.
  const QPointF Corner = Root->AbsolutePosition();
  FFlowChart->ScrollTo(Corner - QPointF(qMin<qreal>(Corner.x(), DialogueMargin), qMin<qreal>(Corner.y(), DialogueMargin)));
  UpdateTreeView();
  return Root;
}

TFlowChartContainerPattern* TVeltrixDialogueFlowChartFrame::LoadDialogueItem(QObject* AParent,
                                                                            TVeltrixDialogueItem* AItem)
{
  const QPointF Stored(AItem->Position().X, AItem->Position().Y);
  TFlowChartContainerPattern* Pattern = BuildElementPattern(AParent, &TVeltrixDialogueItem::staticMetaObject, AItem);
  TVeltrixDialogueItemEventCollection* Events = AItem->Events();
  for (int I = 0; I < Events->Count(); ++I)
    Pattern->ContainPattern(LoadDialogueItemEvent(Pattern, Events->Item(I)));
  TVeltrixDialogueItemCollection* Children = AItem->Items();
  for (int I = 0; I < Children->Count(); ++I)
    Pattern->AttachPattern(LoadDialogueItem(Pattern, Children->Item(I)));
  // An item placed out from under the dialogue's characters takes what hangs on it along.
  const QPointF Shift = Pattern->AbsolutePosition() - Stored;
  if (!Shift.isNull())
    for (int I = 0; I < Children->Count(); ++I)
      if (TFlowChartPattern* Child = FFlowChart->PatternOf(Children->Item(I)))
        Child->TranslatePosition(Shift);
  // The reference is linked once every pattern exists; until then the item
  // has none, so that both attaches take the path of an ordinary item.
  if (!AItem->Reference().isEmpty()) {
    FReferences.append(TItemReference{AItem, AItem->Reference()});
    AItem->SetReference(QString());
  }
  return Pattern;
}

TFlowChartContainerPattern* TVeltrixDialogueFlowChartFrame::LoadDialogueItemEvent(QObject* AParent,
                                                                                 TVeltrixDialogueItemEvent* AEvent)
{
  return BuildElementPattern(AParent, &TVeltrixDialogueItemEvent::staticMetaObject, AEvent);
}

TFlowChartContainerPattern* TVeltrixDialogueFlowChartFrame::LoadDialogueCharacter(
  QObject* AParent, TVeltrixDialogueCharacter* ACharacter)
{
  return BuildElementPattern(AParent, &TVeltrixDialogueCharacter::staticMetaObject, ACharacter);
}

TFlowChartContainerPattern* TVeltrixDialogueFlowChartFrame::BuildElementPattern(QObject* AParent,
                                                                               const QMetaObject* AClass,
                                                                               TVeltrixDialogueCustomItem* AElement)
{
  auto* Pattern = qobject_cast<TFlowChartContainerPattern*>(FFlowChart->BuildPattern(AParent, AClass, AElement));
  if (Pattern)
    Pattern->UpdateAbsolutePosition(QPointF(AElement->Position().X, AElement->Position().Y));
  return Pattern;
}

TFlowChartPattern* TVeltrixDialogueFlowChartFrame::ItemPatternByIdent(const QString& AIdent) const
{
  // The chart draws the items in the model's order, so the model's index finds
  // the item whose pattern comes first.
  return FCurrentDialogue ? FFlowChart->PatternOf(FCurrentDialogue->FindItem(AIdent)) : nullptr;
}

QObject* TVeltrixDialogueFlowChartFrame::ElementByIdent(const QString& AIdent) const
{
  if (!FCurrentDialogue)
    return nullptr;
  if (FElementsDialogue != FCurrentDialogue || FElementsGeneration != TVeltrixCollection::ShapeGeneration()) {
    FElementsByIdent.clear();
    const auto Note = [this](TVeltrixDialogueCustomItem* AElement) {
      if (!FElementsByIdent.contains(AElement->Ident()))
        FElementsByIdent.insert(AElement->Ident(), AElement);
    };
    // The chart's order: the dialogue, its characters, then each item followed
    // by its events and its own items.
    const auto NoteItems = [&Note](const auto& ASelf, TVeltrixDialogueItemCollection* AItems) -> void {
      for (int I = 0; I < AItems->Count(); ++I) {
        TVeltrixDialogueItem* Item = AItems->Item(I);
        Note(Item);
        for (int E = 0; E < Item->Events()->Count(); ++E)
          Note(Item->Events()->Item(E));
        ASelf(ASelf, Item->Items());
      }
    };
    Note(FCurrentDialogue);
    for (int I = 0; I < FCurrentDialogue->Characters()->Count(); ++I)
      Note(FCurrentDialogue->Characters()->Item(I));
    NoteItems(NoteItems, FCurrentDialogue->Items());
    FElementsDialogue = FCurrentDialogue;
    FElementsGeneration = TVeltrixCollection::ShapeGeneration();
  }
  return FElementsByIdent.value(AIdent);
}

TFlowChartPattern* TVeltrixDialogueFlowChartFrame::FindPatternByIdent(const QString& AIdent) const
{
  return FFlowChart->PatternOf(ElementByIdent(AIdent));
}

void TVeltrixDialogueFlowChartFrame::Cleanup()
{
  ClearFlowChart();
  FHistory->Clear();
  if (FOwnsDialogue && FDialogueSys)
    delete FDialogueSys.data();
  FDialogueSys = nullptr;
  // Nothing may keep pointing into the released system.
  FCurrentDialogue = nullptr;
  FReferences.clear();
  const QSignalBlocker Quiet(DialoguesList());
  DialoguesList()->clear();
  emit SystemShown();
}

void TVeltrixDialogueFlowChartFrame::ShowDialogue(TVeltrixDialogue* ADialogue)
{
  if (!ADialogue || ADialogue == FCurrentDialogue)
    return;
  ClearFlowChart();
  LoadDialogue(ADialogue);
  UpdateDialoguesList();
}

bool TVeltrixDialogueFlowChartFrame::SelectElement(TVeltrixDialogue* ADialogue, QObject* AElement)
{
  if (!ADialogue || !AElement)
    return false;
  ShowDialogue(ADialogue);
  TFlowChartPattern* Pattern = FFlowChart->PatternOf(AElement);
  if (!Pattern)
    return false;
  // The content must span the pattern before the view can centre it.
  FFlowChart->FlowChartBox()->UpdateContent();
  FFlowChart->FlowChartBox()->centerOn(Pattern);
  EditPattern(Pattern);
  return true;
}

void TVeltrixDialogueFlowChartFrame::ClearFlowChart()
{
  ForgetEdit();
  // A clear may run inside another (a handler that clears): the outer one
  // still needs the switch on when the inner one ends.
  const QScopedValueRollback Clearing(VeltrixDialogueChart::ClearingFlowChart, true);
  // Every pattern that goes would otherwise rebuild the whole structure tree.
  const THoldTreeUpdates Hold(this);
  FFlowChart->Clear();
}

void TVeltrixDialogueFlowChartFrame::ForgetEdit()
{
  // The editor and the grids must not keep elements or patterns that go:
  // they are emptied and hidden until the author chooses another element.
  disconnect(FEditedWatch);
  if (FCurrentEdit && !FCurrentEdit->IsDestroying())
    FCurrentEdit->UnmarkAsEditing();
  FCurrentEdit = nullptr;
  FEditorF->LoadItem(nullptr);
  FTranslation->hide();
  FTranslation->LoadTranslations(nullptr);
  FParameters->hide();
  FParameters->LoadParameters(nullptr);
}

void TVeltrixDialogueFlowChartFrame::WatchEditedElement(QObject* AElement)
{
  disconnect(FEditedWatch);
  if (AElement)
    FEditedWatch = connect(AElement, &QObject::destroyed, this, [this] { ForgetEdit(); });
}

// --- building and updating patterns

void TVeltrixDialogueFlowChartFrame::WireClicks(TFlowChartPattern* APattern)
{
  auto* Pattern = qobject_cast<TFlowChartDialoguePattern*>(APattern);
  if (!Pattern)
    return;
  Pattern->CheckBox()->OnClick = [this](TFlowChartCheckBox* ASender) { DoEnabledCheckBoxClick(ASender); };
  Pattern->EditButton()->OnClick = [this](TFlowChartButton* ASender) { DoEditButtonClick(ASender); };
  if (auto* Deletable = qobject_cast<TFlowChartDialogueDeletablePattern*>(Pattern)) {
    const QPointer<TFlowChartDialogueDeletablePattern> Target = Deletable;
    Deletable->DeleteButton()->OnClick = [this, Target](TFlowChartButton*) {
      if (!Target)
        return;
      // Its lines and what hangs on it go too: all of it is one step.
      auto* Element = qobject_cast<TVeltrixDialogueCustomItem*>(Target->Instance());
      const QString Ident = Element ? Element->Ident() : QString();
      const TVeltrixDialogueChartHistory::TNamedGesture Deleting(FHistory, TDialogueChartChange::Delete, Ident);
      Target->DeleteButtonClick();
      // A pattern without lines of its own goes without telling anyone.
      if (!Target)
        RecordChange(TDialogueChartChange::Delete, Ident);
    };
  }
}

void TVeltrixDialogueFlowChartFrame::StyleDetailPattern(TFlowChartPattern* APattern, TAlphaColor AHeaderColor)
{
  auto* Pattern = qobject_cast<TFlowChartContainerPattern*>(APattern);
  if (!Pattern)
    return; // only a container pattern has the header and body styled here
  Pattern->SetIsDraggable(false);
  Pattern->SetMargins(QMarginsF(8, 8, 8, 8));
  Pattern->SetHeight(32);
  TFlowChartFill& Header = Pattern->Header()->Fill();
  Header.Kind = TFlowChartFill::TKind::Gradient;
  Header.GradientStart = AHeaderColor;
  Header.GradientEnd = Darkened(AHeaderColor);
  TFlowChartFill& Body = Pattern->Rectangle()->Fill();
  Body.Kind = TFlowChartFill::TKind::Gradient;
  Body.GradientStart = 0xFFE5E5E5;
  Body.GradientEnd = 0xFFCCCCCC;
}

void TVeltrixDialogueFlowChartFrame::DoDialogueBuilt(TFlowChartPattern*, TFlowChartPattern* APattern)
{
  // The characters stack in the dialogue's box: the items below make room as it grows.
  APattern->SetKeepsOwnedClear(true);
  WireClicks(APattern);
  UpdateDialoguePattern(APattern);
  UpdateDialoguesList();
}

void TVeltrixDialogueFlowChartFrame::DoItemBuilt(TFlowChartPattern*, TFlowChartPattern* APattern)
{
  WireClicks(APattern);
  UpdateItemPattern(APattern);
}

void TVeltrixDialogueFlowChartFrame::DoCharacterBuilt(TFlowChartPattern*, TFlowChartPattern* APattern)
{
  StyleDetailPattern(APattern, CharacterHeaderColor);
  WireClicks(APattern);
  UpdateCharacterPattern(APattern);
}

void TVeltrixDialogueFlowChartFrame::DoEventBuilt(TFlowChartPattern*, TFlowChartPattern* APattern)
{
  StyleDetailPattern(APattern, EventHeaderColor);
  WireClicks(APattern);
  UpdateEventPattern(APattern);
}

QString TVeltrixDialogueFlowChartFrame::ShownText(QObject* AElement) const
{
  const QString Text = ElementText(ShownTexts(AElement));
  // An item's condition is the line under its caption.
  const auto* Item = qobject_cast<TVeltrixDialogueItem*>(AElement);
  return Item && !Item->Condition().isEmpty() ? QStringLiteral("if %1\n%2").arg(Item->Condition(), Text) : Text;
}

void TVeltrixDialogueFlowChartFrame::ShowPatternText(TFlowChartDialoguePattern* APattern, const QString& ACaption,
                                                     const QString& AText)
{
  APattern->Text()->SetText(AText);
  // The whole of what a pattern may show cut short; the speaker, when an item
  // has one, says its text.
  const auto* Item = qobject_cast<TVeltrixDialogueItem*>(APattern->Instance());
  if (Item && (!Item->StoredDisplayName().isEmpty() || Item->CharacterRef()))
    APattern->setToolTip(QStringLiteral("%1\n%2: %3").arg(ACaption, Item->DisplayName(), AText));
  else
    APattern->setToolTip(AText.isEmpty() ? ACaption : ACaption + QLatin1Char('\n') + AText);
}

void TVeltrixDialogueFlowChartFrame::SetPatternLook(TFlowChartPattern* APattern, const QString& ACaption, int AIcon,
                                                    const QString& AText)
{
  auto* Pattern = qobject_cast<TFlowChartDialoguePattern*>(APattern);
  auto* Element = Pattern ? qobject_cast<TVeltrixDialogueCustomItem*>(Pattern->Instance()) : nullptr;
  if (!Element)
    return;
  Pattern->Caption()->SetText(ACaption);
  Pattern->CheckBox()->SetIsChecked(Element->Enabled());
  Pattern->SetIconImage(FImageList, AIcon);
  ShowPatternText(Pattern, ACaption, AText);
  Pattern->SetEditIconImage(FImageList, EditIcon);
  if (auto* Deletable = qobject_cast<TFlowChartDialogueDeletablePattern*>(Pattern))
    Deletable->SetTrashIconImage(FImageList, TrashIcon);
  UpdateTreeView();
}

QString TVeltrixDialogueFlowChartFrame::ElementText(const TVeltrixLanguageMap* AMap) const
{
  // The chart stops at "*": an item without a text of its own shows "...".
  if (AMap) {
    if (const QString* Text = AMap->Find(GetCurrentLanguageName()))
      return *Text;
    if (const QString* Text = AMap->Find(QStringLiteral("*")))
      return *Text;
  }
  return QStringLiteral("...");
}

void TVeltrixDialogueFlowChartFrame::UpdateDialoguePattern(TFlowChartPattern* APattern)
{
  if (auto* Dialogue = qobject_cast<TVeltrixDialogue*>(APattern->Instance()))
    SetPatternLook(APattern, Dialogue->Ident(), DialogueIcon, QString());
}

void TVeltrixDialogueFlowChartFrame::UpdateCharacterPattern(TFlowChartPattern* APattern)
{
  if (auto* Character = qobject_cast<TVeltrixDialogueCharacter*>(APattern->Instance()))
    SetPatternLook(APattern, QStringLiteral("%1 (%2)").arg(Character->Name(), Character->Ident()), AccountIcon,
                   Character->Name());
}

void TVeltrixDialogueFlowChartFrame::UpdateItemPattern(TFlowChartPattern* APattern)
{
  if (FDestroying)
    return;
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(APattern->Instance());
  if (!Item)
    return;
  int Icon = NoneIcon;
  switch (Item->Kind()) {
  case TVeltrixDialogueItemKind::Question: Icon = QuestionIcon; break;
  case TVeltrixDialogueItemKind::Answer: Icon = AnswerIcon; break;
  case TVeltrixDialogueItemKind::Flow: Icon = FlowIcon; break;
  case TVeltrixDialogueItemKind::Reference: Icon = LinkIcon; break;
  case TVeltrixDialogueItemKind::None: Icon = NoneIcon; break;
  }
  SetPatternLook(APattern, Item->Ident(), Icon, ShownText(Item));
}

void TVeltrixDialogueFlowChartFrame::UpdateEventPattern(TFlowChartPattern* APattern)
{
  auto* Event = qobject_cast<TVeltrixDialogueItemEvent*>(APattern->Instance());
  if (!Event)
    return;
  int Icon = NoneIcon;
  switch (Event->Kind()) {
  case TVeltrixDialogueEventKind::Text:
  case TVeltrixDialogueEventKind::Image:
  case TVeltrixDialogueEventKind::Audio:
  case TVeltrixDialogueEventKind::Video:
  case TVeltrixDialogueEventKind::Animation:
  case TVeltrixDialogueEventKind::Method:
    Icon = TextEventIcon + static_cast<int>(Event->Kind());
    break;
  case TVeltrixDialogueEventKind::Misc: Icon = TextEventIcon + 6; break;
  case TVeltrixDialogueEventKind::ObjProperty:
  case TVeltrixDialogueEventKind::Redirect:
  case TVeltrixDialogueEventKind::Timer: Icon = NoneIcon; break;
  }
  SetPatternLook(APattern, Event->Ident(), Icon, ShownText(Event));
}

// --- display names

void TVeltrixDialogueFlowChartFrame::GetPatternDisplayName(TFlowChartPattern* ASender, QString& AName)
{
  QObject* Element = ASender->Instance();
  QString Kind = QStringLiteral("?");
  switch (DialogueElementKind(Element)) {
  case TDialogueElementKind::Dialogue: Kind = QStringLiteral("Dialogue"); break;
  case TDialogueElementKind::Character: Kind = QStringLiteral("Character"); break;
  case TDialogueElementKind::Item:
    Kind = DialogueItemKindToStr(static_cast<TVeltrixDialogueItem*>(Element)->Kind());
    break;
  case TDialogueElementKind::Event:
    Kind = DialogueEventKindToStr(static_cast<TVeltrixDialogueItemEvent*>(Element)->Kind());
    break;
  case TDialogueElementKind::Other: break;
  }
  auto* Custom = qobject_cast<TVeltrixDialogueCustomItem*>(Element);
  AName = QStringLiteral("%1 (%2)").arg(Element ? (Custom ? Custom->Ident() : QString()) : QStringLiteral("<EMPTY>"),
                                        Kind);
}

void TVeltrixDialogueFlowChartFrame::GetCharacterDisplayName(TFlowChartPattern* ASender, QString& AName)
{
  GetPatternDisplayName(ASender, AName);
  if (auto* Character = qobject_cast<TVeltrixDialogueCharacter*>(ASender->Instance()))
    AName = QStringLiteral("%1 (%2)").arg(Character->Name(), AName);
}

// --- the chart's policy

namespace {

TDialogueElementKind TemplateKind(const TFlowChartPattern* APattern)
{
  const TFlowChartTemplate* Template = APattern ? APattern->Template() : nullptr;
  return Template ? DialogueElementKind(Template->OwnerClass()) : TDialogueElementKind::Other;
}

// Dialogues and items are the patterns that attach items and own lines.
bool LinksItems(const TFlowChartPattern* APattern)
{
  const TDialogueElementKind Kind = TemplateKind(APattern);
  return Kind == TDialogueElementKind::Dialogue || Kind == TDialogueElementKind::Item;
}

} // namespace

bool TVeltrixDialogueFlowChartFrame::CanCreate(TFlowChartPattern* ATemplate, TFlowChartPattern* AParent,
                                               QObject*& AInstance)
{
  bool Allowed = true;
  switch (TemplateKind(ATemplate)) {
  case TDialogueElementKind::Dialogue: DoCanCreateDialogue(ATemplate, AParent, Allowed, AInstance); break;
  case TDialogueElementKind::Character: DoCanCreateCharacter(ATemplate, AParent, Allowed, AInstance); break;
  case TDialogueElementKind::Item: DoCanCreateItem(ATemplate, AParent, Allowed, AInstance); break;
  case TDialogueElementKind::Event: DoCanCreateEvent(ATemplate, AParent, Allowed, AInstance); break;
  case TDialogueElementKind::Other: break;
  }
  return Allowed;
}

bool TVeltrixDialogueFlowChartFrame::CanLink(TFlowChartPattern* ASource, TFlowChartPattern* ADest, bool AAllowed)
{
  if (LinksItems(ADest))
    DoCanLink(ASource, ADest, AAllowed);
  return AAllowed;
}

bool TVeltrixDialogueFlowChartFrame::CanUnlink(TFlowChartPattern* AOwner, TFlowChartPattern* AChild)
{
  bool Allowed = true;
  if (LinksItems(AOwner))
    DoCanUnlink(AOwner, AChild, Allowed);
  return Allowed;
}

void TVeltrixDialogueFlowChartFrame::Built(TFlowChartPattern* ATemplate, TFlowChartPattern* APattern)
{
  switch (TemplateKind(ATemplate)) {
  case TDialogueElementKind::Dialogue: DoDialogueBuilt(ATemplate, APattern); break;
  case TDialogueElementKind::Character: DoCharacterBuilt(ATemplate, APattern); break;
  case TDialogueElementKind::Item: DoItemBuilt(ATemplate, APattern); break;
  case TDialogueElementKind::Event: DoEventBuilt(ATemplate, APattern); break;
  case TDialogueElementKind::Other: break;
  }
}

void TVeltrixDialogueFlowChartFrame::Moved(TFlowChartPattern* APattern)
{
  if (TemplateKind(APattern) != TDialogueElementKind::Other)
    DoPatternMoved(APattern);
}

void TVeltrixDialogueFlowChartFrame::Attached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild)
{
  // A new item dropped on the dialogue draws the reference it was given, as one dropped on an item does.
  if (LinksItems(AOwner))
    DoItemAttached(AOwner, AChild);
}

void TVeltrixDialogueFlowChartFrame::Unattached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild)
{
  if (LinksItems(AOwner))
    DoUnattached(AOwner, AChild);
}

void TVeltrixDialogueFlowChartFrame::Uncontained(TFlowChartPattern* AOwner, TFlowChartPattern* AChild)
{
  switch (TemplateKind(AOwner)) {
  case TDialogueElementKind::Dialogue: DoDialogueUncontained(AOwner, AChild); break;
  case TDialogueElementKind::Item: DoItemUncontained(AOwner, AChild); break;
  default: break;
  }
}

QString TVeltrixDialogueFlowChartFrame::DisplayName(TFlowChartPattern* APattern, const QString& AName)
{
  QString Name = AName;
  switch (TemplateKind(APattern)) {
  case TDialogueElementKind::Character: GetCharacterDisplayName(APattern, Name); break;
  case TDialogueElementKind::Other: break;
  default: GetPatternDisplayName(APattern, Name); break;
  }
  return Name;
}

// --- moving and linking

void TVeltrixDialogueFlowChartFrame::DoPatternMoved(TFlowChartPattern* ASender)
{
  auto* Element = qobject_cast<TVeltrixDialogueCustomItem*>(ASender->Instance());
  const QPointF At = ASender->AbsolutePosition();
  // Drawing places each pattern where its element is, or below the dialogue's
  // characters with what hangs on it. The element keeps where it shows, so
  // that a later move of a pattern below it, or a fresh drawing, agrees with
  // the chart; this is no change of the author's.
  if (FDrawingChart) {
    if (Element)
      Element->SetPosition(TPointF{static_cast<float>(At.x()), static_cast<float>(At.y())});
    return;
  }
  MarkModified();
  if (Element) {
    RecordChange(TDialogueChartChange::Move, Element->Ident());
    FHistory->NoteElement(Element);
    Element->SetPosition(TPointF{static_cast<float>(At.x()), static_cast<float>(At.y())});
  }
}

void TVeltrixDialogueFlowChartFrame::DoItemAttached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild)
{
  MarkModified();
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(AChild->Instance());
  auto* OwnerElement = qobject_cast<TVeltrixDialogueParentItem*>(AOwner->Instance());
  if (!Item || !OwnerElement)
    return;
  RecordChange(TDialogueChartChange::Link, QStringLiteral("%1 to %2").arg(Item->Ident(), OwnerElement->Ident()));
  // The line from the pattern that owns the item joins it to its parent.
  if (AChild->parent() == AOwner) {
    LinkTypedReference(AChild);
    return;
  }
  // Any other line is the item's reference; it has one at most, the newest.
  if (!Item->Reference().isEmpty())
    if (TFlowChartPattern* Former = FindPatternByIdent(Item->Reference());
        Former && Former != AOwner && Former != AChild->parent() && Former->IsAttached(AChild))
      Former->RemoveAttached(AChild);
  Item->SetKind(TVeltrixDialogueItemKind::Reference);
  Item->SetReference(OwnerElement->Ident());
  if (PLinePair Pair = AOwner->GetLinePair(AChild); Pair && Pair->Line)
    Pair->Line->SetDash(Qt::DotLine);
  UpdateItemPattern(AChild);
}

void TVeltrixDialogueFlowChartFrame::LinkTypedReference(TFlowChartPattern* AChild)
{
  // While a dialogue is drawn its items have no reference yet; a new item may
  // have been given one, which is drawn now as it would be on the next load.
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(AChild->Instance());
  if (!Item || Item->Reference().isEmpty() || AChild->CountLineOwners() != 1)
    return;
  TFlowChartPattern* Target = ItemPatternByIdent(Item->Reference());
  if (Target && Target != AChild && !Target->IsAttached(AChild))
    Target->AttachPattern(AChild);
}
