/*
 * Builds a synthetic XML dialogue document in memory, for parsers and writers to be measured on.
 * One growing buffer takes the text: whole dialogues are appended until the target size is
 * reached, each with its characters and a tree of items that recurses into child items. Sizes,
 * texts and optional parts are drawn from a single random engine with a fixed seed, so a draw
 * added, removed or moved changes whatever is generated after it.
 */
#include "DialogueDocumentGenerator.h"

#include <random>

namespace {

// Some words hold markup characters or quotes and go out unescaped. That works only because
// sentences are written inside CDATA sections, so no word may bring in "]]>".
const char* const cWords[] = {"hello", "traveller", "the", "gate", "is", "closed", "tonight", "you", "need",
                              "a", "key", "from", "the", "old", "smith", "perhaps", "he", "will", "help",
                              "Grüße", "über", "café", "déjà-vu", "5 < 7", "R&D", "\"quoted\"", "it's", "fin"};
const char* const cKinds[] = {"question", "answer", "flow", "reference"};
const char* const cLanguages[] = {"en-us", "de-de", "en-uk"};
const char* const cTriggers[] = {"onBegin", "onEnd", "onTimeout"};

class TGenerator
{
public:
  // The size is checked only between dialogues, so the text overshoots the target; the spare 64
  // KiB is room for that, and a longer overshoot just makes the buffer grow.
  explicit TGenerator(qsizetype pTarget) : fTarget(pTarget) { fOut.reserve(pTarget + 65536); }

  QByteArray run()
  {
    line(0, R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)");
    line(0, R"(<dialogues id="system-1" default-lang="en-us">)");
    // A target that the two header lines already reach gives a document without dialogues.
    for (int Dialogue = 0; fOut.size() < fTarget; ++Dialogue)
      dialogue(1, Dialogue);
    line(0, "</dialogues>");
    return fOut;
  }

private:
  void line(int pDepth, const QByteArray& pText)
  {
    fOut.append(QByteArray(pDepth, '\t')).append(pText).append("\r\n");
  }

  // Gives 0 to pCount - 1, so pCount must be at least 1.
  int pick(int pCount) { return std::uniform_int_distribution<int>(0, pCount - 1)(fRandom); }
  // The numbers are drawn, not counted, so ids can repeat within a document.
  QByteArray id(const char* pClass) { return QByteArray(pClass) + '_' + QByteArray::number(pick(10000)); }
  QByteArray position()
  {
    return QByteArray::number(pick(4000)) + ';' + QByteArray::number(pick(4000)) + (pick(2) ? ".5" : "");
  }

  QByteArray sentence()
  {
    QByteArray Text;
    // 6 to 19 words.
    const int Count = 6 + pick(14);
    for (int I = 0; I < Count; ++I)
      Text.append(I ? " " : "").append(cWords[pick(std::size(cWords))]);
    return Text + (pick(2) ? "?" : ".");
  }

  // Returns false when there were none to write.
  bool params(int pDepth)
  {
    // 0 to 2 parameters; with none, the params element is left out too.
    const int Count = pick(3);
    if (!Count)
      return false;
    line(pDepth, "<params>");
    for (int I = 0; I < Count; ++I)
      line(pDepth + 1, R"(<param name="p)" + QByteArray::number(I) + R"(">)" + QByteArray::number(pick(1000)) + "</param>");
    line(pDepth, "</params>");
    return true;
  }

  void languageMap(int pDepth, const char* pElement)
  {
    line(pDepth, QByteArray("<") + pElement + R"( type="multilingual">)");
    // The first one to three languages in array order, so en-us is always present. The upper bound
    // must not exceed the size of cLanguages.
    const int Count = 1 + pick(3);
    for (int I = 0; I < Count; ++I) {
      line(pDepth + 1, QByteArray(R"(<lang id=")") + cLanguages[I] + R"(">)");
      line(pDepth + 2, "<![CDATA[" + sentence() + "]]>");
      line(pDepth + 1, "</lang>");
    }
    line(pDepth, QByteArray("</") + pElement + ">");
  }

  // Levels run from 0 to 3, which bounds the recursion. Half of the items above the last level get
  // 1 to 3 children, one child per item on average, so the 8 top items of a dialogue grow to about
  // 32 items in all.
  void item(int pDepth, int pLevel)
  {
    QByteArray Tag = R"(<item id=")" + id("TVeltrixDialogueItem") + R"(" kind=")" + cKinds[pick(4)] +
                     R"(" position=")" + position() + '"';
    if (pick(2))
      Tag += R"( character=")" + id("TVeltrixDialogueCharacter") + '"';
    if (pick(3) == 0)
      Tag += R"( display-time=")" + QByteArray::number(1000 + pick(5000)) + '"';
    line(pDepth, Tag + ">");
    params(pDepth + 1);
    languageMap(pDepth + 1, "text");
    if (pick(3) == 0) {
      line(pDepth + 1, "<events>");
      line(pDepth + 2, R"(<event id=")" + id("TVeltrixDialogueItemEvent") + R"(" kind="code" position=")" +
                         position() + R"(" trigger=")" + cTriggers[pick(3)] + R"(">)");
      params(pDepth + 3);
      languageMap(pDepth + 3, "data");
      line(pDepth + 2, "</event>");
      line(pDepth + 1, "</events>");
    }
    if (pLevel < 3 && pick(2)) {
      line(pDepth + 1, "<items>");
      const int Count = 1 + pick(3);
      for (int I = 0; I < Count; ++I)
        item(pDepth + 2, pLevel + 1);
      line(pDepth + 1, "</items>");
    }
    line(pDepth, "</item>");
  }

  void dialogue(int pDepth, int pIndex)
  {
    line(pDepth, R"(<dialogue id="dialogue-)" + QByteArray::number(pIndex) + R"(" position=")" + position() + R"(">)");
    line(pDepth + 1, "<characters>");
    for (int I = 0; I < 3; ++I) {
      const QByteArray Tag = R"(<character id=")" + id("TVeltrixDialogueCharacter") + R"(" position=")" +
                             position() + R"(" name="Character )" + QByteArray::number(I) + '"';
      // The parameters come first, so the tag is written once it is known whether it holds any.
      const qsizetype TagAt = fOut.size();
      if (params(pDepth + 3)) {
        // The tag goes in ahead of the parameter lines already written. As line() can only append,
        // the tabs and the CR LF are added by hand here.
        fOut.insert(TagAt, QByteArray(pDepth + 2, '\t') + Tag + ">\r\n");
        line(pDepth + 2, "</character>");
      } else {
        line(pDepth + 2, Tag + " />");
      }
    }
    line(pDepth + 1, "</characters>");
    line(pDepth + 1, "<items>");
    for (int I = 0; I < 8; ++I)
      item(pDepth + 2, 0);
    line(pDepth + 1, "</items>");
    line(pDepth, "</dialogue>");
  }

  qsizetype fTarget;
  QByteArray fOut;
  std::mt19937 fRandom{20240613};
};

} // namespace

QByteArray generateDialogueDocument(qsizetype pTargetBytes)
{
  return TGenerator(pTargetBytes).run();
}
