/*
 * Keeps an exception's message as given and as UTF-8 bytes.
 */
#include "core/Exceptions.h"

EVeltrixException::EVeltrixException(const QString& AMessage)
  : FMessage(AMessage), FUtf8(AMessage.toUtf8())
{
}
