// Message boxes as the program asks for them: one function, answered by a responder that tests
// install so nothing waits for a user, else by the installed user interface.
#pragma once

#include "platform/com/types.h"

#include <QString>
#include <functional>

// Buttons (the low four bits).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
// Icons.
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
// Default button.
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFMASK = 0xF00;
// Modality and placement.
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_SETFOREGROUND = 0x10000;
constexpr UINT MB_TOPMOST = 0x40000;

// Answers.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Receives what the box would show and returns the button the user would press.
using MessageBoxResponder = std::function<int(const QString& caption, const QString& text, UINT flags)>;

// Installs the responder (an empty one restores the real box); returns the previous one.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

// Installs a responder for a scope and restores the previous one after it.
class ScopedMessageBoxResponder {
public:
    explicit ScopedMessageBoxResponder(MessageBoxResponder responder);
    ~ScopedMessageBoxResponder();
    ScopedMessageBoxResponder(const ScopedMessageBoxResponder&) = delete;
    ScopedMessageBoxResponder& operator=(const ScopedMessageBoxResponder&) = delete;

private:
    MessageBoxResponder m_previous;
};

// The application's title, the caption of every box that names none (MFC's application name).
// Until the application sets it, the Qt application name.
void SetAppTitle(const QString& title);
QString AfxGetAppName();

// The program's name as users see it (product and edition): the caption of every box that names
// none and the name of its print jobs. Until the application sets it, the application's title.
void SetProductTitle(const QString& title);
QString ProductTitle();

// Shows text with the flags' buttons and icon; an empty caption means the product title.
// Returns IDOK, IDCANCEL, IDYES, IDNO, ... Without an installed user interface (a command-line
// run) the text goes to standard error and the default button is the answer.
int AfxMessageBox(const QString& text, UINT flags = MB_OK, const QString& caption = QString());
// The same with a text of the string table.
int AfxMessageBox(UINT textId, UINT flags = MB_OK);
// The system's own box: the caption is shown as given, an empty one empty.
int SystemMessageBox(const QString& caption, const QString& text, UINT flags);
