// libFuzzer target for the XML parser: any input must either load or raise a
// library error, and whatever loads must write out as text that loads again
// and reaches a fixed point after one more cycle.
#include "xml/XmlDocument.h"
#include "xml/XmlAttribute.h"
#include "xml/XmlElement.h"
#include "xml/XmlErrors.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The document written compact or beautified, or an empty array when the tree
// holds a node the writer refuses (a document type).
QByteArray save(TMz_XmlDocument& pDocument, bool pBeautify)
{
  try {
    return pDocument.saveToBytes(pBeautify);
  } catch (const EMz_XmlStoringError&) {
    return {};
  }
}

[[noreturn]] void fail(const char* pWhat, const QByteArray& pBytes)
{
  std::fprintf(stderr, "%s\n%s\n", pWhat, pBytes.constData());
  std::abort();
}

void checkRoundTrip(TMz_XmlDocument& pDocument, bool pBeautify)
{
  const QByteArray First = save(pDocument, pBeautify);
  if (First.isEmpty())
    return;
  TMz_XmlDocument Second;
  try {
    Second.loadFromBytes(First);
  } catch (const EVeltrixException& Error) {
    std::fprintf(stderr, "%s\n", Error.what());
    fail("written document does not load", First);
  }
  const QByteArray SecondBytes = save(Second, pBeautify);
  TMz_XmlDocument Third;
  try {
    Third.loadFromBytes(SecondBytes);
  } catch (const EVeltrixException& Error) {
    std::fprintf(stderr, "%s\n", Error.what());
    fail("rewritten document does not load", SecondBytes);
  }
  if (save(Third, pBeautify) != SecondBytes)
    fail("writing is not stable", SecondBytes);
}

// Two ways a tree loses namespace declarations by design, so that a prefix
// they served does not read back: a header writes only its three
// pseudo-attributes, and an attribute named like a declared prefix replaces
// the declaration (both are registered under the prefix).
bool losesDeclarations(const TMz_XmlElement* pElement, const QByteArray& pInput)
{
  if (pElement->kind() == mzDocument && !pElement->namespaces().isEmpty())
    return true;
  for (const TMz_XmlAttribute* Attribute : pElement->attributes().values())
    if (!dynamic_cast<const TMz_XmlNamespace*>(Attribute) && pInput.contains("xmlns:" + Attribute->name().toUtf8()))
      return true;
  for (const TMz_XmlElement* Child : pElement->nodes())
    if (losesDeclarations(Child, pInput))
      return true;
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t pSize)
{
  const QByteArray Bytes(reinterpret_cast<const char*>(pData), static_cast<qsizetype>(pSize));
  TMz_XmlDocument Document;
  // Small blocks make the scanners cross block ends often.
  Document.set_token_buffer_size(1 + static_cast<int>(pSize % 16));
  try {
    Document.loadFromBytes(Bytes);
  } catch (const EVeltrixException&) {
    return 0; // parse errors, reader errors
  }
  const TMz_XmlElement* Root = Document.root() ? Document.root()->asElement() : nullptr;
  if (Root && !losesDeclarations(Root, Bytes)) {
    checkRoundTrip(Document, false);
    checkRoundTrip(Document, true);
  }
  return 0;
}
