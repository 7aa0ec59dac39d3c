#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

class QUndoStack;
class TVeltrixDialogue;
class TVeltrixDialogueFlowChartFrame;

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
  Arrange
};

// The undo history of a dialogue chart. The chart's handlers change the
// model at once and note what they did; the step is recorded once the
// gesture is over (a drop, a drag, a delete with all its lines), as the
// dialogue's state before and after in the dialogue file's form. Undo and
// redo put that state back and draw the dialogue anew, so the model comes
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
  // Notes that ADialogue was created while AShownBefore was on show.
  void NoteNewDialogue(TVeltrixDialogue* ADialogue, TVeltrixDialogue* AShownBefore);
  // Records the noted step now; a gesture that changed nothing leaves none.
  void RecordPendingStep();
  // The system was saved: its current state is the clean one.
  void MarkSaved();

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
  bool IsRestoring() const { return FRestoring; }

  // The dialogue's form that a step keeps.
  static QByteArray StateOf(TVeltrixDialogue* ADialogue);

private:
  struct TPendingStep
  {
    TDialogueChartChange Kind = TDialogueChartChange::Edit;
    QString Subject;
    QPointer<TVeltrixDialogue> Dialogue;
    int ShownBefore = -1;
  };

  void Begin(TDialogueChartChange AKind, TVeltrixDialogue* ADialogue, const QString& ASubject);
  void ReplaceDialogue(int AIndex, bool AWasThere, const QByteArray& AState);

  TVeltrixDialogueFlowChartFrame* FFrame;
  QUndoStack* FStack;
  // The state each dialogue had after its last step, or when first shown:
  // as written, to tell whether a gesture changed anything, and compressed,
  // as the steps keep it (the state after one step is the state before the next).
  struct TKeptState
  {
    QByteArray Text;
    QByteArray Kept;
  };
  void Keep(const TVeltrixDialogue* ADialogue, const QByteArray& AText, const QByteArray& AKept);
  QHash<const TVeltrixDialogue*, TKeptState> FStates;
  std::optional<TPendingStep> FPending;
  std::optional<TPendingStep> FGesture;
  bool FRestoring = false;
};
