// The image store over a design file's "@Images".
#include "design/designengine.h"

#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/storage/storage.h"

using namespace zorImage;

namespace designengine {

namespace {
const char kSource[] = "designtemplate";
const QString kImages = QStringLiteral("@Images");

// The answer comes from the mode root was opened with, not from file attributes. STGM_READ is 0,
// so a read-only storage shows neither write bit. A failed Stat counts as not writable.
bool IsWritable(IStorage* root)
{
    STATSTG stat{};
    // STATFLAG_NONAME keeps Stat from allocating a name, so nothing has to be freed here.
    if (FAILED(root->Stat(&stat, STATFLAG_NONAME)))
        return false;
    return (stat.grfMode & (STGM_WRITE | STGM_READWRITE)) != 0;
}
} // namespace

bool HasImagesStorage(IStorage* root)
{
    if (!root)
        return false;
    ComPtr<IStorage> images;
    // The storage is opened only as a test and released on return. It has to be let go, because a
    // child storage opened exclusively cannot be opened a second time by OpenImageStore.
    return SUCCEEDED(root->OpenStorage(kImages, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                       images.ReleaseAndGetAddressOf()));
}

ComPtr<IImageStore> OpenImageStore(IStorage* root, bool create)
{
    if (!root)
        throw CMyException(E_POINTER, "E_POINTER", kSource, 51);
    const bool writable = IsWritable(root);
    ComPtr<IStorage> images;
    // The mode follows root, since a child cannot be opened for writing under a read-only parent.
    HRESULT hr = root->OpenStorage(kImages, nullptr, (writable ? STGM_READWRITE : STGM_READ) | STGM_SHARE_EXCLUSIVE,
                                   nullptr, 0, images.ReleaseAndGetAddressOf());
    // Only a missing storage is created. Other failures, such as a sharing conflict, must not end
    // in STGM_CREATE, which would replace existing images.
    if (hr == STG_E_FILENOTFOUND && create)
        hr = root->CreateStorage(kImages, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                 images.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 51);
    ComPtr<IImageStore> store = Create<IImageStore>(zorImage::CLSID_ImageStore, kSource, 55);
    if (!store)
        throw CMyException(E_FAIL, "E_FAIL", kSource, 40);
    hr = store->Attach(images.Get());
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 55);
    return store;
}

bool StoreContains(IImageStore* store, const QString& name)
{
    // A store that cannot answer is taken as not holding the name.
    if (name.isEmpty())
        return false;
    BStr text(name);
    // S_FALSE is a success code too, so the test is for exactly S_OK.
    return store->Contains(text.Get()) == S_OK;
}

void RemoveStored(IImageStore* store, const QString& name)
{
    if (name.isEmpty())
        return;
    BStr text(name);
    HRESULT hr = store->Contains(text.Get());
    // An absent item leaves hr at S_FALSE, which passes the check below silently. Unlike in
    // StoreContains, a failed question raises here.
    if (hr == S_OK)
        hr = store->Remove(text.Get());
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 783);
}

void PutStored(IImageStore* store, const QString& name, IImage* image, int line)
{
    if (name.isEmpty())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 1202);
    BStr text(name);
    const HRESULT hr = store->Put(text.Get(), image, nullptr);
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, line);
}

void PutReplacing(IImageStore* store, const QString& name, IImage* image, int putLine)
{
    if (name.isEmpty())
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 1202);
    RemoveStored(store, name);
    PutStored(store, name, image, putLine);
}

ComPtr<IImage> GetStored(IImageStore* store, const QString& name, bool editable)
{
    if (!StoreContains(store, name))
        throw CMyException(E_INVALIDARG, "E_INVALIDARG", kSource, 1187);
    BStr text(name);
    ComPtr<IUnknown> item;
    if (editable) {
        ThrowIfFailed(store->Get(text.Get(), item.ReleaseAndGetAddressOf()));
    } else {
        ComPtr<IImageStore2> shared;
        // GetShared belongs to IImageStore2, so a store without that interface serves editable
        // requests but raises E_NOINTERFACE for shared ones.
        ComPtr<IImageStore>(store).QueryInterface(shared);
        if (!shared)
            ThrowIfFailed(E_NOINTERFACE);
        ThrowIfFailed(shared->GetShared(text.Get(), 1, 0, item.ReleaseAndGetAddressOf()));
    }
    ComPtr<IImage> image = item.As<IImage>();
    if (!image)
        ThrowIfFailed(E_NOINTERFACE);
    return image;
}

// VT_INT owns no memory, so callers need no VariantClear for the result.
VARIANT IntKey(int key)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_INT;
    v.intVal = key;
    return v;
}

} // namespace designengine
