// Composite versions: lookups by key and code, the design comparison and the design record.
#include "model/compositeversions.h"

#include "core/archive.h"
#include "model/recordio.h"

namespace {

template <typename T> int Cmp(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int CmpText(const QString& a, const QString& b)
{
    const int c = QString::compare(a, b, Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

bool CCompositeImageChoice::Less(const CCompositeImageChoice& a, const CCompositeImageChoice& b)
{
    // A later field counts only when the earlier ones tie. "Front" and "front" with equal views
    // and Use give false both ways, so a set keeps one of them.
    if (const int c = QString::compare(a.Pose, b.Pose, Qt::CaseInsensitive))
        return c < 0;
    if (const int c = QString::compare(a.View, b.View, Qt::CaseInsensitive))
        return c < 0;
    return a.Use < b.Use;
}

// The first difference decides: equal texts with BoardPlace 0 against 2 give -1 whatever the flags
// are. Equality and CCompositeVersion::IsSet rest on this, so a field left out here would make
// differing designs count as equal.
int CCompositeDesigns::Compare(const CCompositeDesigns& o) const
{
    if (int c = CmpText(PageLayout, o.PageLayout))
        return c;
    if (int c = CmpText(PageReSize, o.PageReSize))
        return c;
    if (int c = CmpText(BlockLayout, o.BlockLayout))
        return c;
    if (int c = CmpText(MainBlockLayout, o.MainBlockLayout))
        return c;
    if (int c = CmpText(BoardLayout, o.BoardLayout))
        return c;
    if (int c = Cmp(BoardPlace, o.BoardPlace))
        return c;
    if (int c = Cmp(Flags, o.Flags))
        return c;
    if (int c = Cmp(PlaceHead, o.PlaceHead))
        return c;
    if (int c = Cmp(PlaceFeet, o.PlaceFeet))
        return c;
    if (int c = Cmp(RandomizeMaxX, o.RandomizeMaxX))
        return c;
    return Cmp(RandomizeMaxY, o.RandomizeMaxY);
}

bool CCompositeVersion::IsSet() const
{
    // RowOptions is compared with 1, its default, which GetRowType turns into row type 0. A new
    // field needs a term here, or a version with only that field set would pass for a default one.
    return !Code.isEmpty() || !Description.isEmpty() || !MainChoice.IsEmpty() || !SecondChoice.IsEmpty() || ExcludeOnline
        || Sort != CItemsSort() || Designs != CCompositeDesigns() || RowOptions != 1 || OverlapX != 0 || OverlapY != 0
        || TopRow.IsSet() || BottomRow.IsSet();
}

CCompositeVersions::CCompositeVersions(const std::vector<std::pair<QString, CCompositeVersion>>& versions)
{
    // As Set: a key given twice stays once in the list (a save would write it twice), and an empty
    // key names the default version (a keyed entry under it could never be read back).
    for (const auto& entry : versions)
        Set(entry.first, entry.second);
}

CCompositeVersion CCompositeVersions::Get(const QString& key) const
{
    if (key.isEmpty())
        return m_default;
    const auto it = m_versions.find(key);
    return it == m_versions.end() ? CCompositeVersion() : it->second;
}

QString CCompositeVersions::FindKeyByCode(const QString& code) const
{
    // Without this test an empty code would match the first version that has no Code.
    if (code.isEmpty())
        return QString();
    // Walks the key list, not the map, so list order settles shared codes: with keys "b", "a" and
    // the same Code in both, "b" is returned.
    for (const QString& key : m_keys) {
        const auto it = m_versions.find(key);
        const QString versionCode = it == m_versions.end() ? QString() : it->second.Code;
        if (QString::compare(versionCode, code, Qt::CaseInsensitive) == 0)
            return key;
    }
    return QString();
}

void CCompositeVersions::Clear()
{
    m_keys.clear();
    m_versions.clear();
}

bool CCompositeVersions::AnyRowImages(const QStringList& keys, bool start) const
{
    if (start)
        return true;
    for (const QString& key : keys) {
        // An empty key checks the default version's rows, and an unknown key gives a
        // default-constructed version, which has none.
        const CCompositeVersion version = Get(key);
        if (version.TopRow.IsSet() || version.BottomRow.IsSet())
            return true;
    }
    return false;
}

void CCompositeVersions::Set(const QString& key, const CCompositeVersion& version)
{
    if (key.isEmpty()) {
        m_default = version;
        return;
    }
    // Must come before the assignment: operator[] inserts the key, after which a new one would
    // look present and never reach m_keys.
    if (m_versions.count(key) == 0)
        m_keys.append(key);
    m_versions[key] = version;
}

bool CCompositeVersions::Remove(const QString& key)
{
    if (key.isEmpty() || m_versions.erase(key) == 0)
        return false;
    // Keeps the list in step with the map; later keys move down one index for GetAt.
    m_keys.removeAll(key);
    return true;
}

Archive& ReadArchiveCompositeDesigns(Archive& ar, CCompositeDesigns& designs)
{
    // The low byte is ignored, so 0x0105 reads as 0x0100.
    const WORD major = WORD(ar.ReadSchema() & 0xFF00);
    if (major != 0x0100 && major != 0x0200 && major != 0x0300)
        throw Archive::BadSchema("compositedesigns", 55);
    ReadArchiveObjectID(ar, designs.PageLayout);
    ReadArchiveObjectID(ar, designs.BlockLayout);
    ReadArchiveObjectID(ar, designs.MainBlockLayout);
    ReadArchiveObjectID(ar, designs.BoardLayout);
    designs.BoardPlace = recordio::ReadInt32(ar);
    designs.Flags = std::uint32_t(recordio::ReadInt32(ar));
    // Fields the older layouts lack are reset, so a reused object does not keep its former text or
    // numbers.
    designs.PageReSize.clear();
    if (major >= 0x0200)
        ar.ReadString(designs.PageReSize);
    designs.PlaceHead = designs.PlaceFeet = designs.RandomizeMaxX = designs.RandomizeMaxY = 0;
    if (major == 0x0300) {
        designs.PlaceHead = recordio::ReadDouble(ar);
        designs.PlaceFeet = recordio::ReadDouble(ar);
        designs.RandomizeMaxX = recordio::ReadDouble(ar);
        designs.RandomizeMaxY = recordio::ReadDouble(ar);
    }
    return ar;
}

Archive& WriteArchiveCompositeDesigns(Archive& ar, const CCompositeDesigns& designs)
{
    // Takes the lowest schema that fits: Flags 0x10 gives 0x0300 even with no PageReSize, Flags
    // 0x04 with a PageReSize gives 0x0200. The four numbers are stored only when RelativeHeights
    // or Randomize is set; otherwise they read back as 0.
    WORD schema = 0x0100;
    if (designs.Flags & (CCompositeDesigns::RelativeHeights | CCompositeDesigns::Randomize))
        schema = 0x0300;
    else if (!designs.PageReSize.isEmpty())
        schema = 0x0200;
    ar.WriteSchema(schema);
    WriteArchiveObjectID(ar, designs.PageLayout);
    WriteArchiveObjectID(ar, designs.BlockLayout);
    WriteArchiveObjectID(ar, designs.MainBlockLayout);
    WriteArchiveObjectID(ar, designs.BoardLayout);
    recordio::WriteInt32(ar, designs.BoardPlace);
    recordio::WriteInt32(ar, std::int32_t(designs.Flags));
    // Schema 0x0300 holds this text even when empty, as the reader takes it from 0x0200 up.
    if (schema >= 0x0200)
        ar.WriteString(designs.PageReSize);
    if (schema == 0x0300) {
        recordio::WriteDouble(ar, designs.PlaceHead);
        recordio::WriteDouble(ar, designs.PlaceFeet);
        recordio::WriteDouble(ar, designs.RandomizeMaxX);
        recordio::WriteDouble(ar, designs.RandomizeMaxY);
    }
    return ar;
}
