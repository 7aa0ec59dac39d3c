#pragma once

#include "dialogue/DialogueCharacter.h"
#include "dialogue/DialogueElements.h"
#include "dialogue/DialogueTypes.h"
#include "dialogue/LanguageMap.h"
#include "dialogue/Timer.h"

#include <QSet>
#include <memory>

class TVeltrixConditionExpression;

using TVeltrixDialogueItemEvents = QList<TVeltrixDialogueItemEvent*>;

// A question, answer, flow text or reference: its texts per language, its
// speaker, its events and its display-time timer.
class TVeltrixDialogueItem : public TVeltrixDialogueParentItem
{
  Q_OBJECT
  Q_PROPERTY(Veltrix::TVeltrixDialogueItemKind Kind READ Kind WRITE SetKind)
  Q_PROPERTY(QString DisplayName READ DisplayName WRITE SetDisplayName)
  Q_PROPERTY(QString Character READ Character WRITE SetCharacter)
  Q_PROPERTY(QString Reference READ Reference WRITE SetReference)
  Q_PROPERTY(qint32 DisplayTime READ DisplayTime WRITE SetDisplayTime)
  Q_PROPERTY(TVeltrixDialogueItemEventCollection* Events READ Events WRITE SetEvents)
  Q_PROPERTY(TVeltrixLanguageMap* Text READ Text WRITE SetText STORED false)
  Q_PROPERTY(QString Condition READ Condition WRITE SetCondition)

public:
  // Raises when ACollection is not a TVeltrixDialogueCustomCollection.
  Q_INVOKABLE explicit TVeltrixDialogueItem(TVeltrixCollection* ACollection);
  ~TVeltrixDialogueItem() override;

  virtual TVeltrixDialogueItem* Clone(TVeltrixCollection* ACollection) const;

  TVeltrixDialogueItemKind Kind() const { return FKind; }
  void SetKind(TVeltrixDialogueItemKind AValue) { FKind = AValue; }
  // The stored name; else the name of the speaking character; else the class name.
  QString DisplayName() const override;
  void SetDisplayName(const QString& AValue) { FDisplayName = AValue; }
  // The name as set, without the fallbacks of DisplayName.
  QString StoredDisplayName() const { return FDisplayName; }
  QString Reference() const { return FReference; }
  void SetReference(const QString& AValue) { FReference = AValue; }
  qint32 DisplayTime() const { return FDisplayTime; }
  void SetDisplayTime(qint32 AValue) { FDisplayTime = AValue; }
  TVeltrixDialogueItemEventCollection* Events() const { return FEvents; }
  void SetEvents(TVeltrixDialogueItemEventCollection* AValue);
  TVeltrixLanguageMap* Text() const { return FText.get(); }
  // Copies the entries of AValue.
  void SetText(TVeltrixLanguageMap* AValue) { FText->Assign(AValue); }
  // When the item is available to playback; empty: always. Parsed when set.
  QString Condition() const { return FCondition; }
  void SetCondition(const QString& AValue);
  // The parsed condition; none for an empty one.
  const TVeltrixConditionExpression* ConditionExpression() const { return FConditionExpression.get(); }
  // Whether the condition holds now, against the system's variables and the
  // visit counts of this run. A condition that does not parse, or whose
  // evaluation fails, does not hold; each problem is logged once per item
  // (category "veltrix.condition").
  bool ConditionHolds() const;
  // How often the item was started since its dialogue last stopped.
  int VisitCount() const;

  // The identifier (or name) of the speaking character.
  QString Character() const { return FCharacter; }
  // Stores the text and, when it is not empty, resolves the speaker. A
  // speaker already cached stays cached.
  void SetCharacter(const QString& AValue);
  // The speaker, resolved in the item's dialogue by identifier, then by name, and cached.
  TVeltrixDialogueCharacter* CharacterRef() const;
  // Caches ACharacter and names it by its identifier.
  void SetCharacterRef(TVeltrixDialogueCharacter* ACharacter);

  // The parent element (an item, or the dialogue for top-level items); none outside a collection.
  TVeltrixDialogueParentItem* Parent() const;
  // Remembered until the model's shape changes, so that it takes constant
  // time however deep the item sits.
  TVeltrixDialogue* Dialogue() const;

  // The enabled events of one trigger, in order.
  TVeltrixDialogueItemEvents GetAvailableEvents(TVeltrixDialogueEventTrigger ATrigger) const;
  // The first event of this item (not of its children) with the identifier.
  TVeltrixDialogueItemEvent* FindEventById(const QString& AId) const;
  // The text in the system's language, falling back to "*", then "en-us", then empty.
  QString GetCurrentText() const;

  // Playback. Start shows the item (notifications, timer, OnBegin events);
  // Stop ends it, with ADeep its whole subtree first.
  virtual void Start();
  virtual void Stop(bool ADeep);
  // Stops the enabled direct children of one kind.
  void StopItems(TVeltrixDialogueItemKind AKind);
  // Announces the end of every enabled event of the item.
  void StopEvents();
  // Executes the enabled events of one trigger, in order.
  void ExecuteEvents(TVeltrixDialogueEventTrigger ATrigger);

  bool Started() const { return FStarted; }
  // The display-time timer, made on first use by the system's timer factory.
  TVeltrixTimer* ExecTimer();

  // "TextMap"; and DisplayName streams the stored name, not the fallbacks.
  void DefineProperties(TVeltrixPropertyFiler& AFiler) override;

protected:
  void AssignTo(TVeltrixCollectionItem* ADest) const override;
  // The display time has run out.
  virtual void DoExecTimer();

private:
  friend class TVeltrixDialogueParentItem;

  TVeltrixDialogueItemKind FKind = TVeltrixDialogueItemKind::Flow;
  QString FDisplayName;
  QString FReference;
  qint32 FDisplayTime = 0;
  std::unique_ptr<TVeltrixLanguageMap> FText;
  TVeltrixDialogueItemEventCollection* FEvents = nullptr;
  QString FCharacter;
  mutable QPointer<TVeltrixDialogueCharacter> FCharacterRef;
  bool FStarted = false;
  std::unique_ptr<TVeltrixTimer> FExecTimer;
  QString FCondition;
  // Shared by copies: a parsed condition never changes.
  std::shared_ptr<const TVeltrixConditionExpression> FConditionExpression;
  mutable QSet<QString> FConditionLogged;
  int FVisits = 0;
  // The run of the dialogue FVisits counts in.
  quint64 FVisitRun = 0;
  mutable TVeltrixDialogue* FDialogue = nullptr;
  mutable quint64 FDialogueGeneration = 0;
  mutable bool FDialogueKnown = false;
};

// The text of AMap under the language of ASystem ("en-us" without one),
// then "*", then "en-us"; the
// first key present wins even when its text is empty.
QString LookupCurrentText(const TVeltrixLanguageMap& AMap, const TVeltrixDialogueSystem* ASystem);
