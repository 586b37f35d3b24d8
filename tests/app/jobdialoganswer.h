// Answers the program's job selection dialog through its widgets, for tests that make or open a
// database job from the File menu.
#pragma once

#include "views/jobs/sqljobselectdlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace apptest {

// The rows of the dialog's current search, all read.
inline void Drain(CSqlJobSelectDlg& dialog)
{
    for (int i = 0; i < 10000 && dialog.IsFetching(); ++i)
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Answers the next job dialog with fill, then OK.
class JobDialogAnswer {
public:
    explicit JobDialogAnswer(std::function<void(CSqlJobSelectDlg*)> fill) : m_fill(std::move(fill))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<CSqlJobSelectDlg*>(QApplication::activeModalWidget());
            if (!dialog || m_answered)
                return;
            m_answered = true;
            Drain(*dialog);
            m_fill(dialog);
            Drain(*dialog);
            dialog->Ok()->click();
        });
        m_timer.start();
    }
    bool Answered() const { return m_answered; }

private:
    QTimer m_timer;
    std::function<void(CSqlJobSelectDlg*)> m_fill;
    bool m_answered = false;
};

} // namespace apptest
