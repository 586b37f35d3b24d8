// The print queues in the job file.
#include "document/qwf/queuestopic.h"

#include "core/myexception.h"
#include "document/qwf/documentqwf.h"
#include "document/qwf/documentqwfpeople_p.h"
#include "model/recordio.h"

#include <set>

using namespace recordio;

namespace {
const QString kCurrent = QStringLiteral("#Packs*");
const QString kLegacy = QStringLiteral("#Packs+");
const QString kList = QStringLiteral("@List");
// The source a wrong schema word of these streams names.
constexpr const char* kSource = "documentpacksqwf";

QString QueueStreamName(const CObjectID& queue)
{
    return QLatin1Char('-') + queue.Text();
}
} // namespace

bool CQueuesTopic::LoadQueues(IStorage* root, bool legacy)
{
    const QString& name = legacy ? kLegacy : kCurrent;
    if (!CTheDocumentQWF::StorageExists(root, name))
        return false;
    const ComPtr<IStorage> storage = Document().OpenSubStorage(root, name, false);
    // The older storage replaces what the current one gave: its queues are the job's.
    if (legacy) {
        lists.clear();
        pageIndex.clear();
    }
    if (CTheDocumentQWF::StreamExists(storage.Get(), kList)) {
        StreamIn ar(Document().OpenSubStream(storage.Get(), kList, false).Get());
        ExpectMajor1(ar, kSource, 50);
        flag = ReadByte(ar);
        ReadArchiveObjectID(ar, selectedQueue);
        ReadArchiveQueues(ar, queues);
        if (!legacy)
            ReadArchiveObjectsSort(ar, sort);
    }
    const std::int32_t listType = legacy ? OT_IMAGE : OT_SUBJECT;
    // A key the list repeats names one stream: its pages are read once.
    std::set<CObjectID, ObjectIDOrder> read;
    for (unsigned i = 0; i < queues.GetCount(); ++i) {
        const CObjectID key = queues.GetAt(i).key;
        if (!read.insert(key).second)
            continue;
        CQueueList& list = lists[key];
        list.Clear();
        const QString stream = QueueStreamName(key);
        // A queue whose stream was never written holds no pages yet.
        if (!CTheDocumentQWF::StreamExists(storage.Get(), stream))
            continue;
        // A queue whose stream cannot be read is left empty; the other queues load.
        try {
            StreamIn in(Document().OpenSubStream(storage.Get(), stream, false).Get());
            QueueArchive ar(in, key, listType);
            ExpectMajor1(ar, kSource, 73);
            ReadArchiveQueueList(ar, list);
        } catch (...) {
            list.Clear();
            continue;
        }
        // Pages of objects the job no longer has go with them; kinds the job does not keep
        // (text, customers) are not looked up.
        for (const CTypedObjectID& object : list.GetObjects()) {
            const bool kept = object.type == OT_FOLDER || object.type == OT_SUBJECT || object.type == OT_FAMILY || object.type == OT_IMAGE;
            if (kept && !object.key.IsEmpty() && !Document().IsValidObjectID(object))
                list.RemoveEntriesOfObject(object);
        }
        for (const CPackPageRecord& page : list.GetEntries()) {
            if (!pageIndex.emplace(page.PageID, key).second)
                throw CMyException(E_INVALIDARG, QStringLiteral("The print queues hold page %1 twice.").arg(page.PageID.Text()));
        }
    }
    return true;
}

void CQueuesTopic::Save(IStorage* root)
{
    const ComPtr<IStorage> storage = Document().OpenSubStorage(root, kCurrent, true);
    RewriteStream(Document().OpenSubStream(storage.Get(), kList, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteByte(ar, flag);
        WriteArchiveObjectID(ar, selectedQueue);
        WriteArchiveQueues(ar, queues);
        WriteArchiveObjectsSort(ar, sort);
    });
    std::set<CObjectID, ObjectIDOrder> written;
    for (unsigned i = 0; i < queues.GetCount(); ++i) {
        const CObjectID key = queues.GetAt(i).key;
        if (!written.insert(key).second)
            continue;
        const auto found = lists.find(key);
        const CQueueList list = found != lists.end() ? found->second : CQueueList();
        RewriteStream(Document().OpenSubStream(storage.Get(), QueueStreamName(key), true).Get(), [&](Archive& out) {
            QueueArchive ar(out, key, OT_SUBJECT);
            ar.WriteSchema(0x0100);
            WriteArchiveQueueList(ar, list);
        });
    }
}

void CQueuesTopic::Clear()
{
    queues.Clear();
    lists.clear();
    pageIndex.clear();
    sort.Reset();
    selectedQueue = CObjectID();
    selectedPackSet = CObjectID();
    flag = 0;
}

CObjectID CQueuesTopic::GetPageQueue(const CObjectID& page) const
{
    const auto found = pageIndex.find(page);
    return found != pageIndex.end() ? found->second : CObjectID();
}

CObjectID CQueuesTopic::CreateDefaultQueue()
{
    const CObjectID key(qwfpeople::NewRecordId());
    queues.Add(CQueues::Queue{key, QStringLiteral("[default]"), CObjectID()});
    return key;
}
