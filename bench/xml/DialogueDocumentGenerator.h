#pragma once

#include <QByteArray>

// A dialogue file as the dialogue writer produces it (UTF-8, TAB indentation,
// CR LF): dialogues with characters and nested items holding parameters,
// multilingual texts in data sections and events. Deterministic for a size,
// and at least pTargetBytes long.
QByteArray generateDialogueDocument(qsizetype pTargetBytes);
