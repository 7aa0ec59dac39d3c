#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

// The editor's field for an item's condition, checked as it is typed: while
// the text does not parse, the field has a red frame and its problem label
// says what is wrong and where. An empty condition is fine (the item is
// always available).
class TVeltrixConditionEdit : public QLineEdit
{
  Q_OBJECT

public:
  explicit TVeltrixConditionEdit(const QString& AText, QWidget* AParent = nullptr);
  ~TVeltrixConditionEdit() override;

  // The label that shows the problem; the caller places it (it has no parent
  // until then) and it is deleted with the field when it has none.
  QLabel* Problem() const { return FProblem; }
  // Whether the text parses.
  bool IsValid() const { return FErrorColumn == 0; }
  // "invalid condition - MESSAGE at column N"; empty when the text parses.
  QString ErrorText() const { return FErrorText; }
  // Puts the cursor where the error is.
  void ShowError();

private:
  void Check();

  QPointer<QLabel> FProblem;
  QString FErrorText;
  int FErrorColumn = 0;
};
