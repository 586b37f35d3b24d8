// The bytes of a job file: root streams read by python3-olefile, refusals of newer and damaged
// files, details, customers, colour profiles and aspect ratios as stored.
#include "core/archivememory.h"
#include "core/base64.h"
#include "core/myexception.h"
#include "document/aspectratios.h"
#include "document/colormanagement.h"
#include "document/qwf/documentqwf.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "model/recordio.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfoldertest.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <limits>

using namespace jobfiletest;

namespace {

// Shared by every CTheDocument in these tests, so a file is opened with the same value it was made
// with.
constexpr int kJobFileJobfileStreams = 2;

// Puts the low byte first, as the schema words lie in the file: 0x0100 gives 00 01 and 0x0202
// gives 02 02. Bits above the sixteenth are dropped.
QByteArray Le16JobfileStreams(int value)
{
    return QByteArray(1, char(value & 0xFF)) + QByteArray(1, char((value >> 8) & 0xFF));
}

// Gives an empty array if the file cannot be opened.
QByteArray FileBytesJobfileStreams(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies the value as it lies in memory, which is low byte first on a little-endian machine: -2
// gives FE FF FF FF. The parameter is signed, so counts above 2^31 - 1 are passed as negative
// numbers, -1 standing for 2^32 - 1.
QByteArray Le32JobfileStreams(std::int32_t value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 4);
}

class JobFileStreams : public JobFolderTest {
protected:

    // Returns with the job still open, so a test can go on changing it and has to close it before
    // rewriting streams in the file. The checks are EXPECT, since the ASSERT macros return without
    // a value and do not compile in a function that returns one.
    QString NewSaved(CTheDocument& doc, const char* name, const char* key = "ABCD2345")
    {
        const QString path = Path(name);
        JobAttributes settings;
        // The key ends up in "@Header" behind a length byte. The header test counts on the default
        // having 8 characters.
        settings.insert(QStringLiteral("FileKey"), QString::fromUtf8(key));
        EXPECT_TRUE(doc.NewDocument(path, 0, settings, false));
        EXPECT_TRUE(doc.SaveDocument());
        return path;
    }

    // Opening gives a CMyException with E_FILE_INVALID and the text; the back end stays closed.
    void ExpectRefused(const QString& path, const QString& text)
    {
        // A new job object, so any state found after the refusal can only come from this attempt
        // to open.
        CTheDocument doc(kJobFileJobfileStreams);
        try {
            doc.OpenDocument(path, OpenToWork);
            // Reached only if OpenDocument returns without throwing. An exception of another type
            // is not caught below and fails the test as well.
            ADD_FAILURE() << "opened";
        } catch (const CMyException& e) {
            EXPECT_EQ(e.Error(), E_FILE_INVALID);
            EXPECT_EQ(e.Message(), text);
        }
        EXPECT_FALSE(doc.IsOpen());
        // The damaged files were saved with the tag "kept", so a tag found here would mean that
        // part of the refused file stayed loaded.
        EXPECT_TRUE(doc.GetJobTags().empty());
    }

};

// The table of damaged files holds pointers to these two texts, so they must outlive it; at
// namespace scope they do.
const QString kInvalidJobfileStreams = QStringLiteral("Cannot open file as it is invalid.");
const QString kNewerJobfileStreams = QStringLiteral("Cannot open file as it was created in a more recent version of the application.");

// Checks the header field by field at fixed offsets: the magic at 0, the version at 6, the job's
// GUID at 8, the file key at 26 and a 32-bit number at 35. That makes 39 bytes in all, the size
// the listing must show too. The two bytes at 24 count towards the size but are not compared.
TEST_F(JobFileStreams, HeaderBytesAsLaidOutAndRootStreamsListedByOlefile)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Header.qwf");
    // Read while the job is open, to be compared with the bytes in the file after closing.
    const QString gid = doc.GetJobGID();
    ASSERT_TRUE(doc.CloseDocument());

    const QByteArray header = OleStream(path, QStringLiteral("@Header"));
    ASSERT_EQ(header.size(), 6 + 2 + 16 + 2 + 9 + 4) << header.constData();
    // The explicit length keeps the closing zero byte, which a plain string literal would lose on
    // conversion.
    EXPECT_EQ(header.left(6), QByteArray("@qwf@\0", 6));
    EXPECT_EQ(header.mid(6, 2), Le16JobfileStreams(0x0100));
    std::vector<std::uint8_t> guid;
    // The job gives its GID as base64 text while the header stores the 16 raw bytes, so the text
    // is decoded before the two are compared.
    ASSERT_TRUE(Base64Decode(gid.toStdString(), guid));
    ASSERT_EQ(guid.size(), 16u);
    EXPECT_EQ(header.mid(8, 16), QByteArray(reinterpret_cast<const char*>(guid.data()), 16));
    // The literal is split because a hex escape takes in every hex digit that follows. Written as
    // one piece, "\x08ABCD2345" would be read as a single oversized character, not as the length 8
    // and the key.
    EXPECT_EQ(header.mid(26, 9), QByteArray("\x08" "ABCD2345"));
    EXPECT_EQ(header.mid(35, 4), Le32JobfileStreams(1));

    const QStringList listing = OleListing(path);
    for (const char* expected : {"@Header 39", "@Attributes", "@Usage", "@AspectRatios", "@ImageViews",
                                 "@HeightSettings", "@Products", "@Customers2/", "@Customers2/@List", "@Details/",
                                 "@Details/@Attributes", "@Details/@File", "@Details/@Folders/",
                                 "@Details/@Folders/@List", "@Details/@Subjects/@List", "@Details/@Subjects/@List_copy",
                                 "@Details/@Subjects/@List_2", "@Details/@Families/@Sets", "@Details/@Families/@List",
                                 "@Details/@Families/@Subjects#Atts"}) {
        // A listed line is a path, followed by a space and the size if it is a stream; storages
        // end in a slash. Asking for equality or for the path plus a space keeps "@List_copy" from
        // passing as "@List".
        const QString prefix = QString::fromUtf8(expected);
        bool found = false;
        for (const QString& line : listing)
            found = found || line == prefix || line.startsWith(prefix + QLatin1Char(' '));
        EXPECT_TRUE(found) << expected << " missing from " << listing.join(QLatin1Char('|')).toStdString();
    }
    // A link table that never held anything is not created.
    for (const QString& line : listing)
        EXPECT_FALSE(line.startsWith(QStringLiteral("@Details/@Folders/@Links"))) << line.toStdString();
    // The two backup copies of the subject list carry the same bytes as the list.
    EXPECT_EQ(OleStream(path, QStringLiteral("@Details/@Subjects/@List_copy")),
              OleStream(path, QStringLiteral("@Details/@Subjects/@List")));
    EXPECT_EQ(OleStream(path, QStringLiteral("@Details/@Subjects/@List_2")),
              OleStream(path, QStringLiteral("@Details/@Subjects/@List")));
}

// The schema word of "@Attributes" depends on the content: a new job writes 0x0100, and with a
// template folder and the monitor flag set the same stream is written as 0x0202.
TEST_F(JobFileStreams, AttributesVersionFollowsWhatIsSet)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Attributes.qwf");
    EXPECT_EQ(OleStream(path, QStringLiteral("@Attributes")).left(2), Le16JobfileStreams(0x0100));
    doc.SetTemplateFolder(QStringLiteral("/srv/templates"));
    // Asked before the flag is set, so the answer concerns the template folder alone.
    EXPECT_FALSE(doc.IsModified()) << "the folder is written by the next save all the same";
    doc.SetMonitorMismatched(true);
    ASSERT_TRUE(doc.SaveDocument());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Attributes")).left(2), Le16JobfileStreams(0x0202));
    ASSERT_TRUE(doc.CloseDocument());
    // The same object is opened again after closing, so both values must come from the file.
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetTemplateFolder(), QStringLiteral("/srv/templates"));
    EXPECT_TRUE(doc.Impl()->GetMonitorMismatched());
}

// Covers both forms of the "@Offer" stream. Without an offer it has 4 bytes, the schema word and a
// flag of 0. The stored offer put in below has 12: the schema word, a flag of 1, four zero bytes
// for the empty texts and a 32-bit package count of 0.
TEST_F(JobFileStreams, ANewJobHasAnOfferRecordWithoutAnOffer)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "NoOffer.qwf");
    ASSERT_TRUE(doc.CloseDocument());
    // The schema word and a 16-bit presence flag of 0, as olefile reads it.
    EXPECT_EQ(OleStream(path, QStringLiteral("@Offer")), Le16JobfileStreams(0x0100) + Le16JobfileStreams(0));
    // A stored offer survives an open and a save byte for byte: four empty texts, no packages.
    const QByteArray offer = Le16JobfileStreams(0x0100) + Le16JobfileStreams(1) + QByteArray(4, '\0') + Le32JobfileStreams(0);
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@Offer"), offer));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // An unrelated change gives the job something to save while the offer stays as it was read.
    doc.SetJobTags(TextSet{QStringLiteral("changed")});
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Offer")), offer);
}

// A file whose header starts with "@qwr@" opens like a job file, and saving it without any change
// still rewrites the header with "@qwf@".
TEST_F(JobFileStreams, OfferFileHeaderOpensAndIsSavedAsJobFile)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Offer.qwr");
    ASSERT_TRUE(doc.CloseDocument());
    QByteArray header = OleStream(path, QStringLiteral("@Header"));
    // Replaces six bytes by six, so the version, GUID and key behind the magic keep their offsets.
    header.replace(0, 6, QByteArray("@qwr@\0", 6));
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@Header"), header));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Header")).left(6), QByteArray("@qwf@\0", 6));
}

// Each case makes a whole job file, damages one stream and expects a refusal with the right text,
// no leftover state in the job and a file whose bytes stay as they were.
TEST_F(JobFileStreams, NewerAndDamagedFilesAreRefusedAndLeaveTheJobClosed)
{
    // damage is a plain function pointer, so the lambdas in the table cannot capture anything.
    // They get the stream's bytes by value and return the altered copy.
    struct Case {
        const char* name;
        const char* stream;
        // Turns the stream's bytes into the damaged form.
        QByteArray (*damage)(QByteArray);
        const QString* message;
    };
    // Schema words are stored low byte first, so putting 02 into the second byte turns 0x0100 into
    // 0x0200, a newer version. In the header the version begins at 6, hence byte 7. In the lists
    // two schema words fill bytes 0 to 3, so the count begins at 4 and the first record at 8. A
    // higher version must give the text about a more recent application; wrong, short or
    // inconsistent data gives the one about an invalid file.
    const Case cases[] = {
        {"newer header", "@Header", [](QByteArray b) { return b.replace(7, 1, "\x02"); }, &kNewerJobfileStreams},
        {"wrong magic", "@Header", [](QByteArray b) { return b.replace(0, 5, "@xyz@"); }, &kInvalidJobfileStreams},
        {"header cut short", "@Header", [](QByteArray b) { return b.left(20); }, &kInvalidJobfileStreams},
        {"attributes cut short", "@Attributes", [](QByteArray b) { return b.left(3); }, &kInvalidJobfileStreams},
        {"newer attributes", "@Attributes", [](QByteArray b) { return b.replace(1, 1, "\x04"); }, &kNewerJobfileStreams},
        {"newer customers list", "@Customers2/@List", [](QByteArray b) { return b.replace(1, 1, "\x02"); }, &kNewerJobfileStreams},
        // Schema words of the stream and the list, then the count.
        {"customers count of 2^31", "@Customers2/@List",
         [](QByteArray b) { return b.replace(4, 4, Le32JobfileStreams(std::numeric_limits<std::int32_t>::min())); }, &kInvalidJobfileStreams},
        {"customers count of 2^32 - 1", "@Customers2/@List",
         [](QByteArray b) { return b.replace(4, 4, Le32JobfileStreams(-1)); }, &kInvalidJobfileStreams},
        {"customers count past the stream's end", "@Customers2/@List",
         [](QByteArray b) { return b.replace(4, 4, Le32JobfileStreams(0x7FFFFFFF)); }, &kInvalidJobfileStreams},
        {"details fields cut short", "@Details/@Attributes", [](QByteArray b) { return b.left(4); }, &kInvalidJobfileStreams},
        {"newer subject list", "@Details/@Subjects/@List", [](QByteArray b) { return b.replace(1, 1, "\x07"); },
         &kNewerJobfileStreams},
        {"subjects count of 2^31", "@Details/@Subjects/@List",
         [](QByteArray b) { return b.replace(4, 4, Le32JobfileStreams(std::numeric_limits<std::int32_t>::min())); }, &kInvalidJobfileStreams},
        {"subjects count of 2^32 - 1", "@Details/@Subjects/@List",
         [](QByteArray b) { return b.replace(4, 4, Le32JobfileStreams(-1)); }, &kInvalidJobfileStreams},
        {"subjects count past the stream's end", "@Details/@Subjects/@List",
         [](QByteArray b) { return b.replace(4, 4, Le32JobfileStreams(0x7FFFFFFF)); }, &kInvalidJobfileStreams},
        // Schema words of the stream and the list, the count, then the one subject: held twice.
        {"subject listed twice", "@Details/@Subjects/@List",
         [](QByteArray b) { return b.left(4) + Le32JobfileStreams(2) + b.mid(8) + b.mid(8); }, &kInvalidJobfileStreams},
    };
    for (const Case& c : cases) {
        // Adds the case's name to every failure reported in this round, including those from
        // NewSaved and ExpectRefused.
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFileJobfileStreams);
        const QString path = NewSaved(doc, "Damaged.qwf");
        // Saved so that ExpectRefused can tell an untouched job from one that was partly filled.
        doc.SetJobTags(TextSet{QStringLiteral("kept")});
        // Must stay the only subject: the case of the subject listed twice repeats everything from
        // byte 8 on as one record and sets the count to 2.
        doc.CreateSubject(CObjectID(), QStringLiteral("Ann"), CDetailsValues(), QStringLiteral("S1"));
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
        const QString stream = QString::fromUtf8(c.stream);
        // Only the named stream is altered. For the subject list this leaves "@List_copy" and
        // "@List_2" whole, and the file is still expected to be refused.
        ASSERT_TRUE(ReplaceStream(path, stream, c.damage(OleStream(path, stream))));
        // Taken after the damage and before the attempt to open, so the comparison below shows any
        // write made by that attempt.
        const QByteArray damaged = FileBytesJobfileStreams(path);
        ExpectRefused(path, *c.message);
        EXPECT_EQ(FileBytesJobfileStreams(path), damaged) << "nothing is saved over the refused file";
    }
}

// Cutting the file in half breaks the compound file itself and not one stream, so more than one
// message is possible. It is enough that the text begins with "Cannot open file" and that the job
// stays closed; the error code is not compared.
TEST_F(JobFileStreams, TruncatedFileIsRefused)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Truncated.qwf");
    ASSERT_TRUE(doc.CloseDocument());
    QFile file(path);
    ASSERT_TRUE(file.resize(file.size() / 2));
    try {
        doc.OpenDocument(path, OpenToWork);
        ADD_FAILURE() << "opened";
    } catch (const CMyException& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot open file")) || e.Message() == kInvalidJobfileStreams)
            << e.what();
    }
    EXPECT_FALSE(doc.IsOpen());
}

// Without "@Usage" the job opens with empty creation and last save records. The next save fills
// both with the same record, as there is no earlier one to take for the creation.
TEST_F(JobFileStreams, MissingUsageIsFilledByTheNextSave)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Usage.qwf");
    ASSERT_TRUE(doc.CloseDocument());
    {
        // The storage is opened for exclusive use, so the block ends, and root lets go of it,
        // before the job opens the file.
        ComPtr<IStorage> root;
        ASSERT_TRUE(SUCCEEDED(StgOpenStorage(path, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf())));
        ASSERT_TRUE(SUCCEEDED(root->DestroyElement(QStringLiteral("@Usage"))));
        ASSERT_TRUE(SUCCEEDED(root->Commit(STGC_DEFAULT)));
    }
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_TRUE(doc.GetCreationUsage().empty);
    EXPECT_TRUE(doc.Impl()->GetLastSaveUsage().empty);
    // Nothing was changed since opening; the save writes the usage record all the same.
    ASSERT_TRUE(doc.SaveDocument());
    EXPECT_FALSE(doc.Impl()->GetLastSaveUsage().empty);
    EXPECT_EQ(doc.GetCreationUsage(), doc.Impl()->GetLastSaveUsage());
}

// Writes an "@ImageViews" stream by hand with two entries whose codes differ only in case. Reading
// must fold "Class" and "CLASS" into one entry and keep the id of the later one.
TEST_F(JobFileStreams, ImageViewCodesCompareWithoutCaseAndTheLastIdWins)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Views.qwf");
    ASSERT_TRUE(doc.CloseDocument());
    ArchiveMemory ar(4000);
    ar.WriteSchema(0x0100);
    // The count comes before the entries and must match the two pairs of code and id written
    // below.
    recordio::WriteInt32(ar, 2);
    ar.WriteString(QStringLiteral("Class"));
    WriteArchiveObjectID(ar, CObjectID(QStringLiteral("first")));
    ar.WriteString(QStringLiteral("CLASS"));
    WriteArchiveObjectID(ar, CObjectID(QStringLiteral("second")));
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@ImageViews"),
                              QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length()))));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    const ImageViewSets views = doc.Impl()->GetImageViewSets();
    // An ASSERT, because begin() is dereferenced next and must not be the end of an empty set.
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(views.begin()->second, CObjectID(QStringLiteral("second")));
}

// Follows field definitions, a job value and tags through a save and a reopen, and shows the
// schema words rising with the content: "@Details/@Attributes" goes from 0x0100 to 0x0300, and
// "@Details/@File" is written as 0x0200.
TEST_F(JobFileStreams, DetailsSetupJobValuesAndTagsRoundTrip)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Details.qwf");
    EXPECT_EQ(OleStream(path, QStringLiteral("@Details/@Attributes")).left(2), Le16JobfileStreams(0x0100));

    CDetailsFields fields;
    CDetailsField season;
    season.name = QStringLiteral("Season");
    fields.Add(season);
    doc.Impl()->SetFileDetailFields(fields);
    EXPECT_TRUE(doc.IsModified());
    const CDetailsFields stored = doc.GetDetailFields().fileFields;
    ASSERT_EQ(stored.GetCount(), 1);
    EXPECT_EQ(stored.GetAt(0).id.GetLength(), 22) << "a field without id gets a new one";
    // The job assigns the id when the fields are set, so it is taken from the stored field and not
    // from the local one, which was given none. The value set next and the checks after reopening
    // depend on it.
    const CObjectID seasonId = stored.GetAt(0).id;
    doc.SetJobDetail(seasonId, Variant(QStringLiteral("2024")));
    doc.SetJobTags(TextSet{QStringLiteral("b"), QStringLiteral("a")});
    CDetailsFields familyFields;
    CDetailsField surname;
    surname.name = QStringLiteral("Surname");
    familyFields.Add(surname);
    doc.Impl()->SetFamilyDetailFields(familyFields);
    ASSERT_TRUE(doc.SaveDocument());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Details/@Attributes")).left(2), Le16JobfileStreams(0x0300));
    EXPECT_EQ(OleStream(path, QStringLiteral("@Details/@File")).left(2), Le16JobfileStreams(0x0200));
    ASSERT_TRUE(doc.CloseDocument());

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    const CDetailsSetup setup = doc.GetDetailFields();
    ASSERT_EQ(setup.fileFields.GetCount(), 1);
    EXPECT_EQ(setup.fileFields.GetAt(0).id, seasonId);
    EXPECT_EQ(setup.familyFields.GetCount(), 1);
    EXPECT_TRUE(VariantEqual(doc.GetJobDetails().GetValue(seasonId), Variant(QStringLiteral("2024"))));
    // The extra parentheses keep the preprocessor from splitting the braced list at its comma into
    // two macro arguments. The tags were set as b, a, and the two sets compare equal.
    EXPECT_EQ(doc.GetJobTags(), (TextSet{QStringLiteral("a"), QStringLiteral("b")}));
    // Repeats the value just read from the file. The job compares before it marks itself as
    // changed, so there would be nothing to save.
    doc.SetJobDetail(seasonId, Variant(QStringLiteral("2024")));
    EXPECT_FALSE(doc.IsModified()) << "setting the value it holds changes nothing";
}

// The list order follows the order of adding, and neither an update nor a new key moves a
// customer. The id returned by AddCustomer stays the handle throughout, while the key can change.
TEST_F(JobFileStreams, CustomersRoundTripInTheOrderAdded)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Customers.qwf");
    CCustomer smith;
    smith.CustomerKey = QStringLiteral("C-1");
    smith.Lastname = QStringLiteral("Smith");
    CCustomer jones;
    jones.CustomerKey = QStringLiteral("C-2");
    jones.Lastname = QStringLiteral("Jones");
    const CObjectID first = doc.AddCustomer(smith);
    const CObjectID second = doc.AddCustomer(jones);
    EXPECT_NE(first, second);
    EXPECT_EQ(first.GetLength(), 22);
    EXPECT_TRUE(doc.IsModified());
    jones.Email = QStringLiteral("jones@example.org");
    // The id argument selects the customer; the local record supplies the new content.
    doc.Impl()->UpdateCustomer(second, jones);
    // A new key keeps the customer in its place and moves the key lookup with it.
    smith.CustomerKey = QStringLiteral("C-1b");
    doc.Impl()->UpdateCustomer(first, smith);
    EXPECT_EQ(doc.GetCustomers(), (CObjectIDList{first, second}));
    // CustomerExists looks by key, here wrapped in a CObjectID. The old key must no longer be
    // found once the customer has its new one.
    EXPECT_FALSE(doc.Impl()->CustomerExists(CObjectID(QStringLiteral("C-1"))));
    EXPECT_EQ(doc.Impl()->FindCustomerByKey(QStringLiteral("C-1b")), first);
    EXPECT_TRUE(doc.Impl()->EnsureObjectCustomer(CTypedObjectID()).IsEmpty()) << "a job file makes no customers";
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.GetCustomers(), (CObjectIDList{first, second}));
    EXPECT_TRUE(doc.Impl()->CustomerExists(CObjectID(QStringLiteral("C-2"))));
    EXPECT_EQ(doc.Impl()->FindCustomerByKey(QStringLiteral("C-2")), second);
    EXPECT_EQ(doc.Impl()->GetCustomer(second).Email, QStringLiteral("jones@example.org"));
    // The record carries its own id as text, although the test never set one.
    EXPECT_EQ(doc.Impl()->GetCustomer(second).Id, second.Text());
    try {
        // An unknown customer key throws E_INVALIDARG, unlike FindSubjectByKey, which answers with
        // an empty id. Callers cannot test the result for emptiness here.
        doc.Impl()->FindCustomerByKey(QStringLiteral("C-9"));
        ADD_FAILURE();
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), E_INVALIDARG);
    }
    doc.Impl()->DeleteCustomer(first);
    // Deleting an id the job does not hold passes without an exception and leaves the list alone.
    doc.Impl()->DeleteCustomer(CObjectID(QStringLiteral("unknown")));
    EXPECT_EQ(doc.GetCustomers(), CObjectIDList{second});
}

// 19 characters repeated 30000 times make 570000 bytes, so the profile is far larger than the
// other streams in these tests. The content is no real profile, and the job stores it unexamined.
QByteArray IccBytes()
{
    QByteArray bytes("fake profile bytes ");
    return bytes.repeated(30000);
}

// The number -2 appears in two roles: as the last argument it selects the individual images, with
// -1 for the group images, and as a profile id it means that the profile's own bytes are stored.
// Individual images get such bytes here and group images only the id 7, so both forms of the
// "@ICM" stream are covered.
TEST_F(JobFileStreams, ColourProfilesPerKindAreStoredAndReadOnFirstUse)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Profiles.qwf");
    CTheDocumentImpl* impl = doc.Impl();
    // A new job takes the default colour space, sRGB.
    EXPECT_EQ(impl->GetColorProfileID(-2), 1);
    EXPECT_EQ(impl->GetColorProfileID(-1), 1);
    // Neither 0 nor -2 is accepted as an id set by hand, and the refusal leaves the job
    // unmodified. The id -2 comes about only by handing over profile data, as below.
    EXPECT_FALSE(impl->SetColorProfileID(0, -1));
    EXPECT_FALSE(impl->SetColorProfileID(-2, -1));
    EXPECT_FALSE(doc.IsModified());

    ComPtr<IStream> source;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(IccBytes(), source.ReleaseAndGetAddressOf())));
    impl->SetColorProfileData(source.Get(), -2);
    EXPECT_EQ(impl->GetColorProfileID(-2), -2);
    EXPECT_TRUE(impl->SetColorProfileID(7, -1));
    EXPECT_TRUE(doc.IsModified());

    ComPtr<IStream> empty;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), empty.ReleaseAndGetAddressOf())));
    try {
        // Data of zero length is refused before the stored profile is touched, so the id still
        // reads -2 afterwards.
        impl->SetColorProfileData(empty.Get(), -2);
        ADD_FAILURE();
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE));
    }
    EXPECT_EQ(impl->GetColorProfileID(-2), -2) << "the previous profile stays";
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());

    const QByteArray icm = OleStream(path, QStringLiteral("@Images-Individual/@ICM"));
    // With its own bytes the stream is the 32-bit id -2 followed by the profile. With an id alone,
    // as for the group images, it is just those four bytes.
    EXPECT_EQ(icm.left(4), Le32JobfileStreams(-2));
    EXPECT_EQ(icm.mid(4), IccBytes());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Images-Group/@ICM")), Le32JobfileStreams(7));

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // Fetched again after the reopening; the pointer from before the close is not used any
    // further.
    impl = doc.Impl();
    EXPECT_EQ(impl->GetColorProfileID(-2), -2);
    EXPECT_EQ(impl->GetColorProfileID(-1), 7);
    ComPtr<IStream> out;
    ASSERT_TRUE(SUCCEEDED(CreateMemoryStream(QByteArray(), out.ReleaseAndGetAddressOf())));
    EXPECT_TRUE(impl->GetColorProfileData(out.Get(), -2));
    EXPECT_EQ(MemoryStreamBytes(out.Get()), IccBytes());
    // The group images have the id 7 and no stored bytes, so there is nothing to hand out and the
    // call returns false.
    EXPECT_FALSE(impl->GetColorProfileData(out.Get(), -1));
}

// An "@ICM" stream at the root is taken as the profile of the individual images, while the group
// images stay at 0. The next save, made without any other change, writes it under
// "@Images-Individual" and removes the one at the root.
TEST_F(JobFileStreams, RootLevelProfileOfOlderFilesMovesIntoTheIndividualImages)
{
    // Made without a default colour space, the job stores no profile of its own, as older files.
    ColorManagement().defaultProfileId = 0;
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Legacy.qwf");
    ASSERT_TRUE(doc.CloseDocument());
    ASSERT_TRUE(ReplaceStream(path, QStringLiteral("@ICM"), Le32JobfileStreams(-2) + QByteArray("legacy profile")));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(doc.Impl()->GetColorProfileID(-2), -2);
    EXPECT_EQ(doc.Impl()->GetColorProfileID(-1), 0);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Images-Individual/@ICM")), Le32JobfileStreams(-2) + QByteArray("legacy profile"));
    // The space after the name matters: each line starts with the full path, so "@ICM " matches
    // only the root stream and not "@Images-Individual/@ICM".
    for (const QString& line : OleListing(path))
        EXPECT_FALSE(line.startsWith(QStringLiteral("@ICM "))) << "root-level profile removed";
}

// A job without a profile is given the default when it is opened. That is reported once and does
// not mark the job as changed, yet the next save has to store it, or the message would return at
// every opening.
TEST_F(JobFileStreams, ADefaultProfileGivenAtOpeningIsStoredByTheNextSave)
{
    // Made without a default colour space; opened once colour management gives one.
    ColorManagement().enabled = false;
    ColorManagement().defaultProfileId = 0;
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Later.qwf");
    ASSERT_TRUE(doc.CloseDocument());
    ColorManagement().enabled = true;
    ColorManagement().defaultProfileId = 5;
    // Declared before the responder, which holds it by reference, so it outlives the responder.
    QStringList shown;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        shown << text;
        return IDOK;
    });
    // Colour management is enabled only after the file was made and closed, so this is the first
    // time the job can be given the id 5.
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    EXPECT_EQ(shown.size(), 1) << "the profile given is reported";
    EXPECT_FALSE(doc.IsModified()) << "giving the default is no change to ask about";
    // A save of a change that marks only its own table stores it as well.
    CCustomer customer;
    customer.CustomerKey = QStringLiteral("C1");
    // Adding a customer concerns only the customer table, which makes this the case where a save
    // limited to changed tables could miss the profile.
    doc.AddCustomer(customer);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(OleStream(path, QStringLiteral("@Images-Individual/@ICM")).left(4), Le32JobfileStreams(5));
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // The list collects messages from both openings, so a size of 1 means that the second one
    // showed none.
    EXPECT_EQ(shown.size(), 1) << "stored, so not given again";
    EXPECT_EQ(doc.Impl()->GetColorProfileID(-2), 5);
    ASSERT_TRUE(doc.CloseDocument());
}

// Builds a file whose folder links a subject missing from the subject list. Opening drops the
// link, and the next save must write a link table equal, byte for byte, to the one from before S1
// existed.
TEST_F(JobFileStreams, LinksToASubjectTheFileLacksGoWithTheNextSave)
{
    const QString list = QStringLiteral("@Details/@Subjects/@List");
    const QString home = QStringLiteral("@Details/@Folders/@Links#SubjectsHome");
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Links.qwf");
    const CObjectID folder = doc.CreateFolder(CObjectID(), QStringLiteral("Class 1"), CDetailsValues(), QStringLiteral("F1"));
    doc.CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S0"));
    ASSERT_TRUE(doc.SaveDocument());
    // Both streams are kept as they are with S0 alone: the list is put back later to lose S1, and
    // the link table is the result expected at the end.
    const QByteArray oneSubject = OleStream(path, list);
    const QByteArray oneHome = OleStream(path, home);
    doc.CreateSubject(folder, QString(), CDetailsValues(), QStringLiteral("S1"));
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // Makes sure the second subject did change the link table. Otherwise the final comparison
    // would hold without any link having been removed.
    ASSERT_NE(OleStream(path, home), oneHome);
    // The subject list loses S1; the folder still links it.
    for (const QString& copy : {list, list + QStringLiteral("_copy"), list + QStringLiteral("_2")})
        ASSERT_TRUE(ReplaceStream(path, copy, oneSubject));

    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    // For a subject that is missing the lookup returns an empty id and does not throw.
    EXPECT_TRUE(doc.FindSubjectByKey(QStringLiteral("S1")).IsEmpty());
    EXPECT_FALSE(doc.IsModified()) << "mending the links is no change to ask about";
    // A change that marks only its own table; the save writes the mended folders as well.
    CCustomer customer;
    customer.CustomerKey = QStringLiteral("C1");
    // A customer has nothing to do with folders, so the link table is written only if the job
    // remembered that opening it had changed the links.
    doc.AddCustomer(customer);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    EXPECT_EQ(OleStream(path, home), oneHome);
}

// The writer picks the schema by what differs from the defaults: 0x0100 for plain ratios, 0x0200
// once the trim is changed and 0x0300 once the head guide is. Changing a value without switching
// the group on is enough, as with a trim X of 4 or a guide top of 0.1.
TEST(AspectRatiosRecord, VersionFollowsTheChangedGroupAndReadsBack)
{
    struct Case {
        const char* name;
        void (*change)(AspectRatios&);
        WORD schema;
    };
    const Case cases[] = {
        {"defaults", [](AspectRatios&) {}, 0x0100},
        {"trim on", [](AspectRatios& r) { r.trim.IsOn = true; }, 0x0200},
        {"trim sides", [](AspectRatios& r) { r.trim.X = 4; }, 0x0200},
        {"guides on", [](AspectRatios& r) { r.headGuide.IsOn = true; }, 0x0300},
        {"guide top", [](AspectRatios& r) { r.headGuide.Top = 0.1f; }, 0x0300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AspectRatios ratios;
        AspectRatio fiveBySeven;
        fiveBySeven.key = CObjectID(QStringLiteral("R1"));
        fiveBySeven.description = QStringLiteral("5 x 7");
        fiveBySeven.width = 5;
        fiveBySeven.height = 7;
        fiveBySeven.color = 0x0000FF;
        ratios.SetList({fiveBySeven});
        c.change(ratios);
        ArchiveMemory ar(4000);
        WriteArchiveAspectRatios(ar, ratios);
        // The schema word is stored low byte first, so the byte at 1 is its upper half: 03 for
        // 0x0300.
        EXPECT_EQ(ar.Buffer()[1], BYTE(c.schema >> 8));
        // Back to the start, since reading continues from the position where writing stopped.
        ar.Seek(0, 0);
        AspectRatios read;
        ReadArchiveAspectRatios(ar, read);
        EXPECT_EQ(read, ratios);
        // Nothing may be left over: a reader that skipped a group at the end could still yield
        // equal ratios if that group held its defaults.
        EXPECT_EQ(ar.Remaining(), 0u);
    }
    ArchiveMemory bad(4000);
    // One step above 0x0300, the highest schema written in the cases above; the reader must refuse
    // it and not guess at the layout.
    bad.WriteSchema(0x0400);
    recordio::WriteInt32(bad, 0);
    bad.Seek(0, 0);
    AspectRatios untouched;
    EXPECT_THROW(ReadArchiveAspectRatios(bad, untouched), Archive::BadSchema);
    ArchiveMemory huge(4000);
    huge.WriteSchema(0x0100);
    // Announces 2147483647 entries with none behind them. Reading has to end with EndOfFile and
    // must not rely on the count.
    recordio::WriteInt32(huge, 0x7FFFFFFF);
    huge.Seek(0, 0);
    EXPECT_THROW(ReadArchiveAspectRatios(huge, untouched), Archive::EndOfFile);
}

// Ratios set for -1 are ignored and leave the job unmodified; those set for -2 are stored. They
// are written twice, in "@AspectRatios" and at the end of "@Attributes", and the second place
// serves when the first is gone.
TEST_F(JobFileStreams, JobAspectRatiosAreKeptForIndividualImagesOnly)
{
    CTheDocument doc(kJobFileJobfileStreams);
    const QString path = NewSaved(doc, "Ratios.qwf");
    AspectRatios ratios;
    AspectRatio square;
    square.description = QStringLiteral("Square");
    ratios.SetList({square});
    ratios.headGuide.IsOn = true;
    doc.Impl()->SetAspectRatios(-1, ratios);
    EXPECT_FALSE(doc.IsModified()) << "group images have no aspect ratios of their own";
    doc.Impl()->SetAspectRatios(-2, ratios);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    // Without "@AspectRatios" the block at the end of "@Attributes" gives them.
    {
        // The job is closed and this block releases the storage before the next opening, because
        // the file is held for exclusive use in between.
        ComPtr<IStorage> root;
        ASSERT_TRUE(SUCCEEDED(StgOpenStorage(path, nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, root.ReleaseAndGetAddressOf())));
        ASSERT_TRUE(SUCCEEDED(root->DestroyElement(QStringLiteral("@AspectRatios"))));
        ASSERT_TRUE(SUCCEEDED(root->Commit(STGC_DEFAULT)));
    }
    ASSERT_TRUE(doc.OpenDocument(path, OpenToWork));
    AspectRatios read;
    // Asking for -1 returns the ratios that were set for -2: the job has one set, and reading it
    // for the group images gives the same one.
    doc.Impl()->GetAspectRatios(-1, read);
    EXPECT_EQ(read, ratios);
}

} // namespace
