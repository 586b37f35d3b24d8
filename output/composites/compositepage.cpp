/*
 * Turns one version of a composite into a page: it loads and orders the members, reads the block
 * areas of the page design, lets the arrangement engine compute cells and hands those cells to the
 * members. Construction takes over the version's design settings before it loads members, because
 * their order depends on them. Preparation waits for the first EnsurePrepared call and reads the
 * areas twice, for the whole page and for a single member's page, before it starts the
 * arrangements. FinishArrangements waits for their results. Design images are cached until their
 * design key, or for the page design also the resize text, changes.
 */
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
#include "output/composites/compositepageitems.h"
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

// The first five masks are tested against the Flags of the version's designs; kGroupType is tested
// against the row options instead.
constexpr std::uint32_t kKeepRotatedWithRest = 0x02;
constexpr std::uint32_t kPlaceBottomUp = 0x04;
constexpr std::uint32_t kNoImageBackground = 0x08;
constexpr std::uint32_t kRelativeHeights = 0x10;
constexpr std::uint32_t kRandomize = 0x20;
constexpr std::uint16_t kGroupType = 0x0010;

} // namespace

using namespace CompositePageItems;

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
    // Both arrangements here, and the group arrangements made later, receive a raw pointer to this
    // cache, so it has to be created before them and to outlive them.
    m_arrangementCache = std::make_unique<ARRANGEMENT_CACHE>(GetDocument());
    m_mainArrangement = std::make_unique<ARRANGEMENT>(m_arrangementCache.get());
    m_memberArrangement = std::make_unique<ARRANGEMENT>(m_arrangementCache.get());
    const DocumentPtr& document = GetDocument();
    // Prepare cancels both arrangements without testing their pointers, so they are created before
    // this early return and exist even on a page without a document.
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
    // The designs go first: LoadObjects ends by ordering the placed members, which reads
    // m_placeBottomUp as set here. The picture choices copied above are needed by then too, since
    // SplitMembers falls back to m_mainChoice.
    ApplyVersionDesigns(m_version);
    LoadObjects(m_version);
    if (m_items.includedFolders.size() == 1)
        m_singleFolderKey = m_items.includedFolders.front().Text();
}

CCompositePage::~CCompositePage()
{
    // Holders are detached here while the page still exists; merely letting the map go would
    // release them without that step.
    DiscardParts();
}

// Takes over the design keys and layout settings of a version. It compares the new keys with the
// stored ones before overwriting them, so that a call that changes one design drops the cached
// images of that design and keeps the others.
void CCompositePage::ApplyVersionDesigns(const CCompositeVersion& version)
{
    const CCompositeDesigns& d = version.Designs;
    // The resize text counts as well as the key, because the cached page images include variants
    // already adjusted to the overridden page size.
    if (m_pageDesignKey != d.PageLayout.Text() || m_resizeText != d.PageReSize)
        m_partImages = {};
    if (m_blockDesignKey != d.BlockLayout.Text())
        m_blockImages = {};
    if (m_mainBlockDesignKey != d.MainBlockLayout.Text())
        m_mainBlockImages = {};
    // PrepareSteps loads the board image again only when this pointer is empty, so a changed board
    // key has to release it.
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
    // The head place is kept as its complement to 1, the feet place as it is: a PlaceHead of 0.25
    // becomes 0.75. CacheKeyInput writes the version's own values, not these members.
    m_placeHead = 1 - d.PlaceHead;
    m_placeFeet = d.PlaceFeet;
    m_randomizeMaxX = d.RandomizeMaxX;
    m_randomizeMaxY = d.RandomizeMaxY;
    // Clearing both flags makes the next EnsurePrepared run a full preparation, also after an
    // earlier failure that would otherwise be remembered.
    m_prepared = false;
    m_prepareFailed = false;
}

// Rebuilds the member lists and lookup maps from the document. The lists and maps cleared at the
// start stay empty when there is no composite key or no document.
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
    // The random numbers are dealt out in the order of these keys, so the same seed gives the same
    // numbers only for the same members in the same order.
    const CompositeIdSet& members = composition.members;
    // One seed numbers the members the same way on every load.
    std::srand(unsigned(m_arrangementSeed));
    for (const CObjectID& subject : members.Keys())
        m_memberNumbers[subject] = std::rand();
    const ObjectIDSet all(members.Keys().begin(), members.Keys().end());
    // The pose list is separated by tabs and empty parts are dropped, so a text holding nothing
    // but tabs counts as no list, and any image then pictures a member.
    const bool anyPicturesPose = !version.MainChoice.Pose.split(QLatin1Char('\t'), Qt::SkipEmptyParts).isEmpty();
    for (const CObjectID& subject : document->SortItems(all, version.Sort, nullptr)) {
        // This list takes each member before any test for a picture. ReadBlocksAreas needs it
        // complete, as labels may name members that end up without a block.
        m_subjectKeys.append(subject);
        // Every member has a page of its own, with or without a photo; those the composite's further
        // object lists bring take none.
        if (!composition.membersInObjectSet.count(subject))
            m_pageMemberKeys.append(subject);
        // Several members may share one name, so a label maps to a set. Members without a name are
        // left out, which keeps an empty label from finding them.
        const QString label = m_items.GetName(subject);
        if (!label.isEmpty())
            m_labelMap[label].insert(subject);
        // With a pose list for pictures only a photo in one of its poses pictures a member (the
        // list is read as the page's own photo choice reads it).
        const bool pictured = !composition.membersWithoutImages.count(subject)
            && (!anyPicturesPose || !FindImageByPoses(subject, version.MainChoice.Pose).first.isEmpty());
        // Without a picture: listed by name (0), placed anyway (1) or left out.
        bool featured = pictured;
        // With UnmatchedWhat 0 a member without a picture goes to the name list and gets no block,
        // with 1 it is placed like a pictured one, and with any other value it enters neither
        // list, though it keeps its own page.
        if (!pictured && version.Sort.UnmatchedWhat == 0)
            m_nameOnlyKeys.append(subject);
        else if (!pictured && version.Sort.UnmatchedWhat == 1)
            featured = true;
        if (!featured)
            continue;
        m_placedKeys.append(subject);
        // A member without a home folder gets an empty label and is grouped under it with the
        // others of that kind.
        const QString home = document->HasSubjectHomeFolder(subject)
            ? document->GetFolderName(document->GetSubjectHomeFolder(subject))
            : QString();
        m_homeLabels[subject] = home;
        m_labelGroups[home].insert(subject);
    }
    // The final order is worked out after the loop because OrderSubjects looks up row groups
    // through m_labelMap and m_labelGroups, which are complete only now. Until here m_placedKeys
    // is in plain sort order.
    ObjectIDSet placed(m_placedKeys.begin(), m_placedKeys.end());
    CObjectIDList ordered;
    CompositeGrouping::Append(OrderSubjects(placed), m_placeBottomUp, ordered);
    m_placedKeys = ordered;
}

// Returns the members as three lists: 0 for the top row's group, 1 for the bottom row's, 2 for the
// rest. As a side effect it records the picture choice of each member in m_memberChoices, and a
// later call for the same member overwrites that entry.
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

// Collects the candidates a label stands for, from several sources: the home folder names, the
// members' own names, and the document's label search. The result is a union, so a member found by
// more than one source still appears once.
ObjectIDSet CCompositePage::FindLabelSubjects(const ObjectIDSet& candidates, const QString& label)
{
    ObjectIDSet found;
    // Every source passes through this filter, so subjects the document finds outside the
    // candidates do not get in.
    auto take = [&](const auto& keys) {
        for (const CObjectID& key : keys)
            if (candidates.count(key))
                found.insert(key);
    };
    // The maps are searched with find rather than the index operator, which would add an empty
    // entry for each unknown label.
    const auto group = m_labelGroups.find(label);
    if (group != m_labelGroups.end())
        take(group->second);
    const auto own = m_labelMap.find(label);
    if (own != m_labelMap.end())
        take(own->second);
    const DocumentPtr& document = GetDocument();
    // The two maps above need no document, so their matches are still returned when there is none.
    if (document.isNull())
        return found;
    // A composite with exactly one included folder limits the search to that folder; with none or
    // several the whole document is searched, and the folders are then searched one by one as
    // well.
    take(m_singleFolderKey.isEmpty() ? document->FindSubjectsByLabel(label)
                                     : document->FindSubjectsByLabelInFolder(label, CObjectID(m_singleFolderKey)));
    for (const CObjectID& folder : m_items.includedFolders)
        take(document->FindSubjectsByLabelInFolder(label, folder));
    return found;
}

namespace {

// Poses and views match without regard to case, while Use has to be equal. SplitMembers uses this
// to tell which row a chosen picture belongs to.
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

// Divides members between the top row, the bottom row and the rest. Members named by a row's group
// label are taken out first; the others follow the picture choice that finds a photo of them. Each
// of the three lists keeps the sort order of the version.
std::array<std::vector<CCompositePage::MemberEntry>, 3> CCompositePage::SplitMembers(const ObjectIDSet& keys)
{
    using ChoiceMap = std::map<CObjectID, CCompositeImageChoice, ObjectIDOrder>;
    ChoiceMap first, second, rest;
    // Members claimed by a group label are erased from this copy, so the second label looked up
    // and the picture test below see just the members still free.
    ObjectIDSet remaining = keys;
    const CCompositeImageChoice firstChoice = ChoiceOf(m_version.TopRow);
    const CCompositeImageChoice secondChoice = ChoiceOf(m_version.BottomRow);
    // A member both labels name belongs to the second group: its label is looked up first.
    const std::pair<const CCompositeRowImages*, ChoiceMap*> groups[] = {{&m_version.BottomRow, &second}, {&m_version.TopRow, &first}};
    for (const auto& [row, map] : groups) {
        if (row->Group.isEmpty())
            continue;
        // The lookup returns a set of its own, so erasing from remaining inside the loop does not
        // disturb the iteration. These members get the main choice, not the choice of the row they
        // are put in.
        for (const CObjectID& key : FindLabelSubjects(remaining, row->Group)) {
            (*map)[key] = m_mainChoice;
            remaining.erase(key);
        }
    }
    for (const CObjectID& key : remaining) {
        // The first choice whose poses find the member's photo; the pictures choice otherwise.
        CCompositeImageChoice chosen = m_mainChoice;
        // The order decides between several matches: a member with photos in the poses of both
        // rows gets the bottom row's choice. A choice with an empty pose list is passed over, and
        // if nothing matches the main choice stays.
        for (const CCompositeImageChoice& choice : {secondChoice, firstChoice, m_mainChoice}) {
            if (!choice.Pose.isEmpty() && !FindImageByPoses(key, choice.Pose).first.isEmpty()) {
                chosen = choice;
                break;
            }
        }
        // The choices are compared by content, so when both rows have the same choice the member
        // goes to the top row. A main choice equal to a set row choice also leads to that row.
        if (firstChoice.IsSet() && SameChoice(firstChoice, chosen))
            first[key] = chosen;
        else if (secondChoice.IsSet() && SameChoice(secondChoice, chosen))
            second[key] = chosen;
        else
            rest[key] = chosen;
    }
    std::array<std::vector<MemberEntry>, 3> lists;
    // An empty result is returned before sorting, because the document does the sorting and may be
    // absent.
    if (keys.empty() || GetDocument().isNull())
        return lists;
    // The maps are ordered by key, not by the version's sort, so the members are sorted here once
    // and spread over the lists in that sequence.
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

// Gives an empty name without a document or composite, so callers can append to the result without
// a test of their own.
QString CCompositePage::GetCompositeName(const CObjectID& composite)
{
    if (GetDocument().isNull() || composite.IsEmpty())
        return QString();
    return GetDocument()->GetCompositeHeader(composite).Description;
}

// A page object takes precedence over the selected member, and the two read differently: the
// object's name comes before the composite's after a colon, the member's name behind it after a
// dash. With neither, the composite's name stands alone.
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

// Unlike the image getters, which return an empty pointer, this throws E_INVALIDARG when the page
// design is not in its set, so callers have to be ready for the exception.
QString CCompositePage::GetDesignDescription()
{
    CDesignSet* pages = Set(7);
    if (!pages || !pages->Contains(m_pageDesignKey))
        throw CMyException(E_INVALIDARG, "E_INVALIDARG");
    return pages->GetDescription(m_pageDesignKey);
}

// A page showing the whole composite has no owner and gives an empty typed key.
CTypedObjectID CCompositePage::GetOwner()
{
    const CObjectID member = SelectedMember();
    return member.IsEmpty() ? CTypedObjectID() : CTypedObjectID(2, member);
}

// The whole page counts as one. With per-member pages the count covers the member pages alone, so
// 12 page members give 12, and members without a picture are included. PrepareSteps settles which
// case applies.
int CCompositePage::GetPageCount()
{
    return m_perMemberPages ? int(m_pageMemberKeys.size()) : 1;
}

// The index refers to m_pageMemberKeys; -1 stands for the page of the whole composite.
int CCompositePage::GetCurrentPage()
{
    return m_perMemberPages ? m_currentPage : -1;
}

// Selects a member page by its index, or the whole page by -1. A request that does not fit the
// page is ignored without an error.
void CCompositePage::SetCurrentPage(int index)
{
    // Whether there are member pages is not settled while preparation runs, so the request is kept
    // and Prepare repeats it at its end. A later request replaces an earlier one.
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
    // The parts stay in the map with their holders. A part whose state is above 1 falls back to 1,
    // and those at 0 or 1 keep their state.
    for (auto& [key, part] : m_parts)
        if (part.state > 1)
            part.state = 1;
}

// Looks the subject up by its key text. Objects of another type, and subjects without a page of
// their own, leave the current page as it is.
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

// The object type is left standing, which is enough: GetDescription requires a type and a key, so
// an empty key alone ends the page object's effect.
void CCompositePage::ClearPageObject()
{
    m_pageObjectKey.clear();
    SetCurrentPage(-1);
}

// A page object and a member page exclude each other here, so the selection goes back to the whole
// page.
void CCompositePage::SetPageObject(const CTypedObjectID& object)
{
    m_pageObjectType = object.type;
    m_pageObjectKey = object.key.Text();
    SetCurrentPage(-1);
}

// This is more than a query: the first call prepares the page, which loads designs and starts the
// arrangements.
bool CCompositePage::IsValid()
{
    if (!EnsurePrepared())
        return false;
    return m_errorText.isEmpty();
}

// Writes everything that affects the rendering into one byte string, which GetCacheKey digests.
// Numbers and UTF-16 units go in little-endian order, so the bytes do not depend on the machine. A
// new setting that changes the picture has to be covered here, or an old rendering would be
// reused.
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
    // The index is written only while a member is selected; otherwise -1 goes in, so the whole
    // page has a single key.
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
        // The value's bits are copied instead of a printed form, so even the smallest change of an
        // overlap or place changes the key.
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
        // The index operator adds an empty digest for a new folder, and emptiness means not yet
        // computed. The returned reference stays valid when more folders are added, because
        // std::map does not move its entries.
        QByteArray& digest = folderDigests[folder.Text()];
        if (digest.isEmpty()) {
            CMD5 md5;
            HashFolder(md5, folder);
            digest.resize(16);
            md5.Final(reinterpret_cast<BYTE*>(digest.data()));
        }
        return digest;
    };
    // The two lists are closed by separate semicolons, so a member that moves from the placed list
    // to the name list changes the key even if nothing else about it does.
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
            // The folder digests go into the member's own digest, so a change in any of its
            // folders changes the key of each page that shows the member.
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
    // Without a stored build key this walks through all listed members and their folders on each
    // call, so repeated calls are costly on a large composite.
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
    // ApplyVersionDesigns clears this flag and the failure flag together, which is how a change of
    // settings brings the page back to Prepare.
    if (m_prepared)
        return true;
    // A failed preparation keeps its text until the content changes.
    if (m_prepareFailed)
        return false;
    return Prepare();
}

// Holders are reference counted and may outlive their entry in the map, so each is detached from
// the page before the entries are cleared.
void CCompositePage::DiscardParts()
{
    for (auto& [key, part] : m_parts)
        for (ComPtr<IHolderImage>& holder : part.holders)
            DetachHolder(holder.Get());
    m_parts.clear();
}

// Runs PrepareSteps and turns any exception into a text in m_errorText, so callers see a plain
// true or false. Parts and arrangements of the previous preparation are dropped first, since they
// rest on the old areas.
bool CCompositePage::Prepare()
{
    DiscardParts();
    m_prepared = false;
    // Failure is assumed from the start, so each early return leaves the flag set, and only the
    // end of the successful path clears it.
    m_prepareFailed = true;
    m_preparing = true;
    // Running arrangements are cancelled before the requests they were started for are rebuilt.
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
        // A COM error without a description is reported by its code as eight hexadecimal digits,
        // padded with zeros: E_INVALIDARG gives 0x80070057.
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
    // IsValid takes an empty text for success, so a message from an earlier failure has to go.
    m_errorText.clear();
    // The preparing flag is cleared before the pending page is applied, since SetCurrentPage would
    // otherwise just store the request again. Starting from -1 makes a pending index count as a
    // change.
    m_currentPage = -1;
    m_preparing = false;
    if (m_pendingPage != -1) {
        // The stored request is cleared before it is applied. It then passes the usual checks of
        // SetCurrentPage, which by now knows the kind of page, so an index that no longer fits is
        // dropped.
        const int pending = m_pendingPage;
        m_pendingPage = -1;
        SetCurrentPage(pending);
    }
    m_prepared = true;
    m_prepareFailed = false;
    return true;
}

// Checks that the needed designs exist, reads the areas for both kinds of page and starts the
// arrangements. When it returns false it has set m_errorText itself.
bool CCompositePage::PrepareSteps()
{
    // The member block is required, as its frame size is what the arrangements lay out. The main
    // block is optional and its absence is no error.
    ComPtr<IImage> block = GetBlockImage(-1, false);
    if (!block) {
        m_errorText = QStringLiteral("The composite's block design \"%1\" is not in the design library").arg(m_blockDesignKey);
        return false;
    }
    // A board place of 0 means that no board is drawn, so a missing board design matters only for
    // other values. A board image loaded by an earlier preparation is used again.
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
    // ReadBlocksAreas can raise this flag and m_perMemberPages but not lower them, so both are
    // reset before the passes; one pass that asks is enough.
    m_hasMainBlock = false;
    // Pass 0 reads the design for the whole page and pass 1 for a member's page. The index also
    // selects the request and order list that StartArrangements uses.
    for (int pass = 0; pass < 2; ++pass) {
        m_requests[size_t(pass)] = CompositeArrangementRequest();
        m_subjectOrders[size_t(pass)].clear();
        ReadBlocksAreas(m_requests[size_t(pass)], pass, m_subjectOrders[size_t(pass)]);
        // Subjects listed by name only take no block.
        const ObjectIDSet placed(m_placedKeys.begin(), m_placedKeys.end());
        // Removal keeps the sequence of the remaining subjects. It has to precede the
        // arrangements, because ArrangementInput counts the blocks of each group from this list.
        CObjectIDList& order = m_subjectOrders[size_t(pass)];
        order.erase(std::remove_if(order.begin(), order.end(), [&placed](const CObjectID& s) { return !placed.count(s); }),
                    order.end());
    }
    const int n = int(m_placedKeys.size());
    const auto budgets = CompositePixelBudgets(n);
    m_memberPixelBudget = budgets.first;
    m_memberHalfPixelBudget = budgets.second;
    m_arrangedBlock = FrameSizeOf(block.Get());
    // This comes last, as it reads both requests, both orders, the block size and the final value
    // of m_perMemberPages.
    StartArrangements();
    return true;
}

// Starts one arrangement for the whole page and, if members have pages, those for the member
// pages. The row type is lowered by one while the other option bits stay: 0x13 becomes 0x12, and
// 0x10 stays 0x10 because the type does not go below 0.
void CCompositePage::StartArrangements()
{
    const int n = int(m_placedKeys.size());
    // Row type + 1 in the low bits of the row options; the engine counts shapes from 0.
    const int flags = (m_rowOptions & ~0xF) | std::max(0, (m_rowOptions & 0xF) - 1);
    // Without a board image a frame of 1 by 1 in parent units is passed in its place.
    const TZorFrameSize board = m_boardImage ? FrameSizeOf(m_boardImage.Get()) : TZorFrameSize{Parent, 1, 1, 0};
    m_mainArrangement->Start(ArrangementInput(m_requests[0], m_subjectOrders[0]), m_arrangedBlock, n, flags, m_overlapX,
                             m_overlapY, board);
    if (!m_perMemberPages)
        return;
    const ARRANGEMENT::INPUT members = ArrangementInput(m_requests[1], m_subjectOrders[1]);
    // On a member's page the featured member usually leaves the blocks, so of 24 placed members 23
    // are arranged; when it is kept with the rest, all 24 are. In that case no group loses a block
    // either, and one arrangement serves every member page.
    m_memberArrangement->Start(members, m_arrangedBlock, m_keepRotatedWithRest ? n : n - 1, flags, m_overlapX, m_overlapY,
                               board);
    if (m_keepRotatedWithRest)
        return;
    // A member of a group leaves its group one block short: each group has its own arrangement.
    for (const auto& [labels, group] : m_requests[1].groups) {
        // A negative number marks the blocks of no group, which the shared member arrangement
        // covers.
        if (group.id < 0)
            continue;
        // The index operator adds an empty pointer for a new group number, and the arrangement is
        // created on that first use.
        std::unique_ptr<ARRANGEMENT>& arrangement = m_groupArrangements[group.id];
        if (!arrangement)
            arrangement = std::make_unique<ARRANGEMENT>(m_arrangementCache.get());
        arrangement->Start(members, m_arrangedBlock, n - 1, flags, m_overlapX, m_overlapY, labels, board);
    }
}

// A cache without a document finds nothing and returns an empty text; Put then stores nothing.
// Arrangements therefore need no document of their own.
QString CCompositePage::ARRANGEMENT_CACHE::Get(const QString& key)
{
    return m_document ? m_document->GetCompositeArrangement(key) : QString();
}

void CCompositePage::ARRANGEMENT_CACHE::Put(const QString& key, const QString& text)
{
    if (m_document)
        m_document->AddCompositeArrangement(key, text);
}

// The number selects a design set: 7 holds the page designs, 8 the designs of both blocks and main
// blocks, 9 the boards. The result is null when the page has no designs, so callers test it before
// use.
CDesignSet* CCompositePage::Set(int which)
{
    CDesigns* designs = GetDesigns();
    return designs ? &designs->GetSet(which) : nullptr;
}

// Reads the block areas of one pass from the page design into the request and order. The label
// lookups are passed as functions, so the grouping code can resolve names without knowing the
// page.
void CCompositePage::ReadBlocksAreas(CompositeArrangementRequest& request, int pass, CObjectIDList& order)
{
    const DocumentPtr& document = GetDocument();
    CompositeLabelSources sources;
    sources.subjects = ObjectIDSet(m_subjectKeys.begin(), m_subjectKeys.end());
    // The pointer returned leads into m_labelMap itself, so it holds only while that map is
    // unchanged; null means that no member has the name.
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
    // As in FindLabelSubjects, a single included folder narrows the search to that folder, and
    // otherwise the whole document is searched.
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
    // Without a main block design the size keeps its default from the options.
    if (ComPtr<IImage> main = GetMainBlockImage(-1, false))
        options.mainBlockSize = FrameSizeOf(main.Get());
    BlocksAreasFlags flags;
    // The adjusted design is read, so the area frames already match an overridden page size. The
    // second argument selects the variant for member pages in pass 1.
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
    // Parts are added one for each area in the same sequence, so an area's index also finds its
    // part and later its result. The area numbers in areaGroups and in the group requirements rely
    // on this.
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
    // Counts the blocks each group needs. With ten subjects of which six belong to group 0, entry
    // 0 becomes 6 and entry -1, for subjects of no group, becomes 4.
    std::map<int, int> counts;
    for (const CObjectID& subject : order) {
        const auto group = request.subjectGroups.find(subject);
        ++counts[group == request.subjectGroups.end() ? -1 : group->second];
    }
    for (const auto& [labels, group] : request.groups) {
        // An entry without labels stands for no group, so the engine gets no requirement for it.
        if (labels.empty())
            continue;
        ARRANGEMENT::GroupRequirement requirement;
        requirement.a = group.id;
        // A group that no ordered subject belongs to gets 0 here, as the index operator adds a
        // zero entry.
        requirement.count = counts[group.id];
        requirement.parts.insert(group.areas.begin(), group.areas.end());
        input.groupRequirements[labels] = requirement;
    }
    input.keyPairs = request.areaGroups;
    return input;
}

// Matches subjects to arranged cells. It first lists the cells of each group over all its areas,
// then deals them out in subject order, and finally adds the boards. The skipped subject takes no
// cell, so those after it move up.
std::vector<CCompositePage::Placement> CCompositePage::AssignCells(const ARRANGEMENT& arrangement,
                                                                    const CompositeArrangementRequest& request,
                                                                    const CObjectIDList& order, const CObjectID& skip)
{
    std::vector<Placement> placements;
    const std::vector<ARRANGEMENT::PART_RESULT>& results = arrangement.GetResults();
    // The cells of each group's areas, in area order and each area's placing order.
    std::map<int, std::vector<std::pair<int, size_t>>> cells;
    for (const auto& [area, group] : request.areaGroups) {
        // The engine may have returned fewer results than there are areas, for instance none, and
        // areas beyond them contribute no cells.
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
        // The order list is accepted only if it names each cell from 0 to k - 1 exactly once. For
        // three cells, 2,0,1 passes, while 0,2,2 fails at the repeated 2 and the cells are then
        // taken by plain index.
        for (size_t i = 0; listed && i < k; ++i) {
            const std::int32_t cell = result.order[i];
            listed = cell >= 0 && size_t(cell) < k && !named[size_t(cell)];
            if (listed)
                named[size_t(cell)] = true;
        }
        auto ordered = [&result, listed](size_t i) { return listed ? size_t(result.order[i]) : i; };
        for (size_t v = 0; v < k; ++v) {
            // With three cells and the order list 2,0,1, fill 1 gives 1,0,2, fill 2 gives 2,1,0,
            // fill 3 gives 0,1,2 and any other value gives 2,0,1.
            const size_t cell = fill == 1 ? ordered(k - 1 - v) : fill == 2 ? k - 1 - v : fill == 3 ? v : ordered(v);
            cells[group].push_back({area, cell});
        }
    }
    std::map<int, size_t> used;
    ObjectIDSet seen;
    for (const CObjectID& subject : order) {
        // A subject listed twice gets one block, at its first position in the order.
        if (subject == skip || !seen.insert(subject).second)
            continue;
        const auto found = request.subjectGroups.find(subject);
        // A subject whose group has no entry among the request's labels is treated as belonging to
        // no group and takes its cell from there.
        int group = found == request.subjectGroups.end() ? -1 : found->second;
        if (!request.groupLabels.count(group))
            group = -1;
        std::vector<std::pair<int, size_t>>& groupCells = cells[group];
        size_t& next = used[group];
        // When a group has run out of cells the subject still gets an entry, with area -1 and a
        // stand-alone frame, so callers can tell that it has no place.
        if (next >= groupCells.size()) {
            placements.push_back({subject, -1, TZorFrame{Parent, 0, 0, 1, 1, 0}, false});
            continue;
        }
        // next refers to the group's counter, so each group moves through its cells independently
        // of the others.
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
    // Boards follow the blocks in the result, with an empty subject and the last field set to
    // true. An area without cells gets no board.
    for (size_t area = 0; area < results.size(); ++area)
        if (results[area].hasBoard && !results[area].cells.empty())
            placements.push_back({CObjectID(), int(area), results[area].boardFrame, true});
    return placements;
}

// Blocks until the started arrangements are done. The member and group arrangements are waited for
// only when the page has member pages, as they are not started otherwise.
void CCompositePage::FinishArrangements()
{
    m_mainArrangement->Wait();
    if (!m_perMemberPages)
        return;
    m_memberArrangement->Wait();
    for (auto& [group, arrangement] : m_groupArrangements)
        arrangement->Wait();
}

// Picks the arrangement whose block count fits the selected page: the main one for the whole page,
// the group's own one for a featured member that leaves its group, and the shared member
// arrangement in the remaining cases.
CCompositePage::ARRANGEMENT& CCompositePage::CurrentArrangement()
{
    // Only a member with a block of its own leaves it for the main block; the page of a member
    // without one arranges every pictured member, as the whole page does.
    const CObjectID member = FeaturedMember();
    if (member.IsEmpty())
        return *m_mainArrangement;
    if (!m_keepRotatedWithRest) {
        // A member of no group, or of a group without an arrangement of its own, falls through to
        // the shared member arrangement.
        const auto group = m_requests[1].subjectGroups.find(member);
        if (group != m_requests[1].subjectGroups.end()) {
            const auto own = m_groupArrangements.find(group->second);
            if (own != m_groupArrangements.end())
                return *own->second;
        }
    }
    return *m_memberArrangement;
}

// The first value tells whether all arrangements have finished, and the second is the error text,
// empty while they run and after success. Unlike FinishArrangements, this asks for the state
// without calling Wait.
std::pair<bool, QString> CCompositePage::GetArrangementState()
{
    std::vector<ARRANGEMENT*> all{m_mainArrangement.get()};
    if (m_perMemberPages) {
        all.push_back(m_memberArrangement.get());
        for (auto& [group, arrangement] : m_groupArrangements)
            all.push_back(arrangement.get());
    }
    bool finished = true;
    // IsReady stands on the left of the test so that it is called on each arrangement, even after
    // one has turned out not to be ready.
    for (ARRANGEMENT* a : all)
        finished = a->IsReady() && finished;
    if (!finished)
        return {false, QString()};
    // The first failure is reported, the main arrangement being looked at before the member and
    // group ones.
    for (ARRANGEMENT* a : all)
        if (!a->Succeeded())
            return {true, a->GetMessage().isEmpty() ? QStringLiteral("The arrangement was cancelled") : a->GetMessage()};
    return {true, QString()};
}

// ---------------------------------------------------------------------------------------------
// Design images, size and cut marks

ComPtr<IImage> CCompositePage::GetDesignImage(bool adjusted, bool perMember, bool alternative)
{
    // The three flags form an index from 0 to 7: adjusted and per member without alternative gives
    // 4 + 2 = 6.
    const size_t slot = size_t(4 * adjusted + 2 * perMember + alternative);
    // An empty slot is not a remembered failure: a design that could not be found is looked up
    // again on the next call.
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
        // The adjusted variant is built from the plain one in its own slot. This inner call passes
        // false, so it goes one level deep at most.
        ComPtr<IImage> plain = GetDesignImage(false, perMember, alternative);
        const CompositeSizeAdjustment adjustment = GetSizeAdjustment(perMember);
        // Without a change of size both slots share the same image object, so neither may be
        // modified afterwards.
        if (!plain || adjustment.IsIdentity()) {
            image = plain;
        } else {
            // The plain image stays cached in its own slot, so the new frames are written to a
            // clone.
            image = CloneOf(plain.Get());
            CMD5 md5;
            // The clone's new identifier is derived from the design's identifier and the
            // adjustment. The same design at the same size therefore gets the same identifier
            // again, and another size gets a different one.
            const GUID id = engine::GetId(plain.Get());
            md5.Update(&id, sizeof id);
            const QByteArray bytes = adjustment.Bytes();
            md5.Update(bytes.constData(), size_t(bytes.size()));
            BYTE digest[16];
            md5.Final(digest);
            engine::PutId(image.Get(), engine::IdOfDigest(digest));
            const CompositeSizeOverride size = ParseCompositeSizeOverride(m_resizeText);
            TZorFrameSize frame = FrameSizeOf(image.Get());
            // The override may be given in other units than the design, so it is converted to the
            // design's units before the frame is written back.
            frame.width = ConvertUnits(size.size.width, size.size.units, frame.units);
            frame.height = ConvertUnits(size.size.height, size.size.units, frame.units);
            frame.reserved = 0;
            engine::Check<IImage>(image->put_Frame(&frame));
            ComPtr<ICompositeImage> composite = engine::Query<ICompositeImage>(image);
            // An image that is not a composite keeps a count of 0, so its outer frame is changed
            // and no child is touched.
            LONG count = 0;
            if (composite)
                engine::Check<ICompositeImage>(composite->get_Count(&count));
            for (LONG i = 0; i < count; ++i) {
                const VARIANT at = engine::IndexVariant(i);
                TZorFrame child;
                engine::Check<ICompositeImage>(composite->get_ItemFrame(at, &child));
                // Children are moved one by one with the same mapping, since changing the outer
                // frame does not rewrite their stored frames here.
                child = adjustment.Map(child);
                engine::Check<ICompositeImage>(composite->put_ItemFrame(at, &child));
                TZorPlacement placement{};
                engine::Check<ICompositeImage>(composite->get_ItemPlacement(at, &placement));
                // Only placements that pass this test have their frame mapped and written back;
                // the others are left as they were read.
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

// Returns the block design's image, cached by block key and variant. The key does not affect which
// design is loaded; it gives each block a slot of its own. Preparation uses the key -1.
ComPtr<IImage> CCompositePage::GetBlockImage(int blockKey, bool variant)
{
    auto& cache = m_blockImages[variant ? 1 : 0];
    const auto found = cache.find(blockKey);
    if (found != cache.end())
        return found->second;
    CDesignSet* blocks = Set(8);
    // This returns before anything is cached, so a design that is missing now can still be found
    // by a later call.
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
    // Main blocks come from the same design set as the member blocks and differ in the design key
    // alone.
    CDesignSet* blocks = Set(8);
    if (!blocks || m_mainBlockDesignKey.isEmpty() || !blocks->Contains(m_mainBlockDesignKey))
        return ComPtr<IImage>();
    ComPtr<IImage> image = blocks->GetImage(m_mainBlockDesignKey, false);
    cache[blockKey] = image;
    return image;
}

// Gives the identity when there is no size override or no page design, which lets callers apply
// the result without a case of their own.
CompositeSizeAdjustment CCompositePage::GetSizeAdjustment(bool perMember)
{
    const CompositeSizeOverride size = ParseCompositeSizeOverride(m_resizeText);
    if (!size.set)
        return CompositeSizeAdjustment();
    // The unadjusted image has to be asked for here: the adjusted one is built with this method,
    // so asking for it would recurse without end.
    ComPtr<IImage> plain = GetDesignImage(false, perMember, false);
    if (!plain)
        return CompositeSizeAdjustment();
    return ComputeSizeAdjustment(FrameSizeOf(plain.Get()), size);
}

// An override decides the size even when the design is missing. With neither, the size is zero
// inches in both directions.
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
    // Marks are returned as the design holds them when there is nothing to adjust. Otherwise they
    // move with the same adjustment as the page's children, so they stay in line with the layout.
    if (marks.IsEmpty() || m_resizeText.isEmpty())
        return marks;
    return AdjustCutMarks(marks, GetSizeAdjustment(false));
}

// ---------------------------------------------------------------------------------------------
// Subject images

std::pair<QString, QString> CCompositePage::FindImageByPoses(const CObjectID& subject, const QString& poses) const
{
    // An empty first value means that no photo was found, which is what LoadObjects and
    // SplitMembers test for.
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

// Adds the keys of the images this page may show. It gathers the distinct picture choices of the
// page, main block and block designs, then resolves each of them for each subject of the
// composite. The set of pages is not filled.
void CCompositePage::CollectReferences(std::set<QString>& references, std::set<CPage*>&)
{
    if (GetDocument().isNull())
        return;
    CCompositeImageChoiceSet choices;
    auto gather = [&choices](IImage* design, const CCompositeImageChoice& fallback) {
        if (!design)
            return;
        // Only the choices of the holders are wanted, not their positions, so a rectangle of one
        // by one is enough for reading the design.
        const CCompositeImageChoiceSet found = CollectHolderImageChoices(ParseImageItems(design, RECT{0, 0, 1, 1}).Get(), fallback);
        choices.insert(found.begin(), found.end());
    };
    // The unadjusted page design will do, since resizing changes frames and not choices. The page
    // and the main block fall back on the second choice, the member block on the main one.
    gather(GetDesignImage(false, false, false).Get(), m_secondChoice);
    gather(GetMainBlockImage(-1, false).Get(), m_secondChoice);
    gather(GetBlockImage(-1, false).Get(), m_mainChoice);
    const ObjectIDSet subjects = GetDocument()->GetCompositeSubjects(CObjectID(m_compositeKey)).Keys();
    for (const CCompositeImageChoice& choice : choices)
        for (const CObjectID& subject : subjects) {
            // Choices are resolved one at a time, because together they would yield a single pick.
            // Three choices and 40 subjects make 120 lookups, and an image found repeatedly is
            // stored once.
            const SubjectImagePick pick = ChooseSubjectImage(subject, {choice});
            if (!pick.image.isEmpty())
                references.insert(pick.image);
        }
}
