// The miscellaneous text dialog of the Find & Match bar.
#include "views/match/matchwithmiscdlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds a small form whose single field starts with the caller's text. The edited text reaches
// m_text only through OnOK, so closing the dialog in another way keeps the initial one.
CMatchWithMiscDlg::CMatchWithMiscDlg(const QString& text, QWidget* parent) : QDialog(parent), m_text(text)
{
    setObjectName(QStringLiteral("CMatchWithMiscDlg"));
    setWindowTitle(QStringLiteral("Match With Miscellaneous"));
    auto* form = new QFormLayout(this);
    m_edit = new QLineEdit(m_text, this);
    m_edit->setObjectName(QString::number(IDC_TEXT));
    auto* label = new QLabel(QStringLiteral("&Text:"), this);
    // The buddy makes the label's mnemonic, Alt+T, move the focus to the field.
    label->setBuddy(m_edit);
    form->addRow(label, m_edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CMatchWithMiscDlg::OnOK);
    // Cancel leaves the text as it came.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CMatchWithMiscDlg::~CMatchWithMiscDlg() = default;

void CMatchWithMiscDlg::OnOK()
{
    // Copied before accept(), so code reacting to the dialog's end already reads the new text.
    m_text = m_edit->text();
    accept();
}
