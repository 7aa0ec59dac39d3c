/*
 * Plays a clone of a dialogue system and mirrors in widgets what the playback host reports.
 * PrepareCopy clears the display, deletes the old clone and attaches a new one; ShowDialogue or
 * ShowDialogueFrom then starts the copied dialogue. From there the overridden host callbacks fill
 * the question and flow boxes, add and remove answer controls and extend the transcript, while
 * clicks go back to the copied dialogue. An item on show and its control point at each other, the
 * item through its UI element and the control through its tag object.
 */
#include "authoring/DialogueSandboxFrame.h"

#include "authoring/ActivityIndicator.h"
#include "authoring/DialogueSandboxAnswer.h"
#include "authoring/SandboxStateTable.h"
#include "core/UnhandledError.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "dialogue/PropertyBag.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The transcript keeps this many of its latest lines.
constexpr int TranscriptLines = 10000;

// The copy would otherwise still point at the author's chart: an event acting
// on its UI element, or a timer, would reach patterns of the authoring frame.
void ForgetUIElements(const TVeltrixDialogueItemCollection* AItems)
{
  for (int I = 0; I < AItems->Count(); ++I) {
    TVeltrixDialogueItem* Item = AItems->Item(I);
    Item->SetUIElement(nullptr);
    for (int E = 0; E < Item->Events()->Count(); ++E)
      Item->Events()->Item(E)->SetUIElement(nullptr);
    // Items nest to any depth, so the whole subtree is walked; a level left out would keep its
    // pointers into the author's chart.
    ForgetUIElements(Item->Items());
  }
}

void ForgetUIElements(const TVeltrixDialogueSystem* ASystem)
{
  for (int D = 0; D < ASystem->Dialogues()->Count(); ++D) {
    TVeltrixDialogue* Dialogue = ASystem->Dialogues()->Item(D);
    Dialogue->SetUIElement(nullptr);
    for (int C = 0; C < Dialogue->Characters()->Count(); ++C)
      Dialogue->Characters()->Item(C)->SetUIElement(nullptr);
    ForgetUIElements(Dialogue->Items());
  }
}

// The item a control shows, kept as the control's tag object.
const char* const TagObjectProperty = "TagObject";

// Finds the item behind a control: an answer keeps it in a member, a question or flow box in a
// dynamic property. The result is null for a null control, one without a tag, or a tag that is not
// a dialogue item.
TVeltrixDialogueItem* TagItem(const QObject* AControl)
{
  if (!AControl)
    return nullptr;
  if (auto* Answer = qobject_cast<const TVeltrixDialogueSandboxAnswer*>(AControl))
    return qobject_cast<TVeltrixDialogueItem*>(Answer->TagObject());
  return qobject_cast<TVeltrixDialogueItem*>(AControl->property(TagObjectProperty).value<QObject*>());
}

} // namespace

TVeltrixDialogueSandboxFrame::TVeltrixDialogueSandboxFrame(QWidget* AParent)
  : QFrame(AParent)
{
  BuildLayout();
  // Comes after BuildLayout because clearing ends in Cleared, which uses the widgets without
  // checking them.
  Clear();
}

TVeltrixDialogueSandboxFrame::~TVeltrixDialogueSandboxFrame()
{
  // The clone is a child of the frame and would otherwise be deleted only by the base class
  // destructor, after this class's overrides and the playback host part are gone.
  ReleaseCopy();
}

QFrame* TVeltrixDialogueSandboxFrame::NewItemBox(const QString& AColor, QLabel*& ALabel, QLabel*& ANameLabel,
                                                 TVeltrixActivityIndicator*& ATimeout, const QString& AText)
{
  auto* Box = new QFrame(this);
  Box->setObjectName(QStringLiteral("SandboxItemBox"));
  // The selector names the box, so background and rounding do not spread to the labels inside it.
  Box->setStyleSheet(QStringLiteral("#SandboxItemBox { background: %1; border-radius: 4px; }").arg(AColor));
  Box->setFixedHeight(80);
  ANameLabel = new QLabel(QStringLiteral("<>"), Box);
  ANameLabel->setFixedHeight(20);
  ANameLabel->setStyleSheet(QStringLiteral("color: #FF0000;"));
  ALabel = new QLabel(AText, Box);
  ALabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ALabel->setWordWrap(true);
  ALabel->setStyleSheet(QStringLiteral("color: #000000;"));
  ATimeout = new TVeltrixActivityIndicator(Box);
  auto* Layout = new QGridLayout(Box);
  Layout->setContentsMargins(8, 8, 8, 8);
  Layout->addWidget(ANameLabel, 0, 0);
  Layout->addWidget(ALabel, 1, 0);
  Layout->addWidget(ATimeout, 1, 1, Qt::AlignRight | Qt::AlignBottom);
  // The text row takes the spare height: of 80 pixels, 16 go to the margins and 20 to the name,
  // which leaves 44 less the layout's spacing.
  Layout->setRowStretch(1, 1);
  Layout->setColumnStretch(0, 1);
  return Box;
}

void TVeltrixDialogueSandboxFrame::BuildLayout()
{
  FQuestionTemplate =
    NewItemBox(QStringLiteral("#6495ED"), FQuestionLabel, FQVarLabel, FQuestionTimeout, QStringLiteral("QuestionLabel"));
  FFlowTemplate = NewItemBox(QStringLiteral("#F5F5DC"), FFlowLabel, FFVarLabel, FFlowTimeout, QStringLiteral("..."));
  FAnswerContainer = new QFrame(this);
  auto* Answers = new QVBoxLayout(FAnswerContainer);
  Answers->setContentsMargins(0, 0, 0, 0);
  Answers->setSpacing(0);
  // This stretch stays the last entry and pushes the answers to the top; ItemShown inserts before
  // it.
  Answers->addStretch();
  FSkipButton = new QPushButton(QStringLiteral("Skip"), this);
  FSkipButton->setFixedHeight(32);
  connect(FSkipButton, &QPushButton::clicked, this, [this] { ReportingErrors([this] { DoSkipClick(); }); });
  FMemo1 = new QPlainTextEdit(this);
  FMemo1->setReadOnly(true);
  // A dialogue that loops through display times writes for as long as it runs.
  FMemo1->setMaximumBlockCount(TranscriptLines);
  // The host gets the same limit as the memo, so lines appended one by one and a refill from
  // Transcript() show the same stretch of the run.
  SetTranscriptLimit(TranscriptLines);
  FMemo1->setFixedHeight(128);
  // Owned by the frame and not by a copy, so its values outlast the copy deleted between two runs.
  FState = new TVeltrixPropertyBag(this);
  FStateTable = new TVeltrixSandboxStateTable(FState, this);
  FStateTable->setFixedSize(240, 128);

  // Hidden parts keep their room: the boxes stay at the top, the answers in
  // the middle and the transcript with Skip at the bottom, whatever is shown.
  for (QWidget* Part : {static_cast<QWidget*>(FAnswerContainer), static_cast<QWidget*>(FSkipButton)}) {
    QSizePolicy Policy = Part->sizePolicy();
    Policy.setRetainSizeWhenHidden(true);
    Part->setSizePolicy(Policy);
  }
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(8, 8, 8, 0);
  Layout->setSpacing(8);
  Layout->addWidget(FQuestionTemplate);
  Layout->addWidget(FFlowTemplate);
  Layout->addWidget(FAnswerContainer, 1);
  auto* Bottom = new QHBoxLayout;
  Bottom->setSpacing(8);
  Bottom->addWidget(FMemo1, 1);
  Bottom->addWidget(FStateTable);
  Layout->addLayout(Bottom);
  Layout->addWidget(FSkipButton);
}

// Reads the layout and not the child list, so an answer that AnswerRemoved has taken out but that
// still awaits deletion is not counted. The stretch has no widget and drops out at the cast.
QList<TVeltrixDialogueSandboxAnswer*> TVeltrixDialogueSandboxFrame::AnswerControls() const
{
  QList<TVeltrixDialogueSandboxAnswer*> Controls;
  auto* Layout = static_cast<QVBoxLayout*>(FAnswerContainer->layout());
  for (int I = 0; I < Layout->count(); ++I)
    if (auto* Answer = qobject_cast<TVeltrixDialogueSandboxAnswer*>(Layout->itemAt(I)->widget()))
      Controls.append(Answer);
  return Controls;
}

void TVeltrixDialogueSandboxFrame::ReleaseCopy()
{
  TVeltrixPlaybackHost::Clear();
  // Emptied before the system is deleted, so DoAnswerClick and DoSkipClick find nothing to act on
  // meanwhile.
  FDialogue = nullptr;
  if (FCloned) {
    // Its timers and notifications die with it.
    delete FCloned.data();
  }
}

// The previous run is gone whatever the outcome. Null comes back without a dialogue, for a
// dialogue outside any system, and when the clone has no dialogue with the same identifier; in
// that last case the clone stays unattached until the next release.
TVeltrixDialogue* TVeltrixDialogueSandboxFrame::PrepareCopy(TVeltrixDialogue* ADialogue)
{
  Clear();
  ReleaseCopy();
  if (!ADialogue || !ADialogue->DialogueSystem())
    return nullptr;
  FCloned = ADialogue->DialogueSystem()->Clone(this);
  ForgetUIElements(FCloned);
  FDialogue = FCloned->FindDialogue(ADialogue->Ident());
  if (!FDialogue)
    return nullptr;
  Attach(FCloned);
  // Each run has a new clone, so the lasting state must be registered again, before the caller
  // starts playback.
  FState->RegisterWith(FCloned);
  return FDialogue;
}

void TVeltrixDialogueSandboxFrame::ShowDialogue(TVeltrixDialogue* ADialogue)
{
  TVeltrixDialogue* Copy = PrepareCopy(ADialogue);
  if (!Copy)
    return;
  if (Copy->Items()->Count() == 0)
    NoteEmptyDialogue(Copy);
  else
    Copy->Start();
}

void TVeltrixDialogueSandboxFrame::ShowDialogueFrom(TVeltrixDialogueItem* AItem)
{
  // Without an item this is null, and PrepareCopy still takes the previous run off show before it
  // returns null.
  TVeltrixDialogue* Original = AItem ? AItem->Dialogue() : nullptr;
  TVeltrixDialogue* Copy = PrepareCopy(Original);
  if (!Copy)
    return;
  // The copy keeps the order of the items, so their positions find it even
  // where identifiers repeat.
  QList<int> Positions;
  // Walks up from the item until the parent is no longer an item, prepending so that the list
  // reads from the top down. The third child of the first top-level item gives 2, then 0, and so
  // the list 0, 2.
  for (TVeltrixDialogueItem* Item = AItem; Item; Item = qobject_cast<TVeltrixDialogueItem*>(Item->Parent()))
    Positions.prepend(Item->Index());
  TVeltrixDialogueItem* Found = nullptr;
  // The first position counts among the dialogue's own items, each later one among the children of
  // the item just found. AItem is not null here, so there is at least one position and Found ends
  // up set.
  for (int Position : std::as_const(Positions))
    Found = (Found ? static_cast<TVeltrixDialogueParentItem*>(Found) : Copy)->Items()->Item(Position);
  Copy->StartAt(Found);
}

void TVeltrixDialogueSandboxFrame::Clear()
{
  TVeltrixPlaybackHost::Clear();
}

void TVeltrixDialogueSandboxFrame::Cleared()
{
  FSkipButton->hide();
  FQuestionTemplate->hide();
  FFlowTemplate->hide();
  FAnswerContainer->hide();
  // The two boxes are reused for the life of the frame, so their indicators must be stopped here
  // or the next item would appear with one still running.
  FQuestionTimeout->SetAnimating(false);
  FFlowTimeout->SetAnimating(false);
}

void TVeltrixDialogueSandboxFrame::ShowInBox(TVeltrixDialogueItem* AItem, QFrame* ABox, QLabel* ALabel,
                                            QLabel* ANameLabel)
{
  ABox->show();
  ALabel->setText(AItem->GetCurrentText());
  ANameLabel->setText(QStringLiteral("<%1>").arg(AItem->DisplayName()));
  // The link is set in both directions: ShowTimeout goes from the item to the box, TagItem from
  // the box to the item. Showing the next item in the same box overwrites the tag.
  AItem->SetUIElement(ABox);
  ABox->setProperty(TagObjectProperty, QVariant::fromValue<QObject*>(AItem));
}

// Questions and flow texts reuse one standing box each, so a new one replaces the last, while
// every answer gets a control of its own. Other kinds show nothing.
void TVeltrixDialogueSandboxFrame::ItemShown(TVeltrixDialogueItem* AItem)
{
  switch (AItem->Kind()) {
  case TVeltrixDialogueItemKind::Question:
    ShowInBox(AItem, FQuestionTemplate, FQuestionLabel, FQVarLabel);
    break;
  case TVeltrixDialogueItemKind::Flow:
    ShowInBox(AItem, FFlowTemplate, FFlowLabel, FFVarLabel);
    break;
  case TVeltrixDialogueItemKind::Answer: {
    FAnswerContainer->show();
    auto* Answer = new TVeltrixDialogueSandboxAnswer(FAnswerContainer);
    auto* Layout = static_cast<QVBoxLayout*>(FAnswerContainer->layout());
    // Inserts before the closing stretch, which keeps the answers in the order they were shown:
    // with two on show the count is 3, and the new one goes to index 2.
    Layout->insertWidget(Layout->count() - 1, Answer);
    Answer->OnClick = [this](TVeltrixDialogueSandboxAnswer* ASender) { DoAnswerClick(ASender); };
    Answer->SetTagObject(AItem);
    AItem->SetUIElement(Answer);
    Answer->Label()->setText(AItem->GetCurrentText());
    Answer->show();
    break;
  }
  default:
    break;
  }
}

void TVeltrixDialogueSandboxFrame::AnswerRemoved(TVeltrixDialogueItem* AItem)
{
  // The loop runs over a list made beforehand, so taking controls out of the layout does not
  // disturb it.
  for (TVeltrixDialogueSandboxAnswer* Answer : AnswerControls()) {
    if (Answer->TagObject() != AItem)
      continue;
    AItem->SetUIElement(nullptr);
    // The answer may be running its own click.
    FAnswerContainer->layout()->removeWidget(Answer);
    Answer->hide();
    // Until the event loop deletes the control, a further click finds no item and does nothing.
    Answer->SetTagObject(nullptr);
    Answer->deleteLater();
  }
}

void TVeltrixDialogueSandboxFrame::SkipVisibilityChanged(bool AVisible)
{
  FSkipButton->setVisible(AVisible);
}

void TVeltrixDialogueSandboxFrame::ShowTimeout(TVeltrixDialogueItem* AItem, bool AShow)
{
  // An item that has no control on show has no indicator to switch.
  if (QObject* Control = AItem->UIElement())
    ShowTimeoutIndicator(Control, AShow);
}

void TVeltrixDialogueSandboxFrame::ShowTimeoutIndicator(QObject* AControl, bool AShow)
{
  TVeltrixDialogueItem* Item = TagItem(AControl);
  if (!Item)
    return;
  switch (Item->Kind()) {
  case TVeltrixDialogueItemKind::Question: FQuestionTimeout->SetAnimating(AShow); break;
  case TVeltrixDialogueItemKind::Flow: FFlowTimeout->SetAnimating(AShow); break;
  case TVeltrixDialogueItemKind::Answer:
    if (auto* Answer = qobject_cast<TVeltrixDialogueSandboxAnswer*>(AControl))
      Answer->Timeout()->SetAnimating(AShow);
    break;
  default:
    break;
  }
}

void TVeltrixDialogueSandboxFrame::TranscriptChanged()
{
  // Lines are only ever added, one at a time, until a new run starts afresh;
  // the memo drops its oldest lines as the host does.
  const QStringList& Lines = Transcript();
  // This count goes on growing when old lines are dropped, so it can exceed the number of lines
  // held.
  const qsizetype Written = TranscriptWritten();
  // A count that has not grown means a new run, and the memo is filled afresh. Otherwise only the
  // new lines are appended: with 10005 written, 10003 of them in the memo and 10000 held, the loop
  // starts at index 9998. If more are new than are held, it starts at 0.
  if (Written <= FMemoLines)
    FMemo1->setPlainText(Lines.join(u'\n'));
  else
    for (qsizetype I = qMax<qsizetype>(0, Lines.size() - (Written - FMemoLines)); I < Lines.size(); ++I)
      FMemo1->appendPlainText(Lines[I]);
  FMemoLines = Written;
}

void TVeltrixDialogueSandboxFrame::DoAnswerClick(TVeltrixDialogueSandboxAnswer* ASender)
{
  // The tag is empty once the answer is off show or its item is deleted, and such a click is
  // ignored.
  if (auto* Item = qobject_cast<TVeltrixDialogueItem*>(ASender->TagObject()); Item && FDialogue)
    FDialogue->SelectItem(Item);
}

void TVeltrixDialogueSandboxFrame::DoSkipClick()
{
  // Null before the first run, after a failed PrepareCopy and once the copy is deleted.
  if (FDialogue)
    FDialogue->Skip(false);
}
