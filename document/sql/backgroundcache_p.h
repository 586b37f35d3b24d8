// What the database back end holds of the open job's backgrounds: the key to id map, the records
// read with their reduced pictures, and the stored and full pictures last used.
#pragma once

#include "document/chromakeycache.h"
#include "document/sql/documentsql.h"

#include <QString>

#include <map>

// The key of a picture's content: the MD5 of its raster rows, or of its stored form when the rows
// cannot be read; 22 characters, empty only for no picture.
QString ComputeBackgroundKey(zorImage::IBitmap* picture);

struct CBackgroundRecord {
    ComPtr<zorImage::IBitmap> bitmap;
    QString code;
    QString key;
};

struct CTheDocumentSQL::BackgroundCache {
    std::map<QString, QString> keys;
    bool keysStale = true;
    ObjectIDMap<CBackgroundRecord> records;
    CChromaKeyCache stored{16};
    CChromaKeyCache full{16};

    void Clear()
    {
        keys.clear();
        keysStale = true;
        records.clear();
        stored.RemoveAll();
        full.RemoveAll();
    }
};
