#pragma once

#include "authoring/DialogueElementState.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

class QUndoStack;
class TVeltrixDialogue;
class TVeltrixDialogueCustomItem;
class TVeltrixDialogueFlowChartFrame;
struct TDialogueStateChange;

// The kinds of change an author makes on the chart, one undo command class
// each.
enum class TDialogueChartChange
{
  Create,
  CreateDialogue,
  Delete,
  Link,
  Unlink,
  Move,
  Enable,
  Edit,
  Cut,
  Paste,
  Duplicate,
  Arrange
};

// The undo history of a dialogue chart. The chart's handlers change the
// model at once and note what they did; the step is recorded once the
// gesture is over (a drop, a drag, a delete with all its lines). A move, the
// enabled box and the editor's Apply note each element they change before
// changing it, and their step keeps just those elements' own states: undo
// and redo set them back and update their patterns. Any other step keeps the
// dialogue's state before and after in the dialogue file's form, and undo and
// redo put it back and draw the dialogue anew. Either way the model comes
// back exactly: identifiers, order, texts, parameters, events, references
// and positions.
class TVeltrixDialogueChartHistory : public QObject
{
  Q_OBJECT

public:
  explicit TVeltrixDialogueChartHistory(TVeltrixDialogueFlowChartFrame* AFrame);

  QUndoStack* Stack() const { return FStack; }

  // Forgets every step and every dialogue's state: another system is shown.
  void Clear();
  // Keeps the state of ADialogue, shown on the chart, unless already kept.
  void Track(TVeltrixDialogue* ADialogue);
  // Notes a change to ADialogue made by the current gesture; the first note
  // of a gesture names the step, unless a named gesture is under way.
  void Note(TDialogueChartChange AKind, TVeltrixDialogue* ADialogue, const QString& ASubject);
  // Notes that the gesture under way is about to change AElement's own state
  // (not what it owns); called after Note, before the change.
  void NoteElement(TVeltrixDialogueCustomItem* AElement);
  // Notes that ADialogue was created while AShownBefore was on show.
  void NoteNewDialogue(TVeltrixDialogue* ADialogue, TVeltrixDialogue* AShownBefore);
  // Records the noted step now; a gesture that changed nothing leaves none.
  void RecordPendingStep();
  // The system was saved: its current state is the clean one.
  void MarkSaved();
  // Runs AImport, which may change any dialogue of the system, and records it
  // as one "Import translations" step over every dialogue it changed.
  void RecordImport(const std::function<void()>& AImport);

  // While the returned guard lives, the changes noted are one step of AKind on
  // ASubject.
  class TNamedGesture
  {
  public:
    TNamedGesture(TVeltrixDialogueChartHistory* AHistory, TDialogueChartChange AKind, const QString& ASubject);
    ~TNamedGesture();
    TNamedGesture(const TNamedGesture&) = delete;
    TNamedGesture& operator=(const TNamedGesture&) = delete;

  private:
    TVeltrixDialogueChartHistory* FHistory;
  };

  // What undo and redo do: the dialogue at AIndex takes the kept state AState
  // (empty: the dialogue is not there), then the chart shows it, or the
  // dialogue at AShowIndex when it is gone.
  void Restore(int AIndex, bool AWasThere, const QByteArray& AState, int AShowIndex);
  // The elements of a local step take their states before (ABack) or after
  // it; the chart updates their patterns, or shows their dialogue.
  void RestoreElements(const TDialogueStateChange& AChange, bool ABack);
  // Each dialogue of AChanges takes its state before (ABack) or after; the
  // chart then shows the dialogue at AShowIndex.
  void RestoreDialogues(const QList<TDialogueStateChange>& AChanges, bool ABack, int AShowIndex);
  bool IsRestoring() const { return FRestoring; }

  // The dialogue's form that a step keeps.
  static QByteArray StateOf(TVeltrixDialogue* ADialogue);

private:
  // An element a local step changes, as it was before.
  struct TNotedElement
  {
    QPointer<TVeltrixDialogueCustomItem> Element;
    TDialogueElementPlace Place;
    TDialogueElementState Before;
  };
  struct TPendingStep
  {
    TPendingStep(TDialogueChartChange AKind, const QString& ASubject) : Kind(AKind), Subject(ASubject) {}

    TDialogueChartChange Kind = TDialogueChartChange::Edit;
    QString Subject;
    QPointer<TVeltrixDialogue> Dialogue;
    int ShownBefore = -1;
    // Whether the step may keep only the elements noted: every note of the
    // gesture was of a kind that changes no element but those.
    bool Local = false;
    QList<TNotedElement> Elements;
    // The elements of Elements, so that a gesture noting thousands (a move of
    // a dialogue with all it carries) looks each up at once.
    QSet<const TVeltrixDialogueCustomItem*> Noted;
  };

  void Begin(TDialogueChartChange AKind, TVeltrixDialogue* ADialogue, const QString& ASubject);
  // False when the step cannot be kept as its elements alone.
  bool RecordLocalStep(const TPendingStep& AStep);
  void RecordStateStep(const TPendingStep& AStep);
  void ReplaceDialogue(int AIndex, bool AWasThere, const QByteArray& AState);
  // Clears the chart, runs AReplace, then shows the dialogue at AShowIndex.
  void Redraw(const std::function<void()>& AReplace, int AShowIndex);
  // Updates the patterns of AElements on the chart after their states changed.
  void ShowChangedElements(const QList<TVeltrixDialogueCustomItem*>& AElements, const TDialogueStateChange& AChange,
                           bool ABack);

  TVeltrixDialogueFlowChartFrame* FFrame;
  QUndoStack* FStack;
  // The state each dialogue had after its last step, or when first shown,
  // compressed as the steps keep it (the state after one step is the state
  // before the next). The same text always compresses to the same bytes, so
  // the compressed forms tell whether a gesture changed anything; the text
  // itself, as large as the dialogue's file, is not kept. Local steps since
  // leave the state as it was and note the own states they gave their
  // elements; the dialogue's state is the kept one with those applied.
  struct TKeptState
  {
    QByteArray Kept;
    QHash<TDialogueElementPlace, TDialogueElementState> Changed;
  };
  // Keeps AKept, the compressed form of a state, as ADialogue's.
  void Keep(const TVeltrixDialogue* ADialogue, const QByteArray& AKept);
  // The kept state of ADialogue as of the last step, written afresh when local
  // steps changed it since; none for a dialogue not kept.
  TKeptState CurrentState(const TVeltrixDialogue* ADialogue);
  QHash<const TVeltrixDialogue*, TKeptState> FStates;
  std::optional<TPendingStep> FPending;
  std::optional<TPendingStep> FGesture;
  bool FRestoring = false;
};
