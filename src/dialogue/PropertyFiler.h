#pragma once

#include <QList>
#include <QString>
#include <functional>

// What an element tells the component streamer about the values its
// published properties cannot carry. Each defined property is stored as one
// text: the reader takes the stored text, the writer returns it. The callbacks
// refer to the element that defined them, so a filer lives no longer than it.
class TVeltrixPropertyFiler
{
public:
  using TReader = std::function<void(const QString& AText)>;
  using TWriter = std::function<QString()>;

  struct TDefinedProperty
  {
    QString Name;
    TReader Reader;
    TWriter Writer;
  };

  // An extra property, stored beside the published ones in the order defined.
  void DefineProperty(const QString& AName, TReader AReader, TWriter AWriter);
  // Streams the published text property AName through these instead of its
  // getter and setter: for a getter that reports a derived value where
  // nothing is stored, which would come back as a stored one.
  void RedefineProperty(const QString& AName, TReader AReader, TWriter AWriter);

  const QList<TDefinedProperty>& Properties() const { return FProperties; }
  const QList<TDefinedProperty>& Redefined() const { return FRedefined; }
  // nullptr when no property of that name was defined (or redefined).
  const TDefinedProperty* FindProperty(const QString& AName) const;
  const TDefinedProperty* FindRedefined(const QString& AName) const;

private:
  QList<TDefinedProperty> FProperties;
  QList<TDefinedProperty> FRedefined;
};
