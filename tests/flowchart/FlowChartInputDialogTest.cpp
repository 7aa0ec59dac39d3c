/*
 * Tests the dialog that edits a list of values. Prepare builds the rows from captions and values,
 * ReadBack writes the controls' contents into the list, and Execute runs the dialog modally and
 * changes the list just when OK ends it. Each control carries the index of its value as a tag,
 * which keeps controls and values matched where some values have no row. The tests reach the
 * controls by widget type, in row order.
 */
#include "core/QtPrinters.h"
#include "flowchart/FlowChartInputDialog.h"
#include "flowchart/FlowChartInputRows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace InputDialogTest {
// Q_NAMESPACE and Q_ENUM_NS make the enumerator names readable at run time; the list box is
// expected to show them. They need the moc include at the end.
Q_NAMESPACE
enum class TLetter
{
  A,
  B,
  C
};
Q_ENUM_NS(TLetter)
} // namespace InputDialogTest

namespace {

// Keeps the order of the rows, so an index into the result counts the controls of that type alone,
// not the values.
template <class T>
QList<T*> Controls(const TFlowChartInputDialog& ADialog)
{
  QList<T*> Out;
  for (QWidget* Control : ADialog.Grp_Fields()->ValueControls())
    if (auto* Typed = qobject_cast<T*>(Control))
      Out.append(Typed);
  return Out;
}

// The caption label of each row, from the top.
QStringList Captions(const TFlowChartInputDialog& ADialog)
{
  // A row without a label adds nothing, so this list can be shorter than the list of controls. A
  // check box, for one, carries its caption as its own text.
  QStringList Out;
  for (QWidget* Control : ADialog.Grp_Fields()->ValueControls())
    if (auto* Label = Control->parentWidget()->findChild<QLabel*>())
      Out << Label->text();
  return Out;
}

} // namespace

TEST(InputDialog, AsksForTextsAndWritesThemBackOnOK)
{
  TFlowChartInputDialog Dialog;
  QList<TValue> Values{TValue(QStringLiteral("char-4711")), TValue(QString())};
  Dialog.Prepare(QStringLiteral("Type in character parameters ..."), {QStringLiteral("id"), QStringLiteral("name")},
                 Values);
  EXPECT_EQ(Dialog.windowTitle(), QStringLiteral("Type in character parameters ..."));
  const auto Edits = Controls<QLineEdit>(Dialog);
  ASSERT_EQ(Edits.size(), 2);
  EXPECT_EQ(Edits[0]->text(), QStringLiteral("char-4711"));
  EXPECT_EQ(TFlowChartInputRows::TagString(Edits[1]), QStringLiteral("name"));
  EXPECT_EQ(TFlowChartInputRows::TagNumber(Edits[1]), 1);
  EXPECT_EQ(Dialog.Grp_Fields()->height(), 32 + 2 * 40);

  // Execute runs modally; a click on OK from the event loop ends it.
  QTimer::singleShot(0, &Dialog, [&] {
    // The controls are looked up inside the callback, when Execute is already running, instead of
    // reusing Edits from the earlier Prepare.
    Controls<QLineEdit>(Dialog)[1]->setText(QStringLiteral("Anna"));
    Dialog.Btn_OK()->click();
  });
  ASSERT_TRUE(Dialog.Execute(QStringLiteral("t"), {QStringLiteral("id"), QStringLiteral("name")}, Values));
  EXPECT_EQ(Values[0].AsString(), QStringLiteral("char-4711"));
  EXPECT_EQ(Values[1].AsString(), QStringLiteral("Anna"));

  // After Cancel the typed text must be dropped, so the list still holds the result of the OK run.
  QTimer::singleShot(0, &Dialog, [&] {
    Controls<QLineEdit>(Dialog)[1]->setText(QStringLiteral("Bob"));
    Dialog.Btn_Cancel()->click();
  });
  EXPECT_FALSE(Dialog.Execute(QStringLiteral("t"), {QStringLiteral("id"), QStringLiteral("name")}, Values));
  EXPECT_EQ(Values[1].AsString(), QStringLiteral("Anna"));
}

TEST(InputDialog, CaptionsMissingValuesWithADash)
{
  TFlowChartInputDialog Dialog;
  Dialog.Prepare(QStringLiteral("t"), {QStringLiteral("first")}, {TValue(1), TValue(QStringLiteral("x")), TValue(2.5)});
  EXPECT_EQ(Captions(Dialog), QStringList({"first", "-", "-"}));
}

TEST(InputDialog, BuildsOneRowPerValueKind)
{
  TFlowChartInputDialog Dialog;
  QObject Other;
  const QList<TValue> Values{
    TValue(true),
    TValue::FromEnum(InputDialogTest::TLetter::B),
    TValue(qint32(7)),
    TValue(QStringList{QStringLiteral("one"), QStringLiteral("two")}),
    TValue(&Other),
    TValue(TPoint{1, 2}),
    TValue::FromValue(TValue(QStringLiteral("held"))),
  };
  Dialog.Prepare(QStringLiteral("t"), {"flag", "letter", "count", "lines", "object", "point", "held"}, Values);

  const auto Checks = Controls<QCheckBox>(Dialog);
  ASSERT_EQ(Checks.size(), 1);
  EXPECT_EQ(Checks[0]->text(), QStringLiteral("flag"));
  EXPECT_TRUE(Checks[0]->isChecked());
  const auto Lists = Controls<QComboBox>(Dialog);
  ASSERT_EQ(Lists.size(), 1);
  EXPECT_EQ(Lists[0]->count(), 3);
  EXPECT_EQ(Lists[0]->itemText(0), QStringLiteral("A"));
  EXPECT_EQ(Lists[0]->currentText(), QStringLiteral("B"));
  ASSERT_EQ(Controls<QSpinBox>(Dialog).size(), 1);
  ASSERT_EQ(Controls<QPlainTextEdit>(Dialog).size(), 1);
  EXPECT_EQ(Controls<QPlainTextEdit>(Dialog)[0]->toPlainText(), QStringLiteral("one\ntwo"));
  ASSERT_EQ(Controls<QLineEdit>(Dialog).size(), 1);
  // The tag is the index in Values, not the row number: the held text is in the fifth row but has
  // index 6, because the object and the point before it were skipped.
  EXPECT_EQ(TFlowChartInputRows::TagNumber(Controls<QLineEdit>(Dialog)[0]), 6);
  // The object and the integer point have no row.
  EXPECT_EQ(Dialog.Grp_Fields()->height(), 32 + 4 * 40 + 136);
}

TEST(InputDialog, ReadsBackEachKind)
{
  TFlowChartInputDialog Dialog;
  QObject Other;
  QList<TValue> Values{
    TValue(qint32(7)),
    TValue(qint64(8)),
    TValue(false),
    TValue::FromEnum(InputDialogTest::TLetter::A),
    TValue(1.25),
    TValue(QStringList{QStringLiteral("one")}),
    TValue(TPointF{3.5f, -2}),
    TValue(TVector3D{1, 2, 3, 4}),
    TValue(&Other),
    TValue::FromValue(TValue(QStringLiteral("held"))),
  };
  Dialog.Prepare(QStringLiteral("t"), {}, Values);

  const auto Spins = Controls<QSpinBox>(Dialog);
  ASSERT_EQ(Spins.size(), 2);
  Spins[0]->setValue(-70);
  Controls<QCheckBox>(Dialog)[0]->setChecked(true);
  Controls<QComboBox>(Dialog)[0]->setCurrentIndex(2);
  const auto Floats = Controls<QDoubleSpinBox>(Dialog);
  // The fractional box and then the components X, Y, then X, Y, Z, W.
  ASSERT_EQ(Floats.size(), 7);
  EXPECT_EQ(Floats[2]->value(), -2); // negative components are kept as they are
  for (int I = 1; I < Floats.size(); ++I)
    EXPECT_EQ(Floats[I]->width(), 44) << "component box " << I;
  Floats[0]->setValue(-0.5);
  Floats[5]->setValue(30);
  Controls<QPlainTextEdit>(Dialog)[0]->setPlainText(QStringLiteral("a\nb"));
  Controls<QLineEdit>(Dialog)[0]->setText(QStringLiteral("changed"));

  Dialog.ReadBack(Values);
  // The kind read back need not be the one put in: the qint32 returns as Int64, the qint64 as
  // Integer and the double as Single. Code using the result should not rely on the original kind.
  EXPECT_EQ(Values[0].Kind(), TValueKind::Int64);
  EXPECT_EQ(Values[0].AsInt64(), -70);
  EXPECT_EQ(Values[1].Kind(), TValueKind::Integer);
  EXPECT_EQ(Values[1].AsInteger(), 8);
  EXPECT_TRUE(Values[2].AsBoolean());
  EXPECT_EQ(Values[3], TValue::FromEnum(InputDialogTest::TLetter::C));
  EXPECT_EQ(Values[4].Kind(), TValueKind::Single);
  // -0.5 has an exact binary form, so this comparison holds in single precision too.
  EXPECT_EQ(Values[4].AsFloat(), -0.5);
  EXPECT_EQ(Values[5].AsStringList(), QStringList({"a", "b"}));
  EXPECT_EQ(Values[6].AsRecord<TPointF>(), (TPointF{3.5f, -2}));
  EXPECT_EQ(Values[7].AsRecord<TVector3D>(), (TVector3D{1, 2, 30, 4}));
  // A value without a row passes through ReadBack unchanged.
  EXPECT_EQ(Values[8].AsObject(), &Other);
  // The text was edited inside its wrapper, and the wrapper has to be there again afterwards.
  EXPECT_EQ(Values[9].Kind(), TValueKind::Value);
  EXPECT_EQ(Values[9].AsValue().AsString(), QStringLiteral("changed"));
}

#include "FlowChartInputDialogTest.moc"
