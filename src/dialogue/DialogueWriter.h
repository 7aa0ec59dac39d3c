#pragma once

#include <QString>

class QIODevice;
class TMz_StreamWriter;
class TVeltrixDialogueSystem;
class TVeltrixDialogue;
class TVeltrixDialogueCharacter;
class TVeltrixDialogueItem;
class TVeltrixDialogueItemEvent;
class TVeltrixDialogueParameterizedItem;
class TVeltrixLanguageMap;

// Writes a dialogue system as a dialogue file: an XML document, beautified
// (TAB indentation, CR LF), whose attributes carry the model's scalar
// properties and whose child elements carry its collections. The text is
// written straight from the model through the XML library's stream writer,
// exactly as the library would serialise the equivalent tree, without
// building that tree.
class TVeltrixDialogueWriter
{
public:
  // Does nothing when either argument is missing. The text is complete in
  // memory before anything reaches the stream.
  void SaveToStream(TVeltrixDialogueSystem* ASystem, QIODevice* AStream);
  // A dialogue file holding ADialogue alone, without its system's name and
  // language; nothing is written for a dialogue outside a system.
  void SaveDialogueToStream(TVeltrixDialogue* ADialogue, QIODevice* AStream);
  // Saves atomically: a failed save leaves an existing file as it was.
  void SaveToFile(TVeltrixDialogueSystem* ASystem, const QString& AFileName);

  // "X;Y" in the general "en-US" float form.
  static QString PositionText(float AX, float AY);

private:
  class TElement;

  // The whole system, or only AOnly of its dialogues when given.
  void Write(TVeltrixDialogueSystem* ASystem, QIODevice* AStream, TVeltrixDialogue* AOnly);

  void WriteDialogue(TVeltrixDialogue* ADialogue);
  void WriteCharacter(TVeltrixDialogueCharacter* ACharacter);
  void WriteItem(TVeltrixDialogueItem* AItem);
  void WriteEvent(TVeltrixDialogueItemEvent* AEvent);
  void WriteParameters(TVeltrixDialogueParameterizedItem* AElement);
  void WriteLanguageMap(const QString& ATagName, const TVeltrixLanguageMap& AMap);

  TVeltrixDialogueSystem* FSystem = nullptr;
  TMz_StreamWriter* FOut = nullptr;
};
