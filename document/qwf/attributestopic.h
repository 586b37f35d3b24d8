// The job's settings in the root streams "@Attributes", "@AspectRatios", "@ImageViews" and
// "@HeightSettings".
#pragma once

#include "document/aspectratios.h"
#include "document/documenttypes.h"
#include "document/qwf/jobfiletopic.h"

#include <cstdint>

class CAttributesTopic final : public CJobFileTopic {
public:
    using CJobFileTopic::CJobFileTopic;

    void Load(IStorage* root) override;
    void Save(IStorage* root) override;
    // Only the two image flags, the view sets and the indicators; New and Open set the rest.
    void Clear() override;

    QString workspaceCode;
    QString templateFolder;
    QString attributeText1;
    QString attributeText2;
    bool imageTypeIndexed = false;
    bool primaryImageFirst = false;
    bool monitorMismatched = false;
    std::int32_t finalSize = 0;
    std::int32_t draftSize = 0;
    AspectRatios aspectRatios;
    ImageViewSets imageViewSets;
    IndicatorSettings indicators;
};
