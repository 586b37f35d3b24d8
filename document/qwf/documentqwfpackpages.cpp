// The pack pages of the job file's print queue: the records the pack pages are built from, held
// while the job is open.
#include "document/qwf/documentqwf.h"

#include "core/myexception.h"
#include "document/qwf/documentqwfpeople_p.h"

CObjectID CTheDocumentQWF::AddToQueue(const CPackPageRecord& page)
{
    const CObjectID id(qwfpeople::NewRecordId());
    m_packPages[id] = page;
    return id;
}

void CTheDocumentQWF::GetPackPage(const CObjectID& page, CPackPageRecord& record) const
{
    const auto found = m_packPages.find(page);
    if (found == m_packPages.end())
        throw CMyException(E_INVALIDARG, QStringLiteral("The print queue has no pack page %1.").arg(page.Text()));
    record = found->second;
}
