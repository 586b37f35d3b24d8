// The queue text file import's setup dialog.
#include "views/queues/queueimportsetupdlg.h"

#include "document/queueimport.h"
#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "platform/ui/stringtable.h"
#include "views/controls/menulist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Builds the dialog for the text file's layout, fills it from the import settings and writes the
// values back on OK. The controls are created in code and registered under numeric ids, and the
// other methods reach them through Control with those ids. Clicks on the radio buttons and the
// copies box run UpdateEnabling, which leaves only the edits of the chosen file type usable. The
// settings are held by reference and stay unchanged until accept runs.
const StringTableRegistration kQueueimportsetupdlgStrings{{CQueueImportSetupDlg::IDS_UNKNOWN, "[unknown]"}};

} // namespace

// The row index is also the index into settings.columns, both when the edits are filled and when
// they are stored, so the rows must keep the order of the settings' columns. The ids follow no
// regular step and therefore stand in a table.
const int CQueueImportSetupDlg::kRowIds[7][3] = {
    {2020, 2021, 2022}, {3109, 3110, 3111}, {3112, 3113, 3114}, {2026, 2027, 2028},
    {3364, 3365, 3366}, {3456, 3457, 3458}, {3367, 3368, 3369},
};

// The settings object must outlive the dialog, as only a reference to it is kept. A null or closed
// document is allowed; the match list then offers only the unknown entry.
CQueueImportSetupDlg::CQueueImportSetupDlg(const DocumentPtr& document, QueueImportSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("CQueueImportSetupDlg"));
    setWindowTitle(QStringLiteral("Setup queue text file import"));
    // Registers a control under its id, which Control needs to find it. The object name is derived
    // from the id as well: 2001 becomes "c2001".
    auto named = [this](QWidget* w, int id) {
        w->setProperty("controlId", id);
        w->setObjectName(QStringLiteral("c%1").arg(id));
        m_controls[id] = w;
    };
    auto* layout = new QVBoxLayout(this);
    auto* type = new QGroupBox(QStringLiteral("Type"), this);
    auto* typeRow = new QHBoxLayout(type);
    auto* fixed = new QRadioButton(QStringLiteral("&Fixed"), type);
    auto* delimited = new QRadioButton(QStringLiteral("&Delimited"), type);
    auto* byTab = new QRadioButton(QStringLiteral("by T&AB"), type);
    auto* byChar = new QRadioButton(QStringLiteral("b&y:"), type);
    auto* delimiter = new QLineEdit(type);
    // One character at most, because the settings hold the delimiter as a single character code.
    delimiter->setMaxLength(1);
    delimiter->setMaximumWidth(32);
    named(fixed, IDC_FIXED);
    named(delimited, IDC_DELIMITED);
    named(byTab, IDC_BY_TAB);
    named(byChar, IDC_BY_CHAR);
    named(delimiter, IDC_DELIMITER);
    // All four radio buttons share one parent and would exclude each other as a single set. The
    // two groups keep the file type and the kind of delimiter as separate choices.
    auto* typeGroup = new QButtonGroup(this);
    typeGroup->addButton(fixed);
    typeGroup->addButton(delimited);
    auto* delimiterGroup = new QButtonGroup(this);
    delimiterGroup->addButton(byTab);
    delimiterGroup->addButton(byChar);
    for (QWidget* w : {static_cast<QWidget*>(fixed), static_cast<QWidget*>(delimited), static_cast<QWidget*>(byTab),
                       static_cast<QWidget*>(byChar), static_cast<QWidget*>(delimiter)})
        typeRow->addWidget(w);
    typeRow->addStretch();
    layout->addWidget(type);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("from"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("to"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("field#"), this), 0, 3);
    const char* rowTexts[7] = {"&Subject field", "Pack &layout code", "Pack d&esign code", "No of &copies",
                               "&Pose", "&View", "C&ustomer"};
    for (int r = 0; r < 7; ++r) {
        // The copies row has a check box in place of a label, since it is the one row that can be
        // switched off.
        if (r == QueueImportSettings::Copies) {
            auto* copies = new QCheckBox(QString::fromUtf8(rowTexts[r]), this);
            named(copies, IDC_COPIES_ON);
            // The clicked signal comes from the user's clicks and not from setChecked, so filling
            // the dialog does not run UpdateEnabling; the constructor calls it once at its end.
            connect(copies, &QCheckBox::clicked, this, &CQueueImportSetupDlg::UpdateEnabling);
            grid->addWidget(copies, r + 1, 0);
        } else {
            grid->addWidget(new QLabel(QString::fromUtf8(rowTexts[r]), this), r + 1, 0);
        }
        for (int c = 0; c < 3; ++c) {
            auto* edit = new QLineEdit(this);
            // Keeps signs and letters out of the edits. An edit can still be left empty.
            edit->setValidator(new QIntValidator(0, 99999, edit));
            edit->setMaximumWidth(64);
            named(edit, kRowIds[r][c]);
            grid->addWidget(edit, r + 1, c + 1);
        }
    }
    layout->addLayout(grid);
    auto* match = new QGroupBox(QStringLiteral("Subject field to match on"), this);
    auto* matchRow = new QHBoxLayout(match);
    m_unique = new CMenuList(match);
    m_unique->setMinimumSize(200, delimiter->sizeHint().height());
    named(m_unique, IDC_UNIQUE_FIELD);
    matchRow->addWidget(m_unique);
    layout->addWidget(match);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    box->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(box, &QDialogButtonBox::accepted, this, &CQueueImportSetupDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CQueueImportSetupDlg::reject);
    layout->addWidget(box);
    for (QRadioButton* radio : {fixed, delimited, byTab, byChar})
        connect(radio, &QRadioButton::clicked, this, &CQueueImportSetupDlg::UpdateEnabling);

    // Initialisation from the settings.
    (settings.fileType == 0 ? fixed : delimited)->setChecked(true);
    (settings.delimitedTab ? byTab : byChar)->setChecked(true);
    // Code 0 stands for no delimiter and shows as an empty edit, while 59 shows as ";". The accept
    // method converts back the same way.
    delimiter->setText(settings.delimiter > 0 ? QString(QChar(char16_t(settings.delimiter))) : QString());
    for (int r = 0; r < 7; ++r) {
        const QueueImportSettings::Place& place = settings.columns[size_t(r)];
        const int values[3] = {place.from, place.to, place.no};
        for (int c = 0; c < 3; ++c)
            static_cast<QLineEdit*>(Control(kRowIds[r][c]))->setText(QString::number(values[c]));
    }
    static_cast<QCheckBox*>(Control(IDC_COPIES_ON))->setChecked(settings.copiesOn);
    // Value 0 marks the unknown entry, so the fields are numbered from 1: the field at index 2
    // gets value 3.
    m_unique->AddItem(Variant(LONG(0)), LoadString(IDS_UNKNOWN));
    bool chosen = false;
    if (document && document->IsOpen()) {
        const CDetailsFields fields = document->GetItemDetailFields();
        for (int i = 0; i < fields.GetCount(); ++i) {
            const QString& name = fields.GetAt(i).name;
            // Compared without regard to case, as the import itself does when it looks for the
            // field. Only the first match is preselected, even if two names differ in case alone.
            const bool same = !chosen && !settings.uniqueField.isEmpty()
                               && name.compare(settings.uniqueField, Qt::CaseInsensitive) == 0;
            chosen = chosen || same;
            m_unique->AddItem(Variant(LONG(i + 1)), name, same);
        }
    }
    // Reached when no field is stored or the stored name is not among the document's fields. OK
    // then stores an empty uniqueField unless the user picks another entry.
    if (!chosen)
        m_unique->SetValue(Variant(LONG(0)));
    UpdateEnabling();
}

// Answers null for an id that was never registered. The methods here use the result without a
// check, so each id they ask for has to be registered in the constructor.
QWidget* CQueueImportSetupDlg::Control(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

// Fixed files use the from and to edits, delimited files the field number. With Delimited, by TAB
// and the copies box off, the delimiter edit and the whole copies row are disabled, and the other
// rows take only a field number. Needs the controls and their checked states to be in place.
void CQueueImportSetupDlg::UpdateEnabling()
{
    const bool delimited = static_cast<QRadioButton*>(Control(IDC_DELIMITED))->isChecked();
    const bool byChar = static_cast<QRadioButton*>(Control(IDC_BY_CHAR))->isChecked();
    const bool copies = static_cast<QCheckBox*>(Control(IDC_COPIES_ON))->isChecked();
    Control(IDC_BY_TAB)->setEnabled(delimited);
    Control(IDC_BY_CHAR)->setEnabled(delimited);
    Control(IDC_DELIMITER)->setEnabled(delimited && byChar);
    for (int r = 0; r < 7; ++r) {
        const bool row = r != QueueImportSettings::Copies || copies;
        Control(kRowIds[r][0])->setEnabled(row && !delimited);
        Control(kRowIds[r][1])->setEnabled(row && !delimited);
        Control(kRowIds[r][2])->setEnabled(row && delimited);
    }
}

// Disabled edits are stored too, so the positions entered for one file type survive a switch to
// the other. Only the settings object in memory changes here; RunQueueImport saves it after the
// file choice.
void CQueueImportSetupDlg::accept()
{
    QueueImportSettings& s = m_settings;
    const int type = static_cast<QRadioButton*>(Control(IDC_DELIMITED))->isChecked() ? 1 : 0;
    s.fileType = type > 1 ? 0 : type;
    s.delimitedTab = static_cast<QRadioButton*>(Control(IDC_BY_TAB))->isChecked();
    const QString delimiter = static_cast<QLineEdit*>(Control(IDC_DELIMITER))->text();
    // The reverse of the constructor's conversion: ";" gives 59 and an empty edit gives 0.
    s.delimiter = delimiter.isEmpty() ? 0 : delimiter.at(0).unicode();
    for (int r = 0; r < 7; ++r) {
        QueueImportSettings::Place& place = s.columns[size_t(r)];
        // An empty edit is 0.
        place.from = static_cast<QLineEdit*>(Control(kRowIds[r][0]))->text().toInt();
        place.to = static_cast<QLineEdit*>(Control(kRowIds[r][1]))->text().toInt();
        place.no = static_cast<QLineEdit*>(Control(kRowIds[r][2]))->text().toInt();
    }
    s.copiesOn = static_cast<QCheckBox*>(Control(IDC_COPIES_ON))->isChecked();
    // The field is stored by name and not by its number in the list. The unknown entry has value 0
    // and gives an empty name, which turns the subject match off in the import.
    s.uniqueField = m_unique->GetIntValue() > 0 ? m_unique->SelectedText() : QString();
    // Closes the dialog with the accepted result, after all values have been stored.
    QDialog::accept();
}
