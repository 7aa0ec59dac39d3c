#pragma once

#include "dialogue/DialogueElements.h"

#include <QFrame>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <functional>

class QLabel;
class QTableWidget;
class QToolButton;
class TVeltrixMapGrid;

// A panel that edits one map-valued property of a dialogue element in a
// two-column grid: the key, and the value as text. Every change made through
// its buttons or cells is written to the element at once. Subclasses say
// which map of which element it is, how values read as text and back, and
// give the texts; the grid, the buttons, the re-entry guard and the flow of
// loading and applying live here.
class TVeltrixDialogueMapGridFrame : public QFrame
{
  Q_OBJECT

public:
  // Empties the grid without writing anything back.
  void Clear();

  // The speed buttons' actions; each question or prompt goes through the
  // current dialog service, and only OK / Yes act.
  // Asks for a key and a value and adds the entry, replacing one of that key.
  void Btn_AddClick();
  // Removes the entry of the selected row; without a selected row asks nothing.
  void Btn_RemoveClick();
  // Empties the element's map.
  void Btn_ClearClick();
  // Reloads the grid from the element.
  void Btn_RefreshClick();

  // The element whose map is shown; none when unbound or once it is gone.
  TVeltrixDialogueCustomItem* Item() const { return FItem; }
  // True only inside a load or an apply.
  bool IsUpdating() const { return FIsUpdating; }

  // Raised just before the grid changes the element's map, and after.
  std::function<void()> OnChanging;
  std::function<void()> OnChanged;

  QTableWidget* Grid() const;
  QLabel* Header() const { return FHeader; }
  QFrame* Grp_Buttons() const { return FGrp_Buttons; }
  QToolButton* Btn_Add() const { return FBtn_Add; }
  QToolButton* Btn_Remove() const { return FBtn_Remove; }
  QToolButton* Btn_Clear() const { return FBtn_Clear; }
  QToolButton* Btn_Refresh() const { return FBtn_Refresh; }

protected:
  // The texts that tell one grid from the other.
  struct TCaptions
  {
    QString Title;
    QString KeyHeader;
    // The Add prompt: its caption, the two field prompts and their defaults.
    QString AddCaption;
    QStringList AddPrompts;
    QStringList AddDefaults;
    QString RemoveQuestion;
    QString ClearQuestion;
    // Shown when two rows hold the same key; "%1" is the key.
    QString DuplicateKey;
  };

  using TEntries = QList<QPair<QString, QString>>;

  TVeltrixDialogueMapGridFrame(const TCaptions& ACaptions, QWidget* AParent);

  // Binds AItem and fills the grid from its map, in the map's order.
  void LoadMap(TVeltrixDialogueCustomItem* AItem);
  // Replaces AItem's map by the grid's rows (rows with an empty key are
  // dropped), then reloads. Two rows with the same key refuse the apply with
  // a message and keep map and grid as they are.
  void ApplyMap(TVeltrixDialogueCustomItem* AItem);

  // The element's map as text, in its order; empty when it has none here.
  virtual TEntries ReadMap(TVeltrixDialogueCustomItem* AItem) const = 0;
  // Whether an apply writes AItem's map: false leaves it untouched; raises
  // for a class this grid cannot apply to.
  virtual bool CanApply(TVeltrixDialogueCustomItem* AItem) const = 0;
  // Replaces the whole map; adds or replaces one entry; removes one. Each
  // does nothing when the element has no map here.
  virtual void WriteMap(TVeltrixDialogueCustomItem* AItem, const TEntries& AEntries) = 0;
  virtual void SetEntry(TVeltrixDialogueCustomItem* AItem, const QString& AKey, const QString& AText) = 0;
  virtual void RemoveEntry(TVeltrixDialogueCustomItem* AItem, const QString& AKey) = 0;
  // Why a new key may not be used, or a null text when it may.
  virtual QString RefusedKey(const QString& AKey) const
  {
    Q_UNUSED(AKey);
    return QString();
  }

private:
  void BuildButtons();
  void Changing();
  void Changed();
  void AttachSelectionHandler();
  // The rows with a key, in grid order.
  TEntries GridRows() const;
  // The selected row, or -1.
  int SelectedRow() const;
  // Runs a handler of a signal: no error goes past it, each is shown.
  template <class TAction>
  void AtSignalEdge(TAction AAction);

  TCaptions FCaptions;
  QPointer<TVeltrixDialogueCustomItem> FItem;
  bool FIsUpdating = false;
  TVeltrixMapGrid* FGrid;
  QFrame* FGrp_Buttons;
  QToolButton* FBtn_Add;
  QToolButton* FBtn_Remove;
  QToolButton* FBtn_Clear;
  QToolButton* FBtn_Refresh;
  QLabel* FHeader;
  QMetaObject::Connection FSelectionHandler;
};

// The map operations for one map class, written once for both grids: the
// subclass names the element's map and converts its values to and from text.
template <class TMap>
class TVeltrixDialogueMapGridFrameOf : public TVeltrixDialogueMapGridFrame
{
protected:
  using TMapValue = typename TMap::TPair::second_type;

  using TVeltrixDialogueMapGridFrame::TVeltrixDialogueMapGridFrame;

  // The element's map, or null when it has none here.
  virtual TMap* MapOf(TVeltrixDialogueCustomItem* AItem) const = 0;
  virtual QString ToText(const TMapValue& AValue) const = 0;
  virtual TMapValue FromText(const QString& AText) const = 0;

  TEntries ReadMap(TVeltrixDialogueCustomItem* AItem) const override
  {
    TEntries Entries;
    if (const TMap* Map = MapOf(AItem))
      for (const auto& [Key, Value] : *Map)
        Entries.append({Key, ToText(Value)});
    return Entries;
  }

  void WriteMap(TVeltrixDialogueCustomItem* AItem, const TEntries& AEntries) override
  {
    TMap* Map = MapOf(AItem);
    if (!Map)
      return;
    QMutexLocker Lock(&Map->Lock());
    Map->Clear();
    for (const auto& [Key, Text] : AEntries)
      Map->Add(Key, FromText(Text));
  }

  void SetEntry(TVeltrixDialogueCustomItem* AItem, const QString& AKey, const QString& AText) override
  {
    if (TMap* Map = MapOf(AItem))
      Map->AddOrSetValue(AKey, FromText(AText));
  }

  void RemoveEntry(TVeltrixDialogueCustomItem* AItem, const QString& AKey) override
  {
    if (TMap* Map = MapOf(AItem))
      Map->Remove(AKey);
  }
};
