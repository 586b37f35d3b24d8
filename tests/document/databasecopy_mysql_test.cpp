// A job copied from a job file into a database job and back, topic by topic through the storage
// interface, holds what it held: folders and subjects, composite pages, group pages, aspect ratios,
// the colour profile, graphics and backgrounds, item sheets.
#include "tests/sql/mysqltestenv.h"
#include "tests/support/bothbackendstest.h"

#include "document/createdocument.h"
#include "document/imagebitmaps.h"
#include "document/jobfileoptions.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "zorimage/engine.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <lcms2.h>

#include <functional>

namespace {

// Each id of the source job and the id its copy has.
struct IdMap {
    // Keyed by the source job's id, with the copy's id as the value. CopyJob adds each entry as it
    // creates the copy, so a lookup succeeds only after the item it names has been copied.
    ObjectIDMap<CObjectID> ids;
    CObjectID operator()(const CObjectID& id) const
    {
        // An empty id refers to nothing and so stays empty. This matters where emptiness carries
        // meaning, as for the parent of a top folder or the empty entry in the item sheet's folder
        // list.
        if (id.IsEmpty())
            return id;
        const auto found = ids.find(id);
        // A missing id becomes a visible marker rather than an empty id: an unknown "7" turns into
        // "unmapped:7". A reference that was never copied then shows up as a mismatch instead of
        // passing for "no reference".
        return found == ids.end() ? CObjectID(QStringLiteral("unmapped:") + id.Text()) : found->second;
    }
    // Keeps the order and length of the list, with empty ids left at their positions, so a
    // translated list can be compared directly with one read from the copy.
    CObjectIDList operator()(const CObjectIDList& list) const
    {
        CObjectIDList mapped;
        for (const CObjectID& id : list)
            mapped.append((*this)(id));
        return mapped;
    }
    CObjectIDSharedSet operator()(const CObjectIDSharedSet& set) const
    {
        CObjectIDSharedSet mapped;
        for (const CObjectID& id : set.Keys())
            mapped.Insert((*this)(id));
        return mapped;
    }
};

// Ids of each kind: the database numbers every kind from 1.
struct JobIds {
    // Kept apart from the subjects because a folder and a subject may both have the id 1 in the
    // database; in one shared map the later entry would overwrite the earlier.
    IdMap folders;
    IdMap subjects;
    IdMap pages;
    IdMap groups;
};

// Rebuilds the set field by field, sending each id through the map of its own kind. A field added
// to CItemsSet has to be added here too, or the copy silently keeps that field's default. CopyJob
// uses this to write the copy, and the test uses it again to build the expected value.
CItemsSet Translate(const CItemsSet& objects, const JobIds& map)
{
    CItemsSet copy;
    copy.includedFolders = map.folders(objects.includedFolders);
    copy.includedSubjects = map.subjects(objects.includedSubjects);
    copy.excludedFolders = map.folders(objects.excludedFolders);
    copy.excludedSubjects = map.subjects(objects.excludedSubjects);
    copy.foldersWithoutCopy = map.folders(objects.foldersWithoutCopy);
    copy.subjectsWithoutCopy = map.subjects(objects.subjectsWithoutCopy);
    // Labels are keyed by subject, so the key is translated while the text is carried over as it
    // is.
    for (const auto& label : objects.Labels())
        copy.SetName(map.subjects(label.first), label.second);
    copy.copiesFromOrder = objects.copiesFromOrder;
    copy.extraCopies = objects.extraCopies;
    return copy;
}

// Rows refer to subjects in two places, the name itself and the face attached to it, and both have
// to be translated. The lists are created first, because AddName addresses a list by its index.
CGroupNames Translate(const CGroupNames& names, const JobIds& map)
{
    CGroupNames copy;
    for (int list = 0; list < names.GetListCount(); ++list)
        copy.AddList(names.GetList(list).Description, names.GetList(list).Type);
    // Starts at DefaultList, whereas the loop above starts at 0: names of the default list are
    // copied too, though no AddList is made for it here.
    for (int list = CGroupNames::DefaultList; list < names.GetListCount(); ++list) {
        // The name is taken by value, so changing its ids leaves the source rows untouched.
        for (CGroupName name : names.GetList(list).Names) {
            name.SubjectID = map.subjects(name.SubjectID);
            name.Face.SubjectID = map.subjects(name.Face.SubjectID);
            copy.AddName(list, name);
        }
    }
    return copy;
}

// Copies every topic both back ends keep from one job into another; map learns the new ids.
void CopyJob(CTheDocument& from, CTheDocument& to, JobIds& map)
{
    // A std::function rather than auto, because the lambda calls itself by name. Each folder is
    // created and entered in the map before its children are visited, so a child's parent always
    // resolves: School is mapped by the time Room 4 asks for it.
    std::function<void(const CObjectIDList&)> folders = [&](const CObjectIDList& list) {
        for (const CObjectID& folder : list) {
            map.folders.ids[folder] = to.CreateFolder(map.folders(from.GetFolderParent(folder)), from.GetFolderName(folder),
                                                      CDetailsValues(), QString());
            folders(from.GetChildFolders(folder));
        }
    };
    folders(from.GetTopFolders());
    // Subjects come after all the folders since each needs its home folder's new id, and before
    // the pages, sheets and groups, whose object sets and rows refer to subjects.
    for (const CObjectID& subject : from.GetSubjects())
        map.subjects.ids[subject] =
            to.CreateSubject(map.folders(from.GetSubjectHomeFolder(subject)), QString(), CDetailsValues(), QString());

    for (const CObjectID& page : from.GetComposites())
        map.pages.ids[page] = to.AddComposite(from.GetCompositeHeader(page), Translate(from.GetCompositeObjects(page), map),
                                        from.GetComposite(page));
    for (const CObjectID& sheet : from.GetItemSheets())
        to.AddItemSheet(from.GetItemSheetDescription(sheet), Translate(from.GetItemSheetObjects(sheet), map),
                        from.GetItemSheetLayout(sheet), from.GetItemSheetSorts(sheet));
    for (const CObjectID& group : from.GetGroups()) {
        const CGroupRecord record = from.GetGroup(group);
        const CObjectID copy = to.AddGroup(map.folders(from.GetGroupFolder(group)), from.GetGroupHeader(group), record,
                                           from.GetGroupCopies(group), {});
        // The versions' own name formats, which a new page does not take.
        to.SetGroupVersions(copy, record);
        // Rows are set in a separate call once the page exists, with their subject ids already
        // translated for the target job.
        to.SetGroupRows(copy, Translate(from.GetGroupRows(group), map));
        map.groups.ids[group] = copy;
    }

    AspectRatios ratios;
    from.GetAspectRatios(ImageTypeIndividual, ratios);
    to.SetAspectRatios(ImageTypeIndividual, ratios);
    // The id decides what is copied: for -2 the profile's bytes are carried across, for 0 the
    // target is left as it is, and any other value is set as an id alone.
    const int profile = from.GetColorProfileID(ImageTypeIndividual);
    if (profile == -2) {
        ComPtr<IStream> bytes;
        ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), bytes.ReleaseAndGetAddressOf())));
        ASSERT_TRUE(from.GetColorProfileData(bytes.Get(), ImageTypeIndividual));
        ComPtr<IStream> in;
        // A second stream is built from the collected bytes, so that reading starts at the
        // beginning and does not depend on where writing left the first stream's position.
        ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(MemoryStreamBytes(bytes.Get()), in.ReleaseAndGetAddressOf())));
        ASSERT_TRUE(to.SetColorProfileData(in.Get(), ImageTypeIndividual));
    } else if (profile != 0) {
        to.SetColorProfileID(profile, ImageTypeIndividual);
    }

    for (const CObjectID& graphic : from.GetGraphics())
        to.AddGraphic(from.GetGraphic(graphic, 1), from.GetGraphicName(graphic));
    for (const CObjectID& background : from.GetBackgrounds()) {
        // The ComPtr holds the bitmap for the whole iteration, so the raw pointer passed to
        // ImportBackground stays valid during the call.
        const ComPtr<zorImage::IBitmap> picture = from.GetBackgroundBitmap(background, nullptr);
        to.ImportBackground(picture.Get(), from.GetBackgroundName(background), QString());
    }
}

// Gives the width and height only. A null bitmap yields (-1, -1), which equals no real picture's
// size, so a missing picture fails the comparison instead of being dereferenced.
QSize SizeOfDatabasecopy(zorImage::IBitmap* bitmap)
{
    return bitmap ? BitmapToQImage(bitmap).size() : QSize(-1, -1);
}

// EXPECT rather than ASSERT throughout, so one run reports every field that differs, not just the
// first.
void ExpectSameVersionDatabasecopy(const CCompositeVersion& a, const CCompositeVersion& b)
{
    EXPECT_EQ(a.Code, b.Code);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_TRUE(a.MainChoice == b.MainChoice);
    EXPECT_TRUE(a.SecondChoice == b.SecondChoice);
    EXPECT_TRUE(a.TopRow == b.TopRow);
    EXPECT_TRUE(a.BottomRow == b.BottomRow);
    EXPECT_EQ(a.ExcludeOnline, b.ExcludeOnline);
    EXPECT_TRUE(a.Designs == b.Designs);
    EXPECT_EQ(a.RowOptions, b.RowOptions);
    EXPECT_EQ(a.OverlapX, b.OverlapX);
    EXPECT_EQ(a.RandomizeSeed, b.RandomizeSeed);
    EXPECT_TRUE(a.Sort == b.Sort);
}

void ExpectSameGroupVersion(const CGroupVersion& a, const CGroupVersion& b)
{
    EXPECT_EQ(a.Code, b.Code);
    EXPECT_EQ(a.Description, b.Description);
    EXPECT_EQ(a.PageLayout, b.PageLayout);
    EXPECT_EQ(a.ImageView, b.ImageView);
    EXPECT_EQ(a.NameFormat, b.NameFormat);
    EXPECT_EQ(a.ExcludeOnline, b.ExcludeOnline);
}

void ExpectSameNames(const CGroupNames& a, const CGroupNames& b)
{
    // The counts are asserted before anything is indexed, here for the lists and below for the
    // names, because the loops run to a's counts while also reading b at the same positions. An
    // ASSERT leaves this helper only; the test itself goes on.
    ASSERT_EQ(a.GetListCount(), b.GetListCount());
    for (int list = CGroupNames::DefaultList; list < a.GetListCount(); ++list) {
        // Adds the list's number to any failure message from this pass, since the same checks are
        // repeated for each list.
        SCOPED_TRACE(list);
        EXPECT_EQ(a.GetList(list).Description, b.GetList(list).Description);
        EXPECT_EQ(a.GetList(list).Type, b.GetList(list).Type);
        ASSERT_EQ(a.GetNameCount(list), b.GetNameCount(list));
        for (int i = 0; i < a.GetNameCount(list); ++i) {
            const CGroupName& x = a.GetName(list, i);
            const CGroupName& y = b.GetName(list, i);
            EXPECT_EQ(x.Type, y.Type);
            EXPECT_EQ(x.Text, y.Text);
            EXPECT_EQ(x.SubjectID, y.SubjectID);
            EXPECT_EQ(x.Prefix, y.Prefix);
            EXPECT_EQ(x.Suffix, y.Suffix);
            EXPECT_EQ(x.Face.FaceID, y.Face.FaceID);
            EXPECT_EQ(x.Face.CaptureCX, y.Face.CaptureCX);
            EXPECT_EQ(x.Face.TemplateValue, y.Face.TemplateValue);
            EXPECT_EQ(x.Face.SubjectID, y.Face.SubjectID);
        }
    }
}

class DatabaseCopy : public testenv::DatabaseJobTest {
protected:
    DocumentPtr NewJobFile(const char* name)
    {
        DocumentPtr doc = MakeDocument(BackEndJobFile);
        JobAttributes settings;
        settings.insert(QStringLiteral("FileKey"), QStringLiteral("ABCD2345"));
        // EXPECT is used because ASSERT needs a function returning void, and this one returns the
        // document. The caller therefore gets the document even when creation fails, with the
        // failure already recorded.
        EXPECT_TRUE(doc->NewDocument(m_dir.filePath(QString::fromLatin1(name)), 0, settings, false));
        return doc;
    }
};

QByteArray SrgbProfile()
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsUInt32Number length = 0;
    // With a null buffer the call only reports the size needed. The second call then fills a
    // buffer of exactly that length.
    cmsSaveProfileToMem(srgb, nullptr, &length);
    QByteArray bytes(int(length), '\0');
    cmsSaveProfileToMem(srgb, bytes.data(), &length);
    cmsCloseProfile(srgb);
    return bytes;
}

TEST_F(DatabaseCopy, AJobCopiedIntoTheDatabaseAndBackComparesEqual)
{
    DocumentPtr file = NewJobFile("Source.qwf");
    CTheDocument& a = *file;
    const CObjectID school = a.CreateFolder(CObjectID(), QStringLiteral("School"), CDetailsValues(), QString());
    // Two folder levels, with Ann in the inner folder and Bob in the outer one, so the copy has to
    // translate both a folder's parent and home folders at different depths.
    const CObjectID room = a.CreateFolder(school, QStringLiteral("Room 4"), CDetailsValues(), QString());
    const CObjectID ann = a.CreateSubject(room, QString(), CDetailsValues(), QString());
    const CObjectID bob = a.CreateSubject(school, QString(), CDetailsValues(), QString());

    CItemsSet objects;
    objects.includedFolders = {school};
    objects.excludedSubjects = {bob};
    objects.subjectsWithoutCopy.Insert(ann);
    objects.SetName(ann, QStringLiteral("Ann A."));
    objects.extraCopies = 2;
    CCompositeVersion named;
    named.Code = QStringLiteral("BIG");
    named.Description = QStringLiteral("Big print");
    named.Designs.PageLayout = CObjectID(QStringLiteral("class.qdl"));
    named.Designs.BoardPlace = 2;
    // The OR of the two values is computed as a wider integer, hence the explicit cast back to the
    // 16-bit field.
    named.RowOptions = std::uint16_t(2 | CCompositeVersion::GroupType);
    named.Sort.keys[0].type = 1;
    named.Sort.keys[0].field = QStringLiteral("Last Name");
    // The version is stored under the key "big" while its Code is "BIG". The checks below expect
    // both spellings back, so neither may be derived from the other on the way.
    a.AddComposite(CCompositeHeader{QStringLiteral("Class photo"), QStringLiteral("class"), 1}, objects,
                   CCompositeVersions({{QStringLiteral("big"), named}}));

    // An item sheet keeps the lists and labels of its objects.
    CItemsSet sheetObjects;
    // The empty id beside the room must survive as an entry of its own; the translation passes it
    // through unchanged and in second place.
    sheetObjects.includedFolders = {room, CObjectID()};
    sheetObjects.excludedSubjects = {bob};
    sheetObjects.SetName(ann, QStringLiteral("Annie"));
    CItemSheetDescription sheetDescription;
    sheetDescription.Description = QStringLiteral("Room list");
    sheetDescription.ImagePose = QStringLiteral("A");
    CSheetDesign sheetDesign;
    sheetDesign.Item = QStringLiteral("Wallets");
    sheetDesign.Arrangement.Flags = CSheetArrangement::LayoutBackground | CSheetArrangement::CutLeftRight;
    sheetDesign.Arrangement.Layout = QStringLiteral("Sheet");
    // 0.125, like the 0.25 used for the face below, is exact in binary, so plain equality works
    // after the round trip.
    sheetDesign.Arrangement.FormGapVertical = 0.125;
    CSheetSettings sheetSorts;
    sheetSorts.keys[0].field = QStringLiteral("{sort}");
    sheetSorts.FilterOrdered = true;
    // A lone tab would disappear if any step trimmed the text.
    sheetSorts.FilterOrder = QStringLiteral("\t");
    a.AddItemSheet(sheetDescription, sheetObjects, sheetDesign, sheetSorts);

    CGroupRecord versions;
    versions.defaultVersion.PageLayout = CObjectID(QStringLiteral("group.qdl"));
    versions.defaultVersion.NameFormat = QStringLiteral("{First} {Last}");
    CGroupVersion further;
    further.Code = QStringLiteral("W");
    further.ImageView = QStringLiteral("wide");
    versions.AddVersion(further);
    CGroupCopies copies;
    copies.CopiesFrom = 1;
    copies.ExplicitCopies = 3;
    const CObjectID group = a.AddGroup(room, CGroupHeader{QStringLiteral("Room 4 group"), QString(), 0}, versions, copies, {});
    CGroupNames names;
    names.AddList(QStringLiteral("Back"), 1);
    CGroupName text;
    text.Type = CGroupName::TypeText;
    text.Text = QStringLiteral("Mrs Teacher");
    text.Face.FaceID = QStringLiteral("face-1");
    text.Face.CaptureCX = 0.25;
    text.Face.TemplateType = 2;
    text.Face.TemplateValue = QByteArray("tmpl");
    text.Face.SubjectID = bob;
    // List 0 is "Back", the first one added. This row names no subject of its own but its face
    // points to Bob, while the next row names Ann directly, so both translated ids are exercised.
    names.AddName(0, text);
    CGroupName person;
    person.Type = CGroupName::TypeSubject;
    person.SubjectID = ann;
    person.Suffix = QStringLiteral(" (absent)");
    names.AddName(0, person);
    a.SetGroupRows(group, names);

    AspectRatios ratios;
    AspectRatio frame;
    frame.description = QStringLiteral("8x10");
    frame.width = 8;
    frame.height = 10;
    frame.color = 0x0000FF;
    ratios.SetList({frame});
    ratios.trim = ImageTrim{true, 4, 5};
    a.SetAspectRatios(ImageTypeIndividual, ratios);
    // Made once and kept for the final comparison. A profile's header carries its creation time,
    // so a second call could produce different bytes.
    const QByteArray profile = SrgbProfile();
    {
        ComPtr<IStream> in;
        ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(profile, in.ReleaseAndGetAddressOf())));
        ASSERT_TRUE(a.SetColorProfileData(in.Get(), ImageTypeIndividual));
    }
    // The sides differ so that a swapped width and height would be noticed.
    QImage picture(90, 60, QImage::Format_RGB32);
    picture.fill(qRgb(10, 150, 70));
    const ComPtr<zorImage::IBitmap> raster = BitmapFromQImage(picture);
    a.AddGraphic(Graphic(raster.Get(), 0x00FF00, GraphicDigest{}), QString());
    a.ImportBackground(raster.Get(), QStringLiteral("Green"), QString());

    DocumentPtr database = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(database->NewDocument(QStringLiteral("SQL:Copied"), 0, {}, false));
    JobIds in;
    CopyJob(a, *database, in);
    // An ASSERT that fails inside CopyJob returns from CopyJob alone, so the test has to stop
    // itself here.
    ASSERT_FALSE(HasFatalFailure());
    // Read as another opening of the job would.
    database->Impl()->RefreshDocument();
    DocumentPtr back = NewJobFile("Back.qwf");
    // The second leg needs its own map: its keys are database ids, while those of the first are
    // the source file's ids.
    JobIds out;
    CopyJob(*database, *back, out);
    ASSERT_FALSE(HasFatalFailure());
    CTheDocument& b = *back;
    JobIds through;
    // Joins the two legs into one map from source ids to ids in the returned file. If a room
    // became 2 in the database and 2 became "x" on the way back, through maps the room straight to
    // "x". An id lost on the second leg gets the "unmapped:" marker and fails the checks. Both
    // pointers have the same type, so comparing the address is what tells folders from subjects.
    for (auto [from, to] : {std::make_pair(&in.folders, &through.folders), std::make_pair(&in.subjects, &through.subjects)})
        for (const auto& entry : from->ids)
            to->ids[entry.first] = (from == &in.folders ? out.folders : out.subjects)(entry.second);

    // Folders and subjects.
    const CObjectID roomBack = through.folders(room);
    EXPECT_EQ(b.GetFolderName(roomBack), QStringLiteral("Room 4"));
    EXPECT_EQ(b.GetFolderParent(roomBack), through.folders(school));
    EXPECT_EQ(b.GetSubjectHomeFolder(through.subjects(ann)), roomBack);

    // Composite pages.
    ASSERT_EQ(b.GetComposites().size(), 1);
    const CObjectID page = b.GetComposites().first();
    EXPECT_EQ(b.GetCompositeHeader(page), a.GetCompositeHeader(a.GetComposites().first()));
    // The expected value is the original set with its ids moved through both legs, so lists,
    // labels and copy settings are all compared at once.
    EXPECT_TRUE(b.GetCompositeObjects(page) == Translate(objects, through));
    const CCompositeVersions copied = b.GetComposite(page);
    EXPECT_EQ(copied.Keys(), QStringList{QStringLiteral("big")});
    ExpectSameVersionDatabasecopy(copied.Get(QStringLiteral("big")), named);
    // The source page was given only the "big" version, so its default has to come back equal to a
    // freshly constructed one.
    ExpectSameVersionDatabasecopy(copied.Default(), CCompositeVersion());

    // Item sheets.
    ASSERT_EQ(b.GetItemSheets().size(), 1);
    const CObjectID sheet = b.GetItemSheets().first();
    EXPECT_EQ(b.GetItemSheetDescription(sheet), sheetDescription);
    EXPECT_TRUE(b.GetItemSheetObjects(sheet) == Translate(sheetObjects, through));
    EXPECT_EQ(b.GetItemSheetLayout(sheet), sheetDesign);
    EXPECT_EQ(b.GetItemSheetSorts(sheet), sheetSorts);

    // Group pages.
    ASSERT_EQ(b.GetGroups().size(), 1);
    const CObjectID copiedGroup = b.GetGroups().first();
    EXPECT_EQ(b.GetGroupFolder(copiedGroup), roomBack);
    EXPECT_EQ(b.GetGroupHeader(copiedGroup), a.GetGroupHeader(group));
    EXPECT_TRUE(b.GetGroupCopies(copiedGroup) == a.GetGroupCopies(group));
    // Compared with what the source job reads back, not with the record passed to AddGroup,
    // because a new page does not take the versions' own name formats.
    const CGroupRecord was = a.GetGroup(group);
    const CGroupRecord is = b.GetGroup(copiedGroup);
    ExpectSameGroupVersion(is.defaultVersion, was.defaultVersion);
    // versionOrder holds the further versions only; the default one is a separate field, checked
    // above. The size is asserted before index 0 is read.
    ASSERT_EQ(is.versionOrder.size(), 1);
    ExpectSameGroupVersion(is.GetVersionAt(0), was.GetVersionAt(0));
    ExpectSameNames(b.GetGroupRows(copiedGroup), Translate(names, through));

    // Aspect ratios and the colour profile.
    AspectRatios ratiosBack;
    b.GetAspectRatios(ImageTypeIndividual, ratiosBack);
    EXPECT_TRUE(ratiosBack == ratios);
    // Still -2, so the returned file holds the profile as data; the bytes themselves are compared
    // below.
    EXPECT_EQ(b.GetColorProfileID(ImageTypeIndividual), -2);
    ComPtr<IStream> bytes;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), bytes.ReleaseAndGetAddressOf())));
    EXPECT_TRUE(b.GetColorProfileData(bytes.Get(), ImageTypeIndividual));
    EXPECT_EQ(MemoryStreamBytes(bytes.Get()), profile);

    // Graphics and backgrounds: the same pictures.
    ASSERT_EQ(b.GetGraphics().size(), 1);
    const Graphic graphic = b.GetGraphic(b.GetGraphics().first(), 1);
    // The kind is asserted first, since the bitmap and mask colour read below belong to a raster
    // graphic.
    ASSERT_EQ(graphic.GetKind(), Graphic::Raster);
    EXPECT_EQ(SizeOfDatabasecopy(graphic.GetBitmap()), QSize(90, 60));
    EXPECT_EQ(graphic.GetMaskColour(), 0x00FF00);
    ASSERT_EQ(b.GetBackgrounds().size(), 1);
    EXPECT_EQ(b.GetBackgroundName(b.GetBackgrounds().first()), QStringLiteral("Green"));
    // The temporary ComPtr lives until the end of the full expression, so the pointer from Get()
    // is valid while the size is taken.
    EXPECT_EQ(SizeOfDatabasecopy(b.GetBackgroundBitmap(b.GetBackgrounds().first(), nullptr).Get()), QSize(90, 60));
}

} // namespace
