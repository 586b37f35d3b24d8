// CorvelIcmTransform: the colour transform of one drawing on a render device, pairing what the
// device knows (its profiles, its proof target) with the source space of what is drawn.
#pragma once

#include "model/icmbase.h"

#include <QString>
#include <memory>

class ColorSpace;
class IcmSourceSpace;

// What a render device tells the transforms of its drawings; the names and the proof space are
// asked once per device and kept here.
class IcmDevice {
public:
    virtual ~IcmDevice() = default;
    virtual bool SkipsProof() const = 0;
    // The device's own colour space where a source equal to it is drawn without a transform (the
    // printer's); null for the others.
    virtual std::shared_ptr<ColorSpace> DeviceSpace() = 0;
    // CMyException when the device has no profile to name.
    virtual QString GetProfileName() = 0;
    virtual QString GetProofProfileName() = 0;

    // What a display device names as its profile: the monitor profile of its device context;
    // CMyException with the last error when it cannot be read, and
    // HRESULT_FROM_WIN32(ERROR_PROFILE_NOT_FOUND) when the monitor has none.
    static QString MonitorProfileName(HDC dc);
    // A print profile name from the print settings of the current target;
    // HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE) when they hold none.
    static QString RequirePrintProfile(const QString& name);

    QString cachedProfileName;
    QString cachedProofName;
    std::shared_ptr<ColorSpace> proofSpace;
};

class CorvelIcmTransform : public IcmTransform {
public:
    CorvelIcmTransform(IcmDevice& device, IcmSourceSpace& source) : m_device(device), m_source(source) {}

    bool IsProofOff() override;
    bool IsSourceSameAsDevice(IUnknown* object) override;
    HCOLORSPACE GetSourceHandle(IUnknown* object) override;
    QString GetDeviceProfileName() override;
    QString GetProofProfileName() override;
    HCOLORSPACE GetProofHandle() override;

private:
    IcmDevice& m_device;
    IcmSourceSpace& m_source;
};
