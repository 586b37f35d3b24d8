// Colour-managed drawing on a device context: IcmTransform says which colour spaces and profiles
// one drawing uses, IcmBase prepares the device for it and restores the device afterwards.
#pragma once

#include "zorimage/imageinterfaces.h"

#include <QString>

// What one drawing asks of its device and source, in this order of operations.
class IcmTransform {
public:
    virtual ~IcmTransform() = default;
    // True when the device has no proof target.
    virtual bool IsProofOff() = 0;
    virtual bool IsSourceSameAsDevice(IUnknown* object) = 0;
    // The colour space of the object's source at the program's intent; null when it has none.
    virtual HCOLORSPACE GetSourceHandle(IUnknown* object) = 0;
    virtual QString GetDeviceProfileName() = 0;
    // Empty when there is no proof profile.
    virtual QString GetProofProfileName() = 0;
    virtual HCOLORSPACE GetProofHandle() = 0;
};

// The ICM profile file name of a device context, the buffer grown while the system asks for more;
// false with the last error kept when it cannot be read. A display without a monitor profile
// answers true with an empty name.
bool ReadICMProfileName(HDC dc, QString* name);

class IcmBase : public zorImage::IRenderIcmCallback {
public:
    enum class Proofing { Off, On };
    enum class ColorManagement { Off, On };

    // Saves the device's ICM mode, and with colour management its colour space and profile.
    IcmBase(HDC dc, Proofing proofing, ColorManagement management);
    // Restores what the constructor saved and drops the proof device.
    virtual ~IcmBase();
    IcmBase(const IcmBase&) = delete;
    IcmBase& operator=(const IcmBase&) = delete;

    // Each answers E_FAIL without a device, a failure of the preparation, or the object's result.
    HRESULT DrawObject(IcmTransform& transform, zorImage::IGraphicObject* object, const RECT& rect);
    // Through the bitmap's smoothed draw (DrawEx), respectively its plain draw (Draw).
    HRESULT DrawBitmap(IcmTransform& transform, zorImage::IBitmap* bitmap, const RECT& to, const RECT& from, DWORD rop);
    HRESULT DrawBitmapAlt(IcmTransform& transform, zorImage::IBitmap* bitmap, const RECT& to, const RECT& from,
                          DWORD rop);
    HRESULT DrawImage(IcmTransform& transform, zorImage::IImage* image, const zorImage::TZorRenderContext* context,
                      const zorImage::TZorFrame* frame, const zorImage::TZorClip* clip, LONG flags);

    // The engine's question for each item of a colour-managed draw; no exception leaves it.
    HRESULT RenderIcm(HDC dc, IUnknown* item) override;
    // Lives with its drawing code (on the stack); counting does not end it.
    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }

    HDC Dc() const { return m_dc; }
    // The memory device that holds the proof profile, made by the first proofed drawing.
    HDC ProofDc() const { return m_proofDc; }

    // The neutral profile's temporary file, made on first need and removed at program exit;
    // CMyException with the last error when it cannot be made.
    static QString NeutralProfilePath();
    static bool HasNeutralProfile();

protected:
    // For a drawing whose source space lives only as long as the call: on leaving the scope the
    // device context gets back the colour space it had on entering, and the proof device the one
    // it was made with, so that nothing selected keeps the source's colour space from being freed.
    class SourceScope {
    public:
        explicit SourceScope(IcmBase& icm);
        ~SourceScope();
        SourceScope(const SourceScope&) = delete;
        SourceScope& operator=(const SourceScope&) = delete;

    private:
        IcmBase& m_icm;
        HCOLORSPACE m_space;
    };

    HRESULT ApplyTransform(HDC dc, IUnknown* object, IcmTransform& transform);
    HRESULT SelectTransform(HDC dc, HCOLORSPACE source, const QString& destination, const QString& proof);

private:
    HRESULT Prepare(IcmTransform& transform, IUnknown* object);

    bool m_proofing;
    HDC m_dc;
    HDC m_proofDc = nullptr;
    // The proof device's colour space as it was made.
    HCOLORSPACE m_proofDcSpace = nullptr;
    bool m_managed;
    IcmTransform* m_current = nullptr;
    int m_savedMode = 0;
    HCOLORSPACE m_savedSpace = nullptr;
    QString m_savedProfile;
};
