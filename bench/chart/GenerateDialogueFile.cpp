// generate_dialogue_file ITEMS FILE.dia
//
// Writes the benchmarks' generated dialogue system with all ITEMS items in
// one dialogue, the same on every run.

#include "DialogueSystemGenerator.h"
#include "dialogue/DialogueSystem.h"

#include <QSaveFile>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
  const int Items = argc == 3 ? std::atoi(argv[1]) : 0;
  if (Items <= 0) {
    std::fprintf(stderr, "usage: generate_dialogue_file ITEMS FILE.dia\n");
    return 2;
  }
  QSaveFile File(QString::fromLocal8Bit(argv[2]));
  if (!File.open(QIODevice::WriteOnly) || File.write(SaveSystem(*GenerateDialogueSystem(Items, Items))) < 0 ||
      !File.commit()) {
    std::fprintf(stderr, "generate_dialogue_file: cannot write %s: %s\n", argv[2],
                 qPrintable(File.errorString()));
    return 1;
  }
  return 0;
}
