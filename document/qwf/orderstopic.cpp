// The order storages of a job file.
#include "document/qwf/orderstopic.h"

#include "document/qwf/documentqwf.h"
#include "model/recordio.h"

using namespace recordio;

namespace {

const QString kOrders2 = QStringLiteral("@Orders2");
const QString kOrders = QStringLiteral("@Orders");
const QString kTable = QStringLiteral("@Table");
const QString kItemIdentifies = QStringLiteral("@ItemIdentifies");
const QString kSets = QStringLiteral("@Sets");
// The source a wrong schema word of these streams names.
constexpr const char* kSource = "documentordersqwf";

// Each kind's legacy items stream, pre-order table stream and stream of the other tables.
struct KindStreams {
    std::int32_t kind;
    QString first;
    QString second;
    QString other;
};
const KindStreams kKinds[] = {
    {OT_SUBJECT, QStringLiteral("@Table"), QStringLiteral("@Table2"), QStringLiteral("@TableX")},
    {OT_FAMILY, QStringLiteral("@TableFamilies"), QStringLiteral("@TableFamilies2"), QStringLiteral("@TableFamiliesX")},
    {OT_FOLDER, QStringLiteral("@TableFolders1"), QStringLiteral("@TableFolders2"), QStringLiteral("@TableFoldersX")},
};

DWORD ReadCount(Archive& ar)
{
    DWORD count = 0;
    ar.ReadDword(count);
    return count;
}

void WriteCount(Archive& ar, std::size_t count)
{
    const DWORD value = DWORD(count);
    ar.Write(&value, sizeof value);
}

// One kind of a table as the object pre-order map record holds it.
CPreOrderObjectOrders KindOfTable(const CPreOrderTable& table, std::int32_t kind)
{
    CPreOrderObjectOrders result;
    for (const auto& entry : table)
        if (entry.first.type == kind && entry.second)
            result[entry.first.key] = *entry.second;
    return result;
}

void MergeKind(CPreOrderTable& table, std::int32_t kind, const CPreOrderObjectOrders& orders)
{
    for (const auto& entry : orders)
        table[CTypedObjectID(kind, entry.first)] = std::make_shared<const CPreOrderItemMap>(entry.second);
}

} // namespace

void COrdersTopic::Clear()
{
    orders.Clear();
    SetItemIndexStale();
    SetTableIndexStale();
    tables.clear();
    sets.clear();
    counters.SetPreOrderIdCounters(0, 0);
    // The lookups are the job's own as well: a closed job's must not identify items of the next.
    lookups.clear();
}

bool COrdersTopic::ObjectExists(const CTypedObjectID& object) const
{
    switch (object.type) {
    case OT_SUBJECT:
        return Document().SubjectExists(object.key);
    case OT_FAMILY:
        return Document().FamilyExists(object.key);
    case OT_FOLDER:
        return Document().FolderExists(object.key);
    default:
        return true;
    }
}

void COrdersTopic::Load(IStorage* root)
{
    LoadOrders(root);
    LoadPreOrders(root);
}

void COrdersTopic::LoadOrders(IStorage* root)
{
    if (!CTheDocumentQWF::StorageExists(root, kOrders2))
        return;
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kOrders2, false);
    if (CTheDocumentQWF::StreamExists(storage.Get(), kTable)) {
        StreamIn ar(Document().OpenSubStream(storage.Get(), kTable, false).Get());
        ExpectMajor1(ar, kSource, __LINE__);
        COrdersList read;
        ReadArchiveOrders(ar, read);
        for (COrderRecord order : read.Orders()) {
            if ((order.Object.type == OT_NONE || order.Object.key.IsEmpty()) && OrderSourceKind(order) == 0) {
                // A paper order belongs to the object of its items; the last item found decides.
                for (const COrderItemRecord& item : order.Items) {
                    CObjectID id = Document().FindSubjectByKey(item.ObjectKey);
                    if (!id.IsEmpty()) {
                        order.Object = CTypedObjectID(OT_SUBJECT, id);
                        continue;
                    }
                    id = Document().FindFamilyByKey(item.ObjectKey);
                    if (!id.IsEmpty()) {
                        order.Object = CTypedObjectID(OT_FAMILY, id);
                        continue;
                    }
                    id = Document().FindFolderByKey(item.ObjectKey);
                    if (!id.IsEmpty())
                        order.Object = CTypedObjectID(OT_FOLDER, id);
                }
            }
            orders.Add(order);
        }
    }
    if (CTheDocumentQWF::StreamExists(storage.Get(), kItemIdentifies)) {
        StreamIn ar(Document().OpenSubStream(storage.Get(), kItemIdentifies, false).Get());
        ExpectMajor1(ar, kSource, __LINE__);
        lookups.clear();
        ExpectMajor1(ar, kSource, __LINE__);
        const DWORD count = ReadCount(ar);
        for (DWORD i = 0; i < count; ++i) {
            QString signature;
            ar.ReadString(signature);
            CObjectID id;
            ReadArchiveObjectID(ar, id);
            const std::int16_t kind = ReadInt16(ar);
            lookups[signature] = CTypedObjectID(kind, id);
        }
    }
}

void COrdersTopic::LoadPreOrders(IStorage* root)
{
    if (!CTheDocumentQWF::StorageExists(root, kOrders))
        return;
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kOrders, false);
    if (CTheDocumentQWF::StreamExists(storage.Get(), kSets)) {
        StreamIn ar(Document().OpenSubStream(storage.Get(), kSets, false).Get());
        ReadArchivePreOrderSetNames(ar, sets);
    }
    std::map<std::int32_t, CPreOrderObjectItems> legacy;
    std::map<std::int32_t, CPreOrderObjectOrders> defaults;
    for (const KindStreams& kind : kKinds) {
        CPreOrderObjectOrders& table = defaults[kind.kind];
        if (CTheDocumentQWF::StreamExists(storage.Get(), kind.second)) {
            StreamIn ar(Document().OpenSubStream(storage.Get(), kind.second, false).Get());
            ExpectMajor1(ar, kSource, __LINE__);
            ReadArchivePreOrderObjectOrders(ar, table);
        }
        if (CTheDocumentQWF::StreamExists(storage.Get(), kind.first)) {
            StreamIn ar(Document().OpenSubStream(storage.Get(), kind.first, false).Get());
            ExpectMajor1(ar, kSource, __LINE__);
            ReadArchivePreOrderObjectItems(ar, legacy[kind.kind]);
        }
        MergeKind(Table(CObjectID(), CObjectID()), kind.kind, table);
        if (CTheDocumentQWF::StreamExists(storage.Get(), kind.other)) {
            StreamIn ar(Document().OpenSubStream(storage.Get(), kind.other, false).Get());
            ExpectMajor1(ar, kSource, __LINE__);
            const DWORD count = ReadCount(ar);
            for (DWORD i = 0; i < count; ++i) {
                CObjectID set;
                CObjectID customer;
                ReadArchiveObjectID(ar, set);
                ReadArchiveObjectID(ar, customer);
                CPreOrderObjectOrders other;
                ReadArchivePreOrderObjectOrders(ar, other);
                MergeKind(Table(set, customer), kind.kind, other);
            }
        }
    }
    // Keys for the legacy pre-orders come after every key the tables hold, so none is handed out twice.
    std::uint32_t highest = 0;
    for (const auto& table : tables)
        for (const auto& entry : table.second)
            if (entry.second)
                for (const auto& order : *entry.second)
                    highest = std::max(highest, ParseUnsignedDecimal(order.first.Text()));
    counters.SetPreOrderIdCounters(highest, 0);
    for (const KindStreams& kind : kKinds) {
        const CPreOrderObjectItems& items = legacy[kind.kind];
        const CPreOrderObjectItems view = FlattenObjectPreOrders(defaults[kind.kind]);
        bool same = items.size() == view.size();
        for (auto a = items.begin(), b = view.begin(); same && a != items.end(); ++a, ++b)
            same = a->first == b->first && ArePreOrderItemsEqual(a->second, b->second);
        if (same)
            continue;
        // Written by a program that kept only the items: each object's items become one pre-order.
        CPreOrderTable& table = Table(CObjectID(), CObjectID());
        for (const auto& entry : items) {
            if (defaults[kind.kind].count(entry.first))
                continue;
            CPreOrderItemMap single;
            single[CObjectID(counters.NewPreOrderId())] = entry.second;
            table[CTypedObjectID(kind.kind, entry.first)] = std::make_shared<const CPreOrderItemMap>(single);
        }
    }
    std::uint32_t lastKey = 0;
    for (auto& table : tables) {
        for (auto entry = table.second.begin(); entry != table.second.end();) {
            if (!ObjectExists(entry->first)) {
                entry = table.second.erase(entry);
                continue;
            }
            if (entry->second)
                for (const auto& order : *entry->second)
                    lastKey = std::max(lastKey, ParseUnsignedDecimal(order.first.Text()));
            ++entry;
        }
    }
    std::uint32_t lastSet = 0;
    for (const auto& set : sets)
        lastSet = std::max(lastSet, ParseUnsignedDecimal(set.first.Text()));
    counters.SetPreOrderIdCounters(lastKey, lastSet);
    SetTableIndexStale();
}

void COrdersTopic::Save(IStorage* root)
{
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kOrders2, true);
    RewriteStream(Document().OpenSubStream(storage.Get(), kTable, true).Get(), [&](Archive& ar) {
        ar.WriteSchema(0x0100);
        WriteArchiveOrders(ar, orders);
    });
    if (!lookups.empty()) {
        RewriteStream(Document().OpenSubStream(storage.Get(), kItemIdentifies, true).Get(), [&](Archive& ar) {
            ar.WriteSchema(0x0100);
            ar.WriteSchema(0x0100);
            WriteCount(ar, lookups.size());
            for (const auto& lookup : lookups) {
                ar.WriteString(lookup.first);
                WriteArchiveObjectID(ar, lookup.second.key);
                WriteInt16(ar, std::int16_t(lookup.second.type));
            }
        });
    } else if (CTheDocumentQWF::StreamExists(storage.Get(), kItemIdentifies)) {
        CTheDocumentQWF::DeleteStorageElement(storage.Get(), kItemIdentifies);
    }
    SavePreOrders(root);
}

void COrdersTopic::SavePreOrders(IStorage* root)
{
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kOrders, true);
    if (!sets.empty())
        RewriteStream(Document().OpenSubStream(storage.Get(), kSets, true).Get(),
                      [&](Archive& ar) { WriteArchivePreOrderSetNames(ar, sets); });
    else if (CTheDocumentQWF::StreamExists(storage.Get(), kSets))
        CTheDocumentQWF::DeleteStorageElement(storage.Get(), kSets);
    const CPreOrderTableKey defaultKey{CObjectID(), CObjectID()};
    const CPreOrderTable& defaultTable = Table(CObjectID(), CObjectID());
    std::size_t others = 0;
    for (const auto& table : tables)
        if (!(table.first == defaultKey))
            ++others;
    for (const KindStreams& kind : kKinds) {
        const CPreOrderObjectOrders own = KindOfTable(defaultTable, kind.kind);
        RewriteStream(Document().OpenSubStream(storage.Get(), kind.first, true).Get(), [&](Archive& ar) {
            ar.WriteSchema(0x0100);
            WriteArchivePreOrderObjectItems(ar, FlattenObjectPreOrders(own));
        });
        RewriteStream(Document().OpenSubStream(storage.Get(), kind.second, true).Get(), [&](Archive& ar) {
            ar.WriteSchema(0x0100);
            WriteArchivePreOrderObjectOrders(ar, own);
        });
        if (others > 0) {
            RewriteStream(Document().OpenSubStream(storage.Get(), kind.other, true).Get(), [&](Archive& ar) {
                ar.WriteSchema(0x0100);
                WriteCount(ar, others);
                for (const auto& table : tables) {
                    if (table.first == defaultKey)
                        continue;
                    WriteArchiveObjectID(ar, table.first.set);
                    WriteArchiveObjectID(ar, table.first.customer);
                    WriteArchivePreOrderObjectOrders(ar, KindOfTable(table.second, kind.kind));
                }
            });
        } else if (CTheDocumentQWF::StreamExists(storage.Get(), kind.other)) {
            CTheDocumentQWF::DeleteStorageElement(storage.Get(), kind.other);
        }
    }
}

void COrdersTopic::IndexOrder(const QString& orderKey)
{
    IndexRecord(orders.Find(orderKey));
}

void COrdersTopic::IndexRecord(const COrderRecord& order)
{
    for (int i = 0; i < order.Items.size(); ++i) {
        const COrderItemRecord& item = order.Items[i];
        CTypedObjectID object;
        switch (item.ObjectKind) {
        case OrderItemSubject:
            object = CTypedObjectID(OT_SUBJECT, Document().FindSubjectByKey(item.ObjectKey));
            break;
        case OrderItemFolder:
            object = CTypedObjectID(OT_FOLDER, Document().FindFolderByKey(item.ObjectKey));
            break;
        case OrderItemFamily:
            object = CTypedObjectID(OT_FAMILY, Document().FindFamilyByKey(item.ObjectKey));
            break;
        default:
            continue;
        }
        itemIndex[object].insert({order.OrderKey, i});
    }
}

const std::set<std::pair<QString, int>>& COrdersTopic::OrderItemsOf(const CTypedObjectID& object)
{
    if (itemIndexStale) {
        itemIndex.clear();
        for (int i = 0; i < orders.GetCount(); ++i)
            IndexRecord(orders.GetAt(i));
        itemIndexStale = false;
    }
    static const std::set<std::pair<QString, int>> none;
    const auto found = itemIndex.find(object);
    return found == itemIndex.end() ? none : found->second;
}

std::set<CPreOrderTableKey> COrdersTopic::GetPreOrderTablesOfObject(const CTypedObjectID& object)
{
    if (tableIndexStale) {
        tableIndex.clear();
        for (const auto& table : tables)
            for (const auto& entry : table.second)
                tableIndex[entry.first].insert(table.first);
        tableIndexStale = false;
    }
    const auto found = tableIndex.find(object);
    return found == tableIndex.end() ? std::set<CPreOrderTableKey>() : found->second;
}
