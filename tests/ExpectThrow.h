#pragma once

#include "core/Exceptions.h"

#include <gtest/gtest.h>

#include <exception>
#include <source_location>

// Runs AAction and expects it to raise a TError whose message is exactly
// AMessage. A failure is reported at the caller's line (add SCOPED_TRACE for
// the case of a table). Returns whether the expectation held.
template <class TError = EVeltrixException, class TAction>
bool ExpectThrowWithMessage(TAction&& AAction, const QString& AMessage,
                            std::source_location ALocation = std::source_location::current())
{
  try {
    AAction();
  } catch (const std::exception& E) {
    const auto* Error = dynamic_cast<const TError*>(&E);
    if (!Error) {
      ADD_FAILURE_AT(ALocation.file_name(), int(ALocation.line()))
        << "raised another kind of error: " << E.what();
      return false;
    }
    if (Error->Message() != AMessage) {
      ADD_FAILURE_AT(ALocation.file_name(), int(ALocation.line()))
        << "raised the message\n  " << Error->Message().toStdString() << "\nexpected\n  " << AMessage.toStdString();
      return false;
    }
    return true;
  }
  ADD_FAILURE_AT(ALocation.file_name(), int(ALocation.line())) << "raised no error; expected\n  "
                                                              << AMessage.toStdString();
  return false;
}
