// OLE font objects (IFont) and the description they are made from (FONTDESC).
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/unknown.h"

extern const IID IID_IFont;

// Face name, size in points as currency (points × 10,000), weight, character set and styles.
struct FONTDESC {
    UINT cbSizeofstruct = 32;
    LPCOLESTR lpstrName = nullptr;
    CY cySize{};
    SHORT sWeight = 400;
    SHORT sCharset = 1;
    BOOL fItalic = FALSE;
    BOOL fUnderline = FALSE;
    BOOL fStrikethrough = FALSE;
};

// The properties in the interface's slot order; the slots after them (the font handle and the
// device ratio, which nothing of ours asks for) answer E_NOTIMPL.
struct IFont : IUnknown {
    virtual HRESULT get_Name(BSTR* name) = 0;              // 3
    virtual HRESULT put_Name(BSTR name) = 0;               // 4
    virtual HRESULT get_Size(CY* size) = 0;                // 5
    virtual HRESULT put_Size(CY size) = 0;                 // 6
    virtual HRESULT get_Bold(BOOL* bold) = 0;              // 7
    virtual HRESULT put_Bold(BOOL bold) = 0;               // 8
    virtual HRESULT get_Italic(BOOL* italic) = 0;          // 9
    virtual HRESULT put_Italic(BOOL italic) = 0;           // 10
    virtual HRESULT get_Underline(BOOL* underline) = 0;    // 11
    virtual HRESULT put_Underline(BOOL underline) = 0;     // 12
    virtual HRESULT get_Strikethrough(BOOL* strike) = 0;   // 13
    virtual HRESULT put_Strikethrough(BOOL strike) = 0;    // 14
    virtual HRESULT get_Weight(SHORT* weight) = 0;         // 15
    virtual HRESULT put_Weight(SHORT weight) = 0;          // 16
    virtual HRESULT get_Charset(SHORT* charset) = 0;       // 17
    virtual HRESULT put_Charset(SHORT charset) = 0;        // 18
    virtual HRESULT Reserved19() = 0;                      // 19 get_hFont
    virtual HRESULT Clone(IFont** copy) = 0;               // 20
    virtual HRESULT IsEqual(IFont* other) = 0;             // 21
    virtual HRESULT Reserved22() = 0;                      // 22 SetRatio
    virtual HRESULT Reserved23() = 0;                      // 23 QueryTextMetrics
    virtual HRESULT Reserved24() = 0;                      // 24 AddRefHfont
    virtual HRESULT Reserved25() = 0;                      // 25 ReleaseHfont
    virtual HRESULT Reserved26() = 0;                      // 26 SetHdc
};
ORVANTA_DECLARE_IID(IFont, IID_IFont);

// A new font object from the description, answering iid (IFont or IUnknown).
HRESULT OleCreateFontIndirect(const FONTDESC* description, REFIID iid, void** font);
