// What the images export keeps of the open job's objects when it exports for other open jobs.
#pragma once

#include "model/objectid.h"

#include <QList>

class CTheDocument;

// The objects that one of the other jobs also knows by their identity texts, in order, each once;
// objects whose identity texts are both empty are dropped.
QList<CTypedObjectID> FilterKnownByIdentity(const QList<CTypedObjectID>& objects, const CTheDocument& document,
                                            const QList<const CTheDocument*>& others);
