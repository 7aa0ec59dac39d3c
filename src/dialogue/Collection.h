#pragma once

#include <QList>
#include <QObject>

class TVeltrixCollection;
class TVeltrixCollectionItem;
class TVeltrixPropertyFiler;

// The "virtual constructor" of a collection's elements: creates an element
// of one class as the last element of the given collection.
using TVeltrixItemClass = TVeltrixCollectionItem* (*)(TVeltrixCollection* ACollection);

template <class T>
TVeltrixCollectionItem* CreateCollectionItem(TVeltrixCollection* ACollection)
{
  return new T(ACollection);
}

// An owned, ordered collection of elements that knows its owner. Elements
// are created through the collection and are its QObject children; freeing
// the collection frees them.
class TVeltrixCollection : public QObject
{
  Q_OBJECT

public:
  TVeltrixCollection(QObject* AOwner, TVeltrixItemClass AItemClass);
  ~TVeltrixCollection() override;

  QObject* Owner() const { return FOwner; }
  TVeltrixItemClass ItemClass() const { return FItemClass; }

  int Count() const { return static_cast<int>(FItems.size()); }
  TVeltrixCollectionItem* GetItem(int AIndex) const { return FItems.at(AIndex); }
  int IndexOf(const TVeltrixCollectionItem* AItem) const;
  const QList<TVeltrixCollectionItem*>& Elements() const { return FItems; }

  // Creates a new element of the item class at the end.
  TVeltrixCollectionItem* Add();
  void Delete(int AIndex);
  // Frees every element, the last first.
  void Clear();
  // Clears this collection, then appends a copy of each element of ASource.
  void Assign(const TVeltrixCollection* ASource);

  // Counts every change of any collection's membership and of any dialogue
  // element's identifier, process-wide: what is derived from the shape of
  // the model (an identifier index, an item's dialogue) is kept until it moves.
  static quint64 ShapeGeneration();
  static void ShapeChanged();

private:
  friend class TVeltrixCollectionItem;
  void InsertItem(TVeltrixCollectionItem* AItem, int AIndex = -1);
  void RemoveItem(TVeltrixCollectionItem* AItem);

  QObject* FOwner;
  TVeltrixItemClass FItemClass;
  QList<TVeltrixCollectionItem*> FItems;
};

// An element of a TVeltrixCollection. It joins its collection in its
// constructor and leaves it last thing in its destructor.
class TVeltrixCollectionItem : public QObject
{
  Q_OBJECT

public:
  explicit TVeltrixCollectionItem(TVeltrixCollection* ACollection);
  ~TVeltrixCollectionItem() override;

  TVeltrixCollection* Collection() const { return FCollection; }
  int Index() const { return FCollection ? FCollection->IndexOf(this) : -1; }
  // Moves the element into ACollection at AIndex (clamped; -1 appends), as
  // its QObject child. The collection must be of the present one's class.
  void SetCollection(TVeltrixCollection* ACollection, int AIndex = -1);

  // The name shown for the element; its class name unless a class knows better.
  virtual QString DisplayName() const;

  // Copies ASource into this element. Either must be of the other's class
  // (or derived from it); otherwise EInvalidCast. Into an element of a base
  // class, only that class's properties are copied.
  void Assign(const TVeltrixCollectionItem* ASource);

  // Registers the element's extra streamed properties (those the published
  // properties cannot carry). Each class calls its base class's first.
  virtual void DefineProperties(TVeltrixPropertyFiler& AFiler);

protected:
  // Each class copies its own fields after calling its base class's, and
  // only into an element of its class (ADest may be of a base class).
  virtual void AssignTo(TVeltrixCollectionItem* ADest) const;

private:
  TVeltrixCollection* FCollection;
};
