// The height panel of the images view.
#include "views/images/imageheightsdlg.h"

#include "core/errorreport.h"
#include "views/images/imagesview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

CImageHeightsDlg::CImageHeightsDlg(CImagesView* view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("HeightsPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("Head (blue):"), this));
    const struct {
        Step step;
        const char* text;
    } buttons[] = {{HeadUp, "Up"}, {HeadDown, "Down"}, {FeetUp, "Up"}, {FeetDown, "Down"}};
    for (const auto& b : buttons) {
        if (b.step == FeetUp)
            row->addWidget(new QLabel(QStringLiteral("Feet (red):"), this));
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        m_buttons[b.step] = button;
        row->addWidget(button);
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

void CImageHeightsDlg::EnableSteps(bool writable)
{
    for (auto& entry : m_buttons)
        entry.second->setEnabled(writable);
}
