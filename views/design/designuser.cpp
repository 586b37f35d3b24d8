// The design holder of the designer's windows.
#include "views/design/designuser.h"

#include "design/designtemplate.h"

CDesignUser::~CDesignUser() = default;

void CDesignUser::SetDesignProxy(const std::shared_ptr<CDesignProxy>& proxy)
{
    if (CDesignTemplate* old = GetDesign())
        Detach(old);
    m_proxy = proxy;
    if (CDesignTemplate* design = GetDesign())
        design->Advise(this);
}

CDesignTemplate* CDesignUser::GetDesign() const
{
    return m_proxy ? m_proxy->design.get() : nullptr;
}

ComPtr<zorImage::IImage> CDesignUser::GetVersionImage() const
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return {};
    switch (m_proxy->orientation) {
    case OrientationHorizontal:
        return design->GetHorizontalImage(m_proxy->version, true);
    case OrientationVertical:
        return design->GetVerticalImage(m_proxy->version, true);
    default:
        return design->GetVersionImage(m_proxy->version, true);
    }
}

void CDesignUser::FireDesignEvent(Event* event) const
{
    if (CDesignTemplate* design = GetDesign())
        design->FireEvent(event);
}
