// Results that no operation answers by chance, one per seed, and how a test compares them: the
// forwarding cases give each operation its own and check that the document hands it back.
#pragma once

#include "document/aspectratios.h"
#include "document/documentimpl.h"
#include "document/imagesource.h"
#include "model/graphicscache.h"

#include <QSize>
#include <algorithm>
#include <memory>

// Makes test answers that differ from a default value and from each other, and decides when two
// answers count as equal. Distinctive has no general body, so a type works here once it has a
// specialisation; many of these build on the QString one, so the seed's text reaches nested ids,
// lists and records. SameResult falls back on the type's own == and is specialised where selected
// fields are compared instead. A specialisation of either must be declared before the first use
// that would instantiate the general template. Seeds are meant to be zero or more, because the
// pointer answers use the seed as an array index.
template <typename T> T Distinctive(int seed);

// Needs an operator== on T; a type without one does not compile here until it gets a
// specialisation like those below. For plain pointers this compares addresses.
template <typename T> bool SameResult(const T& a, const T& b)
{
    return a == b;
}
// Engine objects: the same object.
template <typename T> bool SameResult(const ComPtr<T>& a, const ComPtr<T>& b)
{
    // Compares addresses, so a copy of the engine object with equal contents counts as a different
    // answer.
    return a.Get() == b.Get();
}

// Raw pointers stand for themselves: the same object comes back, never dereferenced here.
template <typename T> T* DistinctivePointer(int seed)
{
    // The 16-byte size and alignment keep neighbouring addresses 16 bytes apart, so they also suit
    // types that need that alignment.
    struct alignas(16) Slot {
        unsigned char bytes[16];
    };
    // Static, so the addresses stay valid for the whole run and the same seed gives the same
    // address on each call. Each T has its own array, so pointers of two different types differ as
    // well.
    static Slot cells[1024];
    // Distinct for seeds 0 to 1023, after which the cells repeat: seed 1029 gives cell 5, the same
    // as seed 5.
    return reinterpret_cast<T*>(&cells[seed % 1024]);
}

// A record the tests cannot make (its type is only declared): a distinct address stands for one.
// Only for operations the document forwards by reference and the recording back end never
// touches (it describes such a record as present and nothing more).
template <typename T> T& Unmade(int seed)
{
    return *DistinctivePointer<T>(seed);
}

// Engine objects: a new one each time, so the same object must come back.
template <> ComPtr<zorImage::IBitmap> Distinctive<ComPtr<zorImage::IBitmap>>(int seed);
template <> ComPtr<zorImage::IImage> Distinctive<ComPtr<zorImage::IImage>>(int seed);
// Compared by the SameResult for Graphic at the end of this header, through item and digest.
template <> Graphic Distinctive<Graphic>(int seed);
template <> inline CDesigns* Distinctive<CDesigns*>(int seed)
{
    return DistinctivePointer<CDesigns>(seed);
}
// Uses the cells of the non-const type, so a seed gives the same address for both pointer types.
template <> inline const CDesigns* Distinctive<const CDesigns*>(int seed)
{
    return DistinctivePointer<CDesigns>(seed);
}
// Shared pointers of records the tests cannot make: an unowned distinct address.
template <> inline KnockoutProviderPtr Distinctive<KnockoutProviderPtr>(int seed)
{
    // Sharing ownership with an empty shared_ptr gives a pointer that holds the address but has no
    // owner count, so no deleter ever runs on the static cell. It also needs no complete
    // KnockoutProvider type.
    return KnockoutProviderPtr(std::shared_ptr<void>(), DistinctivePointer<KnockoutProvider>(seed));
}
template <> inline IdentifyIteratorPtr Distinctive<IdentifyIteratorPtr>(int seed)
{
    // Unowned in the same way as the knockout provider above.
    return IdentifyIteratorPtr(std::shared_ptr<void>(), DistinctivePointer<IdentifyIterator>(seed));
}

template <> inline int Distinctive<int>(int seed)
{
    // Above 65535, so an answer squeezed through 16 bits shows up: 70003 would come back as 4467.
    return 70000 + seed;
}
template <> inline DWORD Distinctive<DWORD>(int seed)
{
    // The top bit is set, so the value lies above the largest signed 32-bit number: seed 3 gives
    // 0x80000003. A detour through a wider signed type would change it.
    return DWORD(0x80000000u + seed);
}
template <> inline QString Distinctive<QString>(int seed)
{
    // Seed 7 gives "answer7". The ids and records below reuse this text, so one seed marks all the
    // parts of a nested answer.
    return QStringLiteral("answer%1").arg(seed);
}
template <> inline QByteArray Distinctive<QByteArray>(int seed)
{
    return QByteArray("answer") + QByteArray::number(seed);
}
template <> inline QStringList Distinctive<QStringList>(int seed)
{
    // The fixed second entry lets the comparison notice a list that was cut to its first element
    // or reordered.
    return {Distinctive<QString>(seed), QStringLiteral("second")};
}
template <> inline QVariant Distinctive<QVariant>(int seed)
{
    return QVariant(Distinctive<QString>(seed));
}
template <> inline QVariantList Distinctive<QVariantList>(int seed)
{
    // Holds an int and a string, so both the value types and their order have to survive.
    return {QVariant(seed), QVariant(Distinctive<QString>(seed))};
}
template <> inline QSize Distinctive<QSize>(int seed)
{
    // Width and height differ by one, so swapped sides are noticed: seed 3 gives 4 by 5. Seed 0
    // gives 1 by 2, which is not an empty size.
    return QSize(seed + 1, seed + 2);
}
template <> inline CObjectID Distinctive<CObjectID>(int seed)
{
    return CObjectID(Distinctive<QString>(seed));
}
template <> inline CObjectIDList Distinctive<CObjectIDList>(int seed)
{
    return {Distinctive<CObjectID>(seed), CObjectID(QStringLiteral("second"))};
}
template <> inline CTypedObjectID Distinctive<CTypedObjectID>(int seed)
{
    return CTypedObjectID(OT_FAMILY, Distinctive<CObjectID>(seed));
}
template <> inline CTypedObjectIDList Distinctive<CTypedObjectIDList>(int seed)
{
    // The two entries have different kinds, so a list that gives all its ids one kind does not
    // compare equal.
    return {Distinctive<CTypedObjectID>(seed), CTypedObjectID(OT_SUBJECT, CObjectID(QStringLiteral("second")))};
}
template <> inline COrderItemList Distinctive<COrderItemList>(int seed)
{
    COrderItemRecord item;
    item.OrderItemKey = Distinctive<QString>(seed);
    item.OrderKey = QStringLiteral("order");
    return {item};
}
// Order items: the same keys in the same order.
template <> inline bool SameResult(const COrderItemList& a, const COrderItemList& b)
{
    // Passing both end iterators makes lists of different length unequal and keeps the walk inside
    // the shorter one. Other fields of the records are not looked at.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const COrderItemRecord& x, const COrderItemRecord& y) {
        return x.OrderItemKey == y.OrderItemKey && x.OrderKey == y.OrderKey;
    });
}
template <> inline CSheetDesign Distinctive<CSheetDesign>(int seed)
{
    CSheetDesign design;
    // The seed goes into a number and a text, and the comparison is left to CSheetDesign's own ==.
    design.Reserved = seed;
    design.Item = Distinctive<QString>(seed);
    return design;
}
template <> inline CItemSheetDescription Distinctive<CItemSheetDescription>(int seed)
{
    CItemSheetDescription description;
    description.Description = Distinctive<QString>(seed);
    description.Extra = seed;
    return description;
}
template <> inline CSheetSettings Distinctive<CSheetSettings>(int seed)
{
    CSheetSettings settings;
    // The seed goes into the key at index 1, leaving index 0 at its default, so the position of
    // the key matters as well as its text.
    settings.keys[1].field = Distinctive<QString>(seed);
    return settings;
}
template <> inline CTypedKeyList Distinctive<CTypedKeyList>(int seed)
{
    return CTypedKeyList{OT_IMAGE, Distinctive<CObjectIDList>(seed)};
}
template <> inline bool SameResult(const CTypedKeyList& a, const CTypedKeyList& b)
{
    // The kind is compared as well as the ids, because equal ids of another kind name other
    // objects.
    return a.type == b.type && a.keys == b.keys;
}
template <> inline COrderItemTemplates Distinctive<COrderItemTemplates>(int seed)
{
    COrderItemTemplates templates;
    // Adding one keeps the value above zero for seed 0, so the entry differs from one that a
    // lookup with [] creates by default.
    templates[Distinctive<QString>(seed)] = seed + 1;
    return templates;
}
template <> inline COrderItemProductOptions Distinctive<COrderItemProductOptions>(int seed)
{
    COrderItemProductOptions options;
    // Fills both levels of the nested map: the seed's text, then "variant", then the number. For
    // seed 4 the innermost value is 5.
    options[Distinctive<QString>(seed)][QStringLiteral("variant")] = seed + 1;
    return options;
}
template <> inline CRetouchList Distinctive<CRetouchList>(int seed)
{
    CRetouchRecord record;
    record.RetouchID = Distinctive<QString>(seed);
    record.Object = Distinctive<CTypedObjectID>(seed);
    // The number in front of the record is the seed itself, so pairs from two seeds differ in both
    // halves.
    return {qMakePair(std::int32_t(seed), record)};
}
// Retouches: the same job ids and records.
template <> inline bool SameResult(const CRetouchList& a, const CRetouchList& b)
{
    // Order and length count. The records are handed to RetouchEntryEqual, so what makes two
    // retouches equal is decided there.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first && RetouchEntryEqual(x.second, y.second);
    });
}
template <> inline CRegistrationRecord Distinctive<CRegistrationRecord>(int seed)
{
    CRegistrationRecord record;
    record.Key = Distinctive<QString>(seed);
    record.Object = Distinctive<CTypedObjectID>(seed);
    record.Details = {{QStringLiteral("field"), QStringLiteral("value")}};
    return record;
}
template <> inline bool SameResult(const CRegistrationRecord& a, const CRegistrationRecord& b)
{
    // Details are compared by their number of entries, not by their contents; the seed is carried
    // by the key and the object, which are compared in full.
    return a.Key == b.Key && a.Object.type == b.Object.type && a.Object.key == b.Object.key
        && a.Details.size() == b.Details.size();
}
template <> inline TextSet Distinctive<TextSet>(int seed)
{
    return {Distinctive<QString>(seed), QStringLiteral("second")};
}
template <> inline PoseSet Distinctive<PoseSet>(int seed)
{
    return {Distinctive<QString>(seed), QStringLiteral("second")};
}
template <> inline Variant Distinctive<Variant>(int seed)
{
    // The LONG cast selects the 32-bit integer constructor and so the VT_I4 type that the
    // comparison below insists on.
    return Variant(LONG(70000 + seed));
}
template <> inline bool SameResult(const Variant& a, const Variant& b)
{
    // Both sides must be VT_I4, because lVal holds the value for that type. Two empty variants
    // therefore compare as different, and an answer of another type needs its own comparison.
    return a.vt == b.vt && a.vt == VT_I4 && a.lVal == b.lVal;
}
template <> inline CDetailsValues Distinctive<CDetailsValues>(int seed)
{
    CDetailsValues values;
    // One field, whose id carries the seed's text and whose value is the seed as an integer.
    values.SetValue(Distinctive<CObjectID>(seed), Variant(LONG(seed)));
    return values;
}
template <> inline CObjectDetails Distinctive<CObjectDetails>(int seed)
{
    CObjectDetails details;
    details.values = Distinctive<CDetailsValues>(seed);
    return details;
}
template <> inline ImageStatus Distinctive<ImageStatus>(int seed)
{
    // The first word is seed + 1, so seed 0 does not produce zero; it wraps to zero at seed 65535.
    // The second word has just its top bit set, which a signed 16-bit reading would turn negative.
    return ImageStatus{WORD(seed + 1), WORD(0x8000)};
}
template <> inline UsageRecord Distinctive<UsageRecord>(int seed)
{
    UsageRecord record;
    record.application = Distinctive<QString>(seed);
    // Set to agree with the application text the record carries.
    record.empty = false;
    return record;
}
template <> inline ImageFaces Distinctive<ImageFaces>(int seed)
{
    ImageFace face;
    face.captureX = seed;
    face.templateValue = Distinctive<QByteArray>(seed);
    return {face};
}
template <> inline bool SameResult(const ImageFaces& a, const ImageFaces& b)
{
    // Must come before the loop, which uses the indexes of a to read b as well.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].captureX != b[i].captureX || a[i].templateValue != b[i].templateValue)
            return false;
    return true;
}
template <> inline CropScale Distinctive<CropScale>(int seed)
{
    CropScale crop;
    crop.x = seed;
    // This and the scale are exact binary fractions, so they come back equal after plain copying,
    // without a tolerance.
    crop.y = 0.25;
    crop.scale = 3.5;
    return crop;
}
template <> inline COleCurrency Distinctive<COleCurrency>(int seed)
{
    // The last four digits are 1234 whatever the seed: seed 3 gives 31234. The cast comes before
    // the multiplication, because from seed 214749 on the product no longer fits in a 32-bit int.
    return COleCurrency(LONGLONG(seed) * 10000 + 1234);
}
template <> inline IndicatorSettings Distinctive<IndicatorSettings>(int seed)
{
    IndicatorSettings settings;
    settings.IndicatorCode1 = u'Q';
    settings.IndicatorHeight1 = Distinctive<QString>(seed);
    return settings;
}
template <> inline bool SameResult(const IndicatorSettings& a, const IndicatorSettings& b)
{
    // The second indicator is compared although Distinctive leaves it at its default, so an answer
    // that puts the first indicator's values in the second place is noticed.
    return a.IndicatorCode1 == b.IndicatorCode1 && a.IndicatorHeight1 == b.IndicatorHeight1 &&
           a.IndicatorCode2 == b.IndicatorCode2 && a.IndicatorHeight2 == b.IndicatorHeight2;
}
template <> inline ImageViewSets Distinctive<ImageViewSets>(int seed)
{
    return {{Distinctive<QString>(seed), CObjectID(QStringLiteral("view"))}};
}
template <> inline ImageMarks Distinctive<ImageMarks>(int seed)
{
    ImageMarks marks;
    // The flag tells a mark at 0.0, which seed 0 gives, from a mark that was not set.
    marks.head = BodyMark{true, double(seed)};
    return marks;
}
template <> inline bool SameResult(const ImageMarks& a, const ImageMarks& b)
{
    // Exact comparison is enough, since each int converts to double without loss and the value is
    // merely passed along.
    auto same = [](const BodyMark& x, const BodyMark& y) { return x.hasValue == y.hasValue && x.value == y.value; };
    return same(a.head, b.head) && same(a.feet, b.feet) && same(a.navel, b.navel);
}
template <> inline ColorCorrection Distinctive<ColorCorrection>(int seed)
{
    ColorCorrection correction;
    correction.red = seed;
    // A fixed negative value beside the seed, so a lost sign shows.
    correction.saturation = -7;
    return correction;
}
template <> inline CChromaKey Distinctive<CChromaKey>(int seed)
{
    CChromaKey key;
    key.value = seed;
    key.profile = Distinctive<QByteArray>(seed);
    return key;
}
template <> inline CCustomer Distinctive<CCustomer>(int seed)
{
    CCustomer customer;
    // Fills the customer key and leaves the other fields as constructed.
    customer[CCustomer::FieldCustomerKey] = Distinctive<QString>(seed);
    return customer;
}
template <> inline CImageProcessing Distinctive<CImageProcessing>(int seed)
{
    CImageProcessing processing;
    processing.lutBlob = Distinctive<QByteArray>(seed);
    processing.sharpenBlob = QByteArray("sharpen");
    return processing;
}
template <> inline AspectRatios Distinctive<AspectRatios>(int seed)
{
    AspectRatio ratio;
    ratio.key = Distinctive<CObjectID>(seed);
    ratio.description = Distinctive<QString>(seed);
    // Width and height differ, so exchanging them changes the answer.
    ratio.width = 4;
    ratio.height = 5;
    AspectRatios ratios;
    ratios.SetList({ratio});
    // Sits beside the list rather than in it, so an answer that carries just the list differs in
    // the trim.
    ratios.trim = ImageTrim{true, seed, 7};
    return ratios;
}
// Records without a comparison of their own: a field that names the seed.
template <> inline CImageRecord Distinctive<CImageRecord>(int seed)
{
    CImageRecord record;
    record.id = Distinctive<QString>(seed);
    return record;
}
template <> inline bool SameResult(const CImageRecord& a, const CImageRecord& b)
{
    // The id stands for the whole record, so a difference in another field passes unnoticed.
    return a.id == b.id;
}
template <> inline CFolderRecord Distinctive<CFolderRecord>(int seed)
{
    CFolderRecord record;
    record.id = Distinctive<QString>(seed);
    return record;
}
template <> inline bool SameResult(const CFolderRecord& a, const CFolderRecord& b)
{
    return a.id == b.id;
}
template <> inline CSubjectRecord Distinctive<CSubjectRecord>(int seed)
{
    CSubjectRecord record;
    record.keyText = Distinctive<QString>(seed);
    return record;
}
template <> inline bool SameResult(const CSubjectRecord& a, const CSubjectRecord& b)
{
    return a.keyText == b.keyText;
}
template <> inline CFamilyRecord Distinctive<CFamilyRecord>(int seed)
{
    CFamilyRecord record;
    record.id = Distinctive<QString>(seed);
    return record;
}
template <> inline bool SameResult(const CFamilyRecord& a, const CFamilyRecord& b)
{
    return a.id == b.id;
}
template <> inline CFamilySetRecord Distinctive<CFamilySetRecord>(int seed)
{
    CFamilySetRecord record;
    record.id = Distinctive<QString>(seed);
    // Seeded as well as the id, and compared with it below.
    record.number = seed;
    return record;
}
template <> inline bool SameResult(const CFamilySetRecord& a, const CFamilySetRecord& b)
{
    return a.id == b.id && a.number == b.number;
}
template <> inline CFamilyMembers Distinctive<CFamilyMembers>(int seed)
{
    CFamilyMembers members;
    // One family named by the seed with one member, filed under the fixed id "subject", which the
    // comparison looks up again.
    members.Set(Distinctive<CObjectID>(seed), CObjectID(QStringLiteral("subject")), CFamilyMember{QStringLiteral("2"), true});
    return members;
}
template <> inline bool SameResult(const CFamilyMembers& a, const CFamilyMembers& b)
{
    // Must match the subject id used in Distinctive above. Members under other subjects are not
    // compared.
    const CObjectID subject(QStringLiteral("subject"));
    // Equal counts let the loop test only x against its end while y moves along with it.
    if (a.Families().size() != b.Families().size())
        return false;
    for (auto x = a.Families().begin(), y = b.Families().begin(); x != a.Families().end(); ++x, ++y) {
        const CFamilyMember first = a.Get(x->first, subject);
        const CFamilyMember second = b.Get(y->first, subject);
        if (!(x->first == y->first) || first.SortOrder != second.SortOrder || first.Responsibility != second.Responsibility)
            return false;
    }
    return true;
}
template <> inline CFamilyMember Distinctive<CFamilyMember>(int seed)
{
    return CFamilyMember{Distinctive<QString>(seed), true};
}
template <> inline bool SameResult(const CFamilyMember& a, const CFamilyMember& b)
{
    return a.SortOrder == b.SortOrder && a.Responsibility == b.Responsibility;
}
template <> inline SubjectSelection Distinctive<SubjectSelection>(int seed)
{
    // The first set holds two ids and the second holds one, so an answer with the sets exchanged
    // differs in size.
    return {ObjectIDSet{Distinctive<CObjectID>(seed), CObjectID(QStringLiteral("second"))},
            ObjectIDSet{Distinctive<CObjectID>(seed)}};
}
template <> inline bool SameResult(const SubjectSelection& a, const SubjectSelection& b)
{
    const auto same = [](const ObjectIDSet& x, const ObjectIDSet& y) {
        // The size check has to come first, because this form of std::equal takes no end for y and
        // would read past a shorter set. Ids are matched by their text.
        return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const CObjectID& p, const CObjectID& q) {
                   return p.Text() == q.Text();
               });
    };
    return same(a.first, b.first) && same(a.second, b.second);
}
template <> inline CDetailsSetup Distinctive<CDetailsSetup>(int seed)
{
    CDetailsSetup setup;
    setup.subjectIdentityField = Distinctive<QString>(seed);
    return setup;
}
template <> inline bool SameResult(const CDetailsSetup& a, const CDetailsSetup& b)
{
    // Distinctive sets the subject field alone; comparing the other two checks that they kept
    // their defaults.
    return a.subjectIdentityField == b.subjectIdentityField && a.familyIdentityField == b.familyIdentityField &&
           a.folderIdentityField == b.folderIdentityField;
}
template <> inline CCompositeHeader Distinctive<CCompositeHeader>(int seed)
{
    CCompositeHeader header;
    header.Description = Distinctive<QString>(seed);
    // Runs through -1, 0 and 1 for seeds 0, 1 and 2 and then repeats. Seeds 1 and 4 both give 0,
    // so it is the description that tells them apart.
    header.OnlineOffer = seed % 3 - 1;
    return header;
}
template <> inline CItemsSet Distinctive<CItemsSet>(int seed)
{
    CItemsSet set;
    set.includedFolders.append(CObjectID(Distinctive<QString>(seed)));
    return set;
}
template <> inline CCompositeVersions Distinctive<CCompositeVersions>(int seed)
{
    CCompositeVersions versions;
    versions.Default().Code = Distinctive<QString>(seed);
    return versions;
}
template <> inline bool SameResult(const CCompositeVersions& a, const CCompositeVersions& b)
{
    // Compares the default version's code and the set of keys; what the other versions contain is
    // not looked at.
    return a.Default().Code == b.Default().Code && a.Keys() == b.Keys();
}
template <> inline CompositeIdSet Distinctive<CompositeIdSet>(int seed)
{
    CompositeIdSet set;
    set.Insert(CObjectID(Distinctive<QString>(seed)));
    return set;
}
template <> inline CompositeMembers Distinctive<CompositeMembers>(int seed)
{
    CompositeMembers members;
    members.members.Insert(CObjectID(Distinctive<QString>(seed)));
    // Uses the next seed, so the two sets differ and exchanging them is noticed: seed 3 gives
    // "answer3" here above and "answer4" in this one.
    members.membersWithoutImages.insert(CObjectID(Distinctive<QString>(seed + 1)));
    return members;
}
template <> inline bool SameResult(const CompositeMembers& a, const CompositeMembers& b)
{
    // The third set is left as constructed by Distinctive and has to come back that way.
    return a.members == b.members && a.membersWithoutImages == b.membersWithoutImages && a.membersInObjectSet == b.membersInObjectSet;
}
template <> inline CGroupRecord Distinctive<CGroupRecord>(int seed)
{
    CGroupRecord record;
    record.GroupPageKey = Distinctive<QString>(seed);
    return record;
}
template <> inline bool SameResult(const CGroupRecord& a, const CGroupRecord& b)
{
    return a.GroupPageKey == b.GroupPageKey;
}
template <> inline CGroupHeader Distinctive<CGroupHeader>(int seed)
{
    // The last field repeats with a period of three, as in the composite header; the seed's text
    // makes the header distinct.
    return CGroupHeader{Distinctive<QString>(seed), QStringLiteral("sub"), seed % 3 - 1};
}
template <> inline CGroupCopies Distinctive<CGroupCopies>(int seed)
{
    CGroupCopies copies;
    copies.CopiesFrom = seed;
    copies.ExtraCopies = 2;
    return copies;
}
template <> inline QList<CGroupImage> Distinctive<QList<CGroupImage>>(int seed)
{
    // The third field is an empty id, so an answer that fills it in does not compare equal.
    return {CGroupImage{Distinctive<CObjectID>(seed), QStringLiteral("left"), CObjectID()}};
}
template <> inline CGroupNames Distinctive<CGroupNames>(int seed)
{
    CGroupNames names;
    names.AddList(Distinctive<QString>(seed), seed);
    return names;
}
template <> inline bool SameResult(const CGroupNames& a, const CGroupNames& b)
{
    // Checked first because the loop reads both objects by the same index.
    if (a.GetListCount() != b.GetListCount())
        return false;
    for (int i = 0; i < a.GetListCount(); ++i)
        if (a.GetList(i).Description != b.GetList(i).Description || a.GetList(i).Type != b.GetList(i).Type)
            return false;
    return true;
}
template <> inline bool SameResult(const Graphic& a, const Graphic& b)
{
    // Both item and digest must agree; neither alone makes two graphics the same.
    return a.GetItem() == b.GetItem() && a.GetDigest() == b.GetDigest();
}
