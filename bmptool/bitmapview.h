// CBitmapView: the frame's client window; it loads the one bitmap and paints it by the display
// mode, colour-managed when the settings ask for it.
#pragma once

#include "platform/com/errorinfo.h"
#include "zorimage/bitmapinterfaces.h"

#include <QFrame>

namespace diffel {

class CBitmapView : public QFrame {
    Q_OBJECT
public:
    // Loads the settings' last file; with none the view has no bitmap.
    explicit CBitmapView(QWidget* parent = nullptr);
    ~CBitmapView() override;

    // A new engine bitmap replaces the current one; false (and no bitmap) when it does not load.
    bool LoadImageFile(const QString& path);
    // File > Load: the file choice, then the load.
    void OnFileLoad();

    ComPtr<zorImage::IBitmap> Bitmap() const { return m_bitmap; }
    // The client rectangle, inside the sunken edge.
    QRect ClientRect() const { return contentsRect(); }
    // Where the bitmap of the given size is drawn for the display mode.
    static QRect DestinationRect(const QRect& client, const QSize& bitmap, int displayMode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnPaint(const QRect& update);
    // An engine failure while painting: the bitmap is dropped and the error shown once.
    void ReportPaintError(const ComError& error);

    ComPtr<zorImage::IBitmap> m_bitmap;
};

// A new engine bitmap object, asked for IBitmap; a failure is raised as a COM error.
ComPtr<zorImage::IBitmap> CreateEngineBitmap();

} // namespace diffel
