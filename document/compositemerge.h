// Merging another job's composites into the open job.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

class CTheDocument;

// Runs after folders and subjects are merged: a source composite whose key this job has is taken
// as that composite; one whose objects, translated through the folders and subjects tables, give
// the fingerprint (keys aside) of a composite here is taken as that one; any other is added. Ids the tables
// lack are entered with an empty target, which then stands in the objects. The composites table
// maps every source composite to its composite here.
void MergeComposites(CTheDocument& document, const DocumentPtr& source, ObjectIDMap<CObjectID>& folders,
                     ObjectIDMap<CObjectID>& subjects, ObjectIDMap<CObjectID>& composites);
