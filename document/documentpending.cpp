// The document's own operations whose topics are not built yet: each throws E_NOTIMPL with its
// name (queue page order and texts).
#include "document/thedocument.h"

#include "core/myexception.h"

namespace {
[[noreturn]] void Pending(const char* operation)
{
    throw CMyException(E_NOTIMPL, QString::fromLatin1(operation));
}
} // namespace




int CTheDocument::CompareQueuePages(const CObjectID&, const CObjectID&)
{
    Pending("CTheDocument::CompareQueuePages");
}

QString CTheDocument::GetQueuePacksText(const CTypedObjectID&)
{
    Pending("CTheDocument::GetQueuePacksText");
}
