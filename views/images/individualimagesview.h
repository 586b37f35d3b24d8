// CIndividualImagesView: the images view of the Images mode: the job's individual images that
// pass the Images filter, and the commands that create subjects, families or folders for them.
#pragma once

#include "model/objectid.h"
#include "views/images/imagesview.h"

class CIndividualImagesView : public CImagesView {
    Q_OBJECT
public:
    explicit CIndividualImagesView(const DocumentPtr& document, QWidget* parent = nullptr);

    void GetImageKeys(CObjectIDList& keys) override;
    // The Images filter.
    bool IsImageShown(const CObjectID& key) override;
    void OnEvent(EventSource* source, Event* event) override;
    void OnOptionsChange() override;
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(UINT id, QAction* action) override;
    // Images > Create for unmatched: the setup of the kind (2 subjects, 4 families, 1 folders),
    // then an object for each selected unmatched image.
    void CreateForUnmatched(int kind);

    bool IsQueuedSetBuilt() const { return m_queuedBuilt; }
    bool IsRetouchedSetBuilt() const { return m_retouchedBuilt; }

private:
    // The object an image's match names: subject 2, family 4, folder 1; none otherwise.
    CTypedObjectID MatchObject(const CObjectID& match) const;
    // Whether the image is the object's primary image.
    bool IsPrimaryOfObject(const CObjectID& image, const CTypedObjectID& object) const;
    // The document's queued images for the in-queue kind, kept till a queue event drops them.
    ObjectIDSet m_queued;
    bool m_queuedBuilt = false;
    ObjectIDSet m_retouched;
    bool m_retouchedBuilt = false;
};
