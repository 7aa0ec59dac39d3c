/*
 * Runs the translation commands against a chart frame with nobody at the dialogs. The tests queue
 * what the dialogs answer in Dialogs.Queries, Files or Answers, run a command, then read what was
 * shown from Warnings, Messages or Asked, and the effect from the model, the chooser, the grid or
 * the undo stack. Answers must be queued before the command that asks for them, and a dialogue is
 * opened before the commands get the frame.
 */
#include "AuthoringFixture.h"

#include "authoring/DialogueChartHistory.h"
#include "authoring/DialogueTranslationFrame.h"
#include "authoring/TranslationDialogs.h"
#include "localisation/CsvTable.h"

#include <QBuffer>
#include <QComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

class TTranslationDialogs : public TAuthoringFixture
{
protected:
  // Gives the entries as they are displayed, so a suffix such as " (6 missing)" is part of what
  // the tests compare.
  QStringList Chooser() const
  {
    QStringList Out;
    for (int I = 0; I < Frame->LanguagesList()->count(); ++I)
      Out << Frame->LanguagesList()->itemText(I);
    return Out;
  }

  // GoogleTest builds a new fixture for each test, so no test sees the CSV files of another; the
  // folder goes with the fixture.
  QTemporaryDir Folder;
};

} // namespace

TEST_F(TTranslationDialogs, ChooserMarksMissingTextsAndTakesNewLanguages)
{
  Open("hello.dia");
  EXPECT_EQ(Chooser(), QStringList({"en-us", "en-uk (6 missing)", "de-de", "de-at (6 missing)", "de-ch (6 missing)"}));

  // An underscore does not separate the parts of a language tag, so "fr_fr" is refused. The spaces
  // round "ja-jp" are no error: the chooser ends up with the bare tag.
  Dialogs.Queries = {[](QStringList& AValues) {
                       AValues = {"fr_fr"};
                       return true;
                     },
                     [](QStringList& AValues) {
                       AValues = {" ja-jp "};
                       return true;
                     }};
  TVeltrixTranslationDialogs Commands(Frame.get(), Folder.path());
  Commands.AddLanguage();
  EXPECT_EQ(Dialogs.Warnings, QStringList({"invalid language - \"fr_fr\" is not a well-formed language tag"}));
  // Has to be checked before the second call, because the language added there marks the frame as
  // modified.
  EXPECT_FALSE(Frame->Modified());
  Commands.AddLanguage();
  EXPECT_EQ(Chooser().last(), "ja-jp (6 missing)");
  EXPECT_TRUE(Frame->Modified());

  // Choosing it shows the texts in it: none yet, as for any language without one.
  Frame->LanguagesList()->setCurrentIndex(5);
  EXPECT_EQ(Frame->DialogueSystem()->LanguageName(), "ja-jp");
  EXPECT_EQ(PatternOf("f_hello")->Text()->Text(), "...");
}

TEST_F(TTranslationDialogs, ExportAndImportGoThroughTheModelInOneStep)
{
  Open("hello.dia");
  const QString Csv = Folder.filePath("hello.csv");
  Dialogs.Queries = {[](QStringList& AValues) {
    EXPECT_EQ(AValues, QStringList({"", "en-us"})) << "nothing beyond the fixed list to propose";
    AValues = {"fr-fr", "en-us"};
    return true;
  }};
  Dialogs.Files = {Csv};
  TVeltrixTranslationDialogs Commands(Frame.get(), Folder.path());
  Commands.ExportTranslations();
  ASSERT_TRUE(QFile::exists(Csv)) << Dialogs.Messages.join(u'\n').toStdString();
  EXPECT_FALSE(Frame->Modified()) << "an export changes nothing";

  // The translator fills one target; the grid shows the item being edited.
  QFile Written(Csv);
  // WriteOnly without Append empties the file, so the import reads the rows below and nothing of
  // the export.
  Written.open(QIODevice::WriteOnly);
  // The first source still equals the text of f_hello, so that row can be applied. "Old text" is
  // not the text of q_how, so that one row raises the question about changed entries.
  Written.write(TVeltrixCsvTable::Document(TVeltrixCsvTable::Row({"key", "en-us", "fr-fr", "speaker", "kind", "context"}) +
                                           TVeltrixCsvTable::Row({"hello/f_hello", "Hello, world!", "Bonjour !", "", "", ""}) +
                                           TVeltrixCsvTable::Row({"hello/q_how", "Old text", "Ça va ?", "", "", ""})));
  Written.close();
  Frame->Translation()->LoadTranslations(ElementOf<TVeltrixDialogueItem>("f_hello"));
  Dialogs.Files = {Csv};
  // No holds back the changed entry alone: f_hello still gets its French text, which gives
  // "updated: 1".
  Dialogs.Answers = {QMessageBox::No};
  Commands.ImportTranslations();
  EXPECT_EQ(Dialogs.Asked, QStringList({"The source text of 1 entries changed since the export.\r\n"
                                        "Apply their translations anyway?"}));
  ASSERT_FALSE(Dialogs.Messages.isEmpty());
  EXPECT_TRUE(Dialogs.Messages.last().startsWith("target language: fr-fr\r\nupdated: 1\r\n")) << Dialogs.Messages.last().toStdString();
  EXPECT_TRUE(Frame->Modified());
  EXPECT_EQ(*ElementOf<TVeltrixDialogueItem>("f_hello")->Text()->Find("fr-fr"), "Bonjour !");
  EXPECT_EQ(ElementOf<TVeltrixDialogueItem>("q_how")->Text()->Find("fr-fr"), nullptr);
  // One of the 6 texts now exists in French, which leaves 5. The new language follows the five
  // fixed ones, so its index is 5.
  EXPECT_EQ(Chooser().last(), "fr-fr (5 missing)");
  EXPECT_EQ(Frame->Translation()->Grd_Translations()->rowCount(), 3) << "the grid shows the imported text";
  Frame->LanguagesList()->setCurrentIndex(5);
  EXPECT_EQ(PatternOf("f_hello")->Text()->Text(), "Bonjour !");

  // A malformed file is refused with its place and changes nothing.
  Written.open(QIODevice::WriteOnly);
  Written.write("key,en-us,fr-fr,speaker,kind,context\n\"open");
  Written.close();
  Dialogs.Files = {Csv};
  Commands.ImportTranslations();
  EXPECT_EQ(Dialogs.Warnings.last(),
            "Failed to import translations: invalid translation file - a quoted field is not closed (line 2, column 1)");
  EXPECT_EQ(*ElementOf<TVeltrixDialogueItem>("f_hello")->Text()->Find("fr-fr"), "Bonjour !");
}

// An import is one step over every dialogue it changed: undone and redone
// exactly, with the steps before and after it.
TEST_F(TTranslationDialogs, AnImportIsOneStepThatUndoesAndRedoesExactly)
{
  Open("tavern.dia");
  // Writes the whole dialogue system to memory, so two states are equal only if their saved files
  // would match byte for byte.
  const auto Saved = [this] {
    QBuffer Buffer;
    Buffer.open(QIODevice::WriteOnly);
    Frame->DialogueSystem()->SaveToStream(&Buffer);
    return Buffer.data();
  };
  // No event loop runs in a test, so calls posted by the move are delivered here by hand;
  // otherwise the state saved next could miss them.
  const auto Move = [this](const char* AIdent) {
    PatternOf(AIdent)->TranslatePosition(QPointF(40, 40));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  };
  // The index is the number of steps done: 0 as opened, 1 after moving a_ale, 2 after the import,
  // 3 after moving q_welcome.
  QList<QByteArray> States = {Saved()};
  Move("a_ale");
  States.append(Saved());

  const QString Csv = Folder.filePath("tavern.csv");
  QFile Written(Csv);
  Written.open(QIODevice::WriteOnly);
  Written.write(TVeltrixCsvTable::Document(TVeltrixCsvTable::Row({"key", "en-us", "fr-fr", "speaker", "kind", "context"}) +
                                           TVeltrixCsvTable::Row({"tavern/a_ale", "An ale, please.", "Une bière.", "", "", ""}) +
                                           TVeltrixCsvTable::Row({"bard/q_song", "Shall I play you a song?", "Une chanson ?", "", "", ""})));
  Written.close();
  Dialogs.Files = {Csv};
  // The command object is gone after this statement, so the undo and redo below must work without
  // it.
  TVeltrixTranslationDialogs(Frame.get(), Folder.path()).ImportTranslations();
  ASSERT_EQ(*ElementOf<TVeltrixDialogueItem>("a_ale")->Text()->Find("fr-fr"), "Une bière.");
  ASSERT_EQ(Frame->UndoStack()->count(), 2);
  EXPECT_EQ(Frame->UndoStack()->undoText(), "Import translations");
  States.append(Saved());
  // This move carries a_ale along, so a_ale is shifted twice by 40 on each axis: from (40, 536) to
  // (120, 616).
  Move("q_welcome");
  States.append(Saved());

  for (int Index = 2; Index >= 0; --Index) {
    Frame->UndoStack()->undo();
    EXPECT_EQ(Saved(), States[Index]) << "undo to " << Index;
  }
  EXPECT_EQ(ElementOf<TVeltrixDialogueItem>("a_ale")->Text()->Find("fr-fr"), nullptr);
  EXPECT_FALSE(Frame->Modified());
  for (int Index = 1; Index <= 3; ++Index) {
    Frame->UndoStack()->redo();
    EXPECT_EQ(Saved(), States[Index]) << "redo to " << Index;
  }
  EXPECT_EQ(*ElementOf<TVeltrixDialogueItem>("a_ale")->Text()->Find("fr-fr"), "Une bière.");
  // Moved on its own, then with q_welcome.
  EXPECT_EQ(PatternOf("a_ale")->AbsolutePosition(), QPointF(120, 616));
  EXPECT_TRUE(Frame->Modified());
}

TEST_F(TTranslationDialogs, TranslationGridRefusesMalformedLanguageCodes)
{
  Open("hello.dia");
  auto* Item = ElementOf<TVeltrixDialogueItem>("f_hello");
  Frame->Translation()->LoadTranslations(Item);
  // The query holds the language first and the text second. A space inside the code is refused,
  // while "*" is accepted although it names no single language.
  Dialogs.Queries = {[](QStringList& AValues) {
                       AValues = {"fr fr", "Salut"};
                       return true;
                     },
                     [](QStringList& AValues) {
                       AValues = {"*", "Hi"};
                       return true;
                     }};
  Frame->Translation()->Btn_AddClick();
  EXPECT_EQ(Dialogs.Messages, QStringList({"invalid language - \"fr fr\" is not a well-formed language tag"}));
  EXPECT_EQ(Item->Text()->Count(), 2);
  Frame->Translation()->Btn_AddClick();
  EXPECT_EQ(*Item->Text()->Find("*"), "Hi");
}
