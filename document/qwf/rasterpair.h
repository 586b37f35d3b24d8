// Raster pairs: a draft and a full raster in one record, as the job file keeps backgrounds, masks
// and the bitmaps of graphics.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/bitmapinterfaces.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

class Archive;

namespace rasterpair {

// The record: schema 0x0100, 32-bit length and the draft (the raster within draftBudget bytes,
// 24-bit), 32-bit length and the raster itself (length 0 with draftOnly). Without a raster the two
// lengths are 0. Engine failures throw CMyException.
void Write(Archive& ar, zorImage::IBitmap* raster, int draftBudget, bool draftOnly);

// The two stored blocks of a record read from ar. A major other than 1 throws Archive::BadSchema,
// a length past the end Archive::EndOfFile.
struct Blocks {
    QByteArray draft;
    QByteArray full;
};
Blocks Read(Archive& ar);
// length bytes; Archive::EndOfFile for a negative length or one past the end.
QByteArray ReadBytes(Archive& ar, std::int32_t length);
// Reads a record and checks that nothing follows it (a stream that ends in the middle or carries
// bytes after the pair is damaged).
void CheckWhole(Archive& ar);

// A stored block as a bitmap: null for an empty block; CMyException E_FILE_INVALID for bytes that
// are no picture.
ComPtr<zorImage::IBitmap> LoadBlock(const QByteArray& block);
// The engine's stored form of a bitmap.
QByteArray StoreBitmap(zorImage::IBitmap* bitmap, LONG format);
// The content key of a raster: the key text of the MD5 digest of its stored form, so that the
// same picture added twice gets one id.
QString ContentKey(zorImage::IBitmap* raster);

} // namespace rasterpair
