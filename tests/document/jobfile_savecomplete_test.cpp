// A save after any one change leaves the job file holding everything the job holds in memory: its
// streams, read back by olefile, match those of a copy written whole from the same job, and the
// change is still there when the file is opened again.
#include "document/aspectratios.h"
#include "document/fieldtexts.h"
#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/qwf/documentqwf.h"
#include "document/packages.h"
#include "document/thedocument.h"
#include "model/offer.h"
#include "model/compositerecord.h"
#include "model/graphicscache.h"
#include "model/group.h"
#include "tests/document/jobfiletestutil.h"
#include "zorimage/engine.h"
#include "tests/support/namedcase.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// Every CTheDocument in these tests is constructed with this value, in SetUp as in the test body,
// so the job that writes the file and the ones that open it are set up alike.
constexpr int kJobFileJobfileSavecomplete = 2;
// Has to spell the same id as the field SetUp adds to the subject, folder, family and file fields.
// The four detail cases write through it and would otherwise address a field the job does not
// have.
const CObjectID kNick(QStringLiteral("NICK"));

// The MD5 of every stream of the file as olefile reads it, by path; the header and its usage
// records carry the time of each write, so they are left out.
QMap<QString, QByteArray> StreamDigestsJobfileSavecomplete(const QString& path)
{
    // Left non-const because the loop removes entries in place.
    QMap<QString, QByteArray> digests = OleStreamDigests(path);
    for (auto it = digests.begin(); it != digests.end();) {
        // Only the part before the first slash decides: "@Details/@File" gives "@Details" and
        // stays, while anything at or below "@Header" or "@Usage" goes.
        const QString top = it.key().section(QLatin1Char('/'), 0, 0);
        // erase returns the iterator after the removed entry. Advancing the old iterator instead
        // would use one that is no longer valid.
        it = top == QLatin1String("@Header") || top == QLatin1String("@Usage") ? digests.erase(it) : std::next(it);
    }
    return digests;
}

// One parameter of the suite. apply runs on a job opened from the file SetUp saved, and kept runs
// later on another CTheDocument, so the two can share nothing except what went through the file. A
// null kept leaves out the reopening step, and the case then rests on the stream comparison alone.
struct Change {
    const char* name;
    std::function<void(CTheDocument&)> apply;
    // Whether the change is there after opening the file again.
    std::function<bool(CTheDocument&)> kept;
};
// googletest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const Change& c, std::ostream* os) { testcase::PrintName(c, os); }

// googletest makes a new fixture for each parameter and runs SetUp again, so every change starts
// from the same freshly written job and none builds on the one before it.
class JobFileSaveComplete : public ::testing::TestWithParam<Change> {
protected:
    // Runs once, ahead of the first SetUp, so the engine classes are registered before any job is
    // made.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        m_folder = PrepareJobFileFolder();
        m_path = m_folder + QStringLiteral("/Class.qwf");
        // A local job: the test body opens the file with an object of its own, so nothing held in
        // memory here can hide what the file lacks.
        CTheDocument job(kJobFileJobfileSavecomplete);
        ASSERT_TRUE(job.NewDocument(m_path, 0, JobAttributes(), false));
        // One text field for subjects, folders and families.
        CDetailsField nick;
        nick.id = CObjectID(QStringLiteral("NICK"));
        nick.name = QStringLiteral("Nick");
        // The setters take a whole set of fields, so each present set is read, extended by the one
        // field and handed back. Passing a set with only the new field would drop what the job
        // already had.
        CDetailsFields fields = job.GetItemDetailFields();
        fields.Add(nick);
        job.Impl()->SetItemDetailFields(fields);
        fields = job.GetFolderDetailFields();
        fields.Add(nick);
        job.Impl()->SetFolderDetailFields(fields);
        fields = job.GetFamilyDetailFields();
        fields.Add(nick);
        job.Impl()->SetFamilyDetailFields(fields);
        fields = job.GetFileDetailFields();
        fields.Add(nick);
        job.Impl()->SetFileDetailFields(fields);
        const CObjectID folder = job.CreateFolder(CObjectID(), QStringLiteral("Class 1"), CDetailsValues(), QStringLiteral("F1"));
        // Gives the keys S0 to S5. S0 gets an image and S1 joins the family below, which leaves S2
        // without either for the cases that change a subject; S9 is free for the case that adds
        // one.
        for (int i = 0; i < 6; ++i)
            job.CreateSubject(folder, QStringLiteral("Grade 3"), CDetailsValues(), QStringLiteral("S%1").arg(i));
        QImage picture(64, 48, QImage::Format_RGB32);
        for (int i = 0; i < 4; ++i) {
            // The hues 0, 60, 120 and 180 make four different pictures, so no two images share
            // their content.
            picture.fill(QColor::fromHsv(i * 60, 200, 120));
            CImageSource source;
            source.bitmap = BitmapFromQImage(picture);
            source.file = QStringLiteral("/photos/IMG_%1.JPG").arg(i);
            source.flags = CImageSource::Linked;
            job.AddImage(-2, source, -1);
        }
        // Images are numbered from 1, so this takes the first of the four. The case that matches
        // by number uses 2, an image that has no subject yet.
        job.MatchImageToSubject(1, job.FindSubjectByKey(QStringLiteral("S0")));
        const CObjectID set = job.CreateFamilySet(QStringLiteral("Families"), QStringLiteral("FS0"));
        // The family cases find this family by its key FA0, so the key must stay as it is here.
        const CObjectID family = job.CreateFamily(set, folder, QStringLiteral("Jones"), CDetailsValues(), QStringLiteral("FA0"));
        job.AddFamilyMember(family, job.FindSubjectByKey(QStringLiteral("S1")), QStringLiteral("1"));
        CCustomer customer;
        customer.CustomerKey = QStringLiteral("C0");
        customer.Lastname = QStringLiteral("Jones");
        job.AddCustomer(customer);
        // Saved and closed here, so the digests taken first in the test body describe a complete
        // file and the change is the only thing the next save has to add.
        ASSERT_TRUE(job.SaveDocument());
        job.CloseDocument();
    }

    QString m_folder;
    QString m_path;
};

// Positions start at 1: with four images added, the deletion case takes position 4 for the last
// one. The id is looked up on each call because apply and kept work on different job objects.
CObjectID FirstImage(CTheDocument& job)
{
    return job.GetImageAt(-2, 1);
}

// Looks the subject up by key in whichever job it is given. After the SubjectKey case the key is
// S-22, so that case's kept searches for the new key instead of calling this.
CObjectID SubjectJobfileSavecomplete(CTheDocument& job)
{
    return job.FindSubjectByKey(QStringLiteral("S2"));
}

// Each entry must alter something a save writes, or the test fails for reaching no stream. That is
// why flags whose starting value is not spelled out, such as MonitorMismatched, are inverted and
// not set to a fixed value. Counts in kept include what the job held before: QueueAdded adds one
// queue and expects 2, ImageDeleted removes one of four images and expects 3. A new entry needs
// its own name, since googletest wants the names within a suite to differ.
const Change kChanges[] = {
    {"JobNotes", [](CTheDocument& job) { job.SetJobNotes(QStringLiteral("Bring combs")); },
     [](CTheDocument& job) { return job.GetJobNotes() == QStringLiteral("Bring combs"); }},
    {"JobTags", [](CTheDocument& job) { job.SetJobTags(TextSet{QStringLiteral("spring")}); },
     [](CTheDocument& job) { return job.GetJobTags() == TextSet{QStringLiteral("spring")}; }},
    {"MonitorMismatched", [](CTheDocument& job) { job.SetMonitorMismatched(!job.GetMonitorMismatched()); }, nullptr},
    {"QueueAdded", [](CTheDocument& job) { job.AddPackQueue(QStringLiteral("Reprints"), QString()); },
     [](CTheDocument& job) { return job.GetPackQueues().size() == 2; }},
    {"QueueFlag", [](CTheDocument& job) { job.SetQueueFlag(!job.GetQueueFlag()); }, nullptr},
    {"PreOrderSet", [](CTheDocument& job) { job.AddPreOrderSet(QStringLiteral("Spring")); }, nullptr},
    {"PrePaid", [](CTheDocument& job) { job.SetPrePaid(true); }, nullptr},
    {"RetouchPending", [](CTheDocument& job) { job.SetRetouchPending(CTypedObjectID(OT_SUBJECT, SubjectJobfileSavecomplete(job)), true, 0); },
     [](CTheDocument& job) { return job.IsRetouchPending(CTypedObjectID(OT_SUBJECT, SubjectJobfileSavecomplete(job))); }},
    {"MatchTableLocked", [](CTheDocument& job) { job.SetMatchTableLocked(true); }, nullptr},
    {"FamilyCreated",
     [](CTheDocument& job) {
         // The set shares its description with the one from SetUp and differs by its key, FS1. The
         // new family goes into the existing folder F1, so both a new set and a new family have to
         // reach the file.
         const CObjectID set = job.CreateFamilySet(QStringLiteral("Families"), QStringLiteral("FS1"));
         job.CreateFamily(set, job.FindFolderByKey(QStringLiteral("F1")), QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("FA1"));
     },
     nullptr},
    {"FolderPresentOnline", [](CTheDocument& job) { job.SetFolderPresentOnline(job.FindFolderByKey(QStringLiteral("F1")), 1); }, nullptr},
    {"ImageKey", [](CTheDocument& job) { job.SetImageKey(FirstImage(job), QStringLiteral("K-77")); },
     [](CTheDocument& job) { return job.GetImageKey(FirstImage(job)) == QStringLiteral("K-77"); }},
    {"ImageOff", [](CTheDocument& job) { job.SetImageOff(FirstImage(job), true); }, nullptr},
    {"ImagePreference", [](CTheDocument& job) { job.SetImagePreference1(FirstImage(job)); }, nullptr},
    {"ImagePose", [](CTheDocument& job) { job.SetImagePose(FirstImage(job), QStringLiteral("B")); }, nullptr},
    {"ImageDeleted", [](CTheDocument& job) { job.DeleteImage(job.GetImageAt(-2, 4)); },
     [](CTheDocument& job) { return job.GetImageCount(-2) == 3; }},
    {"SubjectAdded",
     [](CTheDocument& job) { job.CreateSubject(job.FindFolderByKey(QStringLiteral("F1")), QString(), CDetailsValues(), QStringLiteral("S9")); },
     [](CTheDocument& job) { return !job.FindSubjectByKey(QStringLiteral("S9")).IsEmpty(); }},
    {"FolderAdded", [](CTheDocument& job) { job.CreateFolder(CObjectID(), QStringLiteral("Class 2"), CDetailsValues(), QStringLiteral("F2")); },
     [](CTheDocument& job) { return !job.FindFolderByKey(QStringLiteral("F2")).IsEmpty(); }},
    {"JobDetail", [](CTheDocument& job) { job.Impl()->SetJobDetail(kNick, Variant(QStringLiteral("Spring 26"))); }, nullptr},
    {"ImageDetailFields",
     [](CTheDocument& job) {
         CDetailsField pose;
         pose.id = CObjectID(QStringLiteral("POSE"));
         pose.name = QStringLiteral("Pose");
         // SetImageDetailFields takes the complete set, so the new field is added to a copy of the
         // present one. The check after reopening searches by the id POSE, not by the name.
         CDetailsFields fields = job.GetImageDetailFields();
         fields.Add(pose);
         job.Impl()->SetImageDetailFields(fields);
     },
     [](CTheDocument& job) { return job.GetImageDetailFields().Contains(CObjectID(QStringLiteral("POSE"))); }},
    {"ColourProfile", [](CTheDocument& job) { job.Impl()->SetColorProfileID(7, -1); },
     [](CTheDocument& job) { return job.Impl()->GetColorProfileID(-1) == 7; }},
    {"GraphicAdded",
     [](CTheDocument& job) {
         QImage logo(16, 16, QImage::Format_RGB32);
         logo.fill(Qt::red);
         // The holder returned by BitmapFromQImage is a temporary that lives to the end of this
         // statement, so the pointer from Get() is valid throughout the AddGraphic call.
         job.AddGraphic(Graphic(BitmapFromQImage(logo).Get(), GraphicDigest{}), QStringLiteral("Logo"));
     },
     nullptr},
    {"Packages",
     [](CTheDocument& job) {
         CPackages packages;
         // Reads the present packages first, so P1 is added to them and the set handed back is
         // complete.
         job.GetPackages(packages);
         packages.AddPackage(QStringLiteral("P1"), QStringLiteral("Basic"), COleCurrency());
         job.ResetPackages(packages);
     },
     nullptr},
    {"Offer",
     [](CTheDocument& job) {
         job.SaveOffer(COfferRecord(QStringLiteral("O1"), QStringLiteral("SPR"), QStringLiteral("Spring"), QStringLiteral("EUR")),
                       QStringLiteral("2026"), QString(), QString());
     },
     [](CTheDocument& job) {
         // The record starts out default constructed, so the description can only be "Spring" if
         // GetOffer filled it from the file.
         COfferRecord offer;
         job.GetOffer(offer);
         return offer.Description == QStringLiteral("Spring");
     }},
    {"PreOrderComment",
     [](CTheDocument& job) { job.SetPreOrderComment(CTypedObjectID(OT_SUBJECT, SubjectJobfileSavecomplete(job)), QStringLiteral("Two prints"), CObjectID()); },
     [](CTheDocument& job) {
         return job.GetPreOrderComment(CTypedObjectID(OT_SUBJECT, SubjectJobfileSavecomplete(job)), CObjectID()) == QStringLiteral("Two prints");
     }},
    {"GroupAdded",
     [](CTheDocument& job) {
         // The job starts without groups, so kept expects exactly one.
         CGroupHeader header;
         header.Description = QStringLiteral("Class photo");
         job.AddGroup(job.FindFolderByKey(QStringLiteral("F1")), header, CGroupRecord(), CGroupCopies(), {});
     },
     [](CTheDocument& job) { return job.GetGroups().size() == 1; }},
    {"CompositeAdded", [](CTheDocument& job) { job.AddComposite(CCompositeHeader(), CItemsSet(), CCompositeVersions()); },
     [](CTheDocument& job) { return job.GetComposites().size() == 1; }},
    // Changes that mark only their own tables.
    {"SubjectKey", [](CTheDocument& job) { job.Impl()->SetSubjectKey(SubjectJobfileSavecomplete(job), QStringLiteral("S-22")); },
     [](CTheDocument& job) { return !job.FindSubjectByKey(QStringLiteral("S-22")).IsEmpty(); }},
    {"SubjectLabels", [](CTheDocument& job) { job.Impl()->SetSubjectLabels(SubjectJobfileSavecomplete(job), QStringLiteral("Grade 4")); }, nullptr},
    {"SubjectFlag", [](CTheDocument& job) { job.SetSubjectFlag(SubjectJobfileSavecomplete(job), true); }, nullptr},
    {"FolderKey", [](CTheDocument& job) { job.Impl()->SetFolderKey(job.FindFolderByKey(QStringLiteral("F1")), QStringLiteral("F-9")); },
     [](CTheDocument& job) { return !job.FindFolderByKey(QStringLiteral("F-9")).IsEmpty(); }},
    {"FolderName", [](CTheDocument& job) { job.Impl()->SetFolderName(job.FindFolderByKey(QStringLiteral("F1")), QStringLiteral("Room 4")); }, nullptr},
    {"FamilyName", [](CTheDocument& job) { job.Impl()->SetFamilyName(job.FindFamilyByKey(QStringLiteral("FA0")), QStringLiteral("Smith")); }, nullptr},
    {"FamilyLabels", [](CTheDocument& job) { job.Impl()->SetFamilyLabels(job.FindFamilyByKey(QStringLiteral("FA0")), QStringLiteral("Twins")); }, nullptr},
    {"SubjectDetail", [](CTheDocument& job) { job.Impl()->SetSubjectDetail(SubjectJobfileSavecomplete(job), kNick, Variant(QStringLiteral("Bea"))); },
     [](CTheDocument& job) { return VariantToText(job.GetSubjectDetail(SubjectJobfileSavecomplete(job), kNick)) == QStringLiteral("Bea"); }},
    {"FolderDetail",
     [](CTheDocument& job) { job.Impl()->SetFolderDetail(job.FindFolderByKey(QStringLiteral("F1")), kNick, Variant(QStringLiteral("Owls"))); },
     nullptr},
    {"FamilyDetail",
     [](CTheDocument& job) { job.Impl()->SetFamilyDetail(job.FindFamilyByKey(QStringLiteral("FA0")), kNick, Variant(QStringLiteral("J"))); },
     nullptr},
    {"CustomerUpdated",
     [](CTheDocument& job) {
         // The id AddCustomer returned in SetUp is not kept, so the customer is found by its key.
         const CObjectID id = job.FindCustomerByKey(QStringLiteral("C0"));
         // The whole record is read and written back with a single field altered, so the last name
         // given in SetUp stays.
         CCustomer customer = job.GetCustomer(id);
         customer.Email = QStringLiteral("jones@example.org");
         job.UpdateCustomer(id, customer);
     },
     [](CTheDocument& job) { return job.GetCustomer(job.FindCustomerByKey(QStringLiteral("C0"))).Email == QStringLiteral("jones@example.org"); }},
    {"CustomerAdded",
     [](CTheDocument& job) {
         CCustomer customer;
         customer.CustomerKey = QStringLiteral("C1");
         job.AddCustomer(customer);
     },
     [](CTheDocument& job) { return !job.FindCustomerByKey(QStringLiteral("C1")).IsEmpty(); }},
    {"ImageTagged", [](CTheDocument& job) { job.SetImageTagged(FirstImage(job), true); }, nullptr},
    {"ImageMatchedByNumber", [](CTheDocument& job) { job.MatchImageToSubject(2, SubjectJobfileSavecomplete(job)); }, nullptr},
    {"AspectRatios",
     [](CTheDocument& job) {
         AspectRatios ratios;
         // Starts from the ratios the job holds and appends one, so the existing list is extended
         // and not replaced.
         job.GetAspectRatios(-2, ratios);
         AspectRatioList list = ratios.List();
         AspectRatio ratio;
         ratio.key = CObjectID(QStringLiteral("AR1"));
         ratio.description = QStringLiteral("8x10");
         ratio.width = 8;
         ratio.height = 10;
         list.append(ratio);
         ratios.SetList(list);
         // Set for -2 because a job file keeps aspect ratios for the individual images only:
         // setting them for -1 does not mark the job as modified.
         job.SetAspectRatios(-2, ratios);
     },
     nullptr},
};

} // namespace

// Takes digests of the file before the change, then lets one job in memory write both the file and
// a whole copy. Whatever differs between the two afterwards is something the ordinary save left
// out.
TEST_P(JobFileSaveComplete, TheSavedFileHoldsWhatAWholeCopyHolds)
{
    const Change& change = GetParam();
    const QString copy = m_folder + QStringLiteral("/Copy.qwf");
    const QMap<QString, QByteArray> before = StreamDigestsJobfileSavecomplete(m_path);
    {
        // The inner scope ends this job before the file is read again, so the digests and the
        // reopening see only what was written.
        CTheDocument job(kJobFileJobfileSavecomplete);
        ASSERT_TRUE(job.OpenDocument(m_path, 0));
        change.apply(job);
        ASSERT_TRUE(job.SaveDocument());
        // The copy comes from the same open job as the save. Were the file reopened in between, a
        // change the save had lost would be missing from the copy too, and the two would agree.
        ASSERT_TRUE(job.SaveCopyAs(copy));
        job.CloseDocument();
    }
    const QMap<QString, QByteArray> saved = StreamDigestsJobfileSavecomplete(m_path);
    // Guards the comparison below: a change that did nothing would leave file and copy equal and
    // pass without proving anything.
    EXPECT_NE(saved, before) << "the change reached no stream";
    const QMap<QString, QByteArray> whole = StreamDigestsJobfileSavecomplete(copy);
    // value() gives an empty array for a path the saved file lacks, so a missing stream fails here
    // under its own name, like one with other bytes.
    for (auto it = whole.begin(); it != whole.end(); ++it)
        EXPECT_EQ(saved.value(it.key()), it.value()) << it.key().toStdString();
    // Covers the other direction: a stream only the saved file has is not visited by the loop
    // above. QMap returns its keys sorted, so the lists compare directly.
    EXPECT_EQ(saved.keys(), whole.keys());

    // An empty std::function tests as false, which is how the entries with nullptr skip this step.
    if (change.kept) {
        CTheDocument job(kJobFileJobfileSavecomplete);
        ASSERT_TRUE(job.OpenDocument(m_path, 0));
        EXPECT_TRUE(change.kept(job));
        job.CloseDocument();
    }
}

// ValuesIn turns each entry of kChanges into a test of its own, so a new entry in the table is run
// without further code.
INSTANTIATE_TEST_SUITE_P(Changes, JobFileSaveComplete, ::testing::ValuesIn(kChanges), testcase::Name<Change>);
