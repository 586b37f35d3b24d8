// The folder form of the images export on a job file and on a database job: the folder tree and
// its check boxes, the images that All, Primary and Pose(s) take of the checked folders' subjects
// and families, and the legacy images of earlier jobs of the job's collection, which only a
// database job has; the written files are read back by an independent reader.
#include "tests/views/exports/exportoptionstest.h"

#include "document/createdocument.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "model/imagesexportoptions.h"
#include "platform/com/variant.h"
#include "tests/exchange/export/exportjob.h"
#include "views/exports/imagesexportdlg.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// Drives CImagesExportDlg in its Folders mode against jobs built for each test, and judges a run
// by the files on disk as well as by the widgets. SetUp puts the shared CImagesExportOptions into
// a known state before a test builds its jobs and dialogs. AddPicture gives image n a width of 40
// + n pixels, and Written reads the export back, so a file can be traced to its source image by
// name and by size. The jobs stay in m_jobs until TearDown closes them.
class ImagesExportFolders : public ExportOptionsTest {
protected:
    void SetUp() override
    {
        ExportOptionsTest::SetUp();
        // A skip or a fatal failure inside the base SetUp ends that function alone, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        CImagesExportOptions& o = CImagesExportOptions::Get();
        o.copyOriginals = false;
        o.useDrafts = false;
        o.useTransparency = false;
        o.withMask = false;
        o.withBackground = false;
        // The facts expected of the written files rest on this group: JPEG as the type, 24 bits
        // for RGB, the source's own size in pixels and 96 as the resolution, together "41 30 96
        // JPEG RGB" for image 1.
        o.fileExtension = QStringLiteral("jpg");
        o.fileType = 10;
        o.bits = 24;
        o.sameSize = true;
        o.resolution = 96;
        o.sharpen.on = false;
        o.lutName.clear();
        // With 0 the files are expected directly in the export folder; the legacy test sets 1 and
        // expects them below the checked folder's name.
        o.folderMode = 0;
        o.folderFilter = 0;
        o.folderPoses.clear();
        o.legacyImages = false;
        o.legacyImagesOneOnly = false;
        // Named after their files, so that the names say which images were written.
        for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
            o.originalFileName[kind] = 1;
            o.fileNamePrefix[kind].clear();
            o.fileNameSuffix[kind].clear();
            o.legacyFolderTemplate[kind].clear();
        }
    }
    void TearDown() override
    {
        // A test may have closed a job itself, so the open state is asked first.
        for (DocumentPtr& job : m_jobs)
            if (job && job->IsOpen())
                job->CloseDocument();
        m_jobs.clear();
        ExportOptionsTest::TearDown();
    }

    DocumentPtr NewJob(const char* name)
    {
        // The qualified call is needed because this method hides the inherited one of the same
        // name. The test parameter picks the back end.
        DocumentPtr job = BothBackEndsTest::NewJob(GetParam(), QLatin1String(name));
        m_jobs << job;
        return job;
    }
    // The job's next image, linked to a file of its own 40 + n pixels wide (n its number).
    CObjectID AddPicture(const DocumentPtr& job, int n)
    {
        // Image numbers start at 1 in each job, so two jobs would both write p0001.jpg; a folder
        // per job title keeps them apart.
        const QString folder = m_dir.filePath(QStringLiteral("pictures-") + job->GetTitle());
        EXPECT_TRUE(QDir().mkpath(folder));
        QImage picture(40 + n, 30, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(n * 45 % 360, 200, 200));
        // Padded with zeros to four digits, 7 giving p0007.jpg, so that sorting by name sorts by
        // number and mid(1, 4) gets the number back.
        const QString path = folder + QStringLiteral("/p%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
        EXPECT_TRUE(picture.save(path, "JPG"));
        // The number n is not passed on: callers must give the count of the job's images plus one,
        // or name and width no longer agree with the image number.
        return ImportImageFile(*job, path, true);
    }
    // The job's earlier jobs: each member of one collection with its year, in order.
    void MakeCollection(const QList<std::pair<DocumentPtr, const char*>>& members)
    {
        m_db->Query("INSERT INTO JobCollections (Name,Type) VALUES ('School',0)");
        // LAST_INSERT_ID belongs to the connection that made the insert, so it is asked over the
        // same one before another insert replaces it.
        const QByteArray collection = m_db->Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToQString().toLatin1();
        int sequence = 0;
        for (const auto& m : members)
            m_db->Query("INSERT INTO JobCollectionMembers (JobCollectionID,Type,JobID,Year,Sequence) VALUES (" + collection + ",0," +
                        m.first->GetJobID().toString().toLatin1() + ",'" + m.second + "'," + QByteArray::number(sequence++) + ")");
    }
    // The files under the folder, relative to it, sorted, with what Pillow reads of each.
    static QStringList Written(const QString& root, QStringList* facts = nullptr)
    {
        QStringList files;
        // A folder that was not created yields no entries, so an export that wrote nothing comes
        // back as an empty list.
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(root).relativeFilePath(it.next());
        // The iterator promises no order. Sorting before the facts are read makes the joined names
        // comparable and facts[i] the entry of files[i].
        files.sort();
        if (facts) {
            QStringList paths;
            for (const QString& file : files)
                paths << root + QLatin1Char('/') + file;
            *facts = exportjob::PillowFacts(paths);
        }
        return files;
    }
    // A click on the folder's box, as the user gives it: the item made current, then Space.
    static void ClickFolder(CImagesExportDlg& dialog, const CObjectID& folder)
    {
        QTreeWidget* tree = dialog.FolderTree();
        QTreeWidgetItem* item = dialog.FolderItem(folder);
        ASSERT_TRUE(item);
        // The key is sent to the tree, which acts on its current item; without this line Space
        // would toggle the folder clicked before. An empty ID finds the root, All.
        tree->setCurrentItem(item);
        QTest::keyClick(tree, Qt::Key_Space);
    }
    static std::string ChildTexts(const QTreeWidgetItem* item)
    {
        QStringList texts;
        for (int i = 0; i < item->childCount(); ++i)
            texts << item->child(i)->text(0);
        return texts.join(QLatin1Char('|')).toStdString();
    }

    QList<DocumentPtr> m_jobs;
};

TEST_P(ImagesExportFolders, TreeChecksSubFoldersAndTheChoiceBoxesFollowEachOther)
{
    if (IsSkipped())
        return;
    DocumentPtr job = NewJob("FolderTree");
    const CObjectID grade4 = job->CreateFolder(CObjectID(), QStringLiteral("Grade 4"), CDetailsValues(), QString());
    // 4B is made before 4a, and B also has the lower character code, so the expected 4a|4B comes
    // neither from the order of creation nor from a sort that minds case.
    const CObjectID b = job->CreateFolder(grade4, QStringLiteral("4B"), CDetailsValues(), QString());
    const CObjectID a = job->CreateFolder(grade4, QStringLiteral("4a"), CDetailsValues(), QString());
    const CObjectID grade5 = job->CreateFolder(CObjectID(), QStringLiteral("Grade 5"), CDetailsValues(), QString());
    CImagesExportDlg dialog(job, ImagesExportMode::Folders);
    EXPECT_EQ(dialog.property("dialogResource").toInt(), 196);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Export Folder/Legacy Images");
    EXPECT_FALSE(dialog.AllButton()) << "the folder form has no choice of all, selected or filtered images";
    EXPECT_FALSE(dialog.CopyOriginalsBox());
    QTreeWidget* tree = dialog.FolderTree();
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->property("controlId").toInt(), 3016);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root, dialog.FolderItem(CObjectID()));
    EXPECT_EQ(root->text(0).toStdString(), "All");
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(ChildTexts(root), "Grade 4|Grade 5");
    EXPECT_EQ(ChildTexts(dialog.FolderItem(grade4)), "4a|4B") << "sorted without regard to case";
    EXPECT_FALSE(dialog.StartButton()->isEnabled()) << "no folder checked";

    // The boxes shown, in the order All, Grade 4, 4a, 4B, Grade 5.
    const QList<QTreeWidgetItem*> items{root, dialog.FolderItem(grade4), dialog.FolderItem(a), dialog.FolderItem(b),
                                        dialog.FolderItem(grade5)};
    // The steps run in turn on one dialog, so each row starts from the boxes the row above left:
    // after 11111, a click on 4a clears All and 4a and gives 01011, with Grade 4 still checked.
    // The checked set holds real folders, so All adds no entry of its own.
    const struct Step {
        const char* name;
        CObjectID click;
        const char* shown;
        std::set<CObjectID> checked;
    } steps[] = {
        {"checking a folder checks its sub-folders", grade4, "01110", {grade4, a, b}},
        {"unchecking it leaves them checked", grade4, "00110", {a, b}},
        {"checking All checks every folder", CObjectID(), "11111", {grade4, a, b, grade5}},
        {"unchecking one unchecks All", a, "01011", {grade4, b, grade5}},
        {"unchecking a parent leaves the rest", grade4, "00011", {b, grade5}},
        {"down to one", grade5, "00010", {b}},
        {"and none", b, "00000", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ClickFolder(dialog, step.click);
        std::string shown;
        for (const QTreeWidgetItem* item : items)
            shown += item->checkState(0) == Qt::Checked ? '1' : '0';
        EXPECT_EQ(shown, step.shown);
        EXPECT_EQ(dialog.CheckedFolders(), step.checked);
        EXPECT_EQ(dialog.StartButton()->isEnabled(), !step.checked.empty());
    }

    // All, Primary and Pose(s): All holds exactly when neither of the others does.
    EXPECT_TRUE(dialog.AllImagesBox()->isChecked());
    EXPECT_FALSE(dialog.PosesEdit()->isEnabled());
    EXPECT_FALSE(dialog.OnePerYearBox()->isEnabled());
    // These clicks build on each other too. A click on a checked QCheckBox turns it off by itself,
    // so the first row's 100 asks that All be on again afterwards.
    const struct Box {
        const char* name;
        QCheckBox* box;
        const char* allPrimaryPoses;
    } clicks[] = {
        {"All while on changes nothing", dialog.AllImagesBox(), "100"},
        {"Primary", dialog.PrimaryBox(), "010"},
        {"Poses beside it", dialog.PosesBox(), "011"},
        {"Primary off, Poses on", dialog.PrimaryBox(), "001"},
        {"Poses off turns All on", dialog.PosesBox(), "100"},
        {"Primary again", dialog.PrimaryBox(), "010"},
        {"All clears the others", dialog.AllImagesBox(), "100"},
    };
    for (const Box& c : clicks) {
        SCOPED_TRACE(c.name);
        c.box->click();
        const std::string states{dialog.AllImagesBox()->isChecked() ? '1' : '0', dialog.PrimaryBox()->isChecked() ? '1' : '0',
                                 dialog.PosesBox()->isChecked() ? '1' : '0'};
        EXPECT_EQ(states, c.allPrimaryPoses);
        EXPECT_EQ(dialog.PosesEdit()->isEnabled(), dialog.PosesBox()->isChecked());
    }
    dialog.LegacyBox()->click();
    EXPECT_TRUE(dialog.OnePerYearBox()->isEnabled()) << "one image per year belongs to the legacy images";
    dialog.LegacyBox()->click();
    EXPECT_FALSE(dialog.OnePerYearBox()->isEnabled());
}

TEST_P(ImagesExportFolders, CheckedFoldersGiveTheImagesTheBoxesChooseOnceEach)
{
    if (IsSkipped())
        return;
    DocumentPtr job = NewJob("FolderImages");
    const CObjectID grade4 = job->CreateFolder(CObjectID(), QStringLiteral("4th Grade"), CDetailsValues(), QString());
    // Not clicked in the cases below: it gets checked along with its parent grade4, which is how
    // Gray's image comes into the export.
    const CObjectID class4a = job->CreateFolder(grade4, QStringLiteral("4A"), CDetailsValues(), QString());
    const CObjectID grade5 = job->CreateFolder(CObjectID(), QStringLiteral("5th Grade"), CDetailsValues(), QString());
    const CObjectID staff = job->CreateFolder(CObjectID(), QStringLiteral("Staff"), CDetailsValues(), QString());
    const CObjectID smith = job->CreateSubject(grade4, QStringLiteral("Smith"), CDetailsValues(), QString());
    const CObjectID gray = job->CreateSubject(class4a, QStringLiteral("Gray"), CDetailsValues(), QString());
    // In both checked folders: its images go once.
    const CObjectID jones = job->CreateSubject(grade5, QStringLiteral("Jones"), CDetailsValues(), QString());
    job->AddSubjectToFolder(jones, grade4);
    const CObjectID teacher = job->CreateSubject(staff, QStringLiteral("Teacher"), CDetailsValues(), QString());
    const CObjectID family = job->CreateFamily(CObjectID(), grade4, QStringLiteral("Smiths"), CDetailsValues(), QString());
    // Images 1-3 Smith's (poses A, B, C; 2 primary), 4 Gray's, 5 Jones's, 6-7 the family's (7 of
    // pose A), 8 the teacher's in the folder left unchecked.
    const struct {
        // Exactly one of subject and family is set in each row. Smith's primary image is the
        // second one, so that primary cannot be confused with first.
        CObjectID subject, family;
        const char* pose;
        bool primary;
    } pictures[] = {{smith, {}, "A", false}, {smith, {}, "B", true}, {smith, {}, "C", false}, {gray, {}, "", true},
                    {jones, {}, "", true},   {{}, family, "", true}, {{}, family, "A", false}, {teacher, {}, "", true}};
    CObjectIDList images;
    for (const auto& p : pictures) {
        // Taken before the image is added, so the first row gets 1; it must equal the number the
        // job gives the image, since matching goes by that number.
        const int n = images.size() + 1;
        images << AddPicture(job, n);
        if (!p.subject.IsEmpty())
            job->MatchImageToSubject(n, p.subject);
        else
            job->MatchImageToFamily(n, p.family);
        if (*p.pose)
            job->SetImagePose(images.back(), QString::fromLatin1(p.pose));
        // The primary mark belongs to the match and is reached through its key, so the image has
        // to be matched before this.
        if (p.primary)
            job->SetMatchPrimary(job->GetMatchTableKey(images.back()), true);
    }

    // Primary and Poses add up rather than narrow each other: with both on and pose C, the
    // primaries 2, 4, 5 and 6 are joined by image 3 for its pose. With poses A and C alone, image
    // 2 of pose B and the images without a pose drop out.
    const struct Case {
        const char* name;
        bool primary, poses;
        const char* posesText;
        const char* files;
    } cases[] = {
        {"all", false, false, "", "p0001.jpg|p0002.jpg|p0003.jpg|p0004.jpg|p0005.jpg|p0006.jpg|p0007.jpg"},
        {"primary", true, false, "", "p0002.jpg|p0004.jpg|p0005.jpg|p0006.jpg"},
        {"poses A and C", false, true, "A;C", "p0001.jpg|p0003.jpg|p0007.jpg"},
        {"primary and pose C", true, true, "C", "p0002.jpg|p0003.jpg|p0004.jpg|p0005.jpg|p0006.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A root for each case keeps the files of one run out of the next one's list; creating the
        // folder is left to the export.
        const QString root = m_dir.filePath(QStringLiteral("out-") + QString::fromLatin1(c.name));
        CImagesExportDlg dialog(job, ImagesExportMode::Folders);
        dialog.PathEdit()->setText(root);
        if (c.primary)
            dialog.PrimaryBox()->click();
        if (c.poses)
            dialog.PosesBox()->click();
        dialog.PosesEdit()->setText(QString::fromLatin1(c.posesText));
        ClickFolder(dialog, grade4);
        ClickFolder(dialog, grade5);
        ASSERT_EQ(dialog.CheckedFolders(), (std::set<CObjectID>{grade4, class4a, grade5}));
        // The export runs within the click, so the files and the result label can be read right
        // after it.
        dialog.StartButton()->click();
        QStringList facts;
        const QStringList files = Written(root, &facts);
        EXPECT_EQ(files.join(QLatin1Char('|')).toStdString(), c.files);
        EXPECT_EQ(dialog.ResultLabel()->text(), QStringLiteral("Finished, %1 exported").arg(files.size()));
        // The name p0003.jpg yields 3, so the reader must report 43 30 96 JPEG RGB. A right name
        // on another image's content is found out this way.
        for (int i = 0; i < files.size(); ++i) {
            // The file of image n is 40 + n pixels wide.
            const int n = files[i].mid(1, 4).toInt();
            EXPECT_EQ(facts[i].toStdString(), QStringLiteral("%1 30 96 JPEG RGB").arg(40 + n).toStdString()) << files[i].toStdString();
        }
    }

    // Stop after the second image ends the run there.
    {
        const QString root = m_dir.filePath(QStringLiteral("out-stopped"));
        CImagesExportDlg stopped(job, ImagesExportMode::Folders);
        stopped.PathEdit()->setText(root);
        ClickFolder(stopped, CObjectID());
        // The hook is called during the run with the count written so far, and Stop is clicked
        // from inside it, so the count expected does not depend on timing. With every folder
        // checked, Staff too, a full run would write eight files.
        stopped.SetAfterImage([&stopped](int written) {
            if (written == 2)
                stopped.StopButton()->click();
        });
        stopped.StartButton()->click();
        EXPECT_EQ(stopped.ResultLabel()->text().toStdString(), "Stopped, 2 exported");
        EXPECT_EQ(Written(root).size(), 2);
        EXPECT_TRUE(stopped.StartButton()->isEnabled()) << "a run can be started again";
    }

    // The pose images come in the order of the pose names; an object handled already gives none.
    CImagesExportDlg dialog(job, ImagesExportMode::Folders);
    FolderImageChoice choice;
    choice.all = false;
    choice.poses = true;
    // The names put C before A, so the result must follow them and not the image numbers: image 3,
    // then image 1. The blank entry adds nothing.
    choice.poseNames = QStringList{QStringLiteral("C"), QString(), QStringLiteral("A")};
    CObjectIDList collected;
    std::set<CTypedObjectID> handled;
    const CTypedObjectID smithRef(OT_SUBJECT, smith);
    // Smith is passed twice: the first mention enters the subject in handled, so the second adds
    // no image.
    dialog.CollectObjectImages(collected, handled, job.get(), {smithRef, smithRef}, choice);
    EXPECT_EQ(collected, (CObjectIDList{images[2], images[0]}));
    EXPECT_EQ(dialog.StatusLabel()->text(), job->GetTitle()) << "the job being collected";
    choice.onePerYear = true;
    // Both are emptied before the next call: with Smith still in handled, it would collect
    // nothing.
    collected.clear();
    handled.clear();
    dialog.CollectObjectImages(collected, handled, job.get(), {smithRef}, choice);
    EXPECT_EQ(collected, CObjectIDList{images[2]}) << "one per year: the first pose image found";
}

TEST_P(ImagesExportFolders, LegacyImagesComeFromTheEarlierJobsOfTheCollectionByIdentity)
{
    if (IsSkipped())
        return;
    CImagesExportOptions& o = CImagesExportOptions::Get();
    o.folderMode = 1;
    // Gives names such as 2022 Smith 3.jpg, with the job's year, the last name and the image
    // number within that job, enough to tell the sources apart.
    o.legacyFileNameTemplate[OT_SUBJECT] = QStringLiteral("@historicalyear @Last @imageno");
    for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER})
        o.originalFileName[kind] = 0;
    // Each job: the name and ID fields, a class folder and the subjects, each with one picture.
    // The keys of folders and subjects are the database's, unique over its jobs: none is given.
    auto fill = [this](const DocumentPtr& job, const QList<std::pair<const char*, const char*>>& subjects) {
        CDetailsFields fields;
        // DSR_UNIQUE marks Student ID as the field that identifies a person. Each job holds a
        // subject of its own for Smith, and the ID A1 they share is what links them.
        for (const auto& [name, role] : {std::pair<const char*, int>{"Last", DSR_LAST_NAME}, {"Student ID", DSR_UNIQUE}}) {
            CDetailsField field;
            field.scope = DSC_JOB;
            field.name = QString::fromLatin1(name);
            field.type = DFT_TEXT;
            field.special = role;
            fields.Add(field);
        }
        job->SetItemDetailFields(fields);
        // Read back from the job because the values below are keyed by the ids of the stored
        // fields, not of the local ones.
        const CDetailsFields stored = job->GetItemDetailFields();
        const CObjectID folder = job->CreateFolder(CObjectID(), QStringLiteral("4th Grade"), CDetailsValues(), QString());
        CObjectIDList made;
        for (const auto& [last, id] : subjects) {
            CDetailsValues values;
            values.SetValue(stored.GetBySpecial(DSR_LAST_NAME).id, Variant(QString::fromLatin1(last)));
            values.SetValue(stored.GetBySpecial(DSR_UNIQUE).id, Variant(QString::fromLatin1(id)));
            made << job->CreateSubject(folder, QString(), values, QString());
            // The subject was appended just above, so the size is its number counted from 1, and
            // subject k gets image k: Brown, second in 2022, has image 2.
            AddPicture(job, made.size());
            job->MatchImageToSubject(made.size(), made.back());
        }
        return std::make_pair(folder, made);
    };
    DocumentPtr older = NewJob("Legacy2021");
    fill(older, {{"Smith", "A1"}, {"Timer", "Z9"}});
    DocumentPtr newer = NewJob("Legacy2022");
    const CObjectIDList newerSubjects = fill(newer, {{"Smith", "A1"}, {"Brown", "C3"}}).second;
    // Smith's second picture of 2022 carries the pose A.
    const CObjectID posed = AddPicture(newer, 3);
    // Images 1 and 2 came from fill, so the next number is 3. Smith now has two images in 2022,
    // which gives the one-per-year case a choice to make.
    newer->MatchImageToSubject(3, newerSubjects[0]);
    newer->SetImagePose(posed, QStringLiteral("A"));
    DocumentPtr open = NewJob("Legacy2023");
    const CObjectID fourth = fill(open, {{"Smith", "A1"}, {"Brown", "C3"}, {"Gray", "B7"}}).first;
    if (Database())
        MakeCollection({{older, "2021"}, {newer, "2022"}, {open, "2023"}});

    // The second case drops one file: of Smith's images 1 and 3 in 2022, image 3 wins by its pose.
    // A subject without a pose A image in some year still gives one for it, as Smith does in 2021.
    const struct Case {
        const char* name;
        bool onePerYear;
        const char* files;
    } cases[] = {
        // Gray, known in no earlier job, is left out, also from this job; Timer is not in this one.
        {"every image of each job",
         false,
         "4th Grade/2021 Smith 1.jpg|4th Grade/2022 Brown 2.jpg|4th Grade/2022 Smith 1.jpg|4th Grade/2022 Smith 3.jpg|"
         "4th Grade/2023 Brown 2.jpg|4th Grade/2023 Smith 1.jpg"},
        {"one image per year, the pose image first",
         true,
         "4th Grade/2021 Smith 1.jpg|4th Grade/2022 Brown 2.jpg|4th Grade/2022 Smith 3.jpg|4th Grade/2023 Brown 2.jpg|"
         "4th Grade/2023 Smith 1.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString root = m_dir.filePath(QStringLiteral("legacy-") + QString::number(c.onePerYear));
        CImagesExportDlg dialog(open, ImagesExportMode::Folders);
        dialog.PathEdit()->setText(root);
        // Must come before the one-per-year click: that box is disabled until the legacy images
        // are on, and click does nothing on a disabled button.
        dialog.LegacyBox()->click();
        if (c.onePerYear) {
            dialog.OnePerYearBox()->click();
            dialog.PosesBox()->click();
            dialog.PosesEdit()->setText(QStringLiteral("A"));
        }
        ClickFolder(dialog, fourth);
        dialog.StartButton()->click();
        QStringList facts;
        const QStringList files = Written(root, &facts);
        if (!Database()) {
            // A job file belongs to no collection: no earlier job knows anyone, so nothing goes.
            EXPECT_TRUE(open->GetPreviousJobDocuments(16).isEmpty());
            EXPECT_TRUE(files.isEmpty()) << files.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(dialog.ResultLabel()->text().toStdString(), "Finished, 0 exported");
            continue;
        }
        EXPECT_EQ(files.join(QLatin1Char('|')).toStdString(), c.files);
        EXPECT_EQ(dialog.ResultLabel()->text(), QStringLiteral("Finished, %1 exported").arg(files.size()));
        // The number is the last word of the name: 4th Grade/2022 Smith 3.jpg gives 3.jpg, then 3,
        // so a width of 43 pixels.
        for (int i = 0; i < files.size(); ++i) {
            // The picture of image n of its job is 40 + n pixels wide.
            const int n = files[i].section(QLatin1Char(' '), -1).section(QLatin1Char('.'), 0, 0).toInt();
            EXPECT_EQ(facts[i].toStdString(), QStringLiteral("%1 30 96 JPEG RGB").arg(40 + n).toStdString()) << files[i].toStdString();
        }
    }
}

// Runs each TEST_P above once per back end; GetParam gets its value from here.
INSTANTIATE_TEST_SUITE_P(BackEnds, ImagesExportFolders, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);

} // namespace
