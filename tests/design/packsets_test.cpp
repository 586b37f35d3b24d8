// The job file's pack sets through the document and the real job-file back end: kept in the
// workstation's profile, shared by every job file, loaded once, written only by the pack sets
// dialog; a damaged value is reported, keeps what read before the damage and is not written back
// unless the user says so.
#include "core/archivememory.h"
#include "core/events.h"
#include "core/pathssettings.h"
#include "design/designs.h"
#include "design/designfile.h"
#include "design/designtemplate.h"
#include "design/packs.h"
#include "document/jobfileevents.h"
#include "document/thedocument.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "tests/design/designtestutil.h"

#include <QDir>
#include <QFileInfo>

using namespace designtest;

namespace {

constexpr int kJobFilePacksets = 2;

struct PacksSinkPacksets : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (dynamic_cast<PacksChangeEvent*>(event))
            ++changes;
    }
    int changes = 0;
};

QByteArray Stored()
{
    QByteArray bytes;
    GetProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), &bytes);
    return bytes;
}

// Builds the expected bytes with the same writer that the document uses, so comparing with
// Stored() shows which sets were stored, not whether the format is right. PackSetsRecordRoundTrip
// checks the format.
QByteArray RecordPacksets(std::initializer_list<CPacks::CSet> sets)
{
    CPacks packs;
    for (const CPacks::CSet& set : sets)
        packs.AddSet(set);
    ArchiveMemory archive(4000);
    WriteArchivePacks(archive, packs);
    return QByteArray(reinterpret_cast<const char*>(archive.Buffer()), int(archive.Length()));
}

// Without a layout the set has no entries. Equal arguments give equal sets, which the byte
// comparisons rely on.
CPacks::CSet SetPacksets(const char* key, const char* description, const char* layout = nullptr)
{
    CPacks::CSet set;
    set.key = QString::fromLatin1(key);
    set.description = QString::fromLatin1(description);
    if (layout)
        set.AddEntry(QString::fromLatin1(layout), QStringLiteral("pack"), QStringLiteral("K"));
    return set;
}

// The dialog's stand-in: appends a set and answers OK, or changes the copy and answers Cancel.
bool g_acceptPacksets = true;
// The set is added before either answer, so Cancel is tested with a copy that really changed.
// Every call adds the same key again, and repeated edits pile up as separate sets.
bool EditRunnerPacksets(CPacks& packs, QWidget*)
{
    packs.AddSet(SetPacksets("NEW", "Added", "Portrait"));
    return g_acceptPacksets;
}

class JobFilePackSets : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterEngine();
        InstallDesignLibrary();
        CDesigns::StartWatching();
        m_root = testenv::NewFolder(QStringLiteral("packsets"));
        // The folder and its template must exist before a job is made, as the job's library comes
        // from this path list.
        SetPathsList(PathsList::Designs, {m_root + QStringLiteral("/templates")});
        QDir().mkpath(m_root + QStringLiteral("/templates"));
        std::shared_ptr<CDesignTemplate> layout = NewTemplate(0, false);
        ASSERT_TRUE(layout->SaveAsSource(DesignSource::File(m_root + QStringLiteral("/templates/Portrait.plt"))));
        // An empty value counts as nothing stored. The profile outlives a test, so without this
        // the sets of one test would be read by the next.
        WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), QByteArray());
        g_acceptPacksets = true;
        SetPacksDialogRunner(EditRunnerPacksets);
    }
    void TearDown() override
    {
        SetPacksDialogRunner(nullptr);
        CDesigns::StopWatching();
        ResetPathSettings();
    }
    std::unique_ptr<CTheDocument> NewJob(const char* name)
    {
        auto doc = std::make_unique<CTheDocument>(kJobFilePacksets);
        EXPECT_TRUE(doc->NewDocument(m_root + QLatin1Char('/') + QLatin1String(name), 0, JobAttributes(), true));
        // Saved at once so that the job starts out unmodified; the IsModified checks after Cancel
        // and OK depend on it.
        EXPECT_TRUE(doc->SaveDocument());
        return doc;
    }
    // The first call on a document loads the profile value and is therefore also where damage is
    // reported.
    static CPacks Packs(CTheDocument& doc)
    {
        CPacks packs;
        doc.GetPackSets(packs);
        return packs;
    }
    static QStringList Descriptions(const CPacks& packs)
    {
        QStringList texts;
        for (int i = 0; i < packs.GetSetCount(); ++i)
            texts << packs.GetSet(i).description;
        return texts;
    }

    QString m_root;
    QStringList m_messages;
    UINT m_answer = IDYES;
    // Declared after m_messages and m_answer, so both exist before the responder and outlast it.
    // m_answer is read at each message box, which lets a test change its answer midway.
    ScopedMessageBoxResponder m_responder{[this](const QString&, const QString& text, UINT) {
        m_messages << text;
        return int(m_answer);
    }};
};

TEST_F(JobFilePackSets, WithoutAStoredValueAJobHasDefinitionsButNoSets)
{
    auto doc = NewJob("Empty.qwf");
    const CPacks packs = Packs(*doc);
    EXPECT_TRUE(packs.SharesBodyWith(doc->GetDesigns()->GetPacks())) << "a copy of the job's library's definitions";
    EXPECT_EQ(packs.GetDesigns(), doc->GetDesigns());
    EXPECT_EQ(packs.GetSetCount(), 0);
    EXPECT_EQ(packs.GetLayoutCount(), 1);
    EXPECT_TRUE(doc->HasPackSet(QStringLiteral("portrait"))) << "a pack layout of the template folder";
    // The same lookup gives the layout's key.
    const CPacks& library = doc->GetDesigns()->GetPacks();
    // Filled with a marker, because a failed lookup must leave the caller's key as it was.
    QString key = QStringLiteral("untouched");
    ASSERT_TRUE(doc->FindPackSet(QStringLiteral("PORTRAIT"), key));
    EXPECT_EQ(key, library.GetLayout(CPacks::Key(-1, QStringLiteral("portrait"))).key);
    key = QStringLiteral("untouched");
    EXPECT_FALSE(doc->FindPackSet(QStringLiteral("nosuch"), key));
    EXPECT_EQ(key, QStringLiteral("untouched"));
    EXPECT_FALSE(doc->HasPackSet(QString()));
    EXPECT_TRUE(doc->IsValidPlateKey(QString()));
    EXPECT_FALSE(doc->IsValidPlateKey(QStringLiteral("Portrait"))) << "a pack layout is no plate";
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(JobFilePackSets, OkStoresTheSetsForTheNextJobAndCancelChangesNothing)
{
    // Must be written before the job first asks for its sets, since a document loads them only
    // once.
    WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), RecordPacksets({SetPacksets("S1", "Spring", "Portrait")}));
    auto first = NewJob("First.qwf");
    EXPECT_EQ(Descriptions(Packs(*first)), QStringList({"Spring"}));
    PacksSinkPacksets sink;
    first->Advise(&sink);

    g_acceptPacksets = false;
    EXPECT_FALSE(first->EditPackSets(nullptr));
    EXPECT_EQ(sink.changes, 0);
    // Cancel must not mark the job as changed either.
    EXPECT_FALSE(first->IsModified());
    EXPECT_EQ(Descriptions(Packs(*first)), QStringList({"Spring"})) << "Cancel keeps the sets";
    EXPECT_EQ(Stored(), RecordPacksets({SetPacksets("S1", "Spring", "Portrait")}));

    g_acceptPacksets = true;
    EXPECT_TRUE(first->EditPackSets(nullptr));
    EXPECT_EQ(sink.changes, 1);
    // OK marks the job as modified, although the sets themselves go to the profile and not into
    // the job file.
    EXPECT_TRUE(first->IsModified());
    EXPECT_EQ(Descriptions(Packs(*first)), QStringList({"Spring", "Added"}));
    // The profile holds the new list as soon as the edit returns, with no SaveDocument in between.
    EXPECT_EQ(Stored(), RecordPacksets({SetPacksets("S1", "Spring", "Portrait"), SetPacksets("NEW", "Added", "Portrait")}));
    first->Unadvise(&sink);

    // Stored afresh, not read again: the next job file reads what the first one stored.
    auto second = NewJob("Second.qwf");
    EXPECT_EQ(Descriptions(Packs(*second)), QStringList({"Spring", "Added"}));
    EXPECT_EQ(Packs(*second).GetSet(1).GetEntry(0).layout, QStringLiteral("Portrait"));
    EXPECT_TRUE(m_messages.isEmpty());
}

TEST_F(JobFilePackSets, ADamagedValueIsReportedKeepsTheSetsBeforeTheDamageAndIsNotWrittenBackUnasked)
{
    QByteArray damaged = RecordPacksets({SetPacksets("S1", "Spring", "Portrait"), SetPacksets("S2", "Fall", "Portrait")});
    // The last six bytes belong to the second set, so S1 can still be read whole and S2 breaks
    // off.
    damaged.chop(6);
    WriteProfileBinary(QStringLiteral("General"), QStringLiteral("Packs"), damaged);
    auto doc = NewJob("Damaged.qwf");
    EXPECT_EQ(Descriptions(Packs(*doc)), QStringList({"Spring"}));
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages[0].contains(QStringLiteral("General\\Packs"))) << m_messages[0].toStdString();
    EXPECT_EQ(Descriptions(Packs(*doc)), QStringList({"Spring"})) << "loaded once, reported once";
    EXPECT_EQ(m_messages.size(), 1);

    // The user keeps the stored value: the edit stays in memory only, and those who show the sets
    // are told of it all the same.
    PacksSinkPacksets sink;
    doc->Advise(&sink);
    m_answer = IDNO;
    // Answering No refuses only the write: the edit still counts as accepted and returns true. The
    // second message is the question itself.
    EXPECT_TRUE(doc->EditPackSets(nullptr));
    EXPECT_EQ(m_messages.size(), 2);
    EXPECT_EQ(Stored(), damaged);
    EXPECT_EQ(Descriptions(Packs(*doc)), QStringList({"Spring", "Added"}));
    EXPECT_EQ(sink.changes, 1);
    doc->Unadvise(&sink);
    // The user replaces it: the sets of the dialog are stored.
    m_answer = IDYES;
    // The question comes again, because the No above settled nothing for later edits.
    EXPECT_TRUE(doc->EditPackSets(nullptr));
    EXPECT_EQ(m_messages.size(), 3);
    // "Added" appears twice: once from the edit that was kept in memory only, and once from this
    // one. The first is stored now along with the second.
    EXPECT_EQ(Stored(), RecordPacksets({SetPacksets("S1", "Spring", "Portrait"), SetPacksets("NEW", "Added", "Portrait"), SetPacksets("NEW", "Added", "Portrait")}));
    // Once replaced, further edits are stored without asking.
    EXPECT_TRUE(doc->EditPackSets(nullptr));
    // Still three messages: the Yes holds for the edits that follow.
    EXPECT_EQ(m_messages.size(), 3);
}

} // namespace
