// The row-name rules of a composite layout kept as named tags on the layout's row-names item.
#pragma once

#include "model/rownames.h"
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <memory>

class ImageRowNames final : public RowNames {
public:
    // A null item raises E_POINTER (as a ComError) on first use.
    explicit ImageRowNames(zorImage::IImage* item);
    ~ImageRowNames() override;

    // Read from the item's tags on the first call and kept: later changes of the tags by other
    // code are not seen here. A missing tag gives its default; a tag of another type is
    // converted, and a failed conversion or tag read raises its ComError.
    RowNamesSettings GetSettings() const override;
    // Writes every rule as its tag (flags and numbers as 16-bit integers, texts as BSTRs) and
    // keeps the rules when they were read before.
    void SetSettings(const RowNamesSettings& settings) override;

private:
    ComPtr<zorImage::IImage> m_item;
    mutable std::unique_ptr<RowNamesSettings> m_cache;
};
