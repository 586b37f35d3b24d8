// The poses assign control: its labels, the taken poses, the selection and its painting.
#include "views/poses/posesassignctl.h"

#include "platform/widgets/dialogunits.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

namespace {

// Draws a row of pose labels and keeps one of them selected by index. SetPoses and ClearPoses
// replace the labels, lay them out again through RecalcLayout and drop the selection; painting and
// mouse hits then both use the rectangles stored there. The taken poses are a separate set matched
// by text, so a label's state is looked up afresh at each paint and in each search for a free
// pose.
struct AssignMetrics {
    int leftMargin;
    int gap;
    int padX;
    int padY;
    int fontHeight;
};

// Taken once for the run, from the dialog font.
const AssignMetrics& AssignCtlMetrics()
{
    static const AssignMetrics metrics = [] {
        const DialogBaseUnits base = GetDialogBaseUnits();
        return AssignMetrics{DialogUnitsToPixelsX(3.5, base), DialogUnitsToPixelsX(3, base), DialogUnitsToPixelsX(2.5, base),
                             DialogUnitsToPixelsY(1.5, base), DialogUnitsToPixelsY(7.2, base)};
    }();
    return metrics;
}

// The second pen draws over the ends of the first, so the top right and bottom left corner pixels
// take the bottomRight colour.
void AssignCtlEdge(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

} // namespace

CPosesAssignCtl::CPosesAssignCtl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("plenthPosesAssign"));
    m_font = QFont(QApplication::font().family());
    m_font.setPixelSize(qMax(1, AssignCtlMetrics().fontHeight));
    m_font.setWeight(QFont::Normal);
    setAutoFillBackground(false);
}

void CPosesAssignCtl::SetPoses(const QStringList& poses)
{
    m_labels.clear();
    for (const QString& pose : poses)
        m_labels.push_back({pose, QRect()});
    RecalcLayout();
    // The selection is an index into m_labels, so it must not outlive the labels it was made for.
    m_selected = -1;
    update();
}

void CPosesAssignCtl::ClearPoses()
{
    m_labels.clear();
    RecalcLayout();
    m_selected = -1;
    update();
}

void CPosesAssignCtl::SetTakenPoses(const PoseSet& taken)
{
    // With m_taken itself passed in there is nothing to copy, only to repaint. The selection stays
    // put even if its pose is now taken.
    if (&taken != &m_taken)
        m_taken = taken;
    update();
}

void CPosesAssignCtl::ClearTakenPoses()
{
    m_taken.clear();
    update();
}

QString CPosesAssignCtl::GetSelectedPose() const
{
    return m_selected >= 0 && m_selected < LabelCount() ? m_labels[std::size_t(m_selected)].text : QString();
}

void CPosesAssignCtl::SelectFirstFreePose()
{
    m_selected = -1;
    SelectNextFreePose();
}

// Tries each label once, the selected one last, so a sole free pose stays selected. With 4 labels
// and 2 selected the order is 3, 0, 1, 2; without a selection s is -1 and the order is 0 to 3.
// When all are taken, nothing is selected. Without labels the loop does not run, so there is no
// remainder by zero.
bool CPosesAssignCtl::SelectNextFreePose()
{
    const int n = LabelCount();
    const int s = m_selected;
    m_selected = -1;
    // From after the selected label round to it, or from the first label without a selection.
    for (int i = 0; i < n; ++i) {
        const int index = (s + n + i + 1) % n;
        if (!IsTaken(m_labels[std::size_t(index)].text)) {
            m_selected = index;
            break;
        }
    }
    update();
    return true;
}

// Lays the labels out in one row, centred on the control's height at the time of the call. For
// height 30, text height 12 and padY 3, m is 15, top is 6 and the bottom is 23: 18 pixels, as
// QRect's corner points are inclusive, hence the -1.
void CPosesAssignCtl::RecalcLayout()
{
    const AssignMetrics& metrics = AssignCtlMetrics();
    const QFontMetrics fm(m_font);
    const QRect client = rect();
    const int m = (client.top() + client.bottom() + 1) / 2;
    int x = metrics.leftMargin;
    for (Label& label : m_labels) {
        const int cx = fm.horizontalAdvance(label.text);
        const int cy = fm.height();
        const int top = m - (cy / 2 + metrics.padY);
        label.rect = QRect(QPoint(x, top), QPoint(x + cx + 2 * metrics.padX - 1, top + cy + 2 * metrics.padY - 1));
        x += label.rect.width() + metrics.gap;
    }
}

void CPosesAssignCtl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A click between the labels leaves hit at -1 and so clears the selection. Taken labels can be
    // picked as well.
    int hit = -1;
    for (int i = 0; i < LabelCount(); ++i)
        if (m_labels[std::size_t(i)].rect.contains(event->pos())) {
            hit = i;
            break;
        }
    if (hit != m_selected) {
        m_selected = hit;
        repaint();
    }
}

void CPosesAssignCtl::paintEvent(QPaintEvent*)
{
    const QPalette pal = palette();
    // The image is at least 1 x 1, because an empty QImage is null and cannot be painted on.
    QImage memory(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    QPainter p(&memory);
    const QRect client(QPoint(0, 0), size());
    p.fillRect(client, pal.color(QPalette::Button));
    AssignCtlEdge(p, client.adjusted(0, 0, -1, -1), pal.color(QPalette::Light), pal.color(QPalette::Dark));
    p.setFont(m_font);
    const bool enabled = isEnabled();
    for (int i = 0; i < LabelCount(); ++i) {
        const Label& label = m_labels[std::size_t(i)];
        const bool taken = IsTaken(label.text);
        QColor fill = pal.color(QPalette::Base);
        // The order of the tests matters: disabled hides both other states, and a selected label
        // shows the highlight even when it is taken.
        if (!enabled)
            fill = pal.color(QPalette::Button);
        else if (i == m_selected)
            fill = pal.color(QPalette::Highlight);
        else if (taken)
            fill = pal.color(QPalette::Button);
        p.fillRect(label.rect, fill);
        // Free poses look sunk in, taken ones flat.
        if (enabled)
            AssignCtlEdge(p, label.rect, taken ? pal.color(QPalette::Light) : pal.color(QPalette::Dark), pal.color(QPalette::Light));
        QColor text = pal.color(QPalette::WindowText);
        if (!enabled)
            text = pal.color(QPalette::Disabled, QPalette::WindowText);
        else if (i == m_selected)
            text = pal.color(QPalette::HighlightedText);
        p.setPen(text);
        p.drawText(label.rect, Qt::AlignCenter | Qt::TextSingleLine, label.text);
    }
    p.end();
    QPainter(this).drawImage(0, 0, memory);
}
