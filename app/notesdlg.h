// CNotesDlg: shows or edits a multi-line text (the job's notes).
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QPlainTextEdit;

enum class NotesAccess { ReadOnly, Editable };

class CNotesDlg : public QDialog {
    Q_OBJECT
public:
    // text is read when the dialog is built and written on OK.
    CNotesDlg(QString& text, NotesAccess access, QWidget* parent = nullptr);

    void accept() override;

    QPlainTextEdit* Editor() const { return m_edit; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

private:
    QString& m_text;
    QPlainTextEdit* m_edit;
    QDialogButtonBox* m_buttons;
};
