// The match table of a job file.
#include "document/qwf/matchestopic.h"

#include "document/qwf/detailstopic.h"
#include "document/qwf/documentqwf.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "document/qwf/imagestopic.h"

namespace {

// Loads and saves the match table in a storage nested in the details storage, and builds a fresh
// table when the details hold none. The fresh table is made from the individual images, so their
// list must be loaded before this topic. Without a details storage, Load leaves the table
// untouched.
const QString kMatch = QStringLiteral("@Match");
const QString kTable = QStringLiteral("@Table");

} // namespace

void CMatchesTopic::Load(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> details = CDetailsTopic::OpenStorage(document, root, false);
    if (!details)
        return;
    if (CTheDocumentQWF::StorageExists(details.Get(), kMatch)) {
        ComPtr<IStorage> match = document.OpenSubStorage(details.Get(), kMatch, false);
        if (CTheDocumentQWF::StreamExists(match.Get(), kTable)) {
            StreamIn ar(document.OpenSubStream(match.Get(), kTable, false).Get());
            ExpectMajor1(ar);
            ReadArchiveMatchTable(ar, table);
            // Leaving here keeps Create from replacing the table just read.
            return;
        }
    }
    // Reached when the storage or only its stream is missing.
    Create();
}

void CMatchesTopic::Save(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    ComPtr<IStorage> details = CDetailsTopic::OpenStorage(document, root, true);
    ComPtr<IStorage> match = document.OpenSubStorage(details.Get(), kMatch, true);
    RewriteStream(document.OpenSubStream(match.Get(), kTable, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveMatchTable(ar, table);
    });
}

void CMatchesTopic::Create()
{
    table.Clear();
    const CImagesList* individual = m_images.Find(ImageTypeIndividual);
    if (!individual)
        return;
    // Images numbered 4 and 7 give two rows in that order, each with a new key and its image's
    // number; inserting at the end keeps the order.
    for (int i = 0; i < individual->GetCount(); ++i) {
        CImageMatchRecord record;
        record.key = qwfpeople::NewRecordId();
        record.imageNumber = individual->GetAt(i).number;
        table.Insert(table.End(), record);
    }
}
