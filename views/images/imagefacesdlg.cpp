// The faces panel of the images view.
#include "views/images/imagefacesdlg.h"

#include "core/errorreport.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesview.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CImageFacesDlg::CImageFacesDlg(CImagesView* view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("FacesPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("Faces:"), this));
    auto* lines = new QPushButton(QStringLiteral("Show lines"), this);
    lines->setCheckable(true);
    m_showLines = lines;
    connect(lines, &QPushButton::clicked, this, [this] {
        RunCommand([this] { m_view->OnCommand(ImagesCmd::FaceShowLines); });
        SetControls();
    });
    row->addWidget(lines);
    m_details = new QCheckBox(QStringLiteral("Face &details"), this);
    connect(m_details, &QCheckBox::toggled, this, [this](bool on) {
        if (*ImagesOptions::Get().faceDetailsOn == on)
            return;
        *ImagesOptions::Get().faceDetailsOn = on;
        m_view->RedrawVisibleLater();
    });
    row->addWidget(m_details);
    row->addStretch(1);
    SetControls();
}

void CImageFacesDlg::SetControls()
{
    m_showLines->setChecked(*ImagesOptions::Get().faceLinesOn);
    m_details->setChecked(*ImagesOptions::Get().faceDetailsOn);
}
