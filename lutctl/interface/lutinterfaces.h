// The tone-curve library's interfaces, enumerations and ids: what a host names to create LUT
// objects and to host the LUT control without linking the library.
#pragma once

#include "platform/com/dispatch.h"
#include "platform/com/persiststream.h"
#include "platform/gdi/gditypes.h"

#include <vector>

struct IStorage;
class QPainter;
class QWidget;
struct IFont;

extern const CLSID CLSID_LUT;
extern const CLSID CLSID_LutCtl;
extern const IID IID_ILut;
extern const IID IID_ILutCtl;
extern const GUID LIBID_Gradix;
extern const IID IID_IPersistStreamInit;
extern const IID IID_IPropertyNotifySink;
extern const IID IID_IOleObject;
extern const IID IID_IOleInPlaceObject;
extern const IID IID_IViewObject;
extern const IID IID_IPersistStorage;
extern const IID IID_ISpecifyPropertyPages;
extern const IID IID_IDataObject;
extern const IID IID_IAdviseSink;
extern const CLSID CLSID_StockColorPage;
extern const CLSID CLSID_StockFontPage;

enum LUT_DEVICETYPE : LONG { dtInput = 1, dtOutput = 2 };
enum LUT_CHANNELSET : LONG { csGreyscale = 0, csRGB = 1 };
enum LUT_GAMMASTYLE : LONG { gsOver = 1, gsUnder = 2 };
enum LUT_TYPE : LONG { ltBasic = 0, ltAdvanced = 1, ltManual = 2 };
enum LUT_CHANNEL : LONG { chAll = 0, chGrey = 0, chR = 1, chG = 2, chB = 3 };
enum TOOLBAR_STYLE : LONG { tbsFlat = 0, tbsRaised = 1 };

// Dispatch identifiers of ILut's members, which its change notifications carry.
constexpr DISPID DISPID_LUT_VALUE = 0;
constexpr DISPID DISPID_LUT_DEVICETYPE = 1;
constexpr DISPID DISPID_LUT_CHANNELSET = 2;
constexpr DISPID DISPID_LUT_BITDEPTH = 3;
constexpr DISPID DISPID_LUT_GAMMASTYLE = 4;
constexpr DISPID DISPID_LUT_TYPE = 5;
constexpr DISPID DISPID_LUT_LUT = 6;

// Standard dispatch identifiers of control and ambient properties.
constexpr DISPID DISPID_VALID = -524;
constexpr DISPID DISPID_APPEARANCE = -520;
constexpr DISPID DISPID_HWND = -515;
constexpr DISPID DISPID_ENABLED = -514;
constexpr DISPID DISPID_FORECOLOR = -513;
constexpr DISPID DISPID_FONT = -512;
constexpr DISPID DISPID_BORDERSTYLE = -504;
constexpr DISPID DISPID_BACKCOLOR = -501;
constexpr DISPID DISPID_LUTCTL_VALUE = 0;
constexpr DISPID DISPID_LUTCTL_TOOLBARSTYLE = 1;
constexpr DISPID DISPID_LUTCTL_CHANNEL = 2;
constexpr DISPID DISPID_AMBIENT_BACKCOLOR = -701;
constexpr DISPID DISPID_AMBIENT_FONT = -703;
constexpr DISPID DISPID_AMBIENT_FORECOLOR = -704;

using OLE_COLOR = DWORD;

constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

// One tone curve and its tables.
struct ILut : IDispatch {
    virtual HRESULT get_Value(LUT_CHANNEL channel, BSTR name, VARIANT* value) = 0;
    virtual HRESULT put_Value(LUT_CHANNEL channel, BSTR name, VARIANT value) = 0;
    virtual HRESULT putref_Value(LUT_CHANNEL channel, BSTR name, VARIANT* value) = 0;
    virtual HRESULT get_DeviceType(LUT_DEVICETYPE* type) = 0;
    virtual HRESULT put_DeviceType(LUT_DEVICETYPE type) = 0;
    virtual HRESULT get_ChannelSet(LUT_CHANNELSET* set) = 0;
    virtual HRESULT put_ChannelSet(LUT_CHANNELSET set) = 0;
    virtual HRESULT get_BitDepth(SHORT* depth) = 0;
    virtual HRESULT put_BitDepth(SHORT depth) = 0;
    virtual HRESULT get_GammaStyle(LUT_GAMMASTYLE* style) = 0;
    virtual HRESULT put_GammaStyle(LUT_GAMMASTYLE style) = 0;
    virtual HRESULT get_Type(LUT_TYPE* type) = 0;
    virtual HRESULT put_Type(LUT_TYPE type) = 0;
    virtual HRESULT get_LUT(VARIANT* table) = 0;
    virtual HRESULT Invert() = 0;
    virtual HRESULT GetTable(LUT_CHANNEL channel, VARIANT* table) = 0;
};
ORVANTA_DECLARE_IID(ILut, IID_ILut);

// The control that edits one LUT object. Our font objects carry no dispatch interface, so the
// Font property passes IFont where automation hosts pass its dispatch form.
struct ILutCtl : IDispatch {
    virtual HRESULT get_Valid(VARIANT_BOOL* valid) = 0;
    virtual HRESULT get_Appearance(SHORT* appearance) = 0;
    virtual HRESULT put_Appearance(SHORT appearance) = 0;
    virtual HRESULT get_Window(LONG_PTR* window) = 0;
    virtual HRESULT get_Enabled(VARIANT_BOOL* enabled) = 0;
    virtual HRESULT put_Enabled(VARIANT_BOOL enabled) = 0;
    virtual HRESULT get_ForeColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_ForeColor(OLE_COLOR color) = 0;
    virtual HRESULT get_Font(IFont** font) = 0;
    virtual HRESULT put_Font(IFont* font) = 0;
    virtual HRESULT get_BorderStyle(LONG* style) = 0;
    virtual HRESULT put_BorderStyle(LONG style) = 0;
    virtual HRESULT get_BackColor(OLE_COLOR* color) = 0;
    virtual HRESULT put_BackColor(OLE_COLOR color) = 0;
    virtual HRESULT get_Value(ILut** lut) = 0;
    virtual HRESULT put_Value(ILut* lut) = 0;
    virtual HRESULT get_ToolbarStyle(TOOLBAR_STYLE* style) = 0;
    virtual HRESULT put_ToolbarStyle(TOOLBAR_STYLE style) = 0;
    virtual HRESULT get_Channel(LUT_CHANNEL* channel) = 0;
    virtual HRESULT put_Channel(LUT_CHANNEL channel) = 0;
};
ORVANTA_DECLARE_IID(ILutCtl, IID_ILutCtl);

// A persistent object that can also start out empty.
struct IPersistStreamInit : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* stream) = 0;
    virtual HRESULT Save(IStream* stream, BOOL clearDirty) = 0;
    virtual HRESULT GetSizeMax(ULARGE_INTEGER* size) = 0;
    virtual HRESULT InitNew() = 0;
};
ORVANTA_DECLARE_IID(IPersistStreamInit, IID_IPersistStreamInit);

// A persistent object kept in a storage of a compound file.
struct IPersistStorage : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT InitNew(IStorage* storage) = 0;
    virtual HRESULT Load(IStorage* storage) = 0;
    virtual HRESULT Save(IStorage* storage, BOOL sameAsLoad) = 0;
    virtual HRESULT SaveCompleted(IStorage* storage) = 0;
    virtual HRESULT HandsOffStorage() = 0;
};
ORVANTA_DECLARE_IID(IPersistStorage, IID_IPersistStorage);

// The sink of an object's property changes.
struct IPropertyNotifySink : IUnknown {
    virtual HRESULT OnChanged(DISPID id) = 0;
    virtual HRESULT OnRequestEdit(DISPID id) = 0;
};
ORVANTA_DECLARE_IID(IPropertyNotifySink, IID_IPropertyNotifySink);

// What a container asks of an embedded control here: its site (whose IDispatch answers the
// ambient properties), its natural size, and its window inside the container's widget.
struct IOleObject : IUnknown {
    virtual HRESULT SetClientSite(IUnknown* site) = 0;
    virtual HRESULT GetClientSite(IUnknown** site) = 0;
    // HIMETRIC extent.
    virtual HRESULT SetExtent(SIZE size) = 0;
    virtual HRESULT GetExtent(SIZE* size) = 0;
    // Tells the control that ambient property id changed (DISPID_UNKNOWN: all of them).
    virtual HRESULT OnAmbientPropertyChange(DISPID id) = 0;
};
ORVANTA_DECLARE_IID(IOleObject, IID_IOleObject);

struct IOleInPlaceObject : IUnknown {
    // Makes the control's window a child of parent filling rect and activates it.
    virtual HRESULT InPlaceActivate(QWidget* parent, const RECT& rect) = 0;
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT SetObjectRects(const RECT& rect) = 0;
    virtual HRESULT GetWindow(QWidget** window) = 0;
};
ORVANTA_DECLARE_IID(IOleInPlaceObject, IID_IOleInPlaceObject);

// Drawing of a control that has no window (design time, pictures of the container).
struct IViewObject : IUnknown {
    virtual HRESULT Draw(QPainter* painter, const RECT& bounds) = 0;
};
ORVANTA_DECLARE_IID(IViewObject, IID_IViewObject);

// The sink of an object's data: told whenever what the object shows or keeps has changed.
struct IAdviseSink : IUnknown {
    virtual void OnDataChange() = 0;
};
ORVANTA_DECLARE_IID(IAdviseSink, IID_IAdviseSink);

// What a container asks of an embedded control's data here: to be told when it changes.
struct IDataObject : IUnknown {
    virtual HRESULT DAdvise(IAdviseSink* sink, DWORD* connection) = 0;
    virtual HRESULT DUnadvise(DWORD connection) = 0;
};
ORVANTA_DECLARE_IID(IDataObject, IID_IDataObject);

// The property pages an object offers for its properties, in the order of its property map.
struct ISpecifyPropertyPages : IUnknown {
    virtual HRESULT GetPages(std::vector<CLSID>* pages) = 0;
};
ORVANTA_DECLARE_IID(ISpecifyPropertyPages, IID_ISpecifyPropertyPages);
