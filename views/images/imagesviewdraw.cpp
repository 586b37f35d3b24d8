// The images view's cell drawing: background, frame and caption of a cell, the picture with its
// ground, background and mask, and the overlays of the tools and options; the geometry between a
// cell, its picture and the image that the mouse tools share.
#include "views/images/imagesview.h"
#include "views/images/imagesview_p.h"

#include "core/rectfit.h"
#include "core/zorframe.h"
#include "document/aspectratios.h"
#include "document/chromakeycache.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "platform/com/errorinfo.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/muldiv.h"
#include "views/images/imagesoptions.h"
#include "views/setup/viewoptions.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <vector>

namespace {

// The low byte is red and the third byte is blue, the reverse of QRgb. So 0x0000FF gives pure red,
// 0xFF0000 pure blue, and 0xFFF0DC a pale blue with red 0xDC and blue 0xFF. Constants handed to
// this function must be written in that order.
QColor Ref(QRgb colorref) { return QColor(int(colorref & 0xFF), int((colorref >> 8) & 0xFF), int((colorref >> 16) & 0xFF)); }

// The rectangle of a x b (oriented like frame) that fits in frame, centred.
QRect FitOriented(const QRect& frame, int a, int b)
{
    // The order of a and b does not matter, since the frame decides the orientation. For a frame
    // of 300 x 200, both 4 x 6 and 6 x 4 are fitted as 6 wide and 4 high. A square frame counts as
    // portrait.
    const bool landscape = frame.width() > frame.height();
    const int longer = qMax(a, b), shorter = qMin(a, b);
    return landscape ? FitAspectRect(frame, longer, shorter) : FitAspectRect(frame, shorter, longer);
}

// Each byte v of the image part within rect becomes lighten(v).
template <typename F> void MapBytes(QImage& image, const QRect& rect, F f)
{
    // Clipping to the image keeps scanLine and the column index in range. A rect that lies wholly
    // outside leaves an empty intersection, and the loops then do nothing. Pixels are read as
    // 32-bit values and their alpha is kept.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = line[x];
            line[x] = qRgba(f(qRed(p)), f(qGreen(p)), f(qBlue(p)), qAlpha(p));
        }
    }
}

void FillCornerTriangle(QPainter& dc, const QPoint& a, const QPoint& b, const QPoint& c, const QColor& colour)
{
    // The painter's pen, brush and antialiasing hint come back as they were, so callers can draw
    // several triangles between other drawing steps.
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setPen(QPen(colour, 1));
    dc.setBrush(Qt::white);
    dc.drawPolygon(QPolygon({a, b, c}));
    dc.restore();
}

void DottedLine(QPainter& dc, const QPoint& a, const QPoint& b, const QColor& colour)
{
    // Dash lengths count in pen widths, so one pixel is painted and the next left alone. Callers
    // draw a solid black line first, which then shows through the gaps. The pen stays set on the
    // painter afterwards.
    QPen pen(colour, 1, Qt::CustomDashLine);
    pen.setDashPattern({1, 1});
    dc.setPen(pen);
    dc.drawLine(a, b);
}

} // namespace

const ImagesCellMetrics& ImagesCellMetrics::Get()
{
    // The metrics are computed on the first call and kept for the life of the process. A later
    // change of the dialog base units does not reach them.
    static const ImagesCellMetrics metrics = [] {
        const DialogBaseUnits base = GetDialogBaseUnits();
        ImagesCellMetrics m{};
        // The margin comes from vertical units although GetPictureRect also uses it at the left
        // and right, which makes it the same number of pixels on those three sides.
        m.pictureMargin = DialogUnitsToPixelsY(10, base);
        m.captionHeight = DialogUnitsToPixelsY(12, base);
        m.numberBoxHeight = DialogUnitsToPixelsY(7.8, base);
        m.cornerWidth = DialogUnitsToPixelsX(8.5, base);
        m.cornerHeight = DialogUnitsToPixelsY(8.5, base);
        // This offset is negative. DrawKnockoutSquare relies on the sign to pull its square back
        // over the frame's corner.
        m.statusOffset = DialogUnitsToPixelsY(-2, base);
        m.statusSize = DialogUnitsToPixelsY(5.5, base);
        m.unitX = DialogUnitsToPixelsX(1, base);
        m.unitY = DialogUnitsToPixelsY(1, base);
        return m;
    }();
    return metrics;
}

MulDiv255Table::MulDiv255Table()
{
    // Integer division rounds down: 128 * 128 / 255 is stored as 64. The ends are exact, as a
    // factor of 255 returns the other value and a factor of 0 returns 0, so full mask values copy
    // pixels unchanged.
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 256; ++j)
            m_table[i][j] = static_cast<unsigned char>(i * j / 255);
}

const MulDiv255Table& MulDiv255Table::Get()
{
    // The table is built once on first use and never freed, so references to it stay valid even
    // while other static objects are being destroyed.
    static const MulDiv255Table* table = new MulDiv255Table;
    return *table;
}

void BlendThroughMask(QImage& layer, const QImage& ground, const QImage& mask)
{
    // Blends in place: each channel of layer becomes ground * mask + layer * (255 - mask), over
    // 255. All three images are read as 32-bit pixels. Only the area common to them is processed,
    // so rows and columns of layer beyond the smaller images keep their pixels.
    const MulDiv255Table& t = MulDiv255Table::Get();
    const int w = qMin(layer.width(), qMin(ground.width(), mask.width()));
    const int h = qMin(layer.height(), qMin(ground.height(), mask.height()));
    for (int y = 0; y < h; ++y) {
        auto* l = reinterpret_cast<QRgb*>(layer.scanLine(y));
        const auto* g = reinterpret_cast<const QRgb*>(ground.constScanLine(y));
        const auto* mm = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // Both products are rounded down separately, so the sum cannot pass 255 but can fall
            // one short. With ground and layer at 100 and mask at 128, the terms are 50 and 49,
            // which gives 99.
            auto blend = [&](int gv, int lv, int mv) { return t.at(gv, mv) + t.at(lv, 255 - mv); };
            l[x] = qRgb(blend(qRed(g[x]), qRed(l[x]), qRed(mm[x])), blend(qGreen(g[x]), qGreen(l[x]), qGreen(mm[x])),
                        blend(qBlue(g[x]), qBlue(l[x]), qBlue(mm[x])));
        }
    }
}

QRect CropRect(const QRect& rect, const CropScale& crop)
{
    // The offsets are fractions of the uncropped size and move the centre; the scale then sizes
    // the result about that centre. A 200 x 100 rect at the origin with x = 0.1, y = 0 and scale =
    // 1.5 has its centre at (120, 50) and becomes 300 x 150 at (-30, -25).
    const double w = rect.width(), h = rect.height();
    const double cx = rect.left() + w / 2 + w * crop.x;
    const double cy = rect.top() + h / 2 + h * crop.y;
    const double nw = w * crop.scale, nh = h * crop.scale;
    return QRect(int(std::lround(cx - nw / 2)), int(std::lround(cy - nh / 2)), int(std::lround(nw)), int(std::lround(nh)));
}

QPoint MapPointToImage(const QSize& size, const QRect& rect, const QPoint& point)
{
    // An empty rect has no scale to divide by, so the point (0, 0) is returned. Callers cannot
    // tell this from a point on the rect's top left corner.
    if (rect.width() == 0 || rect.height() == 0)
        return QPoint();
    // With an image of 3000 x 2000 shown in a rect of 300 x 200 at (10, 20), the point (160, 120)
    // maps to (1500, 1000). Nothing is clamped: a point outside the rect maps outside the image.
    return QPoint(MulDiv(point.x() - rect.left(), size.width(), rect.width()),
                  MulDiv(point.y() - rect.top(), size.height(), rect.height()));
}

QRect CImagesView::GetPictureRect(const QRect& cell) const
{
    const ImagesCellMetrics& m = ImagesCellMetrics::Get();
    QRect r = cell;
    // Each setter moves one edge and leaves the opposite one in place. The bottom gives way to the
    // caption rather than to the margin, and DrawCell starts its caption strip from the same
    // captionHeight, so the two must change together.
    r.setLeft(cell.left() + m.pictureMargin);
    r.setTop(cell.top() + m.pictureMargin);
    r.setRight(cell.right() - m.pictureMargin);
    r.setBottom(cell.bottom() - m.captionHeight);
    return r;
}

QSize CImagesView::MapImageSize(const QSize& size) const
{
    // These tools work on the whole raster, so the picture keeps its own shape. For the others the
    // frame takes a shape chosen from the document's aspect ratios, and the picture is cut to fill
    // it.
    if (m_nTool == ImageToolCrop || m_nTool == ImageToolChromaKey || m_nTool == ImageToolHeight)
        return size;
    AspectRatios ratios;
    m_document->GetAspectRatios(ImageTypeIndividual, ratios);
    return FindMostElongatedAspectRatio(ratios, size, true);
}

bool CImagesView::OnDrawCell(COwnerCellCtl* ctl, QPainter& dc, int index, const QRect& cell, const QRect& clip, int mode)
{
    // In the DrawOrDecline mode a picture that is not ready makes the draw answer false instead of
    // being produced on the spot.
    return DrawCell(ctl, dc, index, cell, clip, mode == COwnerCellCtl::DrawOrDecline);
}

bool CImagesView::DrawCell(COwnerCellCtl*, QPainter& dc, int index, const QRect& cell, const QRect& clip, bool later)
{
    // The cell is drawn off-screen and copied once, so that partial repaints do not flicker.
    if (m_cellMemory.size() != cell.size())
        m_cellMemory = QImage(cell.size(), QImage::Format_RGB32);
    QImage& memory = m_cellMemory;
    // The buffer is reused from cell to cell and still holds the previous one, so it is cleared
    // before each draw.
    memory.fill(Ref(s_colorVoid));
    bool answer = true;
    {
        // The inner block ends this painter before the buffer is copied out below. The translation
        // lets all drawing methods work in the view's coordinates although the buffer starts at
        // (0, 0).
        QPainter mem(&memory);
        mem.translate(-cell.topLeft());
        const CObjectID key = index >= 0 ? ImageOfCell(index) : CObjectID();
        // A cell counts as empty when it has no index or no image. In batch mode an image that the
        // document reports as not existing also leaves its cell empty.
        const bool empty = index < 0 || key.IsEmpty() || (m_bBatch && !m_document->ImageExists(key));
        if (empty) {
            mem.fillRect(cell, Ref(s_colorVoid));
            COwnerCellCtl::DrawCellFrame(mem, cell, false, false);
        } else {
            const bool selected = m_wndList->IsSelected(COwnerCellCtl::CellRef::Index(index)) != 0;
            mem.fillRect(cell, Ref(selected ? s_colorSelected : s_colorBackground));
            COwnerCellCtl::DrawCellFrame(mem, cell, true, selected);
            // A false answer affects the picture alone: the ground, frame and caption are still
            // drawn and copied to the screen, so a declined cell already shows its number and
            // name.
            answer = DrawCellPicture(mem, cell, key, later ? 1u : 0u);
            const ImagesCellMetrics& m = ImagesCellMetrics::Get();
            QRect strip = cell.adjusted(1, 0, -1, -1);
            // The picture rect ends on row cell.bottom() - captionHeight. One of the two added
            // rows steps past it and the other leaves a free row between picture and caption.
            strip.setTop(cell.bottom() - m.captionHeight + 1 + 1);
            mem.setPen(Ref(s_colorText));
            DrawCellCaption(mem, strip, key);
        }
    }
    // Only the clip part is copied. Its source rectangle is the same area moved into the buffer's
    // own coordinates.
    dc.drawImage(clip.topLeft(), memory, clip.translated(-cell.topLeft()));
    return answer;
}

void CImagesView::DrawCellCaption(QPainter& dc, const QRect& strip, const CObjectID& key)
{
    const ImagesCellMetrics& m = ImagesCellMetrics::Get();
    const DialogBaseUnits& base = m_baseUnits;
    const QString number = QStringLiteral("  %1  ").arg(m_document->GetImageIndex(key));
    // Measuring text for each repaint would be slow, so widths are remembered by the padded number
    // text. They hold only for m_fonts[0] as it was when measured.
    auto width = m_numberWidths.find(number);
    if (width == m_numberWidths.end())
        width = m_numberWidths.insert(number, QFontMetrics(m_fonts[0]).horizontalAdvance(number));
    QRect box(strip.left() + base.width / 4, strip.top() + (strip.height() - m.numberBoxHeight) / 2, width.value(),
              m.numberBoxHeight);
    const bool off = m_document->IsImageOff(key);
    // DrawCell passes the caption's colour in through the pen. It is saved here because the number
    // box replaces the pen before the caption is drawn.
    const QColor textBefore = dc.pen().color();
    // The shadow is the same box moved right and down by a quarter of the base width. It must come
    // first, so that the box covers all but its edge.
    dc.fillRect(box.translated(base.width / 4, base.width / 4), Ref(0x404040));
    // A folder image wins over the off state: an image that is both gets the pale blue fill, and
    // only its darker number still shows that it is off.
    const QRgb fill = m_document->IsImageFolderImage(key) ? 0xFFF0DC : off ? 0xC4C4C4 : 0xFFFFFF;
    dc.fillRect(box, Ref(fill));
    dc.setPen(QPen(Ref(0x808080), 1));
    dc.setBrush(Qt::NoBrush);
    COwnerCellCtl::DrawOutline(dc, box, Ref(0x808080));
    dc.setFont(m_fonts[0]);
    dc.setPen(off ? Ref(0x404040) : QColor(Qt::black));
    dc.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, number);
    const QString caption = GetCellCaption(key);
    if (caption.isEmpty())
        return;
    // The text begins three quarters of the base width after the box, and the same gap is taken
    // from its width so that it ends at the strip's right edge.
    const QRect text(box.right() + 1 + base.width * 3 / 4, box.top(), strip.right() - box.right() - base.width * 3 / 4, box.height());
    dc.setFont(m_fonts[1]);
    dc.setPen(textBefore);
    dc.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption);
}

QString CImagesView::GetCellCaption(const CObjectID& key)
{
    // The caption comes from the image's match entry. The tests run in a fixed order, subject,
    // folder, family, and the first that holds gives the name; an entry with none of these shows
    // its miscellaneous text. An image without an entry has no caption.
    const CObjectID match = MatchEntryOf(*m_document, key);
    if (match.IsEmpty())
        return QString();
    if (m_document->IsMatchedToSubject(match))
        return m_document->GetSubjectDisplayName(m_document->GetMatchSubject(match));
    if (m_document->IsMatchedToFolder(match))
        return m_document->GetFolderDisplayName(m_document->GetMatchFolder(match));
    if (m_document->IsMatchedToFamily(match))
        return m_document->GetFamilyDisplayName(m_document->GetMatchFamily(match));
    return m_document->GetMatchMiscellaneous(match);
}

QImage CImagesView::PictureOf(const CObjectID& key, const std::vector<int>& kinds, int form, bool later)
{
    // The kinds are tried in order of preference, and the first that yields a picture wins. With
    // later set, nothing is requested through GetImageObject: the result is a bitmap the document
    // already gives, a cached picture, or a null image that tells the caller to decline.
    for (int kind : kinds) {
        // The key has the form id/kind/form. DrawChromaKeyPicture builds the same text by hand to
        // find the bitmap behind a picture, so a change of format must be made in both places.
        const QString cacheKey = key.Text() + QLatin1Char('/') + QString::number(kind) + QLatin1Char('/') + QString::number(form);
        ComPtr<zorImage::IBitmap> bitmap = m_document->GetImageDefaultBitmap(key, kind, form);
        auto found = m_pictureCache.find(cacheKey);
        // A picture made on an earlier pass stands until the image's events drop it.
        if (!bitmap && later && found != m_pictureCache.end())
            return found->second.picture;
        if (!bitmap && !later)
            bitmap = m_document->GetImageObject(key, kind, form);
        if (!bitmap)
            continue;
        // The converted picture is reused only while the document returns the very same bitmap
        // object. The cache entry holds a reference to that bitmap, so its address cannot pass to
        // a new bitmap and cause a false match.
        if (found != m_pictureCache.end() && found->second.bitmap.Get() == bitmap.Get())
            return found->second.picture;
        // A bounded cache: a few pages of thumbnails.
        if (m_pictureCache.size() > 600)
            m_pictureCache.clear();
        QImage picture = BitmapToQImage(bitmap.Get());
        // A bitmap that cannot be converted is not cached, and the next kind gets its turn.
        if (picture.isNull())
            continue;
        // The entry is written through its key and not through found, because clearing the cache
        // above invalidates that iterator. Bitmap and picture are stored together, as the
        // comparison above needs both.
        m_pictureCache[cacheKey] = CachedPicture{bitmap, picture};
        return picture;
    }
    return QImage();
}

bool CImagesView::DrawCellPicture(QPainter& dc, const QRect& cell, const CObjectID& key, UINT flags)
{
    const bool later = (flags & 1) != 0;
    // Each tool has its own way to draw, and exceptions from any of them stop here, so one bad
    // image does not end the painting of the other cells.
    try {
        if (m_nTool == ImageToolHeight)
            return DrawHeightPicture(dc, cell, key, later);
        if (m_nTool == ImageToolChromaKey)
            return DrawChromaKeyPicture(dc, cell, key, later);
        return DrawStandardPicture(dc, cell, key, later);
    } catch (const std::exception& e) {
        // The cell stays without its picture; the reason goes to the log.
        qWarning("images view: the picture of image %s cannot be drawn: %s", qPrintable(key.Text()), e.what());
    } catch (const ComError& e) {
        qWarning("images view: the picture of image %s cannot be drawn: COM error 0x%08x", qPrintable(key.Text()), unsigned(e.Error()));
    }
    // After a failure the cell is reported as drawn. Answering false would mean that the picture
    // is merely not ready yet.
    return true;
}

namespace {

// White, then the diagonal-cross hatch.
void HatchedGround(QPainter& dc, const QRect& frame, QRgb hatch, QRgb ground)
{
    // The solid fill comes first because a pattern brush paints only its lines and leaves the
    // pixels between them as they were.
    dc.fillRect(frame, Ref(ground));
    dc.fillRect(frame, QBrush(Ref(hatch), Qt::DiagCrossPattern));
}

} // namespace

QRect CImagesView::ChromaPreviewRect(const CObjectID& key, const QSize& size, const QRect& cell, QRect* crop) const
{
    // Without a size there is nothing to place. The null rect is returned and *crop is left
    // untouched, so callers must test the result before using crop.
    if (size.isEmpty())
        return QRect();
    const QRect area = GetPictureRect(cell);
    const QSize mapped = MapImageSize(size);
    const QRect fitted = FitAspectRect(area, mapped.width(), mapped.height());
    const auto found = m_chromaZoom.find(key);
    // An image that was never zoomed has no entry and takes the default ImageZoom.
    const ImageZoom zoom = found == m_chromaZoom.end() ? ImageZoom() : found->second;
    const double w = fitted.width() * zoom.zoom;
    const double h = fitted.height() * zoom.zoom;
    // The pan is a fraction of the zoomed size, so it grows with the zoom. With an area 400 wide
    // at 0, a fitted width of 400, zoom 2 and panX 0.25, w is 800, the centre lies at 200 + 200 =
    // 400 and the preview's left edge at 0.
    const double cx = area.left() + area.width() / 2.0 + zoom.panX * w;
    const double cy = area.top() + area.height() / 2.0 + zoom.panY * h;
    const QRect preview(int(cx - w / 2), int(cy - h / 2), int(w), int(h));
    if (crop) {
        // This is CropRect turned round: the preview is the cropped image, and the frame that
        // would lead to it is wanted. With w = 800, scale = 2 and x = 0.1, the frame is 400 wide
        // and its centre lies 40 to the left of the preview's centre.
        const CropScale c = m_document->GetImageViewCombined(key, ImageViewSet());
        // A scale of zero or less is taken as 1, which avoids a division by zero below.
        const double scale = c.scale > 0 ? c.scale : 1.0;
        const double cw = w / scale;
        const double ch = h / scale;
        const double ccx = cx - c.x * cw;
        const double ccy = cy - c.y * ch;
        *crop = QRect(int(ccx - cw / 2), int(ccy - ch / 2), int(cw), int(ch));
    }
    return preview;
}

QRect CImagesView::GetChromaPreviewRect(const CObjectID& key, const QRect& cell, QRect* crop)
{
    ComPtr<zorImage::IBitmap> object = m_document->GetImageObject(key, 0, ImageObjectRenderDraft);
    // A key the engine cannot apply (a profile it refuses) leaves no processed picture; the image
    // can still be sampled and keyed anew, over its unprocessed picture's place.
    if (!object)
        object = m_document->GetImageObject(key, 0, ImageObjectUnprocessed);
    if (!object)
        return QRect();
    // Only the size of the picture is used here. It has to agree with what DrawChromaKeyPicture
    // shows, or points under the mouse would map to the wrong pixels.
    const QImage picture = BitmapToQImage(object.Get());
    return ChromaPreviewRect(key, picture.size(), cell, crop);
}

bool CImagesView::DrawChromaKeyPicture(QPainter& dc, const QRect& cell, const CObjectID& key, bool later)
{
    // View mode 0 shows the unkeyed RenderFull form, while the other modes start from RenderDraft.
    const int mode = PrimatteState::Get().viewMode;
    const int form = mode == 0 ? ImageObjectRenderFull : ImageObjectRenderDraft;
    QImage picture = PictureOf(key, {0}, form, later);
    if (picture.isNull())
        return false;
    // PictureOf returns only the converted picture. The engine bitmap behind it, needed for the
    // matte, is taken from the cache entry that call has just used or made.
    const auto cached = m_pictureCache.find(key.Text() + QStringLiteral("/0/") + QString::number(form));
    ComPtr<zorImage::IBitmap> shown = cached != m_pictureCache.end() ? cached->second.bitmap : ComPtr<zorImage::IBitmap>();
    // A selected cell previews the profile being tried out on a copy of its raster, with the
    // image's own areas. The copy is made from the unkeyed form (turned and corrected alike), so
    // that an image with a stored key is not keyed twice.
    const int op = PrimatteState::Get().op;
    const int index = CellOfImage(key);
    bool pending = false;
    if (mode != 0 && shown && (op == 1 || op == 9 || op == 16) && index >= 0 &&
        m_wndList->IsSelected(COwnerCellCtl::CellRef::Index(index))) {
        pending = IsChromaPreviewPending(key);
        // Keying changes the bitmap it works on, so it is done on a copy and the document's own
        // bitmap stays as it is.
        ComPtr<zorImage::IBitmap> unkeyed = m_document->GetImageObject(key, 0, ImageObjectRenderFull);
        ComPtr<zorImage::IBitmap> keyed = MakeBitmap();
        if (!unkeyed || !keyed || FAILED(keyed->Copy(unkeyed.Get())))
            return false;
        const CChromaKey stored = m_document->GetImageChromaKey(key);
        // The trial key is always on and uses the preview profile, but takes over the opaque and
        // garbage areas stored for the image. It exists only for this draw and is not written back
        // to the document.
        CChromaKey trial;
        trial.mode = 1;
        trial.on = 1;
        trial.profile = GetPreviewProfile(key).toUtf8();
        trial.opaque = stored.opaque;
        trial.garbage = stored.garbage;
        // A negative result means that the key could not be applied. The cell then declines rather
        // than showing an unkeyed picture as if it were the preview.
        if (KeyStoredImage(keyed.Get(), trial, m_document->GetImageRotate(key)) < 0)
            return false;
        const QImage keyedPicture = BitmapToQImage(keyed.Get());
        if (keyedPicture.isNull())
            return false;
        picture = keyedPicture;
        // The bitmap must follow the picture, so that the matte mode below reads the matte of the
        // trial key and not that of the stored one.
        shown = keyed;
    }
    // The matte mode shows what the engine bitmap gives as its matte; a bitmap without one shows
    // the image itself.
    if (mode == 1) {
        if (shown) {
            ComPtr<zorImage::IBitmapMatte> matte = shown.As<zorImage::IBitmapMatte>();
            ComPtr<zorImage::IBitmap> matteBitmap;
            if (matte && SUCCEEDED(matte->GetMatte(matteBitmap.ReleaseAndGetAddressOf())) && matteBitmap) {
                const QImage m = BitmapToQImage(matteBitmap.Get());
                if (!m.isNull())
                    picture = m;
            }
        }
    }
    const QRect area = GetPictureRect(cell);
    QRect crop;
    // The size is taken again from the final picture, since the trial or the matte may have
    // replaced the one first loaded.
    const QRect preview = ChromaPreviewRect(key, picture.size(), cell, &crop);
    dc.save();
    // A zoomed preview can be larger than the cell's picture area. The clip keeps it off the
    // margins and the caption.
    dc.setClipRect(area.intersected(preview));
    if (mode == 1)
        HatchedGround(dc, preview, 0x404040, 0x808080);
    else
        HatchedGround(dc, preview, 0xA0A0A0, 0xFFFFFF);
    dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The background fills the crop frame and not the whole preview, so it sits behind the subject
    // as it does in the cropped picture. The picture is drawn over it and lets it through where it
    // is transparent.
    if (mode == 3) {
        ComPtr<zorImage::IBitmap> backgroundBitmap = m_document->GetImageBackgroundDefaultBitmap(key);
        const QImage background = backgroundBitmap ? BitmapToQImage(backgroundBitmap.Get()) : QImage();
        if (!background.isNull())
            dc.drawImage(FillAspectRect(crop, background.width(), background.height()), background);
    }
    dc.drawImage(preview, picture);
    if (pending) {
        // The tried-out key is marked on the picture itself: nothing prints it until Apply.
        const QRect shownArea = area.intersected(preview);
        const QRect banner(shownArea.left(), shownArea.top(), shownArea.width(), dc.fontMetrics().height() + 4);
        dc.fillRect(banner, QColor(255, 236, 160));
        dc.setPen(Ref(0x000000));
        dc.drawText(banner, Qt::AlignCenter, QStringLiteral("Preview, not applied"));
    }
    dc.restore();
    dc.save();
    // The crop frame can reach beyond the preview, as when the scale is below 1, so the clip is
    // now widened to the whole picture area.
    dc.setClipRect(area);
    // In the matte mode the pixels inside the crop frame are inverted, which sets the kept part
    // off from the rest. The mode must go back to SourceOver before the outline, or the outline
    // would invert as well.
    if (mode == 1) {
        dc.setCompositionMode(QPainter::RasterOp_NotDestination);
        dc.fillRect(crop, Qt::black);
        dc.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    dc.setPen(Ref(0x000000));
    dc.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one column and one row more than the rectangle given to drawRect.
    // Taking one off each keeps it inside crop.
    dc.drawRect(crop.adjusted(0, 0, -1, -1));
    dc.restore();
    return true;
}

bool CImagesView::DrawStandardPicture(QPainter& dc, const QRect& cell, const CObjectID& key, bool later)
{
    std::vector<int> kinds{0};
    if (m_nTool == ImageToolAlpha) {
        const int alpha = *ImagesOptions::Get().viewAlpha;
        // The alpha tool's choice 0 shows the default kind, choice 2 prefers the alpha kind and
        // falls back to the original, and other values show the original alone.
        kinds = alpha == 0 ? std::vector<int>{0} : alpha == 2 ? std::vector<int>{ImageKindAlpha, ImageKindOriginal} : std::vector<int>{ImageKindOriginal};
    }
    const QImage picture = PictureOf(key, kinds, ImageObjectRenderDraft, later);
    if (picture.isNull())
        return false;
    const QRect area = GetPictureRect(cell);
    const QSize mapped = MapImageSize(picture.size());
    const QRect frame = FitAspectRect(area, mapped.width(), mapped.height());
    const CropScale crop = m_document->GetImageViewCombined(key, ImageViewSet());
    // The picture covers the frame and is then cropped. A 300 x 200 picture in a 200 x 250 frame
    // is scaled by 1.25 to 375 x 250, so 175 pixels of its width fall outside. The layer has the
    // frame's size and cuts them off.
    const QRect imageRect = CropRect(FillAspectRect(frame, picture.width(), picture.height()), crop);

    // Ground, background, picture and mask are composed off-screen over the frame.
    QImage layer(frame.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    {
        QPainter p(&layer);
        p.translate(-frame.topLeft());
        HatchedGround(p, frame, 0xC0C0C0, 0xFFFFFF);
    }
    // The bare hatch is kept before anything is drawn over it, because the mask later brings it
    // back. A deep copy is needed, as the layer itself is painted on next.
    const QImage ground = layer.copy();
    ComPtr<zorImage::IBitmap> maskBitmap = m_document->GetImageMaskBitmap(key, 0);
    const QImage mask = maskBitmap ? BitmapToQImage(maskBitmap.Get()) : QImage();
    ComPtr<zorImage::IBitmap> backgroundBitmap = m_document->GetImageBackgroundDefaultBitmap(key);
    const QImage background = backgroundBitmap ? BitmapToQImage(backgroundBitmap.Get()) : QImage();
    {
        QPainter p(&layer);
        p.translate(-frame.topLeft());
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // With a mask, the hatch may appear only where the mask asks for it. White is therefore
        // laid under the picture, so transparent pixels do not let the hatch through a second
        // time.
        if (!mask.isNull())
            p.fillRect(frame, Qt::white);
        if (!background.isNull())
            p.drawImage(FillAspectRect(frame, background.width(), background.height()), background);
        p.drawImage(imageRect, picture);
    }
    if (!mask.isNull()) {
        // White mask areas show the ground, black ones the image.
        QImage m(layer.size(), QImage::Format_RGB32);
        // The mask image may not cover the whole frame. Starting from white makes the uncovered
        // part show the ground, and drawing the mask in imageRect keeps it aligned with the
        // picture.
        m.fill(Qt::white);
        {
            QPainter p(&m);
            p.translate(-frame.topLeft());
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(imageRect, mask);
        }
        BlendThroughMask(layer, ground, m);
    }
    // Face lines, then the crop tool's guides and fade over them, inside the frame.
    const bool faceLines = *ImagesOptions::Get().faceLinesOn;
    if (faceLines || m_nTool == ImageToolCrop) {
        QPainter p(&layer);
        p.translate(-frame.topLeft());
        if (faceLines)
            DrawFaceLines(p, key, cell);
        if (m_nTool == ImageToolCrop)
            DrawCropOverlays(p, frame, imageRect, key);
    }
    dc.drawImage(frame.topLeft(), layer);

    if (m_nTool == ImageToolNone) {
        // The edge lies one pixel outside the frame on each side, so it hides nothing of the
        // picture.
        const int left = frame.left() - 1, top = frame.top() - 1, right = frame.right() + 1, bottom = frame.bottom() + 1;
        // Filled rectangles match one-pixel lines only for an unclipped, merely translated painter
        // without antialiasing. In both branches the white sides come last and take the shared
        // corners, and both leave a white pen, so a change to one branch must be repeated in the
        // other.
        if (!dc.hasClipping() && dc.transform().type() <= QTransform::TxTranslate && !dc.testRenderHint(QPainter::Antialiasing)) {
            // The sunken edge as one-pixel rows and columns: the pixels of the lines below, at a
            // small part of a line's cost.
            dc.fillRect(QRect(QPoint(left, top), QPoint(right, top)), Ref(0x404040));
            dc.fillRect(QRect(QPoint(left, top), QPoint(left, bottom)), Ref(0x404040));
            dc.fillRect(QRect(QPoint(left, bottom), QPoint(right, bottom)), Qt::white);
            dc.fillRect(QRect(QPoint(right, top), QPoint(right, bottom)), Qt::white);
            dc.setPen(Qt::white);
        } else {
            dc.setPen(Ref(0x404040));
            dc.drawLine(left, top, right, top);
            dc.drawLine(left, top, left, bottom);
            dc.setPen(Qt::white);
            dc.drawLine(left, bottom, right, bottom);
            dc.drawLine(right, top, right, bottom);
        }
    }
    // From here on the drawing goes to the cell and not to the layer, because the status square
    // straddles the frame's corner and the layer would cut it off.
    DrawKnockoutSquare(dc, frame, key);
    if (*ImagesOptions::Get().viewImageTags)
        DrawFileNameCaption(dc, frame, key);
    if (*ImagesOptions::Get().filter == 9)
        DrawRetouchMarkers(dc, frame, key);
    return true;
}

void CImagesView::DrawKnockoutSquare(QPainter& dc, const QRect& frame, const CObjectID& key)
{
    QString message;
    const int status = m_document->GetImageKnockoutState(key, message);
    // The key is looked up only for status 1, the one case where it changes the colour.
    const bool hasKey = status == 1 && HasKnockoutKey(key);
    const bool alpha = m_document->HasImageAlpha(key);
    if (status == 0 && !alpha)
        return;
    const ImagesCellMetrics& m = ImagesCellMetrics::Get();
    // The offset is negative, so the square starts left of the frame's right edge and ends below
    // its top edge. As its size is larger than the offset, it covers the top right corner and
    // sticks out on both sides.
    const int left = frame.right() + 1 + m.statusOffset - 1;
    const int bottom = frame.top() - m.statusOffset + 1;
    const QRect square(left, bottom - m.statusSize, m.statusSize, m.statusSize);
    QRgb fill = 0;
    // In the low-byte-red order these are yellow for status 1 with a key, green without one, and
    // red for status 3. Otherwise an image with alpha gets white for the alpha kind, grey for the
    // original and black for the rest.
    if (status == 1)
        fill = hasKey ? 0x20FFFF : 0x20C020;
    else if (status == 3)
        fill = 0x2020FF;
    else if (alpha) {
        const int kind = m_document->GetImageKind(key, 0);
        fill = kind == ImageKindAlpha ? 0xFFFFFF : kind == ImageKindOriginal ? 0x808080 : 0;
    }
    dc.fillRect(square, Ref(fill));
    dc.setPen(Ref(0x404040));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(square.adjusted(0, 0, -1, -1));
}

void CImagesView::DrawFileNameCaption(QPainter& dc, const QRect& frame, const CObjectID& key)
{
    // Under the alpha tool the name follows the kind of file chosen for viewing; under the other
    // tools it is that of the default kind.
    const int kind = m_nTool == ImageToolAlpha ? *ImagesOptions::Get().viewAlpha : 0;
    const QFileInfo file(m_document->GetImagePath(key, kind, 0));
    const QString name = *ImagesOptions::Get().viewImageTagExt ? file.fileName() : file.completeBaseName();
    if (name.isEmpty())
        return;
    const ImagesCellMetrics& m = ImagesCellMetrics::Get();
    const QFontMetrics metrics(m_fonts[2]);
    // The box is as wide as the name plus three units, but leaves at least one unit free on each
    // side of the frame. A frame too narrow for that gives a width of zero or less, and the
    // caption is dropped below.
    const int w = qMin(frame.width() - 2 * m.unitX, metrics.horizontalAdvance(name) + 3 * m.unitX);
    const int h = metrics.height() + m.unitY;
    const int bottom = frame.bottom() + 1 - DialogUnitsToPixelsY(2.5, m_baseUnits);
    const QRect box(frame.left() + (frame.width() - w) / 2, bottom - h, w, h);
    if (box.width() <= 0)
        return;
    // Lighten what lies under the box.
    if (dc.device() && dc.device()->devType() == QInternal::Image) {
        // Pixels are changed directly, past the painter, so the box must first be mapped from view
        // coordinates to those of the image. DrawCell paints into an image and therefore takes
        // this branch.
        auto* image = static_cast<QImage*>(dc.device());
        // The range 0 to 255 is squeezed into 224 to 255: black becomes 224, and white stays close
        // to white. The picture remains faintly visible, and black text stays readable over it.
        MapBytes(*image, dc.transform().mapRect(box), [](int v) { return 224 + MulDiv(v, 31, 256); });
    } else {
        dc.fillRect(box, QColor(255, 255, 255, 200));
    }
    dc.setPen(Ref(0xC4C4C4));
    dc.setBrush(Qt::NoBrush);
    dc.drawRect(box.adjusted(0, 0, -1, -1));
    dc.setFont(m_fonts[2]);
    dc.setPen(Qt::black);
    // The text is shortened with an ellipsis when the frame, and not the name, has set the width
    // of the box.
    dc.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, metrics.elidedText(name, Qt::ElideRight, box.width()));
}

void CImagesView::DrawRetouchMarkers(QPainter& dc, const QRect& frame, const CObjectID& key)
{
    const ImagesCellMetrics& m = ImagesCellMetrics::Get();
    const int W = m.cornerWidth, H = m.cornerHeight;
    // Right and bottom are one past the last pixel here, while left and top are the first pixel.
    // That is why the triangle in the lower right corner subtracts one and the one in the upper
    // left does not.
    const int right = frame.right() + 1, bottom = frame.bottom() + 1, left = frame.left(), top = frame.top();
    if (m_document->IsInMatchTable(key)) {
        const CObjectID match = m_document->GetMatchTableKey(key);
        CObjectIDList images;
        if (!match.IsEmpty()) {
            if (m_document->IsMatchedToSubject(match))
                images = m_document->GetSubjectMatchImages(m_document->GetMatchSubject(match));
            else if (m_document->IsMatchedToFamily(match))
                images = m_document->GetFamilyMatchImages(m_document->GetMatchFamily(match));
            else if (m_document->IsMatchedToFolder(match))
                images = m_document->GetFolderMatchImages(m_document->GetMatchFolder(match));
        }
        // The lower right marker appears only when at least two images share the subject, family
        // or folder, since a single image leaves no choice of primary.
        if (images.size() >= 2) {
            CObjectID primary;
            // Several images may be flagged as primary. The document's setting decides which one
            // counts: the first found from the front of the list or the first found from its end.
            if (m_document->IsPrimaryImageFirst()) {
                for (const CObjectID& i : images)
                    if (m_document->IsMatchPrimary(i)) {
                        primary = i;
                        break;
                    }
            } else {
                for (auto i = images.rbegin(); i != images.rend(); ++i)
                    if (m_document->IsMatchPrimary(*i)) {
                        primary = *i;
                        break;
                    }
            }
            // Light red means that no image of the group is primary, near black that this image's
            // own match is the primary one, and light grey that another image is.
            const QRgb colour = primary.IsEmpty() ? 0x6060FF : primary == match ? 0x202020 : 0xC4C4C4;
            const QPolygon triangle({QPoint(right - 1, bottom - 1), QPoint(right - W - 1, bottom - 1), QPoint(right - 1, bottom - H - 1)});
            dc.setPen(Qt::NoPen);
            dc.setBrush(Ref(colour));
            dc.drawPolygon(triangle);
            dc.setPen(Qt::white);
            dc.drawLine(triangle[1], triangle[2]);
        }
    }
    // The blue marker for retouched images sits in the opposite corner, so both markers can show
    // at once.
    if (m_document->IsImageRetouched(key)) {
        const QPolygon triangle({QPoint(left, top), QPoint(left + W, top), QPoint(left, top + H)});
        dc.setPen(Qt::NoPen);
        dc.setBrush(Ref(0xC04040));
        dc.drawPolygon(triangle);
        dc.setPen(Qt::black);
        dc.drawLine(triangle[1], triangle[2]);
    }
    // The fill brush is taken off again, so that outlines drawn later with this painter are not
    // filled.
    dc.setBrush(Qt::NoBrush);
}

void CImagesView::DrawCropOverlays(QPainter& dc, const QRect& frame, const QRect& imageRect, const CObjectID& key)
{
    const CropScale crop = m_document->GetImageViewCombined(key, ImageViewSet());
    // With a trim, all guides refer to the trimmed part of the frame, turned to the frame's own
    // orientation; otherwise they refer to the whole frame.
    const QRect cropFrame = crop.trimOn ? FitOriented(frame, crop.trimX, crop.trimY) : frame;
    AspectRatios ratios;
    m_document->GetAspectRatios(ImageTypeIndividual, ratios);
    const HeadGuide& guide = ratios.headGuide;
    // The head guide is meant for one head, so it is left out when two or more faces are known. Y
    // is the divisor of the width below and must not be zero.
    if (guide.IsOn && m_document->GetImageFaces(key).size() < 2 && guide.Y != 0) {
        // Top, Bottom and Center are fractions of the crop frame. With a height of 400, Top 0.25
        // and Bottom 0.75 the ellipse is 200 high, and at X:Y = 3:4 it is 150 wide. With Center
        // 0.5 in a width of 300 it starts 75 from the left.
        const int h = int((guide.Bottom - guide.Top) * cropFrame.height());
        const int w = h * guide.X / guide.Y;
        const QRect ellipse(int(guide.Center * cropFrame.width() + cropFrame.left() - w / 2.0),
                            int(guide.Top * cropFrame.height() + cropFrame.top()), w, h);
        const HeadGuideStyle& style = GetHeadGuideStyle();
        if (style.FadeOn && dc.device() && dc.device()->devType() == QInternal::Image) {
            // The amount is a percentage: 50 gives int(127.5) = 127. Values above 100 are held at
            // 255, which turns the faded area fully white.
            const int F = qMin(int(style.FadeAmount / 100.0 * 255), 255);
            auto* image = static_cast<QImage*>(dc.device());
            QPainterPath outside;
            outside.addRect(frame);
            QPainterPath inside;
            inside.addEllipse(ellipse);
            // The area is the frame with the ellipse cut out, mapped to the image's own pixels
            // because the loop below writes them directly. The bounds are clipped to the image, so
            // scanLine gets valid rows.
            const QPainterPath fade = dc.transform().map(outside.subtracted(inside));
            const QRect bounds = fade.boundingRect().toRect().intersected(image->rect());
            for (int y = bounds.top(); y <= bounds.bottom(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image->scanLine(y));
                for (int x = bounds.left(); x <= bounds.right(); ++x) {
                    // A pixel is judged by its centre, hence the half added to both coordinates.
                    if (!fade.contains(QPointF(x + 0.5, y + 0.5)))
                        continue;
                    // Black rises to F and white stays at 255. With F = 127, 0 becomes 127 and 255
                    // becomes 128 + 127 = 255.
                    auto f = [F](int v) { return MulDiv(v, 255 - F, 255) + F; };
                    line[x] = qRgb(f(qRed(line[x])), f(qGreen(line[x])), f(qBlue(line[x])));
                }
            }
        }
        dc.setBrush(Qt::NoBrush);
        // Style 1 puts a dotted coloured line over a black one, so it can be seen on light and
        // dark pictures alike. Style 2 is a plain coloured line, and other values draw no outline,
        // though the fade still applies.
        if (style.LineType == 1) {
            dc.setPen(QPen(Qt::black, 1));
            dc.drawEllipse(ellipse);
            QPen dotted(Ref(style.LineColor), 1, Qt::CustomDashLine);
            dotted.setDashPattern({1, 1});
            dc.setPen(dotted);
            dc.drawEllipse(ellipse);
        } else if (style.LineType == 2) {
            dc.setPen(QPen(Ref(style.LineColor), 1));
            dc.drawEllipse(ellipse);
        }
    }
    const int margin = ImagesCellMetrics::Get().pictureMargin;
    const AspectRatioList& list = ratios.List();
    const bool solid = SolidARLinesOption();
    // Each entry is turned to the crop frame's orientation and fitted into it. Cross
    // multiplication finds an equal ratio without division: 4 x 6 in a 600 x 400 frame becomes 6 x
    // 4, and 6 * 400 equals 4 * 600. The frame itself is then returned, so no rounding in the fit
    // can shift the lines.
    auto entryRect = [&](const AspectRatio& entry) {
        const bool landscape = cropFrame.width() > cropFrame.height();
        const int a = landscape ? qMax(entry.width, entry.height) : qMin(entry.width, entry.height);
        const int b = landscape ? qMin(entry.width, entry.height) : qMax(entry.width, entry.height);
        if (a * cropFrame.height() == b * cropFrame.width())
            return cropFrame;
        return FitAspectRect(cropFrame, a, b);
    };
    // The list is walked backwards so that its earlier entries are drawn last and lie on top where
    // lines coincide.
    for (int i = list.size() - 1; i >= 0; --i) {
        const AspectRatio& entry = list[i];
        if (!entry.on)
            continue;
        const QRect r = entryRect(entry);
        // The lines run past the corners of the rectangle by the margin, which makes them cross
        // there like trim marks. The layer cuts off what leaves the frame.
        const QRect grown = r.adjusted(-margin, -margin, margin, margin);
        const QLine lines[4] = {QLine(grown.left(), r.top(), grown.right(), r.top()),
                                QLine(grown.left(), r.bottom(), grown.right(), r.bottom()),
                                QLine(r.left(), grown.top(), r.left(), grown.bottom()),
                                QLine(r.right(), grown.top(), r.right(), grown.bottom())};
        for (const QLine& l : lines) {
            if (solid) {
                dc.setPen(QPen(Ref(entry.color), 1));
                dc.drawLine(l);
            } else {
                dc.setPen(QPen(Qt::black, 1));
                dc.drawLine(l);
                DottedLine(dc, l.p1(), l.p2(), Ref(entry.color));
            }
        }
    }
    const double rotation = m_document->GetImageRotate(key) / 10.0;
    // The gap markers get a pass of their own after all lines, so that no line of another entry
    // runs across a triangle.
    for (int i = list.size() - 1; i >= 0; --i) {
        const AspectRatio& entry = list[i];
        if (!entry.on)
            continue;
        const QRect r = entryRect(entry);
        // The image's corners turned about its centre, compared with the entry's edges.
        const double cx = imageRect.left() + imageRect.width() / 2.0, cy = imageRect.top() + imageRect.height() / 2.0;
        // The starting values lie far beyond any coordinate in a cell, so the first corner
        // replaces all four of them.
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        // The corners use left + width and not right(), which in Qt is one less. The entry's edges
        // below get the same treatment, so both sides of the comparison mean the outer edge.
        const QPointF corners[4] = {imageRect.topLeft(), QPointF(imageRect.left() + imageRect.width(), imageRect.top()),
                                    QPointF(imageRect.left(), imageRect.top() + imageRect.height()),
                                    QPointF(imageRect.left() + imageRect.width(), imageRect.top() + imageRect.height())};
        for (const QPointF& c : corners) {
            const auto p = RotatePoint(c.x(), c.y(), cx, cy, rotation);
            minX = qMin(minX, p.first), maxX = qMax(maxX, p.first), minY = qMin(minY, p.second), maxY = qMax(maxY, p.second);
        }
        const QColor colour = Ref(entry.color);
        const int left = r.left(), top = r.top(), right = r.right() + 1, bottom = r.bottom() + 1;
        const int mx = (left + right) / 2, my = (top + bottom) / 2;
        // A triangle points at each side that the turned image's bounding box does not reach. With
        // the entry's left edge at 10 and minX at 14 there is a gap, and the marker has its tip at
        // 11 and its base at 21.
        if (minX > left)
            FillCornerTriangle(dc, QPoint(left + 1, my), QPoint(left + 11, my - 5), QPoint(left + 11, my + 5), colour);
        if (maxX < right)
            FillCornerTriangle(dc, QPoint(right - 1, my), QPoint(right - 11, my - 5), QPoint(right - 11, my + 5), colour);
        if (minY > top)
            FillCornerTriangle(dc, QPoint(mx, top + 1), QPoint(mx - 6, top + 11), QPoint(mx + 5, top + 11), colour);
        if (maxY < bottom)
            FillCornerTriangle(dc, QPoint(mx, bottom - 1), QPoint(mx - 5, bottom - 11), QPoint(mx + 6, bottom - 11), colour);
    }
}

QList<QPair<ImageFace, QRect>> CImagesView::GetFaceRects(const CObjectID& key, const QRect& cell)
{
    QList<QPair<ImageFace, QRect>> rects;
    // The picture is made when the job does not hold it yet, so a face is found under the mouse
    // before its cell was painted.
    QImage picture = PictureOf(key, {0}, ImageObjectRenderDraft, true);
    if (picture.isNull())
        picture = PictureOf(key, {0}, ImageObjectRenderDraft, false);
    if (picture.isNull())
        return rects;
    const QSize mapped = MapImageSize(picture.size());
    const QRect fitted = FitAspectRect(GetPictureRect(cell), mapped.width(), mapped.height());
    const QRect r = CropRect(fitted, m_document->GetImageViewCombined(key, ImageViewSet()));
    const double L = r.left(), T = r.top(), W = r.width(), H = r.height();
    for (const ImageFace& face : m_document->GetImageFaces(key)) {
        // Capture values are fractions of the image, with X and Y at the centre of the face. In a
        // rect 400 wide starting at 50, captureX 0.5 and captureWidth 0.25 give a box from 150 +
        // 50 = 200 with a width of 100.
        const int left = int((face.captureX - face.captureWidth / 2) * W) + int(L);
        const int top = int((face.captureY - face.captureHeight / 2) * H) + int(T);
        rects << qMakePair(face, QRect(left, top, int(W * face.captureWidth), int(H * face.captureHeight)));
    }
    return rects;
}

void CImagesView::DrawFaceLines(QPainter& dc, const CObjectID& key, const QRect& cell)
{
    const ImagesCellMetrics& m = ImagesCellMetrics::Get();
    const double threshold = *ImagesOptions::Get().faceEyesClosed;
    for (const auto& entry : GetFaceRects(key, cell)) {
        const ImageFace& face = entry.first;
        const QRect box = entry.second.adjusted(-m.unitX, -m.unitY, m.unitX, m.unitY);
        // One eye is enough to mark the face as closed. An eye counts only when its flag is 0 and
        // its magnitude reaches the threshold from the options.
        const bool closed = (face.leftEye.flag == 0 && face.leftEye.magnitude >= threshold) ||
                            (face.rightEye.flag == 0 && face.rightEye.magnitude >= threshold);
        const QColor colour = Ref(closed ? 0x4040FF : 0xBEBE20);
        const QRectF capture(face.captureX, face.captureY, face.captureWidth, face.captureHeight);
        // The picked face is recognised by its capture rectangle, as no identifier is compared.
        // The tolerance is relative to each value and allows for tiny floating point differences
        // only; a value of exactly 0 must match exactly.
        const bool picked = key == m_pickedImage && std::abs(capture.x() - m_pickedFace.x()) <= 1e-12 * std::abs(capture.x()) &&
                            std::abs(capture.y() - m_pickedFace.y()) <= 1e-12 * std::abs(capture.y()) &&
                            std::abs(capture.width() - m_pickedFace.width()) <= 1e-12 * std::abs(capture.width()) &&
                            std::abs(capture.height() - m_pickedFace.height()) <= 1e-12 * std::abs(capture.height());
        const int l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
        if (picked) {
            const int side = qMin(4 * m.unitX, 4 * m.unitY);
            // Right and bottom are the last pixels of the box, so side - 1 is taken off to keep
            // the solid squares inside it.
            for (const QPoint& corner : {QPoint(l, t), QPoint(r - side + 1, t), QPoint(l, b - side + 1), QPoint(r - side + 1, b - side + 1)})
                dc.fillRect(QRect(corner, QSize(side, side)), colour);
        } else {
            dc.setPen(QPen(colour, 1));
            // Two passes draw corner brackets two pixels thick. The second lies one pixel further
            // in, and its arms are one pixel shorter.
            for (int pass = 0; pass < 2; ++pass) {
                const int arm = qMin(3 * m.unitX, 3 * m.unitY) - pass;
                const int L = l + pass, T = t + pass, R = r - pass, B = b - pass;
                dc.drawLine(L, T, L + arm, T);
                dc.drawLine(L, T, L, T + arm);
                dc.drawLine(R, T, R - arm, T);
                dc.drawLine(R, T, R, T + arm);
                dc.drawLine(L, B, L + arm, B);
                dc.drawLine(L, B, L, B - arm);
                dc.drawLine(R, B, R - arm, B);
                dc.drawLine(R, B, R, B - arm);
            }
        }
        if (!*ImagesOptions::Get().faceDetailsOn)
            continue;
        // Landmarks are fractions of the raster: placed in the image rectangle, the raster's own
        // shape covering the frame and then cropped, as the picture is drawn.
        QSize raster;
        // FrameOf produces the raster when it is not there yet, so switching the details on can
        // make a repaint slower.
        const QRect frame = FrameOf(key, cell, &raster);
        const QRect image = CropRect(FillAspectRect(frame, raster.width(), raster.height()),
                                     m_document->GetImageViewCombined(key, ImageViewSet()));
        dc.setPen(Ref(0xFFFFBE));
        // The landmarks and the head top they lead to, each an offset from the capture centre.
        QList<QPointF> points;
        face.landmarks.ToPoints(points);
        points.push_back(face.landmarks.ProjectFromC(face.pitch));
        for (const QPointF& point : points) {
            // A landmark that was not found is NaN, and converting NaN to int is undefined, so it
            // is skipped before the arithmetic.
            if (std::isnan(point.x()) || std::isnan(point.y()))
                continue;
            // The offset is added to the capture centre before scaling to pixels. With an image
            // width of 800, captureX 0.5 and an offset of 0.125, the cross lies 500 pixels from
            // the image's left edge.
            const int x = image.left() + int((face.captureX + point.x()) * image.width());
            const int y = image.top() + int((face.captureY + point.y()) * image.height());
            dc.drawLine(x - 2, y - 2, x + 3, y + 3);
            dc.drawLine(x + 2, y - 2, x - 3, y + 3);
        }
        dc.setFont(m_fonts[3]);
        const QFontMetrics metrics(m_fonts[3]);
        int y = b + 2 * m.unitX;
        const std::pair<const char*, double> angles[3] = {{"pitch", face.pitch}, {"yaw", face.yaw}, {"roll", face.roll}};
        for (const auto& a : angles) {
            // Angles are stored as fractions of a full turn, so 0.25 is shown as 90. The cast cuts
            // towards zero: -0.01 is -3.6 degrees and is shown as -3.
            const QString line = QStringLiteral("%1=%2").arg(QLatin1String(a.first)).arg(int(a.second * 360));
            const QRect text(l, y, cell.right() - l, metrics.height());
            dc.setPen(Ref(0x404040));
            dc.drawText(text, Qt::AlignLeft | Qt::TextSingleLine, metrics.elidedText(line, Qt::ElideRight, text.width()));
            // The same text in white, one pixel up and to the left of the dark copy, stays
            // readable on any picture.
            dc.setPen(Qt::white);
            dc.drawText(text.translated(-1, -1), Qt::AlignLeft | Qt::TextSingleLine, metrics.elidedText(line, Qt::ElideRight, text.width()));
            y += metrics.height();
        }
    }
}

bool CImagesView::DrawHeightPicture(QPainter& dc, const QRect& cell, const CObjectID& key, bool later)
{
    const QImage picture = PictureOf(key, {0}, ImageObjectRenderDraft, later);
    if (picture.isNull())
        return false;
    // The frame has the picture's own shape and no crop is applied, because the marks below are
    // fractions of the full image height.
    const QRect frame = FitAspectRect(GetPictureRect(cell), picture.width(), picture.height());
    dc.save();
    dc.setClipRect(frame, Qt::IntersectClip);
    HatchedGround(dc, frame, 0xC0C0C0, 0xFFFFFF);
    dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
    dc.drawImage(frame, picture);
    dc.restore();
    const ImageMarks marks = m_document->GetImageMarks(key);
    const int bottom = frame.bottom() + 1;
    if (marks.head.hasValue) {
        // Marks are measured upwards from the bottom edge. With a frame 400 high whose bottom is
        // 500, a head value of 0.75 puts the red line at 500 - 300 = 200.
        const int y = bottom - int(frame.height() * marks.head.value);
        dc.setPen(Ref(0x0000FF));
        dc.drawLine(frame.left(), y, frame.right(), y);
    }
    if (marks.feet.hasValue) {
        // One pixel more is taken off than for the head, so that a feet value of 0 falls on the
        // last row of the frame and not just below it.
        const int y = bottom - int(frame.height() * marks.feet.value) - 1;
        dc.setPen(Ref(0xFF0000));
        dc.drawLine(frame.left(), y, frame.right(), y);
    }
    return true;
}

QRect CImagesView::FrameOf(const CObjectID& key, const QRect& cell, QSize* raster)
{
    // The mouse tools need the true shape: the raster is made now when the grid has not drawn it.
    const QImage picture = PictureOf(key, {0}, ImageObjectRenderDraft, false);
    // An image without a raster is treated as 1 x 1, so callers get a usable frame and a size they
    // can divide by instead of an empty one.
    const QSize size = picture.isNull() ? QSize(1, 1) : picture.size();
    if (raster)
        *raster = size;
    // The frame must equal the one DrawHeightPicture paints, as mouse positions are turned into
    // marks through it.
    if (m_nTool == ImageToolHeight)
        return FitAspectRect(GetPictureRect(cell), size.width(), size.height());
    const QSize mapped = MapImageSize(size);
    return FitAspectRect(GetPictureRect(cell), mapped.width(), mapped.height());
}
