// The info source of a collage of several images: a field is answered when every image of the
// collage gives it alike, else by the folder all its images share (and that folder's parents),
// the job's details and the document.
#pragma once

#include "core/infosource.h"
#include "document/documentptr.h"
#include "model/details.h"
#include "model/objectid.h"

#include <QList>
#include <QPair>
#include <QVariant>

class CCollageInfoSource : public CInfoSource {
public:
    // Each image: its job id (null: the document's own job) and its key (empty: an empty frame).
    using Images = QList<QPair<QVariant, CObjectID>>;

    CCollageInfoSource(const DocumentPtr& document, const Images& images);
    ~CCollageInfoSource() override;

    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
    // The answer every image that answers gives alike; false when they differ or none answers.
    bool GetCommonImageValue(const QString* category, const QString& name, int flags, VARIANT* value, int kind);

private:
    void Prepare();

    DocumentPtr m_document;
    Images m_images;
    bool m_prepared = false;
    CObjectID m_commonFolder;
    CObjectDetails m_folderDetails;
    CObjectDetails m_jobDetails;
};
