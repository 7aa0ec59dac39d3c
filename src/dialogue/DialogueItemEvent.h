#pragma once

#include "dialogue/DialogueElements.h"
#include "dialogue/DialogueTypes.h"
#include "dialogue/LanguageMap.h"

// An action attached to an item, fired on a trigger.
class TVeltrixDialogueItemEvent : public TVeltrixDialogueParameterizedItem
{
  Q_OBJECT
  Q_PROPERTY(QString OwnerEvent READ OwnerEvent WRITE SetOwnerEvent)
  Q_PROPERTY(Veltrix::TVeltrixDialogueEventKind Kind READ Kind WRITE SetKind)
  Q_PROPERTY(Veltrix::TVeltrixDialogueEventTrigger Trigger READ Trigger WRITE SetTrigger)
  Q_PROPERTY(QString Scope READ Scope WRITE SetScope)
  Q_PROPERTY(qint32 Iterations READ Iterations WRITE SetIterations)
  Q_PROPERTY(TVeltrixLanguageMap* Data READ Data WRITE SetData STORED false)

public:
  Q_INVOKABLE explicit TVeltrixDialogueItemEvent(TVeltrixCollection* ACollection);
  ~TVeltrixDialogueItemEvent() override;

  virtual TVeltrixDialogueItemEvent* Clone(TVeltrixCollection* ACollection) const;

  QString OwnerEvent() const { return FOwnerEvent; }
  void SetOwnerEvent(const QString& AValue) { FOwnerEvent = AValue; }
  TVeltrixDialogueEventKind Kind() const { return FKind; }
  void SetKind(TVeltrixDialogueEventKind AValue) { FKind = AValue; }
  TVeltrixDialogueEventTrigger Trigger() const { return FTrigger; }
  void SetTrigger(TVeltrixDialogueEventTrigger AValue) { FTrigger = AValue; }
  QString Scope() const { return FScope; }
  void SetScope(const QString& AValue) { FScope = AValue; }
  qint32 Iterations() const { return FIterations; }
  void SetIterations(qint32 AValue) { FIterations = AValue; }
  qint32 IterationCount() const { return FIterationCount; }
  TVeltrixLanguageMap* Data() const { return FData.get(); }
  // Copies the entries of AValue.
  void SetData(TVeltrixLanguageMap* AValue) { FData->Assign(AValue); }

  // The item that owns the event; none outside a collection.
  TVeltrixDialogueItem* DialogueItem() const;
  // The data in the system's language, falling back to "*", then "en-us", then empty.
  QString GetCurrentData() const;

  // How many redirects may nest, each started from inside the one before
  // (an OnBegin or OnEnd redirect of an item another redirect starts).
  static constexpr int MaxRedirectDepth = 64;

  // Tells the host (which may take the event over), counts the iteration and
  // performs the event's action: Method, ObjProperty or Redirect. A redirect
  // whose target is already part of the redirects in progress, or that would
  // nest deeper than MaxRedirectDepth, is refused like a failed action: logged,
  // not raised, and the dialogue stays where it is.
  virtual void Execute();
  // The event's target: itself for an empty scope or "self", the item's UI
  // object for "ui" (any case), else an item of the dialogue with that
  // identifier, else the system's variable of that name.
  QObject* GetScopeObject() const;

  // "DataMap".
  void DefineProperties(TVeltrixPropertyFiler& AFiler) override;

protected:
  void AssignTo(TVeltrixCollectionItem* ADest) const override;

private:
  void CallMethod(QObject* AScope);
  void SetScopeProperty(QObject* AScope);
  void Redirect();

  QString FOwnerEvent;
  TVeltrixDialogueEventKind FKind = TVeltrixDialogueEventKind::Misc;
  TVeltrixDialogueEventTrigger FTrigger = TVeltrixDialogueEventTrigger::OnBegin;
  QString FScope;
  std::unique_ptr<TVeltrixLanguageMap> FData;
  qint32 FIterations = 0;
  qint32 FIterationCount = 0;
};
