// The images phase of an import run: finding the image and background files the rows name,
// handing them to the loader thread, and writing what it loads into the job.
#include "exchange/importimages.h"

#include "entities/entity.h"
#include "exchange/importcontext.h"
#include "exchange/importfile.h"
#include "exchange/importfilemodel.h"
#include "exchange/importfilethread.h"
#include "exchange/importprogress.h"
#include "exchange/importrow.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMetaType>
#include <QProgressDialog>
#include <QSet>
#include <cmath>

namespace {

// Turns the file names in the rows into canonical paths inside the base folder, asks the user
// about those not found, and passes the resulting lists to the loader thread.
// importBackgroundsAndImages drives this: both lists are complete before anything is queued, so an
// Abort during the search loads nothing. It returns once the loader has its work; the results come
// back later through the thread's signals to the threadAccept methods, which write them into the
// job, and threadFinished closes the run.
const QString kCaption = QStringLiteral("Import File");

// The canonical path of an existing file when it lies in the folder (a canonical path); null,
// with outside set, when it lies elsewhere.
QString InsideFolder(const QFileInfo& file, const QString& folder, bool* outside)
{
    const QString path = file.canonicalFilePath();
    // The slash is part of the comparison, so /data/a does not take in /data/ab/x.jpg. The root
    // already ends in one and needs its own case.
    if (!path.isEmpty() && (folder == QLatin1String("/") || path.startsWith(folder + QLatin1Char('/'))))
        return path;
    if (outside)
        *outside = true;
    return QString();
}

} // namespace

QString resolveImportFile(const QString& baseDirectory, const QString& name, const QString& extension, bool* outside)
{
    // The extension is added to the whole name, so "anna" with "png" is looked up as "anna.png";
    // the inner call has no extension and goes no deeper.
    if (!extension.isEmpty())
        return resolveImportFile(baseDirectory, QStringLiteral("%1.%2").arg(name, extension), QString(), outside);
    if (outside)
        *outside = false;
    if (name.isEmpty())
        return QString();
    // The folder the pictures must lie in, with its links resolved as the files' are.
    const QString base = QFileInfo(baseDirectory).canonicalFilePath();
    // A folder that does not exist has no canonical path. Going on with an empty one would make
    // InsideFolder accept every absolute path, as each begins with a slash.
    if (base.isEmpty())
        return QString();
    // A path from a Windows site: both separators, a mapped drive or share.
    const QString local = ToLocalPath(name);
    bool refused = false;
    // The name itself: absolute, or relative to the current directory.
    const QFileInfo direct(local);
    if (direct.isFile()) {
        const QString path = InsideFolder(direct, base, &refused);
        if (!path.isEmpty())
            return path;
    }
    // A path written on another machine: its file name beside the imported file.
    const QString leaf = local.mid(local.lastIndexOf(QLatin1Char('/')) + 1);
    // Without a slash lastIndexOf gives -1 and the leaf is the whole name; a name ending in a
    // slash leaves nothing to look for.
    if (!leaf.isEmpty() && leaf != QLatin1String(".") && leaf != QLatin1String("..")) {
        const QFileInfo beside(base + QLatin1Char('/') + leaf);
        if (beside.isFile()) {
            const QString path = InsideFolder(beside, base, &refused);
            if (!path.isEmpty())
                return path;
        }
    }
    // Reported only when both tries failed: a file refused by its full path but found by its leaf
    // in the folder is returned with outside still false.
    if (outside)
        *outside = refused;
    return QString();
}

QImage scaleToByteBudget(const QImage& image, int budget, bool smooth)
{
    if (image.isNull())
        return image;
    const int w = image.width();
    const int h = image.height();
    const double b = image.depth() >= 24 ? 3 : 1;
    // The byte count grows with the square of the factor, hence the root. A 32-bit picture of 400
    // by 300 counts as 360000 bytes; a budget of 90000 gives f = 0.5 and a draft of 200 by 150.
    const double f = std::sqrt(double(budget) / (b * w * h));
    int nw = int(w * f);
    int nh = int(h * f);
    // Rounding down can make a nearly square picture square: 101 by 100 at f = 0.5 gives 50 by 50.
    // The longer side gets one pixel back, here 51 by 50, so the orientation survives.
    if (nw == nh && w != h) {
        if (w > h)
            ++nw;
        else
            ++nh;
    }
    // A factor of 1 or more fails this test, so a picture within the budget keeps its size.
    if (nw < w && nh < h && nw > 0 && nh > 0)
        return image.scaled(nw, nh, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
    return image.copy();
}

FoundFile ImportFile::findImportFile(const QString& kind, const QString& baseDirectory, const QString& file, int row)
{
    for (;;) {
        // The name as written comes first, then "anna" is tried as "anna.png" and "anna.jpg".
        // Retry goes through all three again.
        for (const QString& extension : {QString(), QStringLiteral("png"), QStringLiteral("jpg")}) {
            bool outside = false;
            const QString path = resolveImportFile(baseDirectory, file, extension, &outside);
            if (!path.isEmpty())
                return FoundFile{0, path};
            // Ends the search at once, without trying the other extensions or offering Retry. The
            // message falls back to the row counted from 1 when no line is recorded for it.
            if (outside) {
                // A subject file names no file outside its own folder: skipped, as after Ignore.
                AfxMessageBox(tr("Line %1: the %2 '%3' lies outside the folder of the imported file; it is not imported.")
                                  .arg(m_lineOfRow.value(row, row + 1))
                                  .arg(kind, file),
                              MB_OK | MB_ICONWARNING, kCaption);
                return FoundFile{IDIGNORE, QString()};
            }
        }
        const int answer = AfxMessageBox(tr("Unable to find %1 '%2'.").arg(kind, file),
                                         MB_ABORTRETRYIGNORE | MB_ICONWARNING, kCaption);
        if (answer == IDRETRY)
            continue;
        // Closing the box counts as Abort.
        return FoundFile{answer == IDIGNORE ? IDIGNORE : IDABORT, QString()};
    }
}

QPair<bool, QList<BackgroundToLoad>> ImportFile::prepareBackgrounds(const QString& baseDirectory,
                                                                    const ImportFileModel& model, ImportContext& context,
                                                                    QProgressDialog* progress)
{
    QList<BackgroundToLoad> list;
    if (context.backgroundColumn == -1)
        return {true, list};
    if (progress) {
        progress->setLabelText(tr("Preparing backgrounds"));
        progress->setRange(1, model.rowCount());
    }
    // Holds cell texts, ignored ones included, so a background named in many rows is searched for,
    // and asked about, only once.
    QSet<QString> handled;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (progress)
            SetImportProgressValue(progress, r + 1);
        if (context.skippedRows.contains(r))
            continue;
        ImportRow row(model, r, context);
        const QString cell = row.backgroundCell();
        if (cell.isEmpty() || handled.contains(cell))
            continue;
        const FoundFile found = findImportFile(tr("background"), baseDirectory, cell, r);
        if (found.answer == IDABORT)
            return {false, QList<BackgroundToLoad>()};
        const QString name = found.path.isEmpty() ? QString() : QFileInfo(found.path).fileName();
        // After Ignore both path and name are empty; the entry is still queued, and the loader
        // passes over it.
        list.append(BackgroundToLoad{found.path, name});
        context.backgroundFileByCell.insert(cell, name);
        handled.insert(cell);
    }
    return {true, list};
}

// False means only that the user chose Abort; an ignored image or one the job already has gives
// true and leaves the list as it was.
bool ImportFile::queueRowImage(const QString& baseDirectory, const RowImage& image, int kind, const db_id_t& key,
                               QList<ImageToLoad>& list)
{
    const FoundFile found = findImportFile(tr("image"), baseDirectory, image.file, image.row);
    if (found.answer == IDABORT)
        return false;
    if (found.answer == IDIGNORE || found.path.isEmpty())
        return true;
    // The base name ends at the first dot: photo.final.jpg is the image "photo".
    const QString name = !image.description.isEmpty() ? image.description : QFileInfo(found.path).fileName().section(QLatin1Char('.'), 0, 0);
    // The job names an image by its file, not by the name given here (Job::addImage keeps none):
    // without the file's own name, photo.final.jpg would be taken again on every run.
    const std::shared_ptr<Tessary::Job> job = m_manager->job();
    if (job->findImagesByName(name).isEmpty() && job->findImagesByName(QFileInfo(found.path).fileName()).isEmpty())
        list.append(ImageToLoad{found.path, name, kind, key, image.details, image.poses, image.primary, image.background});
    return true;
}

QPair<bool, QList<ImageToLoad>> ImportFile::prepareImages(const QString& baseDirectory, const ImportFileModel& model,
                                                          ImportContext& context, QProgressDialog* progress)
{
    QList<ImageToLoad> list;
    if (context.imageFileColumns.isEmpty())
        return {true, list};
    if (progress) {
        progress->setLabelText(tr("Preparing images"));
        progress->setRange(1, model.rowCount());
    }
    for (int r = 0; r < model.rowCount(); ++r) {
        if (progress)
            SetImportProgressValue(progress, r + 1);
        if (context.skippedRows.contains(r))
            continue;
        ImportRow row(model, r, context);
        const RowImages images = row.images();
        struct Owner {
            const QList<RowImage>& images;
            int kind;
            db_id_t key;
            bool wanted;
        };
        // The keys come from the phases that ran before. A row without a key for its subject,
        // family or folder has its pictures of that kind passed over without a message, while the
        // job's own are always wanted.
        const Owner owners[] = {
            {images.subject, EntitySubject, context.subjectByRow.value(r), !context.subjectByRow.value(r).isEmpty()},
            {images.family, EntityFamily, context.familyByRow.value(r), !context.familyByRow.value(r).isEmpty()},
            {images.folder, EntityFolder, context.folderByRow.value(r), !context.folderByRow.value(r).isEmpty()},
            {images.job, 0, db_id_t(), true},
        };
        for (const Owner& owner : owners) {
            if (!owner.wanted)
                continue;
            for (const RowImage& image : owner.images)
                if (!queueRowImage(baseDirectory, image, owner.kind, owner.key, list))
                    return {false, QList<ImageToLoad>()};
        }
    }
    return {true, list};
}

bool ImportFile::importBackgroundsAndImages(const QString& baseDirectory, const ImportFileModel& model,
                                            ImportContext& context, int, QProgressDialog* progress)
{
    const auto backgrounds = prepareBackgrounds(baseDirectory, model, context, progress);
    if (!backgrounds.first)
        return false;
    const auto images = prepareImages(baseDirectory, model, context, progress);
    if (!images.first)
        return false;
    // The thread object is kept for later runs, so these receivers are connected once. It is made
    // on the GUI thread, but its signals are emitted from run() on the worker, so Qt queues them
    // and the slots run on the GUI thread.
    if (!m_thread) {
        m_thread.reset(new ImportFileThread(this));
        qRegisterMetaType<ImportObjectId>("QPair<int, db_id_t>");
        qRegisterMetaType<ImportValues>("QMap<db_id_t, QVariant>");
        connect(m_thread.data(), &ImportFileThread::acceptImage, this, &ImportFile::threadAcceptImage);
        connect(m_thread.data(), &ImportFileThread::acceptBackground, this, &ImportFile::threadAcceptBackground);
        connect(m_thread.data(), &ImportFileThread::error, this, &ImportFile::threadError);
        connect(m_thread.data(), &QThread::finished, this, &ImportFile::threadFinished);
    }
    // The progress dialog of this run; a dialog of an earlier run went with its connections.
    if (progress) {
        // Unique, as the thread outlives a run and a second call with the same dialog would
        // otherwise deliver each step twice.
        connect(m_thread.data(), &ImportFileThread::progressRange, progress, &QProgressDialog::setRange, Qt::UniqueConnection);
        connect(m_thread.data(), &ImportFileThread::progressValue, progress, &QProgressDialog::setValue, Qt::UniqueConnection);
        // Runs on the GUI thread, where the thread object lives, and holds it until the worker has
        // finished the file in hand.
        connect(progress, &QProgressDialog::canceled, m_thread.data(), &ImportFileThread::abort, Qt::UniqueConnection);
    }
    const int draftSize = m_manager->job()->GetDraftSize();
    if (progress) {
        const bool b = !backgrounds.second.isEmpty();
        const bool i = !images.second.isEmpty();
        progress->setLabelText(b && i ? tr("Importing backgrounds & images")
                               : i    ? tr("Importing images")
                               : b    ? tr("Importing backgrounds")
                                      : QString());
    }
    // Called even with two empty lists: the worker then finds nothing to do and ends, and its
    // finished signal still brings up the summary.
    m_thread->load(images.second, draftSize, backgrounds.second);
    return true;
}

void ImportFile::threadAcceptImage(QPair<int, db_id_t> object_id, const QString& filename, const QString& name,
                                   const QMap<db_id_t, QVariant>& values, const QImage& image, const QStringList& poses,
                                   bool primary, const QString& background, const QString& hash, int)
{
    const db_id_t key = m_manager->job()->addImage(filename, name, image, hash);
    // An empty key means the job did not take the picture: it is not counted and nothing more is
    // set.
    if (key.IsEmpty())
        return;
    ++m_picturesLoaded;
    std::shared_ptr<Tessary::Image> added = m_manager->image(key);
    if (!values.isEmpty())
        added->setDetails(values);
    // Kind 0 is the job itself, which needs no match. If another owner is no longer found, the
    // picture stays in the job unmatched.
    if (object_id.first != 0)
        if (std::shared_ptr<ObjectWithOrders> owner = m_manager->matchTarget(object_id.first, object_id.second))
            owner->matchImage(key);
    if (primary)
        added->MakePrimary();
    for (const QString& pose : poses)
        added->SetPose(pose);
    if (!background.isEmpty())
        added->SetBackgroundByCode(background);
}

void ImportFile::threadAcceptBackground(const QString& filename, const QString& name, const QImage& image,
                                        const QString& hash, int)
{
    m_manager->job()->addBackground(filename, name, image, hash);
}

void ImportFile::threadError(const QString& message, int respond)
{
    const int button = AfxMessageBox(message, respond ? UINT(respond) | MB_ICONWARNING : MB_OK | MB_ICONERROR, kCaption);
    // The worker sleeps until this call. A 0 is held back because run() reads it as no answer yet.
    if (button != 0 && m_thread)
        m_thread->answer(button);
}

// Reached however run() ended, whether the queue ran out, the user answered Abort or the dialog
// was canceled.
void ImportFile::threadFinished()
{
    m_progress.reset();
    m_loading = false;
    showSummary();
}
