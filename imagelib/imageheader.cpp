// The stream header every image class starts its stream with, and the persistence around it.
#include "imagelib/imagebase.h"

#include "platform/com/errorinfo.h"

using namespace zorImage;

namespace imagelib {

namespace {
// Writes and reads the common header of an image stream and wraps it in the COM persistence calls.
// Save puts out the header, then the data of the derived class. Load reads both in that order into
// temporaries and assigns them to the object only once the reading has succeeded. The layer
// effects travel as text inside the tag table: they are added to a copy of the tags on the way out
// and taken out again on the way in.
constexpr WORD kRecordSchema = 0x0100;

// Each number is preceded by a word that must be 0; WriteValue produces the same pair.
double ReadValue(CZorArchive& archive)
{
    if (archive.ReadWord() != 0)
        ZOR_THROW_FRAMEWORK_BADSCHEMA();
    return archive.ReadDouble();
}

void WriteValue(CZorArchive& archive, double value)
{
    archive.WriteWord(0);
    archive.WriteDouble(value);
}

void CheckRecordSchema(CZorArchive& archive)
{
    // Only the high byte counts, so any schema from 0x0100 to 0x01FF is accepted.
    if ((archive.ReadWord() >> 8) != 1)
        throw CZorArchive::Exception(__FILE__, __LINE__, CZorArchive::Exception::BadSchema);
}
} // namespace

// The order of the writes is the format, and ReadImageHeader must mirror it. Working on a copy of
// the tags keeps the reserved entry out of the item's own table.
void CZorImageBase::WriteImageHeader(CZorArchive& archive)
{
    // The snapshot: the item's tags, and its layer effects under the reserved name.
    CTagTable snapshot = m_tags;
    if (!m_effects.empty()) {
        VARIANT text;
        VariantInit(&text);
        text.vt = VT_BSTR;
        text.bstrVal = SysAllocQString(EffectsText());
        snapshot.SetAt(kEffectsTag, text);
        VariantClear(&text);
    }
    archive.WriteWord(HeaderSchema());
    archive.WriteBlock(&m_id, sizeof m_id);
    archive.WriteLong(0);
    archive.WriteLong(snapshot.Count());
    // An empty table is just its count, with no schema word, which is why the reader checks the
    // schema only for a count other than 0.
    if (snapshot.Count() > 0) {
        archive.WriteWord(kRecordSchema);
        for (const auto& tag : snapshot.Values()) {
            archive.WriteString(tag.first);
            archive.WriteVariant(tag.second);
        }
    }
    archive.WriteWord(kRecordSchema);
    archive.WriteLong(m_size.units);
    WriteValue(archive, m_size.width);
    WriteValue(archive, m_size.height);
    WriteValue(archive, m_size.reserved);
    archive.WriteWord(kRecordSchema);
    archive.WriteLong(m_position.units);
    WriteValue(archive, m_position.x);
    WriteValue(archive, m_position.y);
}

void CZorImageBase::ReadImageHeader(CZorArchive& archive, bool acceptVersion1, PendingHeader* pending)
{
    const WORD schema = archive.ReadWord();
    // A header with the class's own major version carries an id. An accepted version 1 header of a
    // class with another major version has none, and Load then keeps the present id.
    if ((schema >> 8) == (HeaderSchema() >> 8)) {
        archive.ReadBlock(&pending->id, sizeof pending->id);
        pending->hasId = true;
    } else if ((schema >> 8) != 1 || !acceptVersion1) {
        ZOR_THROW_FRAMEWORK_BADSCHEMA();
    }
    archive.ReadLong();
    pending->tags.RemoveAll();
    const LONG count = archive.ReadLong();
    // A negative count carries the table's schema word and no entries.
    if (count != 0)
        CheckRecordSchema(archive);
    if (count > 0) {
        // Each tag takes at least three bytes, so a damaged count ends at the stream's end.
        for (LONG i = 0; i < count; ++i) {
            const QString name = archive.ReadString();
            VARIANT value;
            VariantInit(&value);
            // A VARIANT has no destructor, so its contents must be released by hand on both the
            // normal and the failing path.
            try {
                archive.ReadVariant(&value);
                pending->tags.SetAt(name, value);
            } catch (...) {
                VariantClear(&value);
                throw;
            }
            VariantClear(&value);
        }
    }
    CheckRecordSchema(archive);
    pending->size.units = archive.ReadLong();
    pending->size.width = ReadValue(archive);
    pending->size.height = ReadValue(archive);
    pending->size.reserved = ReadValue(archive);
    CheckRecordSchema(archive);
    pending->position.units = archive.ReadLong();
    pending->position.x = ReadValue(archive);
    pending->position.y = ReadValue(archive);
}

HRESULT CZorImageBase::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = GetClassID();
    return S_OK;
}

HRESULT CZorImageBase::IsDirty() { return IsModified() ? S_OK : S_FALSE; }

HRESULT CZorImageBase::GetSizeMax(ULARGE_INTEGER* size) { return size ? E_NOTIMPL : E_POINTER; }

HRESULT CZorImageBase::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    return PersistGuarded([&] {
        CZorArchiveStream archive(stream);
        WriteImageHeader(archive);
        WriteClassData(archive);
        // Reached only when both writes have returned, so a failed save leaves the item marked as
        // modified.
        if (clearDirty)
            SetModified(false);
        return S_OK;
    });
}

HRESULT CZorImageBase::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    // Holds a reference for the whole call, so the stream stays alive for the rewind even if a
    // handler of the loaded event releases it.
    ComPtr<IStream> held(stream);
    // A load that fails leaves the object as it was, and the stream where it was.
    LARGE_INTEGER zero{};
    ULARGE_INTEGER start{};
    // A seek by zero reports the current position. If the stream cannot do this, the load still
    // goes ahead, only without a rewind on failure.
    const bool canRewind = SUCCEEDED(stream->Seek(zero, STREAM_SEEK_CUR, &start));
    const HRESULT hr = PersistGuarded([&] {
        CZorArchiveStream archive(stream);
        PendingHeader pending;
        ReadImageHeader(archive, AcceptsHeaderVersion1(), &pending);
        const std::function<void()> commitClass = ReadClassData(archive);
        // The effects text, taken out of the tags and read as text whatever its type.
        QString effects;
        const VARIANT& effectsValue = pending.tags.Lookup(kEffectsTag);
        if (effectsValue.vt != VT_EMPTY) {
            VARIANT text;
            VariantInit(&text);
            // A tag holding the number 5 becomes the text "5". A value that cannot be converted
            // fails the load before anything is assigned.
            const HRESULT changed = VariantChangeType(&text, &effectsValue, 0, VT_BSTR);
            if (FAILED(changed))
                throw ComError(changed);
            effects = BstrToQString(text.bstrVal);
            VariantClear(&text);
        }
        // Must follow the last use of effectsValue, which refers into this table.
        pending.tags.Remove(kEffectsTag);
        // Everything was read: commit.
        if (pending.hasId)
            m_id = pending.id;
        m_size = pending.size;
        m_position = pending.position;
        m_tags = pending.tags;
        RebuildEffects(effects);
        // An empty function means the class has nothing to assign, and calling it would throw.
        if (commitClass)
            commitClass();
        // Runs after the header and class fields are in place, so it sees the loaded state.
        AfterLoad();
        // An exception from a handler does not fail a load that is already complete; the error
        // object is cleared so that none is left behind.
        try {
            RaiseLoaded();
        } catch (...) {
            SetErrorInfo(0, nullptr);
        }
        return S_OK;
    });
    if (FAILED(hr) && canRewind) {
        LARGE_INTEGER back{};
        back.QuadPart = LONGLONG(start.QuadPart);
        stream->Seek(back, STREAM_SEEK_SET, nullptr);
    }
    return hr;
}

} // namespace imagelib
