// The message box function: the test responder first, else the installed user interface.
#include "platform/ui/messagebox.h"

#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"

#include <QCoreApplication>
#include <mutex>

namespace {
// Routes message box requests to a replaceable responder or, without one, to the installed user
// interface, and supplies the caption when the caller gives none. The responder and both titles
// share one state guarded by one mutex. The lock is held only while that state is read or changed,
// never while a box is being answered.
struct MessageBoxState {
    std::mutex mutex;
    MessageBoxResponder responder;
    QString title;
    QString productTitle;
};

MessageBoxState& State()
{
    static MessageBoxState state;
    return state;
}
} // namespace

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    // After the swap the parameter holds the former responder, which is what the caller gets back.
    std::swap(State().responder, responder);
    return responder;
}

ScopedMessageBoxResponder::ScopedMessageBoxResponder(MessageBoxResponder responder)
    : m_previous(SetMessageBoxResponder(std::move(responder)))
{
}

// Nested scopes must end in reverse order, or an outdated responder is put back.
ScopedMessageBoxResponder::~ScopedMessageBoxResponder() { SetMessageBoxResponder(std::move(m_previous)); }

void SetAppTitle(const QString& title)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().title = title;
}

QString AfxGetAppName()
{
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        if (!State().title.isEmpty())
            return State().title;
    }
    return QCoreApplication::applicationName();
}

void SetProductTitle(const QString& title)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    State().productTitle = title;
}

QString ProductTitle()
{
    {
        // The inner block drops the lock before AfxGetAppName, which takes the same non-recursive
        // mutex and would otherwise deadlock.
        std::lock_guard<std::mutex> lock(State().mutex);
        if (!State().productTitle.isEmpty())
            return State().productTitle;
    }
    return AfxGetAppName();
}

int AfxMessageBox(const QString& text, UINT flags, const QString& caption)
{
    return SystemMessageBox(caption.isEmpty() ? ProductTitle() : caption, text, flags);
}

int SystemMessageBox(const QString& shownCaption, const QString& text, UINT flags)
{
    MessageBoxResponder responder;
    {
        // The responder is copied out so that it runs unlocked and may itself open a box or
        // install another responder.
        std::lock_guard<std::mutex> lock(State().mutex);
        responder = State().responder;
    }
    if (responder)
        return responder(shownCaption, text, flags);
    return GetUserInterface().MessageBox(shownCaption, text, flags);
}

int AfxMessageBox(UINT textId, UINT flags) { return AfxMessageBox(LoadString(textId), flags); }
