// Message boxes, the wait cursor and file dialogs on Qt widgets.
#include "platform/widgets/widgetinterface.h"

#include "platform/ui/messagebox.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <vector>

namespace {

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

QFileDialog::FileMode FileModeOf(FileChoiceMode mode)
{
    switch (mode) {
    case FileChoiceMode::OpenMany:
        return QFileDialog::ExistingFiles;
    case FileChoiceMode::Save:
        return QFileDialog::AnyFile;
    case FileChoiceMode::Folder:
        return QFileDialog::Directory;
    case FileChoiceMode::Open:
    default:
        return QFileDialog::ExistingFile;
    }
}

} // namespace

bool WidgetUserInterface::HaveWidgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

int ShowQtMessageBox(const QString& caption, const QString& text, UINT flags)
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

int WidgetUserInterface::MessageBox(const QString& caption, const QString& text, UINT flags)
{
    // A command-line run of a program that installed this form still answers.
    if (!HaveWidgets())
        return UserInterface::MessageBox(caption, text, flags);
    return ShowQtMessageBox(caption, text, flags);
}

void WidgetUserInterface::BeginWaitCursor()
{
    if (!HaveWidgets())
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++m_waitDepth;
}

void WidgetUserInterface::EndWaitCursor()
{
    if (m_waitDepth == 0 || !HaveWidgets())
        return;
    --m_waitDepth;
    QGuiApplication::restoreOverrideCursor();
}

void WidgetUserInterface::RestoreWaitCursor()
{
    if (m_waitDepth > 0 && HaveWidgets())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
}

QStringList WidgetUserInterface::ChooseFiles(const FileChoice& choice, QWidget* owner)
{
    if (!HaveWidgets())
        return {};
    QFileDialog dialog(owner, choice.title, choice.folder);
    if (choice.flags & FileChoiceOwnDialog)
        dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(choice.mode == FileChoiceMode::Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (!choice.nameFilters.isEmpty())
        dialog.setNameFilters(choice.nameFilters);
    if (!choice.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(choice.defaultSuffix);
    dialog.setFileMode(FileModeOf(choice.mode));
    if (choice.mode == FileChoiceMode::Folder)
        dialog.setOption(QFileDialog::ShowDirsOnly);
    if (choice.flags & FileChoiceNoOverwriteQuestion)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (choice.flags & FileChoiceReadOnly)
        dialog.setOption(QFileDialog::ReadOnly, true);
    if (choice.flags & FileChoiceFilterNamesOnly)
        dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    if (!choice.selectedFile.isEmpty())
        dialog.selectFile(choice.selectedFile);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    QStringList chosen = dialog.selectedFiles();
    chosen.removeAll(QString());
    return chosen;
}
