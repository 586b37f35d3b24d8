// The customer and aspect-ratio operations of the job file.
#include "document/qwf/documentqwf.h"

#include "document/qwf/attributestopic.h"
#include "document/qwf/customerstopic.h"
#include "core/base64.h"
#include "core/myexception.h"
#include "document/aspectratios.h"
#include "document/jobfileevents.h"
#include "platform/system/passwordhash.h"

bool CTheDocumentQWF::CustomerExists(const CObjectID& customer) const
{
    return m_customers->list.ExistsKey(customer.Text());
}

CObjectID CTheDocumentQWF::FindCustomerByKey(const QString& key) const
{
    return m_customers->list.GetByKey(key).Id;
}

CObjectIDList CTheDocumentQWF::FindCustomerByUsername(const QString&) const
{
    return CObjectIDList();
}

CObjectIDList CTheDocumentQWF::SearchCustomers(const QString&) const
{
    return CObjectIDList();
}

CObjectID CTheDocumentQWF::AddCustomer(const CCustomer& customer, CustomerBinding)
{
    GUID guid;
    const HRESULT hr = CoCreateGuid(&guid);
    if (FAILED(hr))
        throw CMyException(hr, "CoCreateGuid", __FILE__, __LINE__);
    CCustomer record = customer;
    record.Id = QString::fromLatin1(GuidToKeyText(&guid));
    // Never held in clear, not even until the next save.
    record.Password = StoredPasswordForm(record.Password);
    m_customers->list.Add(record);
    // Only the customer list changed.
    SetTopicModified(*m_customers);
    return record.Id;
}

CCustomer CTheDocumentQWF::GetCustomer(const CObjectID& customer) const
{
    // A clear password of an older file is given as it was read: hashing costs a tenth of a second,
    // which a list of thousands of customers must not pay. Every write hashes it (this file's save,
    // an update, another job's add when merged), so it is never stored in clear again.
    return const_cast<CCustomersList&>(m_customers->list).Get(customer.Text());
}

void CTheDocumentQWF::UpdateCustomer(const CObjectID& id, const CCustomer& customer)
{
    const QString key = customer.CustomerKey;
    CCustomer record = customer;
    record.Password = StoredPasswordForm(record.Password);
    m_customers->list.Replace(id.Text(), record);
    // Only the customer list changed.
    SetTopicModified(*m_customers);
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
    if (m_customers->list.Exists(customer.Text())) {
        m_customers->list.Delete(customer.Text());
        SetDirty();
    }
}

CObjectIDList CTheDocumentQWF::GetCustomers() const
{
    CObjectIDList ids;
    for (CCustomersList::Iterator it = m_customers->list.Begin(CCustomersList::InsertionOrder); it.IsValid();
         it = m_customers->list.Next(it))
        ids.append(m_customers->list.Deref(it).Id);
    return ids;
}

// Aspect ratios.

void CTheDocumentQWF::GetAspectRatios(int, AspectRatios& ratios) const
{
    ratios = m_attributes->aspectRatios;
}

void CTheDocumentQWF::SetAspectRatios(int imageType, const AspectRatios& ratios)
{
    if (imageType != ProfileIndividual)
        return;
    m_attributes->aspectRatios = ratios;
    SetDirty();
    AspectRatiosChangeEvent event;
    RaiseEvent(event);
}

bool CTheDocumentQWF::EditAspectRatios(QWidget* parent)
{
    // The dialog changes its value only on OK, so a copy keeps Cancel free of side effects.
    AspectRatios ratios = m_attributes->aspectRatios;
    if (!RunAspectRatiosDialog(ratios, parent))
        return false;
    m_attributes->aspectRatios = ratios;
    SetDirty();
    AspectRatiosChangeEvent event;
    RaiseEvent(event);
    return true;
}
