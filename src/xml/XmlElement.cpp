/*
 * Manages the children, attributes and namespace declarations of an element and writes them out as
 * XML. The element owns them: they enter through their own constructors or the add methods and are
 * deleted on replacement or clearing, while removeAttribute and removeNamespace merely unregister.
 * A declaration sits in two dictionaries at once, so the code that deletes one first takes it out
 * of the other. The typed getters and setters look an attribute up by its qualified name and
 * convert its value. toStream writes the opening and the attributes according to the node's kind,
 * then writeBody adds content, children and closing.
 */
#include "xml/XmlElement.h"

#include "xml/XmlAttribute.h"
#include "xml/XmlDocument.h"
#include "xml/XmlErrors.h"
#include "xml/XmlStreamWriter.h"

#include <algorithm>

bool TMz_XmlNodes::contains(const TMz_XmlElement* pNode) const
{
  // Searched from the end: the parser asks about the child it added last.
  for (qsizetype I = fItems.size() - 1; I >= 0; --I)
    if (fItems[I] == pNode)
      return true;
  return false;
}

TMz_XmlElement::TMz_XmlElement(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, const QString& pNamespace,
                               const QString& pName)
  : TMz_XmlNode(pDocument, pParent, pNamespace, pName)
{
  // Goes straight to appendChild, since a node under construction cannot be in the list yet; add
  // would search the whole list for it.
  if (TMz_XmlElement* Parent = pParent ? pParent->asElement() : nullptr)
    Parent->appendChild(this);
}

TMz_XmlElement::TMz_XmlElement(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, QStringView pNamespace,
                               QStringView pName)
  : TMz_XmlNode(pDocument, pParent, pNamespace, pName)
{
  if (TMz_XmlElement* Parent = pParent ? pParent->asElement() : nullptr)
    Parent->appendChild(this);
}

TMz_XmlElement::~TMz_XmlElement()
{
  TMz_XmlElement::clear();
  // clearAttributes drops each declaration it deletes from fNamespaces, so clearNamespaces
  // afterwards meets only those not listed as attributes and deletes none twice.
  TMz_XmlElement::clearAttributes();
  TMz_XmlElement::clearNamespaces();
}

// ---- children ----

void TMz_XmlElement::appendChild(TMz_XmlElement* pNode)
{
  fNodes.fItems.push_back(pNode);
}

void TMz_XmlElement::add(TMz_XmlElement* pNode)
{
  // Null and a node already listed are ignored; a second entry would make clear delete the node
  // twice.
  if (!pNode || fNodes.contains(pNode))
    return;
  appendChild(pNode);
}

void TMz_XmlElement::remove(TMz_XmlElement* pNode)
{
  // The entry leaves the list before the deletion, so no dangling pointer is listed while the
  // destructor runs. A node that is not a child here is neither removed nor deleted.
  auto& Items = fNodes.fItems;
  for (qsizetype I = Items.size() - 1; I >= 0; --I)
    if (Items[I] == pNode) {
      Items.erase(I);
      delete pNode;
      return;
    }
}

void TMz_XmlElement::clear()
{
  // Taken out first, so that a child's destructor never sees a half-emptied list.
  TMz_XmlPointerArray<TMz_XmlElement, 2> Items;
  fNodes.fItems.moveTo(Items);
  for (TMz_XmlElement* Node : Items)
    delete Node;
}

// Looks at direct children only and returns the first match. The name is compared without its
// prefix, so "item" also finds a child written as "a:item".
TMz_XmlElement* TMz_XmlElement::find(const QString& pTagname) const
{
  for (TMz_XmlElement* Node : fNodes)
    if (Node->nameView() == pTagname)
      return Node;
  return nullptr;
}

TMz_XmlElement* TMz_XmlElement::find(const TMz_XmlNodeClass& pClass) const
{
  for (TMz_XmlElement* Node : fNodes)
    if (pClass.contains(Node))
      return Node;
  return nullptr;
}

TMz_XmlElement* TMz_XmlElement::searchUpwardsForNode(const TMz_XmlNodeClass& pClass) const
{
  // The search begins at the parent, so the element itself is no result. It ends at the first
  // ancestor that is not an element; that one is still compared, but a match there gives nullptr
  // through asElement.
  for (TMz_XmlNode* Node = parent(); Node; Node = Node->parent()) {
    if (pClass.contains(Node))
      return Node->asElement();
    if (!Node->asElement())
      return nullptr;
  }
  return nullptr;
}

TMz_XmlElement* TMz_XmlElement::searchUpwardsForNode(const QString& pTagName) const
{
  for (TMz_XmlNode* Node = parent(); Node; Node = Node->parent()) {
    if (Node->name() == pTagName)
      return Node->asElement();
    if (!Node->asElement())
      return nullptr;
  }
  return nullptr;
}

// ---- namespaces ----

bool TMz_XmlElement::defined(const QString& pNamespace) const
{
  // The element's own declarations are asked first; the base class decides the rest.
  if (fNamespaces.containsKey(pNamespace))
    return true;
  return TMz_XmlNode::defined(pNamespace);
}

TMz_XmlNamespace* TMz_XmlElement::getNamespace(const QString& pIndex) const
{
  return fNamespaces.find(pIndex);
}

void TMz_XmlElement::addNamespace(TMz_XmlNamespace* pNamespace)
{
  if (pNamespace)
    fNamespaces.put(pNamespace);
}

// Changes the namespace index alone: a declaration listed as an attribute stays there, is still
// written and is deleted with the attributes.
void TMz_XmlElement::removeNamespace(TMz_XmlNamespace* pNamespace)
{
  if (pNamespace)
    fNamespaces.removeValue(pNamespace);
}

void TMz_XmlElement::clearNamespaces()
{
  // Moved out first, so that the loop does not run over a dictionary that changes. Each
  // declaration leaves fAttributes before it is deleted, because lookups there read the names from
  // the nodes themselves.
  TMz_XmlNamespaces Namespaces;
  fNamespaces.moveTo(Namespaces);
  for (TMz_XmlNamespace* Namespace : Namespaces.values()) {
    fAttributes.removeValue(Namespace);
    delete Namespace;
  }
}

// ---- attributes ----

TMz_XmlAttribute* TMz_XmlElement::findAttribute(QStringView pAttr) const
{
  return fAttributes.find(pAttr);
}

// The namespace index is cleaned before the delete, because its keys are read from the nodes and a
// later lookup would touch freed memory. Testing for an empty index first saves the dynamic_cast
// on elements without declarations.
void TMz_XmlElement::destroyAttribute(TMz_XmlAttribute* pAttr)
{
  // A namespace declaration leaves the namespace index with it.
  if (!fNamespaces.isEmpty())
    if (const auto* Namespace = dynamic_cast<const TMz_XmlNamespace*>(pAttr))
      fNamespaces.removeValue(Namespace);
  delete pAttr;
}

void TMz_XmlElement::addAttribute(TMz_XmlAttribute* pAttr)
{
  if (!pAttr)
    return;
  TMz_XmlAttribute* Previous = fAttributes.put(pAttr);
  // Adding the same node again returns that node as the previous one; without the second test it
  // would be destroyed while still listed.
  if (Previous && Previous != pAttr)
    destroyAttribute(Previous);
}

void TMz_XmlElement::addAttribute(const QString& pAttr, const TValue& pValue)
{
  TMz_XmlAttribute* Attr = findAttribute(pAttr);
  // The constructor registers the new attribute with this element, so the pointer need not be
  // stored. The name is taken whole, with an empty namespace; splitting at a colon is left to
  // attributeForIndex.
  if (!Attr)
    Attr = new TMz_XmlAttribute(document(), this, QString(), pAttr);
  Attr->setValue(pValue);
}

void TMz_XmlElement::addAttribute(const QString& pAttr, const QString& pValue)
{
  addAttribute(pAttr, TValue(pValue));
}

void TMz_XmlElement::addAttribute(const QString& pAttr, qint32 pValue)
{
  addAttribute(pAttr, TValue(pValue));
}

void TMz_XmlElement::addAttribute(const QString& pAttr, bool pValue)
{
  addAttribute(pAttr, TValue(pValue));
}

void TMz_XmlElement::addAttribute(const QString& pAttr, double pValue)
{
  addAttribute(pAttr, TValue(pValue));
}

void TMz_XmlElement::addAttribute(const QString& pAttr, float pValue)
{
  addAttribute(pAttr, TValue(pValue));
}

bool TMz_XmlElement::getAttribute(const QString& pAttr, TValue& pValue) const
{
  const TMz_XmlAttribute* Attr = findAttribute(pAttr);
  // A missing attribute overwrites pValue with an empty value, so a default set by the caller does
  // not survive.
  pValue = Attr ? Attr->value() : TValue();
  return Attr != nullptr;
}

bool TMz_XmlElement::getAttribute(const QString& pAttr, QString& pValue) const
{
  const TMz_XmlAttribute* Attr = findAttribute(pAttr);
  pValue = Attr ? formatValue(Attr->value()) : QString();
  return Attr != nullptr;
}

bool TMz_XmlElement::getAttribute(const QString& pAttr, qint32& pValue) const
{
  pValue = 0;
  const TMz_XmlAttribute* Attr = findAttribute(pAttr);
  if (!Attr)
    return false;
  pValue = Attr->value().AsInteger();
  return true;
}

std::optional<qint32> TMz_XmlElement::getAttributeInteger(const QString& pAttr) const
{
  const TMz_XmlAttribute* Attr = findAttribute(pAttr);
  if (!Attr)
    return std::nullopt;
  const TValue Value = Attr->value();
  // Stricter than the qint32 overload, which leaves the conversion to AsInteger: here a value of
  // another kind, even Int64, counts as absent.
  if (Value.Kind() != TValueKind::Integer)
    return std::nullopt;
  return Value.AsInteger();
}

bool TMz_XmlElement::getAttribute(const QString& pAttr, bool& pValue) const
{
  pValue = false;
  const TMz_XmlAttribute* Attr = findAttribute(pAttr);
  if (!Attr)
    return false;
  pValue = Attr->value().AsBoolean();
  return true;
}

bool TMz_XmlElement::getAttribute(const QString& pAttr, double& pValue) const
{
  // Set before the first return, so a missing attribute or one that is no number leaves 0 together
  // with false.
  pValue = 0;
  const TMz_XmlAttribute* Attr = findAttribute(pAttr);
  if (!Attr)
    return false;
  const TFormatSettings& Format = document() ? document()->format() : TFormatSettings::EnUS();
  const TValue Value = Attr->value();
  switch (Value.Kind()) {
  case TValueKind::Integer:
  case TValueKind::Int64:
  case TValueKind::Single:
  case TValueKind::Double:
    pValue = Value.AsFloat();
    return true;
  case TValueKind::String: {
    const QString Text = Value.AsString(Format);
    double Number = 0;
    // The second attempt accepts a decimal comma: "1,5" is tried again as "1.5" when the format
    // does not take it as it stands.
    if (TryStrToFloat(Text, Number, Format) || TryStrToFloat(QString(Text).replace(u',', u'.'), Number, Format)) {
      pValue = Number;
      return true;
    }
    return false;
  }
  default:
    return false;
  }
}

bool TMz_XmlElement::getAttribute(const QString& pAttr, float& pValue) const
{
  pValue = 0;
  const TMz_XmlAttribute* Attr = findAttribute(pAttr);
  if (!Attr)
    return false;
  pValue = Attr->value().AsSingle();
  return true;
}

void TMz_XmlElement::removeAttribute(TMz_XmlAttribute* pAttr)
{
  // A node that is not listed here is left alone, in the namespace index as well.
  if (!pAttr || !fAttributes.removeValue(pAttr))
    return;
  // Handed back to the caller, so it must not stay reachable for clearNamespaces.
  if (!fNamespaces.isEmpty())
    if (const auto* Namespace = dynamic_cast<const TMz_XmlNamespace*>(pAttr))
      fNamespaces.removeValue(Namespace);
}

void TMz_XmlElement::clearAttributes()
{
  // The dictionary does not own its nodes: the local one merely frees its list at the end, so the
  // loop has to delete the attributes one by one.
  TMz_XmlAttributes Attributes;
  fAttributes.moveTo(Attributes);
  for (TMz_XmlAttribute* Attr : Attributes.values())
    destroyAttribute(Attr);
}

QString TMz_XmlElement::getAttribute(const QString& pIndex) const
{
  const TMz_XmlAttribute* Attr = findAttribute(pIndex);
  return Attr ? formatValue(Attr->value()) : QString();
}

QString TMz_XmlElement::getAttributeRaw(const QString& pIndex) const
{
  const TMz_XmlAttribute* Attr = findAttribute(pIndex);
  return Attr ? Attr->getRawValue() : QString();
}

TMz_XmlAttribute* TMz_XmlElement::attributeForIndex(const QString& pIndex)
{
  fAttributes.allocate();
  if (TMz_XmlAttribute* Attr = findAttribute(pIndex))
    return Attr;
  // "xlink:href" becomes namespace "xlink" and name "href". If there is a second colon, the name
  // ends at it.
  const qsizetype Colon = pIndex.indexOf(u':');
  if (Colon < 0)
    return new TMz_XmlAttribute(document(), this, QString(), pIndex);
  const QStringView Rest = QStringView(pIndex).mid(Colon + 1);
  const qsizetype NextColon = Rest.indexOf(u':');
  return new TMz_XmlAttribute(document(), this, QStringView(pIndex).left(Colon),
                              NextColon < 0 ? Rest : Rest.left(NextColon));
}

void TMz_XmlElement::setAttribute(const QString& pIndex, const QString& pValue)
{
  const TFormatSettings& Format = document() ? document()->format() : TFormatSettings::EnUS();
  // The text is typed first, so "0x10" is handed over as the integer 16; setAttributeRaw passes
  // its text on as it is.
  attributeForIndex(pIndex)->setValue(TMz_XmlDocument::StringToValue(pValue, Format));
}

void TMz_XmlElement::setAttributeRaw(const QString& pIndex, const QString& pValue)
{
  attributeForIndex(pIndex)->setRawValue(pValue);
}

// ---- serialisation ----

void TMz_XmlElement::toStream(TMz_StreamWriter& pStream) const
{
  const bool Beautified = pStream.beautified();
  switch (kind()) {
  case mzDefault: pStream.write(u"<", Beautified); break;
  case mzDocument:
  case mzStylesheet: pStream.write(u"<?", Beautified); break;
  case mzData: pStream.write(u"<![CDATA[", Beautified); break;
  case mzComment: pStream.write(u"<!--", Beautified); break;
  default: throw EMz_XmlStoringError(document(), &pStream, QStringLiteral("invalid node kind"));
  }
  // CDATA sections and comments have no name to write.
  if (kind() != mzData && kind() != mzComment)
    pStream.write(qualifiedName());

  if (kind() == mzDocument) {
    // The header's pseudo-attributes come out in this fixed order, the one XML requires, whatever
    // their order in the dictionary. A missing one gets the default text, and other attributes of
    // the header are not written.
    static const struct
    {
      QStringView name;
      QStringView text;
    } cPseudoAttributes[] = {
      {u"version", u" version=\"1.0\""},
      {u"encoding", u" encoding=\"UTF-8\""},
      {u"standalone", u" standalone=\"yes\""},
    };
    for (const auto& Pseudo : cPseudoAttributes) {
      if (const TMz_XmlAttribute* Attr = findAttribute(Pseudo.name))
        Attr->toStream(pStream);
      else
        pStream.write(Pseudo.text);
    }
  } else {
    for (const TMz_XmlAttribute* Attr : fAttributes.values())
      Attr->toStream(pStream);
  }
  writeBody(pStream);
}

void TMz_XmlElement::writeBody(TMz_StreamWriter& pStream) const
{
  const bool Beautified = pStream.beautified();
  switch (kind()) {
  case mzDefault: {
    const QString Value = getRawValue();
    if (fNodes.isEmpty() && Value.isEmpty()) {
      pStream.write(u" />");
      if (Beautified)
        pStream.crlf();
      return;
    }
    // The element's text comes out in front of its children.
    pStream.write(u">");
    if (!Value.isEmpty())
      pStream.writeEscaped(Value);
    const bool HasChildList = hasNodeList();
    if (HasChildList) {
      if (Beautified)
        pStream.crlf();
      pStream.indent();
      writeChildren(pStream);
      pStream.outdent();
    }
    // The closing tag is indented only after a child list. An element with text alone stays on one
    // line, because a break before the closing tag would become part of the text.
    pStream.write(u"</", Beautified && HasChildList);
    pStream.write(qualifiedName());
    pStream.write(u">");
    if (Beautified)
      pStream.crlf();
    return;
  }
  case mzDocument:
  case mzStylesheet:
    pStream.write(u"?>");
    if (Beautified)
      pStream.crlf();
    // No indent here: these children follow the declaration at its own level instead of being
    // enclosed by it.
    writeChildren(pStream);
    return;
  // Character references have no meaning inside CDATA sections and comments, so neither of the two
  // values goes through writeEscaped.
  case mzData:
    pStream.writeData(getRawValue());
    pStream.write(u"]]>");
    if (Beautified)
      pStream.crlf();
    return;
  case mzComment:
    pStream.write(getRawValue());
    pStream.write(u"-->");
    if (Beautified)
      pStream.crlf();
    return;
  default: return;
  }
}

void TMz_XmlElement::writeChildren(TMz_StreamWriter& pStream) const
{
  for (const TMz_XmlElement* Node : fNodes)
    Node->toStream(pStream);
}
