#pragma once

#include "dialogue/DialogueTypes.h"

#include <QByteArray>
#include <memory>

class QObject;
class TVeltrixDialogueSystem;

// A text that does not hold a component this streamer can read, or a
// component that holds a value it cannot write.
class EVeltrixStreamError : public EVeltrixDialogueException
{
public:
  using EVeltrixDialogueException::EVeltrixDialogueException;
};

// Streams a component as an indented JSON text: its stored published
// properties (texts, Booleans, integers, enumerations by name, and owned
// collections element by element) and, for each collection element, the
// extra properties its class defines through DefineProperties.
//
//   {"Class": "TVeltrixDialogueSystem",
//    "Published": {"Id": ..., "Dialogues": [{"Published": {...}, "Defined": {"Position": "(0,0)", ...}}], ...}}
//
// Published properties come out in declaration order (a base class's
// first), defined ones in the order the classes define them (a base
// class's first), so the same component always gives the same bytes.
class TVeltrixComponentStreamer
{
public:
  static QByteArray Write(const QObject& AComponent);
  // Reads AText into AComponent, which must be of the class the text names.
  // A collection is cleared before its elements are read; they are created
  // through the collection. An error ends the read and keeps what was read.
  static void Read(const QByteArray& AText, QObject& AComponent);
  // A new system read from AText; on error nothing of it is left.
  static std::unique_ptr<TVeltrixDialogueSystem> ReadSystem(const QByteArray& AText);
};
