// The contract between the program and a printer-driver plug-in: the interfaces with their ids and
// slot order, the records and enumerations that cross the boundary, and the info indexes of the
// host's info source. Every driver and the host include this one header.
#pragma once

#include "core/propertybag.h"
#include "platform/com/bstr.h"
#include "platform/com/persiststream.h"
#include "platform/com/unknown.h"

#include <cstdint>

// The component category every driver class is registered in ("Quorbis Bitmap Printers").
extern const CATID CATID_RastrelPlugins;
extern const IID IID_IRastrel;
extern const IID IID_IRastrel2;
extern const IID IID_IRastrelSettings;
extern const IID IID_IRastrelPaper;
extern const IID IID_IRastrelPaperPage;
extern const IID IID_IRastrelPaperPageDims;
extern const IID IID_IRastrelSetInfoSource;
extern const IID IID_IRastrelInfoSource;
extern const IID IID_IRastrelInfoSource2;
extern const IID IID_IPersistPropertyBag;
extern const IID IID_ISupportErrorInfo;

// A driver's failure with a text: this code, the text as the thread's error info.
constexpr HRESULT RASTREL_E_DRIVER = ORVANTA_HR(0x80040200);

// Records, natural alignment.
struct _FILE_FORMAT {
    std::int16_t type;    // the host's bitmap-file codes: 3 TIFF, 6 BMP, 10 JPEG
    std::int16_t dpi;
    std::int16_t quality; // JPEG only, else 0
};
static_assert(sizeof(_FILE_FORMAT) == 6, "the record crosses the plug-in boundary");

struct _SHARPEN {
    std::int16_t on;
    std::int16_t kernel;
    std::int16_t strength;
};
static_assert(sizeof(_SHARPEN) == 6, "the record crosses the plug-in boundary");

enum _PAPER_RUNS : std::int32_t { psDontCare = 0, psUpDown = 1, psLeftRight = 2 };
enum _PAPER_DIMS : std::int32_t { pdDontCare = 0, pdSizeAdjust = 1, pdLengthAdjust = 2, pdBothAdjust = 3 };

// Lengths in inches.
struct _PAPER_ORIENTATION {
    float size; // the paper width the page is to fit across; 0: none given
    _PAPER_RUNS runs;
    std::int16_t rotate180;
    std::int16_t rotate90;
};
static_assert(sizeof(_PAPER_ORIENTATION) == 12, "the record crosses the plug-in boundary");

struct _PAPER_ORIENTATION_DIMS {
    float size;
    _PAPER_RUNS runs;
    std::int16_t rotate180;
    std::int16_t rotate90;
    _PAPER_DIMS dims;
    float length;
};
static_assert(sizeof(_PAPER_ORIENTATION_DIMS) == 20, "the record crosses the plug-in boundary");

enum _INFO_INDEX : std::int32_t {
    infoJobKey = 0,
    infoJobDescription = 1,
    infoSubjectKey = 2,
    infoSubjectFirstname = 3,
    infoSubjectLastname = 4,
    infoSubjectID = 5,
    infoFolderKey = 6,
    infoFolderName = 7,
    infoProductKey = 8,
    infoProductCode = 9,
    infoProductName = 10,
    infoPackageCode = 11,
    infoPackageDescription = 12,
    infoMerchantCode = 13,
    infoMerchantDescription = 14,
    infoOrderDate = 15,
    infoOrderDateTime = 16,
    infoDeliveryFirstname = 17,
    infoDeliveryLastname = 18,
    infoDeliveryAddress = 19,
    infoDeliveryCity = 20,
    infoDeliveryState = 21,
    infoDeliveryPostal = 22,
    infoDeliveryCountry = 23,
    infoDeliveryCountryCode = 24,
    infoDeliveryEmail = 25,
    infoDeliveryCode = 26,
    infoOrderKey = 27,
    infoReference1 = 28,
    infoReference2 = 29,
    infoReference3 = 30,
};

// Slots 0 to 2 are IUnknown's; the numbers are each operation's slot.
struct IRastrel : IUnknown {
    virtual HRESULT get_Description(BSTR* description) = 0;                                       // 3
    virtual HRESULT get_FileFormat(_FILE_FORMAT* format) = 0;                                      // 4
    virtual HRESULT StartJob(BSTR application, BSTR document) = 0;                                 // 5
    virtual HRESULT StartOrder(BSTR description, int pages) = 0;                                   // 6
    virtual HRESULT NewPage(BSTR description, BSTR baseName, BSTR backprint, float width, float height, int copies,
                            BSTR* fileName) = 0;                                                   // 7
    virtual HRESULT FinishedPage(BSTR fileName, VARIANT_BOOL success) = 0;                          // 8
    virtual HRESULT EndOrder(VARIANT_BOOL success) = 0;                                            // 9
    virtual HRESULT EndJob(VARIANT_BOOL success) = 0;                                              // 10
};
ORVANTA_DECLARE_IID(IRastrel, IID_IRastrel);

struct IRastrel2 : IRastrel {
    virtual HRESULT StartOrder(BSTR description, int pages, BSTR backprint, int copies) = 0; // 11
    using IRastrel::StartOrder;
};
ORVANTA_DECLARE_IID(IRastrel2, IID_IRastrel2);

struct IRastrelSettings : IUnknown {
    // S_OK when confirmed, S_FALSE when cancelled.
    virtual HRESULT DoSettingsDialog(unsigned long parentWindow) = 0; // 3
    virtual HRESULT get_ICMProfile(BSTR* profile) = 0;                // 4
    virtual HRESULT put_ICMProfile(BSTR profile) = 0;                 // 5
    // S_FALSE, the VARIANT untouched, without a tone curve.
    virtual HRESULT get_LUT(VARIANT* lut) = 0;                        // 6
    // S_OK when sharpening is on, S_FALSE when off; the record is filled in both cases.
    virtual HRESULT get_Sharpen(_SHARPEN* sharpen) = 0;               // 7
};
ORVANTA_DECLARE_IID(IRastrelSettings, IID_IRastrelSettings);

struct IRastrelPaper : IUnknown {
    virtual HRESULT get_Orientation(_PAPER_ORIENTATION* orientation) = 0; // 3
};
ORVANTA_DECLARE_IID(IRastrelPaper, IID_IRastrelPaper);

struct IRastrelPaperPage : IUnknown {
    // A failure (with error info) means the driver has no paper for the page.
    virtual HRESULT get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation) = 0; // 3
};
ORVANTA_DECLARE_IID(IRastrelPaperPage, IID_IRastrelPaperPage);

struct IRastrelPaperPageDims : IUnknown {
    virtual HRESULT get_PageOrientationDims(float dim1, float dim2, _PAPER_ORIENTATION_DIMS* orientation) = 0; // 3
};
ORVANTA_DECLARE_IID(IRastrelPaperPageDims, IID_IRastrelPaperPageDims);

// The host's side, used by drivers.
struct IRastrelInfoSource : IUnknown {
    virtual HRESULT get_Value(int index, BSTR* value) = 0; // 3
};
ORVANTA_DECLARE_IID(IRastrelInfoSource, IID_IRastrelInfoSource);

struct IRastrelInfoSource2 : IRastrelInfoSource {
    // Announces a text with field references the driver will ask to have filled in.
    virtual HRESULT Require(BSTR format) = 0;                  // 4
    virtual HRESULT get_Value(BSTR format, BSTR* value) = 0;   // 5
    using IRastrelInfoSource::get_Value;
};
ORVANTA_DECLARE_IID(IRastrelInfoSource2, IID_IRastrelInfoSource2);

struct IRastrelSetInfoSource : IUnknown {
    virtual HRESULT Set(IRastrelInfoSource* source) = 0; // 3
};
ORVANTA_DECLARE_IID(IRastrelSetInfoSource, IID_IRastrelSetInfoSource);

// The standard persistence through a property bag.
struct IPersistPropertyBag : IPersist {
    virtual HRESULT InitNew() = 0;                                                        // 4
    virtual HRESULT Load(IPropertyBag* bag, IErrorLog* errorLog) = 0;                     // 5
    virtual HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAllProperties) = 0; // 6
};
ORVANTA_DECLARE_IID(IPersistPropertyBag, IID_IPersistPropertyBag);

struct ISupportErrorInfo : IUnknown {
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0; // 3
};
ORVANTA_DECLARE_IID(ISupportErrorInfo, IID_ISupportErrorInfo);
