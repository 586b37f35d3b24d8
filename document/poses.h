// The order of pose texts: numbered poses first by their numbers, then the others.
#pragma once

#include "document/documenttypes.h"

#include <QStringList>

// a before b: a leading non-zero number sorts before any text and by value; equal numbers, and
// texts, by the texts without regard to case (so "2", "02" and "2a" stay three poses).
bool PoseLess(const QString& a, const QString& b);
QStringList SortPoses(const TextSet& poses);
