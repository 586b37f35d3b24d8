// The purge dialog: two choices, kept by the caller between openings.
#include "views/imagedialogs/imagespurgedlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QVariant>

// Offers two radio buttons for the scope of a purge and hands the answer back through the caller's
// integer. The constructor keeps a reference to that integer and checks the matching button;
// accept writes it. The integer must therefore outlive the dialog.
CImagesPurgeDlg::CImagesPurgeDlg(int& choice, QWidget* parent) : QDialog(parent), m_choice(choice)
{
    setObjectName(QStringLiteral("CImagesPurgeDlg"));
    setProperty("dialogResource", 744);
    setWindowTitle(QStringLiteral("Purge Images"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Remove the following images (orginal image files are not affected):"), this));
    m_unmatched = new QRadioButton(QStringLiteral("Un&matched images only"), this);
    m_unmatched->setProperty("controlId", 3657);
    m_unnecessary = new QRadioButton(QStringLiteral("&Unnecessary (unmatched, non-primary and no-pose) images"), this);
    m_unnecessary->setProperty("controlId", 3658);
    auto* group = new QButtonGroup(this);
    // The ids equal the stored values, but accept reads the button itself, so renumbering has to
    // be done in both places and in the initial check below.
    group->addButton(m_unmatched, 0);
    group->addButton(m_unnecessary, 1);
    layout->addWidget(m_unmatched);
    layout->addWidget(m_unnecessary);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CImagesPurgeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CImagesPurgeDlg::reject);
    (m_choice == 1 ? m_unnecessary : m_unmatched)->setChecked(true);
}

void CImagesPurgeDlg::accept()
{
    // Only OK gets here, so Cancel leaves even an odd value alone: 7 opens as unmatched, stays 7
    // on Cancel and becomes 0 on OK.
    m_choice = m_unnecessary->isChecked() ? 1 : 0;
    QDialog::accept();
}
