// CorvelIcmTransform: forwards to the device and the source space, asking each name once.
#include "document/corvelicmtransform.h"

#include "core/colorprofile.h"
#include "core/colorspace.h"
#include "document/colormanagement.h"
#include "document/icmsourcespace.h"

bool CorvelIcmTransform::IsProofOff()
{
    return m_device.SkipsProof();
}

bool CorvelIcmTransform::IsSourceSameAsDevice(IUnknown* object)
{
    const std::shared_ptr<ColorSpace> device = m_device.DeviceSpace();
    return device && m_source.IsSameAs(object, device.get());
}

HCOLORSPACE CorvelIcmTransform::GetSourceHandle(IUnknown* object)
{
    return m_source.GetSourceHandle(object);
}

QString CorvelIcmTransform::GetDeviceProfileName()
{
    if (m_device.cachedProfileName.isEmpty())
        m_device.cachedProfileName = m_device.GetProfileName();
    return m_device.cachedProfileName;
}

QString CorvelIcmTransform::GetProofProfileName()
{
    if (!m_device.SkipsProof() && m_device.cachedProofName.isEmpty())
        m_device.cachedProofName = m_device.GetProofProfileName();
    return m_device.cachedProofName;
}

HCOLORSPACE CorvelIcmTransform::GetProofHandle()
{
    if (!m_device.SkipsProof() && !m_device.proofSpace)
        m_device.proofSpace = ColorSpace::FromProfile(std::make_shared<ColorProfile>(GetProofProfileName()));
    if (!m_device.proofSpace)
        return nullptr;
    return m_device.proofSpace->GetHandle(GetColorManagementSettings().intent)->colorSpace;
}
