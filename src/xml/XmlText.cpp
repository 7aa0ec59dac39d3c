#include "xml/XmlText.h"

namespace {

// The code point of a reference body such as "amp", "#65" or "#x41" (the
// text between "&" and ";"), or 0 when it is none the parser decodes.
char32_t referencedCharacter(QStringView pBody)
{
  if (pBody == u"amp")
    return u'&';
  if (pBody == u"lt")
    return u'<';
  if (pBody == u"gt")
    return u'>';
  if (pBody == u"quot")
    return u'"';
  if (pBody == u"apos")
    return u'\'';
  if (pBody.size() < 2 || pBody[0] != u'#')
    return 0;
  const bool Hex = pBody[1] == u'x';
  const QStringView Digits = pBody.mid(Hex ? 2 : 1);
  if (Digits.isEmpty() || Digits.size() > 7)
    return 0;
  char32_t Code = 0;
  for (const QChar Char : Digits) {
    const char16_t C = Char.unicode();
    int Digit;
    if (C >= u'0' && C <= u'9')
      Digit = C - u'0';
    else if (Hex && C >= u'a' && C <= u'f')
      Digit = C - u'a' + 10;
    else if (Hex && C >= u'A' && C <= u'F')
      Digit = C - u'A' + 10;
    else
      return 0;
    Code = Code * (Hex ? 16 : 10) + static_cast<char32_t>(Digit);
  }
  // Only characters XML allows; anything else would not survive being written.
  const bool Allowed = Code == 0x9 || Code == 0xA || Code == 0xD || (Code >= 0x20 && Code <= 0xD7FF) ||
                       (Code >= 0xE000 && Code <= 0xFFFD) || (Code >= 0x10000 && Code <= 0x10FFFF);
  return Allowed ? Code : 0;
}

} // namespace

QString decodeXmlEntities(QStringView pText)
{
  // The longest reference decoded is "&#x10FFFF;" or "&#1114111;".
  constexpr qsizetype cLongestBody = 8;
  qsizetype Amp = pText.indexOf(u'&');
  if (Amp < 0)
    return pText.toString();
  QString Out;
  Out.reserve(pText.size());
  qsizetype From = 0;
  while (Amp >= 0) {
    const qsizetype Semicolon = pText.mid(Amp + 1, cLongestBody + 1).indexOf(u';');
    const char32_t Code = Semicolon > 0 ? referencedCharacter(pText.mid(Amp + 1, Semicolon)) : 0;
    if (Code == 0) {
      Amp = pText.indexOf(u'&', Amp + 1);
      continue;
    }
    Out.append(pText.mid(From, Amp - From));
    if (QChar::requiresSurrogates(Code)) {
      Out.append(QChar(QChar::highSurrogate(Code)));
      Out.append(QChar(QChar::lowSurrogate(Code)));
    } else {
      Out.append(QChar(static_cast<char16_t>(Code)));
    }
    From = Amp + 1 + Semicolon + 1;
    Amp = pText.indexOf(u'&', From);
  }
  Out.append(pText.mid(From));
  return Out;
}
