// The document's merge of another job's customers: each found here by its key and updated with
// the source's non-empty fields, or added as a new customer bound to no job.
#include "document/thedocument.h"

void CTheDocument::MergeCustomers(const DocumentPtr& source, ObjectIDMap<CObjectID>& customers)
{
    for (const CObjectID& customer : source->Impl()->GetCustomers())
        MergeCustomer(source, customer, customers);
}

CObjectID CTheDocument::MergeCustomer(const DocumentPtr& source, const CObjectID& customer, ObjectIDMap<CObjectID>& customers)
{
    const CCustomer from = source->GetCustomer(customer);
    CObjectID target;
    if (CustomerExists(from.CustomerKey)) {
        target = FindCustomerByKey(from.CustomerKey);
        CCustomer merged = GetCustomer(target);
        // The id and the key stay this job's; every other field the source fills replaces ours.
        for (int field = CCustomer::FieldUsername; field <= CCustomer::FieldNotes; ++field) {
            if (!from[field].isEmpty())
                merged[field] = from[field];
        }
        UpdateCustomer(target, merged);
    } else {
        target = AddCustomer(from, CustomerBinding::None);
    }
    customers[customer] = target;
    return target;
}
