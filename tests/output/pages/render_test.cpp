// The composition builders: a design filled for a subject of a job file, holders turned to their
// pictures, the pass's label and page-area caches, private children, bitmap elements, page areas
// of a design, fill colours and barcodes.
#include "output/pages/render.h"

#include "core/md5.h"
#include "core/myexception.h"
#include "design/designfile.h"
#include "design/designsource.h"
#include "design/designtemplate.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/iteminfosource.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/engineops.h"
#include "output/pages/page.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/stream.h"
#include "tests/support/testenv.h"
#include "tests/support/thrownhr.h"
#include "zorimage/barcodeimage.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "zorimage/labeledimage.h"
#include "tests/support/regsvr.h"
#include "tests/output/compositionchild.h"

#include <QImage>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>

namespace {

using namespace zorImage;

// Tests on this fixture can create engine classes by class id because the suite registers them
// once before its first test. A test that revokes a class has to register them again before it
// ends, since the later tests do not repeat this step.
class Render : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(RegisterEngineClasses(), S_OK); }
};

// A failed creation is recorded but does not stop the test, so the caller still receives the
// pointer, which is then null.
template <typename I> ComPtr<I> Make(REFCLSID clsid)
{
    ComPtr<I> made = engine::Create<I>(clsid);
    EXPECT_TRUE(made);
    return made;
}

// The frame is set before children go in, and it gives them their coordinate space: in
// Composite(4, 4), a child frame with centre (2, 2) sits in the middle.
ComPtr<IImage> Composite(double width, double height)
{
    ComPtr<IImage> composite = Make<IImage>(CLSID_CompositeImage);
    const TZorFrameSize size{Inches, width, height, 0};
    EXPECT_EQ(composite->put_Frame(&size), S_OK);
    return composite;
}

// Takes a pointer to whichever interface the caller holds and queries it for IImage, the form the
// composite stores. The key stays an empty variant, so tests find children by index in the order
// they were added. ASSERT_EQ leaves this helper only; the calling test carries on after a failure.
template <typename I> void Add(IImage* composite, const ComPtr<I>& child, const TZorFrame& frame)
{
    VARIANT key;
    VariantInit(&key);
    const TZorPlacement placement{};
    ASSERT_EQ(engine::Query<ICompositeImage>(composite)->Add(key, 0, &frame, &placement, engine::Query<IImage>(child).Get()),
              S_OK);
}

using outputtest::Child;

// The index is zero-based and passed as a VT_I4 variant. The frame is read back from the
// composite, not from the element, because position and rotation belong to the element's place in
// its parent.
TZorFrame ChildFrame(IImage* composite, LONG index)
{
    VARIANT at;
    VariantInit(&at);
    at.vt = VT_I4;
    at.lVal = index;
    TZorFrame frame;
    EXPECT_EQ(engine::Query<ICompositeImage>(composite)->get_ItemFrame(at, &frame), S_OK);
    return frame;
}

// A page's own composition over a design's: the same elements in a composite of its own, as a
// design library hands out the composition it keeps.
ComPtr<IImage> SharingElements(IImage* design)
{
    ComPtr<ICompositeImage> from = engine::Query<ICompositeImage>(design);
    TZorFrameSize size;
    EXPECT_EQ(design->get_Frame(&size), S_OK);
    ComPtr<IImage> page = Make<IImage>(CLSID_CompositeImage);
    EXPECT_EQ(page->put_Frame(&size), S_OK);
    LONG count = 0;
    from->get_Count(&count);
    for (LONG i = 0; i < count; ++i) {
        VARIANT at;
        VariantInit(&at);
        at.vt = VT_I4;
        at.lVal = i;
        TZorFrame frame;
        TZorPlacement placement;
        LONG flags = 0;
        // Frame, placement and item data belong to the entry in the composite and not to the
        // element, so they have to be read and handed on one by one; otherwise the page would lay
        // the same elements out differently.
        EXPECT_EQ(from->get_ItemFrame(at, &frame), S_OK);
        EXPECT_EQ(from->get_ItemPlacement(at, &placement), S_OK);
        EXPECT_EQ(from->GetItemData(at, &flags), S_OK);
        VARIANT key;
        VariantInit(&key);
        // Adds the very element the design holds, not a clone. Both composites then refer to one
        // object, which is the situation in which FillComposition has to make a private copy
        // before it writes.
        EXPECT_EQ(engine::Query<ICompositeImage>(page)->Add(key, flags, &frame, &placement, Child(design, i).Get()), S_OK);
    }
    return page;
}

// Takes IUnknown so that text, barcode, holder and page elements can be passed without a cast; the
// id itself is read through IImage.
GUID IdOf(IUnknown* element)
{
    return engine::GetId(engine::Query<IImage>(element).Get());
}

// An empty holder still answers S_OK and gives a null picture, so tests check for emptiness with
// EXPECT_FALSE on the result.
ComPtr<IImage> Held(IUnknown* element)
{
    ComPtr<IImage> image;
    EXPECT_EQ(engine::Query<IHolderImage>(element)->get_Image(image.ReleaseAndGetAddressOf()), S_OK);
    return image;
}

// Tags set here reach an information source as the parameters of its questions: a holder tagged
// "use" with 2 is asked for with parameters whose "use" value is 2.
void Tag(IUnknown* element, const char* name, const Variant& value)
{
    BStr key(QString::fromLatin1(name));
    ASSERT_EQ(engine::Query<IImage>(element)->put_Tag(key.Get(), value), S_OK);
}

QString TextOf(IUnknown* element)
{
    ComPtr<IStyledText> text = engine::Query<IStyledText>(element);
    LONG length = 0;
    text->get_Length(&length);
    BStr b;
    text->GetText(0, length - 1, &b);
    return b.ToQString();
}

// The length is passed explicitly, and the cast works because a QString holds the same 16-bit
// units as OLECHAR on Windows.
ComPtr<IStyledText> StyledText(const QString& content)
{
    ComPtr<IStyledText> text = Make<IStyledText>(CLSID_TextImage);
    EXPECT_EQ(text->InsertText(reinterpret_cast<const OLECHAR*>(content.utf16()), LONG(content.size())), S_OK);
    return text;
}

// An element of the given size in its own frame, with an id of its name, as pages answer images.
ComPtr<IImage> Picture(double width, double height, const char* name)
{
    // The element gets a frame and an id but no bitmap, which is enough for tests that look at
    // orientation and identity. The id is the MD5 of the name's bytes, so two pictures made with
    // one name have equal ids although they are different objects.
    ComPtr<IImage> picture = Make<IImage>(CLSID_BitmapImage);
    const TZorFrameSize size{Raw0, width, height, 0};
    EXPECT_EQ(picture->put_Frame(&size), S_OK);
    BYTE digest[16];
    MD5Digest(digest, name, std::strlen(name));
    engine::PutId(picture.Get(), engine::IdOfDigest(digest));
    return picture;
}

// Whatever the variant held is released first. The variant then owns a reference of its own, hence
// the AddRef: a later VariantClear releases it, and without the extra count that would take away
// the reference held by the table. The image must not be null.
void SetImage(VARIANT* value, IImage* image)
{
    VariantClear(value);
    value->vt = VT_UNKNOWN;
    value->punkVal = image;
    image->AddRef();
}

// Answers image requests from a table (key: the field name, "" for a holder) and texts from
// another; counts the questions.
class TableSource : public CPage {
public:
    std::map<QString, ComPtr<IImage>> images;
    std::map<QString, QString> texts;
    std::map<QString, ComPtr<IImage>> pageParts; // "name/part"
    int imageQuestions = 0;
    int pageQuestions = 0;
    QStringList namesAsked;
    std::vector<int> flagsAsked;
    std::vector<InfoSourceParameters> tagsAsked;

    // Image questions are answered from the table and recorded; other kinds go to the CInfoSource
    // implementation, named explicitly. Expanded texts depend on that route reaching FindField
    // below, the one place that reads the texts table.
    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override
    {
        if (kind != IskImage)
            return CInfoSource::GetFieldValue(parameters, category, name, flags, value, kind);
        // Counted and recorded before the lookup, so questions without an answer show up too.
        // Tests rely on this to tell a name that was asked for in vain from one that was not asked
        // for at all.
        ++imageQuestions;
        namesAsked << name;
        flagsAsked.push_back(flags);
        tagsAsked.push_back(parameters);
        auto found = images.find(name);
        if (found == images.end())
            return false;
        SetImage(value, found->second.Get());
        return true;
    }
    // A category and a name are joined with a colon to form the key, so category "Style" with name
    // "Second" finds the entry "Style:Second". Without a category the name alone is the key. The
    // map compares case-sensitively.
    bool FindField(const QString* category, const QString& name, int, VARIANT* value, int kind) override
    {
        if (kind != IskText)
            return false;
        auto found = texts.find(category ? *category + QLatin1Char(':') + name : name);
        if (found == texts.end())
            return false;
        SetVariantText(value, found->second);
        return true;
    }

    // The page of one named area. It keeps a reference to the table that made it, so it must not
    // outlive that source. It answers no fields, just pictures.
    class Page : public CPage {
    public:
        Page(TableSource& owner, const QString& name) : m_owner(owner), m_name(name) {}
        bool FindField(const QString*, const QString&, int, VARIANT*, int) override { return false; }
        // The index operator adds an empty entry for a part that is not in the table and so yields
        // a null picture. That does not upset GetPageForArea, which looks at part 0 alone, and
        // part 0 exists before a Page is made.
        ComPtr<IImage> GetImage(int part) override { return m_owner.pageParts[m_name + QStringLiteral("/%1").arg(part)]; }

    private:
        TableSource& m_owner;
        QString m_name;
    };
    // Part 0 decides whether a page exists: a name with an entry for part 2 alone has none. The
    // question is counted before this check, so a name that leads nowhere counts as well.
    std::shared_ptr<CPage> GetPageForArea(std::int32_t, const QString& name, const InfoSourceParameters&) override
    {
        ++pageQuestions;
        if (!pageParts.count(name + QStringLiteral("/0")))
            return nullptr;
        return std::make_shared<Page>(*this, name);
    }
};

// The subject's page: a holder gets the subject's primary picture, with an id of the image's key.
class SubjectPage : public CItemInfoSource {
public:
    // The primary picture is looked up once, here. A picture matched to the subject afterwards is
    // not seen by this source, so matching has to come before the page is built.
    SubjectPage(CTheDocument& doc, const CObjectID& subject)
        : CItemInfoSource(DocumentPtr(&doc), subject), m_doc(doc), m_image(doc.GetSubjectPrimaryImage(subject))
    {
    }
    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override
    {
        // A holder's question is an image request with no category and an empty name. Everything
        // else, such as the name fields and the key, is left to the base class.
        if (kind != IskImage || category || !name.isEmpty())
            return CItemInfoSource::GetFieldValue(parameters, category, name, flags, value, kind);
        ComPtr<IBitmap> bitmap = m_doc.GetImageBitmap(m_image, 0, 0);
        if (!bitmap)
            return false;
        ComPtr<IImage> element = CreateBitmapImageElement(bitmap.Get(), nullptr, nullptr, BitmapPlacement());
        LONG w = 0, h = 0;
        bitmap->get_Width(&w);
        bitmap->get_Height(&h);
        // The frame takes the bitmap's pixel size, because the decision to turn a hole compares
        // the picture's orientation with the hole's: a 60 by 40 bitmap has to arrive as landscape.
        const TZorFrameSize size{Raw0, double(w), double(h), 0};
        element->put_Frame(&size);
        // The id is derived from the image's key, so filling the same subject twice gives the same
        // picture id although a new element is made for each request. The digest covers bytes,
        // hence the length in 16-bit units times two.
        const QString key = QStringLiteral("image/") + m_image.Text();
        BYTE digest[16];
        MD5Digest(digest, key.utf16(), std::size_t(key.size()) * 2);
        engine::PutId(element.Get(), engine::IdOfDigest(digest));
        SetImage(value, element.Get());
        return true;
    }

private:
    CTheDocument& m_doc;
    CObjectID m_image;
};

using outputtest::TextField;

QString WriteJpeg(const QString& folder, const char* name, int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = folder + QLatin1Char('/') + QString::fromLatin1(name);
    EXPECT_TRUE(image.save(path, "JPG", 95));
    return path;
}

// Runs the whole path once: a job file with two subjects and pictures, a design saved and
// reopened, then pages filled from it. Ann's picture is landscape and Bob's is portrait, so the
// two pages differ in the turn of the hole as well as in content.
TEST_F(Render, ADesignFilledForASubjectShowsItsFieldsAndPictureAndLeavesTheDesignAsItWas)
{
    const QString folder = testenv::NewFolder(QStringLiteral("RenderJobFile"));
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    CTheDocument doc(2);
    ASSERT_TRUE(doc.NewDocument(folder + QStringLiteral("/Render.qwf"), 0, JobAttributes(), false));
    CDetailsFields fields;
    // Values are stored under the ids "L" and "F", while the design's text refers to the fields by
    // their names, "Last Name" and "First Name". The expansion therefore has to go from name to id
    // through these definitions.
    fields.Add(TextField("L", "Last Name", DSR_LAST_NAME));
    fields.Add(TextField("F", "First Name", DSR_FIRST_NAME));
    doc.SetItemDetailFields(fields);
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Room 4"), CDetailsValues(), QString());
    auto subject = [&](const char* first, const char* last, const char* key) {
        CDetailsValues values;
        values.SetValue(CObjectID("L"), Variant(QString::fromLatin1(last)));
        values.SetValue(CObjectID("F"), Variant(QString::fromLatin1(first)));
        return doc.CreateSubject(room, QString(), values, QString::fromLatin1(key));
    };
    const CObjectID ann = subject("Ann", "Smith", "S1");
    const CObjectID bob = subject("Bob", "Jones", "S2");
    // The order of the two imports matters: the matches below address the images by the numbers 1
    // and 2, and the first import must be Ann's landscape picture for the rotation checks to hold.
    ASSERT_FALSE(ImportImageFile(doc, WriteJpeg(folder, "ann.jpg", 60, 40, Qt::red), true).IsEmpty());
    ASSERT_FALSE(ImportImageFile(doc, WriteJpeg(folder, "bob.jpg", 30, 50, Qt::blue), true).IsEmpty());
    doc.MatchImageToSubject(1, ann);
    doc.MatchImageToSubject(2, bob);
    // Without a primary picture the hole would stay empty and the checks further down would say
    // little about filling, so the test stops here if the match did not take.
    ASSERT_FALSE(doc.GetSubjectPrimaryImage(ann).IsEmpty());

    // The design: a portrait hole, the name and a barcode of the subject key, saved and reopened
    // for printing, so its composition is the one the library shares.
    const QString path = folder + QStringLiteral("/Portrait.plt");
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        ComPtr<IImage> composition = t->GetDefaultImage(true);
        // The hole is 1.5 wide and 2.5 high, so it is portrait and has to turn for Ann's 60 by 40
        // picture but not for Bob's 30 by 50 one.
        Add(composition.Get(), Make<IImage>(CLSID_HolderImage), TZorFrame{Inches, 1, 1.5, 1.5, 2.5, 0});
        // Field names that contain a space are put in quotes after the @, so the reference ends at
        // the closing quote and not at the first blank.
        Add(composition.Get(), StyledText(QStringLiteral("@\"First Name\" @\"Last Name\"")), TZorFrame{Inches, 1, 3, 2, 0.5, 0});
        ComPtr<IBarcodeImage> barcode = Make<IBarcodeImage>(CLSID_BarcodeImage);
        BStr code(QStringLiteral("@key"));
        ASSERT_EQ(barcode->put_Text(code.Get()), S_OK);
        Add(composition.Get(), barcode, TZorFrame{Inches, 1, 3.5, 2, 0.4, 0});
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    }
    std::shared_ptr<CDesignTemplate> library = OpenTemplate(DesignSource::File(path), false, true);
    ASSERT_TRUE(library);
    ComPtr<IImage> design = library->GetDefaultImage(false);
    ASSERT_TRUE(design);
    // The ids are noted before anything is filled, because they serve two checks later: the design
    // must still have them, and the filled copies must not.
    const GUID designIds[3] = {IdOf(Child(design.Get(), 0).Get()), IdOf(Child(design.Get(), 1).Get()),
                               IdOf(Child(design.Get(), 2).Get())};
    const TZorFrame holeFrame = ChildFrame(design.Get(), 0);

    // Each call builds a new page over the same design elements. The information source lives only
    // for the duration of the fill; afterwards the page holds its elements and the picture through
    // its own references.
    auto fill = [&](const CObjectID& who) {
        ComPtr<IImage> page = SharingElements(design.Get());
        SubjectPage source(doc, who);
        FillComposition(page.Get(), &source, 0, FillRotateHolders);
        return page;
    };
    ComPtr<IImage> annPage = fill(ann);

    ComPtr<IImage> shown = Held(Child(annPage.Get(), 0).Get());
    ASSERT_TRUE(shown);
    ComPtr<IBitmap> bitmap;
    ASSERT_EQ(engine::Query<IBitmapImage>(shown)->get_Bitmap(bitmap.ReleaseAndGetAddressOf()), S_OK);
    // The bitmaps are compared by key and not by pointer, so the check holds even if two requests
    // for one image give different bitmap objects.
    EXPECT_EQ(GetBitmapKey(bitmap.Get()), GetBitmapKey(doc.GetImageBitmap(doc.GetSubjectPrimaryImage(ann), 0, 0).Get()))
        << "the hole shows the subject's primary picture";
    EXPECT_EQ(TextOf(Child(annPage.Get(), 1).Get()), QStringLiteral("Ann Smith"));
    BStr code;
    engine::Query<IBarcodeImage>(Child(annPage.Get(), 2))->get_Text(&code);
    EXPECT_EQ(code.ToQString(), doc.GetSubjectKey(ann));
    // The hole of 1.5 by 2.5 becomes 2.5 by 1.5 and its rotation goes from 0 to 0.25, a quarter of
    // a full turn.
    const TZorFrame turned = ChildFrame(annPage.Get(), 0);
    EXPECT_EQ(turned.width, holeFrame.height) << "the portrait hole turns to the landscape picture";
    EXPECT_EQ(turned.rotation, 0.25);

    // The library's composition is untouched: same elements, empty hole, field texts, ids, frame.
    EXPECT_FALSE(Held(Child(design.Get(), 0).Get()));
    EXPECT_EQ(TextOf(Child(design.Get(), 1).Get()), QStringLiteral("@\"First Name\" @\"Last Name\""));
    BStr designCode;
    engine::Query<IBarcodeImage>(Child(design.Get(), 2))->get_Text(&designCode);
    EXPECT_EQ(designCode.ToQString(), QStringLiteral("@key"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IdOf(Child(design.Get(), i).Get()), designIds[i]);
        EXPECT_NE(IdOf(Child(annPage.Get(), i).Get()), designIds[i]) << "a filled element has an id of its content";
        EXPECT_NE(Child(annPage.Get(), i).Get(), Child(design.Get(), i).Get()) << "the page has its own copy";
    }
    // The frame belongs to the composite's entry, so the turn has to be written to the page's
    // entry. This catches a turn that went to the design instead.
    EXPECT_EQ(ChildFrame(design.Get(), 0).rotation, holeFrame.rotation);

    // Ids follow the content: the same subject again gives the same ids, another subject others.
    ComPtr<IImage> again = fill(ann);
    // Filling for Bob after two fills for Ann also shows that nothing of Ann's was left in the
    // shared elements: a text already expanded to "Ann Smith" would hold no field references for
    // Bob.
    ComPtr<IImage> bobPage = fill(bob);
    EXPECT_EQ(TextOf(Child(bobPage.Get(), 1).Get()), QStringLiteral("Bob Jones"));
    EXPECT_EQ(ChildFrame(bobPage.Get(), 0).rotation, holeFrame.rotation) << "a portrait picture keeps the hole upright";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(IdOf(Child(again.Get(), i).Get()), IdOf(Child(annPage.Get(), i).Get()));
        EXPECT_NE(IdOf(Child(bobPage.Get(), i).Get()), IdOf(Child(annPage.Get(), i).Get()));
    }
}

// A quarter turn swaps width and height and adds 0.25 to the rotation, which wraps at a full turn:
// 0.75 becomes 0. Sizes are rounded before they are compared, to thousandths in inches and to
// hundredths in millimetres.
TEST_F(Render, AHolderTurnsAQuarterOnlyWhenItsOrientationDiffersFromItsPictures)
{
    // The last three values are what the frame should be afterwards. They also show that the
    // rounded size is written back: a hole 1.0004 wide and 1.0 high counts as square, does not
    // turn, and ends up 1 by 1. At 1.002 it is landscape and turns for a portrait picture.
    struct Case {
        const char* name;
        TZorFrame hole;
        double pictureWidth, pictureHeight;
        std::int32_t options;
        double width, height, rotation;
    } cases[] = {
        {"landscape picture, portrait hole", {Inches, 2, 2, 1, 2, 0}, 60, 40, FillRotateHolders, 2, 1, 0.25},
        {"portrait picture, landscape hole", {Inches, 2, 2, 2, 1, 0.25}, 40, 60, FillRotateHolders, 1, 2, 0.5},
        {"a turn past the full one starts again", {Inches, 2, 2, 1, 2, 0.75}, 60, 40, FillRotateHolders, 2, 1, 0.0},
        {"same orientation", {Inches, 2, 2, 2, 1, 0}, 60, 40, FillRotateHolders, 2, 1, 0},
        {"square after rounding to thousandths", {Inches, 2, 2, 1.0004, 1.0, 0}, 40, 60, FillRotateHolders, 1, 1, 0},
        {"not square at thousandths", {Inches, 2, 2, 1.002, 1.0, 0}, 40, 60, FillRotateHolders, 1.0, 1.002, 0.25},
        {"millimetres round to hundredths", {Millimetres, 20, 20, 10.004, 10, 0}, 40, 60, FillRotateHolders, 10, 10, 0},
        {"a square picture counts as portrait", {Inches, 2, 2, 2, 1, 0}, 50, 50, FillRotateHolders, 1, 2, 0.25},
        {"without the option", {Inches, 2, 2, 1, 2, 0}, 60, 40, 0, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> page = Composite(4, 4);
        Add(page.Get(), Make<IImage>(CLSID_HolderImage), c.hole);
        TableSource source;
        // The empty name is the one under which a plain holder asks for its picture.
        source.images[QString()] = Picture(c.pictureWidth, c.pictureHeight, "picture");
        FillComposition(page.Get(), &source, 0, c.options);
        const TZorFrame frame = ChildFrame(page.Get(), 0);
        EXPECT_DOUBLE_EQ(frame.width, c.width);
        EXPECT_DOUBLE_EQ(frame.height, c.height);
        EXPECT_DOUBLE_EQ(frame.rotation, c.rotation);
        // The turn goes round the centre, so the centre must stay where the design put it.
        EXPECT_EQ(frame.cx, c.hole.cx);
        // A pointer comparison: the holder must show the very element the source answered, not a
        // copy of it.
        EXPECT_EQ(Held(Child(page.Get(), 0).Get()).Get(), source.images[QString()].Get());
    }
}

TEST_F(Render, AHolderThatIsTheRootIsFilledButNeverTurnedAndItsIdCountsTheTurnOption)
{
    ComPtr<IImage> picture = Picture(60, 40, "wide");
    ComPtr<IHolderImage> holder = Make<IHolderImage>(CLSID_HolderImage);
    // Has to be read before the fill, which replaces it. The new id is computed from this one.
    const GUID before = IdOf(holder.Get());
    TableSource source;
    source.images[QString()] = picture;
    // The holder is the root itself, so no composite holds a frame for it that could be turned.
    // The option still goes into the id, as the digest below shows.
    FillComposition(engine::Query<IImage>(holder).Get(), &source, 0, FillRotateHolders);
    EXPECT_EQ(Held(holder.Get()).Get(), picture.Get());
    // The expected id is the MD5 of 33 bytes in this order: the old id (16), the picture's id (16)
    // and one byte of 1 for the turn option. A change to the order or to the byte gives different
    // ids for unchanged content.
    CMD5 md5;
    md5.Update(&before, 16);
    const GUID pictureId = IdOf(picture.Get());
    md5.Update(&pictureId, 16);
    const BYTE turned = 1;
    md5.Update(&turned, 1);
    BYTE digest[16];
    md5.Final(digest);
    EXPECT_EQ(IdOf(holder.Get()), engine::IdOfDigest(digest));

    // Holders are not cached: two with the same tags ask twice, with their tags and flag 0x10 for
    // part two. A source that answers nothing empties the hole and leaves its id.
    ComPtr<IImage> page = Composite(4, 4);
    // The source has already answered one question for the root holder, so two more from these
    // identical holders make three. A cache would leave the count at two.
    for (int i = 0; i < 2; ++i) {
        ComPtr<IImage> hole = Make<IImage>(CLSID_HolderImage);
        Tag(hole.Get(), "use", Variant(LONG(2)));
        Add(page.Get(), hole, TZorFrame{Inches, 1, 1, 1, 1, 0});
    }
    FillComposition(page.Get(), &source, 1, 0);
    EXPECT_EQ(source.imageQuestions, 3);
    EXPECT_EQ(source.flagsAsked.back(), IsfExtra);
    EXPECT_EQ(source.tagsAsked.back().value(QStringLiteral("use")).lVal, 2);
    TableSource silent;
    ComPtr<IHolderImage> empty = Make<IHolderImage>(CLSID_HolderImage);
    // The holder starts out with a picture, so the test can tell a hole that was actively emptied
    // from one that was merely not filled.
    ASSERT_EQ(empty->put_Image(picture.Get()), S_OK);
    const GUID emptyId = IdOf(empty.Get());
    FillComposition(engine::Query<IImage>(empty).Get(), &silent, 0, 0);
    EXPECT_FALSE(Held(empty.Get()));
    EXPECT_EQ(IdOf(empty.Get()), emptyId);
}

ComPtr<ILabeledImage> Labeled(const char* label)
{
    ComPtr<ILabeledImage> labeled = Make<ILabeledImage>(CLSID_LabeledImage);
    EXPECT_EQ(labeled->put_Label(Variant(QString::fromLatin1(label))), S_OK);
    return labeled;
}

// The labels come in groups that differ in case alone, and the source's table is case-sensitive. A
// shared answer can therefore only come from the pass, which asks under the first spelling it
// meets: "Photo", not "PHOTO" or "photo".
TEST_F(Render, LabelsDifferingOnlyInCaseShareOneImageAndALabeledImageIsNoPlainHolder)
{
    ComPtr<IImage> page = Composite(6, 4);
    const char* labels[] = {"@Photo", "@PHOTO", "@photo", "@Logo", "@Missing", "@missing"};
    for (const char* label : labels)
        Add(page.Get(), Labeled(label), TZorFrame{Inches, 1, 1, 1, 1, 0});
    TableSource source;
    // This entry is a trap. A labeled image treated as a plain holder would ask with the empty
    // name and show this picture in place of the one its label names.
    source.images[QString()] = Picture(10, 10, "hole");
    source.images[QStringLiteral("Photo")] = Picture(10, 10, "photo");
    source.images[QStringLiteral("Logo")] = Picture(10, 10, "logo");
    FillComposition(page.Get(), &source, 0, 0);
    // Each label once whatever its case; the empty expansion of "@Missing" is not asked.
    for (const char* name : {"Photo", "Logo"})
        EXPECT_EQ(source.namesAsked.count(QString::fromLatin1(name)), 1) << name;
    // The label is asked for once as a reference and finds nothing. Its expansion is empty, and
    // asking for that would have brought up the picture meant for plain holders.
    EXPECT_TRUE(source.namesAsked.contains(QStringLiteral("Missing")));
    for (const char* name : {"PHOTO", "photo", "missing", ""})
        EXPECT_FALSE(source.namesAsked.contains(QString::fromLatin1(name))) << name;
    // The three holders must hold one and the same object, so the answer kept for "Photo" is
    // reused for the other two spellings.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Held(Child(page.Get(), i).Get()).Get(), source.images[QStringLiteral("Photo")].Get()) << labels[i];
    EXPECT_EQ(Held(Child(page.Get(), 3).Get()).Get(), source.images[QStringLiteral("Logo")].Get());
    EXPECT_FALSE(Held(Child(page.Get(), 4).Get()));
    EXPECT_FALSE(Held(Child(page.Get(), 5).Get()));

    // A label that is no field reference is expanded and the expansion asked for.
    ComPtr<IImage> second = Composite(6, 4);
    // The label mixes plain text with a reference, so it cannot be looked up as a field name. With
    // Pose giving "B" it expands to "Pose B", and that is the name under which the picture is
    // stored.
    Add(second.Get(), Labeled("Pose @Pose"), TZorFrame{Inches, 1, 1, 1, 1, 0});
    source.texts[QStringLiteral("Pose")] = QStringLiteral("B");
    source.images[QStringLiteral("Pose B")] = Picture(10, 10, "pose b");
    // The names from the first page are dropped so that the comparison below covers the whole list
    // of questions for this page. The counters are not reset.
    source.namesAsked.clear();
    FillComposition(second.Get(), &source, 1, 0);
    EXPECT_EQ(Held(Child(second.Get(), 0).Get()).Get(), source.images[QStringLiteral("Pose B")].Get());
    EXPECT_EQ(source.namesAsked, QStringList{QStringLiteral("Pose B")}) << "only a reference is looked up as it is";
    EXPECT_EQ(source.flagsAsked.back(), IsfExtra);
}

TEST_F(Render, PageAreasAreResolvedOncePerKeyTakePartTwoWithTheFlagAndStayAsDesignedWithOptionTwo)
{
    // The tag is there to set apart areas with equal type and subtype: it is part of the key under
    // which the pass remembers a resolved page.
    auto area = [](LONG kind, const char* subtype, LONG tag) {
        ComPtr<IPageImage> element = Make<IPageImage>(CLSID_PageImage);
        EXPECT_EQ(element->put_Type(Variant(kind)), S_OK);
        EXPECT_EQ(element->put_Subtype(Variant(QString::fromLatin1(subtype))), S_OK);
        Tag(element.Get(), "version", Variant(tag));
        return element;
    };
    // Each fill gets newly made elements, because filling changes what the page areas show and
    // what their ids are.
    auto build = [&] {
        ComPtr<IImage> page = Composite(6, 4);
        Add(page.Get(), area(1, "Class", 1), TZorFrame{Inches, 1, 1, 1, 1, 0});
        Add(page.Get(), area(1, "Class", 1), TZorFrame{Inches, 3, 1, 1, 1, 0});
        Add(page.Get(), area(1, "Class", 2), TZorFrame{Inches, 5, 1, 1, 1, 0});
        Add(page.Get(), area(1, "@Group", 1), TZorFrame{Inches, 5, 3, 1, 1, 0});
        return page;
    };
    TableSource source;
    source.pageParts[QStringLiteral("Class/0")] = Picture(10, 10, "class 0");
    source.pageParts[QStringLiteral("Class/2")] = Picture(10, 10, "class 2");
    source.pageParts[QStringLiteral("Team/0")] = Picture(10, 10, "team 0");
    source.texts[QStringLiteral("Group")] = QStringLiteral("Team");

    ComPtr<IImage> page = build();
    FillComposition(page.Get(), &source, 0, 0);
    // The first two areas share a key and cost one question. The third differs in its tag and
    // costs a second. The fourth asks for "@Group", which has no page, and then for "Team", which
    // makes four.
    EXPECT_EQ(source.pageQuestions, 4) << "two keys of Class once each, @Group and then its expansion";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Held(Child(page.Get(), i).Get()).Get(), source.pageParts[QStringLiteral("Class/0")].Get()) << i;
    EXPECT_EQ(Held(Child(page.Get(), 3).Get()).Get(), source.pageParts[QStringLiteral("Team/0")].Get());

    ComPtr<IImage> partTwo = build();
    // The third argument of 1 picks the second part of the page, and its pictures are asked for as
    // part 2, not 1: the table answers with "Class/2".
    FillComposition(partTwo.Get(), &source, 1, 0);
    EXPECT_EQ(Held(Child(partTwo.Get(), 0).Get()).Get(), source.pageParts[QStringLiteral("Class/2")].Get());

    ComPtr<IImage> kept = build();
    // Keeping the element here lets the test check afterwards that the page still holds this same
    // object, so the option skips the private copy as well as the lookup.
    const ComPtr<IImage> element = Child(kept.Get(), 0);
    const GUID id = IdOf(element.Get());
    source.pageQuestions = 0;
    FillComposition(kept.Get(), &source, 0, FillKeepPageAreas);
    EXPECT_EQ(source.pageQuestions, 0);
    EXPECT_EQ(Child(kept.Get(), 0).Get(), element.Get()) << "not even copied";
    EXPECT_FALSE(Held(element.Get()));
    EXPECT_EQ(IdOf(element.Get()), id);
}

TEST_F(Render, AnElementSharedWithAnotherCompositionIsCopiedBeforeItIsFilled)
{
    ComPtr<IStyledText> shared = StyledText(QStringLiteral("Hello @Name"));
    ComPtr<IImage> first = Composite(4, 4), second = Composite(4, 4);
    // One text element goes into two composites. Writing the expansion straight into it would
    // change the second composite too, so the first has to receive a copy.
    Add(first.Get(), shared, TZorFrame{Inches, 2, 2, 2, 1, 0});
    Add(second.Get(), shared, TZorFrame{Inches, 2, 2, 2, 1, 0});
    const GUID id = IdOf(shared.Get());
    TableSource source;
    source.texts[QStringLiteral("Name")] = QStringLiteral("Ann");
    FillComposition(first.Get(), &source, 0, 0);
    EXPECT_EQ(TextOf(Child(first.Get(), 0).Get()), QStringLiteral("Hello Ann"));
    EXPECT_EQ(TextOf(shared.Get()), QStringLiteral("Hello @Name"));
    EXPECT_EQ(IdOf(shared.Get()), id);
    // Both sides are IImage pointers. The query is needed because the test holds the element as
    // IStyledText, and pointers to different interfaces of one object need not be equal.
    EXPECT_EQ(Child(second.Get(), 0).Get(), engine::Query<IImage>(shared).Get());

    // Elements inside a nested composite are reached through the one parse of the root.
    ComPtr<IImage> outer = Composite(4, 4), inner = Composite(2, 2);
    Add(inner.Get(), StyledText(QStringLiteral("@Name")), TZorFrame{Inches, 1, 1, 2, 1, 0});
    Add(outer.Get(), inner, TZorFrame{Inches, 2, 2, 2, 2, 0});
    // The fill starts from the outer composite alone, yet the text two levels down must be
    // expanded.
    FillComposition(outer.Get(), &source, 0, 0);
    EXPECT_EQ(TextOf(Child(Child(outer.Get(), 0).Get(), 0).Get()), QStringLiteral("Ann"));

    // A null root does nothing.
    FillComposition(nullptr, &source, 0, 0);
}

// SharingElements copies one level only, so a group on the page is still the library's own object
// with all that is inside it. The groups on the way down have to be made private before an element
// inside them is written.
TEST_F(Render, AGroupOfASharedDesignStaysAsDesignedWhenPagesAreFilledFromIt)
{
    const QString folder = testenv::NewFolder(QStringLiteral("RenderGroup"));
    const QString path = folder + QStringLiteral("/Group.plt");
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        ComPtr<IImage> composition = t->GetDefaultImage(true);
        // The design holds a group, which holds an inner composite with "@Name" and, beside it,
        // the text "Hi @Name". The two texts lie at different depths, so both one and two levels
        // of copying are covered.
        ComPtr<IImage> group = Composite(2, 2), inner = Composite(2, 1);
        Add(inner.Get(), StyledText(QStringLiteral("@Name")), TZorFrame{Inches, 1, 0.5, 2, 1, 0});
        Add(group.Get(), inner, TZorFrame{Inches, 1, 0.5, 2, 1, 0});
        Add(group.Get(), StyledText(QStringLiteral("Hi @Name")), TZorFrame{Inches, 1, 1.5, 2, 1, 0});
        Add(composition.Get(), group, TZorFrame{Inches, 2, 2, 2, 2, 0});
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    }
    std::shared_ptr<CDesignTemplate> library = OpenTemplate(DesignSource::File(path), false, true);
    ASSERT_TRUE(library);
    ComPtr<IImage> design = library->GetDefaultImage(false);
    ASSERT_TRUE(design);
    ComPtr<IImage> designGroup = Child(design.Get(), 0);
    const GUID groupId = IdOf(designGroup.Get());
    const GUID textId = IdOf(Child(designGroup.Get(), 1).Get());

    auto fill = [&](const char* name) {
        ComPtr<IImage> shared = library->GetDefaultImage(false);
        EXPECT_EQ(shared.Get(), design.Get()) << "the library's one composition";
        ComPtr<IImage> page = SharingElements(shared.Get());
        TableSource source;
        source.texts[QStringLiteral("Name")] = QString::fromLatin1(name);
        FillComposition(page.Get(), &source, 0, 0);
        return page;
    };
    struct Case {
        const char* name;
        const char* nested;
        const char* greeting;
    } cases[] = {{"Ann", "Ann", "Hi Ann"}, {"Bob", "Bob", "Hi Bob"}, {"Ann", "Ann", "Hi Ann"}};
    // A zero id means that no page for Ann has been filled yet. The first one sets it, and later
    // pages are compared with it.
    GUID annText{};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> page = fill(c.name);
        ComPtr<IImage> group = Child(page.Get(), 0);
        EXPECT_NE(group.Get(), designGroup.Get()) << "the page has its own group";
        // The group's own content is not expanded, so its copy keeps the id, while the text inside
        // gets a new one. Code that tells content apart by id must therefore not take an equal
        // group id as a sign of equal texts.
        EXPECT_EQ(IdOf(group.Get()), groupId) << "a private group keeps its id";
        EXPECT_EQ(TextOf(Child(Child(group.Get(), 0).Get(), 0).Get()), QString::fromLatin1(c.nested));
        EXPECT_EQ(TextOf(Child(group.Get(), 1).Get()), QString::fromLatin1(c.greeting));
        const GUID filled = IdOf(Child(group.Get(), 1).Get());
        EXPECT_NE(filled, textId);
        if (std::strcmp(c.name, "Ann") == 0) {
            if (annText == GUID{})
                annText = filled;
            EXPECT_EQ(filled, annText) << "the same content, the same id";
        } else {
            EXPECT_NE(filled, annText);
        }

        // The library's design is as it was saved.
        EXPECT_EQ(Child(design.Get(), 0).Get(), designGroup.Get());
        EXPECT_EQ(IdOf(designGroup.Get()), groupId);
        EXPECT_EQ(TextOf(Child(Child(designGroup.Get(), 0).Get(), 0).Get()), QStringLiteral("@Name"));
        EXPECT_EQ(TextOf(Child(designGroup.Get(), 1).Get()), QStringLiteral("Hi @Name"));
        EXPECT_EQ(IdOf(Child(designGroup.Get(), 1).Get()), textId);
    }
}

// The 4 by 2 inch image is mapped onto the area. For the first case 400 by 200 pixels give 100
// pixels an inch, so the centre (3, 0.5) lands at 100 + 300 = 400 and 50 + 50 = 100, and the size
// of 2 by 1 becomes 200 by 100.
TEST_F(Render, AnImageIsParsedWithItsOwnFrameMappedOntoTheArea)
{
    ComPtr<IImage> image = Composite(4, 2);
    ComPtr<IImage> hole = Make<IImage>(CLSID_HolderImage);
    Add(image.Get(), hole, TZorFrame{Inches, 3, 0.5, 2, 1, 0});
    struct Case {
        const char* name;
        RECT area;
        double cx, cy, width, height; // of the hole on the device
    } cases[] = {
        {"at 100 pixels an inch", RECT{100, 50, 500, 250}, 400, 100, 200, 100},
        {"at 50 pixels an inch from the origin", RECT{0, 0, 200, 100}, 150, 25, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImageParseItems> items = ParseImageItems(image.Get(), c.area);
        ASSERT_TRUE(items);
        LONG count = 0;
        ASSERT_EQ(items->get_Count(&count), S_OK);
        bool found = false;
        // Searches the items for the hole instead of assuming a position, so the test does not
        // depend on what else the parse lists or in which order.
        for (LONG i = 0; i < count; ++i) {
            VARIANT at;
            VariantInit(&at);
            at.vt = VT_I4;
            at.lVal = i;
            ComPtr<IUnknown> entry;
            ASSERT_EQ(items->Item(at, entry.ReleaseAndGetAddressOf()), S_OK);
            ComPtr<IImageParseItem> item = engine::Query<IImageParseItem>(entry);
            ComPtr<IImage> shown;
            ASSERT_EQ(item->get_Image(shown.ReleaseAndGetAddressOf()), S_OK);
            // The parse has to refer to the original element; a copy would not match here and the
            // hole would count as not found.
            if (shown.Get() != hole.Get())
                continue;
            found = true;
            TZorFrame device;
            ASSERT_EQ(item->get_DeviceFrame(&device), S_OK);
            EXPECT_NEAR(device.cx, c.cx, 1e-6);
            EXPECT_NEAR(device.cy, c.cy, 1e-6);
            EXPECT_NEAR(device.width, c.width, 1e-6);
            EXPECT_NEAR(device.height, c.height, 1e-6);
        }
        EXPECT_TRUE(found) << "the hole is among the parse items";
    }
    try {
        ParseImageItems(nullptr, RECT{0, 0, 1, 1});
        ADD_FAILURE() << "no image must be refused";
    } catch (const ComError& e) {
        // A null image is reported as a ComError with E_POINTER, unlike FillComposition, which
        // accepts a null root and does nothing.
        EXPECT_EQ(e.Error(), E_POINTER);
    }
}

// Each case takes one class away, makes the call and expects a CMyException that carries
// E_NOINTERFACE and the text naming the place. The expected places are fixed strings, so they are
// part of what callers and logs can rely on.
TEST_F(Render, AnEngineClassThatCannotBeCreatedNamesTheLineThatWantedIt)
{
    struct Case {
        const char* name;
        const CLSID& clsid;
        std::function<void()> call;
        const char* where;
    } cases[] = {
        {"the parse of an image", CLSID_ImageParseItems,
         [] { ParseImageItems(Composite(1, 1).Get(), RECT{0, 0, 10, 10}); }, "render(378)"},
        {"the parse of a composition being filled", CLSID_ImageParseItems,
         [] {
             TableSource source;
             FillComposition(Composite(1, 1).Get(), &source, 0, 0);
         },
         "render(1967)"},
        {"the page areas of a design", CLSID_ImageParseItems, [] { GetPageAreas(Composite(1, 1).Get()); }, "render(406)"},
        {"a bitmap element", CLSID_BitmapImage,
         [] { CreateBitmapImageElement(nullptr, nullptr, nullptr, BitmapPlacement()); }, "render(312)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Just this one class is revoked. The composites that some calls build for themselves
        // still work, because their class stays registered.
        ASSERT_EQ(CoRevokeBuiltinClass(c.clsid), S_OK);
        try {
            c.call();
            ADD_FAILURE() << "a missing class must be raised";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_NOINTERFACE);
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(c.where))) << e.Message().toStdString();
        }
        // Restored inside the loop, since the next case and the later tests need the complete set
        // of classes.
        ASSERT_EQ(RegisterEngineClasses(), S_OK);
    }
}

TEST_F(Render, MakeChildPrivateSwapsInAClone)
{
    ComPtr<IImage> composite = Composite(4, 4);
    ComPtr<IImage> child = Make<IImage>(CLSID_HolderImage);
    Add(composite.Get(), child, TZorFrame{Inches, 2, 2, 1, 1, 0});
    const struct {
        const char* name;
        bool keepId;
    } cases[] = {{"keeping the id", true}, {"with a new id", false}};
    // The cases build on each other: the clone from the first is the child that the second
    // replaces.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Holding the old child keeps it alive after the composite lets go of it. Its address then
        // cannot be reused for the clone, which would spoil the pointer comparison.
        ComPtr<IImage> before = Child(composite.Get(), 0);
        ComPtr<IImage> clone = MakeChildPrivate(engine::Query<ICompositeImage>(composite).Get(), before.Get(), c.keepId);
        ASSERT_TRUE(clone);
        EXPECT_NE(clone.Get(), before.Get());
        EXPECT_EQ(Child(composite.Get(), 0).Get(), clone.Get());
        EXPECT_EQ(IdOf(clone.Get()) == IdOf(before.Get()), c.keepId);
    }
    // A missing child is a normal case and gives null, whereas a missing composite, tried next,
    // raises an exception.
    EXPECT_FALSE(MakeChildPrivate(engine::Query<ICompositeImage>(composite).Get(), nullptr, true));
    try {
        MakeChildPrivate(nullptr, child.Get(), true);
        ADD_FAILURE() << "no composite must be refused";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_UNEXPECTED);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("render(2437)"))) << e.Message().toStdString();
    }
}

// The stored aspect values and crop flag of a bitmap element: they follow the three placement
// doubles in its stored form.
struct Sampling {
    // The order of these three doubles matters, because StoredSampling fills them with a single
    // copy of 24 bytes that starts at offsetX.
    double offsetX, offsetY, scale;
    std::uint32_t aspectX, aspectY;
    std::int32_t crop;
};

Sampling StoredSampling(IImage* element, const BitmapPlacement& placement)
{
    ComPtr<IStream> stream;
    EXPECT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(engine::Query<IImagePersistStream>(element)->Save(stream.Get(), TRUE), S_OK);
    const QByteArray bytes = MemoryStreamBytes(stream.Get());
    // The 24 bytes of the three placement doubles serve as a search pattern for the saved stream,
    // so the test needs no knowledge of what is stored before them. The placement has to be
    // distinctive, as the first match is taken.
    QByteArray doubles(24, 0);
    std::memcpy(doubles.data(), &placement.offsetX, 8);
    std::memcpy(doubles.data() + 8, &placement.offsetY, 8);
    std::memcpy(doubles.data() + 16, &placement.scale, 8);
    const int at = bytes.indexOf(doubles);
    Sampling s{};
    EXPECT_GE(at, 0);
    // 36 bytes are needed: 24 for the doubles, then four each for the two aspect values and the
    // crop flag, at offsets 24, 28 and 32. If they are not there the result stays zero.
    if (at < 0 || at + 36 > bytes.size())
        return s;
    std::memcpy(&s.offsetX, bytes.constData() + at, 24);
    std::memcpy(&s.aspectX, bytes.constData() + at + 24, 4);
    std::memcpy(&s.aspectY, bytes.constData() + at + 28, 4);
    std::memcpy(&s.crop, bytes.constData() + at + 32, 4);
    return s;
}

// The pixels are not filled in here; the tests that use it depend on the width and height.
ComPtr<IBitmap> Bitmap(int width, int height)
{
    ComPtr<IBitmap> bitmap = Make<IBitmap>(CLSID_Bitmap);
    EXPECT_EQ(bitmap->Create(width, height, 24, 0), S_OK);
    return bitmap;
}

TEST_F(Render, ABitmapElementTakesItsPlacementAndCropsAlongTheBitmapsLongSide)
{
    // The last three fields are the stored values expected for aspects 5 and 4. A bitmap of 30 by
    // 50 is stored with 4 across and 5 down, one of 50 by 30 with 5 across and 4 down, and a
    // square one like the portrait.
    struct Case {
        const char* name;
        int width, height;
        std::uint8_t crop;
        std::uint32_t aspectX, aspectY;
        std::int32_t cropped;
    } cases[] = {
        {"portrait bitmap: the smaller value along the width", 30, 50, 1, 4, 5, 1},
        {"landscape bitmap: the larger value along the width", 50, 30, 1, 5, 4, 1},
        {"square bitmap counts as portrait", 40, 40, 1, 4, 5, 1},
        {"without the flag nothing is cropped", 30, 50, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapPlacement placement;
        // Three unequal, non-zero values make the byte pattern that StoredSampling looks for easy
        // to tell from the rest of the stream.
        placement.offsetX = 0.125;
        placement.offsetY = -0.25;
        placement.scale = 1.5;
        placement.cropToAspect = c.crop;
        // The aspects are set in the case without the crop flag too, so the zeros expected there
        // show that the flag alone decides whether they are stored.
        placement.aspect1 = 5;
        placement.aspect2 = 4;
        ComPtr<IBitmap> bitmap = Bitmap(c.width, c.height);
        // A mask is given but no overlay, and the checks below read both back, so mixing up the
        // two arguments would be noticed.
        ComPtr<IImage> element = CreateBitmapImageElement(bitmap.Get(), Bitmap(c.width, c.height).Get(), nullptr, placement);
        ASSERT_TRUE(element);
        ComPtr<IBitmap> shown;
        engine::Query<IBitmapImage>(element)->get_Bitmap(shown.ReleaseAndGetAddressOf());
        EXPECT_EQ(shown.Get(), bitmap.Get());
        ComPtr<IBitmap> mask;
        engine::Query<IImageMask>(element)->get_Mask(mask.ReleaseAndGetAddressOf());
        EXPECT_TRUE(mask);
        ComPtr<IBitmap> overlay;
        engine::Query<IBitmapImageOverlay>(element)->get_Overlay(overlay.ReleaseAndGetAddressOf());
        EXPECT_FALSE(overlay);
        const Sampling s = StoredSampling(element.Get(), placement);
        EXPECT_EQ(s.aspectX, c.aspectX);
        EXPECT_EQ(s.aspectY, c.aspectY);
        EXPECT_EQ(s.crop, c.cropped);
    }
    // No bitmap is allowed and still gives an element. Its scale comes from a default
    // BitmapPlacement and is 1.
    ComPtr<IImage> empty = CreateBitmapImageElement(nullptr, nullptr, nullptr, BitmapPlacement());
    ASSERT_TRUE(empty);
    double scale = 0;
    engine::Query<IBitmapImagePlacement>(empty)->get_Scale(&scale);
    EXPECT_EQ(scale, 1.0);
}

TEST_F(Render, PageAreasOfADesignAreListedInParseOrderWithTheirFramesAndTags)
{
    // No design means no areas: the result is empty and nothing is raised, unlike ParseImageItems
    // with a null image.
    EXPECT_TRUE(GetPageAreas(nullptr).empty());
    ComPtr<IImage> design = Composite(6, 4), group = Composite(2, 2);
    ComPtr<IPageImage> first = Make<IPageImage>(CLSID_PageImage), second = Make<IPageImage>(CLSID_PageImage);
    first->put_Type(Variant(LONG(1)));
    first->put_Subtype(Variant(QStringLiteral("Class")));
    Tag(first.Get(), "static", Variant(LONG(1)));
    second->put_Type(Variant(LONG(2)));
    second->put_Subtype(Variant(QStringLiteral("Group")));
    // The first area fills its frame with the page it shows.
    TZorHolderOptions fill;
    fill.mode = kPlaceFill;
    ASSERT_EQ(engine::Query<IHolderImage>(first)->PutOptions(&fill), S_OK);
    Add(design.Get(), first, TZorFrame{Inches, 1.5, 1, 2, 1, 0});
    // A plain holder between the two page areas: it must not be listed, so the result has two
    // entries and not three.
    Add(design.Get(), Make<IImage>(CLSID_HolderImage), TZorFrame{Inches, 4, 1, 1, 1, 0});
    // The second area sits at the centre of a 2 by 2 group, and the group is placed at (4, 3) at
    // its own size. Its frame is reported in the design's coordinates, so the centre becomes x = 4
    // and the height stays 2.
    Add(group.Get(), second, TZorFrame{Inches, 1, 1, 1, 2, 0});
    Add(design.Get(), group, TZorFrame{Inches, 4, 3, 2, 2, 0});
    const std::vector<PageArea> areas = GetPageAreas(design.Get());
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].number, 1);
    EXPECT_EQ(areas[0].name, QStringLiteral("Class"));
    EXPECT_EQ(areas[0].tags.value(QStringLiteral("static")).lVal, 1);
    EXPECT_EQ(areas[0].frame.units, Inches);
    EXPECT_DOUBLE_EQ(areas[0].frame.cx, 1.5);
    EXPECT_DOUBLE_EQ(areas[0].frame.width, 2);
    EXPECT_EQ(areas[0].fitMode, kPlaceFill);
    // The second area had no options set, so its fit mode is 0. This shows that the mode of the
    // first is read per element.
    EXPECT_EQ(areas[1].fitMode, 0);
    EXPECT_EQ(areas[1].number, 2);
    EXPECT_EQ(areas[1].name, QStringLiteral("Group"));
    EXPECT_TRUE(areas[1].tags.isEmpty());
    EXPECT_DOUBLE_EQ(areas[1].frame.cx, 4);
    EXPECT_DOUBLE_EQ(areas[1].frame.height, 2);
}

TEST_F(Render, BarcodesTakeTheirExpandedTextAndAnIdOfIt)
{
    struct Case {
        const char* name;
        bool twoD;
    } cases[] = {{"linear", false}, {"2D", true}};
    TableSource source;
    source.texts[QStringLiteral("ID")] = QStringLiteral("A17");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Held as IUnknown so that one body can serve both barcode kinds; their texts are reached
        // through two different interfaces.
        ComPtr<IUnknown> element = c.twoD ? ComPtr<IUnknown>(Make<IBarcode2DImage>(CLSID_Barcode2DImage).Get())
                                          : ComPtr<IUnknown>(Make<IBarcodeImage>(CLSID_BarcodeImage).Get());
        BStr design(QStringLiteral("X@ID"));
        if (c.twoD)
            engine::Query<IBarcode2DImage>(element)->put_Text(design.Get());
        else
            engine::Query<IBarcodeImage>(element)->put_Text(design.Get());
        const GUID before = IdOf(element.Get());
        // The barcode is the root here, so it is filled in place and the pointer held by the test
        // shows the result.
        FillComposition(engine::Query<IImage>(element).Get(), &source, 0, 0);
        BStr text;
        if (c.twoD)
            engine::Query<IBarcode2DImage>(element)->get_Text(&text);
        else
            engine::Query<IBarcodeImage>(element)->get_Text(&text);
        EXPECT_EQ(text.ToQString(), QStringLiteral("XA17"));
        CMD5 md5;
        md5.Update(&before, 16);
        // Eight bytes are the four 16-bit characters of "XA17" without a terminator. They follow
        // the old id, so the new id depends on both the designed element and the expanded text.
        md5.Update(u"XA17", 8);
        BYTE digest[16];
        md5.Final(digest);
        EXPECT_EQ(IdOf(element.Get()), engine::IdOfDigest(digest));
    }
}

// The fill element is the image library's: the real library, registered and loaded by class id.
TEST_F(Render, FillColoursComeFromTheirFieldsFormatCodes)
{
    ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
    struct Case {
        const char* name;
        // The tags name the fields that give the first and second colour; a null tag2 leaves the
        // second tag unset. A name such as "Style:Second" carries its category before the colon.
        const char* tag1;
        const char* tag2;
        COLORREF colour1, colour2;
        bool changed;
    } cases[] = {
        {"both from fields", "Colour", "Style:Second", RGB(255, 0, 0), RGB(0, 0, 255), true},
        {"a colon with nothing after it is part of the name", "Colour:", nullptr, RGB(9, 9, 9), RGB(2, 2, 2), true},
        {"an answer without a colour changes nothing", "Bold", nullptr, RGB(1, 1, 1), RGB(2, 2, 2), false},
        {"an unknown field changes nothing", "Nothing", "Style:Nothing", RGB(1, 1, 1), RGB(2, 2, 2), false},
    };
    TableSource source;
    // Two spellings of a colour are covered: the format code "/C:" with commas, and three bare
    // numbers with blanks. "/B" below is a format code without a colour.
    source.texts[QStringLiteral("Colour")] = QStringLiteral("/C:255,0,0");
    source.texts[QStringLiteral("Style:Second")] = QStringLiteral("0 0 255");
    source.texts[QStringLiteral("Colour:")] = QStringLiteral("9 9 9");
    source.texts[QStringLiteral("Bold")] = QStringLiteral("/B");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<imagelib::IFillImage> fill = Make<imagelib::IFillImage>(imagelib::CLSID_FillImage);
        ASSERT_TRUE(fill);
        // The starting colours differ from each other and from the answers, so a colour that was
        // left alone can be told from one that was set or swapped.
        ASSERT_EQ(fill->SetColors(RGB(1, 1, 1), RGB(2, 2, 2)), S_OK);
        Tag(fill.Get(), "color1field", Variant(QString::fromLatin1(c.tag1)));
        if (c.tag2)
            Tag(fill.Get(), "color2field", Variant(QString::fromLatin1(c.tag2)));
        ComPtr<IImage> page = Composite(4, 4);
        Add(page.Get(), fill, TZorFrame{Inches, 2, 2, 4, 4, 0});
        const GUID before = IdOf(fill.Get());
        FillComposition(page.Get(), &source, 0, 0);
        // Read from the page and not from the element made above, because the fill may have put a
        // private copy in its place while the test still holds the original.
        ComPtr<imagelib::IFillImage> filled = engine::Query<imagelib::IFillImage>(Child(page.Get(), 0));
        COLORREF one = 0, two = 0;
        filled->get_Color1(&one);
        filled->get_Color2(&two);
        EXPECT_EQ(one, c.colour1);
        EXPECT_EQ(two, c.colour2);
        // When neither field gives a colour the id must stay as it was, since the content has not
        // changed.
        if (!c.changed) {
            EXPECT_EQ(IdOf(filled.Get()), before);
            continue;
        }
        CMD5 md5;
        md5.Update(&before, 16);
        // Both colours go into the digest even if one of them changed: in the "Colour:" case these
        // are 9, 9, 9 and the untouched 2, 2, 2. They are hashed as two 32-bit values, eight bytes
        // after the old id.
        const std::uint32_t colours[2] = {one, two};
        md5.Update(colours, 8);
        BYTE digest[16];
        md5.Final(digest);
        EXPECT_EQ(IdOf(filled.Get()), engine::IdOfDigest(digest));
    }
}

} // namespace
