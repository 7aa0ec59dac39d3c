#pragma once

#include "SampleFiles.h"
#include "ScriptedDialogService.h"
#include "authoring/DialogueElementPatterns.h"
#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/VeltrixImageList.h"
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

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <memory>

// How many element patterns the frame's chart shows.
inline int PatternsOnChart(const TVeltrixDialogueFlowChartFrame* AFrame)
{
  return static_cast<int>(AFrame->FlowChart()->findChildren<TFlowChartDialoguePattern*>().size());
}

// An authoring frame with the designer's pictures, questions answered by a
// script.
class TAuthoringFixture : public testing::Test
{
public:
  TAuthoringFixture()
  {
    Frame->SetImageList(&Images.Icons());
    Frame->resize(1280, 800);
  }

  void Open(const char* ASample) { Frame->LoadDialogueSystemFromFile(Sample(ASample)); }

  TFlowChartDialoguePattern* PatternOf(const QString& AIdent) const
  {
    return qobject_cast<TFlowChartDialoguePattern*>(Frame->FindPatternByIdent(AIdent));
  }

  template <class T>
  T* ElementOf(const QString& AIdent) const
  {
    TFlowChartDialoguePattern* Pattern = PatternOf(AIdent);
    return Pattern ? qobject_cast<T*>(Pattern->Instance()) : nullptr;
  }

  TFlowChartLine* LineBetween(const QString& AOwner, const QString& AChild) const
  {
    PLinePair Pair = PatternOf(AOwner)->GetLinePair(PatternOf(AChild));
    return Pair ? Pair->Line.data() : nullptr;
  }

  // The editor's value control for the property AName, or null.
  QWidget* EditorControl(const QString& AName) const
  {
    for (QWidget* Control : Frame->Editor()->Grp_Fields()->ValueControls())
      if (TFlowChartInputRows::TagString(Control) == AName)
        return Control;
    return nullptr;
  }

  bool ShowsPicture(const TFlowChartImage* AImage, int AIndex) const
  {
    return !AImage->Bitmap().isNull() &&
           AImage->Bitmap().toImage() == Images.Icons()[AIndex].pixmap(AImage->Bitmap().size()).toImage();
  }

  // Drops template AID on the pattern of AIdent, or on the empty chart.
  void DropTemplate(const QString& AID, const QString& AIdent = QString())
  {
    TFlowChartPattern* Template = Frame->TemplatePattern(AID);
    if (AIdent.isEmpty())
      Frame->FlowChart()->BoxDragDrop(Template, QPointF(100, 100));
    else
      PatternOf(AIdent)->PatternDragDrop(Template, QPointF(10, 10));
  }

  static void FlushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  // The step of a gesture on the chart is recorded once the event that made it is handled.
  static void EndGesture()
  {
    FlushDeferredDeletes();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }

  // The whole system as its file holds it.
  QByteArray SavedSystem() const
  {
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    Frame->DialogueSystem()->SaveToStream(&Buffer);
    return Buffer.data();
  }

  TScriptedDialogService Dialogs;
  TVeltrixImageList Images;
  std::unique_ptr<TVeltrixDialogueFlowChartFrame> Frame = std::make_unique<TVeltrixDialogueFlowChartFrame>();
};
