// The order of pose texts: numbered poses first by their numbers, then the others.
#pragma once

#include "document/documenttypes.h"

#include <QStringList>

#include <set>

// a before b: a leading non-zero number sorts before any text and by value; equal numbers, and
// texts, by the texts without regard to case (so "2", "02" and "2a" stay three poses).
bool PoseLess(const QString& a, const QString& b);
QStringList SortPoses(const TextSet& poses);
struct PoseOrder {
    bool operator()(const QString& a, const QString& b) const { return PoseLess(a, b); }
};
// The poses of an object's images, in pose order.
using PoseSet = std::set<QString, PoseOrder>;

// Two spellings of one pose: the same non-zero leading number followed by the same text ("1" and
// "01"), or, without a number, the same text; both without regard to case ("a" and "A").
bool SamePose(const QString& a, const QString& b);
// Whether poses holds a spelling of pose.
template <typename Poses> bool HoldsPose(const Poses& poses, const QString& pose)
{
    for (const QString& held : poses)
        if (SamePose(held, pose))
            return true;
    return false;
}
// Adds pose unless poses already holds a spelling of it (the first spelling met is kept).
void AddPose(PoseSet& poses, const QString& pose);
