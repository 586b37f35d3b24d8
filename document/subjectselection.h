// The subjects that four id lists select, and the members of a composite from its object sets, as
// both back ends resolve them.
#pragma once

#include "document/documenttypes.h"
#include "model/compositerecord.h"
#include "model/itemsset.h"
#include "model/objectid.h"

#include <functional>

class CTheDocumentImpl;

// Includes first (an empty folder stands for every subject of the job; folders and subjects the
// job does not have add nothing), then excludes, which win whatever their order.
ObjectIDSet SelectSubjects(const CTheDocumentImpl& job, const CObjectIDList& includeFolders,
                           const CObjectIDList& excludeFolders, const CObjectIDList& includeSubjects,
                           const CObjectIDList& excludeSubjects);
// The selected subjects, and those of them without an image with match data.
SubjectSelection SubjectSelectionOf(const CTheDocumentImpl& job, const CObjectIDList& includeFolders,
                                    const CObjectIDList& excludeFolders, const CObjectIDList& includeSubjects,
                                    const CObjectIDList& excludeSubjects);
// The subjects the composite's lists select; the members in the object set are those a set
// without copies names, directly or by a folder; withoutImages says which members count as
// having no images.
CompositeMembers ResolveCompositeMembers(const CTheDocumentImpl& job, const CItemsSet& objects,
                                         const std::function<bool(const CObjectID&)>& withoutImages);
