/*
 * Parses the condition again after each change of the text and keeps the error's column, 0 for
 * none, as the state that the label, the frame and ShowError go by.
 */
#include "authoring/ConditionEdit.h"

#include "dialogue/ConditionExpression.h"

#include <QLabel>

TVeltrixConditionEdit::TVeltrixConditionEdit(const QString& AText, QWidget* AParent)
  : QLineEdit(AText, AParent), FProblem(new QLabel)
{
  setPlaceholderText(QStringLiteral("always, e.g. state.gold >= 10"));
  FProblem->setStyleSheet(QStringLiteral("color: #FF6060;"));
  FProblem->setWordWrap(true);
  connect(this, &QLineEdit::textChanged, this, &TVeltrixConditionEdit::Check);
  // The initial text was set before the signal was connected, so it needs its own check.
  Check();
}

TVeltrixConditionEdit::~TVeltrixConditionEdit()
{
  // A label that was placed belongs to its parent; the weak pointer covers one already deleted.
  if (FProblem && !FProblem->parent())
    delete FProblem.data();
}

void TVeltrixConditionEdit::Check()
{
  const TVeltrixConditionExpression Expression(text());
  FErrorColumn = Expression.ErrorColumn();
  FErrorText = Expression.ErrorText();
  FProblem->setText(IsValid() ? QString()
                              : QStringLiteral("%1 at column %2").arg(Expression.ErrorMessage()).arg(FErrorColumn));
  setStyleSheet(IsValid() ? QString() : QStringLiteral("QLineEdit { border: 1px solid #C00000; }"));
}

void TVeltrixConditionEdit::ShowError()
{
  if (IsValid())
    return;
  setFocus();
  // Error columns count from 1, cursor positions from 0.
  setCursorPosition(FErrorColumn - 1);
}
