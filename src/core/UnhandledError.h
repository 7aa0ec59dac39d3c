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
