// The keying panel's spill-colour page and its gradient sliders.
#include "views/images/imageprimattespill.h"

#include "views/images/primattecolours.h"
#include "views/controls/frame3d.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace {

// Takes red from the low byte, as a COLORREF holds it: 0x000000FF becomes QColor(255, 0, 0).
QColor SpillColourOf(DWORD colour)
{
    return QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
}

// A raised (or sunken) 3D rectangle: light at the top and left for raised, shadow for sunken.
void SpillFrame3D(QPainter& dc, const QRect& r, const QPalette& palette, bool raised)
{
    const QColor topLeft = raised ? palette.color(QPalette::Light) : palette.color(QPalette::Dark);
    const QColor bottomRight = raised ? palette.color(QPalette::Dark) : palette.color(QPalette::Light);
    DrawFrame3D(dc, r, topLeft, bottomRight);
}

} // namespace

// One slider body serves whole-number and fractional ranges. The derived controls supply ColourAt
// for the gradient, and the page is told of user moves through m_page. The gradient itself is not
// built before the first paint.
template <typename T>
CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<T>::CSliderCtl(SpillSuppressColor* page, T minimum, T maximum, T position)
    : COwnerCtl(nullptr, page), m_page(page), m_min(minimum), m_max(maximum), m_pos(position)
{
    setMinimumSize(60, 16);
}

// Takes the position as given, without clamping, and does not call the page, so a colour can be
// shown without being sent. The cached gradient stays; only the thumb moves.
template <typename T> void CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<T>::SetPos(T position)
{
    m_pos = position;
    Redraw();
}

// The gradient depends on the page's current colour, which OnPaint can't see has changed: it
// notices a new size by itself, but a new colour only through this call.
template <typename T> void CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<T>::DropCache()
{
    m_cacheValid = false;
    Redraw();
}

template <typename T> QRect CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<T>::GradientRect() const
{
    // The side margin holds half a thumb, so it stays inside the control at both ends. With a
    // character width of 7 the margin is 5 and half the thumb is 3.
    const int side = fontMetrics().averageCharWidth() / 2 + 2;
    return rect().adjusted(side, 2, -side, -2);
}

template <typename T> void CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<T>::MoveTo(int x)
{
    const QRect area = GradientRect();
    // Guards the division below when the control is narrower than its margins.
    if (area.width() <= 0)
        return;
    // Multiplying first matters for the int slider: on a range of 0 to 360 and a gradient 100
    // pixels wide, 25 pixels in gives 90, while dividing first would give 0.
    T position = T(m_min + T(x - area.left()) * (m_max - m_min) / T(area.width()));
    // While the mouse is grabbed, x can lie far outside the control, so the result is held to the
    // range.
    position = std::clamp(position, m_min, m_max);
    // An unchanged position is not reported, so the page sends no repeat of the same colour. There
    // is no redraw here because OnSliderMoved redraws all three sliders.
    if (position == m_pos)
        return;
    m_pos = position;
    m_page->OnSliderMoved();
}

template <typename T> void CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<T>::OnLButtonDown(UINT, int x, int)
{
    m_captured = true;
    // The grab keeps move and release events coming when the pointer leaves the control during a
    // drag.
    grabMouse();
    MoveTo(x);
}

template <typename T> void CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<T>::OnMouseMove(UINT, int x, int)
{
    if (m_captured)
        MoveTo(x);
}

template <typename T> void CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<T>::OnLButtonUp(UINT, int x, int)
{
    // A release that did not start with a press on this slider neither moves the thumb nor lets go
    // of the mouse.
    if (!m_captured)
        return;
    MoveTo(x);
    m_captured = false;
    releaseMouse();
}

template <typename T>
void CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<T>::OnPaint(QPainter& dc, const QRect& client, const QRect&)
{
    dc.fillRect(client, palette().color(QPalette::Button));
    const QRect area = GradientRect();
    if (area.width() <= 0 || area.height() <= 0)
        return;
    // Drawing one line per column is done only after DropCache or a change of size; otherwise the
    // stored pixmap is reused and just the thumb is drawn anew.
    if (!m_cacheValid || m_cache.size() != area.size()) {
        m_cache = QPixmap(area.size());
        QPainter gradient(&m_cache);
        for (int column = 0; column < area.width(); ++column) {
            gradient.setPen(ColourAt(T(m_min + (m_max - m_min) * T(column) / T(area.width()))));
            gradient.drawLine(column, 0, column, area.height() - 1);
        }
        m_cacheValid = true;
    }
    dc.drawPixmap(area.topLeft(), m_cache);
    dc.setPen(Qt::black);
    dc.setBrush(Qt::NoBrush);
    // drawRect's outline reaches one pixel beyond the rectangle at the right and bottom, so this
    // puts the black line around the gradient without covering its columns.
    dc.drawRect(area.adjusted(-1, -1, 0, 0));
    // The thumb: one character wide, centred on the position's column.
    const int column = area.left() + int(T(m_pos - m_min) * T(area.width()) / (m_max - m_min));
    const int width = std::max(fontMetrics().averageCharWidth(), 3);
    const QRect thumb(column - width / 2, area.top() - 2, width, area.height() + 4);
    dc.fillRect(thumb, palette().color(QPalette::Button));
    SpillFrame3D(dc, thumb, palette(), true);
    SpillFrame3D(dc, thumb.adjusted(1, 1, -1, -1), palette(), false);
}

// The template bodies are in this source file, so the two types in use are instantiated here for
// other files to link against. A slider of another type needs its own line.
template class CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<int>;
template class CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<float>;

// Each gradient varies its own component and takes the other two from the shown colour, so a
// column shows the colour that moving the thumb there would give.
QColor CImagePrimatteDlg::SpillSuppressColor::CHueCtl::ColourAt(int value) const
{
    float h, s, v;
    m_page->ShownHsv(&h, &s, &v);
    return SpillColourOf(PrimatteHsvToRgb(float(value), s, v));
}

QColor CImagePrimatteDlg::SpillSuppressColor::CIntensityCtl::ColourAt(float value) const
{
    float h, s, v;
    m_page->ShownHsv(&h, &s, &v);
    return SpillColourOf(PrimatteHsvToRgb(h, s, value));
}

QColor CImagePrimatteDlg::SpillSuppressColor::CSaturationCtl::ColourAt(float value) const
{
    float h, s, v;
    m_page->ShownHsv(&h, &s, &v);
    // Without saturation the hue says nothing: the slider is a flat grey.
    if (s == 0.0f)
        return SpillColourOf(PrimatteHsvToRgb(0.0f, 0.0f, v));
    return SpillColourOf(PrimatteHsvToRgb(h, value, v));
}

CImagePrimatteDlg::SpillSuppressColor::SpillSuppressColor(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SpillColorPage"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    m_hueCtl = new CHueCtl(this);
    m_intensityCtl = new CIntensityCtl(this);
    m_saturationCtl = new CSaturationCtl(this);
    const std::pair<COwnerCtl*, const char*> sliders[] = {{m_hueCtl, "hue"}, {m_intensityCtl, "intensity"}, {m_saturationCtl, "saturation"}};
    // Control ids run on in the order of the table: hue 3830, intensity 3831, saturation 3832.
    // Reordering the table renumbers them.
    int id = 3830;
    for (const auto& [slider, label] : sliders) {
        row->addWidget(new QLabel(QString::fromLatin1(label), this));
        slider->SetDlgCtrlID(UINT(id));
        slider->setProperty("controlId", id++);
        row->addWidget(slider);
    }
    m_apply = new QPushButton(QStringLiteral("Apply"), this);
    m_apply->setProperty("controlId", 3819);
    connect(m_apply, &QPushButton::clicked, this, [this] {
        // The callback may be unset, in which case Apply does nothing. The flag true marks a
        // colour to be stored; slider moves pass false.
        if (onColour)
            onColour(GetColour(), true);
    });
    row->addWidget(m_apply);
    // Hue 0 at full intensity and saturation until a colour is set.
    m_hueCtl->SetPos(m_hue);
    m_intensityCtl->SetPos(m_intensity);
    m_saturationCtl->SetPos(m_saturation);
}

CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<int>* CImagePrimatteDlg::SpillSuppressColor::HueCtl() const { return m_hueCtl; }
CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<float>* CImagePrimatteDlg::SpillSuppressColor::IntensityCtl() const
{
    return m_intensityCtl;
}
CImagePrimatteDlg::SpillSuppressColor::CSliderCtl<float>* CImagePrimatteDlg::SpillSuppressColor::SaturationCtl() const
{
    return m_saturationCtl;
}

COLORREF CImagePrimatteDlg::SpillSuppressColor::GetColour() const
{
    return COLORREF(PrimatteHsvToRgb(float(m_hue), m_saturation, m_intensity));
}

// Goes through the 8-bit colour and back instead of reading the members, so the gradients follow
// the colour that is really sent. At saturation 0, for example, the colour is a grey and the hue
// slider's position no longer shows in it.
void CImagePrimatteDlg::SpillSuppressColor::ShownHsv(float* hue, float* saturation, float* value) const
{
    const PrimatteHsv hsv = PrimatteRgbToHsv(GetColour());
    *hue = float(hsv.hue);
    *saturation = hsv.saturation;
    *value = hsv.value;
}

// Sends nothing, since neither SetPos nor DropCache reaches onColour. The members are set before
// any redraw because the gradients are computed from them.
void CImagePrimatteDlg::SpillSuppressColor::SetColour(COLORREF colour)
{
    const PrimatteHsv hsv = PrimatteRgbToHsv(colour);
    m_hue = hsv.hue;
    m_saturation = hsv.saturation;
    m_intensity = hsv.value;
    m_hueCtl->SetPos(m_hue);
    m_intensityCtl->SetPos(m_intensity);
    m_saturationCtl->SetPos(m_saturation);
    m_hueCtl->DropCache();
    m_intensityCtl->DropCache();
    m_saturationCtl->DropCache();
}

void CImagePrimatteDlg::SpillSuppressColor::OnSliderMoved()
{
    // All three are dropped whichever slider moved, because each gradient depends on the other two
    // components.
    m_hueCtl->DropCache();
    m_intensityCtl->DropCache();
    m_saturationCtl->DropCache();
    // Folds the hue into 0 to 359: 360 becomes 0 and -30 becomes 330. Only the member is folded;
    // the slider keeps its position, so the thumb doesn't jump from one end to the other.
    m_hue = (m_hueCtl->GetPos() + 360) % 360;
    m_intensity = m_intensityCtl->GetPos();
    m_saturation = m_saturationCtl->GetPos();
    if (onColour)
        onColour(GetColour(), false);
}
