// HotSourceWorker: turns one bitmap that a hot source handed over (a packed DIB) into a picture
// and a small preview off the GUI thread; the dialog adds it to the job when Loaded arrives.
// One worker runs at a time; it touches nothing of the job.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QThread>

class HotSourceWorker : public QThread {
    Q_OBJECT
public:
    // The preview holds at most this many bytes of 24-bit pixels.
    static constexpr int kPreviewBytes = 65536;

    HotSourceWorker(const QByteArray& dib, int number, QObject* parent = nullptr);
    // A picture that is decoded already (the clipboard's).
    HotSourceWorker(const QImage& image, int number, QObject* parent = nullptr);
    ~HotSourceWorker() override;

    // The picture of a packed DIB; null when it cannot be read.
    static QImage DecodeDib(const QByteArray& dib);
    // A copy scaled down until width x height x 3 is at most the budget.
    static QImage Preview(const QImage& image, int budget = kPreviewBytes);

signals:
    void Loaded(int number, const QImage& image, const QImage& preview);
    void Failed();

protected:
    void run() override;

private:
    QByteArray m_dib;
    QImage m_image;
    int m_number;
};
