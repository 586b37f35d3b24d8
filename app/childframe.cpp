// Mode frames: activation and the empty frame of a mode without views.
#include "app/childframe.h"

#include "views/controls/alphatoolbar.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
ModeFrameFactory g_factories[10];
} // namespace

CChildFrame::CChildFrame(const DocumentPtr& document, QWidget* parent)
    : QWidget(parent)
    , CTheDocumentUser(document)
    , m_toolBar(new CAlphaToolBar(this))
{
    m_toolBar->setObjectName(QStringLiteral("CChildFrame tool bar"));
    m_toolBar->hide();
    hide();
}

CChildFrame::~CChildFrame() = default;

bool CChildFrame::OnCmdMsg(UINT) { return false; }

bool CChildFrame::OnUpdateCommand(UINT, QAction*) { return false; }

void CChildFrame::Activate()
{
    show();
    if (!m_active) {
        m_active = true;
        OnActivate();
    }
}

void CChildFrame::Deactivate()
{
    if (!m_active)
        return;
    hide();
    m_active = false;
    OnDeactivate();
}

CEmptyModeFrame::CEmptyModeFrame(int mode, UINT menuId, const QString& name, const QString& caption,
                                 const DocumentPtr& document, QWidget* parent)
    : CChildFrame(document, parent)
    , m_mode(mode)
    , m_menuId(menuId)
{
    setObjectName(name);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    layout->addWidget(label);
}

ModeFrameFactory SetModeFrameFactory(int mode, ModeFrameFactory factory)
{
    if (mode < 1 || mode > 9)
        return ModeFrameFactory();
    ModeFrameFactory previous = std::move(g_factories[mode]);
    g_factories[mode] = std::move(factory);
    return previous;
}

ModeFrameFactory GetModeFrameFactory(int mode) { return mode >= 1 && mode <= 9 ? g_factories[mode] : ModeFrameFactory(); }
