// The module: class table, class factories, lifetime of the library and its registry entries.
#include "imagelib/module.h"

#include "imagelib/imagebase.h"
#include "imagelib/imagecolumnnames.h"
#include "imagelib/imagecompositeblock.h"
#include "imagelib/imagecompositeblocksarea.h"
#include "imagelib/imagefill.h"
#include "imagelib/imagegrid.h"
#include "imagelib/imagerownames.h"
#include "imagelib/imagespacer.h"
#include "platform/com/activation.h"
#include "platform/com/classfactory.h"
#include "platform/registry/registry.h"
#include "zorimage/itemclasses.h"

namespace imagelib {

namespace {

// Serves the library's COM classes from one static table: class factories, registry entries and
// the list of stream classes are all worked out by walking ImageClasses(). A class request goes
// from GetImageClassObject to an ImageClassFactory, and from its CreateInstance through the
// table's create function to CreateObject. There the new object's first reference is dropped after
// QueryInterface, so a failed query destroys the object and a successful one leaves the caller the
// sole owner. Registration and removal mirror each other key by key, so a key added to one needs
// its counterpart in the other.
template <typename Class> HRESULT CreateObject(REFIID iid, void** object)
{
    auto* created = new Class();
    const HRESULT hr = created->QueryInterface(iid, object);
    created->Release();
    return hr;
}

// Holds a reference to its table entry, not a copy. That works because the entries sit in a
// function-local static vector that is not changed after it is built.
class ImageClassFactory final : public ComObject<IClassFactory> {
public:
    explicit ImageClassFactory(const ImageClass& cls) : m_class(cls) {}
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) override
    {
        // Creation is handed over as a lambda, so no object is built before CreateUnaggregated
        // calls it.
        return CreateUnaggregated(outer, object, [&] { return m_class.create(iid, object); });
    }
    HRESULT LockServer(BOOL lock) override
    {
        // Each lock has to be matched by an unlock, or CanUnloadLibrary keeps answering S_FALSE.
        lock ? LockModule() : UnlockModule();
        return S_OK;
    }

private:
    const ImageClass& m_class;
};

// The path is relative to HKEY_CLASSES_ROOT; RegisterClass appends its subkeys to it.
QString ClassKey(REFCLSID clsid) { return QStringLiteral("CLSID\\") + GuidToString(clsid).toUpper(); }

bool RegisterClass(const ImageClass& cls, const QString& libraryPath)
{
    // Windows keeps module paths below 260 characters; a longer one is not registered.
    if (libraryPath.size() > 259)
        return false;
    const QString progId = QString::fromLatin1(cls.progId);
    // All six keys are opened or created before the first value is written, so a key that cannot
    // be had stops the registration before any value changes.
    RegistryKey classKey(HKEY_CLASSES_ROOT, ClassKey(cls.clsid), RegistryKey::Mode::Create);
    RegistryKey server(HKEY_CLASSES_ROOT, ClassKey(cls.clsid) + QStringLiteral("\\InprocServer32"),
                       RegistryKey::Mode::Create);
    RegistryKey classProgId(HKEY_CLASSES_ROOT, ClassKey(cls.clsid) + QStringLiteral("\\ProgID"), RegistryKey::Mode::Create);
    RegistryKey prog(HKEY_CLASSES_ROOT, progId, RegistryKey::Mode::Create);
    RegistryKey progClass(HKEY_CLASSES_ROOT, progId + QStringLiteral("\\CLSID"), RegistryKey::Mode::Create);
    // The category lets a program that has not loaded us yet keep our items in the streams it reads.
    RegistryKey category(HKEY_CLASSES_ROOT, zorImage::ImageItemCategoryKey(cls.clsid), RegistryKey::Mode::Create);
    if (!classKey.isValid() || !server.isValid() || !classProgId.isValid() || !prog.isValid() || !progClass.isValid() ||
        !category.isValid())
        return false;
    // The values are chained with &&, so the first write that fails skips the rest. An empty value
    // name means the key's default value, which is where COM looks for the server path and the
    // ProgID.
    return classKey.writeString(QString(), progId) == ERROR_SUCCESS &&
           server.writeString(QString(), libraryPath) == ERROR_SUCCESS &&
           server.writeString(QStringLiteral("ThreadingModel"), QStringLiteral("Apartment")) == ERROR_SUCCESS &&
           classProgId.writeString(QString(), progId) == ERROR_SUCCESS &&
           prog.writeString(QString(), progId) == ERROR_SUCCESS &&
           progClass.writeString(QString(), GuidToString(cls.clsid).toUpper()) == ERROR_SUCCESS;
}

// A key that is already gone counts as deleted, so unregistering twice, or after a partial
// registration, still succeeds.
bool Deleted(LONG rc) { return rc == ERROR_SUCCESS || rc == static_cast<LONG>(ERROR_FILE_NOT_FOUND); }

// Removes the server entry first, then the whole class key unless something else uses it, then the
// ProgID. Failures are gathered in ok while the later steps still run.
bool UnregisterClass(const ImageClass& cls)
{
    HKEY clsidRoot = nullptr;
    const LONG opened = RegOpenKeyEx(HKEY_CLASSES_ROOT, QStringLiteral("CLSID"), &clsidRoot);
    // Without any class key there is nothing of ours to remove.
    if (opened == static_cast<LONG>(ERROR_FILE_NOT_FOUND))
        return true;
    if (opened != ERROR_SUCCESS)
        return false;
    const QString name = GuidToString(cls.clsid).toUpper();
    HKEY classKey = nullptr;
    bool ok = true;
    if (RegOpenKeyEx(clsidRoot, name, &classKey) == ERROR_SUCCESS) {
        // This has to come before the enumeration below: InprocServer32 is not among the names
        // tolerated there, so our own entry would otherwise mark the class as shared.
        ok = Deleted(RegDeleteTree(classKey, QStringLiteral("InprocServer32")));
        // A subkey we do not write means another server still uses the class: leave it.
        bool shared = false;
        QString sub;
        // Nothing is deleted inside the loop, so the indexes stay steady. A LocalServer32 subkey,
        // for example, sets shared; ProgID alone does not.
        for (DWORD i = 0; RegEnumKeyEx(classKey, i, &sub) == ERROR_SUCCESS; ++i) {
            if (sub.compare(QLatin1String("ProgID"), Qt::CaseInsensitive) != 0 &&
                sub.compare(QLatin1String("Implemented Categories"), Qt::CaseInsensitive) != 0 &&
                sub.compare(QLatin1String("TypeLib"), Qt::CaseInsensitive) != 0)
                shared = true;
        }
        RegCloseKey(classKey);
        // A shared class keeps its ProgID as well, since the return comes before that step.
        if (shared) {
            RegCloseKey(clsidRoot);
            return ok;
        }
    }
    // The deletion stands left of && so that it runs even when ok is already false; the ProgID
    // deletion below is written the same way.
    ok = Deleted(RegDeleteTree(clsidRoot, name)) && ok;
    RegCloseKey(clsidRoot);
    // The ProgID goes only while it still names this class.
    const QString progId = QString::fromLatin1(cls.progId);
    RegistryKey progClass(HKEY_CLASSES_ROOT, progId + QStringLiteral("\\CLSID"));
    CLSID named{};
    // A ProgID without a readable CLSID subkey is removed too. One that names another class is
    // left alone, and that does not count as a failure.
    if (!progClass.isValid() || (GuidFromString(progClass.readString(QString()).trimmed(), &named) && named == cls.clsid))
        ok = Deleted(RegDeleteTree(HKEY_CLASSES_ROOT, progId)) && ok;
    return ok;
}

} // namespace

const std::vector<ImageClass>& ImageClasses()
{
    // Built on the first call and shared from then on. The factories point into this vector, so it
    // must stay constant.
    static const std::vector<ImageClass> classes{
        {CLSID_ColumnNamesImage, "Quorbis.ColumnNamesImage", &CreateObject<CZorColumnNamesImage>},
        {CLSID_CompositeBlocksAreaImage, "Quorbis.CompositeBlocksAreaImage", &CreateObject<CZorCompositeBlocksAreaImage>},
        {CLSID_CompositeFeaturedImage, "Quorbis.CompositeFeaturedImage", &CreateObject<CZorCompositeFeaturedImage>},
        {CLSID_CompositeMainBlockImage, "Quorbis.CompositeMainBlockImage", &CreateObject<CZorCompositeMainBlockImage>},
        {CLSID_CompositeUnfeaturedImage, "Quorbis.CompositeUnfeaturedImage",
         &CreateObject<CZorCompositeUnfeaturedImage>},
        {CLSID_GridImage, "Quorbis.GridImage", &CreateObject<CZorGridImage>},
        {CLSID_SpacerImage, "Quorbis.SpacerImage", &CreateObject<CZorSpacerImage>},
        {CLSID_FillImage, "Quorbis.FillImage", &CreateObject<CZorFillImage>},
        {CLSID_RowNamesImage, "Quorbis.RowNamesImage", &CreateObject<CZorRowNamesImage>},
    };
    return classes;
}

HRESULT GetImageClassObject(REFCLSID clsid, REFIID iid, void** object)
{
    // The result is cleared before the search, so the caller finds null there when the class is
    // unknown.
    if (!object)
        return E_POINTER;
    *object = nullptr;
    for (const ImageClass& cls : ImageClasses()) {
        if (cls.clsid == clsid) {
            // The local pointer holds the factory only during the query; the caller's reference is
            // the one QueryInterface adds.
            auto factory = MakeCom<ImageClassFactory>(cls);
            return factory->QueryInterface(iid, object);
        }
    }
    return CLASS_E_CLASSNOTAVAILABLE;
}

// S_FALSE is a success code as well, so a caller has to compare with S_OK and not use SUCCEEDED.
HRESULT CanUnloadLibrary() { return ModuleLockCount() == 0 ? S_OK : S_FALSE; }

HRESULT RegisterImageClasses(const QString& libraryPath)
{
    HRESULT result = S_OK;
    for (const ImageClass& cls : ImageClasses()) {
        // The call stands first in the condition, so every class is attempted even after one has
        // failed.
        if (!RegisterClass(cls, libraryPath) && SUCCEEDED(result))
            result = SELFREG_E_CLASS;
    }
    return result;
}

HRESULT UnregisterImageClasses()
{
    // The outcome of the type library deletion at the end does not enter this result.
    HRESULT result = S_OK;
    for (const ImageClass& cls : ImageClasses()) {
        if (!UnregisterClass(cls) && SUCCEEDED(result))
            result = SELFREG_E_CLASS;
    }
    // A type library an older installation may have registered.
    RegDeleteTree(HKEY_CLASSES_ROOT, QStringLiteral("TypeLib\\{251D3E00-D6B6-11D3-99FB-0080C8BAD7D8}"));
    return result;
}

void AllowImageStreamClasses()
{
    for (const ImageClass& cls : ImageClasses())
        zorImage::RegisterStreamClass(cls.clsid);
}

void RegisterImageClassesBuiltin()
{
    for (const ImageClass& cls : ImageClasses()) {
        zorImage::RegisterStreamClass(cls.clsid);
        // The table's create function is passed itself, not an ImageClassFactory.
        CoRegisterBuiltinClass(cls.clsid, cls.create);
    }
}

} // namespace imagelib
