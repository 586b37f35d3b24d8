// The point-and-click mode frame and its control bar.
#include "app/queuepackframe.h"
#include "app/mainctldlg.h"

#include <QLabel>
#include <QVBoxLayout>

CQueuePackFrame::CQueuePackFrame(const DocumentPtr& document, QWidget* parent)
    : CChildFrame(document, parent)
{
    setObjectName(QStringLiteral("CQueuePackFrame"));
    setWindowTitle(QStringLiteral("Point 'n Click"));
    auto* layout = new QVBoxLayout(this);
    m_bar = new CMainCtlDlg(document);
    m_bar->Create(this, CMainCtlDlg::IDD, 0, CMainCtlDlg::ID_MAIN_CTL_BAR);
    layout->addWidget(m_bar);
    // The pack views are not part of the program yet: the space below the bar stays empty.
    auto* label = new QLabel(windowTitle(), this);
    label->setAlignment(Qt::AlignCenter);
    label->setEnabled(false);
    layout->addWidget(label, 1);
}

CQueuePackFrame::~CQueuePackFrame() = default;
