/*
 * Keeps a collection's list in step with the lifetimes of its elements. Elements enter and leave
 * the list themselves: the element constructor calls InsertItem and the destructor RemoveItem, so
 * adding is a plain construction and deleting a plain delete. Both calls, and so moves between
 * collections too, advance one process-wide counter.
 */
#include "dialogue/Collection.h"

#include "core/Exceptions.h"

#include <atomic>

namespace {
std::atomic<quint64> ShapeCounter{0};
}

TVeltrixCollection::TVeltrixCollection(QObject* AOwner, TVeltrixItemClass AItemClass)
  : QObject(AOwner), FOwner(AOwner), FItemClass(AItemClass)
{
}

TVeltrixCollection::~TVeltrixCollection()
{
  // Must happen here, while FItems still exists: left to QObject's destructor, the children would
  // call RemoveItem on a list already destroyed.
  Clear();
}

int TVeltrixCollection::IndexOf(const TVeltrixCollectionItem* AItem) const
{
  return static_cast<int>(FItems.indexOf(const_cast<TVeltrixCollectionItem*>(AItem)));
}

TVeltrixCollectionItem* TVeltrixCollection::Add()
{
  return FItemClass(this);
}

void TVeltrixCollection::Delete(int AIndex)
{
  delete FItems.at(AIndex);
}

void TVeltrixCollection::Clear()
{
  // Each delete shortens FItems through the element's destructor, which is what ends the loop.
  while (!FItems.isEmpty())
    delete FItems.last();
}

void TVeltrixCollection::Assign(const TVeltrixCollection* ASource)
{
  // Self-assignment must stop here, since Clear would free the very elements to be copied.
  if (!ASource || ASource == this)
    return;
  Clear();
  for (TVeltrixCollectionItem* Source : ASource->FItems)
    Add()->Assign(Source);
}

quint64 TVeltrixCollection::ShapeGeneration()
{
  return ShapeCounter.load(std::memory_order_relaxed);
}

void TVeltrixCollection::ShapeChanged()
{
  ShapeCounter.fetch_add(1, std::memory_order_relaxed);
}

void TVeltrixCollection::InsertItem(TVeltrixCollectionItem* AItem, int AIndex)
{
  ShapeChanged();
  if (AIndex < 0 || AIndex > FItems.size())
    AIndex = static_cast<int>(FItems.size());
  FItems.insert(AIndex, AItem);
}

void TVeltrixCollection::RemoveItem(TVeltrixCollectionItem* AItem)
{
  ShapeChanged();
  FItems.removeOne(AItem);
}

TVeltrixCollectionItem::TVeltrixCollectionItem(TVeltrixCollection* ACollection)
  : QObject(ACollection), FCollection(ACollection)
{
  if (FCollection)
    FCollection->InsertItem(this);
}

TVeltrixCollectionItem::~TVeltrixCollectionItem()
{
  if (FCollection)
    FCollection->RemoveItem(this);
}

void TVeltrixCollectionItem::SetCollection(TVeltrixCollection* ACollection, int AIndex)
{
  if (!ACollection || (ACollection == FCollection && AIndex == Index()))
    return;
  // Checked before anything is changed, so a refused move leaves the element where it was.
  if (FCollection && ACollection->metaObject() != FCollection->metaObject())
    throw EInvalidCast(QStringLiteral("invalid collection - %1 cannot hold %2")
                         .arg(QLatin1String(ACollection->metaObject()->className()),
                              QLatin1String(metaObject()->className())));
  if (FCollection)
    FCollection->RemoveItem(this);
  FCollection = ACollection;
  setParent(ACollection);
  // AIndex counts positions after the removal: in a list of three, moving element 0 to 2 finds two
  // left and puts it last.
  ACollection->InsertItem(this, AIndex);
}

QString TVeltrixCollectionItem::DisplayName() const
{
  return QString::fromLatin1(metaObject()->className());
}

void TVeltrixCollectionItem::Assign(const TVeltrixCollectionItem* ASource)
{
  if (!ASource || ASource == this)
    return;
  if (!metaObject()->inherits(ASource->metaObject()) && !ASource->metaObject()->inherits(metaObject()))
    throw EInvalidCast(QStringLiteral("invalid typecast - %1 cannot be assigned to %2")
                         .arg(QLatin1String(ASource->metaObject()->className()),
                              QLatin1String(metaObject()->className())));
  // The source does the copying, since its override knows which fields it has.
  ASource->AssignTo(this);
}

void TVeltrixCollectionItem::AssignTo(TVeltrixCollectionItem*) const
{
}

void TVeltrixCollectionItem::DefineProperties(TVeltrixPropertyFiler&)
{
}
