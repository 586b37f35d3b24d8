// The job's match table: the "@Match" storage of "@Details".
#pragma once

#include "document/qwf/jobfiletopic.h"
#include "document/qwf/matchtable.h"

class CImagesTopic;

class CMatchesTopic final : public CJobFileTopic {
public:
    CMatchesTopic(CTheDocumentQWF& document, CImagesTopic& images) : CJobFileTopic(document), m_images(images) {}

    // After the images: a job without a table gets one unmatched entry per individual image.
    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    void Clear() override { table.Clear(); }

    // One unmatched entry per individual image, in the images' order.
    void Create();

    CMatchTable table;

private:
    CImagesTopic& m_images;
};
