// The info source of one folder.
#pragma once

#include "core/infosource.h"
#include "model/details.h"
#include "document/documentptr.h"
#include "model/objectid.h"

class CFolderInfoSource : public CInfoSource {
public:
    CFolderInfoSource(const DocumentPtr& document, const CObjectID& folder, const CObjectID& primaryImage);
    // The folder's primary image is the image.
    CFolderInfoSource(const DocumentPtr& document, const CObjectID& folder);
    ~CFolderInfoSource() override;

    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

private:
    DocumentPtr m_document;
    CObjectID m_folder;
    CObjectID m_primaryImage;
    CObjectDetails m_folderDetails;
    CObjectDetails m_jobDetails;
    bool m_loaded = false;
};
