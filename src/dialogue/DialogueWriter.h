#pragma once

#include "core/NumberFormat.h"

#include <QString>
#include <memory>

class QIODevice;
class TMz_XmlDocument;
class TMz_XmlElement;
class TVeltrixDialogueSystem;
class TVeltrixDialogue;
class TVeltrixDialogueCharacter;
class TVeltrixDialogueItem;
class TVeltrixDialogueItemEvent;
class TVeltrixDialogueParameterizedItem;

// Writes a dialogue system as a dialogue file: an XML document, beautified,
// whose attributes carry the model's scalar properties and whose child
// elements carry its collections.
class TVeltrixDialogueWriter
{
public:
  TVeltrixDialogueWriter();
  ~TVeltrixDialogueWriter();

  // Does nothing when either argument is missing. The text is complete in
  // memory before anything reaches the stream.
  void SaveToStream(TVeltrixDialogueSystem* ASystem, QIODevice* AStream);
  // Saves atomically: a failed save leaves an existing file as it was.
  void SaveToFile(TVeltrixDialogueSystem* ASystem, const QString& AFileName);

  // "X;Y" in the general "en-US" float form.
  static QString PositionText(float AX, float AY);

private:
  void BuildTree();
  void WriteDialogue(TMz_XmlElement* AParent, TVeltrixDialogue* ADialogue);
  void WriteCharacter(TMz_XmlElement* AParent, TVeltrixDialogueCharacter* ACharacter);
  void WriteItem(TMz_XmlElement* AParent, TVeltrixDialogueItem* AItem);
  void WriteEvent(TMz_XmlElement* AParent, TVeltrixDialogueItemEvent* AEvent);
  void WriteParameters(TMz_XmlElement* AParent, TVeltrixDialogueParameterizedItem* AElement);
  TMz_XmlElement* NewElement(TMz_XmlElement* AParent, const QString& AName);

  TFormatSettings FFormat;
  TVeltrixDialogueSystem* FSystem = nullptr;
  std::unique_ptr<TMz_XmlDocument> FDocument;
};
