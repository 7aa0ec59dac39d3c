/*
 * Builds and reads back the form rows that edit typed values. AddRow picks an editor by the
 * value's kind, and Tag stamps that editor with a tag string and number as dynamic properties.
 * ValueControls later finds the editors by those properties, and ReadControl turns an editor's
 * content into a value again, with the old value deciding the kind. Rows are inserted at the top,
 * so a caller adds its values from last to first. The caption width is shared by the rows and only
 * grows until Clear resets it.
 */
#include "flowchart/FlowChartInputRows.h"

#include "flowchart/FlowChartWheelGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace {

constexpr const char* TagStringName = "TagString";
constexpr const char* TagNumberName = "TagNumber";
constexpr const char* ComponentName = "Component";
constexpr const char* CaptionName = "Caption";
constexpr int ControlHeight = 32;
constexpr int MemoHeight = 128;
// Equals the initial FCaptionWidth in the header, so a new widget and a cleared one start from the
// same width.
constexpr int LabelWidth = 72;
constexpr int ComponentBoxWidth = 44;
// The whole single-precision range, negatives included.
constexpr double FloatLimit = std::numeric_limits<float>::max();

// Marks AControl as a value control. The property names must be the ones TagString and TagNumber
// read, or ValueControls no longer finds the control.
void Tag(QWidget* AControl, const QString& ATagString, int ATagNumber, bool AEnabled)
{
  AControl->setProperty(TagStringName, ATagString);
  AControl->setProperty(TagNumberName, ATagNumber);
  AControl->setEnabled(AEnabled);
  if (qobject_cast<QAbstractSpinBox*>(AControl) || qobject_cast<QComboBox*>(AControl))
    TFlowChartWheelGuard::Guard(AControl);
}

QDoubleSpinBox* NewFloatBox(double AValue, int ADecimals)
{
  auto* Box = new QDoubleSpinBox;
  // The range and decimals go before the value, because setValue clamps and rounds to what is set
  // at that moment. With the default two decimals, 0.0004 would become 0.
  Box->setRange(-FloatLimit, FloatLimit);
  Box->setDecimals(ADecimals);
  Box->setValue(AValue);
  return Box;
}

// The names of an enumeration's values from the lowest to the highest.
QList<std::pair<QString, int>> EnumNames(const QMetaEnum& AType)
{
  QList<std::pair<QString, int>> Out;
  for (int I = 0; I < AType.keyCount(); ++I)
    Out.append({QString::fromLatin1(AType.key(I)), AType.value(I)});
  // Names that share a value keep their declaration order, because the sort is stable.
  std::stable_sort(Out.begin(), Out.end(), [](const auto& A, const auto& B) { return A.second < B.second; });
  return Out;
}

// The components a point or vector row shows, in reading order, with their values.
QList<std::pair<QChar, float>> Components(const TValue& AValue)
{
  // A record of another type yields an empty list, which AddRow takes as "no row".
  const QString Name = AValue.RecordName();
  if (Name == u"TPointF") {
    const TPointF& P = AValue.AsRecord<TPointF>();
    return {{u'X', P.X}, {u'Y', P.Y}};
  }
  if (Name == u"TPoint3D") {
    const TPoint3D& P = AValue.AsRecord<TPoint3D>();
    return {{u'X', P.X}, {u'Y', P.Y}, {u'Z', P.Z}};
  }
  if (Name == u"TVector3D") {
    const TVector3D& V = AValue.AsRecord<TVector3D>();
    return {{u'X', V.X}, {u'Y', V.Y}, {u'Z', V.Z}, {u'W', V.W}};
  }
  return {};
}

// Returns a copy of AValue with one component replaced. A letter the record does not have, such as
// Z for a TPointF, changes nothing, and neither does a record of another type.
TValue WithComponent(const TValue& AValue, QChar ALetter, float AComponent)
{
  auto Set = [&](auto ARecord) {
    using T = decltype(ARecord);
    if (ALetter == u'X')
      ARecord.X = AComponent;
    else if (ALetter == u'Y')
      ARecord.Y = AComponent;
    // The test is made at compile time because Set is instantiated for all three record types, and
    // the Z and W assignments must not be compiled for a type without that member.
    if constexpr (!std::is_same_v<T, TPointF>)
      if (ALetter == u'Z')
        ARecord.Z = AComponent;
    if constexpr (std::is_same_v<T, TVector3D>)
      if (ALetter == u'W')
        ARecord.W = AComponent;
    return TValue(ARecord);
  };
  const QString Name = AValue.RecordName();
  if (Name == u"TPointF")
    return Set(AValue.AsRecord<TPointF>());
  if (Name == u"TPoint3D")
    return Set(AValue.AsRecord<TPoint3D>());
  if (Name == u"TVector3D")
    return Set(AValue.AsRecord<TVector3D>());
  return AValue;
}

} // namespace

TFlowChartInputRows::TFlowChartInputRows(QWidget* AParent) : QWidget(AParent), FLayout(new QVBoxLayout(this))
{
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(0);
  // This stretch stays the last layout item. It takes the spare height below the rows, and Clear
  // counts on it being there.
  FLayout->addStretch();
}

QString TFlowChartInputRows::TagString(const QObject* AControl)
{
  return AControl->property(TagStringName).toString();
}

int TFlowChartInputRows::TagNumber(const QObject* AControl)
{
  const QVariant Number = AControl->property(TagNumberName);
  // A missing property would convert to 0, which is a valid index, so it is reported as -1
  // instead.
  return Number.isValid() ? Number.toInt() : -1;
}

void TFlowChartInputRows::Clear()
{
  FCaptionWidth = LabelWidth;
  // Stops at one item to keep the trailing stretch. The layout item does not own its widget, so
  // both are deleted; the controls go with their row.
  while (FLayout->count() > 1) {
    QLayoutItem* Item = FLayout->takeAt(0);
    delete Item->widget();
    delete Item;
  }
}

QWidget* TFlowChartInputRows::NewRow(int AHeight)
{
  auto* Row = new QWidget(this);
  Row->setFixedHeight(AHeight);
  // Each new row goes above those built before: values are added last to first.
  FLayout->insertWidget(0, Row);
  return Row;
}

void TFlowChartInputRows::AddLabelled(QWidget* ARow, QWidget* AControl, const TRowOptions& AOptions)
{
  auto* Layout = new QHBoxLayout(ARow);
  // The caption sits in the 92 pixels left of the control; the control keeps 12 on its right.
  Layout->setContentsMargins(16, 4, 12, 4);
  // With the default caption width the control starts at 16 + 72 + 4 = 92 pixels, the left margin
  // AddRow gives a check box.
  Layout->setSpacing(4);
  auto* Label = new QLabel(AOptions.Caption, ARow);
  FitCaption(Label);
  // The caption gets the tag number but no tag string, so ValueControls passes over it.
  Label->setProperty(TagNumberName, AOptions.TagNumber);
  Layout->addWidget(Label);
  Layout->addWidget(AControl, 1);
  Tag(AControl, AOptions.TagString.isEmpty() ? AOptions.Caption : AOptions.TagString, AOptions.TagNumber,
      AOptions.Enabled);
}

int TFlowChartInputRows::AddRow(const TValue& AValue, const TRowOptions& AOptions)
{
  switch (AValue.Kind()) {
  case TValueKind::Integer:
  case TValueKind::Int64: {
    auto* Box = new QSpinBox;
    // The range is set first, since a new spin box only accepts 0 to 99. The clamp below then
    // keeps the cast to int from wrapping: 3000000000 is shown as 2147483647.
    Box->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    Box->setValue(static_cast<int>(std::clamp<qint64>(AValue.AsInt64(), Box->minimum(), Box->maximum())));
    AddLabelled(NewRow(RowHeight), Box, AOptions);
    return RowHeight;
  }
  case TValueKind::Char:
  case TValueKind::String: {
    auto* Edit = new QLineEdit(AValue.AsString());
    AddLabelled(NewRow(RowHeight), Edit, AOptions);
    return RowHeight;
  }
  case TValueKind::Boolean: {
    QWidget* Row = NewRow(RowHeight);
    auto* Layout = new QHBoxLayout(Row);
    Layout->setContentsMargins(92, 4, 12, 4);
    auto* Check = new QCheckBox(AOptions.Caption);
    Check->setChecked(AValue.AsBoolean());
    Layout->addWidget(Check);
    Tag(Check, AOptions.TagString.isEmpty() ? AOptions.Caption : AOptions.TagString, AOptions.TagNumber,
        AOptions.Enabled);
    return RowHeight;
  }
  case TValueKind::Enumeration: {
    auto* List = new QComboBox;
    // The list is sorted by ordinal and may have gaps, so each item stores its ordinal for
    // ReadControl. If no name has the value's ordinal, the first item stays selected; if several
    // do, the last of them is.
    const auto Names = EnumNames(AValue.AsEnum().Type);
    for (const auto& [Name, Ordinal] : Names) {
      List->addItem(Name, Ordinal);
      if (Ordinal == AValue.AsEnum().Ordinal)
        List->setCurrentIndex(List->count() - 1);
    }
    AddLabelled(NewRow(RowHeight), List, AOptions);
    return RowHeight;
  }
  case TValueKind::Single:
  case TValueKind::Double: {
    AddLabelled(NewRow(RowHeight), NewFloatBox(AValue.AsFloat(), 6), AOptions);
    return RowHeight;
  }
  case TValueKind::StringList: {
    auto* Memo = new QPlainTextEdit(AValue.AsStringList().join(u'\n'));
    // The 8 extra pixels are the row's top and bottom margins of 4, which leaves 128 for the text
    // box.
    constexpr int Height = MemoHeight + 8;
    QWidget* Row = NewRow(Height);
    AddLabelled(Row, Memo, AOptions);
    return Height;
  }
  case TValueKind::Record:
    return Components(AValue).isEmpty() ? 0 : AddVectorRow(AValue, AOptions);
  case TValueKind::Value:
    // The row is built for the inner value; ReadControl unwraps the same way and wraps the result
    // again.
    return AddRow(AValue.AsValue(), AOptions);
  default:
    return 0;
  }
}

// The row takes ownership of AControl through its layout, so Clear destroys it too. The row is 40
// pixels high whatever the control asks for, leaving it 32 between the margins.
int TFlowChartInputRows::AddControlRow(QWidget* AControl, const TRowOptions& AOptions)
{
  AddLabelled(NewRow(RowHeight), AControl, AOptions);
  return RowHeight;
}

int TFlowChartInputRows::AddVectorRow(const TValue& AValue, const TRowOptions& AOptions)
{
  QWidget* Row = NewRow(RowHeight);
  auto* Group = new QWidget(Row);
  auto* RowLayout = new QHBoxLayout(Row);
  RowLayout->setContentsMargins(12, 4, 12, 4);
  RowLayout->addWidget(Group);
  auto* Layout = new QHBoxLayout(Group);
  Layout->setContentsMargins(0, 0, 0, 0);
  Layout->setSpacing(4);
  auto* Title = new QLabel(AOptions.Caption, Group);
  FitCaption(Title);
  Layout->addWidget(Title);
  // This local hides the function Tag, which is why the call below is written ::Tag. With the
  // caption Size, the boxes of a TPointF are tagged Size.X and Size.Y.
  const QString Tag = AOptions.TagString.isEmpty() ? AOptions.Caption : AOptions.TagString;
  for (const auto& [Letter, Component] : Components(AValue)) {
    auto* Label = new QLabel(QString(Letter));
    Label->setFixedWidth(12);
    Layout->addSpacing(4);
    Layout->addWidget(Label);
    QDoubleSpinBox* Box = NewFloatBox(Component, 4);
    // Narrow boxes without step buttons, so a point fits the side panel.
    Box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    Box->setFixedWidth(ComponentBoxWidth);
    Box->setProperty(ComponentName, QString(Letter));
    ::Tag(Box, Tag + u'.' + Letter, AOptions.TagNumber, AOptions.Enabled);
    Layout->addWidget(Box);
  }
  Layout->addStretch();
  return RowHeight;
}

void TFlowChartInputRows::FitCaption(QLabel* ALabel)
{
  // The captions share one width, wide enough for the longest, so that no
  // caption is cut and the fields line up.
  ALabel->setProperty(CaptionName, true);
  // Captions wanting 60, 90 and 80 pixels leave the shared width at 72, then 90, then 90, and the
  // second also widens the first. Only labels marked as captions are touched, so the component
  // letters keep their 12 pixels.
  const int Wanted = std::max(LabelWidth, ALabel->sizeHint().width());
  if (Wanted > FCaptionWidth) {
    FCaptionWidth = Wanted;
    for (QLabel* Caption : findChildren<QLabel*>())
      if (Caption->property(CaptionName).toBool())
        Caption->setFixedWidth(FCaptionWidth);
  }
  ALabel->setFixedWidth(FCaptionWidth);
}

// Walks the rows from top to bottom and keeps the widgets with a tag string. This skips captions
// and the inner widgets Qt creates, such as a spin box's line edit. A row needs a caption or a tag
// string to be found here.
QList<QWidget*> TFlowChartInputRows::ValueControls() const
{
  QList<QWidget*> Out;
  for (int I = 0; I < FLayout->count(); ++I)
    if (QWidget* Row = FLayout->itemAt(I)->widget())
      for (QWidget* Control : Row->findChildren<QWidget*>())
        if (!TagString(Control).isEmpty())
          Out.append(Control);
  return Out;
}

// AValue also supplies what the control lacks: the enumeration type, or a record's other
// components. A point has one box per component, so the result for one box must be passed in as
// AValue for the next.
TValue TFlowChartInputRows::ReadControl(const QWidget* AControl, const TValue& AValue)
{
  const QString Tag = TagString(AControl);
  const qsizetype Dot = Tag.indexOf(u'.');
  // Size.X gives X; without a dot the letter is empty and the Record case returns AValue.
  const QString Letter = Dot < 0 ? QString() : Tag.mid(Dot + 1);
  switch (AValue.Kind()) {
  case TValueKind::Integer:
  case TValueKind::Int64: {
    // Whole numbers come back with the other width, as the rows always did.
    auto Whole = [&](qint64 ANumber) {
      return AValue.Kind() == TValueKind::Integer ? TValue(ANumber) : TValue(qint32(ANumber));
    };
    if (const auto* Box = qobject_cast<const QSpinBox*>(AControl))
      return Whole(Box->value());
    // A fractional box a caller built for a whole number: rounded half to even.
    if (const auto* Box = qobject_cast<const QDoubleSpinBox*>(AControl))
      return Whole(static_cast<qint64>(std::nearbyint(std::clamp<double>(
        Box->value(), std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()))));
    return AValue;
  }
  case TValueKind::Char:
  case TValueKind::String:
    if (const auto* Edit = qobject_cast<const QLineEdit*>(AControl))
      return TValue(Edit->text());
    // Callers may offer a text as a choice or as several lines.
    if (const auto* List = qobject_cast<const QComboBox*>(AControl))
      return TValue(List->currentIndex() < 0 ? QString() : List->currentText());
    if (const auto* Memo = qobject_cast<const QPlainTextEdit*>(AControl))
      return TValue(Memo->toPlainText());
    return AValue;
  case TValueKind::Boolean:
    if (const auto* Check = qobject_cast<const QCheckBox*>(AControl))
      return TValue(Check->isChecked());
    return AValue;
  case TValueKind::Enumeration:
    if (const auto* List = qobject_cast<const QComboBox*>(AControl); List && List->currentIndex() >= 0) {
      // The built lists carry each name's ordinal; a list built elsewhere counts from 0.
      const QVariant Ordinal = List->currentData();
      return TValue::FromEnum(AValue.AsEnum().Type, Ordinal.isValid() ? Ordinal.toLongLong() : List->currentIndex());
    }
    // A list with nothing selected ends here too and keeps the old value, whereas a text value
    // offered as a list comes back empty.
    return AValue;
  case TValueKind::Single:
  case TValueKind::Double:
    if (const auto* Box = qobject_cast<const QDoubleSpinBox*>(AControl))
      return TValue(static_cast<float>(Box->value()));
    return AValue;
  case TValueKind::StringList:
    if (const auto* Memo = qobject_cast<const QPlainTextEdit*>(AControl)) {
      // An empty box holds no lines, not one empty line.
      const QString Text = Memo->toPlainText();
      return TValue(Text.isEmpty() ? QStringList() : Text.split(u'\n'));
    }
    return AValue;
  case TValueKind::Record:
    if (const auto* Box = qobject_cast<const QDoubleSpinBox*>(AControl); Box && Letter.size() >= 1)
      return WithComponent(AValue, Letter.front().toUpper(), static_cast<float>(Box->value()));
    return AValue;
  case TValueKind::Value:
    // The same control is read against the inner value, so the inner kind decides which control
    // fits.
    return TValue::FromValue(ReadControl(AControl, AValue.AsValue()));
  default:
    return AValue;
  }
}
