/*
 * Builds the member blocks of one page part and puts them, the main block, the boards, the shared
 * photo holders and the name lists into the part's composition. GetBlockRecord is the hub: it
 * fills a member's block once per part, and the placing methods take their images from that
 * record. PlaceBlock also notes placement, block names and name rows, which the featured list and
 * GetBlockFrame read later, so blocks must be placed before names. Part 0 gets its photos chosen
 * but not loaded, while other parts attach them at once. The Stamp methods derive element ids from
 * the page's cache key and the member's data.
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

// The names' text height as a share of a block's height when the page design does not say.
constexpr double kDefaultNamesScale = 0.1;

} // namespace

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
        // GetBlockRecord passes page-bitmap as the untagged role for bitmap-area as well, so an
        // untagged holder of a block lands among the page bitmaps and not among the bitmap areas.
        const QString request = TagText(image.Get(), "request", untagged);
        if (request.compare(role, Qt::CaseInsensitive) != 0)
            continue;
        CCompositeImageChoice choice;
        choice.Pose = TagText(image.Get(), "poses", QString());
        choice.View = TagText(image.Get(), "views", QString());
        choice.Use = TagUse(image.Get(), 0);
        // The first holder of a choice stays in the map; a later one that asks for the same poses,
        // views and use is not added.
        requests.emplace(choice, holder);
    }
    return requests;
}

} // namespace

// Built on first use and then served from part.blocks, so the block, its photo picks and its
// holder keys are made once per subject and part. The order inside matters: fill the clone,
// collect its holders by role, stamp the keys, then choose the photos.
CCompositePage::BlockRecord& CCompositePage::GetBlockRecord(PartRecord& part, const CObjectID& subject)
{
    const auto cached = part.blocks.find(subject);
    if (cached != part.blocks.end())
        return cached->second;
    BlockRecord record;
    // Part 2 uses the alternative design variant, and it is the one part whose bitmap areas are
    // given photos below.
    const bool alternative = part.key == 2;
    ComPtr<IImage> design = GetBlockImage(-1, alternative);
    if (!design)
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 2635);
    // Each subject fills a clone of its own, because the design image serves all members and must
    // not take on one member's texts.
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
    // This has to follow the RequestsOf calls, since the holders it stamps are found through the
    // three request maps.
    StampBlockKeys(record, subject);
    // A member of a member group is shown with its group's photo.
    const auto memberChoice = m_memberChoices.find(subject);
    const CCompositeImageChoice own =
        memberChoice != m_memberChoices.end() && memberChoice->second.IsSet() ? memberChoice->second : m_mainChoice;
    // The list is used for holders that name no choice of their own: first the photo of the
    // member's group, then the page's main choice. With no group choice both entries are the main
    // choice.
    FillRequests(part, record.pageBitmaps, subject, {own, m_mainChoice}, record);
    for (const auto& request : record.pageBitmaps)
        part.pageBitmapRequests.insert(request.first);
    // The main block's open holders try the second choice before the main one, so by default they
    // can show a different photo than the area block.
    if (m_hasMainBlock)
        FillRequests(part, record.mainBitmaps, subject, {m_secondChoice, m_mainChoice}, record);
    if (alternative) {
        for (const auto& [request, holder] : record.bitmapAreas) {
            // An area that asks for nothing takes the page's main choice, not the choice of the
            // member's group. There is no second attempt here: without a photo for that one choice
            // the holder is left as it is.
            const SubjectImagePick pick = ChooseSubjectImage(subject, {request.IsSet() ? request : m_mainChoice});
            if (pick.image.isEmpty())
                continue;
            m_ownReferences.insert(pick.image);
            const CCompositeImageChoice choice = request.IsSet() ? request : m_mainChoice;
            // With relative heights the crop depends on all members' photos; otherwise it comes
            // from this photo and view alone.
            const CropScale crop = m_relativeHeights
                ? GetHeightScaledViews(pick, choice)
                : GetDocument()->GetImageViewCombined(CObjectID(pick.image), CObjectID(pick.view));
            const BitmapPlacement placement = PlacementOf(crop);
            RegisterHolder(holder.Get(), part.key, pick.image, request.Use, placement, m_noImageBackground ? 1 : 0);
            part.holders.push_back(holder);
        }
    }
    // The record is stored only after every step has succeeded, so an exception above leaves no
    // half-built block in the cache. The map never moves its entries, so the returned reference
    // stays valid while other subjects are added.
    return part.blocks.emplace(subject, std::move(record)).first->second;
}

// The document needs the photos of the whole group to keep the members' heights in proportion, so
// the picks of all subjects are collected once per choice and reused for each further member.
// Members without a photo for the choice enter the list with their main-choice photo.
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

// Picks a photo for each holder in the map. A holder with a choice of its own is tried with that
// choice alone; the fallback list applies only when the request is unset.
void CCompositePage::FillRequests(PartRecord& part, const Requests& requests, const CObjectID& subject,
                                  const QList<CCompositeImageChoice>& fallback, BlockRecord& record)
{
    for (const auto& [request, holder] : requests) {
        const QList<CCompositeImageChoice> choices = request.IsSet() ? QList<CCompositeImageChoice>{request} : fallback;
        const SubjectImagePick pick = ChooseSubjectImage(subject, choices);
        // The pick is kept even when it is empty, so the record has an entry for each request
        // whether or not a photo was found.
        record.picks[request] = pick;
        if (pick.image.isEmpty())
            continue;
        // The reference is noted before the part 0 exit, so the page counts the photo as its own
        // even while the holder is still empty.
        m_ownReferences.insert(pick.image);
        // part 0 is the progressive part: its holders stay empty until ProcessNextItem loads them.
        if (part.key == 0)
            continue;
        AttachHolderImage(holder.Get(), part.key, PageImageRef{pick.image, pick.view, request.Use}, m_noImageBackground ? 1 : 0);
        part.holders.push_back(holder);
    }
}

// Records where the subject went as well as adding the block. The placement entry and the block
// name are always written together, because readers look up the name without a check once the area
// is 0 or more.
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
    // Rows are noted only for blocks with a frame, so a subject without an area does not appear in
    // the featured name list.
    part.nameRows.push_back({frame.cy, frame.cx, name});
}

void CCompositePage::PlaceMainBlocks(PartRecord& part, const CObjectID& subject)
{
    // The pair -1, -1 marks a subject without an area block. No block name is stored here, and the
    // negative area is what keeps FeaturedNameLines and GetBlockFrame from asking for one.
    part.placement[subject] = {-1, -1};
    if (!m_hasMainBlock)
        return;
    BlockRecord& record = GetBlockRecord(part, subject);
    // Every main block place gets the same image, so a design with two places shows one filled
    // block twice.
    for (int k = 0; k < part.mainBlockCount; ++k)
        engine::Check<ICompositeImage>(part.composition->put_Item(NameKey(FormatMainBlockElementName(k)), record.mainBlock.Get()));
}

// Called for a page that is to show a board, so a missing design set, an empty key or a key the
// set does not hold is an error and not a reason to leave the places empty. The board is filled
// once and the same image goes into each place.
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
        const VARIANT at = engine::IndexVariant(i);
        ComPtr<IImage> child = engine::ChildAt(part.composition.Get(), i);
        // Labelled elements and the places for blocks and name lists are passed over before the
        // holder test, so one that also answers as a holder is not taken for a photo of the page
        // design.
        if (!child || engine::Query<ILabeledImage>(child) || engine::Query<imagelib::ICompositeBlocksAreaImage>(child)
            || engine::Query<imagelib::ICompositeMainBlockImage>(child)
            || engine::Query<imagelib::ICompositeFeaturedImage>(child)
            || engine::Query<imagelib::ICompositeUnfeaturedImage>(child))
            continue;
        ComPtr<IHolderImage> holder = engine::Query<IHolderImage>(child);
        if (!holder)
            continue;
        CCompositeImageChoice choice;
        // Each missing tag is filled on its own from the second choice, so a holder that states
        // only its poses still takes the view and use from there.
        choice.Pose = TagText(child.Get(), "poses", m_secondChoice.Pose);
        choice.View = TagText(child.Get(), "views", m_secondChoice.View);
        choice.Use = TagUse(child.Get(), m_secondChoice.Use);
        auto shared = part.pageHolders.find(choice);
        if (shared == part.pageHolders.end()) {
            ComPtr<IHolderImage> made = engine::Create<IHolderImage>(CLSID_HolderImage);
            if (!made)
                throw CMyException(E_NOINTERFACE, "E_NOINTERFACE", "compositepage", 1994);
            // The shared holder belongs to no member yet, so its key is made with an empty member
            // and ends in the four zero bytes for no photo.
            StampHolderKey(made.Get(), QStringLiteral("bitmap-holder"), CObjectID(), choice);
            shared = part.pageHolders.emplace(choice, made).first;
        }
        // The part's composition is the build's own copy: its holder shows the shared one.
        engine::Check<IHolderImage>(holder->put_Image(engine::Query<IImage>(shared->second).Get()));
        if (named)
            engine::Check<ICompositeImage2>(named->put_Value(at, NameKey(QStringLiteral("bitmap/%1").arg(number++))));
    }
    // The shared holders are added after the walk, since the count was read before it. With three
    // design holders, two asking for choice A and one for B, the elements become bitmap/0 to
    // bitmap/2 and two shared holders are added.
    for (const auto& [choice, shared] : part.pageHolders) {
        BStr name(FormatBitmapElementName(choice.Pose, choice.View, choice.Use));
        engine::Check<ICompositeImage>(part.composition->PutNamedImage(name.Get(), engine::Query<IImage>(shared).Get()));
    }
}

// Needs PlacePageHolders to have run, as it fills the shared holders made there. When the member's
// block has a holder for the same choice, the shared one shows that holder, so the page and the
// block display the same photo; otherwise a photo is picked and attached here.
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
    // Choices that only the blocks asked for have no shared holder. They are linked too when the
    // composition already has a holder under that choice's name, and skipped without an error when
    // it has none.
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

// The design's NamesScale tag wins, then the text scale of the block design, then the default.
// Zero is a valid answer from the tag and has its own meaning: the featured list fits its frame
// and the unfeatured list is not placed.
double CCompositePage::GetNamesScale()
{
    ComPtr<IImage> design = GetDesignImage(true, !FeaturedMember().IsEmpty(), false);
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
    // Written as a negated comparison so that a value that is not a number is refused along with
    // negative ones.
    if (FAILED(VariantChangeType(&number, &value, 0, VT_R8)) || !(number.dblVal >= 0))
        return kDefaultNamesScale;
    return number.dblVal;
}

// Digests the page's key and all details of the listed subjects, so a changed name or other field
// gives the lists new ids. The order of the subjects counts.
CMD5 CCompositePage::NamesDigest(const CObjectIDList& subjects)
{
    CMD5 digest;
    const CacheKey key = GetCacheKey();
    digest.Update(key.data(), key.size());
    const DocumentPtr& document = GetDocument();
    for (const CObjectID& subject : subjects) {
        if (document.isNull() || !document->SubjectExists(subject)) {
            // A blank or unknown subject adds four zero bytes, so it still holds its place in the
            // digest.
            const quint32 zero = 0;
            digest.Update(&zero, sizeof zero);
            continue;
        }
        for (const auto& [field, value] : document->GetSubjectDetails(subject).Entries()) {
            const QByteArray id = field.Text().toUtf8();
            // The extra byte is the terminating zero that a QByteArray keeps after its data. It
            // separates the entries, so "ab" followed by "c" does not digest like "a" followed by
            // "bc".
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
    // No length or terminator is written, so callers must add a separator after the text. The
    // fixed byte order gives the same digest on every machine.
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

// Finishes the digest it is given, so a caller with several holders must pass a fresh copy for
// each, as StampBlockKeys does. The order of the pieces and separators is part of the key;
// changing it changes every holder id.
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
        // Only the pose selects the photo here. The view and the use enter the key through the
        // text above.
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
        // The page and member data are digested once and copied for each element; the role name
        // then keeps the area block and the main block of one member apart.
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
    // Works on a copy, so the caller can go on using its digest for further elements.
    CMD5 finished = digest;
    finished.Update(role, std::strlen(role));
    BYTE bytes[16];
    finished.Final(bytes);
    engine::PutId(element, engine::IdOfDigest(bytes));
}

// Expects nameRows in row order, because a new row is seen only as a change of y from the entry
// before. For blocks A and B at y 0.1 and C at 0.5 the lines are A, B, blank, C and rows is 2.
// Without placed subjects the list is empty and rows is 0.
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
    // Results without cells are passed over, as their size belongs to no visible block; the first
    // result's size serves only when no result has cells.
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
    // Covers all subjects of the page, not just the placed ones, so a change to any of them renews
    // the ids of the featured lists.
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
        // With a scale the text height is a share of the cell's: a cell 0.2 high and a scale of
        // 0.1 give 0.02 in the cell's units. Fitting to the frame is turned off then, so that the
        // size set here counts.
        if (scale == 0) {
            engine::Check<ITextImage3>(text->put_FitToFrame(VARIANT_TRUE));
        } else {
            engine::Check<ITextImage3>(text->put_FitToFrame(VARIANT_FALSE));
            engine::Check<ITextImage3>(text->PutSizeUnits(cell.units, cell.height * scale));
            engine::Check<ITextImage3>(text->PutScale(0.85));
        }
        const QString name = FormatFeaturedElementName(k);
        const auto settings = part.namesSettings.find(name);
        // Row labels follow the settings stored for this list's element, which is why each list
        // gets a clone of its own.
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
    // Unlike the featured list, this one has no fit-to-frame form, so a zero scale means no list
    // at all.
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
    // Declared before the source, which keeps only pointers to the keys and labels, so both
    // outlive it.
    const QStringList labels;
    CMultipleItemsInfoSource source(this, &m_nameOnlyKeys, &labels);
    FillComposition(clone.Get(), &source, part.key == 2, 0);
    for (int k = 0; k < part.unfeaturedCount; ++k)
        engine::Check<ICompositeImage>(part.composition->put_Item(NameKey(FormatUnfeaturedElementName(k)), clone.Get()));
}

// Reads part 0 as it stands and does not build it. Any failure, even an exception, ends in the
// unit frame, so a caller cannot tell a missing block from one that covers the whole page.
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
    // GetImage builds part 0 when needed; the lookups below rely on that and do not check that the
    // part exists.
    if (pageWidth <= 0 || !GetImage(0))
        return ComPtr<IBitmap>();
    const auto part = m_parts.find(0);
    const auto placed = part->second.placement.find(subject);
    if (placed == part->second.placement.end() || placed->second.second < 0)
        return ComPtr<IBitmap>();
    // Part 0 is built with empty photo holders, so the member's photos must be loaded before the
    // block is drawn.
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
    // For a page 300 by 200, a pageWidth of 1500 and a block taking 0.2 of the width and 0.3 of
    // the height, the width is 0.2 * 1500 = 300 and the height 0.3 * 1500 * 200 / 300 = 300. The
    // lower limit of 1 keeps a tiny block from getting an empty bitmap.
    const int width = std::max(1, int(std::lround(relative.width * pageWidth)));
    const int height = std::max(1, int(std::lround(relative.height * pageWidth * page.height / page.width)));
    return RenderImageToBitmap(GetDocument(), block.Get(), width, height);
}
