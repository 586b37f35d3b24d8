// The page cache: a least-recently-used list of temporary page files, one cost unit each.
#include "output/printto/pagecache.h"

#include "core/shellhelpers.h"

#include <QFile>
#include <QSettings>
#include <memory>

namespace {
// Returns the owning pointer itself by reference, so GetPageCache can fill it and FreePageCache
// can empty it. After a reset the next GetPageCache builds a new, empty cache.
std::unique_ptr<PageCache>& CacheInstance()
{
    static std::unique_ptr<PageCache> cache;
    return cache;
}
} // namespace

PageCache::PageCache(int capacity) : m_capacity(capacity) {}

PageCache::~PageCache() { Trim(0); }

QString PageCache::KeyText(const PageRenderKey& k)
{
    const auto hex = [](unsigned value, int width) { return QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0')).toUpper(); };
    // The first eight bytes are read as little-endian numbers, the rest one by one: the bytes 01
    // 02 03 04 begin the text with "04030201".
    const unsigned first = unsigned(k[0]) | unsigned(k[1]) << 8 | unsigned(k[2]) << 16 | unsigned(k[3]) << 24;
    QString text = hex(first, 8) + QLatin1Char('-') + hex(unsigned(k[4]) | unsigned(k[5]) << 8, 4) + QLatin1Char('-')
                   + hex(unsigned(k[6]) | unsigned(k[7]) << 8, 4) + QLatin1Char('-') + hex(k[8], 2) + hex(k[9], 2)
                   + QLatin1Char('-');
    for (int i = 10; i < 16; ++i)
        text += hex(k[std::size_t(i)], 2);
    return text;
}

QString PageCache::PageKey(const PageRenderKey& key) const { return m_prefix + KeyText(key); }

void PageCache::SetPrefix(const PageRenderKey& digest) { m_prefix = KeyText(digest); }

bool PageCache::Contains(const QString& pageKey) const { return m_index.count(pageKey) != 0; }

QString PageCache::Find(const QString& pageKey)
{
    const auto found = m_index.find(pageKey);
    if (found == m_index.end())
        return QString();
    // Splicing moves the node without copying it, so the iterator held in the index stays valid.
    m_entries.splice(m_entries.begin(), m_entries, found->second);
    return found->second->file;
}

QString PageCache::NewFile(const QString& pageKey)
{
    // Asked before the temporary file is made, since Insert would only delete it again.
    if (m_capacity <= 0)
        return QString();
    QString file;
    if (!MakeTempFileName(QString(), QStringLiteral("~jq"), 0, &file) || file.isEmpty())
        return QString();
    return Insert(pageKey, file) ? file : QString();
}

bool PageCache::Insert(const QString& pageKey, const QString& file)
{
    // An earlier entry under the key goes first, with its file. Otherwise the index would point to
    // the new entry while the old one stayed in the list and in the total.
    Remove(pageKey);
    const int cost = 1;
    if (cost > m_capacity) {
        QFile::remove(file);
        return false;
    }
    // Makes room before adding: with capacity 100 and 100 files held, one is evicted and the total
    // returns to 100.
    Trim(m_capacity - cost);
    m_entries.push_front(Entry{pageKey, file});
    m_index[pageKey] = m_entries.begin();
    m_total += cost;
    return true;
}

bool PageCache::Remove(const QString& pageKey)
{
    const auto found = m_index.find(pageKey);
    if (found == m_index.end())
        return false;
    // The path is stored in the list entry, so the file is deleted before the entry is erased.
    QFile::remove(found->second->file);
    m_entries.erase(found->second);
    m_index.erase(found);
    --m_total;
    return true;
}

void PageCache::Trim(int capacity)
{
    // The test for an empty list ends the loop when the capacity is negative.
    while (m_total > capacity && !m_entries.empty()) {
        const Entry& last = m_entries.back();
        QFile::remove(last.file);
        m_index.erase(last.key);
        // Popped last, because the reference above points into this entry.
        m_entries.pop_back();
        --m_total;
    }
}

void PageCache::SetCapacity(int capacity)
{
    m_capacity = capacity;
    Trim(capacity);
}

PageCache& GetPageCache()
{
    std::unique_ptr<PageCache>& cache = CacheInstance();
    if (!cache) {
        cache = std::make_unique<PageCache>(100);
        const int capacity = QSettings().value(QStringLiteral("Print/PageCacheSize"), 100).toInt();
        cache->SetCapacity(capacity);
    }
    return *cache;
}

void FreePageCache() { CacheInstance().reset(); }

bool CopyFileOver(const QString& from, const QString& to)
{
    // QFile::copy refuses to overwrite, so an existing target has to go first.
    if (QFile::exists(to) && !QFile::remove(to))
        return false;
    return QFile::copy(from, to);
}

bool CopyEarlierPage(std::map<PageRenderKey, QString>& written, PageCache& cache, const PageRenderKey& key,
                     const QString& pageKey, const QString& path)
{
    // A page written in this run is preferred. If copying it fails, only that record is dropped,
    // and the cache is not tried in the same call.
    const auto earlier = written.find(key);
    if (earlier != written.end()) {
        if (CopyFileOver(earlier->second, path))
            return true;
        written.erase(earlier);
    } else if (cache.Contains(pageKey)) {
        if (CopyFileOver(cache.Find(pageKey), path))
            return true;
        cache.Remove(pageKey);
    }
    return false;
}
