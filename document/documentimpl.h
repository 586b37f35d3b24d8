// The storage interface of one job: every operation the program reads or changes a job with,
// implemented by the database and the job-file back ends.
#pragma once

#include "model/creationinfo.h"
#include "model/details.h"
#include "document/documenttypes.h"
#include "document/poses.h"
#include "document/usage.h"
#include "model/compositerecord.h"
#include "model/cropscale.h"
#include "model/familieslist.h"
#include "model/folderslist.h"
#include "model/graphicscache.h"
#include "model/group.h"
#include "model/groupnames.h"
#include "model/imagesrecord.h"
#include "model/itemsheetrecord.h"
#include "model/itemslist.h"
#include "model/objectid.h"
#include "model/orientation.h"
#include "document/jobdetailssetup.h"
#include "model/customers.h"
#include "model/offer.h"
#include "model/ordereditems.h"
#include "model/orderrecords.h"
#include "model/preorderrecords.h"
#include "model/registrationrecord.h"
#include "model/retouchrecord.h"
#include "document/packages.h"
#include "document/ordersfilter.h"
#include "document/packpagerecord.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/imageinterfaces.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class CTheDocument;
class Event;
class GraphicsCache;
class QWidget;
struct IStream;

// Records of topics whose own files define them.

class CImageSource;
class CImageProcessing;
class KnockoutProvider;
class LookupSubjectQuery;
class IdentifyIterator;
class IdentifyObject;
class BackgroundErrorHandler;
class CQueueSort;
class CQueueSorts;
class Progress;
class CPacks;
class AspectRatios;
class CDesigns;
class ChromaKeySource;

using KnockoutProviderPtr = std::shared_ptr<KnockoutProvider>;
using IdentifyIteratorPtr = std::shared_ptr<IdentifyIterator>;

class CTheDocumentImpl : public QObject {
    Q_OBJECT

public:
    // document: the owning document (may be null: a back end without one raises no events).
    explicit CTheDocumentImpl(CTheDocument* document);
    ~CTheDocumentImpl() override;

    CTheDocument* GetDocument() const { return m_document; }
    // The document is going while others still hold this back end: it raises nothing from now on.
    void DetachDocument() { m_document = nullptr; }
    int GetFreezeCount() const { return m_freezeCount; }
    int GetChromaKeyMode() const { return m_chromaKeyMode; }

    // Kind 1 FolderExists, 2 SubjectExists, 4 FamilyExists, 6 ImageExists; any other kind throws
    // std::invalid_argument.
    bool IsValidObjectID(const CTypedObjectID& object) const;

    // The document's field lookup: dates and times, job texts, the job's numbering, then the
    // job's details and, for kind 1, a graphic by id.
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind);
    // One object's details field: kind 0 its value as text, kind 1 the graphic its value names.
    bool FindDetailsField(const CObjectDetails& details, const QString& name, int flags, VARIANT* value, int kind);

    // The storage operations, generated from document/operations.tsv.
#include "document/documentimpl_ops.inc"

signals:
    void fileClosing();
    void fileClosed();
    void icmChanged();

protected:
    // Hands event to the owning document's event source; nothing without a document.
    void RaiseEvent(Event& event);
    // The graphics cache of a request kind (0 or 1), made on first use.
    GraphicsCache& GetGraphicsCache(int kind);

private:
    CTheDocument* m_document;
    int m_freezeCount = 0;
    int m_chromaKeyMode = 0;
    std::unique_ptr<GraphicsCache> m_graphicsCache1;
    std::unique_ptr<GraphicsCache> m_graphicsCache2;
};
