// The lab, name and ID, grouping, school-field and paths pages of the export wizard.
#include "exchange/export/exportwizardpages.h"

#include "core/filenameparts.h"
#include "core/shellhelpers.h"
#include "document/thedocument.h"
#include "exchange/export/exportoptions.h"
#include "model/detailsfields.h"
#include "platform/ui/stringtable.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Collects what the export needs beyond its type: lab details, name and ID fields, grouping,
// school fields and the output path. Each page fills its controls once in OnInitDialog and sets
// the wizard's buttons whenever it becomes active or a choice changes, so that Next stays off
// while a required field is missing. Field lists carry each field's id and kind as item data, and
// the helpers here fill and read them. Most pages store their values when left in either
// direction; the name page does so on Next and the paths page on Finish. Lasting defaults go to
// CExportOptions, choices for this export to the CExport.
const StringTableRegistration kExportPagesStrings{
    {1366, "[folder]"},
    {1825, "Browse for export path"},
};

// Qt::UserRole holds the row's field id, so the kind takes the next role.
constexpr int kFieldKindRole = Qt::UserRole + 1;

// The kind tells where the field belongs: 2 for a subject field, 1 for a folder row. Zero is kept
// for "no row" in OnKillActive, so don't use it here.
void AddExportFieldRow(QListWidget* list, const QString& text, const QString& value, int kind, bool italic = false)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, value);
    item->setData(kFieldKindRole, kind);
    if (italic) {
        QFont font = item->font();
        font.setItalic(true);
        item->setFont(font);
    }
}

// Clears the list first, so the subject fields come at the top and other rows can be added after
// them.
void FillExportFieldList(QListWidget* list, const CDetailsFields& fields)
{
    list->clear();
    for (int i = 0; i < fields.GetCount(); ++i)
        AddExportFieldRow(list, fields.GetAt(i).name, fields.GetAt(i).id.Text(), 2);
}

// An empty id matches nothing, and an unknown one leaves the selection as it was.
void SelectExportFieldById(QListWidget* list, const QString& id)
{
    for (int i = 0; i < list->count(); ++i) {
        if (!id.isEmpty() && list->item(i)->data(Qt::UserRole).toString() == id) {
            list->setCurrentRow(i);
            // The row is selected as well as made current, because SelectedExportFieldRow looks at
            // the selection.
            list->item(i)->setSelected(true);
            return;
        }
    }
}

// Empty when no row is selected, so callers need no test of their own.
QString SelectedExportFieldId(const QListWidget* list)
{
    const int row = SelectedExportFieldRow(list);
    return row < 0 ? QString() : list->item(row)->data(Qt::UserRole).toString();
}

QRadioButton* PageRadio(const QString& text, int id, QWidget* parent)
{
    auto* radio = new QRadioButton(text, parent);
    radio->setProperty("controlId", id);
    return radio;
}

QCheckBox* PageBox(const QString& text, int id, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setProperty("controlId", id);
    return box;
}

QLineEdit* PageEdit(int id, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setProperty("controlId", id);
    return edit;
}

} // namespace

QListWidget* MakeExportFieldList(int id, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setProperty("controlId", id);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return list;
}

// Goes by the selection and not by the current row, since a list can have a current row that isn't
// selected. The lists allow a single selection, so the first hit is the one.
int SelectedExportFieldRow(const QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected())
            return i;
    }
    return -1;
}

// Lab and contact details.

CExportLabInfoPpg::CExportLabInfoPpg()
    : PAGE(713, QStringLiteral("Lab and contact information"),
           QStringLiteral("Enter the lab and contact details to be included in the export"))
{
    // The order is shared with the two value arrays below: index 0 is the lab name and 5 the
    // comment. A new row must be added at the same place in all three.
    static const struct {
        int id;
        const char* label;
    } rows[6] = {{3453, "&Lab name"},       {3454, "Lab &location"},         {3455, "Contact &name"},
                 {3456, "Contact &e-mail address"}, {3457, "Contact &phone number"}, {3458, "&Comment"}};
    auto* form = new QFormLayout(this);
    for (int i = 0; i < 6; ++i) {
        m_edits[i] = PageEdit(rows[i].id, this);
        form->addRow(QString::fromLatin1(rows[i].label), m_edits[i]);
    }
}

// Runs once, so text typed here survives a visit to other pages.
void CExportLabInfoPpg::OnInitDialog()
{
    const QString* values[6] = {&CExportOptions::LabName,         &CExportOptions::LabLocation,
                                &CExportOptions::LabContactName,  &CExportOptions::LabContactEmail,
                                &CExportOptions::LabContactPhone, &CExportOptions::LabComment};
    for (int i = 0; i < 6; ++i)
        m_edits[i]->setText(*values[i]);
}

void CExportLabInfoPpg::OnSetActive()
{
    Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
}

// Runs on Back as well as Next, so the text is kept either way. Cancel doesn't come through here,
// and text typed since the page was last entered is then dropped.
void CExportLabInfoPpg::OnKillActive()
{
    QString* values[6] = {&CExportOptions::LabName,         &CExportOptions::LabLocation,
                          &CExportOptions::LabContactName,  &CExportOptions::LabContactEmail,
                          &CExportOptions::LabContactPhone, &CExportOptions::LabComment};
    for (int i = 0; i < 6; ++i)
        *values[i] = m_edits[i]->text();
}

// Name and ID fields.

CExportNameIDPpg::CExportNameIDPpg(bool offerBack, std::function<unsigned char(int)> hasIdQuery, int queryArgument)
    : PAGE(704, QStringLiteral("Name and ID Fields"), QStringLiteral("Confirm/select the name and ID fields")),
      m_offerBack(offerBack), m_hasIdQuery(std::move(hasIdQuery)), m_queryArgument(queryArgument)
{
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Names are made up of:"), this), 0, 0, 1, 2);
    m_two = PageRadio(QStringLiteral("&two fields"), 3430, this);
    m_one = PageRadio(QStringLiteral("&one field"), 3431, this);
    auto* group = new QButtonGroup(this);
    group->addButton(m_two, 0);
    group->addButton(m_one, 1);
    grid->addWidget(m_two, 1, 0);
    grid->addWidget(m_one, 1, 1);
    // Holds both captions, split at the "|" in OnInitDialog; UpdateState then shows the one that
    // fits.
    m_lastLabel = new QLabel(QStringLiteral("&Last name field|&Whole name field"), this);
    m_lastLabel->setProperty("controlId", 3434);
    m_firstLabel = new QLabel(QStringLiteral("&First name field"), this);
    m_firstLabel->setProperty("controlId", 3435);
    m_last = MakeExportFieldList(3432, this);
    m_first = MakeExportFieldList(3433, this);
    // A label's "&" marks its key only with a buddy; without one it would show as it is.
    m_lastLabel->setBuddy(m_last);
    m_firstLabel->setBuddy(m_first);
    grid->addWidget(m_lastLabel, 2, 0);
    grid->addWidget(m_firstLabel, 2, 1);
    grid->addWidget(m_last, 3, 0);
    grid->addWidget(m_first, 3, 1);
    m_hasIdBox = PageBox(QStringLiteral("&Subjects have an ID"), 3436, this);
    m_idLabel = new QLabel(QStringLiteral("&ID field"), this);
    m_idLabel->setProperty("controlId", 3437);
    m_id = MakeExportFieldList(3438, this);
    grid->addWidget(m_hasIdBox, 4, 0, 1, 2);
    m_idLabel->setBuddy(m_id);
    grid->addWidget(m_idLabel, 5, 0);
    grid->addWidget(m_id, 6, 0, 1, 2);
    // idClicked is sent for clicks by the user, not for setChecked, so code that sets the radios
    // must call UpdateState itself.
    connect(group, &QButtonGroup::idClicked, this, [this] {
        UpdateState();
        SetButtons();
    });
    connect(m_hasIdBox, &QCheckBox::clicked, this, [this] {
        UpdateState();
        SetButtons();
    });
    // Each selection can decide whether Next is allowed, so all three lists ask again.
    for (QListWidget* list : {m_last, m_first, m_id})
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { SetButtons(); });
}

// Proposes fields from the special roles of the document's subject fields. The captions are split
// first because UpdateState, called at the end, replaces the label's text with one of them.
void CExportNameIDPpg::OnInitDialog()
{
    const QStringList captions = m_lastLabel->text().split(QLatin1Char('|'));
    m_captions[0] = captions.value(0);
    m_captions[1] = captions.value(1);
    const CDetailsFields fields = Sheet()->Document()->GetItemDetailFields();
    for (QListWidget* list : {m_last, m_first, m_id})
        FillExportFieldList(list, fields);
    // The role is tested before it is fetched; a document without such a field gives an empty id,
    // which selects nothing.
    auto roleId = [&fields](int role) { return fields.ContainsSpecial(role) ? fields.GetBySpecial(role).id.Text() : QString(); };
    const QString last = roleId(DSR_LAST_NAME), first = roleId(DSR_FIRST_NAME), whole = roleId(DSR_WHOLE_NAME);
    // One field is proposed only when there is a whole name and neither a last nor a first name. A
    // document with a last name and a whole name gets two fields, with the first name left for the
    // user to pick.
    if (last.isEmpty() && first.isEmpty() && !whole.isEmpty()) {
        m_one->setChecked(true);
        SelectExportFieldById(m_last, whole);
    } else {
        m_two->setChecked(true);
        SelectExportFieldById(m_last, last);
        SelectExportFieldById(m_first, first);
    }
    const QString id = roleId(DSR_UNIQUE);
    SelectExportFieldById(m_id, id);
    // The box starts checked only when the document has a unique field to offer.
    m_hasIdBox->setChecked(!id.isEmpty());
    // With a query given, its answer decides instead of the user. The hidden box still holds the
    // state that the other methods read.
    if (m_hasIdQuery)
        m_hasIdBox->hide();
    UpdateState();
    SetButtons();
}

// The query is put again on each visit, so an answer that has changed since the last one is
// followed.
void CExportNameIDPpg::OnSetActive()
{
    if (m_hasIdQuery) {
        m_hasIdBox->setChecked(m_hasIdQuery(m_queryArgument) != 0);
        // setChecked sends no click, so the ID list must be brought in line by hand.
        UpdateState();
    }
    SetButtons();
}

// The last name list doubles as the whole name list: with one field its caption changes and the
// first name list is disabled, its selection kept.
void CExportNameIDPpg::UpdateState()
{
    const bool two = m_two->isChecked();
    m_firstLabel->setEnabled(two);
    m_first->setEnabled(two);
    m_lastLabel->setText(two ? m_captions[0] : m_captions[1]);
    m_idLabel->setEnabled(m_hasIdBox->isChecked());
    m_id->setEnabled(m_hasIdBox->isChecked());
}

// Needs a last or whole name field, with two fields also a different first name field, and an ID
// field if the box is checked. Last name in row 2 with first name in row 2 is refused; with one
// field the first name list isn't looked at.
bool CExportNameIDPpg::CanGoOn() const
{
    const int last = SelectedExportFieldRow(m_last);
    if (last < 0)
        return false;
    if (m_two->isChecked()) {
        const int first = SelectedExportFieldRow(m_first);
        if (first < 0 || first == last)
            return false;
    }
    return !m_hasIdBox->isChecked() || SelectedExportFieldRow(m_id) >= 0;
}

// Back depends on what the creator of the page asked for, Next on the selections.
void CExportNameIDPpg::SetButtons()
{
    Sheet()->SetWizardButtons((m_offerBack ? PSWIZB_BACK : 0) | (CanGoOn() ? PSWIZB_NEXT : 0));
}

int CExportNameIDPpg::OnWizardNext()
{
    // PressNext already stops when Next is disabled; this covers a direct call. The -1 keeps the
    // wizard on this page.
    if (!CanGoOn()) {
        QApplication::beep();
        return -1;
    }
    CExport* run = Sheet()->Export();
    if (m_one->isChecked())
        run->SetWholeNameField(SelectedExportFieldId(m_last));
    else
        run->SetNameFields(SelectedExportFieldId(m_last), SelectedExportFieldId(m_first));
    // Without an ID the run's field is cleared, so one stored on an earlier pass through this page
    // doesn't linger.
    if (m_hasIdBox->isChecked())
        run->SetIdField(SelectedExportFieldId(m_id));
    else
        run->ClearIdField();
    return Sheet()->NextUsedPage();
}

// Grouping.

CExportGroupingPpg::CExportGroupingPpg()
    : PAGE(745, QStringLiteral("Export grouping (grade)"), QStringLiteral("Select the subject grouping (grade)"))
{
    auto* layout = new QVBoxLayout(this);
    m_byFolder = PageRadio(QStringLiteral("Use subject's home &folder"), 3659, this);
    m_byField = PageRadio(QStringLiteral("Use &subject field"), 3660, this);
    auto* group = new QButtonGroup(this);
    group->addButton(m_byFolder, 0);
    group->addButton(m_byField, 1);
    m_fields = MakeExportFieldList(3440, this);
    layout->addWidget(m_byFolder);
    layout->addWidget(m_byField);
    layout->addWidget(m_fields);
    // Handles clicks by the user; OnInitDialog sets the same state itself after checking a radio.
    connect(group, &QButtonGroup::idClicked, this, [this] {
        m_fields->setEnabled(m_byField->isChecked());
        SetButtons();
    });
    connect(m_fields, &QListWidget::itemSelectionChanged, this, [this] { SetButtons(); });
}

// Starts from what the run already holds, not from CExportOptions.
void CExportGroupingPpg::OnInitDialog()
{
    CExport* run = Sheet()->Export();
    FillExportFieldList(m_fields, Sheet()->Document()->GetItemDetailFields());
    // The field is selected even when grouping goes by folder, so switching to the field shows the
    // earlier choice.
    SelectExportFieldById(m_fields, run->GroupingField);
    (run->GroupByField ? m_byField : m_byFolder)->setChecked(true);
    m_fields->setEnabled(m_byField->isChecked());
    SetButtons();
}

void CExportGroupingPpg::OnSetActive()
{
    SetButtons();
}

// Next is withheld only when grouping by field with no field selected; Back stays available.
void CExportGroupingPpg::SetButtons()
{
    const bool stuck = m_byField->isChecked() && SelectedExportFieldRow(m_fields) < 0;
    Sheet()->SetWizardButtons(stuck ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT);
}

// The field is stored even when grouping by folder. With no row selected, the run keeps the
// grouping field it had.
void CExportGroupingPpg::OnKillActive()
{
    CExport* run = Sheet()->Export();
    run->SetGroupByField(m_byField->isChecked());
    if (SelectedExportFieldRow(m_fields) >= 0)
        run->SetGroupingField(SelectedExportFieldId(m_fields));
}

// School fields.

CExportSchoolFieldsPpgBase::CExportSchoolFieldsPpgBase(int templateId, const Slot (&slotList)[3])
    : PAGE(templateId, QStringLiteral("Exported School Fields"), QStringLiteral("Identify any school fields and set school name"))
{
    // Builds three columns from the slots a derived page passes: a check box above its field list.
    // Control numbers, captions and folder rows come from the slot.
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 3; ++i) {
        // The slot is copied because the derived pages pass a braced list that lives only during
        // the call, while OnInitDialog needs folderRows later.
        m_slots[i] = slotList[i];
        m_use[i] = PageBox(QString::fromLatin1(slotList[i].caption), slotList[i].checkId, this);
        m_lists[i] = MakeExportFieldList(slotList[i].listId, this);
        grid->addWidget(m_use[i], 0, i);
        grid->addWidget(m_lists[i], 1, i);
        // The index is captured by value; the loop variable is gone by the time of a click.
        connect(m_use[i], &QCheckBox::clicked, this, [this, i] {
            m_lists[i]->setEnabled(m_use[i]->isChecked());
            SetButtons();
        });
        connect(m_lists[i], &QListWidget::itemSelectionChanged, this, [this] { SetButtons(); });
    }
    grid->addWidget(new QLabel(QStringLiteral("School name:"), this), 2, 0);
    m_schoolName = PageEdit(3467, this);
    grid->addWidget(m_schoolName, 2, 1, 1, 2);
}

// Fills each list with the subject fields, then the folder rows where the slot allows them, and
// applies the remembered option. It calls the virtual Option, which is why this can't be done in
// the base constructor.
void CExportSchoolFieldsPpgBase::OnInitDialog()
{
    CTheDocument& doc = *Sheet()->Document();
    const CDetailsFields subjectFields = doc.GetItemDetailFields();
    const CDetailsFields folderFields = doc.GetFolderDetailFields();
    for (int i = 0; i < 3; ++i) {
        QListWidget* list = m_lists[i];
        FillExportFieldList(list, subjectFields);
        if (m_slots[i].folderRows) {
            // This row stands for the folder itself and not for one of its fields, so its value is
            // a fixed word where the others have an id. Folder rows are shown in italics to tell
            // them from subject fields.
            AddExportFieldRow(list, LoadString(1366), QStringLiteral("{folder}"), 1, true);
            for (int f = 0; f < folderFields.GetCount(); ++f)
                AddExportFieldRow(list, folderFields.GetAt(f).name, folderFields.GetAt(f).id.Text(), 1, true);
        }
        // The option remembers the field's shown name, so it is matched by text, ignoring case.
        // The first hit wins: if a subject field and a folder field are both called "Teacher", the
        // subject field is taken because it was added first.
        const CSchoolFieldOption& option = Option(i);
        for (int r = 0; r < list->count(); ++r) {
            if (!option.Name.isEmpty() && list->item(r)->text().compare(option.Name, Qt::CaseInsensitive) == 0) {
                list->setCurrentRow(r);
                list->item(r)->setSelected(true);
                break;
            }
        }
        // An option that is on but whose field isn't in this document leaves the box checked with
        // no row, and Next stays off until the user picks a field or clears the box.
        m_use[i]->setChecked(option.On);
        list->setEnabled(option.On);
    }
    // An untitled document has no name worth proposing, so the edit starts empty.
    m_schoolName->setText(doc.IsUntitled() ? QString() : doc.GetTitle());
    SetButtons();
}

void CExportSchoolFieldsPpgBase::OnSetActive()
{
    // Both pages edit one school name: once the other page has been shown (and so left, which
    // stored its name, emptied or not), its name is the one shown here.
    for (int i = 0; i < Sheet()->GetPageCount(); ++i) {
        // PAGE declares no Q_OBJECT, so a dynamic_cast is used; it answers null for the wizard's
        // other kinds of page.
        auto* other = dynamic_cast<CExportSchoolFieldsPpgBase*>(Sheet()->GetPage(i));
        if (other && other != this && other->IsInitialised()) {
            m_schoolName->setText(Sheet()->Export()->SchoolName);
            break;
        }
    }
    SetButtons();
}

// A checked box without a selected row holds back Next. Unchecked columns don't count, whatever
// their list shows.
void CExportSchoolFieldsPpgBase::SetButtons()
{
    bool stuck = false;
    for (int i = 0; i < 3; ++i)
        stuck = stuck || (m_use[i]->isChecked() && SelectedExportFieldRow(m_lists[i]) < 0);
    Sheet()->SetWizardButtons(stuck ? PSWIZB_BACK : PSWIZB_BACK | PSWIZB_NEXT);
}

// Reads each column into plain values and leaves it to StoreField to pick the matching option and
// run field. A column with no row passes kind 0 and empty texts.
void CExportSchoolFieldsPpgBase::OnKillActive()
{
    for (int i = 0; i < 3; ++i) {
        const int row = SelectedExportFieldRow(m_lists[i]);
        const int kind = row < 0 ? 0 : m_lists[i]->item(row)->data(kFieldKindRole).toInt();
        const QString value = row < 0 ? QString() : m_lists[i]->item(row)->data(Qt::UserRole).toString();
        const QString text = row < 0 ? QString() : m_lists[i]->item(row)->text();
        StoreField(i, m_use[i]->isChecked(), kind, value, text);
    }
    // The name goes to the run on every leave, where the other school page reads it in
    // OnSetActive.
    Sheet()->Export()->SetSchoolName(m_schoolName->text());
}

namespace {

using SchoolOptionSetter = void (*)(bool, const QString*);
using SchoolFieldSetter = void (CExport::*)(int, const QString&);
using SchoolFieldClearer = void (CExport::*)();

// Stores one column twice: the option gets the state and shown name, by which OnInitDialog finds
// the field again, and the run gets the kind and id. On with kind 2 and an id sets the run's
// field; off, or on with no row (kind 0), clears it, so a field from an earlier visit doesn't
// stay. The member pointers let six fields share this rule.
void StoreSchoolField(CExport* run, SchoolOptionSetter option, SchoolFieldSetter set, SchoolFieldClearer clear, bool on,
                      int kind, const QString& value, const QString& text)
{
    option(on, &text);
    if (on && kind != 0 && !value.isEmpty())
        (run->*set)(kind, value);
    else
        (run->*clear)();
}

} // namespace

// The last value of each slot allows folder rows; all three columns here have them.
CExportSchoolFieldsPpg::CExportSchoolFieldsPpg()
    : CExportSchoolFieldsPpgBase(714, {{3458, "&Home room", 3459, true}, {3460, "&Period", 3461, true}, {3462, "&Teacher Name", 3463, true}})
{
}

// The index follows the slots in the constructor: 0 home room, 1 period, 2 teacher. StoreField
// uses the same order, so the three must be changed together.
CSchoolFieldOption& CExportSchoolFieldsPpg::Option(int i)
{
    return i == 0 ? CExportOptions::HomeRoomField : i == 1 ? CExportOptions::PeriodField : CExportOptions::TeacherField;
}

// An index other than 0 or 1 is taken as the teacher; the base class passes 0 to 2.
void CExportSchoolFieldsPpg::StoreField(int i, bool on, int kind, const QString& value, const QString& text)
{
    CExport* run = Sheet()->Export();
    if (i == 0)
        StoreSchoolField(run, &CExportOptions::SetHomeRoomField, &CExport::SetHomeRoomField, &CExport::ClearHomeRoomField, on,
                         kind, value, text);
    else if (i == 1)
        StoreSchoolField(run, &CExportOptions::SetPeriodField, &CExport::SetPeriodField, &CExport::ClearPeriodField, on, kind,
                         value, text);
    else
        StoreSchoolField(run, &CExportOptions::SetTeacherField, &CExport::SetTeacherField, &CExport::ClearTeacherField, on,
                         kind, value, text);
}

// The title column takes subject fields only, so its last slot value is false.
CExportSchoolFields2Ppg::CExportSchoolFields2Ppg()
    : CExportSchoolFieldsPpgBase(842, {{4246, "&Track", 4247, true}, {4248, "&Department", 4249, true}, {4250, "T&itle", 4251, false}})
{
}

// Same pairing by index as on the first school page: 0 track, 1 department, 2 title.
CSchoolFieldOption& CExportSchoolFields2Ppg::Option(int i)
{
    return i == 0 ? CExportOptions::TrackField : i == 1 ? CExportOptions::DepartmentField : CExportOptions::TitleField;
}

// Must keep to the order of Option above, or a column would be read from one option and stored in
// another.
void CExportSchoolFields2Ppg::StoreField(int i, bool on, int kind, const QString& value, const QString& text)
{
    CExport* run = Sheet()->Export();
    if (i == 0)
        StoreSchoolField(run, &CExportOptions::SetTrackField, &CExport::SetTrackField, &CExport::ClearTrackField, on, kind,
                         value, text);
    else if (i == 1)
        StoreSchoolField(run, &CExportOptions::SetDepartmentField, &CExport::SetDepartmentField,
                         &CExport::ClearDepartmentField, on, kind, value, text);
    else
        StoreSchoolField(run, &CExportOptions::SetTitleField, &CExport::SetTitleField, &CExport::ClearTitleField, on, kind,
                         value, text);
}

// Paths.

CExportPathsPpg::CExportPathsPpg() : PAGE(712, QStringLiteral("Paths"), QStringLiteral("Set the export path"))
{
    // The path and the folder name are separate edits because they are stored apart: the path as a
    // lasting option, the folder name for this run.
    auto* grid = new QGridLayout(this);
    m_path = PageEdit(1911, this);
    m_browse = new QPushButton(QStringLiteral("&Browse"), this);
    m_browse->setProperty("controlId", 1912);
    m_folder = PageEdit(3452, this);
    auto* pathLabel = new QLabel(QStringLiteral("Export output &path"), this);
    pathLabel->setBuddy(m_path);
    auto* folderLabel = new QLabel(QStringLiteral("In a f&older called"), this);
    folderLabel->setBuddy(m_folder);
    grid->addWidget(pathLabel, 0, 0);
    grid->addWidget(m_path, 1, 0);
    grid->addWidget(m_browse, 1, 1);
    grid->addWidget(folderLabel, 2, 0);
    grid->addWidget(m_folder, 3, 0);
    connect(m_browse, &QPushButton::clicked, this,
            [this] { m_path->setText(BrowseForFolder(this, m_path->text(), LoadString(1825))); });
}

// The title is turned into a valid file name because it is proposed as the name of a folder. This
// happens once, so a name typed over it is still there after going back and forth.
void CExportPathsPpg::OnInitDialog()
{
    m_path->setText(CExportOptions::Path);
    m_folder->setText(MakeValidFileName(Sheet()->Document()->GetTitle()));
}

// This page ends the sequence: Finish takes the place of Next.
void CExportPathsPpg::OnSetActive()
{
    Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
}

// The values are stored here and not on leaving, so going Back changes neither the option nor the
// run; the edits still hold the text when the page returns.
bool CExportPathsPpg::OnWizardFinish()
{
    CExportOptions::SetPath(m_path->text());
    Sheet()->Export()->SetFolderName(m_folder->text());
    return true;
}
