// EXIF tags through the engine's metadata interface.
#include "model/exiftags.h"

#include "zorimage/bitmapinterfaces.h"
#include "zorimage/enginecalls.h"

int ReadExifOrientation(IUnknown* object)
{
    const ComPtr<zorImage::IImageMetadata> metadata = engine::Query<zorImage::IImageMetadata>(object);
    if (!metadata)
        return 0;
    Variant value;
    int orientation = 0;
    if (metadata->GetProperty(ExifTagOrientation, &value) == S_OK) {
        if (value.vt == VT_I2)
            orientation = int(value.iVal);
        else if (value.vt == VT_I4)
            orientation = int(value.lVal);
    }
    return orientation;
}

bool ReadExifTag(IUnknown* object, LONG tag, VARIANT* value)
{
    const ComPtr<zorImage::IImageMetadata> metadata = engine::Query<zorImage::IImageMetadata>(object);
    if (!metadata || !value)
        return false;
    return metadata->GetProperty(tag, value) == S_OK;
}
