// Named tone curves: the curve objects come from the tone-curve library by class id, the records
// keep each curve as its saved stream.
#include "model/clut.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/base64.h"
#include "core/myexception.h"
#include "model/objectid.h"
#include "platform/com/activation.h"
#include "platform/com/guid.h"
#include "platform/com/persiststream.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"
#include "platform/registry/profile.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/enginecalls.h"
#include "zorimage/itemclasses.h"
#include "zorimage/olerun.h"

#include <set>

namespace {

constexpr BYTE kCurveMark = 0x2A;

// The set is built inside the first CLUTs constructor that runs. It therefore exists for lists
// with static lifetime in any source file, and it is destroyed after them, so their destructors
// can still erase themselves.
std::set<CLUTs*>& LiveLists()
{
    static std::set<CLUTs*> lists;
    return lists;
}

void WriteLength(Archive& ar, DWORD n)
{
    // Low byte first on any machine: 0x1234 goes out as 34 12 00 00.
    const BYTE bytes[4] = {BYTE(n & 0xFF), BYTE((n >> 8) & 0xFF), BYTE((n >> 16) & 0xFF), BYTE((n >> 24) & 0xFF)};
    ar.Write(bytes, 4);
}

// The curve saved with its class id, or empty when it cannot be saved.
QByteArray SavedCurve(ILut* lut)
{
    ComPtr<IStream> stream;
    if (FAILED(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf())))
        return QByteArray();
    ComPtr<IPersistStream> persist = ComPtr<ILut>(lut).As<IPersistStream>();
    if (!persist || FAILED(OleSaveToStream(persist.Get(), stream.Get())))
        return QByteArray();
    // Seeking by zero from the current position (origin 1) tells how far the save wrote. The bytes
    // are cut there, so nothing the memory block holds beyond that end gets into the record.
    LARGE_INTEGER zero{};
    ULARGE_INTEGER at{};
    if (FAILED(stream->Seek(zero, 1, &at)))
        return QByteArray();
    return MemoryStreamBytes(stream.Get()).left(int(at.QuadPart));
}

} // namespace

ComPtr<ILut> CLUT::GetLUT()
{
    if (lut)
        return lut;
    ComPtr<IUnknown> object;
    HRESULT hr = CoCreateInstance(CLSID_LUT, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(object.ReleaseAndGetAddressOf()));
    if (SUCCEEDED(hr))
        hr = OleRun(object.Get());
    if (FAILED(hr)) {
        // This one failure is answered with a null curve instead of an error, so callers have to
        // expect null. Nothing is remembered, and the next call tries again.
        if (hr == E_NOINTERFACE)
            return lut;
        engine::RaiseError(hr, IID_ILut);
    }
    lut = engine::Query<ILut>(object.Get());
    // SetOutput only stores the flag while there is no curve, so the flag is carried over to the
    // curve here.
    if (lut)
        engine::Check<ILut>(lut->put_DeviceType(output ? dtOutput : dtInput));
    return lut;
}

void CLUT::SetOutput(bool isOutput)
{
    output = isOutput;
    if (lut)
        engine::Check<ILut>(lut->put_DeviceType(output ? dtOutput : dtInput));
}

void CLUT::ShowIn(ILutCtl* control)
{
    if (!control)
        return;
    if (lut) {
        engine::Check<ILutCtl>(control->put_Value(lut.Get()));
        return;
    }
    // The control gets a curve from a temporary entry of the same kind. This entry's lut stays
    // null, so merely showing it does not give it a curve to save; TakeFrom does that.
    CLUT fresh;
    fresh.output = output;
    engine::Check<ILutCtl>(control->put_Value(fresh.GetLUT().Get()));
}

void CLUT::TakeFrom(ILutCtl* control)
{
    if (!control)
        return;
    ComPtr<ILut> current;
    engine::Check<ILutCtl>(control->get_Value(current.ReleaseAndGetAddressOf()));
    // A control without a curve leaves the entry without one too. The output flag is not changed.
    lut = current;
}

void CLUT::GetTable(VARIANT* table) const
{
    // VariantInit overwrites without freeing, so the caller must pass a VARIANT that owns nothing.
    VariantInit(table);
    if (lut)
        engine::Check<ILut>(lut->get_LUT(table));
}

void CLUT::ApplyTo(IUnknown* object) const
{
    if (!lut || !object)
        return;
    const ComPtr<zorImage::IBitmapLUT> target = engine::Query<zorImage::IBitmapLUT>(object);
    if (!target)
        return;
    Variant table;
    GetTable(&table);
    engine::Check<zorImage::IBitmapLUT>(target->ApplyLUT(table));
}

bool IsLUTEmpty(const VARIANT& table) { return table.vt == VT_EMPTY; }

bool ApplyLUT(const VARIANT& table, IUnknown* object)
{
    // This test comes before the object is looked at, so an empty table gives true even for a null
    // object.
    if (IsLUTEmpty(table))
        return true;
    const ComPtr<zorImage::IBitmapLUT> target = engine::Query<zorImage::IBitmapLUT>(object);
    if (!target)
        return false;
    engine::Check<zorImage::IBitmapLUT>(target->ApplyLUT(table));
    return true;
}

void WriteArchiveLUTTable(Archive& ar, const VARIANT& table) { ar.WriteVariant(table); }

void WriteArchiveLUT(Archive& ar, const CLUT& entry)
{
    WriteArchiveObjectID(ar, CObjectID(entry.id));
    ar.WriteString(entry.name);
    ar.Write(&kCurveMark, 1);
    // A curve that cannot be saved is written as none.
    const QByteArray curve = entry.lut ? SavedCurve(entry.lut.Get()) : QByteArray();
    // Length 0 stands for "no curve", and ReadArchiveLUT then sets lut to null without reading
    // further.
    WriteLength(ar, DWORD(curve.size()));
    if (!curve.isEmpty())
        ar.Write(curve.constData(), std::uint32_t(curve.size()));
}

void ReadArchiveLUT(Archive& ar, CLUT& entry)
{
    CObjectID id;
    ReadArchiveObjectID(ar, id);
    entry.id = id.Text();
    ar.ReadString(entry.name);
    BYTE mark = 0;
    ar.ReadByte(mark);
    // The mark is checked before the length is read, so a record that is out of step is refused
    // before a stray number is taken as a size.
    if (mark != kCurveMark)
        throw Archive::BadSchema("lut", 143);
    DWORD n = 0;
    ar.ReadDword(n);
    if (n == 0) {
        entry.lut = nullptr;
        return;
    }
    // The length is compared with what the archive still holds before memory is reserved. A
    // damaged length of 0xFFFFFFFF ends here and not in a huge allocation.
    if (n > ar.Remaining())
        throw Archive::EndOfFile(__FILE__, __LINE__);
    QByteArray bytes(int(n), Qt::Uninitialized);
    ar.ReadFixed(bytes.data(), n);
    ComPtr<IStream> stream;
    HRESULT hr = CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "CreateStreamOnHGlobal", "lut", 153);
    entry.GetLUT();
    // Stored curves are made from the stream only as objects of the curve class.
    static const bool allowed = (zorImage::RegisterStreamClass(CLSID_LUT), true);
    (void)allowed;
    ComPtr<ILut> loaded;
    hr = OleLoadFromStream(stream.Get(), IID_ILut, reinterpret_cast<void**>(loaded.ReleaseAndGetAddressOf()));
    if (FAILED(hr))
        throw CMyException(hr, "OleLoadFromStream", "lut", 178);
    // The record carries no output flag: the entry's flag stays as it was and is not applied to
    // the loaded curve. SetOutput does both.
    entry.lut = loaded;
}

CLUTs::CLUTs() { LiveLists().insert(this); }

// The entries are copied but the curve objects are shared, so changing a curve through one list
// shows in the other. Each new list registers its own address.
CLUTs::CLUTs(const CLUTs& other) : m_entries(other.m_entries) { LiveLists().insert(this); }

CLUTs& CLUTs::operator=(const CLUTs& other)
{
    // Only the entries change hands; this list's address has been registered since its
    // construction.
    m_entries = other.m_entries;
    return *this;
}

CLUTs::CLUTs(CLUTs&& other) noexcept : m_entries(std::move(other.m_entries)) { LiveLists().insert(this); }

CLUTs& CLUTs::operator=(CLUTs&& other) noexcept
{
    m_entries = std::move(other.m_entries);
    return *this;
}

CLUTs::~CLUTs()
{
    LiveLists().erase(this);
    Clear();
}

CLUT CLUTs::Find(const QString& entryId) const
{
    for (const CLUT& entry : m_entries)
        if (entry.id == entryId)
            return entry;
    // The default entry has an empty id and no curve, so GetTable on it gives an empty VARIANT.
    return CLUT();
}

void CLUTs::GetTable(const QString& entryId, VARIANT* table) const
{
    VariantInit(table);
    // Without this check an empty id would match an entry whose own id is empty.
    if (entryId.isEmpty())
        return;
    Find(entryId).GetTable(table);
}

// A bad index throws std::out_of_range; -1 turns into a huge size_t and is caught in the same way.
CLUT CLUTs::At(int index) const { return m_entries.at(size_t(index)); }

void CLUTs::Add(const CLUT& entry) { m_entries.push_back(entry); }

void CLUTs::Clear() { m_entries.clear(); }

void CLUTs::Read(Archive& ar)
{
    const WORD schema = ar.ReadSchema();
    // Only the high byte decides, so 0x0105 is read like 0x0100. The list is cleared after this
    // check, and an unsupported schema leaves it as it was.
    if ((schema >> 8) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    Clear();
    DWORD count = 0;
    ar.ReadDword(count);
    for (DWORD i = 0; i < count; ++i) {
        // A damaged entry is left out; the ones after it are still read.
        CLUT entry;
        try {
            ReadArchiveLUT(ar, entry);
        } catch (...) {
            // Past the end every further entry would fail as well.
            if (ar.Remaining() == 0)
                break;
            continue;
        }
        m_entries.push_back(entry);
    }
}

void CLUTs::Write(Archive& ar) const
{
    ar.WriteSchema(0x0100);
    WriteLength(ar, DWORD(m_entries.size()));
    for (const CLUT& entry : m_entries)
        WriteArchiveLUT(ar, entry);
}

void CLUTs::LoadProfile(const QString& section, const QString& entry)
{
    QByteArray bytes;
    if (!GetProfileBinary(section, entry, &bytes) || bytes.isEmpty())
        return;
    try {
        ArchiveMemory archive(bytes.data(), std::uint32_t(bytes.size()));
        Read(archive);
    } catch (...) {
        // What was read before the damage stays.
    }
}

void CLUTs::SaveProfile(const QString& section, const QString& entry) const
{
    ArchiveMemory archive(4000);
    try {
        Write(archive);
    } catch (...) {
        // What was written so far is stored.
    }
    WriteProfileBinary(section, entry, QByteArray(reinterpret_cast<const char*>(archive.Buffer()), int(archive.Length())));
}

void LoadLUTs(const QString& entry, CLUTs& list) { list.LoadProfile(QStringLiteral("LUTs"), entry); }

void SaveLUTs(const QString& entry, const CLUTs& list) { list.SaveProfile(QStringLiteral("LUTs"), entry); }

void ReleaseAllLUTs()
{
    // Clear does not touch the set, so the loop may call it while iterating, and the lists stay
    // registered and usable. Entries copied out of a list hold their own references and are not
    // released here.
    for (CLUTs* list : LiveLists())
        list->Clear();
}
