// The customer box: an empty sunken box without an order number, else the badge and the line.
#include "views/details/detailscustomerctl.h"

#include "platform/widgets/dialogunits.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStringList>

// Paints the current customer into a small box with a sunken edge. SetCustomer stores the order
// number and the customer and requests a repaint; paintEvent then draws the badge and, beside it,
// the text that DetailsLine joins. The order number decides the look: while it is empty nothing
// but the box is drawn, even if the customer has a name. Both fonts are set up once here, and the
// minimum height leaves room for the badge, which is 4 pixels taller than the bold font.
CDetailsDataView::CCustomerCtl::CCustomerCtl(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("customer"));
    const int height = DialogUnitsToPixelsY(6.5, GetDialogBaseUnits());
    m_normal = QApplication::font();
    // Qt rejects a pixel size of zero or less, hence the lower bound of 1.
    m_normal.setPixelSize(std::max(1, height));
    m_normal.setWeight(QFont::Normal);
    m_bold = m_normal;
    m_bold.setWeight(QFont::Bold);
    setMinimumHeight(QFontMetrics(m_bold).height() + 8);
}

void CDetailsDataView::CCustomerCtl::SetCustomer(const QString& orderNumber, const CCustomer& customer)
{
    m_orderNumber = orderNumber;
    m_customer = customer;
    update();
}

QString CDetailsDataView::CCustomerCtl::DetailsLine() const
{
    QStringList parts;
    // Empty parts are skipped before joining, so no stray commas appear: a last name and a phone
    // alone give "Last, Phone".
    for (const QString* part : {&m_customer.Firstname, &m_customer.Lastname, &m_customer.Email, &m_customer.Phone})
        if (!part->isEmpty())
            parts << *part;
    return parts.join(QStringLiteral(", "));
}

void CDetailsDataView::CCustomerCtl::paintEvent(QPaintEvent*)
{
    // Drawn off-screen and shown at once, so that the badge never flickers.
    QPixmap canvas(size());
    QPainter painter(&canvas);
    const QRect box = rect();
    // A new QPixmap has undefined content, so this fill has to cover the whole box before anything
    // else is drawn.
    painter.fillRect(box, palette().color(m_orderNumber.isEmpty() ? QPalette::Button : QPalette::Base));
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(box.topLeft(), box.topRight());
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(box.bottomLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomRight());
    if (!m_orderNumber.isEmpty()) {
        const DialogBaseUnits base = GetDialogBaseUnits();
        int x = box.left() + DialogUnitsToPixelsX(4, base);
        const QFontMetrics bold(m_bold);
        const int textWidth = bold.horizontalAdvance(m_orderNumber);
        // The 6 extra pixels leave 3 on either side of the centred number.
        const QRect badge(x, box.center().y() - bold.height() / 2 - 2, textWidth + 6, bold.height() + 4);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QColor(32, 32, 32));
        painter.setBrush(QColor(96, 96, 96));
        painter.drawRoundedRect(badge, 3, 3);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setFont(m_bold);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, m_orderNumber);
        // QRect::right() is the last column inside the badge, so 1 is added to get past it before
        // the gap.
        x = badge.right() + 1 + DialogUnitsToPixelsX(2, base) + 3;
        painter.setFont(m_normal);
        painter.setPen(Qt::black);
        // In a box narrower than the badge the remaining width would be negative, so it is held at
        // 0.
        painter.drawText(QRect(x, box.top(), std::max(0, box.right() - x), box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         DetailsLine());
    }
    // The painter must let go of the pixmap before the pixmap is drawn onto the widget.
    painter.end();
    QPainter(this).drawPixmap(0, 0, canvas);
}
