// The job file's customers (storage "@Customers2") and its aspect ratios.
#include "document/qwf/documentqwf.h"

#include "document/qwf/streamarchive.h"
#include "core/base64.h"
#include "core/myexception.h"
#include "document/aspectratios.h"
#include "document/qwf/jobfileevents.h"
#include "model/recordio.h"

namespace {

const QString kCustomers = QStringLiteral("@Customers2");
const QString kList = QStringLiteral("@List");

} // namespace

void CTheDocumentQWF::LoadCustomersStorage()
{
    IStorage* root = m_root.Get();
    if (!StorageExists(root, kCustomers))
        return;
    ComPtr<IStorage> storage = OpenSubStorage(root, kCustomers, false);
    if (!StreamExists(storage, kList))
        return;
    StreamIn ar(OpenSubStream(storage, kList, false));
    if (recordio::Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    ReadArchiveCustomersList(ar, m_customers);
}

void CTheDocumentQWF::SaveCustomersStorage()
{
    ComPtr<IStorage> storage = OpenSubStorage(m_root.Get(), kCustomers, true);
    StreamOut ar(OpenSubStream(storage, kList, true));
    ar.WriteSchema(0x0100);
    WriteArchiveCustomersList(ar, m_customers);
    ar.Commit();
}

void CTheDocumentQWF::ClearCustomersStorage()
{
    m_customers.Clear();
}

bool CTheDocumentQWF::CustomerExists(const CObjectID& customer) const
{
    return m_customers.ExistsKey(customer.Text());
}

CObjectID CTheDocumentQWF::FindCustomerByKey(const QString& key) const
{
    return m_customers.GetByKey(key).Id;
}

CObjectID CTheDocumentQWF::FindCustomerByUsername(const QString&) const
{
    return CObjectID();
}

CObjectIDList CTheDocumentQWF::SearchCustomers(const QString&) const
{
    return CObjectIDList();
}

CObjectID CTheDocumentQWF::AddCustomer(const CCustomer& customer)
{
    GUID guid;
    const HRESULT hr = CoCreateGuid(&guid);
    if (FAILED(hr))
        throw CMyException(hr, "CoCreateGuid", __FILE__, __LINE__);
    CCustomer record = customer;
    record.Id = QString::fromLatin1(GuidToKeyText(&guid));
    m_customers.Add(record);
    SetDirty();
    return record.Id;
}

CCustomer CTheDocumentQWF::GetCustomer(const CObjectID& customer) const
{
    return const_cast<CCustomersList&>(m_customers).Get(customer.Text());
}

void CTheDocumentQWF::UpdateCustomer(const CObjectID& id, const CCustomer& customer)
{
    const QString key = customer.CustomerKey;
    m_customers.Replace(id.Text(), customer);
    SetDirty();
    CustomerChangeEvent event(id, key);
    RaiseEvent(event);
}

// Only a database makes customers for subjects, families and folders; a job file has none to give.
CObjectID CTheDocumentQWF::EnsureObjectCustomer(const CTypedObjectID&)
{
    return CObjectID();
}

void CTheDocumentQWF::DeleteCustomer(const CObjectID& customer)
{
    if (m_customers.Exists(customer.Text())) {
        m_customers.Delete(customer.Text());
        SetDirty();
    }
}

CObjectIDList CTheDocumentQWF::GetCustomers() const
{
    CObjectIDList ids;
    for (CCustomersList::Iterator it = m_customers.Begin(CCustomersList::InsertionOrder); it.IsValid();
         it = m_customers.Next(it))
        ids.append(m_customers.Deref(it).Id);
    return ids;
}

// Aspect ratios.

void CTheDocumentQWF::GetAspectRatios(int, AspectRatios& ratios) const
{
    ratios = m_aspectRatios;
}

void CTheDocumentQWF::SetAspectRatios(int imageType, const AspectRatios& ratios)
{
    if (imageType != ProfileIndividual)
        return;
    m_aspectRatios = ratios;
    SetDirty();
    AspectRatiosChangeEvent event;
    RaiseEvent(event);
}

bool CTheDocumentQWF::EditAspectRatios(QWidget* parent)
{
    // The dialog changes its value only on OK, so a copy keeps Cancel free of side effects.
    AspectRatios ratios = m_aspectRatios;
    if (!RunAspectRatiosDialog(ratios, parent))
        return false;
    m_aspectRatios = ratios;
    SetDirty();
    AspectRatiosChangeEvent event;
    RaiseEvent(event);
    return true;
}
