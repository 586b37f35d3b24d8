// The image store.
#include "zorimage/imagestore.h"

#include "core/md5.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "zorimage/bitmap.h"
#include "zorimage/bitmapcodec.h"
#include "zorimage/errors.h"
#include "zorimage/itemclasses.h"
#include "zorimage/itemstream.h"
#include "zorimage/olerun.h"

namespace zorImage {

namespace {
// Keeps named items in an attached storage, one stream per name, laid out as a magic, the name,
// the item's record and a preview tail. Put builds these parts in memory and writes them in one
// go. Lookups pass through OpenNamed, which checks the repeated name and leaves the stream at the
// record for Read or GetPreview to continue. GetShared adds a cache of loaded objects, which Put,
// Remove and Attach must keep in step with the storage. Until Attach has supplied a storage,
// reading, storing and removing fail with E_UNEXPECTED.
const QString kSource = QStringLiteral("zorImage.ImageStore");
constexpr char kMagic[4] = {'Z', 'O', 'R', 'S'};
HRESULT Fail(HRESULT hr, const QString& text, REFIID iid = IID_IImageStore) { return ReportFailure(hr, iid, kSource, text); }
} // namespace

HRESULT ImageStore::QueryOtherInterface(REFIID iid, void** object)
{
    // IImageStore is a base of the implemented IImageStore2, so this cast answers the older
    // interface from the same object.
    if (iid == IID_IImageStore) {
        *object = static_cast<IImageStore*>(this);
        AddRef();
        return S_OK;
    }
    return E_NOINTERFACE;
}

// Fifteen of the sixteen digest bytes give 30 hex digits, and with the leading "i" the name has 31
// characters, the most a compound file allows for an element. Changing this mapping would leave
// the streams already stored under the old names out of reach.
QString ImageStore::StreamName(const QString& name)
{
    BYTE digest[16];
    const QByteArray utf16(reinterpret_cast<const char*>(name.utf16()), name.size() * 2);
    MD5Digest(digest, utf16.constData(), size_t(utf16.size()));
    // Storage names are short and restricted; a digest of the name always fits.
    return QStringLiteral("i") + QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), 15).toHex());
}

// The shared objects were loaded from the previous storage, so they are dropped with it; otherwise
// GetShared would answer a name with an image the new storage may not hold. With a null storage
// the other calls report that the store is unattached.
HRESULT ImageStore::Attach(IStorage* storage)
{
    m_storage = storage;
    m_shared.clear();
    return S_OK;
}

// On success the stream stands just past the name, at the first byte of the item record, and the
// callers read on from there. With quiet set the same codes come back but no error information is
// reported, since for Contains a missing name is an ordinary answer.
HRESULT ImageStore::OpenNamed(const QString& name, ComPtr<IStream>& stream, bool quiet)
{
    if (!m_storage)
        return quiet ? E_UNEXPECTED : Fail(E_UNEXPECTED, QStringLiteral("the store is attached to no storage"));
    HRESULT hr = m_storage->OpenStream(StreamName(name), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                       stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return quiet ? hr : Fail(hr, QStringLiteral("the store holds no image \"%1\"").arg(name));
    // The stream repeats the name: a digest shared by two names is told apart.
    char head[8];
    // The first eight bytes are the four magic bytes and the count of UTF-16 units in the name.
    // For the name "ab" the count is 2, four more bytes follow, and the record starts at offset
    // 12.
    ULONG got = 0;
    if (FAILED(stream->Read(head, 8, &got)) || got != 8 || memcmp(head, kMagic, 4) != 0)
        return quiet ? ZI_E_BADSTREAM : Fail(ZI_E_BADSTREAM, QStringLiteral("the stream of \"%1\" is damaged").arg(name));
    ItemReader lengthReader(QByteArray(head + 4, 4));
    const quint32 units = lengthReader.U32();
    // The count comes from the stream, so it is bounded before it sizes a buffer: at most 1048576
    // units, or 2 MiB.
    if (units > 1u << 20)
        return quiet ? ZI_E_BADSTREAM : Fail(ZI_E_BADSTREAM, QStringLiteral("the stream of \"%1\" is damaged").arg(name));
    QByteArray stored(int(units * 2), '\0');
    if (units && (FAILED(stream->Read(stored.data(), units * 2, &got)) || got != units * 2))
        return quiet ? ZI_E_BADSTREAM : Fail(ZI_E_BADSTREAM, QStringLiteral("the stream of \"%1\" is damaged").arg(name));
    // A stream that holds another name with the same digest counts as not found, not as damaged.
    if (QString(reinterpret_cast<const QChar*>(stored.constData()), int(units)) != name)
        return quiet ? STG_E_FILENOTFOUND : Fail(STG_E_FILENOTFOUND, QStringLiteral("the store holds no image \"%1\"").arg(name));
    return S_OK;
}

// Quiet mode stops once the name is confirmed: it leaves image untouched and does not tell whether
// the item itself can be loaded.
HRESULT ImageStore::Read(const QString& name, ComPtr<IUnknown>& image, bool quiet)
{
    ComPtr<IStream> stream;
    HRESULT hr = OpenNamed(name, stream, quiet);
    if (FAILED(hr))
        return hr;
    if (quiet)
        return S_OK;
    CLSID clsid = GUID_NULL;
    QByteArray body;
    if (FAILED(ReadItemRecord(stream.Get(), &clsid, &body)))
        return Fail(ZI_E_BADSTREAM, QStringLiteral("the image \"%1\" is damaged").arg(name));
    // The class id comes from the stream, so it must pass the allow-list before CoCreateInstance;
    // after that the class's code would already have run.
    if (!IsStreamClassAllowed(clsid))
        return Fail(ZI_E_BADSTREAM, QStringLiteral("the image \"%1\" is of class %2, which is not stored").arg(name, GuidToString(clsid)));
    ComPtr<IUnknown> object;
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
        hr = OleRun(object.Get());
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("the image \"%1\" cannot be created").arg(name));
    ComPtr<IImagePersistStream> persist = object.As<IImagePersistStream>();
    if (!persist)
        return Fail(E_NOINTERFACE, QStringLiteral("the image \"%1\" cannot be read").arg(name));
    // The item loads from a memory stream holding its record alone, rebuilt from the class id and
    // body already read, so it cannot run on into the preview tail.
    ComPtr<IStream> record;
    hr = CreateMemoryStream(ItemRecord(clsid, body), record.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr))
        hr = persist->Load(record.Get());
    // The item's own failure code is passed on, and no message of the store is reported over the
    // one the item may have set.
    if (FAILED(hr))
        return hr;
    image = object;
    return S_OK;
}

// Every failure becomes S_FALSE, an unattached store included. S_FALSE passes SUCCEEDED, so
// callers have to compare with S_OK, as Remove does.
HRESULT ImageStore::Contains(BSTR name)
{
    const QString text = BstrToQString(name);
    if (text.isEmpty())
        return S_FALSE;
    ComPtr<IUnknown> none;
    return SUCCEEDED(Read(text, none, true)) ? S_OK : S_FALSE;
}

// Each call creates a new object that belongs to the caller; GetShared is the one that hands out a
// common instance.
HRESULT ImageStore::Get(BSTR name, IUnknown** image)
{
    if (!image)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"));
    *image = nullptr;
    const QString text = BstrToQString(name);
    if (text.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("no image name was given"));
    ComPtr<IUnknown> read;
    const HRESULT hr = Read(text, read, false);
    if (FAILED(hr))
        return hr;
    *image = read.Detach();
    return S_OK;
}

// Callers asking for the same name receive the same object, so a change made through one is seen
// by the others. The two LONG arguments have no effect. A cached name is answered without touching
// the storage.
HRESULT ImageStore::GetShared(BSTR name, LONG, LONG, IUnknown** image)
{
    if (!image)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"), IID_IImageStore2);
    *image = nullptr;
    const QString text = BstrToQString(name);
    auto found = m_shared.find(text);
    if (found == m_shared.end()) {
        ComPtr<IUnknown> read;
        // Get refuses an empty name and reports failures; a failed load is not cached, so the next
        // call tries again.
        const HRESULT hr = Get(name, read.ReleaseAndGetAddressOf());
        if (FAILED(hr))
            return hr;
        found = m_shared.emplace(text, read).first;
    }
    *image = found->second.Get();
    (*image)->AddRef();
    return S_OK;
}

// Answers S_FALSE with a null result when the item has no preview. The item's record is read only
// to get past it: no object of its class is created.
HRESULT ImageStore::GetPreview(BSTR name, IUnknown** preview)
{
    if (!preview)
        return Fail(E_POINTER, QStringLiteral("a result pointer is null"), IID_IImageStore2);
    *preview = nullptr;
    const QString text = BstrToQString(name);
    if (text.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("no image name was given"), IID_IImageStore2);
    ComPtr<IStream> stream;
    HRESULT hr = OpenNamed(text, stream, false);
    if (FAILED(hr))
        return hr;
    CLSID clsid = GUID_NULL;
    QByteArray body, rest;
    QString error;
    if (FAILED(ReadItemRecord(stream.Get(), &clsid, &body)) || FAILED(codec::ReadStreamRest(stream.Get(), &rest, &error)))
        return Fail(ZI_E_BADSTREAM, QStringLiteral("the image \"%1\" is damaged").arg(text), IID_IImageStore2);
    // Streams stored before previews were kept end after the item.
    if (rest.isEmpty())
        return S_FALSE;
    // The tail is one byte, 0 for no preview or 1 followed by a length and the bitmap's bytes. A
    // bitmap of 100 bytes makes a tail of 105. Other flag values, a short tail or bytes left over
    // count as damage.
    ItemReader reader(rest);
    const quint8 kept = reader.U8();
    const QByteArray stored = kept == 1 ? reader.Bytes() : QByteArray();
    if (!reader.Ok() || kept > 1 || !reader.AtEnd())
        return Fail(ZI_E_BADSTREAM, QStringLiteral("the preview of \"%1\" is damaged").arg(text), IID_IImageStore2);
    if (kept == 0)
        return S_FALSE;
    ComPtr<IStream> bytes;
    hr = CreateMemoryStream(stored, bytes.ReleaseAndGetAddressOf());
    auto bitmap = MakeCom<Bitmap>();
    if (SUCCEEDED(hr))
        hr = bitmap->LoadFromStream(bytes.Get(), 0);
    if (FAILED(hr))
        return Fail(ZI_E_BADSTREAM, QStringLiteral("the preview of \"%1\" cannot be read").arg(text), IID_IImageStore2);
    *preview = static_cast<IBitmapRotate*>(bitmap.Detach());
    return S_OK;
}

// The item and its preview are fully serialized before CreateStream, whose STGM_CREATE discards an
// existing stream of that name. An item or preview that cannot be saved therefore leaves the
// stored one as it was.
HRESULT ImageStore::Put(BSTR name, IUnknown* image, IUnknown* preview)
{
    const QString text = BstrToQString(name);
    if (text.isEmpty())
        return Fail(E_INVALIDARG, QStringLiteral("no image name was given"));
    if (!m_storage)
        return Fail(E_UNEXPECTED, QStringLiteral("the store is attached to no storage"));
    ComPtr<IImagePersistStream> persist;
    if (!image || FAILED(image->QueryInterface(IID_IImagePersistStream, reinterpret_cast<void**>(persist.ReleaseAndGetAddressOf()))))
        return Fail(E_NOINTERFACE, QStringLiteral("the image \"%1\" has no stored form").arg(text));
    ComPtr<IStream> record;
    HRESULT hr = CreateMemoryStream(QByteArray(), record.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr))
        hr = persist->Save(record.Get(), FALSE);
    if (FAILED(hr))
        return hr;
    // The preview in the bitmap's stored form, compressed as its persistence options say.
    ItemWriter tail;
    // Starts as true so that a missing preview and an empty bitmap both end in the single 0 byte.
    VARIANT_BOOL empty = VARIANT_TRUE;
    ComPtr<IBitmap3> bitmap;
    if (preview && FAILED(preview->QueryInterface(IID_IBitmap3, reinterpret_cast<void**>(bitmap.ReleaseAndGetAddressOf()))))
        return Fail(E_NOINTERFACE, QStringLiteral("the preview of \"%1\" is not a bitmap").arg(text));
    if (bitmap && FAILED(hr = bitmap->get_IsEmpty(&empty)))
        return hr;
    if (bitmap && !empty) {
        ComPtr<IStream> previewRecord;
        hr = CreateMemoryStream(QByteArray(), previewRecord.ReleaseAndGetAddressOf());
        if (SUCCEEDED(hr))
            hr = bitmap->SaveToStream(previewRecord.Get(), 0, 0, 0);
        if (FAILED(hr))
            return Fail(hr, QStringLiteral("the preview of \"%1\" cannot be stored").arg(text));
        tail.U8(1);
        tail.Bytes(MemoryStreamBytes(previewRecord.Get()));
    } else {
        tail.U8(0);
    }
    ItemWriter head;
    for (char c : kMagic)
        head.U8(quint8(c));
    // Text writes the unit count and then the units, the layout OpenNamed reads back by hand.
    head.Text(text);
    ComPtr<IStream> stream;
    hr = m_storage->CreateStream(StreamName(text), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                 stream.ReleaseAndGetAddressOf());
    if (SUCCEEDED(hr))
        hr = WriteAll(stream.Get(), head.Data() + MemoryStreamBytes(record.Get()) + tail.Data());
    if (FAILED(hr))
        return Fail(hr, QStringLiteral("the image \"%1\" cannot be stored").arg(text));
    // The next GetShared then loads the new content. Objects handed out earlier live on with the
    // old.
    m_shared.erase(text);
    return S_OK;
}

HRESULT ImageStore::Remove(BSTR name)
{
    const QString text = BstrToQString(name);
    if (!m_storage)
        return Fail(E_UNEXPECTED, QStringLiteral("the store is attached to no storage"));
    // Contains compares the name kept in the stream, so a stream that belongs to another name with
    // the same digest is not destroyed. It also releases its exclusive stream before
    // DestroyElement needs it.
    if (Contains(name) != S_OK)
        return Fail(STG_E_FILENOTFOUND, QStringLiteral("the store holds no image \"%1\"").arg(text));
    m_shared.erase(text);
    const HRESULT hr = m_storage->DestroyElement(StreamName(text));
    return FAILED(hr) ? Fail(hr, QStringLiteral("the image \"%1\" cannot be removed").arg(text)) : S_OK;
}

} // namespace zorImage
