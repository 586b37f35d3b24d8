// CPackObjectView: the picked object's picture, its background and its pack view's crop, drawn
// through the screen's colour transform, and the subject's name as caption.
#include "views/packs/packobjectview.h"

#include "core/programevents.h"
#include "core/rectfit.h"
#include "document/aspectratios.h"
#include "document/documentevents.h"
#include "document/icmsourcespace.h"
#include "document/thedocument.h"
#include "model/imagesrecord.h"
#include "output/pages/displaydevice.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/gdi.h"
#include "platform/widgets/dialogunits.h"
#include "views/packs/packobjectevents.h"
#include "zorimage/bitmapinterfaces.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kBackground = 0xD0D0D0;
constexpr QRgb kHatch = 0xC0C0C0;
// Every image type, as the aspect ratio list takes it.
constexpr int kAllImageTypes = -2;

// The constants carry no alpha byte; fromRgb ignores alpha and gives an opaque colour.
QColor Colour(QRgb rgb) { return QColor::fromRgb(rgb); }

// QRect's right and bottom are the last pixels inside, RECT's are the first outside: a QRect at 0
// with width 10 has right 9 and becomes a RECT with right 10.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }

} // namespace

CPackObjectView::CPackObjectView(const DocumentPtr& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_font(QStringLiteral("MS Shell Dlg 2"))
{
    setObjectName(QStringLiteral("CPackObjectView"));
    m_font.setWeight(QFont::Normal);
    m_font.setPixelSize(std::max(1, DialogUnitsToPixelsY(7.2, GetDialogBaseUnits())));
}

CPackObjectView::~CPackObjectView() = default;

// Scales with the dialog font and drops the fraction: a base height of 16 gives 16 * 3.5 / 8 = 7
// pixels.
int CPackObjectView::Margin() { return int(GetDialogBaseUnits().height * 3.5 / 8); }

// With a base height of 16 this is 16 * 11.5 / 8 = 23 pixels.
int CPackObjectView::CaptionHeight() { return int(GetDialogBaseUnits().height * 11.5 / 8); }

// The event sources are joined only once the control exists, so a view whose control failed hears
// no events.
bool CPackObjectView::Create()
{
    m_control = new COwnerCtl(this, this);
    if (!m_control->Create(0, QRect(), this, 0))
        return false;
    m_control->setObjectName(QStringLiteral("objectView"));
    m_control->show();
    if (EventSource* program = GetProgramEventSource())
        program->Advise(this);
    if (m_document)
        m_document->Advise(this);
    return true;
}

void CPackObjectView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_control)
        m_control->setGeometry(0, 0, width(), height());
}

// Each event handled here changes part of what is shown and ends in one redraw; any other event
// returns early without repainting.
void CPackObjectView::OnEvent(EventSource*, Event* event)
{
    if (dynamic_cast<FileCloseEvent*>(event)) {
        // Clearing the id is enough to empty the view, since both SelectedImage and the painting
        // stop at an empty id. The type, pose and pack view keep their values.
        m_objectId = CObjectID();
    } else if (dynamic_cast<PackObjectSelectionChangeEvent*>(event)) {
        // The change event is only a signal. The selection is fetched by firing a request through
        // the document, which is filled in by the time FireEvent returns.
        PackObjectSelectionRequestEvent request;
        if (m_document)
            m_document->FireEvent(request);
        // The preview is for a single object; with none or several selected it goes empty.
        if (request.count == PackObjectSelectionRequestEvent::One) {
            m_objectType = request.object.type;
            m_objectId = request.object.key;
        } else {
            m_objectId = CObjectID();
        }
    } else if (dynamic_cast<PackFolderSelectionChangeEvent*>(event)) {
        m_objectId = CObjectID();
    } else if (auto* pose = dynamic_cast<PackPoseSelectEvent*>(event)) {
        // Kept apart from the selection, so the next object picked is shown in the same pose.
        m_pose = pose->pose;
    } else if (auto* view = dynamic_cast<PackViewSelectEvent*>(event)) {
        m_packView = view->view;
    } else {
        return;
    }
    if (m_control)
        m_control->Redraw();
}

CObjectID CPackObjectView::SelectedImage() const
{
    if (m_objectType == OT_NONE || m_objectId.IsEmpty() || !m_document || !m_document->IsOpen())
        return CObjectID();
    // An empty pose means no pose was chosen, and the object's primary image stands in.
    const bool posed = !m_pose.isEmpty();
    switch (m_objectType) {
    case OT_SUBJECT:
        return posed ? m_document->GetSubjectImageByPose(m_objectId, m_pose) : m_document->GetSubjectPrimaryImage(m_objectId);
    case OT_FAMILY:
        return posed ? m_document->GetFamilyImageByPose(m_objectId, m_pose) : m_document->GetFamilyPrimaryImage(m_objectId);
    case OT_FOLDER:
        return posed ? m_document->GetFolderImageByPose(m_objectId, m_pose) : m_document->GetFolderPrimaryImage(m_objectId);
    // An image is its own picture, whatever the pose.
    case OT_IMAGE:
        return m_objectId;
    default:
        return CObjectID();
    }
}

// Splits the control into picture and caption. With a client of 200 by 150, a margin of 7 and a
// caption of 23, the picture gets 7 to 192 across and 7 to 126 down, and the caption begins at
// 127, so the two never overlap.
void CPackObjectView::OnCtlPaint(COwnerCtl*, QPainter& dc, const QRect& client, const QRect& update)
{
    // Filled before the checks, so an empty selection wipes the previous picture.
    dc.fillRect(update, Colour(kBackground));
    if (m_objectType == OT_NONE || m_objectId.IsEmpty() || !m_document || !m_document->IsOpen())
        return;
    const int margin = Margin();
    const int caption = CaptionHeight();
    try {
        const CObjectID image = SelectedImage();
        if (!image.IsEmpty()) {
            const QRect target(QPoint(client.left() + margin, client.top() + margin),
                               QPoint(client.right() - margin, client.bottom() - caption));
            DrawImage(dc, target, image, false);
        }
    } catch (const std::exception&) {
        // A raster that answers no size leaves the painting; nothing is shown about it.
        return;
    }
    // Reached also when the object has no image or DrawImage found no raster, so the name appears
    // on its own.
    dc.setFont(m_font);
    dc.setPen(Qt::black);
    const QRect captionRect(QPoint(client.left() + 1, client.bottom() - caption + 1), QPoint(client.right() - 1, client.bottom() - 1));
    dc.drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, m_document->GetSubjectDisplayName(m_objectId));
}

// Needs a document, since m_document is used unchecked. The raster's size serves only to choose
// and orient the ratio; the frame itself is fitted into target.
QRect CPackObjectView::FrameFor(const QRect& target, int width, int height) const
{
    AspectRatios ratios;
    m_document->GetAspectRatios(kAllImageTypes, ratios);
    const QSize ratio = FindMostElongatedAspectRatio(ratios, QSize(width, height), true);
    return FitAspectRect(target, ratio.width(), ratio.height());
}

// Works inwards from target: the frame is the part the aspect ratio shows, drawn is where the
// whole raster goes, and the clip cuts drawn down to the frame. The caller makes sure there is a
// document.
bool CPackObjectView::DrawImage(QPainter& dc, const QRect& target, const CObjectID& image, bool defaultRastersOnly)
{
    ComPtr<zorImage::IBitmap> raster = m_document->GetImageDefaultBitmap(image, 0, ImageObjectRenderDraft);
    if (!raster && !defaultRastersOnly)
        raster = m_document->GetImageObject(image, 0, ImageObjectRenderDraft);
    if (!raster)
        return false;
    LONG width = 0;
    LONG height = 0;
    // A failing size call throws to OnCtlPaint. This happens before dc.save, so the painter's
    // state is still balanced.
    ThrowIfFailed(raster->get_Width(&width));
    ThrowIfFailed(raster->get_Height(&height));

    const QRect frame = FrameFor(target, int(width), int(height));
    QRect drawn = FillAspectRect(frame, int(width), int(height));
    ComPtr<zorImage::IBitmap> background = m_document->GetImageBackgroundDefaultBitmap(image);

    // The pack view's crop: offsets by the drawn size, then the scale about the centre.
    const ImageViewSets views = m_document->GetImageViewSets();
    // A pack view name that is not in the list gives an empty id, and the crop is asked for with
    // that.
    auto view = views.find(m_packView);
    const CropScale crop = m_document->GetImageViewCombined(image, view == views.end() ? CObjectID() : view->second);
    drawn.translate(int(crop.x * drawn.width()), int(crop.y * drawn.height()));
    // Half of the growth goes to each side, which keeps the centre. For a width of 400, scale 1.5
    // gives growX 100 and a width of 600; scale 0.5 gives -100 and a width of 200.
    const int growX = int((crop.scale - 1.0) / 2.0 * drawn.width());
    const int growY = int((crop.scale - 1.0) / 2.0 * drawn.height());
    drawn.adjust(-growX, -growY, growX, growY);

    dc.save();
    dc.setClipRect(frame);
    QRect backgroundTo;
    LONG backgroundWidth = 0;
    LONG backgroundHeight = 0;
    // The background is optional: unlike the image, one that fails to give a usable size is
    // dropped without an exception. The size check also keeps zero out of FillAspectRect.
    if (background && SUCCEEDED(background->get_Width(&backgroundWidth)) && SUCCEEDED(background->get_Height(&backgroundHeight))
        && backgroundWidth > 0 && backgroundHeight > 0)
        backgroundTo = FillAspectRect(frame, int(backgroundWidth), int(backgroundHeight));
    else
        background = nullptr;
    // The clip is already set, so only the part of target inside the frame turns white. White and
    // hatch go down first and lie beneath background and image.
    dc.fillRect(target, Qt::white);
    dc.fillRect(drawn, QBrush(Colour(kHatch), Qt::DiagCrossPattern));
    {
        HDC hdc = CreatePainterDC(&dc);
        DisplayDevice device(hdc);
        DocSourceSpace source(m_document.get());
        // The background must come before the image, which is drawn over it.
        if (background) {
            const RECT from{0, 0, backgroundWidth, backgroundHeight};
            device.DrawImage(source, background.Get(), ToRect(backgroundTo), from, SRCCOPY);
        }
        const RECT from{0, 0, width, height};
        device.DrawImage(source, raster.Get(), ToRect(drawn), from, SRCCOPY);
        DeleteDC(hdc);
    }
    // Lifts the clip before the border is drawn; its left and top lines lie one pixel outside the
    // frame and would be cut off.
    dc.restore();
    // A sunken frame around what the aspect ratio shows.
    const QRect edge = frame.adjusted(-1, -1, 0, 0);
    // For a frame from 10,10 to 109,89 the edge runs from 9,9 to 109,89, so the right and bottom
    // lines cover the last column and row of the picture.
    dc.setPen(Colour(0x404040));
    dc.drawLine(edge.topLeft(), edge.topRight());
    dc.drawLine(edge.topLeft(), edge.bottomLeft());
    dc.setPen(Colour(0xFFFFFF));
    dc.drawLine(edge.bottomLeft(), edge.bottomRight());
    dc.drawLine(edge.topRight(), edge.bottomRight());
    return true;
}
