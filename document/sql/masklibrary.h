// The database job's mask library as the back end holds it: the keys of its masks, the records
// read, and the pictures handed out per orientation.
#pragma once

#include "model/masks.h"
#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QString>

#include <map>

// A mask row as read: the reduced picture (none when it was not read or does not load), its code
// and content key.
struct MaskRecord {
    ComPtr<zorImage::IBitmap> picture;
    QString code;
    QString key;
};

struct CMaskLibrary {
    // MaskKey to MaskID text, reloaded while keysStale is set.
    std::map<QString, QString> keys;
    bool keysStale = true;
    std::map<QString, MaskRecord> records;
    // By (mask id, orientation code): pictures of the auxiliary store, and of the main database.
    CMaskImageCache external;
    CMaskImageCache internal;

    void Clear()
    {
        keys.clear();
        keysStale = true;
        records.clear();
        external.RemoveAll();
        internal.RemoveAll();
    }
};
