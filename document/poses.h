// The order of pose texts: numbered poses first by their numbers, then the others.
#pragma once

#include "document/documenttypes.h"

#include <QStringList>

// a before b: a leading non-zero number sorts before any text and by value; equal numbers, and
// texts, by the texts without regard to case (so "2", "02" and "2a" stay three poses).
bool PoseLess(const QString& a, const QString& b);
QStringList SortPoses(const TextSet& poses);
// Two spellings of one pose: the same non-zero leading number followed by the same text ("1" and
// "01"), or, without a number, the same text; both without regard to case ("a" and "A").
bool SamePose(const QString& a, const QString& b);
// Whether poses holds a spelling of pose.
bool HoldsPose(const TextSet& poses, const QString& pose);
// Adds pose unless poses already holds a spelling of it (the first spelling met is kept).
void AddPose(TextSet& poses, const QString& pose);
