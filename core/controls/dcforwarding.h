// DcForwarding: the text and visibility operations an off-screen device context sends straight
// to its one device context (the class names it through GetSafeHdc).
#pragma once

#include "platform/gdi/gdi.h"

#include <QString>

// The deriving class passes itself as Derived and needs an accessible GetSafeHdc(). No virtual
// call is involved, and the handle is fetched anew for each operation, so a context made again
// later is picked up.
template <class Derived> class DcForwarding {
public:
    // The leading :: is needed: inside the class the plain name would find this member, not the
    // GDI function.
    BOOL PtVisible(int x, int y) const { return ::PtVisible(Dc(), x, y); }
    BOOL RectVisible(const RECT& rect) const { return ::RectVisible(Dc(), &rect); }
    BOOL TextOut(int x, int y, const QString& text) const
    {
        // The length counts UTF-16 units, so a character outside the basic plane counts as two.
        return TextOutW(Dc(), x, y, Wide(text), int(text.size()));
    }
    BOOL ExtTextOut(int x, int y, UINT options, const RECT* rect, const QString& text, const INT* advances) const
    {
        return ExtTextOutW(Dc(), x, y, options, rect, Wide(text), UINT(text.size()), advances);
    }
    // The extent drawn: width in the low word, height in the high word.
    LONG TabbedTextOut(int x, int y, const QString& text, int tabCount, const INT* tabStops, int tabOrigin) const
    {
        return TabbedTextOutW(Dc(), x, y, Wide(text), int(text.size()), tabCount, tabStops, tabOrigin);
    }
    int DrawText(const QString& text, RECT* rect, UINT format) const
    {
        return DrawTextW(Dc(), Wide(text), int(text.size()), rect, format);
    }
    int DrawTextEx(const QString& text, RECT* rect, UINT format, DRAWTEXTPARAMS* params) const
    {
        return DrawTextExW(Dc(), Wide(text), int(text.size()), rect, format, params);
    }
    BOOL GrayString(HBRUSH brush, GRAYSTRINGPROC output, LPARAM data, int count, int x, int y, int width,
                    int height) const
    {
        return GrayStringW(Dc(), brush, output, data, count, x, y, width, height);
    }
    int Escape(int escape, int inSize, const char* in, int outSize, char* out) const
    {
        // ExtEscape is used because it takes the output size, for which the plain Escape call has
        // no parameter.
        return ExtEscape(Dc(), escape, inSize, in, outSize, out);
    }

private:
    HDC Dc() const { return static_cast<const Derived*>(this)->GetSafeHdc(); }
    // The pointer refers to the string's own buffer and is good only while text lives unchanged;
    // the callers above use it within one call.
    static const WCHAR* Wide(const QString& text) { return reinterpret_cast<const WCHAR*>(text.utf16()); }
};
