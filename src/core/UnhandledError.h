#pragma once

#include <QString>
#include <exception>
#include <functional>

// Where errors go that nobody called can catch: those escaping a timer or
// another event-loop callback. The host sets the handler (the designer shows
// a message, a headless tool prints it); by default they go to the debug log.
using TUnhandledErrorHandler = std::function<void(const QString& AMessage)>;

void SetUnhandledErrorHandler(TUnhandledErrorHandler AHandler);

// Hands the error in flight (call it from a catch block) to the handler.
void ReportUnhandledError(std::exception_ptr AError);

// The message of an error: a system error's own message, else what() of a
// standard exception, else "unknown error".
QString ErrorMessage(std::exception_ptr AError);

// Calls AAction; an error it raises goes to the handler instead of the
// caller. For the edges where an event loop or a widget calls our code.
template <class TAction>
void ReportingErrors(TAction&& AAction)
{
  try {
    AAction();
  } catch (...) {
    ReportUnhandledError(std::current_exception());
  }
}
