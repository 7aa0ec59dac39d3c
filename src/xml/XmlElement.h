#pragma once

#include "xml/XmlDictionary.h"
#include "xml/XmlNode.h"
#include "xml/XmlPointerArray.h"

#include <optional>

class TMz_XmlAttribute;
class TMz_XmlNamespace;

using TMz_XmlAttributes = TMz_XmlDictionary<TMz_XmlAttribute>;
using TMz_XmlNamespaces = TMz_XmlDictionary<TMz_XmlNamespace>;

// The child elements of an element, in document order.
class TMz_XmlNodes
{
public:
  int count() const { return static_cast<int>(fItems.size()); }
  bool isEmpty() const { return fItems.empty(); }
  TMz_XmlElement* at(int pIndex) const
  {
    Q_ASSERT(pIndex >= 0 && pIndex < count());
    return fItems[pIndex];
  }
  TMz_XmlElement* operator[](int pIndex) const { return at(pIndex); }
  TMz_XmlElement* last() const { return fItems.empty() ? nullptr : fItems.back(); }
  bool contains(const TMz_XmlElement* pNode) const;
  TMz_XmlElement* const* begin() const { return fItems.begin(); }
  TMz_XmlElement* const* end() const { return fItems.end(); }

private:
  friend class TMz_XmlElement;
  // Two at first: the allocator's smallest block holds two pointers behind the header.
  TMz_XmlPointerArray<TMz_XmlElement, 2> fItems;
};

// An element: ordinary element, header, document type, data section or
// comment, depending on its kind. It owns its children, its attributes and its
// namespace declarations. A namespace declaration is registered in both
// dictionaries (it is written as an attribute); the attribute dictionary owns
// it and the namespace dictionary indexes it.
class TMz_XmlElement : public TMz_XmlNode
{
public:
  // Appends itself to pParent's children when pParent is an element.
  TMz_XmlElement(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, const QString& pNamespace, const QString& pName);
  TMz_XmlElement(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, QStringView pNamespace, QStringView pName);
  ~TMz_XmlElement() override;

  // Empty when there are none, so that callers iterate without checking.
  const TMz_XmlNodes& nodes() const { return fNodes; }
  const TMz_XmlAttributes& attributes() const { return fAttributes; }
  const TMz_XmlNamespaces& namespaces() const { return fNamespaces; }
  // Whether the child list has come into being: an element whose children were
  // all removed keeps it (and is written with a closing tag when it has a value).
  bool hasNodeList() const { return fNodes.fItems.allocated(); }

  // Appends pNode and takes ownership; pNode's parent is left as it is. A node
  // this element holds already is not added again (it would be destroyed twice).
  virtual void add(TMz_XmlElement* pNode);
  // Takes pNode out of the children and destroys it.
  virtual void remove(TMz_XmlElement* pNode);
  // Destroys every child and the child list.
  virtual void clear();
  // The first child named pTagname (the namespace is not compared), or nullptr.
  virtual TMz_XmlElement* find(const QString& pTagname) const;
  // The first child that belongs to pClass, or nullptr.
  virtual TMz_XmlElement* find(const TMz_XmlNodeClass& pClass) const;
  template <class T>
  T* find() const
  {
    return static_cast<T*>(find(TMz_XmlNodeClass::of<T>()));
  }

  // Registers pAttr under its qualified name; an earlier, different attribute
  // of that name is destroyed.
  virtual void addAttribute(TMz_XmlAttribute* pAttr);
  // Looks pAttr up unchanged (no prefix splitting), creates it when absent and
  // sets its typed value.
  virtual void addAttribute(const QString& pAttr, const TValue& pValue);
  virtual void addAttribute(const QString& pAttr, const QString& pValue);
  virtual void addAttribute(const QString& pAttr, qint32 pValue);
  virtual void addAttribute(const QString& pAttr, bool pValue);
  virtual void addAttribute(const QString& pAttr, double pValue);
  virtual void addAttribute(const QString& pAttr, float pValue);
  // A string literal is text, not the Boolean its pointer would convert to.
  void addAttribute(const QString& pAttr, const char* pValue) { addAttribute(pAttr, QString::fromUtf8(pValue)); }

  // Typed getters: true when the attribute exists. The Integer, Boolean and
  // Single forms raise EInvalidCast when the attribute's text types as text;
  // the Double form never raises.
  virtual bool getAttribute(const QString& pAttr, TValue& pValue) const;
  virtual bool getAttribute(const QString& pAttr, QString& pValue) const;
  virtual bool getAttribute(const QString& pAttr, qint32& pValue) const;
  virtual bool getAttribute(const QString& pAttr, bool& pValue) const;
  virtual bool getAttribute(const QString& pAttr, double& pValue) const;
  virtual bool getAttribute(const QString& pAttr, float& pValue) const;
  // The attribute's value when it types as a 32-bit integer ("0x" hexadecimal
  // included); nothing when it is absent or types otherwise.
  std::optional<qint32> getAttributeInteger(const QString& pAttr) const;
  // Unregisters pAttr (not destroyed: it goes back to the caller).
  virtual void removeAttribute(TMz_XmlAttribute* pAttr);
  // Destroys every attribute, namespace declarations included.
  virtual void clearAttributes();

  // Registers pNamespace under its qualified name (the declared prefix).
  virtual void addNamespace(TMz_XmlNamespace* pNamespace);
  // Unregisters pNamespace; it stays an attribute of this element.
  virtual void removeNamespace(TMz_XmlNamespace* pNamespace);
  // Destroys every namespace declaration (also leaving the attributes).
  virtual void clearNamespaces();

  bool defined(const QString& pNamespace) const override;
  void toStream(TMz_StreamWriter& pStream) const override;
  TMz_XmlElement* asElement() override { return this; }
  const TMz_XmlElement* asElement() const override { return this; }

  // The nearest ancestor (never this element) with that class or name; the
  // walk passes only through elements.
  TMz_XmlElement* searchUpwardsForNode(const TMz_XmlNodeClass& pClass) const;
  TMz_XmlElement* searchUpwardsForNode(const QString& pTagName) const;

  // Indexed accessors. The text getter and setter normalise through
  // StringToValue ("007" reads as "7"); the raw ones do not.
  QString getAttribute(const QString& pIndex) const;
  void setAttribute(const QString& pIndex, const QString& pValue);
  QString getAttributeRaw(const QString& pIndex) const;
  void setAttributeRaw(const QString& pIndex, const QString& pValue);
  TMz_XmlNamespace* getNamespace(const QString& pIndex) const;

private:
  friend class TMz_XmlParser;

  void appendChild(TMz_XmlElement* pNode);
  // Room for one more child or attribute, from pArena when a block is taken.
  void reserveChildFrom(TMz_XmlNodeArena& pArena) { fNodes.fItems.reserveFrom(pArena); }
  void reserveAttributeFrom(TMz_XmlNodeArena& pArena) { fAttributes.reserveFrom(pArena); }
  TMz_XmlAttribute* findAttribute(QStringView pAttr) const;
  // The attribute under pIndex, created (the name split at ":") when absent.
  TMz_XmlAttribute* attributeForIndex(const QString& pIndex);
  // Destroys an attribute that has left the attribute dictionary.
  void destroyAttribute(TMz_XmlAttribute* pAttr);
  void writeBody(TMz_StreamWriter& pStream) const;
  void writeChildren(TMz_StreamWriter& pStream) const;

  // Inline, one word each; their blocks come into being with the first entry.
  TMz_XmlNodes fNodes;
  TMz_XmlAttributes fAttributes;
  TMz_XmlNamespaces fNamespaces;
};
