// The change case dialog: only text fields and the object's name can be chosen.
#include "views/details/detailschangecasedlg.h"

#include "document/changefieldscase.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "views/controls/menulist.h"
#include "views/files/folderselectdlg.h"
#include "views/common/valuetexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Lets the user pick one field, a letter case and a scope, and keeps the choice as the change case
// options of one object kind. The constructor builds the widgets, connects them and then loads the
// stored options into them. Each change of field or case ends in UpdateChangeCaseOk, which decides
// whether OK can be pressed, and accept writes the widgets back to the options. The chooser's
// integer values link the parts: SelectedFieldIndex and NameChosen translate them back, so they
// must follow the numbering used when the chooser is filled.
const StringTableRegistration kDetailschangecasedlgStrings{
    {1361, "[name]"},
    {1365, "[undefined]"},
};

} // namespace

// Kinds other than OT_FOLDER and OT_FAMILY are treated as subjects, which get no name entry.
// Ticking a radio button while the options are loaded already runs UpdateChangeCaseOk, so the
// chooser and m_ok have to be created before that point.
CDetailsChangeCaseDlg::CDetailsChangeCaseDlg(const DocumentPtr& document, int kind, const CObjectID& folder,
                                             QWidget* parent)
    : QDialog(parent), m_document(document), m_kind(kind), m_folderId(folder),
      m_hasNameItem(kind == OT_FOLDER || kind == OT_FAMILY)
{
    m_fields = kind == OT_FOLDER   ? document->GetFolderDetailFields()
               : kind == OT_FAMILY ? document->GetFamilyDetailFields()
                                   : document->GetItemDetailFields();
    const QString what = kind == OT_FOLDER   ? QStringLiteral("folder")
                         : kind == OT_FAMILY ? QStringLiteral("family")
                                             : QStringLiteral("subject");
    setWindowTitle(QStringLiteral("Change %1 field case").arg(what));

    auto* layout = new QVBoxLayout(this);
    auto* fieldGroup = new QGroupBox(QStringLiteral("Change case in this field"), this);
    auto* fieldLayout = new QHBoxLayout(fieldGroup);
    m_chooser = new CMenuList(fieldGroup);
    m_chooser->setObjectName(QStringLiteral("3803"));
    m_typeText = new QLabel(fieldGroup);
    fieldLayout->addWidget(m_chooser, 1);
    fieldLayout->addWidget(m_typeText);
    layout->addWidget(fieldGroup);
    auto* toGroup = new QGroupBox(QStringLiteral("To"), this);
    auto* toLayout = new QVBoxLayout(toGroup);
    const char* labels[] = {"all &uppercase", "all &lowercase", "&name (only first letter uppercase)"};
    for (int mode = 0; mode < 3; ++mode) {
        m_case[mode] = new QRadioButton(QString::fromLatin1(labels[mode]), toGroup);
        toLayout->addWidget(m_case[mode]);
        connect(m_case[mode], &QRadioButton::toggled, this, [this] { UpdateChangeCaseOk(); });
    }
    layout->addWidget(toGroup);
    auto* folderRow = new QHBoxLayout;
    m_folderOnly = new QCheckBox(QStringLiteral("For this folder onl&y"), this);
    m_folderText = new QLabel(this);
    folderRow->addWidget(m_folderOnly);
    folderRow->addWidget(m_folderText, 1);
    m_select = new QPushButton(QStringLiteral("Select"), this);
    folderRow->addWidget(m_select);
    connect(m_select, &QPushButton::clicked, this, [this] { OnSelectFolder(); });
    layout->addLayout(folderRow);
    m_selectedOnly = new QCheckBox(QStringLiteral("Selected only"), this);
    layout->addWidget(m_selectedOnly);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The two scopes exclude each other.
    connect(m_folderOnly, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_selectedOnly->setChecked(false);
    });
    connect(m_selectedOnly, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_folderOnly->setChecked(false);
    });
    connect(m_chooser, &CMenuList::ItemChosen, this, [this] { OnChangeCaseFieldChanged(); });

    const ChangeCaseOptions options = GetChangeCaseOptions(kind);
    // The last item that matches wins; without one "[undefined]" stays selected.
    m_chooser->AddItem(MenuIntValue(0), LoadString(1365), true);
    // Value 0 is the undefined entry. With a name entry the name takes 1 and the fields start at
    // 2; without one the fields start at 1.
    int value = 1;
    if (m_hasNameItem)
        m_chooser->AddItem(MenuIntValue(value++), LoadString(1361), options.field == QStringLiteral("{name}"));
    for (int i = 0; i < m_fields.GetCount(); ++i) {
        // The comparison ignores case because accept stores the field name in upper case.
        const QString name = m_fields.GetAt(i).name;
        m_chooser->AddItem(MenuIntValue(value++), name, name.compare(options.field, Qt::CaseInsensitive) == 0);
    }
    // A stored mode outside 0 to 2, such as -1, leaves all three buttons unticked.
    if (options.caseMode >= 0 && options.caseMode < 3)
        m_case[options.caseMode]->setChecked(true);
    // setChecked does not emit clicked, so loading the two scopes does not run the handlers that
    // untick the other box.
    m_folderOnly->setChecked(options.folderOnly);
    m_selectedOnly->setChecked(options.selectedOnly);
    ShowFolder();
    OnChangeCaseFieldChanged();
}

void CDetailsChangeCaseDlg::ShowFolder() { m_folderText->setText(ScopeFolderText(*m_document, m_folderId)); }

// When SelectScopeFolder returns false the scope boxes stay as they were. Otherwise picking a
// folder also chooses the folder scope, and the other box is unticked by hand because setChecked
// does not trigger the clicked handlers.
void CDetailsChangeCaseDlg::OnSelectFolder()
{
    if (!SelectScopeFolder(m_document, m_folderId, this))
        return;
    ShowFolder();
    m_folderOnly->setChecked(true);
    m_selectedOnly->setChecked(false);
    UpdateChangeCaseOk();
}

// Turns the chooser's value into an index into m_fields, or -1 for no selection, the undefined
// entry and the name entry. For a family, value 2 gives index 0; for a subject, value 1 does.
int CDetailsChangeCaseDlg::SelectedFieldIndex() const
{
    const int v = m_chooser->HasSelection() ? m_chooser->GetIntValue() : 0;
    if (v == 0 || (m_hasNameItem && v == 1))
        return -1;
    return m_hasNameItem ? v - 2 : v - 1;
}

bool CDetailsChangeCaseDlg::NameChosen() const
{
    return m_hasNameItem && m_chooser->HasSelection() && m_chooser->GetIntValue() == 1;
}

// The type label stays empty for the name and undefined entries, as neither has a field type.
void CDetailsChangeCaseDlg::OnChangeCaseFieldChanged()
{
    const int index = SelectedFieldIndex();
    QString type;
    if (!NameChosen() && index >= 0 && index < m_fields.GetCount())
        type = FieldTypeText(m_fields.GetAt(index).type);
    m_typeText->setText(type);
    UpdateChangeCaseOk();
}

// OK needs the name entry or a field of type DFT_TEXT; a field of another type can be selected and
// shows its type, but keeps OK disabled.
void CDetailsChangeCaseDlg::UpdateChangeCaseOk()
{
    const int index = SelectedFieldIndex();
    m_ok->setEnabled(NameChosen() || (index >= 0 && index < m_fields.GetCount() && m_fields.GetAt(index).type == DFT_TEXT));
}

// Starts from the stored options, so that members this dialog does not set keep their values.
// NameChosen is asked first because the name entry also gives index -1, which would otherwise
// store an empty field.
void CDetailsChangeCaseDlg::accept()
{
    ChangeCaseOptions options = GetChangeCaseOptions(m_kind);
    const int index = SelectedFieldIndex();
    options.field = NameChosen() ? QStringLiteral("{name}")
                    : index >= 0 ? m_fields.GetAt(index).name.toUpper()
                                 : QString();
    // The radio group reads -1 while none of its buttons is ticked.
    options.caseMode = -1;
    for (int mode = 0; mode < 3; ++mode)
        if (m_case[mode]->isChecked())
            options.caseMode = mode;
    options.folderOnly = m_folderOnly->isChecked();
    options.selectedOnly = m_selectedOnly->isChecked();
    SetChangeCaseOptions(m_kind, options);
    QDialog::accept();
}
