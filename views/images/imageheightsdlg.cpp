// The height panel of the images view.
#include "views/images/imageheightsdlg.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesview.h"
#include "views/images/imagesview_p.h"
#include "views/images/imagesviewevents.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// Turns clicks on the height strip into work for the images view: Detect posts a command to it,
// while the step buttons call its mark methods directly. Two flags, one for an open job and one
// for selected images, decide together whether Detect is enabled. Create has to follow
// construction, because it subscribes the panel to the document and program events that keep those
// flags current. The step buttons do not depend on the flags; EnableSteps switches them.
CImageHeightsDlg::CImageHeightsDlg(CImagesView* view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("HeightsPanel"));
    setProperty("dialogResource", int(IDD));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("Heights"), this));
    m_detect = new QPushButton(QStringLiteral("Detect"), this);
    m_detect->setProperty("controlId", int(IDC_DETECT));
    m_detect->setEnabled(false);
    // The view that receives the command does the detection.
    connect(m_detect, &QPushButton::clicked, this, [this] { m_view->PostCommand(ImagesCmd::DetectHeights); });
    row->addWidget(m_detect);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Head (blue):"), this));
    const struct {
        Step step;
        const char* text;
    } buttons[] = {{HeadUp, "Up"}, {HeadDown, "Down"}, {FeetUp, "Up"}, {FeetDown, "Down"}};
    for (const auto& b : buttons) {
        // The label goes in just before the first feet button, so the order of the table is also
        // the layout of the row.
        if (b.step == FeetUp)
            row->addWidget(new QLabel(QStringLiteral("Feet (red):"), this));
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        m_buttons[b.step] = button;
        row->addWidget(button);
        // The lambda captures a copy, because b refers to a local array that is gone when the
        // constructor returns.
        const Step step = b.step;
        connect(button, &QPushButton::clicked, this, [this, step] {
            RunCommand([this, step] {
                if (!m_view->IsEditable())
                    return;
                // The same steps as the arrow keys of the tool: a negative step moves a mark up.
                switch (step) {
                case HeadUp: m_view->StepHeadMark(-1); break;
                case HeadDown: m_view->StepHeadMark(1); break;
                case FeetUp: m_view->StepFeetMark(-1); break;
                case FeetDown: m_view->StepFeetMark(1); break;
                }
            });
        });
    }
    row->addStretch(1);
}

CImageHeightsDlg::~CImageHeightsDlg() = default;

bool CImageHeightsDlg::Create()
{
    if (const DocumentPtr& document = m_view->GetDocument()) {
        document->Advise(this);
        // A panel made over an open job knows it at once.
        m_jobOpen = document->IsOpen();
    }
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    UpdateDetect();
    return true;
}

void CImageHeightsDlg::EnableSteps(bool writable)
{
    // The map holds the step buttons only, so Detect keeps its own state here.
    for (auto& entry : m_buttons)
        entry.second->setEnabled(writable);
}

void CImageHeightsDlg::UpdateDetect() { m_detect->setEnabled(m_jobOpen && m_imagesSelected); }

void CImageHeightsDlg::OnEvent(EventSource*, Event* event)
{
    // Only the job flag changes here; the selection flag waits for its own event.
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        m_jobOpen = true;
        UpdateDetect();
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        m_jobOpen = false;
        UpdateDetect();
    } else if (dynamic_cast<ImageSelectionChangeEvent*>(event)) {
        // When the question gets no answer, the button stays as it was.
        if (!AskImagesSelected(m_view->GetDocument(), m_imagesSelected))
            return;
        UpdateDetect();
    }
}
