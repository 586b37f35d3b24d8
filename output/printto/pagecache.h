// PageCache: the program-wide cache of rendered page files, so a page printed to a file once is
// copied, not rendered again, across print commands for as long as the program runs.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <list>
#include <map>

using PageRenderKey = std::array<std::uint8_t, 16>;

class PageCache {
public:
    explicit PageCache(int capacity = 100);
    ~PageCache();
    PageCache(const PageCache&) = delete;
    PageCache& operator=(const PageCache&) = delete;

    // The page key of a render key: the prefix, then the key in the form
    // "%.8lX-%.4X-%.4X-%.2X%.2X-%.2X%.2X%.2X%.2X%.2X%.2X".
    QString PageKey(const PageRenderKey& key) const;
    static QString KeyText(const PageRenderKey& key);
    // The prefix is the digest of the settings the cached files were written with.
    void SetPrefix(const PageRenderKey& digest);
    const QString& Prefix() const { return m_prefix; }

    bool Contains(const QString& pageKey) const;
    // The cached file, now the most recently used; empty when not cached.
    QString Find(const QString& pageKey);
    // A new empty temporary file registered under the key (the caller copies the page file onto
    // it); empty when the capacity is 0 or no file can be made.
    QString NewFile(const QString& pageKey);
    // True when the key was cached; its file is deleted.
    bool Remove(const QString& pageKey);
    // Evicts the least recently used files until at most capacity remain.
    void Trim(int capacity);
    void SetCapacity(int capacity);
    int Capacity() const { return m_capacity; }
    int Total() const { return m_total; }

private:
    struct Entry {
        QString key;
        QString file;
    };
    bool Insert(const QString& pageKey, const QString& file);

    QString m_prefix;
    // Most recently used first.
    std::list<Entry> m_entries;
    std::map<QString, std::list<Entry>::iterator> m_index;
    int m_capacity;
    int m_total = 0;
};

// The cache, made on first use with the capacity of the Qt setting "Print/PageCacheSize" (100 by
// default; a value that is not a number reads as 0).
PageCache& GetPageCache();
// Deletes the cache and every file it holds (at program exit).
void FreePageCache();

// Copies a file over the target (removed first); false when either step fails.
bool CopyFileOver(const QString& from, const QString& to);
// Copies the file a keyed page already has, written in this run or held by the cache under
// pageKey, over the path; a failed copy drops its source where it was found. False when nothing
// was copied.
bool CopyEarlierPage(std::map<PageRenderKey, QString>& written, PageCache& cache, const PageRenderKey& key,
                     const QString& pageKey, const QString& path);
