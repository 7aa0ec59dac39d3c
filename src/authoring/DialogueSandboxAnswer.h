#pragma once

#include <QFrame>
#include <QPointer>
#include <functional>

class QLabel;
class TVeltrixActivityIndicator;

// One answer on offer in the sandbox: a rounded box with the answer's text
// and its own display-time indicator. A click anywhere on it is its click.
class TVeltrixDialogueSandboxAnswer : public QFrame
{
  Q_OBJECT

public:
  explicit TVeltrixDialogueSandboxAnswer(QWidget* AParent = nullptr);

  QFrame* Container() const { return FContainer; }
  QLabel* Label() const { return FLabel; }
  TVeltrixActivityIndicator* Timeout() const { return FTimeout; }
  // The dialogue item the answer stands for.
  QObject* TagObject() const { return FTagObject; }
  void SetTagObject(QObject* AValue) { FTagObject = AValue; }

  // Runs OnClick; the handler may take the answer off show.
  void Click();
  std::function<void(TVeltrixDialogueSandboxAnswer* ASender)> OnClick;

protected:
  void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
  QFrame* FContainer;
  QLabel* FLabel;
  TVeltrixActivityIndicator* FTimeout;
  QPointer<QObject> FTagObject;
};
