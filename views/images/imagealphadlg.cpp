// The knockout/alpha panel of the images view.
#include "views/images/imagealphadlg.h"

#include "views/images/imagesoptions.h"
#include "views/images/imagesview.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>

CImageAlphaDlg::CImageAlphaDlg(CImagesView* view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("AlphaPanel"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("Show:"), this));
    auto* group = new QButtonGroup(this);
    const std::pair<int, QString> choices[] = {{0, QStringLiteral("&Default image")},
                                               {2, QStringLiteral("&Knockout (alpha) image")},
                                               {1, QStringLiteral("&Original image")}};
    for (const auto& [value, text] : choices) {
        auto* button = new QRadioButton(text, this);
        group->addButton(button);
        m_choices[value] = button;
        row->addWidget(button);
        const int chosen = value;
        connect(button, &QRadioButton::toggled, this, [this, chosen](bool on) {
            if (!on || *ImagesOptions::Get().viewAlpha == chosen)
                return;
            *ImagesOptions::Get().viewAlpha = chosen;
            m_view->RedrawVisibleLater();
        });
    }
    row->addStretch(1);
    SetControls();
}

QRadioButton* CImageAlphaDlg::Choice(int value) const
{
    const auto found = m_choices.find(value);
    return found == m_choices.end() ? nullptr : found->second;
}

void CImageAlphaDlg::SetControls()
{
    const int value = *ImagesOptions::Get().viewAlpha;
    // Any value other than 0 and 2 shows the original.
    const int shown = value == 0 || value == 2 ? value : 1;
    m_choices[shown]->setChecked(true);
}
