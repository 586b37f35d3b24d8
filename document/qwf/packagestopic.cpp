// The packages storage of a job file.
#include "document/qwf/packagestopic.h"

#include "document/qwf/documentqwf.h"
#include "model/recordio.h"

namespace {

const QString kPackages = QStringLiteral("@Packages");
const QString kTable = QStringLiteral("@Table");

} // namespace

void CPackagesTopic::Load(IStorage* root)
{
    if (!CTheDocumentQWF::StorageExists(root, kPackages)) {
        packages = CPackages::LoadDefaults();
        return;
    }
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kPackages, false);
    if (!CTheDocumentQWF::StreamExists(storage.Get(), kTable))
        return;
    StreamIn ar(Document().OpenSubStream(storage.Get(), kTable, false).Get());
    if (recordio::Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("documentpackagesqwf", __LINE__);
    ReadArchivePackages(ar, packages);
}

void CPackagesTopic::Save(IStorage* root)
{
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kPackages, true);
    RewriteStream(Document().OpenSubStream(storage.Get(), kTable, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchivePackages(ar, packages);
    });
}
