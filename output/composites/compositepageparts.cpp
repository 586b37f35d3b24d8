#include "output/composites/compositepage.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "design/designs.h"
#include "design/designset.h"
#include "design/designtemplate.h"
#include "document/thedocument.h"
#include "imagelib/imagelibinterfaces.h"
#include "model/compositerecord.h"
#include "output/composites/compositeelementnames.h"
#include "output/composites/compositepixelbudget.h"
#include "output/composites/holderimagechoices.h"
#include "output/composites/compositetextfitting.h"
#include "model/imagerownames.h"
#include "output/pages/engineops.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/render.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "zorimage/holderimage.h"

#include <QtEndian>
#include <algorithm>
#include <random>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "output/composites/compositepageitems.h"

using namespace zorImage;
using namespace CompositePageItems;

namespace {

// The blocks areas below the image that an arrangement is made for: those with an area.
size_t BlocksAreasOf(IImage* image)
{
    size_t areas = 0;
    for (const ComPtr<IImageParseItem>& item : CompositePageItems::ParsedItemsOf(image, false)) {
        ComPtr<IImage> child;
        engine::Check<IImageParseItem>(item->get_Image(child.ReleaseAndGetAddressOf()));
        if (!child || !engine::Query<imagelib::ICompositeBlocksAreaImage>(child))
            continue;
        TZorFrame frame;
        engine::Check<IImageParseItem>(item->get_Frame(&frame));
        if (frame.width != 0 && frame.height != 0)
            ++areas;
    }
    return areas;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Part images

CCompositePage::PartRecord& CCompositePage::GetPartRecord(int key)
{
    auto found = m_parts.find(key);
    if (found == m_parts.end()) {
        found = m_parts.emplace(key, PartRecord()).first;
        found->second.key = key;
    }
    return found->second;
}

int CCompositePage::GetPartState(int key)
{
    const auto found = m_parts.find(key);
    return found == m_parts.end() ? 0 : found->second.state;
}

ComPtr<IImage> CCompositePage::GetImage(int part)
{
    if (!EnsurePrepared())
        return ComPtr<IImage>();
    return BuildPartImage(GetPartRecord(part), true);
}

// ---------------------------------------------------------------------------------------------
// Stepwise photo loading

bool CCompositePage::IsMemberPage()
{
    return m_perMemberPages && m_currentPage != -1;
}

bool CCompositePage::ProcessNextItem(int* progress)
{
    try {
        const int n = int(m_placedKeys.size());
        if (n == 0 || m_nextFeatured == n)
            return false;
        if (m_nextFeatured == -1) {
            if (progress)
                *progress = 0;
            m_nextFeatured = 0;
            return true;
        }
        // Members whose photos are loaded already or missing are passed over in this call; a
        // member that fails is tried again on the next one.
        while (m_nextFeatured < n && !FillFeaturedHolders(m_placedKeys[m_nextFeatured], m_memberPixelBudget))
            ++m_nextFeatured;
        if (m_nextFeatured == n)
            return false;
        if (progress)
            *progress = m_nextFeatured + 1;
        ++m_nextFeatured;
        return true;
    } catch (...) {
        return false;
    }
}

void CCompositePage::ProcessAllItems()
{
    if (!EnsurePrepared())
        return;
    FinishArrangements();
    if (!GetImage(0))
        return;
    while (ProcessNextItem(nullptr)) {
    }
}

bool CCompositePage::FillFeaturedHolders(const CObjectID& member, int budget)
{
    PartRecord& part = GetPartRecord(0);
    BlockRecord& record = GetBlockRecord(part, member);
    const DocumentPtr& document = GetDocument();
    bool filled = false;
    for (const Requests* requests : {&record.pageBitmaps, &record.mainBitmaps}) {
        for (const auto& [request, holder] : *requests) {
            ComPtr<IImage> shown;
            engine::Check<IHolderImage>(holder->get_Image(shown.ReleaseAndGetAddressOf()));
            if (shown)
                continue;
            const auto picked = record.picks.find(request);
            if (picked == record.picks.end() || picked->second.image.isEmpty())
                continue;
            const SubjectImagePick& pick = picked->second;
            const CObjectID image(pick.image);
            if (!document->ImageExists(image))
                continue;
            const CropScale view = document->GetImageViewCombined(image, CObjectID(pick.view));
            const CCompositeImageChoice choice = request.IsSet() ? request : m_mainChoice;
            const CropScale crop = m_relativeHeights ? GetHeightScaledViews(pick, choice) : view;
            ComPtr<IImage> draft = CreateDraftImage(pick.image, request.Use, PlacementOf(crop), false, budget);
            if (!draft)
                continue;
            if (view.trimOn)
                engine::Check<IImage>(draft->put_Mode(0));
            engine::Check<IHolderImage>(holder->put_Image(draft.Get()));
            filled = true;
        }
    }
    return filled;
}

void CCompositePage::Refresh()
{
    try {
        if (GetPartState(0) == -1 || !EnsurePrepared())
            return;
        BuildPartImage(GetPartRecord(0), false);
    } catch (...) {
    }
}

bool CCompositePage::HasPendingItems()
{
    try {
        if (GetPartState(0) == -1 || !EnsurePrepared())
            return false;
        if (!BuildPartImage(GetPartRecord(0), false))
            return false;
        // A page without featured members has no step to take.
        return !m_placedKeys.isEmpty() && m_nextFeatured != int(m_placedKeys.size());
    } catch (...) {
        return false;
    }
}

bool CCompositePage::IsArranged()
{
    try {
        if (GetPartState(0) == -1 || !EnsurePrepared())
            return false;
        if (!BuildPartImage(GetPartRecord(0), false))
            return false;
        return GetArrangementState().first;
    } catch (...) {
        return false;
    }
}

ComPtr<IImage> CCompositePage::BuildPartImage(PartRecord& part, bool final)
{
    if (!m_prepared) {
        // Preparing discards the part records: the part is looked up again after it.
        const int key = part.key;
        if (!EnsurePrepared())
            return ComPtr<IImage>();
        return BuildPartImage(GetPartRecord(key), final);
    }
    if (part.state == -1)
        return ComPtr<IImage>();
    if (part.state == 2)
        return engine::Query<IImage>(part.composition);
    auto state = GetArrangementState();
    if (!state.first && final) {
        FinishArrangements();
        state = GetArrangementState();
    }
    if (!state.first && !final) {
        if (part.state == 0) {
            BuildDraftPart(part, PartMode());
            part.state = 1;
        }
        ComPtr<IImage> draft = engine::Query<IImage>(part.composition);
        // The draft names the page it stands for but never the finished part's identity, so no
        // cache keyed by identity serves the draft in place of the page.
        const CacheKey key = GetCacheKey();
        CMD5 md5;
        md5.Update(key.data(), key.size());
        md5.Update("/draft", 6);
        BYTE digest[16];
        md5.Final(digest);
        engine::PutId(draft.Get(), engine::IdOfDigest(digest));
        return draft;
    }
    if (!state.second.isEmpty()) {
        part.state = -1;
        m_errorText = state.second;
        return ComPtr<IImage>();
    }
    // The key is made once for the build and the identity it stamps: the page does not change
    // meanwhile.
    const CacheKey key = GetCacheKey();
    m_buildKey = key;
    BuildFinalPart(part);
    part.state = 2;
    ComPtr<IImage> image = engine::Query<IImage>(part.composition);
    engine::PutId(image.Get(), engine::IdOfDigest(key.data()));
    return image;
}

ComPtr<ICompositeImage> CCompositePage::PartComposition(PartRecord& part)
{
    ComPtr<IImage> design = GetDesignImage(true, !FeaturedMember().IsEmpty(), part.key == 2);
    if (!design)
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 1880);
    ComPtr<ICompositeImage> composition = engine::Query<ICompositeImage>(CloneOf(design.Get()));
    if (!composition)
        engine::RaiseError(E_NOINTERFACE, IID_ICompositeImage);
    return composition;
}

int CCompositePage::PartMode() const
{
    if (!m_perMemberPages)
        return 0;
    // A selected member with a block of its own gets the featured-member page; any other selected
    // member is shown on the group page's layout.
    return FeaturedMember().IsEmpty() ? 2 : 1;
}

bool CCompositePage::IsElementUsed(IImage* element, int mode) const
{
    const QString usage = TagText(element, "usage", QString());
    int a = 0, b = 0;
    if (std::sscanf(usage.toLatin1().constData(), "%d/%d", &a, &b) < 2)
        return true;
    if (a == 0 && b == 0)
        return mode == 0 || mode == 1;
    if (a == 0 && b == 1)
        return mode == 0 || mode == 2;
    if (a == 1 && b == 0)
        return !m_nameOnlyKeys.isEmpty();
    if (a == 1 && b == 1)
        return m_nameOnlyKeys.isEmpty();
    return true;
}

void CCompositePage::RemoveUnusedElements(PartRecord& part, int mode)
{
    ComPtr<IImage> composition = engine::Query<IImage>(part.composition);
    // The parse lists the elements before any is removed; each goes from its own parent.
    std::vector<std::pair<ComPtr<ICompositeImage>, ComPtr<IImage>>> unused;
    for (const ComPtr<IImageParseItem>& item : CompositePageItems::ParsedItemsOf(composition.Get(), true)) {
        ComPtr<IImageParseItem> parent;
        engine::Check<IImageParseItem>(item->get_Parent(parent.ReleaseAndGetAddressOf()));
        if (!parent)
            continue;
        ComPtr<IImage> image, owner;
        engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
        engine::Check<IImageParseItem>(parent->get_Image(owner.ReleaseAndGetAddressOf()));
        ComPtr<ICompositeImage> container = engine::Query<ICompositeImage>(owner);
        if (!image || !container)
            continue;
        bool remove = false;
        if (engine::Query<imagelib::ICompositeUnfeaturedImage>(image))
            remove = m_nameOnlyKeys.isEmpty();
        else if (engine::Query<imagelib::ICompositeFeaturedImage>(image))
            remove = m_placedKeys.isEmpty();
        if (!remove)
            remove = !IsElementUsed(image.Get(), mode);
        if (remove)
            unused.emplace_back(container, image);
    }
    for (const auto& [container, image] : unused) {
        VARIANT key;
        VariantInit(&key);
        key.vt = VT_UNKNOWN;
        key.punkVal = image.Get();
        engine::Check<ICompositeImage>(container->Remove(key));
    }
}

void CCompositePage::NameElements(PartRecord& part)
{
    ComPtr<ICompositeImage2> named = engine::Query<ICompositeImage2>(part.composition);
    if (!named)
        engine::RaiseError(E_NOINTERFACE, IID_ICompositeImage2);
    std::map<QString, int> perClass;
    int misc = 0;
    LONG count = 0;
    engine::Check<ICompositeImage>(part.composition->get_Count(&count));
    for (LONG i = 0; i < count;) {
        const VARIANT at = engine::IndexVariant(i);
        ComPtr<IImage> child = engine::ChildAt(part.composition.Get(), i);
        if (engine::Query<imagelib::ISpacerImage>(child)) {
            engine::Check<ICompositeImage>(part.composition->Remove(at));
            engine::Check<ICompositeImage>(part.composition->get_Count(&count));
            continue;
        }
        Variant name, key;
        engine::Check<ICompositeImage2>(named->get_Value(at, &name));
        engine::Check<ICompositeImage2>(named->GetItemKey(at, &key));
        // A child put in under a text key is found by that text already.
        if (name.vt != VT_EMPTY || key.vt == VT_BSTR) {
            ++i;
            continue;
        }
        CLSID clsid{};
        bool hasClass = false;
        if (ComPtr<IImagePersistStream> stream = engine::Query<IImagePersistStream>(child))
            hasClass = SUCCEEDED(stream->GetClassID(&clsid));
        else if (ComPtr<IImagePersist> persist = engine::Query<IImagePersist>(child))
            hasClass = SUCCEEDED(persist->GetClassID(&clsid));
        QString text;
        if (hasClass) {
            const QString id = QString::asprintf("%.8X%.4X%.4X%.2X%.2X%.2X%.2X%.2X%.2X%.2X%.2X", unsigned(clsid.Data1),
                                                 unsigned(clsid.Data2), unsigned(clsid.Data3), clsid.Data4[0], clsid.Data4[1],
                                                 clsid.Data4[2], clsid.Data4[3], clsid.Data4[4], clsid.Data4[5],
                                                 clsid.Data4[6], clsid.Data4[7]);
            text = QStringLiteral("%1/%2").arg(id).arg(perClass[id]++);
        } else {
            text = QStringLiteral("misc/%1").arg(misc++);
        }
        engine::Check<ICompositeImage2>(named->put_Value(at, NameKey(text)));
        ++i;
    }
}

void CCompositePage::ApplyTweaks(PartRecord& part, int mode)
{
    ComPtr<IImage> composition = engine::Query<IImage>(part.composition);
    if (!engine::Query<ICompositeImage2>(composition) || GetDocument().isNull())
        return;
    // Member pages keep adjustments of their own.
    GetDocument()->ApplyCompositeVersionTweaks(CObjectID(m_compositeKey), m_versionKey, mode == 1 ? nullptr : composition.Get(),
                                               mode == 1 ? composition.Get() : nullptr);
}

void CCompositePage::BuildDraftPart(PartRecord& part, int mode)
{
    part.composition = PartComposition(part);
    RemoveUnusedElements(part, mode);
    FillPartFields(part, CObjectID());
    // Until the arrangement ends the page shows its design; on a member's page the design's own
    // holders show the member's draft pictures, resampled to one member's pixel budget.
    const CObjectID member = mode == 1 ? SelectedMember() : CObjectID();
    if (member.IsEmpty() || GetDocument().isNull())
        return;
    ComPtr<IImage> composition = engine::Query<IImage>(part.composition);
    for (const ComPtr<IHolderImage>& holder : HoldersOf(composition.Get())) {
        ComPtr<IImage> image = engine::Query<IImage>(holder);
        CCompositeImageChoice choice;
        choice.Pose = TagText(image.Get(), "poses", QString());
        choice.View = TagText(image.Get(), "views", QString());
        choice.Use = TagUse(image.Get(), 0);
        const SubjectImagePick pick = ChooseSubjectImage(member, {choice.IsSet() ? choice : m_secondChoice, m_mainChoice});
        if (pick.image.isEmpty())
            continue;
        const CropScale view = GetDocument()->GetImageViewCombined(CObjectID(pick.image), CObjectID(pick.view));
        const BitmapPlacement placement = PlacementOf(view);
        ComPtr<IImage> draft = CreateDraftImage(pick.image, choice.Use, placement, false, m_memberPixelBudget);
        if (draft)
            engine::Check<IHolderImage>(holder->put_Image(draft.Get()));
    }
}

void CCompositePage::FillPartFields(PartRecord& part, const CObjectID& member)
{
    ComPtr<IImage> composition = engine::Query<IImage>(part.composition);
    if (member.IsEmpty() || GetDocument().isNull()) {
        FillComposition(composition.Get(), this, part.key == 2, 0);
        return;
    }
    CPageItemInfoSource source(this, GetDocument(), member);
    FillComposition(composition.Get(), &source, part.key == 2, 0);
}

void CCompositePage::BuildFinalPart(PartRecord& part)
{
    // The blocks are made again with empty holders: the photos are loaded anew.
    if (part.key == 0)
        m_nextFeatured = -1;
    m_buildKey = GetCacheKey();
    struct Forget {
        std::optional<CacheKey>& key;
        ~Forget() { key.reset(); }
    } forget{m_buildKey};
    for (ComPtr<IHolderImage>& holder : part.holders)
        DetachHolder(holder.Get());
    part.holders.clear();
    part.placement.clear();
    part.blockNames.clear();
    part.pageHolders.clear();
    part.blocks.clear();
    part.pageBitmapRequests.clear();
    part.nameRows.clear();
    part.composition = PartComposition(part);
    const ARRANGEMENT& pass = CurrentArrangement();
    const int mode = PartMode();
    RemoveUnusedElements(part, mode);
    FillPartFields(part, SelectedMember());
    // The arrangement was made for the design's blocks areas, one result each: an area this part
    // does not use, or a design changed under the arrangement, leaves cells with no area.
    const size_t areas = BlocksAreasOf(engine::Query<IImage>(part.composition).Get());
    if (areas == 0)
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 2014);
    if (areas != pass.GetResults().size())
        throw CMyException(E_UNEXPECTED, "E_UNEXPECTED", "compositepage", 2072);
    NameMarkerElements(part);
    if (mode == 1)
        PlacePageHolders(part);
    NameElements(part);
    ApplyTweaks(part, mode);
    const CObjectID member = FeaturedMember();
    const size_t which = member.IsEmpty() ? 0 : 1;
    // On a member's page the member stands in the main block and the others take the blocks.
    const CObjectID skip = !member.IsEmpty() && !m_keepRotatedWithRest ? member : CObjectID();
    // The scatter is drawn from the page's seed, so one seed always gives the same page.
    // (Through a seed sequence: every seed, 0 included, starts a sequence of its own.)
    std::seed_seq seeds{std::uint32_t(m_arrangementSeed)};
    std::minstd_rand scatter(seeds);
    // Draws of 0 to 32767, as the run-time library's generator gives them.
    std::uniform_int_distribution<int> draw(0, 32767);
    std::map<int, int> counters;
    for (const Placement& placed : AssignCells(pass, m_requests[which], m_subjectOrders[which], skip)) {
        TZorFrame frame = placed.frame;
        if (placed.board) {
            const TZorPlacement placement{};
            engine::Check<ICompositeImage>(part.composition->Add(NameKey(FormatBoardElementName(part.boardCount++)), 0,
                                                                 &frame, &placement, BoardPlaceHolder().Get()));
            continue;
        }
        if (m_randomize && placed.area >= 0) {
            const double r1 = draw(scatter);
            const double r2 = draw(scatter);
            // The half is taken from the draw before the division: the blocks move left by up to the
            // width factor and right by no more than half a step, as the program moves them.
            frame.cx += frame.width * (m_randomizeMaxX * (0.5 - r1) / 32766);
            frame.cy -= frame.height * (m_randomizeMaxY * r2 / 32766);
        }
        // Blocks are numbered per group across the group's areas; a subject left without a cell
        // continues its group's numbering.
        int group = -1;
        if (placed.area >= 0) {
            const auto areaGroup = m_requests[which].areaGroups.find(placed.area);
            group = areaGroup == m_requests[which].areaGroups.end() ? -1 : areaGroup->second;
        } else {
            const auto subjectGroup = m_requests[which].subjectGroups.find(placed.subject);
            if (subjectGroup != m_requests[which].subjectGroups.end() && m_requests[which].groupLabels.count(subjectGroup->second))
                group = subjectGroup->second;
        }
        const int index = counters[group]++;
        PlaceBlock(part, placed.subject, placed.area, group, index, frame);
        // The name rows follow the cells, not the scattered blocks.
        if (placed.area >= 0 && !part.nameRows.empty()) {
            part.nameRows.back().x = placed.frame.cx;
            part.nameRows.back().y = placed.frame.cy;
        }
    }
    if (!member.IsEmpty()) {
        PlaceMainBlocks(part, member);
        FillPageBitmaps(part, member);
    }
    if (part.boardCount > 0) {
        PlaceBoards(part, this);
    }
    std::stable_sort(part.nameRows.begin(), part.nameRows.end(), [](const NameRow& a, const NameRow& b) {
        return a.y != b.y ? a.y < b.y : a.x < b.x;
    });
    PlaceFeaturedNames(pass, part);
    PlaceUnfeaturedNames(part, pass);
    FitTexts(part, m_perMemberPages && !member.IsEmpty() ? *m_memberArrangement : *m_mainArrangement);
    RemoveMarkers(part);
}

// The blocks areas and the main blocks no member took mark places only: the finished part shows
// what was put there.
void CCompositePage::RemoveMarkers(PartRecord& part)
{
    LONG count = 0;
    engine::Check<ICompositeImage>(part.composition->get_Count(&count));
    for (LONG i = count - 1; i >= 0; --i) {
        const VARIANT at = engine::IndexVariant(i);
        ComPtr<IImage> child = engine::ChildAt(part.composition.Get(), i);
        if (engine::Query<imagelib::ICompositeBlocksAreaImage>(child) || engine::Query<imagelib::ICompositeMainBlockImage>(child))
            engine::Check<ICompositeImage>(part.composition->Remove(at));
    }
}

void CCompositePage::FitTexts(PartRecord& part, const ARRANGEMENT& pass)
{
    if (!(m_rowOptions & CCompositeVersion::SameSizeText) || pass.GetResults().empty() || part.blocks.empty())
        return;
    std::vector<ICompositeImage*> blocks;
    std::vector<ComPtr<ICompositeImage>> held;
    for (const auto& [subject, record] : part.blocks) {
        held.push_back(engine::Query<ICompositeImage>(record.block));
        if (!held.back())
            engine::RaiseError(E_POINTER, IID_ICompositeImage);
        blocks.push_back(held.back().Get());
    }
    FitBlockTexts(blocks);
}

double CCompositePage::GetBlockTextScale()
{
    ComPtr<IImage> design = GetBlockImage(-1, false);
    if (!design)
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 2881);
    return BlockTextScale(design.Get());
}

// The design's main block, featured and unfeatured markers in stacking order take the names their
// contents are put under.
void CCompositePage::NameMarkerElements(PartRecord& part)
{
    part.mainBlockCount = 0;
    part.featuredCount = 0;
    part.unfeaturedCount = 0;
    part.boardCount = 0;
    part.namesSettings.clear();
    ComPtr<ICompositeImage2> named = engine::Query<ICompositeImage2>(part.composition);
    LONG count = 0;
    engine::Check<ICompositeImage>(part.composition->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        const VARIANT at = engine::IndexVariant(i);
        ComPtr<IImage> child = engine::ChildAt(part.composition.Get(), i);
        if (!child)
            continue;
        QString name;
        if (engine::Query<imagelib::ICompositeMainBlockImage>(child)) {
            name = FormatMainBlockElementName(part.mainBlockCount++);
        } else if (engine::Query<imagelib::ICompositeFeaturedImage>(child)) {
            name = FormatFeaturedElementName(part.featuredCount++);
            part.namesSettings[name] = ImageRowNames(child.Get()).GetSettings();
        } else if (engine::Query<imagelib::ICompositeUnfeaturedImage>(child)) {
            name = FormatUnfeaturedElementName(part.unfeaturedCount++);
        } else {
            continue;
        }
        if (!named)
            engine::RaiseError(E_NOINTERFACE, IID_ICompositeImage2);
        engine::Check<ICompositeImage2>(named->put_Value(at, NameKey(name)));
    }
}

// What a board's place holds until the board is put there.
ComPtr<IImage> CCompositePage::BoardPlaceHolder()
{
    ComPtr<IImage> empty = engine::Create<IImage>(CLSID_CompositeImage);
    if (!empty)
        engine::RaiseError(E_OUTOFMEMORY, IID_ICompositeImage);
    return empty;
}

// The block design's template, which keeps the texts of the name lists.
CDesignTemplate* CCompositePage::BlockTemplate()
{
    CDesignSet* blocks = Set(8);
    if (!blocks || m_blockDesignKey.isEmpty() || !blocks->Contains(m_blockDesignKey))
        return nullptr;
    m_blockTemplate = blocks->GetDesign(m_blockDesignKey);
    return dynamic_cast<CDesignTemplate*>(m_blockTemplate.get());
}

CObjectID CCompositePage::FeaturedMember() const
{
    const CObjectID member = SelectedMember();
    if (member.IsEmpty())
        return member;
    return std::any_of(m_placedKeys.begin(), m_placedKeys.end(), [&member](const CObjectID& key) { return key.Text() == member.Text(); })
        ? member
        : CObjectID();
}

CObjectID CCompositePage::SelectedMember() const
{
    if (!m_perMemberPages || m_currentPage < 0 || m_currentPage >= m_pageMemberKeys.size())
        return CObjectID();
    return m_pageMemberKeys[m_currentPage];
}
