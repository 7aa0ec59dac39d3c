#pragma once

#include "core/Exceptions.h"
#include "core/Value.h"

#include <QObject>
#include <QString>

// The enumerations of the dialogue model. They live in a namespace of their
// own so that Qt's reflection knows their names (Q_ENUM_NS); the rest of the
// code uses them through the aliases below.
namespace Veltrix {
Q_NAMESPACE

enum class TVeltrixDialogueItemKind : quint8
{
  None,
  Question,
  Answer,
  Flow,
  Reference
};
Q_ENUM_NS(TVeltrixDialogueItemKind)

enum class TVeltrixDialogueEventKind : quint8
{
  Text,
  Image,
  Audio,
  Video,
  Animation,
  Method,
  ObjProperty,
  Redirect,
  Timer,
  Misc
};
Q_ENUM_NS(TVeltrixDialogueEventKind)

enum class TVeltrixDialogueEventTrigger : quint8
{
  Undefined,
  OnBegin,
  OnEnd,
  OnTimeout
};
Q_ENUM_NS(TVeltrixDialogueEventTrigger)

} // namespace Veltrix

using Veltrix::TVeltrixDialogueEventKind;
using Veltrix::TVeltrixDialogueEventTrigger;
using Veltrix::TVeltrixDialogueItemKind;

// Errors of the dialogue model: "invalid <thing> - <detail>".
class EVeltrixDialogueException : public EVeltrixException
{
public:
  using EVeltrixException::EVeltrixException;
};

// Text forms used by dialogue files. Reading lower-cases the text and falls
// back to None, Misc and Undefined for anything it does not know.
TVeltrixDialogueItemKind StrToDialogueItemKind(const QString& AText);
QString DialogueItemKindToStr(TVeltrixDialogueItemKind AKind);
TVeltrixDialogueEventKind StrToDialogueEventKind(const QString& AText);
QString DialogueEventKindToStr(TVeltrixDialogueEventKind AKind);
TVeltrixDialogueEventTrigger StrToDialogueEventTrigger(const QString& AText);
QString DialogueEventTriggerToStr(TVeltrixDialogueEventTrigger ATrigger);

// Sets the property AName (found ignoring case) of AObject to AValue,
// converted to the property's type. An absent object or property does
// nothing (a property bag instead takes the name as a property of its own);
// a read-only property or a value that does not convert raises.
void SetObjectProperty(QObject* AObject, const QString& AName, const TValue& AValue);
