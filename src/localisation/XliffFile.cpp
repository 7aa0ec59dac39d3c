/*
 * Converts between a string table and XLIFF 1.2 text. Write goes through the table's units once,
 * opens a file element for each run of units of one dialogue and lets TXliffWriter lay out the
 * tags, with texts passing through Escaped on the way. Read pulls tokens from a QXmlStreamReader,
 * checks the languages of each file element and collects one entry per unit. The reading helpers
 * share the reader's position, so each must leave it where the caller's loop expects it. Read
 * reports errors through Fail with line and column, while a text that XML cannot carry stops Write
 * with an exception.
 */
#include "localisation/XliffFile.h"

#include "dialogue/LanguageMap.h"
#include "localisation/StringTable.h"
#include "localisation/TranslationFileError.h"
#include "xml/XmlStreamWriter.h"

#include <QBuffer>
#include <QXmlStreamReader>

namespace {

// Whether XML 1.0 can carry the code unit (surrogates are checked in pairs).
bool IsXmlCharacter(QChar AChar)
{
  // Surrogates (0xD800 to 0xDFFF) pass here because they lie above 0x20; Escaped looks at them
  // afterwards.
  const char16_t Code = AChar.unicode();
  return Code == u'\t' || Code == u'\n' || Code == u'\r' || (Code >= 0x20 && Code != 0xFFFE && Code != 0xFFFF);
}

// Text with markup characters as references, and the line-end and TAB
// characters too where a reader would fold them (attributes).
QString Escaped(const QString& AText, bool AInAttribute)
{
  QString Out;
  Out.reserve(AText.size());
  for (qsizetype I = 0; I < AText.size(); ++I) {
    const QChar C = AText[I];
    if (!IsXmlCharacter(C))
      throw EVeltrixException(QStringLiteral("invalid text - character U+%1 cannot be written in XLIFF: \"%2\"")
                                .arg(C.unicode(), 4, 16, QLatin1Char('0'))
                                .arg(AText));
    // A valid pair is copied whole and the index moves over its second half, which would otherwise
    // be met alone in the next round and refused as broken.
    if (C.isHighSurrogate() && I + 1 < AText.size() && AText[I + 1].isLowSurrogate()) {
      Out += C;
      Out += AText[++I];
      continue;
    }
    if (C.isSurrogate())
      throw EVeltrixException(QStringLiteral("invalid text - a broken surrogate pair cannot be written in XLIFF: \"%1\"")
                                .arg(AText));
    switch (C.unicode()) {
    case u'&': Out += QLatin1String("&amp;"); break;
    case u'<': Out += QLatin1String("&lt;"); break;
    case u'>': Out += QLatin1String("&gt;"); break;
    case u'"': Out += QLatin1String("&quot;"); break;
    case u'\r': Out += QLatin1String("&#13;"); break;
    case u'\n': Out += AInAttribute ? QLatin1String("&#10;") : QLatin1String("\n"); break;
    case u'\t': Out += AInAttribute ? QLatin1String("&#9;") : QLatin1String("\t"); break;
    default: Out += C;
    }
  }
  return Out;
}

// Writes one element per call, on its own line in the writer's indentation.
class TXliffWriter
{
public:
  explicit TXliffWriter(TMz_StreamWriter& AOut) : FOut(AOut) {}

  // Pairs with Close: the indentation added here is taken back there, so a missing Close would
  // shift what is written after it.
  void Open(QStringView AName, std::initializer_list<std::pair<QStringView, QString>> AAttributes)
  {
    StartTag(AName, AAttributes);
    FOut.write(u">");
    FOut.crlf();
    FOut.indent();
  }

  void Close(QStringView AName)
  {
    FOut.outdent();
    FOut.write(u"</", true);
    FOut.write(AName);
    FOut.write(u">");
    FOut.crlf();
  }

  // An element holding AText only; empty, it closes at once.
  void Leaf(QStringView AName, std::initializer_list<std::pair<QStringView, QString>> AAttributes,
            const QString& AText)
  {
    StartTag(AName, AAttributes);
    if (AText.isEmpty()) {
      FOut.write(u" />");
    } else {
      FOut.write(u">");
      // No line break or indentation goes between the tags, since a reader would take it as part
      // of the text.
      FOut.write(Escaped(AText, false));
      FOut.write(u"</");
      FOut.write(AName);
      FOut.write(u">");
    }
    FOut.crlf();
  }

private:
  // Leaves the tag unfinished, because Open ends it with ">" and Leaf with ">" or " />". Values
  // are escaped, but names are written as they are and must be valid XML names.
  void StartTag(QStringView AName, std::initializer_list<std::pair<QStringView, QString>> AAttributes)
  {
    FOut.write(u"<", true);
    FOut.write(AName);
    for (const auto& [Name, Value] : AAttributes) {
      FOut.write(u" ");
      FOut.write(Name);
      FOut.write(u"=\"");
      FOut.write(Escaped(Value, true));
      FOut.write(u"\"");
    }
  }

  TMz_StreamWriter& FOut;
};

void WriteUnit(TXliffWriter& AXml, const TVeltrixTranslationUnit& AUnit)
{
  // The key goes into both attributes; ReadUnit looks at "resname" first and uses "id" where that
  // is absent.
  AXml.Open(u"trans-unit", {{u"id", AUnit.Key}, {u"resname", AUnit.Key}});
  AXml.Leaf(u"source", {}, AUnit.Source);
  // The target element is written even without a translation, because its state attribute is what
  // marks the unit as open.
  AXml.Leaf(u"target", {{u"state", AUnit.HasTarget ? QStringLiteral("translated") : QStringLiteral("needs-translation")}},
            AUnit.Target);
  for (const auto& [From, Text] : {std::pair{u"speaker", AUnit.Speaker}, std::pair{u"kind", AUnit.Kind},
                                   std::pair{u"context", AUnit.Context}})
    if (!Text.isEmpty())
      AXml.Leaf(u"note", {{u"from", QString::fromUtf16(From)}}, Text);
  AXml.Close(u"trans-unit");
}

[[noreturn]] void Fail(const QXmlStreamReader& AReader, const QString& ADetail)
{
  throw ETranslationFileError(ADetail, AReader.lineNumber(), AReader.columnNumber());
}

// A language attribute of <file>: present, well-formed and the same in every <file>.
void ReadLanguage(QXmlStreamReader& AReader, QStringView AAttribute, QString& ALanguage)
{
  // While ALanguage is empty, the code found is taken over; after that the comparison is exact, so
  // "de-DE" followed by "de-de" is refused.
  const QString Code = AReader.attributes().value(AAttribute.toString()).toString();
  if (!IsWellFormedLanguageTag(Code))
    Fail(AReader, QStringLiteral("\"%1\" of <file> is not a well-formed language tag: \"%2\"").arg(AAttribute, Code));
  if (!ALanguage.isEmpty() && ALanguage != Code)
    Fail(AReader, QStringLiteral("\"%1\" of <file> differs from an earlier one: \"%2\", not \"%3\"")
                    .arg(AAttribute, Code, ALanguage));
  ALanguage = Code;
}

TVeltrixTranslationFile::TEntry ReadUnit(QXmlStreamReader& AReader)
{
  TVeltrixTranslationFile::TEntry Entry;
  // Taken before the children are read, as the reader's line moves on with them.
  Entry.Line = AReader.lineNumber();
  const QXmlStreamAttributes Attributes = AReader.attributes();
  // A "resname" that is present but empty does not fall back to "id"; the unit is refused.
  Entry.Key = (Attributes.hasAttribute(QStringLiteral("resname")) ? Attributes.value(QStringLiteral("resname"))
                                                                   : Attributes.value(QStringLiteral("id")))
                .toString();
  if (Entry.Key.isEmpty())
    Fail(AReader, QStringLiteral("<trans-unit> without \"resname\" or \"id\""));
  bool HasSource = false;
  // Visits the direct children and stops at the end tag of the unit. Each branch has to consume
  // its element completely, or the loop would take a nested element for a child of the unit.
  // Skipping also keeps a target inside an alt-trans element from replacing the unit's own.
  while (AReader.readNextStartElement()) {
    if (AReader.name() == u"source") {
      HasSource = true;
      Entry.Source = AReader.readElementText(QXmlStreamReader::IncludeChildElements);
    } else if (AReader.name() == u"target") {
      Entry.Target = AReader.readElementText(QXmlStreamReader::IncludeChildElements);
    } else {
      AReader.skipCurrentElement();
    }
  }
  // Broken XML also ends the loop above; it is left to Read, which reports the reader's own error
  // instead of a missing source.
  if (!AReader.hasError() && !HasSource)
    Fail(AReader, QStringLiteral("<trans-unit> \"%1\" without <source>").arg(Entry.Key));
  return Entry;
}

} // namespace

QByteArray TVeltrixXliffFile::Write(const TVeltrixStringTable& ATable)
{
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  TMz_StreamWriter Out(&Buffer, true);
  TXliffWriter Xml(Out);
  Out.write(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  Out.crlf();
  Xml.Open(u"xliff", {{u"version", QStringLiteral("1.2")}, {u"xmlns", QStringLiteral("urn:oasis:names:tc:xliff:document:1.2")}});
  const QList<TVeltrixTranslationUnit>& Units = ATable.Units();
  // The inner loop alone advances the index. It takes at least the unit that the dialogue name
  // came from, so the outer loop ends. Units of dialogues A, A, B give one file element for units
  // 0 and 1 and another for unit 2; units of one dialogue have to be adjacent to share an element.
  for (qsizetype I = 0; I < Units.size();) {
    const QString& Dialogue = Units[I].Dialogue;
    Xml.Open(u"file", {{u"original", Dialogue},
                       {u"source-language", ATable.SourceLanguage()},
                       {u"target-language", ATable.TargetLanguage()},
                       {u"datatype", QStringLiteral("plaintext")}});
    Xml.Open(u"body", {});
    for (; I < Units.size() && Units[I].Dialogue == Dialogue; ++I)
      WriteUnit(Xml, Units[I]);
    Xml.Close(u"body");
    Xml.Close(u"file");
  }
  Xml.Close(u"xliff");
  return Out.takeUtf8();
}

TVeltrixTranslationFile TVeltrixXliffFile::Read(const QByteArray& AData)
{
  TVeltrixTranslationFile File;
  QXmlStreamReader Reader(AData);
  // A document without an element is an error of the reader's own.
  if (Reader.readNextStartElement() && Reader.name() != u"xliff") {
    Fail(Reader, QStringLiteral("<xliff> expected, not <%1>").arg(Reader.name()));
  }
  bool HasFile = false;
  // Looks at start tags of any depth, so units nested in group elements are found as well.
  // ReadUnit leaves the reader at the end tag of its unit, and the loop goes on from there.
  while (!Reader.atEnd() && !Reader.hasError()) {
    Reader.readNext();
    if (!Reader.isStartElement())
      continue;
    if (Reader.name() == u"file") {
      HasFile = true;
      ReadLanguage(Reader, u"source-language", File.SourceLanguage);
      ReadLanguage(Reader, u"target-language", File.TargetLanguage);
    } else if (Reader.name() == u"trans-unit") {
      if (!HasFile)
        Fail(Reader, QStringLiteral("<trans-unit> outside a <file>"));
      File.Entries.append(ReadUnit(Reader));
    }
  }
  // Comes before the test for a file element, so that a document cut short is reported with the
  // reader's message.
  if (Reader.hasError())
    Fail(Reader, Reader.errorString());
  if (!HasFile)
    Fail(Reader, QStringLiteral("the file holds no <file> element, so no target language"));
  return File;
}
