// The Images mode frame: the mode's tool bar, the individual images view and the routing of the
// mode's commands and the program's events to it.
#include "app/individualimagesframe.h"

#include "app/appevents.h"
#include "app/commandids.h"
#include "app/windowutils.h"
#include "app/corvelapp.h"
#include "app/mainframe.h"
#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/thedocument.h"
#include "views/controls/alphatoolbar.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagecorrectdlg.h"
#include "views/images/individualimagesview.h"
#include "views/match/imagefinddlg.h"
#include "views/match/matchcommandids.h"
#include "views/import/imagesfromdiskdlg.h"
#include "views/import/imagesfromhotdlg.h"
#include "views/import/imagesimportpaneldlg.h"
#include "platform/widgets/dialogunits.h"

#include <QAction>
#include <QHBoxLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

CIndividualImagesFrame::CIndividualImagesFrame(const DocumentPtr& document, QWidget* parent)
    : CModeFrame(document, IDR_MODE_MENU, QStringLiteral("CIndividualImagesFrame"), QStringLiteral("Images"), parent)
{
    SetUpModeButtons(IDR_TOOLBAR,
                     {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_DELETE, 0, ImagesCmd::ImportFromDisk, ImagesCmd::Export, 0,
                      ImagesCmd::EditImage, 0, ImagesCmd::ToolNone, ImagesCmd::ToolCrop, ImagesCmd::ToolFaces,
                      ImagesCmd::ToolAlpha, ImagesCmd::ToolHeight, ImagesCmd::ToolChromaKey},
                     {"N", "O", "S", "D", "I", "X", "E", "-", "C", "F", "A", "H", "K"});
    m_view = new CIndividualImagesView(document, this);
    m_view->Create();
    m_view->List()->setProperty("wantsCharacters", true);
    m_view->SetPostCommand([this](UINT id) { QTimer::singleShot(0, this, [this, id] { RunModeCommand(id); }); });
    m_view->SetQueueKeyHandler([this](int character, bool shift) {
        if (!GetDocument())
            return;
        GetDocument()->FireQueueKeyEvent(character, shift, 1);
    });
    m_findBar = new CImageFindDlg(document, this);
    m_findBar->Create();
    FixBarWidth(m_findBar, 160);
    // The image corrections bar docks at the left under the image find bar.
    m_correctBar = new CImageCorrectDlg(document, this);
    m_correctBar->setFixedWidth(m_findBar->minimumWidth());
    // Both bars keep the height their rows need and scroll together where the screen is lower
    // (1024 by 768), rather than having their rows pressed over each other.
    m_correctBar->setMinimumHeight(m_correctBar->sizeHint().height());
    auto* bars = new QWidget;
    auto* left = new QVBoxLayout(bars);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    left->addWidget(m_findBar, 1);
    left->addWidget(m_correctBar);
    bars->setMinimumHeight(m_findBar->sizeHint().height() + m_correctBar->minimumHeight());
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("ImagesBars"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(bars);
    scroll->setFixedWidth(m_findBar->width() + scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    QHBoxLayout* body = AddBody();
    body->addWidget(scroll);
    body->addWidget(m_view, 1);
    // The bars handle commands of their own; which of them is asked first does not matter.
    RouteCommandsTo(m_view);
    RouteCommandsTo(m_correctBar);
    RouteCommandsTo(m_findBar);
    SetReselectFocus(m_view->List());
    // The import options panel floats by itself and stays hidden until its command shows it.
    m_importPanel = new CImagesImportPanelDlg(document, this);
    m_importPanel->Create();
    m_importPanel->hide();
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
}

CIndividualImagesFrame::~CIndividualImagesFrame()
{
    // The window is the main window's child; the frame that made it ends it.
    delete m_fromDisk.data();
    delete m_fromHot.data();
}

bool CIndividualImagesFrame::OnCmdMsg(UINT id)
{
    // The view first, then the bars, then the frame's own commands.
    if (CModeFrame::OnCmdMsg(id))
        return true;
    if (id == ImagesCmd::ImportFromDisk) {
        OnImportFromDisk();
        return true;
    }
    if (id == ImagesCmd::ImportOptionsPanel) {
        OnImportOptionsPanel();
        return true;
    }
    if (id == ImagesCmd::ImportFromHot) {
        OnImportFromHot();
        return true;
    }
    return false;
}

bool CIndividualImagesFrame::OnUpdateCommand(UINT id, QAction* action)
{
    if (CModeFrame::OnUpdateCommand(id, action))
        return true;
    if (id == ImagesCmd::ImportOptionsPanel) {
        action->setEnabled(true);
        return true;
    }
    if (id == ImagesCmd::ImportFromHot) {
        action->setEnabled(bool(GetDocument()));
        action->setCheckable(true);
        action->setChecked(m_fromHot && m_fromHot->isVisible());
        return true;
    }
    if (id == ImagesCmd::ImportFromDisk) {
        // Ticked while the dialog shows.
        action->setEnabled(bool(GetDocument()));
        action->setCheckable(true);
        action->setChecked(m_fromDisk && m_fromDisk->isVisible());
        return true;
    }
    return false;
}

CImagesFromDiskDlg* CIndividualImagesFrame::ImagesFromDiskDialog() const { return m_fromDisk.data(); }

CImagesFromHotDlg* CIndividualImagesFrame::ImagesFromHotDialog() const { return m_fromHot.data(); }

void CIndividualImagesFrame::OnImportFromHot()
{
    if (!GetDocument())
        return;
    if (!m_fromHot) {
        // A window of its own, parented to the frame, which deletes it when it goes.
        m_fromHot = new CImagesFromHotDlg(GetDocument(), this);
        m_fromHot->show();
        return;
    }
    m_fromHot->setVisible(!m_fromHot->isVisible());
}

void CIndividualImagesFrame::OnImportOptionsPanel()
{
    if (m_importPanel->isVisible()) {
        m_importPanel->hide();
        return;
    }
    const bool place = !m_importPanelPlaced;
    if (place) {
        // Its top left corner 140 by 50 dialog units in from the main window's bottom right.
        m_importPanelPlaced = true;
        const QRect main = window()->frameGeometry();
        const DialogBaseUnits base = GetDialogBaseUnits();
        m_importPanel->adjustSize();
        m_importPanel->move(main.right() - DialogUnitsToPixelsX(140, base), main.bottom() - DialogUnitsToPixelsY(50, base));
    }
    m_importPanel->UpdateControls();
    m_importPanel->show();
    // Where that corner leaves part of the panel off the screen (a maximised main window), it moves
    // in just far enough to show it whole; its frame is known once it shows.
    if (place) {
        const QRect room = window()->screen()->availableGeometry();
        const QRect frame = m_importPanel->frameGeometry();
        const int x = std::max(room.left(), std::min(frame.x(), room.right() + 1 - frame.width()));
        const int y = std::max(room.top(), std::min(frame.y(), room.bottom() + 1 - frame.height()));
        if (x != frame.x() || y != frame.y())
            m_importPanel->move(m_importPanel->pos() + QPoint(x - frame.x(), y - frame.y()));
    }
}

void CIndividualImagesFrame::OnImportFromDisk()
{
    if (!GetDocument())
        return;
    if (!m_fromDisk) {
        m_fromDisk = new CImagesFromDiskDlg(GetDocument(), window());
        m_fromDisk->show();
        return;
    }
    m_fromDisk->setVisible(!m_fromDisk->isVisible());
}

void CIndividualImagesFrame::UpdateToolBar()
{
    if (!m_view || !isVisible())
        return;
    CChildFrame::UpdateToolBar();
    UpdateViewButtons(m_view->GridToolBar(), m_view);
    FollowFoundImages([this](UINT id, QAction* action) { return m_findBar->OnUpdateCommand(id, action); });
}

void CIndividualImagesFrame::OnActivate()
{
    ShowJobInTitle();
    if (m_findBar && !m_findBar->IsActive())
        m_findBar->SetActive(true);
    if (!m_view)
        return;
    m_view->SetActive(true);
    m_view->List()->setFocus();
}

void CIndividualImagesFrame::OnDeactivate()
{
    if (m_findBar && m_findBar->IsActive())
        m_findBar->SetActive(false);
    if (m_view)
        m_view->SetActive(false);
}

void CIndividualImagesFrame::OnEvent(EventSource*, Event* event)
{
    if (!m_view)
        return;
    if (auto* param = dynamic_cast<CmdLineParamEvent*>(event))
        m_view->OnCmdLineParam(param->text);
    else if (dynamic_cast<OptionsChange*>(event))
        m_view->OnOptionsChange();
}
