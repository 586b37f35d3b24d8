// The notes dialog: read-only without an OK button, the caret at the end of the text.
#include "app/notesdlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

// The dialog keeps a reference to the caller's string, so that string must outlive it. Ok leads to
// accept, which writes the text back, while Cancel leads to reject and leaves the string as it
// was.
CNotesDlg::CNotesDlg(QString& text, NotesAccess access, QWidget* parent)
    : QDialog(parent)
    , m_text(text)
    , m_edit(new QPlainTextEdit(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setWindowTitle(QStringLiteral("Dialog"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(m_buttons);
    m_edit->setPlainText(text);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (access == NotesAccess::ReadOnly) {
        m_buttons->button(QDialogButtonBox::Ok)->hide();
        m_edit->setReadOnly(true);
    }
    // textCursor returns a copy, so moving it has no effect until setTextCursor hands it back.
    QTextCursor cursor = m_edit->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_edit->setTextCursor(cursor);
    m_edit->setFocus();
    connect(m_buttons, &QDialogButtonBox::accepted, this, &CNotesDlg::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CNotesDlg::reject);
    resize(420, 300);
}

void CNotesDlg::accept()
{
    // Stored before the base call, so the caller's string is up to date once the dialog finishes.
    m_text = m_edit->toPlainText();
    QDialog::accept();
}
