/*
 * Feeds known byte sequences to TMz_StreamReader and checks the text, positions, encoding and
 * errors that come out. In-memory inputs are wrapped in TInput, whose overloaded & hands its
 * buffer to the reader, and readAll drains a reader to its end mark of -1. Positions count decoded
 * UTF-16 units from the start of the text, without a leading byte order mark. The larger inputs
 * are built so that chunk boundaries fall inside characters, or so that released text has to leave
 * the reader's window.
 */
#include "ExpectThrow.h"

#include "xml/XmlErrors.h"
#include "xml/XmlStreamReader.h"

#include "core/QtPrinters.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A read-only memory stream the reader can be built on.
class TInput
{
public:
  // A string literal reaches this through QByteArray's implicit conversion, which stops at the
  // first zero byte. UTF-16 input therefore has to come from utf16(), which appends byte by byte.
  explicit TInput(const QByteArray& pBytes)
  {
    fBuffer.setData(pBytes);
    fBuffer.open(QIODevice::ReadOnly);
  }
  // Lets a test write &Input where the reader expects a device. The buffer stays a member of
  // TInput, so the input must be declared before its reader and outlive it.
  QBuffer* operator&() { return &fBuffer; }

private:
  QBuffer fBuffer;
};

QString readAll(TMz_StreamReader& pReader)
{
  QString Text;
  // C stays an int until the end test is done: narrowed to char16_t first, -1 would become 0xFFFF
  // and the loop would not end.
  for (int C = pReader.Read(); C >= 0; C = pReader.Read())
    Text += QChar(static_cast<char16_t>(C));
  return Text;
}

// Swaps bytes within a code unit but keeps the units in order, so a surrogate pair stays high then
// low. For 'a' (0x0061) the result is 61 00 in little endian and 00 61 in big endian.
QByteArray utf16(const QString& pText, bool pLittleEndian)
{
  QByteArray Bytes;
  for (const QChar C : pText) {
    const char Low = static_cast<char>(C.unicode() & 0xFF);
    const char High = static_cast<char>(C.unicode() >> 8);
    Bytes.append(pLittleEndian ? Low : High).append(pLittleEndian ? High : Low);
  }
  return Bytes;
}

// Non-ASCII text of every UTF-8 length: 2 bytes (é), 3 bytes (€), 4 bytes (an emoji, two UTF-16 units).
const QString cMixed = QString::fromUtf8("aé€\xF0\x9F\x98\x80z");

} // namespace

TEST(XmlStreamReader, ReadsCharactersAndAdvances)
{
  TInput Input("ab");
  TMz_StreamReader Reader(&Input);
  EXPECT_EQ(Reader.Read(), 'a');
  EXPECT_EQ(Reader.position(), 1);
  EXPECT_EQ(Reader.Current(), 'b');
  EXPECT_EQ(Reader.position(), 1);
  EXPECT_EQ(Reader.Read(), 'b');
  EXPECT_EQ(Reader.position(), 2);
  EXPECT_TRUE(Reader.eod());
  // Reading at the end returns -1 and still advances the position, here from 2 to 3. On an empty
  // input it stays at 0, as the next test shows.
  EXPECT_EQ(Reader.Read(), -1);
  EXPECT_EQ(Reader.position(), 3);
  EXPECT_EQ(Reader.Current(), -1);
}

TEST(XmlStreamReader, EmptyInputIsEndOfStream)
{
  TInput Input("");
  TMz_StreamReader Reader(&Input);
  EXPECT_TRUE(Reader.EndOfStream());
  EXPECT_EQ(Reader.Read(), -1);
  EXPECT_EQ(Reader.position(), 0);
  QList<QChar> Buffer;
  // An input with no text at all gives -1 from ReadBlock, whereas one that has been read to its
  // end gives 0.
  EXPECT_EQ(Reader.ReadBlock(Buffer, 4), -1);

  TInput Some("x");
  TMz_StreamReader Other(&Some);
  EXPECT_FALSE(Other.EndOfStream());
}

TEST(XmlStreamReader, DetectsTheByteOrderMark)
{
  struct TCase
  {
    const char* name;
    QByteArray bytes;
    QStringConverter::Encoding encoding;
  };
  const TCase Cases[] = {
    {"UTF-8 mark", QByteArray("\xEF\xBB\xBF") + cMixed.toUtf8(), QStringConverter::Utf8},
    {"no mark", cMixed.toUtf8(), QStringConverter::Utf8},
    {"UTF-16 LE", QByteArray("\xFF\xFE") + utf16(cMixed, true), QStringConverter::Utf16LE},
    {"UTF-16 BE", QByteArray("\xFE\xFF") + utf16(cMixed, false), QStringConverter::Utf16BE},
  };
  for (const TCase& Case : Cases) {
    TInput Input(Case.bytes);
    TMz_StreamReader Reader(&Input);
    EXPECT_EQ(Reader.Read(), 'a') << Case.name; // the mark is not part of the text
    EXPECT_EQ(Reader.position(), 1) << Case.name;
    // Position 0 is the first character after the mark, so going back must not bring the mark into
    // the text.
    Reader.setPosition(0);
    EXPECT_EQ(readAll(Reader), cMixed) << Case.name;
    EXPECT_EQ(Reader.CurrentEncoding(), Case.encoding) << Case.name;
  }
}

TEST(XmlStreamReader, Latin1StaysWithoutAMark)
{
  // E9 is é in Latin-1 but an unfinished sequence in UTF-8, so the expected text appears only if
  // the configured encoding survives detection that finds no mark.
  TInput Input("caf\xE9");
  TMz_StreamReader Reader(&Input, QStringConverter::Latin1, true, 4096);
  EXPECT_EQ(readAll(Reader), QString::fromUtf8("café"));
  EXPECT_EQ(Reader.CurrentEncoding(), QStringConverter::Latin1);
}

TEST(XmlStreamReader, WithoutDetectionSkipsOnlyTheConfiguredMark)
{
  TInput Marked(QByteArray("\xEF\xBB\xBFok"));
  TMz_StreamReader Reader(&Marked, false);
  EXPECT_EQ(readAll(Reader), QStringLiteral("ok"));

  TInput Foreign(QByteArray("\xFF\xFE") + utf16(QStringLiteral("ok"), true));
  // The third argument turns detection off. The little-endian mark must then not switch the
  // encoding: its bytes decode in big endian as the single unit 0xFFFE.
  TMz_StreamReader Utf16Reader(&Foreign, QStringConverter::Utf16BE, false, 4096);
  Utf16Reader.Read();
  EXPECT_EQ(Utf16Reader.CurrentEncoding(), QStringConverter::Utf16BE);
  EXPECT_EQ(Utf16Reader.position(), 1); // FF FE was read as a character
}

TEST(XmlStreamReader, SecondMarkIsText)
{
  TInput Input("\xEF\xBB\xBF\xEF\xBB\xBFx");
  TMz_StreamReader Reader(&Input);
  EXPECT_EQ(readAll(Reader), QString(QChar(0xFEFF)) + u'x');
}

TEST(XmlStreamReader, CharacterCutByAChunkBoundaryDecodesWhole)
{
  // Every character of cMixed straddles the 4096-byte boundary once.
  for (int Offset = 1; Offset <= 8; ++Offset) {
    // The text places the 4096-byte boundary Offset bytes into cMixed, whose UTF-8 form is 11
    // bytes long. Offset 2 cuts é, 4 and 5 cut €, and 7 and 8 cut the emoji.
    const QString Text = QString(4096 - Offset, u'x') + cMixed + cMixed;
    TInput Input(Text.toUtf8());
    TMz_StreamReader Reader(&Input);
    EXPECT_EQ(readAll(Reader), Text) << "offset " << Offset;
  }
  // Odd chunk sizes cut UTF-16 code units and surrogate pairs.
  for (int Size : {128, 129, 130, 131}) {
    // The mark takes 2 bytes, so byte 129 falls in the middle of a unit. With size 128 the third
    // boundary, at byte 384, lies after 191 units: 61 are y, and the other 130 are 21 repeats of
    // six plus 4, which is between the emoji's two surrogates.
    const QString Text = QString(61, u'y') + cMixed.repeated(40);
    TInput Input(QByteArray("\xFF\xFE") + utf16(Text, true));
    TMz_StreamReader Reader(&Input, QStringConverter::Utf8, true, Size);
    EXPECT_EQ(readAll(Reader), Text) << "size " << Size;
    TInput BigEndian(QByteArray("\xFE\xFF") + utf16(Text, false));
    TMz_StreamReader Other(&BigEndian, QStringConverter::Utf8, true, Size);
    EXPECT_EQ(readAll(Other), Text) << "size " << Size;
  }
}

TEST(XmlStreamReader, CutCharacterAtTheEndBecomesAReplacement)
{
  // E2 82 are the first two of the three bytes of €. The test accepts one or more replacement
  // characters, so it doesn't depend on how many the decoder emits for one cut sequence.
  TInput Input(QByteArray("ab\xE2\x82"));
  TMz_StreamReader Reader(&Input);
  const QString Text = readAll(Reader);
  ASSERT_GT(Text.size(), 2);
  EXPECT_TRUE(Text.startsWith(QStringLiteral("ab")));
  for (qsizetype I = 2; I < Text.size(); ++I)
    EXPECT_EQ(Text[I], QChar(QChar::ReplacementCharacter)); // the decoder's own replacement
}

TEST(XmlStreamReader, BlockReadsCopyAndRepositioningRepeats)
{
  const QString Text = QStringLiteral("0123456789abcdefghij");
  TInput Input(Text.toUtf8());
  TMz_StreamReader Reader(&Input);
  QList<QChar> Buffer;
  // The arguments are the start index in the buffer and the count. Five characters from index 2
  // need a size of 7, so the list is grown, and indexes 0 and 1 are left as zeros.
  EXPECT_EQ(Reader.ReadBlock(Buffer, 2, 5), 5);
  ASSERT_EQ(Buffer.size(), 7);
  EXPECT_EQ(Buffer[0], QChar(0)); // grown with zeros
  EXPECT_EQ(QString(Buffer.constData() + 2, 5), QStringLiteral("01234"));
  EXPECT_EQ(Reader.position(), 5);
  Reader.setPosition(3);
  EXPECT_EQ(Reader.ReadBlock(Buffer, 4), 4);
  EXPECT_EQ(QString(Buffer.constData(), 4), QStringLiteral("3456"));
  Reader.setPosition(18);
  EXPECT_EQ(Reader.ReadBlock(Buffer, 10), 2); // only what is left
  EXPECT_EQ(Reader.ReadBlock(Buffer, 10), 0);
  EXPECT_EQ(Reader.position(), 20);
}

TEST(XmlStreamReader, RevertForwardAndTheImpossibleRevert)
{
  TInput Input("abcdef");
  TMz_StreamReader Reader(&Input);
  ExpectThrowWithMessage([&] { Reader.revert(1); }, QStringLiteral("invalid internal index revert"));
  EXPECT_EQ(Reader.position(), 0);
  Reader.forward(3);
  EXPECT_EQ(Reader.Read(), 'd');
  // Position 4 goes back to 2, and reading 'c' makes it 3. Reverting by 4 would then pass the
  // start, so it throws and leaves the position alone.
  Reader.revert(2);
  EXPECT_EQ(Reader.Read(), 'c');
  EXPECT_THROW(Reader.revert(4), EVeltrixException);
  EXPECT_EQ(Reader.position(), 3);
}

TEST(XmlStreamReader, ReleasedTextIsDroppedWhilePositionsStayAbsolute)
{
  // Many times the window, with characters cut by chunk boundaries throughout.
  const QString Text = cMixed.repeated(40000);
  TInput Input(Text.toUtf8());
  TMz_StreamReader Reader(&Input);
  QString Read;
  for (qsizetype I = 0; I < Text.size(); ++I) {
    Read += QChar(static_cast<char16_t>(Reader.Read()));
    // Releasing at intervals lets the reader drop what was consumed. The text has 240000 units,
    // and the later check allows fewer than 60000 of them to remain decoded.
    if (I % 1000 == 0)
      Reader.releaseBefore(Reader.position());
  }
  EXPECT_EQ(Read, Text);
  EXPECT_EQ(Reader.position(), Text.size());
  EXPECT_GT(Reader.decodedStart(), 0);
  EXPECT_LT(Reader.decodedText().size(), Text.size() / 4);
  EXPECT_EQ(Reader.decodedEnd(), Text.size());

  // Within the window the position moves freely; released text is gone.
  Reader.setPosition(Text.size() - 3);
  EXPECT_EQ(Reader.Read(), Text[Text.size() - 3].unicode());
  const qint64 Position = Reader.position();
  // One step further back than the window's first unit must fail without moving; the exact
  // distance, tried next, must succeed.
  EXPECT_THROW(Reader.revert(Position - Reader.decodedStart() + 1), EVeltrixException);
  EXPECT_EQ(Reader.position(), Position);
  Reader.revert(Position - Reader.decodedStart());
  const qint64 Start = Reader.position();
  EXPECT_EQ(Start, Reader.decodedStart());
  EXPECT_EQ(Reader.Read(), Text[Start].unicode());
}

TEST(XmlStreamReader, KeepsTextThatIsNotReleasedOrNotReadYet)
{
  const QString Text = cMixed.repeated(20000);
  TInput Whole(Text.toUtf8());
  TMz_StreamReader Keeping(&Whole);
  EXPECT_EQ(readAll(Keeping), Text);
  EXPECT_EQ(Keeping.decodedStart(), 0);
  Keeping.setPosition(0);
  EXPECT_EQ(Keeping.Read(), 'a');

  // A release ahead of the position drops nothing beyond it.
  TInput Ahead(Text.toUtf8());
  TMz_StreamReader Released(&Ahead);
  // The release point is the end of the text while the position is still 0. Unread characters must
  // survive it, so the whole text still comes out.
  Released.releaseBefore(Text.size());
  EXPECT_EQ(readAll(Released), Text);
}

TEST(XmlStreamReader, ForwardFillsAheadSoEodIsTrue)
{
  const QByteArray Bytes(10000, 'q');
  TInput Input(Bytes);
  TMz_StreamReader Reader(&Input, QStringConverter::Utf8, true, 128);
  // The jump spans many 128-byte chunks, so forward has to decode up to the target. Otherwise eod
  // would report an end although 1000 characters are left.
  Reader.forward(9000);
  EXPECT_FALSE(Reader.eod());
  EXPECT_EQ(Reader.Read(), 'q');
}

TEST(XmlStreamReader, DiscardAndClose)
{
  TInput Input("abc");
  TMz_StreamReader Reader(&Input);
  Reader.Read();
  // The reader has already taken the three bytes from the stream, so dropping its buffer leaves
  // nothing to read, and the position restarts at 0.
  Reader.DiscardBufferedData();
  EXPECT_EQ(Reader.position(), 0);
  EXPECT_TRUE(Reader.eod());
  Reader.Close();
  EXPECT_EQ(Reader.Read(), -1);
  EXPECT_TRUE(Reader.eod());
  EXPECT_EQ(Reader.BaseStream(), nullptr);
}

TEST(XmlStreamReader, MissingStreamIsAnArgumentError)
{
  // The cast selects the constructor that takes a device rather than the one that takes a path.
  EXPECT_THROW(TMz_StreamReader(static_cast<QIODevice*>(nullptr)), EMz_XmlArgumentError);
}

TEST(XmlStreamReader, FileConstructorOwnsTheFile)
{
  QTemporaryDir Dir;
  const QString Path = Dir.filePath(QStringLiteral("in.txt"));
  {
    // The inner scope closes the file, so its content is on disk before the reader opens it.
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write("file text");
  }
  TMz_StreamReader Reader(Path);
  EXPECT_EQ(readAll(Reader), QStringLiteral("file text"));
  EXPECT_THROW(TMz_StreamReader(Dir.filePath(QStringLiteral("missing.txt"))), EMz_XmlFileError);
}

TEST(XmlStreamReader, OwnStreamReleasesTheStream)
{
  auto* Buffer = new QBuffer;
  Buffer->setData("x");
  Buffer->open(QIODevice::ReadOnly);
  TMz_StreamReader Reader(Buffer);
  // The test never deletes the buffer: from here on the reader has to, and the stream must remain
  // readable after the handover.
  Reader.OwnStream(); // memcheck fails on a leak
  EXPECT_EQ(Reader.Read(), 'x');
}
