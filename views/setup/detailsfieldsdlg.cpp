// The details fields dialog: a page per object kind with a grid of fields, checks for duplicate
// names and roles, and the as-tags texts of subjects, families and folders.
#include "views/setup/detailsfieldsdlg.h"

#include "core/errorreport.h"
#include "document/detailsdefaults.h"
#include "document/jobdetailssetup.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/setup/detailstagsdlg.h"
#include "views/common/listgrid.h"
#include "views/common/valuetexts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Edits four lists of detail fields, each on a page with its own grid. The sheet gives the pages
// pointers into the caller's setup; a page copies its fields into cells when it is built, and
// BuildFieldList turns the cells back into a list while checking for duplicate names and roles.
// Leaving a page runs that check into a scratch list, and OK checks the shown pages before it
// stores them. The id and scope of a field travel as item data on its name cell, which lets
// BuildFieldList match a row to its original field after a rename.
const StringTableRegistration kDetailsfieldsdlgStrings{
    {1024, "Detail Fields"},
    {1026, "File Fields"},
    {1027, "Folder Fields"},
    {1028, "Subject Fields"},
    {1029, "Family Fields"},
    {1047, "Duplicate field names are not allowed"},
    {1056, "whole name"},
    {1057, "first name"},
    {1058, "last name"},
    {1059, "middle name"},
    {1060, "birthdate"},
    {1061, "unique field"},
    {1062, "order field"},
    {1063, "password"},
    {1064, "Duplicate special fields are not allowed"},
    {1065, "email"},
    {1066, "height"},
    {1067, "sort"},
    {1360, "[none]"},
};

enum Column { NameColumn, TypeColumn, SpecialColumn, ColumnCount };

// The cell value of the type and role columns; the row data (id and scope) sits on the name cell.
constexpr int ValueRole = Qt::UserRole;
constexpr int IdRole = Qt::UserRole + 1;
constexpr int ScopeRole = Qt::UserRole + 2;

using Choices = std::vector<std::pair<int, QString>>;

// A type without a text shows as its number, so the cell is not blank.
QString TypeText(std::int32_t type)
{
    const QString text = FieldTypeText(type);
    return text.isEmpty() ? QString::number(type) : text;
}

QString RoleText(std::int32_t role)
{
    // The role texts lie in two runs of string ids, because 1064 between them is the
    // duplicate-role message. Role 1 gives 1055 + 1 = 1056, "whole name"; role 9 gives 1056 + 9 =
    // 1065, "email". A role outside both runs shows as its number.
    if (role == DSR_NONE)
        return LoadString(1360);
    if (role >= DSR_WHOLE_NAME && role <= DSR_PASSWORD)
        return LoadString(UINT(1055 + role));
    if (role >= DSR_EMAIL && role <= DSR_SORT)
        return LoadString(UINT(1056 + role));
    return QString::number(role);
}

// Real, currency and yes/no are kept when a field has them but are not offered.
Choices TypeChoices()
{
    Choices choices;
    for (std::int32_t type : {DFT_TEXT, DFT_INTEGER, DFT_DATE, DFT_GRAPHIC})
        choices.emplace_back(type, TypeText(type));
    return choices;
}

Choices RoleChoices(const std::vector<std::int32_t>& allowed)
{
    // "[none]" comes first whatever roles the page allows, so a role can be taken off a field
    // again.
    Choices choices{{DSR_NONE, RoleText(DSR_NONE)}};
    for (std::int32_t role : allowed)
        choices.emplace_back(role, RoleText(role));
    return choices;
}

// A drop-down list of choices as the cell's editor; the cell keeps the chosen value.
class ChoiceDelegate : public QStyledItemDelegate {
public:
    ChoiceDelegate(Choices choices, QObject* parent) : QStyledItemDelegate(parent), m_choices(std::move(choices)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        // The text is what the user sees; the value goes into the item's user data, where
        // setEditorData searches for it and setModelData reads it.
        for (const auto& choice : m_choices)
            combo->addItem(choice.second, choice.first);
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // findData gives -1 for a value that is not among the choices, which leaves the list
        // without a current item. setModelData then returns early, so opening and closing the
        // editor on a currency field keeps its type.
        combo->setCurrentIndex(combo->findData(index.data(ValueRole)));
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        if (combo->currentIndex() < 0)
            return;
        // Both roles have to be written: CellValue reads the number from ValueRole, while the grid
        // paints the display text.
        model->setData(index, combo->currentData(), ValueRole);
        model->setData(index, combo->currentText(), Qt::DisplayRole);
    }

private:
    Choices m_choices;
};

QTableWidgetItem* ValueItem(std::int32_t value, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setData(ValueRole, value);
    return item;
}

std::int32_t CellValue(const QTableWidget* grid, int row, int column)
{
    // A missing item reads as 0. The value is cut to its low 16 bits and sign-extended, so 65537
    // would come back as 1.
    const QTableWidgetItem* item = grid->item(row, column);
    // The cells hold 16-bit values.
    return item ? std::int32_t(std::int16_t(item->data(ValueRole).toInt())) : 0;
}

} // namespace

void CDetailsFieldsDlg::CMyPropertyPage::showEvent(QShowEvent* event)
{
    // Set once and never cleared: a page that was shown and left again still counts on OK. The
    // first page is current from the start, so it is shown as soon as the dialog opens.
    m_shown = true;
    QWidget::showEvent(event);
}

CDetailsFieldsDlg::CDetailsFieldsDlg(CDetailsSetup* setup, QWidget* parent) : QDialog(parent), m_setup(setup)
{
    setWindowTitle(LoadString(1024));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("pages"));
    // Every page's tab shows in full: the sheet is as wide as its tabs need.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    struct PageSpec {
        UINT caption;
        const char* name;
        CDetailsFields* fields;
        CDetailsTags* tags;
        std::vector<std::int32_t> roles;
    };
    // The order here is the page order that Page() and m_current index. The role lists are in the
    // order the drop-down offers them, not in numeric order. The file page has neither tags nor
    // roles, which makes it hide the tags button and the Special column.
    const PageSpec specs[] = {
        {1028, "subjectPage", &setup->itemFields, &setup->itemTags, {1, 2, 3, 4, 5, 6, 9, 11, 10, 8, 7}},
        {1029, "familyPage", &setup->familyFields, &setup->familyTags, {6, 9, 8, 11, 7}},
        {1027, "folderPage", &setup->folderFields, &setup->folderTags, {6, 11, 7}},
        {1026, "filePage", &setup->fileFields, nullptr, {}},
    };
    for (const PageSpec& spec : specs) {
        auto* page = new CDetailsFieldsPpg(spec.fields, spec.tags, spec.roles, m_tabs);
        page->setObjectName(QString::fromLatin1(spec.name));
        m_tabs->addTab(page, LoadString(spec.caption));
        m_pages.push_back(page);
    }
    // Connected after the pages are added, so the currentChanged that the first addTab emits does
    // not reach the handler.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CDetailsFieldsDlg::OnPageChanging);
    layout->addWidget(m_tabs);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CDetailsFieldsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDetailsFieldsDlg::reject);
    layout->addWidget(buttons);
}

CDetailsFieldsDlg::~CDetailsFieldsDlg() = default;

CDetailsFieldsDlg::CMyPropertyPage* CDetailsFieldsDlg::Page(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[std::size_t(index)] : nullptr;
}

void CDetailsFieldsDlg::OnPageChanging(int index)
{
    // The signal comes after the tabs have switched: index is the page just entered and m_current
    // still the one being left. That one is checked, and m_current moves on only if it passes.
    // Going from page 0 with a duplicate name to page 2 checks page 0 and puts the tabs back to 0.
    if (index == m_current || m_current < 0 || m_current >= int(m_pages.size()))
        return;
    if (!m_pages[std::size_t(m_current)]->OnKillActive()) {
        // The page with the fault stays in front.
        const QSignalBlocker blocker(m_tabs);
        m_tabs->setCurrentIndex(m_current);
        return;
    }
    m_current = index;
}

void CDetailsFieldsDlg::accept()
{
    // Every shown page must be sound before any of them is stored; a page never shown keeps
    // what the opener set.
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        CMyPropertyPage* page = m_pages[i];
        // OnKillActive builds into a scratch list, so this first pass writes nothing to the setup.
        if (page->WasShown() && !page->OnKillActive()) {
            const QSignalBlocker blocker(m_tabs);
            m_tabs->setCurrentIndex(int(i));
            // The signals are blocked for the switch, so m_current has to be set by hand;
            // otherwise the next tab change would check the wrong page.
            m_current = int(i);
            return;
        }
    }
    // The second pass stores. OnOK builds each list again from the same cells, and a false here
    // keeps the dialog open.
    for (CMyPropertyPage* page : m_pages) {
        if (page->WasShown() && !page->OnOK())
            return;
    }
    QDialog::accept();
}

CDetailsFieldsPpg::CDetailsFieldsPpg(CDetailsFields* fields, CDetailsTags* tags, std::vector<std::int32_t> allowedRoles,
                                     QWidget* parent)
    : CMyPropertyPage(parent), m_fields(fields), m_tags(tags), m_allowedRoles(std::move(allowedRoles))
{
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_grid = new QTableWidget(this);
    m_grid->setObjectName(QStringLiteral("fieldsGrid"));
    // Alt+F takes the focus to the grid, as the label's mnemonic says.
    auto* label = new QLabel(QStringLiteral("&Fields"), this);
    label->setObjectName(QStringLiteral("fieldsLabel"));
    label->setBuddy(m_grid);
    left->addWidget(label);
    left->addWidget(m_grid);
    layout->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* moves = new QHBoxLayout;
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("upButton"));
    m_up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("downButton"));
    m_down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    moves->addWidget(m_up);
    moves->addWidget(m_down);
    right->addLayout(moves);
    m_add = new QPushButton(QStringLiteral("&Add"), this);
    m_add->setObjectName(QStringLiteral("addButton"));
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_remove->setObjectName(QStringLiteral("removeButton"));
    m_asTags = new QPushButton(QStringLiteral("As &tags ..."), this);
    m_asTags->setObjectName(QStringLiteral("asTagsButton"));
    right->addWidget(m_add);
    right->addWidget(m_remove);
    right->addWidget(m_asTags);
    right->addStretch();
    layout->addLayout(right);

    connect(m_add, &QPushButton::clicked, this, &CDetailsFieldsPpg::OnAddField);
    connect(m_remove, &QPushButton::clicked, this, &CDetailsFieldsPpg::OnRemoveField);
    connect(m_up, &QToolButton::clicked, this, &CDetailsFieldsPpg::OnMoveFieldUp);
    connect(m_down, &QToolButton::clicked, this, &CDetailsFieldsPpg::OnMoveFieldDown);
    connect(m_asTags, &QPushButton::clicked, this, &CDetailsFieldsPpg::OnAsTags);
    // Connected only now because UpdateFieldButtons touches the buttons created above. The lambda
    // drops the row and column arguments of the signal.
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { UpdateFieldButtons(); });

    FillFieldsGrid();
    UpdateFieldButtons();
    // The tags dialog edits this copy, so its OK alone does not reach the setup; OnOK of the page
    // writes it there. A page without a tag record hides the button that would open the dialog.
    if (m_tags)
        m_tagsCopy = *m_tags;
    else
        m_asTags->hide();
}

void CDetailsFieldsPpg::FillFieldsGrid()
{
    m_grid->setColumnCount(ColumnCount);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("Special")});
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                            QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // The view does not take ownership of a delegate, so the grid is passed as parent to delete
    // it.
    m_grid->setItemDelegateForColumn(TypeColumn, new ChoiceDelegate(TypeChoices(), m_grid));
    m_grid->setItemDelegateForColumn(SpecialColumn, new ChoiceDelegate(RoleChoices(m_allowedRoles), m_grid));
    // The row header is the grid's narrow fixed column; the three columns start at 38, 20 and 20
    // dialog units and share the grid's width in that proportion.
    const DialogBaseUnits base = GetDialogBaseUnits();
    listgrid::SetFixedColumnAndRow(m_grid, DialogUnitsToPixelsX(6.5, base), DialogUnitsToPixelsY(9, base));
    // The column is only hidden: its cells still exist and BuildFieldList still reads a role from
    // them.
    if (m_allowedRoles.empty())
        m_grid->setColumnHidden(SpecialColumn, true);
    listgrid::StretchInProportion(m_grid, {38, 20, 20});

    m_grid->setUpdatesEnabled(false);
    for (int i = 0; i < m_fields->GetCount(); ++i)
        AppendRow(&m_fields->GetAt(i));
    m_grid->setUpdatesEnabled(true);
}

// Appends a row for a field, or a blank one for null: a text field without a role. A blank row
// gets no IdRole data, and that absence is how BuildFieldList recognises a row added in the
// dialog.
void CDetailsFieldsPpg::AppendRow(const CDetailsField* field)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto* name = new QTableWidgetItem(field ? field->name : QString());
    const std::int32_t type = field ? field->type : DFT_TEXT;
    const std::int32_t role = field ? field->special : DSR_NONE;
    auto* typeItem = ValueItem(type, TypeText(type));
    auto* roleItem = ValueItem(role, RoleText(role));
    if (field) {
        name->setData(IdRole, field->id.Text());
        name->setData(ScopeRole, field->scope);
        // Only fields of the job's own scope can be edited. The others lose the editable flag on
        // all three cells, and RowIsFixed later reads it back from the name cell, so the flag also
        // decides about removing and moving.
        if (field->scope != DSC_JOB) {
            for (QTableWidgetItem* item : {name, typeItem, roleItem})
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        }
    }
    m_grid->setItem(row, NameColumn, name);
    m_grid->setItem(row, TypeColumn, typeItem);
    m_grid->setItem(row, SpecialColumn, roleItem);
}

bool CDetailsFieldsPpg::RowIsFixed(int row) const
{
    const QTableWidgetItem* item = m_grid->item(row, NameColumn);
    return item && !(item->flags() & Qt::ItemIsEditable);
}

void CDetailsFieldsPpg::UpdateFieldButtons()
{
    // Without a current row this is -1 and all three buttons go off. A row may not move up past a
    // fixed one: with rows 0 and 1 fixed, row 2 has Up disabled and row 3 has it enabled.
    const int row = m_grid->currentRow();
    const bool movable = row >= 0 && !RowIsFixed(row);
    m_remove->setEnabled(movable);
    m_up->setEnabled(movable && row >= 1 && !RowIsFixed(row - 1));
    m_down->setEnabled(movable && row + 1 < m_grid->rowCount());
}

void CDetailsFieldsPpg::OnAddField()
{
    // The new row has no id or scope data, so it is read back as a field of the job's scope.
    AppendRow(nullptr);
    listgrid::EditLastRow(m_grid, NameColumn);
    UpdateFieldButtons();
}

void CDetailsFieldsPpg::OnRemoveField()
{
    // The helper gets the rule for fixed rows as a callback. The buttons depend on the current row
    // and its neighbours, so they are worked out again when it returns true.
    if (listgrid::RemoveCurrentRow(m_grid, [this](int row) { return RowIsFixed(row); }))
        UpdateFieldButtons();
}

void CDetailsFieldsPpg::OnMoveFieldUp()
{
    if (listgrid::MoveCurrentRow(m_grid, -1, [this](int row) { return RowIsFixed(row); }))
        UpdateFieldButtons();
}

void CDetailsFieldsPpg::OnMoveFieldDown()
{
    if (listgrid::MoveCurrentRow(m_grid, 1, [this](int row) { return RowIsFixed(row); }))
        UpdateFieldButtons();
}

bool CDetailsFieldsPpg::BuildFieldList(CDetailsFields& target)
{
    // The target is emptied before anything is checked, and a failed check leaves it partly
    // filled. Callers therefore pass a local list and never m_fields, which is still searched for
    // the original fields below.
    target.RemoveAll();
    // An open editor hands its text to the cell first.
    if (QWidget* editor = m_grid->indexWidget(m_grid->currentIndex())) {
        // Both are protected slots of the view, hence the calls by name. They run directly, so the
        // cell has its new text before the loop reads it, and the commit comes before the close
        // because closing alone would drop the typed text.
        QMetaObject::invokeMethod(m_grid, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
        QMetaObject::invokeMethod(m_grid, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                                  Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::NoHint));
    }
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const QTableWidgetItem* nameItem = m_grid->item(row, NameColumn);
        // An id that is present but empty still counts as row data, so such a row keeps its scope
        // and is then looked up by name.
        const bool hasRowData = nameItem && nameItem->data(IdRole).isValid();
        CDetailsField field;
        field.scope = hasRowData ? nameItem->data(ScopeRole).toInt() : DSC_JOB;
        field.name = nameItem ? nameItem->text() : QString();
        field.type = CellValue(m_grid, row, TypeColumn);
        field.special = CellValue(m_grid, row, SpecialColumn);
        // A row keeps the id it came with; a renamed-back field finds its old id by its name;
        // rows added here have none until the document gives them one.
        const CDetailsField* original = nullptr;
        // The id is tried first, so a renamed field still finds its original. A row added in the
        // dialog skips the search: removing a field and adding one of the same name gives a new
        // field without the old id, texts and value.
        if (hasRowData) {
            const CObjectID id(nameItem->data(IdRole).toString());
            if (!id.IsEmpty() && m_fields->Contains(id))
                original = &m_fields->Get(id);
            else if (m_fields->ContainsName(field.name))
                original = &m_fields->GetByName(field.name);
        }
        if (original) {
            field.id = original->id;
            // The dialog edits no texts, so they stay with the field.
            field.text1 = original->text1;
            field.text2 = original->text2;
            field.value = original->value;
        }
        // The target holds only the rows above this one, so the later of two equal names is
        // flagged: with the same name in rows 0 and 3, the loop stops at row 3. The cell is made
        // current before the message, so the user returns to the fault.
        if (target.ContainsName(field.name)) {
            m_grid->setCurrentCell(row, NameColumn);
            AfxMessageBox(1047, MB_OK);
            return false;
        }
        // Having no role is exempt, since several fields may go without one.
        if (field.special != DSR_NONE && target.ContainsSpecial(field.special)) {
            m_grid->setCurrentCell(row, SpecialColumn);
            AfxMessageBox(1064, MB_OK);
            return false;
        }
        try {
            target.Add(field);
        } catch (const std::exception& e) {
            ReportStdException(e);
        }
    }
    return true;
}

// Only the verdict matters here; the built list is thrown away, so switching tabs does not change
// the setup.
bool CDetailsFieldsPpg::OnKillActive()
{
    CDetailsFields scratch;
    return BuildFieldList(scratch);
}

bool CDetailsFieldsPpg::OnOK()
{
    CDetailsFields built;
    if (!BuildFieldList(built))
        return false;
    // An unchanged list stays the one the opener set, shared as it was.
    if (built != *m_fields)
        *m_fields = built;
    // Reached only once the field list has passed, so a page with a fault stores neither its
    // fields nor its tags.
    if (m_tags)
        *m_tags = m_tagsCopy;
    return true;
}

void CDetailsFieldsPpg::OnAsTags()
{
    // The tags dialog offers the fields as they stand in the grid, including those not yet stored.
    // That needs a list without duplicates, so a fault ends here with its message and the dialog
    // does not open. The local list outlives the dialog because exec() returns only when it
    // closes.
    CDetailsFields scratch;
    if (!BuildFieldList(scratch))
        return;
    CDetailsTagsDlg dialog(&m_tagsCopy, &scratch, this);
    dialog.exec();
}

void InstallDetailsFieldsDialog()
{
    // The runner gets the caller's setup by reference and reports true only for OK. Since accept()
    // does the storing, false means the dialog was cancelled.
    SetDetailsFieldsDialogRunner([](CDetailsSetup& setup, QWidget* parent) {
        CDetailsFieldsDlg dialog(&setup, parent);
        return dialog.exec() == QDialog::Accepted;
    });
}
