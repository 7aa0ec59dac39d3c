#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Base of every error the project raises: an exception carrying a message text.
class EVeltrixException : public std::exception
{
public:
  explicit EVeltrixException(const QString& AMessage);

  const QString& Message() const noexcept { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMessage;
  QByteArray FUtf8;
};

// A typed value, object or class that cannot be converted to the type asked for.
class EInvalidCast : public EVeltrixException
{
public:
  using EVeltrixException::EVeltrixException;
};

// A key added to a dictionary that already holds it.
class EDuplicateKey : public EVeltrixException
{
public:
  using EVeltrixException::EVeltrixException;
};

// A text that does not hold the number it should.
class EConvertError : public EVeltrixException
{
public:
  using EVeltrixException::EVeltrixException;
};
