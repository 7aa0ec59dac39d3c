/*
 * Drives the translation panel and the parameter panel of a dialogue editor and checks that grid
 * and element map stay in step. The fixture builds one small dialogue, shows both panels, and
 * queues replies in a scripted dialog service that stands in for message boxes and prompts. Tests
 * load an element, act through button handlers, selection changes or real cell editors, then
 * compare grid and map as ordered lists of pairs. Replies have to be queued before the action that
 * asks for them, and teardown fails on leftovers and on recorded Qt warnings.
 */
#include "authoring/DialogueParametersFrame.h"
#include "authoring/DialogueTranslationFrame.h"

#include "GridTyping.h"
#include "ScriptedDialogService.h"
#include "ExpectThrow.h"
#include "core/QtPrinters.h"
#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {

using TRows = QList<QPair<QString, QString>>;

// The tail of both the remove and the clear question. Tests compare whole strings, so spelling and
// line break must match what the panels ask.
const QString Caution = QStringLiteral("\r\n(Caution changes will be immediatly applied!)");

// Needs an item in both cells of each row, because item() returns null for a cell that was never
// filled.
TRows GridRows(const QTableWidget* AGrid)
{
  TRows Rows;
  for (int Row = 0; Row < AGrid->rowCount(); ++Row)
    Rows.append({AGrid->item(Row, 0)->text(), AGrid->item(Row, 1)->text()});
  return Rows;
}

// Keeps the map's own iteration order, so comparing two results checks the order of entries as
// well as their content.
TRows TextRows(const TVeltrixLanguageMap* AMap)
{
  TRows Rows;
  for (const auto& [Key, Text] : *AMap)
    Rows.append({Key, Text});
  return Rows;
}

// The marker keeps a missing key apart from a key whose text is empty.
QString TextOf(const TVeltrixLanguageMap* AMap, const QString& AKey)
{
  const QString* Text = AMap->Find(AKey);
  return Text ? *Text : QStringLiteral("<absent>");
}

// The kind of a value is lost here: the integer 42 and the string "42" both read "42". Tests that
// care about the kind ask GetParameter for it.
TRows ParameterRows(const TVeltrixParametersMap* AMap)
{
  TRows Rows;
  for (const auto& [Name, Value] : *AMap)
    Rows.append({Name, Value.AsString()});
  return Rows;
}

// Changes a cell's text without the grid noticing, as a user's typing does
// before the editor closes.
void SetQuietly(QTableWidget* AGrid, int ARow, int AColumn, const QString& AText)
{
  // Blocked until the function returns, so the grid sends no change notification and nothing is
  // written back yet.
  const QSignalBlocker Quiet(AGrid);
  AGrid->item(ARow, AColumn)->setText(AText);
}

// Qt's warnings while a test runs: an item view warns when rows are rebuilt
// under an open cell editor.
QStringList GWarnings;

// Has to be a free function with a global list behind it, since Qt takes a plain function pointer
// as its handler. Messages are not passed on to the previous handler.
void RecordWarning(QtMsgType AType, const QMessageLogContext&, const QString& AMessage)
{
  // The offscreen platform's note about size hints is no fault of ours.
  if (AType >= QtWarningMsg && !AMessage.contains(QStringLiteral("propagateSizeHints")))
    GWarnings.append(AMessage);
}

// Fixture with one item (three texts, two parameters), one event with a single text, and a
// character. Neither panel is bound to an element at the start; each test loads what it needs.
class TDialogueGrids : public testing::Test
{
protected:
  void SetUp() override
  {
    // The list is global and outlives a test, so it is emptied before the handler goes in. The
    // panels are built before this point, so only warnings from here on are recorded.
    GWarnings.clear();
    FPreviousHandler = qInstallMessageHandler(RecordWarning);
    Item->SetIdent(QStringLiteral("greeting"));
    // An ascending sort by key would give "*", "de-de", "en-us", so a grid sorted that way would
    // fail the order checks. Tests also count on these places: row 0 is "en-us", row 1 "de-de",
    // row 2 "*".
    Item->Text()->Add(QStringLiteral("en-us"), QStringLiteral("Hello"));
    Item->Text()->Add(QStringLiteral("de-de"), QStringLiteral("Hallo"));
    Item->Text()->Add(QStringLiteral("*"), QStringLiteral("Hi"));
    // Shares the key "en-us" with the item but has another text, so mixing up the two maps shows.
    Event->Data()->Add(QStringLiteral("en-us"), QStringLiteral("intro.png"));
    // One integer beside one string, so that a conversion to text on write-back can be noticed.
    Item->AddParameter(QStringLiteral("count"), TValue(qint32(42)));
    Item->AddParameter(QStringLiteral("mood"), TValue(QStringLiteral("calm")));
    for (QWidget* Frame : {static_cast<QWidget*>(&Translations), static_cast<QWidget*>(&Parameters)}) {
      // Size and visibility matter: tests read button positions and the panel height, and click at
      // the place where a cell is drawn.
      Frame->resize(500, 480);
      Frame->show();
    }
  }

  void TearDown() override
  {
    // The handler is put back before the checks, so it is restored whether or not they fail.
    qInstallMessageHandler(FPreviousHandler);
    EXPECT_EQ(GWarnings, QStringList());
    // An unused reply means that the panel skipped a question the test expected.
    EXPECT_TRUE(Service.Answers.empty()) << "a scripted answer was not asked for";
    EXPECT_TRUE(Service.Queries.empty()) << "a scripted prompt was not asked for";
  }

  QtMessageHandler FPreviousHandler = nullptr;
  TScriptedDialogService Service;
  // The order of these members matters. Each pointer below is obtained through the one before it,
  // and the panels come last so that they are destroyed before the system whose elements they
  // show.
  std::unique_ptr<TVeltrixDialogueSystem> System = std::make_unique<TVeltrixDialogueSystem>();
  TVeltrixDialogue* Dialogue = System->Dialogues()->AddDialogue();
  TVeltrixDialogueItem* Item = Dialogue->Items()->AddItem();
  TVeltrixDialogueItemEvent* Event = Item->Events()->AddEvent();
  TVeltrixDialogueCharacter* Character = Dialogue->Characters()->AddCharacter();
  TVeltrixDialogueTranslationFrame Translations;
  TVeltrixDialogueParametersFrame Parameters;

  // The flows both grids share, seen through either one bound to Item.
  struct TTwin
  {
    const char* Name;
    TVeltrixDialogueMapGridFrame* Frame;
    std::function<void()> Load;
    // Reads the element anew on each call and returns a copy, so a result kept from before an
    // action stays as a snapshot.
    std::function<TRows()> Map;
    QString Thing; // as the questions name it
  };

  // Translations come first and parameters second; the test for repeated keys indexes its expected
  // messages in this order.
  QList<TTwin> Twins()
  {
    return {
      {"translations", &Translations, [this] { Translations.LoadTranslations(Item); },
       [this] { return TextRows(Item->Text()); }, QStringLiteral("translation")},
      {"parameters", &Parameters, [this] { Parameters.LoadParameters(Item); },
       [this] { return ParameterRows(Item->Parameters()); }, QStringLiteral("parameter")},
    };
  }
};

} // namespace

TEST_F(TDialogueGrids, PanelsCarryTheirTitlesColumnsAndButtons)
{
  struct TCase
  {
    TVeltrixDialogueMapGridFrame* Frame;
    QString Title;
    QString KeyColumn;
  };
  for (const TCase& Case : {TCase{&Translations, "Translations", "LANGUAGE"},
                            TCase{&Parameters, "Parameters", "NAME"}}) {
    SCOPED_TRACE(Case.Title.toStdString());
    EXPECT_EQ(Case.Frame->Header()->text(), Case.Title);
    EXPECT_EQ(Case.Frame->Grid()->horizontalHeaderItem(0)->text(), Case.KeyColumn);
    EXPECT_EQ(Case.Frame->Grid()->horizontalHeaderItem(1)->text(), QStringLiteral("VALUE"));
    EXPECT_EQ(Case.Frame->Grid()->rowCount(), 0);
    // The height given in SetUp holds, so the panel's content does not force it to be taller.
    EXPECT_EQ(Case.Frame->height(), 480);
    // Add and Remove on the left of the bar, Refresh and then Clear on its right.
    QList<QToolButton*> Buttons{Case.Frame->Btn_Add(), Case.Frame->Btn_Remove(), Case.Frame->Btn_Refresh(),
                                Case.Frame->Btn_Clear()};
    const QStringList Texts{"Add", "Remove", "Refresh", "Clear"};
    for (int I = 0; I < Buttons.size(); ++I) {
      EXPECT_EQ(Buttons[I]->text(), Texts[I]);
      if (I > 0) {
        EXPECT_GT(Buttons[I]->x(), Buttons[I - 1]->x()) << Texts[I].toStdString();
      }
    }
    // Refresh starts more than 100 pixels right of Remove's left edge, which shows the gap between
    // the two button groups.
    EXPECT_GT(Case.Frame->Btn_Refresh()->x() - Case.Frame->Btn_Remove()->x(), 100);
  }
  // The panel's own accessor and the shared one must return the same grid.
  EXPECT_EQ(Translations.Grd_Translations(), Translations.Grid());
  EXPECT_EQ(Parameters.Grd_Parameters(), Parameters.Grid());
}

TEST_F(TDialogueGrids, LoadingShowsTheElementsMapInItsOrder)
{
  Translations.LoadTranslations(Item);
  EXPECT_EQ(GridRows(Translations.Grid()), TextRows(Item->Text()));
  Translations.LoadTranslations(Event);
  EXPECT_EQ(GridRows(Translations.Grid()), (TRows{{"en-us", "intro.png"}}));
  // Characters and dialogues have no translations; nothing is unbound.
  for (TVeltrixDialogueCustomItem* NoTexts : QList<TVeltrixDialogueCustomItem*>{Character, Dialogue, nullptr}) {
    Translations.LoadTranslations(NoTexts);
    EXPECT_EQ(Translations.Grid()->rowCount(), 0);
    // The element is bound even when it has nothing to show, and null is taken as well.
    EXPECT_EQ(Translations.Item(), NoTexts);
  }
  // Typed parameters read as their text form.
  Parameters.LoadParameters(Item);
  EXPECT_EQ(GridRows(Parameters.Grid()), (TRows{{"count", "42"}, {"mood", "calm"}}));
  EXPECT_FALSE(Translations.IsUpdating());
  EXPECT_FALSE(Parameters.IsUpdating());
}

TEST_F(TDialogueGrids, AddingAKeyTwiceKeepsOneRowWithTheSecondText)
{
  const QString Caption = QStringLiteral("Type in language code (f.e. \"en-us\") ...");
  for (TVeltrixDialogueCustomItem* Element : QList<TVeltrixDialogueCustomItem*>{Item, Event}) {
    SCOPED_TRACE(Element->metaObject()->className());
    Translations.LoadTranslations(Element);
    for (const char* Text : {"first", "second"})
      Service.Queries.push_back([Text](QStringList& AValues) {
        // The prompt opens with "en-us" and an empty text both times, so the previous answer is
        // not offered again.
        EXPECT_EQ(AValues, (QStringList{"en-us", ""}));
        AValues = QStringList{"en-us", QString::fromLatin1(Text)};
        return true;
      });
    Translations.Btn_AddClick();
    Translations.Btn_AddClick();
    const TRows Rows = GridRows(Translations.Grid());
    EXPECT_EQ(Rows.count({"en-us", "second"}), 1);
    // "en-us" is already in both maps, so adding it replaces the text and the sizes stay at three
    // and one.
    EXPECT_EQ(Rows.size(), Element == Item ? 3 : 1);
  }
  // The replaced entry also keeps its place at the front.
  EXPECT_EQ(TextRows(Item->Text()).first(), (QPair<QString, QString>{"en-us", "second"}));
  EXPECT_EQ(TextOf(Event->Data(), QStringLiteral("en-us")), QStringLiteral("second"));
  // Two elements with two additions each make four prompts.
  EXPECT_EQ(Service.Prompts, QStringList(4, Caption));

  // A parameter added over a typed one is stored as text; a cancelled prompt changes nothing.
  Parameters.LoadParameters(Item);
  Service.Queries.push_back([](QStringList& AValues) {
    EXPECT_EQ(AValues, (QStringList{"param1", ""}));
    AValues = QStringList{"count", "7"};
    return true;
  });
  // Changes the values and still returns false, so the panel has to go by the return value and not
  // by what the list holds.
  Service.Queries.push_back([](QStringList& AValues) {
    AValues = QStringList{"mood", "angry"};
    return false;
  });
  Parameters.Btn_AddClick();
  Parameters.Btn_AddClick();
  EXPECT_EQ(Service.Prompts.last(), QStringLiteral("Type in parameter name and value ..."));
  EXPECT_EQ(Item->GetParameter(QStringLiteral("count")).Kind(), TValueKind::String);
  EXPECT_EQ(GridRows(Parameters.Grid()), (TRows{{"count", "7"}, {"mood", "calm"}}));
}

TEST_F(TDialogueGrids, ButtonsWithoutAnElementOnlyAsk)
{
  const struct
  {
    const char* Name;
    TVeltrixDialogueMapGridFrame* Frame;
    QString AddPrompt;
    QString Thing; // as the questions name it
  } Cases[] = {
    {"translations", &Translations, QStringLiteral("Type in language code (f.e. \"en-us\") ..."),
     QStringLiteral("translation")},
    {"parameters", &Parameters, QStringLiteral("Type in parameter name and value ..."), QStringLiteral("parameter")},
  };
  const TRows TextBefore = TextRows(Item->Text());
  const TRows ParametersBefore = ParameterRows(Item->Parameters());
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The service collects over both cases, so each one starts with empty lists.
    Service.Prompts.clear();
    Service.Asked.clear();
    // Both the prompt and the question are accepted, so it is the missing element alone that keeps
    // anything from being stored.
    Service.Queries.push_back([](QStringList& AValues) {
      AValues = QStringList{"key", "lost"};
      return true;
    });
    Service.Answers = {QMessageBox::Yes};
    Case.Frame->Btn_AddClick();
    Case.Frame->Btn_ClearClick();
    EXPECT_EQ(Service.Prompts, QStringList{Case.AddPrompt});
    EXPECT_EQ(Service.Asked,
              QStringList{QStringLiteral("Do you really want to clear all %1s?").arg(Case.Thing) + Caution});
    EXPECT_TRUE(Service.Queries.empty());
    EXPECT_TRUE(Service.Answers.empty());
    EXPECT_TRUE(Service.Messages.isEmpty());
    EXPECT_EQ(Case.Frame->Grid()->rowCount(), 0);
  }
  // No element was loaded, so none was written to.
  EXPECT_EQ(TextRows(Item->Text()), TextBefore);
  EXPECT_EQ(ParameterRows(Item->Parameters()), ParametersBefore);
}

TEST_F(TDialogueGrids, LeavingAnEditedCellWritesTheGridBack)
{
  Translations.LoadTranslations(Item);
  EditCell(Translations.Grid(), 0, 1, QStringLiteral("Howdy"));
  // Renames the key "*" to "de-at". The entry keeps its third place and its text "Hi", and the old
  // key is gone from the map.
  EditCell(Translations.Grid(), 2, 0, QStringLiteral("de-at"));
  const TRows Expected{{"en-us", "Howdy"}, {"de-de", "Hallo"}, {"de-at", "Hi"}};
  EXPECT_EQ(TextRows(Item->Text()), Expected);
  EXPECT_EQ(GridRows(Translations.Grid()), Expected);

  // A blanked key drops its entry from the element and its row from the grid.
  EditCell(Translations.Grid(), 1, 0, QString());
  EXPECT_EQ(TextRows(Item->Text()), (TRows{{"en-us", "Howdy"}, {"de-at", "Hi"}}));
  EXPECT_EQ(GridRows(Translations.Grid()), TextRows(Item->Text()));
  EXPECT_TRUE(Service.Messages.isEmpty());
}

TEST_F(TDialogueGrids, SelectingAnotherRowWritesTheGridBackAndKeepsTheSelection)
{
  Translations.LoadTranslations(Item);
  SetQuietly(Translations.Grid(), 0, 1, QStringLiteral("Howdy"));
  // Still the old text, which proves that the write seen below comes from the selection change.
  EXPECT_EQ(TextOf(Item->Text(), QStringLiteral("en-us")), QStringLiteral("Hello"));
  Translations.Grid()->selectRow(2);
  EXPECT_EQ(TextOf(Item->Text(), QStringLiteral("en-us")), QStringLiteral("Howdy"));
  // The grid was rebuilt, yet the row the user chose is still the selected one.
  ASSERT_EQ(Translations.Grid()->selectedItems().size(), 2);
  EXPECT_EQ(Translations.Grid()->selectedItems().first()->row(), 2);
}

TEST_F(TDialogueGrids, AnEditedParameterStoresEveryValueAsText)
{
  Parameters.LoadParameters(Item);
  ASSERT_EQ(Item->GetParameter(QStringLiteral("count")).Kind(), TValueKind::Integer);
  // Only "mood" is edited, yet the whole grid is written back. "count" is therefore stored again
  // from its cell text and turns from the integer 42 into the string "42".
  EditCell(Parameters.Grid(), 1, 1, QStringLiteral("cheerful"));
  const TValue Count = Item->GetParameter(QStringLiteral("count"));
  EXPECT_EQ(Count.Kind(), TValueKind::String);
  EXPECT_EQ(Count.AsString(), QStringLiteral("42"));
  EXPECT_EQ(ParameterRows(Item->Parameters()), (TRows{{"count", "42"}, {"mood", "cheerful"}}));
}

TEST_F(TDialogueGrids, TranslationsOfACharacterAreNeitherShownNorWritten)
{
  // Gives the character something that a mistaken write could damage.
  Character->AddParameter(QStringLiteral("voice"), TValue(QStringLiteral("low")));
  Translations.LoadTranslations(Character);
  EXPECT_EQ(Translations.Grid()->rowCount(), 0);
  Translations.Grid()->setRowCount(1);
  {
    // Without the blocker, filling the cells would send change notifications; this way the
    // explicit apply below is what gets tested.
    const QSignalBlocker Quiet(Translations.Grid());
    Translations.Grid()->setItem(0, 0, new QTableWidgetItem(QStringLiteral("en-us")));
    Translations.Grid()->setItem(0, 1, new QTableWidgetItem(QStringLiteral("Hi")));
  }
  // A character is skipped without an error, unlike a dialogue, which makes the same call throw.
  EXPECT_NO_THROW(Translations.ApplyTranslations(Character));
  EXPECT_EQ(ParameterRows(Character->Parameters()), (TRows{{"voice", "low"}}));
  EXPECT_TRUE(Service.Messages.isEmpty());
  EXPECT_FALSE(Translations.IsUpdating());
}

TEST_F(TDialogueGrids, ApplyingTranslationsToAnotherClassIsAnError)
{
  const QString Message = QStringLiteral("invalid type for AItem in TVeltrixDialogueTranslationFrame.ApplyTranslations");
  ExpectThrowWithMessage<EInvalidCast>([&] { Translations.ApplyTranslations(Dialogue); }, Message);
  // The updating flag must be lowered on the way out of an exception too, or later loads would be
  // ignored.
  EXPECT_FALSE(Translations.IsUpdating());
  // No load came before, so the apply itself binds the element, and does so even though it then
  // throws.
  EXPECT_EQ(Translations.Item(), Dialogue);

  // From the grid's own notifications the error is shown, not thrown.
  Translations.LoadTranslations(Dialogue);
  Translations.Grid()->setRowCount(2);
  for (int Row = 0; Row < 2; ++Row) {
    const QSignalBlocker Quiet(Translations.Grid());
    // Both rows get the same key, yet the message expected below is the one about the type: the
    // element's class is refused before a repeated key is reported.
    Translations.Grid()->setItem(Row, 0, new QTableWidgetItem(QStringLiteral("en-us")));
    Translations.Grid()->setItem(Row, 1, new QTableWidgetItem(QStringLiteral("x")));
  }
  // The selection change starts the write-back, whose error reaches the user as exactly one
  // message.
  Translations.Grid()->selectRow(1);
  EXPECT_EQ(Service.Messages, QStringList{Message});
}

TEST_F(TDialogueGrids, ARepeatedKeyIsRefusedAndTheMapKept)
{
  const QStringList Messages{QStringLiteral("invalid translations - language code \"en-us\" is given twice"),
                             QStringLiteral("invalid parameters - name \"count\" is given twice")};
  int Case = 0;
  for (const TTwin& Twin : Twins()) {
    SCOPED_TRACE(Twin.Name);
    Twin.Load();
    const TRows Before = Twin.Map();
    // The first key is typed over the second: "en-us" replaces "de-de" in one grid, "count"
    // replaces "mood" in the other.
    const QString Key = Before.first().first;
    QTableWidget* Grid = Twin.Frame->Grid();
    EditCell(Grid, 1, 0, Key);
    // value() yields an empty string when no message came, so the check fails cleanly instead of
    // reading past the end.
    EXPECT_EQ(Service.Messages.value(Case), Messages[Case]);
    EXPECT_EQ(Twin.Map(), Before);
    // The grid stays as typed, so the user sees which key to change.
    EXPECT_EQ(Grid->item(1, 0)->text(), Key);
    EXPECT_EQ(Grid->rowCount(), Before.size());
    EXPECT_FALSE(Twin.Frame->IsUpdating());
    ++Case;
  }
  // One message per panel, so a single bad edit is not reported twice.
  EXPECT_EQ(Service.Messages.size(), 2);
}

TEST_F(TDialogueGrids, RemoveAsksOnlyWithASelectedRowAndTakesThatKey)
{
  for (const TTwin& Twin : Twins()) {
    SCOPED_TRACE(Twin.Name);
    Twin.Load();
    const TRows Before = Twin.Map();
    QTableWidget* Grid = Twin.Frame->Grid();
    // Nothing selected: no question (the scripted service fails on one), no change.
    Twin.Frame->Btn_RemoveClick();
    EXPECT_EQ(Twin.Map(), Before);

    Grid->selectRow(1);
    // Taken in order: the first click is refused, the second accepted. The row stays selected
    // after the refusal, so it need not be chosen again.
    Service.Answers = {QMessageBox::No, QMessageBox::Yes};
    Twin.Frame->Btn_RemoveClick();
    EXPECT_EQ(Twin.Map(), Before);
    Twin.Frame->Btn_RemoveClick();
    TRows After = Before;
    // Row 1 is "de-de" among the texts and "mood" among the parameters.
    After.removeAt(1);
    EXPECT_EQ(Twin.Map(), After);
    EXPECT_EQ(GridRows(Grid), After);
    const QString Question = QStringLiteral("Do you really want to remove this %1?").arg(Twin.Thing) + Caution;
    // Asked keeps growing over both panels, so only its last two entries belong to this round.
    EXPECT_EQ(Service.Asked.mid(Service.Asked.size() - 2), QStringList(2, Question));
  }
}

TEST_F(TDialogueGrids, ClearAnsweredNoKeepsEverythingAndYesEmptiesTheMap)
{
  for (const TTwin& Twin : Twins()) {
    SCOPED_TRACE(Twin.Name);
    Twin.Load();
    const TRows Before = Twin.Map();
    Service.Answers = {QMessageBox::No};
    Twin.Frame->Btn_ClearClick();
    EXPECT_EQ(Twin.Map(), Before);
    EXPECT_EQ(GridRows(Twin.Frame->Grid()), Before);

    Service.Answers = {QMessageBox::Yes};
    Twin.Frame->Btn_ClearClick();
    EXPECT_TRUE(Twin.Map().isEmpty());
    EXPECT_EQ(Twin.Frame->Grid()->rowCount(), 0);
    const QString Question = QStringLiteral("Do you really want to clear all %1s?").arg(Twin.Thing) + Caution;
    EXPECT_EQ(Service.Asked.mid(Service.Asked.size() - 2), QStringList(2, Question));
  }
  EXPECT_EQ(Item->Text()->Count(), 0);
  EXPECT_EQ(Item->Parameters()->Count(), 0);
}

TEST_F(TDialogueGrids, EmptyingTheGridNeverWritesBack)
{
  Translations.LoadTranslations(Item);
  Translations.Grid()->selectRow(1);
  // Emptying the grid drops a selected row. If that counted as an ordinary selection change, the
  // shrinking grid would be written over the item's three texts.
  Translations.Clear();
  EXPECT_EQ(Translations.Grid()->rowCount(), 0);
  EXPECT_EQ(TextRows(Item->Text()).size(), 3);

  // Nor does loading another element over a selected row.
  Translations.LoadTranslations(Item);
  Translations.Grid()->selectRow(2);
  // The item's rows must not end up in the event either, which is why both maps are checked.
  Translations.LoadTranslations(Event);
  EXPECT_EQ(TextRows(Item->Text()).size(), 3);
  EXPECT_EQ(TextRows(Event->Data()), (TRows{{"en-us", "intro.png"}}));
  // The selection of one element's rows is not carried over to another's.
  EXPECT_TRUE(Translations.Grid()->selectedItems().isEmpty());
}

TEST_F(TDialogueGrids, TheSpeedButtonsRunTheirActions)
{
  Parameters.LoadParameters(Item);
  // Added behind the panel's back, so the grid shows it only after a refresh.
  Item->AddParameter(QStringLiteral("late"), TValue(true));
  // click() goes through the button's signal, so this test also covers the connections that direct
  // handler calls leave out.
  Parameters.Btn_Refresh()->click();
  EXPECT_EQ(GridRows(Parameters.Grid()).last(), (QPair<QString, QString>{"late", "True"}));

  Service.Queries.push_back([](QStringList& AValues) {
    AValues = QStringList{"extra", "1"};
    return true;
  });
  Parameters.Btn_Add()->click();
  EXPECT_EQ(Item->GetParameter(QStringLiteral("extra")).AsString(), QStringLiteral("1"));

  Parameters.Grid()->selectRow(0);
  // One answer for Remove and one for Clear.
  Service.Answers = {QMessageBox::Yes, QMessageBox::Yes};
  Parameters.Btn_Remove()->click();
  EXPECT_FALSE(Item->Parameters()->ContainsKey(QStringLiteral("count")));
  Parameters.Btn_Clear()->click();
  EXPECT_TRUE(Item->Parameters()->IsEmpty());
}

TEST_F(TDialogueGrids, AnElementThatIsGoneIsForgotten)
{
  Translations.LoadTranslations(Event);
  Translations.Grid()->selectRow(0);
  // The panel must notice the deletion by itself; Item() turns null without any call from here.
  delete Event;
  EXPECT_EQ(Translations.Item(), nullptr);
  // The old row is still selected in the grid, so Remove asks as usual. Teardown insists that this
  // answer is used, and the removal must then cope with having no element.
  Service.Answers = {QMessageBox::Yes};
  Translations.Btn_RemoveClick();
  Translations.Btn_RefreshClick();
  EXPECT_EQ(Translations.Grid()->rowCount(), 0);
}

TEST_F(TDialogueGrids, AnEditEndedByAClickOrTabIsWrittenBack)
{
  Translations.LoadTranslations(Item);
  QTableWidget* Grid = Translations.Grid();
  struct TCase
  {
    int Row;
    QString Text;
    // Ends the edit in the way under test; the click variant has no use for the editor it is
    // given.
    std::function<void(QLineEdit*)> Leave;
  };
  const TCase Cases[] = {
    {0, QStringLiteral("by click"),
     [Grid](QLineEdit*) {
       // The rectangle is in viewport coordinates, so the click has to go to the viewport and not
       // to the grid.
       const QRect Cell = Grid->visualItemRect(Grid->item(2, 1));
       QTest::mouseClick(Grid->viewport(), Qt::LeftButton, {}, Cell.center());
     }},
    {1, QStringLiteral("by tab"), [](QLineEdit* AEditor) { QTest::keyClick(AEditor, Qt::Key_Tab); }},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Text.toStdString());
    Grid->setCurrentCell(Case.Row, 1);
    Grid->editItem(Grid->item(Case.Row, 1));
    // An open cell editor can be found as the widget of its index; null would mean that editing
    // never started.
    auto* Editor = qobject_cast<QLineEdit*>(Grid->indexWidget(Grid->model()->index(Case.Row, 1)));
    ASSERT_NE(Editor, nullptr);
    Editor->setText(Case.Text);
    Case.Leave(Editor);
    QCoreApplication::processEvents();
    // Sends the deletions that deleteLater() has queued, so closed editors are really gone before
    // the next round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TextRows(Item->Text()).value(Case.Row).second, Case.Text);
    EXPECT_EQ(GridRows(Grid), TextRows(Item->Text()));
  }
  // Tab moved on to the next row's first cell and keeps editing there.
  EXPECT_EQ(Grid->currentRow(), 2);
  EXPECT_NE(Grid->indexWidget(Grid->model()->index(2, 0)), nullptr);
}

TEST_F(TDialogueGrids, ALoadAskedForDuringAnApplyIsIgnored)
{
  // A message box lets the user reach the Refresh button while the apply is still running.
  struct TRefreshingService : TScriptedDialogService
  {
    // Runs inside ShowMessage, and so in the middle of the apply that raised the message.
    std::function<void()> WhileShown;
    void ShowMessage(const QString& AText) override
    {
      TScriptedDialogService::ShowMessage(AText);
      WhileShown();
    }
  } Refreshing;
  Refreshing.WhileShown = [this] { Translations.Btn_RefreshClick(); };
  Translations.LoadTranslations(Item);
  // Typing "en-us" over "*" repeats the key of row 0. The apply refuses it and shows a message,
  // and the refresh is asked for from within that message.
  EditCell(Translations.Grid(), 2, 0, QStringLiteral("en-us"));
  // The message arrives here and not at the fixture's service, so the service built last is the
  // one the panels use.
  ASSERT_EQ(Refreshing.Messages.size(), 1);
  // Had the refresh gone through, the row would read "*" again and the typed key would be lost.
  EXPECT_EQ(Translations.Grid()->item(2, 0)->text(), QStringLiteral("en-us"));
  EXPECT_FALSE(Translations.IsUpdating());
}
