// The job's notes in the job file.
#include "document/qwf/notestopic.h"

#include "document/qwf/documentqwf.h"

namespace {
const QString kNotes = QStringLiteral("@Notes");
} // namespace

void CNotesTopic::Load(IStorage* root)
{
    text.clear();
    if (CTheDocumentQWF::StreamExists(root, kNotes)) {
        StreamIn ar(Document().OpenSubStream(root, kNotes, false).Get());
        ExpectMajor1(ar);
        ar.ReadString(text);
    }
    changed = false;
}

void CNotesTopic::Save(IStorage* root)
{
    if (!changed)
        return;
    RewriteStream(Document().OpenSubStream(root, kNotes, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        ar.WriteString(text);
    });
    changed = false;
}
