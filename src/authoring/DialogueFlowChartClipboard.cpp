// The clipboard on the chart: copying, cutting, pasting and duplicating the
// selected elements as dialogue fragments.

#include "authoring/DialogService.h"
#include "authoring/DialogueElementPatterns.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/DialogueFragment.h"
#include "core/UnhandledError.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartSelection.h"
#include "flowchart/FlowChartTemplate.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMimeData>
#include <QSet>

namespace {

// Duplicates stand this far right of and below their originals.
constexpr qreal DuplicateOffset = 32;
// Items pasted under a pattern stand this far below it, as one dropped from
// the templates does, and this far right of the items already below it.
constexpr qreal BelowPattern = 48;
constexpr qreal BesideChildren = 24;

// Where items pasted under AParent start: below it, right of its children.
QPointF BelowChildren(const TFlowChartPattern* AParent)
{
  QPointF At = AParent->AbsolutePosition() + QPointF(0, AParent->Height() + BelowPattern);
  for (const TFlowChartPattern* Child : AParent->Attached())
    if (Child->parent() == AParent)
      At.setX(qMax(At.x(), Child->AbsolutePosition().x() + Child->Width() + BesideChildren));
  return At;
}

QString Subject(const QList<TVeltrixDialogueCustomItem*>& AElements)
{
  return AElements.size() == 1 ? AElements.first()->Ident() : QStringLiteral("%1 elements").arg(AElements.size());
}

void PutOnClipboard(const QByteArray& AText)
{
  auto* Data = new QMimeData;
  Data->setData(TVeltrixDialogueFragment::MimeType(), AText);
  Data->setText(QString::fromUtf8(AText));
  QGuiApplication::clipboard()->setMimeData(Data);
}

// The clipboard's fragment text: its own type, or plain text from elsewhere.
QByteArray ClipboardText()
{
  const QMimeData* Data = QGuiApplication::clipboard()->mimeData();
  if (!Data)
    return QByteArray();
  if (Data->hasFormat(TVeltrixDialogueFragment::MimeType()))
    return Data->data(TVeltrixDialogueFragment::MimeType());
  return Data->text().toUtf8();
}

} // namespace

void TVeltrixDialogueFlowChartFrame::BuildClipboardActions()
{
  const auto Add = [this](const QString& AText, const QKeySequence& AKey, auto ASlot) {
    auto* Action = new QAction(AText, this);
    Action->setShortcut(AKey);
    // The keys act on the chart while it has the focus; text fields and grids keep theirs.
    Action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    FFlowChart->addAction(Action);
    connect(Action, &QAction::triggered, this, [ASlot] { ReportingErrors(ASlot); });
    FClipboardActions.append(Action);
  };
  Add(QStringLiteral("Cu&t"), QKeySequence::Cut, [this] { CutSelection(); });
  Add(QStringLiteral("&Copy"), QKeySequence::Copy, [this] { CopySelection(); });
  Add(QStringLiteral("&Paste"), QKeySequence::Paste, [this] { PasteClipboard(); });
  Add(QStringLiteral("&Duplicate"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] { DuplicateSelection(); });
  connect(FFlowChart->Selection(), &TFlowChartSelection::Changed, this, [this] { UpdateClipboardActions(); });
  UpdateClipboardActions();
}

void TVeltrixDialogueFlowChartFrame::UpdateClipboardActions()
{
  // Without walking the dialogue: the selection changes with every pattern a
  // rubber band takes. Paste stays on: whether the clipboard's text can be
  // pasted is told when it is tried.
  const bool Copyable = SelectionCopyable();
  for (QAction* Action : std::as_const(FClipboardActions))
    if (Action->shortcut() != QKeySequence(QKeySequence::Paste))
      Action->setEnabled(Copyable);
}

bool TVeltrixDialogueFlowChartFrame::SelectionCopyable() const
{
  for (TFlowChartPattern* Pattern : FFlowChart->Selection()->Patterns())
    if (Pattern->Instance() && !qobject_cast<TVeltrixDialogue*>(Pattern->Instance()))
      return true;
  return false;
}

QList<TVeltrixDialogueCustomItem*> TVeltrixDialogueFlowChartFrame::SelectedElements() const
{
  if (!FCurrentDialogue)
    return {};
  QSet<const QObject*> Chosen;
  for (TFlowChartPattern* Pattern : FFlowChart->Selection()->Patterns())
    Chosen.insert(Pattern->Instance());
  QList<TVeltrixDialogueCustomItem*> Characters, Items, Events;
  TVeltrixDialogueCharacterCollection* Cast = FCurrentDialogue->Characters();
  for (int I = 0; I < Cast->Count(); ++I)
    if (Chosen.contains(Cast->Item(I)))
      Characters.append(Cast->Item(I));
  // A chosen item brings its subtree with it.
  const std::function<void(TVeltrixDialogueItemCollection*)> Walk = [&](TVeltrixDialogueItemCollection* AItems) {
    for (int I = 0; I < AItems->Count(); ++I) {
      TVeltrixDialogueItem* Item = AItems->Item(I);
      if (Chosen.contains(Item)) {
        Items.append(Item);
        continue;
      }
      for (int E = 0; E < Item->Events()->Count(); ++E)
        if (Chosen.contains(Item->Events()->Item(E)))
          Events.append(Item->Events()->Item(E));
      Walk(Item->Items());
    }
  };
  Walk(FCurrentDialogue->Items());
  return Characters + Items + Events;
}

void TVeltrixDialogueFlowChartFrame::CopySelection()
{
  const QList<TVeltrixDialogueCustomItem*> Elements = SelectedElements();
  if (!Elements.isEmpty())
    PutOnClipboard(TVeltrixDialogueFragment::Of(FCurrentDialogue, Elements).ToText());
}

void TVeltrixDialogueFlowChartFrame::CutSelection()
{
  const QList<TVeltrixDialogueCustomItem*> Elements = SelectedElements();
  if (Elements.isEmpty())
    return;
  PutOnClipboard(TVeltrixDialogueFragment::Of(FCurrentDialogue, Elements).ToText());
  QList<QPointer<TFlowChartDialogueDeletablePattern>> Patterns;
  for (TVeltrixDialogueCustomItem* Element : Elements)
    Patterns.append(qobject_cast<TFlowChartDialogueDeletablePattern*>(FFlowChart->PatternOf(Element)));
  DeletePatterns(Patterns, TDialogueChartChange::Cut, Subject(Elements));
}

void TVeltrixDialogueFlowChartFrame::PasteClipboard()
{
  QWidget* View = FFlowChart->FlowChartBox()->viewport();
  const QPoint Pointer = View->mapFromGlobal(QCursor::pos());
  const QPoint At = View->rect().contains(Pointer) ? Pointer : View->rect().center();
  PasteClipboard(FFlowChart->ContentPointAt(At));
}

void TVeltrixDialogueFlowChartFrame::PasteClipboard(const QPointF& AAt)
{
  PasteText(ClipboardText(), AAt);
}

bool TVeltrixDialogueFlowChartFrame::PasteText(const QByteArray& AText, const QPointF& AAt)
{
  TVeltrixDialogService& Dialogs = TVeltrixDialogService::Current();
  if (!FCurrentDialogue) {
    Dialogs.ShowMessage(QStringLiteral("There is no dialogue to paste into."));
    return false;
  }
  TVeltrixDialogueFragment Fragment;
  try {
    Fragment = TVeltrixDialogueFragment::FromText(AText);
  } catch (const EVeltrixFragmentError& E) {
    Dialogs.ShowMessage(E.Message());
    return false;
  }
  // The one selected pattern takes what the templates' rules let it take.
  const QList<TFlowChartPattern*> Selected = FFlowChart->Selection()->Patterns();
  TFlowChartPattern* Target = Selected.size() == 1 ? Selected.first() : nullptr;
  const auto Takes = [&](const QString& ATemplate, bool AContained) {
    const TFlowChartTemplate* Rules = Target ? Target->Template() : nullptr;
    const TFlowChartTemplate* Kind = TemplatePattern(ATemplate)->Template();
    return Rules && (AContained ? Rules->IsContainable(Kind) : Rules->IsAttachable(Kind));
  };
  auto* ItemsParent = static_cast<TVeltrixDialogueParentItem*>(FCurrentDialogue);
  QPointF Anchor = AAt;
  if (Takes(QStringLiteral("Item"), false)) {
    ItemsParent = qobject_cast<TVeltrixDialogueParentItem*>(Target->Instance());
    Anchor = BelowChildren(Target);
  }
  // Events need an item: the selected one, or the one of the selected event.
  TVeltrixDialogueItem* EventsOwner = nullptr;
  if (Takes(QStringLiteral("Event"), true))
    EventsOwner = qobject_cast<TVeltrixDialogueItem*>(Target->Instance());
  else if (auto* Event = Target ? qobject_cast<TVeltrixDialogueItemEvent*>(Target->Instance()) : nullptr)
    EventsOwner = Event->DialogueItem();
  if (!Fragment.Events().isEmpty() && !EventsOwner) {
    Dialogs.ShowMessage(QStringLiteral("Events are pasted into an item: select the item first."));
    return false;
  }
  if (!ItemsParent || Fragment.IsEmpty())
    return false;
  const auto Place = [&](TVeltrixDialogueCustomItem* ACopy, int) -> TVeltrixCollection* {
    if (qobject_cast<TVeltrixDialogueCharacter*>(ACopy))
      return FCurrentDialogue->Characters();
    if (qobject_cast<TVeltrixDialogueItem*>(ACopy))
      return ItemsParent->Items();
    return EventsOwner->Events();
  };
  InsertCopies(Fragment, Place, Anchor - Fragment.ItemsOrigin(), TDialogueChartChange::Paste);
  return true;
}

void TVeltrixDialogueFlowChartFrame::DuplicateSelection()
{
  const QList<TVeltrixDialogueCustomItem*> Originals = SelectedElements();
  if (Originals.isEmpty())
    return;
  // Through the fragment's text, as a copy and a paste would go.
  TVeltrixDialogueFragment Fragment =
    TVeltrixDialogueFragment::FromText(TVeltrixDialogueFragment::Of(FCurrentDialogue, Originals).ToText());
  const auto Beside = [&](TVeltrixDialogueCustomItem*, int AIndex) { return Originals[AIndex]->Collection(); };
  InsertCopies(Fragment, Beside, QPointF(DuplicateOffset, DuplicateOffset), TDialogueChartChange::Duplicate);
}

void TVeltrixDialogueFlowChartFrame::InsertCopies(
  TVeltrixDialogueFragment& AFragment, const std::function<TVeltrixCollection*(TVeltrixDialogueCustomItem*, int)>& APlace,
  const QPointF& AMove, TDialogueChartChange AKind)
{
  const QList<TVeltrixDialogueCustomItem*> Copies = AFragment.MoveInto(FCurrentDialogue, APlace, AMove);
  if (Copies.isEmpty())
    return;
  // Drawn anew, the chart shows the copies with their lines as the model has them.
  const QPointF Scrolled = FFlowChart->GetScrollOffset();
  TVeltrixDialogue* Shown = FCurrentDialogue;
  ClearFlowChart();
  LoadDialogue(Shown);
  FFlowChart->ScrollTo(Scrolled);
  TFlowChartSelection* Selection = FFlowChart->Selection();
  Selection->Clear();
  for (TVeltrixDialogueCustomItem* Copy : Copies)
    if (TFlowChartPattern* Pattern = FFlowChart->PatternOf(Copy))
      Selection->Select(Pattern);
  RecordChange(AKind, Subject(Copies));
}
