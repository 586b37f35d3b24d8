// The design holder of the designer's windows.
#include "views/design/designuser.h"

#include "design/designtemplate.h"

CDesignUser::~CDesignUser() = default;

// The old design is detached while m_proxy still leads to it; replacing the proxy first would lose
// the way to it and might destroy it. A null proxy leaves this object without a design.
void CDesignUser::SetDesignProxy(const std::shared_ptr<CDesignProxy>& proxy)
{
    if (CDesignTemplate* old = GetDesign())
        Detach(old);
    m_proxy = proxy;
    if (CDesignTemplate* design = GetDesign())
        design->Advise(this);
}

// The pointer is borrowed from the proxy. A non-null result also proves that m_proxy is set, which
// the other methods rely on when they use m_proxy after this check.
CDesignTemplate* CDesignUser::GetDesign() const
{
    return m_proxy ? m_proxy->design.get() : nullptr;
}

// Picks the image for the proxy's version and orientation, or an empty pointer when there is no
// design.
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

// The caller keeps ownership of the event, which is dropped when there is no design.
void CDesignUser::FireDesignEvent(Event* event) const
{
    if (CDesignTemplate* design = GetDesign())
        design->FireEvent(event);
}

bool KindSupportsOrientationVersions(int kind)
{
    return kind == DesignKindCompositePage || kind == DesignKindGroup || kind == DesignKindPackPlate
           || kind == DesignKindPackPlateSized || kind == DesignKindPackage;
}

std::shared_ptr<CDesignProxy> MakeDesignProxy(std::shared_ptr<CDesignTemplate> design)
{
    auto proxy = std::make_shared<CDesignProxy>();
    proxy->design = std::move(design);
    // Reads proxy->design because the parameter has been moved from. A null design starts as
    // OrientationNormal.
    proxy->orientation = proxy->design && proxy->design->IsVersionSplit(0) ? OrientationHorizontal : OrientationNormal;
    return proxy;
}

// Tells whether the current version is split now, whereas AllowsOrientationVersions tells whether
// it may be.
bool CDesignUser::HasOrientationVersions() const
{
    CDesignTemplate* design = GetDesign();
    return design && design->IsVersionSplit(m_proxy->version);
}

bool CDesignUser::AllowsOrientationVersions() const
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return false;
    // Versions 1 to 3 may be split whatever the design's kind; otherwise the kind decides.
    return m_proxy->version >= 1 && m_proxy->version <= 3 ? true : KindSupportsOrientationVersions(design->GetType());
}

// Keeps the rule that an unsplit version has OrientationNormal and a split one never does. A
// vertical view stays vertical when the next version is split too. Callers must have checked that
// there is a design, since m_proxy is used unguarded.
void CDesignUser::AlignOrientation()
{
    const bool split = HasOrientationVersions();
    if (!split)
        m_proxy->orientation = OrientationNormal;
    else if (m_proxy->orientation == OrientationNormal)
        m_proxy->orientation = OrientationHorizontal;
}

// Called last, once the proxy is updated, so that listeners who read it find the new version and
// orientation.
void CDesignUser::VersionChanged()
{
    DesignEditVersionChanged changed;
    FireDesignEvent(&changed);
}

void CDesignUser::SelectVersion(int version)
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    // A missing version 1 to 3 falls back to version 0; other numbers are taken unchecked.
    if (version >= 1 && version <= 3 && !design->HasVersion(version))
        version = 0;
    m_proxy->version = version;
    AlignOrientation();
    VersionChanged();
}

void CDesignUser::SelectOrientation(int orientation)
{
    if (!GetDesign())
        return;
    const bool split = HasOrientationVersions();
    // The request yields to the split state: vertical on an unsplit version becomes normal, and
    // normal on a split one becomes horizontal.
    if (orientation != OrientationNormal)
        m_proxy->orientation = split ? orientation : OrientationNormal;
    else
        m_proxy->orientation = split ? OrientationHorizontal : OrientationNormal;
    VersionChanged();
}

void CDesignUser::MakePreviewVersion()
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    design->AddPreviewVersion();
    // Asks the design whether the version now exists instead of assuming it, and shows version 0
    // if it does not.
    m_proxy->version = design->HasVersion(VersionPreview) ? int(VersionPreview) : 0;
    AlignOrientation();
    VersionChanged();
}

void CDesignUser::MakeCustomerVersion()
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    design->AddCustomerVersion();
    m_proxy->version = design->HasVersion(VersionCustomer) ? int(VersionCustomer) : 0;
    // The new version may be split differently from the one shown before, so the orientation is
    // matched before listeners are told.
    AlignOrientation();
    VersionChanged();
}

void CDesignUser::MakeCustomizeVersion()
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    design->AddCustomizeVersion();
    m_proxy->version = design->HasVersion(VersionCustomize) ? int(VersionCustomize) : 0;
    AlignOrientation();
    VersionChanged();
}

void CDesignUser::DiscardPreviewVersion()
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    design->RemovePreviewVersion();
    // Returns to version 0 whichever version was shown, so the proxy cannot keep pointing at the
    // removed one.
    m_proxy->version = 0;
    AlignOrientation();
    VersionChanged();
}

void CDesignUser::DiscardCustomerVersion()
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    design->RemoveCustomerVersion();
    m_proxy->version = 0;
    AlignOrientation();
    VersionChanged();
}

void CDesignUser::DiscardCustomizeVersion()
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    design->RemoveCustomizeVersion();
    m_proxy->version = 0;
    AlignOrientation();
    VersionChanged();
}

void CDesignUser::SetOrientationVersions()
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    // Packages share one page size between their variants; the others turn the second page.
    design->SplitVersion(m_proxy->version, design->GetType() != DesignKindPackage);
    design->SetDirty();
    // The orientation follows the state after the split, so it stays normal if the version did not
    // become split.
    m_proxy->orientation = HasOrientationVersions() ? OrientationHorizontal : OrientationNormal;
    VersionChanged();
}

void CDesignUser::SetSameVersion()
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    // Joins the current version's two orientations; the split state is then read again to choose
    // the orientation.
    design->JoinVersionVertical(m_proxy->version);
    design->SetDirty();
    m_proxy->orientation = HasOrientationVersions() ? OrientationHorizontal : OrientationNormal;
    VersionChanged();
}

void CDesignUser::SetSameVersionHorizontal()
{
    CDesignTemplate* design = GetDesign();
    if (!design)
        return;
    // Differs from SetSameVersion only in the join it calls.
    design->JoinVersionHorizontal(m_proxy->version);
    design->SetDirty();
    m_proxy->orientation = HasOrientationVersions() ? OrientationHorizontal : OrientationNormal;
    VersionChanged();
}
