// CItemsSetDlg: the folder tree and its checks, the include, copy and label grids, and the items
// set OK builds from them.
#include "views/setup/itemssetdlg.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Init asks LoadString for 1424, 1425 and 1386 as the tab texts, in that order, and BuildTree asks
// for 1376 as the text of the tree's root.
const StringTableRegistration kItemssetdlgStrings{
    {1376, "All"},
    {1386, "Labels"},
    {1424, "Checked Folder(s)"},
    {1425, "Selected Folder"},
};

// Texts joined by a bar are picked by position through Part: caption index 0 gives "Subjects to
// Include", 1 gives "Composite Settings", and an index outside the list gives an empty title.
const char kCaption[] = "Subjects to Include|Composite Settings";
const char kOkTexts[] = "OK|Next >";
const char kIncludeHeaders[] = "Include|Gets Copy|Copies";
const char kLabelHeaders[] = "Subject|Label";

// Column 0 is the fixed one, so numbering starts at 1. CMyGridCtrl tests the range from kInclude
// to kCopies, so the three values must stay consecutive and in this order.
enum Column { kInclude = 1, kGetsCopy = 2, kCopies = 3 };
// These numbers index m_grids and are also the tab positions, so a change of order must be made in
// Init's addTab calls too. Only the first two have a row map in m_rows.
enum Grid { kCheckedGrid = 0, kSelectedGrid = 1, kLabelsGrid = 2 };
constexpr int kKeyRole = Qt::UserRole;

QString Part(const char* parts, int index)
{
    const QStringList list = QString::fromUtf8(parts).split(QLatin1Char('|'));
    return index >= 0 && index < list.size() ? list[index] : QString();
}

Variant BoolValue(bool on) { return Variant(on); }

// The root stores an empty text, so its key is the empty id, which the rest of the dialog takes to
// mean all subjects.
CObjectID KeyOf(const QTreeWidgetItem* item) { return CObjectID(item->data(0, kKeyRole).toString()); }

} // namespace

// The grid whose include, copy and copies cells show and change the dialog's working state.
class CItemsSetDlg::CMyGridCtrl : public CGridCtrl {
public:
    CMyGridCtrl(CItemsSetDlg* dialog, int which, QWidget* parent) : CGridCtrl(parent), m_dialog(dialog), m_which(which)
    {
    }

    // The subject's id is kept as a string in the row data. A row whose data is not a string gives
    // the empty id.
    CObjectID RowKey(int row) const
    {
        const Variant key = GetRowData(row);
        return key.vt == VT_BSTR ? CObjectID(BstrToQString(key.bstrVal)) : CObjectID();
    }

    // Include, copy and copies values are not read from the cells but asked of the dialog each
    // time. The two include grids therefore cannot disagree about a subject that is listed in
    // both.
    Variant GetItemValue(int row, int col) override
    {
        if (m_which != kLabelsGrid && row >= GetFixedRowCount() && col >= kInclude && col <= kCopies)
            return m_dialog->ValueOf(m_which, col, RowKey(row));
        return CGridCtrl::GetItemValue(row, col);
    }

    // A changed check goes to the dialog alone and the base class stores nothing, since
    // GetItemValue would not read it from there. The copies column is left out because its number
    // is computed.
    bool SetItemValue(int row, int col, const VARIANT& value) override
    {
        if (m_which != kLabelsGrid && row >= GetFixedRowCount() && (col == kInclude || col == kGetsCopy)) {
            Variant b;
            // A value that cannot be converted to a boolean counts as off.
            const bool on = SUCCEEDED(VariantChangeType(&b, &value, 0, VT_BOOL)) && b.boolVal != VARIANT_FALSE;
            m_dialog->ChangeValue(m_which, col, RowKey(row), on);
            return true;
        }
        return CGridCtrl::SetItemValue(row, col, value);
    }

    void OnEditCell(int row, int col, UINT character) override
    {
        // An empty label starts from the name of the folder chosen in the tree.
        if (m_which == kLabelsGrid && col == 2 && row >= GetFixedRowCount()) {
            const CObjectID subject = RowKey(row);
            // A subject with a label of its own is edited as it stands; the others show only a
            // default text, which is replaced here.
            if (m_dialog->m_labels.count(subject) == 0) {
                const CObjectID folder = m_dialog->SelectedFolder();
                // With the root chosen there is no folder name, so the edit starts empty.
                SetItemText(row, col, folder.IsEmpty() ? QString() : m_dialog->GetDocument()->GetFolderName(folder));
                // ShowLabel draws a default in italics; the upright font marks the text as a label
                // being entered.
                SetItemFont(row, col, GetGridFont());
            }
        }
        CGridCtrl::OnEditCell(row, col, character);
    }

private:
    CItemsSetDlg* m_dialog;
    int m_which;
};

CItemsSetDlg::CItemsSetDlg(const DocumentPtr& document, const QString& description, DWORD flags, int captionIndex,
                           const CItemsSet* set, CopiesColumn copiesColumn, Wizard wizard, QWidget* parent,
                           CopiesCallback copies, DWORD userValue)
    : QDialog(parent), CTheDocumentUser(document), m_description(description), m_flags(flags),
      m_captionIndex(captionIndex), m_copiesColumn(copiesColumn), m_wizard(wizard), m_copies(std::move(copies)),
      m_userValue(userValue)
{
    Init(set);
}

// This form always shows the pose and view boxes, and no other optional fields, and takes their
// starting texts.
CItemsSetDlg::CItemsSetDlg(const DocumentPtr& document, const QString& description, const QString& pose,
                           const QString& view, int captionIndex, const CItemsSet* set, CopiesColumn copiesColumn,
                           Wizard wizard, QWidget* parent, CopiesCallback copies, DWORD userValue)
    : QDialog(parent), CTheDocumentUser(document), m_description(description), m_pose(pose), m_view(view),
      m_flags(ShowPoseAndView), m_captionIndex(captionIndex), m_copiesColumn(copiesColumn), m_wizard(wizard),
      m_copies(std::move(copies)), m_userValue(userValue)
{
    Init(set);
}

CItemsSetDlg::~CItemsSetDlg() = default;

int CItemsSetDlg::DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }

CGridCtrl* CItemsSetDlg::CheckedGrid() const { return m_grids[kCheckedGrid]; }
CGridCtrl* CItemsSetDlg::SelectedGrid() const { return m_grids[kSelectedGrid]; }
CGridCtrl* CItemsSetDlg::LabelsGrid() const { return m_grids[kLabelsGrid]; }

// Gives null for a folder that is not in the tree, which can happen when a stored set names a
// folder the document does not list. The empty id gives the root.
QTreeWidgetItem* CItemsSetDlg::FolderItem(const CObjectID& folder) const
{
    const auto it = m_itemOfKey.find(folder);
    return it == m_itemOfKey.end() ? nullptr : it->second;
}

// A subject missing from the map counts as not included, so readers need not tell a missing entry
// from a stored NotIncluded.
int CItemsSetDlg::IncludeState(const CObjectID& subject) const
{
    const auto it = m_include.find(subject);
    return it == m_include.end() ? NotIncluded : it->second;
}

// The labels grid keeps no row map, so its number gives -1, as does a subject that has no row in
// the grid.
int CItemsSetDlg::RowOf(int grid, const CObjectID& subject) const
{
    if (grid < 0 || grid > 1)
        return -1;
    const auto it = m_rows[grid].find(subject);
    return it == m_rows[grid].end() ? -1 : it->second;
}

// Runs in a fixed order: controls, tree and grid columns first, then the working state from the
// set, then the rows, which need both. The handlers for tree and field changes are connected last,
// so the filling does not run them.
void CItemsSetDlg::Init(const CItemsSet* set)
{
    if (set)
        m_set = *set;
    const bool copiesMode = static_cast<bool>(m_copies);

    // The form.
    setWindowTitle(Part(kCaption, m_captionIndex));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("folders"));
    m_tree->setHeaderHidden(true);
    auto* treeLabel = new QLabel(QStringLiteral("&Folders"), this);
    treeLabel->setBuddy(m_tree);
    m_tabs = new QTabBar(this);
    m_tabs->addTab(LoadString(1424));
    m_tabs->addTab(LoadString(1425));
    m_tabs->addTab(LoadString(1386));
    for (int i = 0; i < 3; ++i) {
        // The dialog is passed twice: as the source of the cell values and as the parent that owns
        // the grid.
        m_grids[i] = new CMyGridCtrl(this, i, this);
        m_grids[i]->setObjectName(QStringLiteral("grid%1").arg(i));
    }
    m_descriptionEdit = new QLineEdit(this);
    auto* descriptionLabel = new QLabel(QStringLiteral("&Description:"), this);
    descriptionLabel->setBuddy(m_descriptionEdit);
    m_poseBox = new QComboBox(this);
    m_poseBox->setEditable(true);
    m_poseBox->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_poseLabel = new QLabel(QStringLiteral("Use &pose:"), this);
    m_poseLabel->setBuddy(m_poseBox);
    m_viewBox = new QComboBox(this);
    m_viewBox->setEditable(true);
    m_viewBox->setInsertPolicy(QComboBox::InsertAlphabetically);
    m_viewLabel = new QLabel(QStringLiteral("Use &view:"), this);
    m_viewLabel->setBuddy(m_viewBox);
    m_subtypeEdit = new QLineEdit(this);
    m_subtypeLabel = new QLabel(QStringLiteral("Subtype:"), this);
    m_subtypeLabel->setBuddy(m_subtypeEdit);
    m_copiesBox = new QCheckBox(QStringLiteral("Set number of copies from subject's &order"), this);
    m_extraEdit = new QLineEdit(this);
    // Digits only, as few as fit an int.
    m_extraEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), m_extraEdit));
    m_extraLabel = new QLabel(QStringLiteral("E&xtra Copies:"), this);
    m_extraLabel->setBuddy(m_extraEdit);
    m_excludeBox = new QCheckBox(QStringLiteral("Exclude from online ordering"), this);
    m_offerBox = new QCheckBox(QStringLiteral("Offer to all online"), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(Part(kOkTexts, m_wizard == Wizard::Yes ? 1 : 0));
    connect(buttons, &QDialogButtonBox::accepted, this, &CItemsSetDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CItemsSetDlg::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(treeLabel);
    left->addWidget(m_tree);
    auto* right = new QVBoxLayout;
    right->addWidget(m_tabs);
    // All three grids share one place in the layout, which works because only the current tab's
    // grid is visible.
    for (CMyGridCtrl* grid : m_grids)
        right->addWidget(grid);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 2);
    auto* fields = new QGridLayout;
    fields->addWidget(descriptionLabel, 0, 0);
    fields->addWidget(m_descriptionEdit, 0, 1, 1, 3);
    fields->addWidget(m_poseLabel, 1, 0);
    fields->addWidget(m_poseBox, 1, 1);
    fields->addWidget(m_viewLabel, 1, 2);
    fields->addWidget(m_viewBox, 1, 3);
    fields->addWidget(m_subtypeLabel, 2, 0);
    fields->addWidget(m_subtypeEdit, 2, 1);
    fields->addWidget(m_copiesBox, 3, 0, 1, 2);
    fields->addWidget(m_extraLabel, 3, 2);
    fields->addWidget(m_extraEdit, 3, 3);
    fields->addWidget(m_excludeBox, 4, 0, 1, 2);
    fields->addWidget(m_offerBox, 4, 2, 1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    resize(640, 460);

    // The tabs show one grid at a time.
    m_grids[kSelectedGrid]->hide();
    m_grids[kLabelsGrid]->hide();
    connect(m_tabs, &QTabBar::currentChanged, this, &CItemsSetDlg::OnTabChanged);

    if (GetDocument()) {
        for (const QString& pose : GetDocument()->GetSubjectPoses())
            m_poseBox->addItem(pose);
        for (const auto& viewSet : GetDocument()->GetImageViewSets())
            m_viewBox->addItem(viewSet.first);
        // Sorted once after filling, because addItem appends and does not follow the insert
        // policy.
        m_poseBox->model()->sort(0);
        m_viewBox->model()->sort(0);
    }
    // The tree must exist before the stored checks are shown, because FolderItem looks in the map
    // BuildTree fills. The columns must exist before rows are filled, because ShowCopies tests the
    // column count.
    BuildTree();
    SetupIncludeGrid(m_grids[kCheckedGrid]);
    SetupIncludeGrid(m_grids[kSelectedGrid]);
    SetupLabelsGrid();

    const bool poseAndView = (m_flags & ShowPoseAndView) != 0;
    // Hiding a control does not clear it: accept reads every field, shown or not, so a hidden one
    // hands back the value it was given.
    for (QWidget* w : std::initializer_list<QWidget*>{m_poseBox, m_poseLabel, m_viewBox, m_viewLabel})
        w->setVisible(poseAndView);
    m_subtypeEdit->setVisible((m_flags & ShowSubtype) != 0);
    m_subtypeLabel->setVisible((m_flags & ShowSubtype) != 0);
    m_excludeBox->setVisible((m_flags & ShowOnlineOrdering) != 0);
    m_offerBox->setVisible((m_flags & ShowOnlineOrdering) != 0);
    m_copiesBox->setVisible(copiesMode);
    m_extraLabel->setVisible(copiesMode);
    m_extraEdit->setVisible(copiesMode);
    if (copiesMode) {
        m_copiesFromOrder = m_set.copiesFromOrder;
        m_extraCopies = m_set.extraCopies;
    }

    // The working state from the set.
    for (const CObjectID& folder : m_set.includedFolders)
        m_checked.insert(folder);
    // The excluded subjects are entered second, so a subject found in both lists ends up excluded.
    for (const CObjectID& subject : m_set.includedSubjects)
        m_include[subject] = ByHand;
    for (const CObjectID& subject : m_set.excludedSubjects)
        m_include[subject] = ExcludedByHand;
    m_withoutCopy = m_set.subjectsWithoutCopy.Keys();
    m_labels = m_set.Labels();
    m_updatingTree = true;
    // Only the stored folders get a check; their subfolders are not checked along with them, as
    // they would be by a click. A stored folder without a tree item stays in m_checked, so OK
    // writes it back.
    for (const CObjectID& folder : m_checked) {
        if (QTreeWidgetItem* item = FolderItem(folder))
            item->setCheckState(0, Qt::Checked);
    }
    m_updatingTree = false;

    // Needs m_checked and m_include loaded: it turns subjects of checked folders into ByFolder
    // unless the set already lists them by hand.
    RefreshCheckedGrid();
    FillSelectedGrids();

    // The controls show the members.
    m_settingDescription = true;
    m_descriptionEdit->setText(m_description);
    m_settingDescription = false;
    m_poseBox->setCurrentText(m_pose);
    m_viewBox->setCurrentText(m_view);
    m_subtypeEdit->setText(m_subtype);
    m_excludeBox->setChecked(m_excludeFromOnline);
    m_offerBox->setChecked(m_offerToAllOnline);
    m_copiesBox->setChecked(m_copiesFromOrder);
    m_extraEdit->setText(QString::number(m_extraCopies));
    // The description follows the tree only while it equals the text the tree would give, so the
    // checks must be shown before this test. With folders A and B checked, "A, B" keeps following
    // later clicks, while "My set" is left alone. An empty description with nothing checked
    // follows too.
    m_autoDescription = m_description == TreeDescription();
    if (copiesMode)
        ApplyCopiesColumns();

    connect(m_tree, &QTreeWidget::itemChanged, this, &CItemsSetDlg::OnTreeItemChanged);
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { FillSelectedGrids(); });
    // textEdited is sent for typing and not for setText, so the first edit by the user stops the
    // automatic description for as long as the dialog lives.
    connect(m_descriptionEdit, &QLineEdit::textEdited, this, [this] {
        if (!m_settingDescription)
            m_autoDescription = false;
    });
    connect(m_copiesBox, &QCheckBox::clicked, this, [this] {
        if (m_copies)
            ApplyCopiesColumns();
    });
    // The two online choices exclude each other, though both may be off. setChecked does not emit
    // clicked, so the two handlers do not call each other.
    connect(m_excludeBox, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_offerBox->setChecked(false);
    });
    connect(m_offerBox, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            m_excludeBox->setChecked(false);
    });
    // Takes a finished label edit into m_labels; edits in other columns or in the header are
    // ignored.
    connect(m_grids[kLabelsGrid], &CGridCtrl::EndLabelEdit, this, [this](GridNotify& notify) {
        CMyGridCtrl* grid = m_grids[kLabelsGrid];
        if (notify.iRow < grid->GetFixedRowCount() || notify.iColumn != 2)
            return;
        const CObjectID subject = grid->RowKey(notify.iRow);
        const QString text = grid->GetItemText(notify.iRow, 2);
        // Clearing the cell removes the subject's own label, and ShowLabel then brings back the
        // default in italics.
        if (text.isEmpty())
            m_labels.erase(subject);
        else
            m_labels[subject] = text;
        ShowLabel(notify.iRow, subject);
        grid->SetModified(false, notify.iRow, 2);
    });
}

// Adds the root, which stands for all subjects, and the folders below it. Without a document the
// root is the only item.
void CItemsSetDlg::BuildTree()
{
    m_updatingTree = true;
    m_root = new QTreeWidgetItem(m_tree, QStringList(LoadString(1376)));
    m_root->setData(0, kKeyRole, QString());
    m_root->setFlags(m_root->flags() | Qt::ItemIsUserCheckable);
    m_root->setCheckState(0, Qt::Unchecked);
    m_itemOfKey[CObjectID()] = m_root;
    if (GetDocument())
        AddChildFolders(m_root, CObjectID());
    m_root->setExpanded(true);
    // With the root current, the selected-folder and labels grids first list all subjects.
    m_tree->setCurrentItem(m_root);
    m_updatingTree = false;
}

// Adds the subfolders of one folder and calls itself for each. It needs a document, and the
// folders must not form a loop or the recursion would not end.
void CItemsSetDlg::AddChildFolders(QTreeWidgetItem* parent, const CObjectID& key)
{
    std::vector<std::pair<QString, CObjectID>> children;
    for (const CObjectID& folder : GetDocument()->GetChildFolders(key))
        children.emplace_back(GetDocument()->GetFolderName(folder), folder);
    // Names that differ only in case count as equal, and the stable sort leaves them in the
    // document's order.
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
        return QString::compare(a.first, b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& child : children) {
        auto* item = new QTreeWidgetItem(parent, QStringList(child.first));
        item->setData(0, kKeyRole, child.second.Text());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        m_itemOfKey[child.second] = item;
        AddChildFolders(item, child.second);
    }
}

// Changes the box without OnTreeItemChanged taking it for a click. The former flag is put back,
// not cleared, so a call made inside another guarded stretch leaves that guard on.
void CItemsSetDlg::SetCheckShown(QTreeWidgetItem* item, bool checked)
{
    const bool was = m_updatingTree;
    m_updatingTree = true;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    m_updatingTree = was;
}

void CItemsSetDlg::Uncheck(QTreeWidgetItem* item)
{
    SetCheckShown(item, false);
    // The root cannot stay checked once one folder is out. With everything checked, unchecking A
    // also unchecks the root but leaves B and C, so the description becomes "B, C". Other parents
    // and the subfolders keep their checks. The nested call ends at once, because its item is the
    // root.
    if (item != m_root && m_root->checkState(0) == Qt::Checked)
        Uncheck(m_root);
    m_checked.erase(KeyOf(item));
}

// Checks the whole subtree but no parent, even when all of that parent's children are now checked.
void CItemsSetDlg::Check(QTreeWidgetItem* item)
{
    SetCheckShown(item, true);
    m_checked.insert(KeyOf(item));
    for (int i = 0; i < item->childCount(); ++i)
        Check(item->child(i));
}

// m_checked, not the box, decides the direction, so the result is the same whether or not the box
// has already flipped.
void CItemsSetDlg::ToggleCheck(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // The box shows the flipped state already when the click came through the tree.
    const bool nowChecked = m_checked.count(KeyOf(item)) == 0;
    if (nowChecked)
        Check(item);
    else
        Uncheck(item);
    if (m_autoDescription) {
        m_settingDescription = true;
        m_descriptionEdit->setText(TreeDescription());
        m_settingDescription = false;
    }
    // Must run before the copies are shown again, because it changes the include states they
    // depend on. The check cells of the selected grid need only a repaint, as they read their
    // values from the dialog.
    RefreshCheckedGrid();
    ShowAllCopies(kSelectedGrid);
    m_grids[kSelectedGrid]->viewport()->update();
}

void CItemsSetDlg::OnTreeItemChanged(QTreeWidgetItem* item, int)
{
    if (m_updatingTree)
        return;
    const bool shownChecked = item->checkState(0) == Qt::Checked;
    // itemChanged is sent for any change of an item, so only a box that differs from m_checked is
    // treated as a click.
    if (shownChecked != (m_checked.count(KeyOf(item)) != 0))
        ToggleCheck(item);
}

// Adds the shortest naming of what is checked: a checked folder whose direct children are all
// checked is named alone. Otherwise its own name is left out and its children are asked in turn.
// If A is checked with A1 checked and A2 not, the result is "A1".
void CItemsSetDlg::DescribeItem(QTreeWidgetItem* item, QString& text) const
{
    const bool checked = item->checkState(0) == Qt::Checked;
    bool childrenChecked = true;
    for (int i = 0; i < item->childCount() && childrenChecked; ++i)
        childrenChecked = item->child(i)->checkState(0) == Qt::Checked;
    if (checked && childrenChecked) {
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += item->text(0);
        return;
    }
    for (int i = 0; i < item->childCount(); ++i)
        DescribeItem(item->child(i), text);
}

QString CItemsSetDlg::TreeDescription() const
{
    QString text;
    if (m_root)
        DescribeItem(m_root, text);
    return text;
}

void CItemsSetDlg::SetupIncludeGrid(CMyGridCtrl* grid)
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    const bool copiesColumn = m_copiesColumn == CopiesColumn::Shown;
    // Without the copies column only the fixed column and Include remain, which makes 2. With it,
    // Gets Copy makes 3, and a copies callback adds Copies for 4.
    const int columns = !copiesColumn ? 2 : m_copies ? 4 : 3;
    grid->SetEditable(true);
    grid->SetHeaderSort(false);
    grid->SetColumnCount(columns);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    grid->SetColumnWidth(0, DialogUnitsToPixelsX(6.5, base));
    const QStringList headers = QString::fromUtf8(kIncludeHeaders).split(QLatin1Char('|'));
    for (int col = 1; col < columns; ++col) {
        grid->SetItemText(0, col, headers.value(col - 1));
        GridItem item = grid->GetColumnItem(col);
        item.mask |= GVIF_KIND | GVIF_FORMAT;
        item.kind = col == kCopies ? GVK_TEXT : GVK_CHECKBOX;
        item.nFormat = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
        // The number comes from the callback, so the user may not type over it.
        if (col == kCopies) {
            item.mask |= GVIF_STATE;
            item.nState |= GVIS_READONLY;
        }
        grid->SetColumnItem(col, item);
        // Include gets no width here, as it stretches over whatever the other columns leave.
        if (col != kInclude)
            grid->SetColumnWidth(col, DialogUnitsToPixelsX(30, base));
    }
    grid->SetStretchColumn(kInclude);
}

void CItemsSetDlg::SetupLabelsGrid()
{
    CMyGridCtrl* grid = m_grids[kLabelsGrid];
    const DialogBaseUnits base = GetDialogBaseUnits();
    grid->SetEditable(true);
    grid->SetHeaderSort(false);
    grid->SetColumnCount(3);
    grid->SetFixedRowCount(1);
    grid->SetFixedColumnCount(1);
    grid->SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    grid->SetColumnWidth(0, DialogUnitsToPixelsX(6.5, base));
    const QStringList headers = QString::fromUtf8(kLabelHeaders).split(QLatin1Char('|'));
    grid->SetItemText(0, 1, headers.value(0));
    grid->SetItemText(0, 2, headers.value(1));
    GridItem subject = grid->GetColumnItem(1);
    // Subject names are only shown here; the label in column 2 is the one cell the user can edit.
    subject.mask |= GVIF_STATE;
    subject.nState |= GVIS_READONLY;
    grid->SetColumnItem(1, subject);
    grid->SetColumnWidth(2, DialogUnitsToPixelsX(40, base));
    grid->SetStretchColumn(1);
}

// Swaps Gets Copy and Copies by giving one of them zero width, so the column numbers stay valid.
// Callers must make sure there is a copies callback, since column 3 exists only then.
void CItemsSetDlg::ApplyCopiesColumns()
{
    if (m_copiesColumn != CopiesColumn::Shown)
        return;
    const int width = DialogUnitsToPixelsX(30, GetDialogBaseUnits());
    const bool fromOrder = m_copiesBox->isChecked();
    for (int i = 0; i < 2; ++i) {
        m_grids[i]->SetColumnWidth(kGetsCopy, fromOrder ? 0 : width);
        m_grids[i]->SetColumnWidth(kCopies, fromOrder ? width : 0);
        // The include column has to take up the space the swap freed or used.
        m_grids[i]->StretchColumns();
        m_grids[i]->viewport()->update();
    }
}

// Asks the document once per subject and keeps the name while the dialog lives, since the grids
// are refilled and sorted often. It needs a document.
QString CItemsSetDlg::DisplayName(const CObjectID& subject)
{
    auto it = m_displayNames.find(subject);
    if (it == m_displayNames.end())
        it = m_displayNames.emplace(subject, GetDocument()->GetSubjectDisplayName(subject)).first;
    return it->second;
}

// The callback runs once per subject, and a result of 0 is kept too. It must not be called without
// a callback; ValueOf tests that first.
int CItemsSetDlg::Copies(const CObjectID& subject)
{
    auto it = m_copiesCache.find(subject);
    if (it == m_copiesCache.end())
        it = m_copiesCache.emplace(subject, m_copies(subject, m_userValue)).first;
    return it->second;
}

CObjectIDList CItemsSetDlg::SortedByName(CObjectIDList subjects)
{
    // A Shell sort with gaps n/2, n/4, ..., 1, so that equal names keep the order it gives.
    std::vector<std::pair<QString, CObjectID>> a;
    a.reserve(size_t(subjects.size()));
    for (const CObjectID& subject : subjects)
        a.emplace_back(DisplayName(subject), subject);
    const int n = int(a.size());
    // Equal names can change places. The names b, B, a, c have gaps 2 and 1: gap 2 swaps b with a,
    // giving a, B, b, c, and gap 1 moves nothing. A stable sort would give a, b, B, c, so
    // replacing this one changes the row order.
    for (int gap = n / 2; gap > 0; gap /= 2) {
        for (int i = gap; i < n; ++i) {
            auto temp = a[size_t(i)];
            int j = i;
            while (j >= gap && QString::compare(a[size_t(j - gap)].first, temp.first, Qt::CaseInsensitive) > 0) {
                a[size_t(j)] = a[size_t(j - gap)];
                j -= gap;
            }
            a[size_t(j)] = temp;
        }
    }
    CObjectIDList sorted;
    for (const auto& entry : a)
        sorted << entry.second;
    return sorted;
}

void CItemsSetDlg::RefreshCheckedGrid()
{
    // A set, so a subject that lies in several checked folders gets one row.
    ObjectIDSet gathered;
    if (GetDocument()) {
        // The empty id is the checked root and brings in all subjects of the document.
        for (const CObjectID& folder : m_checked) {
            const CObjectIDList subjects =
                folder.IsEmpty() ? GetDocument()->GetSubjects() : GetDocument()->GetFolderSubjects(folder);
            for (const CObjectID& subject : subjects)
                gathered.insert(subject);
        }
    }
    // The row map still holds the previous listing here, so this must come before the grid is
    // refilled. Subjects that were in only through a folder drop out when no checked folder holds
    // them; choices made by hand stay.
    for (const auto& listed : m_rows[kCheckedGrid]) {
        if (IncludeState(listed.first) == ByFolder && gathered.count(listed.first) == 0)
            m_include[listed.first] = NotIncluded;
    }
    for (const CObjectID& subject : gathered) {
        // Only subjects without a state are taken in. One the user excluded stays excluded when
        // its folder is unchecked and checked again.
        if (IncludeState(subject) == NotIncluded)
            m_include[subject] = ByFolder;
    }
    FillIncludeGrid(kCheckedGrid, CObjectIDList(gathered.begin(), gathered.end()));
}

void CItemsSetDlg::FillIncludeGrid(int which, const CObjectIDList& subjects)
{
    CMyGridCtrl* grid = m_grids[which];
    grid->SetRedraw(false);
    grid->DeleteNonFixedRows();
    // Row numbers change with each refill, so the old map would point at the wrong subjects.
    m_rows[which].clear();
    for (const CObjectID& subject : SortedByName(subjects)) {
        const int row = grid->InsertRow(QString());
        // RowKey reads the subject back from this, and every value or click on the row goes
        // through it.
        grid->SetRowData(row, Variant(subject.Text()));
        grid->SetItemText(row, kInclude, DisplayName(subject));
        ShowCopies(which, row, subject);
        m_rows[which][subject] = row;
    }
    grid->SetRedraw(true, true);
}

// Without a current item the result is the empty id, the same as for the root.
CObjectID CItemsSetDlg::SelectedFolder() const
{
    QTreeWidgetItem* item = m_tree ? m_tree->currentItem() : nullptr;
    return item ? KeyOf(item) : CObjectID();
}

CObjectIDList CItemsSetDlg::SelectedFolderSubjects() const
{
    if (!GetDocument())
        return CObjectIDList();
    const CObjectID folder = SelectedFolder();
    return folder.IsEmpty() ? GetDocument()->GetSubjects() : GetDocument()->GetFolderSubjects(folder);
}

// Both grids depend on the folder chosen in the tree, so they are filled from the same subjects.
void CItemsSetDlg::FillSelectedGrids()
{
    const CObjectIDList subjects = SelectedFolderSubjects();
    FillIncludeGrid(kSelectedGrid, subjects);
    FillLabelsGrid(subjects);
}

void CItemsSetDlg::FillLabelsGrid(const CObjectIDList& subjects)
{
    CMyGridCtrl* grid = m_grids[kLabelsGrid];
    grid->SetRedraw(false);
    grid->DeleteNonFixedRows();
    for (const CObjectID& subject : SortedByName(subjects)) {
        const int row = grid->InsertRow(QString());
        grid->SetRowData(row, Variant(subject.Text()));
        grid->SetItemText(row, 1, DisplayName(subject));
        ShowLabel(row, subject);
    }
    grid->SetRedraw(true, true);
}

// Joins the subject's relationship texts from the checked folders, then the subject's name, with a
// middle dot. Texts "Coach" and "Captain" with the name "Ann" give "Coach·Captain·Ann"; if both
// texts were "Coach", the result is "Coach·Ann".
QString CItemsSetDlg::DefaultLabel(const CObjectID& subject)
{
    QStringList texts;
    for (const CObjectID& folder : GetDocument()->GetSubjectRelationshipFolders(subject)) {
        if (m_checked.count(folder) == 0 || !GetDocument()->HasSubjectRelationship(subject, folder))
            continue;
        const QString text = GetDocument()->GetSubjectRelationship(subject, folder);
        if (!text.isEmpty() && !texts.contains(text))
            texts << text;
    }
    const QString name = GetDocument()->GetSubjectName(subject);
    if (!texts.contains(name))
        texts << name;
    return texts.join(QChar(0x00B7));
}

void CItemsSetDlg::ShowLabel(int row, const CObjectID& subject)
{
    CMyGridCtrl* grid = m_grids[kLabelsGrid];
    QFont font = grid->GetGridFont();
    const auto it = m_labels.find(subject);
    if (it != m_labels.end()) {
        grid->SetItemText(row, 2, it->second);
    } else {
        grid->SetItemText(row, 2, DefaultLabel(subject));
        font.setItalic(true);
    }
    // Set in both cases, so a cell that showed an italic default turns upright once it has a
    // label.
    grid->SetItemFont(row, 2, font);
    grid->RedrawCell(row, 2);
}

// The grid number is not used: a subject has one state, whichever grid shows it.
Variant CItemsSetDlg::ValueOf(int, int col, const CObjectID& subject)
{
    const int state = IncludeState(subject);
    const bool included = state == ByFolder || state == ByHand;
    switch (col) {
    case kInclude:
        return BoolValue(included);
    case kGetsCopy:
        // For a subject that is not included the value is empty, neither on nor off. A choice made
        // earlier stays in m_withoutCopy and shows again when the subject is included.
        return included ? BoolValue(m_withoutCopy.count(subject) == 0) : Variant();
    case kCopies:
        if (m_copies && included) {
            const int copies = Copies(subject);
            // Zero copies leave the cell empty. The LONG makes the value a VT_I4, which is the
            // type ShowCopies looks for.
            if (copies != 0)
                return Variant(LONG(copies));
        }
        return Variant();
    default:
        return Variant();
    }
}

void CItemsSetDlg::ChangeValue(int grid, int col, const CObjectID& subject, bool on)
{
    if (col == kInclude) {
        // A check set in the first grid means the subject is in through its folder, so it goes
        // when the folder does and is not stored by itself. Set in the second grid, it counts as
        // included by hand and is stored. Clearing it in either grid excludes the subject by hand.
        if (grid == kCheckedGrid)
            m_include[subject] = on ? ByFolder : ExcludedByHand;
        else
            m_include[subject] = on ? ByHand : ExcludedByHand;
    } else if (col == kGetsCopy) {
        // The set holds the exceptions, so a subject gets a copy unless it is listed there.
        if (on)
            m_withoutCopy.erase(subject);
        else
            m_withoutCopy.insert(subject);
    }
    RedrawSubject(subject);
}

void CItemsSetDlg::ShowCopies(int which, int row, const CObjectID& subject)
{
    // A text cell draws its stored text, so the number is written there whenever it may change.
    CMyGridCtrl* grid = m_grids[which];
    // The copies column exists only when it was asked for and there is a callback.
    if (grid->GetColumnCount() <= kCopies)
        return;
    const Variant value = ValueOf(which, kCopies, subject);
    grid->SetItemText(row, kCopies, value.vt == VT_I4 ? QString::number(value.lVal) : QString());
}

void CItemsSetDlg::ShowAllCopies(int which)
{
    for (const auto& entry : m_rows[which])
        ShowCopies(which, entry.second, entry.first);
}

// A subject can have a row in both include grids, so both are brought up to date after a change in
// either.
void CItemsSetDlg::RedrawSubject(const CObjectID& subject)
{
    for (int i = 0; i < 2; ++i) {
        const int row = RowOf(i, subject);
        if (row >= 0) {
            ShowCopies(i, row, subject);
            m_grids[i]->RedrawRow(row);
        }
    }
}

void CItemsSetDlg::OnTabChanged(int tab)
{
    for (int i = 0; i < 3; ++i)
        m_grids[i]->setVisible(i == tab);
}

void CItemsSetDlg::accept()
{
    // Ends open edits before anything is read, because a typed label reaches m_labels only through
    // the EndLabelEdit handler.
    for (CMyGridCtrl* grid : m_grids)
        grid->EndEditing();
    m_description = m_descriptionEdit->text();
    m_pose = m_poseBox->currentText();
    m_view = m_viewBox->currentText();
    m_subtype = m_subtypeEdit->text();
    m_excludeFromOnline = m_excludeBox->isChecked();
    m_offerToAllOnline = m_offerBox->isChecked();
    m_copiesFromOrder = m_copiesBox->isChecked();
    // An empty field gives 0.
    m_extraCopies = m_extraEdit->text().toInt();

    // The set is rebuilt from the working state, so nothing of the old content stays unless that
    // state holds it. Cancel does not come here and leaves m_set as Init copied it.
    m_set.Clear();
    for (const CObjectID& folder : m_checked)
        m_set.includedFolders << folder;
    // Only choices made by hand are stored. ByFolder follows from the stored folders, and
    // RefreshCheckedGrid works it out again when the dialog next opens with this set.
    for (const auto& entry : m_include) {
        if (entry.second == ByHand)
            m_set.includedSubjects << entry.first;
        else if (entry.second == ExcludedByHand)
            m_set.excludedSubjects << entry.first;
    }
    // When the copies come from the order, the choices in the Gets Copy column do not apply and
    // are left out of the set.
    if (!m_copiesFromOrder) {
        for (const CObjectID& subject : m_withoutCopy)
            m_set.subjectsWithoutCopy.Insert(subject);
    }
    for (const auto& label : m_labels)
        m_set.SetName(label.first, label.second);
    m_set.copiesFromOrder = m_copiesFromOrder;
    // The field accepts nine digits but the set keeps 16 bits, so 40000 is stored as 32767 instead
    // of wrapping to a negative number.
    m_set.extraCopies = static_cast<std::int16_t>(qBound(-32768, m_extraCopies, 32767));
    // Comes last, so the members and the set are complete when the dialog closes.
    QDialog::accept();
}
