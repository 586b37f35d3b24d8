// The design properties dialog (dialog 590).
#include "views/design/designpropertiesdlg.h"

#include "design/designtemplate.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Edits the descriptive properties of a design template, one line edit for each text and a check
// box for the component mark. The constructor copies the values into controls named by their
// numeric id; accept finds the edits by the same ids and writes the texts back. The dialog keeps a
// reference to the design, so the design must outlive it. Cancel closes without touching the
// design.
QLineEdit* PropertyEdit(int id, const QString& text, QWidget* parent)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::number(id));
    return edit;
}

// The layout makes the edit a child of the new box, so the caller places the box and not the edit.
QWidget* WithNote(QLineEdit* edit, const char* note, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(QString::fromLatin1(note), box));
    return box;
}

} // namespace

CDesignPropertiesDlg::CDesignPropertiesDlg(CDesignTemplate& design, QWidget* parent) : QDialog(parent), m_design(design)
{
    setObjectName(QStringLiteral("CDesignPropertiesDlg"));
    setWindowTitle(QStringLiteral("Design Properties"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Description:"), PropertyEdit(3091, design.Description, this));
    form->addRow(QStringLiteral("&Key:"), WithNote(PropertyEdit(3092, design.Key, this), "(optional)", this));
    form->addRow(QStringLiteral("&Price code"), PropertyEdit(3093, design.PriceCode, this));
    form->addRow(QStringLiteral("&Size code"), PropertyEdit(3376, design.SizeCode, this));
    form->addRow(QStringLiteral("Item &tag(s)"),
                 WithNote(PropertyEdit(3413, design.LimitCode, this), "(separate multiple with a semicolon ;)", this));
    form->addRow(QStringLiteral("Default &item"), PropertyEdit(4123, design.DefaultItem, this));
    layout->addLayout(form);
    m_component = new QCheckBox(QStringLiteral("Is a &component (not normally displayed)"), this);
    // This id belongs to a check box, so Edit(3402) finds nothing; use Component instead.
    m_component->setObjectName(QStringLiteral("3402"));
    m_component->setChecked(design.IsComponent());
    layout->addWidget(m_component);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Searches by type and name through all levels, which also reaches edits wrapped by WithNote. Null
// when no edit has the id.
QLineEdit* CDesignPropertiesDlg::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

// Uses the result of Edit without a null test, so the six ids here must stay the same as in the
// constructor.
void CDesignPropertiesDlg::accept()
{
    // Stored as typed; the dialog does not mark the design modified.
    m_design.Description = Edit(3091)->text();
    m_design.Key = Edit(3092)->text();
    m_design.PriceCode = Edit(3093)->text();
    m_design.SizeCode = Edit(3376)->text();
    m_design.LimitCode = Edit(3413)->text();
    m_design.DefaultItem = Edit(4123)->text();
    m_design.SetComponent(m_component->isChecked());
    // Comes last, so the design already holds the new values when exec returns.
    QDialog::accept();
}
