#pragma once

#include "xml/XmlNode.h"

#include <QString>
#include <QStringView>
#include <array>
#include <unordered_set>

class TMz_XmlDocument;
class TMz_XmlElement;
class TMz_XmlAttribute;
class TMz_XmlNamespace;
class TMz_StreamReader;

// The recursive-descent parser behind the document's load operations. It
// reads the text through a TMz_StreamReader, scanning names and text runs in
// place in the reader's decoded text and setting the reader's position behind
// what it consumed. Before each construct it releases the text read so far, so
// the reader holds only a window of the document (positions stay absolute).
//
// Every error is an EMz_XmlParseError quoting the reader's position, as a
// rule just past the offending character. Nodes created for a construct that
// fails are taken out of the tree and released before the error propagates.
class TMz_XmlParser
{
public:
  // Deeper nesting raises a parse error instead of exhausting the stack.
  static constexpr int cMaxDepth = 2048;

  TMz_XmlParser(TMz_XmlDocument& pDocument, TMz_StreamReader& pReader);

  // Reads the content of pNode, or the top level when pNode is none.
  void parseChildren(TMz_XmlNode* pNode);

private:
  // A name as read: both parts point into the parser's name table.
  struct TName
  {
    const QString* fPrefix;
    const QString* fLocal;
    const QString& prefix() const { return *fPrefix; }
    const QString& local() const { return *fLocal; }
  };

  bool parseNode(TMz_XmlNode* pNode);
  bool parseEndTag(TMz_XmlNode* pNode);
  bool parseBang(TMz_XmlNode* pNode, qint64 pStart);
  void parseComment(TMz_XmlNode* pNode);
  void parseData(TMz_XmlNode* pNode, qint64 pStart);
  void parseDocType(TMz_XmlNode* pNode);
  bool parseHeader(TMz_XmlNode* pNode);
  void parseStartTag(TMz_XmlNode* pNode);
  void parseText(TMz_XmlNode* pNode);
  bool readAttributes(TMz_XmlNode* pNode);
  void readAttribute(TMz_XmlNode* pNode);
  void readAttributeValue(TMz_XmlNode* pAttribute, const char* pMessage);

  TName readName();
  const QString& readToken();
  QString readUntilText(QStringView pTerminator);
  QString readUntilChar(char16_t pStop);
  QString readContent();
  // The value between quotes, its references decoded.
  QString readQuoted();
  // The index of the first character from pFrom on that fails pKeep, or the
  // end of data; reads ahead in blocks as the scan goes. pKeep is a lambda, so
  // that the test is inlined into the loop.
  template <class TKeep>
  qint64 scan(qint64 pFrom, TKeep pKeep);
  // The reader's text from position pStart to pEnd, both within its window.
  QStringView textBetween(qint64 pStart, qint64 pEnd) const;

  // The reader's next character; the end of the data reads as 0xFFFF.
  char16_t next();
  bool eod();
  TMz_XmlNode* offerHook(TMz_XmlNode* pCurrent, const QString& pNamespace, const QString& pName,
                         TMz_XmlNodeKind pKind);
  // Nodes in the document's arena; the room their parent's child list or
  // attribute dictionary needs for them comes from there too.
  TMz_XmlElement* createElement(TMz_XmlNode* pParent, const QString& pNamespace, const QString& pName);
  TMz_XmlAttribute* createAttribute(TMz_XmlNode* pParent, const QString& pNamespace, const QString& pName);
  // A node for a comment, data section or document type.
  TMz_XmlElement* createSpecial(TMz_XmlNode* pParent, const QString& pName, TMz_XmlNodeKind pKind);
  // Appends a text run to a node's raw value.
  static void appendValue(TMz_XmlNode* pNode, const QString& pText);
  // Takes a node whose construct failed out of its parent and destroys it.
  static void release(TMz_XmlNode* pNode);
  static bool isHeldByParent(TMz_XmlNode* pNode);
  // One shared text per distinct name, and per distinct short attribute value.
  const QString& internName(QStringView pText);
  QString internValue(QStringView pText);
  void skipWhitespace();

  [[noreturn]] void fail(const QString& pMessage) const;
  [[noreturn]] void fail(const char* pFormat, const QStringList& pArgs) const;

  struct THash
  {
    using is_transparent = void;
    size_t operator()(QStringView pText) const noexcept { return qHash(pText); }
  };
  struct TEqual
  {
    using is_transparent = void;
    bool operator()(QStringView pA, QStringView pB) const noexcept { return pA == pB; }
  };

  TMz_XmlDocument& fDocument;
  TMz_StreamReader& fReader;
  int fDepth = 0;
  // The data section read last, for joining a section that directly follows it.
  TMz_XmlNode* fLastData = nullptr;
  qint64 fLastDataEnd = -1;
  // Names repeat throughout a document: each distinct one is allocated once,
  // and a small direct-mapped table in front catches the runs of the same few.
  std::unordered_set<QString, THash, TEqual> fNames;
  std::array<const QString*, 256> fRecentNames{};
  // Short values repeat too ("en-us", "question", "True"); a direct-mapped
  // table shares the recent ones without growing on the many that never repeat.
  std::array<QString, 1024> fRecentValues;
};
