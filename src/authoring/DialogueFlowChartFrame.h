#pragma once

#include "authoring/DialogueChartHistory.h"
#include "authoring/DialoguePattern.h"
#include "authoring/ReadProgressFile.h"
#include "core/Value.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartPolicy.h"
#include "flowchart/FlowChartTypes.h"
#include "flowchart/FlowChartWalk.h"
#include "localisation/TranslationImport.h"

#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPointer>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QSplitter;
class QUndoStack;
class TFlowChartButton;
class TFlowChartCheckBox;
class TFlowChartContainerPattern;
class TFlowChartDialogueDeletablePattern;
class TFlowChartDialoguePattern;
class TFlowChartEditorFrame;
class TVeltrixConditionEdit;
class TFlowChartFrame;
class TFlowChartInputRows;
class TFlowChartManagerFrame;
class TFlowChartPattern;
class TFlowChartTemplateBox;
class TVeltrixCollection;
class TVeltrixDialogue;
class TVeltrixDialogueCharacter;
class TVeltrixDialogueFragment;
class TVeltrixDialogueItem;
class TVeltrixDialogueItemEvent;
class TVeltrixDialogueParametersFrame;
class TVeltrixDialogueProjectBar;
class TVeltrixFindBar;
class TVeltrixProblemsPanel;
class TVeltrixDialogueSystem;
class TVeltrixDialogueTranslationFrame;

// An item that refers to another element of its dialogue, noted while the
// dialogue is drawn and linked once every pattern exists.
struct TItemReference
{
  QPointer<TVeltrixDialogueItem> FromItem;
  QString ToItem;
};

// The authoring surface: one dialogue of a dialogue system drawn as a chart,
// with a project bar (the system's name, a dialogue chooser, a language
// chooser) above it and the manager (templates, structure, editor with the
// two map grids) beside it. Every change on the chart goes to the model at
// once. The frame is the chart's policy: every pattern's questions and
// notifications come here and go on to the handler for its kind of element.
class TVeltrixDialogueFlowChartFrame : public QFrame, public TFlowChartPolicy
{
  Q_OBJECT
  Q_PROPERTY(TVeltrixDialogueSystem* DialogueSystem READ DialogueSystem WRITE SetDialogueSystem STORED false)
  Q_PROPERTY(TVeltrixDialogue* CurrentDialogue READ CurrentDialogue WRITE SetCurrentDialogue STORED false)

public:
  explicit TVeltrixDialogueFlowChartFrame(QWidget* AParent = nullptr);
  ~TVeltrixDialogueFlowChartFrame() override;

  // --- properties
  // The pictures of the patterns, by index; not owned.
  const QList<QIcon>* ImageList() const { return FImageList; }
  void SetImageList(const QList<QIcon>* AValue) { FImageList = AValue; }
  TVeltrixDialogueSystem* DialogueSystem() const { return FDialogueSys; }
  void SetDialogueSystem(TVeltrixDialogueSystem* AValue) { FDialogueSys = AValue; }
  TVeltrixDialogue* CurrentDialogue() const { return FCurrentDialogue; }
  void SetCurrentDialogue(TVeltrixDialogue* AValue) { FCurrentDialogue = AValue; }
  bool OwnsDialogue() const { return FOwnsDialogue; }
  // Whether the system changed since it was loaded or saved; whoever loads
  // or saves it sets this back.
  bool Modified() const { return FModified; }
  void SetModified(bool AValue);
  // What every change to the model made on the chart calls. Drawing or
  // emptying the chart changes nothing.
  void MarkModified();
  // Marks the system modified and notes the change as a step of the undo
  // history, named after AKind and ASubject.
  void RecordChange(TDialogueChartChange AKind, const QString& ASubject);
  // Whether changes count now: not while the chart is drawn, emptied or destroyed.
  bool RecordsChanges() const;
  // The undo history of the changes made on the chart; emptied whenever
  // another system is shown. Undoing back to the saved state clears Modified.
  TVeltrixDialogueChartHistory* History() const { return FHistory; }
  QUndoStack* UndoStack() const { return FHistory->Stack(); }

  // --- parts, for the window and for tests
  TFlowChartFrame* FlowChart() const { return FFlowChart; }
  TFlowChartManagerFrame* Manager() const { return FManager; }
  TFlowChartEditorFrame* Editor() const { return FEditorF; }
  TFlowChartTemplateBox* TemplateBox() const { return FScrollBox; }
  TVeltrixDialogueTranslationFrame* Translation() const { return FTranslation; }
  TVeltrixDialogueParametersFrame* Parameters() const { return FParameters; }
  TVeltrixDialogueProjectBar* ProjectBar() const { return FProjectBar; }
  // The findings of the whole system, below the chart.
  TVeltrixProblemsPanel* Problems() const { return FProblems; }
  // Finds elements of the whole system; hidden until opened.
  TVeltrixFindBar* FindBar() const { return FFindBar; }
  QLineEdit* ProjectName() const;
  QComboBox* DialoguesList() const;
  QComboBox* LanguagesList() const;
  TFlowChartDialoguePattern* CurrentEdit() const { return FCurrentEdit; }
  bool IsEditing() const { return FIsEditing; }
  const QList<TItemReference>& References() const { return FReferences; }
  // The template pattern registered under AID ("Dialogue", "Character", "Item", "Event").
  TFlowChartPattern* TemplatePattern(const QString& AID) const;

  // --- showing and loading
  void ShowDialogueSystem(TVeltrixDialogueSystem* ASystem, bool AOwnsDialogue);
  // AProgress, when given, is told how far the reading got and may stop it:
  // a stopped reading raises EVeltrixReadCancelled and, like a file that fails
  // to load, leaves the system on show as it was.
  void LoadDialogueSystemFromFile(const QString& AFileName, const TVeltrixReadProgress& AProgress = {});
  // Told, while a dialogue is drawn, how many of its top-level items are.
  std::function<void(int ADrawn, int ACount)> OnDrawProgress;
  TFlowChartContainerPattern* LoadDialogue(TVeltrixDialogue* ADlg);
  TFlowChartContainerPattern* LoadDialogueItem(QObject* AParent, TVeltrixDialogueItem* AItem);
  TFlowChartContainerPattern* LoadDialogueItemEvent(QObject* AParent, TVeltrixDialogueItemEvent* AEvent);
  TFlowChartContainerPattern* LoadDialogueCharacter(QObject* AParent, TVeltrixDialogueCharacter* ACharacter);
  // Empties the chart and releases (when owned) or forgets the system.
  void Cleanup();
  // Draws ADialogue, one of the system's, on the chart unless it is shown already.
  void ShowDialogue(TVeltrixDialogue* ADialogue);
  // Shows the dialogue ADialogue on the chart (drawing it when another is
  // shown), centres the pattern of AElement, one of its elements, and opens
  // it in the editor as its edit button does. False when the chart has no
  // pattern for it.
  bool SelectElement(TVeltrixDialogue* ADialogue, QObject* AElement);
  // Removes every pattern from the chart without touching the model.
  void ClearFlowChart();

  // --- the chart's handlers
  virtual void DoCanCreateDialogue(TFlowChartPattern* ATemplate, TFlowChartPattern* AParent, bool& AAllowed,
                                   QObject*& AInstance);
  virtual void DoCanCreateCharacter(TFlowChartPattern* ATemplate, TFlowChartPattern* AParent, bool& AAllowed,
                                    QObject*& AInstance);
  virtual void DoCanCreateItem(TFlowChartPattern* ATemplate, TFlowChartPattern* AParent, bool& AAllowed,
                               QObject*& AInstance);
  virtual void DoCanCreateEvent(TFlowChartPattern* ATemplate, TFlowChartPattern* AParent, bool& AAllowed,
                                QObject*& AInstance);
  virtual void DoEventBuilt(TFlowChartPattern* ASender, TFlowChartPattern* APattern);
  virtual void DoItemBuilt(TFlowChartPattern* ASender, TFlowChartPattern* APattern);
  virtual void DoCharacterBuilt(TFlowChartPattern* ASender, TFlowChartPattern* APattern);
  virtual void DoDialogueBuilt(TFlowChartPattern* ASender, TFlowChartPattern* APattern);
  // The first pattern, depth first in ownership order, whose element has
  // exactly the identifier AIdent.
  virtual TFlowChartPattern* FindPatternByIdent(const QString& AIdent) const;
  virtual void DoCanUnlink(TFlowChartPattern* AOwner, TFlowChartPattern* AChild, bool& AAllowed);
  virtual void DoCanLink(TFlowChartPattern* ASource, TFlowChartPattern* ADest, bool& AAllowed);
  virtual void DoItemAttached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild);
  virtual void DoUnattached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild);
  virtual void DoItemUncontained(TFlowChartPattern* AOwner, TFlowChartPattern* AChild);
  virtual void DoDialogueUncontained(TFlowChartPattern* AOwner, TFlowChartPattern* AChild);
  virtual void DoPatternMoved(TFlowChartPattern* ASender);
  virtual void DoEditButtonClick(TFlowChartButton* ASender);
  virtual void DoEnabledCheckBoxClick(TFlowChartCheckBox* ASender);
  virtual void DoEditorApply(QObject* AItem, TFlowChartPattern* AUIElement);
  virtual float DoEditorControlLoad(TFlowChartInputRows* AParent, QObject* AItem, const QString& AName,
                                    QMetaType AType, TValueKind ATypeKind, const TValue& AValue, bool AIsWritable,
                                    bool& AHandled);
  // Writes the character chooser back: the chosen character's identifier.
  virtual void DoEditorControlSave(QObject* AItem, QWidget* ACtrl, const QString& APropName, bool& AHandled);
  virtual float DoEditorUnknownType(QObject* AItem, const QString& AName, QMetaType AType, TValueKind ATypeKind,
                                    const TValue& AValue, bool AIsWritable);

  // --- the chart's policy: each goes to the handler above for the kind of
  // element of the pattern's template; other patterns get the defaults.
  bool CanCreate(TFlowChartPattern* ATemplate, TFlowChartPattern* AParent, QObject*& AInstance) override;
  bool CanLink(TFlowChartPattern* ASource, TFlowChartPattern* ADest, bool AAllowed) override;
  bool CanUnlink(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) override;
  void Built(TFlowChartPattern* ATemplate, TFlowChartPattern* APattern) override;
  void Moved(TFlowChartPattern* APattern) override;
  void Attached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) override;
  void Unattached(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) override;
  void Uncontained(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) override;
  QString DisplayName(TFlowChartPattern* APattern, const QString& AName) override;

  // --- pattern updates
  virtual void UpdateEventPattern(TFlowChartPattern* APattern);
  virtual void UpdateItemPattern(TFlowChartPattern* APattern);
  virtual void UpdateCharacterPattern(TFlowChartPattern* APattern);
  virtual void UpdateDialoguePattern(TFlowChartPattern* APattern);
  virtual void UpdateDialoguesList();
  virtual void RegisterTemplates();

  // Sets the system's language from the language chooser and refreshes the texts.
  void ApplyLanguage();
  // Fills the language chooser with the system's languages (the fixed list
  // without a system), each marked with the number of texts it lacks, and
  // selects the current one.
  void UpdateLanguagesList();
  // "fr-fr", or "fr-fr (3 missing)": a language as the chooser shows it.
  static QString LanguageCaption(const QString& ACode, int AMissing);

  // --- languages and translations (DialogueFlowChartTranslations.cpp)
  // Makes ACode one of the system's languages; raises for a malformed tag.
  void AddLanguage(const QString& ACode);
  // Writes a translated file's targets into the system as one change (the
  // chart, the chooser and the grid follow); a dry run only reports.
  TVeltrixImportReport ImportTranslations(const TVeltrixTranslationFile& AFile,
                                          const TVeltrixTranslationImport::TOptions& AOptions);
  // Deletes the elements of the selected patterns that may be deleted, after
  // one question naming how many; one undo step.
  void DeleteSelection(const QList<TFlowChartPattern*>& APatterns);

  // --- context menus and keys (DialogueChartMenus.cpp)
  // The menu of APattern ("Edit", "Delete", "Add item below", "Play from
  // here") and of the empty chart at the content point APoint ("Add
  // dialogue"); the caller owns and shows it. Each entry is enabled where its
  // command applies.
  QMenu* PatternMenu(TFlowChartPattern* APattern);
  QMenu* CanvasMenu(const QPointF& APoint);
  // Opens APattern's element in the editor, as its edit button does.
  void EditPattern(TFlowChartPattern* APattern);
  // Whether the chart's rules let a new item hang below APattern.
  bool CanAddItemBelow(TFlowChartPattern* APattern) const;
  // Creates an item below APattern as dropping the "Item" template on it does.
  void AddItemBelow(TFlowChartPattern* APattern);
  // Creates a dialogue as dropping the "Dialogue" template at the content point APoint does.
  void AddDialogueAt(const QPointF& APoint);
  // Lays the dialogue on show out as a tidy tree (DialogueChartArrange.h),
  // writing every moved element's position; one undo step.
  void ArrangeDialogue();
  // Runs the matching update for every pattern on the chart.
  void RefreshPatterns();
  // Runs the matching update for each of APatterns, rebuilding the structure tree once.
  void UpdatePatterns(const QList<TFlowChartPattern*>& APatterns);
  // Shows again the text of every item and event on the chart: all that a
  // language decides.
  void RefreshPatternTexts();
  // Runs the update that matches the kind of the pattern's element; false
  // when the element is of no kind the chart shows.
  bool UpdatePattern(TFlowChartPattern* APattern);
  // The system's language code, "en-us" without a system.
  QString GetCurrentLanguageName() const;

  static void GetPatternDisplayName(TFlowChartPattern* ASender, QString& AName);
  static void GetCharacterDisplayName(TFlowChartPattern* ASender, QString& AName);

  // --- the clipboard (DialogueFlowChartClipboard.cpp), on the chart's selection
  // Copy, Cut, Paste and Duplicate with their shortcuts, for the window's menus.
  QList<QAction*> ClipboardActions() const { return FClipboardActions; }
  // The selected characters, items (without those below a selected item) and
  // events (without those of a selected item), each kind in the chart's order.
  QList<TVeltrixDialogueCustomItem*> SelectedElements() const;
  // Pastes a fragment's text as Paste does; a text that is none is refused
  // with a message saying why, and nothing changes.
  bool PasteText(const QByteArray& AText, const QPointF& AAt);

public slots:
  void CopySelection();
  // Copies the selection and deletes it, as one undo step.
  void CutSelection();
  // Pastes the clipboard under the one selected pattern that may take the
  // copies, otherwise as top-level items at the content position AAt.
  void PasteClipboard(const QPointF& AAt);
  // As above at the pointer, or the middle of the view when the pointer is elsewhere.
  void PasteClipboard();
  // Puts copies of the selection beside it, as one undo step.
  void DuplicateSelection();

signals:
  void ModifiedChanged(bool AModified);
  // Each change to the model made on the chart (every MarkModified that counts).
  void SystemChanged();
  // Another system, or none, is on show: after New, Open and Cleanup.
  void SystemShown();
  // The author asks to play the dialogue from AItem on ("Play from here").
  void PlayRequested(TVeltrixDialogueItem* AItem);

private:
  // Rebuilds the manager's tree, or, while tree updates are held, once the
  // outermost hold ends: drawing or refreshing a chart updates many patterns.
  void UpdateTreeView();
  class THoldTreeUpdates;

  // Builds the pattern of AElement from the template of AClass, at the element's position.
  TFlowChartContainerPattern* BuildElementPattern(QObject* AParent, const QMetaObject* AClass,
                                                  TVeltrixDialogueCustomItem* AElement);
  void BuildLayout();
  // Shows PatternMenu or CanvasMenu at AGlobalPos and runs the chosen entry.
  void ShowContextMenu(TFlowChartPattern* APattern, const QPointF& APoint, const QPoint& AGlobalPos);
  TFlowChartPattern* AddTemplatePattern(TFlowChartPattern* APattern, const QString& AID,
                                        const QMetaObject* AOwnerClass);
  void WireClicks(TFlowChartPattern* APattern);
  void StyleDetailPattern(TFlowChartPattern* APattern, TAlphaColor AHeaderColor);
  void SetPatternLook(TFlowChartPattern* APattern, const QString& ACaption, int AIcon, const QString& AText);
  QString ElementText(const class TVeltrixLanguageMap* AMap) const;
  // The text an item's or event's pattern shows in the system's language.
  QString ShownText(QObject* AElement) const;
  // Sets a pattern's text and its tool tip, which shows what the pattern may cut short.
  void ShowPatternText(class TFlowChartDialoguePattern* APattern, const QString& ACaption, const QString& AText);
  void DoDialogueChange();
  void DoLanguageChange();
  void ForgetEdit();
  // The editor's rows for an item's speaker and display name.
  QWidget* NewCharacterChooser(TVeltrixDialogueItem* AItem) const;
  QWidget* NewDisplayNameEdit(TVeltrixDialogueItem* AItem) const;
  float AddConditionRows(TFlowChartInputRows* AParent, TVeltrixDialogueItem* AItem, bool AIsWritable);
  // Refuses Apply while the condition being edited does not parse.
  bool CanApplyEditor();
  void WatchEditedElement(QObject* AElement);
  void DetachReferenceLines(TFlowChartPattern* APattern);
  // The pattern of the first item of the shown dialogue, depth first, with the identifier AIdent.
  TFlowChartPattern* ItemPatternByIdent(const QString& AIdent) const;
  // The first element of the shown dialogue with the identifier AIdent, in
  // the order the chart draws them; kept until the model's shape changes.
  QObject* ElementByIdent(const QString& AIdent) const;
  // Draws the reference that a new item was given when it was created.
  void LinkTypedReference(TFlowChartPattern* AChild);
  // Makes every item's second line follow its Reference, as drawing the dialogue anew would.
  void SyncReferenceLines();
  // Items whose reference line comes from APattern keep referring to it under its new identifier.
  void FollowRenamedElement(TFlowChartPattern* APattern);
  // Why removing the line from AOwner to AChild must be refused; empty when it may go.
  QString UnlinkRefusal(TFlowChartPattern* AOwner, TFlowChartPattern* AChild) const;
  // The line owner of AChild, other than AExcept, that may become its parent.
  static TFlowChartPattern* HeirOf(TFlowChartPattern* AChild, TFlowChartPattern* AExcept);
  // Moves the item of AChild, whose parent line went, under its heir in the model and on the chart.
  bool MoveUnderHeir(TFlowChartPattern* AChild);
  TFlowChartPattern* PatternOfSender(QObject* ASender) const;
  // Deletes the elements of the deletable patterns among APatterns as one step of AKind.
  void DeletePatterns(const QList<QPointer<TFlowChartDialogueDeletablePattern>>& APatterns, TDialogueChartChange AKind,
                      const QString& ASubject);
  void BuildClipboardActions();
  void UpdateClipboardActions();
  // Whether the selection holds an element other than the dialogue.
  bool SelectionCopyable() const;
  // Moves the fragment's copies into the dialogue on show where APlace says,
  // draws the dialogue anew with the copies selected, and notes one step of AKind.
  void InsertCopies(TVeltrixDialogueFragment& AFragment, const std::function<TVeltrixCollection*(TVeltrixDialogueCustomItem*, int)>& APlace,
                    const QPointF& AMove, TDialogueChartChange AKind);
  template <class TVisit>
  void ForEachChartComponent(TVisit AVisit) const;

  TVeltrixDialogueChartHistory* FHistory;
  TFlowChartFrame* FFlowChart;
  TFlowChartManagerFrame* FManager;
  TFlowChartEditorFrame* FEditorF;
  QPointer<TVeltrixConditionEdit> FConditionEdit;
  TFlowChartTemplateBox* FScrollBox;
  TVeltrixDialogueTranslationFrame* FTranslation;
  TVeltrixDialogueParametersFrame* FParameters;
  bool FIsEditing = false;
  QPointer<TFlowChartDialoguePattern> FCurrentEdit;
  QSplitter* FSplitter1;
  QSplitter* FChartColumn;
  TVeltrixProblemsPanel* FProblems;
  TVeltrixFindBar* FFindBar;
  TVeltrixDialogueProjectBar* FProjectBar;
  const QList<QIcon>* FImageList = nullptr;
  bool FOwnsDialogue = false;
  QPointer<TVeltrixDialogueSystem> FDialogueSys;
  QPointer<TVeltrixDialogue> FCurrentDialogue;
  QList<TItemReference> FReferences;
  bool FDestroying = false;
  bool FModified = false;
  bool FDrawingChart = false;
  QMetaObject::Connection FEditedWatch;
  mutable QHash<QString, QObject*> FElementsByIdent;
  mutable quint64 FElementsGeneration = 0;
  mutable const TVeltrixDialogue* FElementsDialogue = nullptr;
  QList<QAction*> FClipboardActions;
  int FTreeUpdateHolds = 0;
  bool FTreeUpdatePending = false;
};

template <class TVisit>
inline void TVeltrixDialogueFlowChartFrame::ForEachChartComponent(TVisit AVisit) const
{
  ForEachOwnedComponent(FFlowChart, AVisit);
}
