// The populate dialog: only text and integer fields can be filled; the length is kept within what
// the field holds and, for random values, long enough to give every object its own value.
#include "views/details/detailspopulatedlg.h"

#include "document/populatefields.h"
#include "document/thedocument.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "views/controls/menulist.h"
#include "views/files/folderselectdlg.h"
#include "views/common/valuetexts.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Lets the user choose a field and a way to fill it, and stores the answers as the options of the
// object kind; it writes to no object itself. The constructor lists the fields, builds the
// controls and loads the stored options of that kind. From then on a change of field, filling type
// or leading zeros ends in UpdateControls, which derives the enabled states and the OK button from
// the chosen field's type and the checked buttons. accept checks the numbers against limits that
// follow from the same state, and only then stores the options, so Cancel changes nothing stored.
const StringTableRegistration kDetailspopulatedlgStrings{
    {1365, "[undefined]"},
};

// Leaves the value untouched when the text is empty, not a number or out of int range. accept
// relies on this: it passes in the stored number and keeps it if reading fails. Blanks around the
// number are ignored.
bool ReadInteger(QLineEdit* edit, int* value)
{
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (ok)
        *value = v;
    return ok;
}

} // namespace

CDetailsPopulateDlg::CDetailsPopulateDlg(const DocumentPtr& document, int kind, const CObjectID& folder,
                                         QWidget* parent)
    : QDialog(parent), m_document(document), m_kind(kind), m_folderId(folder)
{
    const QString what = kind == OT_FOLDER   ? QStringLiteral("folder")
                         : kind == OT_FAMILY ? QStringLiteral("family")
                                             : QStringLiteral("subject");
    setWindowTitle(QStringLiteral("Populate %1 field").arg(what));
    CDetailsFields fields;
    if (kind == OT_FOLDER) {
        m_entries.append({QStringLiteral("[tag]"), QStringLiteral("{tag}"), DFT_TEXT});
        fields = document->GetFolderDetailFields();
        // Counts all folders of the document, even when the run is later limited to a folder or a
        // selection. MinimumLength works from this count, so a limited run is held to the length
        // the whole document would need. The other two kinds do the same.
        m_objects = document->GetFolders().size();
    } else if (kind == OT_FAMILY) {
        m_entries.append({QStringLiteral("[comment]"), QStringLiteral("{Comment}"), DFT_TEXT});
        fields = document->GetFamilyDetailFields();
        m_objects = document->GetFamilies().size();
    } else {
        m_entries.append({QStringLiteral("[label]"), QStringLiteral("{label}"), DFT_TEXT});
        m_entries.append({QStringLiteral("[comment]"), QStringLiteral("{Comment}"), DFT_TEXT});
        fields = document->GetItemDetailFields();
        m_objects = document->GetSubjects().size();
    }
    // The document's detail fields follow the fixed entries, of which subjects have two and the
    // other kinds one. The upper-cased name is the key the choice is stored under.
    for (int i = 0; i < fields.GetCount(); ++i)
        m_entries.append({fields.GetAt(i).name, fields.GetAt(i).name.toUpper(), fields.GetAt(i).type});

    auto* layout = new QVBoxLayout(this);
    auto* fieldRow = new QHBoxLayout;
    m_chooser = new CMenuList(this);
    m_chooser->setObjectName(QStringLiteral("3711"));
    m_typeText = new QLabel(this);
    fieldRow->addWidget(m_chooser, 1);
    fieldRow->addWidget(m_typeText);
    layout->addLayout(fieldRow);

    auto* how = new QGroupBox(this);
    auto* grid = new QGridLayout(how);
    const char* types[] = {"&Sequential number", "&Random number/text", "&Fixed text"};
    for (int t = 0; t < 3; ++t)
        m_type[t] = new QRadioButton(QString::fromLatin1(types[t]), how);
    grid->addWidget(m_type[0], 0, 0);
    m_startLabel = new QLabel(QStringLiteral("starting at"), how);
    m_start = new QLineEdit(how);
    grid->addWidget(m_startLabel, 0, 1);
    grid->addWidget(m_start, 0, 2);
    m_leadingZeros = new QCheckBox(QStringLiteral("with leading &zeros"), how);
    grid->addWidget(m_leadingZeros, 1, 1, 1, 2);
    grid->addWidget(m_type[1], 2, 0);
    const char* randoms[] = {"&mixture of letters and numbers", "&letters only", "&numbers only"};
    for (int r = 0; r < 3; ++r) {
        m_random[r] = new QRadioButton(QString::fromLatin1(randoms[r]), how);
        grid->addWidget(m_random[r], 2 + r, 1, 1, 2);
    }
    m_mixedCase = new QCheckBox(QStringLiteral("use &both uppercase and lowercase letters"), how);
    grid->addWidget(m_mixedCase, 5, 1, 1, 2);
    auto* lengthRow = new QHBoxLayout;
    m_lengthLabels[0] = new QLabel(QStringLiteral("L&ength of"), how);
    m_length = new QLineEdit(how);
    m_lengthLabels[0]->setBuddy(m_length);
    m_lengthLabels[1] = new QLabel(QStringLiteral("characters"), how);
    lengthRow->addWidget(m_lengthLabels[0]);
    lengthRow->addWidget(m_length);
    lengthRow->addWidget(m_lengthLabels[1]);
    grid->addLayout(lengthRow, 6, 0, 1, 3);
    m_prefixLabel = new QLabel(QStringLiteral("&Prefix with"), how);
    m_prefix = new QLineEdit(how);
    m_prefixLabel->setBuddy(m_prefix);
    grid->addWidget(m_prefixLabel, 7, 0);
    grid->addWidget(m_prefix, 7, 1, 1, 2);
    grid->addWidget(m_type[2], 8, 0);
    m_fixed = new QLineEdit(how);
    grid->addWidget(m_fixed, 8, 1, 1, 2);
    layout->addWidget(how);
    // The two radio groups share one parent, so each keeps its own exclusivity.
    for (QRadioButton* b : m_random)
        b->setAutoExclusive(false);
    for (int r = 0; r < 3; ++r)
        connect(m_random[r], &QRadioButton::clicked, this, [this, r] {
            // With automatic exclusivity off, clicking the checked button would uncheck it.
            // Setting all three by index leaves exactly one checked, and setChecked emits no
            // clicked signal, so this handler does not call itself again.
            for (int other = 0; other < 3; ++other)
                m_random[other]->setChecked(other == r);
            UpdateControls();
        });
    for (QRadioButton* b : m_type)
        b->setAutoExclusive(false);
    for (int t = 0; t < 3; ++t)
        connect(m_type[t], &QRadioButton::clicked, this, [this, t] {
            for (int other = 0; other < 3; ++other)
                m_type[other]->setChecked(other == t);
            UpdateControls();
        });
    // The leading zeros box decides whether a sequential number needs a length, so the length
    // controls must follow it.
    connect(m_leadingZeros, &QCheckBox::clicked, this, [this] { UpdateControls(); });

    m_overwrite = new QCheckBox(QStringLiteral("&Overwrite all existing values (use this option with care)"), this);
    layout->addWidget(m_overwrite);
    auto* folderRow = new QHBoxLayout;
    m_folderOnly = new QCheckBox(QStringLiteral("For this folder onl&y"), this);
    m_folderText = new QLabel(this);
    m_select = new QPushButton(QStringLiteral("Select"), this);
    folderRow->addWidget(m_folderOnly);
    folderRow->addWidget(m_folderText, 1);
    folderRow->addWidget(m_select);
    layout->addLayout(folderRow);
    m_selectedOnly = new QCheckBox(QStringLiteral("Selected only"), this);
    layout->addWidget(m_selectedOnly);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_select, &QPushButton::clicked, this, [this] { OnSelectFolder(); });
    // The two scopes exclude each other.
    connect(m_folderOnly, &QCheckBox::clicked, this, [this](bool on) {
        // The signal used is clicked, which setChecked does not emit, so clearing the other box
        // does not run its handler in turn. Both boxes may be off.
        if (on)
            m_selectedOnly->setChecked(false);
    });
    connect(m_selectedOnly, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_folderOnly->setChecked(false);
    });
    connect(m_chooser, &CMenuList::ItemChosen, this, [this] { OnFieldChanged(); });

    const PopulateFieldOptions options = GetPopulateFieldOptions(kind);
    // The last entry that matches wins; without one "[undefined]" stays selected.
    m_chooser->AddItem(MenuIntValue(0), LoadString(1365), true);
    // The menu value is the index in m_entries plus one, because 0 is taken by the undefined
    // entry. ChosenType and accept subtract the one again, so the entries must keep their order
    // while the dialog is open.
    for (int i = 0; i < m_entries.size(); ++i)
        m_chooser->AddItem(MenuIntValue(i + 1), m_entries[i].text,
                           m_entries[i].key.compare(options.field, Qt::CaseInsensitive) == 0);
    // The stored number is used as an array index, so it is clamped first: -1 gives 0 and 7 gives
    // 2. No button is checked before this, so checking one is enough even without automatic
    // exclusivity.
    m_type[qBound(0, options.type, 2)]->setChecked(true);
    m_random[qBound(0, options.random, 2)]->setChecked(true);
    m_start->setText(QString::number(options.startNumber));
    m_leadingZeros->setChecked(options.leadingZeros);
    m_mixedCase->setChecked(options.mixedCase);
    m_length->setText(QString::number(options.length));
    m_prefix->setText(options.prefix);
    m_fixed->setText(options.fixed);
    m_overwrite->setChecked(options.overwrite);
    m_folderOnly->setChecked(options.folderOnly);
    m_selectedOnly->setChecked(options.selectedOnly);
    ShowFolder();
    // Must come after the options are loaded, since the enabled states depend on the chosen field,
    // the radio buttons and the leading zeros box.
    OnFieldChanged();
}

// Answers -1 for the undefined entry and for no selection, which UpdateControls treats as a field
// that cannot be filled. Menu value 2, for example, reads m_entries[1].
int CDetailsPopulateDlg::ChosenType() const
{
    const int v = m_chooser->HasSelection() ? m_chooser->GetIntValue() : 0;
    return v >= 1 && v <= m_entries.size() ? m_entries[v - 1].type : -1;
}

// The index is also the number stored in the options: 0 sequential, 1 random, 2 fixed text. With
// no button checked it falls back to 0.
int CDetailsPopulateDlg::CheckedType() const
{
    for (int t = 0; t < 3; ++t)
        if (m_type[t]->isChecked())
            return t;
    return 0;
}

int CDetailsPopulateDlg::CheckedRandom() const
{
    for (int r = 0; r < 3; ++r)
        if (m_random[r]->isChecked())
            return r;
    return 0;
}

void CDetailsPopulateDlg::ShowFolder() { m_folderText->setText(ScopeFolderText(*m_document, m_folderId)); }

void CDetailsPopulateDlg::OnSelectFolder()
{
    // When no folder is chosen, the text and both scope boxes stay as they were.
    if (!SelectScopeFolder(m_document, m_folderId, this))
        return;
    ShowFolder();
    m_folderOnly->setChecked(true);
    // Has to be done by hand: checking the folder box from code emits no clicked signal, so the
    // handler that keeps the two scopes apart does not run.
    m_selectedOnly->setChecked(false);
}

void CDetailsPopulateDlg::OnFieldChanged()
{
    const int t = ChosenType();
    m_typeText->setText(FieldTypeText(t));
    UpdateControls();
}

void CDetailsPopulateDlg::UpdateControls()
{
    const int t = ChosenType();
    const bool text = t == DFT_TEXT;
    const bool usable = text || t == DFT_INTEGER;
    const int type = CheckedType();
    // An integer field can take only digits, so random filling is switched to numbers only. This
    // must happen before CheckedRandom is read below, or the mixed case box and OK would be judged
    // by the old choice. The switch stays when a text field is chosen afterwards.
    if (t == DFT_INTEGER && type == 1)
        for (int r = 0; r < 3; ++r)
            m_random[r]->setChecked(r == 2);
    const int random = CheckedRandom();
    m_type[0]->setEnabled(usable);
    m_type[1]->setEnabled(usable);
    m_type[2]->setEnabled(true);
    m_startLabel->setEnabled(usable && type == 0);
    m_start->setEnabled(usable && type == 0);
    m_leadingZeros->setEnabled(text && type == 0);
    m_random[0]->setEnabled(text && type == 1);
    m_random[1]->setEnabled(text && type == 1);
    m_random[2]->setEnabled(usable && type == 1);
    m_mixedCase->setEnabled(text && type == 1 && (random == 0 || random == 1));
    // A sequential number needs a length only to be padded with zeros, which is offered for text
    // fields alone; a random value needs one in either type of field.
    const bool length = (text && type == 0 && m_leadingZeros->isChecked()) || (usable && type == 1);
    m_lengthLabels[0]->setEnabled(length);
    m_length->setEnabled(length);
    m_lengthLabels[1]->setEnabled(length);
    m_prefixLabel->setEnabled(usable && (type == 0 || type == 1));
    m_prefix->setEnabled(usable && (type == 0 || type == 1));
    m_fixed->setEnabled(usable && type == 2);
    m_overwrite->setEnabled(usable);
    // A text field accepts every way of filling, an integer field only sequential numbers or
    // random digits. Any other field type, or none, keeps OK disabled.
    m_ok->setEnabled(text || (t == DFT_INTEGER && (type == 0 || (type == 1 && random == 2))));
}

// Any nine-digit number fits a 32-bit signed integer, while one of ten digits may not. Text gets
// up to 32 characters.
int CDetailsPopulateDlg::MaximumLength() const { return ChosenType() == DFT_INTEGER ? 9 : 32; }

int CDetailsPopulateDlg::MinimumLength() const
{
    // Only random values can collide, so the other types need just one character. The test for no
    // objects also keeps the logarithm below from being taken of zero.
    if (CheckedType() != 1 || m_objects < 1)
        return 1;
    const int random = CheckedRandom();
    const bool mixed = m_mixedCase->isChecked();
    // The number of different characters: 26 letters, doubled when both cases are used, plus 10
    // digits for the mixture. For numbers only, the mixed case box has no effect even if it is
    // still checked.
    const int alphabet = random == 0 ? (mixed ? 62 : 36) : random == 1 ? (mixed ? 52 : 26) : 10;
    // Finds the length at which the possible values number at least a thousand times the objects,
    // which keeps chance repeats rare. For 50 objects that is 50000 values: digits give about 4.7,
    // so 5 characters, and the 36-character mixture about 3.02, so 4. For 1000 objects, digits
    // give exactly 6.
    const double needed = std::log(double(m_objects) * 1000.0) / std::log(double(alphabet));
    // A little slack so an exact power is not pushed one up by rounding.
    return qMax(1, int(std::ceil(needed - 1e-9)));
}

void CDetailsPopulateDlg::accept()
{
    PopulateFieldOptions options = GetPopulateFieldOptions(m_kind);
    // A disabled start edit is not used by this run: it keeps its value, or the stored one when it
    // holds none, without a check. The length is checked whatever the run uses.
    int start = options.startNumber;
    // The read stands first in the condition so that a disabled edit is still read; with the order
    // reversed its number would be lost.
    if (!ReadInteger(m_start, &start) && m_start->isEnabled()) {
        AfxMessageBox(QStringLiteral("Please enter an integer."), MB_ICONEXCLAMATION);
        m_start->setFocus();
        return;
    }
    int length = options.length;
    const bool lengthRead = ReadInteger(m_length, &length);
    const int minimum = MinimumLength();
    const int maximum = MaximumLength();
    // The limits come from the present choice of field and filling. Returning without calling
    // QDialog::accept keeps the dialog open with everything typed so far.
    if (!lengthRead || length < minimum || length > maximum) {
        AfxMessageBox(QStringLiteral("Please enter an integer between %1 and %2.").arg(minimum).arg(maximum),
                      MB_ICONEXCLAMATION);
        m_length->setFocus();
        return;
    }
    const int v = m_chooser->HasSelection() ? m_chooser->GetIntValue() : 0;
    options.field = v >= 1 && v <= m_entries.size() ? m_entries[v - 1].key : QString();
    options.type = CheckedType();
    options.random = CheckedRandom();
    options.leadingZeros = m_leadingZeros->isChecked();
    options.mixedCase = m_mixedCase->isChecked();
    options.startNumber = start;
    options.length = length;
    options.prefix = m_prefix->text();
    options.fixed = m_fixed->text();
    options.overwrite = m_overwrite->isChecked();
    options.folderOnly = m_folderOnly->isChecked();
    options.selectedOnly = m_selectedOnly->isChecked();
    // Stored before the dialog closes, so the new options are in place once the caller sees it
    // accepted. Each kind has its own set, so populating families does not change what is
    // remembered for subjects.
    SetPopulateFieldOptions(m_kind, options);
    QDialog::accept();
}
