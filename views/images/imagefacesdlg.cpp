// The faces panel of the images view.
#include "views/images/imagefacesdlg.h"

#include "views/controls/flowlayout.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "views/images/facedetectoptions.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesview.h"
#include "views/images/imagesview_p.h"
#include "views/images/imagesviewevents.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The ranges of the three percentage fields, in field order.
constexpr int kFacePercentRange[CImageFacesDlg::FieldCount][2] = {{20, 80}, {10, 90}, {10, 120}};

} // namespace

// Clicks on the two arrows reach Step as +1 and -1. They have no effect until SetBuddy has named a
// field, because Step returns without one.
CImageFacesDlg::UpDown::UpDown(QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_up = new QToolButton(this);
    m_up->setArrowType(Qt::UpArrow);
    m_down = new QToolButton(this);
    m_down->setArrowType(Qt::DownArrow);
    for (QToolButton* button : {m_up, m_down}) {
        button->setFixedSize(14, 10);
        button->setFocusPolicy(Qt::NoFocus);
        column->addWidget(button);
    }
    connect(m_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

// The buddy is a plain pointer that this class doesn't own. The minimum must not exceed the
// maximum, since Step hands both to qBound.
void CImageFacesDlg::UpDown::SetBuddy(wcSliderButton* buddy, int minimum, int maximum)
{
    m_buddy = buddy;
    m_minimum = minimum;
    m_maximum = maximum;
}

// Adds the step and clamps the result. With a range of 20 to 80 and the field at 80, a step of +1
// gives 81, is clamped back to 80 and leaves the field untouched, so no change is reported at the
// end of the range.
void CImageFacesDlg::UpDown::Step(int step)
{
    if (!m_buddy)
        return;
    const int value = qBound(m_minimum, m_buddy->GetValue() + step, m_maximum);
    if (value != m_buddy->GetValue())
        m_buddy->SetPos(value);
}

CImageFacesDlg::CImageFacesDlg(CImagesView* view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("FacesPanel"));
    setProperty("dialogResource", int(IDD));
    // Groups that wrap as one piece where the view is narrow (1024 pixels), so no control is
    // pressed under its neighbours.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 2, 4, 2);
    auto* flow = new CFlowLayout(nullptr, 10, 2);
    outer->addLayout(flow);
    auto group = [this, flow] {
        auto* box = new QWidget(this);
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(3);
        flow->addWidget(box);
        return line;
    };
    QHBoxLayout* row = group();
    row->addWidget(new QLabel(QStringLiteral("Faces"), this));

    // The row is captured by reference, so a field lands in the group begun last. The up-down
    // button takes the id after its field's: 4112 gives 4113.
    auto percentField = [this, &row](Field field, int id) {
        m_percent[field] = new wcSliderButton_Percent(this);
        m_percent[field]->setProperty("controlId", id);
        m_percent[field]->Create(wcSliderButton::Side::Right, this);
        m_percent[field]->SetRange(kFacePercentRange[field][0], kFacePercentRange[field][1], wcSliderButton::EditRange::Yes);
        m_percent[field]->setFixedWidth(64);
        row->addWidget(m_percent[field]);
        m_spins[field] = new UpDown(this);
        m_spins[field]->setProperty("controlId", id + 1);
        row->addWidget(m_spins[field]);
        connect(m_percent[field], &wcSliderButton::ValueChanged, this, [this] { OnChange(); });
    };

    row = group();
    m_alignX = new QCheckBox(QStringLiteral("align"), this);
    m_alignX->setProperty("controlId", int(IDC_ALIGN_X));
    row->addWidget(m_alignX);
    percentField(FieldDX, IDC_ALIGN_DX);
    row = group();
    m_alignY = new QCheckBox(QStringLiteral("align"), this);
    m_alignY->setProperty("controlId", int(IDC_ALIGN_Y));
    row->addWidget(m_alignY);
    const char* references[3] = {"face", "head", "forehead"};
    // The index is both the key into the vertical percents and the offset of the control id, so 0,
    // 1 and 2 give 4336, 4337 and 4338. The three buttons must stay in one group, because Qt makes
    // radio buttons exclusive among the children of one parent.
    for (int at = 0; at < 3; ++at) {
        m_at[at] = new QRadioButton(QString::fromLatin1(references[at]), this);
        m_at[at]->setProperty("controlId", int(IDC_AT_FACE) + at);
        row->addWidget(m_at[at]);
        connect(m_at[at], &QRadioButton::clicked, this, [this, at] { OnReference(at); });
    }
    percentField(FieldDY, IDC_ALIGN_DY);
    row = group();
    m_sizeOn = new QCheckBox(QStringLiteral("and size"), this);
    m_sizeOn->setProperty("controlId", int(IDC_SIZE));
    row->addWidget(m_sizeOn);
    percentField(FieldCY, IDC_SIZE_CY);
    // Qt sends clicked for the user's clicks but not for setChecked, so filling these boxes from
    // the options saves nothing.
    for (QCheckBox* box : {m_alignX, m_alignY, m_sizeOn})
        connect(box, &QCheckBox::clicked, this, [this] { OnChange(); });

    row = group();
    m_detect = new QPushButton(QStringLiteral("Detect"), this);
    m_detect->setProperty("controlId", int(IDC_DETECT));
    connect(m_detect, &QPushButton::clicked, this, [this] { OnDetect(); });
    row->addWidget(m_detect);
    m_detectCrop = new QPushButton(QStringLiteral("Detect && Crop"), this);
    m_detectCrop->setProperty("controlId", int(IDC_DETECT_CROP));
    connect(m_detectCrop, &QPushButton::clicked, this, [this] { m_view->PostCommand(ImagesCmd::DetectFacesAndCrop); });
    row->addWidget(m_detectCrop);
    row = group();
    auto* lines = new QCheckBox(QStringLiteral("Show lines"), this);
    lines->setProperty("controlId", int(IDC_SHOW_LINES));
    m_showLines = lines;
    // The option is written before the command is posted, so the view finds the new state when it
    // handles the command.
    connect(lines, &QCheckBox::clicked, this, [this] {
        SaveOptions();
        UpdateEnabled();
        m_view->PostCommand(ImagesCmd::FaceShowLines);
    });
    row->addWidget(lines);
    m_compare = new QPushButton(QStringLiteral("Compare"), this);
    m_compare->setProperty("controlId", int(IDC_COMPARE));
    connect(m_compare, &QPushButton::clicked, this, [this] { m_view->PostCommand(ImagesCmd::FacesCompare); });
    row->addWidget(m_compare);
    // FaceDetailsOn shows "Compare".
    m_details = new QCheckBox(QStringLiteral("Face &details"), this);
    // Unlike clicked, toggled also comes from setChecked in SetControls. The comparison with the
    // option ends that case early, and a redraw follows just a real change. SaveOptions leaves
    // this option out, so it is written here.
    connect(m_details, &QCheckBox::toggled, this, [this](bool on) {
        m_compare->setVisible(on);
        if (*ImagesOptions::Get().faceDetailsOn == on)
            return;
        *ImagesOptions::Get().faceDetailsOn = on;
        m_view->RedrawVisibleLater();
    });
    row->addWidget(m_details);
    SetControls();
}

// The controls can still be read here, because QWidget deletes its children after this body has
// run.
CImageFacesDlg::~CImageFacesDlg()
{
    // The last values stay for the next start.
    SaveOptions();
}

// Takes the job's state directly, since the job may have been opened before the panel began to
// listen. The ranges are set before SetControls fills the fields. Without the spin option the
// up-down buttons are hidden and get no buddy.
bool CImageFacesDlg::Create()
{
    if (const DocumentPtr& document = m_view->GetDocument()) {
        document->Advise(this);
        m_jobOpen = document->IsOpen();
    }
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    const bool spins = *FaceDetectOptions::Get().correctSpins;
    for (int field = 0; field < FieldCount; ++field) {
        m_percent[field]->SetRange(kFacePercentRange[field][0], kFacePercentRange[field][1], wcSliderButton::EditRange::Yes);
        if (spins)
            m_spins[field]->SetBuddy(m_percent[field], kFacePercentRange[field][0], kFacePercentRange[field][1]);
        m_spins[field]->setVisible(spins);
    }
    SetControls();
    // Writes back what the controls made of the options. A stored reference of 5, for example, was
    // clamped to 2 by SetControls and is now saved as 2.
    SaveOptions();
    UpdateEnabled();
    return true;
}

// While m_filling is set, OnChange returns at once. Otherwise the first SetPos could run
// SaveOptions with the later controls not yet filled, and their old contents would overwrite the
// options still to be read.
void CImageFacesDlg::SetControls()
{
    const FaceDetectOptions& o = FaceDetectOptions::Get();
    m_filling = true;
    m_alignDY = *o.alignDY;
    m_alignX->setChecked(*o.alignOnX);
    m_percent[FieldDX]->SetPos(*o.alignDX);
    m_alignY->setChecked(*o.alignOnY);
    const int at = qBound(0, *o.alignAtY, 2);
    m_at[at]->setChecked(true);
    m_percent[FieldDY]->SetPos(m_alignDY[at]);
    m_sizeOn->setChecked(*o.sizeOn);
    m_percent[FieldCY]->SetPos(*o.sizeCY);
    m_showLines->setChecked(*ImagesOptions::Get().faceLinesOn);
    m_details->setChecked(*ImagesOptions::Get().faceDetailsOn);
    // Set directly as well, because toggled isn't sent when the box already has the option's
    // state.
    m_compare->setVisible(*ImagesOptions::Get().faceDetailsOn);
    m_filling = false;
}

// The vertical field belongs to the checked reference, so just that entry of m_alignDY changes and
// the other references keep theirs. With no button checked, reference 0 is taken.
void CImageFacesDlg::SaveOptions()
{
    FaceDetectOptions& o = FaceDetectOptions::Get();
    int at = 0;
    for (int i = 0; i < 3; ++i)
        if (m_at[i]->isChecked())
            at = i;
    *o.alignOnX = m_alignX->isChecked();
    *o.alignDX = m_percent[FieldDX]->GetValue();
    *o.alignOnY = m_alignY->isChecked();
    *o.alignAtY = at;
    m_alignDY[at] = m_percent[FieldDY]->GetValue();
    *o.alignDY = m_alignDY;
    *o.sizeOn = m_sizeOn->isChecked();
    *o.sizeCY = m_percent[FieldCY]->GetValue();
    *ImagesOptions::Get().faceLinesOn = m_showLines->isChecked();
}

// Detect needs an open job and a selected image; Detect && Crop also needs at least one of the
// three boxes, as there is nothing to crop by without them.
void CImageFacesDlg::UpdateEnabled()
{
    const bool x = m_alignX->isChecked(), y = m_alignY->isChecked(), size = m_sizeOn->isChecked();
    m_percent[FieldDX]->setEnabled(x);
    m_spins[FieldDX]->setEnabled(x);
    m_percent[FieldDY]->setEnabled(y);
    m_spins[FieldDY]->setEnabled(y);
    for (QRadioButton* reference : m_at)
        reference->setEnabled(y);
    m_percent[FieldCY]->setEnabled(size);
    m_spins[FieldCY]->setEnabled(size);
    const bool ready = m_jobOpen && m_imageSelected;
    m_detect->setEnabled(ready);
    m_detectCrop->setEnabled(ready && (x || y || size));
}

void CImageFacesDlg::OnChange()
{
    if (m_filling)
        return;
    SaveOptions();
    UpdateEnabled();
}

// By now the clicked button is already checked, so the previous reference has to come from the
// option. With 50 in the field for reference 0 and 60 kept for 1, a click on 1 stores 50 under 0,
// makes 1 current and shows 60. SaveOptions must come after the field has changed, or it would
// store 50 under 1.
void CImageFacesDlg::OnReference(int at)
{
    if (m_filling)
        return;
    // The field shows the value kept for the reference now chosen; the others keep theirs.
    m_alignDY[*FaceDetectOptions::Get().alignAtY] = m_percent[FieldDY]->GetValue();
    *FaceDetectOptions::Get().alignDY = m_alignDY;
    *FaceDetectOptions::Get().alignAtY = at;
    m_filling = true;
    m_percent[FieldDY]->SetPos(m_alignDY[at]);
    m_filling = false;
    SaveOptions();
    UpdateEnabled();
}

// Turns the face lines on before detecting. setChecked doesn't send clicked, so the steps of that
// box's handler are repeated here, and the lines command is posted ahead of the detection.
void CImageFacesDlg::OnDetect()
{
    if (!m_showLines->isChecked()) {
        m_showLines->setChecked(true);
        SaveOptions();
        UpdateEnabled();
        m_view->PostCommand(ImagesCmd::FaceShowLines);
    }
    m_view->PostCommand(ImagesCmd::DetectFacesFromPanel);
}

void CImageFacesDlg::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileNewEvent*>(event) || dynamic_cast<FileOpenEvent*>(event)) {
        m_jobOpen = true;
    } else if (dynamic_cast<FileCloseEvent*>(event)) {
        m_jobOpen = false;
    } else if (dynamic_cast<ImageSelectionChangeEvent*>(event)) {
        // The answer arrives in m_imageSelected. When the call returns false, the buttons keep
        // their present states.
        if (!AskImagesSelected(m_view->GetDocument(), m_imageSelected))
            return;
    } else {
        return;
    }
    UpdateEnabled();
}
