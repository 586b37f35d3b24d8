// The image and background files a subject data file names: what a row says of each image, what
// the loader thread is to load, and how a named file is found beside the imported file.
#pragma once

#include "model/objectid.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class QImage;

// One image as a row describes it.
struct RowImage {
    // The model row it comes from, for the messages about its file.
    int row = -1;
    QString file;
    QString description;
    QMap<db_id_t, QVariant> details;
    QStringList poses;
    bool primary = false;
    QString background;
};

// A row's images by the row's type.
struct RowImages {
    QList<RowImage> subject;
    QList<RowImage> family;
    QList<RowImage> folder;
    QList<RowImage> job;
};

struct BackgroundToLoad {
    QString path;
    QString name;
};

// Owner kinds: 3 subject, 4 family, 2 folder, 0 the job (with an empty key).
struct ImageToLoad {
    QString path;
    QString name;
    int ownerKind = 0;
    db_id_t ownerKey;
    QMap<db_id_t, QVariant> details;
    QStringList poses;
    bool primary = false;
    QString background;
};

// answer 0 when found, else the message-box answer that ended the search (IDABORT, IDIGNORE).
struct FoundFile {
    int answer = 0;
    QString path;
};

// The canonical path of the file: the name itself (with ".extension" appended when one is
// given; absolute, or relative to the process's current directory), else its file name part in
// the base directory; null when neither exists. A file that exists but lies outside the base
// directory (through "..", an absolute path or a link) is never given: null, with outside set.
QString resolveImportFile(const QString& baseDirectory, const QString& name, const QString& extension = QString(),
                          bool* outside = nullptr);

// The image of the byte budget (3 bytes a pixel from 24 bits up, else 1), scaled down only.
QImage scaleToByteBudget(const QImage& image, int budget, bool smooth);

// The argument types of the loader thread's image signal (Qt declares pairs and maps of
// declared types itself).
using ImportObjectId = QPair<int, db_id_t>;
using ImportValues = QMap<db_id_t, QVariant>;
