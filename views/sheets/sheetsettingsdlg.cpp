// CSheetSettingsDlg: the sort levels with their field lists, the unmatched, images and page-break
// choices, the order filter, and what OK, Back and "Save as Default" write.
#include "views/sheets/sheetsettingsdlg.h"

#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "views/controls/menulist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shows several settings records in one set of controls and writes the controls back into them.
// ShowRecords fills a control where all records agree and leaves it undetermined where they
// differ; Apply skips undetermined controls, so each record keeps its own value there. The sort
// levels depend on one another from first to last, which ShowRecords and OnTypeChanged maintain,
// while UpdateEnabling refuses OK and saving when the page break does not fit the first level. OK
// and Back both apply the controls before EndWith stores the code that DoModal returns.
const StringTableRegistration kSettingsStrings{
    {1360, "[none]"}, {1361, "[name]"}, {1381, "Folder"}, {1383, "Subject"},
    {1406, "[height]"}, {1407, "[sort-field/tag]"}, {1429, "[relative height]"},
};

// The label picks the text on display, and the token is what is stored as the key's field.
const struct {
    UINT label;
    const char* token;
} kSettingsExtraFields[] = {{1407, "{sort}"}, {1406, "{height}"}, {1429, "{relative-height}"}};

// Button() finds radio buttons by the controlId property set here; the widget is returned in its
// own type so that creating and tagging fit in one expression.
template <typename W> W* SettingsTagged(W* widget, int id)
{
    widget->setObjectName(QString::number(id));
    widget->setProperty("controlId", id);
    return widget;
}

// An exclusive QButtonGroup does not let its checked button be unchecked, so exclusivity is lifted
// for the moment and then put back as it was.
void UncheckAll(std::initializer_list<QRadioButton*> buttons)
{
    for (QRadioButton* b : buttons) {
        QButtonGroup* group = b->group();
        const bool exclusive = group && group->exclusive();
        if (group)
            group->setExclusive(false);
        b->setChecked(false);
        if (group)
            group->setExclusive(exclusive);
    }
}

// Whether every record gives the same value.
template <typename F> bool AllAgree(const std::vector<CSheetSettings>& records, F value)
{
    // Every record is compared with the first. An empty list agrees as well, so callers must test
    // for that before they read records[0].
    for (size_t i = 1; i < records.size(); ++i)
        if (!(value(records[i]) == value(records[0])))
            return false;
    return true;
}

} // namespace

CSheetSettingsDlg::CSheetSettingsDlg(const DocumentPtr& document, std::vector<CSheetSettings>& records, bool wizard,
                                     QWidget* parent)
    : QDialog(parent), m_document(document), m_records(records), m_wizard(wizard)
{
    setObjectName(QStringLiteral("CSheetSettingsDlg"));
    setWindowTitle(QStringLiteral("Sheet Page Settings"));
    // Without a document the field lists stay empty, and a level offers only [name] and, for
    // subjects, the extra fields.
    if (document) {
        m_subjectFields = document->GetItemDetailFields();
        m_folderFields = document->GetFolderDetailFields();
    }
    auto* layout = new QVBoxLayout(this);
    auto* sortBox = new QGroupBox(QStringLiteral("Sort"), this);
    auto* sortGrid = new QGridLayout(sortBox);
    const char* const names[Levels] = {"&1st", "&2nd", "&3rd"};
    for (int i = 0; i < Levels; ++i) {
        Level& level = m_levels[i];
        // The control ids of successive levels lie 4 apart, so the third level's type list is
        // IDC_TYPE0 + 8.
        level.type = SettingsTagged(new CMenuList(this), IDC_TYPE0 + 4 * i);
        level.field = SettingsTagged(new CMenuList(this), IDC_FIELD0 + 4 * i);
        level.ascending = SettingsTagged(new QRadioButton(QStringLiteral("ascending"), this), IDC_ASCENDING0 + 4 * i);
        level.descending = SettingsTagged(new QRadioButton(QStringLiteral("descending"), this), IDC_DESCENDING0 + 4 * i);
        // Each level needs a group of its own: radio buttons under one parent otherwise exclude
        // each other, and the dialog could hold only one direction for all three levels.
        auto* direction = new QButtonGroup(this);
        direction->addButton(level.ascending);
        direction->addButton(level.descending);
        // These numbers are the key types that Apply stores: 0 for none, 1 for subject, 2 for
        // folder.
        level.type->AddItem(MenuIntValue(0), LoadString(1360));
        level.type->AddItem(MenuIntValue(1), LoadString(1383));
        level.type->AddItem(MenuIntValue(2), LoadString(1381));
        auto* label = new QLabel(QString::fromLatin1(names[i]), this);
        label->setBuddy(level.type);
        sortGrid->addWidget(label, i, 0);
        sortGrid->addWidget(level.type, i, 1);
        sortGrid->addWidget(level.field, i, 2);
        sortGrid->addWidget(level.ascending, i, 3);
        sortGrid->addWidget(level.descending, i, 4);
        level.type->setMinimumWidth(90);
        level.field->setMinimumWidth(140);
        connect(level.type, &CMenuList::ItemChosen, this, [this, i] { OnTypeChanged(i); });
    }
    layout->addWidget(sortBox);

    // Builds a titled box of mutually exclusive buttons and adds them to m_buttons, where Button()
    // looks them up. A click on any of them runs UpdateEnabling, because the choice of page break
    // decides whether OK is available.
    const auto group = [&](const char* title, std::initializer_list<std::pair<int, const char*>> buttons) {
        auto* box = new QGroupBox(QString::fromLatin1(title), this);
        auto* row = new QHBoxLayout(box);
        auto* exclusive = new QButtonGroup(box);
        for (const auto& b : buttons) {
            auto* button = SettingsTagged(new QRadioButton(QString::fromLatin1(b.second), box), b.first);
            exclusive->addButton(button);
            row->addWidget(button);
            m_buttons.push_back(button);
            connect(button, &QRadioButton::clicked, this, &CSheetSettingsDlg::UpdateEnabling);
        }
        return box;
    };
    auto* choices = new QHBoxLayout;
    choices->addWidget(group("Unmatched subjects", {{IDC_INCLUDE, "Includ&e"}, {IDC_IGNORE, "&Ignore"}}));
    choices->addWidget(group("Images", {{IDC_MAIN_IMAGE, "&Main image only"},
                                        {IDC_ALL_IMAGES, "&All images "},
                                        {IDC_POSED_IMAGES, "Images with &pose"}}));
    layout->addLayout(choices);
    layout->addWidget(group("Page break on change of",
                            {{IDC_NO_BREAK, "No page break"}, {IDC_BREAK_FOLDER, "&Folder"}, {IDC_BREAK_SUBJECT, "&Subject"}}));

    auto* filter = new QGroupBox(QStringLiteral("Has"), this);
    auto* filterRow = new QHBoxLayout(filter);
    m_ordered = SettingsTagged(new QCheckBox(QStringLiteral("&ordered"), filter), IDC_ORDERED);
    m_notOrdered = SettingsTagged(new QCheckBox(QStringLiteral("&not ordered"), filter), IDC_NOT_ORDERED);
    m_orderSetLabel = SettingsTagged(new QLabel(QStringLiteral("In order set"), filter), IDC_ORDER_SET_LABEL);
    m_defaultSet = SettingsTagged(new QCheckBox(QStringLiteral("default"), filter), IDC_DEFAULT_SET);
    m_orderSet = SettingsTagged(new QComboBox(filter), IDC_ORDER_SET);
    m_orderSet->setEditable(true);
    m_orderSet->setInsertPolicy(QComboBox::InsertAlphabetically);
    // The third state stands for records that differ; Apply leaves the matching values alone while
    // a box shows it.
    for (QCheckBox* box : {m_ordered, m_notOrdered, m_defaultSet})
        box->setTristate(true);
    filterRow->addWidget(m_ordered);
    filterRow->addWidget(m_notOrdered);
    filterRow->addWidget(m_orderSetLabel);
    filterRow->addWidget(m_defaultSet);
    filterRow->addWidget(m_orderSet, 1);
    layout->addWidget(filter);

    m_saveDefault = SettingsTagged(new QPushButton(QStringLiteral("Save as &Default"), this), IDC_SAVE_DEFAULT);
    m_back = SettingsTagged(new QPushButton(QStringLiteral("< &Back"), this), IDC_BACK);
    // The wizard takes the second word, so the button reads Finish there and OK elsewhere.
    m_ok = SettingsTagged(new QPushButton(QStringLiteral("OK|Finish").split(QLatin1Char('|')).value(wizard ? 1 : 0), this), 1);
    m_ok->setDefault(true);
    auto* cancel = SettingsTagged(new QPushButton(QStringLiteral("Cancel"), this), 2);
    m_back->setVisible(wizard);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_saveDefault);
    buttons->addStretch(1);
    buttons->addWidget(m_back);
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);

    if (document) {
        QStringList sets;
        for (const CObjectID& set : document->GetPreOrderSets())
            sets << document->GetPreOrderSetName(set);
        sets.sort(Qt::CaseInsensitive);
        m_orderSet->addItems(sets);
    }
    // Adding items to an empty combo box selects the first one, which would pass for a chosen
    // order set. The selection is cleared before ShowRecords, as clearing it later would wipe the
    // text shown there.
    m_orderSet->setCurrentIndex(-1);
    ShowRecords();
    UpdateEnabling();

    // The clicked signal comes from the user only, so the setCheckState calls in ShowRecords and
    // OnOrderedClicked do not run these handlers again.
    connect(m_ordered, &QCheckBox::clicked, this, [this] { OnOrderedClicked(m_ordered); });
    connect(m_notOrdered, &QCheckBox::clicked, this, [this] { OnOrderedClicked(m_notOrdered); });
    connect(m_defaultSet, &QCheckBox::clicked, this, &CSheetSettingsDlg::UpdateEnabling);
    connect(m_ok, &QPushButton::clicked, this, &CSheetSettingsDlg::OnOK);
    connect(m_back, &QPushButton::clicked, this, &CSheetSettingsDlg::OnBack);
    connect(cancel, &QPushButton::clicked, this, [this] { EndWith(IDCANCEL); });
    connect(m_saveDefault, &QPushButton::clicked, this, &CSheetSettingsDlg::OnSaveDefault);
}

CSheetSettingsDlg::~CSheetSettingsDlg() = default;

// Null for an id without a button. The callers use the result unchecked, so each id they pass must
// be among those the constructor creates.
QRadioButton* CSheetSettingsDlg::Button(int id) const
{
    for (QRadioButton* b : m_buttons)
        if (b->property("controlId").toInt() == id)
            return b;
    return nullptr;
}

int CSheetSettingsDlg::DoModal()
{
    // Set in advance because Escape and the window's close button end the dialog without passing
    // through EndWith.
    m_result = IDCANCEL;
    exec();
    return m_result;
}

void CSheetSettingsDlg::EndWith(int code)
{
    // OK and Back both end in accept(), so only this value tells them apart.
    m_result = code;
    if (code == IDCANCEL)
        reject();
    else
        accept();
}

// Rebuilds the list for one type: [name] first, with an empty value, then the document's fields
// for that type, and the extra fields for subjects only. The old selection is lost, so callers
// select a field afterwards.
void CSheetSettingsDlg::FillFields(int level, int type)
{
    CMenuList* list = m_levels[level].field;
    list->ResetContent();
    list->AddItem(Variant(QString()), LoadString(1361));
    const CDetailsFields& fields = type == CObjectsSort::Subject ? m_subjectFields : m_folderFields;
    if (type == CObjectsSort::Subject || type == CObjectsSort::Folder)
        for (int i = 0; i < fields.GetCount(); ++i)
            list->AddItem(Variant(fields.GetAt(i).name), fields.GetAt(i).name);
    if (type == CObjectsSort::Subject)
        for (const auto& extra : kSettingsExtraFields)
            list->AddItem(Variant(QString::fromLatin1(extra.token)), LoadString(extra.label));
}

void CSheetSettingsDlg::SelectField(int level, const QString& field)
{
    CMenuList* list = m_levels[level].field;
    if (field.isEmpty()) {
        list->SetValue(Variant(QString()));
        return;
    }
    // Details field names match without regard to case; the extra fields' tokens match exactly.
    const auto isToken = [](const QString& value) {
        for (const auto& extra : kSettingsExtraFields)
            if (value == QLatin1String(extra.token))
                return true;
        return false;
    };
    // The first pass looks at details fields and the second at tokens, so a details field wins. A
    // stored "weight" finds the item "Weight", but "{SORT}" does not find the token "{sort}".
    for (const bool tokens : {false, true})
        for (const VariantLabel& item : list->Items()) {
            if (item.value.vt != VT_BSTR)
                continue;
            const QString value = BstrToQString(item.value.bstrVal);
            // The empty [name] entry was dealt with above and must not take part in the search.
            if (value.isEmpty() || isToken(value) != tokens)
                continue;
            if (tokens ? value == field : value.compare(field, Qt::CaseInsensitive) == 0) {
                // The item's own value is selected, as its spelling may differ in case from the
                // stored field.
                list->SetValue(item.value);
                return;
            }
        }
    // A field the list does not hold is shown as [name].
    list->SetValue(Variant(QString()));
}

// The type has its own flag because a level set to none can still be given a type, while its field
// and direction have no meaning yet.
void CSheetSettingsDlg::SetLevelEnabled(int level, bool type, bool rest)
{
    m_levels[level].type->setEnabled(type);
    m_levels[level].field->setEnabled(rest);
    m_levels[level].ascending->setEnabled(rest);
    m_levels[level].descending->setEnabled(rest);
}

// Works from the first level down and stops at the first one on which the records differ, since a
// later key has meaning only under the same earlier keys.
void CSheetSettingsDlg::ShowRecords()
{
    bool determined = !m_records.empty();
    // Starts at 1 so that the first level is treated as if a sorted level came before it.
    int previousType = 1;
    for (int i = 0; i < Levels; ++i) {
        Level& level = m_levels[i];
        const auto key = [i](const CSheetSettings& r) { return r.keys[size_t(i)]; };
        int type = -1;
        if (determined && AllAgree(m_records, [&](const CSheetSettings& r) { return key(r).type; })) {
            type = key(m_records[0]).type;
            level.type->SetIntValue(type);
        } else {
            determined = false;
        }
        if (!determined) {
            // This level and every later one stay undetermined.
            for (int j = i; j < Levels; ++j) {
                m_levels[j].type->SetValue(Variant());
                m_levels[j].field->ResetContent();
                UncheckAll({m_levels[j].ascending, m_levels[j].descending});
                SetLevelEnabled(j, j == i && previousType >= 1, false);
            }
            break;
        }
        const bool typeEnabled = i == 0 || previousType >= 1;
        if (type > 0) {
            FillFields(i, type);
            bool levelDetermined = true;
            // A difference in field or direction still leaves the type shown; only the control
            // concerned stays unset.
            if (AllAgree(m_records, [&](const CSheetSettings& r) { return key(r).field; }))
                SelectField(i, key(m_records[0]).field);
            else
                levelDetermined = false;
            if (AllAgree(m_records, [&](const CSheetSettings& r) { return key(r).ascending; })) {
                level.ascending->setChecked(key(m_records[0]).ascending);
                level.descending->setChecked(!key(m_records[0]).ascending);
            } else {
                UncheckAll({level.ascending, level.descending});
                levelDetermined = false;
            }
            SetLevelEnabled(i, typeEnabled, true);
            if (!levelDetermined) {
                // The later levels are blank rather than none, so Apply passes over them and each
                // record keeps its own keys.
                for (int j = i + 1; j < Levels; ++j) {
                    m_levels[j].type->SetValue(Variant());
                    m_levels[j].field->ResetContent();
                    UncheckAll({m_levels[j].ascending, m_levels[j].descending});
                    SetLevelEnabled(j, false, false);
                }
                break;
            }
        } else {
            level.field->ResetContent();
            UncheckAll({level.ascending, level.descending});
            // With no sort here, previousType becomes 0 and the type list of the next level is
            // disabled.
            SetLevelEnabled(i, typeEnabled, false);
        }
        previousType = type;
    }
    // Checks the button paired with the common value, or clears them all when the records differ,
    // which Apply takes as no choice.
    const auto showChoice = [&](auto value, std::initializer_list<std::pair<int, int>> buttons) {
        if (!m_records.empty() && AllAgree(m_records, value)) {
            const int v = int(value(m_records[0]));
            for (const auto& b : buttons)
                if (b.first == v)
                    Button(b.second)->setChecked(true);
        } else {
            for (const auto& b : buttons)
                UncheckAll({Button(b.second)});
        }
    };
    showChoice([](const CSheetSettings& r) { return r.UnmatchedWhat; }, {{0, IDC_INCLUDE}, {1, IDC_IGNORE}});
    showChoice([](const CSheetSettings& r) { return r.WhatImages; },
               {{0, IDC_MAIN_IMAGE}, {1, IDC_ALL_IMAGES}, {2, IDC_POSED_IMAGES}});
    // The stored numbers do not follow the order on screen: subject is 1 and folder is 2, though
    // Folder comes first in the box.
    showChoice([](const CSheetSettings& r) { return r.PageBreak; },
               {{0, IDC_NO_BREAK}, {1, IDC_BREAK_SUBJECT}, {2, IDC_BREAK_FOLDER}});
    // The two flags are folded into the two boxes before comparing. Records holding false/true and
    // false/false both mean no filter, so they agree and both boxes are shown unchecked.
    const auto filtersFor = [](const CSheetSettings& r) { return r.FilterOrdered && r.FilterOrderedValue; };
    const auto filtersAgainst = [](const CSheetSettings& r) { return r.FilterOrdered && !r.FilterOrderedValue; };
    if (!m_records.empty() && AllAgree(m_records, filtersFor) && AllAgree(m_records, filtersAgainst)) {
        m_ordered->setCheckState(filtersFor(m_records[0]) ? Qt::Checked : Qt::Unchecked);
        m_notOrdered->setCheckState(filtersAgainst(m_records[0]) ? Qt::Checked : Qt::Unchecked);
    } else {
        m_ordered->setCheckState(Qt::PartiallyChecked);
        m_notOrdered->setCheckState(Qt::PartiallyChecked);
    }
    if (!m_records.empty() && AllAgree(m_records, [](const CSheetSettings& r) { return r.FilterOrder; })) {
        const QString& order = m_records[0].FilterOrder;
        // A single tab marks the default order set, and the name box then stays empty.
        if (order == QStringLiteral("\t")) {
            m_defaultSet->setCheckState(Qt::Checked);
        } else {
            m_defaultSet->setCheckState(Qt::Unchecked);
            // Set as text rather than picked from the list, so a name that is not among the
            // document's sets is shown too.
            m_orderSet->setEditText(order);
        }
    } else {
        m_defaultSet->setCheckState(Qt::PartiallyChecked);
    }
}

// Runs when the user picks a type for level i. None clears this level and all later ones; a
// sorting type refills the field list and opens the next level.
void CSheetSettingsDlg::OnTypeChanged(int i)
{
    Level& level = m_levels[i];
    // A list without a selection counts as none.
    const int type = level.type->HasSelection() ? level.type->GetIntValue() : -1;
    if (type <= 0) {
        level.field->ResetContent();
        UncheckAll({level.ascending, level.descending});
        SetLevelEnabled(i, level.type->isEnabled(), false);
        for (int j = i + 1; j < Levels; ++j) {
            // Here the later levels get a definite 0, unlike the blank ones in ShowRecords, so
            // Apply clears those keys in every record.
            m_levels[j].type->SetIntValue(0);
            m_levels[j].field->ResetContent();
            UncheckAll({m_levels[j].ascending, m_levels[j].descending});
            SetLevelEnabled(j, false, false);
        }
    } else {
        FillFields(i, type);
        // Subject and folder fields differ, so the earlier field is not carried over and the level
        // starts at [name].
        SelectField(i, QString());
        // A direction already chosen survives a change from subject to folder; ascending is filled
        // in only when neither is set.
        if (!level.ascending->isChecked() && !level.descending->isChecked())
            level.ascending->setChecked(true);
        SetLevelEnabled(i, level.type->isEnabled(), true);
        // Only the type list opens; the next level's field and direction wait until it has a type
        // itself.
        if (i + 1 < Levels)
            m_levels[i + 1].type->setEnabled(true);
    }
    UpdateEnabling();
}

void CSheetSettingsDlg::OnOrderedClicked(QCheckBox* clicked)
{
    // The click has already moved the state on; what counts is the state before it.
    const Qt::CheckState now = clicked->checkState();
    // A tristate box steps from unchecked to partial to checked and back to unchecked, so
    // unchecked now means checked before. A click on an unchecked box gives partial, which the
    // next line turns into checked.
    const bool wasChecked = now == Qt::Unchecked;
    clicked->setCheckState(wasChecked ? Qt::Unchecked : Qt::Checked);
    QCheckBox* other = clicked == m_ordered ? m_notOrdered : m_ordered;
    // At most one of the two boxes is checked, and with both unchecked there is no filter.
    other->setCheckState(Qt::Unchecked);
    UpdateEnabling();
}

void CSheetSettingsDlg::UpdateEnabling()
{
    const bool folderFirst = m_levels[0].type->HasSelection() && m_levels[0].type->GetIntValue() == CObjectsSort::Folder;
    QRadioButton* folderBreak = Button(IDC_BREAK_FOLDER);
    folderBreak->setEnabled(folderFirst);
    // A folder break needs the folder as first sort level. If the level changes while that break
    // is chosen, its button stays checked but disabled, and OK and saving wait until another break
    // is picked.
    const bool ok = folderFirst || !folderBreak->isChecked();
    m_ok->setEnabled(ok);
    m_saveDefault->setEnabled(ok);
    const bool filtering = m_ordered->checkState() == Qt::Checked || m_notOrdered->checkState() == Qt::Checked;
    m_orderSetLabel->setEnabled(filtering);
    m_defaultSet->setEnabled(filtering);
    // The name can be edited only when the default set is plainly unchecked; the partial state
    // keeps the box disabled as well.
    m_orderSet->setEnabled(filtering && m_defaultSet->checkState() == Qt::Unchecked);
}

// Copies into the record only what the controls state definitely. Anything undetermined is passed
// over, which lets one dialog edit several differing records without levelling them.
void CSheetSettingsDlg::Apply(CSheetSettings& record) const
{
    for (int i = 0; i < Levels; ++i) {
        const Level& level = m_levels[i];
        // An undetermined level is skipped whole: type, field and direction all stay as the record
        // has them.
        if (!level.type->HasSelection())
            continue;
        CObjectsSort::Key& key = record.keys[size_t(i)];
        const int type = level.type->GetIntValue();
        if (type > 0) {
            key.type = type;
            // The type may be common to the records while field or direction differ, so each is
            // written only if it has a value.
            if (level.field->HasSelection()) {
                const Variant value = level.field->GetValue();
                key.field = value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString();
            }
            if (level.ascending->isChecked() || level.descending->isChecked())
                key.ascending = level.ascending->isChecked();
        } else {
            // None resets the whole key, so no old field or direction remains behind an unused
            // level.
            key.type = 0;
            key.field.clear();
            key.ascending = true;
        }
    }
    // Both tests fail when the records differed and no button was picked; the record then keeps
    // its value. The next two choices work the same way.
    if (Button(IDC_INCLUDE)->isChecked())
        record.UnmatchedWhat = 0;
    else if (Button(IDC_IGNORE)->isChecked())
        record.UnmatchedWhat = 1;
    if (Button(IDC_MAIN_IMAGE)->isChecked())
        record.WhatImages = 0;
    else if (Button(IDC_ALL_IMAGES)->isChecked())
        record.WhatImages = 1;
    else if (Button(IDC_POSED_IMAGES)->isChecked())
        record.WhatImages = 2;
    if (Button(IDC_NO_BREAK)->isChecked())
        record.PageBreak = 0;
    else if (Button(IDC_BREAK_FOLDER)->isChecked())
        record.PageBreak = 2;
    else if (Button(IDC_BREAK_SUBJECT)->isChecked())
        record.PageBreak = 1;
    const Qt::CheckState ordered = m_ordered->checkState(), notOrdered = m_notOrdered->checkState();
    if (ordered == Qt::Checked) {
        record.FilterOrdered = true;
        record.FilterOrderedValue = true;
    } else if (notOrdered == Qt::Checked) {
        // A filter needs both flags: the first turns it on, the second tells ordered (true) from
        // not ordered (false).
        record.FilterOrdered = true;
        record.FilterOrderedValue = false;
    } else if (ordered == Qt::Unchecked && notOrdered == Qt::Unchecked) {
        record.FilterOrdered = false;
        record.FilterOrderedValue = false;
    }
    // This is written whether or not a filter is on, so a set name stays in the record while the
    // filter is off.
    if (m_defaultSet->checkState() == Qt::Checked)
        record.FilterOrder = QStringLiteral("\t");
    else if (m_defaultSet->checkState() == Qt::Unchecked)
        record.FilterOrder = m_orderSet->currentText();
}

void CSheetSettingsDlg::OnOK()
{
    for (CSheetSettings& record : m_records)
        Apply(record);
    EndWith(IDOK);
}

void CSheetSettingsDlg::OnBack()
{
    // Back stores the choices just as OK does, so they are kept when the wizard goes to the
    // previous step; Cancel writes nothing.
    for (CSheetSettings& record : m_records)
        Apply(record);
    EndWith(IDC_BACK);
}

void CSheetSettingsDlg::OnSaveDefault()
{
    // Starts from a fresh record, so an undetermined control saves that record's initial value and
    // not one taken from the edited records. The dialog stays open and m_records is not changed.
    CSheetSettings defaults;
    Apply(defaults);
    GetSheetDefaults().Settings = defaults;
}
