#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class TVeltrixDialogueSystem;

// The lines to record in one language: one row per item with a text, each
// dialogue's items in playback order (an item, then what follows it).
class TVeltrixVoiceScript
{
public:
  struct TLine
  {
    QString Dialogue;
    QString Item;
    QString Speaker;
    // As playback shows it in the language.
    QString Text;
    // The data of the item's first audio event with one in the language
    // itself or for any language ("*"); empty where there is none.
    QString AudioFile;
  };

  static QList<TLine> Lines(const TVeltrixDialogueSystem& ASystem, const QString& ALanguage);
  // CSV in the form of the string tables: dialogue, item, speaker, line, audio file.
  static QByteArray Csv(const QList<TLine>& ALines);
};
