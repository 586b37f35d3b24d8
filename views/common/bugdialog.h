// CBugDialog: tells the user about an internal error and shows the details that were saved.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class CBugDialog : public QDialog {
    Q_OBJECT
public:
    CBugDialog(const QString& caption, const QString& message, const QString& details, QWidget* parent = nullptr);

    QLabel* messageLabel() const { return m_message; }
    QPlainTextEdit* detailsEdit() const { return m_details; }
    QPushButton* closeButton() const { return m_close; }

public slots:
    // Close and Escape both end the dialog with IDCANCEL, the Close button's id.
    void reject() override;

private:
    QLabel* m_message;
    QPlainTextEdit* m_details;
    QPushButton* m_close;
};

// Shows the dialog (the program's form of the internal error report); a hook, when installed,
// receives the dialog in place of running it and returns the result (tests drive the dialog
// through it). Returns the dialog's result.
using BugDialogHook = std::function<int(CBugDialog& dialog)>;
BugDialogHook SetBugDialogHook(BugDialogHook hook);
int ShowBugDialog(const QString& caption, const QString& message, const QString& details);
