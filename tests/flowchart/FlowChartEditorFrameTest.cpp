/*
 * Checks, through GoogleTest, how the property editor frame turns a QObject's properties into rows
 * of controls and writes them back. Small QObject classes with known default values serve as
 * subjects. A test loads one into the fixture's editor, finds the controls by their tags, changes
 * them as a user would, then calls Apply or clicks its button and compares the object's members.
 * Lambdas assigned to the editor's hooks record the calls or take over a row, so the order of
 * calls and their arguments can be compared too. The last test shows the window, because wheel
 * handling depends on real focus and scrolling.
 */
#include "core/QtPrinters.h"
#include "core/UnhandledError.h"
#include "flowchart/FlowChartEditorFrame.h"
#include "flowchart/FlowChartInputRows.h"
#include "flowchart/FlowChartPattern.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <gtest/gtest.h>

namespace EditorTest {
// Together with Q_ENUM_NS this gives the enum a meta-object, through which the enumerator names
// can be read at run time; the first test expects the text "Medium" in the combo box.
Q_NAMESPACE
enum class TShade
{
  Light,
  Medium,
  Dark
};
Q_ENUM_NS(TShade)
} // namespace EditorTest

using EditorTest::TShade;

// Ident has a READ accessor and no WRITE or MEMBER, which makes it read-only to the meta-object
// system. Putting it in a base class also lets the tests see where inherited properties land in
// the row order.
class TEditedBase : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString Ident READ Ident)

public:
  QString Ident() const { return QStringLiteral("thing-1"); }
};

// Four writable properties of its own, a read-only one inherited.
class TEditedThing : public TEditedBase
{
  Q_OBJECT
  Q_PROPERTY(QString Name MEMBER Name)
  Q_PROPERTY(int Count MEMBER Count)
  Q_PROPERTY(bool Active MEMBER Active)
  Q_PROPERTY(EditorTest::TShade Shade MEMBER Shade)

public:
  // The tests compare against these defaults, so changing one means changing the expectations.
  // Medium is the enum's second value, hence index 1 in the wheel test.
  QString Name = QStringLiteral("Anna");
  int Count = 3;
  bool Active = false;
  TShade Shade = TShade::Medium;
};

// Covers kinds that need more than one plain control or a conversion: a point with components, a
// float, a list of lines, and a TValue whose content decides its row.
class TEditedShape : public QObject
{
  Q_OBJECT
  Q_PROPERTY(TPoint3D Spot MEMBER Spot)
  Q_PROPERTY(float Scale MEMBER Scale)
  Q_PROPERTY(QStringList Lines MEMBER Lines)
  Q_PROPERTY(TValue Held MEMBER Held)

public:
  // Three different components, so a mix-up of X, Y and Z would show.
  TPoint3D Spot{1, 2, 3};
  float Scale = -2.5f;
  QStringList Lines;
  TValue Held{QStringLiteral("held")};
};

// Kinds without a row of their own.
class TEditedLinks : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QObject* Link MEMBER Link)
  Q_PROPERTY(TMatrix Turn MEMBER Turn)

public:
  QObject* Link = nullptr;
  TMatrix Turn;
};

// The declaration order matters: First is written before Initial, so a failure on Initial shows
// what happens to properties already written.
class TEditedLetters : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString First MEMBER First)
  Q_PROPERTY(QChar Initial MEMBER Initial)

public:
  QString First = QStringLiteral("a");
  QChar Initial = u'z';
};

namespace {

// The editor sits in a host that is never shown, so showing it opens no window.
class EditorFrame : public testing::Test
{
protected:
  // Returns the first control carrying the tag, cast to T. The result is null both when no control
  // has the tag and when it has another type, so a null check also proves which kind of control
  // was built.
  template <class T>
  T* Control(const QString& ATag) const
  {
    for (QWidget* Control : Editor->Grp_Fields()->ValueControls())
      if (TFlowChartInputRows::TagString(Control) == ATag)
        return qobject_cast<T*>(Control);
    return nullptr;
  }

  // Lists the tags in the order ValueControls gives them, which is the reverse of the order in
  // which the rows were added.
  QStringList Tags() const
  {
    QStringList Out;
    for (QWidget* Control : Editor->Grp_Fields()->ValueControls())
      Out << TFlowChartInputRows::TagString(Control);
    return Out;
  }

  // Host must stay declared before Editor, whose initializer passes it as parent. As the parent,
  // Host also deletes the editor, so the fixture needs no cleanup.
  QWidget Host;
  TFlowChartEditorFrame* Editor = new TFlowChartEditorFrame(&Host);
};

} // namespace

TEST_F(EditorFrame, ShowsOneRowPerPropertyAndWritesBackTheWritableOnes)
{
  TEditedThing Thing;
  QStringList Saved;
  // The hook leaves its last argument, the handled flag, untouched, so the frame still does the
  // writing itself.
  Editor->OnControlSave = [&](QObject*, QWidget*, const QString& AName, const QString&, TValueKind, QMetaType,
                              const QMetaProperty&, const TValue&, bool&) { Saved << AName; };
  Editor->LoadInstance(&Thing);

  // Own properties first, then the ancestor's; each new row goes above the earlier ones.
  EXPECT_EQ(Tags(), QStringList({"Ident", "Shade", "Active", "Count", "Name"}));
  // The group is 32 high without rows and each standard row adds 40, so five rows give 232.
  EXPECT_EQ(Editor->Grp_Fields()->height(), 32 + 5 * 40);
  ASSERT_TRUE(Control<QLineEdit>("Name"));
  EXPECT_EQ(Control<QLineEdit>("Name")->text(), QStringLiteral("Anna"));
  EXPECT_EQ(Control<QLineEdit>("Name")->parentWidget()->findChild<QLabel*>()->text(), QStringLiteral("Name"));
  // A tag number of -1 marks a control that stands for the whole property.
  EXPECT_EQ(TFlowChartInputRows::TagNumber(Control<QLineEdit>("Name")), -1);
  ASSERT_TRUE(Control<QSpinBox>("Count"));
  EXPECT_EQ(Control<QSpinBox>("Count")->value(), 3);
  ASSERT_TRUE(Control<QCheckBox>("Active"));
  EXPECT_EQ(Control<QCheckBox>("Active")->text(), QStringLiteral("Active"));
  ASSERT_TRUE(Control<QComboBox>("Shade"));
  EXPECT_EQ(Control<QComboBox>("Shade")->currentText(), QStringLiteral("Medium"));
  ASSERT_TRUE(Control<QLineEdit>("Ident"));
  EXPECT_EQ(Control<QLineEdit>("Ident")->text(), QStringLiteral("thing-1"));
  EXPECT_FALSE(Control<QLineEdit>("Ident")->isEnabled());
  EXPECT_TRUE(Control<QLineEdit>("Name")->isEnabled());

  Control<QLineEdit>("Name")->setText(QStringLiteral("Bob"));
  Control<QSpinBox>("Count")->setValue(-7);
  Control<QCheckBox>("Active")->setChecked(true);
  Control<QComboBox>("Shade")->setCurrentIndex(2);
  // setText works on a disabled control too, so the row now differs from the object. Its absence
  // from Saved below shows that Apply skips it.
  Control<QLineEdit>("Ident")->setText(QStringLiteral("changed"));
  Editor->Btn_Apply()->click();

  EXPECT_EQ(Thing.Name, QStringLiteral("Bob"));
  EXPECT_EQ(Thing.Count, -7);
  EXPECT_TRUE(Thing.Active);
  EXPECT_EQ(Thing.Shade, TShade::Dark);
  // Written in property order; the disabled read-only row is never offered for writing.
  EXPECT_EQ(Saved, QStringList({"Name", "Count", "Active", "Shade"}));
}

TEST_F(EditorFrame, LoadingShowsTheFrameAndApplyingHidesIt)
{
  TEditedThing Thing;
  TFlowChartPattern Pattern;
  Pattern.SetInstance(&Thing);
  QList<std::pair<QObject*, TFlowChartPattern*>> Edits, Applies;
  Editor->OnEdit = [&](QObject* AItem, TFlowChartPattern* AUIElement) { Edits.append({AItem, AUIElement}); };
  Editor->OnApply = [&](QObject* AItem, TFlowChartPattern* AUIElement) { Applies.append({AItem, AUIElement}); };

  // Hidden explicitly first, so the check below can only pass if LoadItem shows the frame.
  // isHidden reports the widget's own flag and works although the host is not on screen, where
  // isVisible would stay false.
  Editor->hide();
  Editor->LoadItem(&Pattern);
  EXPECT_FALSE(Editor->isHidden());
  EXPECT_EQ(Editor->UIElement(), &Pattern);
  Editor->Apply();
  EXPECT_TRUE(Editor->isHidden());
  EXPECT_EQ(Editor->UIElement(), &Pattern);
  EXPECT_EQ(Tags().size(), 5); // the rows stay until the next load

  // Loading an object directly drops the pattern of the previous load, so the second recorded pair
  // holds a null pattern.
  Editor->LoadInstance(&Thing);
  EXPECT_EQ(Editor->UIElement(), nullptr);
  Editor->Apply();
  using TCall = std::pair<QObject*, TFlowChartPattern*>;
  EXPECT_EQ(Edits, QList<TCall>({{&Thing, &Pattern}, {&Thing, nullptr}}));
  EXPECT_EQ(Applies, Edits);

  // Loading nothing hides the frame and builds nothing; so does a pattern without instance.
  Editor->show();
  Editor->LoadInstance(nullptr);
  EXPECT_TRUE(Editor->isHidden());
  EXPECT_TRUE(Tags().isEmpty());
  Pattern.SetInstance(nullptr);
  Editor->show();
  Editor->LoadItem(&Pattern);
  EXPECT_TRUE(Editor->isHidden());
  // Still two calls: neither of the empty loads reported an edit.
  EXPECT_EQ(Edits.size(), 2);

  // Apply after the loaded object is gone clears the rows and reports nothing.
  auto* Gone = new TEditedThing;
  // The object dies between load and Apply, so the frame has to notice that it is gone instead of
  // using the old pointer.
  Editor->LoadInstance(Gone);
  delete Gone;
  Editor->Apply();
  EXPECT_TRUE(Tags().isEmpty());
  EXPECT_EQ(Applies.size(), 2);
}

TEST_F(EditorFrame, HooksReplaceRowsAndWriteBacks)
{
  TEditedThing Thing;
  struct TCall
  {
    QString Name;
    TValueKind Kind;
    bool Writable;
    bool operator==(const TCall&) const = default;
  };
  QList<TCall> Loads;
  // The name is chosen from a list; the count is written back by the hook itself.
  Editor->OnControlLoad = [&](TFlowChartInputRows* AParent, QObject* AItem, const QString& AName, QMetaType,
                              TValueKind AKind, const TValue& AValue, bool AIsWritable, bool& AHandled) -> float {
    EXPECT_EQ(AItem, &Thing);
    Loads.append({AName, AKind, AIsWritable});
    if (AName != u"Name")
      return 0;
    auto* List = new QComboBox;
    List->addItems({QString(), QStringLiteral("Anna"), QStringLiteral("Bob")});
    List->setCurrentText(AValue.AsString());
    AParent->AddControlRow(List, {AName, AName, -1, AIsWritable});
    AHandled = true;
    return 55;
  };
  QStringList Saved;
  int CountBoxSeen = 0;
  Editor->OnControlSave = [&](QObject*, QWidget* ACtrl, const QString& AName, const QString& ASubName, TValueKind,
                              QMetaType, const QMetaProperty&, const TValue& AValue, bool& AHandled) {
    Saved << AName;
    EXPECT_TRUE(ASubName.isEmpty());
    // AValue is still the 3 from the object while the box already holds 9. Setting AHandled stops
    // the frame's own write, so Count stays 3 after Apply.
    if (AName == u"Count") {
      EXPECT_EQ(AValue.AsInteger(), 3);
      CountBoxSeen = qobject_cast<QSpinBox*>(ACtrl)->value();
      AHandled = true;
    }
  };
  Editor->LoadInstance(&Thing);

  EXPECT_EQ(Loads, QList<TCall>({{"Name", TValueKind::String, true},
                                 {"Count", TValueKind::Integer, true},
                                 {"Active", TValueKind::Boolean, true},
                                 {"Shade", TValueKind::Enumeration, true},
                                 {"Ident", TValueKind::String, false}}));
  // Four standard rows and the hook's 55 in place of the fifth: 32 + 160 + 55 = 247.
  EXPECT_EQ(Editor->Grp_Fields()->height(), 32 + 4 * 40 + 55);
  EXPECT_EQ(Control<QLineEdit>("Name"), nullptr);
  ASSERT_TRUE(Control<QComboBox>("Name"));
  EXPECT_EQ(Control<QComboBox>("Name")->currentText(), QStringLiteral("Anna"));

  Control<QComboBox>("Name")->setCurrentText(QStringLiteral("Bob"));
  Control<QSpinBox>("Count")->setValue(9);
  Editor->Apply();
  EXPECT_EQ(Thing.Name, QStringLiteral("Bob"));
  EXPECT_EQ(Thing.Count, 3);
  EXPECT_EQ(CountBoxSeen, 9);
  EXPECT_EQ(Saved, QStringList({"Name", "Count", "Active", "Shade"}));

  // A list without a selection writes the empty text.
  Editor->LoadInstance(&Thing);
  // Index -1 clears the selection. Name holds "Bob" at this point, so the empty result must come
  // from the write.
  Control<QComboBox>("Name")->setCurrentIndex(-1);
  Editor->Apply();
  EXPECT_EQ(Thing.Name, QString());
}

TEST_F(EditorFrame, ReadsHookControlsByThePropertyKind)
{
  // A fractional box for a whole number rounds halves to even; a plain list
  // for an enumeration selects by position.
  struct TCase
  {
    double Typed;
    int Count;
  };
  // The cases tell the rounding rules apart: rounding halves away from zero would give 3 for 2.5
  // and -1 for -0.5, and truncation would give 3 for 3.5 and 7 for 7.6.
  for (const TCase& Case : {TCase{2.5, 2}, TCase{3.5, 4}, TCase{-0.5, 0}, TCase{7.6, 8}}) {
    TEditedThing Thing;
    Editor->OnControlLoad = [&](TFlowChartInputRows* AParent, QObject*, const QString& AName, QMetaType, TValueKind,
                                const TValue&, bool, bool& AHandled) -> float {
      QWidget* Control = nullptr;
      if (AName == u"Count") {
        auto* Box = new QDoubleSpinBox;
        // The range has to be set before the value, because the box's default minimum of 0 would
        // turn -0.5 into 0 before Apply saw it.
        Box->setRange(-10, 10);
        Box->setValue(Case.Typed);
        Control = Box;
      } else if (AName == u"Shade") {
        auto* List = new QComboBox;
        // None of these texts is an enumerator name, so Dark can only be reached through index 2.
        List->addItems({QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")});
        List->setCurrentIndex(2);
        Control = List;
      } else {
        return 0;
      }
      AHandled = true;
      return static_cast<float>(AParent->AddControlRow(Control, {AName, AName}));
    };
    Editor->LoadInstance(&Thing);
    Editor->Apply();
    EXPECT_EQ(Thing.Count, Case.Count) << Case.Typed;
    EXPECT_EQ(Thing.Shade, TShade::Dark);
  }
}

TEST_F(EditorFrame, KindsWithoutARowGoToTheUnknownTypeHook)
{
  TEditedLinks Links;
  Editor->LoadInstance(&Links);
  // Without a hook, such properties add neither a row nor any height.
  EXPECT_EQ(Editor->Grp_Fields()->height(), 32);
  EXPECT_TRUE(Tags().isEmpty());

  QStringList Unknown;
  Editor->OnUnknownType = [&](QObject*, const QString& AName, QMetaType AType, TValueKind AKind, const TValue&,
                              bool AIsWritable) -> float {
    EXPECT_TRUE(AIsWritable);
    Unknown << AName + u':' + QString::fromLatin1(AType.name()) + u':' + QString::number(int(AKind));
    // A control for a property the object does not have is left alone on Apply.
    Editor->Grp_Fields()->AddControlRow(new QLineEdit(QStringLiteral("x")), {AName, QStringLiteral("Missing")});
    // The returned height is added to the group for each property, giving 32 + 20 = 52.
    return 10;
  };
  bool SaveCalled = false;
  Editor->OnControlSave = [&](QObject*, QWidget*, const QString&, const QString&, TValueKind, QMetaType,
                              const QMetaProperty&, const TValue&, bool&) { SaveCalled = true; };
  Editor->LoadInstance(&Links);
  EXPECT_EQ(Unknown, QStringList({QStringLiteral("Link:QObject*:%1").arg(int(TValueKind::Object)),
                                  QStringLiteral("Turn:TMatrix:%1").arg(int(TValueKind::Record))}));
  EXPECT_EQ(Editor->Grp_Fields()->height(), 32 + 2 * 10);
  Editor->Apply();
  EXPECT_FALSE(SaveCalled);
  EXPECT_TRUE(Editor->isHidden());
}

TEST_F(EditorFrame, EditsPointsFloatsListsAndHeldValues)
{
  TEditedShape Shape;
  QList<TValueKind> HeldKinds;
  // Only observes: it returns 0 and leaves the handled flag alone, so the standard rows are built.
  Editor->OnControlLoad = [&](TFlowChartInputRows*, QObject*, const QString& AName, QMetaType, TValueKind AKind,
                              const TValue&, bool, bool&) -> float {
    if (AName == u"Held")
      HeldKinds << AKind;
    return 0;
  };
  Editor->LoadInstance(&Shape);
  // A held value gets the row of what it holds, offered to the hook at both levels.
  EXPECT_EQ(HeldKinds, QList<TValueKind>({TValueKind::Value, TValueKind::String}));
  // Four properties, of which three take a standard row and one a taller row of 136, 288 in all.
  EXPECT_EQ(Editor->Grp_Fields()->height(), 32 + 3 * 40 + 136);
  // A component's control is tagged with the property name, a dot and the component name.
  ASSERT_TRUE(Control<QDoubleSpinBox>("Spot.Y"));
  ASSERT_TRUE(Control<QDoubleSpinBox>("Scale"));
  ASSERT_TRUE(Control<QLineEdit>("Held"));
  EXPECT_EQ(Control<QDoubleSpinBox>("Spot.Y")->value(), 2);
  // Negative fractions are shown and kept, not limited to the smallest positive number.
  EXPECT_EQ(Control<QDoubleSpinBox>("Scale")->value(), -2.5);
  EXPECT_EQ(Control<QLineEdit>("Held")->text(), QStringLiteral("held"));

  // 20.5 and -4.25 are exact in binary, so the values survive the step from double to float and
  // can be compared for equality.
  Control<QDoubleSpinBox>("Spot.Y")->setValue(20.5);
  Control<QDoubleSpinBox>("Scale")->setValue(-4.25);
  Control<QLineEdit>("Held")->setText(QStringLiteral("new"));
  Editor->Apply();

  EXPECT_EQ(Shape.Spot, (TPoint3D{1, 20.5f, 3}));
  EXPECT_EQ(Shape.Scale, -4.25f);
  EXPECT_EQ(Shape.Held, TValue(QStringLiteral("new")));
  // An empty list comes back empty, not as one empty line.
  EXPECT_TRUE(Shape.Lines.isEmpty());
}

TEST_F(EditorFrame, WriterErrorsLeaveEarlierPropertiesWritten)
{
  TEditedLetters Letters;
  bool Applied = false;
  Editor->OnApply = [&](QObject*, TFlowChartPattern*) { Applied = true; };
  Editor->LoadInstance(&Letters);
  Control<QLineEdit>("First")->setText(QStringLiteral("b"));
  // Three characters cannot become a single QChar, so this write throws. The exception leaves
  // Apply before it calls OnApply or hides the frame, and First keeps its new value because
  // nothing is rolled back.
  Control<QLineEdit>("Initial")->setText(QStringLiteral("two"));
  EXPECT_THROW(Editor->Apply(), EInvalidCast);
  EXPECT_EQ(Letters.First, QStringLiteral("b"));
  EXPECT_EQ(Letters.Initial, QChar(u'z'));
  EXPECT_FALSE(Applied);
  EXPECT_FALSE(Editor->isHidden());

  // The button's click reports the error instead of letting it cross the slot.
  QString Reported;
  SetUnhandledErrorHandler([&](const QString& AMessage) { Reported = AMessage; });
  Editor->Btn_Apply()->click();
  // The handler captures the local Reported by reference and is not part of the fixture, so it
  // must be removed before the test ends.
  SetUnhandledErrorHandler({});
  EXPECT_FALSE(Reported.isEmpty());
}

namespace {

// One notch of the wheel turned towards the user over the middle of
// AControl, delivered as the platform delivers it.
void TurnWheel(QWidget* AControl)
{
  const QPointF At(AControl->width() / 2.0, AControl->height() / 2.0);
  // The angle delta counts eighths of a degree: 120 is 15 degrees, the usual single notch, and the
  // minus sign turns it towards the user.
  QWheelEvent Wheel(At, AControl->mapToGlobal(At), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  // Straight to the application: sendEvent would mark it as made by the
  // program, and the application hands only the platform's wheel on to the
  // parents of a control that ignores it.
  QSpontaneKeyEvent::setSpontaneous(&Wheel);
  QApplication::instance()->notify(AControl, &Wheel);
}

} // namespace

TEST_F(EditorFrame, TheWheelChangesOnlyAFieldWithTheFocusAndElseScrolls)
{
  TEditedThing Thing;
  // Five rows make the group 232 high, more than the 160 given here, so the scroll box has
  // something to scroll.
  Host.resize(320, 160);
  Editor->resize(320, 160);
  Editor->LoadInstance(&Thing);
  Host.show();
  // A widget has keyboard focus only in the active window, so the focus checks below need the host
  // shown and active first.
  QApplication::setActiveWindow(&Host);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Host));
  QScrollBar* Scroll = Editor->VertScrollBox()->verticalScrollBar();
  ASSERT_GT(Scroll->maximum(), 0) << "the rows must not fit for the test to mean anything";

  auto* Count = Control<QSpinBox>("Count");
  auto* Shade = Control<QComboBox>("Shade");
  ASSERT_TRUE(Count && Shade);
  for (QWidget* Field : {static_cast<QWidget*>(Count), static_cast<QWidget*>(Shade)}) {
    SCOPED_TRACE(TFlowChartInputRows::TagString(Field).toStdString());
    // Back to the top on each pass; otherwise the scrolling caused by the first field would
    // satisfy the check for the second.
    Scroll->setValue(0);
    // Parks the focus on the button, so neither field has it when the wheel turns.
    Editor->Btn_Apply()->setFocus();
    TurnWheel(Field);
    EXPECT_EQ(Count->value(), 3);
    EXPECT_EQ(Shade->currentIndex(), 1);
    EXPECT_GT(Scroll->value(), 0) << "the panel scrolls instead";
    EXPECT_FALSE(Field->hasFocus()) << "the wheel does not take the focus";
  }

  // A field the user is typing in takes the wheel.
  Scroll->setValue(0);
  Count->setFocus();
  ASSERT_TRUE(Count->hasFocus());
  TurnWheel(Count);
  // Only a change from the starting value is required, not a particular step or direction.
  EXPECT_NE(Count->value(), 3);
  Shade->setFocus();
  TurnWheel(Shade);
  EXPECT_NE(Shade->currentIndex(), 1);
}

#include "FlowChartEditorFrameTest.moc"
