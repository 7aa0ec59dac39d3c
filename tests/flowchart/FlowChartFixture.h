#pragma once

#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartContainerPattern.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartLine.h"
#include "flowchart/FlowChartManagerInterface.h"
#include "flowchart/FlowChartPattern.h"
#include "flowchart/FlowChartTemplates.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <memory>

// Model classes that templates stand for.
class TChartNode : public QObject
{
  Q_OBJECT
};

class TChartDetail : public QObject
{
  Q_OBJECT
};

class TChartSpecialNode : public TChartNode
{
  Q_OBJECT
};

// A manager that counts how often the canvas asks for a new tree.
class TCountingManager : public QObject, public TFlowChartManagerInterface
{
  Q_OBJECT

public:
  void UpdateTreeView() override { ++Updates; }
  int Updates = 0;
};

// A canvas with three templates: "Root" (a root; "Node" attachable), "Node"
// ("Node" attachable, "Detail" containable) and "Detail". Template patterns live
// in a palette outside the canvas.
class TChartFixture : public testing::Test
{
protected:
  TChartFixture()
  {
    Frame->resize(640, 480);
    Frame->show();
    RootPattern = new TFlowChartContainerPattern(&Palette);
    RootPattern->SetIsRoot(true);
    NodePattern = new TFlowChartContainerPattern(&Palette);
    DetailPattern = new TFlowChartItemPattern(&Palette);
    Root = Frame->AddTemplate(QStringLiteral("Root"), RootPattern, &TChartNode::staticMetaObject);
    Node = Frame->AddTemplate(QStringLiteral("Node"), NodePattern, &TChartSpecialNode::staticMetaObject);
    Detail = Frame->AddTemplate(QStringLiteral("Detail"), DetailPattern, &TChartDetail::staticMetaObject);
    Root->AddAttachable(Node);
    Node->AddAttachable(Node);
    Node->AddContainable(Detail);
    Frame->SetManager(&Manager);
  }

  TFlowChartBox* Box() const { return Frame->FlowChartBox(); }

  TFlowChartPattern* Build(TFlowChartTemplate* ATemplate, QObject* AParent = nullptr,
                           const QPointF& AAt = QPointF(0, 0))
  {
    TFlowChartPattern* P = Frame->BuildPattern(AParent ? AParent : Box(), ATemplate, nullptr);
    P->UpdateAbsolutePosition(AAt);
    return P;
  }

  // Runs the destruction of lines whose deletion waited for their handler.
  static void FlushDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  int LinesOnCanvas() const
  {
    int Count = 0;
    for (QObject* Child : Box()->children())
      if (qobject_cast<TFlowChartLine*>(Child))
        ++Count;
    return Count;
  }

  QObject Palette;
  TCountingManager Manager;
  std::unique_ptr<TFlowChartFrame> Frame = std::make_unique<TFlowChartFrame>();
  TFlowChartPattern* RootPattern;
  TFlowChartPattern* NodePattern;
  TFlowChartPattern* DetailPattern;
  TFlowChartTemplate* Root;
  TFlowChartTemplate* Node;
  TFlowChartTemplate* Detail;
};
