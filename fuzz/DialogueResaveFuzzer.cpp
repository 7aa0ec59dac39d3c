// libFuzzer target for the dialogue files: whatever the reader accepts is
// written as `veltrix resave` writes it, and that text must open again and
// write the very same bytes a second time.
#include "core/Exceptions.h"
#include "dialogue/DialogueSystem.h"

#include <QBuffer>
#include <cstdio>
#include <cstdlib>

namespace {

void Load(TVeltrixDialogueSystem& ASystem, const QByteArray& AText)
{
  QBuffer Buffer;
  Buffer.setData(AText);
  Buffer.open(QIODevice::ReadOnly);
  ASystem.LoadFromStream(&Buffer);
}

QByteArray Save(TVeltrixDialogueSystem& ASystem)
{
  QBuffer Buffer;
  Buffer.open(QIODevice::ReadWrite);
  ASystem.SaveToStream(&Buffer);
  return Buffer.data();
}

[[noreturn]] void Fail(const char* AWhat, const QByteArray& AText)
{
  std::fprintf(stderr, "%s\n%s\n", AWhat, AText.constData());
  std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  const QByteArray Input(reinterpret_cast<const char*>(AData), static_cast<qsizetype>(ASize));
  TVeltrixDialogueSystem First;
  try {
    Load(First, Input);
  } catch (const EVeltrixException&) {
    return 0; // not a dialogue file
  }
  const QByteArray Saved = Save(First);
  TVeltrixDialogueSystem Second;
  try {
    Load(Second, Saved);
  } catch (const EVeltrixException& Error) {
    std::fprintf(stderr, "%s\n", Error.what());
    Fail("a resaved file does not open", Saved);
  }
  if (Save(Second) != Saved)
    Fail("a second resave writes other bytes", Saved);
  return 0;
}
