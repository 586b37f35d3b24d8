// The wait cursor on Qt's override-cursor stack.
#include "platform/ui/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {
bool HaveGui() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }
} // namespace

CWaitCursor::CWaitCursor()
{
    if (HaveGui()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_active = true;
    }
}

CWaitCursor::~CWaitCursor()
{
    if (m_active && HaveGui())
        QGuiApplication::restoreOverrideCursor();
}

void CWaitCursor::Restore()
{
    if (m_active && HaveGui())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
}
