// The panel's widgets, in the tab order of the control's dialog, and the toolbar pictures.
#include "lutctl/lutpanel.h"

#include "lutctl/lutctl.h"
#include "lutctl/lutgraph.h"

#include <QActionGroup>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QToolBar>
#include <QToolButton>

namespace {

// Builds the toolbar, the graph and five value rows, and passes what the user does on to the
// control, which holds the logic. The constructor names the widgets by dialog id, connects their
// signals to the control and sets the tab order. Later resizes go back to the control for layout,
// and the graph asks it to paint the curve. One row index picks the matching label, ids, slider
// and edit box throughout. The slider wrapper paints a band below a real slider to mark part of
// its range.
const char* const kLabels[5] = {"Black point (dMax):", "White point (dMin):", "Gamma lo:", "Gamma:", "Gamma hi:"};
// The dialog's control ids of each row: label, slider, edit box.
const int kIds[5][3] = {{240, 230, 229}, {241, 227, 228}, {243, 231, 232}, {242, 239, 238}, {245, 235, 234}};

// The command travels as a property of the button, which the panel's constructor reads back when
// it connects the clicks. A caller that must show or hide the button asks for its action through
// place, because a toolbar governs the visibility of an added widget by that action.
QToolButton* NewButton(QToolBar* bar, int image, int command, const QString& tip, QAction** place = nullptr)
{
    auto* button = new QToolButton(bar);
    button->setIcon(CLutPanel::ToolbarImage(image));
    button->setIconSize(QSize(16, 15));
    button->setToolTip(tip);
    button->setProperty("command", command);
    QAction* action = bar->addWidget(button);
    if (place)
        *place = action;
    return button;
}

} // namespace

QIcon CLutPanel::ToolbarImage(int index)
{
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(32, 32, 32);
    p.setPen(QPen(ink, 1.4));
    switch (index) {
    case 0: { // gentle curve
        QPainterPath path(QPointF(1, 14));
        path.quadTo(QPointF(4, 2), QPointF(15, 1));
        p.drawPath(path);
        break;
    }
    case 1: { // S-curve
        QPainterPath path(QPointF(1, 14));
        path.cubicTo(QPointF(9, 14), QPointF(7, 1), QPointF(15, 1));
        p.drawPath(path);
        break;
    }
    case 2: { // free curve
        QPainterPath path(QPointF(1, 14));
        path.cubicTo(QPointF(5, 0), QPointF(9, 15), QPointF(15, 1));
        p.drawPath(path);
        break;
    }
    case 3: { // black/white triangle
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPolygon(QPolygonF({QPointF(1, 14), QPointF(15, 14), QPointF(15, 1)}));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(1, 14), QPointF(1, 1), QPointF(15, 1)}));
        p.setPen(QPen(ink, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(1, 1, 14, 13));
        break;
    }
    case 4: { // loop
        p.drawEllipse(QRectF(3, 2, 10, 10));
        p.drawLine(QPointF(13, 7), QPointF(15, 4));
        p.drawLine(QPointF(13, 7), QPointF(10, 5));
        break;
    }
    default: { // channel swatches: grey, red, green, blue
        static const QColor kColours[4] = {QColor(128, 128, 128), QColor(196, 64, 64), QColor(64, 128, 64),
                                           QColor(96, 96, 255)};
        p.setPen(QPen(ink, 1));
        // Pictures 5 to 8 take colours 0 to 3. The clamp keeps other indexes inside the table: 12
        // gives blue and -1 gives grey.
        p.setBrush(kColours[std::min(3, std::max(0, index - 5))]);
        p.drawRoundedRect(QRectF(2, 2, 12, 11), 2, 2);
        break;
    }
    }
    // The painter must let go of the pixmap before the icon takes it.
    p.end();
    return QIcon(pixmap);
}

CLutPanel::CLutPanel(CLutCtl* control, QWidget* parent) : QWidget(parent), m_control(control)
{
    setObjectName(QStringLiteral("LutPanel"));
    toolbar = new QToolBar(this);
    toolbar->setObjectName(QStringLiteral("225"));
    toolbar->setIconSize(QSize(16, 15));
    toolbar->setMovable(false);
    typeButton = NewButton(toolbar, 0, CmdType, QStringLiteral("Curve type"));
    // In this mode a click on the button's face still sends CmdType; only the arrow beside it
    // opens the menu.
    typeButton->setPopupMode(QToolButton::MenuButtonPopup);
    typeMenu = new QMenu(typeButton);
    typeButton->setMenu(typeMenu);
    invertButton = NewButton(toolbar, 3, CmdInvert, QStringLiteral("Invert"));
    gammaStyleButton = NewButton(toolbar, 4, CmdGammaStyle, QStringLiteral("Gamma style"));
    // The gap before the channel buttons is not painted.
    auto* gap = new QWidget(toolbar);
    gap->setFixedWidth(8);
    toolbar->addWidget(gap);
    static const char* const kChannelTips[4] = {"Master", "Red", "Green", "Blue"};
    for (int c = 0; c < 4; ++c) {
        // Channel c has picture 5 + c and command CmdChannel0 + c, so blue (c = 3) gets picture 8
        // and command 7, which is CmdChannel3.
        channelButtons[c] = NewButton(toolbar, 5 + c, CmdChannel0 + c, QString::fromLatin1(kChannelTips[c]),
                                      &channelActions[c]);
        channelButtons[c]->setCheckable(true);
        // Auto-exclusion works among buttons with the same parent, here the toolbar, so checking
        // one channel unchecks the one before.
        channelButtons[c]->setAutoExclusive(true);
    }
    for (QToolButton* b : {typeButton, invertButton, gammaStyleButton, channelButtons[0], channelButtons[1],
                           channelButtons[2], channelButtons[3]}) {
        const int command = b->property("command").toInt();
        QObject::connect(b, &QToolButton::clicked, this, [this, command] { m_control->OnCommand(command); });
    }
    // The control is told just before the menu opens, which is its chance to bring the entries up
    // to date. The data of the chosen entry comes back as the menu result.
    QObject::connect(typeMenu, &QMenu::aboutToShow, this, [this] { m_control->ShowTypeMenu(); });
    QObject::connect(typeMenu, &QMenu::triggered, this,
                     [this](QAction* a) { m_control->OnTypeMenuResult(a->data().toInt()); });

    graph = new CLutGraph(this);
    graph->setObjectName(QStringLiteral("237"));
    graph->SetPaintNotification([this](QPainter& p, const QRect& plot, const QRect&) { m_control->PaintCurve(p, plot); });

    for (int r = 0; r < 5; ++r) {
        labels[r] = new QLabel(QString::fromLatin1(kLabels[r]), this);
        labels[r]->setObjectName(QString::number(kIds[r][0]));
        labels[r]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        sliders[r] = new CLutSlider(this);
        // The id names the wrapper, while the value, the signals and the tab stop belong to the
        // slider inside it.
        sliders[r]->setObjectName(QString::number(kIds[r][1]));
        edits[r] = new QLineEdit(this);
        edits[r]->setObjectName(QString::number(kIds[r][2]));
        const auto row = CLutCtl::Row(r);
        QSlider* s = sliders[r]->slider();
        // Rows up to RowWhite are points, the others gammas. valueChanged also fires when code
        // sets a new value, so a handler that moves a slider can cause another call.
        if (r <= CLutCtl::RowWhite)
            QObject::connect(s, &QSlider::valueChanged, this, [this, row](int v) { m_control->OnPointSlider(row, v); });
        else
            QObject::connect(s, &QSlider::valueChanged, this, [this, row](int v) { m_control->OnGammaSlider(row, v); });
        // textEdited reports the user's typing but not setText, so writing a value into the box
        // from code does not come back here.
        QObject::connect(edits[r], &QLineEdit::textEdited, this, [this, row] { m_control->OnValueEdit(row); });
    }
    // Tab order as the dialog lists its controls.
    QWidget* previous = toolbar;
    for (int r = 0; r < 5; ++r) {
        // The chain runs toolbar, slider 0, edit 0, slider 1, edit 1 and so on; previous carries
        // it from one row to the next.
        setTabOrder(previous, sliders[r]->slider());
        setTabOrder(sliders[r]->slider(), edits[r]);
        previous = edits[r];
    }
}

QSize CLutPanel::ToolbarSize() const
{
    // The buttons' places are those of the toolbar laid out at its natural size.
    toolbar->adjustSize();
    if (toolbar->layout())
        toolbar->layout()->activate();
    QWidget* last = typeButton;
    for (QWidget* b : {invertButton, gammaStyleButton, channelButtons[0], channelButtons[1], channelButtons[2],
                       channelButtons[3]}) {
        // isHidden is true only for a button hidden on its own account, so the measure also works
        // before the panel is on screen. The list follows the toolbar's order, which makes the
        // last match the rightmost button.
        if (!b->isHidden())
            last = b;
    }
    // right() is the last pixel inside the button, hence the + 1. With the first button at 3 and
    // the last one's right() at 180, the width is 180 + 1 + 3 + 4 = 188.
    const int width = last->geometry().right() + 1 + typeButton->geometry().left() + 4;
    // Never narrower than the toolbar needs, or it would fold its last buttons away.
    return QSize(std::max(width, toolbar->sizeHint().width()), toolbar->height());
}

void CLutPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_control->LayoutControls();
}

void CLutPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (const auto bg = m_control->Background())
        p.fillRect(rect(), *bg);
    LONG border = 0;
    m_control->get_BorderStyle(&border);
    SHORT appearance = 0;
    m_control->get_Appearance(&appearance);
    // Lines are drawn on the rectangle's far coordinates too, so it is 1 smaller to keep the right
    // and bottom lines inside the widget.
    const QRect edge = rect().adjusted(0, 0, -1, -1);
    if (appearance == 1) {
        // The three-dimensional dialog look: a raised edge.
        p.setPen(palette().color(QPalette::Light));
        p.drawLine(edge.topLeft(), edge.topRight());
        p.drawLine(edge.topLeft(), edge.bottomLeft());
        p.setPen(palette().color(QPalette::Dark));
        p.drawLine(edge.bottomLeft(), edge.bottomRight());
        p.drawLine(edge.topRight(), edge.bottomRight());
    }
    if (border == 1) {
        p.setPen(palette().color(QPalette::WindowText));
        // With the raised edge present the border moves in by one pixel, so that it does not paint
        // over it.
        p.drawRect(appearance == 1 ? edge.adjusted(1, 1, -1, -1) : edge);
    }
}

CLutSlider::CLutSlider(QWidget* parent) : QWidget(parent), m_slider(new QSlider(Qt::Horizontal, this))
{
    m_slider->setTickPosition(QSlider::NoTicks);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    // Focus given to the wrapper goes to the slider, which handles the keys.
    setFocusProxy(m_slider);
}

// A high below low means no band, as with the initial 0 and -1.
void CLutSlider::SetSelection(int low, int high)
{
    m_low = low;
    m_high = high;
    update();
}

void CLutSlider::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bottom 3 pixels stay free for the band, since a child widget would cover what the
    // wrapper paints beneath it.
    m_slider->setGeometry(0, 0, width(), std::max(0, height() - 3));
}

void CLutSlider::paintEvent(QPaintEvent*)
{
    if (m_high < m_low)
        return;
    QStyleOptionSlider option;
    option.initFrom(m_slider);
    option.minimum = m_slider->minimum();
    option.maximum = m_slider->maximum();
    const QRect groove = m_slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, m_slider);
    const int span = groove.width();
    // The slider sits at the wrapper's origin, so its groove coordinates hold here as well. With a
    // range of 0 to 100 and a groove at 5 that is 200 wide, value 25 lands at 5 + 50 = 55.
    auto x = [&](int v) { return groove.x() + QStyle::sliderPositionFromValue(option.minimum, option.maximum, v, span); };
    QPainter p(this);
    p.setPen(QPen(palette().color(isEnabled() ? QPalette::Highlight : QPalette::Mid), 2));
    p.drawLine(x(m_low), height() - 2, x(m_high), height() - 2);
}
