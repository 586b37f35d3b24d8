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
#include <cstring>

using namespace zorImage;

namespace {

constexpr std::uint32_t kKeepRotatedWithRest = 0x02;
constexpr std::uint32_t kPlaceBottomUp = 0x04;
constexpr std::uint32_t kNoImageBackground = 0x08;
constexpr std::uint32_t kRelativeHeights = 0x10;
constexpr std::uint32_t kRandomize = 0x20;
constexpr std::uint16_t kGroupType = 0x0010;
// The names' text height as a share of a block's height when the page design does not say.
constexpr double kDefaultNamesScale = 0.1;

TZorFrameSize FrameSizeOf(IImage* image)
{
    TZorFrameSize size;
    engine::Check<IImage>(image->get_Frame(&size));
    return size;
}

Variant NameKey(const QString& name)
{
    return Variant(name);
}

ComPtr<IImage> CloneOf(IImage* image)
{
    ComPtr<IImage> copy;
    engine::Check<IImage>(image->Clone(copy.ReleaseAndGetAddressOf()));
    if (!copy)
        engine::RaiseError(E_POINTER, IID_IImage);
    return copy;
}

QString TagText(IImage* image, const char* name, const QString& fallback)
{
    Variant value;
    BStr key(QString::fromLatin1(name));
    engine::Check<IImage>(image->get_Tag(key.Get(), &value));
    if (value.vt != VT_BSTR)
        return fallback;
    return value.bstrVal ? QString::fromUtf16(reinterpret_cast<const char16_t*>(value.bstrVal), int(SysStringLen(value.bstrVal)))
                         : QString();
}

// The bitmap placement that shows an image in its crop.
BitmapPlacement PlacementOf(const CropScale& crop)
{
    BitmapPlacement placement;
    placement.offsetX = crop.x;
    placement.offsetY = crop.y;
    placement.scale = crop.scale;
    placement.cropToAspect = crop.trimOn ? 1 : 0;
    placement.aspect1 = std::uint32_t(crop.trimX);
    placement.aspect2 = std::uint32_t(crop.trimY);
    return placement;
}

std::int32_t TagUse(IImage* image, std::int32_t fallback)
{
    Variant value;
    BStr key(QStringLiteral("use"));
    engine::Check<IImage>(image->get_Tag(key.Get(), &value));
    if (value.vt == VT_I2)
        return value.iVal;
    if (value.vt == VT_I4)
        return value.lVal;
    return fallback;
}

// The blocks areas below the image that an arrangement is made for: those with an area.
size_t BlocksAreasOf(IImage* image)
{
    size_t areas = 0;
    ComPtr<IImageParseItems> items = ParseImageItems(image, RECT{0, 0, 1, 1});
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = i;
        ComPtr<IUnknown> entry;
        engine::Check<IImageParseItems>(items->Item(at, entry.ReleaseAndGetAddressOf()));
        ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(entry);
        if (!item)
            continue;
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

// Every holder below the image that is not a labeled image.
std::vector<ComPtr<IHolderImage>> HoldersOf(IImage* image)
{
    std::vector<ComPtr<IHolderImage>> holders;
    ComPtr<IImageParseItems> items = ParseImageItems(image, RECT{0, 0, 1, 1});
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = i;
        ComPtr<IUnknown> entry;
        engine::Check<IImageParseItems>(items->Item(at, entry.ReleaseAndGetAddressOf()));
        ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(entry);
        if (!item)
            continue;
        ComPtr<IImage> child;
        engine::Check<IImageParseItem>(item->get_Image(child.ReleaseAndGetAddressOf()));
        if (!child || engine::Query<ILabeledImage>(child))
            continue;
        if (ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(child))
            holders.push_back(holder);
    }
    return holders;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Construction and output pages

CCompositePage::CCompositePage(const DocumentPtr& document, const CTypedObjectID&, const Keys& keys, const QString&, int)
    : CPage(document), m_compositeKey(keys.first), m_versionKey(keys.second)
{
    Construct();
}

CCompositePage::CCompositePage(const DocumentPtr& document, const Keys& keys, const QString& options, int number)
    : CCompositePage(document, CTypedObjectID(), keys, options, number)
{
}

void CCompositePage::Construct()
{
    m_arrangementCache = std::make_unique<ARRANGEMENT_CACHE>(GetDocument());
    m_mainArrangement = std::make_unique<ARRANGEMENT>(m_arrangementCache.get());
    m_memberArrangement = std::make_unique<ARRANGEMENT>(m_arrangementCache.get());
    const DocumentPtr& document = GetDocument();
    if (document.isNull())
        return;
    m_imageViewSets = document->GetImageViewSets();
    CCompositeVersions versions;
    if (!m_compositeKey.isEmpty())
        versions = document->GetComposite(CObjectID(m_compositeKey));
    m_version = versions.Get(m_versionKey);
    m_mainChoice = m_version.MainChoice;
    m_secondChoice = m_version.SecondChoice;
    m_arrangementSeed = m_version.RandomizeSeed;
    ApplyVersionDesigns(m_version);
    LoadObjects(m_version);
    if (m_items.includedFolders.size() == 1)
        m_singleFolderKey = m_items.includedFolders.front().Text();
}

CCompositePage::~CCompositePage()
{
    DiscardParts();
}

void CCompositePage::ApplyVersionDesigns(const CCompositeVersion& version)
{
    const CCompositeDesigns& d = version.Designs;
    if (m_pageDesignKey != d.PageLayout.Text() || m_resizeText != d.PageReSize)
        m_partImages = {};
    if (m_blockDesignKey != d.BlockLayout.Text())
        m_blockImages = {};
    if (m_mainBlockDesignKey != d.MainBlockLayout.Text())
        m_mainBlockImages = {};
    if (m_boardDesignKey != d.BoardLayout.Text())
        m_boardImage.Release();
    m_pageDesignKey = d.PageLayout.Text();
    m_resizeText = d.PageReSize;
    m_blockDesignKey = d.BlockLayout.Text();
    m_mainBlockDesignKey = d.MainBlockLayout.Text();
    m_boardDesignKey = d.BoardLayout.Text();
    m_boardPlace = d.BoardPlace;
    m_keepRotatedWithRest = d.Flags & kKeepRotatedWithRest;
    m_placeBottomUp = d.Flags & kPlaceBottomUp;
    m_noImageBackground = d.Flags & kNoImageBackground;
    m_relativeHeights = d.Flags & kRelativeHeights;
    m_randomize = d.Flags & kRandomize;
    m_rowOptions = version.RowOptions;
    m_overlapX = version.OverlapX;
    m_overlapY = version.OverlapY;
    m_placeHead = 1 - d.PlaceHead;
    m_placeFeet = d.PlaceFeet;
    m_randomizeMaxX = d.RandomizeMaxX;
    m_randomizeMaxY = d.RandomizeMaxY;
    m_prepared = false;
    m_prepareFailed = false;
}

void CCompositePage::LoadObjects(const CCompositeVersion& version)
{
    m_subjectKeys.clear();
    m_placedKeys.clear();
    m_nameOnlyKeys.clear();
    m_nextFeatured = -1;
    m_pageMemberKeys.clear();
    m_labelMap.clear();
    m_memberNumbers.clear();
    m_homeLabels.clear();
    m_labelGroups.clear();
    m_memberChoices.clear();
    const DocumentPtr& document = GetDocument();
    if (m_compositeKey.isEmpty() || document.isNull())
        return;
    m_items = document->GetCompositeObjects(CObjectID(m_compositeKey));
    m_singleFolderKey = m_items.includedFolders.size() == 1 ? m_items.includedFolders.front().Text() : QString();
    // The members, those without any image and those the composite's further object lists name
    // (they take no output page of their own).
    const CompositeMembers composition = document->GetCompositeMembers(CObjectID(m_compositeKey));
    const CompositeIdSet& members = composition.members;
    // One seed numbers the members the same way on every load.
    std::srand(unsigned(m_arrangementSeed));
    for (const CObjectID& subject : members.Keys())
        m_memberNumbers[subject] = std::rand();
    const ObjectIDSet all(members.Keys().begin(), members.Keys().end());
    const bool anyPicturesPose = !version.MainChoice.Pose.split(QLatin1Char('\t'), Qt::SkipEmptyParts).isEmpty();
    for (const CObjectID& subject : document->SortItems(all, version.Sort, nullptr)) {
        m_subjectKeys.append(subject);
        const QString label = m_items.GetName(subject);
        if (!label.isEmpty())
            m_labelMap[label].insert(subject);
        // With a pose list for pictures only a photo in one of its poses pictures a member (the
        // list is read as the page's own photo choice reads it).
        const bool pictured = !composition.membersWithoutImages.count(subject)
            && (!anyPicturesPose || !FindImageByPoses(subject, version.MainChoice.Pose).first.isEmpty());
        // Without a picture: listed by name (0), placed anyway (1) or left out.
        bool featured = pictured;
        if (!pictured && version.Sort.UnmatchedWhat == 0)
            m_nameOnlyKeys.append(subject);
        else if (!pictured && version.Sort.UnmatchedWhat == 1)
            featured = true;
        if (!featured)
            continue;
        m_placedKeys.append(subject);
        const QString home = document->HasSubjectHomeFolder(subject)
            ? document->GetFolderName(document->GetSubjectHomeFolder(subject))
            : QString();
        m_homeLabels[subject] = home;
        m_labelGroups[home].insert(subject);
    }
    ObjectIDSet placed(m_placedKeys.begin(), m_placedKeys.end());
    CObjectIDList ordered;
    CompositeGrouping::Append(OrderSubjects(placed), m_placeBottomUp, ordered);
    m_placedKeys = ordered;
    for (const CObjectID& subject : ordered)
        if (!composition.membersInObjectSet.count(subject))
            m_pageMemberKeys.append(subject);
}

std::array<CObjectIDList, 3> CCompositePage::OrderSubjects(const ObjectIDSet& subjects)
{
    std::array<CObjectIDList, 3> lists;
    const auto split = SplitMembers(subjects);
    for (size_t i = 0; i < lists.size(); ++i) {
        for (const MemberEntry& entry : split[i]) {
            lists[i].append(entry.key);
            m_memberChoices[entry.key] = entry.choice;
        }
    }
    return lists;
}

ObjectIDSet CCompositePage::FindLabelSubjects(const ObjectIDSet& candidates, const QString& label)
{
    ObjectIDSet found;
    auto take = [&](const auto& keys) {
        for (const CObjectID& key : keys)
            if (candidates.count(key))
                found.insert(key);
    };
    const auto group = m_labelGroups.find(label);
    if (group != m_labelGroups.end())
        take(group->second);
    const auto own = m_labelMap.find(label);
    if (own != m_labelMap.end())
        take(own->second);
    const DocumentPtr& document = GetDocument();
    if (document.isNull())
        return found;
    take(m_singleFolderKey.isEmpty() ? document->FindSubjectsByLabel(label)
                                     : document->FindSubjectsByLabelInFolder(label, CObjectID(m_singleFolderKey)));
    for (const CObjectID& folder : m_items.includedFolders)
        take(document->FindSubjectsByLabelInFolder(label, folder));
    return found;
}

namespace {

bool SameChoice(const CCompositeImageChoice& a, const CCompositeImageChoice& b)
{
    return a.Pose.compare(b.Pose, Qt::CaseInsensitive) == 0 && a.View.compare(b.View, Qt::CaseInsensitive) == 0
        && a.Use == b.Use;
}

CCompositeImageChoice ChoiceOf(const CCompositeRowImages& row)
{
    CCompositeImageChoice choice;
    choice.Pose = row.Pose;
    choice.View = row.View;
    choice.Use = row.Use;
    return choice;
}

} // namespace

std::array<std::vector<CCompositePage::MemberEntry>, 3> CCompositePage::SplitMembers(const ObjectIDSet& keys)
{
    using ChoiceMap = std::map<CObjectID, CCompositeImageChoice, ObjectIDOrder>;
    ChoiceMap first, second, rest;
    ObjectIDSet remaining = keys;
    const CCompositeImageChoice firstChoice = ChoiceOf(m_version.TopRow);
    const CCompositeImageChoice secondChoice = ChoiceOf(m_version.BottomRow);
    // A member both labels name belongs to the second group: its label is looked up first.
    const std::pair<const CCompositeRowImages*, ChoiceMap*> groups[] = {{&m_version.BottomRow, &second}, {&m_version.TopRow, &first}};
    for (const auto& [row, map] : groups) {
        if (row->Group.isEmpty())
            continue;
        for (const CObjectID& key : FindLabelSubjects(remaining, row->Group)) {
            (*map)[key] = m_mainChoice;
            remaining.erase(key);
        }
    }
    for (const CObjectID& key : remaining) {
        // The first choice whose poses find the member's photo; the pictures choice otherwise.
        CCompositeImageChoice chosen = m_mainChoice;
        for (const CCompositeImageChoice& choice : {secondChoice, firstChoice, m_mainChoice}) {
            if (!choice.Pose.isEmpty() && !FindImageByPoses(key, choice.Pose).first.isEmpty()) {
                chosen = choice;
                break;
            }
        }
        if (firstChoice.IsSet() && SameChoice(firstChoice, chosen))
            first[key] = chosen;
        else if (secondChoice.IsSet() && SameChoice(secondChoice, chosen))
            second[key] = chosen;
        else
            rest[key] = chosen;
    }
    std::array<std::vector<MemberEntry>, 3> lists;
    if (keys.empty() || GetDocument().isNull())
        return lists;
    for (const CObjectID& key : GetDocument()->SortItems(keys, m_version.Sort, nullptr)) {
        if (const auto r = rest.find(key); r != rest.end())
            lists[2].push_back({key, r->second});
        else if (const auto f = first.find(key); f != first.end())
            lists[0].push_back({key, f->second});
        else if (const auto g = second.find(key); g != second.end())
            lists[1].push_back({key, g->second});
    }
    return lists;
}

QString CCompositePage::GetCompositeName(const CObjectID& composite)
{
    if (GetDocument().isNull() || composite.IsEmpty())
        return QString();
    return GetDocument()->GetCompositeHeader(composite).Description;
}

QString CCompositePage::GetDescription()
{
    const QString name = GetCompositeName(CObjectID(m_compositeKey));
    const DocumentPtr& document = GetDocument();
    if (document.isNull())
        return name;
    if (m_pageObjectType != 0 && !m_pageObjectKey.isEmpty())
        return document->GetObjectDisplayName(GetPageObject()) + QStringLiteral(": ") + name;
    const CObjectID member = SelectedMember();
    if (!member.IsEmpty())
        return name + QStringLiteral(" - ") + document->GetSubjectDisplayName(member);
    return name;
}

QString CCompositePage::GetDesignDescription()
{
    CDesignSet* pages = Set(7);
    if (!pages || !pages->Contains(m_pageDesignKey))
        throw CMyException(E_INVALIDARG, "E_INVALIDARG");
    return pages->GetDescription(m_pageDesignKey);
}

CTypedObjectID CCompositePage::GetOwner()
{
    const CObjectID member = SelectedMember();
    return member.IsEmpty() ? CTypedObjectID() : CTypedObjectID(2, member);
}

int CCompositePage::GetPageCount()
{
    return m_perMemberPages ? int(m_pageMemberKeys.size()) : 1;
}

int CCompositePage::GetCurrentPage()
{
    return m_perMemberPages ? m_currentPage : -1;
}

void CCompositePage::SetCurrentPage(int index)
{
    if (m_preparing) {
        m_pendingPage = index;
        return;
    }
    if ((!m_perMemberPages && index != -1) || index == m_currentPage)
        return;
    // An index that names no member page would select nobody while reporting a member page.
    if (index < -1 || index >= m_pageMemberKeys.size())
        return;
    m_currentPage = index;
    for (auto& [key, part] : m_parts)
        if (part.state > 1)
            part.state = 1;
}

void CCompositePage::SelectPageByObject(const CTypedObjectID& object)
{
    if (object.type != OT_SUBJECT)
        return;
    for (int i = 0; i < m_pageMemberKeys.size(); ++i)
        if (m_pageMemberKeys[i].Text() == object.key.Text()) {
            SetCurrentPage(i);
            return;
        }
}

void CCompositePage::ClearPageObject()
{
    m_pageObjectKey.clear();
    SetCurrentPage(-1);
}

void CCompositePage::SetPageObject(const CTypedObjectID& object)
{
    m_pageObjectType = object.type;
    m_pageObjectKey = object.key.Text();
    SetCurrentPage(-1);
}

bool CCompositePage::IsValid()
{
    if (!EnsurePrepared())
        return false;
    return m_errorText.isEmpty();
}

QByteArray CCompositePage::CacheKeyInput()
{
    QByteArray bytes("compositepage/", 15); // with its terminating zero
    auto text = [&bytes](const QString& value) {
        for (QChar c : value) {
            const quint16 unit = qToLittleEndian(quint16(c.unicode()));
            bytes.append(reinterpret_cast<const char*>(&unit), 2);
        }
    };
    auto number = [&bytes](std::int32_t value) {
        const std::int32_t little = qToLittleEndian(value);
        bytes.append(reinterpret_cast<const char*>(&little), 4);
    };
    text(m_compositeKey);
    bytes.append(',');
    text(m_versionKey);
    bytes.append(',');
    text(m_resizeText);
    bytes.append(',');
    number(IsMemberSelected() ? m_currentPage : -1);
    bytes.append(',');
    // What the page draws: its designs, and each member with the photo and name it is shown with,
    // so a changed member never reuses an old rendering.
    for (const QString& design : {m_pageDesignKey, m_blockDesignKey, m_mainBlockDesignKey, m_boardDesignKey}) {
        text(design);
        bytes.append('/');
    }
    // Every setting of the version (layout options, overlaps, picture choices, scatter, seed, sort)
    // and the page's objects, through the composite record's fingerprint.
    {
        CCompositeRecord record;
        record.Versions.Default() = m_version;
        record.Objects = m_items;
        text(record.GetDigest());
        bytes.append(';');
    }
    // What that fingerprint leaves out but the page draws with.
    auto real = [&bytes](double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        bits = qToLittleEndian(bits);
        bytes.append(reinterpret_cast<const char*>(&bits), 8);
    };
    real(m_version.OverlapX);
    real(m_version.OverlapY);
    real(m_version.Designs.PlaceHead);
    real(m_version.Designs.PlaceFeet);
    real(m_version.Designs.RandomizeMaxX);
    real(m_version.Designs.RandomizeMaxY);
    number(m_version.RandomizeSeed);
    number(m_version.MainChoice.Use);
    number(m_version.SecondChoice.Use);
    for (const CCompositeRowImages* row : {&m_version.TopRow, &m_version.BottomRow}) {
        text(row->Pose);
        bytes.append(',');
        text(row->View);
        bytes.append(',');
        text(row->Group);
        bytes.append(',');
        number(row->Use);
    }
    bytes.append(';');
    const DocumentPtr& document = GetDocument();
    if (document.isNull())
        return bytes;
    // Members share their folders: each folder is read and digested once per key.
    std::map<QString, QByteArray> folderDigests;
    auto folderDigest = [this, &folderDigests](const CObjectID& folder) -> const QByteArray& {
        QByteArray& digest = folderDigests[folder.Text()];
        if (digest.isEmpty()) {
            CMD5 md5;
            HashFolder(md5, folder);
            digest.resize(16);
            md5.Final(reinterpret_cast<BYTE*>(digest.data()));
        }
        return digest;
    };
    for (const CObjectIDList* members : {&m_placedKeys, &m_nameOnlyKeys}) {
        for (const CObjectID& member : *members) {
            text(member.Text());
            bytes.append('/');
            text(document->GetSubjectPrimaryImage(member).Text());
            bytes.append('/');
            text(document->GetSubjectDisplayName(member));
            bytes.append('/');
            // The picture the version's choice shows, and the member's details and folders that
            // the blocks print.
            text(ChooseSubjectImage(member, {m_mainChoice}).image);
            bytes.append('/');
            CMD5 md5;
            HashSubject(md5, member);
            for (const CObjectID& folder : document->GetSubjectAllFolders(member)) {
                const QByteArray& folderBytes = folderDigest(folder);
                md5.Update(folderBytes.constData(), size_t(folderBytes.size()));
            }
            BYTE digest[16];
            md5.Final(digest);
            bytes.append(reinterpret_cast<const char*>(digest), 16);
            bytes.append(',');
        }
        bytes.append(';');
    }
    return bytes;
}

CPage::CacheKey CCompositePage::GetCacheKey()
{
    // One build asks for it per member block: the page does not change meanwhile.
    if (m_buildKey)
        return *m_buildKey;
    const QByteArray bytes = CacheKeyInput();
    CMD5 md5;
    md5.Update(bytes.constData(), size_t(bytes.size()));
    CacheKey key;
    md5.Final(key.data());
    return key;
}

// ---------------------------------------------------------------------------------------------
// Preparation

bool CCompositePage::EnsurePrepared()
{
    if (m_prepared)
        return true;
    // A failed preparation keeps its text until the content changes.
    if (m_prepareFailed)
        return false;
    return Prepare();
}

void CCompositePage::DiscardParts()
{
    for (auto& [key, part] : m_parts)
        for (ComPtr<IHolderImage>& holder : part.holders)
            DetachHolder(holder.Get());
    m_parts.clear();
}

bool CCompositePage::Prepare()
{
    DiscardParts();
    m_prepared = false;
    m_prepareFailed = true;
    m_preparing = true;
    m_mainArrangement->Cancel();
    m_memberArrangement->Cancel();
    // Groups of an earlier preparation may be gone: their arrangements go with them.
    m_groupArrangements.clear();
    try {
        if (!PrepareSteps())
            return false;
    } catch (const CMyException& e) {
        m_errorText = e.Message();
        return false;
    } catch (const _com_error& e) {
        const QString description = e.Description();
        m_errorText = description.isEmpty()
            ? QStringLiteral("The composite's designs could not be read (error 0x%1)").arg(quint32(e.Error()), 8, 16, QLatin1Char('0'))
            : description;
        return false;
    } catch (const std::exception& e) {
        m_errorText = QString::fromLocal8Bit(e.what());
        return false;
    } catch (...) {
        m_errorText = QStringLiteral("The composite page could not be prepared");
        return false;
    }
    m_errorText.clear();
    m_currentPage = -1;
    m_preparing = false;
    if (m_pendingPage != -1) {
        const int pending = m_pendingPage;
        m_pendingPage = -1;
        SetCurrentPage(pending);
    }
    m_prepared = true;
    m_prepareFailed = false;
    return true;
}

bool CCompositePage::PrepareSteps()
{
    ComPtr<IImage> block = GetBlockImage(-1, false);
    if (!block) {
        m_errorText = QStringLiteral("The composite's block design \"%1\" is not in the design library").arg(m_blockDesignKey);
        return false;
    }
    if (m_boardPlace != 0 && !m_boardImage) {
        CDesignSet* boards = Set(9);
        if (!boards || !boards->Contains(m_boardDesignKey)) {
            m_errorText = QStringLiteral("The composite's board design \"%1\" is not in the design library").arg(m_boardDesignKey);
            return false;
        }
        m_boardImage = boards->GetImage(m_boardDesignKey, false);
        if (!m_boardImage) {
            m_errorText = QStringLiteral("The composite's board design \"%1\" has no picture").arg(m_boardDesignKey);
            return false;
        }
    }
    // The page design's first option (its first version's split flag, which the queues read as the
    // same option) asks for one page per member; the design's holders and main block ask for it too
    // in the second pass.
    m_perMemberPages = false;
    if (CDesignSet* pages = Set(7); pages && !m_pageDesignKey.isEmpty() && pages->Contains(m_pageDesignKey))
        m_perMemberPages = pages->IsVersionSplit(m_pageDesignKey, 0);
    m_hasMainBlock = false;
    for (int pass = 0; pass < 2; ++pass) {
        m_requests[size_t(pass)] = CompositeArrangementRequest();
        m_subjectOrders[size_t(pass)].clear();
        ReadBlocksAreas(m_requests[size_t(pass)], pass, m_subjectOrders[size_t(pass)]);
        // Subjects listed by name only take no block.
        const ObjectIDSet placed(m_placedKeys.begin(), m_placedKeys.end());
        CObjectIDList& order = m_subjectOrders[size_t(pass)];
        order.erase(std::remove_if(order.begin(), order.end(), [&placed](const CObjectID& s) { return !placed.count(s); }),
                    order.end());
    }
    const int n = int(m_placedKeys.size());
    const auto budgets = CompositePixelBudgets(n);
    m_memberPixelBudget = budgets.first;
    m_memberHalfPixelBudget = budgets.second;
    m_arrangedBlock = FrameSizeOf(block.Get());
    StartArrangements();
    return true;
}

void CCompositePage::StartArrangements()
{
    const int n = int(m_placedKeys.size());
    // Row type + 1 in the low bits of the row options; the engine counts shapes from 0.
    const int flags = (m_rowOptions & ~0xF) | std::max(0, (m_rowOptions & 0xF) - 1);
    const TZorFrameSize board = m_boardImage ? FrameSizeOf(m_boardImage.Get()) : TZorFrameSize{Parent, 1, 1, 0};
    m_mainArrangement->Start(ArrangementInput(m_requests[0], m_subjectOrders[0]), m_arrangedBlock, n, flags, m_overlapX,
                             m_overlapY, board);
    if (!m_perMemberPages)
        return;
    const ARRANGEMENT::INPUT members = ArrangementInput(m_requests[1], m_subjectOrders[1]);
    m_memberArrangement->Start(members, m_arrangedBlock, m_keepRotatedWithRest ? n : n - 1, flags, m_overlapX, m_overlapY,
                               board);
    if (m_keepRotatedWithRest)
        return;
    // A member of a group leaves its group one block short: each group has its own arrangement.
    for (const auto& [labels, group] : m_requests[1].groups) {
        if (group.id < 0)
            continue;
        std::unique_ptr<ARRANGEMENT>& arrangement = m_groupArrangements[group.id];
        if (!arrangement)
            arrangement = std::make_unique<ARRANGEMENT>(m_arrangementCache.get());
        arrangement->Start(members, m_arrangedBlock, n - 1, flags, m_overlapX, m_overlapY, labels, board);
    }
}

QString CCompositePage::ARRANGEMENT_CACHE::Get(const QString& key)
{
    return m_document ? m_document->GetCompositeArrangement(key) : QString();
}

void CCompositePage::ARRANGEMENT_CACHE::Put(const QString& key, const QString& text)
{
    if (m_document)
        m_document->AddCompositeArrangement(key, text);
}

CDesignSet* CCompositePage::Set(int which)
{
    CDesigns* designs = GetDesigns();
    return designs ? &designs->GetSet(which) : nullptr;
}

void CCompositePage::ReadBlocksAreas(CompositeArrangementRequest& request, int pass, CObjectIDList& order)
{
    const DocumentPtr& document = GetDocument();
    CompositeLabelSources sources;
    sources.subjects = ObjectIDSet(m_subjectKeys.begin(), m_subjectKeys.end());
    sources.pageLabel = [this](const QString& label) -> const ObjectIDSet* {
        auto it = m_labelMap.find(label);
        return it == m_labelMap.end() ? nullptr : &it->second;
    };
    sources.itemsLabel = [this](const QString& label) {
        // The set is a value: its keys live only as long as it does.
        const CObjectIDSharedSet found = m_items.FindByName(label);
        const ObjectIDSet& keys = found.Keys();
        return CObjectIDList(keys.begin(), keys.end());
    };
    sources.documentLabel = [this, document](const QString& label) {
        if (m_items.includedFolders.size() == 1)
            return document->FindSubjectsByLabelInFolder(label, m_items.includedFolders.front());
        return document->FindSubjectsByLabel(label);
    };
    sources.folders = m_items.includedFolders;
    sources.folderLabel = [document](const QString& label, const CObjectID& folder) {
        return document->FindSubjectsByLabelInFolder(label, folder);
    };
    sources.order = [this](const ObjectIDSet& set) { return OrderSubjects(set); };
    CompositeGrouping grouping(sources);

    BlocksAreasPass options;
    options.pass = pass;
    options.placeBottomUp = m_placeBottomUp;
    options.boardPlace = m_boardPlace;
    options.groupType = m_rowOptions & kGroupType;
    options.hasUnfeatured = !m_nameOnlyKeys.isEmpty();
    if (ComPtr<IImage> main = GetMainBlockImage(-1, false))
        options.mainBlockSize = FrameSizeOf(main.Get());
    BlocksAreasFlags flags;
    ReadBlocksAreasOf(GetDesignImage(true, pass == 1, false).Get(), options, grouping, request, order, flags);
    if (flags.perMemberPages)
        m_perMemberPages = true;
    if (flags.hasMainBlock)
        m_hasMainBlock = true;
}

// ---------------------------------------------------------------------------------------------
// The arrangement engine

CCompositePage::ARRANGEMENT::INPUT CCompositePage::ArrangementInput(const CompositeArrangementRequest& request,
                                                                   const CObjectIDList& order)
{
    ARRANGEMENT::INPUT input;
    for (const CompositeArea& area : request.areas) {
        ARRANGEMENT::PART_SPEC part;
        part.frame = area.frame;
        part.align = area.align;
        part.valign = area.valign;
        part.place = area.place;
        part.bottomUp = area.bottomUp ? 1 : 0;
        part.fill = area.fill;
        part.obstacles = area.obstacles;
        part.boardPlace = area.boardPlace;
        part.grouped = area.grouped;
        part.groupingNames = area.labels;
        // The first-row and last-row counts stay 0 for areas read from a design.
        input.parts.push_back(part);
    }
    input.nameSets = request.groupLabels;
    std::map<int, int> counts;
    for (const CObjectID& subject : order) {
        const auto group = request.subjectGroups.find(subject);
        ++counts[group == request.subjectGroups.end() ? -1 : group->second];
    }
    for (const auto& [labels, group] : request.groups) {
        if (labels.empty())
            continue;
        ARRANGEMENT::GroupRequirement requirement;
        requirement.a = group.id;
        requirement.count = counts[group.id];
        requirement.parts.insert(group.areas.begin(), group.areas.end());
        input.groupRequirements[labels] = requirement;
    }
    input.keyPairs = request.areaGroups;
    return input;
}

std::vector<CCompositePage::Placement> CCompositePage::AssignCells(const ARRANGEMENT& arrangement,
                                                                    const CompositeArrangementRequest& request,
                                                                    const CObjectIDList& order, const CObjectID& skip)
{
    std::vector<Placement> placements;
    const std::vector<ARRANGEMENT::PART_RESULT>& results = arrangement.GetResults();
    // The cells of each group's areas, in area order and each area's placing order.
    std::map<int, std::vector<std::pair<int, size_t>>> cells;
    for (const auto& [area, group] : request.areaGroups) {
        if (size_t(area) >= results.size())
            continue;
        // The area's "Fill": 1 the order list from its end, 2 the placing order backwards, 3 the
        // placing order, any other the order list (the cells in reading order).
        const ARRANGEMENT::PART_RESULT& result = results[size_t(area)];
        const size_t k = result.cells.size();
        const int fill = size_t(area) < request.areas.size() ? request.areas[size_t(area)].fill : 0;
        // An order list that does not name every cell once (a damaged stored text) is not used.
        bool listed = result.order.size() == k;
        std::vector<bool> named(k, false);
        for (size_t i = 0; listed && i < k; ++i) {
            const std::int32_t cell = result.order[i];
            listed = cell >= 0 && size_t(cell) < k && !named[size_t(cell)];
            if (listed)
                named[size_t(cell)] = true;
        }
        auto ordered = [&result, listed](size_t i) { return listed ? size_t(result.order[i]) : i; };
        for (size_t v = 0; v < k; ++v) {
            const size_t cell = fill == 1 ? ordered(k - 1 - v) : fill == 2 ? k - 1 - v : fill == 3 ? v : ordered(v);
            cells[group].push_back({area, cell});
        }
    }
    std::map<int, size_t> used;
    ObjectIDSet seen;
    for (const CObjectID& subject : order) {
        if (subject == skip || !seen.insert(subject).second)
            continue;
        const auto found = request.subjectGroups.find(subject);
        int group = found == request.subjectGroups.end() ? -1 : found->second;
        if (!request.groupLabels.count(group))
            group = -1;
        std::vector<std::pair<int, size_t>>& groupCells = cells[group];
        size_t& next = used[group];
        if (next >= groupCells.size()) {
            placements.push_back({subject, -1, TZorFrame{Parent, 0, 0, 1, 1, 0}, false});
            continue;
        }
        const auto [area, index] = groupCells[next++];
        const ARRANGEMENT::PART_RESULT& result = results[size_t(area)];
        TZorFrame frame = result.cells[index];
        // The block keeps its size, centred in its cell.
        if (result.cellSize.units == frame.units) {
            frame.width = result.cellSize.width;
            frame.height = result.cellSize.height;
        }
        placements.push_back({subject, area, frame, false});
    }
    for (size_t area = 0; area < results.size(); ++area)
        if (results[area].hasBoard && !results[area].cells.empty())
            placements.push_back({CObjectID(), int(area), results[area].boardFrame, true});
    return placements;
}

void CCompositePage::FinishArrangements()
{
    m_mainArrangement->Wait();
    if (!m_perMemberPages)
        return;
    m_memberArrangement->Wait();
    for (auto& [group, arrangement] : m_groupArrangements)
        arrangement->Wait();
}

CCompositePage::ARRANGEMENT& CCompositePage::CurrentArrangement()
{
    const CObjectID member = SelectedMember();
    if (member.IsEmpty())
        return *m_mainArrangement;
    if (!m_keepRotatedWithRest) {
        const auto group = m_requests[1].subjectGroups.find(member);
        if (group != m_requests[1].subjectGroups.end()) {
            const auto own = m_groupArrangements.find(group->second);
            if (own != m_groupArrangements.end())
                return *own->second;
        }
    }
    return *m_memberArrangement;
}

std::pair<bool, QString> CCompositePage::GetArrangementState()
{
    std::vector<ARRANGEMENT*> all{m_mainArrangement.get()};
    if (m_perMemberPages) {
        all.push_back(m_memberArrangement.get());
        for (auto& [group, arrangement] : m_groupArrangements)
            all.push_back(arrangement.get());
    }
    bool finished = true;
    for (ARRANGEMENT* a : all)
        finished = a->IsReady() && finished;
    if (!finished)
        return {false, QString()};
    for (ARRANGEMENT* a : all)
        if (!a->Succeeded())
            return {true, a->GetMessage().isEmpty() ? QStringLiteral("The arrangement was cancelled") : a->GetMessage()};
    return {true, QString()};
}

// ---------------------------------------------------------------------------------------------
// Design images, size and cut marks

ComPtr<IImage> CCompositePage::GetDesignImage(bool adjusted, bool perMember, bool alternative)
{
    const size_t slot = size_t(4 * adjusted + 2 * perMember + alternative);
    if (m_partImages[slot])
        return m_partImages[slot];
    CDesignSet* pages = Set(7);
    if (!pages || m_pageDesignKey.isEmpty() || !pages->Contains(m_pageDesignKey))
        return ComPtr<IImage>();
    ComPtr<IImage> image;
    if (!adjusted) {
        // The design library keeps neither a per-member nor an alternative variant of a design:
        // every variant is the design's default composition (the library's second argument is
        // its editable flag, which a page never wants).
        image = pages->GetImage(m_pageDesignKey, false);
    } else {
        ComPtr<IImage> plain = GetDesignImage(false, perMember, alternative);
        const CompositeSizeAdjustment adjustment = GetSizeAdjustment(perMember);
        if (!plain || adjustment.IsIdentity()) {
            image = plain;
        } else {
            image = CloneOf(plain.Get());
            CMD5 md5;
            const GUID id = engine::GetId(plain.Get());
            md5.Update(&id, sizeof id);
            const QByteArray bytes = adjustment.Bytes();
            md5.Update(bytes.constData(), size_t(bytes.size()));
            BYTE digest[16];
            md5.Final(digest);
            engine::PutId(image.Get(), engine::IdOfDigest(digest));
            const CompositeSizeOverride size = ParseCompositeSizeOverride(m_resizeText);
            TZorFrameSize frame = FrameSizeOf(image.Get());
            frame.width = ConvertUnits(size.size.width, size.size.units, frame.units);
            frame.height = ConvertUnits(size.size.height, size.size.units, frame.units);
            frame.reserved = 0;
            engine::Check<IImage>(image->put_Frame(&frame));
            ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(image);
            LONG count = 0;
            if (composite)
                engine::Check<ICompositeImage>(composite->get_Count(&count));
            for (LONG i = 0; i < count; ++i) {
                VARIANT at;
                VariantInit(&at);
                at.vt = VT_I4;
                at.lVal = i;
                TZorFrame child;
                engine::Check<ICompositeImage>(composite->get_ItemFrame(at, &child));
                child = adjustment.Map(child);
                engine::Check<ICompositeImage>(composite->put_ItemFrame(at, &child));
                TZorPlacement placement{};
                engine::Check<ICompositeImage>(composite->get_ItemPlacement(at, &placement));
                if (placement.kind == 1 && placement.reserved != 2) {
                    placement.frame = adjustment.Map(placement.frame);
                    engine::Check<ICompositeImage>(composite->put_ItemPlacement(at, &placement));
                }
            }
        }
    }
    m_partImages[slot] = image;
    return image;
}

ComPtr<IImage> CCompositePage::GetBlockImage(int blockKey, bool variant)
{
    auto& cache = m_blockImages[variant ? 1 : 0];
    const auto found = cache.find(blockKey);
    if (found != cache.end())
        return found->second;
    CDesignSet* blocks = Set(8);
    if (!blocks || m_blockDesignKey.isEmpty() || !blocks->Contains(m_blockDesignKey))
        return ComPtr<IImage>();
    ComPtr<IImage> image = blocks->GetImage(m_blockDesignKey, false);
    cache[blockKey] = image;
    return image;
}

ComPtr<IImage> CCompositePage::GetMainBlockImage(int blockKey, bool variant)
{
    auto& cache = m_mainBlockImages[variant ? 1 : 0];
    const auto found = cache.find(blockKey);
    if (found != cache.end())
        return found->second;
    CDesignSet* blocks = Set(8);
    if (!blocks || m_mainBlockDesignKey.isEmpty() || !blocks->Contains(m_mainBlockDesignKey))
        return ComPtr<IImage>();
    ComPtr<IImage> image = blocks->GetImage(m_mainBlockDesignKey, false);
    cache[blockKey] = image;
    return image;
}

CompositeSizeAdjustment CCompositePage::GetSizeAdjustment(bool perMember)
{
    const CompositeSizeOverride size = ParseCompositeSizeOverride(m_resizeText);
    if (!size.set)
        return CompositeSizeAdjustment();
    ComPtr<IImage> plain = GetDesignImage(false, perMember, false);
    if (!plain)
        return CompositeSizeAdjustment();
    return ComputeSizeAdjustment(FrameSizeOf(plain.Get()), size);
}

DesignSize CCompositePage::GetPageSize()
{
    const CompositeSizeOverride size = ParseCompositeSizeOverride(m_resizeText);
    if (size.set)
        return CompositePageSizeInInches(size.size);
    ComPtr<IImage> plain = GetDesignImage(false, false, false);
    if (!plain)
        return {Inches, 0, 0, 0};
    return CompositePageSizeInInches(DesignSize::FromFrameSize(FrameSizeOf(plain.Get())));
}

CCutMarks CCompositePage::GetCutMarks()
{
    CDesignSet* pages = Set(7);
    if (!pages || m_pageDesignKey.isEmpty() || !pages->Contains(m_pageDesignKey))
        return CCutMarks();
    const CCutMarks marks = pages->GetCutMarks(m_pageDesignKey);
    if (marks.IsEmpty() || m_resizeText.isEmpty())
        return marks;
    return AdjustCutMarks(marks, GetSizeAdjustment(false));
}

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
    ComPtr<IImage> design = GetDesignImage(true, IsMemberSelected(), part.key == 2);
    if (!design)
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 1220);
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
    const CObjectID member = SelectedMember();
    if (member.IsEmpty())
        return 2;
    return std::any_of(m_placedKeys.begin(), m_placedKeys.end(), [&member](const CObjectID& key) { return key.Text() == member.Text(); })
        ? 1
        : 2;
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
    ComPtr<IImageParseItems> items = ParseImageItems(composition.Get(), RECT{0, 0, 1, 1});
    if (!items)
        engine::RaiseError(E_POINTER, IID_IImageParseItems);
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    // The parse lists the elements before any is removed; each goes from its own parent.
    std::vector<std::pair<ComPtr<ICompositeImage>, ComPtr<IImage>>> unused;
    for (LONG i = 0; i < count; ++i) {
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = i;
        ComPtr<IUnknown> entry;
        engine::Check<IImageParseItems>(items->Item(at, entry.ReleaseAndGetAddressOf()));
        ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(entry);
        if (!item)
            engine::RaiseError(E_POINTER, IID_IImageParseItem);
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
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = i;
        ComPtr<IImage> child;
        engine::Check<ICompositeImage>(part.composition->get_Item(at, child.ReleaseAndGetAddressOf()));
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
    const CObjectID member = SelectedMember();
    const size_t which = member.IsEmpty() ? 0 : 1;
    // On a member's page the member stands in the main block and the others take the blocks.
    const CObjectID skip = !member.IsEmpty() && !m_keepRotatedWithRest ? member : CObjectID();
    // The scatter is drawn from the page's seed, so one seed always gives the same page.
    // (Through a seed sequence: every seed, 0 included, starts a sequence of its own.)
    std::seed_seq seeds{std::uint32_t(m_arrangementSeed)};
    std::minstd_rand scatter(seeds);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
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
            const double r1 = unit(scatter);
            const double r2 = unit(scatter);
            frame.cx += frame.width * m_randomizeMaxX * (0.5 - r1);
            frame.cy -= frame.height * m_randomizeMaxY * r2;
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
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = i;
        ComPtr<IImage> child;
        engine::Check<ICompositeImage>(part.composition->get_Item(at, child.ReleaseAndGetAddressOf()));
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
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = i;
        ComPtr<IImage> child;
        engine::Check<ICompositeImage>(part.composition->get_Item(at, child.ReleaseAndGetAddressOf()));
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

CObjectID CCompositePage::SelectedMember() const
{
    if (!m_perMemberPages || m_currentPage < 0 || m_currentPage >= m_pageMemberKeys.size())
        return CObjectID();
    return m_pageMemberKeys[m_currentPage];
}

namespace {

// The holders of a block that ask for the role: "page-bitmap" (also a holder with no request
// tag in a block), "main-bitmap" (also one with no tag in a main block) or "bitmap-area".
CCompositePage::Requests RequestsOf(IImage* block, const QString& role, const QString& untagged)
{
    CCompositePage::Requests requests;
    if (!block)
        return requests;
    for (const ComPtr<IHolderImage>& holder : HoldersOf(block)) {
        ComPtr<IImage> image = engine::Query<IImage>(holder);
        const QString request = TagText(image.Get(), "request", untagged);
        if (request.compare(role, Qt::CaseInsensitive) != 0)
            continue;
        CCompositeImageChoice choice;
        choice.Pose = TagText(image.Get(), "poses", QString());
        choice.View = TagText(image.Get(), "views", QString());
        choice.Use = TagUse(image.Get(), 0);
        requests.emplace(choice, holder);
    }
    return requests;
}

} // namespace

CCompositePage::BlockRecord& CCompositePage::GetBlockRecord(PartRecord& part, const CObjectID& subject)
{
    const auto cached = part.blocks.find(subject);
    if (cached != part.blocks.end())
        return cached->second;
    BlockRecord record;
    const bool alternative = part.key == 2;
    ComPtr<IImage> design = GetBlockImage(-1, alternative);
    if (!design)
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 2635);
    record.block = CloneOf(design.Get());
    {
        CPageItemInfoSource source(this, GetDocument(), subject);
        FillComposition(record.block.Get(), &source, alternative, 0);
    }
    record.pageBitmaps = RequestsOf(record.block.Get(), QStringLiteral("page-bitmap"), QStringLiteral("page-bitmap"));
    record.bitmapAreas = RequestsOf(record.block.Get(), QStringLiteral("bitmap-area"), QStringLiteral("page-bitmap"));
    if (m_hasMainBlock) {
        ComPtr<IImage> main = GetMainBlockImage(-1, alternative);
        if (!main)
            throw CMyException(E_FAIL, "E_FAIL", "compositepage", 2646);
        record.mainBlock = CloneOf(main.Get());
        CPageItemInfoSource source(this, GetDocument(), subject);
        FillComposition(record.mainBlock.Get(), &source, alternative, 0);
        record.mainBitmaps = RequestsOf(record.mainBlock.Get(), QStringLiteral("main-bitmap"), QStringLiteral("main-bitmap"));
    }
    StampBlockKeys(record, subject);
    // A member of a member group is shown with its group's photo.
    const auto memberChoice = m_memberChoices.find(subject);
    const CCompositeImageChoice own =
        memberChoice != m_memberChoices.end() && memberChoice->second.IsSet() ? memberChoice->second : m_mainChoice;
    FillRequests(part, record.pageBitmaps, subject, {own, m_mainChoice}, record);
    for (const auto& request : record.pageBitmaps)
        part.pageBitmapRequests.insert(request.first);
    if (m_hasMainBlock)
        FillRequests(part, record.mainBitmaps, subject, {m_secondChoice, m_mainChoice}, record);
    if (alternative) {
        for (const auto& [request, holder] : record.bitmapAreas) {
            const SubjectImagePick pick = ChooseSubjectImage(subject, {request.IsSet() ? request : m_mainChoice});
            if (pick.image.isEmpty())
                continue;
            m_ownReferences.insert(pick.image);
            const CCompositeImageChoice choice = request.IsSet() ? request : m_mainChoice;
            const CropScale crop = m_relativeHeights
                ? GetHeightScaledViews(pick, choice)
                : GetDocument()->GetImageViewCombined(CObjectID(pick.image), CObjectID(pick.view));
            const BitmapPlacement placement = PlacementOf(crop);
            RegisterHolder(holder.Get(), part.key, pick.image, request.Use, placement, m_noImageBackground ? 1 : 0);
            part.holders.push_back(holder);
        }
    }
    return part.blocks.emplace(subject, std::move(record)).first->second;
}

CropScale CCompositePage::GetHeightScaledViews(const SubjectImagePick& pick, const CCompositeImageChoice& choice)
{
    auto cached = m_pickCache.find(choice);
    if (cached == m_pickCache.end()) {
        QList<QPair<CObjectID, QPair<CObjectID, CObjectID>>> picks;
        for (const CObjectID& subject : m_subjectKeys) {
            const SubjectImagePick each = ChooseSubjectImage(subject, {choice, m_mainChoice});
            picks.append({subject, {CObjectID(each.image), CObjectID(each.view)}});
        }
        cached = m_pickCache.emplace(choice, picks).first;
    }
    return GetDocument()->GetHeightScaledView({m_placeHead, m_placeFeet}, cached->second,
                                              {CObjectID(pick.image), CObjectID(pick.view)});
}

void CCompositePage::FillRequests(PartRecord& part, const Requests& requests, const CObjectID& subject,
                                  const QList<CCompositeImageChoice>& fallback, BlockRecord& record)
{
    for (const auto& [request, holder] : requests) {
        const QList<CCompositeImageChoice> choices = request.IsSet() ? QList<CCompositeImageChoice>{request} : fallback;
        const SubjectImagePick pick = ChooseSubjectImage(subject, choices);
        record.picks[request] = pick;
        if (pick.image.isEmpty())
            continue;
        m_ownReferences.insert(pick.image);
        // part 0 is the progressive part: its holders stay empty until ProcessNextItem loads them.
        if (part.key == 0)
            continue;
        AttachHolderImage(holder.Get(), part.key, PageImageRef{pick.image, pick.view, request.Use}, m_noImageBackground ? 1 : 0);
        part.holders.push_back(holder);
    }
}

void CCompositePage::PlaceBlock(PartRecord& part, const CObjectID& subject, int area, int group, int index,
                                const TZorFrame& frame)
{
    BlockRecord& record = GetBlockRecord(part, subject);
    part.placement[subject] = {index, area};
    const QString name = FormatBlockElementName(group, index);
    part.blockNames[subject] = name;
    // A subject in no area has no frame on the page: its block is kept under its name only.
    if (area < 0) {
        engine::Check<ICompositeImage>(part.composition->put_Item(NameKey(name), record.block.Get()));
        return;
    }
    const TZorPlacement placement{};
    engine::Check<ICompositeImage>(part.composition->Add(NameKey(name), 0, &frame, &placement, record.block.Get()));
    part.nameRows.push_back({frame.cy, frame.cx, name});
}

void CCompositePage::PlaceMainBlocks(PartRecord& part, const CObjectID& subject)
{
    part.placement[subject] = {-1, -1};
    if (!m_hasMainBlock)
        return;
    BlockRecord& record = GetBlockRecord(part, subject);
    for (int k = 0; k < part.mainBlockCount; ++k)
        engine::Check<ICompositeImage>(part.composition->put_Item(NameKey(FormatMainBlockElementName(k)), record.mainBlock.Get()));
}

void CCompositePage::PlaceBoards(PartRecord& part, CInfoSource* source)
{
    CDesignSet* boards = Set(9);
    if (!boards || m_boardDesignKey.isEmpty() || !boards->Contains(m_boardDesignKey))
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 2790);
    ComPtr<IImage> board = boards->GetImage(m_boardDesignKey, false);
    if (!board)
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 2790);
    FillComposition(board.Get(), source, part.key == 2, 0);
    for (int k = 0; k < part.boardCount; ++k)
        engine::Check<ICompositeImage>(part.composition->put_Item(NameKey(FormatBoardElementName(k)), board.Get()));
}

void CCompositePage::PlacePageHolders(PartRecord& part)
{
    ComPtr<ICompositeImage2> named = engine::Query<ICompositeImage2>(part.composition);
    LONG count = 0;
    engine::Check<ICompositeImage>(part.composition->get_Count(&count));
    int number = 0;
    for (LONG i = 0; i < count; ++i) {
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = i;
        ComPtr<IImage> child;
        engine::Check<ICompositeImage>(part.composition->get_Item(at, child.ReleaseAndGetAddressOf()));
        if (!child || engine::Query<ILabeledImage>(child) || engine::Query<imagelib::ICompositeBlocksAreaImage>(child)
            || engine::Query<imagelib::ICompositeMainBlockImage>(child)
            || engine::Query<imagelib::ICompositeFeaturedImage>(child)
            || engine::Query<imagelib::ICompositeUnfeaturedImage>(child))
            continue;
        ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(child);
        if (!holder)
            continue;
        CCompositeImageChoice choice;
        choice.Pose = TagText(child.Get(), "poses", m_secondChoice.Pose);
        choice.View = TagText(child.Get(), "views", m_secondChoice.View);
        choice.Use = TagUse(child.Get(), m_secondChoice.Use);
        auto shared = part.pageHolders.find(choice);
        if (shared == part.pageHolders.end()) {
            ComPtr<IHolderImage> made = engine::Create<IHolderImage>(CLSID_HolderImage);
            if (!made)
                throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "compositepage", 1994);
            StampHolderKey(made.Get(), QStringLiteral("bitmap-holder"), CObjectID(), choice);
            shared = part.pageHolders.emplace(choice, made).first;
        }
        // The part's composition is the build's own copy: its holder shows the shared one.
        engine::Check<IHolderImage>(holder->put_Image(engine::Query<IImage>(shared->second).Get()));
        if (named)
            engine::Check<ICompositeImage2>(named->put_Value(at, NameKey(QStringLiteral("bitmap/%1").arg(number++))));
    }
    for (const auto& [choice, shared] : part.pageHolders) {
        BStr name(FormatBitmapElementName(choice.Pose, choice.View, choice.Use));
        engine::Check<ICompositeImage>(part.composition->PutNamedImage(name.Get(), engine::Query<IImage>(shared).Get()));
    }
}

void CCompositePage::FillPageBitmaps(PartRecord& part, const CObjectID& subject)
{
    BlockRecord& record = GetBlockRecord(part, subject);
    for (const auto& [choice, shared] : part.pageHolders) {
        const auto source = record.pageBitmaps.find(choice);
        if (source != record.pageBitmaps.end()) {
            engine::Check<IHolderImage>(shared->put_Image(engine::Query<IImage>(source->second).Get()));
            continue;
        }
        const SubjectImagePick pick = ChooseSubjectImage(subject, {choice, m_mainChoice});
        if (pick.image.isEmpty())
            continue;
        m_ownReferences.insert(pick.image);
        AttachHolderImage(shared.Get(), part.key, PageImageRef{pick.image, pick.view, choice.Use}, m_noImageBackground ? 1 : 0);
        part.holders.push_back(shared);
    }
    for (const CCompositeImageChoice& request : part.pageBitmapRequests) {
        if (part.pageHolders.count(request))
            continue;
        ComPtr<IImage> element;
        if (FAILED(part.composition->get_Item(NameKey(FormatBitmapElementName(request.Pose, request.View, request.Use)),
                                              element.ReleaseAndGetAddressOf()))
            || !element)
            continue;
        ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(element);
        const auto source = record.pageBitmaps.find(request);
        if (!holder || source == record.pageBitmaps.end())
            continue;
        engine::Check<IHolderImage>(holder->put_Image(engine::Query<IImage>(source->second).Get()));
    }
}

double CCompositePage::GetNamesScale()
{
    ComPtr<IImage> design = GetDesignImage(true, IsMemberSelected(), false);
    if (!design)
        return kDefaultNamesScale;
    Variant value;
    BStr key(QStringLiteral("NamesScale"));
    engine::Check<IImage>(design->get_Tag(key.Get(), &value));
    if (value.vt == VT_EMPTY) {
        // The names take the size of the block's own names, in proportion to the cells.
        const double block = GetBlockTextScale();
        return block > 0 ? block : kDefaultNamesScale;
    }
    Variant number;
    if (FAILED(VariantChangeType(&number, &value, 0, VT_R8)) || !(number.dblVal >= 0))
        return kDefaultNamesScale;
    return number.dblVal;
}

CMD5 CCompositePage::NamesDigest(const CObjectIDList& subjects)
{
    CMD5 digest;
    const CacheKey key = GetCacheKey();
    digest.Update(key.data(), key.size());
    const DocumentPtr& document = GetDocument();
    for (const CObjectID& subject : subjects) {
        if (document.isNull() || !document->SubjectExists(subject)) {
            const quint32 zero = 0;
            digest.Update(&zero, sizeof zero);
            continue;
        }
        for (const auto& [field, value] : document->GetSubjectDetails(subject).Entries()) {
            const QByteArray id = field.Text().toUtf8();
            digest.Update(id.constData(), size_t(id.size()) + 1);
            Variant text;
            if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)) && text.bstrVal) {
                const QByteArray bytes = BstrToQString(text.bstrVal).toUtf8();
                digest.Update(bytes.constData(), size_t(bytes.size()) + 1);
            }
        }
    }
    return digest;
}

namespace {

void FeedText(CMD5& md5, const QString& text)
{
    for (QChar c : text) {
        const quint16 unit = qToLittleEndian(quint16(c.unicode()));
        md5.Update(&unit, sizeof unit);
    }
}

void FeedByte(CMD5& md5, char c) { md5.Update(&c, 1); }

} // namespace

void CCompositePage::StampHolderKey(IUnknown* holder, const QString& name, const CObjectID& member,
                                    const CCompositeImageChoice& choice)
{
    CMD5 md5;
    const CacheKey key = GetCacheKey();
    md5.Update(key.data(), key.size());
    StampHolderKeyFrom(md5, holder, name, member, choice);
}

void CCompositePage::StampHolderKeyFrom(CMD5& md5, IUnknown* holder, const QString& name, const CObjectID& member,
                                        const CCompositeImageChoice& choice)
{
    if (!holder)
        engine::RaiseError(E_POINTER, IID_IHolderImage);
    const QByteArray latin = name.toLatin1();
    md5.Update(latin.constData(), size_t(latin.size()));
    FeedByte(md5, '/');
    FeedText(md5, member.Text());
    FeedByte(md5, '/');
    FeedText(md5, choice.Pose);
    FeedByte(md5, ',');
    FeedText(md5, choice.View);
    FeedByte(md5, '/');
    const std::int32_t use = qToLittleEndian(std::int32_t(choice.Use));
    md5.Update(&use, sizeof use);
    FeedByte(md5, '/');
    // The member's photo for the choice: its image in the pose, else its primary image.
    CObjectID image;
    const DocumentPtr& document = GetDocument();
    if (!member.IsEmpty() && !document.isNull()) {
        if (!choice.Pose.isEmpty())
            image = document->GetSubjectImageByPose(member, choice.Pose);
        if (image.IsEmpty())
            image = document->GetSubjectPrimaryImage(member);
    }
    if (image.IsEmpty()) {
        const std::int32_t none = 0;
        md5.Update(&none, sizeof none);
    } else {
        HashImage(md5, image);
    }
    BYTE digest[16];
    md5.Final(digest);
    engine::PutId(holder, engine::IdOfDigest(digest));
}

void CCompositePage::StampBlockKeys(BlockRecord& record, const CObjectID& subject)
{
    const CacheKey key = GetCacheKey();
    // The member's own data and its folders', so a changed name or folder makes new keys.
    CMD5 member;
    member.Update(key.data(), key.size());
    if (!GetDocument().isNull()) {
        HashSubject(member, subject);
        for (const CObjectID& folder : GetDocument()->GetSubjectAllFolders(subject))
            HashFolder(member, folder);
    }
    const std::pair<IImage*, const char*> blocks[] = {{record.block.Get(), "area-block"}, {record.mainBlock.Get(), "main-block"}};
    for (const auto& [block, name] : blocks) {
        if (!block)
            continue;
        CMD5 md5 = member;
        FeedText(md5, subject.Text());
        FeedByte(md5, '/');
        md5.Update(name, std::strlen(name));
        FeedByte(md5, '/');
        BYTE digest[16];
        md5.Final(digest);
        engine::PutId(block, engine::IdOfDigest(digest));
    }
    const std::pair<const Requests*, const char*> holders[] = {
        {&record.pageBitmaps, "area-block-holder"}, {&record.bitmapAreas, "area-block-holder"}, {&record.mainBitmaps, "main-block-holder"}};
    for (const auto& [requests, name] : holders) {
        for (const auto& [choice, holder] : *requests) {
            CMD5 md5 = member;
            StampHolderKeyFrom(md5, holder.Get(), QString::fromLatin1(name), subject, choice);
        }
    }
}

void CCompositePage::StampElementKey(const CMD5& digest, const char* role, IImage* element)
{
    CMD5 finished = digest;
    finished.Update(role, std::strlen(role));
    BYTE bytes[16];
    finished.Final(bytes);
    engine::PutId(element, engine::IdOfDigest(bytes));
}

CObjectIDList CCompositePage::FeaturedNameLines(const PartRecord& part, int* rows) const
{
    std::map<QString, CObjectID> byElement;
    for (const auto& [subject, placed] : part.placement)
        if (placed.second >= 0)
            byElement[part.blockNames.at(subject)] = subject;
    CObjectIDList lines;
    int count = 0;
    for (size_t i = 0; i < part.nameRows.size(); ++i) {
        const auto subject = byElement.find(part.nameRows[i].element);
        if (subject == byElement.end())
            continue;
        if (count == 0)
            count = 1;
        else if (i > 0 && part.nameRows[i].y != part.nameRows[i - 1].y) {
            lines.append(CObjectID());
            ++count;
        }
        lines.append(subject->second);
    }
    if (rows)
        *rows = count;
    return lines;
}

TZorFrameSize CCompositePage::NamesCellSize(const ARRANGEMENT& pass)
{
    for (const ARRANGEMENT::PART_RESULT& result : pass.GetResults())
        if (!result.cells.empty())
            return result.cellSize;
    return pass.GetResults().empty() ? TZorFrameSize{Parent, 1, 1, 0} : pass.GetResults().front().cellSize;
}

void CCompositePage::PlaceFeaturedNames(const ARRANGEMENT& pass, PartRecord& part)
{
    if (pass.GetResults().empty())
        return;
    const TZorFrameSize cell = NamesCellSize(pass);
    const double scale = GetNamesScale();
    ComPtr<IImage> design = GetBlockImage(-1, false);
    if (!design)
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 3046);
    CDesignTemplate* blocks = BlockTemplate();
    const CMD5 digest = NamesDigest(m_subjectKeys);
    int rows = 0;
    const CObjectIDList lines = FeaturedNameLines(part, &rows);
    for (int k = 0; k < part.featuredCount; ++k) {
        ComPtr<IImage> clone;
        if (blocks)
            clone = engine::Query<IImage>(blocks->GetFeaturedTextImage(design.Get()));
        ComPtr<ITextImage3> text = engine::Query<ITextImage3>(clone);
        if (!text)
            throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "compositepage", 3095);
        StampElementKey(digest, "featured", clone.Get());
        if (scale == 0) {
            engine::Check<ITextImage3>(text->put_FitToFrame(VARIANT_TRUE));
        } else {
            engine::Check<ITextImage3>(text->put_FitToFrame(VARIANT_FALSE));
            engine::Check<ITextImage3>(text->PutSizeUnits(cell.units, cell.height * scale));
            engine::Check<ITextImage3>(text->PutScale(0.85));
        }
        const QString name = FormatFeaturedElementName(k);
        const auto settings = part.namesSettings.find(name);
        const RowNames rowNames(settings == part.namesSettings.end() ? RowNamesSettings() : settings->second);
        const QStringList labels = rowNames.GetNames(rows);
        CMultipleItemsInfoSource source(this, &lines, &labels);
        FillComposition(clone.Get(), &source, part.key == 2, 0);
        engine::Check<ICompositeImage>(part.composition->put_Item(NameKey(name), clone.Get()));
    }
}

void CCompositePage::PlaceUnfeaturedNames(PartRecord& part, const ARRANGEMENT& pass)
{
    if (pass.GetResults().empty())
        return;
    const TZorFrameSize cell = NamesCellSize(pass);
    const double scale = GetNamesScale();
    if (scale == 0)
        return;
    ComPtr<IImage> design = GetBlockImage(-1, false);
    if (!design)
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 2985);
    // A page with no place for the list does not need the block's template.
    if (part.unfeaturedCount == 0)
        return;
    CDesignTemplate* blocks = BlockTemplate();
    ComPtr<IImage> clone;
    if (blocks)
        clone = engine::Query<IImage>(blocks->GetUnfeaturedTextImage(design.Get()));
    ComPtr<ITextImage3> text = engine::Query<ITextImage3>(clone);
    if (!text)
        throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "compositepage", 2990);
    StampElementKey(NamesDigest(m_nameOnlyKeys), "unfeatured", clone.Get());
    engine::Check<ITextImage3>(text->put_FitToFrame(VARIANT_FALSE));
    engine::Check<ITextImage3>(text->PutSizeUnits(cell.units, cell.height * scale));
    engine::Check<ITextImage3>(text->PutScale(0.85));
    const QStringList labels;
    CMultipleItemsInfoSource source(this, &m_nameOnlyKeys, &labels);
    FillComposition(clone.Get(), &source, part.key == 2, 0);
    for (int k = 0; k < part.unfeaturedCount; ++k)
        engine::Check<ICompositeImage>(part.composition->put_Item(NameKey(FormatUnfeaturedElementName(k)), clone.Get()));
}

TZorFrame CCompositePage::GetBlockFrame(const CObjectID& subject)
{
    const TZorFrame unit{Parent, 0, 0, 1, 1, 0};
    try {
        const auto part = m_parts.find(0);
        if (part == m_parts.end() || !part->second.composition)
            return unit;
        const auto placed = part->second.placement.find(subject);
        if (placed == part->second.placement.end() || placed->second.second < 0)
            return unit;
        TZorFrame frame;
        if (FAILED(part->second.composition->get_ItemFrame(NameKey(part->second.blockNames.at(subject)), &frame)))
            return unit;
        return frame;
    } catch (...) {
        return unit;
    }
}

ComPtr<IBitmap> CCompositePage::RenderBlock(const CObjectID& subject, int pageWidth)
{
    if (pageWidth <= 0 || !GetImage(0))
        return ComPtr<IBitmap>();
    const auto part = m_parts.find(0);
    const auto placed = part->second.placement.find(subject);
    if (placed == part->second.placement.end() || placed->second.second < 0)
        return ComPtr<IBitmap>();
    FillFeaturedHolders(subject, m_memberPixelBudget);
    ComPtr<IImage> block;
    if (FAILED(part->second.composition->get_Item(NameKey(part->second.blockNames.at(subject)), block.ReleaseAndGetAddressOf()))
        || !block)
        return ComPtr<IBitmap>();
    // The block at the page's scale: its share of the page's pixels.
    const DesignSize page = GetPageSize();
    if (!(page.width > 0) || !(page.height > 0))
        return ComPtr<IBitmap>();
    const DesignSize relative = RelativeSize(GetBlockFrame(subject), page);
    const int width = std::max(1, int(std::lround(relative.width * pageWidth)));
    const int height = std::max(1, int(std::lround(relative.height * pageWidth * page.height / page.width)));
    return RenderImageToBitmap(GetDocument(), block.Get(), width, height);
}

// ---------------------------------------------------------------------------------------------
// Subject images

std::pair<QString, QString> CCompositePage::FindImageByPoses(const CObjectID& subject, const QString& poses) const
{
    return SubjectImageChooser(GetDocument(), m_imageViewSets).FindImageByPoses(subject, poses);
}

std::pair<QString, QString> CCompositePage::FindView(const QString& views) const
{
    return SubjectImageChooser(GetDocument(), m_imageViewSets).FindView(views);
}

SubjectImagePick CCompositePage::ChooseSubjectImage(const CObjectID& subject, const QList<CCompositeImageChoice>& choices) const
{
    return SubjectImageChooser(GetDocument(), m_imageViewSets).ChooseSubjectImage(subject, choices);
}

ComPtr<IImage> CCompositePage::CreateDraftImage(const QString& key, int parameter, const BitmapPlacement& placement,
                                                bool kindFlag, int budget)
{
    return CreateDraftImageElement(GetDocument(), key, parameter, placement, kindFlag, budget, m_noImageBackground);
}

void CCompositePage::CollectReferences(std::set<QString>& references, std::set<CPage*>&)
{
    if (GetDocument().isNull())
        return;
    CCompositeImageChoiceSet choices;
    auto gather = [&choices](IImage* design, const CCompositeImageChoice& fallback) {
        if (!design)
            return;
        const CCompositeImageChoiceSet found = CollectHolderImageChoices(ParseImageItems(design, RECT{0, 0, 1, 1}).Get(), fallback);
        choices.insert(found.begin(), found.end());
    };
    gather(GetDesignImage(false, false, false).Get(), m_secondChoice);
    gather(GetMainBlockImage(-1, false).Get(), m_secondChoice);
    gather(GetBlockImage(-1, false).Get(), m_mainChoice);
    const ObjectIDSet subjects = GetDocument()->GetCompositeSubjects(CObjectID(m_compositeKey)).Keys();
    for (const CCompositeImageChoice& choice : choices)
        for (const CObjectID& subject : subjects) {
            const SubjectImagePick pick = ChooseSubjectImage(subject, {choice});
            if (!pick.image.isEmpty())
                references.insert(pick.image);
        }
}
