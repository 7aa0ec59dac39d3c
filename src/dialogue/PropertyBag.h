#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>

class TVeltrixDialogueSystem;

// A state to test dialogues with: an object whose properties are whatever is
// set on it (dynamic properties), so conditions read "state.gold" and
// property events write it (scope "state", parameter gold = 10) without a
// class of the host's. Names are matched ignoring case, as property events
// and conditions match them, and kept in the order first set.
class TVeltrixPropertyBag : public QObject
{
  Q_OBJECT

public:
  // The variable name hosts register the bag under.
  static constexpr char VariableName[] = "state";

  explicit TVeltrixPropertyBag(QObject* AParent = nullptr);

  QStringList Names() const;
  // The value of the property named AName (ignoring case); invalid when none.
  QVariant Value(const QString& AName) const;
  // Sets the property; one named alike in another case keeps its spelling.
  void SetValue(const QString& AName, const QVariant& AValue);
  void Remove(const QString& AName);
  void Clear();

  // The value a text stands for: a number ("10", "-2.5"), true or false (in
  // any case), or else the text itself; a text in quotes ('...' or "...")
  // loses them, so "'10'" is the text 10.
  static QVariant ParseValue(const QString& AText);
  // The text form ParseValue reads back: numbers in the "en-US" form,
  // Booleans as true and false.
  static QString ValueText(const QVariant& AValue);

  // Registers the bag as the variable "state" of ASystem unless the system
  // has a variable of that name already; true when it did.
  bool RegisterWith(TVeltrixDialogueSystem* ASystem);

  // Called after every change.
  std::function<void()> OnChanged;

private:
  QByteArray StoredName(const QString& AName) const;
  void Changed();
};
