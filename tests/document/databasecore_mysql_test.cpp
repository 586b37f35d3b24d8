// The database back end's event sink (scanned keys, idle passes), the change poll between two
// workstations, the job's colour spaces and a new job's defaults, on the private test server.
#include "tests/support/bothbackendstest.h"

#include "core/events.h"
#include "core/programevents.h"
#include "document/colormanagement.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/imageselectevent.h"
#include "document/objectselectevents.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "model/detailsvalues.h"
#include "platform/com/stream.h"
#include "platform/com/variant.h"
#include "platform/com/unknown.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include <lcms2.h>

namespace {

// Gives each test its own program event source, so a test plays the scanner or the idle loop by
// firing into m_programEvents. The process-wide colour settings are saved and put back around each
// test, and message box texts are collected instead of waiting for a user.
class DatabaseCore : public testenv::DatabaseJobTest {
protected:
    void SetUp() override
    {
        DatabaseJobTest::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // asked for here before any global is replaced.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The swap comes before the test body makes a document, because a back end has to register
        // with this source for the fired events to reach it. The former source is kept for
        // TearDown.
        m_previousSource = SetProgramEventSource(&m_programEvents);
        m_previousColour = ColorManagement();
        // Each box is answered with OK and only its text is kept, in order, so a test can compare
        // m_boxes with the exact messages it expects, or check that it stayed empty.
        m_responder = std::make_unique<ScopedMessageBoxResponder>([this](const QString&, const QString& text, UINT) {
            m_boxes << text;
            return IDOK;
        });
    }
    void TearDown() override
    {
        // The responder's lambda captures the fixture, so it is taken away first, while m_boxes
        // still exists.
        m_responder.reset();
        ColorManagement() = m_previousColour;
        SetProgramEventSource(m_previousSource);
        DatabaseJobTest::TearDown();
    }
    // Runs one INSERT on the fixture's connection and returns the new row's id as text, ready for
    // CObjectID or for joining into further SQL. The last insert id belongs to the connection, so
    // the statement and the question must both go through m_db. Use it for one row at a time: for
    // several rows MySQL reports the id of the first.
    QString Insert(const QByteArray& sql)
    {
        m_db->Query(sql);
        return QString::number(m_db->GetLastInsertId());
    }

    EventSource m_programEvents;
    EventSource* m_previousSource = nullptr;
    ColorManagementSettings m_previousColour;
    QStringList m_boxes;
    std::unique_ptr<ScopedMessageBoxResponder> m_responder;
};

// The selections a document raises, as "item <id> <mode>", "image <id> <mode>" and
// "order <key> <mode>"; the selections of objects carry an empty list.
struct SelectionLog : EventSink {
    QStringList seen;
    void OnEvent(EventSource*, Event* event) override
    {
        // Builds one log entry, for example "item 12 2" for subject row 12 selected with mode 2.
        const auto with = [](const char* kind, const QString& id, int mode) {
            return QStringLiteral("%1 %2 %3").arg(QLatin1String(kind), id).arg(mode);
        };
        // The item and order events are tried inside this branch because both are also
        // ObjectSelectEvents. An object selection of some further class is logged as "other", so
        // it spoils the comparison instead of going unnoticed; events that are neither object nor
        // image selections are ignored.
        if (auto* selected = dynamic_cast<ObjectSelectEvent*>(event)) {
            EXPECT_TRUE(selected->GetIDs().isEmpty());
            if (dynamic_cast<ItemSelectEvent*>(event))
                seen << with("item", selected->GetID().Text(), selected->GetMode());
            else if (dynamic_cast<OrderSelectEvent*>(event))
                seen << with("order", selected->GetID().Text(), selected->GetMode());
            else
                seen << with("other", selected->GetID().Text(), selected->GetMode());
        } else if (auto* image = dynamic_cast<ImageSelectEvent*>(event)) {
            EXPECT_EQ(image->GetKind(), ImageSelectEvent::OneImage);
            seen << with("image", image->GetImage().Text(), image->GetMode());
        }
    }
};

// A writer that keeps the size of every piece it is handed and refuses the pieces from refuseFrom
// on; as a reader it gives source and keeps the room it was asked to fill each time.
class PieceWriter : public ComObject<IStream> {
public:
    std::vector<ULONG> pieces;
    // Counts accepted pieces from zero: 1 takes the first piece and refuses the second, while the
    // default refuses none.
    std::size_t refuseFrom = SIZE_MAX;
    QByteArray source;
    std::vector<ULONG> asked;

    // Hands out source from the current position. A short or empty read still returns S_OK, so the
    // caller can tell the end only by the count: with 0x40000 bytes of source, two requests for
    // 0x40000 give 0x40000 and then 0.
    HRESULT Read(void* buffer, ULONG size, ULONG* read) override
    {
        // Recorded before the size is cut to what is left, so asked shows the room offered and not
        // the bytes delivered.
        asked.push_back(size);
        const ULONG n = ULONG(std::min<qsizetype>(size, source.size() - m_at));
        std::memcpy(buffer, source.constData() + m_at, n);
        m_at += n;
        if (read)
            *read = n;
        return S_OK;
    }
    HRESULT Write(const void*, ULONG size, ULONG* written) override
    {
        // The count is cleared before the refusal, so a failed write reports no bytes taken.
        if (written)
            *written = 0;
        // A refused piece is not added to pieces, so the size stands still and later writes fail
        // too until the test clears the list or raises the limit.
        if (pieces.size() >= refuseFrom)
            return E_FAIL;
        pieces.push_back(size);
        if (written)
            *written = size;
        return S_OK;
    }
    // Seek, Stat and the other calls below that return E_NOTIMPL mean that a user of this stream
    // has to manage with plain sequential reads and writes and cannot ask for the length
    // beforehand.
    HRESULT Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT SetSize(ULARGE_INTEGER) override { return E_NOTIMPL; }
    HRESULT CopyTo(IStream*, ULARGE_INTEGER, ULARGE_INTEGER*, ULARGE_INTEGER*) override { return E_NOTIMPL; }
    HRESULT Commit(DWORD) override { return S_OK; }
    HRESULT Revert() override { return E_NOTIMPL; }
    HRESULT LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return E_NOTIMPL; }
    HRESULT Stat(STATSTG*, DWORD) override { return E_NOTIMPL; }
    HRESULT Clone(IStream**) override { return E_NOTIMPL; }

private:
    // Read position in source; it only moves forward, so one object serves a single pass.
    qsizetype m_at = 0;
};

// A profile LittleCMS makes (sRGB), padded behind its tags to size bytes.
QByteArray ProfileBytes(int size)
{
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    // LittleCMS is called twice: without a buffer it only reports the length needed, and the
    // second call fills the array made to that length.
    cmsUInt32Number length = 0;
    cmsSaveProfileToMem(srgb, nullptr, &length);
    QByteArray profile(int(length), '\0');
    cmsSaveProfileToMem(srgb, profile.data(), &length);
    cmsCloseProfile(srgb);
    // The padding follows the index, keeping the low byte of i * 7, so it is not one repeated
    // value: at i = 100 the product 700 gives 188. A size below the profile's own length adds
    // nothing and cuts nothing.
    for (int i = profile.size(); i < size; ++i)
        profile.append(char(i * 7));
    return profile;
}

// A key class of someone else's: the back end leaves it alone.
class OtherKeyEvent : public BCKeyEvent {
public:
    using BCKeyEvent::BCKeyEvent;
};

// Fires keys at the program source and compares the selections the document raises, including
// their order. Rows of a second job and a key shared by a subject and an image check the scope and
// the precedence of the lookup.
TEST_F(DatabaseCore, AScannedKeySelectsTheSubjectImageOrOrderOfTheOpenJob)
{
    DocumentPtr document = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Scans"), 0, {}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    const QByteArray job = QByteArray::number(back->GetOpenJobID());
    // The second job is never opened; its subject and its order exist only to show that a key is
    // looked up within the open job.
    const QByteArray other = QByteArray::number(
        Insert("INSERT INTO Jobs (JobKey,Name) VALUES ('OTHERJOB','Other')").toInt());
    const QString subject = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + job + ",'SUBJ0001')");
    const QString both = Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + job + ",'BOTHKEYS')");
    Insert("INSERT INTO Subjects (JobID,SubjectKey) VALUES (" + other + ",'SUBJELSE')");
    const QString first = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'IMAG0001')");
    const QString primary = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'IMAG0002')");
    Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'BOTHKEYS')");
    const QString loose = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'IMAG0003')");
    // The subject gets two matched images and only the second is primary. Scanning the subject
    // must therefore pick IMAG0002, although IMAG0001 was inserted earlier.
    m_db->Query("INSERT INTO ImageMatches (ImageID,SubjectID,IsPrimary) VALUES (" + first.toUtf8() + "," + subject.toUtf8()
                + ",0),(" + primary.toUtf8() + "," + subject.toUtf8() + ",1)");
    Insert("INSERT INTO Orders (JobID,OrderKey) VALUES (" + job + ",'ORDER001')");
    Insert("INSERT INTO Orders (JobID,OrderKey) VALUES (" + other + ",'ORDER002')");

    SelectionLog log;
    // The log listens to the document while the keys are fired at the program source, so an entry
    // proves the whole path from scan through back end to document event.
    document->Advise(&log);
    struct Case {
        const char* name;
        QString key;
        QStringList seen;
    };
    // The mode at the end of each entry depends on how the object was reached: a subject found by
    // its own key has mode 2, one found through its image has mode 3, and images have mode 1.
    // Orders are identified by their key and not by their row id.
    const Case cases[] = {
        {"a subject key: the subject as found, then its primary image", QStringLiteral("SUBJ0001"),
         {QStringLiteral("item %1 2").arg(subject), QStringLiteral("image %1 1").arg(primary)}},
        {"a matched image: the image, then the subject it is matched to", QStringLiteral("IMAG0001"),
         {QStringLiteral("image %1 1").arg(first), QStringLiteral("item %1 3").arg(subject)}},
        {"an unmatched image: only the image", QStringLiteral("IMAG0003"), {QStringLiteral("image %1 1").arg(loose)}},
        {"a subject key that is an image key too: the subject only", QStringLiteral("BOTHKEYS"),
         {QStringLiteral("item %1 2").arg(both)}},
        {"an order key", QStringLiteral("ORDER001"), {QStringLiteral("order ORDER001 2")}},
        {"another job's subject", QStringLiteral("SUBJELSE"), {}},
        {"another job's order", QStringLiteral("ORDER002"), {}},
        {"a key nobody has", QStringLiteral("NOTAKEY1"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.seen.clear();
        BCKeyEvent scanned(c.key);
        m_programEvents.FireEvent(&scanned);
        EXPECT_EQ(log.seen, c.seen);
    }
    log.seen.clear();
    // This key belongs to a subject of the open job and was accepted above, so silence here can
    // only come from the event's class. A dynamic_cast to BCKeyEvent would accept it as well.
    OtherKeyEvent derived(QStringLiteral("SUBJ0001"));
    m_programEvents.FireEvent(&derived);
    EXPECT_TRUE(log.seen.isEmpty()) << "only the exact key event class is taken";
    EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join(QLatin1Char('|')).toStdString();

    // Closed, the back end takes no scans; gone, it is no longer a listener.
    ASSERT_TRUE(document->CloseDocument());
    // The same key selected a subject while the job was open, which makes the empty log after
    // closing meaningful.
    BCKeyEvent scanned(QStringLiteral("SUBJ0001"));
    m_programEvents.FireEvent(&scanned);
    EXPECT_TRUE(log.seen.isEmpty());
    document->Unadvise(&log);
    // Counted after closing but before the document is destroyed: the closed back end is still
    // registered, and its destruction must remove exactly one sink.
    const std::size_t listening = m_programEvents.SinkCount();
    document.reset();
    EXPECT_EQ(m_programEvents.SinkCount(), listening - 1);
}

// Two back ends share one job over separate connections. The first makes the job, the test writes
// the rows another workstation would leave behind, and the second has to find them by polling and
// take them over on an idle event.
TEST_F(DatabaseCore, TheChangePollFindsAnotherWorkstationsImagesAndAnIdlePassAppliesThem)
{
    CTheDocumentSQL first(nullptr);
    ASSERT_TRUE(first.NewDocument(QStringLiteral("SQL:Polled job"), 0, {}, false));
    EXPECT_TRUE(first.IsChangePollRunning());
    const QByteArray job = QByteArray::number(first.GetOpenJobID());
    const QString replaced = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'POLL0001')");
    const QString cutOut = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'POLL0002')");
    const QString knocked = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'POLL0003')");
    const QString untouched = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'POLL0004')");

    auto connection = SecondConnection();
    CTheDocumentSQL second(nullptr, connection);
    ASSERT_TRUE(second.OpenDocument(first.GetPathName(), 0));
    EXPECT_TRUE(second.IsChangePollRunning());
    // Reading each key now puts the records into the second back end's cache. Without this step
    // the later reads could fetch fresh rows and would not show whether a change had been applied.
    for (const QString& image : {replaced, cutOut, knocked, untouched})
        EXPECT_FALSE(second.GetImageKey(CObjectID(image)).isEmpty());

    // The first workstation's picture replacement, cut-out and knockout, as their rows record them.
    m_db->Query("UPDATE Images SET ImageKey='POLL0011',ReplacedAt=NOW() WHERE ImageID=" + replaced.toUtf8());
    // The key is changed along with each kind of edit so that a reread can be seen from outside.
    // What marks this image as changed is the ImageAlphas row added next, just as the
    // ImageKnockouts row does for the third image.
    m_db->Query("UPDATE Images SET ImageKey='POLL0012' WHERE ImageID=" + cutOut.toUtf8());
    m_db->Query("INSERT INTO ImageAlphas (ImageID,JobID,CreatedAt) VALUES (" + cutOut.toUtf8() + "," + job + ",NOW())");
    m_db->Query("UPDATE Images SET ImageKey='POLL0013' WHERE ImageID=" + knocked.toUtf8());
    m_db->Query("INSERT INTO ImageKnockouts (ImageID,JobID,Updated) VALUES (" + knocked.toUtf8() + "," + job + ",NOW())");
    // A changed key without ReplacedAt, alpha row or knockout row gives the poll nothing to find,
    // so this image must keep its old cached key until a full refresh.
    m_db->Query("UPDATE Images SET ImageKey='POLL0014' WHERE ImageID=" + untouched.toUtf8());

    // Nothing is applied from the poll itself, only on the next idle pass.
    EXPECT_TRUE(second.PollChangedImages());
    // The poll has run, yet the old key is still returned: the found ids are only collected at
    // this stage.
    EXPECT_EQ(second.GetImageKey(CObjectID(replaced)), QStringLiteral("POLL0001"));
    IdleTimeEvent idle;
    m_programEvents.FireEvent(&idle);
    EXPECT_EQ(second.GetImageKey(CObjectID(replaced)), QStringLiteral("POLL0011"));
    EXPECT_EQ(second.GetImageKey(CObjectID(cutOut)), QStringLiteral("POLL0012"));
    EXPECT_EQ(second.GetImageKey(CObjectID(knocked)), QStringLiteral("POLL0013"));
    EXPECT_EQ(second.GetImageKey(CObjectID(untouched)), QStringLiteral("POLL0004")) << "its cached record stays";
    // The idle pass already emptied the collected set, so a direct call finds nothing left to
    // apply and returns false.
    EXPECT_FALSE(second.ApplyExternalImageChanges()) << "the set was taken whole";

    // A refresh reads every row again.
    second.RefreshDocument();
    EXPECT_EQ(second.GetImageKey(CObjectID(untouched)), QStringLiteral("POLL0014"));

    // Another job's changes are not this job's (this job's are moved before the last poll).
    m_db->Query("UPDATE Images SET ReplacedAt='2000-01-01' WHERE JobID=" + job);
    // Alphas and knockouts carry their own times, so each has to be moved back as well. Left at
    // the current time they could be found again, and the check below could not tell this job's
    // changes from the other job's.
    m_db->Query("UPDATE ImageAlphas SET CreatedAt='2000-01-01'");
    m_db->Query("UPDATE ImageKnockouts SET Updated='2000-01-01'");
    const QByteArray other = QByteArray::number(Insert("INSERT INTO Jobs (JobKey,Name) VALUES ('POLLJOB2','Else')").toInt());
    Insert("INSERT INTO Images (JobID,ImageKey,ReplacedAt) VALUES (" + other + ",'POLL0099',NOW())");
    // True here means that the poll was carried out, not that it found something: the apply call
    // right after it returns false.
    EXPECT_TRUE(second.PollChangedImages());
    EXPECT_FALSE(second.ApplyExternalImageChanges());

    ASSERT_TRUE(second.CloseDocument());
    EXPECT_FALSE(second.IsChangePollRunning());
}

// A poll that falls inside the workstation's own transaction (a merge keeps the window alive
// between its steps) would read that transaction's snapshot and still move the last-poll time on:
// what another workstation wrote meanwhile would never be found.
TEST_F(DatabaseCore, TheChangePollWaitsOutTheWorkstationsOwnTransaction)
{
    CTheDocumentSQL first(nullptr);
    ASSERT_TRUE(first.NewDocument(QStringLiteral("SQL:Polled in a merge"), 0, {}, false));
    const QByteArray job = QByteArray::number(first.GetOpenJobID());
    const QString replaced = Insert("INSERT INTO Images (JobID,ImageKey) VALUES (" + job + ",'POLLTX01')");

    auto connection = SecondConnection();
    CTheDocumentSQL second(nullptr, connection);
    ASSERT_TRUE(second.OpenDocument(first.GetPathName(), 0));
    EXPECT_EQ(second.GetImageKey(CObjectID(replaced)), QStringLiteral("POLLTX01"));
    {
        // Opened on the second workstation's own connection, the one its poll uses; the change is
        // written through m_db, outside this transaction.
        sql::Transaction transaction(*connection);
        // In InnoDB's default isolation level the snapshot is taken by the first read and not by
        // the start of the transaction. This query fixes it before the other workstation writes.
        connection->Query("SELECT COUNT(*) FROM Images WHERE JobID=" + job)->Next();
        m_db->Query("UPDATE Images SET ImageKey='POLLTX11',ReplacedAt=NOW() WHERE ImageID=" + replaced.toUtf8());
        // The transaction lasts a while: the server's clock of that session has moved on.
        connection->Query("SET timestamp=UNIX_TIMESTAMP()+30");
        // A poll carried out here would miss the row and could note a time about 30 seconds ahead.
        // With the change stamped T and the last poll T+30, later polls would look only past the
        // change. The result is not checked, since what counts is whether the change is found
        // after the commit.
        second.PollChangedImages();
        transaction.Commit();
    }
    // Gives the session its real clock back, so the next poll works with times comparable to the
    // ReplacedAt written over the other connection.
    connection->Query("SET timestamp=DEFAULT");
    EXPECT_TRUE(second.PollChangedImages());
    EXPECT_TRUE(second.ApplyExternalImageChanges());
    EXPECT_EQ(second.GetImageKey(CObjectID(replaced)), QStringLiteral("POLLTX11"));
    ASSERT_TRUE(second.CloseDocument());
}

// Follows colour spaces from setting to rereading on a second connection. The image types are
// negative, -2 for individual and -1 for group images, and -2 is also the profile id that stands
// for an embedded profile, so the argument order matters: id first, then type.
TEST_F(DatabaseCore, ColourSpacesAreKeptPerImageTypeAndProfilesOnce)
{
    // A job made without a default colour space starts with none.
    const ColorManagementSettings kept = GetColorManagementSettings();
    ColorManagement().defaultProfileId = 0;
    // A destructor does the restoring because a failed ASSERT returns from the test body at once.
    struct Restore {
        ColorManagementSettings settings;
        ~Restore() { ColorManagement() = settings; }
    } restore{kept};
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Colours"), 0, {}, false));
    int changes = 0;
    QObject::connect(&back, &CTheDocumentImpl::icmChanged, [&changes] { ++changes; });
    EXPECT_EQ(back.GetColorProfileID(-2), 0);
    // Neither "none" nor "embedded" can be set by number: 0 is no colour space, and -2 needs the
    // profile's bytes, which come in through SetColorProfile or SetColorProfileData. Refused calls
    // must not emit icmChanged either.
    EXPECT_FALSE(back.SetColorProfileID(0, -2));
    EXPECT_FALSE(back.SetColorProfileID(-2, -2));
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(back.SetColorProfileID(3, -1));
    EXPECT_EQ(changes, 1);

    // One byte past a piece: two pieces out, and the same bytes for two types make one row.
    const QByteArray profile = ProfileBytes(0x40001);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("lab.icc"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(profile);
    }
    // The same bytes are stored twice, by file name for one type and by stream for the other. The
    // counts below expect one ColorProfiles row that both ImageDefaultColors rows refer to.
    EXPECT_TRUE(back.SetColorProfile(file, -2));
    ComPtr<IStream> stream;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(profile, stream.ReleaseAndGetAddressOf())));
    EXPECT_TRUE(back.SetColorProfileData(stream.Get(), -1));
    // One signal from the numbered space and one for each of the two profiles, although the second
    // profile added no new row.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ColorProfiles"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageDefaultColors WHERE ColorProfileID IS NOT NULL"), 2);
    EXPECT_FALSE(back.SetColorProfile(folder.filePath(QStringLiteral("missing.icc")), -2));

    // Read afresh, as another workstation would.
    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(second.OpenDocument(back.GetPathName(), 0));
    EXPECT_EQ(second.GetColorProfileID(-2), -2);
    ComPtr<IStream> out;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), out.ReleaseAndGetAddressOf())));
    EXPECT_TRUE(second.GetColorProfileData(out.Get(), -2));
    EXPECT_EQ(MemoryStreamBytes(out.Get()), profile);
    ComPtr<PieceWriter> pieces = MakeCom<PieceWriter>();
    EXPECT_TRUE(second.GetColorProfileData(pieces.Get(), -2));
    // The profile of 0x40001 bytes leaves as a full piece of 0x40000 and a rest of 1.
    EXPECT_EQ(pieces->pieces, (std::vector<ULONG>{0x40000, 1}));
    // The list must be emptied first, because the limit is compared with its length: with two old
    // entries even the first piece would be refused.
    pieces->pieces.clear();
    pieces->refuseFrom = 1;
    EXPECT_FALSE(second.GetColorProfileData(pieces.Get(), -2)) << "the writer refused the second piece";
    EXPECT_EQ(pieces->pieces, (std::vector<ULONG>{0x40000}));

    // Codes outside 1 to 9 read as none.
    struct Stored {
        const char* name;
        const char* space;
        int reads;
    };
    // Covers both sides of the valid range: 9 is kept, while 10, -1 and NULL all read as 0.
    const Stored stored[] = {{"code 10", "10", 0}, {"code -1", "-1", 0}, {"code 9", "9", 9}, {"NULL", "NULL", 0}};
    for (const Stored& s : stored) {
        SCOPED_TRACE(s.name);
        // The profile reference is cleared together with the code, because this type still holds
        // the embedded profile stored above and the code alone is under test here.
        m_db->Query("UPDATE ImageDefaultColors SET ColorSpace=" + QByteArray(s.space)
                    + ",ColorProfileID=NULL WHERE ImageType=-1");
        // The row was changed behind the back end's back, so it has to be read again before the
        // getter can show the new code.
        second.RefreshDocument();
        EXPECT_EQ(second.GetColorProfileID(-1), s.reads);
        EXPECT_FALSE(second.GetColorProfileData(out.Get(), -1));
    }
}

// Tests the edges of piecewise copying: a length that is exactly one piece, a length of zero, and
// data that must be rejected without touching the stored profile.
TEST_F(DatabaseCore, AProfileOfOnePieceAndAnEmptyReader)
{
    CTheDocumentSQL back(nullptr);
    ASSERT_TRUE(back.NewDocument(QStringLiteral("SQL:Pieces"), 0, {}, false));
    const QByteArray whole = ProfileBytes(0x40000);
    ComPtr<PieceWriter> in = MakeCom<PieceWriter>();
    in->source = whole;
    EXPECT_TRUE(back.SetColorProfileData(in.Get(), -2));
    // A completely filled piece does not show whether more follows, so a second read is needed,
    // and its zero bytes mark the end.
    EXPECT_EQ(in->asked, (std::vector<ULONG>{0x40000, 0x40000})) << "a full piece, then the end";
    ComPtr<PieceWriter> pieces = MakeCom<PieceWriter>();
    EXPECT_TRUE(back.GetColorProfileData(pieces.Get(), -2));
    // On the way out the exact multiple gives one piece and no empty one after it.
    EXPECT_EQ(pieces->pieces, std::vector<ULONG>{0x40000});
    ComPtr<IStream> out;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), out.ReleaseAndGetAddressOf())));
    EXPECT_TRUE(back.GetColorProfileData(out.Get(), -2));
    EXPECT_EQ(MemoryStreamBytes(out.Get()), whole);

    // A reader with nothing to give: an embedded profile of no bytes, also when read afresh.
    ComPtr<IStream> empty;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), empty.ReleaseAndGetAddressOf())));
    EXPECT_TRUE(back.SetColorProfileData(empty.Get(), -1));
    // An empty profile still counts as embedded, with id -2, and getting its data succeeds without
    // a single write. That differs from a type without a profile, where GetColorProfileData
    // returns false.
    EXPECT_EQ(back.GetColorProfileID(-1), -2);
    pieces->pieces.clear();
    EXPECT_TRUE(back.GetColorProfileData(pieces.Get(), -1));
    EXPECT_TRUE(pieces->pieces.empty());
    // A second back end has to reach the same answer from the rows alone, so the stored form must
    // keep a profile of no bytes apart from no profile.
    CTheDocumentSQL second(nullptr, SecondConnection());
    ASSERT_TRUE(second.OpenDocument(back.GetPathName(), 0));
    EXPECT_EQ(second.GetColorProfileID(-1), -2);
    pieces->pieces.clear();
    EXPECT_TRUE(second.GetColorProfileData(pieces.Get(), -1));
    EXPECT_TRUE(pieces->pieces.empty());
    EXPECT_EQ(second.GetColorProfileID(-2), -2);

    // Bytes that are no ICC profile are refused: nothing changes and nothing is told.
    int changes = 0;
    QObject::connect(&back, &CTheDocumentImpl::icmChanged, [&changes] { ++changes; });
    ComPtr<IStream> junk;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(300, 'x'), junk.ReleaseAndGetAddressOf())));
    EXPECT_FALSE(back.SetColorProfileData(junk.Get(), -2));
    EXPECT_EQ(changes, 0);
    // The previous stream already holds the whole profile; a new one makes sure the bytes compared
    // come from this call.
    out = nullptr;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), out.ReleaseAndGetAddressOf())));
    EXPECT_TRUE(back.GetColorProfileData(out.Get(), -2));
    EXPECT_EQ(MemoryStreamBytes(out.Get()), whole);
}

// When the job's colour spaces cannot be read or the default cannot be stored, the types without
// a space are stored with colour management off (-1) and the user is told which went wrong.
TEST_F(DatabaseCore, AFailingDefaultColourSpaceTurnsColourManagementOffForTheTypesWithoutOne)
{
    ColorManagementSettings& colour = ColorManagement();
    // The value 5 is tied to the CHECK constraint in the second case, which refuses exactly this
    // number. Change both together.
    colour.defaultProfileId = 5;
    CTheDocumentSQL made(nullptr);
    ASSERT_TRUE(made.NewDocument(QStringLiteral("SQL:Failing colours"), 0, {}, false));
    const QString path = made.GetPathName();
    const QByteArray job = QByteArray::number(made.GetOpenJobID());
    ASSERT_TRUE(made.CloseDocument());
    // Switched on only now, because opening a job fills in missing colour spaces only with colour
    // management on, and each case below opens the job anew.
    colour.enabled = true;

    struct Case {
        const char* name;
        const char* breaking;
        const char* mending;
        int message;
        int individual;
        int group;
    };
    // With ColorProfiles renamed no space can be read, so both types count as having none and even
    // the group's stored 4 becomes -1. With the constraint only the 5 is refused: the individual
    // type falls back to -1, which the constraint lets through, and the group keeps its 4.
    const Case cases[] = {
        {"the spaces cannot be read", "RENAME TABLE ColorProfiles TO ColorProfilesAway",
         "RENAME TABLE ColorProfilesAway TO ColorProfiles", 1809, -1, -1},
        {"the default cannot be stored",
         "ALTER TABLE ImageDefaultColors ADD CONSTRAINT NotFive CHECK (ColorSpace IS NULL OR ColorSpace<>5)",
         "ALTER TABLE ImageDefaultColors DROP CONSTRAINT NotFive", 1810, -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The group images keep a space of their own.
        m_db->Query("DELETE FROM ImageDefaultColors WHERE JobID=" + job);
        // Rows are rebuilt for each case, since the case before leaves -1 behind and a type that
        // has a row with a space would not be given the default. This also runs before the
        // constraint or the renaming takes effect.
        m_db->Query("INSERT INTO ImageDefaultColors (JobID,ImageType,ColorSpace) VALUES (" + job + ",-1,4)");
        m_db->Query(c.breaking);
        m_boxes.clear();
        CTheDocumentSQL back(nullptr);
        EXPECT_TRUE(back.OpenDocument(path, 0));
        // The schema is repaired before the results are checked, since the next case and the
        // queries below need it whole. Opening is tested with EXPECT and not ASSERT for the same
        // reason: a failure must not skip this line.
        m_db->Query(c.mending);
        EXPECT_EQ(m_boxes, QStringList{LoadString(c.message)});
        EXPECT_EQ(Count("SELECT ColorSpace FROM ImageDefaultColors WHERE ImageType=-2 AND JobID=" + job), c.individual);
        EXPECT_EQ(Count("SELECT ColorSpace FROM ImageDefaultColors WHERE ImageType=-1 AND JobID=" + job), c.group);
        EXPECT_EQ(back.GetColorProfileID(-2), -1);
    }
    EXPECT_TRUE(LoadString(1809).startsWith(QStringLiteral("Unable to read the color space information from this job.")));
    EXPECT_TRUE(LoadString(1810).startsWith(QStringLiteral("An error occurred reading the default color space information.")));
}

// Contrasts making a job with opening one: a new job takes the default colour space without asking
// whether colour management is on, while opening does so only when it is on and tells the user.
TEST_F(DatabaseCore, ANewJobTakesTheDefaultColourSpaceAndItsDetailsDefaults)
{
    ColorManagementSettings& colour = ColorManagement();
    colour.enabled = false;
    colour.defaultProfileId = 4;
    m_db->Query("INSERT INTO Seasons (SeasonID,Code) VALUES (1,'S26')");
    // Of the four fields, type 1 wants a number and type 0 takes text. "25" and "Ann" are usable,
    // the third has no default and "many" is no number, so two JobExtras rows are expected.
    m_db->Query("INSERT INTO Fields (SeasonID,FieldSet,Sequence,Name,Type,Value) VALUES (1,1,1,'Sitting fee',1,'25'),"
                "(1,1,2,'Photographer',0,'Ann'),(1,1,3,'Notes',0,NULL),(1,1,4,'Sessions',1,'many')");

    DocumentPtr document = MakeDocument(BackEndDatabase);
    // The Season value is the SeasonID inserted above and leads the new job to that season's
    // fields.
    ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:Defaults"), 0, {{QStringLiteral("Season"), 1}}, false));
    auto* back = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->GetColorProfileID(-2), 4) << "a new job takes the default even with colour management off";
    EXPECT_EQ(back->GetColorProfileID(-1), 4);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageDefaultColors WHERE ColorSpace=4"), 2);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM JobExtras"), 2) << "the two fields with a default of their type";
    EXPECT_EQ(Count("SELECT IntegerValue FROM JobExtras WHERE IntegerValue IS NOT NULL"), 25);
    EXPECT_TRUE(m_boxes.isEmpty());

    // Opening: only with colour management on, only the types without a space, and it says so.
    const QString path = back->GetPathName();
    // Leaves the individual images with their 4 and the group images with nothing, so the next
    // openings can show that only the gap is filled.
    m_db->Query("DELETE FROM ImageDefaultColors WHERE ImageType=-1");
    // A default other than the stored 4 shows which types were filled on opening and which were
    // left alone.
    colour.defaultProfileId = 5;
    ASSERT_TRUE(document->OpenDocument(path, 0));
    // Still the one remaining row: with colour management off, opening stored nothing for the
    // group images.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ImageDefaultColors"), 1);
    colour.enabled = true;
    ASSERT_TRUE(document->OpenDocument(path, 0));
    EXPECT_EQ(back->GetColorProfileID(-2), 4);
    EXPECT_EQ(back->GetColorProfileID(-1), 5);
    EXPECT_EQ(m_boxes, QStringList{QStringLiteral("Default color space has been set in job.")});
    m_boxes.clear();
    // The second opening stored a space for the group images, so this one finds no gap and must
    // not show the message again.
    ASSERT_TRUE(document->OpenDocument(path, 0));
    EXPECT_TRUE(m_boxes.isEmpty()) << "nothing left to set";
}

} // namespace
