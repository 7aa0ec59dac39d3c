#pragma once

#include <QString>
#include <QStringView>

// Reading the references the serialiser writes for markup characters.

// pText with the five predefined entities ("&amp;", "&lt;", "&gt;", "&quot;",
// "&apos;") and numeric character references ("&#65;", "&#x41;") replaced by
// their characters. Any other "&" sequence stays exactly as it stands, so
// texts holding a bare "&" read unchanged.
QString decodeXmlEntities(QStringView pText);
