// The real library: registered by the registration tool, loaded by CoCreateInstance.
#include "tests/imagelib/imagelibtestutil.h"
#include "tests/imagelib/itemdrawing.h"

#include "platform/com/errorinfo.h"
#include "platform/registry/registry.h"
#include "tests/zorimage/compositetestutil.h"
#include "platform/com/bstr.h"
#include "platform/com/guid.h"
#include "zorimage/compositeimage.h"
#include "zorimage/effectinterfaces.h"
#include "zorimage/layereffect.h"
#include "zorimage/itemstream.h"

#include <QProcess>
#include <dlfcn.h>

using namespace imagelibtest;
using zitest::Canvas;
using imagelib::CLSID_CompositeBlocksAreaImage;

namespace {

// Written out as text instead of being built from the class id, so the registry checks do not
// depend on the conversion they would otherwise share with the code under test.
const QString kClassKey = QStringLiteral("CLSID\\{ED234910-D90F-11D3-99FD-0080C8BAD7D8}");

// Runs the registration tool as a child process and returns its exit code. What the tool writes is
// then read back in this process, so the tests rely on both seeing the same registry. Pass "-u"
// before the library path to unregister.
int RunRegsvr(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(REGSVR_PATH), arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    // A tool that crashed has no meaningful exit code; −1 keeps it from being taken for the 0 of a
    // success.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Every key and value under parent\path, as lines, for comparing registry states.
QStringList Dump(HKEY parent, const QString& path)
{
    // A key that cannot be opened gives an empty list, which the tests below read as "the key is
    // gone".
    QStringList lines;
    HKEY key = nullptr;
    if (RegOpenKeyEx(parent, path, &key) != ERROR_SUCCESS)
        return lines;
    // The path gets a line of its own, so a key without values or subkeys still shows up in a
    // comparison.
    lines << path;
    QString name;
    DWORD type = 0;
    QByteArray data;
    // The value's type is part of the line, so a value rewritten with the same text but another
    // type counts as a change.
    for (DWORD i = 0; RegEnumValue(key, i, &name, &type, &data) == ERROR_SUCCESS; ++i)
        lines << path + QLatin1Char('=') + name + QLatin1Char(':') + QString::number(type) + QLatin1Char(':') +
                     RegBytesToString(data);
    // The subkey names are collected first and the key is closed before the recursion, so only one
    // key is open at a time however deep the tree goes.
    QStringList subs;
    for (DWORD i = 0; RegEnumKeyEx(key, i, &name) == ERROR_SUCCESS; ++i)
        subs << name;
    RegCloseKey(key);
    for (const QString& sub : subs)
        lines += Dump(parent, path + QLatin1Char('\\') + sub);
    return lines;
}

QString DefaultValue(const QString& path)
{
    return RegistryKey(HKEY_CLASSES_ROOT, path).readString(QString(), QStringLiteral("<none>"));
}

// Asks the loaded copy of the library whether it could be unloaded. RTLD_NOLOAD yields a handle
// only if the library is already in the process, so an object or a factory must have been created
// from it first. That dlopen still raises the reference count, which the dlclose lowers again once
// the entry point has been called.
HRESULT CanUnloadNow()
{
    void* handle = dlopen(FOTRIX_PATH, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr);
    auto entry = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    const HRESULT hr = entry ? entry() : E_FAIL;
    dlclose(handle);
    return hr;
}

// Every test on this fixture starts with the library freshly registered by the real tool. If
// registration fails, the fatal assertion in SetUp keeps the test body from running.
class Fotrix : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterEngineClasses();
        // Both halves of the registration go, the class key and the ProgID key, so what an earlier
        // test left under them, such as a foreign subkey, cannot satisfy or upset a check.
        RegDeleteTree(HKEY_CLASSES_ROOT, kClassKey);
        RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("Quorbis.CompositeBlocksAreaImage"));
        ASSERT_EQ(RunRegsvr({QStringLiteral(FOTRIX_PATH)}), 0);
    }
};

TEST_F(Fotrix, RegistrationWritesTheClassEntriesAndIsIdempotent)
{
    EXPECT_EQ(DefaultValue(kClassKey), QStringLiteral("Quorbis.CompositeBlocksAreaImage"));
    EXPECT_EQ(DefaultValue(kClassKey + QStringLiteral("\\InprocServer32")), QStringLiteral(FOTRIX_PATH));
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, kClassKey + QStringLiteral("\\InprocServer32"))
                  .readString(QStringLiteral("ThreadingModel")),
              QStringLiteral("Apartment"));
    EXPECT_EQ(DefaultValue(kClassKey + QStringLiteral("\\ProgID")), QStringLiteral("Quorbis.CompositeBlocksAreaImage"));
    // The link has to work both ways: the class key names the ProgID, and the ProgID's CLSID
    // subkey leads back to the class.
    EXPECT_EQ(DefaultValue(QStringLiteral("Quorbis.CompositeBlocksAreaImage\\CLSID")),
              QStringLiteral("{ED234910-D90F-11D3-99FD-0080C8BAD7D8}"));
    // The whole CLSID branch is compared, not just this class's key, so an entry that a second
    // registration added or changed anywhere below it shows up too.
    const QStringList once = Dump(HKEY_CLASSES_ROOT, QStringLiteral("CLSID")) +
                             Dump(HKEY_CLASSES_ROOT, QStringLiteral("Quorbis.CompositeBlocksAreaImage"));
    ASSERT_EQ(RunRegsvr({QStringLiteral(FOTRIX_PATH)}), 0);
    const QStringList twice = Dump(HKEY_CLASSES_ROOT, QStringLiteral("CLSID")) +
                              Dump(HKEY_CLASSES_ROOT, QStringLiteral("Quorbis.CompositeBlocksAreaImage"));
    EXPECT_EQ(once, twice);
}

TEST_F(Fotrix, UnregisteringRemovesOnlyItsOwnKeys)
{
    // Two kinds of foreign data are planted: a server entry of an unrelated class, and a subkey
    // that somebody else put below the library's own class key.
    RegistryKey foreign(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{0BADF00D-0000-0000-0000-000000000001}\\InprocServer32"),
                        RegistryKey::Mode::Create);
    foreign.writeString(QString(), QStringLiteral("/elsewhere/other.so"));
    RegistryKey extra(HKEY_CLASSES_ROOT, kClassKey + QStringLiteral("\\Other Server"), RegistryKey::Mode::Create);
    ASSERT_TRUE(extra.isValid());
    ASSERT_EQ(RunRegsvr({QStringLiteral("-u"), QStringLiteral(FOTRIX_PATH)}), 0);
    // The class key with another server's subkey stays, without our server path.
    EXPECT_EQ(DefaultValue(kClassKey + QStringLiteral("\\InprocServer32")), QStringLiteral("<none>"));
    EXPECT_EQ(DefaultValue(kClassKey), QStringLiteral("Quorbis.CompositeBlocksAreaImage"));
    // The ProgID stays as long as the class key does, so the pair still points at each other.
    EXPECT_EQ(DefaultValue(QStringLiteral("Quorbis.CompositeBlocksAreaImage\\CLSID")),
              QStringLiteral("{ED234910-D90F-11D3-99FD-0080C8BAD7D8}"));
    EXPECT_EQ(DefaultValue(QStringLiteral("CLSID\\{0BADF00D-0000-0000-0000-000000000001}\\InprocServer32")),
              QStringLiteral("/elsewhere/other.so"));
    // Without the extra subkey everything of ours goes; a second run changes nothing.
    RegDeleteTree(HKEY_CLASSES_ROOT, kClassKey + QStringLiteral("\\Other Server"));
    ASSERT_EQ(RunRegsvr({QStringLiteral("-u"), QStringLiteral(FOTRIX_PATH)}), 0);
    EXPECT_TRUE(Dump(HKEY_CLASSES_ROOT, kClassKey).isEmpty());
    EXPECT_TRUE(Dump(HKEY_CLASSES_ROOT, QStringLiteral("Quorbis.CompositeBlocksAreaImage")).isEmpty());
    // The keys are already gone here, so this run works on nothing: it must still end with 0 and
    // leave the rest of the CLSID branch as it was.
    const QStringList before = Dump(HKEY_CLASSES_ROOT, QStringLiteral("CLSID"));
    ASSERT_EQ(RunRegsvr({QStringLiteral("-u"), QStringLiteral(FOTRIX_PATH)}), 0);
    EXPECT_EQ(Dump(HKEY_CLASSES_ROOT, QStringLiteral("CLSID")), before);
    // Unregistering leaves this planted key alone by design, so the test has to take it away
    // itself.
    RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID\\{0BADF00D-0000-0000-0000-000000000001}"));
}

// Not on the fixture: the two registration functions are called directly in this process, without
// the tool, so their HRESULTs can be seen.
TEST(FotrixModule, RegistrationReportsAFailureAndUnregisteringNothingSucceeds)
{
    // With the whole branch removed, unregistering finds none of its class keys and must treat
    // that as success.
    RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("CLSID"));
    EXPECT_EQ(imagelib::UnregisterImageClasses(), S_OK);
    // A module path longer than Windows allows is not registered, and the caller hears of it.
    EXPECT_EQ(imagelib::RegisterImageClasses(QString(300, QLatin1Char('x'))), SELFREG_E_CLASS);
    EXPECT_TRUE(Dump(HKEY_CLASSES_ROOT, kClassKey).isEmpty());
}

TEST_F(Fotrix, TheLibraryCanUnloadOnlyWithoutLiveObjectsOrLocks)
{
    ComPtr<IImage> item;
    ASSERT_EQ(CoCreateInstance(CLSID_CompositeBlocksAreaImage, nullptr, CLSCTX_INPROC_SERVER, IID_IImage,
                               reinterpret_cast<void**>(item.ReleaseAndGetAddressOf())),
              S_OK);
    // The pointer that As returns is a temporary, released at the end of the statement, so it does
    // not keep the object alive for the checks below.
    EXPECT_TRUE(item.As<imagelib::ICompositeBlocksAreaImage>());
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    ComPtr<IImage> clone;
    ASSERT_EQ(item->Clone(clone.ReleaseAndGetAddressOf()), S_OK);
    // The first object goes before its clone, which shows that the clone is counted in its own
    // right.
    item = nullptr;
    EXPECT_EQ(CanUnloadNow(), S_FALSE); // the clone still lives
    clone = nullptr;
    EXPECT_EQ(CanUnloadNow(), S_OK);
    // The factory pointer is held until the test ends, yet the last check expects S_OK: holding a
    // factory does not keep the library loaded, only the lock does. Each LockServer(TRUE) needs
    // its LockServer(FALSE).
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(CLSID_CompositeBlocksAreaImage, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf())),
              S_OK);
    factory->LockServer(TRUE);
    EXPECT_EQ(CanUnloadNow(), S_FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(CanUnloadNow(), S_OK);
}

TEST_F(Fotrix, ObjectsWorkAcrossTheLibraryBoundary)
{
    ComPtr<IImage> item;
    ASSERT_EQ(CoCreateInstance(CLSID_CompositeBlocksAreaImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(item.ReleaseAndGetAddressOf())),
              S_OK);
    // Parsing creates the program's own parse items through the library.
    ComPtr<IImageParseItems> items;
    ASSERT_EQ(CoCreateInstance(CLSID_ImageParseItems, nullptr, CLSCTX_ALL, IID_IImageParseItems,
                               reinterpret_cast<void**>(items.ReleaseAndGetAddressOf())),
              S_OK);
    const TZorRenderContext context = MakeRenderContext(Inches, 0, 0, 4, 2, RECT{0, 0, 400, 200});
    const TZorFrame frame{Inches, 2, 1, 2, 1, 0};
    EXPECT_EQ(item->Parse(items.Get(), nullptr, &context, &frame, nullptr, 0), S_OK);
    LONG count = 0;
    items->get_Count(&count);
    EXPECT_EQ(count, 1);
    // The error information set inside the library reaches this side.
    Canvas canvas(20, 20);
    const TZorRenderContext pixels = MakeRenderContext(Raw0, 0, 0, 20, 20, RECT{0, 0, 20, 20});
    const TZorFrame parent{Parent, 10, 10, 10, 10, 0};
    // This draw is meant to fail, as a failing call is what leaves error information behind. It
    // has to be looked at next, because COM keeps one error object per thread and a later call may
    // replace it.
    EXPECT_EQ(item->Draw(canvas.dc, &pixels, &parent, nullptr, 2), E_UNEXPECTED);
    // A fatal assertion inside a helper leaves only the helper; the wrapper makes it end this test
    // as well.
    ASSERT_NO_FATAL_FAILURE(ExpectErrorSource(QStringLiteral("Quorbis.CompositeBlocksAreaImage")));
    // A stream saved by the library's object loads into one made here and back.
    const QByteArray bytes = Saved(item.Get());
    // The second object is linked into the test program, so equal bytes mean that both sides of
    // the library boundary read and write the same form.
    auto local = NewArea();
    ASSERT_EQ(LoadInto(local->AsUnknown(), bytes), S_OK);
    EXPECT_EQ(Saved(local->AsUnknown()), bytes);
}

// The library shares the program's drawing layer: its items paint on device contexts made here,
// pixel for pixel as the same item linked in.
TEST_F(Fotrix, ItemsMadeByTheLibraryDrawOnTheProgramsDeviceContexts)
{
    // The flags are chosen so that each item shows something: the grid is drawn with flag 2, while
    // the fill paints without any flag.
    struct Case {
        const char* name;
        CLSID clsid;
        LONG flags;
    } cases[] = {
        {"grid in design drawing", imagelib::CLSID_GridImage, 2},
        {"fill", imagelib::CLSID_FillImage, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> loaded;
        ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_ALL, IID_IImage,
                                   reinterpret_cast<void**>(loaded.ReleaseAndGetAddressOf())),
                  S_OK);
        const QImage drawn = DrawItem(loaded.Get(), c.flags, 40, 30);
        // Two blank pictures would also be equal, so the picture must first be shown to have
        // something on it.
        EXPECT_FALSE(AllIs(drawn, 0xFFFFFF));
        EXPECT_EQ(drawn, DrawItem(NewItem(c.clsid).Get(), c.flags, 40, 30));
    }
}

TEST_F(Fotrix, ColumnNamesAreFilledAndStoredThroughTheLibrary)
{
    ComPtr<imagelib::IColumnNamesImage> names;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_ColumnNamesImage, nullptr, CLSCTX_ALL, imagelib::IID_IColumnNamesImage,
                               reinterpret_cast<void**>(names.ReleaseAndGetAddressOf())),
              S_OK);
    // By COM's rules a BSTR passed in stays the caller's, so both are freed here, after the last
    // call that takes them.
    BSTR heading = SysAllocQString(QStringLiteral("Class 4"));
    BSTR name = SysAllocQString(QStringLiteral("Ann"));
    // Both start at −1, so the 0 expected in index must have been written by AddName. column
    // carries the new column's index from AddColumn to AddName.
    SHORT column = -1, index = -1;
    EXPECT_EQ(names->ClearColumns(), S_OK);
    EXPECT_EQ(names->AddColumn(heading, &column), S_OK);
    EXPECT_EQ(names->AddName(column, name, &index), S_OK);
    EXPECT_EQ(index, 0);
    // One column has been added, so 5 names none and the call must be refused rather than add a
    // column.
    EXPECT_EQ(names->AddName(5, name, &index), E_INVALIDARG);
    SysFreeString(heading);
    SysFreeString(name);
    const QByteArray bytes = Saved(names.Get());
    ComPtr<IImage> loaded;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_ColumnNamesImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(loaded.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(LoadInto(loaded.Get(), bytes), S_OK);
    EXPECT_EQ(Saved(loaded.Get()), bytes);
    EXPECT_TRUE(loaded.As<IImageEffectible>());
}

TEST_F(Fotrix, TheLibraryUsesTheProgramsListOfStreamClasses)
{
    // The effect's class has to be known to the program before the load below, which makes the
    // effect anew from its class id in the stream.
    RegisterTestEffects();
    ComPtr<IImage> item;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_ColumnNamesImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(item.ReleaseAndGetAddressOf())),
              S_OK);
    // Loading the library put its classes on the program's list.
    EXPECT_TRUE(IsStreamClassAllowed(imagelib::CLSID_ColumnNamesImage));
    EXPECT_TRUE(IsStreamClassAllowed(CLSID_CompositeBlocksAreaImage));
    ComPtr<IImageEffectible> effects = item.As<IImageEffectible>();
    auto effect = MakeCom<TestEffect>();
    // A text with a comma in it, so the settings must come back whole and not be split or cut
    // there.
    effect->text = QStringLiteral("a,b");
    ASSERT_EQ(effects->Add(effect.Get()), S_OK);
    const QByteArray bytes = Saved(item.Get());
    ComPtr<IImage> loaded;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_ColumnNamesImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(loaded.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(LoadInto(loaded.Get(), bytes), S_OK);
    LONG count = 0;
    loaded.As<IImageEffectible>()->get_Count(&count);
    ASSERT_EQ(count, 1);
    ComPtr<IUnknown> made;
    loaded.As<IImageEffectible>()->get_Item(0, made.ReleaseAndGetAddressOf());
    // The cast is sound only because the effect is a TestEffect of this very program; an effect
    // class made elsewhere could not be read this way.
    EXPECT_EQ(static_cast<TestEffect*>(made.As<IImageEffect>().Get())->text, QStringLiteral("a,b"));
}

namespace {
// The handler is a plain function and cannot capture anything, so the notices are gathered in this
// list. It outlives a test, so it has to be cleared before each use.
QStringList g_fotrixNotices;
void TakeFotrixNotice(const QString& notice) { g_fotrixNotices.append(notice); }
} // namespace

// A library item's stored layer effect whose length lies past the limits is kept as stored, and
// said through the program's load notices (which the main window shows) with the item and the
// value: the library reports through the engine of the program that loaded it.
TEST_F(Fotrix, ALibraryItemsEffectLengthPastTheLimitsIsSaidToTheProgramWithTheItemAndTheValue)
{
    ComPtr<IImage> item;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_ColumnNamesImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(item.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IUnknown> made;
    ASSERT_EQ(CoCreateInstance(CLSID_InnerGlowEffect, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(made.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(item.As<IImageEffectible>()->Add(made.Get()), S_OK);
    QByteArray bytes = Saved(item.Get());
    // The item's effects text (class, then settings, as a string of UTF-16 with its byte length
    // before it) turned into one whose choke lies past the limits, as another build could store.
    BSTR settings = nullptr;
    ASSERT_EQ(made.As<IImageEffect>()->get_Settings(&settings), S_OK);
    QString id = GuidToString(CLSID_InnerGlowEffect);
    // The effects text has the class id in upper case and without braces: the first and last of
    // the 38 characters are dropped, which leaves 36.
    id = id.mid(1, id.size() - 2).toUpper();
    const QString stored = id + QLatin1Char(':') + BstrToQString(settings);
    SysFreeString(settings);
    const QString longer = id + QStringLiteral(":Choke=100");
    // The size is in UTF-16 units, two bytes each, so it is doubled; there is no terminating zero.
    const auto utf16 = [](const QString& text) {
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    };
    const auto le32 = [](int value) { return QByteArray(reinterpret_cast<const char*>(&value), 4); };
    // Looking for the length together with the text matches the stored string as a whole, so the
    // replacement can start right at its length.
    const int at = bytes.indexOf(le32(stored.size() * 2) + utf16(stored));
    ASSERT_GE(at, 0) << "the effects text as stored";
    // Length and text are exchanged together, or the reader would stop at the wrong byte. The new
    // text has 36 + 10 = 46 characters, so its length becomes 92.
    bytes.replace(at, 4 + stored.size() * 2, le32(longer.size() * 2) + utf16(longer));

    g_fotrixNotices.clear();
    // The handler is in place only for the load, and the earlier one is put back before anything
    // is asserted, so a failed assertion cannot leave the test's handler behind.
    const LoadNoticeHandler before = SetLoadNoticeHandler(&TakeFotrixNotice);
    ComPtr<IImage> loaded;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_ColumnNamesImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(loaded.ReleaseAndGetAddressOf())),
              S_OK);
    const HRESULT hr = LoadInto(loaded.Get(), bytes);
    SetLoadNoticeHandler(before);
    ASSERT_EQ(hr, S_OK);
    LONG count = 0;
    loaded.As<IImageEffectible>()->get_Count(&count);
    ASSERT_EQ(count, 1) << "the effect is kept";
    ComPtr<IUnknown> kept;
    ASSERT_EQ(loaded.As<IImageEffectible>()->get_Item(0, kept.ReleaseAndGetAddressOf()), S_OK);
    float choke = 0;
    ASSERT_TRUE(kept.As<IInnerGlowEffect>());
    kept.As<IInnerGlowEffect>()->get_Choke(&choke);
    EXPECT_EQ(choke, 100.0f) << "kept as stored";
    GUID item_id{};
    // The id is taken from the loaded item, since that is the one the notice has to name.
    ASSERT_EQ(loaded->get_Id(&item_id), S_OK);
    ASSERT_EQ(g_fotrixNotices.size(), 1);
    EXPECT_TRUE(g_fotrixNotices[0].contains(GuidToString(item_id))) << g_fotrixNotices[0].toStdString();
    EXPECT_TRUE(g_fotrixNotices[0].contains(QLatin1String("the Choke of 100 inches"))) << g_fotrixNotices[0].toStdString();
    // The effect by the words the designer's menus give it, not by its class.
    EXPECT_TRUE(g_fotrixNotices[0].contains(QLatin1String("keeps its inner glow as stored"))) << g_fotrixNotices[0].toStdString();
    // id is the effect's class without braces, so it would be found with or without them; ignoring
    // case covers a lower-case spelling too.
    EXPECT_FALSE(g_fotrixNotices[0].contains(id, Qt::CaseInsensitive)) << g_fotrixNotices[0].toStdString();
}

TEST_F(Fotrix, TheItemKindsAreRegisteredAndMadeByTheLibrary)
{
    struct Case {
        const char* progId;
        CLSID clsid;
        // Each class is created by asking for its own interface, so a class id that led to another
        // kind of item would fail with E_NOINTERFACE.
        IID own;
    } cases[] = {
        {"Quorbis.CompositeMainBlockImage", imagelib::CLSID_CompositeMainBlockImage, imagelib::IID_ICompositeMainBlockImage},
        {"Quorbis.CompositeFeaturedImage", imagelib::CLSID_CompositeFeaturedImage, imagelib::IID_ICompositeFeaturedImage},
        {"Quorbis.CompositeUnfeaturedImage", imagelib::CLSID_CompositeUnfeaturedImage,
         imagelib::IID_ICompositeUnfeaturedImage},
        {"Quorbis.SpacerImage", imagelib::CLSID_SpacerImage, imagelib::IID_ISpacerImage},
        {"Quorbis.GridImage", imagelib::CLSID_GridImage, imagelib::IID_IGridImage},
        {"Quorbis.FillImage", imagelib::CLSID_FillImage, imagelib::IID_IFillImage},
        {"Quorbis.RowNamesImage", imagelib::CLSID_RowNamesImage, imagelib::IID_IRowNamesImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progId);
        // The library writes its class ids in upper case, so the expected texts are brought to
        // that form before they are compared.
        const QString key = QStringLiteral("CLSID\\") + GuidToString(c.clsid).toUpper();
        EXPECT_EQ(DefaultValue(key), QString::fromLatin1(c.progId));
        EXPECT_EQ(DefaultValue(key + QStringLiteral("\\InprocServer32")), QStringLiteral(FOTRIX_PATH));
        EXPECT_EQ(DefaultValue(QString::fromLatin1(c.progId) + QStringLiteral("\\CLSID")), GuidToString(c.clsid).toUpper());
        ComPtr<IUnknown> item;
        ASSERT_EQ(CoCreateInstance(c.clsid, nullptr, CLSCTX_ALL, c.own, reinterpret_cast<void**>(item.ReleaseAndGetAddressOf())),
                  S_OK);
        EXPECT_TRUE(IsStreamClassAllowed(c.clsid));
    }
    // A grid made by the library keeps its counts through its stream.
    ComPtr<imagelib::IGridImage> grid;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_GridImage, nullptr, CLSCTX_ALL, imagelib::IID_IGridImage,
                               reinterpret_cast<void**>(grid.ReleaseAndGetAddressOf())),
              S_OK);
    grid->put_Columns(4);
    grid->put_Rows(3);
    const QByteArray bytes = Saved(grid.Get());
    // The stream ends with the two counts as 16-bit little-endian words, columns before rows: 4 is
    // 0400 and 3 is 0300.
    EXPECT_EQ(bytes.right(4).toHex(), QByteArray("04000300"));
    ComPtr<IImage> loaded;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_GridImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(loaded.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(LoadInto(loaded.Get(), bytes), S_OK);
    SHORT rows = 0;
    loaded.As<imagelib::IGridImage>()->get_Rows(&rows);
    EXPECT_EQ(rows, 3);
}

} // namespace

namespace {

TEST_F(Fotrix, RegisteredClassesAreAllowedInStreamsBeforeTheLibraryIsLoaded)
{
    // As in a fresh process: the class is registered but nothing has put it on the list yet.
    RevokeStreamClass(imagelib::CLSID_ColumnNamesImage);
    // CoIsStreamClassAllowed shows whether the class is on the list at this moment. It must be
    // asked before IsStreamClassAllowed, which finds the class by its registered category and puts
    // it on the list, as the second call below confirms.
    ASSERT_FALSE(CoIsStreamClassAllowed(imagelib::CLSID_ColumnNamesImage));
    EXPECT_TRUE(RegistryKey(HKEY_CLASSES_ROOT, ImageItemCategoryKey(imagelib::CLSID_ColumnNamesImage)).isValid());
    EXPECT_TRUE(IsStreamClassAllowed(imagelib::CLSID_ColumnNamesImage));
    EXPECT_TRUE(CoIsStreamClassAllowed(imagelib::CLSID_ColumnNamesImage));
    // A composite's nested column-names item is read and written again, not skipped.
    ComPtr<IImage> names;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_ColumnNamesImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(names.ReleaseAndGetAddressOf())),
              S_OK);
    ItemWriter out;
    ASSERT_EQ(SaveNestedItem(out, names.Get()), S_OK);
    // Creating and saving the item may have put the class back on the list; it is taken off again
    // so that the nested load has to find it through the registry.
    RevokeStreamClass(imagelib::CLSID_ColumnNamesImage);
    ItemReader in(out.Data());
    ComPtr<IImage> nested;
    ASSERT_EQ(LoadNestedItem(in, nested), S_OK);
    // A nested item that is skipped leaves the pointer empty without failing the load, so S_OK
    // alone would not be enough.
    ASSERT_TRUE(nested);
    ItemWriter again;
    ASSERT_EQ(SaveNestedItem(again, nested.Get()), S_OK);
    EXPECT_EQ(again.Data(), out.Data());
    // A registered server that does not declare the category stays off the list.
    const CLSID foreign = MakeGuid("{0BADF00D-0000-0000-0000-000000000002}");
    const QString key = QStringLiteral("CLSID\\{0BADF00D-0000-0000-0000-000000000002}");
    {
        RegistryKey server(HKEY_CLASSES_ROOT, key + QStringLiteral("\\InprocServer32"), RegistryKey::Mode::Create);
        server.writeString(QString(), QStringLiteral("/tmp/anything.so"));
    }
    EXPECT_FALSE(IsStreamClassAllowed(foreign));
    // Unregistered, the class's category goes with it.
    ASSERT_EQ(RunRegsvr({QStringLiteral("-u"), QStringLiteral(FOTRIX_PATH)}), 0);
    // The list in this process knows nothing of the tool's run, so the class must be revoked here
    // before the registry alone can decide.
    RevokeStreamClass(imagelib::CLSID_ColumnNamesImage);
    EXPECT_FALSE(IsStreamClassAllowed(imagelib::CLSID_ColumnNamesImage));
    RegDeleteTree(HKEY_CLASSES_ROOT, key);
    ASSERT_EQ(RunRegsvr({QStringLiteral(FOTRIX_PATH)}), 0);
    // The class was refused a moment ago and is allowed now, so a refusal must not be remembered:
    // the registry is asked again each time a class is not on the list.
    EXPECT_TRUE(IsStreamClassAllowed(imagelib::CLSID_ColumnNamesImage));
}

} // namespace

// Each effect's settings are pairs of their own; the effects text ends an effect's settings at its
// first ";", so every pair of both effects must come back from a save.
TEST_F(Fotrix, ALibraryItemsLayerEffectsComeBackFromASaveWithEverySetting)
{
    ComPtr<IImage> item;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_ColumnNamesImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(item.ReleaseAndGetAddressOf())),
              S_OK);
    ComPtr<IUnknown> shadow, glow;
    ASSERT_EQ(CoCreateInstance(CLSID_DropShadowEffect, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(shadow.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(CoCreateInstance(CLSID_OuterGlowEffect, nullptr, CLSCTX_ALL, IID_IUnknown,
                               reinterpret_cast<void**>(glow.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(shadow.As<IDropShadowEffect>()->put_Opacity(0.25f), S_OK);
    ASSERT_EQ(shadow.As<IDropShadowEffect>()->put_Distance(0.3f), S_OK);
    ASSERT_EQ(shadow.As<IDropShadowEffect>()->put_Spread(0.05f), S_OK);
    ASSERT_EQ(glow.As<IOuterGlowEffect>()->put_Size(0.4f), S_OK);
    ASSERT_EQ(glow.As<IOuterGlowEffect>()->put_Spread(0.2f), S_OK);
    // The order of adding is the order of the indexes: the shadow is effect 0 and the glow effect
    // 1, which the checks after the load rely on.
    ASSERT_EQ(item.As<IImageEffectible>()->Add(shadow.Get()), S_OK);
    ASSERT_EQ(item.As<IImageEffectible>()->Add(glow.Get()), S_OK);

    ComPtr<IImage> loaded;
    ASSERT_EQ(CoCreateInstance(imagelib::CLSID_ColumnNamesImage, nullptr, CLSCTX_ALL, IID_IImage,
                               reinterpret_cast<void**>(loaded.ReleaseAndGetAddressOf())),
              S_OK);
    ASSERT_EQ(LoadInto(loaded.Get(), Saved(item.Get())), S_OK);
    LONG count = 0;
    loaded.As<IImageEffectible>()->get_Count(&count);
    ASSERT_EQ(count, 2) << "both effects come back";
    for (LONG i = 0; i < 2; ++i) {
        ComPtr<IUnknown> was, now;
        ASSERT_EQ(item.As<IImageEffectible>()->get_Item(i, was.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(loaded.As<IImageEffectible>()->get_Item(i, now.ReleaseAndGetAddressOf()), S_OK);
        BSTR before = nullptr, after = nullptr;
        // Each get_Settings hands out a string that the caller has to free, hence the two
        // SysFreeString calls at the end of every pass.
        ASSERT_EQ(was.As<IImageEffect>()->get_Settings(&before), S_OK);
        ASSERT_EQ(now.As<IImageEffect>()->get_Settings(&after), S_OK);
        EXPECT_EQ(BstrToQString(after), BstrToQString(before)) << "effect " << i;
        SysFreeString(before);
        SysFreeString(after);
    }
    // The comparison above would not notice a setting missing from both texts, so two of the
    // values are also read back as numbers. They are compared exactly: the stored text must carry
    // enough digits to give the same float again.
    float distance = 0, size = 0;
    ComPtr<IUnknown> first, second;
    loaded.As<IImageEffectible>()->get_Item(0, first.ReleaseAndGetAddressOf());
    loaded.As<IImageEffectible>()->get_Item(1, second.ReleaseAndGetAddressOf());
    // These are fatal checks, because the getters below are called through the very pointers they
    // test.
    ASSERT_TRUE(first.As<IDropShadowEffect>());
    ASSERT_TRUE(second.As<IOuterGlowEffect>());
    first.As<IDropShadowEffect>()->get_Distance(&distance);
    second.As<IOuterGlowEffect>()->get_Size(&size);
    EXPECT_EQ(distance, 0.3f);
    EXPECT_EQ(size, 0.4f);
}
