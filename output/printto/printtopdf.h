// The PDF print target's file: every page (or cut piece) rendered into a bitmap at the PDF
// resolution, embedded once as a JPEG image in the colour space it was rendered in (masks
// lossless; equal pixels found by their digest) and placed on a page of its own; a page's JPEG
// and digest are made on threads of their own while the next page renders. The file is written
// under a temporary name and moved into the PDF output folder under its final name only when the
// run succeeds.
#pragma once

#include "output/pages/renderpagecontext.h"

#include "core/zorframe.h"
#include "document/documentptr.h"
#include "output/pages/pdf/pdfvalue.h"
#include "output/printto/printto.h"
#include "platform/gdi/gditypes.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>

class CPage;
struct CTypedObjectID;
struct PdfEncodedBitmap;
namespace pdf {
class Page;
class Writer;
} // namespace pdf

// The print settings a PDF file follows.
struct PdfOptions {
    int dpi = 300;              // "PDF_DPI"
    bool rerender = false;      // "ToFileRerender": every page rendered anew
    int filenameUse = 0;        // "FilenameUse": 2 names the file by the next number
    int batchPrint = 0;         // "BatchPrint": 3 adds the page object's name
    int alignment = 1;          // "Align"
    QString folder;             // the PDF output folder ("FilenamePathPDF")
    QString prefix;             // "FilenamePre": put before every name, as the other file targets do
    // "FilenameNextNo": read and advanced as names are tried.
    std::function<int()> nextNumber;
    std::function<void(int)> setNextNumber;
};

class CPdf {
public:
    CPdf(const DocumentPtr& document, PdfOptions options);
    ~CPdf();
    CPdf(const CPdf&) = delete;
    CPdf& operator=(const CPdf&) = delete;

    // Every operation raises CMyException on failure.
    void Open(const QString& jobName);
    // The piece is a frame of the page in inches (the whole page for an uncut one).
    void WritePage(const QString& title, CPage& page, const zorImage::TZorFrame& piece, int copies);
    pdf::ObjectRef AddPageImage(CPage& page, const zorImage::TZorFrame& piece);
    pdf::ObjectRef AddBitmap(const QImage& bitmap, pdf::ObjectRef colorSpace);
    pdf::ObjectRef AddSoftMask(const QImage& mask);
    pdf::ObjectRef AddICCProfile(int imageType);
    pdf::ObjectRef AddProfileBytes(const QByteArray& profile);
    // Success: the file under its final name, whose local path is answered; failure: the file
    // removed.
    QString Close(bool success);

    const QString& TemporaryPath() const { return m_tempPath; }
    // Pages rendered so far (a page placed again from the cache is not rendered).
    int RenderCount() const { return m_renders; }

    // The final name for the written pages in the folder.
    QString FinalName();

    // The JPEG quality of the page pictures.
    static constexpr int kPictureQuality = 95;
    // The threads that encode page pictures while the next page renders.
    static std::size_t ImagesInEncoding();

private:
    struct ObjectKey {
        int type = 0;
        QString key;
        bool operator<(const ObjectKey& other) const
        {
            return type != other.type ? type < other.type : key < other.key;
        }
    };

    struct PendingImage;
    // A page waiting for its image: its size in points and its copies.
    struct PendingPage {
        std::shared_ptr<PendingImage> image;
        double width = 0;
        double height = 0;
        std::uint32_t copies = 1;
    };

    void Reset();
    pdf::ObjectRef RenderColorSpace();
    QImage RenderPageBitmap(CPage& page, const zorImage::TZorFrame& piece);
    // The image of the page: one already placed, one being encoded, or a new rendering whose
    // encoding starts.
    std::shared_ptr<PendingImage> QueuePageImage(CPage& page, const zorImage::TZorFrame& piece);
    pdf::ObjectRef ResolveImage(PendingImage& image);
    pdf::ObjectRef WriteEncodedBitmap(const PdfEncodedBitmap& encoded, pdf::ObjectRef colorSpace);
    // Writes the waiting pages, in order, until keep are left.
    void WritePendingPages(std::size_t keep);

    DocumentPtr m_document;
    PdfOptions m_options;
    QString m_jobName;
    QString m_tempPath;
    QString m_companionFolder;
    std::set<ObjectKey> m_owners;
    std::set<ObjectKey> m_objects;
    std::unique_ptr<pdf::Writer> m_writer;
    std::unique_ptr<pdf::Page> m_page;
    std::map<std::array<std::uint8_t, 16>, pdf::ObjectRef> m_pageImages;
    std::map<std::array<std::uint8_t, 16>, std::shared_ptr<PendingImage>> m_pendingByKey;
    std::deque<PendingPage> m_pending;
    std::map<QByteArray, pdf::ObjectRef> m_bitmaps;
    std::map<QByteArray, pdf::ObjectRef> m_masks;
    std::map<int, pdf::ObjectRef> m_profilesByType;
    std::map<QByteArray, pdf::ObjectRef> m_profilesByDigest;
    pdf::ObjectRef m_renderSpace = 0;
    bool m_renderSpaceRead = false;
    int m_renders = 0;
};

// The print target of "ToScript" 4: the pages of a run into one PDF file.
class CPrintToPdf : public CPrintTo {
public:
    explicit CPrintToPdf(const DocumentPtr& document);
    ~CPrintToPdf() override;

    bool JobPerCopy() override { return true; }
    bool OpenJob(const QString& jobName) override;
    bool OpenOutput(PrintProgress* progress) override;
    bool PrintPage(PrintProgress* progress, CPage& page, CPrintToCounts* counter, bool countOnly, int copies,
                   int index) override;
    bool CloseOutput(PrintProgress* progress, bool success) override;

    // The file the last successful job wrote.
    const QString& LastFile() const { return m_lastFile; }
    CPdf* Pdf() const { return m_pdf.get(); }

private:
    bool WritePiece(CPage& page, const QString& title, const zorImage::TZorFrame& piece, int copies);

    QString m_jobName;
    std::unique_ptr<CPdf> m_pdf;
    QString m_lastFile;
};

// The page, limited to the frame of it (inches), rendered onto the device rectangle of the DC
// through the printer render device with the alignment.
void RenderPagePart(CPage& page, HDC dc, const RECT& target, const zorImage::TZorFrame& part, int alignment,
                    RenderPageBackground background = RenderPageBackground::Clear);
