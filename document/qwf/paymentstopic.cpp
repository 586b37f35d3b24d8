// The payments storage of a job file.
#include "document/qwf/paymentstopic.h"

#include "document/qwf/documentqwf.h"
#include "model/recordio.h"

namespace {

const QString kPayments = QStringLiteral("@Payments");
const QString kTable = QStringLiteral("@Table");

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
}

void CPaymentsTopic::Save(IStorage* root)
{
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kPayments, true);
    RewriteStream(Document().OpenSubStream(storage.Get(), kTable, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchivePayments(ar, payments);
    });
}
