// The price list of a job and its archive record.
#include "document/packages.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "core/myexception.h"
#include "model/recordio.h"
#include "platform/registry/profile.h"
#include "platform/ui/userinterface.h"

using namespace recordio;

namespace {

// Keeps two lists of prices, packages and loose components, each with a map from code to list
// position, and two group prices that may be null. Lookups go through the maps and walks through
// the lists, so the order of adding survives a save. One record format serves both archives and
// the profile value, which passes through a memory archive. The reader rebuilds the maps by adding
// entry after entry, so a duplicate code in a record is refused like one from a caller.
const COleCurrency kNullPrice(0, COleCurrency::null);

[[noreturn]] void Invalid(int line)
{
    throw CMyException(E_INVALIDARG, "E_INVALIDARG", "packages", line);
}

// A zero flag byte means a null price with no value behind it; any other flag is followed by the
// eight bytes of the scaled value.
COleCurrency ReadPrice(Archive& ar)
{
    if (ReadByte(ar) == 0)
        return kNullPrice;
    LONGLONG value = 0;
    ar.ReadFixed(&value, sizeof value);
    return COleCurrency(value);
}

void WritePrice(Archive& ar, const COleCurrency& price)
{
    // Only a valid price keeps its amount: one of any other status is stored as the zero flag and
    // comes back as null.
    const bool valid = price.m_status == COleCurrency::valid;
    WriteByte(ar, valid ? 1 : 0);
    if (valid) {
        const LONGLONG value = price.Scaled();
        ar.Write(&value, sizeof value);
    }
}

// A stored count larger than the bytes left could hold (each entry takes at least perEntry bytes)
// is damage: refuse it before reading, as a record cut short.
void CheckCount(Archive& ar, std::int32_t count, std::uint64_t perEntry)
{
    // With 10 bytes left and 3 per entry, 10 / 3 allows 3 entries, so a count of 4 throws. When
    // the archive cannot tell how much remains, only the sign is checked.
    const std::uint64_t remaining = ar.Remaining();
    // A negative count is one whose top bit is set: no list's, and never read as an empty one.
    if (count < 0 || (remaining != Archive::RemainingUnknown && std::uint64_t(count) > remaining / perEntry))
        throw Archive::EndOfFile("packages", __LINE__);
}

// Smallest stored entries: empty texts and a zero flag.
constexpr std::uint64_t kMinPackageBytes = 3;
constexpr std::uint64_t kMinLooseBytes = 2;

} // namespace

CPackages::CPackages() : m_compositePrice(kNullPrice), m_traditionalPrice(kNullPrice) {}

CPackages::CPackages(const CPackages& other) : CPackages()
{
    // Assignment does not carry the description, so the copy takes it here.
    m_description = other.m_description;
    *this = other;
}

CPackages& CPackages::operator=(const CPackages& other)
{
    // Clear would empty the source as well if both were one object.
    if (this == &other)
        return *this;
    Clear();
    for (const Package& package : other.m_packages)
        AddPackage(package.code, package.name, package.price);
    for (const Loose& loose : other.m_loose)
        AddLoosePrice(loose.code, loose.price);
    m_compositePrice = other.m_compositePrice;
    m_traditionalPrice = other.m_traditionalPrice;
    return *this;
}

void CPackages::Clear()
{
    m_packages.clear();
    m_packageIndex.clear();
    m_loose.clear();
    m_looseIndex.clear();
    m_compositePrice = kNullPrice;
    m_traditionalPrice = kNullPrice;
}

// The group prices must be null, not merely zero: a valid price of 0 counts as content.
bool CPackages::IsEmpty() const
{
    return m_description.isEmpty() && m_packages.isEmpty() && m_loose.isEmpty()
        && m_compositePrice.m_status == COleCurrency::null && m_traditionalPrice.m_status == COleCurrency::null;
}

void CPackages::AddPackage(const QString& code, const QString& name, const COleCurrency& price)
{
    if (m_packageIndex.count(code))
        Invalid(114);
    // The size before the append is the new entry's position. Entries leave the list only through
    // Clear, which empties the map too, so stored positions stay right.
    m_packageIndex[code] = m_packages.size();
    m_packages.append(Package{code, name, price});
}

void CPackages::AddLoosePrice(const QString& code, const COleCurrency& price)
{
    if (m_looseIndex.count(code))
        Invalid(163);
    m_looseIndex[code] = m_loose.size();
    m_loose.append(Loose{code, price});
}

bool CPackages::HasCode(const QString& code) const
{
    return m_packageIndex.count(code) != 0;
}

QString CPackages::GetName(const QString& code) const
{
    const auto found = m_packageIndex.find(code);
    if (found == m_packageIndex.end())
        Invalid(127);
    return m_packages[found->second].name;
}

COleCurrency CPackages::GetPrice(const QString& code) const
{
    const auto found = m_packageIndex.find(code);
    if (found == m_packageIndex.end())
        Invalid(137);
    return m_packages[found->second].price;
}

bool CPackages::HasLooseCode(const QString& code) const
{
    return m_looseIndex.count(code) != 0;
}

COleCurrency CPackages::GetLoosePrice(const QString& code) const
{
    const auto found = m_looseIndex.find(code);
    if (found == m_looseIndex.end())
        Invalid(176);
    return m_loose[found->second].price;
}

CPackages::Position CPackages::PackageAt(int index) const
{
    Position position;
    // The index is kept even when out of range. Stepping past the last entry gives an invalid
    // position, which ends a loop, and a default position of -1 steps to the first entry.
    position.m_index = index;
    position.m_valid = index >= 0 && index < m_packages.size();
    if (position.m_valid)
        position.m_code = m_packages[index].code;
    return position;
}

CPackages::Position CPackages::LooseAt(int index) const
{
    Position position;
    position.m_index = index;
    position.m_valid = index >= 0 && index < m_loose.size();
    if (position.m_valid)
        position.m_code = m_loose[index].code;
    return position;
}

bool CPackages::ReadProfile()
{
    try {
        QByteArray bytes;
        // A missing or empty value counts as success and leaves the present contents alone.
        if (!GetProfileBinary(QStringLiteral("General"), QStringLiteral("Packages"), &bytes) || bytes.isEmpty())
            return true;
        ArchiveMemory ar(bytes.data(), std::uint32_t(bytes.size()));
        ReadArchivePackages(ar, *this);
        return true;
    } catch (...) {
        // A damaged value keeps what was read before the damage; the result tells the caller.
        return false;
    }
}

bool CPackages::WriteProfile() const
{
    QByteArray bytes;
    try {
        ArchiveMemory ar(4000);
        WriteArchivePackages(ar, *this);
        bytes = QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length()));
    } catch (...) {
        return false;
    }
    return WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packages"), bytes);
}

namespace {

struct DefaultPackages {
    CPackages packages;
    bool loaded = false;
};

DefaultPackages& Defaults()
{
    static DefaultPackages defaults;
    return defaults;
}

} // namespace

CPackages& CPackages::LoadDefaults()
{
    DefaultPackages& defaults = Defaults();
    if (!defaults.loaded) {
        // Set before the read, so a value that fails to read is not tried again on each call;
        // whatever was read before the damage then serves as the defaults.
        defaults.loaded = true;
        defaults.packages = CPackages();
        defaults.packages.ReadProfile();
    }
    return defaults.packages;
}

void CPackages::ForgetDefaults()
{
    // The packages themselves stay until the next LoadDefaults replaces them in the same object,
    // so references handed out earlier then show the new contents.
    Defaults().loaded = false;
}

// Order counts: the same packages added in another order compare unequal. Codes are compared
// exactly here, whatever the maps' comparer treats as equal, and the description takes no part.
bool operator==(const CPackages& a, const CPackages& b)
{
    if (a.m_packages.size() != b.m_packages.size() || a.m_loose.size() != b.m_loose.size()
        || a.m_compositePrice != b.m_compositePrice || a.m_traditionalPrice != b.m_traditionalPrice)
        return false;
    for (int i = 0; i < a.m_packages.size(); ++i)
        if (a.m_packages[i].code != b.m_packages[i].code || a.m_packages[i].name != b.m_packages[i].name
            || a.m_packages[i].price != b.m_packages[i].price)
            return false;
    for (int i = 0; i < a.m_loose.size(); ++i)
        if (a.m_loose[i].code != b.m_loose[i].code || a.m_loose[i].price != b.m_loose[i].price)
            return false;
    return true;
}

Archive& ReadArchivePackages(Archive& ar, CPackages& packages)
{
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("packages", 283);
    // Cleared only once the schema is accepted, so a record of another major version leaves the
    // old contents in place.
    packages.Clear();
    const std::int32_t count = ReadInt32(ar);
    CheckCount(ar, count, kMinPackageBytes);
    for (std::int32_t i = 0; i < count; ++i) {
        QString code;
        QString name;
        ar.ReadString(code);
        ar.ReadString(name);
        packages.AddPackage(code, name, ReadPrice(ar));
    }
    const std::int32_t loose = ReadInt32(ar);
    CheckCount(ar, loose, kMinLooseBytes);
    for (std::int32_t i = 0; i < loose; ++i) {
        QString code;
        ar.ReadString(code);
        packages.AddLoosePrice(code, ReadPrice(ar));
    }
    packages.SetCompositeGroupPrice(ReadPrice(ar));
    packages.SetTraditionalGroupPrice(ReadPrice(ar));
    return ar;
}

Archive& WriteArchivePackages(Archive& ar, const CPackages& packages)
{
    // The reader accepts only schemas whose Major is 1, so this value and that test must change
    // together.
    ar.WriteSchema(0x0100);
    std::int32_t count = 0;
    for (auto p = packages.GetFirstPackage(); p.IsValid(); p = packages.GetNextPackage(p))
        ++count;
    WriteInt32(ar, count);
    for (auto p = packages.GetFirstPackage(); p.IsValid(); p = packages.GetNextPackage(p)) {
        ar.WriteString(p.GetCode());
        ar.WriteString(packages.GetName(p.GetCode()));
        WritePrice(ar, packages.GetPrice(p.GetCode()));
    }
    count = 0;
    for (auto p = packages.GetFirstLoosePrice(); p.IsValid(); p = packages.GetNextLoosePrice(p))
        ++count;
    WriteInt32(ar, count);
    for (auto p = packages.GetFirstLoosePrice(); p.IsValid(); p = packages.GetNextLoosePrice(p)) {
        ar.WriteString(p.GetCode());
        WritePrice(ar, packages.GetLoosePrice(p.GetCode()));
    }
    // Composite goes before traditional, as in the reader: nothing in the record marks which price
    // is which.
    WritePrice(ar, packages.GetCompositeGroupPrice());
    WritePrice(ar, packages.GetTraditionalGroupPrice());
    return ar;
}

bool CPackages::Edit(QWidget* parent)
{
    // The dialog works on a copy, so a cancelled edit leaves nothing behind.
    CPackages edited(*this);
    if (!GetUserInterface().EditPackages(edited, parent))
        return false;
    *this = edited;
    return true;
}
