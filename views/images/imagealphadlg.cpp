// The image version panel of the images view.
#include "views/images/imagealphadlg.h"

#include "core/errorreport.h"
#include "views/images/imagecommandids.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVariant>

CImageAlphaDlg::CImageAlphaDlg(CImagesView* view) : QWidget(view), m_view(view)
{
    setObjectName(QStringLiteral("AlphaPanel"));
    setProperty("dialogResource", int(IDD));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(new QLabel(QStringLiteral("View version"), this));
    auto* group = new QButtonGroup(this);
    const struct {
        int value;
        int id;
        const char* text;
    } choices[] = {{0, IDC_VIEW_DEFAULT, "Default"}, {1, IDC_VIEW_ORIGINAL, "Original"}, {2, IDC_VIEW_ALPHA, "Alpha"}};
    for (const auto& c : choices) {
        auto* button = new QRadioButton(QString::fromLatin1(c.text), this);
        button->setProperty("controlId", c.id);
        group->addButton(button);
        m_choices[c.value] = button;
        row->addWidget(button);
        connect(button, &QRadioButton::clicked, this, [this] { StoreChoice(); });
    }
    row->addSpacing(12);
    m_knockout = new QPushButton(QStringLiteral("Knockout"), this);
    m_knockout->setProperty("controlId", int(IDC_KNOCKOUT));
    m_knockoutDefault = new QCheckBox(QStringLiteral("and set as default"), this);
    m_knockoutDefault->setProperty("controlId", int(IDC_KNOCKOUT_DEFAULT));
    row->addWidget(m_knockout);
    row->addWidget(m_knockoutDefault);
    // The same commands as the menu's "Knockout" and "Knockout and set as default".
    connect(m_knockout, &QPushButton::clicked, this,
            [this] { Send(m_knockoutDefault->isChecked() ? ImagesCmd::KnockoutSetDefault : ImagesCmd::Knockout); });
    connect(m_knockoutDefault, &QCheckBox::clicked, this,
            [this] { *ImagesOptions::Get().knockoutKindAlpha = m_knockoutDefault->isChecked(); });
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("Set as default version"), this));
    m_setOriginal = new QPushButton(QStringLiteral("Original"), this);
    m_setOriginal->setProperty("controlId", int(IDC_DEFAULT_ORIGINAL));
    m_setAlpha = new QPushButton(QStringLiteral("Alpha"), this);
    m_setAlpha->setProperty("controlId", int(IDC_DEFAULT_ALPHA));
    row->addWidget(m_setOriginal);
    row->addWidget(m_setAlpha);
    connect(m_setOriginal, &QPushButton::clicked, this, [this] { Send(ImagesCmd::SetOriginalDefault); });
    connect(m_setAlpha, &QPushButton::clicked, this, [this] { Send(ImagesCmd::SetAlphaDefault); });
    row->addStretch(1);
    SetControls();
    // The option holds what the controls show (an unknown value becomes the original), and the
    // view shows that version from the start.
    StoreChoice();
}

CImageAlphaDlg::~CImageAlphaDlg()
{
    // The choice as the panel leaves it is kept, and the view is shown once more in it.
    for (const auto& [value, button] : m_choices)
        if (button->isChecked())
            *ImagesOptions::Get().viewAlpha = value;
    if (m_view)
        QTimer::singleShot(0, m_view, [view = QPointer<CImagesView>(m_view)] {
            if (view)
                RunCommand([&] { view->OnCommand(ImagesCmd::ShowVersion); });
        });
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
    m_knockoutDefault->setChecked(*ImagesOptions::Get().knockoutKindAlpha);
}

void CImageAlphaDlg::StoreChoice()
{
    for (const auto& [value, button] : m_choices)
        if (button->isChecked())
            *ImagesOptions::Get().viewAlpha = value;
    Send(ImagesCmd::ShowVersion);
}

void CImageAlphaDlg::Send(unsigned id)
{
    // Posted, as the menu's commands are: the view handles them after the click returns.
    QTimer::singleShot(0, m_view, [view = QPointer<CImagesView>(m_view), id] {
        if (view)
            RunCommand([&] { view->OnCommand(id); });
    });
}
