// SubjectIdsFromKeys: the ids of the subjects the faces matcher reports under their keys.
#pragma once

#include "document/documentptr.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One id per key, in the keys' order: empty where no subject of the job bears the key, and a
// key that occurs twice is looked up twice. A key's text is its variant's text form (empty when
// it has none). A failing lookup's exception leaves the call; nothing is caught.
QStringList SubjectIdsFromKeys(const DocumentPtr& document, QList<QVariant>::const_iterator first,
                               QList<QVariant>::const_iterator last);
