#pragma once

#include <QtGlobal>

// The process-wide pseudo-random generator. It is seeded once, on first use,
// from the system's entropy source.

// A number from 0 to ARange - 1; 0 when ARange is not positive.
qint32 RandomInt(qint32 ARange);

// Reseeds the generator, so that a run can be repeated.
void RandomSeed(quint32 ASeed);
