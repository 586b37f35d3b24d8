// The image library's own class ids and custom interfaces; everything else it answers is the
// imaging engine's (zorimage/imageinterfaces.h).
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/olefont.h"
#include "platform/com/unknown.h"
#include "platform/gdi/gditypes.h"

namespace imagelib {

// Declares the identities and the binary contracts by which callers reach the image classes. The
// interfaces derive from IUnknown, whose three methods take slots 0 to 2, so their own methods
// count from 3 as the trailing numbers show. Callers depend on that order: inserting, removing or
// moving a method shifts the slots after it and breaks code built against the old layout. The
// marker interfaces add no methods, and a successful QueryInterface is their whole message. The
// declarations at the end tie each interface type to its id.
extern const CLSID CLSID_ColumnNamesImage;
extern const CLSID CLSID_CompositeBlocksAreaImage;
extern const IID IID_IColumnNamesImage;
extern const IID IID_ICompositeBlocksAreaImage;
extern const CLSID CLSID_CompositeMainBlockImage;
extern const CLSID CLSID_CompositeFeaturedImage;
extern const CLSID CLSID_CompositeUnfeaturedImage;
extern const CLSID CLSID_SpacerImage;
extern const CLSID CLSID_GridImage;
extern const CLSID CLSID_FillImage;
extern const CLSID CLSID_RowNamesImage;
extern const IID IID_ICompositeMainBlockImage;
extern const IID IID_ICompositeFeaturedImage;
extern const IID IID_ICompositeUnfeaturedImage;
extern const IID IID_ISpacerImage;
extern const IID IID_IGridImage;
extern const IID IID_IFillImage;
extern const IID IID_IRowNamesImage;

// Flags are 16-bit: getters answer 1 or 0, setters take any value other than 0 as set.
struct IColumnNamesImage : IUnknown {
    // By COM custom a returned interface pointer carries a reference that the caller must release.
    virtual HRESULT get_HeadingFont(IFont** font) = 0;          // 3
    virtual HRESULT put_HeadingFont(IFont* font) = 0;           // 4
    // Colours are LONG here but COLORREF in IRowNamesImage. Both are 32 bits wide, so only the
    // signedness differs and a cast keeps the value.
    virtual HRESULT get_HeadingColor(LONG* color) = 0;          // 5
    virtual HRESULT put_HeadingColor(LONG color) = 0;           // 6
    virtual HRESULT get_NamesFont(IFont** font) = 0;            // 7
    virtual HRESULT put_NamesFont(IFont* font) = 0;             // 8
    virtual HRESULT get_NamesColor(LONG* color) = 0;            // 9
    virtual HRESULT put_NamesColor(LONG color) = 0;             // 10
    // A caller may pass the COM true value -1 and will read back 1, so compare a flag with 0 and
    // not with the value that was set.
    virtual HRESULT get_ScaleHeadings(SHORT* on) = 0;           // 11
    virtual HRESULT put_ScaleHeadings(SHORT on) = 0;            // 12
    virtual HRESULT get_ColumnSpacing(SHORT* percent) = 0;      // 13
    virtual HRESULT put_ColumnSpacing(SHORT percent) = 0;       // 14
    virtual HRESULT get_HeadingSpacing(SHORT* percent) = 0;     // 15
    virtual HRESULT put_HeadingSpacing(SHORT percent) = 0;      // 16
    virtual HRESULT get_PackColumns(SHORT* on) = 0;             // 17
    virtual HRESULT put_PackColumns(SHORT on) = 0;              // 18
    // Alignments travel as plain LONG values, so the compiler does not stop an unknown one from
    // being passed.
    virtual HRESULT get_ColumnAlignment(LONG* alignment) = 0;   // 19
    virtual HRESULT put_ColumnAlignment(LONG alignment) = 0;    // 20
    virtual HRESULT get_VerticalAlignment(LONG* alignment) = 0; // 21
    virtual HRESULT put_VerticalAlignment(LONG alignment) = 0;  // 22
    virtual HRESULT get_TextAlignment(LONG* alignment) = 0;     // 23
    virtual HRESULT put_TextAlignment(LONG alignment) = 0;      // 24
    // By COM custom the caller frees a returned BSTR with SysFreeString, and keeps ownership of
    // one it passes in.
    virtual HRESULT get_Separator(BSTR* text) = 0;              // 25
    virtual HRESULT put_Separator(BSTR text) = 0;               // 26
    virtual HRESULT get_Terminator(BSTR* text) = 0;             // 27
    virtual HRESULT put_Terminator(BSTR text) = 0;              // 28
    virtual HRESULT get_FlowNames(SHORT* on) = 0;               // 29
    virtual HRESULT put_FlowNames(SHORT on) = 0;                // 30
    // Hands back the index through a SHORT, so positions above 32767 cannot be expressed.
    virtual HRESULT AddColumn(BSTR heading, SHORT* index) = 0;  // 31
    // The column comes first and is a SHORT like the index from AddColumn, so a column is added
    // before its names.
    virtual HRESULT AddName(SHORT column, BSTR name, SHORT* index) = 0; // 32
    virtual HRESULT ClearColumns() = 0;                         // 33
};

// A type marker: the main program finds a design's blocks area by asking parsed items for it.
struct ICompositeBlocksAreaImage : IUnknown {};

// Type markers of a composite design's block areas and spacers.
struct ICompositeMainBlockImage : IUnknown {};
// These types have identical, empty bodies. Only their ids tell them apart, so a mixed-up id would
// go unnoticed by the compiler.
struct ICompositeFeaturedImage : IUnknown {};
struct ICompositeUnfeaturedImage : IUnknown {};
struct ISpacerImage : IUnknown {};

// Here each getter comes before its setter, while IFillImage starts with the setter. A caller
// working by slot number cannot carry the pattern over.
struct IGridImage : IUnknown {
    // The count is signed, and CZorGridImage returns whatever was stored, so a caller must be
    // ready for zero and negative values.
    virtual HRESULT get_Columns(SHORT* columns) = 0; // 3
    virtual HRESULT put_Columns(SHORT columns) = 0;  // 4
    virtual HRESULT get_Rows(SHORT* rows) = 0;       // 5
    virtual HRESULT put_Rows(SHORT rows) = 0;        // 6
};

struct IFillImage : IUnknown {
    // CZorFillImage keeps the value as given and limits it to 0 to 1 only when it blends.
    virtual HRESULT put_Opacity(float opacity) = 0;                // 3
    virtual HRESULT get_Opacity(float* opacity) = 0;               // 4
    // CZorFillImage knows 0 for solid and 1 for a fountain, and paints any other value as solid.
    virtual HRESULT put_FillType(LONG type) = 0;                   // 5
    virtual HRESULT get_FillType(LONG* type) = 0;                  // 6
    // Measured in full turns, not degrees: 0.25 is a quarter turn.
    virtual HRESULT put_Angle(float angle) = 0;                    // 7
    virtual HRESULT get_Angle(float* angle) = 0;                   // 8
    // Both colours are set in one call and there is no setter for a single one. To change one,
    // read the other first and pass it back unchanged.
    virtual HRESULT SetColors(COLORREF first, COLORREF second) = 0; // 9
    virtual HRESULT get_Color1(COLORREF* color) = 0;               // 10
    virtual HRESULT get_Color2(COLORREF* color) = 0;               // 11
    virtual HRESULT put_Extra(float extra) = 0;                    // 12
    virtual HRESULT get_Extra(float* extra) = 0;                   // 13
};

// Flags are 16-bit: getters answer 1 or 0, setters take any value other than 0 as set.
struct IRowNamesImage : IUnknown {
    virtual HRESULT get_LabelFont(IFont** font) = 0;            // 3
    virtual HRESULT put_LabelFont(IFont* font) = 0;             // 4
    virtual HRESULT get_LabelColor(COLORREF* color) = 0;        // 5
    virtual HRESULT put_LabelColor(COLORREF color) = 0;         // 6
    // Slots 7 to 10 match those of IColumnNamesImage in name, but the two tables part later: the
    // separator getter is slot 25 there and 27 here. A pointer to one must never be used as the
    // other.
    virtual HRESULT get_NamesFont(IFont** font) = 0;            // 7
    virtual HRESULT put_NamesFont(IFont* font) = 0;             // 8
    virtual HRESULT get_NamesColor(COLORREF* color) = 0;        // 9
    virtual HRESULT put_NamesColor(COLORREF color) = 0;         // 10
    virtual HRESULT get_ScaleTogether(SHORT* on) = 0;           // 11
    virtual HRESULT put_ScaleTogether(SHORT on) = 0;            // 12
    virtual HRESULT get_LabelGap(SHORT* percent) = 0;           // 13
    virtual HRESULT put_LabelGap(SHORT percent) = 0;            // 14
    virtual HRESULT get_RowSpacing(SHORT* percent) = 0;         // 15
    virtual HRESULT put_RowSpacing(SHORT percent) = 0;          // 16
    virtual HRESULT get_AlignBlock(SHORT* on) = 0;              // 17
    virtual HRESULT put_AlignBlock(SHORT on) = 0;               // 18
    virtual HRESULT get_BlockAlignment(LONG* alignment) = 0;    // 19
    virtual HRESULT put_BlockAlignment(LONG alignment) = 0;     // 20
    virtual HRESULT get_VerticalAlignment(LONG* alignment) = 0; // 21
    virtual HRESULT put_VerticalAlignment(LONG alignment) = 0;  // 22
    virtual HRESULT get_LabelAlignment(LONG* alignment) = 0;    // 23
    virtual HRESULT put_LabelAlignment(LONG alignment) = 0;     // 24
    virtual HRESULT get_NamesAlignment(LONG* alignment) = 0;    // 25
    virtual HRESULT put_NamesAlignment(LONG alignment) = 0;     // 26
    virtual HRESULT get_Separator(BSTR* text) = 0;              // 27
    virtual HRESULT put_Separator(BSTR text) = 0;               // 28
    virtual HRESULT get_RowEnd(BSTR* text) = 0;                 // 29
    virtual HRESULT put_RowEnd(BSTR text) = 0;                  // 30
    // This pair holds slots 31 and 32. Taking it out would move AddRow from 33 to 31 and break
    // existing callers.
    virtual HRESULT get_Spare(SHORT* value) = 0;                // 31
    virtual HRESULT put_Spare(SHORT value) = 0;                 // 32
    virtual HRESULT AddRow(BSTR label, SHORT* index) = 0;       // 33
    // Takes the row as a SHORT, the type in which AddRow hands back its index, so the row is added
    // first.
    virtual HRESULT AddName(SHORT row, BSTR name, SHORT* index) = 0; // 34
    virtual HRESULT ClearRows() = 0;                            // 35
};

} // namespace imagelib

// These stand outside the namespace, hence the qualified names. A new interface needs its own line
// here, and the type and the id must belong together, since a wrong pair would ask for one
// interface and treat the answer as another.
ORVANTA_DECLARE_IID(imagelib::IColumnNamesImage, imagelib::IID_IColumnNamesImage);
ORVANTA_DECLARE_IID(imagelib::ICompositeBlocksAreaImage, imagelib::IID_ICompositeBlocksAreaImage);
ORVANTA_DECLARE_IID(imagelib::ICompositeMainBlockImage, imagelib::IID_ICompositeMainBlockImage);
ORVANTA_DECLARE_IID(imagelib::ICompositeFeaturedImage, imagelib::IID_ICompositeFeaturedImage);
ORVANTA_DECLARE_IID(imagelib::ICompositeUnfeaturedImage, imagelib::IID_ICompositeUnfeaturedImage);
ORVANTA_DECLARE_IID(imagelib::ISpacerImage, imagelib::IID_ISpacerImage);
ORVANTA_DECLARE_IID(imagelib::IGridImage, imagelib::IID_IGridImage);
ORVANTA_DECLARE_IID(imagelib::IFillImage, imagelib::IID_IFillImage);
ORVANTA_DECLARE_IID(imagelib::IRowNamesImage, imagelib::IID_IRowNamesImage);
