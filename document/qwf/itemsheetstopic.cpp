// The item sheets storage of a job file.
#include "document/qwf/itemsheetstopic.h"

#include "core/archive.h"
#include "document/qwf/documentqwf.h"
#include "model/recordio.h"

using namespace recordio;

namespace {
const QString kSheet = QStringLiteral("#Sheet");
const QString kList = QStringLiteral("@List");
} // namespace

void CItemSheetsTopic::Load(IStorage* root)
{
    keepStored = false;
    if (!CTheDocumentQWF::StorageExists(root, kSheet)) {
        SetModified();
        return;
    }
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kSheet, false);
    if (!CTheDocumentQWF::StreamExists(storage.Get(), kList)) {
        SetModified();
        return;
    }
    StreamIn ar(Document().OpenSubStream(storage.Get(), kList, false).Get());
    try {
        if (Major(ar.ReadSchema()) != 1) {
            keepStored = true;
            return;
        }
        // A damaged list opens as none, and its bytes stay in the file until the sheets change.
        ReadArchiveSheetsList(ar, list, &keepStored);
    } catch (const Archive::EndOfFile&) {
        // A stream cut inside its schema words is as damaged as one cut inside a sheet.
        list.Clear();
        keepStored = true;
    }
}

void CItemSheetsTopic::Changed()
{
    Document().SetTopicModified(*this);
    keepStored = false;
}

void CItemSheetsTopic::Save(IStorage* root)
{
    if (keepStored)
        return;
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kSheet, true);
    RewriteStream(Document().OpenSubStream(storage.Get(), kList, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveSheetsList(ar, list);
    });
}
