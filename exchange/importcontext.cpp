// The import context and the merge rules of the existing-details policy.
#include "exchange/importcontext.h"

#include "entities/entity.h"

#include <algorithm>

ImportContext::ImportContext(DatabaseManager& manager)
    : subjectFields(manager.subjectFields()),
      familyFields(manager.familyFields()),
      folderFields(manager.folderFields()),
      jobFields(manager.jobFields()),
      imageFields(manager.imageFields())
{
}

ImportContext::~ImportContext() = default;

namespace {

// Slots kept at most this full (in eighths): a miss probes a few entries.
constexpr std::size_t kDigestLoadEighths = 6;

} // namespace

void ImportDigestRows::reserve(int count)
{
    const std::size_t room = std::size_t(std::max(count, 1)) * 8 / kDigestLoadEighths + 1;
    if (room > m_entries.size())
        rehash(room);
}

std::size_t ImportDigestRows::home(const ImportDigest& digest) const
{
    // The digest's bits are an MD5's: its top 32 scaled to the table's size, whatever the size.
    return std::size_t(((digest.low >> 32) * quint64(m_entries.size())) >> 32);
}

bool ImportDigestRows::holds(const Entry& entry, const ImportDigest& digest)
{
    return entry.part[0] == quint32(digest.low) && entry.part[1] == quint32(digest.low >> 32)
        && entry.part[2] == quint32(digest.high) && entry.part[3] == quint32(digest.high >> 32);
}

int ImportDigestRows::find(const ImportDigest& digest) const
{
    if (m_entries.empty())
        return -1;
    for (std::size_t i = home(digest);; i = i + 1 == m_entries.size() ? 0 : i + 1) {
        const Entry& entry = m_entries[i];
        if (entry.row == -1)
            return -1;
        if (holds(entry, digest))
            return entry.row;
    }
}

void ImportDigestRows::insert(const ImportDigest& digest, int row)
{
    if ((std::size_t(m_size) + 1) * 8 > m_entries.size() * kDigestLoadEighths)
        rehash(std::max<std::size_t>(16, m_entries.size() * 2));
    for (std::size_t i = home(digest);; i = i + 1 == m_entries.size() ? 0 : i + 1) {
        Entry& entry = m_entries[i];
        if (entry.row == -1) {
            entry = {{quint32(digest.low), quint32(digest.low >> 32), quint32(digest.high), quint32(digest.high >> 32)},
                     row};
            ++m_size;
            return;
        }
        if (holds(entry, digest)) {
            entry.row = row;
            return;
        }
    }
}

void ImportDigestRows::clear()
{
    std::vector<Entry>().swap(m_entries);
    m_size = 0;
}

void ImportDigestRows::rehash(std::size_t room)
{
    std::vector<Entry> old(room, Entry{{0, 0, 0, 0}, -1});
    old.swap(m_entries);
    m_size = 0;
    for (const Entry& entry : old)
        if (entry.row != -1)
            insert(ImportDigest{quint64(entry.part[2]) | quint64(entry.part[3]) << 32,
                                quint64(entry.part[0]) | quint64(entry.part[1]) << 32},
                   entry.row);
}

bool isBlankValue(const QVariant& value)
{
    return IsEmptyValue(value);
}

QString joinValues(const QStringList& values)
{
    return values.join(QLatin1Char(';'));
}

QString mergeLabels(const QString& existing, const QStringList& incoming, int policy)
{
    switch (policy) {
    case ExistingKeep:
        return existing;
    case ExistingReplaceAll:
        return joinValues(incoming);
    case ExistingReplaceBlank:
        return !existing.isEmpty() || incoming.isEmpty() ? existing : joinValues(incoming);
    default:
        return incoming.isEmpty() ? existing : joinValues(incoming);
    }
}

namespace {

QStringList Union(const QStringList& existing, const QStringList& incoming)
{
    QStringList result = existing;
    for (const QString& tag : incoming)
        if (!existing.contains(tag))
            result.append(tag);
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

QStringList mergeTags(const QStringList& existing, const QStringList& incoming, int policy)
{
    switch (policy) {
    case ExistingKeep:
        return existing;
    case ExistingReplaceAll:
        return incoming;
    case ExistingReplaceBlank:
        return existing.isEmpty() ? Union(existing, incoming) : existing;
    default:
        return Union(existing, incoming);
    }
}

QMap<db_id_t, QVariant> mergeDetails(const QMap<db_id_t, QVariant>& existing, const QMap<db_id_t, QVariant>& incoming,
                                     int policy)
{
    switch (policy) {
    case ExistingKeep:
        return existing;
    case ExistingReplaceAll:
        return incoming;
    case ExistingReplaceBlank: {
        QMap<db_id_t, QVariant> result = existing;
        for (auto it = incoming.begin(); it != incoming.end(); ++it) {
            auto found = result.find(it.key());
            if (found == result.end() || isBlankValue(found.value()))
                result.insert(it.key(), it.value());
        }
        return result;
    }
    default: {
        QMap<db_id_t, QVariant> result = existing;
        for (auto it = incoming.begin(); it != incoming.end(); ++it)
            result.insert(it.key(), it.value());
        return result;
    }
    }
}
