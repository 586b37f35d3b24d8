// CPacks: lookups, filing, the copy-on-write rule and the pack sets records.
#include "design/packs.h"

#include "core/archive.h"
#include "core/base64.h"
#include "core/myexception.h"
#include "model/objectid.h"
#include "platform/com/guid.h"

#include <algorithm>
#include <stdexcept>

namespace {

template <typename T> int FindByName(const std::vector<T>& list, const CPacks::Key& key)
{
    if (key.name.isEmpty())
        return key.index;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name.compare(key.name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

template <typename T> const T& At(const std::vector<T>& list, int index)
{
    if (index < 0 || size_t(index) >= list.size())
        throw std::out_of_range("CPacks: no entry at that index");
    return list[size_t(index)];
}

template <typename T> void AddByName(std::vector<T>& list, const T& entry)
{
    for (T& e : list)
        if (e.name.compare(entry.name, Qt::CaseInsensitive) == 0) {
            e = entry;
            return;
        }
    list.push_back(entry);
}

// Counts of these records are four raw little-endian bytes, not the archive's variable count.
void WriteInt32(Archive& ar, std::int32_t value)
{
    const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                                static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    ar.Write(b, 4);
}

QString NewKeyText()
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        THROW_MYEXCEPTION(E_FAIL);
    return QString::fromLatin1(GuidToKeyText(&guid));
}

PacksDialogRunner& DialogRunner()
{
    static PacksDialogRunner runner = nullptr;
    return runner;
}

} // namespace

void SetPacksDialogRunner(PacksDialogRunner runner) { DialogRunner() = runner; }

bool CPacks::Edit(QWidget* parent)
{
    PacksDialogRunner runner = DialogRunner();
    // Without the dialog nothing can be edited: the command's handler tells the user so.
    if (!runner)
        throw CMyException(E_FAIL, QStringLiteral("The pack sets dialog is not available."));
    CPacks copy(*this);
    if (!runner(copy, parent))
        return false;
    *this = copy;
    return true;
}

const CPacks::CSet::Entry& CPacks::CSet::GetEntry(int index) const
{
    if (!m_entries)
        throw std::out_of_range("CPacks::CSet: no entry at that index");
    return At(m_entries->entries, index);
}

void CPacks::CSet::AddEntry(const QString& layout, const QString& entryDescription, const QString& keyCode)
{
    Detach();
    m_entries->entries.push_back({layout, entryDescription, keyCode});
}

void CPacks::CSet::Detach()
{
    if (!m_entries)
        m_entries = std::make_shared<DATA>();
    else if (m_entries.use_count() > 1)
        m_entries = std::make_shared<DATA>(*m_entries);
}

const CPacks::DATA& CPacks::Data() const
{
    if (!m_data)
        m_data = std::make_shared<DATA>();
    return *m_data;
}

void CPacks::Detach()
{
    if (!m_data)
        m_data = std::make_shared<DATA>();
    else if (m_data.use_count() > 1)
        m_data = std::make_shared<DATA>(*m_data);
}

int CPacks::FindLayout(const Key& key) const { return FindByName(Data().layouts, key); }
int CPacks::FindPlate(const Key& key) const { return FindByName(Data().plates, key); }

int CPacks::FindSet(const Key& key) const
{
    if (key.name.isEmpty())
        return key.index;
    const std::vector<CSet>& sets = Data().sets;
    for (size_t i = 0; i < sets.size(); ++i)
        if (sets[i].key.compare(key.name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

const CPacks::Layout& CPacks::GetLayout(const Key& key) const { return At(Data().layouts, FindLayout(key)); }
const CPacks::CSet& CPacks::GetSet(const Key& key) const { return At(Data().sets, FindSet(key)); }

const CPacks::Plate& CPacks::GetPlate(const Key& key) const
{
    static const Plate empty;
    if (key.index == -1 && key.name.isEmpty())
        return empty;
    return At(Data().plates, FindPlate(key));
}

bool CPacks::IsValidPlateKey(const Key& key) const
{
    if (key.index == -1 && key.name.isEmpty())
        return true;
    return FindPlate(key) != -1;
}

void CPacks::AddLayout(const Layout& layout)
{
    Detach();
    AddByName(m_data->layouts, layout);
}

void CPacks::AddPlate(const Plate& plate)
{
    Detach();
    AddByName(m_data->plates, plate);
}

void CPacks::AddSet(const CSet& set)
{
    Detach();
    m_data->sets.push_back(set);
}

void CPacks::RemoveDesignFile(const QString& path)
{
    Detach();
    auto drop = [&path](auto& list) {
        list.erase(std::remove_if(list.begin(), list.end(), [&path](const auto& e) { return e.file.compare(path, Qt::CaseInsensitive) == 0; }),
                   list.end());
    };
    drop(m_data->layouts);
    drop(m_data->plates);
}

void CPacks::ClearLayouts()
{
    Detach();
    m_data->layouts.clear();
}

void CPacks::ClearPlates()
{
    Detach();
    m_data->plates.clear();
}

void CPacks::ClearSets()
{
    Detach();
    m_data->sets.clear();
}

void WriteArchivePackSet(Archive& ar, const CPacks::CSet& set)
{
    ar.WriteSchema(0x0100);
    WriteArchiveObjectID(ar, CObjectID(set.key));
    ar.WriteString(set.description);
    const std::int32_t count = set.GetEntryCount();
    WriteInt32(ar, count);
    for (int i = 0; i < count; ++i) {
        const CPacks::CSet::Entry& e = set.GetEntry(i);
        WriteArchiveObjectID(ar, CObjectID(e.layout));
        ar.WriteString(e.description);
        ar.WriteString(e.keyCode);
    }
}

void WriteArchivePacks(Archive& ar, const CPacks& packs)
{
    ar.WriteSchema(0x0100);
    const std::int32_t count = packs.GetSetCount();
    WriteInt32(ar, count);
    for (int i = 0; i < count; ++i)
        WriteArchivePackSet(ar, packs.GetSet(i));
}

void ReadArchivePackSet(Archive& ar, CPacks::CSet& set)
{
    if ((ar.ReadSchema() >> 8) != 1)
        throw Archive::BadSchema("packsset", 64);
    set.key.clear();
    set.description.clear();
    set.ResetEntries();
    CObjectID key;
    ReadArchiveObjectID(ar, key);
    set.key = key.Text();
    ar.ReadString(set.description);
    DWORD raw = 0;
    ar.ReadDword(raw);
    const auto count = std::int32_t(raw);
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID layout;
        QString description, keyCode;
        ReadArchiveObjectID(ar, layout);
        ar.ReadString(description);
        ar.ReadString(keyCode);
        set.AddEntry(layout.Text(), description, keyCode);
    }
}

void ReadArchivePacks(Archive& ar, CPacks& packs)
{
    if ((ar.ReadSchema() >> 8) != 1)
        throw Archive::BadSchema("packs", 246);
    packs.ClearSets();
    DWORD raw = 0;
    ar.ReadDword(raw);
    const auto count = std::int32_t(raw);
    for (std::int32_t i = 0; i < count; ++i) {
        CPacks::CSet set;
        ReadArchivePackSet(ar, set);
        if (set.key.isEmpty())
            set.key = NewKeyText();
        packs.AddSet(set);
    }
}
