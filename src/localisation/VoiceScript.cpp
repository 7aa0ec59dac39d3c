/*
 * Gathers the lines of a dialogue system for one language and turns them into a table. Lines walks
 * the dialogues in order and builds plain rows; Csv formats such rows without needing the dialogue
 * system again. No state is kept between the two calls.
 */
#include "localisation/VoiceScript.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"
#include "localisation/CsvTable.h"
#include "localisation/StringTable.h"

namespace {

// The first audio event with a file name wins, and the language goes before "*" only within one
// event: if event 0 has just "*" and event 1 has the language, the file of event 0 is returned.
QString AudioFileOf(const TVeltrixDialogueItem* AItem, const QString& ALanguage)
{
  for (int E = 0; E < AItem->Events()->Count(); ++E) {
    const TVeltrixDialogueItemEvent* Event = AItem->Events()->Item(E);
    if (Event->Kind() != TVeltrixDialogueEventKind::Audio)
      continue;
    for (const QString& Key : {ALanguage, QStringLiteral("*")})
      if (const QString* File = Event->Data()->Find(Key); File && !File->isEmpty())
        return *File;
  }
  return QString();
}

} // namespace

QList<TVeltrixVoiceScript::TLine> TVeltrixVoiceScript::Lines(const TVeltrixDialogueSystem& ASystem,
                                                             const QString& ALanguage)
{
  QList<TLine> Lines;
  for (int D = 0; D < ASystem.Dialogues()->Count(); ++D) {
    const TVeltrixDialogue* Dialogue = ASystem.Dialogues()->Item(D);
    Dialogue->ForEachItem([&](TVeltrixDialogueItem* AItem) {
      // The language plays no part in this test, so an item is not left out for lacking a text in
      // ALanguage.
      if (AItem->Kind() == TVeltrixDialogueItemKind::Reference || !TVeltrixStringTable::HasAnyText(*AItem->Text()))
        return;
      Lines.append({Dialogue->Ident(), AItem->Ident(), TVeltrixStringTable::SpeakerOf(AItem),
                    TVeltrixStringTable::TextIn(*AItem->Text(), ALanguage), AudioFileOf(AItem, ALanguage)});
    });
  }
  return Lines;
}

QByteArray TVeltrixVoiceScript::Csv(const QList<TLine>& ALines)
{
  // The titles stand in the same order as the fields in the loop below; change both together.
  QString Rows = TVeltrixCsvTable::Row({QStringLiteral("dialogue"), QStringLiteral("item"), QStringLiteral("speaker"),
                                        QStringLiteral("line"), QStringLiteral("audio file")});
  for (const TLine& Line : ALines)
    Rows += TVeltrixCsvTable::Row({Line.Dialogue, Line.Item, Line.Speaker, Line.Text, Line.AudioFile});
  return TVeltrixCsvTable::Document(Rows);
}
