// The Item sheets mode frame and its list pane.
#include "app/sheetformframe.h"

#include "app/commandids.h"
#include "app/mysplitterwnd.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/sheetevents.h"
#include "document/thedocument.h"
#include "model/itemsheetrecord.h"
#include "platform/registry/profile.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/alphatoolbar.h"
#include "views/setup/itemssetdlg.h"
#include "views/sheets/sheetdesignsdlg.h"
#include "views/sheets/sheetformimagesview.h"
#include "views/sheets/sheetsettingsdlg.h"

#include <QAction>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

const QString kSheetSplitLayout = QStringLiteral("Sheet Form Frame\\Split\\");
const QString kSheetBarState = QStringLiteral("Sheet Form Frame\\Bars\\");

const StringTableRegistration kSheetFrameStrings{
    {844, "Are you sure you want to delete these sheet(s)?"},
    {34301, "Create a new item sheet\nNew Item Sheet"},
    {34302, "Remove the selected item sheet(s)\nRemove Item Seet(s)"},
    {34303, "Select subjects to include for selected item sheet(s)\nSubjects to Include"},
    {34304, "Select template and arrangement for selected item sheet(s)\nTemplates/Arrangement"},
    {34305, "Set settings for selected item sheet(s)\nSettings"},
};

} // namespace

CSheetFormListView::CSheetFormListView(const DocumentPtr& document, CSheetFormFrame* frame, QWidget* parent)
    : QWidget(parent), m_document(document), m_frame(frame), m_list(new CSheetsListCtl(this, true, this))
{
    setObjectName(QStringLiteral("CSheetFormListView"));
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    if (m_document && m_document->IsOpen())
        m_list->Refresh(m_document);
}

CSheetFormListView::~CSheetFormListView() = default;

void CSheetFormListView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_list->setGeometry(0, 0, width(), height());
}

void CSheetFormListView::OnSheetsSelected(const CObjectIDList& sheets) { m_frame->SetSelection(sheets); }

void CSheetFormListView::OnSheetDoubleClicked() { m_frame->OpenSelectedSheet(); }

void CSheetFormListView::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event) || dynamic_cast<AddSheetEvent*>(event)
        || dynamic_cast<RemoveSheetEvent*>(event) || dynamic_cast<SheetNameChangedEvent*>(event)
        || dynamic_cast<SheetItemsChangedEvent*>(event)) {
        m_list->Refresh(m_document);
        return;
    }
    if (dynamic_cast<FileClosingEvent*>(event))
        m_list->Clear();
}

CSheetFormFrame::CSheetFormFrame(const DocumentPtr& document, QWidget* parent)
    : CModeFrame(document, IDR_MODE_MENU, QStringLiteral("CSheetFormFrame"), QStringLiteral("Item sheets"), parent)
{
    SetUpModeButtons(IDR_TOOLBAR,
                     {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_SHEET_NEW, 0, ID_SHEET_OBJECTS, ID_SHEET_LAYOUT,
                      ID_SHEET_SETTINGS, 0, ID_SHEET_REMOVE, 0, ID_FILE_PRINT},
                     {"N", "O", "S", "+", "I", "T", "E", "R", "P"});
    m_barShown = GetProfileInt(kSheetBarState, QStringLiteral("Visible"), 1) != 0;
    GetToolBar()->setVisible(m_barShown);
    m_splitter = new CMySplitterWnd(1, 2, kFirstPaneId, this);
    m_listView = new CSheetFormListView(document, this);
    m_splitter->SetPane(0, 0, m_listView);
    m_imagesView = new CSheetFormImagesView(document);
    m_splitter->SetPane(0, 1, m_imagesView);
    FrameLayout()->addWidget(m_splitter, 1);
    SetReselectFocus(m_listView->List()->Grid());
    m_splitDefault = !m_splitter->LoadLayout(kSheetSplitLayout);
    m_splitter->RecalcLayout();
}

CSheetFormFrame::~CSheetFormFrame()
{
    m_splitter->SaveLayout(kSheetSplitLayout);
    WriteProfileInt(kSheetBarState, QStringLiteral("Visible"), m_barShown ? 1 : 0);
}

void CSheetFormFrame::OnViewToolBar()
{
    m_barShown = !m_barShown;
    GetToolBar()->setVisible(m_barShown);
}

void CSheetFormFrame::resizeEvent(QResizeEvent* event)
{
    CModeFrame::resizeEvent(event);
    // Without a stored layout the list takes three tenths of the frame, once it has a real size.
    if (!m_splitDefault || width() <= 0 || height() <= 0)
        return;
    m_splitDefault = false;
    const DialogBaseUnits base = GetDialogBaseUnits();
    const int left = width() * 3 / 10;
    m_splitter->SetColumnInfo(0, left, int(base.width * 50 / 4));
    // The preview the rest: a width of 0 would collapse it against the frame's edge.
    m_splitter->SetColumnInfo(1, std::max(1, width() - left), 0);
    m_splitter->RecalcLayout();
}

void CSheetFormFrame::OnActivate()
{
    ShowJobInTitle();
    OnReselect();
}

void CSheetFormFrame::SetSelection(const CObjectIDList& sheets)
{
    if (&sheets != &m_selection)
        m_selection = sheets;
    m_imagesView->SetSheets(m_selection);
}

void CSheetFormFrame::OpenSelectedSheet()
{
    if (m_selection.size() == 1)
        OnSheetObjects();
}

bool CSheetFormFrame::OnCmdMsg(UINT id)
{
    // Hidden, the mode leaves the commands to the mode that shows.
    if (!IsActive())
        return false;
    if (m_imagesView->OnCommand(id))
        return true;
    switch (id) {
    case ID_SHEET_NEW: OnNewSheet(); return true;
    case ID_SHEET_REMOVE: OnRemoveSheets(); return true;
    case ID_SHEET_OBJECTS: OnSheetObjects(); return true;
    case ID_SHEET_LAYOUT: OnSheetLayout(); return true;
    case ID_SHEET_SETTINGS: OnSheetSettings(); return true;
    case ID_VIEW_TOOLBAR: OnViewToolBar(); return true;
    default: return false;
    }
}

bool CSheetFormFrame::OnUpdateCommand(UINT id, QAction* action)
{
    if (!IsActive())
        return false;
    if (m_imagesView->OnUpdateCommand(id, action))
        return true;
    const size_t selected = m_selection.size();
    switch (id) {
    case ID_SHEET_NEW: action->setEnabled(GetDocument() && GetDocument()->IsOpen()); return true;
    case ID_SHEET_REMOVE:
    case ID_SHEET_SETTINGS: action->setEnabled(selected >= 1); return true;
    case ID_SHEET_OBJECTS:
    case ID_SHEET_LAYOUT: action->setEnabled(selected == 1); return true;
    case ID_VIEW_TOOLBAR:
        action->setEnabled(true);
        action->setCheckable(true);
        action->setChecked(m_barShown);
        return true;
    default: return false;
    }
}

void CSheetFormFrame::OnNewSheet()
{
    const DocumentPtr document = GetDocument();
    if (!document || !document->IsOpen())
        return;
    QString description, pose, view;
    CItemsSet objects;
    CSheetDesign design = GetSheetDefaults().Design;
    CSheetSettings settings = GetSheetDefaults().Settings;
    int step = 0;
    for (;;) {
        if (step == 0) {
            CItemsSetDlg dialog(document, description, pose, view, 0, &objects, CItemsSetDlg::CopiesColumn::Hidden,
                                CItemsSetDlg::Wizard::Yes, this);
            if (dialog.DoModal() != IDOK)
                return;
            description = dialog.m_description;
            objects = dialog.ItemsSet();
            step = 1;
        } else if (step == 1) {
            CSheetDesignsDlg dialog(document, design, true, this);
            const int result = dialog.DoModal();
            if (result == IDCANCEL)
                return;
            design = dialog.Design();
            step = result == CSheetDesignsDlg::IDC_BACK ? 0 : 2;
        } else {
            std::vector<CSheetSettings> records{settings};
            CSheetSettingsDlg dialog(document, records, true, this);
            const int result = dialog.DoModal();
            if (result == IDCANCEL)
                return;
            settings = records.front();
            if (result == CSheetSettingsDlg::IDC_BACK) {
                step = 1;
                continue;
            }
            break;
        }
    }
    CItemSheetDescription record;
    record.Description = description;
    const CObjectID sheet = document->AddItemSheet(record, objects, design, settings);
    m_listView->List()->Select(sheet);
    m_selection = CObjectIDList{sheet};
    m_imagesView->SetSheets(m_selection);
}

void CSheetFormFrame::OnRemoveSheets()
{
    const DocumentPtr document = GetDocument();
    if (!document || m_selection.empty())
        return;
    if (AfxMessageBox(LoadString(844), MB_YESNO) != IDYES)
        return;
    m_imagesView->ClearSheets();
    // The list tells the selection its refresh takes away; the ids are the ones selected now.
    const CObjectIDList removed = m_selection;
    for (const CObjectID& sheet : removed)
        document->DeleteItemSheet(sheet);
}

void CSheetFormFrame::OnSheetObjects()
{
    const DocumentPtr document = GetDocument();
    if (!document || m_selection.empty())
        return;
    const CObjectID sheet = m_selection.front();
    const CItemSheetDescription description = document->GetItemSheetDescription(sheet);
    const CItemsSet objects = document->GetItemSheetObjects(sheet);
    CItemsSetDlg dialog(document, description.Description, description.ImagePose, description.ImageView, 0, &objects,
                        CItemsSetDlg::CopiesColumn::Hidden, CItemsSetDlg::Wizard::No, this);
    if (dialog.DoModal() != IDOK)
        return;
    CItemSheetDescription changed = description;
    changed.Description = dialog.m_description;
    changed.ImagePose = dialog.m_pose;
    changed.ImageView = dialog.m_view;
    document->SetItemSheetDescription(sheet, changed);
    document->SetItemSheetObjects(sheet, dialog.ItemsSet());
}

void CSheetFormFrame::OnSheetLayout()
{
    const DocumentPtr document = GetDocument();
    if (!document || m_selection.empty())
        return;
    const CObjectID sheet = m_selection.front();
    CSheetDesignsDlg dialog(document, document->GetItemSheetLayout(sheet), false, this);
    if (dialog.DoModal() == IDOK)
        document->SetItemSheetLayout(sheet, dialog.Design());
}

void CSheetFormFrame::OnSheetSettings()
{
    const DocumentPtr document = GetDocument();
    if (!document || m_selection.empty())
        return;
    std::vector<CSheetSettings> records;
    for (const CObjectID& sheet : m_selection)
        records.push_back(document->GetItemSheetSorts(sheet));
    CSheetSettingsDlg dialog(document, records, false, this);
    if (dialog.DoModal() != IDOK)
        return;
    for (int i = 0; i < int(m_selection.size()) && i < int(records.size()); ++i)
        document->SetItemSheetSorts(m_selection[i], records[size_t(i)]);
}
