// What the images view's files and its panels share privately: the walk of a busy run over
// images, an image's match table entry and the question whether images are selected.
#pragma once

#include "core/progress.h"
#include "document/documentevents.h"
#include "document/thedocument.h"

// Each item in turn with its position shown on the busy indicator, until the user cancels.
template <typename Items, typename Each> void ForEachUntilCancelled(CBusyApp& busy, const Items& items, Each each)
{
    int position = 0;
    for (const auto& item : items) {
        if (busy.IsCancelled())
            break;
        busy.SetPosition(++position);
        each(item);
    }
}

// The match table entry of an image; empty when the image has none.
inline CObjectID MatchEntryOf(CTheDocument& document, const CObjectID& image)
{
    if (!document.IsInMatchTable(image))
        return CObjectID();
    return document.GetMatchTableKey(image);
}

// Asks the job whether the images view has images selected; false (selected untouched) without a job.
inline bool AskImagesSelected(const DocumentPtr& document, bool& selected)
{
    if (!document)
        return false;
    ImageSelectionRequestEvent request;
    document->FireEvent(request);
    selected = request.GetKind() != 0;
    return true;
}
