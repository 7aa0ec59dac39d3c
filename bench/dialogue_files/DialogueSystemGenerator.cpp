/*
 * Builds a synthetic dialogue system from fixed word lists and a seeded random engine, and turns
 * systems into bytes in memory and back. Run adds dialogues until the item total is reached; each
 * dialogue resets its cast, scene list and row, then adds scenes until its share is used up. A
 * scene sets the band and column members that AddItem reads to place an item. Only AddItem
 * advances the item count, and the scene code asks ItemsLeft before each call, so the total comes
 * out exact. All draws share one engine, so adding, removing or reordering a draw can change
 * whatever is generated after it.
 */
#include "DialogueSystemGenerator.h"

#include "dialogue/Dialogue.h"
#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueItem.h"
#include "dialogue/DialogueItemEvent.h"
#include "dialogue/DialogueSystem.h"

#include <QBuffer>
#include <QStringList>
#include <algorithm>
#include <random>

namespace {

const char* const cEnglishWords[] = {"the", "gate", "is", "closed", "tonight", "you", "will", "need", "a", "key",
                                     "from", "old", "smith", "perhaps", "he", "can", "help", "us", "with", "river",
                                     "lantern", "north", "road", "before", "dawn", "I", "heard", "that", "tavern",
                                     "keeps", "its", "secrets", "well", "and", "never", "asks", "why"};
// Some words hold multi-byte characters, so they must be read as UTF-8; read as Latin-1, "ü" would
// become two characters.
const char* const cGermanWords[] = {"das", "Tor", "ist", "heute", "Nacht", "geschlossen", "du", "brauchst", "einen",
                                    "Schlüssel", "vom", "alten", "Schmied", "vielleicht", "hilft", "er", "uns", "über",
                                    "den", "Fluss", "Laterne", "Straße", "nach", "Norden", "vor", "Morgengrauen",
                                    "ich", "hörte", "dass", "Wirtshaus", "seine", "Geheimnisse", "gut", "hütet", "und",
                                    "nie", "fragt", "warum", "Grüße", "Bär"};
const char* const cCharacterNames[] = {"Greta Vogel", "Traveller",      "Brother Anselm",   "Mira",
                                       "Old Tom",     "Captain Rhee",   "Lotte Krämer",     "Mr O'Hara",
                                       "Jun",         "Smith & Sons",   "The \"Raven\"",    "Ilse"};
// Keep these ASCII: AddEvent reads them as Latin-1, unlike the other lists.
const char* const cAudioFiles[] = {"door_bell", "pour", "footsteps", "coins", "thunder", "laugh", "sigh", "fire"};
const char* const cCameraShots[] = {"close-up", "wide", "over-shoulder", "two-shot"};

// Good for one Run: the item count is not reset, so a second call would return a system without
// dialogues.
class TGenerator
{
public:
  TGenerator(int AItemCount, int AItemsPerDialogue) : FTarget(AItemCount), FItemsPerDialogue(AItemsPerDialogue) {}

  std::unique_ptr<TVeltrixDialogueSystem> Run()
  {
    auto System = std::make_unique<TVeltrixDialogueSystem>();
    System->SetId(QStringLiteral("generated-%1").arg(FTarget));
    System->SetLanguage(LanguageCodeToIndex(QStringLiteral("en-us")));
    // Ends only if each dialogue adds an item, so AItemsPerDialogue must be at least 1. A target
    // of 2500 with 1000 per dialogue gives 1000, 1000 and 500 items.
    for (int Index = 0; FCount < FTarget; ++Index)
      AddDialogue(System.get(), Index);
    return System;
  }

private:
  // Both bounds are inclusive, so the result is 0 to ACount - 1 and ACount must be at least 1.
  int Pick(int ACount) { return std::uniform_int_distribution<int>(0, ACount - 1)(FRandom); }
  bool Chance(int APercent) { return Pick(100) < APercent; }
  bool ItemsLeft() const { return FCount < FTarget && FCount < FDialogueEnd; }

  QString Sentence(const char* const* AWords, int AWordCount)
  {
    QString Text;
    // 5 to 16 words. There is at least one, which the access to Text[0] below relies on.
    const int Count = 5 + Pick(12);
    for (int I = 0; I < Count; ++I) {
      if (I > 0)
        Text += Pick(8) ? QStringLiteral(" ") : QStringLiteral(", ");
      Text += QString::fromUtf8(AWords[Pick(AWordCount)]);
    }
    Text[0] = Text[0].toUpper();
    return Text + (Pick(3) ? u'.' : u'?');
  }

  // Takes the word count from the array type, so it can't drift from the list.
  template <std::size_t N>
  QString Sentence(const char* const (&AWords)[N])
  {
    return Sentence(AWords, int(N));
  }

  void AddDialogue(TVeltrixDialogueSystem* ASystem, int AIndex)
  {
    TVeltrixDialogue* Dialogue = ASystem->Dialogues()->AddDialogue();
    Dialogue->SetIdent(QStringLiteral("dialogue_%1").arg(AIndex));
    // A grid ten dialogues wide: index 23 lands in column 3, row 2, at (940, 640).
    Dialogue->SetPosition(TPointF{40.0f + 300.0f * float(AIndex % 10), 40.0f + 300.0f * float(AIndex / 10)});
    if (Chance(30))
      Dialogue->AddParameter(QStringLiteral("chapter"), TValue(qint32(1 + AIndex / 5)));
    FDialogue = AIndex;
    // FCount runs on across dialogues, so the limit is relative to its present value. That also
    // keeps item identifiers unique in the whole system.
    FDialogueEnd = FCount + FItemsPerDialogue;
    FCharacters.clear();
    const int CharacterCount = 3 + Pick(3);
    const int FirstName = Pick(int(std::size(cCharacterNames)));
    // Consecutive names with wrap-around: a start of 10 gives names 10, 11, 0 and so on. At most 5
    // of the 12 are taken, so no name repeats within a dialogue.
    for (int I = 0; I < CharacterCount; ++I)
      AddCharacter(Dialogue, I, cCharacterNames[(FirstName + I) % std::size(cCharacterNames)]);
    // Starting afresh keeps references and redirects within their own dialogue.
    FSceneStarts.clear();
    FRow = 0;
    while (ItemsLeft())
      AddScene(Dialogue);
  }

  void AddCharacter(TVeltrixDialogue* ADialogue, int AIndex, const char* AName)
  {
    TVeltrixDialogueCharacter* Character = ADialogue->Characters()->AddCharacter();
    Character->SetIdent(QStringLiteral("c%1_%2").arg(FDialogue).arg(AIndex));
    Character->SetName(QString::fromUtf8(AName));
    Character->SetPosition(TPointF{1200.0f, 40.0f + 100.0f * float(AIndex)});
    if (Chance(50))
      Character->AddParameter(QStringLiteral("mood"), TValue(QStringLiteral("cheerful")));
    if (Chance(50))
      Character->AddParameter(QStringLiteral("age"), TValue(qint32(18 + Pick(60))));
    FCharacters.append(Character->Ident());
  }

  // A flow or two, a question, its answers, and what follows each answer;
  // the first character answers, one of the others speaks.
  void AddScene(TVeltrixDialogue* ADialogue)
  {
    // Yields index 1 or higher, never the player at 0. It needs two characters at least;
    // AddDialogue adds three to five.
    const QString& Speaker = FCharacters[1 + Pick(int(FCharacters.size()) - 1)];
    const QString& Player = FCharacters[0];
    // Each scene has a place of its own, as on an author's chart: three
    // columns (one per answer) in bands of ScenesPerBand scenes; the lead-in
    // and the question stand over the second answer.
    FBand = FRow / ScenesPerBand;
    // Scene row 41 falls in band 1 at place 1, so its columns are 3 to 5 and its lead-in stands in
    // column 4.
    const int FirstColumn = 3 * (FRow % ScenesPerBand);
    FColumn = FirstColumn + 1;
    TVeltrixDialogueItem* Start = AddItem(ADialogue, TVeltrixDialogueItemKind::Flow, Speaker, 0);
    FSceneStarts.append(Start->Ident());
    TVeltrixDialogueParentItem* Tail = Start;
    int Depth = 1;
    if (Chance(50) && ItemsLeft())
      Tail = AddItem(Tail, TVeltrixDialogueItemKind::Flow, Speaker, Depth++);
    // Leaving without advancing FRow does no harm: the dialogue is full, and the next one sets the
    // row back to 0.
    if (!ItemsLeft())
      return;
    TVeltrixDialogueItem* Question = AddItem(Tail, TVeltrixDialogueItemKind::Question, Speaker, Depth++);
    Question->SetDisplayTime(8000 + 1000 * Pick(5));
    const int Answers = 2 + Pick(2);
    for (int I = 0; I < Answers && ItemsLeft(); ++I) {
      FColumn = FirstColumn + I;
      TVeltrixDialogueItem* Answer = AddItem(Question, TVeltrixDialogueItemKind::Answer, Player, Depth);
      if (!ItemsLeft())
        break;
      // A few answers lead back to an earlier scene instead of going on.
      if (FSceneStarts.size() > 1 && Chance(25)) {
        TVeltrixDialogueItem* Reference = AddItem(Answer, TVeltrixDialogueItemKind::Reference, Player, Depth + 1);
        // The last entry is this scene's own start, so one less is drawn from and the target is an
        // earlier scene.
        Reference->SetReference(FSceneStarts[Pick(int(FSceneStarts.size()) - 1)]);
      } else {
        TVeltrixDialogueItem* Reply = AddItem(Answer, TVeltrixDialogueItemKind::Flow, Speaker, Depth + 1);
        if (Chance(40) && ItemsLeft())
          AddItem(Reply, TVeltrixDialogueItemKind::Flow, Player, Depth + 2);
      }
    }
    ++FRow;
  }

  TVeltrixDialogueItem* AddItem(TVeltrixDialogueParentItem* AParent, TVeltrixDialogueItemKind AKind,
                                const QString& ACharacter, int ADepth)
  {
    TVeltrixDialogueItem* Item = AParent->Items()->AddItem();
    Item->SetIdent(QStringLiteral("i%1").arg(FCount++));
    Item->SetKind(AKind);
    Item->SetCharacter(ACharacter);
    // Depth 1 in column 4 of band 1 gives (1000, 1060.5). The deepest row, 5, ends up 602.5 below
    // the first, within BandHeight.
    Item->SetPosition(
      TPointF{40.0f + 240.0f * float(FColumn), 40.0f + 120.5f * float(ADepth) + BandHeight * float(FBand)});
    if (AKind == TVeltrixDialogueItemKind::Flow && Chance(40))
      Item->SetDisplayTime(1500 + 500 * Pick(8));
    Item->Text()->AddOrSetValue(QStringLiteral("en-us"), Sentence(cEnglishWords));
    Item->Text()->AddOrSetValue(QStringLiteral("de-de"), Sentence(cGermanWords));
    if (Chance(25))
      AddParameters(Item);
    // Must follow SetPosition, as AddEvent places events relative to the item. About one item in
    // fifteen gets two.
    if (Chance(33)) {
      AddEvent(Item);
      if (Chance(20))
        AddEvent(Item);
    }
    return Item;
  }

  void AddParameters(TVeltrixDialogueParameterizedItem* AElement)
  {
    // The draws are independent, so one name can come up more than once for an element.
    const int Count = 1 + Pick(3);
    for (int I = 0; I < Count; ++I)
      switch (Pick(4)) {
      case 0:
        AElement->AddParameter(QStringLiteral("mood"), TValue(qint32(Pick(10) - 3)));
        break;
      case 1:
        AElement->AddParameter(QStringLiteral("weight"), TValue(0.25 * Pick(9)));
        break;
      case 2:
        AElement->AddParameter(QStringLiteral("camera"),
                               TValue(QString::fromUtf8(cCameraShots[Pick(int(std::size(cCameraShots)))])));
        break;
      default:
        AElement->AddParameter(QStringLiteral("once"), TValue(Chance(50)));
        break;
      }
  }

  void AddEvent(TVeltrixDialogueItem* AItem)
  {
    TVeltrixDialogueItemEvent* Event = AItem->Events()->AddEvent();
    Event->SetIdent(QStringLiteral("e%1").arg(FEventCount++));
    // Counted after the event was added, so the first sits 40 below the item's position and the
    // second 80.
    const float Offset = 40.0f * float(AItem->Events()->Count());
    Event->SetPosition(TPointF{AItem->Position().X + 160.0f, AItem->Position().Y + Offset});
    Event->SetTrigger(Chance(70) ? TVeltrixDialogueEventTrigger::OnBegin : TVeltrixDialogueEventTrigger::OnEnd);
    // Half the events are audio (0 to 4), three in ten text (5 to 7) and two in ten redirects (8
    // and 9).
    const int Kind = Pick(10);
    if (Kind < 5) {
      Event->SetKind(TVeltrixDialogueEventKind::Audio);
      Event->Data()->AddOrSetValue(QStringLiteral("*"), QStringLiteral("audio/%1.wav")
                                                          .arg(QLatin1String(cAudioFiles[Pick(int(std::size(cAudioFiles)))])));
      if (Chance(40)) {
        Event->AddParameter(QStringLiteral("volume"), TValue(0.1 * (1 + Pick(10))));
        Event->AddParameter(QStringLiteral("loop"), TValue(Chance(20)));
      }
    } else if (Kind < 8) {
      Event->SetKind(TVeltrixDialogueEventKind::Text);
      Event->SetScope(QStringLiteral("ui"));
      Event->Data()->AddOrSetValue(QStringLiteral("en-us"), Sentence(cEnglishWords));
      Event->Data()->AddOrSetValue(QStringLiteral("de-de"), Sentence(cGermanWords));
      if (Chance(30))
        Event->AddParameter(QStringLiteral("duration"), TValue(qint32(1000 * (1 + Pick(5)))));
    } else {
      Event->SetKind(TVeltrixDialogueEventKind::Redirect);
      // The list is empty only while a dialogue's very first item is being made, since AddScene
      // records a start after AddItem returns; that item redirects to itself. Later items may also
      // draw the start of their own scene.
      const QString Target = FSceneStarts.isEmpty() ? AItem->Ident() : FSceneStarts[Pick(int(FSceneStarts.size()))];
      Event->Data()->AddOrSetValue(QStringLiteral("*"), Target);
      if (Chance(30))
        Event->SetIterations(1 + Pick(3));
    }
  }

  const int FTarget;
  int FCount = 0;
  int FEventCount = 0;
  int FDialogue = 0;
  int FDialogueEnd = 0;
  int FRow = 0;
  int FBand = 0;
  int FColumn = 0;
  static constexpr int ScenesPerBand = 40;
  // Below the deepest item of a scene (six rows).
  static constexpr float BandHeight = 900.0f;
  QStringList FCharacters;
  QStringList FSceneStarts;
  int FItemsPerDialogue;
  // The fixed seed makes equal arguments give an equal system. The standard leaves the algorithm
  // of uniform_int_distribution open, so another standard library may produce a different one.
  std::mt19937 FRandom{20240611};
};

} // namespace

std::unique_ptr<TVeltrixDialogueSystem> GenerateDialogueSystem(int AItemCount, int AItemsPerDialogue)
{
  return TGenerator(AItemCount, AItemsPerDialogue).Run();
}

QByteArray SaveSystem(TVeltrixDialogueSystem& ASystem)
{
  QBuffer Buffer;
  Buffer.open(QIODevice::WriteOnly);
  ASystem.SaveToStream(&Buffer);
  // QByteArray is implicitly shared, so the result stays valid after the buffer is destroyed.
  return Buffer.data();
}

std::unique_ptr<TVeltrixDialogueSystem> LoadSystem(const QByteArray& ABytes)
{
  // The data must be set before opening, because QBuffer ignores setData while it is open.
  QBuffer Buffer;
  Buffer.setData(ABytes); // shares the bytes, no copy
  Buffer.open(QIODevice::ReadOnly);
  auto System = std::make_unique<TVeltrixDialogueSystem>();
  System->LoadFromStream(&Buffer);
  return System;
}
