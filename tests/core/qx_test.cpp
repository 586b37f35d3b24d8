// The Qx tree items and proxy model against a standard item model, the text file that reads
// carriage-return line ends, and the settings holder.
#include "core/qx/lazysettings.h"
#include "core/qx/qxabstracttreeitem.h"
#include "core/qx/qxbasicproxymodel.h"
#include "core/qx/qxfile.h"
#include "tests/support/testenv.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardItemModel>
#include <QStringListModel>
#include <gtest/gtest.h>

namespace {

// A root that records what reaches it.
class RecordingRoot : public QxAbstractTreeItem {
public:
    QList<QxAbstractTreeItem*> added, removed;
    void itemsAdded(const QList<QxAbstractTreeItem*>& items) override { added << items; }
    void itemsRemoved(const QList<QxAbstractTreeItem*>& items) override { removed << items; }
};

class Plain : public QxAbstractTreeItem {};

TEST(QxTreeItem, NotificationsReachTheRootWithWholeSubtrees)
{
    RecordingRoot root;
    auto a = std::make_shared<Plain>(), b = std::make_shared<Plain>(), c = std::make_shared<Plain>();
    auto a1 = std::make_shared<Plain>();
    a->appendChild(a1);
    root.appendChild(a);
    root.appendChild(b);
    root.insertChild(1, c);
    EXPECT_EQ(root.added, (QList<QxAbstractTreeItem*>{a.get(), a1.get(), b.get(), c.get()}));
    EXPECT_EQ(root.child(1), c.get());
    root.setSubtreeCache(7);
    a->setSubtreeCache(3);
    root.childrenCache() = {1, 2};
    auto a2 = std::make_shared<Plain>();
    a->appendChild(a2);
    EXPECT_EQ(a->subtreeCache(), -1);
    EXPECT_EQ(root.subtreeCache(), -1) << "reset up the parents";
    EXPECT_EQ(root.added.back(), a2.get()) << "a grandchild's addition reaches the root";

    root.removeChildren(0, 3);
    EXPECT_EQ(root.removed, (QList<QxAbstractTreeItem*>{a.get(), a1.get(), a2.get(), c.get(), b.get()}))
        << "three rows, first row first";
    EXPECT_EQ(root.childCount(), 0);
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(a1->parent(), a.get());

    root.appendChild(b);
    root.removed.clear();
    const QxAbstractTreeItem::Ptr taken = root.takeChild(0);
    EXPECT_EQ(taken, b);
    EXPECT_EQ(taken->parent(), nullptr);
    EXPECT_EQ(root.removed, QList<QxAbstractTreeItem*>{b.get()});
}

QStandardItem* Item(const char* text) { return new QStandardItem(QString::fromLatin1(text)); }

QStringList Texts(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList texts;
    for (int r = 0; r < model.rowCount(parent); ++r)
        texts << model.index(r, 0, parent).data().toString();
    return texts;
}

TEST(QxProxyModel, MirrorsRowsAndFollowsInsertsRemovalsAndMoves)
{
    QStandardItemModel source;
    QStandardItem* p = Item("P");
    QStandardItem* q = Item("Q");
    source.appendRow(p);
    source.appendRow(q);
    for (const char* t : {"p0", "p1", "p2", "p3", "p4"})
        p->appendRow({Item(t), Item("x")});
    q->appendRow(Item("q0"));
    QxBasicProxyModel proxy;
    proxy.setSourceModel(&source);
    EXPECT_EQ(Texts(proxy), (QStringList{"P", "Q"}));
    const QModelIndex pp = proxy.index(0, 0);
    EXPECT_EQ(Texts(proxy, pp), (QStringList{"p0", "p1", "p2", "p3", "p4"}));
    EXPECT_EQ(proxy.index(1, 1, pp).data().toString(), QStringLiteral("x")) << "other columns map through";
    EXPECT_EQ(proxy.parent(proxy.index(2, 0, pp)), pp);
    EXPECT_EQ(proxy.mapFromSource(source.index(3, 0, source.index(0, 0))), proxy.index(3, 0, pp));

    p->insertRow(1, Item("new"));
    EXPECT_EQ(Texts(proxy, proxy.index(0, 0)), (QStringList{"p0", "new", "p1", "p2", "p3", "p4"}));
    p->removeRows(1, 1);
    EXPECT_EQ(proxy.rowCount(proxy.index(0, 0)), 5);

    source.clear();
    EXPECT_EQ(proxy.rowCount(), 0);
}

TEST(QxProxyModel, MovedRowsKeepTheirOrder)
{
    QStringListModel source({"r0", "r1", "r2", "r3", "r4", "r5"});
    QxBasicProxyModel proxy;
    proxy.setSourceModel(&source);
    const QPersistentModelIndex r3(proxy.index(3, 0));
    ASSERT_TRUE(source.moveRows(QModelIndex(), 2, 3, QModelIndex(), 0));
    EXPECT_EQ(Texts(proxy), (QStringList{"r2", "r3", "r4", "r0", "r1", "r5"}));
    EXPECT_EQ(r3.row(), 1);
    ASSERT_TRUE(source.moveRows(QModelIndex(), 0, 2, QModelIndex(), 6));
    EXPECT_EQ(Texts(proxy), Texts(source));
}

TEST(QxProxyModel, LayoutChangesMovePersistentIndexes)
{
    QStandardItemModel source;
    for (const char* t : {"c", "a", "b"})
        source.appendRow(Item(t));
    QxBasicProxyModel proxy;
    proxy.setSourceModel(&source);
    const QPersistentModelIndex c(proxy.index(0, 0));
    source.sort(0);
    EXPECT_EQ(Texts(proxy), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(c.row(), 2);
    EXPECT_EQ(c.data().toString(), QStringLiteral("c"));
}

QString ReadLines(const QByteArray& bytes, QIODevice::OpenMode mode)
{
    const QString path = testenv::NewFolder(QStringLiteral("qxfile")) + QStringLiteral("/f.txt");
    {
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QxFile file(path);
    EXPECT_TRUE(file.open(mode));
    QStringList lines;
    if (mode & QIODevice::Text) {
        while (!file.atEnd())
            lines << QString::fromLatin1(file.readLine()).replace(QLatin1Char('\n'), QLatin1String("|"));
        return lines.join(QString());
    }
    return QString::fromLatin1(file.readAll());
}

TEST(QxFile, CarriageReturnLineEndsReadAsLines)
{
    const struct {
        const char* name;
        QByteArray bytes;
        QIODevice::OpenMode mode;
        const char* read;
    } cases[] = {
        {"carriage returns only", "a\rb\rc", QIODevice::ReadOnly | QIODevice::Text, "a|b|c"},
        {"line feeds only", "a\nb\n", QIODevice::ReadOnly | QIODevice::Text, "a|b|"},
        {"both", "a\r\nb\r\n", QIODevice::ReadOnly | QIODevice::Text, "a|b|"},
        {"a final carriage return", "a\rb\r", QIODevice::ReadOnly | QIODevice::Text, "a|b|"},
        {"without text mode the bytes stay", "a\rb\r\n", QIODevice::ReadOnly, "a\rb\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadLines(c.bytes, c.mode), QString::fromLatin1(c.read));
    }
}

TEST(QxFile, ACarriageReturnAtTheEndOfABlockLooksAtTheNextByte)
{
    const QString path = testenv::NewFolder(QStringLiteral("qxblock")) + QStringLiteral("/f.txt");
    {
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("ab\r\ncd\ref");
    }
    QxFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text | QIODevice::Unbuffered));
    QByteArray all;
    char byte;
    // One byte at a time: every carriage return is the last byte of its block.
    while (file.getChar(&byte))
        all += byte;
    EXPECT_EQ(all, QByteArray("ab\ncd\nef"));
}

TEST(LazySettings, MadeOnFirstUseAndKept)
{
    LazySettings holder;
    EXPECT_FALSE(holder.IsMade());
    QSettings* first = holder.settings();
    EXPECT_EQ(holder.settings(), first);
    EXPECT_EQ(first->scope(), QSettings::UserScope);
    EXPECT_EQ(first->applicationName(), QCoreApplication::applicationName());
}

} // namespace
