// The page cache: keys, the least-recently-used order, its capacity setting and its files.
#include "output/printto/pagecache.h"

#include <QFile>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

// Fills the sixteen bytes with consecutive values, so each byte's place in the text form can be
// read off: KeyOf(1) is 01 to 10 hex and KeyOf(0xA0) is A0 to AF.
PageRenderKey KeyOf(std::uint8_t first)
{
    PageRenderKey key{};
    for (std::size_t i = 0; i < key.size(); ++i)
        key[i] = std::uint8_t(first + i);
    return key;
}

TEST(PageCache, KeysAreTheRenderKeyInGuidFormBehindThePrefix)
{
    PageCache cache;
    // The first three groups are read as little-endian numbers, so bytes 01 02 03 04 show as
    // 04030201, while the last eight bytes keep their order.
    EXPECT_EQ(PageCache::KeyText(KeyOf(1)), QStringLiteral("04030201-0605-0807-090A-0B0C0D0E0F10"));
    cache.SetPrefix(KeyOf(0xA0));
    EXPECT_EQ(cache.PageKey(KeyOf(1)), QStringLiteral("A3A2A1A0-A5A4-A7A6-A8A9-AAABACADAEAF") + "04030201-0605-0807-090A-0B0C0D0E0F10");
}

TEST(PageCache, TheLeastRecentlyUsedFileGoesWhenTheCacheIsFull)
{
    PageCache cache(2);
    const QString a = cache.NewFile(QStringLiteral("a"));
    const QString b = cache.NewFile(QStringLiteral("b"));
    ASSERT_FALSE(a.isEmpty());
    ASSERT_TRUE(QFile::exists(a) && QFile::exists(b));
    EXPECT_TRUE(QFile(a).fileName().section(QLatin1Char('/'), -1).startsWith(QStringLiteral("~jq")));
    // Find counts as a use. It puts a ahead of b, so with room for two files the third one pushes
    // out b, although a was made first.
    EXPECT_EQ(cache.Find(QStringLiteral("a")), a) << "a is now the most recent";
    const QString c = cache.NewFile(QStringLiteral("c"));
    EXPECT_FALSE(cache.Contains(QStringLiteral("b")));
    EXPECT_FALSE(QFile::exists(b)) << "the evicted file is deleted";
    EXPECT_TRUE(cache.Contains(QStringLiteral("a")));
    EXPECT_EQ(cache.Total(), 2);
    EXPECT_TRUE(cache.Remove(QStringLiteral("c")));
    EXPECT_FALSE(QFile::exists(c));
    EXPECT_FALSE(cache.Remove(QStringLiteral("c")));
    // The second file under a gets a path of its own, which is why the old path can be gone while
    // the new one exists.
    const QString again = cache.NewFile(QStringLiteral("a"));
    EXPECT_FALSE(QFile::exists(a)) << "a new file under a key replaces the old";
    EXPECT_TRUE(QFile::exists(again));
    EXPECT_EQ(cache.Find(QStringLiteral("missing")), QString());
}

TEST(PageCache, TheSizeSettingSetsTheCapacityAndZeroTurnsItOff)
{
    struct Case {
        QVariant setting;
        int capacity;
    };
    // No setting gives the default of 100, and text that is no number counts as 0, the same as
    // switching the cache off.
    const Case cases[] = {{QVariant(), 100}, {QVariant(3), 3}, {QVariant(0), 0}, {QVariant(QStringLiteral("many")), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toString().toStdString());
        if (c.setting.isValid())
            QSettings().setValue(QStringLiteral("Print/PageCacheSize"), c.setting);
        else
            QSettings().remove(QStringLiteral("Print/PageCacheSize"));
        // The cache is freed after the setting changes, so that GetPageCache makes a new one with
        // the new capacity.
        FreePageCache();
        EXPECT_EQ(GetPageCache().Capacity(), c.capacity);
        if (c.capacity == 0) {
            EXPECT_EQ(GetPageCache().NewFile(QStringLiteral("k")), QString());
        }
    }
    const QString file = [] {
        QSettings().setValue(QStringLiteral("Print/PageCacheSize"), 5);
        FreePageCache();
        return GetPageCache().NewFile(QStringLiteral("k"));
    }();
    ASSERT_TRUE(QFile::exists(file));
    FreePageCache();
    EXPECT_FALSE(QFile::exists(file)) << "freeing the cache deletes its files";
    QSettings().remove(QStringLiteral("Print/PageCacheSize"));
}

} // namespace
