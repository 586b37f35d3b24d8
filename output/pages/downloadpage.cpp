// The download page and its badge.
#include "output/pages/downloadpage.h"

#include "core/bytestreams.h"
#include "output/pages/engineops.h"
#include "platform/com/variant.h"
#include "zorimage/bitmapinterfaces.h"
#include "zorimage/records.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

using namespace zorImage;

namespace {
// Version 2 of a design is the customer's own: it carries no badge.
constexpr int kCustomerVersion = 2;

void AddChild(ICompositeImage* composite, IImage* child, const TZorFrame& frame)
{
    Variant key(true);
    const TZorPlacement placement; // the child fills its frame
    engine::Check<ICompositeImage>(composite->Add(key, 0, &frame, &placement, child));
}
} // namespace

// Draws the badge anew on each call, a blue globe with a green arrow pointing down, and returns it
// as PNG bytes.
QByteArray DownloadBadgeResource()
{
    QImage badge(128, 128, QImage::Format_ARGB32);
    badge.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is saved, so all drawing is complete
        // by then.
        QPainter painter(&badge);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(20, 70, 150), 5));
        painter.setBrush(QColor(120, 180, 240));
        // The globe spans 24 to 104 across and 6 to 86 down, so the lines at 46 and 64 cross in
        // its centre. The arrow starts at 70 and covers its lower edge.
        const QRectF globe(24, 6, 80, 80);
        painter.drawEllipse(globe);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(20, 70, 150), 3));
        painter.drawEllipse(QRectF(44, 6, 40, 80));
        painter.drawLine(QPointF(24, 46), QPointF(104, 46));
        painter.drawLine(QPointF(64, 6), QPointF(64, 86));
        QPainterPath arrow;
        arrow.moveTo(52, 70);
        arrow.lineTo(76, 70);
        arrow.lineTo(76, 96);
        arrow.lineTo(92, 96);
        arrow.lineTo(64, 124);
        arrow.lineTo(36, 96);
        arrow.lineTo(52, 96);
        arrow.closeSubpath();
        painter.setPen(QPen(Qt::white, 3));
        painter.setBrush(QColor(30, 150, 60));
        painter.drawPath(arrow);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG keeps the alpha channel, so the page shows through around the badge.
    badge.save(&buffer, "PNG");
    return bytes;
}

CDownloadPage::CDownloadPage(const DocumentPtr& document, const std::shared_ptr<CPage>& inner)
    : CPage(document), m_inner(inner)
{
}

CDownloadPage::~CDownloadPage() = default;

TZorFrame CDownloadPage::BadgeFrame(const DesignSize& size)
{
    const TZorFrame page = size.PageFrame();
    // The badge is 0.3 of the shorter side. On a page of 8 by 10 centred at 4, 5 that is 2.4, with
    // the badge centre at 6.56, 8.32. This leaves 0.24 to the right edge and 0.48 to the bottom
    // one.
    const double side = 0.3 * std::min(size.width, size.height);
    const double cornerX = page.cx + size.width / 2, cornerY = page.cy + size.height / 2;
    return TZorFrame{size.units, cornerX - side / 2 - 0.1 * side, cornerY - side / 2 - 0.2 * side, side, side, 0};
}

ComPtr<IImage> CDownloadPage::GetBadge()
{
    if (!m_badgeMade) {
        // Set before the attempt, so the badge is built at most once for this page object and
        // shared by its parts.
        m_badgeMade = true;
        m_badge = engine::Create<IBitmapImage>(CLSID_BitmapImage);
        if (!m_badge)
            return nullptr;
        QByteArray bytes = DownloadBadgeResource();
        if (bytes.isEmpty())
            return nullptr;
        ComPtr<IBitmap3> bitmap = engine::Create<IBitmap3>(CLSID_Bitmap);
        if (bitmap) {
            engine::Check<IBitmap>(bitmap->put_Mode(0));
            // Attach takes over the reference the new stream starts with. The stream works on the
            // local bytes, which must stay alive while it is read.
            ComPtr<IStream> stream = ComPtr<IStream>::Attach(new CBytes_IStream(&bytes));
            if (SUCCEEDED(bitmap->LoadFromStream(stream.Get(), 0)))
                engine::Check<IBitmapImage>(m_badge->put_Bitmap(bitmap.Get()));
        }
    }
    return engine::Query<IImage>(m_badge);
}

ComPtr<IImage> CDownloadPage::GetImage(int part)
{
    // Keeps the index within the three entries used in m_parts.
    if (part < 0 || part > 2)
        return nullptr;
    Part& entry = m_parts[part];
    if (entry.picture)
        return entry.picture;
    const DesignSize size = GetPageSize();
    ComPtr<IImage> inner = m_inner->GetImage(entry.Level());
    // A missing inner image is not remembered, so a later call asks the inner page again.
    if (!inner)
        return nullptr;
    ComPtr<ICompositeImage> composite = engine::Create<ICompositeImage>(CLSID_CompositeImage);
    if (!composite)
        engine::RaiseError(E_POINTER, IID_ICompositeImage);
    // The same engine object seen through another interface: the frame set on image is the frame
    // of the composite that the children go into.
    ComPtr<IImage> image = engine::Query<IImage>(composite);
    const TZorFrameSize frameSize = size.ToFrameSize();
    engine::Check<IImage>(image->put_Frame(&frameSize));
    AddChild(composite.Get(), inner.Get(), size.PageFrame());
    // A badge that cannot be made does not fail the page; it is then shown without one.
    if (m_inner->GetDesignVersion() != kCustomerVersion)
        if (ComPtr<IImage> badge = GetBadge())
            AddChild(composite.Get(), badge.Get(), BadgeFrame(size));
    // Stored only when complete, so an error on the way leaves the entry empty and the next call
    // starts over.
    entry.picture = image;
    return image;
}
