// HotSourceWorker: turns one bitmap that a hot source handed over (a packed DIB, or the
// clipboard's picture) into an engine bitmap, makes a small preview, builds the processing the
// hot-source settings give it and applies that to the preview, all off the GUI thread; the dialog
// adds the bitmap to the job when Loaded arrives. One worker runs at a time; it touches nothing of
// the job or the dialog, and works from a copy of the settings taken when it was made.
#pragma once

#include "document/imagesource.h"
#include "platform/com/unknown.h"
#include "views/import/imagesfromhotsettings.h"
#include "zorimage/bitmapinterfaces.h"

#include <QByteArray>
#include <QImage>
#include <QThread>
#include <exception>

// What a worker hands over: read by the GUI thread once Loaded has arrived.
struct HotSourceHandOver {
    int number = -1;
    ComPtr<zorImage::IBitmap> bitmap;
    // The preview as shown: turned, mirrored and with the LUT, never sharpened.
    QImage preview;
    CImageProcessing processing;
};

class HotSourceWorker : public QThread {
    Q_OBJECT
public:
    // The preview holds at most this many bytes of 24-bit pixels.
    static constexpr int kPreviewBytes = 65536;

    HotSourceWorker(const QByteArray& dib, int number, const ImagesFromHotSettings& settings, QObject* parent = nullptr);
    // A picture that is decoded already (the clipboard's).
    HotSourceWorker(const QImage& image, int number, const ImagesFromHotSettings& settings, QObject* parent = nullptr);
    ~HotSourceWorker() override;

    // The picture of a packed DIB; null when it cannot be read.
    static QImage DecodeDib(const QByteArray& dib);
    // A copy scaled down until width x height x 3 is at most the budget.
    static QImage Preview(const QImage& image, int budget = kPreviewBytes);
    // The processing of the settings, the LUT looked up in their list by its name; sharpening is
    // not part of it (the preview is never sharpened).
    static CImageProcessing Processing(const ImagesFromHotSettings& settings, CLUT* lut);

    // After Loaded, on the GUI thread.
    const HotSourceHandOver& HandOver() const { return m_handOver; }
    // After Failed: what went wrong, null for a bitmap that does not decode.
    std::exception_ptr Error() const { return m_error; }

signals:
    void Loaded();
    void Failed();

protected:
    void run() override;

private:
    QByteArray m_dib;
    QImage m_image;
    int m_number;
    ImagesFromHotSettings m_settings;
    HotSourceHandOver m_handOver;
    std::exception_ptr m_error;
};
