// The grid's drop target: the grid's client area accepts drops while it is registered.
#include "views/controls/griddroptarget.h"

#include "views/controls/gridctrl.h"

bool CGridDropTarget::Register(CGridCtrl* grid)
{
    if (m_registered || !grid)
        return false;
    m_grid = grid;
    grid->viewport()->setAcceptDrops(true);
    m_registered = true;
    return true;
}

void CGridDropTarget::Revoke()
{
    if (m_grid && m_registered)
        m_grid->viewport()->setAcceptDrops(false);
    m_registered = false;
}
