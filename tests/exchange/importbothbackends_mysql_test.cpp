// What the import road does the same on a job file and on a database job, run on each: the
// identity-field setters, and the picture loader of a subject file (PNG, JPEG and a corrupt file,
// written into the job on the GUI thread). In a job file ids and keys are one text; in a database
// they differ.
#include "tests/document/jobfilesschematest.h"

#include "core/filenameparts.h"
#include "core/qx/lazysettings.h"
#include "core/events.h"
#include "document/createdocument.h"
#include "document/documentevents.h"
#include "document/documenttypes.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "entities/entity.h"
#include "exchange/importcontext.h"
#include "exchange/importfile.h"
#include "exchange/importfiledialog.h"
#include "exchange/importfileform.h"
#include "exchange/importfilethread.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/exchange/importtestutil.h"
#include "tests/support/testenv.h"
#include "views/controls/iconbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QDeadlineTimer>
#include <QCloseEvent>
#include <QProgressBar>
#include <QProgressDialog>
#include <QScreen>
#include <QWindow>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QThread>
#include <QSet>
#include <algorithm>
#include <functional>
#include <iostream>
#include <random>
#include <set>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using M = ImportFileModel;

namespace {

struct ImportBackEnd {
    int type;
    const char* name;
};

void PrintTo(const ImportBackEnd& backEnd, std::ostream* os) { *os << backEnd.name; }

const ImportBackEnd kImportBackEnds[] = {{BackEndJobFile, "JobFile"}, {BackEndDatabase, "Database"}};

class ImportBothBackEnds : public JobFilesSchemaTest, public ::testing::WithParamInterface<ImportBackEnd> {
protected:
    void SetUp() override
    {
        JobFilesSchemaTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_document = MakeDocument(GetParam().type);
        ASSERT_TRUE(m_document);
        ASSERT_TRUE(m_document->NewDocument(IsDatabase() ? QStringLiteral("SQL:ImportBoth")
                                                         : m_dir.filePath(QStringLiteral("importboth.qwf")),
                                            0, JobAttributes(), false));
        m_manager = std::make_unique<DatabaseManager>(m_document);
    }
    void TearDown() override
    {
        m_manager.reset();
        if (m_document && m_document->IsOpen())
            m_document->CloseDocument();
        m_document = DocumentPtr();
        JobFilesSchemaTest::TearDown();
    }
    bool IsDatabase() const { return GetParam().type == BackEndDatabase; }
    // A field of the kind, the one of its role when the new job has it already.
    db_id_t FieldOf(const std::shared_ptr<Fields>& fields, const char* name, int role)
    {
        const db_id_t existing = role == DSR_NONE ? db_id_t() : fields->fieldIdByRole(role);
        return existing.IsEmpty() ? fields->addField(QString::fromLatin1(name), DFT_TEXT, role) : existing;
    }
    // Closes the job (saved when a file) and opens it again.
    void Reopen()
    {
        const QString path = m_document->GetPathName();
        m_manager.reset();
        if (!IsDatabase()) {
            ASSERT_TRUE(m_document->SaveDocument());
        }
        ASSERT_TRUE(m_document->CloseDocument());
        ASSERT_TRUE(m_document->OpenDocument(path, OpenToWork));
        m_manager = std::make_unique<DatabaseManager>(m_document);
    }
    static void FinishLoader(ImportFileThread* thread)
    {
        if (!thread)
            return;
        QDeadlineTimer deadline(120000);
        while (thread->isRunning() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(thread->isRunning());
        // Not running is said before the thread's finished signal is sent: wait for that too, so
        // that its queued slot (the summary) runs below.
        ASSERT_TRUE(thread->wait(60000));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // The file imported through the mapping dialog (which must have shown; `texts` the messages
    // said, for the failure), its pictures loaded and the summary shown.
    static void ImportMapped(ImportFile& import, const QString& path, const bool& mapped, const QStringList& texts)
    {
        ASSERT_TRUE(import.importFile(path, nullptr)) << texts.join('|').toStdString();
        ASSERT_TRUE(mapped);
        FinishLoader(import.thread());
    }
    // Once the mapping dialog shows, maps these subject fields a page each (`unique` also marked as
    // the one that finds a subject the job has), lets `more` fill the later pages, and presses OK;
    // `mapped` tells that it showed.
    static void MapWhenShown(QTimer& answer, bool& mapped, std::vector<db_id_t> fields, db_id_t unique = db_id_t(),
                             std::function<void(const ImportFileForm&)> more = {})
    {
        answer.setInterval(5);
        QObject::connect(&answer, &QTimer::timeout, [&mapped, fields = std::move(fields), unique, more = std::move(more)] {
            auto* dialog = qobject_cast<ImportFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || mapped)
                return;
            mapped = true;
            const ImportFileForm& f = dialog->form();
            for (const db_id_t& field : fields) {
                f.subjectDataButton->click();
                f.subjectFieldList->setCurrentIndex(f.subjectFieldList->findData(field.Text()));
                if (!unique.IsEmpty() && field == unique)
                    f.subjectUniqueButton->setChecked(true);
                f.nextButton->click();
            }
            if (more)
                more(f);
            f.buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        answer.start();
    }
    static void WriteLoaderPicture(const QString& path, QColor colour)
    {
        QImage image(32, 24, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(path)) << path.toStdString();
    }

    DocumentPtr m_document;
    std::unique_ptr<DatabaseManager> m_manager;
};

TEST_P(ImportBothBackEnds, IdentityFieldSettersReachTheBackEndThatKeepsThem)
{
    const db_id_t student = FieldOf(m_manager->subjectFields(), "Student", DSR_UNIQUE);
    const db_id_t locker = FieldOf(m_manager->subjectFields(), "Locker", DSR_NONE);
    const db_id_t familyNo = FieldOf(m_manager->familyFields(), "Family no", DSR_NONE);
    const db_id_t room = FieldOf(m_manager->folderFields(), "Room", DSR_NONE);
    ASSERT_FALSE(locker.IsEmpty());
    if (IsDatabase()) {
        EXPECT_NE(locker.Text(), QStringLiteral("Locker")) << "a database field's id is not its name";
    }
    CDetailsValues values;
    values.SetValue(student, Variant(QStringLiteral("S-1")));
    values.SetValue(locker, Variant(QStringLiteral("L-9")));
    const CObjectID subject = m_document->CreateSubject(CObjectID(), QString(), values, QStringLiteral("k1"));
    ASSERT_FALSE(subject.IsEmpty());
    EXPECT_EQ(m_document->GetSubjectIdentity(subject).second, QStringLiteral("S-1")) << "the unique field by default";

    m_document->SetSubjectIdentityField(locker.Text());
    m_document->SetFamilyIdentityField(familyNo.Text());
    m_document->SetFolderIdentityField(room.Text());
    // The database keeps the three with the job; the job file keeps none.
    const QString kept = IsDatabase() ? locker.Text() : QString();
    EXPECT_EQ(m_document->GetSubjectIdentityField(), kept);
    EXPECT_EQ(m_document->GetFamilyIdentityField(), IsDatabase() ? familyNo.Text() : QString());
    EXPECT_EQ(m_document->GetFolderIdentityField(), IsDatabase() ? room.Text() : QString());
    EXPECT_EQ(m_document->GetSubjectIdentity(subject).second, IsDatabase() ? QStringLiteral("L-9") : QStringLiteral("S-1"))
        << "the identity follows the field the job keeps";

    Reopen();
    EXPECT_EQ(m_document->GetSubjectIdentityField(), kept);
    EXPECT_EQ(m_document->GetFamilyIdentityField(), IsDatabase() ? familyNo.Text() : QString());
    EXPECT_EQ(m_document->GetFolderIdentityField(), IsDatabase() ? room.Text() : QString());
    m_document->SetSubjectIdentityField(QString());
    EXPECT_TRUE(m_document->GetSubjectIdentityField().isEmpty());
    EXPECT_EQ(m_document->GetSubjectIdentity(m_document->GetSubjects().value(0)).second, QStringLiteral("S-1"));
}

TEST_P(ImportBothBackEnds, TheLoaderBringsPngAndJpegAndSkipsOrRetriesACorruptFile)
{
    const QString base = testenv::NewFolder(QStringLiteral("loader-") + QString::fromLatin1(GetParam().name));
    WriteLoaderPicture(base + QStringLiteral("/ann.png"), Qt::red);
    WriteLoaderPicture(base + QStringLiteral("/bob.jpg"), Qt::blue);
    {
        QFile bad(base + QStringLiteral("/cy.jpg"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("\xff\xd8\xff not a picture");
    }
    const db_id_t id = FieldOf(m_manager->subjectFields(), "ID", DSR_UNIQUE);
    const db_id_t first = FieldOf(m_manager->subjectFields(), "First", DSR_FIRST_NAME);
    const db_id_t last = FieldOf(m_manager->subjectFields(), "Last", DSR_LAST_NAME);
    const auto model = importtest::ModelOf(
        QStringLiteral("ID,First,Last,File\n1,Ann,Lee,ann.png\n2,Bob,Lee,bob.jpg\n3,Cy,Lee,cy.jpg\n"));
    importtest::ToField(*model, 0, M::AsSubjectData, id.Text());
    importtest::ToField(*model, 1, M::AsSubjectData, first.Text());
    importtest::ToField(*model, 2, M::AsSubjectData, last.Text());
    importtest::ToRole(*model, 3, &M::Process::setImageFilename);
    model->setUniqueColumn(EntitySubject, 0);

    LazySettings settings;
    ImportFile import(&settings, m_manager.get());
    // The subject of a row, by its ID value.
    const auto subjectOf = [&](const char* value) {
        for (const CObjectID& subject : m_document->GetSubjects())
            if (VariantToQVariant(m_document->GetSubjectDetail(subject, id)).toString() == QLatin1String(value))
                return subject;
        return CObjectID();
    };
    const auto fileOf = [&](const char* value) {
        const CObjectIDList images = m_document->GetSubjectImages(subjectOf(value));
        // The database keeps the path with either separator.
        return images.size() == 1 ? GetFileNamePart(m_document->GetImageFile(images.first())) : QString();
    };
    {
        // The corrupt file is asked about once and skipped.
        jobfiletest::MessageLog log({IDIGNORE});
        import.import(base, model, ExistingKeep);
        FinishLoader(import.thread());
        ASSERT_EQ(log.Texts().size(), 1);
        EXPECT_TRUE(log.Texts().first().contains(QStringLiteral("cy.jpg"))) << log.Texts().first().toStdString();
    }
    ASSERT_EQ(m_document->GetSubjects().size(), 3);
    EXPECT_EQ(m_document->GetImageCount(ImageTypeIndividual), 2);
    EXPECT_EQ(fileOf("1"), QStringLiteral("ann.png"));
    EXPECT_EQ(fileOf("2"), QStringLiteral("bob.jpg"));
    EXPECT_TRUE(m_document->GetSubjectImages(subjectOf("3")).isEmpty());
    EXPECT_FALSE(import.isBusy());

    {
        // Again, the file replaced while the question is open: Retry takes it; the two the job has
        // already are not loaded again.
        QStringList asked;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            asked << text;
            WriteLoaderPicture(base + QStringLiteral("/cy.jpg"), Qt::green);
            return asked.size() == 1 ? IDRETRY : IDABORT;
        });
        import.import(base, model, ExistingKeep);
        FinishLoader(import.thread());
        EXPECT_EQ(asked.size(), 1) << asked.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(m_document->GetSubjects().size(), 3);
    EXPECT_EQ(m_document->GetImageCount(ImageTypeIndividual), 3);
    EXPECT_EQ(fileOf("3"), QStringLiteral("cy.jpg"));
}

// Every image the loader delivers is written into the job inside the import's own slots: the
// back end's ImageAddedEvent, raised during that write, tells the thread and carries the
// follow-imported-images option.
struct ImportWriteWatch : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        if (auto* added = dynamic_cast<ImageAddedEvent*>(event)) {
            threads.append(QThread::currentThread());
            follow.append(added->GetFlag());
        }
    }
    QList<QThread*> threads;
    QList<bool> follow;
};

TEST_P(ImportBothBackEnds, ImagesGetTheirDetailsPosesPrimaryFlagBackgroundAndOwners)
{
    const QString base = testenv::NewFolder(QStringLiteral("owners-") + QString::fromLatin1(GetParam().name));
    for (const char* file : {"ann.png", "fam.png", "class.png", "bob.png", "back.png"})
        WriteLoaderPicture(base + QLatin1Char('/') + QLatin1String(file), Qt::darkYellow);
    {
        QFile bad(base + QStringLiteral("/bad.png"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("\x89PNG not a picture");
    }
    const db_id_t id = FieldOf(m_manager->subjectFields(), "ID", DSR_UNIQUE);
    const db_id_t first = FieldOf(m_manager->subjectFields(), "First", DSR_FIRST_NAME);
    const db_id_t last = FieldOf(m_manager->subjectFields(), "Last", DSR_LAST_NAME);
    const db_id_t note = m_manager->imageFields()->addField(QStringLiteral("Note"), DFT_TEXT, DSR_NONE);
    ASSERT_FALSE(note.IsEmpty());
    // A family row ("family" as its name) and a board row ("folder") bring their own pictures.
    const auto model = importtest::ModelOf(QStringLiteral("ID,First,Last,Class,Family,File,Pose,Primary,Back,Note\n"
                                                          "1,Ann,Lee,5A,Lee,ann.png,1 ;2,x,back.png,first\n"
                                                          "2,,family,5A,Lee,fam.png,,,,\n"
                                                          "3,,folder,5A,,class.png,,,,\n"
                                                          "4,Bob,Ray,5A,Ray,bob.png,,,bad.png,\n"));
    importtest::ToField(*model, 0, M::AsSubjectData, id.Text());
    importtest::ToField(*model, 1, M::AsSubjectData, first.Text());
    importtest::ToField(*model, 2, M::AsSubjectData, last.Text());
    importtest::ToName(*model, 3, M::AsFolderData);
    importtest::ToName(*model, 4, M::AsFamilyData);
    importtest::ToRole(*model, 5, &M::Process::setImageFilename);
    importtest::ToRole(*model, 6, &M::Process::setImagePose);
    importtest::ToRole(*model, 7, &M::Process::setImagePrimary);
    importtest::ToRole(*model, 8, &M::Process::setImageBackground);
    importtest::ToField(*model, 9, M::AsImageData, note.Text());
    model->setUniqueColumn(EntitySubject, 0);

    GetImagesImportState() = ImagesImportState();
    GetImagesImportState().followImages = false;
    ImportWriteWatch watch;
    m_document->Advise(&watch);
    LazySettings settings;
    ImportFile import(&settings, m_manager.get());
    {
        // The background that does not load is skipped: the image that names it gets none.
        jobfiletest::MessageLog log({IDIGNORE});
        import.import(base, model, ExistingKeep);
        FinishLoader(import.thread());
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("Unable to load background '%1'.")
                                               .arg(QFileInfo(base + QStringLiteral("/bad.png")).canonicalFilePath())});
    }
    m_document->Unadvise(&watch);
    GetImagesImportState() = ImagesImportState();

    EXPECT_EQ(m_document->GetImageCount(ImageTypeIndividual), 4);
    EXPECT_EQ(watch.threads.size(), 4);
    for (QThread* thread : watch.threads)
        EXPECT_EQ(thread, qApp->thread()) << "written on the GUI thread";
    EXPECT_EQ(watch.follow, (QList<bool>{false, false, false, false})) << "the option, not the profile";

    const auto named = [&](const CObjectIDList& images, const char* leaf) {
        for (const CObjectID& image : images)
            if (GetFileNamePart(m_document->GetImageFile(image)) == QLatin1String(leaf))
                return image;
        return CObjectID();
    };
    const CObjectIDList all = m_document->GetImages(ImageTypeIndividual);
    CObjectID ann, bob;
    for (const CObjectID& subject : m_document->GetSubjects()) {
        const QString value = VariantToQVariant(m_document->GetSubjectDetail(subject, id)).toString();
        if (value == QLatin1String("1"))
            ann = subject;
        else if (value == QLatin1String("4"))
            bob = subject;
    }
    ASSERT_FALSE(ann.IsEmpty());
    ASSERT_FALSE(bob.IsEmpty());
    const CObjectID annImage = named(m_document->GetSubjectImages(ann), "ann.png");
    ASSERT_FALSE(annImage.IsEmpty());
    EXPECT_EQ(VariantToQVariant(m_document->GetImageDetail(annImage, note)).toString(), QStringLiteral("first"));
    EXPECT_EQ(m_document->GetImagePose(annImage), (TextSet{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(m_document->GetSubjectPrimaryImage(ann), annImage);
    ASSERT_EQ(m_document->GetBackgrounds().size(), 1);
    EXPECT_EQ(m_document->GetImageBackgroundID(annImage), m_document->GetBackgrounds().first());
    const CObjectID bobImage = named(m_document->GetSubjectImages(bob), "bob.png");
    ASSERT_FALSE(bobImage.IsEmpty());
    EXPECT_TRUE(m_document->GetImageBackgroundID(bobImage).IsEmpty()) << "its background was ignored";

    CObjectID lee, board;
    for (const CObjectID& f : m_document->GetFamilies())
        if (m_document->GetFamilyName(f) == QLatin1String("Lee"))
            lee = f;
    ASSERT_EQ(m_document->GetFolders().size(), 1);
    board = m_document->GetFolders().first();
    ASSERT_FALSE(lee.IsEmpty());
    EXPECT_FALSE(named(m_document->GetFamilyImages(lee), "fam.png").IsEmpty()) << "matched to the row's family";
    EXPECT_FALSE(named(m_document->GetFolderImages(board), "class.png").IsEmpty()) << "matched to the row's folder";
    EXPECT_TRUE(named(m_document->GetSubjectImages(ann), "fam.png").IsEmpty());
    EXPECT_EQ(all.size(), 4);
}

TEST_P(ImportBothBackEnds, TheJobEntityMakesFoldersInsideAParentAndFindsOneImageByName)
{
    Tessary::Job& job = *m_manager->job();
    const db_id_t school = job.createFolder(QStringLiteral("School"));
    const db_id_t inner = job.createFolder(QStringLiteral("5A"), school);
    ASSERT_FALSE(inner.IsEmpty());
    EXPECT_EQ(m_document->GetFolderParent(inner), school);
    EXPECT_TRUE(m_document->GetFolderParent(school).IsEmpty());
    EXPECT_EQ(m_document->GetFolderName(inner), QStringLiteral("5A"));

    const QString base = testenv::NewFolder(QStringLiteral("findimage-") + QString::fromLatin1(GetParam().name));
    CObjectIDList added;
    for (const char* leaf : {"one.png", "two.png"}) {
        const QString path = base + QLatin1Char('/') + QLatin1String(leaf);
        WriteLoaderPicture(path, Qt::darkCyan);
        added << job.addImage(path, QString(), QImage(path), QString());
        ASSERT_FALSE(added.last().IsEmpty());
    }
    EXPECT_EQ(job.findImage(QStringLiteral("two.png")), added.at(1));
    EXPECT_EQ(job.findImage(QStringLiteral("one.png")), added.at(0));
    EXPECT_TRUE(job.findImage(QStringLiteral("three.png")).IsEmpty());
}

// The job's index of families by name against a plain scan of the job's families, while families
// are made through the job and past it (the index kept by their events), renamed and deleted (the
// index read again): names differing in case, accents, Greek, past the first plane, empty; enough
// families that the index grows several times between the texts asked.
TEST_P(ImportBothBackEnds, FamiliesNamedAnswerAsAScanOfTheJobInItsOrder)
{
    Tessary::Job& job = *m_manager->job();
    const QStringList stems{QStringLiteral("lee"), QStringLiteral("Ray"), QStringLiteral("\u00e9mile"),
                            QStringLiteral("\u03a3\u03bf\u03c6\u03af\u03b1"), QStringLiteral("stra\u00dfe"),
                            QString::fromUtf8("\xf0\x90\x90\x80x"), QStringLiteral("ab"), QStringLiteral("Ab ")};
    std::mt19937 random(117);
    auto variant = [&random](const QString& stem) {
        QString text = stem;
        for (QChar& unit : text)
            if (random() % 2)
                unit = unit.isUpper() ? unit.toLower() : unit.toUpper();
        return text;
    };
    auto scan = [this](const QString& name) {
        QList<db_id_t> found;
        for (const CObjectID& family : m_document->GetFamilies())
            if (m_document->GetFamilyName(family).toCaseFolded() == name.toCaseFolded())
                found.append(family);
        return found;
    };
    QSet<QString> asked;
    CObjectIDList made;
    const int rounds = IsDatabase() ? 6 : 12;
    int answered = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int n = 0; n < 60; ++n) {
            const QString name = n % 7 == 0 ? QString() : variant(stems.at(int(random() % stems.size())));
            if (random() % 3)
                made << job.createFamily(name, db_id_t());
            else
                made << m_document->CreateFamily(CObjectID(), CObjectID(), name, CDetailsValues(), QString());
        }
        if (round == 3)
            m_document->SetFamilyName(made.at(5), QStringLiteral("LEE"));
        if (round == 4)
            m_document->DeleteFamily(made.takeAt(7));
        for (const QString& stem : stems) {
            for (int tries = 0; tries < 4; ++tries) {
                const QString text = variant(stem);
                if (asked.contains(text))
                    continue;
                asked.insert(text);
                const QList<db_id_t> expected = scan(text);
                EXPECT_EQ(job.familiesNamed(text), expected) << qPrintable(text) << " in round " << round;
                answered += expected.isEmpty() ? 0 : 1;
                break;
            }
        }
    }
    EXPECT_GT(answered, rounds * 4) << "most texts find families";
}

TEST_P(ImportBothBackEnds, FamiliesAreFoundWithoutRegardToCaseAndEachTextKeepsItsFirstAnswer)
{
    Tessary::Job& job = *m_manager->job();
    const db_id_t lower = job.createFamily(QStringLiteral("lee"), db_id_t());
    const db_id_t upper = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("LEE"), CDetailsValues(), QString());
    job.createFamily(QStringLiteral("Ray"), db_id_t());
    const QList<db_id_t> found = job.familiesNamed(QStringLiteral("Lee"));
    EXPECT_EQ(found.size(), 2);
    EXPECT_TRUE(found.contains(lower));
    EXPECT_TRUE(found.contains(upper));
    // A family made after the text was asked is not in that text's answer.
    job.createFamily(QStringLiteral("LeE"), db_id_t());
    EXPECT_EQ(job.familiesNamed(QStringLiteral("Lee")), found);
    EXPECT_EQ(job.familiesNamed(QStringLiteral("lee")).size(), 3) << "another text asks the job again";
    // Made past the entity (an import of another workstation): a new text still finds it.
    m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("lEE"), CDetailsValues(), QString());
    EXPECT_EQ(job.familiesNamed(QStringLiteral("LEE")).size(), 4);
    EXPECT_EQ(job.familiesNamed(QStringLiteral("lee")).size(), 3) << "kept";
    // Renamed and deleted past the entity: a new text sees the families as they are now.
    m_document->SetFamilyName(upper, QStringLiteral("Ray"));
    EXPECT_EQ(job.familiesNamed(QStringLiteral("RAY")).size(), 2);
    EXPECT_EQ(job.familiesNamed(QStringLiteral("LEe")).size(), 3);
    m_document->DeleteFamily(lower);
    EXPECT_EQ(job.familiesNamed(QStringLiteral("Lee ")).size(), 0) << "another text, no family of that name";
    EXPECT_EQ(job.familiesNamed(QStringLiteral("lEe")).size(), 2);
    // Folders the same way.
    const db_id_t school = job.createFolder(QStringLiteral("School"));
    ASSERT_EQ(job.foldersNamed(QStringLiteral("SCHOOL")), QList<db_id_t>{school});
    const db_id_t other = m_document->CreateFolder(CObjectID(), QStringLiteral("school"), CDetailsValues(), QString());
    EXPECT_EQ(job.foldersNamed(QStringLiteral("SCHOOL")), QList<db_id_t>{school});
    EXPECT_EQ(job.foldersNamed(QStringLiteral("School")).size(), 2);
    EXPECT_TRUE(job.foldersNamed(QStringLiteral("School")).contains(other));
}

// The summary at the end of an import through the mapping dialog: the rows taken, the distinct
// subjects, folders and families they made (new ones counted apart), the rows skipped and the
// pictures loaded; asked once, after the pictures.
TEST_P(ImportBothBackEnds, AnImportEndsWithASummaryOfWhatItBroughtIn)
{
    const QString base = testenv::NewFolder(QStringLiteral("summary-") + QString::fromLatin1(GetParam().name));
    WriteLoaderPicture(base + QStringLiteral("/ann.png"), Qt::red);
    const db_id_t id = FieldOf(m_manager->subjectFields(), "ID", DSR_UNIQUE);
    const db_id_t first = FieldOf(m_manager->subjectFields(), "First", DSR_FIRST_NAME);
    const db_id_t last = FieldOf(m_manager->subjectFields(), "Last", DSR_LAST_NAME);
    // One pupil is in the job already; line 5 has a field too many and is skipped.
    CDetailsValues values;
    values.SetValue(id, Variant(QStringLiteral("2")));
    m_document->CreateSubject(CObjectID(), QString(), values, QStringLiteral("k2"));
    QFile csv(base + QStringLiteral("/pupils.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("ID,First,Last,Class,Family,File\n"
              "1,Ann,Lee,5A,Lee,ann.png\n"
              "2,Bob,Lee,5A,Lee,\n"
              "3,\"O'Neil, Cy\",Ray,6B,,\n"
              "4,Di,Bad,6B,,,extra\n"
              "5,Ed,Fox,6B,,\n");
    csv.close();

    QStringList texts;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        texts << text;
        return text.contains(QLatin1String("Line 5")) ? IDYES : IDOK;
    });
    bool mapped = false;
    QTimer answer;
    // The ID finds the pupil the job has already.
    MapWhenShown(answer, mapped, {id, first, last}, id, [](const ImportFileForm& f) {
        f.folderDataButton->click();
        f.folderToNameButton->click();
        f.nextButton->click();
        f.familyDataButton->click();
        f.familyToNameButton->click();
        f.nextButton->click();
        f.imageDataButton->click();
        f.imageIsFilenameButton->click();
        f.existingUpdateButton->click();
    });

    LazySettings settings;
    ImportFile import(&settings, m_manager.get());
    ASSERT_NO_FATAL_FAILURE(ImportMapped(import, base + QStringLiteral("/pupils.csv"), mapped, texts));
    EXPECT_EQ(m_document->GetSubjects().size(), 4);
    const QString expected = QStringLiteral("Imported 4 rows: 4 subjects (3 new), 2 folders (2 new), 1 family (1 new).\n"
                                            "1 row skipped.\n1 picture loaded.");
    EXPECT_EQ(import.summary().toStdString(), expected.toStdString());
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last().toStdString(), expected.toStdString()) << "shown once the pictures are in";
    EXPECT_EQ(texts.count(expected), 1);
}

// A file of thousands of rows whose cells hold quotes, delimiters, tabs, line ends and letters
// outside the code page, each of its first 2,000 subjects again at its end (far past the file's
// first block of rows, which a job file's import lets go as it passes): the repeated rows find
// their subjects, and the summary counts each subject, folder and family once.
TEST_P(ImportBothBackEnds, SubjectsMetAgainFarDownAFileAreFoundAndCountedOnce)
{
    const QString base = testenv::NewFolder(QStringLiteral("far-again-") + QString::fromLatin1(GetParam().name));
    const db_id_t id = FieldOf(m_manager->subjectFields(), "ID", DSR_UNIQUE);
    const db_id_t first = FieldOf(m_manager->subjectFields(), "First", DSR_FIRST_NAME);
    const db_id_t last = FieldOf(m_manager->subjectFields(), "Last", DSR_LAST_NAME);
    const QString padding = QString(150, QLatin1Char('p'));
    auto row = [&](int r) {
        static const char* const kFirst[] = {"Ann \"Q\" ", "a, b ", "tab\there ", "two\nlines ",
                                             "\u03a9\u03bc\u03b5\u03b3\u03b1 ", "\u5b66\u751f "};
        QString name = QString::fromUtf8(kFirst[r % 6]) + QString::number(r);
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QStringLiteral("%1,\"%2\",Last%1%3,Room%4,Fam%5\n")
            .arg(r)
            .arg(name)
            .arg(padding)
            .arg(r % 3)
            .arg(r % 1010);
    };
    QFile csv(base + QStringLiteral("/pupils.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("ID,First,Last,Class,Family\n");
    for (int r = 1; r <= 12000; ++r)
        csv.write(row(r <= 10000 ? r : r - 10000).toUtf8());
    csv.close();
    ASSERT_GT(csv.size(), 2 * 1024 * 1024) << "more rows than one block of the file's table holds";

    QStringList texts;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        texts << text;
        return IDOK;
    });
    bool mapped = false;
    QTimer answer;
    MapWhenShown(answer, mapped, {id, first, last}, id, [](const ImportFileForm& f) {
        f.folderDataButton->click();
        f.folderToNameButton->click();
        f.nextButton->click();
        f.familyDataButton->click();
        f.familyToNameButton->click();
    });
    LazySettings settings;
    ImportFile import(&settings, m_manager.get());
    ASSERT_NO_FATAL_FAILURE(ImportMapped(import, base + QStringLiteral("/pupils.csv"), mapped, texts));
    ASSERT_EQ(m_document->GetSubjects().size(), 10000);
    const QString expected =
        QStringLiteral("Imported 12,000 rows: 10,000 subjects (10,000 new), 3 folders (3 new), 1,010 families (1,010 new).\n"
                       "0 rows skipped.\n0 pictures loaded.");
    EXPECT_EQ(import.summary().toStdString(), expected.toStdString());
    EXPECT_EQ(texts.count(expected), 1) << texts.join('|').toStdString();
}

// The phases hold the GUI thread for minutes on a large file: the progress dialog must still show
// what they set in it. What the window holds is what it painted (its window store, not a fresh
// render of the widget); each time that changes it holds the dialog's own drawing of the label it
// holds then and of a value within a percent of the range below the one it holds, several values
// of the subjects phase among them. The store is read at the bar's valueChanged, which the bar
// sends before it draws the new value, and it draws only once the value has moved by a percent
// since it last drew: the store then holds an earlier value's bar. The bar's drawings compared are
// a twin's, as a render of the bar itself would count as its last drawing and spare its repaint.
// Nothing else of the loop runs meanwhile: no timer fires, a window's close is refused, and the
// import answers busy.
TEST_P(ImportBothBackEnds, TheProgressDialogPaintsItsLabelAndValueWhileThePhasesRun)
{
    const db_id_t id = FieldOf(m_manager->subjectFields(), "ID", DSR_UNIQUE);
    const db_id_t first = FieldOf(m_manager->subjectFields(), "First", DSR_FIRST_NAME);
    QString text = QStringLiteral("ID,First,Family\n");
    for (int r = 1; r <= 600; ++r)
        text += QStringLiteral("%1,Name %1,Fam%2\n").arg(r).arg(r / 2);
    const auto model = importtest::ModelOf(text);
    importtest::ToField(*model, 0, M::AsSubjectData, id.Text());
    importtest::ToField(*model, 1, M::AsSubjectData, first.Text());
    importtest::ToName(*model, 2, M::AsFamilyData);
    model->setUniqueColumn(EntitySubject, 0);

    LazySettings settings;
    ImportFile import(&settings, m_manager.get());
    struct Painting {
        bool asRendered;
        QString label;
        int value;
        bool busy;
        int timerFires;
    };
    std::vector<Painting> paintings;
    int timerFires = 0;
    QTimer timer;
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&timerFires] { ++timerFires; });
    class Closes : public QWidget {
    public:
        int closes = 0;

    protected:
        void closeEvent(QCloseEvent* event) override
        {
            ++closes;
            QWidget::closeEvent(event);
        }
    } other;
    other.resize(200, 100);
    other.show();
    QCoreApplication::processEvents();

    // Each of the run's writes takes a little while, as a large job's do; the dialog is found as
    // the first one comes and shown at its next value (a long file shows it after its estimate).
    class Watch : public EventSink {
    public:
        std::function<void()> first;
        void OnEvent(EventSource*, Event*) override
        {
            QThread::msleep(1);
            if (first) {
                auto call = std::move(first);
                first = nullptr;
                call();
            }
        }
    } watch;
    QProgressDialog* dialog = nullptr;
    QImage last;
    watch.first = [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QProgressDialog*>(w))
                dialog = d;
        ASSERT_TRUE(dialog);
        dialog->setMinimumDuration(0);
        QCoreApplication::postEvent(other.windowHandle(), new QCloseEvent);
        auto* bar = dialog->findChild<QProgressBar*>();
        ASSERT_TRUE(bar);
        auto* label = dialog->findChild<QLabel*>();
        ASSERT_TRUE(label);
        // A hidden child of the dialog: its style, font, palette and active state are the bar's.
        auto* twin = new QProgressBar(dialog);
        twin->hide();
        const auto drawing = [](QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); };
        QObject::connect(bar, &QProgressBar::valueChanged, [&, bar, label, twin, drawing] {
            if (!dialog->isVisible() || !dialog->windowHandle())
                return;
            const QImage painted =
                dialog->windowHandle()->screen()->grabWindow(dialog->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            if (painted.isNull() || painted == last)
                return;
            last = painted;
            const bool labelDrawn = painted.copy(label->geometry()) == drawing(label);
            twin->setRange(bar->minimum(), bar->maximum());
            twin->setFormat(bar->format());
            twin->setTextVisible(bar->isTextVisible());
            twin->setAlignment(bar->alignment());
            twin->setFont(bar->font());
            twin->setPalette(bar->palette());
            twin->resize(bar->size());
            const QImage barPainted = painted.copy(bar->geometry());
            const int value = bar->value();
            const int lowest = std::max(bar->minimum(), value - (bar->maximum() - bar->minimum()) / 100 - 1);
            int shown = value + 1;
            for (int u = value; u >= lowest && shown > value; --u) {
                twin->setValue(u);
                if (drawing(twin) == barPainted)
                    shown = u;
            }
            paintings.push_back({labelDrawn && shown <= value, dialog->labelText(), std::min(shown, value), import.isBusy(), timerFires});
        });
    };
    m_document->Advise(&watch);
    timer.start();
    import.import(QString(), model, ExistingKeep);
    m_document->Unadvise(&watch);
    timer.stop();
    EXPECT_EQ(m_document->GetSubjects().size(), 600);

    std::set<int> subjectValues;
    int otherwise = 0;
    for (const Painting& p : paintings) {
        EXPECT_TRUE(p.busy);
        EXPECT_EQ(p.timerFires, 0);
        if (p.label != QLatin1String("Importing subjects"))
            continue;
        if (p.asRendered)
            subjectValues.insert(p.value);
        else
            ++otherwise;
    }
    EXPECT_GE(paintings.size(), 3u);
    EXPECT_GE(subjectValues.size(), 2u) << "the subjects phase's label and values are drawn as it sets them";
    // Only the first change after the dialog shows again may be its drawing from before it hid.
    EXPECT_LE(otherwise, 1);
    std::cout << "[          ] " << paintings.size() << " paintings, " << subjectValues.size()
              << " of the subjects phase as rendered, " << otherwise << " not\n";
    EXPECT_EQ(other.closes, 0);
    EXPECT_TRUE(other.isVisible());
    ASSERT_NO_FATAL_FAILURE(FinishLoader(import.thread()));
    EXPECT_FALSE(import.isBusy());
}

// The families are counted as the subjects and folders are, those the run made apart from those the
// job had; every count has its digits grouped.
TEST_P(ImportBothBackEnds, TheSummaryCountsNewFamiliesAndGroupsTheDigits)
{
    const QString base = testenv::NewFolder(QStringLiteral("summary-big-") + QString::fromLatin1(GetParam().name));
    const db_id_t id = FieldOf(m_manager->subjectFields(), "ID", DSR_UNIQUE);
    const db_id_t first = FieldOf(m_manager->subjectFields(), "First", DSR_FIRST_NAME);
    const db_id_t last = FieldOf(m_manager->subjectFields(), "Last", DSR_LAST_NAME);
    // Two of the file's families and one of its folders are in the job already.
    m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Fam0"), CDetailsValues(), QString());
    m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Fam1"), CDetailsValues(), QString());
    m_document->CreateFolder(CObjectID(), QStringLiteral("Room0"), CDetailsValues(), QString());
    QFile csv(base + QStringLiteral("/pupils.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("ID,First,Last,Class,Family\n");
    for (int r = 1; r <= 1200; ++r)
        csv.write(QStringLiteral("%1,Ann,Lee,Room%2,Fam%3\n").arg(r).arg(r % 3).arg(r % 1010).toUtf8());
    csv.close();

    QStringList texts;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        texts << text;
        return IDOK;
    });
    bool mapped = false;
    QTimer answer;
    MapWhenShown(answer, mapped, {id, first, last}, id, [](const ImportFileForm& f) {
        f.folderDataButton->click();
        f.folderToNameButton->click();
        f.nextButton->click();
        f.familyDataButton->click();
        f.familyToNameButton->click();
    });
    LazySettings settings;
    ImportFile import(&settings, m_manager.get());
    ASSERT_NO_FATAL_FAILURE(ImportMapped(import, base + QStringLiteral("/pupils.csv"), mapped, texts));
    EXPECT_EQ(m_document->GetFamilies().size(), 1010);
    const QString expected =
        QStringLiteral("Imported 1,200 rows: 1,200 subjects (1,200 new), 3 folders (2 new), 1,010 families (1,008 new).\n"
                       "0 rows skipped.\n0 pictures loaded.");
    EXPECT_EQ(import.summary().toStdString(), expected.toStdString());
    EXPECT_EQ(texts.count(expected), 1) << texts.join('|').toStdString();
}

// The row limit counts the rows beside the header: a file of exactly the limit imports whole, one
// row more stops before the mapping dialog with the limit said and nothing imported.
TEST_P(ImportBothBackEnds, TheRowLimitCountsTheRowsBesideTheHeader)
{
    const QString base = testenv::NewFolder(QStringLiteral("rowlimit-") + QString::fromLatin1(GetParam().name));
    const db_id_t id = FieldOf(m_manager->subjectFields(), "ID", DSR_UNIQUE);
    const db_id_t last = FieldOf(m_manager->subjectFields(), "Last", DSR_LAST_NAME);
    struct Case {
        int rows;
        bool imported;
        const char* message;
    } cases[] = {
        {5, false, "The file has more than 4 rows, the most one import reads. Split the file and import its parts one by "
                   "one; nothing is imported."},
        {4, true, nullptr},
    };
    int before = m_document->GetSubjects().size();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const QString path = base + QStringLiteral("/rows%1.csv").arg(c.rows);
        QFile csv(path);
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write("ID,Last\n");
        for (int r = 1; r <= c.rows; ++r)
            csv.write(QStringLiteral("%1%2,Lee\n").arg(c.rows).arg(r).toUtf8());
        csv.close();
        QStringList texts;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            texts << text;
            return IDOK;
        });
        bool mapped = false;
        QTimer answer;
        MapWhenShown(answer, mapped, {id, last});
        LazySettings settings;
        ImportFile import(&settings, m_manager.get());
        import.setLimits(4, 1024LL * 1024 * 1024);
        EXPECT_EQ(import.importFile(path, nullptr), c.imported) << texts.join('|').toStdString();
        FinishLoader(import.thread());
        EXPECT_EQ(mapped, c.imported) << "the mapping dialog is shown only within the limit";
        const int now = m_document->GetSubjects().size();
        EXPECT_EQ(now - before, c.imported ? c.rows : 0);
        before = now;
        if (c.message) {
            EXPECT_EQ(texts, QStringList{QString::fromLatin1(c.message)});
        }
    }
}

// A quoted field with text after its closing quote names its line before anything is imported; the
// row skipped is counted in the summary and makes no subject.
TEST_P(ImportBothBackEnds, AMalformedQuotedFieldIsAskedAboutAndSkipped)
{
    const QString base = testenv::NewFolder(QStringLiteral("malformed-") + QString::fromLatin1(GetParam().name));
    const db_id_t id = FieldOf(m_manager->subjectFields(), "ID", DSR_UNIQUE);
    const db_id_t first = FieldOf(m_manager->subjectFields(), "First", DSR_FIRST_NAME);
    const db_id_t last = FieldOf(m_manager->subjectFields(), "Last", DSR_LAST_NAME);
    QFile csv(base + QStringLiteral("/pupils.csv"));
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("ID,First,Last\n"
              "1,Ann,Lee\n"
              "231,\"Broken\"x,Line\n"
              "3,\"Cy, Jr\",Ray\n");
    csv.close();

    QStringList texts;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        texts << text;
        return text.contains(QLatin1String("Line 3")) ? IDYES : IDOK;
    });
    bool mapped = false;
    QTimer answer;
    MapWhenShown(answer, mapped, {id, first, last});

    LazySettings settings;
    ImportFile import(&settings, m_manager.get());
    ASSERT_NO_FATAL_FAILURE(ImportMapped(import, base + QStringLiteral("/pupils.csv"), mapped, texts));
    // The summary comes once the picture loader has looked for pictures and ended.
    QDeadlineTimer deadline(30000);
    while (import.summary().isEmpty() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().contains(
        QLatin1String("Line 3 holds a quoted field with other text after its closing quote.")))
        << texts.join('|').toStdString();
    EXPECT_TRUE(import.summary().contains(QLatin1String("1 row skipped."))) << texts.join(QLatin1Char('|')).toStdString();
    const CObjectIDList subjects = m_document->GetSubjects();
    ASSERT_EQ(subjects.size(), 2);
    for (const CObjectID& subject : subjects) {
        const QString name = VariantToQVariant(m_document->GetSubjectDetail(subject, first)).toString();
        EXPECT_FALSE(name.contains(QLatin1Char('"'))) << name.toStdString();
    }
}

// Families and folders named by subject rows, each column unique: a new family is homed in the
// folder of its first row, whether that row brings the folder in or names one an earlier row made;
// with the folder column an extra folder, the family has no home and is a member of each of its
// rows' folders from the first row on. Kept when the job is opened again.
TEST_P(ImportBothBackEnds, ANewFamilyIsHomedInItsFirstRowsFolderNewOrNot)
{
    const db_id_t id = FieldOf(m_manager->subjectFields(), "ID", DSR_UNIQUE);
    const db_id_t last = FieldOf(m_manager->subjectFields(), "Lastname", DSR_LAST_NAME);
    const db_id_t first = FieldOf(m_manager->subjectFields(), "Firstname", DSR_FIRST_NAME);
    // 30 rows, 20 classes in turn and a family for each two rows: Fam0-Fam9 come with a class of
    // their own row, Fam10-Fam14 with one an earlier row made.
    QString text = QStringLiteral("ID,Lastname,Firstname,Folder,Family\n");
    for (int i = 0; i < 30; ++i)
        text += QStringLiteral("S%1,Lee%2,%3,Class %4,Fam%5\n")
                    .arg(i, 5, 10, QLatin1Char('0'))
                    .arg(i)
                    .arg(i % 2 ? QStringLiteral("Ann") : QStringLiteral("Tomas"))
                    .arg(i % 20 + 1)
                    .arg(i / 2);
    struct Case {
        const char* name;
        bool extra;
    };
    const Case cases[] = {{"folder name", false}, {"extra folder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.extra) {
            // A fresh job for the second way.
            m_manager.reset();
            for (const CObjectID& family : m_document->GetFamilies())
                m_document->DeleteFamily(family);
            for (const CObjectID& subject : m_document->GetSubjects())
                m_document->DeleteSubject(subject);
            for (const CObjectID& folder : m_document->GetFolders())
                m_document->DeleteFolder(folder);
            m_manager = std::make_unique<DatabaseManager>(m_document);
        }
        LazySettings settings;
        ImportFile import(&settings, m_manager.get());
        auto model = importtest::ModelOf(text);
        importtest::ToField(*model, 0, M::AsSubjectData, id);
        importtest::ToField(*model, 1, M::AsSubjectData, last);
        importtest::ToField(*model, 2, M::AsSubjectData, first);
        if (c.extra)
            importtest::ToRole(*model, 3, &M::Process::setFolderExtra);
        else
            importtest::ToName(*model, 3, M::AsFolderData);
        importtest::ToName(*model, 4, M::AsFamilyData);
        model->setUniqueColumn(EntitySubject, 0);
        model->setUniqueColumn(EntityFolder, 3);
        model->setUniqueColumn(EntityFamily, 4);
        import.import(QString(), model, ExistingUpdate);
        ASSERT_FALSE(HasFatalFailure());
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass ? "opened again" : "as imported");
            ASSERT_EQ(m_document->GetFolders().size(), 20);
            const CObjectIDList families = m_document->GetFamilies();
            ASSERT_EQ(families.size(), 15);
            for (const CObjectID& family : families) {
                const QString name = m_document->GetFamilyName(family);
                const int n = name.mid(3).toInt();
                const QString firstClass = QStringLiteral("Class %1").arg(2 * n % 20 + 1);
                const QString secondClass = QStringLiteral("Class %1").arg((2 * n + 1) % 20 + 1);
                const CObjectID home = m_document->GetFamilyFolder(family);
                QStringList others;
                for (const CObjectID& folder : m_document->GetFamilyFolders(family))
                    if (folder != home)
                        others << m_document->GetFolderName(folder);
                others.sort();
                const QString homeName = home.IsEmpty() ? QStringLiteral("(none)") : m_document->GetFolderName(home);
                if (c.extra) {
                    EXPECT_EQ(homeName.toStdString(), "(none)") << name.toStdString();
                    QStringList both{firstClass, secondClass};
                    both.sort();
                    EXPECT_EQ(others.join(QLatin1Char('|')).toStdString(), both.join(QLatin1Char('|')).toStdString())
                        << name.toStdString();
                } else {
                    EXPECT_EQ(homeName.toStdString(), firstClass.toStdString()) << name.toStdString();
                    EXPECT_TRUE(others.isEmpty()) << name.toStdString() << ": " << others.join(QLatin1Char('|')).toStdString();
                }
            }
            EXPECT_EQ(m_document->GetFamiliesWithoutFolder().size(), c.extra ? 15 : 0);
            if (pass == 0)
                Reopen();
            ASSERT_FALSE(HasFatalFailure());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(, ImportBothBackEnds, ::testing::ValuesIn(kImportBackEnds),
                         [](const ::testing::TestParamInfo<ImportBackEnd>& backEnd) {
                             return std::string(backEnd.param.name);
                         });

} // namespace
