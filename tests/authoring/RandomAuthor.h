/*
 * Drives a flow chart editor with a seeded stream of random author actions, so that a long mixed
 * session can be repeated from its seed. Each DoRandomStep draws a number to choose an action, and
 * the action's method draws again for its target and details. Where a prompt or question is
 * expected, the reply is put into the scripted dialogs first, because it is fetched while the drop
 * or click is being handled. The draws share one generator, so adding, removing or reordering one
 * changes the rest of the run for a given seed.
 */
#pragma once

#include "AuthoringFixture.h"
#include "ChartSnapshot.h"

#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartInputRows.h"
#include "flowchart/FlowChartSelection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <random>
#include <type_traits>

// What an author does on the chart, step by seeded random step: create,
// reference, link, unlink, delete, move, enable, apply, switch dialogues, and
// cut, copy and paste, or duplicate a selection.
// Questions are answered through the fixture's scripted dialogs; Log tells
// what was done.
class TRandomAuthor
{
public:
  // Both arguments are kept without taking ownership, so they must outlive this object.
  TRandomAuthor(TVeltrixDialogueFlowChartFrame* AFrame, TScriptedDialogService& ADialogs)
    : Frame(AFrame), Dialogs(ADialogs)
  {
  }

  // Restarts the random numbers but neither LastId nor Log: after a second Seed the same draws
  // come back while new idents go on counting.
  void Seed(unsigned ASeed) { Random.seed(ASeed); }

  void DoRandomStep()
  {
    // The bounds are running sums of the weights: Roll < 24 after Roll < 14 covers the ten values
    // 14 to 23, and Clipboard gets the last ten, 100 to 109. A new action has to raise the total
    // and the bounds that follow it.
    const int Roll = Pick(110);
    if (Roll < 14)
      Create();
    else if (Roll < 24)
      CreateReference();
    else if (Roll < 38)
      Link();
    else if (Roll < 52)
      Unlink();
    else if (Roll < 60)
      Delete();
    else if (Roll < 70)
      Move();
    else if (Roll < 78)
      Enable();
    else if (Roll < 96)
      ApplyEdit();
    else if (Roll < 100)
      SwitchDialogue();
    else
      Clipboard();
  }

  // Entries are added before the chart is changed, so after a failure the last ones name the step
  // at fault. A step that gives up for lack of a target adds nothing.
  QStringList Log;

private:
  // Gives 0 to ACount - 1. For a count of zero or less it gives 0 without drawing, as the
  // distribution needs a range that is not empty; 0 is then no valid list index.
  int Pick(int ACount) { return ACount <= 0 ? 0 : std::uniform_int_distribution<int>(0, ACount - 1)(Random); }
  bool Chance(int APercent) { return Pick(100) < APercent; }
  // The counter is shared by the prefixes, so idents run like n1, e2, missing3 and none is handed
  // out twice by one author.
  QString NewId(const char* APrefix) { return QString::fromLatin1(APrefix) + QString::number(++LastId); }

  // Finds the patterns at any depth below the chart whose Instance is a T. With the default
  // argument the is_same test lets every pattern through, whatever its Instance is.
  template <class T = TFlowChartDialoguePattern>
  QList<TFlowChartDialoguePattern*> PatternsShowing() const
  {
    QList<TFlowChartDialoguePattern*> Out;
    for (TFlowChartDialoguePattern* Pattern : Frame->FlowChart()->findChildren<TFlowChartDialoguePattern*>())
      if (qobject_cast<T*>(Pattern->Instance()) || std::is_same_v<T, TFlowChartDialoguePattern>)
        Out.append(Pattern);
    return Out;
  }
  QList<TFlowChartDialoguePattern*> ParentPatterns() const
  {
    return PatternsShowing<TVeltrixDialogueParentItem>();
  }

  // Gives null for an empty list, which callers have to check before they use the result.
  template <class T>
  T* Any(const QList<T*>& AList)
  {
    return AList.isEmpty() ? nullptr : AList[Pick(int(AList.size()))];
  }

  // Picks a reference target: in 20 of 100 cases an ident made up on the spot, which no item was
  // given, otherwise that of a random pattern. The result is empty when there is no pattern or its
  // Instance is not a custom item.
  QString AnyIdent()
  {
    if (Chance(20))
      return NewId("missing");
    TFlowChartDialoguePattern* Pattern = Any(PatternsShowing());
    auto* Element = Pattern ? qobject_cast<TVeltrixDialogueCustomItem*>(Pattern->Instance()) : nullptr;
    return Element ? Element->Ident() : QString();
  }

  void Note(const QString& AText) { Log.append(AText); }

  void CreateItem(TFlowChartDialoguePattern* ATarget, const QString& AReference)
  {
    const QString Id = NewId("n");
    const int Kind = Pick(5);
    Note(QStringLiteral("create item %1 kind %2 reference \"%3\" on %4")
           .arg(Id)
           .arg(Kind)
           .arg(AReference, ChartSnapshot::NameOf(ATarget)));
    // Assigning the queue drops replies left over from earlier steps and leaves exactly one, so a
    // second prompt during the drop would fail the test. The lambda holds copies of the values,
    // and AValues[2] keeps what the prompt proposed.
    Dialogs.Inputs = {[=](QList<TValue>& AValues) {
      AValues[0] = TValue::FromEnum(static_cast<TVeltrixDialogueItemKind>(Kind));
      AValues[1] = TValue(Id);
      AValues[3] = TValue(QStringLiteral("text of ") + Id);
      AValues[4] = TValue(AReference);
      return true;
    }};
    ATarget->PatternDragDrop(Frame->TemplatePattern(QStringLiteral("Item")), QPointF(10, 10));
  }

  void Create()
  {
    // Out of ten draws, six make an item, two an event, one a character and one a dialogue.
    const int Kind = Pick(10);
    if (Kind < 6) {
      if (TFlowChartDialoguePattern* Target = Any(ParentPatterns()))
        CreateItem(Target, QString());
    } else if (Kind < 8) {
      TFlowChartDialoguePattern* Target = Any(PatternsShowing<TVeltrixDialogueItem>());
      if (!Target)
        return;
      const QString Id = NewId("e");
      Note(QStringLiteral("create event %1 on %2").arg(Id, ChartSnapshot::NameOf(Target)));
      Dialogs.Inputs = {[=](QList<TValue>& AValues) {
        AValues[1] = TValue(Id);
        return true;
      }};
      Target->PatternDragDrop(Frame->TemplatePattern(QStringLiteral("Event")), QPointF(10, 10));
    } else if (Kind < 9) {
      TFlowChartDialoguePattern* Target = Any(PatternsShowing<TVeltrixDialogue>());
      if (!Target)
        return;
      const QString Id = NewId("c");
      Note(QStringLiteral("create character %1").arg(Id));
      Dialogs.Inputs = {[=](QList<TValue>& AValues) {
        AValues[0] = TValue(Id);
        AValues[1] = TValue(QStringLiteral("Name ") + Id);
        return true;
      }};
      Target->PatternDragDrop(Frame->TemplatePattern(QStringLiteral("Character")), QPointF(10, 10));
    } else {
      Note(QStringLiteral("create dialogue"));
      // A new dialogue is confirmed with a question instead of filled in through a prompt, so the
      // reply goes into Answers and not Inputs.
      Dialogs.Answers = {QMessageBox::Yes};
      Frame->FlowChart()->BoxDragDrop(Frame->TemplatePattern(QStringLiteral("Dialogue")),
                                      QPointF(Pick(400), Pick(300)));
    }
  }

  void CreateReference()
  {
    if (TFlowChartDialoguePattern* Target = Any(ParentPatterns()))
      CreateItem(Target, AnyIdent());
  }

  void Link()
  {
    TFlowChartDialoguePattern* Source = Any(PatternsShowing<TVeltrixDialogueItem>());
    // Drawn independently of Source, so an item can also be dropped onto itself or onto a pattern
    // it is already linked to.
    TFlowChartDialoguePattern* Target = Any(PatternsShowing());
    if (!Source || !Target)
      return;
    Note(QStringLiteral("link %1 onto %2").arg(ChartSnapshot::NameOf(Source), ChartSnapshot::NameOf(Target)));
    Target->PatternDragDrop(Source, QPointF(5, 5));
  }

  void Unlink()
  {
    QList<PLinePair> Pairs;
    for (TFlowChartDialoguePattern* Pattern : PatternsShowing())
      Pairs.append(Pattern->Lines());
    PLinePair Pair = Any(Pairs);
    if (!Pair)
      return;
    // The No replies, about 15 in 100, exercise the path where the author backs out.
    const bool Yes = Chance(85);
    Note(QStringLiteral("unlink %1 -> %2 answering %3")
           .arg(ChartSnapshot::NameOf(Pair->FromPattern), ChartSnapshot::NameOf(Pair->ToPattern),
                Yes ? QStringLiteral("yes") : QStringLiteral("no")));
    Dialogs.Answers = {Yes ? QMessageBox::Yes : QMessageBox::No};
    Pair->Line->UnlinkerMouseUp(Qt::RightButton);
  }

  void Delete()
  {
    QList<TFlowChartDialogueDeletablePattern*> Deletable =
      Frame->FlowChart()->findChildren<TFlowChartDialogueDeletablePattern*>();
    TFlowChartDialogueDeletablePattern* Pattern = Any(Deletable);
    if (!Pattern)
      return;
    const bool Yes = Chance(85);
    Note(QStringLiteral("delete %1 answering %2")
           .arg(ChartSnapshot::NameOf(Pattern), Yes ? QStringLiteral("yes") : QStringLiteral("no")));
    Dialogs.Answers = {Yes ? QMessageBox::Yes : QMessageBox::No};
    Pattern->DeleteButton()->Click();
  }

  void Move()
  {
    QList<TFlowChartDialoguePattern*> Moveable = ParentPatterns();
    TFlowChartDialoguePattern* Pattern = Any(Moveable);
    if (!Pattern)
      return;
    // Pick(401) gives 0 to 400, so each offset lies between -200 and 200.
    const QPointF By(Pick(401) - 200, Pick(401) - 200);
    Note(QStringLiteral("move %1 by %2;%3").arg(ChartSnapshot::NameOf(Pattern)).arg(By.x()).arg(By.y()));
    // Half of the moves shift the pattern relative to its place; the others drop it at an absolute
    // point of the chart.
    if (Chance(50))
      Pattern->TranslatePosition(By);
    else
      Frame->FlowChart()->BoxDragDrop(Pattern, QPointF(Pick(600), Pick(400)));
  }

  void Enable()
  {
    TFlowChartDialoguePattern* Pattern = Any(PatternsShowing());
    if (!Pattern)
      return;
    Note(QStringLiteral("click the check box of %1").arg(ChartSnapshot::NameOf(Pattern)));
    // What a click does: the box toggles, then tells its handler.
    TFlowChartCheckBox* Box = Pattern->CheckBox();
    Box->SetIsChecked(!Box->IsChecked());
    if (Box->OnClick)
      Box->OnClick(Box);
  }

  // Selects one to three patterns, then cuts them, copies and pastes them
  // (under a pattern or on the chart), or duplicates them.
  void Clipboard()
  {
    TFlowChartSelection* Selection = Frame->FlowChart()->Selection();
    Selection->Clear();
    const QList<TFlowChartDialoguePattern*> Patterns = PatternsShowing();
    // Draws one to three times from the same list, so a pattern can come up twice and fewer
    // different ones be picked than Count says.
    for (int Count = 1 + Pick(3); Count > 0 && !Patterns.isEmpty(); --Count)
      Selection->Select(Any(Patterns));
    // The names are taken now because a cut removes the patterns they belong to.
    const QString Selected = ChartSnapshot::Names(Selection->Patterns(), false);
    switch (Pick(3)) {
    case 0:
      Note(QStringLiteral("cut %1").arg(Selected));
      Frame->CutSelection();
      break;
    case 1: {
      Frame->CopySelection();
      // PasteClipboard receives just a point, so the pattern to paste under is passed on through
      // the selection. The copied patterns must be deselected first, or they would count as the
      // target.
      Selection->Clear();
      TFlowChartDialoguePattern* Target = Chance(50) ? Any(PatternsShowing()) : nullptr;
      if (Target)
        Selection->Select(Target);
      const QPointF At(Pick(600), Pick(400));
      Note(QStringLiteral("copy %1, paste on %2 at %3;%4")
             .arg(Selected, Target ? ChartSnapshot::NameOf(Target) : QStringLiteral("the chart"))
             .arg(At.x())
             .arg(At.y()));
      Frame->PasteClipboard(At);
      break;
    }
    default:
      Note(QStringLiteral("duplicate %1").arg(Selected));
      Frame->DuplicateSelection();
    }
    // The other steps act as they did without a selection.
    Selection->Clear();
  }

  QWidget* Control(const char* AName) const { return EditorControlOf(QString::fromLatin1(AName)); }

  void ApplyEdit()
  {
    TFlowChartDialoguePattern* Pattern = Any(PatternsShowing());
    if (!Pattern)
      return;
    Note(QStringLiteral("edit %1:").arg(ChartSnapshot::NameOf(Pattern)));
    // Loads the pattern into the editor; the controls looked up below belong to it.
    Pattern->EditButton()->Click();
    // A field the editor doesn't show gives null, and the && then skips the Chance draw as well.
    // The same holds for the three fields below.
    if (auto* Kind = qobject_cast<QComboBox*>(Control("Kind")); Kind && Chance(40)) {
      Kind->setCurrentIndex(Pick(Kind->count()));
      Note(QStringLiteral("  kind %1").arg(Kind->currentText()));
    }
    if (auto* Reference = qobject_cast<QLineEdit*>(Control("Reference")); Reference && Chance(40)) {
      // A quarter of the changes clear the reference; the rest may name an existing item or a
      // missing one.
      Reference->setText(Chance(25) ? QString() : AnyIdent());
      Note(QStringLiteral("  reference \"%1\"").arg(Reference->text()));
    }
    if (auto* Ident = qobject_cast<QLineEdit*>(Control("Ident")); Ident && Chance(25)) {
      Ident->setText(NewId("r"));
      Note(QStringLiteral("  ident %1").arg(Ident->text()));
    }
    if (auto* Enabled = qobject_cast<QCheckBox*>(Control("Enabled")); Enabled && Chance(30)) {
      Enabled->setChecked(!Enabled->isChecked());
      Note(QStringLiteral("  enabled %1").arg(Enabled->isChecked()));
    }
    // Clicked even when no field was changed, so applying an unchanged pattern is covered too.
    Frame->Editor()->Btn_Apply()->click();
  }

  void SwitchDialogue()
  {
    const int Index = Pick(Frame->DialoguesList()->count());
    Note(QStringLiteral("switch to dialogue %1").arg(Index));
    Frame->DialoguesList()->setCurrentIndex(Index);
  }

  // Searches the editor's value controls by their tag string and gives null if none matches.
  QWidget* EditorControlOf(const QString& AName) const
  {
    for (QWidget* Control : Frame->Editor()->Grp_Fields()->ValueControls())
      if (TFlowChartInputRows::TagString(Control) == AName)
        return Control;
    return nullptr;
  }

  TVeltrixDialogueFlowChartFrame* Frame;
  TScriptedDialogService& Dialogs;
  std::mt19937 Random;
  // Number of the last ident handed out; NewId raises it before use, so the first is 1.
  int LastId = 0;
};
