#pragma once

#include "localisation/TranslationFile.h"

#include <QByteArray>

class TVeltrixStringTable;

// XLIFF 1.2: one <file> per dialogue, a <trans-unit> per text with its key
// as "resname", <source>, <target> (state "needs-translation" where the
// target language has no text) and <note>s for the translator.
class TVeltrixXliffFile
{
public:
  // Written with the XML library's writer: UTF-8, TABs, CR LF. Carriage
  // returns inside texts are written as references, so that XML readers,
  // which fold line ends, give them back.
  static QByteArray Write(const TVeltrixStringTable& ATable);
  // Reads with Qt's XML reader; a target's inline markup counts as its text.
  static TVeltrixTranslationFile Read(const QByteArray& AData);
};
