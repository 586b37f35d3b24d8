// Objects of the open job that other open jobs know by identity.
#include "document/knownobjects.h"

#include "document/thedocument.h"

QList<CTypedObjectID> FilterKnownByIdentity(const QList<CTypedObjectID>& objects, const CTheDocument& document,
                                            const QList<const CTheDocument*>& others)
{
    QList<CTypedObjectID> known;
    for (const CTypedObjectID& object : objects) {
        const IdentityTexts identity = document.GetObjectIdentity(object);
        // One non-empty text is enough to search by. Only objects already found known are
        // remembered, so a repeated unknown one is searched for again.
        if ((identity.first.isEmpty() && identity.second.isEmpty()) || known.contains(object))
            continue;
        for (const CTheDocument* other : others) {
            // Null documents are passed over, and the first match ends the search.
            if (other && !other->FindObjectByIdentity(object.type, identity).key.IsEmpty()) {
                known.append(object);
                break;
            }
        }
    }
    return known;
}
