// A job file's design library through the document and the real job-file back end: the program's
// template folders, the job's own "#templates" folder beside it, and a workspace's folders.
#include "core/pathssettings.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "document/designlibrary.h"
#include "document/designlookup.h"
#include "document/jobfileproperties.h"
#include "document/thedocument.h"
#include "document/workspaces.h"
#include "tests/design/designtestutil.h"

#include <QDir>
#include <QFileInfo>

using namespace designtest;

namespace {

// Handed to each CTheDocument made below, so all three tests go through the same kind of back end.
constexpr int kJobFile = 2;

// Picks the workspace for a new job and gives the properties sheet a new workspace code.
class WorkspaceUi : public UserInterface {
public:
    // Code handed back when a new job asks for its workspace. Set it before NewDocument.
    QString code;
    // Read only when EditProperties runs, so a test can set it after the job has been made.
    QString newWorkspace;
    bool ChooseWorkspace(const CWorkspaces&, QString& chosen, QWidget*) override
    {
        // The list offered is ignored: whatever the test put in code counts as the user's choice,
        // and true means the dialog was accepted.
        chosen = code;
        return true;
    }
    bool EditJobProperties(JobFileProperties& properties, QWidget*) override
    {
        // Only the workspace changes; the other properties go back as they came in.
        properties.workspace = newWorkspace;
        return true;
    }
};

// Sets up what a design library needs around a document: the engine, the library hook, the folder
// watch and a path list with one program folder. The path settings and the workspaces outlive a
// single test, so TearDown has to put back whatever SetUp or a test body changed.
class JobDesignLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterEngine();
        InstallDesignLibrary();
        CDesigns::StartWatching();
        m_root = testenv::NewFolder(QStringLiteral("joblibrary"));
        m_options = m_root + QStringLiteral("/options");
        // The folder is only named at this point. Save creates it along with the first template
        // put in it.
        SetPathsList(PathsList::Designs, {m_options});
    }
    void TearDown() override
    {
        // Stopped before the settings are reset, the reverse of SetUp, where the watch starts
        // before the path list is set.
        CDesigns::StopWatching();
        // The workspace test leaves two workspaces behind and Enabled switched on. Both are
        // global, so the next test would otherwise start with them.
        CWorkspaces::Get().Clear();
        CWorkspaces::Get().Enabled = false;
        ResetPathSettings();
    }
    // Saves a blank template of the given kind, making its folder first. The extension must suit
    // the kind: 0 goes with .plt, 1 with .pit and 4 with .pgt. A failed ASSERT leaves only this
    // helper, and the calling test runs on without the file.
    void Save(const QString& path, int kind)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    }
    void SaveKeyed(const QString& path, int kind, const QString& key)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
        // Set before saving, because the library reads the key from the file. An empty key leaves
        // the design to be found by its name.
        t->Key = key;
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    }
    QString m_root;
    QString m_options;
};

TEST_F(JobDesignLibraryTest, JobFileSeesTheTemplateFoldersAndItsOwnTemplates)
{
    Save(m_options + QStringLiteral("/Portrait.plt"), 0);
    // Lies one folder down, yet is expected below under its bare name: the sets take in
    // sub-folders and drop the folder from the name.
    Save(m_options + QStringLiteral("/groups/Class.pgt"), 4);
    const QString job = m_root + QStringLiteral("/Smith.qwf");
    {
        // The inner block destroys the first document before the same job file is opened again.
        CTheDocument doc(kJobFile);
        ASSERT_TRUE(doc.NewDocument(job, 0, JobAttributes(), true));
        CDesigns* designs = doc.GetDesigns();
        ASSERT_NE(designs, nullptr);
        // The const and non-const getters must hand out the same object, or a change made through
        // one would not show through the other.
        EXPECT_EQ(designs, static_cast<const CTheDocument&>(doc).GetDesigns()) << "one library per back end";
        EXPECT_EQ(designs->GetSourceKind(), CDesigns::SourceFolders);
        EXPECT_TRUE(designs->GetPackLayoutSet().Contains(QStringLiteral("portrait")));
        EXPECT_TRUE(designs->GetGroupSet().Contains(QStringLiteral("CLASS")));
        // A design is filed by its kind: the pack layout Portrait must not turn up among the
        // groups.
        EXPECT_FALSE(designs->GetGroupSet().Contains(QStringLiteral("Portrait")));
        // The job has to be on disk, since the rest of the test opens it twice.
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
    }

    // Opened for work, the job also files what its own folder holds, Smith#templates.
    Save(m_root + QStringLiteral("/Smith#templates/Own.plt"), 0);
    CTheDocument doc(kJobFile);
    ASSERT_TRUE(doc.OpenDocument(job, OpenToWork));
    CDesigns* designs = doc.GetDesigns();
    ASSERT_NE(designs, nullptr);
    EXPECT_TRUE(designs->GetPackLayoutSet().Contains(QStringLiteral("Own")));
    EXPECT_TRUE(designs->GetPackLayoutSet().Contains(QStringLiteral("Portrait")));
    // Compared as an absolute path, the form in which the library lists its folders.
    EXPECT_TRUE(designs->GetFolders().contains(QDir(m_root + QStringLiteral("/Smith#templates")).absolutePath()));
    ASSERT_TRUE(doc.CloseDocument());

    // Opened as a source, it is not pointed at any folder.
    CTheDocument source(kJobFile);
    ASSERT_TRUE(source.OpenDocument(job, OpenAsSource));
    // The library object exists even for a source; it is merely empty, so callers get a pointer
    // and a count of 0.
    ASSERT_NE(source.GetDesigns(), nullptr);
    EXPECT_EQ(source.GetDesigns()->GetSourceKind(), CDesigns::SourceNone);
    EXPECT_EQ(source.GetDesigns()->GetPackLayoutSet().GetCount(), 0);
}

// Each saved design covers one rule of the lookup: keys ignore case, a key takes the place of the
// name, only the root folder counts, and layouts and plates are looked up apart.
TEST_F(JobDesignLibraryTest, TheDesignLookupResolvesTheRootLayoutsAndPlatesByKeyOrName)
{
    SaveKeyed(m_options + QStringLiteral("/Portrait.plt"), 0, QStringLiteral("P810"));
    SaveKeyed(m_options + QStringLiteral("/Wallet.plt"), 0, QString());
    SaveKeyed(m_options + QStringLiteral("/Sports.plt"), 0, QStringLiteral("TWIN"));
    // Differs from the key of Sports only in case. As keys are compared without case, the two
    // clash and neither is returned.
    SaveKeyed(m_options + QStringLiteral("/Dance.plt"), 0, QStringLiteral("twin"));
    SaveKeyed(m_options + QStringLiteral("/school/Class.plt"), 0, QStringLiteral("CL"));
    SaveKeyed(m_options + QStringLiteral("/Name.pit"), 1, QStringLiteral("NM"));
    SaveKeyed(m_options + QStringLiteral("/Plain.pit"), 1, QString());
    CTheDocument doc(kJobFile);
    ASSERT_TRUE(doc.NewDocument(m_root + QStringLiteral("/Lookup.qwf"), 0, JobAttributes(), true));
    const DesignLookup lookup = doc.GetDesignLookup();
    struct Case {
        const char* name;
        // Filled while the table is built, so the lookups have all run before the loop compares
        // them. An expected QString() stands for "not found".
        QString found;
        QString expected;
    } cases[] = {
        {"a layout by its key, in another case", lookup.FindLayout(QStringLiteral("p810")), QStringLiteral("Portrait")},
        {"a layout without a key by its name", lookup.FindLayout(QStringLiteral("WALLET")), QStringLiteral("Wallet")},
        {"a layout with a key is not found by its name", lookup.FindLayout(QStringLiteral("Portrait")), QString()},
        {"a layout of a sub-folder is not looked up", lookup.FindLayout(QStringLiteral("CL")), QString()},
        {"a key two layouts share resolves to none", lookup.FindLayout(QStringLiteral("Twin")), QString()},
        {"a plate by its key", lookup.FindPlate(QStringLiteral("nm")), QStringLiteral("Name")},
        {"a plate by its name", lookup.FindPlate(QStringLiteral("plain")), QStringLiteral("Plain")},
        {"a layout is no plate", lookup.FindPlate(QStringLiteral("P810")), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.found, c.expected);
    }
    QStringList both;
    // The optional list receives the names of all the layouts that share the key, though the
    // result itself is empty.
    lookup.FindLayout(QStringLiteral("TWIN"), &both);
    // Sorted first, so the check does not depend on the order in which the folder was read.
    both.sort();
    EXPECT_EQ(both, (QStringList{QStringLiteral("Dance"), QStringLiteral("Sports")}));
    ASSERT_TRUE(doc.CloseDocument());
}

TEST_F(JobDesignLibraryTest, WorkspaceTemplatesReplaceTheProgramFolders)
{
    Save(m_options + QStringLiteral("/Portrait.plt"), 0);
    const QString first = m_root + QStringLiteral("/ws one");
    const QString second = m_root + QStringLiteral("/ws two");
    Save(first + QStringLiteral("/School.plt"), 0);
    Save(second + QStringLiteral("/Sports.pgt"), 4);
    Workspace own;
    own.code = QStringLiteral("SCHOOL");
    // The flags name the defaults this workspace keeps. Templates are not among them, so its own
    // folder list is used instead of the program's.
    own.flags = Workspace::DefaultAspectRatios | Workspace::DefaultDetails;
    // Two folders separated by a tab, the first in quotes and the second bare with blanks around
    // it. Both paths contain a space, so a space must not split an entry, while quotes and outer
    // blanks must be dropped.
    own.templates = QStringLiteral("\"%1\"\t %2 ").arg(first, second);
    Workspace plain;
    plain.code = QStringLiteral("PLAIN");
    CWorkspaces::Get().Add(own);
    CWorkspaces::Get().Add(plain);
    // Must be on before NewDocument, which is where the workspace is chosen.
    CWorkspaces::Get().Enabled = true;

    WorkspaceUi ui;
    ui.code = QStringLiteral("SCHOOL");
    // Declared after ui, so it is destroyed first and the scope ends while the object it points to
    // still exists.
    ScopedUserInterface scoped(&ui);
    CTheDocument doc(kJobFile);
    ASSERT_TRUE(doc.NewDocument(m_root + QStringLiteral("/Jones.qwf"), 0, JobAttributes(), true));
    // The pointer is kept across EditProperties below: changing the workspace refills the same
    // library and does not replace it.
    CDesigns* designs = doc.GetDesigns();
    ASSERT_NE(designs, nullptr);
    EXPECT_EQ(designs->GetSourceKind(), CDesigns::SourceWorkspace);
    EXPECT_TRUE(designs->GetPackLayoutSet().Contains(QStringLiteral("School")));
    EXPECT_TRUE(designs->GetGroupSet().Contains(QStringLiteral("Sports")));
    EXPECT_FALSE(designs->GetPackLayoutSet().Contains(QStringLiteral("Portrait")));

    // A workspace that keeps the default templates gives the program's folders back.
    ui.newWorkspace = QStringLiteral("plain");
    // The sheet returns "plain" for a workspace stored as "PLAIN", so codes too are matched
    // without case.
    ASSERT_TRUE(doc.EditProperties(nullptr));
    EXPECT_EQ(designs->GetSourceKind(), CDesigns::SourceFolders);
    EXPECT_TRUE(designs->GetPackLayoutSet().Contains(QStringLiteral("Portrait")));
    EXPECT_FALSE(designs->GetPackLayoutSet().Contains(QStringLiteral("School")));
    ASSERT_TRUE(doc.CloseDocument());
}

} // namespace
