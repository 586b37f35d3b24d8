// The interfaces of a printer-driver plug-in that the host uses before and around a job: the
// driver itself, its settings, and the property-bag persistence of its stored settings.
#pragma once

#include "core/propertybag.h"
#include "platform/com/bstr.h"
#include "platform/com/persiststream.h"
#include "platform/com/unknown.h"

#include <cstdint>

extern const CATID CATID_RastrelPlugins;
extern const IID IID_IRastrel;
extern const IID IID_IRastrelSettings;
extern const IID IID_IPersistPropertyBag;

// Records crossing the plug-in boundary, natural alignment.
struct RastrelFileFormat {
    std::int16_t type;    // the host's bitmap-file codes: 3 TIFF, 6 BMP, 10 JPEG
    std::int16_t dpi;
    std::int16_t quality; // JPEG only
};
static_assert(sizeof(RastrelFileFormat) == 6, "the record crosses the plug-in boundary");

struct RastrelSharpen {
    std::int16_t on;
    std::int16_t kernel;
    std::int16_t strength;
};
static_assert(sizeof(RastrelSharpen) == 6, "the record crosses the plug-in boundary");

// Slots 0 to 2 are IUnknown's; the numbers are each operation's slot.
struct IRastrel : IUnknown {
    virtual HRESULT get_Description(BSTR* description) = 0;                                       // 3
    virtual HRESULT get_FileFormat(RastrelFileFormat* format) = 0;                                 // 4
    virtual HRESULT StartJob(BSTR application, BSTR document) = 0;                                 // 5
    virtual HRESULT StartOrder(BSTR description, int pages) = 0;                                   // 6
    virtual HRESULT NewPage(BSTR description, BSTR baseName, BSTR backprint, float width, float height, int copies,
                            BSTR* fileName) = 0;                                                   // 7
    virtual HRESULT FinishedPage(BSTR fileName, VARIANT_BOOL success) = 0;                          // 8
    virtual HRESULT EndOrder(VARIANT_BOOL success) = 0;                                            // 9
    virtual HRESULT EndJob(VARIANT_BOOL success) = 0;                                              // 10
};
ORVANTA_DECLARE_IID(IRastrel, IID_IRastrel);

struct IRastrelSettings : IUnknown {
    // S_OK when confirmed, S_FALSE when cancelled.
    virtual HRESULT DoSettingsDialog(unsigned long parentWindow) = 0; // 3
    virtual HRESULT get_ICMProfile(BSTR* profile) = 0;                // 4
    virtual HRESULT put_ICMProfile(BSTR profile) = 0;                 // 5
    // S_FALSE, the VARIANT untouched, without a tone curve.
    virtual HRESULT get_LUT(VARIANT* lut) = 0;                        // 6
    // S_OK when sharpening is on, S_FALSE when off; the record is filled in both cases.
    virtual HRESULT get_Sharpen(RastrelSharpen* sharpen) = 0;         // 7
};
ORVANTA_DECLARE_IID(IRastrelSettings, IID_IRastrelSettings);

// The standard persistence through a property bag.
struct IPersistPropertyBag : IPersist {
    virtual HRESULT InitNew() = 0;                                                   // 4
    virtual HRESULT Load(IPropertyBag* bag, IErrorLog* errorLog) = 0;                // 5
    virtual HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAllProperties) = 0; // 6
};
ORVANTA_DECLARE_IID(IPersistPropertyBag, IID_IPersistPropertyBag);
