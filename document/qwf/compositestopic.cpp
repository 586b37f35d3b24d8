// The composites storage of a job file.
#include "document/qwf/compositestopic.h"

#include "document/qwf/documentqwf.h"
#include "model/recordio.h"

using namespace recordio;

namespace {

// Moves the composites list and the tweaks table between memory and their two streams. Each stream
// starts with an outer schema that Load checks: one of another major version raises that table's
// unread flag instead of failing, and Save then leaves the stream alone while the table is empty.
// The tweaks carry a second schema of their own, and a wrong major there throws.
const QString kComposite = QStringLiteral("#Composite");
const QString kList = QStringLiteral("@List");
const QString kTweaks = QStringLiteral("@Tweaks");

void ReadFrames(Archive& ar, CItemFrames& frames)
{
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        QString name;
        ar.ReadString(name);
        zorImage::TZorFrame frame;
        frame.units = ReadInt32(ar);
        frame.cx = ReadDouble(ar);
        frame.cy = ReadDouble(ar);
        frame.width = ReadDouble(ar);
        frame.height = ReadDouble(ar);
        frame.rotation = ReadDouble(ar);
        // A name that comes twice keeps its last frame.
        frames[name] = frame;
    }
}

void WriteFrames(Archive& ar, const CItemFrames& frames)
{
    WriteInt32(ar, std::int32_t(frames.size()));
    for (const auto& entry : frames) {
        ar.WriteString(entry.first);
        WriteInt32(ar, entry.second.units);
        WriteDouble(ar, entry.second.cx);
        WriteDouble(ar, entry.second.cy);
        WriteDouble(ar, entry.second.width);
        WriteDouble(ar, entry.second.height);
        WriteDouble(ar, entry.second.rotation);
    }
}

} // namespace

void ReadArchiveCompositeTweaks(Archive& ar, CCompositeTweaksTable& table)
{
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("documentcompositeqwf", 416);
    // Filled aside and swapped in at the end, so a read that throws halfway leaves the caller's
    // table as it was.
    CCompositeTweaksTable read;
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        CObjectID composite;
        ReadArchiveObjectID(ar, composite);
        QString version;
        ar.ReadString(version);
        CCompositeVersionTweaks& tweaks = read[std::make_pair(composite, version)];
        // Should the same composite and version come twice, the later record replaces the earlier
        // one; without this reset their frames would mix.
        tweaks = CCompositeVersionTweaks();
        ReadFrames(ar, tweaks.Static);
        ReadFrames(ar, tweaks.Rotated);
    }
    table.swap(read);
}

void WriteArchiveCompositeTweaks(Archive& ar, const CCompositeTweaksTable& table)
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, std::int32_t(table.size()));
    for (const auto& entry : table) {
        WriteArchiveObjectID(ar, entry.first.first);
        // Each version's tweaks are filed under its own key.
        ar.WriteString(entry.first.second);
        WriteFrames(ar, entry.second.Static);
        WriteFrames(ar, entry.second.Rotated);
    }
}

void CCompositesTopic::Load(IStorage* root)
{
    if (!CTheDocumentQWF::StorageExists(root, kComposite))
        return;
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kComposite, false);
    if (!CTheDocumentQWF::StreamExists(storage.Get(), kList))
        return;
    {
        StreamIn ar(Document().OpenSubStream(storage.Get(), kList, false).Get());
        if (Major(ar.ReadSchema()) == 1)
            ReadArchiveCompositesList(ar, list);
        else
            listUnread = true;
    }
    if (!CTheDocumentQWF::StreamExists(storage.Get(), kTweaks)) {
        tweaks.clear();
        return;
    }
    StreamIn ar(Document().OpenSubStream(storage.Get(), kTweaks, false).Get());
    if (Major(ar.ReadSchema()) == 1)
        ReadArchiveCompositeTweaks(ar, tweaks);
    else
        tweaksUnread = true;
}

void CCompositesTopic::Save(IStorage* root)
{
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kComposite, true);
    // A list of another version stays for the program that wrote it while this job adds none.
    listUnread = listUnread && list.GetCount() == 0;
    // Once the list has held a composite at a save, the flag is down for good: emptying the list
    // later writes an empty list.
    if (!listUnread)
        RewriteStream(Document().OpenSubStream(storage.Get(), kList, true).Get(), [&](Archive& ar) {
            ar.WriteSchema(0x0100);
            WriteArchiveCompositesList(ar, list);
        });
    tweaksUnread = tweaksUnread && tweaks.empty();
    // Leaves before the removal below, which would otherwise delete the unread stream because its
    // table is empty.
    if (tweaksUnread)
        return;
    if (tweaks.empty()) {
        CTheDocumentQWF::DeleteStorageElement(storage.Get(), kTweaks);
        return;
    }
    // The stream begins with 0x0100 twice: this outer one is for Load, the one
    // WriteArchiveCompositeTweaks adds is for ReadArchiveCompositeTweaks. Dropping either would
    // shift all that follows.
    RewriteStream(Document().OpenSubStream(storage.Get(), kTweaks, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveCompositeTweaks(ar, tweaks);
    });
}
