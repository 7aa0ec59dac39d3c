#pragma once

#include <QString>
#include <QStringView>

// The text rules the serialiser and the parser share.

// Appends pText to pOut with "&", "<", ">" and '"' as "&amp;", "&lt;", "&gt;"
// and "&quot;".
void appendEscapedXml(QString& pOut, QStringView pText);

// pText with the five predefined entities ("&amp;", "&lt;", "&gt;", "&quot;",
// "&apos;") and numeric character references ("&#65;", "&#x41;") replaced by
// their characters. Any other "&" sequence stays exactly as it stands, so
// texts holding a bare "&" read unchanged.
QString decodeXmlEntities(QStringView pText);
