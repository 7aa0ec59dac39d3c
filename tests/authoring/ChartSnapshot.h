#pragma once

#include "authoring/DialogueFlowChartFrame.h"
#include "authoring/DialoguePattern.h"
#include "dialogue/DialogueElements.h"
#include "dialogue/DialogueSystem.h"
#include "flowchart/FlowChartBox.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartLine.h"
#include "flowchart/FlowChartManagerFrame.h"

#include <QBuffer>
#include <QComboBox>
#include <QGraphicsScene>
#include <QTreeWidget>

#include <algorithm>

// What a dialogue chart shows, as sorted lines of text: one per pattern
// (relations, line styles, texts, icon, position), then the dialogue
// chooser, the structure tree and the line count. Two charts of the same
// model give the same picture, whatever order their patterns were made in;
// elements are named by class and identifier.
namespace ChartSnapshot {

inline QString NameOf(const TFlowChartPattern* APattern)
{
  if (!APattern)
    return QStringLiteral("-");
  const auto* Element = qobject_cast<const TVeltrixDialogueCustomItem*>(APattern->Instance());
  if (!Element)
    return QStringLiteral("<no element>");
  QString Class = QString::fromLatin1(Element->metaObject()->className()).mid(int(strlen("TVeltrixDialogue")));
  return (Class.isEmpty() ? QStringLiteral("Dialogue") : Class) + u':' + Element->Ident();
}

inline QString Names(const QList<TFlowChartPattern*>& APatterns, bool ASorted)
{
  QStringList Out;
  for (const TFlowChartPattern* Pattern : APatterns)
    Out.append(NameOf(Pattern));
  if (ASorted)
    Out.sort();
  return Out.join(u',');
}

inline size_t PictureHash(const TFlowChartImage* AImage)
{
  if (!AImage || AImage->Bitmap().isNull())
    return 0;
  const QImage Image = AImage->Bitmap().toImage().convertToFormat(QImage::Format_ARGB32);
  return qHash(QByteArray(reinterpret_cast<const char*>(Image.constBits()), Image.sizeInBytes()));
}

// Whether the chain of owners of APattern ends (it never comes back to a pattern seen before).
inline bool OwnersEnd(const QObject* APattern)
{
  int Steps = 0;
  for (const QObject* Owner = APattern->parent(); Owner; Owner = Owner->parent())
    if (++Steps > 10000 || Owner == APattern)
      return false;
  return true;
}

inline QString PatternLine(const TFlowChartPattern* APattern)
{
  auto* Pattern = qobject_cast<const TFlowChartDialoguePattern*>(APattern);
  const auto* Owner = qobject_cast<const TFlowChartPattern*>(APattern->parent());
  QList<TFlowChartPattern*> Children;
  QList<TFlowChartPattern*> Referring;
  for (TFlowChartPattern* Attached : APattern->Attached())
    (Attached->parent() == APattern ? Children : Referring).append(Attached);
  QStringList Dashes;
  for (const PLinePair& Pair : APattern->Lines())
    Dashes.append(NameOf(Pair->ToPattern) + (Pair->Line && Pair->Line->Dash() == Qt::DotLine ? ":dot" : ":solid"));
  Dashes.sort();
  QString Line = NameOf(APattern);
  Line += QStringLiteral(" owner=") + (Owner ? NameOf(Owner) : QStringLiteral("<canvas>"));
  Line += QStringLiteral(" children=[") + Names(Children, false) + u']';
  Line += QStringLiteral(" referring={") + Names(Referring, true) + u'}';
  Line += QStringLiteral(" contained=[") + Names(APattern->Contained(), false) + u']';
  Line += QStringLiteral(" lineowners={") + Names(APattern->LineOwners(), true) + u'}';
  Line += QStringLiteral(" lines={") + Dashes.join(u',') + u'}';
  Line += QStringLiteral(" name=") + APattern->DisplayName();
  if (!OwnersEnd(APattern))
    Line += QStringLiteral(" OWNED-BY-ITSELF");
  if (Pattern)
    Line += QStringLiteral(" caption=%1 text=%2 checked=%3 icon=%4")
              .arg(Pattern->Caption()->Text(), Pattern->Text()->Text())
              .arg(Pattern->CheckBox()->IsChecked())
              .arg(PictureHash(Pattern->Icon()));
  // Contained patterns are laid out by their container; their stored place is not shown.
  if (!Owner || !Owner->IsContained(APattern)) {
    const QPointF At = APattern->AbsolutePosition();
    Line += QStringLiteral(" at=%1;%2").arg(qRound(At.x() * 100)).arg(qRound(At.y() * 100));
  }
  return Line;
}

inline void AddTreeItems(const QTreeWidgetItem* AItem, QStringList& AOut)
{
  for (int I = 0; I < AItem->childCount(); ++I) {
    AOut.append(QStringLiteral("tree: ") + AItem->child(I)->text(0));
    AddTreeItems(AItem->child(I), AOut);
  }
}

inline QString Of(TVeltrixDialogueFlowChartFrame* AFrame)
{
  QStringList Out;
  int Lines = 0;
  int Pairs = 0;
  for (QGraphicsItem* Item : AFrame->FlowChart()->FlowChartBox()->Content()->items()) {
    QGraphicsObject* Object = Item->toGraphicsObject();
    if (!Object)
      continue;
    if (auto* Pattern = qobject_cast<TFlowChartPattern*>(Object)) {
      Out.append(PatternLine(Pattern));
      Pairs += Pattern->Lines().size();
    } else if (qobject_cast<TFlowChartLine*>(Object)) {
      ++Lines;
    }
  }
  // The tree lists every pattern once; where a pattern with two line owners
  // shows up depends on the order of the owners' lines, so only the texts count.
  AddTreeItems(AFrame->Manager()->TreeView()->invisibleRootItem(), Out);
  Out.sort();
  Out.append(QStringLiteral("lines: %1 drawn, %2 links").arg(Lines).arg(Pairs));
  QStringList Dialogues;
  for (int I = 0; I < AFrame->DialoguesList()->count(); ++I)
    Dialogues.append(AFrame->DialoguesList()->itemText(I));
  Out.append(QStringLiteral("dialogues: ") + Dialogues.join(u',') +
             QStringLiteral(" shown=%1").arg(AFrame->DialoguesList()->currentIndex()));
  return Out.join(u'\n');
}

// The picture of a new frame that shows a saved and reread copy of AFrame's
// system, on the dialogue AFrame shows.
inline QString OfFreshCopy(TVeltrixDialogueFlowChartFrame* AFrame, TVeltrixDialogueFlowChartFrame* AFresh)
{
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  AFrame->DialogueSystem()->SaveToStream(&Buffer);
  Buffer.close();
  Buffer.open(QIODevice::ReadOnly);
  auto* Copy = new TVeltrixDialogueSystem(AFresh);
  Copy->LoadFromStream(&Buffer);
  Copy->SetLanguage(AFrame->DialogueSystem()->Language());
  AFresh->Cleanup();
  AFresh->ShowDialogueSystem(Copy, true);
  AFresh->DialoguesList()->setCurrentIndex(AFrame->DialoguesList()->currentIndex());
  return Of(AFresh);
}

// Where two pictures first differ, with a little context.
inline std::string FirstDifference(const QString& ALive, const QString& AFresh)
{
  const QStringList Live = ALive.split(u'\n');
  const QStringList Fresh = AFresh.split(u'\n');
  for (qsizetype I = 0; I < std::max(Live.size(), Fresh.size()); ++I) {
    const QString L = I < Live.size() ? Live[I] : QStringLiteral("(nothing)");
    const QString F = I < Fresh.size() ? Fresh[I] : QStringLiteral("(nothing)");
    if (L != F)
      return QStringLiteral("line %1\n  chart: %2\n  fresh: %3").arg(I).arg(L, F).toStdString();
  }
  return {};
}

} // namespace ChartSnapshot
