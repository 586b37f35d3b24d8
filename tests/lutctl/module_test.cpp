// The library Gradix.ocx: its entry points, the keys its registration writes and removes, and
// objects made through the registry.
#include "lutctl/interface/lutinterfaces.h"
#include "lutctl/module.h"
#include "lutctl/version.h"
#include "platform/com/activation.h"
#include "platform/com/persiststream.h"
#include "platform/com/stream.h"
#include "platform/registry/registry.h"
#include "tests/lutctl/lutsupport.h"

#include <QFileInfo>
#include <QProcess>
#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace luttest;

namespace {

// Checks Gradix.ocx from outside, as a host would meet it. Registration runs in a separate regsvr
// process, and its effect is then read back from HKEY_CLASSES_ROOT or used through
// CoCreateInstance. The tests that register the library also unregister it at their end, so they
// don't depend on each other's keys. The unload test goes around the registry and calls the
// library's entry points through dlopen.
const QString kLutKey = QStringLiteral("CLSID\\{12B65E10-171C-11D3-BD0F-0080C8E4AFC3}");
const QString kCtlKey = QStringLiteral("CLSID\\{12B65E20-171C-11D3-BD0F-0080C8E4AFC3}");
const QString kLibKey = QStringLiteral("TypeLib\\{12B65E00-171C-11D3-BD0F-0080C8E4AFC3}");

// Absolute, because regsvr gets this path as its argument and the test expects the same text in
// the InprocServer32 keys.
QString Library() { return QFileInfo(QStringLiteral(GRADIX_PATH)).absoluteFilePath(); }

// Returns the exit code, where 0 is success. The library is loaded by the other process, so
// registering leaves nothing loaded in the test itself. The wait ends after 60 seconds at the
// latest.
int Regsvr(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(REGSVR_PATH), arguments);
    process.waitForFinished(60000);
    return process.exitCode();
}

// Reads a key's default value. A missing key and a missing value give different marker texts, so a
// failed comparison shows which of the two it was.
QString Default(const QString& key)
{
    RegistryKey k(HKEY_CLASSES_ROOT, key);
    return k.isValid() ? k.readString(QString(), QStringLiteral("<no value>")) : QStringLiteral("<no key>");
}

bool Exists(const QString& key) { return RegistryKey(HKEY_CLASSES_ROOT, key).isValid(); }

} // namespace

TEST(GradixModule, RegistrationWritesTheClassKeys)
{
    // A stale entry of an older registration goes: the class key is written anew.
    RegistryKey(HKEY_CLASSES_ROOT, kCtlKey + QStringLiteral("\\LocalServer32"), RegistryKey::Mode::Create)
        .writeString(QString(), QStringLiteral("old.exe"));
    // Everything below reads what this run wrote, so the test stops here if it fails.
    ASSERT_EQ(Regsvr({Library()}), 0);
    const QString path = Library();
    // Both classes are covered in both directions: the program id leads to the class id through
    // its CLSID key, and the class key names the program id.
    const struct {
        QString key;
        QString value;
    } expected[] = {
        {QStringLiteral("Quorbis.LUTCtl"), QStringLiteral("Quorbis LUT Control")},
        {QStringLiteral("Quorbis.LUTCtl\\CLSID"), QStringLiteral("{12B65E20-171C-11D3-BD0F-0080C8E4AFC3}")},
        {kCtlKey, QStringLiteral("Quorbis LUT Control")},
        {kCtlKey + QStringLiteral("\\ProgID"), QStringLiteral("Quorbis.LUTCtl")},
        {kCtlKey + QStringLiteral("\\InprocServer32"), path},
        {kCtlKey + QStringLiteral("\\ToolboxBitmap32"), path + QStringLiteral(", 101")},
        {kCtlKey + QStringLiteral("\\MiscStatus"), QStringLiteral("0")},
        {kCtlKey + QStringLiteral("\\MiscStatus\\1"), QStringLiteral("131473")},
        {kCtlKey + QStringLiteral("\\TypeLib"), QStringLiteral("{12B65E00-171C-11D3-BD0F-0080C8E4AFC3}")},
        {kCtlKey + QStringLiteral("\\Version"), QStringLiteral("1.0")},
        {QStringLiteral("Quorbis.LUT"), QStringLiteral("Quorbis LUT Object")},
        {QStringLiteral("Quorbis.LUT\\CLSID"), QStringLiteral("{12B65E10-171C-11D3-BD0F-0080C8E4AFC3}")},
        {kLutKey, QStringLiteral("Quorbis LUT Object")},
        {kLutKey + QStringLiteral("\\ProgID"), QStringLiteral("Quorbis.LUT")},
        {kLutKey + QStringLiteral("\\InprocServer32"), path},
        {kLutKey + QStringLiteral("\\TypeLib"), QStringLiteral("{12B65E00-171C-11D3-BD0F-0080C8E4AFC3}")},
        {kLibKey + QStringLiteral("\\1.0"), QStringLiteral("Quorbis LUT Control 1.0")},
    };
    for (const auto& e : expected)
        EXPECT_EQ(Default(e.key), e.value) << e.key.toStdString();
    // The threading model is a named value beside the default one, so Default can't read it.
    for (const QString& key : {kCtlKey, kLutKey})
        EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, key + QStringLiteral("\\InprocServer32")).readString(QStringLiteral("ThreadingModel")),
                  QStringLiteral("Apartment"));
    // These keys are markers: what counts is that they exist, so their values aren't looked at.
    for (const char* empty : {"\\Programmable", "\\Control", "\\Insertable"})
        EXPECT_TRUE(Exists(kCtlKey + QString::fromLatin1(empty))) << empty;
    EXPECT_TRUE(Exists(kLutKey + QStringLiteral("\\Programmable")));
    // The LUT object is no control and must not be listed as one.
    EXPECT_FALSE(Exists(kLutKey + QStringLiteral("\\Control")));
    // This is the key planted at the start. It would survive if registration only added to an
    // existing class key.
    EXPECT_FALSE(Exists(kCtlKey + QStringLiteral("\\LocalServer32")));

    ASSERT_EQ(Regsvr({QStringLiteral("-u"), Library()}), 0);
    // The type library is checked at its top key, so no version key may remain under it either.
    for (const QString& key : {kCtlKey, kLutKey, QStringLiteral("Quorbis.LUT"), QStringLiteral("Quorbis.LUTCtl"), kLibKey})
        EXPECT_FALSE(Exists(key)) << key.toStdString();
    // Removal must stop at the library's own entries; the shared CLSID root holds other classes
    // too.
    EXPECT_TRUE(Exists(QStringLiteral("CLSID")));
}

TEST(GradixModule, ObjectsComeFromTheRegisteredLibrary)
{
    ASSERT_EQ(Regsvr({Library()}), 0);
    CLSID byName{};
    // Follows the program id's CLSID key, so this also proves that the written class id can be
    // parsed.
    ASSERT_EQ(CLSIDFromProgID(QStringLiteral("Quorbis.LUT"), &byName), S_OK);
    EXPECT_EQ(byName, CLSID_LUT);
    ComPtr<ILut> lut;
    ASSERT_EQ(CoCreateInstance(CLSID_LUT, nullptr, CLSCTX_ALL, IID_ILut, reinterpret_cast<void**>(lut.ReleaseAndGetAddressOf())),
              S_OK);
    // At 10 bits entries reach 1023, too much for a byte, so the table below must come back as
    // 16-bit elements.
    ASSERT_EQ(lut->put_BitDepth(10), S_OK);
    Variant table;
    ASSERT_EQ(lut->get_LUT(&table), S_OK);
    EXPECT_EQ(table.vt, VT_ARRAY | VT_I2);
    ComPtr<ILutCtl> control;
    ASSERT_EQ(CoCreateInstance(CLSID_LutCtl, nullptr, CLSCTX_ALL, IID_ILutCtl,
                               reinterpret_cast<void**>(control.ReleaseAndGetAddressOf())),
              S_OK);
    // Control and LUT were created separately through the registry, and the control must accept
    // the LUT as its value.
    ASSERT_EQ(control->put_Value(lut.Get()), S_OK);
    ASSERT_EQ(control->put_Channel(chB), S_OK);
    // A control that can be placed in a window has to answer for this interface, so a null pointer
    // here would mean that it isn't offered.
    ComPtr<IOleInPlaceObject> inPlace = ComPtr<ILutCtl>(control).As<IOleInPlaceObject>();
    EXPECT_TRUE(inPlace);
    // Removes only the registry keys. The lut and control objects of this process are still alive
    // and go at the end of the test.
    Regsvr({QStringLiteral("-u"), Library()});
}

TEST(GradixModule, UnloadsOnlyWhenNothingLives)
{
    // Loaded directly, so the test holds the handle and can call the exports by name. RTLD_LOCAL
    // keeps the library's symbols from resolving those of others.
    void* handle = dlopen(GRADIX_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_TRUE(handle) << dlerror();
    auto getClassObject = reinterpret_cast<DllGetClassObjectFunction>(dlsym(handle, "DllGetClassObject"));
    auto canUnload = reinterpret_cast<DllCanUnloadNowFunction>(dlsym(handle, "DllCanUnloadNow"));
    ASSERT_TRUE(getClassObject && canUnload && dlsym(handle, "DllInstallServer"));
    // The starting point: nothing has been created yet, so the later answers can be put down to
    // the objects made here.
    EXPECT_EQ(canUnload(), S_OK);
    ComPtr<IClassFactory> factory;
    ASSERT_EQ(getClassObject(CLSID_LUT, IID_IClassFactory, reinterpret_cast<void**>(factory.ReleaseAndGetAddressOf())), S_OK);
    // A class factory alone must keep the library loaded, since a client may still create objects
    // with it.
    EXPECT_EQ(canUnload(), S_FALSE);
    ComPtr<ILut> lut;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ILut, reinterpret_cast<void**>(lut.ReleaseAndGetAddressOf())), S_OK);
    factory.Release();
    // The factory is gone, but the object it made still holds the library.
    EXPECT_EQ(canUnload(), S_FALSE);
    lut.Release();
    EXPECT_EQ(canUnload(), S_OK);
    ComPtr<IUnknown> other;
    // An interface id is passed as the class id, a value that names no class of this library.
    EXPECT_EQ(getClassObject(IID_ILut, IID_IClassFactory, reinterpret_cast<void**>(other.ReleaseAndGetAddressOf())),
              CLASS_E_CLASSNOTAVAILABLE);
    // By now lut and factory have been released and other was never filled, so no smart pointer
    // calls into the library after it is closed.
    dlclose(handle);
}

TEST(GradixModule, CarriesItsVersionRecord)
{
    gradix::FixedFileInfo info{};
    ASSERT_EQ(gradix::ReadFixedFileInfo(Library(), &info), ERROR_SUCCESS);
    // Each half packs two 16-bit numbers, the higher one first: 0x00010000 is 1.0 and 0x00030000
    // is 3.0, together version 1.0.3.0.
    EXPECT_EQ(info.fileVersionMS, 0x00010000u);
    EXPECT_EQ(info.fileVersionLS, 0x00030000u);
    EXPECT_EQ(gradix::VersionText(QStringLiteral("OriginalFilename")), QStringLiteral("Gradix.ocx"));
    EXPECT_EQ(gradix::VersionText(QStringLiteral("InternalName")), QStringLiteral("Gradix"));
    EXPECT_EQ(gradix::VersionText(QStringLiteral("FileDescription")), QStringLiteral("Quorbis LUT Control"));
    EXPECT_EQ(QFileInfo(Library()).fileName(), QStringLiteral("Gradix.ocx"));
}

TEST(GradixModule, AHostKeepsALutAsClassIdAndStream)
{
    ASSERT_EQ(Regsvr({Library()}), 0);
    ComPtr<ILut> lut;
    ASSERT_EQ(CoCreateInstance(CLSID_LUT, nullptr, CLSCTX_ALL, IID_ILut, reinterpret_cast<void**>(lut.ReleaseAndGetAddressOf())),
              S_OK);
    // This and the next call move the object away from its defaults, so a load that restores
    // nothing can't pass.
    lut->put_GammaStyle(gsUnder);
    PutInt(lut.Get(), 2, "dMin", 99);
    ComPtr<IStream> stream;
    CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf());
    // Writes the class id first and then the object's own data, so the reader can tell which class
    // to create.
    ASSERT_EQ(OleSaveToStream(lut.As<IPersistStream>().Get(), stream.Get()), S_OK);
    const QByteArray bytes = MemoryStreamBytes(stream.Get());
    // 16 bytes are the class id and 113 the LUT's own record. A change in the record's size fails
    // here.
    ASSERT_EQ(bytes.size(), 16 + 113);
    // The host names the classes its data may hold.
    SetStreamClassFilter([](REFCLSID clsid) { return clsid == CLSID_LUT; });
    // A second stream over the same bytes starts at the beginning, whereas the first one stands at
    // its end after the save.
    ComPtr<IStream> reading;
    CreateMemoryStream(bytes, reading.ReleaseAndGetAddressOf());
    ComPtr<ILut> back;
    ASSERT_EQ(OleLoadFromStream(reading.Get(), IID_ILut, reinterpret_cast<void**>(back.ReleaseAndGetAddressOf())), S_OK);
    // The filter is set through a global function, so it is taken away again before other tests
    // load from streams.
    SetStreamClassFilter(nullptr);
    // Starts with another value than the one expected, so a getter that writes nothing is noticed.
    LUT_GAMMASTYLE style = gsOver;
    back->get_GammaStyle(&style);
    EXPECT_EQ(style, gsUnder);
    EXPECT_EQ(Get(back.Get(), 2, "dMin").lVal, 99);
    Regsvr({QStringLiteral("-u"), Library()});
}
