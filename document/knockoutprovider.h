// What the background-removal client asks of a job: which job and image files to send, and where
// to record requests, failures and the cut-outs that come back. Each back end has its own.
#pragma once

#include "model/objectid.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <memory>

struct KnockoutJobInfo {
    QString jobKey;
    QString jobName;
    // Filled by the database back end only.
    QString account;
    QString season;
    QString workspace;
};

struct KnockoutImageInfo {
    int id = 0;
    QString key;
    QString path;
    QString fileName;
    // The image type, whose sizes the service writes the cut-out's renditions at.
    int type = 0;
};

class KnockoutProvider {
public:
    virtual ~KnockoutProvider() = default;

    virtual KnockoutJobInfo GetJobInfo() = 0;
    // A size limit (0: none) and pairs (size, quality) to send images of the type at.
    virtual void GetImageSizes(int imageType, int& limit, QList<QPair<int, int>>& sizes) = 0;
    virtual KnockoutImageInfo GetImageInfo(const CObjectID& image) = 0;
    // The image's original opened for reading; null when there is none or it does not open.
    virtual std::shared_ptr<QFile> OpenImageFile(const CObjectID& image) = 0;
    virtual void SetRequested(const CObjectID& image, const QString& knockoutKey, bool setDefault,
                              const QDateTime& requestedAt, const QString& requestedBy) = 0;
    virtual void SetFailed(const CObjectID& image, const QString& message) = 0;
    // The requests still waiting for their cut-out: (image, knockout key).
    virtual QList<QPair<CObjectID, QString>> GetPending() = 0;
    // The cut-out in returnedFile becomes the image's alpha; failures throw std::runtime_error.
    virtual void SetDone(const CObjectID& image, const QString& returnedFile) = 0;
    virtual void Remove(const CObjectID& image) = 0;
};
