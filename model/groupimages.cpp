// The images record of a group page.
#include "model/group.h"

#include "core/archive.h"
#include "model/recordio.h"

using namespace recordio;

Archive& ReadArchiveGroupImages(Archive& ar, QList<CGroupImage>& images)
{
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        if (Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        CGroupImage image;
        ReadArchiveObjectID(ar, image.ImageID);
        ar.ReadString(image.Description);
        ReadArchiveObjectID(ar, image.further);
        images.append(image);
    }
    return ar;
}

Archive& WriteArchiveGroupImages(Archive& ar, const QList<CGroupImage>& images)
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, images.size());
    for (const CGroupImage& image : images) {
        ar.WriteSchema(0x0100);
        WriteArchiveObjectID(ar, image.ImageID);
        ar.WriteString(image.Description);
        WriteArchiveObjectID(ar, image.further);
    }
    return ar;
}
