// What the database back end holds of the open job's graphics: the keys, their row ids, the
// records read from the job table and the preview and full graphics last used.
#pragma once

#include "document/sql/documentsql.h"
#include "document/sql/relationcaches.h"
#include "model/graphicscache.h"

#include <QString>

#include <map>

// The key of a graphic's content: the raster rows of a picture or the saved bytes of a drawing,
// then the mask's rows or the mask colour; 22 characters.
QString MakeGraphicKey(const Graphic& graphic);
// A drawing loaded from the bytes it saved of itself; none for empty bytes or a failing load.
// CMyException 0x80040201 when the engine gives no drawing object.
Graphic LoadGraphicObjectFromStream(const QByteArray& bytes);

struct CTheDocumentSQL::GraphicCache {
    SortedIdList keys;
    // GraphicKey -> GraphicID.
    std::map<QString, QString> ids;
    bool idsStale = true;
    // GraphicKey -> the preview graphic and its source, as the job table holds them.
    std::map<QString, GraphicsCache::ENTRY> records;
    GraphicsCache preview;
    GraphicsCache full;

    void Clear()
    {
        keys.Reset();
        ids.clear();
        idsStale = true;
        records.clear();
        preview.RemoveAll();
        full.RemoveAll();
    }
};
