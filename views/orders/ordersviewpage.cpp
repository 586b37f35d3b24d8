// The tab page base of the Orders mode.
#include "views/orders/ordersviewpage.h"

#include "core/programevents.h"
#include "document/thedocument.h"

COrdersViewPage::COrdersViewPage(const DocumentPtr& document) : m_document(document) {}

COrdersViewPage::~COrdersViewPage() = default;

bool COrdersViewPage::CreatePage(QWidget* parent, int id)
{
    setParent(parent);
    setProperty("controlId", id);
    hide();
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    return true;
}
