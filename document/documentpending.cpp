// The document's own operations whose topics are not built yet: each throws E_NOTIMPL with its
// name (pre-order texts and entry, queue page order).
#include "document/thedocument.h"

#include "core/myexception.h"

namespace {
[[noreturn]] void Pending(const char* operation)
{
    throw CMyException(E_NOTIMPL, QString::fromLatin1(operation));
}
} // namespace

QString CTheDocument::GetPreOrdersText(const CTypedObjectID&, const CObjectID&)
{
    Pending("CTheDocument::GetPreOrdersText");
}

QString CTheDocument::GetPreOrderCode(const CTypedObjectID&, const CObjectID&)
{
    Pending("CTheDocument::GetPreOrderCode");
}

QString CTheDocument::GetPreOrderDescription(const CTypedObjectID&, const CObjectID&)
{
    Pending("CTheDocument::GetPreOrderDescription");
}

int CTheDocument::CompareQueuePages(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocument::CompareQueuePages");
}

QString CTheDocument::GetQueuePacksText(const CTypedObjectID&)
{
    Pending("CTheDocument::GetQueuePacksText");
}

CObjectID CTheDocument::EnterPreOrder(const CTypedObjectID&, const QString&, const CObjectID&, const CObjectID&)
{
    Pending("CTheDocument::EnterPreOrder");
}

void CTheDocument::EnterPreOrderItems(const CTypedObjectID&, const QString&, const QString&, const QString&,
                                      const QString&, const CObjectID&)
{
    Pending("CTheDocument::EnterPreOrderItems");
}
