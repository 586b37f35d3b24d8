// The engine's image-item interfaces: compositions, parsing, events, persistence and elements.
#pragma once

#include "core/zorframe.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/gditypes.h"

// Declares the binary contract between the image engine and the programs that use it: abstract COM
// interfaces, the ids they are queried by, and the records that cross them. An item is reached
// through IImage, and its further abilities, such as bitmap, text, barcode, holder or filter, are
// found by QueryInterface. Later interfaces extend earlier ones by inheritance, so existing slots
// keep their places. The trailing numbers are vtable slots, counted after the three of IUnknown.
// The macros at the end tie interface types to their ids.
struct IStorage;
struct IEnumString;

namespace zorImage {

// Records that pass through the interfaces; their contents belong to the issues that build them.
struct TZorPosition {
    // A default position is Raw0 at 0, 0, so a caller that fills in just some of the fields never
    // passes on uninitialised values.
    int units = Raw0;
    double x = 0;
    double y = 0;
};
// These records are only declared here, which is enough because the interfaces pass them by
// pointer. Code that creates one or reads its fields has to include the header that defines it.
struct TZorRenderContext; // maps a frame onto device pixels
struct TZorClip;          // clip description / drawing parameter block
struct TZorPlacement;     // holder placement: type, one frame, or a list of frames
struct TZorHolderOptions; // a holder's options record: placement mode first (records.h)
struct TZorCharFormat;    // 96-byte character format (textformats.h)
struct TZorParaFormat;    // 16-byte paragraph format (textformats.h)
struct TZorSizeUnits;     // size basis of a text: units, value (textformats.h)
struct TZorTextRun;       // a run of characters: start, length

// The extern matters: a const at namespace scope would otherwise be private to each source file.
// The ids are defined once elsewhere and shared by everything that includes this header.
extern const CLSID CLSID_BitmapImage;
extern const CLSID CLSID_GraphicImage;
extern const CLSID CLSID_CompositeImage;
extern const CLSID CLSID_ImageParseItems;
extern const CLSID CLSID_ImageParseItem;
extern const CLSID CLSID_ImageStore;
extern const CLSID CLSID_TextImage;
extern const CLSID CLSID_GraphicObject;

// An extended interface has an id of its own beside that of its base, so an object that supports
// IImage3 should answer for IImage and IImage2 as well.
extern const IID IID_IImage;
extern const IID IID_IImage2;
extern const IID IID_IImage3;
extern const IID IID_IImageEvents;
extern const IID IID_IImageAccessEvents;
extern const IID IID_IImageFlags;
extern const IID IID_IImageEffectible;
extern const IID IID_IImageEffect;
extern const IID IID_IImagePersist;
extern const IID IID_IImagePersistStream;
extern const IID IID_IImageParseItems;
extern const IID IID_IImageParseItem;
extern const IID IID_IRenderIcmCallback;
extern const IID IID_ICompositeImage;
extern const IID IID_ICompositeImage2;
extern const IID IID_IBitmapImage;
extern const IID IID_IBitmapImagePlacement;
extern const IID IID_IBitmapImageSampling;
extern const IID IID_IBitmapImageOverlay;
extern const IID IID_IImageMask;
extern const IID IID_IImageFilterable;
extern const IID IID_IHolderImage;
extern const IID IID_ILabeledImage;
extern const IID IID_IPageImage;
extern const IID IID_IBarcodeImage;
extern const IID IID_IBarcode2DImage;
extern const IID IID_IBarcode;
extern const IID IID_IGraphicImage;
extern const IID IID_IGraphicObject;
extern const IID IID_IGraphicObject2;
extern const IID IID_IImageStore;
extern const IID IID_IImageStore2;
extern const IID IID_ITextImage;
extern const IID IID_ITextImage2;
extern const IID IID_ITextImage3;
extern const IID IID_ITextImage4;
extern const IID IID_ICurvedTextImage;
extern const IID IID_IStyledText;
extern const IID IID_IStyledText2;
extern const IID IID_IStyledText3;
extern const IID IID_IStyledTextFormat;
extern const IID IID_IEnumStyledTextRuns;
extern const IID IID_IBWFilter;
extern const IID IID_IBWFilter2;
extern const IID IID_ISepiaFilter;
extern const IID IID_ISepiaFilter2;
extern const IID IID_IE6xpFilter;

// Declared ahead because some interfaces below name these types before their full definition, for
// example IImage2::DrawIcm with the callback and IImageParseItems::Add with the item.
struct IImage;
struct IRenderIcmCallback;
struct IImageParseItem;

// The base interface of picture items. Slots start at 3 because QueryInterface, AddRef and Release
// take 0 to 2. Callers reach methods by slot, so inserting, removing or reordering one here breaks
// callers already built and also shifts IImage2 and IImage3; new methods belong in a further
// derived interface.
struct IImage : IUnknown {
    // The id can be read through any IImage, but setting it takes IImage3, where put_Id stands at
    // slot 19.
    virtual HRESULT get_Id(GUID* id) = 0;                                   // 3
    virtual HRESULT get_Frame(TZorFrameSize* size) = 0;                     // 4
    virtual HRESULT put_Frame(const TZorFrameSize* size) = 0;               // 5
    virtual HRESULT get_Position(TZorPosition* position) = 0;               // 6
    virtual HRESULT put_Position(const TZorPosition* position) = 0;         // 7
    // A holder reads this mode before it draws and, if its own placement mode is 1 to 3 and
    // differs, overwrites it through put_Mode.
    virtual HRESULT get_Mode(LONG* mode) = 0;                               // 8
    virtual HRESULT put_Mode(LONG mode) = 0;                                // 9
    // Takes the same context, frame, clip and flags as Draw but no device. The collection and the
    // parent arrive as plain IUnknown, so an implementation must query them for the interface it
    // wants to use.
    virtual HRESULT Parse(IUnknown* items, IUnknown* parent, const TZorRenderContext* context,
                          const TZorFrame* frame, const TZorClip* clip, LONG flags) = 0; // 10
    // The records are passed by address and belong to the caller, so they need to stay valid just
    // for the call.
    virtual HRESULT Draw(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, const TZorClip* clip,
                         LONG flags) = 0;                                   // 11
    // The copy comes back with a reference the caller must release. How deep it goes is up to the
    // item: a cloned holder, for example, still shares the held image with its original.
    virtual HRESULT Clone(IImage** copy) = 0;                               // 12
    // The value is passed by VARIANT, whose contents stay with the caller by COM custom; an
    // implementation that keeps it has to make a copy.
    virtual HRESULT put_Tag(BSTR name, VARIANT value) = 0;                  // 13
    // The caller owns the returned VARIANT and has to clear it, since it may carry a string or an
    // object.
    virtual HRESULT get_Tag(BSTR name, VARIANT* value) = 0;                 // 14
    virtual HRESULT RemoveTag(BSTR name) = 0;                               // 15
};

// Keeps slots 3 to 15 of IImage and continues at 16, so a pointer to this interface can be used
// wherever an IImage is expected.
struct IImage2 : IImage {
    virtual HRESULT RemoveAllTags() = 0;                                    // 16
    virtual HRESULT EnumTags(IEnumString** names) = 0;                      // 17
    // Same arguments as Draw with the colour callback added at the end. HolderImage calls it when
    // it was given a callback itself and the held image offers IImage2; otherwise it falls back to
    // Draw.
    virtual HRESULT DrawIcm(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, const TZorClip* clip,
                            LONG flags, IRenderIcmCallback* callback) = 0;  // 18
};

struct IImage3 : IImage2 {
    virtual HRESULT put_Id(REFGUID id) = 0;                                 // 19
};

// Outgoing change events of an item; no result.
struct IImageEvents : IUnknown {
    // The changed item is passed along, so one sink can be connected to several items and still
    // tell them apart.
    virtual HRESULT OnImageChanged(IImage* source) = 0;                     // 3
    virtual HRESULT OnImageNotify(IImage* source) = 0;                      // 4
    virtual HRESULT OnImageLoaded(IImage* source) = 0;                      // 5
};

// Asked of the program by a holder about to draw; answers are -1 (yes) or 0, not status codes.
struct IImageAccessEvents : IUnknown {
    // HolderImage calls this before it looks at its held image, so a sink can still supply the
    // picture with put_Image during the call.
    virtual LONG ImageNeeded(IUnknown* holder) = 0;                         // 3
    // Closes the pair opened by ImageNeeded, also when drawing failed. It returns nothing, so a
    // sink cannot report a problem from here.
    virtual void ImageReleased(IUnknown* holder) = 0;                       // 4
    // Like the other questions in this interface, the answer is a plain LONG. SUCCEEDED and FAILED
    // must not be applied to it: -1 means yes here but would count as a failed HRESULT.
    virtual LONG CanAccess(IUnknown* holder) = 0;                           // 5
    virtual void AccessChanged(IUnknown* holder) = 0;                       // 6
    virtual LONG FullImageNeeded(IUnknown* holder) = 0;                     // 7
    virtual void FullImageReleased(IUnknown* holder) = 0;                   // 8
};

struct IImageFlags : IUnknown {
    // A BOOL is a full int, unlike the 16-bit VARIANT_BOOL used by ITextImage3, so the two kinds
    // of variable cannot stand in for each other behind a pointer.
    virtual HRESULT get_HasEffects(BOOL* hasEffects) = 0;                   // 3
};

// An ordered list of effects addressed by position. After an insertion, removal or move, an index
// obtained earlier may refer to a different effect.
struct IImageEffectible : IUnknown {
    virtual HRESULT Add(IUnknown* effect) = 0;                              // 3
    virtual HRESULT Insert(LONG index, IUnknown* effect) = 0;               // 4
    virtual HRESULT Remove(LONG index) = 0;                                 // 5
    virtual HRESULT Swap(LONG a, LONG b) = 0;                               // 6
    virtual HRESULT Clear() = 0;                                            // 7
    virtual HRESULT MoveUp(LONG index) = 0;                                 // 8
    virtual HRESULT MoveDown(LONG index) = 0;                               // 9
    virtual HRESULT MoveToFirst(LONG index) = 0;                            // 10
    virtual HRESULT MoveToLast(LONG index) = 0;                             // 11
    virtual HRESULT get_Count(LONG* count) = 0;                             // 12
    // The effect is handed out as IUnknown; a caller that wants its settings has to query for
    // IImageEffect and release both pointers.
    virtual HRESULT get_Item(LONG index, IUnknown** effect) = 0;            // 13
};

// A layer effect; the coverage mask is 0 where the item covers and 255 where it does not.
struct IImageEffect : IUnknown {
    virtual HRESULT GetClassID(CLSID* clsid) = 0;                           // 3
    // Takes exactly the same arguments as DrawAfter, so one implementation can share its
    // preparation between both. The coverage runs opposite to an alpha channel: to use it as
    // alpha, take 255 minus the value, so that 0 becomes 255 and 64 becomes 191.
    virtual HRESULT DrawBefore(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                               IUnknown* reserved, IBitmap* coverage, LONG flags) = 0; // 4
    virtual HRESULT DrawAfter(HDC dc, const TZorRenderContext* context, const RECT* device, float rotation,
                              IUnknown* reserved, IBitmap* coverage, LONG flags) = 0;  // 5
    virtual HRESULT Reserved6() = 0;                                        // 6
    // The text is returned as a BSTR that the caller has to free with SysFreeString.
    virtual HRESULT get_Settings(BSTR* settings) = 0;                       // 7
    virtual HRESULT put_Settings(BSTR settings) = 0;                        // 8
};

// Holds just the class id, so code can ask an item what it is without needing the stream methods
// of the derived interface.
struct IImagePersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* clsid) = 0;                           // 3
};
// Has the methods of the standard IPersistStream in the same order, but is queried by its own id.
// Slot 3 comes from IImagePersist, which is why the numbers here begin at 4.
struct IImagePersistStream : IImagePersist {
    virtual HRESULT IsDirty() = 0;                                          // 4
    virtual HRESULT Load(IStream* stream) = 0;                              // 5
    // The second argument lets a caller write a copy without the item being marked as saved.
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;             // 6
    // The size is a 64-bit value, so it has to be read through QuadPart, or from both halves.
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;                   // 7
};

// Add takes a typed item while Item gives back IUnknown, so a caller reading the collection must
// query each result for IImageParseItem.
struct IImageParseItems : IUnknown {
    virtual HRESULT get_Count(LONG* count) = 0;                             // 3
    virtual HRESULT Item(VARIANT index, IUnknown** item) = 0;               // 4
    virtual HRESULT Add(IImageParseItem* item) = 0;                         // 5
    virtual HRESULT Remove(VARIANT index) = 0;                              // 6
};

// Each setter stands directly after its getter.
struct IImageParseItem : IUnknown {
    // Items refer upwards to their parent, so the nesting of a parsed picture can be followed from
    // any item to the outermost one.
    virtual HRESULT get_Parent(IImageParseItem** parent) = 0;               // 3
    virtual HRESULT put_Parent(IImageParseItem* parent) = 0;                // 4
    virtual HRESULT get_Image(IImage** image) = 0;                          // 5
    virtual HRESULT put_Image(IImage* image) = 0;                           // 6
    virtual HRESULT get_Frame(TZorFrame* frame) = 0;                        // 7
    virtual HRESULT put_Frame(const TZorFrame* frame) = 0;                  // 8
    // Despite its name this passes a TZorClip, not a TZorFrame; the same holds for the device
    // version at slot 13.
    virtual HRESULT get_ParseFrame(TZorClip* clip) = 0;                     // 9
    virtual HRESULT put_ParseFrame(const TZorClip* clip) = 0;               // 10
    // The device versions are stored beside the plain ones through setters of their own, so
    // whoever changes one of the two has to set the other as well.
    virtual HRESULT get_DeviceFrame(TZorFrame* frame) = 0;                  // 11
    virtual HRESULT put_DeviceFrame(const TZorFrame* frame) = 0;            // 12
    virtual HRESULT get_DeviceParseFrame(TZorClip* clip) = 0;               // 13
    virtual HRESULT put_DeviceParseFrame(const TZorClip* clip) = 0;         // 14
    virtual HRESULT get_DevicePosition(TZorPosition* position) = 0;         // 15
    virtual HRESULT put_DevicePosition(const TZorPosition* position) = 0;   // 16
    // The context has a getter but no setter, so it cannot be changed through this interface.
    virtual HRESULT get_Context(TZorRenderContext* context) = 0;            // 17
};

// The colour callback the program implements: prepares the device for one item.
struct IRenderIcmCallback : IUnknown {
    // Reached through IImage2::DrawIcm, which carries the callback down to the items; a holder
    // hands the same pointer on to the picture it shows.
    virtual HRESULT RenderIcm(HDC dc, IUnknown* item) = 0;                  // 3
};

// Children are keyed by a VARIANT: an index, a name, or the child itself.
struct ICompositeImage : IUnknown {
    virtual HRESULT get_Count(LONG* count) = 0;                             // 3
    // The key is a VARIANT passed by value, so the caller still has to clear it after the call.
    // The child comes back with a reference to release.
    virtual HRESULT get_Item(VARIANT key, IImage** child) = 0;              // 4
    virtual HRESULT put_Item(VARIANT key, IImage* child) = 0;               // 5
    // Frame and placement are separate records: the frame belongs to the child's entry in the
    // composition, while the placement is what a holder child later reports from GetPlacement.
    virtual HRESULT Add(VARIANT key, LONG flags, const TZorFrame* frame, const TZorPlacement* placement,
                        IImage* child) = 0;                                 // 6
    virtual HRESULT Remove(VARIANT key) = 0;                                // 7
    virtual HRESULT RemoveAll() = 0;                                        // 8
    virtual HRESULT get_ItemFrame(VARIANT key, TZorFrame* frame) = 0;       // 9
    virtual HRESULT put_ItemFrame(VARIANT key, const TZorFrame* frame) = 0; // 10
    virtual HRESULT get_ItemPlacement(VARIANT key, TZorPlacement* placement) = 0;       // 11
    virtual HRESULT put_ItemPlacement(VARIANT key, const TZorPlacement* placement) = 0; // 12
    // Moves change the order of the children, so an index taken before the call may name another
    // child afterwards. A name or the child itself is the steadier key when several moves follow
    // each other.
    virtual HRESULT MoveUp(VARIANT key) = 0;                                // 13
    virtual HRESULT MoveDown(VARIANT key) = 0;                              // 14
    virtual HRESULT MoveToTop(VARIANT key) = 0;                             // 15
    virtual HRESULT MoveToBottom(VARIANT key) = 0;                          // 16
    // Uses the same record type as the item placement at slots 11 and 12, so the compiler will not
    // notice if the two pairs are mixed up.
    virtual HRESULT get_ItemDescriptor(VARIANT key, TZorPlacement* descriptor) = 0; // 17
    virtual HRESULT put_ItemDescriptor(VARIANT key, const TZorPlacement* descriptor) = 0; // 18
    // name: a text VARIANT; reserved: an empty text; the holder is attached under the name.
    virtual HRESULT AddNamedHolder(VARIANT name, BSTR reserved, IUnknown* holder) = 0; // 19
    // Here the name is a plain BSTR, not a VARIANT key, and the position is given separately by
    // the index.
    virtual HRESULT InsertNamed(BSTR name, LONG index, const TZorFrame* frame, IImage* child) = 0; // 20
    virtual HRESULT PutNamedImage(BSTR name, IImage* child) = 0;            // 21
    virtual HRESULT GetItemData(VARIANT key, LONG* data) = 0;               // 22
};

// Continues at slot 23 with access to names and keys. Both getters return VARIANTs that the caller
// has to clear.
struct ICompositeImage2 : ICompositeImage {
    virtual HRESULT get_Value(VARIANT index, VARIANT* name) = 0;            // 23
    virtual HRESULT GetItemKey(VARIANT index, VARIANT* key) = 0;            // 24
    virtual HRESULT put_Value(VARIANT index, VARIANT name) = 0;             // 25
};

// Support for this interface marks an element as having a bitmap. The holder's filter relies on
// it: it reads the picture here, filters a copy, and puts that into a clone with put_Bitmap.
struct IBitmapImage : IUnknown {
    virtual HRESULT get_Bitmap(IBitmap** bitmap) = 0;                       // 3
    virtual HRESULT put_Bitmap(IBitmap* bitmap) = 0;                        // 4
};
// Offsets and scale are separate properties, so a change to all three takes three calls, and an
// implementation may see the states in between.
struct IBitmapImagePlacement : IUnknown {
    virtual HRESULT get_OffsetX(double* value) = 0;                         // 3
    virtual HRESULT put_OffsetX(double value) = 0;                          // 4
    virtual HRESULT get_OffsetY(double* value) = 0;                         // 5
    virtual HRESULT put_OffsetY(double value) = 0;                          // 6
    virtual HRESULT get_Scale(double* value) = 0;                           // 7
    virtual HRESULT put_Scale(double value) = 0;                            // 8
};
// Write-only: there are no getters, so a caller that needs these values later must remember them.
// The two aspect numbers arrive in separate calls.
struct IBitmapImageSampling : IUnknown {
    virtual HRESULT put_AspectX(ULONG value) = 0;                           // 3
    virtual HRESULT put_AspectY(ULONG value) = 0;                           // 4
    virtual HRESULT put_CropToAspect(LONG on) = 0;                          // 5
};
// Has the same shape as IImageMask and IBitmapImage, one bitmap getter and one setter, so only the
// id asked for tells which bitmap is meant.
struct IBitmapImageOverlay : IUnknown {
    virtual HRESULT get_Overlay(IBitmap** overlay) = 0;                     // 3
    virtual HRESULT put_Overlay(IBitmap* overlay) = 0;                      // 4
};
struct IImageMask : IUnknown {
    virtual HRESULT get_Mask(IBitmap** mask) = 0;                           // 3
    virtual HRESULT put_Mask(IBitmap* mask) = 0;                            // 4
};
// The filter is typed as IUnknown because the filter interfaces below share no other base.
// HolderImage narrows this: it accepts the engine's own colour filters, takes null to remove one,
// and refuses other objects with E_INVALIDARG.
struct IImageFilterable : IUnknown {
    virtual HRESULT get_Filter(IUnknown** filter) = 0;                      // 3
    virtual HRESULT put_Filter(IUnknown* filter) = 0;                       // 4
};

// The placement can be read here but not set; HolderImage receives it through its SetPlacement
// method. The options can be changed, and HolderImage accepts modes 0 to 3.
struct IHolderImage : IUnknown {
    virtual HRESULT get_Image(IImage** image) = 0;                          // 3
    virtual HRESULT put_Image(IImage* image) = 0;                           // 4
    virtual HRESULT GetPlacement(TZorPlacement* placement) = 0;             // 5
    virtual HRESULT GetOptions(TZorHolderOptions* options) = 0;             // 6
    virtual HRESULT PutOptions(const TZorHolderOptions* options) = 0;       // 7
};
// There are two ways to set the label but one to read it, which returns a VARIANT whatever setter
// was used.
struct ILabeledImage : IUnknown {
    virtual HRESULT get_Label(VARIANT* label) = 0;                          // 3
    virtual HRESULT put_Label(VARIANT label) = 0;                           // 4
    virtual HRESULT put_LabelString(BSTR text) = 0;                         // 5
};
// Number and name are read-only and the label is write-only, so a label that was set cannot be
// read back through this interface.
struct IPageImage : IUnknown {
    virtual HRESULT get_Number(LONG* number) = 0;                           // 3
    virtual HRESULT get_Name(BSTR* name) = 0;                               // 4
    virtual HRESULT get_Type(VARIANT* type) = 0;                            // 5
    virtual HRESULT put_Type(VARIANT type) = 0;                             // 6
    virtual HRESULT get_Subtype(VARIANT* subtype) = 0;                      // 7
    virtual HRESULT put_Subtype(VARIANT subtype) = 0;                       // 8
    virtual HRESULT put_Label(BSTR label) = 0;                              // 9
};
struct IBarcodeImage : IUnknown {
    virtual HRESULT get_Text(BSTR* text) = 0;                               // 3
    virtual HRESULT put_Text(BSTR text) = 0;                                // 4
    virtual HRESULT get_Type(LONG* type) = 0;                               // 5
    virtual HRESULT put_Type(LONG type) = 0;                                // 6
    // A COLORREF keeps red in the lowest byte: pure red is 0x000000FF and pure blue is 0x00FF0000,
    // the reverse of the usual RGB hex notation.
    virtual HRESULT get_Color(COLORREF* colour) = 0;                        // 7
    virtual HRESULT put_Color(COLORREF colour) = 0;                         // 8
    // The getter is signed and the setter unsigned, both 16 bits wide, so values from 0 to 32767
    // mean the same through both.
    virtual HRESULT get_CharsPerInch(SHORT* value) = 0;                     // 9
    virtual HRESULT put_CharsPerInch(USHORT value) = 0;                     // 10
};
// Slots 3 to 8 match those of IBarcodeImage, but neither interface derives from the other. A
// caller must query for the one it needs and not cast between them.
struct IBarcode2DImage : IUnknown {
    virtual HRESULT get_Text(BSTR* text) = 0;                               // 3
    virtual HRESULT put_Text(BSTR text) = 0;                                // 4
    virtual HRESULT get_Type(LONG* type) = 0;                               // 5
    virtual HRESULT put_Type(LONG type) = 0;                                // 6
    virtual HRESULT get_Color(COLORREF* colour) = 0;                        // 7
    virtual HRESULT put_Color(COLORREF colour) = 0;                         // 8
};
struct IBarcode : IUnknown {
    virtual HRESULT get_Alignment(LONG* alignment) = 0;                     // 3
    virtual HRESULT put_Alignment(LONG alignment) = 0;                      // 4
};

struct IGraphicObject : IUnknown {
    virtual HRESULT LoadFile(BSTR path, LONG flags) = 0;                    // 3
    virtual HRESULT get_Width(LONG* width) = 0;                             // 4
    virtual HRESULT get_Height(LONG* height) = 0;                           // 5
    // The seven reserved methods from here to slot 12 keep Draw at slot 13. Without them it would
    // move up to 6, and callers built against this layout would land in the wrong method.
    virtual HRESULT Reserved6() = 0;                                        // 6
    virtual HRESULT Reserved7() = 0;                                        // 7
    virtual HRESULT Reserved8() = 0;                                        // 8
    virtual HRESULT Reserved9() = 0;                                        // 9
    virtual HRESULT Reserved10() = 0;                                       // 10
    virtual HRESULT Reserved11() = 0;                                       // 11
    virtual HRESULT Reserved12() = 0;                                       // 12
    // The rectangle gives the target area, so the size of the output is chosen by the caller and
    // does not have to match the width and height reported above.
    virtual HRESULT Draw(HDC dc, const RECT* rectangle) = 0;                // 13
};
// Adds stream access after the last slot of IGraphicObject. Reserved15 between loading and saving
// has to stay, since it keeps SaveToStream at 16.
struct IGraphicObject2 : IGraphicObject {
    virtual HRESULT LoadFromStream(IStream* stream, LONG flags) = 0;        // 14
    virtual HRESULT Reserved15() = 0;                                       // 15
    virtual HRESULT SaveToStream(IStream* stream, LONG flags) = 0;          // 16
};
// Keeps the picture apart from the element that shows it: the graphic object knows how to load and
// draw itself, and this interface just exchanges which one is used.
struct IGraphicImage : IUnknown {
    virtual HRESULT get_Graphic(IGraphicObject** graphic) = 0;              // 3
    virtual HRESULT put_Graphic(IGraphicObject* graphic) = 0;               // 4
};

// Items are kept under names in a structured storage that is supplied through Attach, not created
// by the other calls.
struct IImageStore : IUnknown {
    virtual HRESULT Attach(IStorage* storage) = 0;                          // 3
    // S_FALSE is also a success code, so SUCCEEDED is true for both answers. Compare the result
    // with S_OK to learn whether the name is there.
    virtual HRESULT Contains(BSTR name) = 0;                                // 4: S_OK or S_FALSE
    // The result is typed as IUnknown, so the caller queries it for IImage or a more specific
    // interface and releases both pointers.
    virtual HRESULT Get(BSTR name, IUnknown** image) = 0;                   // 5
    // preview: a bitmap kept beside the image (null, or an empty bitmap, for none).
    virtual HRESULT Put(BSTR name, IUnknown* image, IUnknown* preview) = 0; // 6
    virtual HRESULT Remove(BSTR name) = 0;                                  // 7
};
// Adds to the store without touching slots 3 to 7, so code that knows only IImageStore keeps
// working with the same object.
struct IImageStore2 : IImageStore {
    virtual HRESULT GetShared(BSTR name, LONG share, LONG flags, IUnknown** image) = 0; // 8
    // A new bitmap of the preview put with the image; S_FALSE and null when it has none.
    virtual HRESULT GetPreview(BSTR name, IUnknown** preview) = 0;          // 9
};

// Hands out runs in order; S_OK when all count were given, S_FALSE when fewer (fetched may be null).
struct IEnumStyledTextRuns : IUnknown {
    // The runs array must have room for count entries. Asked for 10 with 4 left, the call fills 4,
    // sets fetched to 4 and returns S_FALSE. A caller that passes null for fetched cannot tell how
    // many entries of a short result are filled.
    virtual HRESULT Next(ULONG count, TZorTextRun* runs, ULONG* fetched) = 0; // 3
};

// The text element; slots 3 to 25 are fixed by the text editing control.
struct ITextImage : IUnknown {
    virtual HRESULT get_Length(LONG* length) = 0;                           // 3
    virtual HRESULT get_Caret(LONG* position) = 0;                          // 4
    virtual HRESULT put_Caret(LONG position) = 0;                           // 5
    // Start and end of the selection are set by separate calls, so moving both passes through a
    // state where only one has changed.
    virtual HRESULT get_SelStart(LONG* position) = 0;                       // 6
    virtual HRESULT put_SelStart(LONG position) = 0;                        // 7
    virtual HRESULT get_SelEnd(LONG* position) = 0;                         // 8
    virtual HRESULT put_SelEnd(LONG position) = 0;                          // 9
    // The record is an untyped pointer without a size, so the compiler checks nothing; caller and
    // implementation have to agree on its layout.
    virtual HRESULT put_Font(const void* fontRecord) = 0;                   // 10
    // The designer's SetText(s, length of s) passes a BSTR, which carries its length.
    virtual HRESULT put_Text(BSTR text) = 0;                                // 11
    // Concerns text still to be inserted. The format of existing characters is handled by
    // GetCharFormat and SetCharFormat, which take a range.
    virtual HRESULT GetInsertionFormat(TZorCharFormat* format) = 0;         // 12
    virtual HRESULT SetInsertionFormat(const TZorCharFormat* format) = 0;   // 13
    // A plain character pointer carries no length, unlike a BSTR, so the count has to be passed
    // with it.
    virtual HRESULT InsertText(const OLECHAR* text, LONG count) = 0;        // 14
    // Ranges in this interface are a start and a count, not a start and an end: position 3 with
    // count 2 covers characters 3 and 4.
    virtual HRESULT DeleteText(LONG position, LONG count) = 0;              // 15
    virtual HRESULT GetText(LONG position, LONG count, BSTR* text) = 0;     // 16
    virtual HRESULT GetParaFormat(LONG position, LONG count, TZorParaFormat* format) = 0;       // 17
    virtual HRESULT SetParaFormat(LONG position, LONG count, const TZorParaFormat* format) = 0; // 18
    virtual HRESULT GetCharFormat(LONG position, LONG count, TZorCharFormat* format) = 0;       // 19
    virtual HRESULT SetCharFormat(LONG position, LONG count, const TZorCharFormat* format) = 0; // 20
    // Line breaks depend on the layout, so line questions need the device, context, frame and
    // flags. They have to be those used for drawing, or the answer describes a different layout
    // from the one on the screen.
    virtual HRESULT GetLineCount(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags,
                                 LONG* lines) = 0;                          // 21
    // Holds its slot so that GetLineOfPosition stays at 23 and the methods after it keep their
    // numbers.
    virtual HRESULT Reserved22() = 0;                                       // 22
    virtual HRESULT GetLineOfPosition(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags,
                                      LONG position, LONG* line, LONG* lineHeight) = 0; // 23
    // Turns a text position into a rectangle; HitTest goes the other way, from a point to a
    // position, and also returns the rectangle of the cell it found.
    virtual HRESULT GetCaretRect(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags,
                                 LONG position, RECT* caret) = 0;           // 24
    virtual HRESULT HitTest(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags, POINT point,
                            LONG* position, RECT* cell) = 0;                // 25
};
struct ITextImage2 : ITextImage {
    // Keeps GetLineRect at slot 27; removing it would shift that method and those of ITextImage3
    // and ITextImage4 as well.
    virtual HRESULT Reserved26() = 0;                                       // 26
    virtual HRESULT GetLineRect(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags,
                                LONG position, LONG* line, RECT* lineRect) = 0; // 27
};
struct ITextImage3 : ITextImage2 {
    // A true VARIANT_BOOL is -1, not 1, so test it against VARIANT_FALSE and pass VARIANT_TRUE
    // when setting it.
    virtual HRESULT get_FitToFrame(VARIANT_BOOL* fits) = 0;                 // 28
    virtual HRESULT put_FitToFrame(VARIANT_BOOL fits) = 0;                  // 29
    // Mode and value travel together because the number has no meaning without its mode; both
    // results are filled by one call.
    virtual HRESULT GetSizeUnits(LONG* mode, double* value) = 0;            // 30
    virtual HRESULT PutSizeUnits(LONG mode, double value) = 0;              // 31
    virtual HRESULT GetScale(double* scale) = 0;                            // 32
    virtual HRESULT PutScale(double scale) = 0;                             // 33
    virtual HRESULT GetTextBounds(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags,
                                  RECT* bounds) = 0;                        // 34
    // The runs are returned through an enumerator, so a caller can fetch them in portions with
    // Next and then has to release it.
    virtual HRESULT EnumRuns(LONG position, LONG count, LONG reserved, IEnumStyledTextRuns** runs) = 0; // 35
    // Labels a range of the text. IStyledText2 has the reading side, which lists the labels in a
    // range and the ranges of one label.
    virtual HRESULT SetLabel(LONG start, LONG length, BSTR label) = 0;      // 36
};
// The last of the chained text interfaces: its slots follow those of ITextImage3, so a method
// added to any of its bases would move these too.
struct ITextImage4 : ITextImage3 {
    virtual HRESULT GetWrap(LONG* wrap) = 0;                                // 37
    virtual HRESULT PutWrap(LONG wrap) = 0;                                 // 38
    virtual HRESULT GetVerticalAlignment(LONG* alignment) = 0;              // 39
    virtual HRESULT PutVerticalAlignment(LONG alignment) = 0;               // 40
    // Has no matching getter, so the setting cannot be read back through this interface.
    virtual HRESULT put_FromMultiple(LONG on) = 0;                          // 41
};
// Stands on its own and does not derive from ITextImage. Scale comes before the size units here,
// at slots 7 to 10, whereas ITextImage3 has the size units first, at 30 to 33.
struct ICurvedTextImage : IUnknown {
    virtual HRESULT GetAlignment(LONG* alignment) = 0;                      // 3
    virtual HRESULT PutAlignment(LONG alignment) = 0;                       // 4
    virtual HRESULT GetKerning(double* kerning) = 0;                        // 5
    virtual HRESULT PutKerning(double kerning) = 0;                         // 6
    virtual HRESULT GetScale(double* scale) = 0;                            // 7
    virtual HRESULT PutScale(double scale) = 0;                             // 8
    virtual HRESULT GetSizeUnits(LONG* mode, double* value) = 0;            // 9
    virtual HRESULT PutSizeUnits(LONG mode, double value) = 0;              // 10
};

// Offers editing like that of ITextImage but with a layout of its own: GetText is slot 4 here and
// 16 there. The two pointers are therefore not interchangeable.
struct IStyledText : IUnknown {
    virtual HRESULT get_Length(LONG* length) = 0;                           // 3
    virtual HRESULT GetText(LONG position, LONG count, BSTR* text) = 0;     // 4
    virtual HRESULT InsertText(const OLECHAR* text, LONG count) = 0;        // 5: at the insert point
    virtual HRESULT DeleteRange(LONG position, LONG count) = 0;             // 6
    // InsertText takes no position, so this has to be called first when the text should go to a
    // particular place.
    virtual HRESULT SetInsertPoint(LONG position) = 0;                      // 7
    // Sets the format for text inserted later, while SetRunAttributes changes characters that are
    // already there.
    virtual HRESULT SetInsertAttributes(const TZorCharFormat* format) = 0;  // 8
    virtual HRESULT GetInsertionFormat(TZorCharFormat* format) = 0;         // 9
    virtual HRESULT GetRunAttributes(LONG position, LONG count, TZorCharFormat* format) = 0;       // 10
    virtual HRESULT SetRunAttributes(LONG position, LONG count, const TZorCharFormat* format) = 0; // 11
    virtual HRESULT EnumRuns(LONG position, LONG count, LONG reserved, IEnumStyledTextRuns** runs) = 0; // 12
};
struct IStyledText2 : IStyledText {
    // Gives the label names found in the range as strings. To learn where one of them applies,
    // pass its name to EnumLabelRanges.
    virtual HRESULT EnumLabels(LONG position, LONG count, IEnumString** labels) = 0;                 // 13
    virtual HRESULT EnumLabelRanges(LONG position, LONG count, BSTR label, IEnumStyledTextRuns** ranges) = 0; // 14
};
struct IStyledText3 : IStyledText2 {
    // Size, fit mode and fit scale are write-only here. The size is passed as one record holding
    // units and value, where ITextImage3 takes them as two arguments.
    virtual HRESULT put_Size(const TZorSizeUnits* size) = 0;                // 15
    virtual HRESULT put_FitMode(LONG mode) = 0;                             // 16
    virtual HRESULT put_FitScale(double scale) = 0;                         // 17
    // Needs the full drawing context like the line methods of ITextImage, because the fitting size
    // depends on the frame and the device.
    virtual HRESULT MeasureFit(HDC dc, const TZorRenderContext* context, const TZorFrame* frame, LONG flags,
                               double* size) = 0; // 18
};
// Paragraph formatting is kept out of the IStyledText chain, so an object that offers IStyledText
// must be queried for this separately.
struct IStyledTextFormat : IUnknown {
    virtual HRESULT GetParagraphFormat(LONG position, LONG count, TZorParaFormat* format) = 0;       // 3
    virtual HRESULT SetParagraphFormat(LONG position, LONG count, const TZorParaFormat* format) = 0; // 4
};

// Colour filters an element can carry.
struct IBWFilter : IUnknown {
    // Parameters are doubles behind a getter and setter pair. The interface states no range, so
    // limits are up to the filter that implements it.
    virtual HRESULT GetParameterA(double* value) = 0;                       // 3
    virtual HRESULT PutParameterA(double value) = 0;                        // 4
};
// Adds a second parameter after the first, leaving slots 3 and 4 as they are for callers that know
// just IBWFilter.
struct IBWFilter2 : IBWFilter {
    virtual HRESULT GetParameterB(double* value) = 0;                       // 5
    virtual HRESULT PutParameterB(double value) = 0;                        // 6
};
struct ISepiaFilter : IUnknown {
    virtual HRESULT get_Hue(double* hue) = 0;                               // 3
    virtual HRESULT put_Hue(double hue) = 0;                                // 4
};
// Together with the inherited hue this makes three values, which is also the largest count
// HolderImage accepts when it loads a stored filter.
struct ISepiaFilter2 : ISepiaFilter {
    virtual HRESULT GetParameterA(double* value) = 0;                       // 5
    virtual HRESULT PutParameterA(double value) = 0;                        // 6
    virtual HRESULT GetParameterB(double* value) = 0;                       // 7
    virtual HRESULT PutParameterB(double value) = 0;                        // 8
};
// Has three parameters in one interface, with no smaller base version to fall back on.
struct IE6xpFilter : IUnknown {
    virtual HRESULT GetParameterA(double* value) = 0;                       // 3
    virtual HRESULT PutParameterA(double value) = 0;                        // 4
    virtual HRESULT GetParameterB(double* value) = 0;                       // 5
    virtual HRESULT PutParameterB(double value) = 0;                        // 6
    virtual HRESULT GetParameterC(double* value) = 0;                       // 7
    virtual HRESULT PutParameterC(double value) = 0;                        // 8
};

} // namespace zorImage

// Ties an interface type to its id, so that typed queries such as As<IBitmapImage>() need no id
// argument. The lines stand outside the namespace, hence the full names. A new interface needs its
// extern id above, its definition and a line here. All ids have the same type, so a line that
// pairs an interface with another's id would still compile.
ORVANTA_DECLARE_IID(zorImage::IImage, zorImage::IID_IImage);
ORVANTA_DECLARE_IID(zorImage::IImage2, zorImage::IID_IImage2);
ORVANTA_DECLARE_IID(zorImage::IImage3, zorImage::IID_IImage3);
ORVANTA_DECLARE_IID(zorImage::IImageEvents, zorImage::IID_IImageEvents);
ORVANTA_DECLARE_IID(zorImage::IImageAccessEvents, zorImage::IID_IImageAccessEvents);
ORVANTA_DECLARE_IID(zorImage::IImageFlags, zorImage::IID_IImageFlags);
ORVANTA_DECLARE_IID(zorImage::IImageEffectible, zorImage::IID_IImageEffectible);
ORVANTA_DECLARE_IID(zorImage::IImageEffect, zorImage::IID_IImageEffect);
ORVANTA_DECLARE_IID(zorImage::IImagePersist, zorImage::IID_IImagePersist);
ORVANTA_DECLARE_IID(zorImage::IImagePersistStream, zorImage::IID_IImagePersistStream);
ORVANTA_DECLARE_IID(zorImage::IImageParseItems, zorImage::IID_IImageParseItems);
ORVANTA_DECLARE_IID(zorImage::IImageParseItem, zorImage::IID_IImageParseItem);
ORVANTA_DECLARE_IID(zorImage::IRenderIcmCallback, zorImage::IID_IRenderIcmCallback);
ORVANTA_DECLARE_IID(zorImage::ICompositeImage, zorImage::IID_ICompositeImage);
// A derived interface needs a line of its own; falling back on the id of ICompositeImage would
// return a pointer whose later slots may not exist.
ORVANTA_DECLARE_IID(zorImage::ICompositeImage2, zorImage::IID_ICompositeImage2);
ORVANTA_DECLARE_IID(zorImage::IBitmapImage, zorImage::IID_IBitmapImage);
ORVANTA_DECLARE_IID(zorImage::IBitmapImagePlacement, zorImage::IID_IBitmapImagePlacement);
ORVANTA_DECLARE_IID(zorImage::IBitmapImageSampling, zorImage::IID_IBitmapImageSampling);
ORVANTA_DECLARE_IID(zorImage::IBitmapImageOverlay, zorImage::IID_IBitmapImageOverlay);
ORVANTA_DECLARE_IID(zorImage::IImageMask, zorImage::IID_IImageMask);
ORVANTA_DECLARE_IID(zorImage::IImageFilterable, zorImage::IID_IImageFilterable);
ORVANTA_DECLARE_IID(zorImage::IHolderImage, zorImage::IID_IHolderImage);
ORVANTA_DECLARE_IID(zorImage::ILabeledImage, zorImage::IID_ILabeledImage);
ORVANTA_DECLARE_IID(zorImage::IPageImage, zorImage::IID_IPageImage);
ORVANTA_DECLARE_IID(zorImage::IBarcodeImage, zorImage::IID_IBarcodeImage);
ORVANTA_DECLARE_IID(zorImage::IBarcode2DImage, zorImage::IID_IBarcode2DImage);
ORVANTA_DECLARE_IID(zorImage::IBarcode, zorImage::IID_IBarcode);
ORVANTA_DECLARE_IID(zorImage::IGraphicImage, zorImage::IID_IGraphicImage);
ORVANTA_DECLARE_IID(zorImage::IGraphicObject, zorImage::IID_IGraphicObject);
ORVANTA_DECLARE_IID(zorImage::IGraphicObject2, zorImage::IID_IGraphicObject2);
ORVANTA_DECLARE_IID(zorImage::IImageStore, zorImage::IID_IImageStore);
ORVANTA_DECLARE_IID(zorImage::IImageStore2, zorImage::IID_IImageStore2);
// The four text interfaces share one inheritance chain but have separate ids, so a caller can ask
// for the smallest version that has the methods it uses.
ORVANTA_DECLARE_IID(zorImage::ITextImage, zorImage::IID_ITextImage);
ORVANTA_DECLARE_IID(zorImage::ITextImage2, zorImage::IID_ITextImage2);
ORVANTA_DECLARE_IID(zorImage::ITextImage3, zorImage::IID_ITextImage3);
ORVANTA_DECLARE_IID(zorImage::ITextImage4, zorImage::IID_ITextImage4);
ORVANTA_DECLARE_IID(zorImage::ICurvedTextImage, zorImage::IID_ICurvedTextImage);
ORVANTA_DECLARE_IID(zorImage::IStyledText, zorImage::IID_IStyledText);
ORVANTA_DECLARE_IID(zorImage::IStyledText2, zorImage::IID_IStyledText2);
ORVANTA_DECLARE_IID(zorImage::IStyledText3, zorImage::IID_IStyledText3);
ORVANTA_DECLARE_IID(zorImage::IStyledTextFormat, zorImage::IID_IStyledTextFormat);
ORVANTA_DECLARE_IID(zorImage::IEnumStyledTextRuns, zorImage::IID_IEnumStyledTextRuns);
ORVANTA_DECLARE_IID(zorImage::IBWFilter, zorImage::IID_IBWFilter);
ORVANTA_DECLARE_IID(zorImage::IBWFilter2, zorImage::IID_IBWFilter2);
ORVANTA_DECLARE_IID(zorImage::ISepiaFilter, zorImage::IID_ISepiaFilter);
ORVANTA_DECLARE_IID(zorImage::ISepiaFilter2, zorImage::IID_ISepiaFilter2);
ORVANTA_DECLARE_IID(zorImage::IE6xpFilter, zorImage::IID_IE6xpFilter);
