// The user at an outside editor in tests: while the wait dialog runs, edits the files, then
// presses Continue.
#pragma once

#include "views/imagedialogs/editimage.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

class EditorUser {
public:
    // No edit: Continue only, as a user who closes the editor unchanged.
    explicit EditorUser(std::function<void()> edit) : m_edit(std::move(edit))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }
    bool Waited() const { return m_waited; }

private:
    void Poll()
    {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* wait = qobject_cast<CWaitDlg*>(w);
            if (!wait || !wait->isVisible() || !wait->IsRunning())
                continue;
            m_timer.stop();
            m_waited = true;
            if (m_edit)
                m_edit();
            wait->ContinueButton()->click();
            return;
        }
    }
    std::function<void()> m_edit;
    QTimer m_timer;
    bool m_waited = false;
};
