// The poses images view: drawing a cell, its picture, its poses, its number and its markers.
#include "views/poses/posesimagesview.h"

#include "core/rectfit.h"
#include "document/aspectratios.h"
#include "document/icmsourcespace.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "model/imagesrecord.h"
#include "output/pages/displaydevice.h"
#include "platform/gdi/gdi.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/muldiv.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesview.h"
#include "views/controls/frame3d.h"

#include <QFileInfo>
#include <array>
#include <QPainter>
#include <QPolygon>

namespace {

// Each cell is composed in an off-screen image and copied to the control in one step, so a
// half-drawn cell is not seen. OnDrawCell turns the control's mode into a flag for DrawCell, which
// paints the selection frame and then hands the picture area and the strip below it to
// DrawCellPicture and DrawCellPoses. The result travels back the same way: false means that the
// picture could not be had in the quick mode or at all. Sizes are in dialog units and turned into
// pixels here, so the layout follows the dialog font.
int PosesDrawDuX(double units) { return DialogUnitsToPixelsX(units, GetDialogBaseUnits()); }
int PosesDrawDuY(double units) { return DialogUnitsToPixelsY(units, GetDialogBaseUnits()); }

// A COLORREF holds red in its lowest byte, the reverse of the usual RGB notation: 0x6060FF gives
// red 255, green 96, blue 96, a light red and not a blue.
QColor PosesRef(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

// QRect's right and bottom name the last pixel inside, RECT's the first one outside. A QRect at 0
// of width 10 has right() 9 and becomes a RECT with right 10.
RECT PosesToRect(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

// 224 + n x 31 / 256: what shows under a file tag.
const unsigned char* PosesTagLightening()
{
    // Built once, at the first tag drawn. Black, 0, becomes 224 and the largest input adds at most
    // 31, so the sum stays within 255 and the cast cannot wrap.
    static const auto table = [] {
        std::array<unsigned char, 256> t{};
        for (int n = 0; n < 256; ++n)
            t[std::size_t(n)] = static_cast<unsigned char>(224 + MulDiv(n, 31, 256));
        return t;
    }();
    return table.data();
}

} // namespace

bool CPosesImagesView::OnDrawCell(COwnerCellCtl*, QPainter& dc, int index, const QRect& cell, const QRect&, int mode)
{
    return DrawCell(dc, index, cell, mode == COwnerCellCtl::DrawOrDecline ? 1u : 0u);
}

bool CPosesImagesView::DrawCell(QPainter& dc, int index, const QRect& cell, UINT flags)
{
    const QColor background = PosesRef(HasObject() ? 0xD0D0D0 : 0xE0E0E0);
    if (cell.isEmpty())
        return true;
    // The 32-bit format matters beyond this method: the tag code in DrawCellPicture reads and
    // writes this image's rows as QRgb values.
    QImage memory(cell.size(), QImage::Format_RGB32);
    memory.fill(background);
    bool complete = true;
    if (index >= 0) {
        // The painter lives only in this block, so it has finished with the image before the image
        // is drawn to the cell.
        QPainter mem(&memory);
        const QRect local(QPoint(0, 0), cell.size());
        if (m_list->IsSelected(COwnerCellCtl::CellRef::Index(index))) {
            const QRect inner = local.adjusted(PosesDrawDuX(1.5), PosesDrawDuY(1.5), -PosesDrawDuX(1.5), -PosesDrawDuY(1.5));
            const int bx = PosesDrawDuX(1.5), by = PosesDrawDuY(1.5);
            mem.fillRect(QRect(inner.left(), inner.top(), inner.width(), by), Qt::black);
            mem.fillRect(QRect(inner.left(), inner.bottom() - by + 1, inner.width(), by), Qt::black);
            mem.fillRect(QRect(inner.left(), inner.top(), bx, inner.height()), Qt::black);
            mem.fillRect(QRect(inner.right() - bx + 1, inner.top(), bx, inner.height()), Qt::black);
        }
        const int inset = PosesDrawDuY(5.5);
        const int strip = PosesDrawDuY(9.5);
        // The bottom edge leaves room for the inset, the pose strip and a gap of 2 units between
        // strip and picture. Change it together with the strip's rectangle below, or the two will
        // overlap.
        const QRect picture(QPoint(local.left() + inset, local.top() + inset),
                            QPoint(local.right() - inset, local.bottom() - (PosesDrawDuY(2) + strip + inset)));
        const CObjectID image = CellImage(index);
        if (!image.IsEmpty() && m_document && m_document->IsOpen()) {
            // A declined picture does not stop the cell: its poses are still drawn and the cell is
            // still copied, and only the return value tells that the picture is absent.
            complete = DrawCellPicture(mem, picture, image, (flags & 1) != 0);
            const int bottom = local.bottom() - inset;
            DrawCellPoses(mem, QRect(QPoint(local.left(), bottom - strip + 1), QPoint(local.right(), bottom)), image);
        }
    }
    dc.drawImage(cell.topLeft(), memory);
    return complete;
}

void CPosesImagesView::DrawCellPoses(QPainter& dc, const QRect& strip, const CObjectID& image)
{
    const TextSet held = m_document->GetImagePose(image);
    if (held.empty())
        return;
    // Copied into a PoseSet so that the label lists the poses in that set's order.
    const PoseSet poses(held.begin(), held.end());
    QStringList texts;
    for (const QString& pose : poses)
        texts << pose;
    const QString text = texts.join(QStringLiteral(" \u00B7 "));
    dc.save();
    dc.setFont(m_poseFont);
    const QFontMetrics metrics(m_poseFont);
    // The width is capped so that the label, widened by 3 units on each side below, is no wider
    // than the strip. Longer text is cut with an ellipsis.
    const int w = qMin(metrics.horizontalAdvance(text), strip.width() - 2 * PosesDrawDuX(3));
    QRect label(strip.left() + (strip.width() - w) / 2, strip.top(), w, strip.height());
    label.adjust(-PosesDrawDuX(3), PosesDrawDuY(0.75), PosesDrawDuX(3), -PosesDrawDuY(0.75));
    // The label moves up and left by 0.75 units and its shadow is drawn twice that far down and
    // right of it, so the pair stays centred on the strip.
    label.translate(-PosesDrawDuX(0.75), -PosesDrawDuY(0.75));
    dc.fillRect(label.translated(2 * PosesDrawDuX(0.75), 2 * PosesDrawDuY(0.75)), PosesRef(0x404040));
    dc.fillRect(label, Qt::white);
    dc.setPen(QPen(PosesRef(0x808080), 1));
    dc.drawRect(label.adjusted(0, 0, -1, -1));
    dc.setPen(Qt::black);
    const QRect textRect = label.adjusted(PosesDrawDuX(3), 0, -PosesDrawDuX(3), 0);
    dc.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(text, Qt::ElideRight, textRect.width()));
    dc.restore();
}

COLORREF CPosesImagesView::PrimaryMarkerColor(const CObjectID& image) const
{
    // 0 stands for no marker, so none of the colours returned below may be black. With one match
    // or none there is nothing to choose between.
    if (!m_document || !m_document->IsOpen() || !HasObject() || m_document->GetMatchesForObject(m_object).size() <= 1)
        return 0;
    const CObjectID primary = PrimaryMatch();
    if (!primary.IsEmpty() && primary == m_document->GetMatchTableKey(image))
        return 0x202020;
    // Light red on the cells while the object has no primary image, grey on the others once it has
    // one.
    return primary.IsEmpty() ? 0x6060FF : 0xC4C4C4;
}

bool CPosesImagesView::DrawCellPicture(QPainter& dc, const QRect& area, const CObjectID& image, bool quick)
{
    if (area.isEmpty())
        return true;
    // The quick mode makes do with the default bitmap. Only a full draw goes on to ask for the
    // image object, and a quick draw without a bitmap returns false.
    ComPtr<zorImage::IBitmap> bitmap = m_document->GetImageDefaultBitmap(image, 0, ImageObjectRenderDraft);
    if (!bitmap && !quick)
        bitmap = m_document->GetImageObject(image, 0, ImageObjectRenderDraft);
    if (!bitmap)
        return false;
    LONG width = 0, height = 0;
    // A bitmap without a usable size counts as done, not as declined: the cell keeps its
    // background and gets no frame, number, marker or tag.
    if (FAILED(bitmap->get_Width(&width)) || FAILED(bitmap->get_Height(&height)) || width <= 0 || height <= 0)
        return true;
    // Every picture of a job stands in a frame of the job's most elongated shape.
    AspectRatios ratios;
    m_document->GetAspectRatios(ImageTypeIndividual, ratios);
    const QSize shape = FindMostElongatedAspectRatio(ratios, QSize(int(width), int(height)), true);
    const QRect frame = FitAspectRect(area, qMax(1, shape.width()), qMax(1, shape.height()));
    const QRect filled = FillAspectRect(frame, int(width), int(height));
    const CropScale crop = m_document->GetImageViewCombined(image, CObjectID());
    // The crop changes the target rectangle, not the source: the whole bitmap is drawn into this
    // rectangle and the clip to the frame cuts off what lies outside.
    const QRect shown = CropRect(filled, crop);
    ComPtr<zorImage::IBitmap> maskBitmap = m_document->GetImageMaskBitmap(image, 0);
    const QImage mask = maskBitmap ? BitmapToQImage(maskBitmap.Get()) : QImage();
    ComPtr<zorImage::IBitmap> background = m_document->GetImageBackgroundDefaultBitmap(image);
    LONG backgroundWidth = 0, backgroundHeight = 0;
    if (background && (FAILED(background->get_Width(&backgroundWidth)) || FAILED(background->get_Height(&backgroundHeight))
                       || backgroundWidth <= 0 || backgroundHeight <= 0))
        background = nullptr;
    // Takes its painter as a parameter because the picture goes either straight to the cell or to
    // a layer for the mask. Coordinates are the cell's in both cases.
    auto drawPicture = [&](QPainter& p) {
        HDC hdc = CreatePainterDC(&p);
        if (!hdc)
            return;
        const RECT clip = PosesToRect(frame);
        IntersectClipRect(hdc, clip.left, clip.top, clip.right, clip.bottom);
        {
            // The device and the source space must be gone before DeleteDC, hence the inner block.
            DisplayDevice device(hdc);
            DocSourceSpace source(m_document.get());
            if (background) {
                const RECT from{0, 0, backgroundWidth, backgroundHeight};
                device.DrawImage(source, background.Get(),
                                 PosesToRect(FillAspectRect(frame, int(backgroundWidth), int(backgroundHeight))), from, SRCCOPY);
            }
            const RECT from{0, 0, width, height};
            device.DrawImage(source, bitmap.Get(), PosesToRect(shown), from, SRCCOPY);
        }
        DeleteDC(hdc);
    };
    dc.save();
    dc.setClipRect(frame);
    dc.fillRect(frame, Qt::white);
    if (mask.isNull()) {
        drawPicture(dc);
    } else if (!mask.size().isEmpty()) {
        // At least 1 x 1, since a painter cannot work on an image without pixels.
        const QSize size = frame.size().expandedTo(QSize(1, 1));
        QImage layer(size, QImage::Format_RGB32), maskLayer(size, QImage::Format_RGB32), ground(size, QImage::Format_RGB32);
        layer.fill(Qt::white);
        // White is what the blend sees wherever the mask does not reach.
        maskLayer.fill(Qt::white);
        ground.fill(Qt::white);
        {
            QPainter p(&layer);
            p.translate(-frame.topLeft());
            drawPicture(p);
        }
        // The mask lies on the picture before its crop, or on the head guide's shape in it.
        QRect maskRect = filled;
        if (ratios.headGuide.IsOn && ratios.headGuide.X > 0 && ratios.headGuide.Y > 0) {
            const int longSide = qMax(ratios.headGuide.X, ratios.headGuide.Y), shortSide = qMin(ratios.headGuide.X, ratios.headGuide.Y);
            // The guide is turned to lie as the frame does: a 4 x 5 guide in a 300 x 200 frame is
            // fitted as 5 x 4.
            maskRect = frame.width() >= frame.height() ? FitAspectRect(filled, longSide, shortSide)
                                                       : FitAspectRect(filled, shortSide, longSide);
        }
        {
            QPainter p(&maskLayer);
            p.translate(-frame.topLeft());
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(maskRect, mask);
        }
        BlendThroughMask(layer, ground, maskLayer);
        dc.drawImage(frame.topLeft(), layer);
    }
    dc.restore();
    // Drawn once the clip is lifted, and over the picture's edges.
    DrawFrame3D(dc, frame, PosesRef(0x404040), Qt::white);

    if (m_viewNumbers) {
        const QString text = QString::asprintf("  %d  ", m_document->GetImageIndex(image));
        dc.save();
        dc.setFont(m_numberFont);
        const int w = QFontMetrics(m_numberFont).horizontalAdvance(text);
        const int right = frame.left() + PosesDrawDuX(1);
        // The box hangs over the frame's left edge but not far out of the picture area, and keeps
        // its width. With 2 pixels to a unit, frame.left() 40, area.left() 20 and w 30, right is
        // 42; 42 - 30 = 12 is raised to 20 - 5 = 15, so the box reaches 3 pixels further into the
        // picture.
        const int left = qMax(right - w, area.left() - PosesDrawDuX(2.5));
        const QRect box(left, frame.top() + PosesDrawDuY(2), w, PosesDrawDuY(8));
        const int shift = PosesDrawDuX(1);
        dc.fillRect(box.translated(shift, shift), PosesRef(0x404040));
        dc.fillRect(box, m_document->IsImageOff(image) ? PosesRef(0xC4C4C4) : QColor(Qt::white));
        dc.setPen(QPen(PosesRef(0x808080), 1));
        dc.drawRect(box.adjusted(0, 0, -1, -1));
        dc.setPen(Qt::black);
        dc.drawText(box.translated(0, 1), Qt::AlignCenter | Qt::TextSingleLine, text);
        dc.restore();
    }

    const COLORREF marker = PrimaryMarkerColor(image);
    if (marker) {
        const QPoint corner(frame.right() - 1, frame.bottom() - 1);
        const QPolygon triangle({corner, QPoint(corner.x() - PosesDrawDuX(8.5), corner.y()), QPoint(corner.x(), corner.y() - PosesDrawDuY(8.5))});
        dc.save();
        dc.setPen(Qt::NoPen);
        dc.setBrush(PosesRef(marker));
        dc.drawPolygon(triangle);
        dc.setPen(QPen(Qt::white, 1));
        // The line along the slanted side sets the marker off from a picture of similar colour.
        dc.drawLine(triangle.point(1), triangle.point(2));
        dc.restore();
    }

    if (m_viewTags) {
        const QFileInfo file(m_document->GetImagePath(image, 0, 0));
        // Without the extension only the last suffix goes: "a.b.jpg" is shown as "a.b".
        const QString name = *ImagesOptions::Get().viewImageTagExt ? file.fileName() : file.completeBaseName();
        dc.save();
        dc.setFont(m_tagFont);
        const QFontMetrics metrics(m_tagFont);
        const int w = qMin(frame.width() - PosesDrawDuX(16), metrics.horizontalAdvance(name) + PosesDrawDuX(3));
        const int h = metrics.height() + PosesDrawDuY(1.5);
        // A frame of 16 units or less leaves no room for a tag.
        if (w > 0) {
            const QRect tag(frame.left() + (frame.width() - w) / 2, frame.bottom() - PosesDrawDuY(3) - h + 1, w, h);
            // The pixels under the tag are lightened in place.
            if (auto* target = dynamic_cast<QImage*>(dc.device())) {
                // The tag is moved into the image's own pixels, which holds for a painter that is
                // only translated, and cut to the image so that no row or column outside it is
                // touched. This comes before the border and the text, which would otherwise be
                // lightened too.
                const QRect inside = tag.translated(dc.transform().map(QPoint(0, 0))).intersected(target->rect());
                const unsigned char* light = PosesTagLightening();
                for (int y = inside.top(); y <= inside.bottom(); ++y) {
                    auto* row = reinterpret_cast<QRgb*>(target->scanLine(y));
                    for (int x = inside.left(); x <= inside.right(); ++x) {
                        const QRgb c = row[x];
                        row[x] = qRgb(light[qRed(c)], light[qGreen(c)], light[qBlue(c)]);
                    }
                }
            }
            dc.setPen(QPen(PosesRef(0xC4C4C4), 1));
            dc.drawRect(tag.adjusted(0, 0, -1, -1));
            dc.setPen(Qt::black);
            dc.drawText(tag, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(name, Qt::ElideRight, tag.width()));
        }
        dc.restore();
    }
    return true;
}
