// Engine objects and image-store steps that the template's versions and layers share.
#pragma once

#include "core/myexception.h"
#include "platform/com/activation.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/olerun.h"

#include <QString>

struct IStorage;

namespace designengine {

// A new engine object of clsid as I (created, run, queried); a failure raises CMyException with
// its HRESULT, "hr", the source and line given.
template <typename I> ComPtr<I> Create(REFCLSID clsid, const char* source, int line)
{
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
        hr = OleRun(unknown.Get());
    ComPtr<I> result;
    if (SUCCEEDED(hr))
        hr = unknown.QueryInterface(result);
    if (FAILED(hr))
        throw CMyException(hr, "hr", source, line);
    return result;
}

// The store over root's "@Images" (read-write when root is writable; created when allowed).
ComPtr<zorImage::IImageStore> OpenImageStore(IStorage* root, bool create);
// Whether root holds "@Images".
bool HasImagesStorage(IStorage* root);
// Whether the store holds the name; a failed question counts as "not held".
bool StoreContains(zorImage::IImageStore* store, const QString& name);
// Removes the item when present (failure: line 783).
void RemoveStored(zorImage::IImageStore* store, const QString& name);
// Puts the composition under the name, failing with the line given.
void PutStored(zorImage::IImageStore* store, const QString& name, zorImage::IImage* image, int line);
// Removes a present item of the name, then puts the composition (failure of the put: putLine).
void PutReplacing(zorImage::IImageStore* store, const QString& name, zorImage::IImage* image, int putLine = 771);
// A private (editable) or shared composition of the store.
ComPtr<zorImage::IImage> GetStored(zorImage::IImageStore* store, const QString& name, bool editable);
// The VARIANT of a whole-page key.
VARIANT IntKey(int key);

} // namespace designengine
