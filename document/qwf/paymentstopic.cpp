// The payments storage of a job file.
#include "document/qwf/paymentstopic.h"

#include "document/qwf/documentqwf.h"
#include "model/recordio.h"

namespace {

const QString kPayments = QStringLiteral("@Payments");
const QString kTable = QStringLiteral("@Table");
// Every entry with its kind, beside the id-only table older readers open.
const QString kKinds = QStringLiteral("@TableKinds");

} // namespace

void CPaymentsTopic::Load(IStorage* root)
{
    if (!CTheDocumentQWF::StorageExists(root, kPayments))
        return;
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kPayments, false);
    if (!CTheDocumentQWF::StreamExists(storage.Get(), kTable))
        return;
    StreamIn ar(Document().OpenSubStream(storage.Get(), kTable, false).Get());
    if (recordio::Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("documentpaymentsqwf", __LINE__);
    ReadArchivePayments(ar, payments);
    if (!CTheDocumentQWF::StreamExists(storage.Get(), kKinds))
        return;
    CPayments kinds;
    try {
        StreamIn kindsIn(Document().OpenSubStream(storage.Get(), kKinds, false).Get());
        ReadArchivePayments(kindsIn, kinds);
    } catch (const Archive::Exception&) {
        return; // damaged kinds: the table alone still holds every object's state
    }
    // A table rewritten by a program that does not know the kinds makes them stale.
    if (kinds.IdsOnly() == payments.IdsOnly())
        payments = kinds;
}

void CPaymentsTopic::Save(IStorage* root)
{
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kPayments, true);
    RewriteStream(Document().OpenSubStream(storage.Get(), kTable, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchivePayments(ar, payments);
    });
    if (!payments.HasKinds()) {
        CTheDocumentQWF::DeleteStorageElement(storage.Get(), kKinds);
        return;
    }
    RewriteStream(Document().OpenSubStream(storage.Get(), kKinds, true).Get(),
                  [&](Archive& ar) { WriteArchivePaymentKinds(ar, payments); });
}
