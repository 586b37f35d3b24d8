// The page base every output page derives from: an info source for its design's fields that
// answers the engine composition of each part of the page and the pages its page areas show.
#pragma once

#include "core/infosource.h"
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <cstdint>
#include <memory>

class CPage : public CInfoSource {
public:
    // The composition of part 0, 1 or 2 of the page; null when there is none.
    virtual ComPtr<zorImage::IImage> GetImage(int part)
    {
        (void)part;
        return ComPtr<zorImage::IImage>();
    }
    // The page a page-area element of the number, page name and tags shows; none by default.
    virtual std::shared_ptr<CPage> GetPageForArea(std::int32_t number, const QString& name, const InfoSourceParameters& tags)
    {
        (void)number;
        (void)name;
        (void)tags;
        return nullptr;
    }
};
