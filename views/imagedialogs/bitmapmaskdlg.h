// CBitmapMaskDlg: "Set Bitmap Mask", which gives an engine bitmap a transparency mask: every
// pixel of a colour picked on its preview, a mask bitmap from the mask dialog, or none. The
// choices are tried on a copy; the given bitmap changes only on OK.
#pragma once

#include "platform/com/unknown.h"
#include "views/controls/ownerctl.h"
#include "zorimage/bitmapinterfaces.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QPushButton;

class CBitmapMaskDlg : public QDialog, public COwnerCtlOwner {
    Q_OBJECT
public:
    enum { IDD = 615, IDC_PREVIEW = 3135, IDC_FROM_FILE = 3249, IDC_RESET = 3136 };
    // What OK does.
    enum Mode { ModeNothing = 0, ModeColour = 1, ModeMaskBitmap = 2, ModeRemove = 3 };
    // Runs the mask dialog over the current mask bitmap: true on OK with mask set to its result.
    using MaskChooser = std::function<bool(QWidget* parent, ComPtr<zorImage::IBitmap>& mask)>;

    CBitmapMaskDlg(zorImage::IBitmap* image, QWidget* parent = nullptr);

    // Makes the preview and the picked-colour copy; false (the dialog ends with Cancel) without a
    // bitmap or when the engine cannot copy it. exec() calls it first.
    bool OnInitDialog();
    int exec() override;

    int GetMode() const { return m_mode; }
    COLORREF GetMaskColor() const { return m_maskColor; }
    zorImage::IBitmap* Preview() const { return m_preview.Get(); }
    COwnerCtl* PreviewControl() const { return m_control; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* Button(int id) const;
    // The preview rectangle of the control's client area.
    QRect PreviewRect() const;
    static MaskChooser& Chooser();

    void OnFromFile();
    void OnReset();
    void accept() override;

    void OnCtlPaint(COwnerCtl* ctl, QPainter& dc, const QRect& client, const QRect& update) override;
    void OnCtlLButtonDown(COwnerCtl* ctl, UINT flags, int x, int y) override;

private:
    ComPtr<zorImage::IBitmap> m_image;
    ComPtr<zorImage::IBitmap> m_preview;
    QImage m_previewDib;
    int m_mode = ModeNothing;
    COLORREF m_maskColor = 0;
    ComPtr<zorImage::IBitmap> m_maskBitmap;
    bool m_initialised = false;
    COwnerCtl* m_control = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_fromFile = nullptr;
    QPushButton* m_reset = nullptr;
};
