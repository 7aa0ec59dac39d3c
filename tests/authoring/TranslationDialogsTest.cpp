#include "AuthoringFixture.h"

#include "authoring/DialogueChartHistory.h"
#include "authoring/DialogueTranslationFrame.h"
#include "authoring/TranslationDialogs.h"
#include "localisation/CsvTable.h"

#include <QComboBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUndoStack>

namespace {

class TTranslationDialogs : public TAuthoringFixture
{
protected:
  QStringList Chooser() const
  {
    QStringList Out;
    for (int I = 0; I < Frame->LanguagesList()->count(); ++I)
      Out << Frame->LanguagesList()->itemText(I);
    return Out;
  }

  QTemporaryDir Folder;
};

} // namespace

TEST_F(TTranslationDialogs, ChooserMarksMissingTextsAndTakesNewLanguages)
{
  Open("hello.dia");
  EXPECT_EQ(Chooser(), QStringList({"en-us", "en-uk (6 missing)", "de-de", "de-at (6 missing)", "de-ch (6 missing)"}));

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
  Written.open(QIODevice::WriteOnly);
  Written.write(TVeltrixCsvTable::Document(TVeltrixCsvTable::Row({"key", "en-us", "fr-fr", "speaker", "kind", "context"}) +
                                           TVeltrixCsvTable::Row({"hello/f_hello", "Hello, world!", "Bonjour !", "", "", ""}) +
                                           TVeltrixCsvTable::Row({"hello/q_how", "Old text", "Ça va ?", "", "", ""})));
  Written.close();
  Frame->Translation()->LoadTranslations(ElementOf<TVeltrixDialogueItem>("f_hello"));
  Dialogs.Files = {Csv};
  Dialogs.Answers = {QMessageBox::No};
  Commands.ImportTranslations();
  EXPECT_EQ(Dialogs.Asked, QStringList({"The source text of 1 entries changed since the export.\r\n"
                                        "Apply their translations anyway?"}));
  ASSERT_FALSE(Dialogs.Messages.isEmpty());
  EXPECT_TRUE(Dialogs.Messages.last().startsWith("target language: fr-fr\r\nupdated: 1\r\n")) << Dialogs.Messages.last().toStdString();
  EXPECT_TRUE(Frame->Modified());
  EXPECT_EQ(*ElementOf<TVeltrixDialogueItem>("f_hello")->Text()->Find("fr-fr"), "Bonjour !");
  EXPECT_EQ(ElementOf<TVeltrixDialogueItem>("q_how")->Text()->Find("fr-fr"), nullptr);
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

// Undoing a step taken before or after an import keeps the imported texts.
TEST_F(TTranslationDialogs, UndoNeverTakesAnImportBack)
{
  Open("hello.dia");
  const auto Move = [this](TPointF ATo) {
    ElementOf<TVeltrixDialogueItem>("f_hello")->SetPosition(ATo);
    Frame->RecordChange(TDialogueChartChange::Move, QStringLiteral("f_hello"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  };
  Move(TPointF{400, 400});
  ASSERT_EQ(Frame->UndoStack()->count(), 1);

  const QString Csv = Folder.filePath("hello.csv");
  QFile Written(Csv);
  Written.open(QIODevice::WriteOnly);
  Written.write(TVeltrixCsvTable::Document(TVeltrixCsvTable::Row({"key", "en-us", "fr-fr", "speaker", "kind", "context"}) +
                                           TVeltrixCsvTable::Row({"hello/f_hello", "Hello, world!", "Bonjour !", "", "", ""})));
  Written.close();
  Dialogs.Files = {Csv};
  TVeltrixTranslationDialogs(Frame.get(), Folder.path()).ImportTranslations();
  ASSERT_EQ(*ElementOf<TVeltrixDialogueItem>("f_hello")->Text()->Find("fr-fr"), "Bonjour !");
  EXPECT_EQ(Frame->UndoStack()->count(), 0);
  EXPECT_TRUE(Frame->Modified());

  Move(TPointF{500, 500});
  Frame->UndoStack()->undo();
  EXPECT_EQ(ElementOf<TVeltrixDialogueItem>("f_hello")->Position(), (TPointF{400, 400}));
  EXPECT_EQ(*ElementOf<TVeltrixDialogueItem>("f_hello")->Text()->Find("fr-fr"), "Bonjour !");
  EXPECT_TRUE(Frame->Modified());
}

TEST_F(TTranslationDialogs, TranslationGridRefusesMalformedLanguageCodes)
{
  Open("hello.dia");
  auto* Item = ElementOf<TVeltrixDialogueItem>("f_hello");
  Frame->Translation()->LoadTranslations(Item);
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
