/*
 * Keeps a node's name as one qualified string plus the length of its prefix, and converts between
 * raw text and typed values. assignName sets both parts together, and the getters cut the string
 * at that length. Typed access goes through getRawValue and setRawValue, so a subclass that
 * overrides those changes the typed view too.
 */
#include "xml/XmlNode.h"

#include "xml/XmlDocument.h"

TMz_XmlNode::TMz_XmlNode(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, const QString& pNamespace,
                         const QString& pName)
  : fDocument(pDocument), fParent(pParent), fQualifiedName(pNamespace.isEmpty() ? pName : QString())
{
  // Without a namespace the name's text is shared, not copied.
  if (!pNamespace.isEmpty())
    assignName(pNamespace, pName);
}

TMz_XmlNode::TMz_XmlNode(TMz_XmlDocument* pDocument, TMz_XmlNode* pParent, QStringView pNamespace,
                         QStringView pName)
  : fDocument(pDocument), fParent(pParent)
{
  assignName(pNamespace, pName);
}

TMz_XmlNode::~TMz_XmlNode() = default;

void TMz_XmlNode::assignName(QStringView pNamespace, QStringView pName)
{
  fNamespaceLength = static_cast<qint32>(pNamespace.size());
  if (pNamespace.isEmpty()) {
    fQualifiedName = pName.toString();
    return;
  }
  QString Qualified;
  Qualified.reserve(pNamespace.size() + 1 + pName.size());
  Qualified.append(pNamespace).append(u':').append(pName);
  fQualifiedName = Qualified;
}

QString TMz_XmlNode::nameSpace() const
{
  return fQualifiedName.left(fNamespaceLength);
}

void TMz_XmlNode::setNameSpace(const QString& pNamespace)
{
  // Taken before assignName changes the prefix length by which the name is cut out.
  const QString Name = name();
  assignName(pNamespace, Name);
}

QStringView TMz_XmlNode::nameView() const
{
  // The extra 1 skips the colon: "ab:cd" has prefix length 2, so the name starts at index 3.
  return fNamespaceLength == 0 ? QStringView(fQualifiedName) : QStringView(fQualifiedName).mid(fNamespaceLength + 1);
}

QString TMz_XmlNode::name() const
{
  return fNamespaceLength == 0 ? fQualifiedName : fQualifiedName.mid(fNamespaceLength + 1);
}

void TMz_XmlNode::setName(const QString& pName)
{
  // A colon in pName stays part of the name here, since the prefix length remains 0.
  if (fNamespaceLength == 0) {
    fQualifiedName = pName;
    return;
  }
  const QString Namespace = nameSpace();
  assignName(Namespace, pName);
}

bool TMz_XmlNode::equals(QStringView pNamespace, QStringView pName) const
{
  // Comparing the parts separately keeps an unprefixed node named "a:b" distinct from name "b" in
  // namespace "a".
  return QStringView(fQualifiedName).left(fNamespaceLength) == pNamespace && nameView() == pName;
}

bool TMz_XmlNode::defined(const QString& pNamespace) const
{
  // The base declares nothing itself; the question climbs the parents and ends as false where
  // there is none.
  return fParent && fParent->defined(pNamespace);
}

TValue TMz_XmlNode::value() const
{
  return TMz_XmlDocument::StringToValue(getRawValue(), fDocument ? fDocument->format() : TFormatSettings::EnUS());
}

void TMz_XmlNode::setValue(const TValue& pValue)
{
  setRawValue(formatValue(pValue));
}

QString TMz_XmlNode::formatValue(const TValue& pValue) const
{
  return pValue.AsString(fDocument ? fDocument->format() : TFormatSettings::EnUS());
}
