// The info source of one image.
#pragma once

#include "core/infosource.h"
#include "model/details.h"
#include "document/documentptr.h"
#include "model/objectid.h"

// The constructor only stores the document and image; the first FindField that has a document
// fills the remaining members through Load.
class CImageInfoSource : public CInfoSource {
public:
    CImageInfoSource(const DocumentPtr& document, const CObjectID& image);
    ~CImageInfoSource() override;

    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

private:
    void Load();

    DocumentPtr m_document;
    CObjectID m_image;
    CObjectID m_folder;
    CObjectDetails m_imageFields;
    CObjectDetails m_folderDetails;
    CObjectDetails m_jobDetails;
    // Never cleared again, so one object reads the image's folder and details a single time.
    bool m_loaded = false;
};

// "I+5/C0/R-3/G0/B0/S0": intensity, contrast, red, green, blue, saturation.
QString ImageCorrectionsText(int intensity, int contrast, int red, int green, int blue, int saturation);
