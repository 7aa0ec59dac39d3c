#pragma once

struct QMetaObject;
class QObject;

// The kinds of dialogue element the chart shows, each with a template of its own.
enum class TDialogueElementKind
{
  Other,
  Dialogue,
  Character,
  Item,
  Event
};

// The kind of an element of class AClass (or of a class derived from it); Other for null and
// for any class that is none of the four.
TDialogueElementKind DialogueElementKind(const QMetaObject* AClass);
// The kind of AElement; Other for null.
TDialogueElementKind DialogueElementKind(const QObject* AElement);
