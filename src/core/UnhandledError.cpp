/*
 * Turns an exception pointer into a message and passes it to a single process-wide handler, or to
 * the debug log while no handler is set.
 */
#include "core/UnhandledError.h"

#include "core/Exceptions.h"

#include <QDebug>

namespace {

TUnhandledErrorHandler& Handler()
{
  static TUnhandledErrorHandler Instance;
  return Instance;
}

} // namespace

QString ErrorMessage(std::exception_ptr AError)
{
  // Rethrowing gives access to the type behind the pointer. The project's class must be caught
  // before std::exception, its base.
  try {
    std::rethrow_exception(AError);
  } catch (const EVeltrixException& E) {
    return E.Message();
  } catch (const std::exception& E) {
    return QString::fromUtf8(E.what());
  } catch (...) {
    return QStringLiteral("unknown error");
  }
}

void SetUnhandledErrorHandler(TUnhandledErrorHandler AHandler)
{
  Handler() = std::move(AHandler);
}

void ReportUnhandledError(std::exception_ptr AError)
{
  const QString Message = ErrorMessage(AError);
  if (Handler())
    Handler()(Message);
  else
    qWarning().noquote() << "unhandled error:" << Message;
}
