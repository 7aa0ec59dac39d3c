/*
 * Turns an object's readable properties into input rows and writes the edited values back through
 * Qt's meta-object system. Loading clears the old rows, builds new ones from the class up through
 * its ancestors, then shows the editor. Apply walks the tagged controls, finds each one's property
 * again by name and writes it. The rows hold no link to their property but that tag, and hooks get
 * the first say both when a row is built and when it is saved. Object and pattern are held by
 * guarded pointers, since hooks may destroy either during these steps.
 */
#include "flowchart/FlowChartEditorFrame.h"

#include "core/UnhandledError.h"
#include "flowchart/FlowChartFrame.h"
#include "flowchart/FlowChartInputRows.h"
#include "flowchart/FlowChartPattern.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// Whether the default write-back has a new value for a property holding AValue.
bool HasDefaultWriteBack(const TValue& AValue)
{
  switch (AValue.Kind()) {
  case TValueKind::Integer:
  case TValueKind::Int64:
  case TValueKind::Char:
  case TValueKind::String:
  case TValueKind::Boolean:
  case TValueKind::Enumeration:
  case TValueKind::Single:
  case TValueKind::Double:
  case TValueKind::StringList: return true;
  case TValueKind::Record: {
    const QString Name = AValue.RecordName();
    return Name == u"TPointF" || Name == u"TPoint3D" || Name == u"TVector3D";
  }
  // A held value counts as what it holds, however deeply nested.
  case TValueKind::Value: return HasDefaultWriteBack(AValue.AsValue());
  default: return false;
  }
}

QMetaType TypeOf(const TValue& AValue)
{
  return AValue.ToVariant().metaType();
}

} // namespace

TFlowChartEditorFrame::TFlowChartEditorFrame(QWidget* AParent)
  : QFrame(AParent), FApply(new QPushButton(QStringLiteral("Apply"), this)), FScrollBox(new QScrollArea(this)),
    FFields(new TFlowChartInputRows)
{
  FScrollBox->setWidgetResizable(true);
  FScrollBox->setFrameShape(QFrame::NoFrame);
  auto* Content = new QWidget;
  auto* ContentLayout = new QVBoxLayout(Content);
  ContentLayout->setContentsMargins(0, 0, 0, 0);
  ContentLayout->setSpacing(0);
  ContentLayout->addWidget(FFields);
  ContentLayout->addStretch();
  FScrollBox->setWidget(Content);
  FFields->setFixedHeight(425);

  FApply->setFixedHeight(32);
  auto* Layout = new QVBoxLayout(this);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(0);
  Layout->addWidget(FScrollBox, 1);
  auto* Bottom = new QVBoxLayout;
  Bottom->setContentsMargins(8, 8, 8, 16);
  Bottom->addWidget(FApply);
  Layout->addLayout(Bottom);

  connect(FApply, &QPushButton::clicked, this, [this] {
    try {
      // Property writers and hooks may throw, and an exception must not leave a slot into Qt's
      // event loop.
      Apply();
    } catch (...) {
      ReportUnhandledError(std::current_exception());
    }
  });
}

TFlowChartFrame* TFlowChartEditorFrame::FlowChart() const
{
  return FFlowChart;
}

void TFlowChartEditorFrame::SetFlowChart(TFlowChartFrame* AValue)
{
  FFlowChart = AValue;
}

TFlowChartPattern* TFlowChartEditorFrame::UIElement() const
{
  return FUIElement;
}

void TFlowChartEditorFrame::Clear()
{
  FFields->Clear();
}

void TFlowChartEditorFrame::LoadItem(TFlowChartPattern* AUIElement)
{
  FUIElement = AUIElement;
  Load(AUIElement ? AUIElement->Instance() : nullptr);
}

void TFlowChartEditorFrame::LoadInstance(QObject* AInstance)
{
  // Reset first: otherwise Apply would take its object from the pattern loaded before.
  FUIElement = nullptr;
  Load(AInstance);
}

void TFlowChartEditorFrame::Load(QObject* AInstance)
{
  // The old rows go before the object changes, so none of them can be applied to the new one. A
  // null object leaves the editor empty and hidden, without a call of OnEdit.
  Clear();
  FInstance = AInstance;
  if (!FInstance) {
    hide();
    return;
  }
  BuildRows();
  // Another element starts at its first row, not where the last one was left.
  FScrollBox->verticalScrollBar()->setValue(0);
  FScrollBox->horizontalScrollBar()->setValue(0);
  show();
  if (OnEdit)
    OnEdit(FInstance, FUIElement);
}

void TFlowChartEditorFrame::BuildRows()
{
  // The sum starts at 32 to leave room around the rows: rows of 40 and 60 make the group 132 high.
  // A property that gets no row adds 0.
  float Height = 32;
  FFields->setContentsMargins(0, 16, 0, 0);
  // The class's own properties first, then each ancestor's; QObject's are not the model's.
  for (const QMetaObject* Class = FInstance->metaObject(); Class && Class != &QObject::staticMetaObject;
       Class = Class->superClass())
    for (int I = Class->propertyOffset(); I < Class->propertyCount() && FInstance; ++I) {
      const QMetaProperty Property = Class->property(I);
      if (!Property.isReadable())
        continue;
      // Reading a property or running a hook may destroy the object; the loop's test of FInstance
      // then ends the building before the next property.
      Height += BuildRow(QString::fromLatin1(Property.name()), Property.metaType(),
                         TValue::FromVariant(Property.read(FInstance)), Property.isWritable());
    }
  FFields->setFixedHeight(qRound(Height));
}

float TFlowChartEditorFrame::BuildRow(const QString& AName, QMetaType AType, const TValue& AValue, bool AIsWritable)
{
  // The order of choice is hook, held value, default row, unknown-type hook. A hook that leaves
  // Handled false has its returned height ignored.
  if (OnControlLoad) {
    bool Handled = false;
    const float Height = OnControlLoad(FFields, FInstance, AName, AType, AValue.Kind(), AValue, AIsWritable, Handled);
    if (Handled)
      return Height;
  }
  // Starting over with the inner value offers it to the hook too, now with its own type and kind.
  if (AValue.Kind() == TValueKind::Value)
    return BuildRow(AName, TypeOf(AValue.AsValue()), AValue.AsValue(), AIsWritable);
  TFlowChartInputRows::TRowOptions Options;
  Options.Caption = AName;
  Options.TagString = AName;
  Options.Enabled = AIsWritable;
  // A height of 0 means that no default row exists for this value.
  if (const int Height = FFields->AddRow(AValue, Options))
    return static_cast<float>(Height);
  if (OnUnknownType)
    return OnUnknownType(FInstance, AName, AType, AValue.Kind(), AValue, AIsWritable);
  return 0;
}

void TFlowChartEditorFrame::Apply()
{
  // The pattern's instance may have been replaced since it was loaded.
  QPointer<QObject> Object = FUIElement ? FUIElement->Instance() : FInstance.data();
  // Reached when nothing was loaded or the object has died since; the rows left have nothing to
  // write to.
  if (!Object) {
    Clear();
    return;
  }
  if (OnCanApply && !OnCanApply(Object))
    return;
  // Guarded: a hook or a property's writer may reload the editor, destroying the rows.
  QList<QPointer<QWidget>> Controls;
  for (QWidget* Control : FFields->findChildren<QWidget*>())
    if (!TFlowChartInputRows::TagString(Control).isEmpty())
      Controls.append(Control);
  // Enabled is judged only up to the rows' group, so disabling the whole editor doesn't drop
  // values, while a read-only property's disabled row is skipped.
  for (const QPointer<QWidget>& Control : Controls)
    if (Control && Object && Control->isEnabledTo(FFields))
      WriteBack(Object, Control);
  if (OnApply)
    OnApply(Object, FUIElement);
  hide();
}

void TFlowChartEditorFrame::WriteBack(QObject* AObject, QWidget* AControl)
{
  const QString Tag = TFlowChartInputRows::TagString(AControl);
  // The tag "Origin.X" gives the name "Origin" and the sub-name "X"; "Width" has no dot and is the
  // name as a whole.
  const qsizetype Dot = Tag.indexOf(u'.');
  const QString Name = Dot < 0 ? Tag : Tag.left(Dot);
  const QString SubName = Dot < 0 ? QString() : Tag.mid(Dot + 1);
  const QMetaObject* Class = AObject->metaObject();
  const int Index = Class->indexOfProperty(Name.toUtf8().constData());
  // An unknown name gives -1, and QObject's own properties come first in the index, so this one
  // test turns both away.
  if (Index < QObject::staticMetaObject.propertyCount())
    return;
  const QMetaProperty Property = Class->property(Index);
  // Read anew for each control, so that what an earlier control's write changed is taken into
  // account.
  const TValue Present = TValue::FromVariant(Property.read(AObject));
  if (SaveHandled(AObject, AControl, Property, Name, SubName, Property.metaType(), Present))
    return;
  // A hook may have left a read-only property's control enabled.
  if (!Property.isWritable() || !HasDefaultWriteBack(Present))
    return;
  // The cast brings the control's value to the property's declared type before the write.
  Property.write(AObject, TFlowChartInputRows::ReadControl(AControl, Present).CastTo(Property.metaType()));
}

bool TFlowChartEditorFrame::SaveHandled(QObject* AObject, QWidget* AControl, const QMetaProperty& AProp,
                                        const QString& AName, const QString& ASubName, QMetaType AType,
                                        const TValue& AValue)
{
  bool Handled = false;
  // The hook sees the outer value first and, unless it handles that, each held value in turn; the
  // names stay the same throughout.
  if (OnControlSave)
    OnControlSave(AObject, AControl, AName, ASubName, AValue.Kind(), AType, AProp, AValue, Handled);
  if (Handled)
    return true;
  // A held value is offered to the hook as well, as its row was.
  if (AValue.Kind() == TValueKind::Value)
    return SaveHandled(AObject, AControl, AProp, AName, ASubName, TypeOf(AValue.AsValue()), AValue.AsValue());
  return false;
}
