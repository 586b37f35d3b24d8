// Identify from job collection: the command of the Images and the Find and Match modes that
// identifies images by their faces against the earlier jobs of the job's collection, and matches
// or unmatches them as the user decides in the identify dialog.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <QString>

class CTheDocument;
class QWidget;
struct ImageIdentifyItem;

// "There are no associated jobs to compare with." and how a collection is made (database job)
// or that a job file has none.
QString NoAssociatedJobsText(bool databaseJob);
// The earlier jobs within 2, newest first, each with its subjects', families' and folders'
// providers; NoAssociatedJobsText when there are none. The main
// window stays disabled while the dialog runs.
void IdentifyFromJobCollection(const DocumentPtr& document, const CObjectIDList& images, QWidget* parent);
// Each image of the item with a match-table entry is matched to the object (folder, subject or
// family; other kinds change nothing).
void MatchIdentifiedImages(CTheDocument& document, const ImageIdentifyItem& item, const CTypedObjectID& object);
// Each image of the item with a match-table entry loses its match.
void UnmatchIdentifiedImages(CTheDocument& document, const ImageIdentifyItem& item);
