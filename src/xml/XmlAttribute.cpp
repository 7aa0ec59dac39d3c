/*
 * Lets attributes and namespace declarations enter themselves into their element and write
 * themselves out. The constructors do the registering, so a node created with an element as parent
 * needs no further call and belongs to that element from then on. Registering under a name already
 * in use destroys the attribute that held it.
 */
#include "xml/XmlAttribute.h"

#include "xml/XmlElement.h"
#include "xml/XmlStreamWriter.h"

TMz_XmlAttribute::TMz_XmlAttribute(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, const QString& pNamespace,
                                   const QString& pName)
  : TMz_XmlNode(pDocument, pParent, pNamespace, pName)
{
  registerWithParent();
}

TMz_XmlAttribute::TMz_XmlAttribute(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, QStringView pNamespace,
                                   QStringView pName)
  : TMz_XmlNode(pDocument, pParent, pNamespace, pName)
{
  registerWithParent();
}

void TMz_XmlAttribute::registerWithParent()
{
  // Without a parent, or with one that is not an element, only the kind is set.
  setKind(mzAttribute);
  if (TMz_XmlElement* Element = parent() ? parent()->asElement() : nullptr)
    Element->addAttribute(this);
}

bool TMz_XmlAttribute::defined(const QString& pNamespace) const
{
  return TMz_XmlNode::defined(pNamespace);
}

void TMz_XmlAttribute::toStream(TMz_StreamWriter& pStream) const
{
  pStream.write(u" ");
  pStream.write(qualifiedName());
  pStream.write(u"=\"");
  pStream.writeEscaped(getRawValue());
  pStream.write(u"\"");
}

TMz_XmlNamespace::TMz_XmlNamespace(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, const QString& pNamespace,
                                   const QString& pName)
  : TMz_XmlAttribute(pDocument, pParent, pNamespace, pName)
{
  registerWithParent();
}

TMz_XmlNamespace::TMz_XmlNamespace(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, QStringView pNamespace,
                                   QStringView pName)
  : TMz_XmlAttribute(pDocument, pParent, pNamespace, pName)
{
  registerWithParent();
}

// The base constructor has already run its own registerWithParent, which is not virtual, so the
// node is listed as an attribute by now. This call changes the kind and adds the node to the
// namespaces as a second index.
void TMz_XmlNamespace::registerWithParent()
{
  setKind(mzNamespace);
  if (TMz_XmlElement* Element = parent() ? parent()->asElement() : nullptr)
    Element->addNamespace(this);
}

bool TMz_XmlNamespace::defined(const QString& pNamespace) const
{
  return name() == pNamespace;
}

void TMz_XmlNamespace::toStream(TMz_StreamWriter& pStream) const
{
  pStream.write(u" xmlns:");
  pStream.write(nameView());
  pStream.write(u"=\"");
  pStream.writeEscaped(getRawValue());
  pStream.write(u"\"");
}
