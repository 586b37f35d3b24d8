// CorvelIcmTransform: forwards to the device and the source space, asking each name once.
#include "document/corvelicmtransform.h"

#include "core/colorprofile.h"
#include "core/colorspace.h"
#include "core/myexception.h"
#include "document/colormanagement.h"
#include "document/icmsourcespace.h"
#include "platform/system/lasterror.h"

// The line numbers are those the render devices report for these failures.
QString IcmDevice::MonitorProfileName(HDC dc)
{
    QString name;
    // The error is fetched straight after the failed read, since another system call in between
    // could overwrite the last error.
    if (!ReadICMProfileName(dc, &name))
        throw CMyException(GetLastHRESULT(), "GetICMProfile", "renderdevice", 232);
    if (name.isEmpty())
        throw CMyException(HRESULT_FROM_WIN32(ERROR_PROFILE_NOT_FOUND), "ERROR_PROFILE_NOT_FOUND", "renderdevice", 238);
    return name;
}

QString IcmDevice::RequirePrintProfile(const QString& name)
{
    if (name.isEmpty())
        throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE), "ERROR_INVALID_PROFILE", "renderdevice", 40);
    return name;
}

bool CorvelIcmTransform::IsProofOff()
{
    return m_device.SkipsProof();
}

bool CorvelIcmTransform::IsSourceSameAsDevice(IUnknown* object)
{
    // The local pointer keeps the device space alive while IsSameAs works on the raw pointer. A
    // device without a space gives false and the source is not asked.
    const std::shared_ptr<ColorSpace> device = m_device.DeviceSpace();
    return device && m_source.IsSameAs(object, device.get());
}

HCOLORSPACE CorvelIcmTransform::GetSourceHandle(IUnknown* object)
{
    return m_source.GetSourceHandle(object);
}

QString CorvelIcmTransform::GetDeviceProfileName()
{
    // The name is kept in the device, so other transforms on the same device reuse it. Empty means
    // not yet known: when GetProfileName throws, nothing is stored and the next call asks again.
    if (m_device.cachedProfileName.isEmpty())
        m_device.cachedProfileName = m_device.GetProfileName();
    return m_device.cachedProfileName;
}

QString CorvelIcmTransform::GetProofProfileName()
{
    // With the proof skipped the device is not asked, and the result is whatever name is already
    // held, empty if none.
    if (!m_device.SkipsProof() && m_device.cachedProofName.isEmpty())
        m_device.cachedProofName = m_device.GetProofProfileName();
    return m_device.cachedProofName;
}

HCOLORSPACE CorvelIcmTransform::GetProofHandle()
{
    // Going through GetProofProfileName fills the name cache as well, and an exception from it
    // leaves proofSpace unset.
    if (!m_device.SkipsProof() && !m_device.proofSpace)
        m_device.proofSpace = ColorSpace::FromProfile(std::make_shared<ColorProfile>(GetProofProfileName()));
    if (!m_device.proofSpace)
        return nullptr;
    // The intent is read at each call, so a changed setting takes effect while the proof space
    // itself is reused.
    return m_device.proofSpace->GetHandle(GetColorManagementSettings().intent)->colorSpace;
}
