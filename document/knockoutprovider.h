// What the background-removal service client asks of the open job's store: the job's and an
// image's identity, the record of requests, and the placing of a finished cut-out.
#pragma once

#include "model/objectid.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QFile;

struct KnockoutJobInfo {
    QString jobKey;
    QString jobName;
    QString seasonCode;
    QString workspaceCode;
    QString accountCode;
};

struct KnockoutImageInfo {
    // The image id as a number; 0 when the id is not one.
    std::int32_t id = 0;
    QString key;
    // The full path of the image's original file, empty when none is found.
    QString path;
    // The path's last part.
    QString fileName;
    ~KnockoutImageInfo();
};

struct KnockoutImageSizes {
    // Kilobytes.
    std::int32_t limit = 0;
    QList<QPair<int, int>> sizes;
};

class KnockoutProvider {
public:
    virtual ~KnockoutProvider();
    virtual KnockoutJobInfo GetJobInfo();
    virtual KnockoutImageSizes GetImageSizes(const CObjectID& image);
    virtual KnockoutImageInfo GetImageInfo(const CObjectID& image) = 0;
    // The original opened for reading; null when it cannot be opened.
    virtual std::shared_ptr<QFile> OpenImageFile(const CObjectID& image) = 0;
    // An empty key records a request the service gave no key for.
    virtual void SetRequested(const CObjectID& image, const QString& key, bool setDefault, const QDateTime& at,
                              const QString& by) = 0;
    virtual void SetFailed(const CObjectID& image, const QString& message) = 0;
    // (image id, key) of the requests still waiting, oldest first.
    virtual QList<QPair<CObjectID, QString>> GetPending() = 0;
    // Places the downloaded cut-out as the image's alpha file; std::runtime_error when the file
    // cannot be placed, and then nothing is changed.
    virtual void SetDone(const CObjectID& image, const QString& downloaded) = 0;
    virtual void Remove(const CObjectID& image);
};
