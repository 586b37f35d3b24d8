// Design templates: the kinds, versions and their store items, the header, sizes and the text
// elements of subject lists.
#include "design/designevents.h"
#include "design/designfile.h"
#include "design/designkinds.h"
#include "platform/com/bstr.h"
#include "platform/com/persiststream.h"
#include "tests/design/designtestutil.h"
#include "tests/support/thrownhr.h"

#include <QFile>

using namespace designtest;

namespace {

// Takes design templates through their life: created by kind, saved to a file in a fresh folder,
// reopened, split, joined and copied. Most tests make a template with NewTemplate, store it with
// SaveAsSource and then judge the result from the file, by its header, its store item names or a
// second template opened on it. Refusals are checked by the HRESULT or message thrown. The engine
// classes are registered before each test because images are created through them.
class DesignTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterEngine();
        m_folder = testenv::NewFolder(QStringLiteral("templates"));
    }
    QString Path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    QString m_folder;
};

// Answers -1 for an image that is no composite or is null, so that 0 can only mean a composite
// that is really empty.
LONG ChildCount(IImage* image)
{
    LONG count = -1;
    ComPtr<ICompositeImage> composite = ComPtr<IImage>(image).As<ICompositeImage>();
    if (composite)
        composite->get_Count(&count);
    return count;
}

// Adds one empty composite as a child, enough to tell one composition from another by its count.
// The ASSERT returns from this helper only: after a failed Add the calling test goes on and shows
// it as a wrong count.
void AddChild(IImage* image)
{
    ComPtr<ICompositeImage> composite = ComPtr<IImage>(image).As<ICompositeImage>();
    ComPtr<IImage> child = designengine::Create<IImage>(zorImage::CLSID_CompositeImage, "test", 1);
    VARIANT key;
    VariantInit(&key);
    zorImage::TZorFrame frame{2, 0.5, 0.5, 1, 1, 0};
    TZorPlacement placement{};
    ASSERT_EQ(composite->Add(key, 0, &frame, &placement, child.Get()), S_OK);
}

TEST_F(DesignTemplates, KindsAnswerTheirCodesAndQueries)
{
    // One bit for each query that answers differently between kinds. NH is the inverted one: where
    // it is set, AllowsHoles must be false, as for kinds 9 and 10.
    enum : unsigned { FB = 1, PL = 2, RS = 4, CM = 8, NH = 16, PD = 32, PK = 64, PV = 128, CU = 256, CZ = 512, LY = 1024 };
    const struct {
        int kind;
        unsigned answers;
    } cases[] = {
        {0, PL | CM | PV | CU | CZ}, {1, FB | RS | PD}, {2, RS | PD}, {4, CM | PD}, {5, CM | PD}, {6, FB | RS}, {7, FB | RS},
        {8, PL | CM}, {9, PL | CM | NH}, {10, CM | NH}, {11, PL | CM}, {12, PL | CM}, {13, FB | PD | PK | CZ}, {14, LY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::shared_ptr<CDesignTemplate> t = CreateTemplateOfKind(c.kind);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->GetType(), c.kind);
        EXPECT_EQ(t->ForbidsBarcodes(), bool(c.answers & FB));
        EXPECT_EQ(t->IsPackLayout(), bool(c.answers & PL));
        EXPECT_EQ(t->IsResizable(), bool(c.answers & RS));
        EXPECT_EQ(t->CanHaveCutMarks(), bool(c.answers & CM));
        EXPECT_EQ(t->AllowsHoles(), !(c.answers & NH));
        EXPECT_EQ(t->IsProductDesign(), bool(c.answers & PD));
        EXPECT_EQ(t->IsPackageDesign(), bool(c.answers & PK));
        EXPECT_EQ(t->CanHavePreviewVersion(), bool(c.answers & PV));
        EXPECT_EQ(t->CanHaveCustomerVersion(), bool(c.answers & CU));
        EXPECT_EQ(t->CanHaveCustomizeVersion(), bool(c.answers & CZ));
        EXPECT_EQ(t->IsLayered(), bool(c.answers & LY));
        EXPECT_FALSE(t->IsLayoutCombo());
        EXPECT_FALSE(t->IsMultiLayout());
        EXPECT_FALSE(t->IsReservedKind());
        EXPECT_TRUE(t->IsTemplate());
        // Creating by kind gives a template without even version 0. The other tests therefore
        // start from NewTemplate or load a file.
        EXPECT_FALSE(t->HasVersion(0));
    }
    // 3 lies inside the range of codes but has no template class. Like the codes past either end
    // it gives a null pointer, not an exception.
    EXPECT_FALSE(CreateTemplateOfKind(3));
    EXPECT_FALSE(CreateTemplateOfKind(15));
    EXPECT_FALSE(CreateTemplateOfKind(-1));
}

TEST_F(DesignTemplates, EveryKindIsCreatedSavedReopenedAndInstantiated)
{
    for (int kind : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}) {
        SCOPED_TRACE(kind);
        const bool layered = kind == 14;
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, layered);
        ASSERT_TRUE(t);
        EXPECT_TRUE(t->IsNewDesign());
        t->Description = QStringLiteral("Kind %1").arg(kind);
        const QString path = Path(QStringLiteral("kind%1.dsg").arg(kind));
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        std::shared_ptr<CDesignTemplate> back;
        // The layered kind is created by its code and loaded directly, the others go through
        // OpenTemplate, which finds the kind itself. Its composition is also asked for as the base
        // image instead of the default one.
        if (layered) {
            back = CreateTemplateOfKind(kind);
            back->Load(DesignSource::File(path), false);
        } else {
            back = OpenTemplate(DesignSource::File(path), false, true);
        }
        ASSERT_TRUE(back);
        EXPECT_EQ(back->GetType(), kind);
        EXPECT_EQ(back->Description, t->Description);
        // The id must survive the round trip, while the new-design mark must be gone once the
        // template comes from a file.
        EXPECT_EQ(back->GetId(), t->GetId());
        EXPECT_FALSE(back->IsNewDesign());
        ComPtr<IImage> image = layered ? back->GetBaseImage(false) : back->GetDefaultImage(false);
        EXPECT_TRUE(image);
        EXPECT_EQ(ReadDesignFileHeader(path).kind, kind);
    }
}

TEST_F(DesignTemplates, HeaderSchemaFollowsTheLastTextAndRoundTrips)
{
    // The schema rises with the last text that is not empty, whatever stands before it. A default
    // item alone gives 0x0140 although the price, size and limit codes are empty, and a size code
    // gives 0x0120 with or without later texts being possible.
    const struct {
        const char* name;
        DesignHeader header;
        WORD schema;
    } cases[] = {
        {"description and key only", {0, 0, {}, 3, "D", "K", "", "", "", "", false, false}, 0x0100},
        {"price code", {1, 1, {}, 4, "", "", "P", "", "", "", false, false}, 0x0110},
        {"size code", {2, 0x10, {}, 5, "", "", "P", "S", "", "", false, false}, 0x0120},
        {"limit code", {4, 2, {}, 6, "", "", "", "", "L;M", "", false, false}, 0x0130},
        {"default item alone", {13, 0, {}, 7, "Wide \u00e9", "", "", "", "", "I", false, false}, 0x0140},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(QStringLiteral("header.dsg"));
        ComPtr<IStorage> root = CreateDesignFile(path);
        DesignHeader header = c.header;
        // A new id for each case keeps a header left over from the case before from passing as
        // this one, since all cases use the same file name.
        CoCreateGuid(&header.id);
        WriteDesignHeader(root.Get(), header);
        ASSERT_EQ(root->Commit(0), S_OK);
        const DesignHeader back = ReadDesignHeader(root.Get(), true);
        // Lets go of the writing storage before the file is opened again below, where the share
        // mode denies writing to others.
        root = nullptr;
        EXPECT_EQ(back.kind, header.kind);
        EXPECT_EQ(back.flags, header.flags);
        EXPECT_EQ(back.id, header.id);
        EXPECT_EQ(back.revision, header.revision);
        EXPECT_EQ(back.Description, header.Description);
        EXPECT_EQ(back.Key, header.Key);
        EXPECT_EQ(back.PriceCode, header.PriceCode);
        EXPECT_EQ(back.SizeCode, header.SizeCode);
        EXPECT_EQ(back.LimitCode, header.LimitCode);
        EXPECT_EQ(back.DefaultItem, header.DefaultItem);
        // The schema word follows the five magic bytes.
        ComPtr<IStorage> reopened;
        ASSERT_EQ(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, reopened.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<IStream> stream;
        ASSERT_EQ(reopened->OpenStream(QStringLiteral("@Header"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                       stream.ReleaseAndGetAddressOf()),
                  S_OK);
        char bytes[7] = {};
        ULONG read = 0;
        stream->Read(bytes, 7, &read);
        EXPECT_EQ(QByteArray(bytes, 5), QByteArray("@qzd@"));
        // The word is stored low byte first: 0x0130 lies in the file as 30 followed by 01.
        EXPECT_EQ(WORD(BYTE(bytes[5]) | (BYTE(bytes[6]) << 8)), c.schema);
    }
}

TEST_F(DesignTemplates, TwoSavesRaiseTheRevisionByTwo)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    const QString path = Path(QStringLiteral("revision.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    // The count starts from what the first save left in the file, so the test does not depend on
    // the number a new template begins with.
    const std::int32_t first = ReadDesignFileHeader(path).revision;
    ASSERT_TRUE(t->Save());
    // Nothing is changed between the two saves, and still each one must raise the revision by
    // exactly one step.
    ASSERT_TRUE(t->Save());
    EXPECT_EQ(ReadDesignFileHeader(path).revision, first + 2);
    std::shared_ptr<CDesignTemplate> back = OpenTemplate(DesignSource::File(path), true, true);
    EXPECT_EQ(back->GetRevision(), first + 2);
}

TEST_F(DesignTemplates, SplitBitMustAgreeWithVersionZero)
{
    const struct {
        const char* name;
        bool split;
        // The number the message carries in parentheses after "designfile". It tells which of the
        // two checks refused the file, as both throw the same HRESULT. A change that shifts these
        // numbers must be followed here.
        int line;
    } cases[] = {{"bit clear, version split", true, 525}, {"bit set, version not split", false, 529}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        if (c.split)
            t->SplitVersion(0, false);
        const QString path = Path(QStringLiteral("split.plt"));
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        // Drops the template before its file is opened for writing.
        t.reset();
        {
            ComPtr<IStorage> root = OpenDesignStorage(DesignSource::File(path), true, true);
            DesignHeader header = ReadDesignHeader(root.Get(), true);
            // Flipping the bit serves both cases: a split template was saved with it set and loses
            // it, an unsplit one gains it. Version 0 in the store stays as saved, so header and
            // store now contradict each other.
            header.flags ^= DesignHeaderSplit;
            WriteDesignHeader(root.Get(), header);
            // The change reaches the file only with the commit, and the storage is released at the
            // end of this block, before the load.
            ASSERT_EQ(root->Commit(0), S_OK);
        }
        std::shared_ptr<CDesignTemplate> back = CreateTemplateOfKind(0);
        const QString message = ThrownMessage([&] { back->Load(DesignSource::File(path), false); });
        EXPECT_TRUE(message.contains(QStringLiteral("designfile(%1)").arg(c.line))) << message.toStdString();
        // The second load runs on the object whose first load has just failed and must fail in the
        // same way, so a refused file may not leave the template half loaded.
        EXPECT_EQ(ThrownHr([&] { back->Load(DesignSource::File(path), false); }), E_FILE_INVALID);
    }
}

TEST_F(DesignTemplates, SplitAndJoinRemoveExactlyTheStaleStoreItems)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    const QString path = Path(QStringLiteral("versions.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    EXPECT_TRUE(StoreHolds(path, QStringLiteral("Default")));
    // A split replaces the one item "Default" by two. The save has to write both halves and also
    // remove the old name, or the store would hold version 0 twice.
    t->SplitVersion(0, false);
    ASSERT_TRUE(t->Save());
    EXPECT_FALSE(StoreHolds(path, QStringLiteral("Default")));
    EXPECT_TRUE(StoreHolds(path, QStringLiteral("Horizontal")));
    EXPECT_TRUE(StoreHolds(path, QStringLiteral("Vertical")));
    // The header bit follows the same save, which keeps it in step with the store as loading
    // demands.
    EXPECT_EQ(ReadDesignFileHeader(path).flags & DesignHeaderSplit, DesignHeaderSplit);
    // The way back: one composition remains, stored as "Default" again, and both halves must leave
    // the store with the header bit.
    t->JoinVersionVertical(0);
    ASSERT_TRUE(t->Save());
    EXPECT_TRUE(StoreHolds(path, QStringLiteral("Default")));
    EXPECT_FALSE(StoreHolds(path, QStringLiteral("Horizontal")));
    EXPECT_FALSE(StoreHolds(path, QStringLiteral("Vertical")));
    EXPECT_EQ(ReadDesignFileHeader(path).flags & DesignHeaderSplit, 0u);
    // Versions made and discarded come and go with the next save.
    t->AddPreviewVersion();
    t->AddCustomizeVersion();
    ASSERT_TRUE(t->Save());
    EXPECT_TRUE(StoreHolds(path, QStringLiteral("Preview")));
    EXPECT_TRUE(StoreHolds(path, QStringLiteral("Customize")));
    // Only the preview goes. "Customize" was not touched since the last save and must still be in
    // the store after this one.
    t->RemovePreviewVersion();
    ASSERT_TRUE(t->Save());
    EXPECT_FALSE(StoreHolds(path, QStringLiteral("Preview")));
    EXPECT_TRUE(StoreHolds(path, QStringLiteral("Customize")));
    // A fresh template takes its versions from the store, so what it reports proves that the item
    // names and the header agree.
    std::shared_ptr<CDesignTemplate> back = OpenTemplate(DesignSource::File(path), false, true);
    EXPECT_FALSE(back->HasPreviewVersion());
    EXPECT_TRUE(back->HasCustomizeVersion());
    EXPECT_FALSE(back->IsDefaultVersionSplit());
}

TEST_F(DesignTemplates, SplitPutsTheNewCompositionOnTheSideOfItsShape)
{
    // The fresh composition takes the shape's own orientation, or the turned one when swapped: 7 x
    // 5 swapped is taken as 5 x 7 and lands on the vertical side. A square stays 6 x 6 when turned
    // and counts as horizontal both times.
    const struct {
        const char* name;
        bool swap;
        bool freshHorizontal;
        double width;
        double height;
    } cases[] = {
        {"landscape, kept", false, true, 7, 5},   {"landscape, swapped", true, false, 7, 5}, {"square, kept", false, true, 6, 6},
        {"square, swapped", true, true, 6, 6},     {"portrait, kept", false, false, 5, 7},   {"portrait, swapped", true, true, 5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        const TZorFrameSize shape{3, c.width, c.height, 0};
        // The frame is set before the split, because the split decides the side from it.
        ASSERT_EQ(t->GetDefaultImage(false)->put_Frame(&shape), S_OK);
        // The child marks the existing composition: after the split the clone still has one child
        // and the fresh composition none.
        AddChild(t->GetDefaultImage(false).Get());
        t->SplitVersion(0, c.swap);
        ASSERT_TRUE(t->IsVersionSplit(0));
        ComPtr<IImage> horizontal = t->GetHorizontalImage(0, false);
        ComPtr<IImage> vertical = t->GetVerticalImage(0, false);
        ComPtr<IImage> fresh = c.freshHorizontal ? horizontal : vertical;
        ComPtr<IImage> clone = c.freshHorizontal ? vertical : horizontal;
        EXPECT_EQ(ChildCount(fresh.Get()), 0);
        EXPECT_EQ(ChildCount(clone.Get()), 1);
        TZorFrameSize size;
        fresh->get_Frame(&size);
        // The comparison includes equality, so that the square cases belong to the horizontal
        // side.
        EXPECT_EQ(size.width >= size.height, c.freshHorizontal);
    }
}

TEST_F(DesignTemplates, SplitsAndJoinsThatCannotBeDoneAreRefused)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    // There is nothing to join in a version that is not split. Both joins must refuse and leave it
    // whole.
    EXPECT_EQ(ThrownHr([&] { t->JoinVersionHorizontal(0); }), E_INVALIDARG);
    EXPECT_EQ(ThrownHr([&] { t->JoinVersionVertical(0); }), E_INVALIDARG);
    EXPECT_FALSE(t->IsVersionSplit(0));
    t->SplitVersion(0, false);
    // A second split would have no single composition to start from. It is refused without losing
    // the halves the first split made.
    EXPECT_EQ(ThrownHr([&] { t->SplitVersion(0, false); }), E_INVALIDARG);
    EXPECT_TRUE(t->IsVersionSplit(0));
    EXPECT_TRUE(t->GetHorizontalImage(0, false));

    // A composite page's preview version has no composition of its own.
    std::shared_ptr<CDesignTemplate> page = NewTemplate(5, false);
    page->AddPreviewVersion();
    ASSERT_TRUE(page->HasVersion(1));
    // The version exists, so this refusal is about the absent composition and not about an unknown
    // version number.
    EXPECT_EQ(ThrownHr([&] { page->SplitVersion(1, false); }), E_INVALIDARG);
    EXPECT_FALSE(page->IsVersionSplit(1));
}

TEST_F(DesignTemplates, EditableTemplatesShareTheirCachePrintingOnesCopyForEditors)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    const QString path = Path(QStringLiteral("cache.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    const struct {
        const char* name;
        bool editable;
    } cases[] = {{"designer", true}, {"printing", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<CDesignTemplate> back = OpenTemplate(DesignSource::File(path), c.editable, true);
        ASSERT_TRUE(back);
        ComPtr<IImage> shared = back->GetDefaultImage(false);
        ASSERT_TRUE(shared);
        // Without a wish to edit, both kinds of template hand out the one cached image, so
        // repeated calls give the same pointer.
        EXPECT_EQ(back->GetDefaultImage(false).Get(), shared.Get());
        ComPtr<IImage> forEditing = back->GetDefaultImage(true);
        ComPtr<IImage> again = back->GetDefaultImage(true);
        if (c.editable) {
            // An editor changes the template itself here: the image for editing is the cached one,
            // and a later save writes what was changed in it.
            EXPECT_EQ(forEditing.Get(), shared.Get());
            EXPECT_EQ(again.Get(), shared.Get());
        } else {
            // A printing template gives every editing caller an image of its own. Two calls differ
            // from each other too, and the shared image is still the same object afterwards.
            EXPECT_NE(forEditing.Get(), shared.Get());
            EXPECT_NE(again.Get(), forEditing.Get());
            EXPECT_EQ(back->GetDefaultImage(false).Get(), shared.Get());
        }
    }
}

// A printing template reads each composition once; every own copy is the stored one, apart from the
// others, until the template is loaded again.
TEST_F(DesignTemplates, PrintingCopiesComeFromTheCompositionReadOnceWhileItsFileStaysAsItWas)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    // A template from NewTemplate hands out its own image for editing, so both children end up in
    // the composition saved below.
    AddChild(t->GetDefaultImage(true).Get());
    AddChild(t->GetDefaultImage(true).Get());
    const QString path = Path(QStringLiteral("copies.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    std::shared_ptr<CDesignTemplate> back = OpenTemplate(DesignSource::File(path), false, true);
    ASSERT_TRUE(back);
    ComPtr<IImage> first = back->GetDefaultImage(true);
    ASSERT_TRUE(first);
    EXPECT_EQ(ChildCount(first.Get()), 2);
    // A copy changed by its caller leaves the next copy as stored.
    AddChild(first.Get());
    TZorFrameSize changed{};
    ASSERT_EQ(first->get_Frame(&changed), S_OK);
    // The width is doubled as a second trace besides the extra child. The next copy must show
    // neither: its count is 2 again and its width is half of the changed one.
    changed.width *= 2;
    ASSERT_EQ(first->put_Frame(&changed), S_OK);
    ComPtr<IImage> second = back->GetDefaultImage(true);
    ASSERT_TRUE(second);
    EXPECT_NE(second.Get(), first.Get());
    EXPECT_EQ(ChildCount(second.Get()), 2);
    TZorFrameSize size{};
    ASSERT_EQ(second->get_Frame(&size), S_OK);
    EXPECT_DOUBLE_EQ(size.width * 2, changed.width);

    // The file rewritten by a designer (of this session or another workstation): the printing
    // template's next copy is of the composition the file holds now, as a fresh load's would be,
    // without the template loaded again.
    std::shared_ptr<CDesignTemplate> designer = OpenTemplate(DesignSource::File(path), true, false);
    ASSERT_TRUE(designer);
    AddChild(designer->GetDefaultImage(true).Get());
    ASSERT_TRUE(designer->Save());
    // Two stored children and the one the designer added make 3. The repeated call checks that the
    // composition read anew also serves later copies.
    EXPECT_EQ(ChildCount(back->GetDefaultImage(true).Get()), 3);
    EXPECT_EQ(ChildCount(back->GetDefaultImage(true).Get()), 3);
    // A file that is gone fails the copy as the load would.
    designer.reset();
    const QString moved = Path(QStringLiteral("copies-moved.plt"));
    ASSERT_TRUE(QFile::rename(path, moved));
    // The template must not fall back on what it read earlier once the file cannot be checked.
    // When the file is back in place, copies work again without a new load.
    EXPECT_ANY_THROW(back->GetDefaultImage(true));
    ASSERT_TRUE(QFile::rename(moved, path));
    EXPECT_EQ(ChildCount(back->GetDefaultImage(true).Get()), 3);
    back->Load(DesignSource::File(path), false);
    EXPECT_EQ(ChildCount(back->GetDefaultImage(true).Get()), 3);
}

TEST_F(DesignTemplates, SaveAsFromAFileThatLostItsImagesFails)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    const QString path = Path(QStringLiteral("lost.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    // Opened while the file is still whole, so opening succeeds and the loss only shows when the
    // template is saved elsewhere.
    std::shared_ptr<CDesignTemplate> back = OpenTemplate(DesignSource::File(path), false, true);
    ASSERT_TRUE(back);
    {
        ComPtr<IStorage> root = OpenDesignStorage(DesignSource::File(path), true, true);
        // Removes the storage with all compositions but leaves the header, so the file still looks
        // like a design.
        ASSERT_EQ(root->DestroyElement(QStringLiteral("@Images")), S_OK);
        ASSERT_EQ(root->Commit(0), S_OK);
    }
    const QString copy = Path(QStringLiteral("lost-copy.plt"));
    // Saving under a new name needs the images of the source file. Their absence has to raise an
    // error instead of leaving a copy without compositions.
    EXPECT_EQ(ThrownHr([&] { back->SaveAsSource(DesignSource::File(copy)); }), STG_E_FILENOTFOUND);
    EXPECT_TRUE(ThrownMessage([&] { back->SaveAsSource(DesignSource::File(copy)); }).contains(QStringLiteral("designtemplate(51)")));
}

TEST_F(DesignTemplates, CompositePagesHaveOnlyTheDefaultVersion)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(5, false);
    EXPECT_EQ(t->GetVersionName(0), QStringLiteral("Default"));
    // The halves of a composite page have names of their own, unlike the "Horizontal" and
    // "Vertical" of a layout.
    EXPECT_EQ(t->GetHorizontalVersionName(0), QStringLiteral("Rotated"));
    EXPECT_EQ(t->GetVerticalVersionName(0), QStringLiteral("NonRotated"));
    // A version the kind does not have gives an empty name and a null image, not an exception. For
    // a pack layout the last known version is 3, so 4 is empty.
    EXPECT_TRUE(t->GetVersionName(1).isEmpty());
    EXPECT_FALSE(t->GetVersionImage(1, false));
    std::shared_ptr<CDesignTemplate> layout = NewTemplate(0, false);
    EXPECT_EQ(layout->GetVerticalVersionName(3), QStringLiteral("Customize-Vertical"));
    EXPECT_TRUE(layout->GetVersionName(4).isEmpty());
}

// Counts the size events and lets other events pass. The template calls it from inside SetSize, so
// the count can be read right after the call.
class EventRecorder : public EventSink {
public:
    int sizeChanges = 0;
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<DesignSizeChanged*>(event))
            ++sizeChanges;
    }
};

TEST_F(DesignTemplates, SizeChangesOnlyWhenItDiffers)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(10, false);
    // Set before the recorder is attached, so that this first change is not counted.
    t->SetSize({3, 1, 2, 0});
    EventRecorder recorder;
    t->Advise(&recorder);
    // 1 x 2 in units 3 is 25.4 x 50.8 in units 4. The same size in other units is no change: no
    // event comes and the old units stay.
    t->SetSize({4, 25.4, 50.8, 0});
    EXPECT_EQ(recorder.sizeChanges, 0);
    EXPECT_EQ(t->GetSize().units, 3);
    // 30 differs from 25.4, so the size is taken over together with its units.
    t->SetSize({4, 30, 50.8, 0});
    EXPECT_EQ(recorder.sizeChanges, 1);
    EXPECT_EQ(t->GetSize().units, 4);
    EXPECT_FALSE(t->IsDirty());
    // The recorder is declared after the template and is destroyed first, so it has to be detached
    // while both still exist.
    t->Unadvise(&recorder);
}

TEST_F(DesignTemplates, CutMarksAreWrittenWhenChanged)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    const QString path = Path(QStringLiteral("marks.plt"));
    ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    CCutMarks marks;
    marks.marks = {{2, true, false}, {5, false, true}};
    t->SetCutMarks(marks);
    EXPECT_TRUE(t->IsDirty());
    // Setting marks raises their changed flag and makes the template dirty. The save writes them
    // and puts the flag back to 0.
    EXPECT_EQ(t->GetCutMarks().changed, 1);
    ASSERT_TRUE(t->Save());
    EXPECT_EQ(t->GetCutMarks().changed, 0);
    std::shared_ptr<CDesignTemplate> back = OpenTemplate(DesignSource::File(path), false, true);
    EXPECT_TRUE(back->GetCutMarks() == marks);
}

TEST_F(DesignTemplates, SubjectListTextElements)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(5, false);
    ComPtr<IImage> composite = t->GetDefaultImage(false);
    // GetText hands over a BSTR that belongs to the caller, so it is copied into a QString and
    // freed here.
    auto textOf = [](ITextImage* text) {
        BSTR b = nullptr;
        EXPECT_EQ(text->GetText(0, -1, &b), S_OK);
        QString s = BstrToQString(b);
        SysFreeString(b);
        return s;
    };
    ComPtr<ITextImage> featured = t->GetFeaturedTextImage(composite.Get());
    ASSERT_TRUE(featured);
    // The composite has no such tag yet, so both lists answer with their built-in text. They
    // differ in what surrounds the name field: the unfeatured one begins with a colon and has a
    // full stop after it.
    EXPECT_TRUE(textOf(featured.Get()).startsWith(QStringLiteral("[@name|, ]")));
    EXPECT_TRUE(textOf(t->GetUnfeaturedTextImage(composite.Get()).Get()).startsWith(QStringLiteral(": [@name|, ].")));

    // A stored element with its class id in front is loaded from the tag's bytes.
    ComPtr<ITextImage> stored = designengine::Create<ITextImage>(zorImage::CLSID_TextImage, "test", 1);
    BStr body(QStringLiteral("Stored list"));
    stored->put_Text(body.Get());
    ComPtr<IStream> stream;
    ASSERT_EQ(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf()), S_OK);
    // OleSaveToStream writes the class id first and the object's own data after it. That is the
    // form the tag below has to hold.
    ASSERT_EQ(OleSaveToStream(stored.As<IPersistStream>().Get(), stream.Get()), S_OK);
    const QByteArray bytes = MemoryStreamBytes(stream.Get());
    auto putTag = [&](const QByteArray& data) {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_BSTR;
        // The bytes are binary and may hold zeros or have an odd length, so the string is made by
        // byte count and not from characters. VariantClear frees it after the tag is put.
        v.bstrVal = SysAllocStringByteLen(data.constData(), UINT(data.size()));
        BStr name(QStringLiteral("featured-text"));
        EXPECT_EQ(composite->put_Tag(name.Get(), v), S_OK);
        VariantClear(&v);
    };
    putTag(bytes);
    EXPECT_TRUE(textOf(t->GetFeaturedTextImage(composite.Get()).Get()).startsWith(QStringLiteral("Stored list")));
    // Any other class id in the bytes is refused, not made.
    QByteArray other = bytes;
    // The first 16 bytes are the class id. It is replaced by that of another class the engine can
    // create, so the refusal is about the kind of object, not an unknown id. Calling data()
    // detaches the array, which leaves the original bytes as they were.
    std::memcpy(other.data(), &zorImage::CLSID_CompositeImage, 16);
    putTag(other);
    EXPECT_EQ(ThrownHr([&] { t->GetFeaturedTextImage(composite.Get()); }), E_NOINTERFACE);
}

} // namespace
