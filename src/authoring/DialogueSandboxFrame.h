#pragma once

#include "dialogue/PlaybackHost.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TVeltrixActivityIndicator;
class TVeltrixDialogue;
class TVeltrixDialogueItem;
class TVeltrixDialogueSandboxAnswer;
class TVeltrixDialogueSystem;
class TVeltrixPropertyBag;
class TVeltrixSandboxStateTable;

// Test-runs a dialogue: plays a copy of its system (the author's own system
// is never started or changed), shows the current question or flow text, the
// answers as buttons with their own display-time indicators, a Skip button
// while skipping is possible, and a time-stamped transcript of every
// playback notification.
class TVeltrixDialogueSandboxFrame : public QFrame, public TVeltrixPlaybackHost
{
  Q_OBJECT

public:
  explicit TVeltrixDialogueSandboxFrame(QWidget* AParent = nullptr);
  ~TVeltrixDialogueSandboxFrame() override;

  // Releases the previous copy and plays a new copy of ADialogue's system;
  // without a dialogue the sandbox stays empty.
  void ShowDialogue(TVeltrixDialogue* ADialogue);
  // As ShowDialogue for AItem's dialogue, but the run starts at (the copy of) AItem.
  void ShowDialogueFrom(TVeltrixDialogueItem* AItem);
  // Hides the boxes, the answers and Skip.
  void Clear();

  // --- parts, for the window and for tests
  QFrame* QuestionBox() const { return FQuestionTemplate; }
  QLabel* QuestionLabel() const { return FQuestionLabel; }
  QLabel* QuestionNameLabel() const { return FQVarLabel; }
  TVeltrixActivityIndicator* QuestionTimeout() const { return FQuestionTimeout; }
  QFrame* FlowBox() const { return FFlowTemplate; }
  QLabel* FlowLabel() const { return FFlowLabel; }
  QLabel* FlowNameLabel() const { return FFVarLabel; }
  TVeltrixActivityIndicator* FlowTimeout() const { return FFlowTimeout; }
  QFrame* AnswerContainer() const { return FAnswerContainer; }
  // The answer controls on show, top to bottom.
  QList<TVeltrixDialogueSandboxAnswer*> AnswerControls() const;
  QPlainTextEdit* Memo() const { return FMemo1; }
  QPushButton* SkipButton() const { return FSkipButton; }
  TVeltrixDialogueSystem* Cloned() const { return FCloned; }
  TVeltrixDialogue* PlayedDialogue() const { return FDialogue; }
  // The state every run sees as the variable "state" (unless the system has
  // a variable of that name), kept from run to run until reset.
  TVeltrixPropertyBag* State() const { return FState; }
  TVeltrixSandboxStateTable* StateTable() const { return FStateTable; }

  void DoAnswerClick(TVeltrixDialogueSandboxAnswer* ASender);
  void DoSkipClick();

protected:
  void TranscriptChanged() override;
  void ItemShown(TVeltrixDialogueItem* AItem) override;
  void AnswerRemoved(TVeltrixDialogueItem* AItem) override;
  void Cleared() override;
  void SkipVisibilityChanged(bool AVisible) override;
  void ShowTimeout(TVeltrixDialogueItem* AItem, bool AShow) override;

private:
  void BuildLayout();
  QFrame* NewItemBox(const QString& AColor, QLabel*& ALabel, QLabel*& ANameLabel, TVeltrixActivityIndicator*& ATimeout,
                     const QString& AText);
  void ShowInBox(TVeltrixDialogueItem* AItem, QFrame* ABox, QLabel* ALabel, QLabel* ANameLabel);
  void ShowTimeoutIndicator(QObject* AControl, bool AShow);
  void ReleaseCopy();
  // Releases the previous copy and makes a new one of ADialogue's system,
  // ready to play; the copy of ADialogue, or null.
  TVeltrixDialogue* PrepareCopy(TVeltrixDialogue* ADialogue);

  QLabel* FQuestionLabel;
  QFrame* FQuestionTemplate;
  QLabel* FQVarLabel;
  TVeltrixActivityIndicator* FQuestionTimeout;
  QFrame* FAnswerContainer;
  QFrame* FFlowTemplate;
  QLabel* FFlowLabel;
  TVeltrixActivityIndicator* FFlowTimeout;
  QLabel* FFVarLabel;
  QPlainTextEdit* FMemo1;
  QPushButton* FSkipButton;
  TVeltrixPropertyBag* FState;
  TVeltrixSandboxStateTable* FStateTable;
  QPointer<TVeltrixDialogueSystem> FCloned;
  QPointer<TVeltrixDialogue> FDialogue;
  qsizetype FMemoLines = 0;
};
