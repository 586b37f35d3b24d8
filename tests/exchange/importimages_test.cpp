// The images phase of an import: finding the named files, the rows' poses, primary flags and
// backgrounds, the user's answers for missing or unreadable files, and the loader thread.
#include "core/events.h"
#include "document/documentevents.h"
#include "document/documenttypes.h"
#include "document/thedocument.h"
#include "exchange/importcontext.h"
#include "exchange/importfile.h"
#include "exchange/importfilethread.h"
#include "exchange/importimages.h"
#include "exchange/importtextfile.h"
#include "core/qx/lazysettings.h"
#include "platform/ui/messagebox.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/exchange/importtestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QBuffer>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using M = ImportFileModel;
using namespace importtest;

namespace {

// The pictures of a job are engine bitmaps.
struct Engine {
    // Registration happens in the constructor, so declaring an Engine ahead of a Job is enough to
    // have the classes registered before the job exists.
    Engine() { zorImage::RegisterEngineClasses(); }
};

// The order of the members is the order of construction. The engine classes are registered before
// the job is made, and the import comes last because it takes pointers to the settings and the
// field manager. Being last, it is also destroyed first.
struct SessionImportimages {
    Engine engine;
    Job job;
    LazySettings settings;
    ImportFile import{&settings, job.manager.get()};
};

// QImage picks the file format from the suffix of the path, so the same helper writes JPEG and PNG
// files. A failed save leaves only this helper: the failure is recorded, but the calling test goes
// on.
void WritePictureImportimages(const QString& path, QColor colour = Qt::red, QSize size = QSize(40, 30))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    ASSERT_TRUE(image.save(path)) << path.toStdString();
}

// Lets the loader thread end (answering its questions through the installed responder) and
// delivers what it sent; a thread that never ends fails the test instead of hanging it.
void FinishImportimages(ImportFileThread* thread)
{
    // A null thread means there is nothing to wait for.
    if (!thread)
        return;
    // Two minutes is far more than these small pictures need; the limit is only there to turn a
    // hang into a failure.
    QDeadlineTimer deadline(120000);
    // The events must be run while waiting. The worker's questions are answered on this thread, so
    // a plain wait would leave the worker waiting for an answer and this thread waiting for the
    // worker.
    while (thread->isRunning() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(thread->isRunning());
    // What the worker sent just before it ended may still be in the queue, and the tests count
    // images right after this call, so the queue is emptied once more.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Takes the setter of a role as a pointer to a member function, so that one helper can assign the
// roles that need no field.
void MapRole(M& model, int column, void (M::Process::*role)())
{
    // The inner braces keep this from being read as the declaration of a function.
    M::Process p(QString{});
    (p.*role)();
    model.setProcess(column, p);
}

// ID, First, Last to the subject fields; then file, pose, primary and background columns.
void MapImageColumns(M& model, const Job& job)
{
    // Works from the column count, so the same mapping serves the four-column texts, which end at
    // the file name, and the seven-column ones with pose, primary and background.
    ToField(model, 0, M::AsSubjectData, job.id);
    ToField(model, 1, M::AsSubjectData, job.first);
    ToField(model, 2, M::AsSubjectData, job.last);
    MapRole(model, 3, &M::Process::setImageFilename);
    if (model.columnCount() > 4)
        MapRole(model, 4, &M::Process::setImagePose);
    if (model.columnCount() > 5)
        MapRole(model, 5, &M::Process::setImagePrimary);
    if (model.columnCount() > 6)
        MapRole(model, 6, &M::Process::setImageBackground);
    // Set after the columns have their roles. The ID column is the subjects' unique column.
    model.setUniqueColumn(EntitySubject, 0);
}

// The threads the job's new images are written on, seen from inside the back end's write.
struct LoaderWriteThreads : EventSink {
    void OnEvent(EventSource*, Event* event) override
    {
        // The sink hears of other events too, so it picks out the image ones. It adds one entry
        // for each image, which makes the length of the list a count of the writes as well.
        if (dynamic_cast<ImageAddedEvent*>(event))
            threads.append(QThread::currentThread());
    }
    QList<QThread*> threads;
};

CObjectID OnlyImageOf(const Job& job, const CObjectID& subject)
{
    // A function that returns a value cannot use ASSERT, so a wrong count is only recorded.
    // value(0) then gives a default id for an empty list instead of reading past its end.
    const CObjectIDList images = job.document->GetSubjectImages(subject);
    EXPECT_EQ(images.size(), 1);
    return images.value(0);
}

} // namespace

TEST(ImportImages, RowsBringTheirImagesPosesPrimaryFlagsAndOneBackground)
{
    const QString base = testenv::NewFolder(QStringLiteral("rowimages"));
    WritePictureImportimages(base + QStringLiteral("/IMG_1.jpg"));
    WritePictureImportimages(base + QStringLiteral("/photo.final.jpg"), Qt::blue);
    WritePictureImportimages(base + QStringLiteral("/back.png"), Qt::green, QSize(20, 20));
    jobfiletest::MessageLog log;
    SessionImportimages run;
    // IMG_1 is found as IMG_1.jpg; the path to another folder falls back to the file beside the
    // imported one; the third row has no picture.
    const auto model = ModelOf(QStringLiteral("ID,First,Last,File,Pose,Primary,Back\n"
                                              "1,Ann,Lee,IMG_1,1 ;2 ;1,x,back.png\n"
                                              "2,Bob,Lee,/nowhere/gone/photo.final.jpg,1;2,  ,back.png\n"
                                              "3,Cy,Lee,,,,\n"));
    MapImageColumns(*model, run.job);
    // The folder is given separately because the model was made from text and not from a file. It
    // is where the names in the File and Back columns are looked for.
    run.import.import(base, model, ExistingKeep);
    FinishImportimages(run.import.thread());
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(run.import.isBusy());

    const CObjectIDList subjects = run.job.document->GetSubjects();
    // The test stops on a wrong count, because the lines below index the list by row.
    ASSERT_EQ(subjects.size(), 3);
    // Backgrounds are a type of their own and are not in this count, so the two are Ann's and
    // Bob's pictures.
    EXPECT_EQ(run.job.document->GetImageCount(ImageTypeIndividual), 2);
    const CObjectID ann = OnlyImageOf(run.job, subjects[0]);
    const CObjectID bob = OnlyImageOf(run.job, subjects[1]);
    EXPECT_TRUE(run.job.document->GetSubjectImages(subjects[2]).isEmpty());
    EXPECT_EQ(QFileInfo(run.job.document->GetImageFile(ann)).fileName(), QStringLiteral("IMG_1.jpg"));
    // Both sides are made canonical, so that a link somewhere in the path of the test folder makes
    // no difference.
    EXPECT_EQ(QFileInfo(run.job.document->GetImageFile(bob)).canonicalFilePath(),
              QFileInfo(base + QStringLiteral("/photo.final.jpg")).canonicalFilePath());
    // The parts are divided by a space with a semicolon. "1 ;2 ;1" gives 1, 2 and 1 again, and the
    // set keeps the 1 once. Bob's "1;2" has no space, so it stays a single pose.
    EXPECT_EQ(run.job.document->GetImagePose(ann), (TextSet{QStringLiteral("1"), QStringLiteral("2")}))
        << "1 ;2 ;1 is the poses 1 and 2";
    EXPECT_EQ(run.job.document->GetImagePose(bob), TextSet{QStringLiteral("1;2")}) << "a lone semicolon does not part";
    // The x in Ann's Primary column is what marks her picture; Bob's cell holds only blanks.
    EXPECT_EQ(run.job.document->GetSubjectPrimaryImage(subjects[0]), ann);
    // Both rows name one background: it is looked for and stored once, and both images have it.
    ASSERT_EQ(run.job.document->GetBackgrounds().size(), 1);
    const CObjectID background = run.job.document->GetBackgrounds().first();
    EXPECT_EQ(run.job.document->GetImageBackgroundID(ann), background);
    EXPECT_EQ(run.job.document->GetImageBackgroundID(bob), background);

    // A second run of the same file finds the images by name and adds none.
    run.import.import(base, model, ExistingKeep);
    FinishImportimages(run.import.thread());
    EXPECT_EQ(run.job.document->GetImageCount(ImageTypeIndividual), 2);
}

TEST(ImportImages, MissingFilesAreAskedForAndAbortLoadsNothing)
{
    // The answers are used up in order, one for each question, so the number of questions also
    // shows where the search stopped.
    struct {
        const char* name;
        std::vector<int> answers;
        int images;
        int questions;
    } cases[] = {
        // Rows 1 and 5 have their files; 2, 3 and 4 do not.
        {"ignore all three", {IDIGNORE, IDIGNORE, IDIGNORE}, 2, 3},
        {"abort at the third missing", {IDIGNORE, IDIGNORE, IDABORT}, 0, 3},
        {"closing the box is abort", {0}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = testenv::NewFolder(QStringLiteral("missing"));
        WritePictureImportimages(base + QStringLiteral("/a.jpg"));
        WritePictureImportimages(base + QStringLiteral("/e.jpg"), Qt::blue);
        jobfiletest::MessageLog log(c.answers);
        SessionImportimages run;
        // Row 5 names "e" without a suffix and still counts as found, through e.jpg. Row 3 names
        // "c" in the same way, but no such picture exists.
        const auto model = ModelOf(QStringLiteral("ID,First,Last,File\n1,A,L,a.jpg\n2,B,L,b.jpg\n3,C,L,c\n4,D,L,d.jpg\n5,E,L,e\n"));
        MapImageColumns(*model, run.job);
        run.import.import(base, model, ExistingKeep);
        FinishImportimages(run.import.thread());
        EXPECT_EQ(log.Texts().size(), c.questions);
        // The rows are searched from the top, so b.jpg of row 2 is the first one asked about in
        // each case.
        EXPECT_TRUE(log.Texts().value(0).contains(QStringLiteral("Unable to find image 'b.jpg'.")))
            << log.Texts().join(QLatin1Char('|')).toStdString();
        // In the second case a.jpg had been found long before the abort at d.jpg, yet it is not
        // loaded either: an abort during the search drops the files already found.
        EXPECT_EQ(run.job.document->GetImageCount(ImageTypeIndividual), c.images);
        EXPECT_EQ(run.job.document->GetSubjects().size(), 5) << "the subjects phase stays";
    }
}

TEST(ImportImages, RetryFindsAFilePutInPlace)
{
    const QString base = testenv::NewFolder(QStringLiteral("retry"));
    int asked = 0;
    // The responder puts the file in place before it answers, so the search that follows Retry
    // succeeds. It is in force only as long as this object lives.
    ScopedMessageBoxResponder responder([&](const QString&, const QString&, UINT flags) {
        ++asked;
        // The low four bits of a message box's flags hold its set of buttons. The mask leaves out
        // the icon and other bits above them.
        EXPECT_EQ(flags & 0xF, MB_ABORTRETRYIGNORE);
        WritePictureImportimages(base + QStringLiteral("/late.jpg"));
        return IDRETRY;
    });
    SessionImportimages run;
    const auto model = ModelOf(QStringLiteral("ID,First,Last,File\n1,A,L,late\n"));
    MapImageColumns(*model, run.job);
    run.import.import(base, model, ExistingKeep);
    FinishImportimages(run.import.thread());
    // One question only: the second search found late.jpg for the name "late" and had no reason to
    // ask again.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(run.job.document->GetImageCount(ImageTypeIndividual), 1);
}

TEST(ImportImages, TheThreadCountsTasksAndAsksAboutFilesThatDoNotLoad)
{
    const QString base = testenv::NewFolder(QStringLiteral("thread"));
    WritePictureImportimages(base + QStringLiteral("/one.jpg"));
    WritePictureImportimages(base + QStringLiteral("/two.jpg"));
    QFile bad(base + QStringLiteral("/bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file exists and opens but does not decode, so the question comes from the loader thread
    // and not from the search for missing files.
    bad.write("not a picture");
    bad.close();
    QFile badBack(base + QStringLiteral("/back.jpg"));
    ASSERT_TRUE(badBack.open(QIODevice::WriteOnly));
    badBack.write("not a picture either");
    badBack.close();
    SessionImportimages run;
    // The thread is driven directly, without an import run, so that the test can see its signals
    // and choose each answer.
    ImportFileThread thread(&run.import);
    // The receivers live on this thread: every signal of the worker comes queued, as to ImportFile.
    QList<int> values;
    QPair<int, int> range;
    QList<int> remaining;
    QStringList names;
    QStringList errors;
    int backgrounds = 0;
    // The context object decides where the lambda runs. The ImportFileThread object belongs to the
    // thread that made it, which is the test's, although the loading happens on another.
    QObject::connect(&thread, &ImportFileThread::progressRange, &thread, [&](int a, int b) { range = {a, b}; });
    QObject::connect(&thread, &ImportFileThread::progressValue, &thread, [&](int v) { values.append(v); });
    QObject::connect(&thread, &ImportFileThread::acceptImage,
                     [&](QPair<int, db_id_t>, const QString&, const QString& name, const QMap<db_id_t, QVariant>&,
                         const QImage& image, const QStringList&, bool, const QString&, const QString& hash, int left) {
                         names.append(name);
                         remaining.append(left);
                         EXPECT_EQ(hash.size(), 22);
                         // A 40 by 30 picture takes 40 * 30 * 3 = 3600 bytes at three bytes a
                         // pixel. That is over the 3000 given to load below, so it has to arrive
                         // scaled down.
                         EXPECT_LE(qint64(image.width()) * image.height() * 3, 3000);
                     });
    QObject::connect(&thread, &ImportFileThread::acceptBackground,
                     [&](const QString&, const QString&, const QImage&, const QString&, int) { ++backgrounds; });
    // The background is skipped; the bad image is replaced and tried again.
    QObject::connect(&thread, &ImportFileThread::error, &thread, [&](const QString& message, int respond) {
        errors.append(message);
        EXPECT_EQ(respond, int(MB_ABORTRETRYIGNORE));
        // Both kinds of file raise the same signal, so the text of the message is used to tell
        // them apart.
        if (message.contains(QStringLiteral("background"))) {
            thread.answer(IDIGNORE);
        } else {
            // The file is replaced before the answer is given. In the other order the worker could
            // read the old contents again.
            WritePictureImportimages(base + QStringLiteral("/bad.jpg"), Qt::yellow);
            thread.answer(IDRETRY);
        }
    });
    // Fills in only the path, the name and the kind of owner; the other fields keep their
    // defaults.
    auto image = [&](const char* file, const char* name) {
        ImageToLoad i;
        i.path = base + QLatin1Char('/') + QString::fromLatin1(file);
        i.name = QString::fromLatin1(name);
        i.ownerKind = EntitySubject;
        return i;
    };
    thread.load({image("one.jpg", "one"), image("bad.jpg", "bad"), image("two.jpg", "two")}, 3000,
                {BackgroundToLoad{base + QStringLiteral("/back.jpg"), QStringLiteral("back.jpg")}});
    FinishImportimages(&thread);
    // One background and three images make four tasks, and the counting starts at 1.
    EXPECT_EQ(range, qMakePair(1, 4));
    // The ignored background counts as a step, and the second try at bad.jpg adds none: the value
    // follows tasks, not attempts.
    EXPECT_EQ(values, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(backgrounds, 0) << "ignored";
    EXPECT_EQ(names, (QStringList{QStringLiteral("one"), QStringLiteral("bad"), QStringLiteral("two")}));
    // This counts the images still to come after the one delivered, so the last one carries 0.
    EXPECT_EQ(remaining, (QList<int>{2, 1, 0}));
    ASSERT_EQ(errors.size(), 2);
    // The background is the first to fail although it is the last argument of load: backgrounds
    // are worked through before images.
    EXPECT_EQ(errors[0], QStringLiteral("Unable to load background '%1'.").arg(base + QStringLiteral("/back.jpg")));
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("Unable to load image '"))) << errors[1].toStdString();

    // An empty load starts and ends at once.
    thread.load({}, 3000, {});
    FinishImportimages(&thread);
    // The count is still the four values of the first load, so the empty one reported no progress.
    EXPECT_EQ(values.size(), 4);
}

// A file a row names that is a drawing, whatever its name, is no picture: the picture reader would
// hand it to the SVG renderer, which draws (or hangs on) whatever the drawing names on the machine.
TEST(ImportImages, ADrawingNamedAsAPictureIsRefusedAndNothingItNamesIsDrawn)
{
    const QString base = testenv::NewFolder(QStringLiteral("drawing"));
    // A real picture for the drawing to point at. Without it, a renderer that did run would have
    // nothing to draw.
    WritePictureImportimages(base + QStringLiteral("/red.png"));
    QFile drawing(base + QStringLiteral("/drawn.jpg"));
    ASSERT_TRUE(drawing.open(QIODevice::WriteOnly));
    drawing.write(R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="40" height="30">)"
                  R"(<image x="0" y="0" width="40" height="30" xlink:href="red.png"/></svg>)");
    drawing.close();
    SessionImportimages run;
    ImportFileThread thread(&run.import);
    QStringList names;
    QStringList errors;
    QObject::connect(&thread, &ImportFileThread::acceptImage,
                     [&](QPair<int, db_id_t>, const QString&, const QString& name, const QMap<db_id_t, QVariant>&,
                         const QImage&, const QStringList&, bool, const QString&, const QString&, int) { names.append(name); });
    int backgrounds = 0;
    QObject::connect(&thread, &ImportFileThread::acceptBackground,
                     [&](const QString&, const QString&, const QImage&, const QString&, int) { ++backgrounds; });
    QObject::connect(&thread, &ImportFileThread::error, &thread, [&](const QString& message, int) {
        errors.append(message);
        // Ignore goes on to the next task, so both uses of the file are reached in one load.
        thread.answer(IDIGNORE);
    });
    ImageToLoad image;
    image.path = base + QStringLiteral("/drawn.jpg");
    image.name = QStringLiteral("drawn");
    image.ownerKind = EntitySubject;
    // The same file is given as an image and as a background, because each kind has its own way
    // through the loader and both must refuse it.
    thread.load({image}, 3000, {BackgroundToLoad{base + QStringLiteral("/drawn.jpg"), QStringLiteral("drawn.jpg")}});
    FinishImportimages(&thread);
    EXPECT_TRUE(names.isEmpty()) << "the drawing was taken for a picture";
    EXPECT_EQ(backgrounds, 0) << "the drawing was taken for a background";
    // The drawing gets the same messages as a damaged picture, each once, with the background's
    // first.
    EXPECT_EQ(errors, (QStringList{QStringLiteral("Unable to load background '%1'.").arg(base + QStringLiteral("/drawn.jpg")),
                                   QStringLiteral("Unable to load image '%1'.").arg(base + QStringLiteral("/drawn.jpg"))}));
}

TEST(ImportImages, FilesAreResolvedBesideTheImportedFileAndDraftsKeepTheirBudget)
{
    const QString base = testenv::NewFolder(QStringLiteral("resolve"));
    WritePictureImportimages(base + QStringLiteral("/pic.jpg"));
    // The function returns canonical paths, so the expected value is brought into that form too.
    const QString found = QFileInfo(base + QStringLiteral("/pic.jpg")).canonicalFilePath();
    // An empty expected path means not found. With the extension jpg, "pic" becomes pic.jpg, but
    // pic.png becomes pic.png.jpg, which does not exist. For /gone/away/pic.jpg only the last part
    // is looked for in the folder, and backslashes count as separators for this as well.
    struct {
        const char* name;
        QString file;
        QString extension;
        QString expected;
    } cases[] = {
        {"absolute", base + QStringLiteral("/pic.jpg"), QString(), found},
        {"extension appended", base + QStringLiteral("/pic"), QStringLiteral("jpg"), found},
        {"appended, not replaced", base + QStringLiteral("/pic.png"), QStringLiteral("jpg"), QString()},
        {"other folder, same name", QStringLiteral("/gone/away/pic.jpg"), QString(), found},
        {"windows path", QStringLiteral("C:\\photos\\pic.jpg"), QString(), found},
        {"missing", QStringLiteral("nothing.jpg"), QString(), QString()},
        {"empty", QString(), QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveImportFile(base, c.file, c.extension), c.expected);
    }
    // The budget is in bytes, with RGB32 counted as three bytes a pixel. 100 by 50 takes 15000
    // bytes, and 3750 is a quarter of that, so each side is halved to 50 by 25. At one byte a
    // pixel, 100 by 100 takes 10000, and 2500 again halves the sides. For 101 by 100, half of 101
    // is 50.5, which becomes 51.
    struct {
        const char* name;
        QSize size;
        QImage::Format format;
        int budget;
        QSize expected;
    } scales[] = {
        {"within the budget", QSize(10, 10), QImage::Format_RGB32, 1000, QSize(10, 10)},
        {"quarter", QSize(100, 50), QImage::Format_RGB32, 3750, QSize(50, 25)},
        {"8 bits, one byte a pixel", QSize(100, 100), QImage::Format_Indexed8, 2500, QSize(50, 50)},
        {"equal sides of a wide image", QSize(101, 100), QImage::Format_RGB32, 7575, QSize(51, 50)},
    };
    for (const auto& s : scales) {
        SCOPED_TRACE(s.name);
        // The pixels are left unset, since only the size of the result is compared.
        QImage image(s.size, s.format);
        EXPECT_EQ(scaleToByteBudget(image, s.budget, true).size(), s.expected);
    }
    // A null image has no size to work out a scale from; it comes back null.
    EXPECT_TRUE(scaleToByteBudget(QImage(), 100, false).isNull());
}

TEST(ImportImages, WhileTheLoaderRunsTheCommandWaitsAndTheJobIsBusy)
{
    const QString base = testenv::NewFolder(QStringLiteral("busy"));
    QFile bad(base + QStringLiteral("/bad.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a picture");
    bad.close();
    jobfiletest::MessageLog log({IDIGNORE});
    // The parts are set up one by one here, since the import under test belongs to the document
    // and is not a separate object as in the other tests. The engine still comes before the job.
    Engine engine;
    Job job;
    auto owned = std::make_unique<CImportTextFile>(*job.document);
    // The plain pointer is taken before ownership moves to the document. It stays good for as long
    // as the document keeps this import, which the check further down confirms.
    CImportTextFile* busy = owned.get();
    job.document->SetSubjectImport(std::move(owned));
    const auto model = ModelOf(QStringLiteral("ID,First,Last,File\n1,A,L,bad.jpg\n"));
    MapImageColumns(*model, job);
    busy->import().import(base, model, ExistingKeep);
    // The worker waits for the answer about bad.jpg, which only the event loop can give.
    EXPECT_TRUE(busy->IsBusy());
    EXPECT_TRUE(job.document->IsBusy());
    // No events have been run since the import began, so the question is still open and these
    // checks do not depend on how fast the worker is.
    EXPECT_FALSE(CanImportTextFile(job.document.get()));
    // The command is called outright, past the check above, to show that it also holds back by
    // itself while the job is busy.
    OnImportTextFile(*job.document, nullptr);
    EXPECT_EQ(job.document->GetSubjectImport(), busy) << "a second import does not start";
    // Running the events delivers the question, the log answers Ignore, and the worker can end.
    FinishImportimages(busy->import().thread());
    EXPECT_FALSE(busy->IsBusy());
    EXPECT_TRUE(CanImportTextFile(job.document.get()));
    // The message names the canonical path, because the import resolves the name from the file
    // before it hands it to the loader.
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("Unable to load image '%1'.").arg(QFileInfo(base + QStringLiteral("/bad.jpg")).canonicalFilePath())});
    EXPECT_EQ(job.document->GetImageCount(ImageTypeIndividual), 0);
}

// The pictures a subject file names lie in its folder: a relative path is taken in the process's
// current folder, else its file name beside the imported file; a file outside the folder, by "..",
// an absolute path, a link or the current folder, is refused with a message naming the line and
// the path.
TEST(ImportImages, PathsFromTheFileResolveInItsFolderAndStayInside)
{
    // The import folder is a level below the test's root, so that secret.jpg and elsewhere exist
    // but lie outside it. A refusal is then due to the place of a file and not to its absence.
    const QString root = testenv::NewFolder(QStringLiteral("confined"));
    const QString base = root + QStringLiteral("/pictures");
    ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("/sub")));
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/elsewhere")));
    WritePictureImportimages(base + QStringLiteral("/pic.jpg"));
    WritePictureImportimages(base + QStringLiteral("/sub/inner.jpg"), Qt::blue);
    WritePictureImportimages(root + QStringLiteral("/secret.jpg"), Qt::green);
    WritePictureImportimages(root + QStringLiteral("/elsewhere/cwd.jpg"), Qt::yellow);
    // The link itself is inside the folder and its target is not, so a check of the written path
    // alone would let it through.
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/secret.jpg"), base + QStringLiteral("/link.jpg")));
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    // Climbing above the root of the file system stays at the root, so a surplus of ".." still
    // ends at the same file whatever the depth of the test folder.
    const QString deep = QStringLiteral("../../../../../../../../../../../../etc/passwd");
    // The current folder belongs to the whole process, so it is noted here and put back after the
    // run.
    const QString cwd = QDir::currentPath();
    const QString elsewhere = root + QStringLiteral("/elsewhere");
    // An empty expected path has two meanings, and the outside flag tells them apart. From
    // elsewhere, sub/pic.jpg does not exist, so pic.jpg is tried beside the file and found.
    // sub/inner.jpg falls back to inner.jpg, which is not there: missing, but not outside. cwd.jpg
    // does exist in the current folder, which is itself outside, so it is refused.
    struct {
        const char* name;
        QString current;
        QString file;
        QString expected;
        bool outside;
    } cases[] = {
        {"relative to the current folder", base, QStringLiteral("sub/inner.jpg"), canonicalBase + QStringLiteral("/sub/inner.jpg"), false},
        {"relative, windows separators", base, QStringLiteral("sub\\inner.jpg"), canonicalBase + QStringLiteral("/sub/inner.jpg"), false},
        {"dot dot that stays inside", base, QStringLiteral("sub/../pic.jpg"), canonicalBase + QStringLiteral("/pic.jpg"), false},
        {"not in the current folder: its file name beside the file", elsewhere, QStringLiteral("sub/pic.jpg"),
         canonicalBase + QStringLiteral("/pic.jpg"), false},
        {"not in the current folder, nor beside the file", elsewhere, QStringLiteral("sub/inner.jpg"), QString(), false},
        {"absolute inside", elsewhere, base + QStringLiteral("/sub/inner.jpg"), canonicalBase + QStringLiteral("/sub/inner.jpg"), false},
        {"dot dot out", base, QStringLiteral("../secret.jpg"), QString(), true},
        {"dot dot to the system", base, deep, QString(), true},
        {"absolute outside", base, root + QStringLiteral("/secret.jpg"), QString(), true},
        {"link out of the folder", base, QStringLiteral("link.jpg"), QString(), true},
        {"in a current folder outside the folder", elsewhere, QStringLiteral("cwd.jpg"), QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir::setCurrent(c.current));
        // The flag starts with the opposite of the expected value, so the function has to write it
        // in both cases to pass.
        bool outside = !c.outside;
        EXPECT_EQ(resolveImportFile(base, c.file, QString(), &outside), c.expected);
        EXPECT_EQ(outside, c.outside);
    }
    // The run below names sub/inner.jpg, which is found relative to the current folder; its bare
    // file name does not exist beside the imported file.
    ASSERT_TRUE(QDir::setCurrent(base));

    // A run over a subject file holding such paths imports the inside ones and names the others
    // (a model handed over directly has no file lines: its rows count from 1).
    jobfiletest::MessageLog log;
    SessionImportimages run;
    const auto model = ModelOf(QStringLiteral("ID,First,Last,File,Pose,Primary,Back\n"
                                              "1,Ann,Lee,sub/inner.jpg,,,\n"
                                              "2,Bob,Lee,%1,,,\n"
                                              "3,Cy,Lee,../secret.jpg,,,\n"
                                              "4,Di,Lee,%2,,,\n"
                                              "5,Ed,Lee,%3,,,../secret.jpg\n")
                                   .arg(base + QStringLiteral("/pic.jpg"), deep, root + QStringLiteral("/secret.jpg")));
    MapImageColumns(*model, run.job);
    run.import.import(base, model, ExistingKeep);
    FinishImportimages(run.import.thread());
    QDir::setCurrent(cwd);
    // The line number is filled in first. The kind and the path then go in together in one call,
    // so a percent sign in a path would not be taken for a mark to fill.
    const QString refused = QStringLiteral("Line %1: the %2 '%3' lies outside the folder of the imported file; it is not imported.");
    EXPECT_EQ(log.Texts(), (QStringList{refused.arg(5).arg(QStringLiteral("background"), QStringLiteral("../secret.jpg")),
                                        refused.arg(3).arg(QStringLiteral("image"), QStringLiteral("../secret.jpg")),
                                        refused.arg(4).arg(QStringLiteral("image"), deep),
                                        refused.arg(5).arg(QStringLiteral("image"), root + QStringLiteral("/secret.jpg"))}));
    const CObjectIDList subjects = run.job.document->GetSubjects();
    // A refused picture does not cost the row its subject: all five are imported.
    ASSERT_EQ(subjects.size(), 5);
    EXPECT_EQ(run.job.document->GetImageCount(ImageTypeIndividual), 2);
    // The job keeps the canonical path and not the text from the file, which was relative for this
    // row and absolute for the next.
    EXPECT_EQ(run.job.document->GetImageFile(OnlyImageOf(run.job, subjects[0])), canonicalBase + QStringLiteral("/sub/inner.jpg"));
    EXPECT_EQ(run.job.document->GetImageFile(OnlyImageOf(run.job, subjects[1])), canonicalBase + QStringLiteral("/pic.jpg"));
    EXPECT_TRUE(run.job.document->GetBackgrounds().isEmpty());
    for (int i = 2; i < 5; ++i)
        EXPECT_TRUE(run.job.document->GetSubjectImages(subjects[i]).isEmpty()) << i;
}

// A PNG and a JPEG around a corrupt file: Abort ends the run after the first; Cancel (abort)
// while the worker waits for an answer joins it at once; the job's writes happen on this thread.
TEST(ImportImages, AbortEndsTheRunAndCancelJoinsAWaitingWorker)
{
    const QString base = testenv::NewFolder(QStringLiteral("abort"));
    WritePictureImportimages(base + QStringLiteral("/first.png"), Qt::green);
    WritePictureImportimages(base + QStringLiteral("/last.jpg"), Qt::blue);
    QFile bad(base + QStringLiteral("/broken.jpg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("\xff\xd8\xff broken");
    bad.close();
    auto image = [&](const char* file, const char* name) {
        ImageToLoad i;
        i.path = base + QLatin1Char('/') + QString::fromLatin1(file);
        i.name = QString::fromLatin1(name);
        return i;
    };
    // The damaged file is in the middle, so each block can see both what was delivered before the
    // trouble and what became of the task after it.
    const QList<ImageToLoad> three = {image("first.png", "first"), image("broken.jpg", "broken"), image("last.jpg", "last")};
    {
        SessionImportimages run;
        ImportFileThread thread(&run.import);
        QStringList names;
        QObject::connect(&thread, &ImportFileThread::acceptImage, &thread,
                         [&](QPair<int, db_id_t>, const QString&, const QString& name, const QMap<db_id_t, QVariant>&,
                             const QImage&, const QStringList&, bool, const QString&, const QString&, int) {
                             names.append(name);
                         });
        // Answering here, on the test's thread, is what wakes the worker that asked.
        QObject::connect(&thread, &ImportFileThread::error, &thread, [&](const QString&, int) { thread.answer(IDABORT); });
        thread.load(three, 3000, {});
        FinishImportimages(&thread);
        EXPECT_EQ(names, QStringList{QStringLiteral("first")}) << "nothing after the abort";
    }
    {
        SessionImportimages run;
        ImportFileThread thread(&run.import);
        // A plain bool is enough: the lambda sets it on this thread, while the loop below runs the
        // events.
        bool asked = false;
        // The question is noted but not answered, which keeps the worker waiting until the abort.
        QObject::connect(&thread, &ImportFileThread::error, &thread, [&](const QString&, int) { asked = true; });
        int delivered = 0;
        QObject::connect(&thread, &ImportFileThread::acceptImage, &thread,
                         [&](QPair<int, db_id_t>, const QString&, const QString&, const QMap<db_id_t, QVariant>&,
                             const QImage&, const QStringList&, bool, const QString&, const QString&, int) { ++delivered; });
        thread.load(three, 3000, {});
        QDeadlineTimer deadline(60000);
        while (!asked && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(asked);
        // The worker waits for an answer; the abort answers it and waits until it has ended.
        thread.abort();
        EXPECT_FALSE(thread.isRunning());
        // abort() has already waited for the worker, so only signals that were queued before it
        // ended can arrive now.
        QCoreApplication::processEvents();
        // The one delivery is first.png, which was finished before the worker came to the damaged
        // file.
        EXPECT_EQ(delivered, 1);
        // Of the three tasks, the first was delivered and the damaged one had been taken, so
        // last.jpg is the one left.
        EXPECT_EQ(thread.queued(), 1) << "the task not taken stays for a next load";
    }
    {
        // Through the import's own slots the job gets the PNG and the JPEG, Ignore skips the rest;
        // the writes happen on this thread.
        SessionImportimages run;
        LoaderWriteThreads writes;
        // The sink is declared after the run and so is destroyed before it. It has to be taken off
        // again while it still exists.
        run.job.document->Advise(&writes);
        jobfiletest::MessageLog log({IDIGNORE});
        const auto model = ModelOf(QStringLiteral("ID,First,Last,File\n1,A,L,first.png\n2,B,L,broken.jpg\n3,C,L,last.jpg\n"));
        MapImageColumns(*model, run.job);
        run.import.import(base, model, ExistingKeep);
        FinishImportimages(run.import.thread());
        run.job.document->Unadvise(&writes);
        EXPECT_EQ(run.job.document->GetImageCount(ImageTypeIndividual), 2);
        EXPECT_EQ(log.Texts().size(), 1);
        // There is one entry for each picture stored, which also confirms that the ignored file
        // caused no write.
        EXPECT_EQ(writes.threads, (QList<QThread*>{qApp->thread(), qApp->thread()})) << "written on the GUI thread";
    }
}

// Cancel while a file is being read (a pipe that gives its bytes only once the abort is asked
// for): a background in hand is still delivered, an image in hand is not, and nothing after it.
TEST(ImportImages, CancelWhileLoadingDeliversTheBackgroundInHandButNotTheImage)
{
    QImage picture(16, 12, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    QByteArray png;
    {
        // The picture is encoded into memory so that its bytes can be fed through the pipe later.
        // The buffer is closed at the end of this block, before anyone reads png.
        QBuffer buffer(&png);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(picture.save(&buffer, "PNG"));
    }
    const struct {
        const char* name;
        bool background;
        int backgrounds;
    } cases[] = {{"background in hand", true, 1}, {"image in hand", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = testenv::NewFolder(QStringLiteral("cancel-in-hand"));
        const QString slow = base + QStringLiteral("/slow.png");
        // A named pipe looks like a file to the loader, but reading it blocks until someone
        // writes. That lets the test decide the moment at which the load can finish.
        ASSERT_EQ(mkfifo(QFile::encodeName(slow).constData(), 0600), 0);
        // An ordinary picture that would load at once; it must not be delivered in either case.
        WritePictureImportimages(base + QStringLiteral("/after.png"));
        ImageToLoad after;
        after.path = base + QStringLiteral("/after.png");
        after.name = QStringLiteral("after");
        QList<ImageToLoad> images{after};
        QList<BackgroundToLoad> backgrounds;
        // The slow file is the first task either way, as the only background or at the head of the
        // images, with after.png behind it.
        if (c.background) {
            backgrounds.append(BackgroundToLoad{slow, QStringLiteral("slow.png")});
        } else {
            ImageToLoad first;
            first.path = slow;
            first.name = QStringLiteral("slow");
            images.prepend(first);
        }
        SessionImportimages run;
        ImportFileThread thread(&run.import);
        int deliveredImages = 0;
        int deliveredBackgrounds = 0;
        QObject::connect(&thread, &ImportFileThread::acceptImage, &thread,
                         [&](QPair<int, db_id_t>, const QString&, const QString&, const QMap<db_id_t, QVariant>&,
                             const QImage&, const QStringList&, bool, const QString&, const QString&, int) { ++deliveredImages; });
        QObject::connect(&thread, &ImportFileThread::acceptBackground, &thread,
                         [&](const QString&, const QString&, const QImage&, const QString&, int) { ++deliveredBackgrounds; });
        // Shared by the feeder and this thread without a lock, hence atomic.
        std::atomic<bool> opened{false};
        std::thread feeder([&] {
            // Opening for writing waits until the worker opens the pipe to read it.
            const int fd = ::open(QFile::encodeName(slow).constData(), O_WRONLY);
            // Set even if the open failed, because this thread spins on it below and would
            // otherwise never go on.
            opened = true;
            // Not a byte is sent before the abort has been asked for, so the worker is certain to
            // be in the middle of a load when it comes.
            while (!thread.isAborting())
                std::this_thread::yield();
            if (fd >= 0) {
                const char* p = png.constData();
                qint64 left = png.size();
                // A write to a pipe may take only part of the data, so the rest is offered again
                // until nothing is left or a write fails.
                while (left > 0) {
                    const ssize_t n = ::write(fd, p, size_t(left));
                    if (n <= 0)
                        break;
                    p += n;
                    left -= n;
                }
                ::close(fd);
            }
        });
        thread.load(images, 3000, backgrounds);
        // Once the flag is set, the worker has the slow file open. An earlier abort could have
        // stopped it before it took the task.
        while (!opened)
            std::this_thread::yield();
        // The abort waits for the worker, which waits for the pipe. This thread is held up
        // meanwhile, so the bytes have to come from a thread of their own.
        thread.abort();
        // The feeder uses png, slow and the loader by reference and must end before they go out of
        // scope. Destroying a std::thread that was not joined would end the program.
        feeder.join();
        EXPECT_FALSE(thread.isRunning());
        QCoreApplication::processEvents();
        // The background is delivered although the abort came before its first byte; the image in
        // the same position is dropped.
        EXPECT_EQ(deliveredBackgrounds, c.backgrounds);
        EXPECT_EQ(deliveredImages, 0) << "neither the image in hand nor the one after it";
    }
}
