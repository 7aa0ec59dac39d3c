#pragma once

#include <QApplication>

// The designer's application object. An error escaping a handler, a timer or
// a click is shown to the user instead of crossing Qt's event loop.
class TDesignerApplication : public QApplication
{
  Q_OBJECT

public:
  TDesignerApplication(int& AArgc, char** AArgv);

  bool notify(QObject* AReceiver, QEvent* AEvent) override;

  // The default error display: a message box with the error's message.
  static void ShowError(const QString& AMessage);
};
