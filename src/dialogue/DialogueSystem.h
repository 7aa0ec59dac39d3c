#pragma once

#include "dialogue/DialogueCollections.h"
#include "dialogue/DialogueVariables.h"
#include "dialogue/Timer.h"

#include <QList>
#include <QObject>
#include <functional>

class QIODevice;

using TVeltrixDialogueItems = QList<TVeltrixDialogueItem*>;

// Notifications of playback; each is called only when set.
using TOnBeginDialogueItemEvent = std::function<void(TVeltrixDialogueItemEvent* AEvent, QObject* AScope, bool& AHandled)>;
using TOnEndDialogueItemEvent = std::function<void(TVeltrixDialogueItemEvent* AEvent, QObject* AScope)>;
using TOnBeginDialogueItem = std::function<void(TVeltrixDialogueItem* AItem, const TVeltrixDialogueItems& AItems)>;
using TOnEndDialogueItem = std::function<void(TVeltrixDialogueItem* AItem)>;
using TOnStartDialogue = std::function<void(TVeltrixDialogue* ADialogue, const TVeltrixDialogueItems& AItems)>;
using TOnStopDialogue = std::function<void(TVeltrixDialogue* ADialogue)>;
using TOnPauseDialogue = std::function<void(TVeltrixDialogue* ADialogue)>;
using TOnSkippedDialogue =
  std::function<void(TVeltrixDialogue* ADialogue, TVeltrixDialogueItem* ABeginItem, TVeltrixDialogueItem* AEndItem)>;
using TOnSkipAvailability =
  std::function<void(TVeltrixDialogue* ADialogue, TVeltrixDialogueItem* AItem, bool AIsAvailable)>;
using TOnBeginItemTimeout = std::function<void(TVeltrixDialogueItem* AItem, qint32 ATime)>;
using TOnEndItemTimeout = std::function<void(TVeltrixDialogueItem* AItem)>;

// The root of the model: the project's identifier, the current language, the
// dialogues, the run-time variables and the playback notifications.
class TVeltrixDialogueSystem : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString Id READ Id WRITE SetId)
  Q_PROPERTY(qint32 Language READ Language WRITE SetLanguage)
  Q_PROPERTY(TVeltrixDialogueCollection* Dialogues READ Dialogues WRITE SetDialogues)
  Q_PROPERTY(TVeltrixDialogueVariables* Variables READ Variables WRITE SetVariables STORED false)

public:
  // Owned by AOwner (its QObject parent) when one is given.
  explicit TVeltrixDialogueSystem(QObject* AOwner = nullptr);
  ~TVeltrixDialogueSystem() override;

  // A new system owned by AOwner holding a deep copy of this one: the same
  // identifiers, language and notifications, the same (shared) variable objects.
  TVeltrixDialogueSystem* Clone(QObject* AOwner) const;
  // Copies ASource into this system, appending its dialogues and variables.
  void Assign(const TVeltrixDialogueSystem* ASource);

  QString Id() const { return FId; }
  void SetId(const QString& AValue) { FId = AValue; }
  qint32 Language() const { return FLanguage; }
  void SetLanguage(qint32 AValue) { FLanguage = AValue; }
  // The code of the current language: the fixed list's for indexes 0 to 4,
  // then the system's further languages; "en-us" outside them.
  QString LanguageName() const;
  // Makes ACode the current language, adding it when new; raises for a
  // malformed tag.
  void SetLanguageName(const QString& ACode);
  // The languages of the system: the fixed list, then every further code in
  // the order the system first met it (AddLanguage, MeetLanguagesOfTexts).
  QStringList Languages() const;
  // The index of ACode among Languages(), appended when new; raises for a
  // malformed tag.
  qint32 AddLanguage(const QString& ACode);
  // Adds the well-formed codes of every item text and event data not yet
  // known, in the order of the dialogues ("*" and other keys are left out).
  void MeetLanguagesOfTexts();
  TVeltrixDialogueCollection* Dialogues() const { return FDialogues; }
  // Replaces the dialogues by copies of AValue's.
  void SetDialogues(TVeltrixDialogueCollection* AValue);
  TVeltrixDialogueVariables* Variables() const { return FVariables.get(); }
  void SetVariables(TVeltrixDialogueVariables* AValue) { FVariables->Assign(AValue); }

  TVeltrixDialogue* FindDialogue(const QString& AId) const;

  void AddVariable(const QString& AName, QObject* AObject);
  void RemoveVariable(const QString& AName);
  QObject* GetVariable(const QString& AName) const;

  void ClearVariables();
  void ClearDialogues();
  // Empties the identifier, the dialogues and the variables; keeps the
  // language and the notifications.
  void ClearAll();
  virtual void UnrefCharacter(TVeltrixDialogueCharacter* ACharacter);

  // Dialogue files. Loading adds the file's dialogues to those the system
  // holds and takes over its Id and language; saving replaces a file
  // atomically. Errors (files, XML, structure) reach the caller.
  virtual void LoadFromStream(QIODevice* AStream);
  virtual void LoadFromFile(const QString& AFileName);
  virtual void SaveToStream(QIODevice* AStream);
  virtual void SaveToFile(const QString& AFileName);

  TOnBeginDialogueItemEvent OnBeginDialogueItemEvent;
  TOnEndDialogueItemEvent OnEndDialogueItemEvent;
  TOnBeginDialogueItem OnBeginDialogueItem;
  TOnEndDialogueItem OnEndDialogueItem;
  TOnStartDialogue OnStartDialogue;
  TOnStopDialogue OnStopDialogue;
  TOnPauseDialogue OnPauseDialogue;
  TOnSkippedDialogue OnSkippedDialogue;
  TOnSkipAvailability OnSkipAvailability;
  TOnBeginItemTimeout OnBeginItemTimeout;
  TOnEndItemTimeout OnEndItemTimeout;

  // Makes the display-time timers of the items; unset: Qt timers. Tests and
  // headless hosts set a manual clock's factory here.
  TVeltrixTimerFactory TimerFactory;

private:
  QString FId;
  qint32 FLanguage = 0;
  QStringList FFurtherLanguages;
  TVeltrixDialogueCollection* FDialogues = nullptr;
  std::unique_ptr<TVeltrixDialogueVariables> FVariables;
};
