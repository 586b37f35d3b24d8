// The message box function and its test responder.
#include "platform/ui/messagebox.h"

#include "platform/ui/stringtable.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {
struct MessageBoxState {
    std::mutex mutex;
    MessageBoxResponder responder;
    QString title;
};

MessageBoxState& State()
{
    static MessageBoxState state;
    return state;
}

struct ButtonChoice {
    QMessageBox::StandardButton button;
    int id;
};

std::vector<ButtonChoice> ButtonsOf(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
    default:
        return {{QMessageBox::Ok, IDOK}};
    }
}

std::size_t DefaultIndex(UINT flags, std::size_t count)
{
    std::size_t index = (flags & MB_DEFMASK) >> 8;
    return index < count ? index : 0;
}

QMessageBox::Icon IconOf(UINT flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowQtBox(const QString& caption, const QString& text, UINT flags)
{
    const std::vector<ButtonChoice> buttons = ButtonsOf(flags);
    // A task-modal box has no owner; an application-modal one belongs to the active window.
    QWidget* owner = (flags & (MB_TASKMODAL | MB_SYSTEMMODAL)) ? nullptr : QApplication::activeWindow();
    QMessageBox box(IconOf(flags), caption, text, QMessageBox::NoButton, owner);
    for (const ButtonChoice& b : buttons)
        box.addButton(b.button);
    box.setDefaultButton(buttons[DefaultIndex(flags, buttons.size())].button);
    box.setWindowModality(Qt::ApplicationModal);
    if (flags & MB_TOPMOST)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (flags & MB_SETFOREGROUND) {
        box.show();
        box.raise();
        box.activateWindow();
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (const ButtonChoice& b : buttons) {
        if (clicked && clicked == box.button(b.button))
            return b.id;
    }
    // Closed without a button: the escape answer, as Windows gives it.
    for (const ButtonChoice& b : buttons) {
        if (b.id == IDCANCEL)
            return IDCANCEL;
    }
    return buttons.size() == 1 ? buttons.front().id : buttons.back().id;
}
} // namespace

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder)
{
    std::lock_guard<std::mutex> lock(State().mutex);
    std::swap(State().responder, responder);
    return responder;
}

ScopedMessageBoxResponder::ScopedMessageBoxResponder(MessageBoxResponder responder)
    : m_previous(SetMessageBoxResponder(std::move(responder)))
{
}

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

int AfxMessageBox(const QString& text, UINT flags, const QString& caption)
{
    const QString shownCaption = caption.isEmpty() ? AfxGetAppName() : caption;
    MessageBoxResponder responder;
    {
        std::lock_guard<std::mutex> lock(State().mutex);
        responder = State().responder;
    }
    if (responder)
        return responder(shownCaption, text, flags);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        std::fprintf(stderr, "%s: %s\n", shownCaption.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        const std::vector<ButtonChoice> buttons = ButtonsOf(flags);
        return buttons[DefaultIndex(flags, buttons.size())].id;
    }
    return ShowQtBox(shownCaption, text, flags);
}

int AfxMessageBox(UINT textId, UINT flags) { return AfxMessageBox(LoadString(textId), flags); }
