#pragma once

#include "core/Value.h"

#include <QFrame>
#include <QMetaProperty>
#include <QPointer>
#include <functional>

Q_MOC_INCLUDE("flowchart/FlowChartFrame.h")

class QPushButton;
class QScrollArea;
class TFlowChartFrame;
class TFlowChartInputRows;
class TFlowChartPattern;

using TOnVeltrixDialogueEditEvent = std::function<void(QObject* AItem, TFlowChartPattern* AUIElement)>;
// Returns the height the hook's controls take; setting AHandled replaces the default row.
using TOnVeltrixDialogueEditControlLoad =
  std::function<float(TFlowChartInputRows* AParent, QObject* AItem, const QString& AName, QMetaType AType,
                      TValueKind ATypeKind, const TValue& AValue, bool AIsWritable, bool& AHandled)>;
// Setting AHandled keeps the default write-back from touching the property.
using TOnVeltrixDialogueEditControlSave =
  std::function<void(QObject* AItem, QWidget* ACtrl, const QString& APropName, const QString& ASubPropName,
                     TValueKind AKind, QMetaType AType, const QMetaProperty& AProp, const TValue& AValue,
                     bool& AHandled)>;
// Returns the height of the controls it built.
using TOnVeltrixDialogueEditUnknownTypeFound =
  std::function<float(QObject* AItem, const QString& AName, QMetaType AType, TValueKind ATypeKind,
                      const TValue& AValue, bool AIsWritable)>;

// Edits an object's published properties, one input row per property, built
// as the input dialog builds its rows; Apply writes the rows back. The object
// is a pattern's instance (LoadItem) or any object (LoadInstance). Each value
// control carries its property's name as tag string (name "." component for
// component boxes); the write-back finds the properties through them, so a
// hook's own controls are written back when they carry such a tag.
class TFlowChartEditorFrame : public QFrame
{
  Q_OBJECT
  Q_PROPERTY(TFlowChartFrame* FlowChart READ FlowChart WRITE SetFlowChart)

public:
  explicit TFlowChartEditorFrame(QWidget* AParent = nullptr);

  QPushButton* Btn_Apply() const { return FApply; }
  QScrollArea* VertScrollBox() const { return FScrollBox; }
  TFlowChartInputRows* Grp_Fields() const { return FFields; }

  // For the application's use; the editor itself does not read it.
  TFlowChartFrame* FlowChart() const;
  void SetFlowChart(TFlowChartFrame* AValue);
  // The pattern loaded by LoadItem; null after LoadInstance.
  TFlowChartPattern* UIElement() const;
  // The object being edited.
  QObject* Instance() const { return FInstance; }

  // Destroys every row.
  void Clear();
  void LoadItem(TFlowChartPattern* AUIElement);
  void LoadInstance(QObject* AInstance);
  // What a click on Btn_Apply runs. Errors of a property's writer propagate;
  // the properties written before stay written.
  void Apply();

  TOnVeltrixDialogueEditEvent OnEdit;
  TOnVeltrixDialogueEditEvent OnApply;
  TOnVeltrixDialogueEditControlLoad OnControlLoad;
  TOnVeltrixDialogueEditControlSave OnControlSave;
  TOnVeltrixDialogueEditUnknownTypeFound OnUnknownType;
  // Asked before Apply writes anything; false leaves every value unwritten
  // and the editor open.
  std::function<bool(QObject* AItem)> OnCanApply;

private:
  void Load(QObject* AInstance);
  void BuildRows();
  float BuildRow(const QString& AName, QMetaType AType, const TValue& AValue, bool AIsWritable);
  void WriteBack(QObject* AObject, QWidget* AControl);
  bool SaveHandled(QObject* AObject, QWidget* AControl, const QMetaProperty& AProp, const QString& AName,
                   const QString& ASubName, QMetaType AType, const TValue& AValue);

  QPushButton* FApply;
  QScrollArea* FScrollBox;
  TFlowChartInputRows* FFields;
  QPointer<TFlowChartFrame> FFlowChart;
  QPointer<TFlowChartPattern> FUIElement;
  QPointer<QObject> FInstance;
};
