// Documents made by back-end type, and the registry of live documents.
#include "document/createdocument.h"

#include "document/thedocument.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QWeakPointer>

namespace {
struct LiveDocuments {
    QMutex mutex;
    QHash<CTheDocument*, QWeakPointer<CTheDocument>> documents;
};

LiveDocuments& Registry()
{
    static LiveDocuments registry;
    return registry;
}

void DeleteDocument(CTheDocument* document)
{
    delete document;
}
} // namespace

int BackEndTypeOfPath(const QString& path)
{
    return path.startsWith(QLatin1String("SQL:"), Qt::CaseSensitive) ? BackEndDatabase : BackEndJobFile;
}

DocumentPtr CreateDocument(int backEndType)
{
    // The constructor's failure passes on; new releases the memory first.
    QSharedPointer<CTheDocument> document(new CTheDocument(backEndType), &DeleteDocument);
    return DocumentPtr(document);
}

// GCC 12 reads the shared pointer's copy after the registry's weak reference as a use after
// free; the control block lives on while the returned pointer holds it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuse-after-free"
DocumentPtr MakeDocument(int backEndType)
{
    QSharedPointer<CTheDocument> document(new CTheDocument(backEndType), &DeleteDocument);
    LiveDocuments& registry = Registry();
    QMutexLocker lock(&registry.mutex);
    registry.documents.insert(document.data(), document.toWeakRef());
    return DocumentPtr(document);
}
#pragma GCC diagnostic pop

void UnregisterDocument(CTheDocument* document)
{
    LiveDocuments& registry = Registry();
    QMutexLocker lock(&registry.mutex);
    registry.documents.remove(document);
}

DocumentPtr FindLiveDocument(CTheDocument* document)
{
    LiveDocuments& registry = Registry();
    QMutexLocker lock(&registry.mutex);
    auto it = registry.documents.constFind(document);
    if (it == registry.documents.constEnd())
        return DocumentPtr();
    return DocumentPtr(it->toStrongRef());
}
