// CGraphicDlg: "Graphic value", where a graphic detail field gets its picture: a bitmap or vector
// file chosen, a transparent colour picked on the bitmap, a mask taken from the mask dialog, the
// bitmap edited in the external editor, or the value emptied. The opener reads GetGraphic and
// FileReference after OK; kind 0 then means the field's graphic is removed.
#pragma once

#include "model/graphicscache.h"
#include "platform/com/unknown.h"
#include "views/controls/ownerctl.h"
#include "zorimage/bitmapinterfaces.h"

#include <QDialog>
#include <QImage>
#include <map>

class QLabel;
class QPushButton;

class CGraphicDlg : public QDialog, public COwnerCtlOwner {
    Q_OBJECT
public:
    enum { IDD = 622 };
    enum : int {
        IDC_PICTURE = 3157, IDC_SELECT = 3160, IDC_MASK_FILE = 3252, IDC_NO_MASK = 3158, IDC_EDIT = 3162,
        IDC_EMPTY = 3161, IDC_HINT = 3159, IDC_REFERENCE = 3163
    };

    // graphic with its file reference and the full path of its file.
    CGraphicDlg(const Graphic& graphic, const QString& fileReference, const QString& fullPath, QWidget* parent = nullptr);

    Graphic GetGraphic() const;
    int Kind() const { return m_kind; }
    bool IsEmpty() const { return m_kind == 0; }
    const QString& FileReference() const { return m_fileReference; }
    const QString& FullPath() const { return m_fullPath; }
    std::int32_t MaskColor() const { return m_maskColor; }
    zorImage::IBitmap* MaskBitmap() const { return m_maskBitmap.Get(); }
    zorImage::IBitmap* Bitmap() const { return m_bitmap.Get(); }
    bool IsChanged() const { return m_changed; }

    QPushButton* Button(int id) const;
    QPushButton* OkButton() const { return m_ok; }
    QLabel* Hint() const { return m_hint; }
    QLabel* ReferenceLabel() const { return m_reference; }
    COwnerCtl* PictureControl() const { return m_picture; }
    // The picture rectangle inside the control's client rectangle.
    QRect PictureRect() const;

    void OnSelectFile();
    void OnMaskFile();
    void OnNoMask();
    void OnEdit();
    void OnEmpty();
    void accept() override;

    void OnCtlPaint(COwnerCtl* ctl, QPainter& dc, const QRect& client, const QRect& update) override;
    void OnCtlLButtonDown(COwnerCtl* ctl, UINT flags, int x, int y) override;

private:
    void UpdateEnabling();
    QSize PictureSize() const;

    int m_kind = 0;
    ComPtr<zorImage::IBitmap> m_bitmap;
    QImage m_pickDib;
    std::int32_t m_maskColor = -1;
    ComPtr<zorImage::IBitmap> m_maskBitmap;
    ComPtr<zorImage::IGraphicObject> m_vector;
    QString m_fullPath;
    QString m_fileReference;
    bool m_changed = false;

    COwnerCtl* m_picture = nullptr;
    QLabel* m_hint = nullptr;
    QLabel* m_reference = nullptr;
    QPushButton* m_ok = nullptr;
    std::map<int, QPushButton*> m_buttons;
};
