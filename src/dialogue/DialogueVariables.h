#pragma once

#include "core/OrderedDictionary.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>

// Named objects that item events can target. The dictionary never owns the
// objects; an entry whose object is destroyed reads as none.
class TVeltrixDialogueVariables : public TOrderedDictionary<QPointer<QObject>>
{
public:
  // Replaces the entries by those of ASource; nothing changes when ASource is absent.
  void Assign(const TVeltrixDialogueVariables* ASource);
};

Q_DECLARE_METATYPE(TVeltrixDialogueVariables*)
