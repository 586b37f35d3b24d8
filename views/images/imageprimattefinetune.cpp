// The keying panel's fine-tune page.
#include "views/images/imageprimattefinetune.h"

#include "core/errorreport.h"
#include "core/programevents.h"
#include "platform/com/variant.h"
#include "views/images/imagesviewevents.h"
#include "views/images/primattekeyer.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// Slider positions are divided by this to give the factors passed to Evaluate, so the full travel
// is -1.0 to 1.0. A thumb at 2500 means 0.25.
constexpr int kFineTuneRange = 10000;

} // namespace

CImagePrimatteDlg::FineTune::FineTune(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FineTunePage"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(0);
    const struct {
        int track, label;
        const char* text;
    } bars[] = {{3823, 3827, "L-poly (spill)"}, {3824, 3828, "M-poly (trans)"}, {3825, 3829, "S-poly (detail)"}};
    for (int i = 0; i < 3; ++i) {
        m_label[i] = new QLabel(QString::fromLatin1(bars[i].text), this);
        m_label[i]->setProperty("controlId", bars[i].label);
        m_track[i] = new QSlider(Qt::Horizontal, this);
        m_track[i]->setProperty("controlId", bars[i].track);
        m_track[i]->setRange(-kFineTuneRange, kFineTuneRange);
        m_track[i]->setValue(0);
        m_track[i]->setMinimumWidth(60);
        // sliderMoved comes only while the user drags, so a drag previews without touching the
        // working profile. Only the end of the move folds the adjustment in.
        connect(m_track[i], &QSlider::sliderMoved, this, [this] { OnThumbTrack(); });
        connect(m_track[i], &QSlider::sliderReleased, this, [this] { OnEndTrack(); });
        // A step from the keys or a click beside the thumb ends its move at once, as a release does.
        connect(m_track[i], &QSlider::valueChanged, this, [this, i] {
            // valueChanged also arrives during a drag. The test leaves that case to the two
            // connections above; otherwise each pixel of a drag would be folded into the profile.
            if (!m_track[i]->isSliderDown())
                OnEndTrack();
        });
        grid->addWidget(m_label[i], 0, i);
        grid->addWidget(m_track[i], 1, i);
    }
    m_swatchCtl = new COwnerCtl(this, this);
    m_swatchCtl->SetDlgCtrlID(3826);
    m_swatchCtl->setProperty("controlId", 3826);
    m_swatchCtl->setMinimumSize(24, 24);
    grid->addWidget(m_swatchCtl, 0, 3, 2, 1);
    m_apply = new QPushButton(QStringLiteral("Apply"), this);
    m_apply->setProperty("controlId", 3819);
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    m_reset = new QPushButton(QStringLiteral("Reset"), this);
    m_reset->setProperty("controlId", 3820);
    connect(m_reset, &QPushButton::clicked, this, [this] { OnReset(); });
    grid->addWidget(m_apply, 0, 4);
    grid->addWidget(m_reset, 1, 4);
    // No sample yet: the swatch starts empty.
    m_swatch = Evaluate(0, 0, 0);
    EnableControls();
}

CImagePrimatteDlg::FineTune::Swatch CImagePrimatteDlg::FineTune::Evaluate(float l, float m, float s, QString* profile) const
{
    Swatch result;
    // The early returns hand back an invalid swatch and leave *profile as the caller set it.
    // OnEndTrack counts on this when it passes in a copy of the working profile.
    if (m_sample == -1)
        return result;
    // Each call loads a new keyer with the working profile, so trial factors do not add up: every
    // step of one drag is measured from the same starting key.
    ComPtr<IPrimatte> keyer = CreatePrimatte();
    if (!keyer)
        return result;
    if (FAILED(keyer->PutProfile(BStr(m_workingProfile).Get())))
        return result;
    Variant sample{LONG(m_sample)};
    LONG colour = 0;
    float alpha = 0.0f;
    if (FAILED(keyer->Evaluate(sample, l, m, s, &colour, &alpha)))
        return result;
    result.valid = true;
    result.colour = COLORREF(colour);
    result.alpha = alpha;
    // The swatch is already valid here. If reading the profile back fails, the colour still counts
    // and *profile keeps its old content.
    if (profile) {
        BStr adjusted;
        if (SUCCEEDED(keyer->GetProfile(&adjusted)))
            *profile = BstrToQString(adjusted.Get());
    }
    return result;
}

// Starts over from a profile: loaded and working copies become equal, the adjusted mark goes, and
// the views get a preview. The sample is kept. The argument may be m_loadedProfile itself, as
// SetSample and OnReset pass it; assigning a QString to itself does no harm.
void CImagePrimatteDlg::FineTune::SetProfile(const QString& profile)
{
    m_loadedProfile = profile;
    m_workingProfile = profile;
    m_adjusted = false;
    m_swatch = Evaluate(0, 0, 0);
    m_swatchCtl->Redraw();
    EnableControls();
    Send(m_workingProfile, false);
}

void CImagePrimatteDlg::FineTune::SetSample(LONG sample)
{
    // A new sample drops the adjustments made at the old one.
    SetProfile(m_loadedProfile);
    // SetProfile above still ran with the old sample, so the swatch and the enabled state have to
    // be worked out again once the new one is stored.
    m_sample = sample;
    m_adjusted = false;
    m_swatch = Evaluate(0, 0, 0);
    m_swatchCtl->Redraw();
    EnableControls();
}

// Only switches the controls. Sample, profiles and adjustments stay, so enabling the page again
// carries on where it was.
void CImagePrimatteDlg::FineTune::SetPageEnabled(bool enabled)
{
    m_enabled = enabled;
    EnableControls();
}

// Affects Apply alone: without write permission the trackbars and Reset still work, because they
// send previews only.
void CImagePrimatteDlg::FineTune::SetWritable(bool writable)
{
    m_writable = writable;
    EnableControls();
}

void CImagePrimatteDlg::FineTune::EnableControls()
{
    // -1 is the mark for no sample. The test can't be against zero, since 0 is black, a colour
    // that can be sampled.
    const bool tracks = m_enabled && m_sample != -1;
    for (int i = 0; i < 3; ++i) {
        m_track[i]->setEnabled(tracks);
        m_label[i]->setEnabled(tracks);
    }
    m_apply->setEnabled(tracks && m_adjusted && m_writable);
    m_reset->setEnabled(tracks && m_adjusted);
}

// Previews the drag from sliderPosition, the thumb's place under the mouse. m_workingProfile and
// m_adjusted stay unchanged until OnEndTrack.
void CImagePrimatteDlg::FineTune::OnThumbTrack()
{
    QString trial;
    m_swatch = Evaluate(float(m_track[0]->sliderPosition()) / kFineTuneRange, float(m_track[1]->sliderPosition()) / kFineTuneRange,
                        float(m_track[2]->sliderPosition()) / kFineTuneRange, &trial);
    m_swatchCtl->Redraw();
    Send(trial, false);
}

void CImagePrimatteDlg::FineTune::OnEndTrack()
{
    m_adjusted = true;
    // Starts as the current profile so that a failed Evaluate leaves the work done so far in place
    // instead of emptying it.
    QString adjusted = m_workingProfile;
    Evaluate(float(m_track[0]->value()) / kFineTuneRange, float(m_track[1]->value()) / kFineTuneRange,
             float(m_track[2]->value()) / kFineTuneRange, &adjusted);
    m_workingProfile = adjusted;
    // The adjustments are now in the profile: the trackbars start again from the middle.
    for (QSlider* track : m_track) {
        // Without the blocker, setValue(0) would emit valueChanged on a slider that is not held
        // down and enter OnEndTrack again, folding in the values of the sliders not yet reset a
        // second time.
        const QSignalBlocker quiet(track);
        track->setValue(0);
    }
    // The factors are zero because the adjustment is already in the working profile; passing the
    // old positions would count it twice.
    m_swatch = Evaluate(0, 0, 0);
    m_swatchCtl->Redraw();
    EnableControls();
    Send(m_workingProfile, false);
}

// Sends the same profile the last preview carried, now with the apply flag. m_loadedProfile is not
// changed here, so Reset still goes back to the profile that was loaded.
void CImagePrimatteDlg::FineTune::OnApply()
{
    Send(m_workingProfile, true);
}

void CImagePrimatteDlg::FineTune::OnReset()
{
    SetProfile(m_loadedProfile);
    m_adjusted = false;
    EnableControls();
    Send(m_loadedProfile, false);
}

void CImagePrimatteDlg::FineTune::Send(const QString& profile, bool apply)
{
    // The event lives on the stack for this one call. With no program event source, nothing is
    // sent.
    TmpPrimatte event(profile, apply);
    RunCommand([&] {
        if (EventSource* program = GetProgramEventSource())
            program->FireEvent(&event);
    });
}

void CImagePrimatteDlg::FineTune::OnCtlPaint(COwnerCtl* ctl, QPainter& dc, const QRect& client, const QRect&)
{
    if (ctl != m_swatchCtl)
        return;
    // Drawn off screen first, then shown at once.
    QPixmap memory(client.size());
    {
        // The inner block ends this painter before the pixmap is drawn; a pixmap should not be
        // used as a source while a painter is still active on it.
        QPainter mem(&memory);
        PaintSwatch(mem, QRect(QPoint(0, 0), client.size()));
    }
    dc.drawPixmap(client.topLeft(), memory);
}

void CImagePrimatteDlg::FineTune::PaintSwatch(QPainter& dc, const QRect& rect) const
{
    if (m_swatch.valid) {
        const float a = m_swatch.alpha;
        const int red = int(m_swatch.colour & 0xFF), green = int(m_swatch.colour >> 8 & 0xFF), blue = int(m_swatch.colour >> 16 & 0xFF);
        // Alpha 1 gives the plain keyed colour, alpha 0 only the checkerboard. Red 200 at alpha
        // 0.5 becomes 132 on a dark cell (64) and 227 on a light one (255).
        auto blend = [a](int channel, int base) { return int(float(channel) * a + float(base) * (1.0f - a)); };
        // One pixel on each side is left for the frame. Multiplying before dividing by 5 spreads
        // the remainder, so the cells meet without gaps: a width of 24 gives w = 22 and column
        // edges at 1, 5, 9, 14, 18 and 23.
        const int w = rect.width() - 2, h = rect.height() - 2;
        for (int row = 0; row < 5; ++row) {
            const int top = rect.top() + row * h / 5 + 1, bottom = rect.top() + (row + 1) * h / 5 + 1;
            for (int column = 0; column < 5; ++column) {
                const int left = rect.left() + column * w / 5 + 1, right = rect.left() + (column + 1) * w / 5 + 1;
                const int base = (row + column) % 2 == 0 ? 64 : 255;
                // A QRect made from two points includes both corners, hence the -1 to keep a cell
                // off its neighbour.
                dc.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                            QColor(blend(red, base), blend(green, base), blend(blue, base)));
            }
        }
    } else {
        dc.fillRect(rect, palette().color(QPalette::Button));
    }
    // Sunken: shadow at the top and left, highlight at the bottom and right.
    const QColor shadow = palette().color(QPalette::Dark), light = palette().color(QPalette::Light);
    // The frame comes after the fill, because the empty swatch fills the whole rectangle, edges
    // included.
    dc.setPen(shadow);
    dc.drawLine(rect.topLeft(), rect.topRight());
    dc.drawLine(rect.topLeft(), rect.bottomLeft());
    dc.setPen(light);
    dc.drawLine(rect.bottomLeft(), rect.bottomRight());
    dc.drawLine(rect.topRight(), rect.bottomRight());
}
