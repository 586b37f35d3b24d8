// ImportFileThread: the worker of an import run that loads the image and background files the
// rows name, digests them and makes their draft renditions; every result goes to the GUI thread
// by queued signals, and a file that does not load is put to the user through the GUI thread.
#pragma once

#include "exchange/importimages.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

class ImportFile;

class ImportFileThread : public QThread {
    Q_OBJECT

public:
    struct Task {
        ImageToLoad image;
        QString backgroundPath;
        QString backgroundName;
        int draftSize = 0;
    };

    explicit ImportFileThread(ImportFile* parent);
    // Stops the worker, waits for it and drops what is left.
    ~ImportFileThread() override;

    // GUI thread: queues the backgrounds, then the images, and makes sure the worker runs.
    void load(const QList<ImageToLoad>& images, int draftSize, const QList<BackgroundToLoad>& backgrounds);
    // GUI thread: the user's answer (IDRETRY, IDIGNORE, IDABORT) to the last error.
    void answer(int button);
    int queued() const;
    // An abort was asked for and no later load has started the worker again.
    bool isAborting() const;

signals:
    void progressRange(int minimum, int maximum);
    void progressValue(int progress);
    void acceptImage(QPair<int, db_id_t> object_id, const QString& filename, const QString& name,
                     const QMap<db_id_t, QVariant>& values, const QImage& image, const QStringList& poses, bool primary,
                     const QString& background, const QString& hash, int remaining);
    void acceptBackground(const QString& filename, const QString& name, const QImage& image, const QString& hash,
                          int remaining);
    // respond: the message-box buttons to offer (MB_ABORTRETRYIGNORE), 0 for a plain notice.
    void error(const QString& message, int respond = 0);

public slots:
    // Stops the worker and waits for it; its queue keeps what it had not taken.
    void abort();

protected:
    void run() override;

private:
    void stop();

    bool m_abort = false;
    mutable QMutex m_mutex;
    int m_answer = 0;
    QWaitCondition m_answered;
    QList<Task> m_queue;
};
