// Holds back the application's quit request while a long run lets waiting events through: the
// run stops, its dialog goes, and the quit is asked for again afterwards.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

class QuitCatcher : public QObject {
public:
    explicit QuitCatcher(bool* caught) : m_caught(caught) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) {
            *m_caught = true;
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool* m_caught;
};
