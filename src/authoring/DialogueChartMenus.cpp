// The chart's context menus and the commands behind their entries.

#include "authoring/DialoguePattern.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "core/UnhandledError.h"
#include "dialogue/DialogueItem.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartButton.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartSelection.h"

#include <QMenu>
#include <QPointer>

#include <functional>
#include <memory>

namespace {

// Adds an entry that runs ACommand; an error it raises is shown, not thrown
// through the menu.
QAction* AddEntry(QMenu* AMenu, const QString& AText, bool AEnabled, std::function<void()> ACommand)
{
  QAction* Entry = AMenu->addAction(AText);
  Entry->setEnabled(AEnabled);
  QObject::connect(Entry, &QAction::triggered, AMenu, [ACommand = std::move(ACommand)] { ReportingErrors(ACommand); });
  return Entry;
}

// Adds an entry that runs ACommand on APattern while the pattern still exists.
QAction* AddPatternEntry(QMenu* AMenu, const QString& AText, TFlowChartPattern* APattern, bool AEnabled,
                         std::function<void(TFlowChartPattern*)> ACommand)
{
  const QPointer<TFlowChartPattern> Target = APattern;
  return AddEntry(AMenu, AText, AEnabled, [Target, ACommand = std::move(ACommand)] {
    if (Target && !Target->IsDestroying())
      ACommand(Target.data());
  });
}

} // namespace

QMenu* TVeltrixDialogueFlowChartFrame::PatternMenu(TFlowChartPattern* APattern)
{
  auto* Menu = new QMenu(this);
  auto* Item = qobject_cast<TVeltrixDialogueItem*>(APattern->Instance());
  bool Deletable = false;
  for (TFlowChartPattern* Selected : FFlowChart->Selection()->Patterns())
    Deletable = Deletable || qobject_cast<TFlowChartDialogueDeletablePattern*>(Selected) != nullptr;

  const bool Editable = qobject_cast<TFlowChartDialoguePattern*>(APattern) != nullptr;
  AddPatternEntry(Menu, QStringLiteral("Edit"), APattern, Editable, [this](TFlowChartPattern* P) { EditPattern(P); })
    ->setShortcut(QKeySequence(Qt::Key_Return));
  Menu->addSeparator();
  // The selection's own clipboard commands: the right click made this
  // pattern part of the selection. Paste goes under this pattern where it
  // takes the copies.
  const bool Copyable = SelectionCopyable();
  AddEntry(Menu, QStringLiteral("Cut"), Copyable, [this] { CutSelection(); })->setShortcut(QKeySequence::Cut);
  AddEntry(Menu, QStringLiteral("Copy"), Copyable, [this] { CopySelection(); })->setShortcut(QKeySequence::Copy);
  AddEntry(Menu, QStringLiteral("Paste"), true, [this] { PasteClipboard(); })->setShortcut(QKeySequence::Paste);
  AddEntry(Menu, QStringLiteral("Duplicate"), Copyable, [this] { DuplicateSelection(); })
    ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  Menu->addSeparator();
  AddPatternEntry(Menu, QStringLiteral("Delete"), APattern, Deletable,
                  [this](TFlowChartPattern*) { DeleteSelection(FFlowChart->Selection()->Patterns()); })
    ->setShortcut(QKeySequence(QKeySequence::Delete));
  Menu->addSeparator();
  AddPatternEntry(Menu, QStringLiteral("Add item below"), APattern, CanAddItemBelow(APattern),
                  [this](TFlowChartPattern* P) { AddItemBelow(P); });
  AddPatternEntry(Menu, QStringLiteral("Play from here"), APattern, Item != nullptr, [this](TFlowChartPattern* P) {
    if (auto* Start = qobject_cast<TVeltrixDialogueItem*>(P->Instance()))
      emit PlayRequested(Start);
  });
  return Menu;
}

QMenu* TVeltrixDialogueFlowChartFrame::CanvasMenu(const QPointF& APoint)
{
  auto* Menu = new QMenu(this);
  // On the empty canvas the copies go where it was clicked, not under a
  // pattern still selected.
  AddEntry(Menu, QStringLiteral("Paste"), true, [this, APoint] {
    FFlowChart->Selection()->Clear();
    PasteClipboard(APoint);
  })->setShortcut(QKeySequence::Paste);
  Menu->addSeparator();
  AddEntry(Menu, QStringLiteral("Add dialogue"), true, [this, APoint] { AddDialogueAt(APoint); });
  return Menu;
}

void TVeltrixDialogueFlowChartFrame::ShowContextMenu(TFlowChartPattern* APattern, const QPointF& APoint,
                                                     const QPoint& AGlobalPos)
{
  const std::unique_ptr<QMenu> Menu(APattern ? PatternMenu(APattern) : CanvasMenu(APoint));
  Menu->exec(AGlobalPos);
}

void TVeltrixDialogueFlowChartFrame::EditPattern(TFlowChartPattern* APattern)
{
  if (auto* Editable = qobject_cast<TFlowChartDialoguePattern*>(APattern))
    DoEditButtonClick(Editable->EditButton());
}

bool TVeltrixDialogueFlowChartFrame::CanAddItemBelow(TFlowChartPattern* APattern) const
{
  TFlowChartPattern* Template = TemplatePattern(QStringLiteral("Item"));
  return APattern && Template && APattern->IsAttachable(Template) &&
         APattern->PatternDragOver(Template, QPointF()) != Qt::IgnoreAction;
}

void TVeltrixDialogueFlowChartFrame::AddItemBelow(TFlowChartPattern* APattern)
{
  // A drop places the new item below the pattern where no other pattern stands.
  if (CanAddItemBelow(APattern))
    APattern->PatternDragDrop(TemplatePattern(QStringLiteral("Item")), QPointF());
}

void TVeltrixDialogueFlowChartFrame::AddDialogueAt(const QPointF& APoint)
{
  // The canvas takes drops at points of its view.
  const QPointF At = FFlowChart->FlowChartBox()->viewportTransform().map(APoint);
  FFlowChart->BoxDragDrop(TemplatePattern(QStringLiteral("Dialogue")), At);
}
