// The wait cursor through the installed user interface.
#include "platform/ui/waitcursor.h"

#include "platform/ui/userinterface.h"

CWaitCursor::CWaitCursor() : m_ui(&GetUserInterface())
{
    m_ui->BeginWaitCursor();
}

CWaitCursor::~CWaitCursor() { m_ui->EndWaitCursor(); }

void CWaitCursor::Restore() { m_ui->RestoreWaitCursor(); }
