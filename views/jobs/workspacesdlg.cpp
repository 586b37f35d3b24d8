// CWorkspacesDlg: a grid of copies of the workspaces, the three groups of each edited through
// their own dialogs, and the list replaced on OK once every code is present and unique.
#include "views/jobs/workspacesdlg.h"
#include "core/pathssettings.h"
#include "document/aspectratios.h"
#include "document/detailsdefaults.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/setup/aspectratiosdlg.h"
#include "views/setup/detailsfieldsdlg.h"
#include "views/jobs/templatepathsdlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const StringTableRegistration kWorkspacesdlgStrings{
    {1648, "Duplicate codes not allowed."},
    {1650, "Blank code not allowed."},
};

constexpr int kCodeColumn = 1;
constexpr int kDescriptionColumn = 2;
constexpr std::int32_t kGroupFlags[3] = {Workspace::DefaultAspectRatios, Workspace::DefaultDetails,
                                         Workspace::DefaultTemplates};

// A record as New makes it: every group a copy of the program's current defaults.
Workspace NewRecord()
{
    Workspace record;
    record.aspectRatios = GetDefaultAspectRatios();
    record.details = GetDefaultDetailsSetup();
    record.templates = GetPathsList(PathsList::Designs).join(QLatin1Char('\t'));
    return record;
}

} // namespace

void SetUpWorkspaceGrid(CGridCtrl& grid, bool editable)
{
    // A list of rows under one header row, one row selected at a time.
    const DialogBaseUnits base = GetDialogBaseUnits();
    grid.SetEditable(editable);
    grid.SetListMode(true);
    grid.SetSingleSelection(true);
    grid.SetEditOnKeystroke(editable);
    grid.SetEditOnClick(editable);
    grid.SetHeaderSort(false);
    grid.SetColumnCount(3);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    const QStringList headers = QStringLiteral("Code|Description").split(QLatin1Char('|'));
    grid.SetItemText(0, kCodeColumn, headers.value(0));
    grid.SetItemText(0, kDescriptionColumn, headers.value(1));
    grid.SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    grid.SetColumnWidth(0, DialogUnitsToPixelsX(6.5, base));
    grid.SetStretchColumn(kDescriptionColumn);
}

void SizeWorkspaceGridColumns(CGridCtrl& grid)
{
    // The code column takes a fifth of the grid; the description the rest.
    grid.SetColumnWidth(kCodeColumn, grid.viewport()->width() / 5);
    grid.StretchColumns();
}

class CWorkspacesDlg::CTableCtrl : public CGridCtrl {
public:
    CTableCtrl(CWorkspacesDlg* dialog) : CGridCtrl(dialog), m_dialog(dialog) {}

    QString GetItemText(int row, int col) override
    {
        if (Workspace* record = Record(row, col))
            return col == kCodeColumn ? record->code : record->description;
        return CGridCtrl::GetItemText(row, col);
    }

    bool SetItemText(int row, int col, const QString* text) override
    {
        if (Workspace* record = Record(row, col))
            (col == kCodeColumn ? record->code : record->description) = text ? *text : QString();
        return CGridCtrl::SetItemText(row, col, text);
    }
    using CGridCtrl::SetItemText;

private:
    Workspace* Record(int row, int col) const
    {
        return col == kCodeColumn || col == kDescriptionColumn ? m_dialog->RowRecord(row) : nullptr;
    }

    CWorkspacesDlg* m_dialog;
};

CWorkspacesDlg::CWorkspacesDlg(CWorkspaces& workspaces, QWidget* parent) : QDialog(parent), m_workspaces(workspaces)
{
    setObjectName(QStringLiteral("CWorkspacesDlg"));
    setWindowTitle(QStringLiteral("Workspaces"));
    m_enable = new QCheckBox(QStringLiteral("&Enable workspaces functionality (prompt for workspace on File, New)"), this);
    m_enable->setObjectName(QStringLiteral("enable"));
    m_grid = new CTableCtrl(this);
    m_grid->setObjectName(QStringLiteral("workspaces"));
    auto* gridLabel = new QLabel(QStringLiteral("&Workspaces"), this);
    gridLabel->setBuddy(m_grid);
    m_new = new QPushButton(QStringLiteral("&New"), this);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_up = new QPushButton(this);
    m_down = new QPushButton(this);
    m_up->setIcon(CTemplatePathsDlg::ArrowIcon(true));
    m_down->setIcon(CTemplatePathsDlg::ArrowIcon(false));
    m_up->setToolTip(QStringLiteral("Move up"));
    m_down->setToolTip(QStringLiteral("Move down"));
    for (QPushButton* b : {m_new, m_remove, m_up, m_down})
        b->setAutoDefault(false);

    auto* settings = new QGroupBox(QStringLiteral("Workspace &settings"), this);
    auto* settingsLayout = new QGridLayout(settings);
    const char* groupLabels[3] = {"Aspect ratio && head &guides:", "Details &fields:", "&Templates:"};
    const char* groupNames[3] = {"aspectRatios", "details", "templates"};
    for (int group = 0; group < 3; ++group) {
        m_default[group] = new QCheckBox(QStringLiteral("use default"), settings);
        m_default[group]->setObjectName(QStringLiteral("%1Default").arg(QLatin1String(groupNames[group])));
        m_set[group] = new QPushButton(QStringLiteral("Set"), settings);
        m_set[group]->setObjectName(QStringLiteral("%1Set").arg(QLatin1String(groupNames[group])));
        m_set[group]->setAutoDefault(false);
        auto* label = new QLabel(QString::fromLatin1(groupLabels[group]), settings);
        label->setBuddy(m_default[group]);
        settingsLayout->addWidget(label, group, 0);
        settingsLayout->addWidget(m_default[group], group, 1);
        settingsLayout->addWidget(m_set[group], group, 2);
        connect(m_default[group], &QCheckBox::clicked, this, [this, group] { OnDefaultClicked(group); });
        connect(m_set[group], &QPushButton::clicked, this, [this, group] { OnSet(group); });
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CWorkspacesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWorkspacesDlg::reject);

    auto* side = new QVBoxLayout;
    side->addWidget(m_new);
    side->addWidget(m_remove);
    side->addWidget(m_up);
    side->addWidget(m_down);
    side->addStretch();
    auto* layout = new QGridLayout(this);
    layout->addWidget(m_enable, 0, 0, 1, 2);
    layout->addWidget(gridLabel, 1, 0);
    layout->addWidget(m_grid, 2, 0);
    layout->addLayout(side, 2, 1);
    layout->addWidget(settings, 3, 0, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 2);
    resize(480, 400);

    SetUpWorkspaceGrid(*m_grid, true);

    m_grid->SetRedraw(false);
    for (const Workspace& record : m_workspaces.Records())
        AppendRow(record);
    m_grid->SetRedraw(true, true);
    m_enable->setChecked(m_workspaces.Enabled);

    connect(m_new, &QPushButton::clicked, this, &CWorkspacesDlg::OnNew);
    connect(m_remove, &QPushButton::clicked, this, &CWorkspacesDlg::OnRemove);
    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(m_enable, &QCheckBox::clicked, this, &CWorkspacesDlg::UpdateButtons);
    // Every notification of the grid may have moved the focus row.
    for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::SelectionChanged, &CGridCtrl::FocusArrived,
                        &CGridCtrl::EndLabelEdit, &CGridCtrl::RowDeleting})
        connect(m_grid, signal, this, [this](GridNotify&) { OnFocusRowChanged(); });
    connect(m_grid, &CGridCtrl::Clicked, this, &CWorkspacesDlg::OnFocusRowChanged);
    OnFocusRowChanged();
}

CWorkspacesDlg::~CWorkspacesDlg() = default;

int CWorkspacesDlg::DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }

CGridCtrl* CWorkspacesDlg::Grid() const { return m_grid; }

Workspace* CWorkspacesDlg::RowRecord(int row) const
{
    return row >= 1 && row <= int(m_records.size()) ? m_records[std::size_t(row - 1)].get() : nullptr;
}

void CWorkspacesDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    SizeWorkspaceGridColumns(*m_grid);
}

int CWorkspacesDlg::FocusRow() const
{
    const int row = m_grid->GetFocusCell().row;
    return row > 0 && row < m_grid->GetRowCount() ? row : -1;
}

void CWorkspacesDlg::AppendRow(const Workspace& record)
{
    m_records.push_back(std::make_unique<Workspace>(record));
    const int row = m_grid->InsertRow(QString());
    m_grid->SetItemText(row, kCodeColumn, record.code);
    m_grid->SetItemText(row, kDescriptionColumn, record.description);
}

void CWorkspacesDlg::OnFocusRowChanged()
{
    const Workspace* record = RowRecord(FocusRow());
    for (int group = 0; group < 3; ++group) {
        const bool followsDefault = record && (record->flags & kGroupFlags[group]);
        if (record)
            m_default[group]->setChecked(followsDefault);
        m_default[group]->setEnabled(record != nullptr);
        m_set[group]->setEnabled(record && !followsDefault);
    }
    UpdateButtons();
}

void CWorkspacesDlg::UpdateButtons()
{
    const int row = FocusRow();
    m_remove->setEnabled(row > 0);
    m_up->setEnabled(row > 1);
    m_down->setEnabled(row > 0 && row < m_grid->GetRowCount() - 1);
}

void CWorkspacesDlg::OnDefaultClicked(int group)
{
    Workspace* record = RowRecord(FocusRow());
    if (!record)
        return;
    if (m_default[group]->isChecked())
        record->flags |= kGroupFlags[group];
    else
        record->flags &= ~kGroupFlags[group];
    m_set[group]->setEnabled(!m_default[group]->isChecked());
}

void CWorkspacesDlg::OnSet(int group)
{
    Workspace* record = RowRecord(FocusRow());
    if (!record)
        return;
    // Each dialog edits a copy, which replaces the record's group on OK only.
    if (group == 0) {
        AspectRatios ratios = record->aspectRatios;
        CAspectRatiosDlg dialog(&ratios, false, this);
        if (dialog.exec() == QDialog::Accepted)
            record->aspectRatios = ratios;
    } else if (group == 1) {
        CDetailsSetup details = record->details;
        CDetailsFieldsDlg dialog(&details, this);
        if (dialog.exec() == QDialog::Accepted)
            record->details = details;
    } else {
        QString templates = record->templates;
        CTemplatePathsDlg dialog(templates, this);
        if (dialog.DoModal() == 1)
            record->templates = templates;
    }
}

void CWorkspacesDlg::OnNew()
{
    m_grid->EndEditing();
    AppendRow(NewRecord());
    OnFocusRowChanged();
    const int row = m_grid->GetRowCount() - 1;
    m_grid->SetFocusRow(row);
    FocusCode(row);
    m_grid->EditFocusCell();
    OnFocusRowChanged();
}

void CWorkspacesDlg::OnRemove()
{
    const int row = FocusRow();
    if (row < 0)
        return;
    m_grid->EndEditing();
    m_grid->DeleteRow(row);
    m_records.erase(m_records.begin() + (row - 1));
    m_grid->SetFocusCell(-1, -1);
    m_grid->SelectAll(false);
    OnFocusRowChanged();
}

void CWorkspacesDlg::OnMove(int step)
{
    const int row = FocusRow();
    const int other = row + step;
    if (row < 0 || other < 1 || other >= m_grid->GetRowCount())
        return;
    m_grid->EndEditing();
    m_grid->SwapRows(row, other);
    std::swap(m_records[std::size_t(row - 1)], m_records[std::size_t(other - 1)]);
    m_grid->SetFocusRow(other);
    m_grid->SetFocusCell(other, kCodeColumn);
    OnFocusRowChanged();
}

void CWorkspacesDlg::FocusCode(int row)
{
    m_grid->SetFocusRow(row);
    m_grid->SetFocusCell(row, kCodeColumn);
    m_grid->EnsureVisible(row, kCodeColumn);
    m_grid->setFocus();
}

void CWorkspacesDlg::accept()
{
    m_grid->EndEditing();
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        const QString& code = m_records[i]->code;
        UINT refusal = 0;
        if (code.isEmpty()) {
            refusal = 1650;
        } else {
            for (std::size_t earlier = 0; earlier < i && !refusal; ++earlier) {
                if (QString::compare(m_records[earlier]->code, code, Qt::CaseInsensitive) == 0)
                    refusal = 1648;
            }
        }
        if (refusal) {
            AfxMessageBox(LoadString(refusal), MB_OK);
            FocusCode(int(i) + 1);
            OnFocusRowChanged();
            return;
        }
    }
    m_workspaces.Enabled = m_enable->isChecked();
    m_workspaces.Clear();
    for (const std::unique_ptr<Workspace>& record : m_records)
        m_workspaces.Add(*record);
    QDialog::accept();
}
