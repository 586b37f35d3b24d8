// The select-field dialog: "[undefined]" and the job's fields, the type of the chosen one, and OK
// only for a text field.
#include "views/setup/selectfielddlg.h"

#include "platform/ui/stringtable.h"
#include "views/controls/menulist.h"
#include "views/common/valuetexts.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The constructor fetches this text with LoadString(1365), so the two numbers have to stay equal.
const StringTableRegistration kSelectfielddlgStrings{
    {1365, "[undefined]"},
};
} // namespace

// Fills the list before ItemChosen is connected, then calls OnSelChange once by hand, so the type
// text and the OK button match the first selection. The fields are copied into m_fields, and
// SelectedField looks the choice up in that copy.
CSelectFieldDlg::CSelectFieldDlg(const CDetailsFields& fields, const QString& caption, const QString& label,
                                 const QString& fieldName, QWidget* parent)
    : QDialog(parent), m_fieldName(fieldName), m_fields(fields)
{
    setObjectName(QStringLiteral("CSelectFieldDlg"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Select field") : caption);
    m_group = new QGroupBox(label.isEmpty() ? QStringLiteral("Field to use") : label, this);
    m_group->setProperty("controlId", 3391);
    m_list = new CMenuList(m_group);
    m_list->setProperty("controlId", 3390);
    m_typeText = new QLabel(m_group);
    m_typeText->setProperty("controlId", 3392);
    auto* row = new QHBoxLayout(m_group);
    row->addWidget(m_list, 1);
    row->addWidget(m_typeText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectFieldDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSelectFieldDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addWidget(buttons);

    Variant undefined;
    undefined.vt = VT_INT;
    undefined.intVal = 0;
    m_list->AddItem(undefined, LoadString(1365), true);
    // Each entry's value is the field's index plus one, which leaves 0 for "[undefined]": with
    // three fields, the values run from 1 to 3.
    for (int i = 0; i < m_fields.GetCount(); ++i) {
        Variant value;
        value.vt = VT_INT;
        value.intVal = i + 1;
        const QString& name = m_fields.GetAt(i).name;
        // The last field of that name wins over "[undefined]".
        m_list->AddItem(value, name, name.compare(fieldName, Qt::CaseInsensitive) == 0);
    }
    connect(m_list, &CMenuList::ItemChosen, this, &CSelectFieldDlg::OnSelChange);
    OnSelChange();
}

const CDetailsField* CSelectFieldDlg::SelectedField() const
{
    // No selection counts as 0 and so ends as null, just like "[undefined]". Value 1 gives field
    // 0.
    const int value = m_list->HasSelection() ? m_list->GetIntValue() : 0;
    if (value < 1 || value > m_fields.GetCount())
        return nullptr;
    // The pointer leads into the dialog's own m_fields, so it must not be kept longer than the
    // dialog.
    return &m_fields.GetAt(value - 1);
}

void CSelectFieldDlg::OnSelChange()
{
    const CDetailsField* field = SelectedField();
    m_typeText->setText(field ? FieldTypeText(field->type) : QString());
    m_ok->setEnabled(field && field->type == DFT_TEXT);
}

void CSelectFieldDlg::accept()
{
    const CDetailsField* field = SelectedField();
    // accept is public and can be called without the button, so the text-field rule that
    // OnSelChange applies to OK is tested again. m_fieldName keeps the name passed in until this
    // test succeeds.
    if (!field || field->type != DFT_TEXT)
        return;
    m_fieldName = field->name.toUpper();
    QDialog::accept();
}
