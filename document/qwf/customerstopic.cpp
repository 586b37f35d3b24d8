// The customers storage of a job file.
#include "document/qwf/customerstopic.h"

#include "document/qwf/documentqwf.h"
#include "platform/system/passwordhash.h"

#include <algorithm>

namespace {

const QString kCustomers = QStringLiteral("@Customers2");
const QString kList = QStringLiteral("@List");

} // namespace

void CCustomersTopic::Load(IStorage* root)
{
    if (!CTheDocumentQWF::StorageExists(root, kCustomers))
        return;
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kCustomers, false);
    if (!CTheDocumentQWF::StreamExists(storage.Get(), kList))
        return;
    StreamIn ar(Document().OpenSubStream(storage.Get(), kList, false).Get());
    ExpectMajor1(ar);
    bool clearPassword = false;
    std::vector<std::uint32_t> lengths;
    ReadArchiveCustomersList(ar, list, &clearPassword, &lengths);
    std::vector<QString> keys;
    keys.reserve(lengths.size());
    for (CCustomersList::Iterator it = list.Begin(CCustomersList::InsertionOrder); it.IsValid(); it = list.Next(it))
        keys.push_back(list.Deref(it).Id);
    m_rooms.Assign(keys, lengths);
    // The file still holds a password in clear: the next save writes it hashed.
    m_clearInFile = clearPassword;
    if (clearPassword)
        SetModified();
}

void CCustomersTopic::Save(IStorage* root)
{
    ComPtr<IStorage> storage = Document().OpenSubStorage(root, kCustomers, true);
    // Clear passwords of an older file are hashed once, here, and held so: each later save
    // writes the same hash rather than a fresh one.
    for (CCustomersList::Iterator it = list.Begin(CCustomersList::InsertionOrder); it.IsValid(); it = list.Next(it)) {
        CCustomer& held = list.Get(list.Deref(it).Id);
        held.Password = StoredPasswordForm(held.Password);
    }
    ChunkedStreamOut ar(Document().OpenSubStream(storage.Get(), kList, true).Get());
    constexpr std::uint64_t kListHead = 8; // two schema words and the count
    ar.WriteSchema(0x0100);
    ar.WriteSchema(0x0100);
    const std::int32_t count = list.GetCount();
    ar.Write(&count, 4);
    std::vector<const CCustomer*> records;
    records.reserve(std::size_t(std::max(0, list.GetCount())));
    for (CCustomersList::Iterator it = list.Begin(CCustomersList::InsertionOrder); it.IsValid(); it = list.Next(it))
        records.push_back(&list.Deref(it));
    m_rooms.Write(ar, kListHead,
                  CRoomedRecordsOf<CCustomer>(
                      std::move(records), [](const CCustomer& customer) { return customer.Id; }, WriteArchiveCustomer,
                      WriteArchiveCustomerSized));
    ar.Commit();
    m_clearInFile = false;
}
