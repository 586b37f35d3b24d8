// The image corrections bar of the Images mode.
#include "views/images/imagecorrectdlg.h"

#include "core/errorreport.h"
#include "document/documentevents.h"
#include "document/thedocument.h"
#include "views/images/imagesviewevents.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace {
const char* const kChannelNames[CImageCorrectDlg::ChannelCount] = {"Red", "Green", "Blue", "Density", "Contrast", "Saturation"};
}

CImageCorrectDlg::CImageCorrectDlg(const DocumentPtr& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("ImageCorrections"));
    setWindowTitle(QStringLiteral("Image Corrections"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setVerticalSpacing(2);
    grid->addWidget(new QLabel(QStringLiteral("Image Corrections"), this), 0, 0, 1, 4);
    for (int c = 0; c < ChannelCount; ++c) {
        const int channel = c + 1;
        grid->addWidget(new QLabel(QString::fromLatin1(kChannelNames[c]), this), channel, 0);
        for (int s = 0; s < 2; ++s) {
            auto* button = new QToolButton(this);
            const int step = s ? 1 : -1;
            button->setText(s ? QStringLiteral("+") : QStringLiteral("-"));
            button->setAutoRepeat(true);
            // The buttons send the same steps as the keys, so every source is handled alike.
            connect(button, &QToolButton::clicked, this, [this, channel, step] {
                if (!m_document)
                    return;
                if (m_sender) {
                    RunCommand([&] { m_sender(channel, step); });
                    return;
                }
                ImageDoColorCorrectEvent event(channel, step);
                RunCommand([&] { m_document->FireEvent(&event); });
            });
            m_buttons[c][s] = button;
            grid->addWidget(button, channel, s ? 3 : 1);
        }
        m_values[c] = new QLabel(QStringLiteral("0"), this);
        m_values[c]->setAlignment(Qt::AlignCenter);
        m_values[c]->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("-100")) + 4);
        grid->addWidget(m_values[c], channel, 2);
    }
    grid->setRowStretch(ChannelCount + 1, 1);
    if (m_document)
        m_document->Advise(this);
    ShowValues();
}

CImageCorrectDlg::~CImageCorrectDlg()
{
    if (m_document)
        m_document->Unadvise(this);
}

std::int32_t& CImageCorrectDlg::Channel(ColorCorrection& correction, int channel)
{
    switch (channel) {
    case 1: return correction.red;
    case 2: return correction.green;
    case 3: return correction.blue;
    case 4: return correction.intensity;
    case 5: return correction.contrast;
    default: return correction.saturation;
    }
}

QAbstractButton* CImageCorrectDlg::StepButton(int channel, int step) const { return m_buttons[channel - 1][step > 0 ? 1 : 0]; }

CObjectIDList CImageCorrectDlg::SelectedImages() const
{
    ImageSelectionRequestEvent request;
    m_document->FireEvent(&request);
    if (!request.IsAnswered() || request.GetKind() == 0)
        return CObjectIDList();
    if (request.GetKind() == 1)
        return CObjectIDList() << request.GetImage();
    return request.GetImages();
}

void CImageCorrectDlg::Step(int channel, int step)
{
    if (channel < 1 || channel > ChannelCount || !m_document || !m_document->IsOpen() || m_document->IsReadOnly())
        return;
    for (const CObjectID& key : SelectedImages()) {
        ColorCorrection correction = m_document->GetImageColorCorrection(key);
        std::int32_t& value = Channel(correction, channel);
        const std::int32_t stepped = qBound<std::int32_t>(-Limit, value + step, Limit);
        if (stepped == value)
            continue;
        value = stepped;
        m_document->SetImageColorCorrection(key, correction);
    }
    ShowValues();
}

void CImageCorrectDlg::ShowValues()
{
    ColorCorrection shown;
    if (m_document && m_document->IsOpen()) {
        const CObjectIDList keys = SelectedImages();
        if (!keys.isEmpty())
            shown = m_document->GetImageColorCorrection(keys.first());
    }
    for (int c = 1; c <= ChannelCount; ++c)
        m_values[c - 1]->setText(QString::number(Channel(shown, c)));
    // A read-only job takes no step.
    const bool writable = m_document && m_document->IsOpen() && !m_document->IsReadOnly();
    for (auto& pair : m_buttons)
        for (QAbstractButton* button : pair)
            button->setEnabled(writable);
}

void CImageCorrectDlg::OnEvent(EventSource*, Event* event)
{
    if (auto* correct = dynamic_cast<ImageDoColorCorrectEvent*>(event))
        Step(correct->channel, correct->step);
    else if (dynamic_cast<ImageSelectionChangeEvent*>(event) || dynamic_cast<ImageColorCorrectChangeEvent*>(event) ||
             dynamic_cast<FileCloseEvent*>(event) || dynamic_cast<FileOpenEvent*>(event) || dynamic_cast<FileNewEvent*>(event))
        ShowValues();
}
