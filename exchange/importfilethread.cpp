// The loader thread of an import run and its hand-over of answers with the GUI thread.
#include "exchange/importfilethread.h"

#include "core/imagedigest.h"
#include "exchange/importfile.h"
#include "platform/ui/messagebox.h"
#include "zorimage/bitmapcodec.h"

#include <QImageReader>
#include <QMutexLocker>

// Loads picture files on a worker thread, one queued task at a time. load() fills m_queue and
// starts the thread; run() takes tasks off, reads and digests each file, shrinks it and emits the
// result. When a file does not load, run() emits error and sleeps on m_answered until answer() or
// stop() wakes it. m_queue, m_answer and m_abort are shared by the two threads and touched only
// under m_mutex.
ImportFileThread::ImportFileThread(ImportFile* parent) : QThread(parent)
{
    // The image signal crosses threads with these argument types.
    qRegisterMetaType<ImportObjectId>("QPair<int, db_id_t>");
    qRegisterMetaType<ImportValues>("QMap<db_id_t, QVariant>");
}

ImportFileThread::~ImportFileThread()
{
    stop();
    QMutexLocker lock(&m_mutex);
    m_queue.clear();
}

void ImportFileThread::load(const QList<ImageToLoad>& images, int draftSize, const QList<BackgroundToLoad>& backgrounds)
{
    bool wasEmpty = false;
    {
        QMutexLocker lock(&m_mutex);
        wasEmpty = m_queue.isEmpty();
        // Backgrounds go first, so they reach the job before the images that may name them.
        for (const BackgroundToLoad& b : backgrounds)
            m_queue.append(Task{ImageToLoad(), b.path, b.name, draftSize});
        for (const ImageToLoad& i : images)
            m_queue.append(Task{i, QString(), QString(), draftSize});
    }
    // A worker that took its last task may still be returning; it does not look again. Tasks an
    // abort left behind start a new run with the new ones.
    if (wasEmpty || !isRunning()) {
        // The wait is made without the mutex: the worker takes it once more before it ends and
        // would block otherwise. m_abort is cleared only after that end.
        wait();
        QMutexLocker lock(&m_mutex);
        m_abort = false;
    }
    if (!isRunning())
        start(QThread::InheritPriority);
}

void ImportFileThread::answer(int button)
{
    QMutexLocker lock(&m_mutex);
    m_answer = button;
    m_answered.wakeAll();
}

// Leaves out the task in hand, which run() has already taken off.
int ImportFileThread::queued() const
{
    QMutexLocker lock(&m_mutex);
    return m_queue.size();
}

bool ImportFileThread::isAborting() const
{
    QMutexLocker lock(&m_mutex);
    return m_abort;
}

void ImportFileThread::abort()
{
    stop();
}

void ImportFileThread::stop()
{
    {
        QMutexLocker lock(&m_mutex);
        m_abort = true;
        // With 0 as the answer, run() leaves its waiting loop through m_abort and then returns, as
        // 0 is neither Ignore nor Retry.
        m_answer = 0;
        m_answered.wakeAll();
    }
    wait();
}

void ImportFileThread::run()
{
    int count = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.isEmpty())
            return;
        emit progressRange(1, m_queue.size());
    }
    for (;;) {
        Task task;
        int remaining = 0;
        {
            QMutexLocker lock(&m_mutex);
            if (m_queue.isEmpty())
                return;
            task = m_queue.takeFirst();
            remaining = m_queue.size();
            emit progressValue(++count);
        }
        const bool isImage = !task.image.path.isEmpty();
        const QString file = isImage ? task.image.path : task.backgroundPath;
        // An ignored background arrives with an empty path: it counts as progress but is neither
        // read nor reported.
        bool skip = file.isEmpty();
        QImage image;
        while (!skip) {
            QImageReader reader(file);
            // A drawing is no picture: the SVG renderer behind the reader opens what it names.
            image = zorImage::codec::IsDrawingFormat(reader.format()) ? QImage() : reader.read();
            if (!image.isNull())
                break;
            const QString kind = isImage ? tr("image") : tr("background");
            int answer = 0;
            {
                QMutexLocker lock(&m_mutex);
                if (m_abort)
                    return;
                // Cleared before the question goes out, so an answer to an earlier one cannot
                // count. The mutex is held until the wait below gives it up, so the new answer
                // cannot come too early.
                m_answer = 0;
                emit error(tr("Unable to load %1 '%2'.").arg(kind, file), int(MB_ABORTRETRYIGNORE));
                while (m_answer == 0 && !m_abort)
                    m_answered.wait(&m_mutex);
                answer = m_answer;
            }
            if (answer == IDIGNORE)
                skip = true;
            else if (answer != IDRETRY)
                return;
        }
        if (!skip) {
            // The digest is of the whole picture; the signal carries the draft.
            const QString hash = GetImageDigest(image);
            image = scaleToByteBudget(image, task.draftSize, false);
            bool aborted = false;
            {
                QMutexLocker lock(&m_mutex);
                aborted = m_abort;
            }
            if (isImage && !aborted)
                emit acceptImage(qMakePair(task.image.ownerKind, task.image.ownerKey), file, task.image.name,
                                 task.image.details, image, task.image.poses, task.image.primary, task.image.background,
                                 hash, remaining);
            else if (!isImage)
                emit acceptBackground(file, task.backgroundName, image, hash, remaining);
        }
        QMutexLocker lock(&m_mutex);
        // A worker that took the last task ends here even if load() has queued more meanwhile,
        // which is why load() waits and starts it again.
        if (m_abort || remaining == 0)
            return;
    }
}
