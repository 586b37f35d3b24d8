// The image store: named items kept in a storage, one stream each (named by a digest of the
// item's name, which the stream repeats), read back only as classes allowed in streams; each
// item may have a preview bitmap kept after it.
#pragma once

#include "platform/storage/storage.h"
#include "zorimage/imageinterfaces.h"

#include <map>

namespace zorImage {

class ImageStore final : public ComObject<IImageStore2> {
public:
    HRESULT Attach(IStorage* storage) override;
    HRESULT Contains(BSTR name) override;
    HRESULT Get(BSTR name, IUnknown** image) override;
    HRESULT Put(BSTR name, IUnknown* image, IUnknown* preview) override;
    HRESULT Remove(BSTR name) override;
    HRESULT GetShared(BSTR name, LONG share, LONG flags, IUnknown** image) override;
    HRESULT GetPreview(BSTR name, IUnknown** preview) override;

    // The stream that holds a name.
    static QString StreamName(const QString& name);

protected:
    HRESULT QueryOtherInterface(REFIID iid, void** object) override;

private:
    // The stream of a name, read past the name it repeats.
    HRESULT OpenNamed(const QString& name, ComPtr<IStream>& stream, bool quiet);
    HRESULT Read(const QString& name, ComPtr<IUnknown>& image, bool quiet);
    ComPtr<IStorage> m_storage;
    std::map<QString, ComPtr<IUnknown>> m_shared;
};

} // namespace zorImage
