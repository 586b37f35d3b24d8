// CDesignSet: names without case, filing again, the queries of missing names, folder chains,
// iteration and copies of compositions.
#include "design/designfile.h"
#include "design/designkinds.h"
#include "design/designset.h"
#include "tests/design/designtestutil.h"
#include "tests/support/thrownhr.h"

using namespace designtest;

namespace {

// Fixes the four texts that no test here looks at, so calls show only what matters. A mode of 1
// makes IsComponent true in the tests below, and 0 makes it false.
void File(CDesignSet& set, const char* name, const QString& path, const char* folder, const char* description, const char* key = "",
          int mode = 0)
{
    set.Insert(QString::fromLatin1(name), DesignSource::File(path), QString::fromLatin1(folder), QString::fromLatin1(description),
               QString::fromLatin1(key), QStringLiteral("P"), QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("D"), mode);
}

class DesignSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterEngine();
        m_folder = testenv::NewFolder(QStringLiteral("sets"));
    }
    // Writes a real template of kind 0, needed wherever a test opens the design and does not just
    // read its filed data.
    QString Saved(const QString& name, const QString& description)
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        t->Description = description;
        const QString path = m_folder + QLatin1Char('/') + name;
        EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        return path;
    }
    QString m_folder;
};

TEST_F(DesignSets, NamesWithoutCaseAndFilingAgain)
{
    CDesignSet set;
    const QString first = Saved(QStringLiteral("a.plt"), QStringLiteral("First"));
    const QString second = Saved(QStringLiteral("a2.plt"), QStringLiteral("Second"));
    File(set, "Alpha", first, "", "First", "K", 1);
    EXPECT_TRUE(set.Contains(QStringLiteral("ALPHA")));
    // The first call opens the design; the next one, spelled differently, must return the same
    // object.
    std::shared_ptr<CDesign> d1 = set.GetDesign(QStringLiteral("alpha"));
    EXPECT_EQ(set.GetDesign(QStringLiteral("Alpha")), d1);
    EXPECT_TRUE(set.IsComponent(QStringLiteral("alpha")));
    // Filing a known name again updates the entry only in part. Source and folder stay as first
    // filed, so the path is still a2.plt's predecessor a.plt and the folder is empty, while
    // description, key and mode become "Again", "K2" and 0.
    File(set, "ALPHA", second, "sub", "Again", "K2", 0);
    EXPECT_EQ(set.GetCount(), 1);
    EXPECT_EQ(set.GetSourceText(QStringLiteral("alpha")), first);
    EXPECT_EQ(set.GetDesignPath(QStringLiteral("alpha")), first);
    EXPECT_EQ(set.GetFolder(QStringLiteral("alpha")), QString());
    EXPECT_EQ(set.GetDescription(QStringLiteral("alpha")), QStringLiteral("Again"));
    EXPECT_EQ(set.GetKey(QStringLiteral("alpha")), QStringLiteral("K2"));
    EXPECT_FALSE(set.IsComponent(QStringLiteral("alpha")));
    // Opened again, from the first source.
    std::shared_ptr<CDesign> d2 = set.GetDesign(QStringLiteral("alpha"));
    // d1 is still held, so its address cannot be reused. Different pointers therefore prove that
    // filing again dropped the opened design.
    EXPECT_NE(d2, d1);
    // Copies of compositions are new each time.
    ComPtr<IImage> i1 = set.GetImage(QStringLiteral("alpha"), false);
    // Both images are alive at once, so unequal pointers mean two separate objects.
    ComPtr<IImage> i2 = set.GetImage(QStringLiteral("alpha"), false);
    EXPECT_NE(i1.Get(), i2.Get());
    // The name is filed, so this is not the missing-name error: the request itself fails for this
    // template, with E_FAIL and not a null image.
    EXPECT_EQ(ThrownHr([&] { set.GetPreviewImage(QStringLiteral("alpha"), true, false); }), E_FAIL);
}

TEST_F(DesignSets, MissingNames)
{
    CDesignSet set;
    // Each entry calls one query on the same empty set. The name is there for the trace, which
    // tells which query failed.
    struct Case {
        const char* name;
        std::function<void()> call;
    } raising[] = {
        {"GetDesign", [&] { set.GetDesign(QStringLiteral("x")); }},
        {"GetDescription", [&] { set.GetDescription(QStringLiteral("x")); }},
        {"GetEntryText", [&] { set.GetEntryText(QStringLiteral("x")); }},
        {"GetDesignPath", [&] { set.GetDesignPath(QStringLiteral("x")); }},
        {"IsLayoutCombo", [&] { set.IsLayoutCombo(QStringLiteral("x")); }},
        {"IsMultiLayout", [&] { set.IsMultiLayout(QStringLiteral("x")); }},
        {"GetCutMarks", [&] { set.GetCutMarks(QStringLiteral("x")); }},
    };
    for (const Case& c : raising) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ThrownHr(c.call), E_INVALIDARG);
    }
    // An empty name is not treated as a missing one: these two queries raise for "x" but answer
    // false here.
    EXPECT_FALSE(set.IsLayoutCombo(QString()));
    EXPECT_FALSE(set.IsMultiLayout(QString()));
    // Unlike the queries in the table, these two answer false for a name that is not filed.
    EXPECT_FALSE(set.IsComponent(QStringLiteral("x")));
    EXPECT_FALSE(set.IsLegacyPack(QStringLiteral("x")));
    EXPECT_EQ(ThrownHr([&] { set.Begin(2); }), E_INVALIDARG);
    // A default iterator stands on no entry, which gives E_HANDLE and not the E_INVALIDARG of a
    // bad argument.
    EXPECT_EQ(ThrownHr([&] { set.GetName(CDesignSet::Iterator()); }), E_HANDLE);
}

TEST_F(DesignSets, FolderChainsIterationAndFolders)
{
    CDesignSet set;
    // These paths are only filed, since the test opens no design. The folders "a/b" and "A" differ
    // in case on purpose, to show that the chain ignores it.
    File(set, "Root1", QStringLiteral("/r1"), "", "Zeta", "KEY");
    File(set, "Root2", QStringLiteral("/r2"), "", "alpha");
    File(set, "Key", QStringLiteral("/r3"), "", "Mid");
    File(set, "Deep", QStringLiteral("/d"), "a/b", "Beta", "DK");
    File(set, "Mid", QStringLiteral("/m"), "A", "Gamma");
    // The result maps an entry's key, or its name when it has no key, to its name. Lookups ignore
    // case.
    const auto root = set.GetNamesInFolderChain(QString());
    // "Key" has no Key of its own, and Root1 already uses its name as a key: it is left out.
    ASSERT_EQ(root.size(), 2u);
    EXPECT_EQ(root.count(QStringLiteral("key")), 1u);
    EXPECT_EQ(root.find(QStringLiteral("KEY"))->second, QStringLiteral("Root1"));
    EXPECT_EQ(root.count(QStringLiteral("Root2")), 1u);
    // The chain for "a/b" takes in the folder itself, its parent "A" and the root: DK, Mid and the
    // two root names make 4.
    const auto deep = set.GetNamesInFolderChain(QStringLiteral("a/b"));
    EXPECT_EQ(deep.size(), 4u);
    EXPECT_EQ(deep.count(QStringLiteral("Mid")), 1u);
    EXPECT_EQ(deep.find(QStringLiteral("dk"))->second, QStringLiteral("Deep"));

    QStringList byDescription;
    // Begin(1) goes by description without case: alpha, Beta, Gamma, Mid, Zeta. Comparing with
    // case would put "alpha" last.
    for (CDesignSet::Iterator it = set.Begin(1); it; it = set.Next(it))
        byDescription << set.GetName(it);
    EXPECT_EQ(byDescription, (QStringList{"Root2", "Deep", "Mid", "Key", "Root1"}));
    QStringList inA;
    // The walk stays in the folder found: Deep, in the sub-folder "a/b", is not reached.
    for (CDesignSet::Iterator it = set.FindFolder(QStringLiteral("a")); it; it = set.Next(it))
        inA << set.GetName(it);
    EXPECT_EQ(inA, QStringList{"Mid"});
    QStringList folders;
    // An empty string both starts the walk and ends it, so the root, whose name is empty, is not
    // listed.
    for (QString f = set.GetNextFolder(QString()); !f.isEmpty(); f = set.GetNextFolder(f))
        folders << f;
    EXPECT_EQ(folders, (QStringList{"A", "a/b"}));
}

} // namespace
