// The group page of a real job file: a class folder in its school with two pupils and a group
// picture, a group layout of 10 x 8 inches with the picture's holder and a row-names element. The
// page is resized, keyed, asked for its fields and names, rendered and written into a PDF that
// qpdf and pdfimages read back.
#include "output/pages/grouppage.h"

#include "core/myexception.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/fieldtexts.h"
#include "document/imageimport.h"
#include "document/iteminfosource.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "imagelib/imagelibinterfaces.h"
#include "output/pages/engineops.h"
#include "output/pages/pageoptions.h"
#include "output/pages/pdf/pdfwriter.h"
#include "output/pages/srgbdevice.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "tests/support/compositionlibrarytest.h"
#include "tests/document/detailstestutil.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "tests/support/regsvr.h"
#include "tests/output/compositionchild.h"

#include <QCryptographicHash>
#include <functional>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <gtest/gtest.h>

using namespace zorImage;

namespace {

using outputtest::AddChild;

// Gives an empty string for a value that isn't a BSTR, without converting it. A field that answers
// with a number or stays unset therefore fails its comparison with the expected text as "".
QString Text(const VARIANT& value) { return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString(); }

// Writes each UTF-16 unit low byte first, with no terminator and no length: "A:" becomes the bytes
// 41 00 3A 00. The cache key test needs exactly this form, since one extra byte would change the
// digest.
QByteArray Utf16(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Four bytes, lowest first, whatever the byte order of the machine: 258 becomes 02 01 00 00, and 0
// becomes four zero bytes.
QByteArray Le32(std::int32_t v)
{
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((v >> (8 * i)) & 0xFF);
    return bytes;
}

// The code stays -1 unless the tool ran to a normal exit, so comparing it with 0 also catches a
// tool that isn't installed, hangs or crashes.
struct ToolRun {
    int code = -1;
    QByteArray out;
};

// Blocks until the tool ends, at most two minutes. If it can't be started or runs out of time, the
// result is the untouched ToolRun: code -1 and no output. A process still running then is killed
// when the QProcess goes out of scope.
ToolRun RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    // Error text joins the normal output, so a failed expectation that prints `out` also shows
    // what the tool complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(120000))
        return run;
    // The exit code of a crashed process means nothing, so a crash is mapped to -1 as well.
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAll();
    return run;
}

// Builds one job that the tests share in shape but not in state, because googletest makes a new
// fixture for each test. Class 5A holds Ann (labelled "teacher") and Bob (no label); Class 6B
// holds Cal, also labelled "teacher". The tests may therefore relabel subjects or drop the group's
// picture without affecting one another.
class GroupPageTest : public testenv::CompositionLibraryTest {
protected:
    // The steps depend on one another: the folders need the document, the pupils need the class
    // and the name fields, and the group needs the picture and the layout's identifier. A failed
    // ASSERT here ends the set-up, and googletest then skips the test body.
    void SetUp() override
    {
        InstallDesignLibrary();
        m_folder = testenv::NewFolder(QStringLiteral("GroupPage"));
        GetJobFileOptions().FilesPath = m_folder + QLatin1Char('/');
        ASSERT_TRUE(m_doc.NewDocument(m_folder + QStringLiteral("/School.qwf"), 0, JobAttributes(), false));
        m_document = DocumentPtr(&m_doc);
        // Values are stored by field identifier, so the two name fields are looked up in this
        // document's own field list first. Without them the pupils would have no names to check.
        const CDetailsFields items = m_doc.GetDetailFields().itemFields;
        const CObjectID first = FindFirstNameField(items), last = FindLastNameField(items);
        ASSERT_FALSE(first.IsEmpty());
        ASSERT_FALSE(last.IsEmpty());
        m_school = m_doc.CreateFolder(CObjectID(), QStringLiteral("Lincoln School"), CDetailsValues(), QString());
        m_class = m_doc.CreateFolder(m_school, QStringLiteral("Class 5A"), CDetailsValues(), QString());
        // Creates a subject in m_class, which must be set before the call. The first name is
        // passed twice, once as the value of its field and once as the last argument of
        // CreateSubject.
        auto pupil = [&](const char* firstName, const char* lastName, const char* label) {
            CDetailsValues values;
            values.SetValue(first, Variant(QString::fromLatin1(firstName)));
            values.SetValue(last, Variant(QString::fromLatin1(lastName)));
            return m_doc.CreateSubject(m_class, QString::fromLatin1(label), values, QString::fromLatin1(firstName));
        };
        m_ann = pupil("Ann", "Avery", "teacher");
        m_bob = pupil("Bob", "Brown", "");
        // A subject of another class with the same label does not count for this group.
        const CObjectID other = m_doc.CreateFolder(m_school, QStringLiteral("Class 6B"), CDetailsValues(), QString());
        CDetailsValues values;
        values.SetValue(first, Variant(QStringLiteral("Cal")));
        m_doc.CreateSubject(other, QStringLiteral("teacher"), values, QStringLiteral("Cal"));

        // The group picture: wider than high, dark blue with a light frame.
        QImage picture(300, 200, QImage::Format_RGB32);
        picture.fill(QColor(230, 230, 230));
        // The frame is 20 pixels on each side: 20 + 260 + 20 = 300 across and 20 + 160 + 20 = 200
        // down. The painter is a temporary that ends with this statement, so nothing is painting
        // on the picture when it is saved.
        QPainter(&picture).fillRect(20, 20, 260, 160, QColor(20, 30, 160));
        const QString path = m_folder + QStringLiteral("/class.jpg");
        ASSERT_TRUE(picture.save(path, "JPG", 95));
        m_picture = ImportImageFile(m_doc, path, false, 1);
        ASSERT_FALSE(m_picture.IsEmpty());

        // The layout: the picture left, the names right.
        std::shared_ptr<CDesignTemplate> t = NewTemplate(4, false);
        ComPtr<IImage> image = t->GetDefaultImage(false);
        ASSERT_TRUE(image);
        const TZorFrameSize size{Inches, 10, 8, 0};
        ASSERT_EQ(image->put_Frame(&size), S_OK);
        // A child's frame is given by its centre and size. The holder centred at 3.5 with width 7
        // covers 0 to 7 inches, and the names centred at 8.5 with width 3 cover 7 to 10, so
        // together they fill the layout. Keep the order of the two calls: the tests fetch the
        // holder as item 0 and the names as item 1.
        AddChild(image.Get(), CLSID_HolderImage, {Inches, 3.5, 4, 7, 8, 0});
        AddChild(image.Get(), imagelib::CLSID_RowNamesImage, {Inches, 8.5, 4, 3, 8, 0});
        const QString layout = m_folder + QStringLiteral("/ClassGroup.pgt");
        // The file has to exist before the layout is used, because the library entry inserted next
        // refers to it by its path.
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(layout)));
        m_doc.GetDesigns()->GetGroupSet().Insert(QStringLiteral("ClassGroup"), DesignSource::File(layout), QString(),
                                                 QStringLiteral("Class group 10x8"), QString(), QString(), QString(),
                                                 QString(), QString(), 0);

        // The tests reach the default version with the number 0 and the second one with the number
        // AddVersion returns. The second names a layout that isn't in the library, which gives the
        // tests a version that can't be laid out.
        CGroupRecord versions;
        versions.defaultVersion.Code = QStringLiteral("STD");
        versions.defaultVersion.PageLayout = CObjectID(QStringLiteral("ClassGroup"));
        CGroupVersion missing;
        missing.Code = QStringLiteral("MISS");
        missing.PageLayout = CObjectID(QStringLiteral("NoSuchLayout"));
        m_missingVersion = versions.AddVersion(missing);
        CGroupImage groupImage;
        groupImage.ImageID = m_picture;
        m_group = m_doc.AddGroup(m_class, CGroupHeader(), versions, CGroupCopies(), {groupImage});
        ASSERT_FALSE(m_group.IsEmpty());
        // The rows are stored separately from the group and need its identifier, so they come
        // after AddGroup. AddList returns the row's index, which AddName takes to put a name in
        // that row: Ann and the free text "Guest" go into the back row, Bob into the front one.
        CGroupNames names;
        const int back = names.AddList(QStringLiteral("Back row"), 0);
        CGroupName ann;
        ann.Type = CGroupName::TypeSubject;
        ann.SubjectID = m_ann;
        ann.Prefix = QStringLiteral("Ms.");
        names.AddName(back, ann);
        CGroupName guest;
        guest.Type = CGroupName::TypeText;
        guest.Text = QStringLiteral("Guest");
        names.AddName(back, guest);
        const int front = names.AddList(QStringLiteral("Front row"), 0);
        CGroupName bob;
        bob.Type = CGroupName::TypeSubject;
        bob.SubjectID = m_bob;
        bob.Suffix = QStringLiteral("Jr.");
        names.AddName(front, bob);
        // Hands over the finished rows in one call, so every AddList and AddName has to come
        // before it.
        m_doc.SetGroupRows(m_group, names);
    }
    // The page options are shared by the whole process. Without this reset, the hole placement
    // option that one test switches on would still be on in the tests that run after it.
    void TearDown() override
    {
        GetPageOptions() = PageOptions();
        m_document = DocumentPtr();
    }

    // Another 10 x 8 inch layout with the picture's holder, changed before it is stored.
    void AddLayout(const QString& name, const std::function<void(CDesignTemplate&)>& change)
    {
        // The callback runs after the frame and the holder are in place and before the file is
        // written, so it can replace what was set here, as the split layout does with its frames.
        // The ASSERTs need a void function and leave this helper alone: after a failure the
        // calling test goes on without its layout. There is no row-names element in these layouts.
        std::shared_ptr<CDesignTemplate> t = NewTemplate(4, false);
        ComPtr<IImage> image = t->GetDefaultImage(false);
        ASSERT_TRUE(image);
        const TZorFrameSize size{Inches, 10, 8, 0};
        ASSERT_EQ(image->put_Frame(&size), S_OK);
        AddChild(image.Get(), CLSID_HolderImage, {Inches, 3.5, 4, 7, 8, 0});
        change(*t);
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".pgt");
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        m_doc.GetDesigns()->GetGroupSet().Insert(name, DesignSource::File(path), QString(), name, QString(), QString(),
                                                 QString(), QString(), QString(), 0);
    }
    // A group of the class with the picture whose one version has this layout, view and name format.
    CObjectID AddGroupOf(const QString& layout, const QString& view = QString(), const QString& nameFormat = QString())
    {
        // The group gets no name rows, so it starts without names until a caller sets them. An
        // empty view or name format leaves the version without one, which is how the tests reach
        // the fallbacks. The new identifier is returned unchecked, since ASSERT can't be used in a
        // function that returns a value.
        CGroupRecord versions;
        versions.defaultVersion.Code = QStringLiteral("STD");
        versions.defaultVersion.PageLayout = CObjectID(layout);
        versions.defaultVersion.ImageView = view;
        versions.defaultVersion.NameFormat = nameFormat;
        CGroupImage groupImage;
        groupImage.ImageID = m_picture;
        return m_doc.AddGroup(m_class, CGroupHeader(), versions, CGroupCopies(), {groupImage});
    }

    QString m_folder;
    // Declared before m_document, which points to it. Members are destroyed in reverse order, so
    // the pointer goes first even if TearDown did not clear it.
    CTheDocument m_doc{2};
    DocumentPtr m_document;
    CObjectID m_school, m_class, m_ann, m_bob, m_picture, m_group;
    // The version number that AddVersion gave the "MISS" version, to be passed to CGroupPage in
    // place of 0.
    std::int32_t m_missingVersion = 0;
};

// Each case checks the same resize in three places that must agree: the page size, the transform,
// and the frames inside the finished image.
TEST_F(GroupPageTest, AResizeGivesItsPaperSizeAndCentresTheLayoutFittedInsideIt)
{
    // The element reads width:height:mode with 2540 to the inch, so 20320:25400 is 8 x 10. For the
    // 10 x 8 layout the two ratios are 8/10 = 0.8 and 10/8 = 1.25. Mode 1 takes the smaller and
    // leaves (10 - 8·0.8)/2 = 1.8 above. Mode 2 takes the larger and starts at (8 - 10·1.25)/2 =
    // -2.25, so the sides run off the paper. Mode 3 uses each ratio on its own axis.
    const struct {
        const char* name;
        const char* options;
        double width, height;
        CGroupPage::Transform transform;
    } cases[] = {
        {"no resize: the layout's own size", "", 10, 8, {1, 1, 0, 0}},
        {"8x10 fit: scaled by 0.8, centred down the page", "<resize>20320:25400:1</resize>", 8, 10, {0.8, 0.8, 0, 1.8}},
        {"8x10 fill: scaled by 1.25, centred across", "<resize>20320:25400:2</resize>", 8, 10, {1.25, 1.25, -2.25, 0}},
        {"8x10 stretch", "<resize>20320:25400:3</resize>", 8, 10, {0.8, 1.25, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGroupPage page(m_document, CTypedObjectID(OT_FOLDER, m_class), m_group, 0, QString::fromLatin1(c.options));
        const DesignSize size = page.GetPageSize();
        EXPECT_EQ(size.units, Inches);
        EXPECT_DOUBLE_EQ(size.width, c.width);
        EXPECT_DOUBLE_EQ(size.height, c.height);
        const CGroupPage::Transform t = page.GetResizeTransform(true);
        EXPECT_NEAR(t.sx, c.transform.sx, 1e-9);
        EXPECT_NEAR(t.sy, c.transform.sy, 1e-9);
        EXPECT_NEAR(t.ox, c.transform.ox, 1e-9);
        EXPECT_NEAR(t.oy, c.transform.oy, 1e-9);
        ComPtr<IImage> image = page.GetImage(0);
        ASSERT_TRUE(image);
        TZorFrameSize frame{};
        ASSERT_EQ(image->get_Frame(&frame), S_OK);
        // The image's frame is the paper's, not the scaled layout's: with the fit it is 10 inches
        // high although the layout covers just 6.4 of them. It is converted to inches first, so
        // the check doesn't depend on the units the image uses.
        EXPECT_NEAR(ConvertUnits(frame.width, frame.units, Inches), c.width, 1e-6);
        EXPECT_NEAR(ConvertUnits(frame.height, frame.units, Inches), c.height, 1e-6);
        // The holder moved with the layout: its centre x·sx + ox.
        TZorFrame holder;
        ASSERT_EQ(engine::Query<ICompositeImage>(image)->get_ItemFrame(Variant(LONG(0)), &holder), S_OK);
        // For the fill this is 3.5·1.25 - 2.25 = 2.125 with a height of 8·1.25 = 10; for the fit
        // it is 2.8 with a height of 6.4.
        EXPECT_NEAR(holder.cx, 3.5 * c.transform.sx + c.transform.ox, 1e-6);
        EXPECT_NEAR(holder.height, 8 * c.transform.sy, 1e-6);
    }
}

// The expected digest is put together here by hand, so a change in the order, the separators or
// the byte form of the key's parts fails this test even if the page stays consistent with itself.
TEST_F(GroupPageTest, TheCacheKeyDigestsGroupVersionAndResize)
{
    const QString options = QStringLiteral("<resize>20320:25400:1</resize>");
    CGroupPage page(m_document, CTypedObjectID(), m_group, 0, options);
    // The length 11 is deliberate: "grouppage/" has ten characters and the eleventh byte is its
    // terminating zero, which belongs to the digest. The version goes in as four raw bytes, and
    // the resize as the text inside its element, without the tags.
    QByteArray input = QByteArray("grouppage/", 11) + Utf16(m_group.Text()) + ',' + Le32(0) + ',' +
                       Utf16(QStringLiteral("20320:25400:1")) + ',';
    const QByteArray expected = QCryptographicHash::hash(input, QCryptographicHash::Md5);
    const CPage::CacheKey key = page.GetCacheKey();
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.data()), 16), expected);
    // A second page built from the same parts must give the same key. The two checks after it
    // change one part each, first the version and then the resize, and each must give another key.
    EXPECT_EQ(CGroupPage(m_document, CTypedObjectID(), m_group, 0, options).GetCacheKey(), key);
    EXPECT_NE(CGroupPage(m_document, CTypedObjectID(), m_group, m_missingVersion, options).GetCacheKey(), key);
    EXPECT_NE(CGroupPage(m_document, CTypedObjectID(), m_group, 0, QString()).GetCacheKey(), key);
}

TEST_F(GroupPageTest, ItsTextsComeFromTheGroupItsFoldersAndItsPicture)
{
    CGroupPage page(m_document, CTypedObjectID(OT_FOLDER, m_class), m_group, 0, QString());
    EXPECT_EQ(page.GetContentKinds(), std::set<int>{3});
    EXPECT_EQ(page.GetTypeField(), QStringLiteral("[group]"));
    EXPECT_EQ(page.GetDesignName(), QStringLiteral("ClassGroup"));
    EXPECT_EQ(page.GetDesignDescription(), QStringLiteral("Class group 10x8"));
    EXPECT_TRUE(page.IsValid());
    EXPECT_EQ(page.GetOwner(), CTypedObjectID(OT_FOLDER, m_class));
    EXPECT_EQ(page.GetDescription(), QStringLiteral("Lincoln School, Class 5A"));
    // With a subject as the page's object, its display name and a colon go in front of the folder
    // path. Clearing the object must bring the plain path back, although the type is kept.
    page.SetPageObject(CTypedObjectID(OT_SUBJECT, m_ann));
    EXPECT_EQ(page.GetDescription(), m_doc.GetObjectDisplayName(CTypedObjectID(OT_SUBJECT, m_ann)) +
                                         QStringLiteral(": Lincoln School, Class 5A"));
    page.ClearPageObject();
    EXPECT_EQ(page.GetPageObject().type, OT_SUBJECT) << "clearing keeps the type";
    EXPECT_EQ(page.GetDescription(), QStringLiteral("Lincoln School, Class 5A"));
    EXPECT_EQ(page.GetObjectNumber(), QString::number(m_doc.GetImageIndex(m_picture)));
    // "0" is also what a group without a picture answers, so this check makes sure that the
    // comparison above was made with a real picture number.
    EXPECT_NE(page.GetObjectNumber(), QStringLiteral("0"));
    EXPECT_EQ(page.GetColorCorrections(), QStringLiteral("I0/C0/R0/G0/B0/S0"));
    std::set<QString> references;
    std::set<CPage*> visited;
    page.CollectReferences(references, visited);
    EXPECT_EQ(references, std::set<QString>{m_picture.Text()});

    // A null category pointer means that no category was asked for, which is a different request
    // from a category with a name. "GROUP" and "firstname" also show that the case of the letters
    // doesn't matter. "teacher" has to find Ann, not Cal, who has the same label in Class 6B.
    const struct {
        const char* name;
        const char* category;
        const char* field;
        const char* expected;
    } cases[] = {
        {"a group without a name answers its folder's name", nullptr, "name", "Class 5A"},
        {"the group field likewise", nullptr, "GROUP", "Class 5A"},
        {"the folder field", nullptr, "folder", "Class 5A"},
        {"a label as a category: that subject's field", "teacher", "firstname", "Ann"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString category = c.category ? QString::fromLatin1(c.category) : QString();
        Variant value;
        ASSERT_TRUE(page.FindField(c.category ? &category : nullptr, QString::fromLatin1(c.field), 0, &value, IskText));
        EXPECT_EQ(Text(value), QString::fromLatin1(c.expected));
    }
    // A field named as the label of one subject of the folder is that subject's (its field with
    // no name); with two such subjects the label answers nothing and the group's name answers.
    m_doc.SetSubjectLabel(m_bob, QStringLiteral("name"));
    {
        CGroupPage one(m_document, CTypedObjectID(), m_group, 0, QString());
        // The page's answer is compared with the subject's own instead of a fixed text, because
        // what a subject says to an empty field name is decided by CItemInfoSource. The last check
        // of this block rules out that the group's name answered after all.
        Variant fromPage, fromSubject;
        const bool pageAnswered = one.FindField(nullptr, QStringLiteral("name"), 0, &fromPage, IskText);
        const bool subjectAnswered = CItemInfoSource(m_document, m_bob).FindField(nullptr, QString(), 0, &fromSubject, IskText);
        EXPECT_EQ(pageAnswered, subjectAnswered);
        EXPECT_EQ(Text(fromPage), Text(fromSubject));
        EXPECT_NE(Text(fromPage), QStringLiteral("Class 5A"));
    }
    // Ann gives up "teacher" for "name", so the label now fits both pupils of the class and no
    // longer points to one of them.
    m_doc.SetSubjectLabel(m_ann, QStringLiteral("name"));
    {
        CGroupPage two(m_document, CTypedObjectID(), m_group, 0, QString());
        Variant value;
        ASSERT_TRUE(two.FindField(nullptr, QStringLiteral("name"), 0, &value, IskText));
        EXPECT_EQ(Text(value), QStringLiteral("Class 5A"));
        const QString category = QStringLiteral("name");
        Variant none;
        EXPECT_FALSE(two.FindField(&category, QStringLiteral("firstname"), 0, &none, IskText))
            << "two subjects: the label category goes to the page base, which knows nothing";
    }
}

TEST_F(GroupPageTest, NamesFillTheRowNamesElementInRowOrder)
{
    CGroupPage page(m_document, CTypedObjectID(), m_group, 0, QString());
    // GetName takes the row and then the place in it: (0, 0) is Ann in the back row, (1, 0) is Bob
    // in the front one. This version has no name format, so the text is prefix, first name, last
    // name and suffix with single spaces, and an absent prefix or suffix leaves no stray space.
    EXPECT_EQ(page.NameText(m_doc.GetGroupRows(m_group).GetName(0, 0)), QStringLiteral("Ms. Ann Avery"));
    EXPECT_EQ(page.NameText(m_doc.GetGroupRows(m_group).GetName(1, 0)), QStringLiteral("Bob Brown Jr."));
    ComPtr<IImage> image = page.GetImage(0);
    ASSERT_TRUE(image);
    ComPtr<IImage> element;
    ASSERT_EQ(engine::Query<ICompositeImage>(image)->get_Item(Variant(LONG(1)), element.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_TRUE(engine::Query<imagelib::IRowNamesImage>(element));
    // The element's own record holds the rows and names as it keeps them.
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(engine::Query<IImagePersistStream>(element)->Save(stream.Get(), FALSE), S_OK);
    const QByteArray bytes = MemoryStreamBytes(stream.Get());
    // Each search starts where the previous text was found, so the loop checks the order as well
    // as the presence. A text that is missing leaves the position alone, and the later ones are
    // still checked.
    int at = 0;
    for (const char* text : {"Back row", "Ms. Ann Avery", "Guest", "Front row", "Bob Brown Jr."}) {
        SCOPED_TRACE(text);
        const int found = bytes.indexOf(QByteArray(text), at);
        EXPECT_GE(found, at);
        if (found >= 0)
            at = found;
    }
    // The layout in the library keeps no names.
    ComPtr<IImage> design = m_doc.GetDesigns()->GetGroupSet().GetOrientedImage(QStringLiteral("ClassGroup"), true, false);
    ComPtr<IImage> plain;
    ASSERT_EQ(engine::Query<ICompositeImage>(design)->get_Item(Variant(LONG(1)), plain.ReleaseAndGetAddressOf()), S_OK);
    // A new stream is needed here: the old one still holds the filled element's bytes, in which
    // "Back row" would be found.
    ASSERT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(engine::Query<IImagePersistStream>(plain)->Save(stream.Get(), FALSE), S_OK);
    EXPECT_EQ(MemoryStreamBytes(stream.Get()).indexOf("Back row"), -1);
}

TEST_F(GroupPageTest, AMissingLayoutOrPictureGivesAnEmptyPage)
{
    // Most questions to a page without a layout get an empty answer, but GetDesignDescription
    // throws. Code that asks for the description has to check IsValid first or catch the
    // exception.
    CGroupPage missing(m_document, CTypedObjectID(), m_group, m_missingVersion, QString());
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.GetImage(0));
    EXPECT_EQ(missing.GetPageSize().width, 0);
    EXPECT_TRUE(missing.GetCutMarks().IsEmpty());
    EXPECT_THROW(missing.GetDesignDescription(), CMyException);

    m_doc.SetGroupImages(m_group, {});
    CGroupPage bare(m_document, CTypedObjectID(), m_group, 0, QString());
    EXPECT_EQ(bare.GetObjectNumber(), QStringLiteral("0"));
    EXPECT_EQ(bare.GetObjectTag(), QString());
    EXPECT_EQ(bare.GetPageSize().width, 10) << "the portrait variant of a layout without one is the layout";
    EXPECT_TRUE(bare.GetImage(0)) << "the holder stays empty";
}

TEST_F(GroupPageTest, ARenderedGroupPageGoesIntoAPdfThatReadsBack)
{
    const int dpi = 50;
    CGroupPage page(m_document, CTypedObjectID(), m_group, 0, QStringLiteral("<resize>20320:25400:1</resize>"));
    const DesignSize size = page.GetPageSize();
    // At 50 dots per inch the 8 x 10 page is 400 x 500 pixels. The same size is expected later
    // from the PDF's image list and from the page rasterised again.
    const int w = int(size.width * dpi + 0.5), h = int(size.height * dpi + 0.5);
    ASSERT_EQ(w, 400);
    ASSERT_EQ(h, 500);
    QImage picture(w, h, QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        // The nested blocks fix the order of the clean-up: the device goes before its DC is
        // deleted, the DC before the painter ends, and the painter before the picture's pixels are
        // read.
        QPainter painter(&picture);
        HDC dc = CreatePainterDC(&painter);
        {
            sRgbDevice device(dc);
            // Maps the page frame, in the page's own units, onto the full pixel rectangle, so one
            // inch of paper becomes 50 pixels in both directions.
            page.Render(device, RenderFinal, RenderPageContext::OfFrame(size.PageFrame(), RECT{0, 0, w, h}));
        }
        DeleteDC(dc);
    }
    // The picture fills the left of the fitted layout: blue in the middle of its holder, white
    // above the layout (the fit leaves 1.8 inches free at top and bottom).
    const QColor inside = picture.pixelColor(int(3.5 * 0.8 * dpi), h / 2);
    EXPECT_LT(inside.red(), 90);
    EXPECT_GT(inside.blue(), 110);
    EXPECT_EQ(picture.pixelColor(w / 2, int(0.5 * dpi)).lightness(), 255);
    const QString jpeg = m_folder + QStringLiteral("/page.jpg");
    ASSERT_TRUE(picture.save(jpeg, "JPEG", 95));

    const QString pdfPath = m_folder + QStringLiteral("/group.pdf");
    {
        const QByteArray profile = testicc::StandardRgb();
        pdf::Writer writer(QFile::encodeName(pdfPath).toStdString(), 1.5);
        const pdf::ObjectRef space = writer.AddIccColorSpace(profile.constData(), profile.size());
        const pdf::ImageObject image = writer.AddImage(QFile::encodeName(jpeg).toStdString(), false, {space, 0});
        ASSERT_TRUE(image.object);
        // PDF measures in points, 72 to the inch: 8 x 10 inches become 576 x 720, the size pdfinfo
        // must report further down.
        pdf::Page pdfPage(size.width * 72, size.height * 72);
        pdfPage.PaintXObject(image.object, 0, 0, size.width * 72, size.height * 72, 0);
        writer.AddPage(pdfPage, 1);
        // The file has to be complete, and the writer out of the way, before the tools open it.
        writer.Finish();
    }
    // qpdf ends with a code other than 0 for warnings as well as errors, so this also rejects a
    // file it could merely repair.
    const ToolRun check = RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdfPath});
    EXPECT_EQ(check.code, 0) << check.out.toStdString();
    const ToolRun list = RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdfPath});
    ASSERT_EQ(list.code, 0) << list.out.toStdString();
    // pdfimages pads its columns with spaces, and simplified() reduces each run to one, so the row
    // can be matched as plain text: width, height, ICC colour, three components, 8 bits, still
    // stored as JPEG.
    EXPECT_TRUE(list.out.simplified().contains("image 400 500 icc 3 8 jpeg")) << list.out.toStdString();
    const ToolRun info = RunTool(QStringLiteral("pdfinfo"), {pdfPath});
    EXPECT_TRUE(info.out.contains("576 x 720 pts")) << info.out.toStdString();
    // pdftoppm's pixels of the page match the rendered picture.
    const QString back = m_folder + QStringLiteral("/back");
    // Using the resolution of the rendering gives an image of the same size, so the same pixel can
    // be compared in both. With -singlefile the output is named back.png, without a page number.
    const ToolRun ppm = RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"),
                                                             QStringLiteral("-singlefile"), pdfPath, back});
    ASSERT_EQ(ppm.code, 0) << ppm.out.toStdString();
    const QImage read(back + QStringLiteral(".png"));
    ASSERT_EQ(read.size(), picture.size());
    const QColor readInside = read.pixelColor(int(3.5 * 0.8 * dpi), h / 2);
    // A small colour difference is allowed, since the pixel has been compressed as JPEG and
    // converted through the profile on its way back.
    EXPECT_LT(testicc::DeltaE(readInside.rgb(), inside.rgb()), 6.0);
}

TEST_F(GroupPageTest, CutMarksMoveWithTheResizeAlongTheirDirectionAndInTheirUnits)
{
    // The 8x10 fit scales by 0.8 and moves the layout 1.8 inches down.
    const struct {
        const char* name;
        const char* resize;
        bool direction;
        int units;
        double offset, expected;
    } cases[] = {
        {"no resize: unchanged", "", false, Inches, 4, 4},
        {"a resize that reads as none: unchanged", "20320:abc:1", false, Inches, 4, 4},
        {"across: scaled by sx, moved by ox", "20320:25400:1", true, Inches, 5, 4},
        {"down: scaled by sy, moved by oy", "20320:25400:1", false, Inches, 4, 5},
        {"down in millimetres: the offset in the marks' units", "20320:25400:1", false, Millimetres, 101.6, 127},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The distance of the case from the start of the array is its index, so each case gets a
        // layout and a file of its own, Cut0 to Cut4.
        const QString layout = QStringLiteral("Cut%1").arg(&c - cases);
        AddLayout(layout, [&](CDesignTemplate& t) {
            CCutMarks marks;
            marks.direction = c.direction;
            marks.units = c.units;
            CutMark mark;
            mark.offset = c.offset;
            marks.marks.push_back(mark);
            t.SetCutMarks(marks);
        });
        const CObjectID group = AddGroupOf(layout);
        // The first case passes no resize element at all, which is not the same input as an
        // element with nothing in it.
        const QString options = *c.resize ? QStringLiteral("<resize>%1</resize>").arg(QLatin1String(c.resize)) : QString();
        CGroupPage page(m_document, CTypedObjectID(), group, 0, options);
        const CCutMarks marks = page.GetCutMarks();
        ASSERT_EQ(marks.marks.size(), 1u);
        EXPECT_EQ(marks.direction, c.direction);
        EXPECT_EQ(marks.units, c.units);
        EXPECT_NEAR(marks.marks[0].offset, c.expected, 1e-6);
    }
}

TEST_F(GroupPageTest, TheHolderTakesAViewItNamesOrElseTheVersionsView)
{
    const CObjectID tight = m_doc.AddImageViewSet(QStringLiteral("Tight"));
    const CObjectID wide = m_doc.AddImageViewSet(QStringLiteral("Wide"));
    ASSERT_FALSE(tight.IsEmpty());
    ASSERT_FALSE(wide.IsEmpty());
    // The version names its view as "wide" while the set is called "Wide", so the expected
    // identifiers also depend on view names being matched without regard to case.
    CGroupPage page(m_document, CTypedObjectID(), AddGroupOf(QStringLiteral("ClassGroup"), QStringLiteral("wide")), 0, QString());
    // The holder's views come as a list separated by tabs, with or without quotes. The first name
    // that is known wins, so Tight is chosen before Wide. The answer is the identifier of the view
    // set, not its name.
    const struct {
        const char* name;
        const char* views;
        QString expected;
    } cases[] = {
        {"no views: the version's", "", wide.Text()},
        {"a known view", "\"tight\"", tight.Text()},
        {"the first known of several", "Unknown\tTight\tWide", tight.Text()},
        {"none known: the version's", "Unknown\t\"Other\"", wide.Text()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(page.ChooseImageView(QString::fromLatin1(c.views)), c.expected);
    }
    CGroupPage plain(m_document, CTypedObjectID(), m_group, 0, QString());
    EXPECT_EQ(plain.ChooseImageView(QStringLiteral("Unknown")), QString()) << "no view of the version either";
}

TEST_F(GroupPageTest, TheOptionResetsTheHolePlacementOfTheGroupPicture)
{
    // The holder asks for a view that doesn't exist and the group's version has none either, so no
    // view is chosen and the mode comes from the picture's own placement or from the option.
    InfoSourceParameters views;
    views[QStringLiteral("views")] = Variant(QStringLiteral("Unknown"));
    LONG plainMode = -1;
    // The run without the option has to come first: it shows that the picture's own mode is not 0.
    // Otherwise the 0 expected with the option on would prove nothing.
    for (const bool correct : {false, true}) {
        SCOPED_TRACE(correct);
        GetPageOptions().correctTemplateHolePlacement = correct;
        CGroupPage page(m_document, CTypedObjectID(), m_group, 0, QString());
        Variant value;
        ASSERT_TRUE(page.GetFieldValue(views, nullptr, QString(), 0, &value, IskImage));
        ASSERT_EQ(value.vt, VT_UNKNOWN);
        LONG mode = -1;
        ASSERT_EQ(engine::Query<IImage>(value.punkVal)->get_Mode(&mode), S_OK);
        if (!correct) {
            plainMode = mode;
            ASSERT_NE(plainMode, 0) << "the picture's own placement must differ from the reset one";
        } else {
            EXPECT_EQ(mode, 0);
        }
    }
}

TEST_F(GroupPageTest, ANameFormatSeesPrefixAndSuffixAndAGroupWithoutRowsHasNoNames)
{
    // With a name format the prefix and suffix appear just where the format asks for them. This
    // one asks for the suffix in brackets and leaves the prefix out, and "Jr." isn't added a
    // second time at the end.
    CGroupPage page(m_document, CTypedObjectID(), AddGroupOf(QStringLiteral("ClassGroup"), QString(),
                                                             QStringLiteral("@lastname, @firstname (@name-suffix)")),
                    0, QString());
    CGroupName bob;
    bob.Type = CGroupName::TypeSubject;
    bob.SubjectID = m_bob;
    bob.Suffix = QStringLiteral("Jr.");
    EXPECT_EQ(page.NameText(bob), QStringLiteral("Brown, Bob (Jr.)"));
    // The copy keeps the suffix "Jr.", yet the whole text must be empty, so that no stray suffix
    // is printed for a subject that has gone.
    CGroupName gone = bob;
    gone.SubjectID = CObjectID(QStringLiteral("NoSuchSubject"));
    EXPECT_EQ(page.NameText(gone), QString()) << "a subject no longer there";

    // A group without name rows leaves the element empty.
    ComPtr<IImage> image = CGroupPage(m_document, CTypedObjectID(), AddGroupOf(QStringLiteral("ClassGroup")), 0, QString()).GetImage(0);
    ASSERT_TRUE(image);
    ComPtr<IImage> element;
    ASSERT_EQ(engine::Query<ICompositeImage>(image)->get_Item(Variant(LONG(1)), element.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(engine::Query<IImagePersistStream>(element)->Save(stream.Get(), FALSE), S_OK);
    const QByteArray bytes = MemoryStreamBytes(stream.Get());
    // The last names are searched for too: without rows, the page must not fill the element with
    // the pupils of the folder instead.
    for (const char* text : {"Back row", "Front row", "Avery", "Brown"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(bytes.indexOf(QByteArray(text)), -1);
    }
}

TEST_F(GroupPageTest, ASplitLayoutFollowsThePicturesOrientation)
{
    AddLayout(QStringLiteral("Split"), [](CDesignTemplate& t) {
        // Split into two variants with different frames, the layout shows by its page size which
        // one was taken: 8 x 10 for portrait, 10 x 8 for landscape.
        t.SplitVersion(0, false);
        const TZorFrameSize portrait{Inches, 8, 10, 0};
        ASSERT_EQ(t.GetVerticalImage(0, true)->put_Frame(&portrait), S_OK);
        const TZorFrameSize landscape{Inches, 10, 8, 0};
        ASSERT_EQ(t.GetHorizontalImage(0, true)->put_Frame(&landscape), S_OK);
    });
    const CObjectID group = AddGroupOf(QStringLiteral("Split"));
    {
        CGroupPage page(m_document, CTypedObjectID(), group, 0, QString());
        ASSERT_TRUE(m_doc.IsImageLandscape(m_picture)) << "the picture is wider than high";
        EXPECT_DOUBLE_EQ(page.GetPageSize().width, 10);
        EXPECT_DOUBLE_EQ(page.GetPageSize().height, 8);
    }
    // Without a picture the portrait variant is taken.
    m_doc.SetGroupImages(group, {});
    CGroupPage bare(m_document, CTypedObjectID(), group, 0, QString());
    EXPECT_DOUBLE_EQ(bare.GetPageSize().width, 8);
    EXPECT_DOUBLE_EQ(bare.GetPageSize().height, 10);
}

TEST_F(GroupPageTest, CategoriesReachTheFolderItsParentsAndTheJob)
{
    using detailstest::Field;
    using detailstest::Fields;
    // The fields have to be defined before any value is set. Their identifiers are then read back
    // from the document, because the values are stored by identifier and not by the names given
    // here.
    m_doc.SetFolderDetailFields(Fields({Field("F1", "Principal"), Field("F2", "Room")}));
    m_doc.SetFileDetailFields(Fields({Field("J1", "Season")}));
    const CDetailsFields folderFields = m_doc.GetDetailFields().folderFields;
    const CDetailsFields fileFields = m_doc.GetDetailFields().fileFields;
    ASSERT_EQ(folderFields.GetCount(), 2);
    ASSERT_EQ(fileFields.GetCount(), 1);
    const CObjectID principal = folderFields.GetAt(0).id, room = folderFields.GetAt(1).id, season = fileFields.GetAt(0).id;
    // The room is set for both the school and the class, the principal for the school alone. "R5"
    // instead of "Hall" therefore proves that the nearer folder is asked first, and "Mr. Head"
    // that the search goes on to the parent when the class has no value.
    CDetailsValues school;
    school.SetValue(principal, Variant(QStringLiteral("Mr. Head")));
    school.SetValue(room, Variant(QStringLiteral("Hall")));
    m_doc.SetFolderDetails(m_school, school);
    CDetailsValues klass;
    klass.SetValue(room, Variant(QStringLiteral("R5")));
    m_doc.SetFolderDetails(m_class, klass);
    CDetailsValues job;
    job.SetValue(season, Variant(QStringLiteral("Spring")));
    m_doc.SetJobDetailsValues(job);

    CGroupPage page(m_document, CTypedObjectID(), m_group, 0, QString());
    // "folder" is tried on the group's own folder, "folders" on that folder and then its parents,
    // and "FILE" on the job. With no category the search climbs the folders first and then turns
    // to the job, which is how "Spring" is found.
    const struct {
        const char* name;
        const char* category;
        const char* field;
        const char* expected;
    } cases[] = {
        {"the group's folder", "folder", "Room", "R5"},
        {"the folders: the group's own first", "Folders", "Room", "R5"},
        {"the folders: then its parents", "folders", "Principal", "Mr. Head"},
        {"the job file", "FILE", "Season", "Spring"},
        {"no category: up the folders", nullptr, "Principal", "Mr. Head"},
        {"no category: then the job", nullptr, "Season", "Spring"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString category = c.category ? QString::fromLatin1(c.category) : QString();
        Variant value;
        ASSERT_TRUE(page.FindField(c.category ? &category : nullptr, QString::fromLatin1(c.field), 0, &value, IskText));
        EXPECT_EQ(Text(value), QString::fromLatin1(c.expected));
    }
}

// Answers one field the subjects do not know.
class PaperSource final : public CInfoSource {
public:
    // Ignores the category, so it would answer "paper" for "teacher" as well if the page passed
    // that question on. For other names it returns false and leaves the value as it was.
    bool FindField(const QString*, const QString& name, int, VARIANT* value, int) override
    {
        if (name.compare(QLatin1String("paper"), Qt::CaseInsensitive) != 0)
            return false;
        SetVariantText(value, QStringLiteral("Lustre"));
        return true;
    }
};

TEST_F(GroupPageTest, ALabelOfOneSubjectAnswersForThatSubjectAlone)
{
    CGroupPage page(m_document, CTypedObjectID(), m_group, 0, QString());
    page.AddInfoSource(std::make_shared<PaperSource>());
    const QString teacher = QStringLiteral("teacher");
    Variant known;
    // Shows that the label does reach Ann, so the refusal that follows is about the unknown field
    // and not about a label that wasn't found.
    ASSERT_TRUE(page.FindField(&teacher, QStringLiteral("firstname"), 0, &known, IskText));
    EXPECT_EQ(Text(known), QStringLiteral("Ann"));
    Variant unknown;
    EXPECT_FALSE(page.FindField(&teacher, QStringLiteral("paper"), 0, &unknown, IskText))
        << "what Ann does not know is not taken from another source in her place";
    const QString nobody = QStringLiteral("nobody");
    Variant other;
    ASSERT_TRUE(page.FindField(&nobody, QStringLiteral("paper"), 0, &other, IskText)) << "no subject: the page base";
    EXPECT_EQ(Text(other), QStringLiteral("Lustre"));
}

} // namespace
