// SaveDCRectToBitmap and RestoreDCRectFromBitmap through a memory device context.
#include "core/controls/dcrectsave.h"

// The old bitmap goes first, so after a failure the caller's bitmap is empty, not the previous
// picture.
bool SaveDCRectToBitmap(GdiBitmap& bitmap, HDC dc, const RECT& rect)
{
    bitmap.DeleteBitmap();
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return false;
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    // Made from dc, not from memory: a new memory context holds a monochrome bitmap, and a copy
    // compatible with that would lose the colours.
    HBITMAP copy = CreateCompatibleBitmap(dc, width, height);
    if (!copy) {
        DeleteDC(memory);
        return false;
    }
    HGDIOBJ previous = SelectObject(memory, copy);
    BitBlt(memory, 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
    bitmap.Attach(copy);
    return true;
}

bool RestoreDCRectFromBitmap(const GdiBitmap* bitmap, HDC dc, const RECT& rect)
{
    HDC memory = CreateCompatibleDC(dc);
    if (!memory)
        return false;
    // Without a bitmap nothing is drawn, yet the result is still true.
    if (bitmap && *bitmap) {
        HGDIOBJ previous = SelectObject(memory, bitmap->Get());
        BitBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, memory, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
    }
    DeleteDC(memory);
    return true;
}
