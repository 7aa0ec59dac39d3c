#pragma once

#include "core/NumberFormat.h"
#include "core/Value.h"
#include "xml/XmlNode.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
class TMz_StreamReader;

// Consulted by the parser before it creates a node: a node handed back in
// pNode (none on entry) is used unchanged instead, and attaching it is the
// hook's business. pCurrent is the node being filled (none at top level).
using TMz_OnCreateNode =
  std::function<void(TMz_XmlDocument* pSender, TMz_StreamReader* pStream, TMz_XmlNode* pCurrent,
                     const QString& pNamespace, const QString& pName, TMz_XmlNodeKind pKind, TMz_XmlNode*& pNode)>;

// Called by the parser when an element's end tag (or its "/>") has been read
// and the element holds its whole content. The hook may take the element out
// of the tree and destroy it (remove it from its parent): a reader that takes
// the content as it comes so holds only part of a large document at a time.
using TMz_OnNodeClosed = std::function<void(TMz_XmlDocument* pSender, TMz_XmlElement* pNode)>;

// An XML document: the header node as root holds the whole tree. Loading
// parses with TMz_XmlParser; saving writes with TMz_StreamWriter.
class TMz_XmlDocument
{
public:
  TMz_XmlDocument();
  TMz_XmlDocument(const TMz_XmlDocument&) = delete;
  TMz_XmlDocument& operator=(const TMz_XmlDocument&) = delete;
  virtual ~TMz_XmlDocument();

  // Characters the parser asks for per block read; at least 1.
  int token_buffer_size() const { return fTokenBufferSize; }
  void set_token_buffer_size(int pSize) { fTokenBufferSize = pSize < 1 ? 1 : pSize; }
  const TFormatSettings& format() const { return fFormat; }
  void setFormat(const TFormatSettings& pFormat) { fFormat = pFormat; }
  // Set by loadFromFile and saveToFile; quoted in error messages.
  const QString& filename() const { return fFilename; }
  void setFilename(const QString& pFilename) { fFilename = pFilename; }
  // Markup constructs the parser has read; never reset.
  int node_count() const { return fNodeCount; }
  TMz_XmlNode* root() const { return fRoot.get(); }
  // Destroys the previous root (unless it is pRoot itself).
  void setRoot(std::unique_ptr<TMz_XmlNode> pRoot);
  // Hands the root and its tree to the caller.
  std::unique_ptr<TMz_XmlNode> takeRoot() { return std::move(fRoot); }
  const TMz_OnCreateNode& onCreateNode() const { return fOnCreateNode; }
  void setOnCreateNode(TMz_OnCreateNode pHook) { fOnCreateNode = std::move(pHook); }
  const TMz_OnNodeClosed& onNodeClosed() const { return fOnNodeClosed; }
  void setOnNodeClosed(TMz_OnNodeClosed pHook) { fOnNodeClosed = std::move(pHook); }

  // Loading does not clear the document: one that has a root fails at the
  // next header with "xml header already exist".
  virtual void loadFromStream(QIODevice* pStream);
  virtual void loadFromString(const QString& pData);
  virtual void loadFromBytes(const QByteArray& pData);
  virtual void loadFromFile(const QString& pFilename);
  // Nothing happens without a stream or a root.
  virtual void saveToStream(QIODevice* pStream, bool pBeautify);
  virtual QString saveToString(bool pBeautify);
  virtual QByteArray saveToBytes(bool pBeautify);
  // Atomic: a failed save leaves an existing file as it was.
  virtual void saveToFile(const QString& pFilename, bool pBeautify);

  // Types a text by its first character: a 32-bit integer (decimal or "0x"), a
  // float when it holds a ".", a Boolean for "true"/"false" in any case, else text.
  TValue StringToValue(const QString& pData) const { return StringToValue(pData, fFormat); }
  static TValue StringToValue(const QString& pData, const TFormatSettings& pFormat);

private:
  friend class TMz_XmlParser;

  int fTokenBufferSize = 16;
  TFormatSettings fFormat;
  QString fFilename;
  int fNodeCount = 0;
  // The parser's nodes; a block outlives the document while nodes remain in it.
  TMz_XmlNodeArena fNodeArena;
  std::unique_ptr<TMz_XmlNode> fRoot;
  TMz_OnCreateNode fOnCreateNode;
  TMz_OnNodeClosed fOnNodeClosed;
};
