// CPackObjectView: the preview beside the pack object selection of the one object picked for a
// pack: its image in the chosen pose and pack view, cropped to the job's most elongated aspect
// ratio, with the subject's name under it. It learns the selection only through events.
#pragma once

#include "core/events.h"
#include "document/documentptr.h"
#include "model/objectid.h"
#include "views/controls/ownerctl.h"

#include <QFont>
#include <QWidget>

namespace zorImage {
class IBitmap;
}

class CPackObjectView : public QWidget, public COwnerCtlOwner, public EventSink {
    Q_OBJECT
public:
    explicit CPackObjectView(const DocumentPtr& document, QWidget* parent = nullptr);
    ~CPackObjectView() override;

    // Makes the drawing control and joins the program's and the document's event sources.
    bool Create();

    void OnEvent(EventSource* source, Event* event) override;
    void OnCtlPaint(COwnerCtl* ctl, QPainter& dc, const QRect& client, const QRect& update) override;

    // Draws the image into target; false when it has neither a raster nor (unless only default
    // rasters are asked for) an image object.
    bool DrawImage(QPainter& dc, const QRect& target, const CObjectID& image, bool defaultRastersOnly);
    // The image shown for the selected object (empty for none).
    CObjectID SelectedImage() const;

    std::int32_t GetObjectType() const { return m_objectType; }
    const CObjectID& GetObjectId() const { return m_objectId; }
    const QString& GetPose() const { return m_pose; }
    const QString& GetPackView() const { return m_packView; }
    COwnerCtl* Control() const { return m_control; }
    // The side margin and the caption height, in pixels.
    static int Margin();
    static int CaptionHeight();
    // Where the image is framed inside a target: the frame of the job's most elongated aspect
    // ratio, oriented like a raster of width by height.
    QRect FrameFor(const QRect& target, int width, int height) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DocumentPtr m_document;
    COwnerCtl* m_control = nullptr;
    QFont m_font;
    std::int32_t m_objectType = OT_NONE;
    CObjectID m_objectId;
    QString m_pose;
    QString m_packView;
};
