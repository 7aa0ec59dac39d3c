#pragma once

#include "core/Exceptions.h"

#include <QString>
#include <memory>

class QIODevice;
class TMz_XmlDocument;
class TMz_XmlElement;
class TMz_XmlNode;
class TVeltrixDialogueSystem;
class TVeltrixDialogue;
class TVeltrixDialogueParentItem;
class TVeltrixDialogueItem;
class TVeltrixDialogueParameterizedItem;

// A dialogue file whose structure is not that of a dialogue system.
class EVeltrixDialogueReaderException : public EVeltrixException
{
public:
  using EVeltrixException::EVeltrixException;
};

// Reads a dialogue file and adds its dialogues to a system. Tolerant: unknown
// elements and attributes are ignored and missing attributes get neutral
// values; only malformed XML or a missing "dialogues" element stop it.
class TVeltrixDialogueReader
{
public:
  TVeltrixDialogueReader();
  ~TVeltrixDialogueReader();

  // A new system (owned by the caller) holding the stream's dialogues.
  TVeltrixDialogueSystem* LoadFromStream(QIODevice* AStream);
  TVeltrixDialogueSystem* LoadFromFile(const QString& AFileName);
  // Appends the stream's dialogues to ASystem and takes over its Id and
  // language. Malformed XML leaves the system unchanged. When the stream is
  // a file, XML errors name it.
  void AddFromStream(QIODevice* AStream, TVeltrixDialogueSystem* ASystem);
  void AddFromFile(const QString& AFileName, TVeltrixDialogueSystem* ASystem);

private:
  void ReadClosedDialogue(TMz_XmlElement* AElement);
  void ReadRoot(TMz_XmlNode* ARoot);
  void ReadDialogue(TMz_XmlElement* AElement);
  void ReadDialogueCharacter(TMz_XmlElement* AElement, TVeltrixDialogue* ADialogue);
  void ReadDialogueItem(TMz_XmlElement* AElement, TVeltrixDialogueParentItem* AParent);
  void ReadItemEvents(TMz_XmlElement* AElement, TVeltrixDialogueItem* AItem);
  void ReadItemEvent(TMz_XmlElement* AElement, TVeltrixDialogueItem* AItem);
  void ReadParameters(TMz_XmlElement* AElement, TVeltrixDialogueParameterizedItem* AOwner);

  TVeltrixDialogueSystem* FSystem = nullptr;
  std::unique_ptr<TMz_XmlDocument> FDocument;
};
