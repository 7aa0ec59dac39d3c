/*
 * Converts the language map to and from XML elements, holding the map's lock throughout. ToXml
 * builds one "lang" element per entry with the text in a nameless data child. FromXml accepts that
 * form, with LangText finding each text, and also a childless element that carries a single text
 * itself.
 */
#include "dialogue/LanguageMap.h"

#include "xml/XmlElement.h"

#include <QMutexLocker>

TMz_XmlElement* TVeltrixLanguageMap::ToXml(const QString& ATagName, bool ACreateTag, TMz_XmlElement* AParent)
{
  QMutexLocker Guard(&Lock());
  // AParent must be given in both modes, since it or the holder made under it supplies the
  // document for the new elements.
  TMz_XmlElement* Holder = AParent;
  if (ACreateTag) {
    Holder = new TMz_XmlElement(AParent->document(), AParent, QString(), ATagName);
    Holder->addAttribute(QStringLiteral("type"), QStringLiteral("multilingual"));
  }
  for (const auto& [Key, Text] : *this) {
    auto* Lang = new TMz_XmlElement(Holder->document(), Holder, QString(), QStringLiteral("lang"));
    Lang->addAttribute(QStringLiteral("id"), Key);
    auto* Data = new TMz_XmlElement(Holder->document(), Lang, QString(), QString());
    // The kind is what marks this nameless element as character data, and LangText searches for it
    // when reading back.
    Data->setKind(mzData);
    Data->setRawValue(Text);
  }
  return Holder;
}

namespace {

// The text a "lang" element holds: its first data child, or, without
// children, the character data the parser stored on the element itself.
bool LangText(const TMz_XmlElement* ALang, QString& AText)
{
  if (ALang->nodes().isEmpty()) {
    AText = ALang->getRawValue();
    return true;
  }
  for (const TMz_XmlElement* Child : ALang->nodes())
    if (Child->kind() == mzData) {
      AText = Child->getRawValue();
      return true;
    }
  // Children without any data among them count as no text, so FromXml skips the entry instead of
  // storing an empty one.
  return false;
}

} // namespace

void TVeltrixLanguageMap::FromXml(TMz_XmlElement* ANode)
{
  QMutexLocker Guard(&Lock());
  if (!ANode->nodes().isEmpty()) {
    Clear();
    for (const TMz_XmlElement* Child : ANode->nodes()) {
      if (Child->name() != u"lang")
        continue;
      QString Key;
      QString Text;
      // Key serves only to test that the attribute exists; the key stored below is the attribute's
      // raw value.
      if (!Child->getAttribute(QStringLiteral("id"), Key) || !LangText(Child, Text))
        continue;
      AddOrSetValue(Child->getAttributeRaw(QStringLiteral("id")), Text);
    }
    return;
  }
  // A single-language element: its own text under its id or lang attribute.
  QString Key;
  // "id" wins when both attributes are present. With neither there is no key, and the map stays as
  // it was.
  if (ANode->getAttribute(QStringLiteral("id"), Key))
    Key = ANode->getAttributeRaw(QStringLiteral("id"));
  else if (ANode->getAttribute(QStringLiteral("lang"), Key))
    Key = ANode->getAttributeRaw(QStringLiteral("lang"));
  else
    return;
  AddOrSetValue(Key, ANode->getRawValue());
}
