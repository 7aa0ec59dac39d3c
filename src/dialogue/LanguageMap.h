#pragma once

#include "core/OrderedDictionary.h"

#include <QJsonObject>
#include <QMetaType>
#include <QRecursiveMutex>
#include <QString>

class TMz_XmlElement;

// One text per language code ("en-us", ...), "*" standing for any language.
// Keys are compared exactly; entries iterate in insertion order.
class TVeltrixLanguageMap : public TOrderedDictionary<QString>
{
public:
  TVeltrixLanguageMap() = default;
  TVeltrixLanguageMap(const TVeltrixLanguageMap&) = delete;
  TVeltrixLanguageMap& operator=(const TVeltrixLanguageMap&) = delete;

  // Clears this map, then copies every entry of ASrc (when given) under this
  // map's lock. The source is not locked; a map assigned to itself
  // stays as it is.
  virtual void Assign(const TVeltrixLanguageMap* ASrc);

  // {"Values":[{"Key":code,"Value":text},...]} in iteration order.
  QJsonObject ToJSON() const;
  // Clears the map and reads entries back from ToJSON's form. Entries that
  // are not objects with a string "Key" and a string "Value" are skipped.
  void FromJSON(const QJsonObject* AData);

  // Writes the entries as "lang" elements (attribute "id", one character data
  // child holding the text) under AParent, or under a new element ATagName
  // with type="multilingual" when ACreateTag; returns the element holding them.
  virtual TMz_XmlElement* ToXml(const QString& ATagName, bool ACreateTag, TMz_XmlElement* AParent);
  // Reads entries from ANode's "lang" children (the map is cleared first), or,
  // when ANode has no children, adds the single text ANode holds under its
  // "id" (or "lang") attribute.
  virtual void FromXml(TMz_XmlElement* ANode);

  // The map's own re-entrant lock, held during bulk copies and conversions.
  QRecursiveMutex& Lock() const { return FLock; }

private:
  mutable QRecursiveMutex FLock;
};

Q_DECLARE_METATYPE(TVeltrixLanguageMap*)

// The fixed language list: "en-us", "en-uk", "de-de", "de-at", "de-ch".
const QStringList& LanguageCodes();
// The index of a code in the list (exact comparison); 0 for any other code.
qint32 LanguageCodeToIndex(const QString& ACode);
// The code at an index; "en-us" for any index outside the list.
QString LanguageIndexToCode(qint32 AIndex);
// Whether ACode is a well-formed language tag (letters and digits in the
// shape of a language, script, region, variants, extensions and a private
// part, case ignored): "fr-fr", "ja-jp", "pt-br", "zh-hant-tw". "*" is not.
bool IsWellFormedLanguageTag(const QString& ACode);
// Raises EVeltrixDialogueException naming ACode unless it is well-formed.
void CheckLanguageTag(const QString& ACode);
