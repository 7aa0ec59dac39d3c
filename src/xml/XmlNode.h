#pragma once

#include "core/Value.h"
#include "xml/XmlNodeArena.h"

#include <QString>
#include <QStringView>

class TMz_XmlDocument;
class TMz_XmlElement;
class TMz_StreamWriter;

// What a node is. Only elements are children; header, document type, data and
// comment nodes are elements whose kind says what they are.
enum TMz_XmlNodeKind : quint8
{
  mzDefault,    // an ordinary element
  mzDocument,   // the header <?xml ...?>, the document's root
  mzDocType,    // <!DOCTYPE ...>
  mzStylesheet, // <?xml-stylesheet ...?>, used as root instead of mzDocument
  mzData,       // <![CDATA[...]]>
  mzComment,    // <!-- ... -->
  mzAttribute,
  mzNamespace   // xmlns:prefix="..."
};

class TMz_XmlNode;

// A reference to a node class. A node belongs to a class when it is of that
// class or of a class derived from it.
class TMz_XmlNodeClass
{
public:
  template <class T>
  static TMz_XmlNodeClass of()
  {
    return TMz_XmlNodeClass(&belongs<T>);
  }

  bool contains(const TMz_XmlNode* pNode) const { return pNode && fTest(pNode); }

private:
  using TTest = bool (*)(const TMz_XmlNode*);
  explicit TMz_XmlNodeClass(TTest pTest) : fTest(pTest) {}

  template <class T>
  static bool belongs(const TMz_XmlNode* pNode)
  {
    return dynamic_cast<const T*>(pNode) != nullptr;
  }

  TTest fTest;
};

// Base of every node. Values are held as raw text exactly as read or set; the
// typed view converts through the owning document's StringToValue and format.
//
// Nodes are created already attached: a constructor given an element parent
// registers the new node there, and from then on that element owns it (as a
// QObject parent owns its children). A node created without a parent belongs
// to whoever created it, or to the document once it is made the root.
//
// Nodes come from the heap, or from a document's arena when its parser
// creates them; either way a node is destroyed with delete.
class TMz_XmlNode
{
public:
  static void* operator new(std::size_t pSize) { return TMz_XmlNodeArena::allocateOnHeap(pSize); }
  static void* operator new(std::size_t pSize, TMz_XmlNodeArena& pArena) { return pArena.allocate(pSize); }
  static void operator delete(void* pMemory, std::size_t pSize) noexcept { TMz_XmlNodeArena::release(pMemory, pSize); }
  // For a constructor that throws.
  static void operator delete(void* pMemory, TMz_XmlNodeArena&) noexcept { TMz_XmlNodeArena::release(pMemory); }

  TMz_XmlNode(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, const QString& pNamespace, const QString& pName);
  TMz_XmlNode(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, QStringView pNamespace, QStringView pName);
  TMz_XmlNode(const TMz_XmlNode&) = delete;
  TMz_XmlNode& operator=(const TMz_XmlNode&) = delete;
  virtual ~TMz_XmlNode();

  TMz_XmlDocument* document() const { return fDocument; }
  TMz_XmlNode* parent() const { return fParent; }
  void setParent(TMz_XmlNode* pParent) { fParent = pParent; }
  TMz_XmlNodeKind kind() const { return fKind; }
  void setKind(TMz_XmlNodeKind pKind) { fKind = pKind; }
  QString nameSpace() const;
  void setNameSpace(const QString& pNamespace);
  QString name() const;
  void setName(const QString& pName);
  bool closed() const { return fClosed; }
  void setClosed(bool pClosed) { fClosed = pClosed; }

  // The typed view: the document's StringToValue of the raw text; the setter
  // stores the value's text form in the document's format.
  virtual TValue value() const;
  virtual void setValue(const TValue& pValue);
  virtual QString getRawValue() const { return fValue; }
  virtual void setRawValue(const QString& pValue) { fValue = pValue; }
  // name, or namespace ":" name when the namespace is not empty.
  virtual QString getQualifiedName() const { return fQualifiedName; }
  // Whether the namespace prefix is declared here or further up.
  virtual bool defined(const QString& pNamespace) const;
  virtual void toStream(TMz_StreamWriter& pStream) const = 0;

  // Both parts equal, case-sensitively.
  bool equals(QStringView pNamespace, QStringView pName) const;
  // The qualified name as stored, without a copy; dictionaries key by it.
  const QString& qualifiedName() const { return fQualifiedName; }

  // The node as an element, or nullptr: cheaper than a dynamic_cast on the
  // parser's path.
  virtual TMz_XmlElement* asElement() { return nullptr; }
  virtual const TMz_XmlElement* asElement() const { return nullptr; }

protected:
  const QString& rawValue() const { return fValue; }
  QStringView nameView() const;
  QString formatValue(const TValue& pValue) const;

private:
  // The parser moves the values of the nodes it creates in place.
  friend class TMz_XmlParser;

  void assignName(QStringView pNamespace, QStringView pName);

  TMz_XmlDocument* fDocument;
  TMz_XmlNode* fParent;
  // The namespace and the name are kept as one qualified name and the length of
  // its namespace part: the writer and the dictionaries want the qualified
  // name, and a node stays small.
  QString fQualifiedName;
  QString fValue;
  qint32 fNamespaceLength = 0;
  TMz_XmlNodeKind fKind = mzDefault;
  bool fClosed = false;
};
