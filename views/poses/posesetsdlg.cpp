// The Pose Sets dialog.
#include "views/poses/posesetsdlg.h"

#include "core/base64.h"
#include "core/errorreport.h"
#include "core/myexception.h"
#include "platform/com/guid.h"
#include "platform/com/variant.h"
#include "views/controls/gridctrl.h"
#include "views/common/griddialogparts.h"
#include "views/poses/posesevents.h"
#include "views/jobs/templatepathsdlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Edits the model's pose sets on copies. Each set row carries in its data the number of a copy in
// m_copies, and the pose grid shows the copy of the row m_shownSet. When the focus moves to
// another set, the pose grid is written back to the old copy before the new one is read in. Set
// descriptions live in their grid cells until accept, which empties the model, adds the sets again
// in row order and fires the change events. Sets and poses start at row 1 in both grids, so row 0
// and negative rows are refused throughout.
constexpr int kPoseSetsColumn = 1;

// A failed CoCreateGuid throws, which leaves OnNewSet before any row or copy is made.
QString NewPoseSetId()
{
    GUID guid;
    if (FAILED(CoCreateGuid(&guid)))
        THROW_MYEXCEPTION(E_FAIL);
    return QString::fromLatin1(GuidToKeyText(&guid));
}

} // namespace

CPoseSetsDlg::CPoseSetsDlg(CPoses& model, QWidget* parent) : QDialog(parent), m_model(model)
{
    setObjectName(QStringLiteral("CPoseSetsDlg"));
    setProperty("dialogResource", int(IDD));
    setWindowTitle(QStringLiteral("Pose Sets"));
    m_sets = new CGridCtrl(this);
    m_sets->setObjectName(QStringLiteral("sets"));
    m_sets->setProperty("controlId", int(IDC_SETS));
    // OnInitDialog passes the window titles of both grids on to SetUpListEditGrid.
    m_sets->setWindowTitle(QStringLiteral("Description"));
    m_poses = new CGridCtrl(this);
    m_poses->setObjectName(QStringLiteral("poses"));
    m_poses->setProperty("controlId", int(IDC_POSES));
    m_poses->setWindowTitle(QStringLiteral("Pose"));
    auto* setsLabel = new QLabel(QStringLiteral("Set &list"), this);
    setsLabel->setBuddy(m_sets);
    auto* posesLabel = new QLabel(QStringLiteral("&Poses in set"), this);
    posesLabel->setBuddy(m_poses);
    // The map has to be filled before the button columns and the connections below use it:
    // operator[] with an id not listed here would give a null button.
    m_buttons = MakeDialogButtons(this, {
        {IDC_SET_UP, "", "setUp"},          {IDC_SET_DOWN, "", "setDown"},
        {IDC_NEW_SET, "&New", "newSet"},    {IDC_REMOVE_SET, "Remo&ve", "removeSet"},
        {IDC_POSE_UP, "", "poseUp"},        {IDC_POSE_DOWN, "", "poseDown"},
        {IDC_ADD_POSE, "&Add", "addPose"},  {IDC_REMOVE_POSE, "&Remove", "removePose"},
    });
    auto* layout = new QGridLayout(this);
    layout->addWidget(setsLabel, 0, 0);
    layout->addWidget(m_sets, 1, 0);
    layout->addLayout(ButtonColumn(m_buttons, {IDC_SET_UP, IDC_SET_DOWN, IDC_NEW_SET, IDC_REMOVE_SET}), 1, 1);
    layout->addWidget(posesLabel, 2, 0);
    layout->addWidget(m_poses, 3, 0);
    layout->addLayout(ButtonColumn(m_buttons, {IDC_POSE_UP, IDC_POSE_DOWN, IDC_ADD_POSE, IDC_REMOVE_POSE}), 3, 1);
    layout->addWidget(MakeOkCancel(this), 4, 0, 1, 2);

    connect(m_buttons[IDC_NEW_SET], &QPushButton::clicked, this, &CPoseSetsDlg::OnNewSet);
    connect(m_buttons[IDC_REMOVE_SET], &QPushButton::clicked, this, &CPoseSetsDlg::OnRemoveSet);
    connect(m_buttons[IDC_SET_UP], &QPushButton::clicked, this, [this] { OnMoveSet(-1); });
    connect(m_buttons[IDC_SET_DOWN], &QPushButton::clicked, this, [this] { OnMoveSet(1); });
    connect(m_buttons[IDC_ADD_POSE], &QPushButton::clicked, this, &CPoseSetsDlg::OnAddPose);
    connect(m_buttons[IDC_REMOVE_POSE], &QPushButton::clicked, this, &CPoseSetsDlg::OnRemovePose);
    connect(m_buttons[IDC_POSE_UP], &QPushButton::clicked, this, [this] { OnMovePose(-1); });
    connect(m_buttons[IDC_POSE_DOWN], &QPushButton::clicked, this, [this] { OnMovePose(1); });
    // The focus reaches a row by click, key or program: each of these may have moved it.
    for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::FocusArrived})
        connect(m_sets, signal, this, [this](GridNotify&) { OnSetSelectionChanged(); });
    connect(m_sets, &CGridCtrl::RowDeleting, this, [this](GridNotify& notify) { OnSetRowDeleted(notify.iRow); });
    for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::FocusArrived})
        connect(m_poses, signal, this, [this](GridNotify&) { UpdateButtons(); });
    resize(360, 420);
    OnInitDialog();
}

// The grids are child widgets, destroyed by the base class after m_copies is gone, so the rows are
// removed here while the members still exist.
CPoseSetsDlg::~CPoseSetsDlg()
{
    // The rows go before the copies they name.
    m_sets->DeleteAllItems();
}

// Uses find, as operator[] would add a null entry for an unknown id; the result is null for those.
QPushButton* CPoseSetsDlg::Button(int id) const
{
    auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CPoseSetsDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_sets->StretchColumns();
    m_poses->StretchColumns();
}

void CPoseSetsDlg::OnInitDialog()
{
    RunCommand([this] {
        for (CGridCtrl* grid : {m_sets, m_poses}) {
            SetUpListEditGrid(grid, 2, grid->windowTitle());
            grid->SetStretchColumn(kPoseSetsColumn);
        }
        m_buttons[IDC_SET_UP]->setIcon(CTemplatePathsDlg::ArrowIcon(true));
        m_buttons[IDC_POSE_UP]->setIcon(CTemplatePathsDlg::ArrowIcon(true));
        m_buttons[IDC_SET_DOWN]->setIcon(CTemplatePathsDlg::ArrowIcon(false));
        m_buttons[IDC_POSE_DOWN]->setIcon(CTemplatePathsDlg::ArrowIcon(false));
        m_sets->SetRedraw(false);
        for (const CPoses::PoseSet& set : m_model.Sets)
            AddSetRow(set);
        // No set is focused yet.
        m_sets->SetFocusCell(-1, -1);
        m_sets->SetRedraw(true, true);
    });
    // Done outside the command, so the pose grid and the buttons match the rows that were added
    // even if the command failed part way.
    ShowSelectedSetPoses();
    UpdateButtons();
}

// Returns the new row, or -1 on failure. The copy is found by a number of its own and not by the
// row, since rows shift on deletion and swapping; numbers are not used again while the dialog
// lives.
int CPoseSetsDlg::AddSetRow(const CPoses::PoseSet& set)
{
    int row = -1;
    const LONG id = m_nextCopy++;
    const bool done = RunCommand([&] {
        m_copies[id] = std::make_unique<CPoses::PoseSet>(set);
        row = m_sets->InsertRow(QString());
        m_sets->SetItemText(row, kPoseSetsColumn, set.Description);
        m_sets->SetRowData(row, Variant(id));
    });
    // Takes back whatever was done before the failure. The copy is erased by its id because the
    // row may not have received its data yet.
    if (!done) {
        if (row >= 0)
            m_sets->DeleteRow(row);
        m_copies.erase(id);
        return -1;
    }
    return row;
}

// Gives null for row 0, for a row out of range, and for a row whose data holds no copy number,
// such as one AddSetRow has inserted but not finished.
CPoses::PoseSet* CPoseSetsDlg::RowSet(int row) const
{
    if (row < 1 || row >= m_sets->GetRowCount())
        return nullptr;
    const Variant rowData = m_sets->GetRowData(row);
    if (rowData.vt != VT_I4)
        return nullptr;
    auto it = m_copies.find(rowData.lVal);
    return it == m_copies.end() ? nullptr : it->second.get();
}

// Must run while the row still exists, since it reads the row's data. It also keeps m_shownSet on
// the same set: with row 4 shown, deleting row 2 makes it 3, and deleting row 4 makes it -1, so
// StoreShownPoses then writes nothing.
void CPoseSetsDlg::OnSetRowDeleted(int row)
{
    const Variant rowData = m_sets->GetRowData(row);
    if (rowData.vt == VT_I4)
        m_copies.erase(rowData.lVal);
    if (m_shownSet == row)
        m_shownSet = -1;
    else if (m_shownSet > row)
        --m_shownSet;
}

void CPoseSetsDlg::StoreShownPoses()
{
    CPoses::PoseSet* set = m_shownSet > 0 ? RowSet(m_shownSet) : nullptr;
    if (!set)
        return;
    // Text still being typed has to reach its cell before the cells are read.
    m_poses->EndEditing();
    set->Poses.clear();
    for (int row = 1; row < m_poses->GetRowCount(); ++row)
        set->Poses << m_poses->GetItemText(row, kPoseSetsColumn);
}

// Discards what the pose grid holds, so callers that want to keep those edits call StoreShownPoses
// first. Without a focused set the grid stays empty and m_shownSet is below 1.
void CPoseSetsDlg::ShowSelectedSetPoses()
{
    m_poses->SetRedraw(false);
    m_poses->DeleteNonFixedRows();
    m_shownSet = m_sets->GetFocusCell().row;
    if (const CPoses::PoseSet* set = m_shownSet > 0 ? RowSet(m_shownSet) : nullptr) {
        for (const QString& pose : set->Poses) {
            const int row = m_poses->InsertRow(QString());
            m_poses->SetItemText(row, kPoseSetsColumn, pose);
        }
    }
    m_poses->SetRedraw(true, true);
}

// The row counts include row 0. With three sets n is 4: at f = 3 Down is off, as 4 < 4 is false,
// and at f = 1 Up is off.
void CPoseSetsDlg::UpdateButtons()
{
    const int f = m_sets->GetFocusCell().row;
    const int g = m_poses->GetFocusCell().row;
    const int n = m_sets->GetRowCount();
    const int m = m_poses->GetRowCount();
    m_buttons[IDC_ADD_POSE]->setEnabled(f > 0);
    m_buttons[IDC_REMOVE_SET]->setEnabled(f > 0);
    m_buttons[IDC_REMOVE_POSE]->setEnabled(g > 0);
    m_buttons[IDC_SET_UP]->setEnabled(f > 1);
    m_buttons[IDC_SET_DOWN]->setEnabled(f > 0 && f + 1 < n);
    m_buttons[IDC_POSE_UP]->setEnabled(g > 1);
    m_buttons[IDC_POSE_DOWN]->setEnabled(g > 0 && g + 1 < m);
}

void CPoseSetsDlg::OnSetSelectionChanged()
{
    // The signals also come when the row has not changed; filling the pose grid again would then
    // lose its focused row for nothing.
    if (m_sets->GetFocusCell().row == m_shownSet) {
        UpdateButtons();
        return;
    }
    StoreShownPoses();
    ShowSelectedSetPoses();
    UpdateButtons();
}

void CPoseSetsDlg::OnNewSet()
{
    RunCommand([this] {
        // Saves the poses of the set shown so far, as showing the new, empty set clears the pose
        // grid.
        StoreShownPoses();
        CPoses::PoseSet set;
        set.Id = NewPoseSetId();
        const int row = AddSetRow(set);
        if (row < 0)
            return;
        m_sets->SetFocusRow(row);
        m_sets->SetFocusCell(row, kPoseSetsColumn);
        m_sets->EnsureVisible(row, kPoseSetsColumn);
        ShowSelectedSetPoses();
        UpdateButtons();
        m_sets->setFocus();
        m_sets->EditFocusCell();
    });
}

// The shown poses are not stored, as they belong to the set that goes. Deleting the row drops its
// copy through OnSetRowDeleted, and then the poses of whichever row has the focus are shown.
void CPoseSetsDlg::OnRemoveSet()
{
    const int row = m_sets->GetFocusCell().row;
    if (row < 1 || row >= m_sets->GetRowCount())
        return;
    m_sets->DeleteRow(row);
    ShowSelectedSetPoses();
    UpdateButtons();
}

void CPoseSetsDlg::OnMoveSet(int step)
{
    const int row = m_sets->GetFocusCell().row;
    const int other = row + step;
    if (row < 1 || other < 1 || other >= m_sets->GetRowCount())
        return;
    // The poses shown go into their set before the rows change places.
    StoreShownPoses();
    // After the swap the old row number names the neighbour. Moving row 3 up with m_shownSet still
    // 3 would let a selection signal write these poses into the set that came down from row 2.
    // With -1 nothing is stored.
    m_shownSet = -1;
    m_sets->EndEditing();
    m_sets->SwapRows(row, other);
    m_sets->SetFocusRow(other);
    m_sets->SetFocusCell(other, kPoseSetsColumn);
    // Loads the poses again, unless a signal from the focus change has already done so; then it
    // only updates the buttons.
    OnSetSelectionChanged();
}

// Adds a row to the grid only; the set's copy receives it at the next StoreShownPoses. Without a
// focused set the pose would have nowhere to go, so the call does nothing.
void CPoseSetsDlg::OnAddPose()
{
    if (m_sets->GetFocusCell().row < 1)
        return;
    const int row = m_poses->InsertRow(QString());
    m_poses->SetFocusRow(row);
    m_poses->SetFocusCell(row, kPoseSetsColumn);
    m_poses->EnsureVisible(row, kPoseSetsColumn);
    UpdateButtons();
    m_poses->setFocus();
    m_poses->EditFocusCell();
}

void CPoseSetsDlg::OnRemovePose()
{
    const int row = m_poses->GetFocusCell().row;
    if (row < 1 || row >= m_poses->GetRowCount())
        return;
    m_poses->DeleteRow(row);
    UpdateButtons();
}

void CPoseSetsDlg::OnMovePose(int step)
{
    const int row = m_poses->GetFocusCell().row;
    const int other = row + step;
    if (row < 1 || other < 1 || other >= m_poses->GetRowCount())
        return;
    // Typed text must land in its own row before the rows change places.
    m_poses->EndEditing();
    m_poses->SwapRows(row, other);
    m_poses->SetFocusRow(other);
    m_poses->SetFocusCell(other, kPoseSetsColumn);
    UpdateButtons();
}

// The poses still on screen are stored first, as the loop reads them from the copies. Ids are
// carried over, so CurrentSet still matches its set after a rename or a move; only if that set was
// removed is CurrentSet cleared.
void CPoseSetsDlg::accept()
{
    StoreShownPoses();
    m_model.ClearSets();
    m_sets->EndEditing();
    bool currentKept = false;
    for (int row = 1; row < m_sets->GetRowCount(); ++row) {
        CPoses::PoseSet set;
        if (const CPoses::PoseSet* copy = RowSet(row)) {
            set.Id = copy->Id;
            set.Poses = copy->Poses;
        }
        // Descriptions are edited in the grid alone, so the copy's own may be out of date.
        set.Description = m_sets->GetItemText(row, kPoseSetsColumn);
        currentKept = currentKept || set.Id == m_model.CurrentSet;
        m_model.AddSet(set);
    }
    QDialog::accept();
    if (!currentKept) {
        m_model.CurrentSet.clear();
        PosesCurrentSetChange current;
        m_model.FireEvent(&current);
    }
    // Fired last, when the sets are all in the model and CurrentSet no longer names a removed one.
    PosesSetsChange sets;
    m_model.FireEvent(&sets);
}
