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
#include <memory>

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

// A tree of named rows whose rows move between parents, as a model for the proxy's moves.
class MovingTree : public QAbstractItemModel {
public:
    struct Node {
        QString name;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        int row() const
        {
            for (size_t i = 0; parent && i < parent->children.size(); ++i)
                if (parent->children[i].get() == this)
                    return int(i);
            return 0;
        }
    };

    // Root rows "A", "B", ... each with the children "A0", "A1", ... as counts say.
    explicit MovingTree(const std::vector<int>& counts)
    {
        char letter = 'A';
        for (int count : counts) {
            Node* top = Add(&m_root, QString(QLatin1Char(letter)));
            for (int i = 0; i < count; ++i)
                Add(top, QStringLiteral("%1%2").arg(QLatin1Char(letter)).arg(i));
            ++letter;
        }
    }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        const Node* p = NodeOf(parent);
        if (row < 0 || column != 0 || row >= int(p->children.size()))
            return QModelIndex();
        return createIndex(row, column, p->children[size_t(row)].get());
    }
    QModelIndex parent(const QModelIndex& child) const override
    {
        if (!child.isValid())
            return QModelIndex();
        Node* p = NodeOf(child)->parent;
        return p == &m_root ? QModelIndex() : createIndex(p->row(), 0, p);
    }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return int(NodeOf(parent)->children.size());
    }
    int columnCount(const QModelIndex& = QModelIndex()) const override { return 1; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return index.isValid() && role == Qt::DisplayRole ? QVariant(NodeOf(index)->name) : QVariant();
    }
    bool moveRows(const QModelIndex& from, int first, int count, const QModelIndex& to, int before) override
    {
        if (!beginMoveRows(from, first, first + count - 1, to, before))
            return false;
        Node* source = NodeOf(from);
        Node* target = NodeOf(to);
        std::vector<std::unique_ptr<Node>> taken;
        for (int i = 0; i < count; ++i) {
            taken.push_back(std::move(source->children[size_t(first)]));
            source->children.erase(source->children.begin() + first);
        }
        int at = source == target && before > first ? before - count : before;
        for (auto& node : taken) {
            node->parent = target;
            target->children.insert(target->children.begin() + at++, std::move(node));
        }
        endMoveRows();
        return true;
    }

private:
    Node* Add(Node* parent, const QString& name)
    {
        auto node = std::make_unique<Node>();
        node->name = name;
        node->parent = parent;
        parent->children.push_back(std::move(node));
        return parent->children.back().get();
    }
    Node* NodeOf(const QModelIndex& index) const
    {
        return index.isValid() ? static_cast<Node*>(index.internalPointer()) : const_cast<Node*>(&m_root);
    }

    Node m_root;
};

// The whole tree as text: "A(A0,A1),B".
QString Outline(const QAbstractItemModel& model, const QModelIndex& parent = QModelIndex())
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(parent); ++r) {
        const QModelIndex index = model.index(r, 0, parent);
        QString text = index.data().toString();
        if (model.rowCount(index) > 0)
            text += QLatin1Char('(') + Outline(model, index) + QLatin1Char(')');
        rows << text;
    }
    return rows.join(QLatin1Char(','));
}

TEST(QxProxyModel, RowsMoveBetweenParentsAndAncestorsThatShift)
{
    struct Move {
        const char* name;
        std::vector<int> counts;
        std::vector<int> fromPath; // root rows down to the parent; empty for the root
        int first, count;
        std::vector<int> toPath;
        int before;
        const char* outline;
        const char* followed; // a proxy row taken before the move that must follow its item
        std::vector<int> followedPath;
    };
    const Move moves[] = {
        {"rows 2 to 4 of one parent before row 0 of another", {6, 3}, {0}, 2, 3, {1}, 0,
         "A(A0,A1,A5),B(A2,A3,A4,B0,B1,B2)", "A3", {0, 3}},
        {"children of root row 3 to the root before row 0", {1, 0, 0, 2}, {3}, 0, 2, {}, 0,
         "D0,D1,A(A0),B,C,D", "D1", {3, 1}},
        {"root rows 0 and 1 into a later sibling", {1, 0, 0, 2}, {}, 0, 2, {3}, 1,
         "C,D(D0,A(A0),B,D1)", "A0", {0, 0}},
        {"a child to the end of its own parent's later sibling", {3, 0, 1}, {0}, 1, 1, {2}, 1,
         "A(A0,A2),B,C(C0,A1)", "A1", {0, 1}},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.name);
        MovingTree source(m.counts);
        QxBasicProxyModel proxy;
        proxy.setSourceModel(&source);
        auto at = [](const QAbstractItemModel& model, const std::vector<int>& path) {
            QModelIndex index;
            for (int row : path)
                index = model.index(row, 0, index);
            return index;
        };
        const QPersistentModelIndex followed(at(proxy, m.followedPath));
        ASSERT_EQ(followed.data().toString(), QString::fromLatin1(m.followed));
        ASSERT_TRUE(source.moveRows(at(source, m.fromPath), m.first, m.count, at(source, m.toPath), m.before));
        ASSERT_EQ(Outline(source), QString::fromLatin1(m.outline)) << "the test model moved as meant";
        EXPECT_EQ(Outline(proxy), Outline(source));
        EXPECT_EQ(followed.data().toString(), QString::fromLatin1(m.followed)) << "a persistent index follows its row";
        EXPECT_EQ(proxy.mapToSource(followed).data().toString(), QString::fromLatin1(m.followed));
    }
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
