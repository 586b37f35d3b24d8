// The image library's own class ids and custom interfaces; everything else it answers is the
// imaging engine's (zorimage/imageinterfaces.h).
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/olefont.h"
#include "platform/com/unknown.h"

namespace imagelib {

extern const CLSID CLSID_ColumnNamesImage;
extern const CLSID CLSID_CompositeBlocksAreaImage;
extern const IID IID_IColumnNamesImage;
extern const IID IID_ICompositeBlocksAreaImage;

// Flags are 16-bit: getters answer 1 or 0, setters take any value other than 0 as set.
struct IColumnNamesImage : IUnknown {
    virtual HRESULT get_HeadingFont(IFont** font) = 0;          // 3
    virtual HRESULT put_HeadingFont(IFont* font) = 0;           // 4
    virtual HRESULT get_HeadingColor(LONG* color) = 0;          // 5
    virtual HRESULT put_HeadingColor(LONG color) = 0;           // 6
    virtual HRESULT get_NamesFont(IFont** font) = 0;            // 7
    virtual HRESULT put_NamesFont(IFont* font) = 0;             // 8
    virtual HRESULT get_NamesColor(LONG* color) = 0;            // 9
    virtual HRESULT put_NamesColor(LONG color) = 0;             // 10
    virtual HRESULT get_ScaleHeadings(SHORT* on) = 0;           // 11
    virtual HRESULT put_ScaleHeadings(SHORT on) = 0;            // 12
    virtual HRESULT get_ColumnSpacing(SHORT* percent) = 0;      // 13
    virtual HRESULT put_ColumnSpacing(SHORT percent) = 0;       // 14
    virtual HRESULT get_HeadingSpacing(SHORT* percent) = 0;     // 15
    virtual HRESULT put_HeadingSpacing(SHORT percent) = 0;      // 16
    virtual HRESULT get_PackColumns(SHORT* on) = 0;             // 17
    virtual HRESULT put_PackColumns(SHORT on) = 0;              // 18
    virtual HRESULT get_ColumnAlignment(LONG* alignment) = 0;   // 19
    virtual HRESULT put_ColumnAlignment(LONG alignment) = 0;    // 20
    virtual HRESULT get_VerticalAlignment(LONG* alignment) = 0; // 21
    virtual HRESULT put_VerticalAlignment(LONG alignment) = 0;  // 22
    virtual HRESULT get_TextAlignment(LONG* alignment) = 0;     // 23
    virtual HRESULT put_TextAlignment(LONG alignment) = 0;      // 24
    virtual HRESULT get_Separator(BSTR* text) = 0;              // 25
    virtual HRESULT put_Separator(BSTR text) = 0;               // 26
    virtual HRESULT get_Terminator(BSTR* text) = 0;             // 27
    virtual HRESULT put_Terminator(BSTR text) = 0;              // 28
    virtual HRESULT get_FlowNames(SHORT* on) = 0;               // 29
    virtual HRESULT put_FlowNames(SHORT on) = 0;                // 30
    virtual HRESULT AddColumn(BSTR heading, SHORT* index) = 0;  // 31
    virtual HRESULT AddName(SHORT column, BSTR name, SHORT* index) = 0; // 32
    virtual HRESULT ClearColumns() = 0;                         // 33
};

// A type marker: the main program finds a design's blocks area by asking parsed items for it.
struct ICompositeBlocksAreaImage : IUnknown {};

} // namespace imagelib

ORVANTA_DECLARE_IID(imagelib::IColumnNamesImage, imagelib::IID_IColumnNamesImage);
ORVANTA_DECLARE_IID(imagelib::ICompositeBlocksAreaImage, imagelib::IID_ICompositeBlocksAreaImage);
