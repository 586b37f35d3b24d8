// The customers storage of a job file.
#include "document/qwf/customerstopic.h"

#include "document/qwf/documentqwf.h"
#include "platform/system/passwordhash.h"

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
    ReadArchiveCustomersList(ar, list, &clearPassword);
    // The file still holds a password in clear: the next save writes it hashed.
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
    StreamOut ar(Document().OpenSubStream(storage.Get(), kList, true).Get());
    ar.WriteSchema(0x0100);
    WriteArchiveCustomersList(ar, list);
    ar.Commit();
}
