#pragma once

#include "core/Records.h"
#include "core/Value.h"
#include "dialogue/Collection.h"
#include "dialogue/DialogueCollections.h"
#include "dialogue/ParametersMap.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

using TVeltrixDialogueItems = QList<TVeltrixDialogueItem*>;

// Base of every dialogue element: identifier, enabled flag, the UI object
// that shows it and its position on the chart.
class TVeltrixDialogueCustomItem : public TVeltrixCollectionItem
{
  Q_OBJECT
  Q_PROPERTY(QString Ident READ Ident WRITE SetIdent)
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)

public:
  explicit TVeltrixDialogueCustomItem(TVeltrixCollection* ACollection);

  // The run-time class name, "_" and a random number from 0 to 9999.
  QString GetRandomId() const;

  // An automatic identifier carries the run-time class name, a host's
  // subclass's included (known only once its constructor has run).
  QString Ident() const;
  void SetIdent(const QString& AValue)
  {
    FIdent = AValue;
    FAutomaticIdent = false;
    TVeltrixCollection::ShapeChanged();
  }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue) { FEnabled = AValue; }
  // Not owned; a weak link that reads as none once the UI object is gone.
  QObject* UIElement() const { return FUIElement; }
  void SetUIElement(QObject* AValue) { FUIElement = AValue; }
  TPointF Position() const { return FPosition; }
  void SetPosition(const TPointF& AValue) { FPosition = AValue; }

  // None when the element is in no collection; otherwise the collection's.
  TVeltrixDialogueSystem* DialogueSystem() const;

  // "Position".
  void DefineProperties(TVeltrixPropertyFiler& AFiler) override;

protected:
  void AssignTo(TVeltrixCollectionItem* ADest) const override;
  // Gives the element its identifier; the constructor of each element class
  // calls it.
  void InitIdent()
  {
    FIdent = GetRandomId();
    FAutomaticIdent = true;
    TVeltrixCollection::ShapeChanged();
  }

private:
  // Named after the class whose constructor drew it until first read.
  mutable QString FIdent;
  mutable bool FAutomaticIdent = false;
  bool FEnabled = true;
  QPointer<QObject> FUIElement;
  TPointF FPosition;
};

// Base of the elements that carry named typed parameters.
class TVeltrixDialogueParameterizedItem : public TVeltrixDialogueCustomItem
{
  Q_OBJECT
  Q_PROPERTY(TVeltrixDialogueParameters* Parameters READ Parameters WRITE SetParameters STORED false)

public:
  explicit TVeltrixDialogueParameterizedItem(TVeltrixCollection* ACollection);
  ~TVeltrixDialogueParameterizedItem() override;

  TVeltrixDialogueParameters* Parameters() const { return FParameters.get(); }
  // Copies the entries of AValue.
  void SetParameters(TVeltrixDialogueParameters* AValue) { FParameters->Assign(AValue); }

  void AddParameter(const QString& AName, const TValue& AValue);
  void RemoveParameter(const QString& AName);
  // The stored value, or the empty value when the name is absent.
  TValue GetParameter(const QString& AName) const;

  // "ParameterMap".
  void DefineProperties(TVeltrixPropertyFiler& AFiler) override;

protected:
  void AssignTo(TVeltrixCollectionItem* ADest) const override;

private:
  std::unique_ptr<TVeltrixDialogueParameters> FParameters;
};

// Base of the elements that hold child items: dialogues and items.
class TVeltrixDialogueParentItem : public TVeltrixDialogueParameterizedItem
{
  Q_OBJECT
  Q_PROPERTY(TVeltrixDialogueItemCollection* Items READ Items WRITE SetItems)

public:
  // Raises when ACollection is not a TVeltrixDialogueSystemCollection.
  explicit TVeltrixDialogueParentItem(TVeltrixCollection* ACollection);
  ~TVeltrixDialogueParentItem() override;

  TVeltrixDialogueItemCollection* Items() const { return FItems; }
  // Replaces the children by copies of AValue's.
  void SetItems(TVeltrixDialogueItemCollection* AValue);

  // The enabled direct children whose condition holds now, in order.
  TVeltrixDialogueItems GetAvailableItems() const;
  void ClearItems();
  // Depth-first: this element when it is an item with the identifier, else
  // the first match among the children in order. Disabled items count.
  virtual TVeltrixDialogueItem* FindItem(const QString& AId) const;
  // Index of the first direct child with the identifier, or -1.
  int FindItemIndex(const QString& AId) const;
  // Calls AVisit for every item below, depth-first in document order (an
  // item before its children); deep trees do not grow the call stack.
  void ForEachItem(const std::function<void(TVeltrixDialogueItem*)>& AVisit) const;
  // Forgets ACharacter wherever an item of the subtree has it cached.
  virtual void UnrefCharacter(TVeltrixDialogueCharacter* ACharacter);

protected:
  void AssignTo(TVeltrixCollectionItem* ADest) const override;
  // Frees the children now; a class that must free them before its own
  // parts calls this from its destructor.
  void FreeItems();

private:
  TVeltrixDialogueItemCollection* FItems = nullptr;
};
