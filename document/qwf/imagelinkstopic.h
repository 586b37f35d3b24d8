// Links from images to the objects they use, kept in a storage's "@Links" stream: one topic for
// the masks ("@Masks") and one for the backgrounds ("@Backgrounds").
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "model/linktables.h"

class CImageLinksTopic final : public CJobFileTopic {
public:
    CImageLinksTopic(CTheDocumentQWF& document, const QString& storage)
        : CJobFileTopic(document), m_storage(storage)
    {
    }

    void Load(IStorage* root) override;
    // Drops the links of images that are gone before writing.
    void Save(IStorage* root) override;
    void Clear() override { links.Clear(); }

    // Image (child) to the mask or background (parent) it uses.
    CObjectLinksOneMany links;

private:
    QString m_storage;
};
