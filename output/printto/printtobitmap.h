// CPrintToBitmap: the target of "ToScript" 2. Every printed page, or every cut piece of one,
// becomes a bitmap file in the bitmap output folder, named by the Filename settings and written
// in the bitmap settings' format, resolution and quality. A page printed again in the target's
// life, or found in the page cache, is copied instead of rendered. JPEG and TIFF files that need
// no change of their pixels are written while the next pages render: every file is complete,
// or its failure recorded, when the output closes. They take their names in the order of their
// pages, and after one that failed none of the later ones does.
#pragma once

#include "model/imagesexportoptions.h"
#include "output/printto/pagecache.h"
#include "output/printto/pagerenderkey.h"
#include "output/printto/printto.h"
#include "platform/com/variant.h"

#include <deque>
#include <future>
#include <map>
#include <memory>

struct CutStrip;

class CPrintToBitmap : public CPrintTo {
public:
    explicit CPrintToBitmap(const DocumentPtr& document);
    ~CPrintToBitmap() override;

    bool OpenJob(const QString& jobName) override;
    bool PrintPage(PrintProgress* progress, CPage& page, CPrintToCounts* counter, bool countOnly, int copies,
                   int index) override;
    // With sequential naming a counted page moves "FilenameNextNo" on.
    bool EndPage(PrintProgress* progress, bool counted) override;
    // The last page's file is written before the output is closed.
    bool CloseOutput(PrintProgress* progress, bool success) override;

    // Page files written at once while the next page renders: four when this process may run on
    // four cores or more, else two.
    static std::size_t FilesInWriting();
    // Pages rendered (not copied) in the target's life.
    int RenderCount() const { return m_renders; }
    // The path to name[1].ext, and copies 2 ... n beside it; false with the error recorded.
    bool SplitCopies(QString* path, int copies);

private:
    // A page file being written while the next pages render, and what follows its writing.
    struct PendingFile {
        std::future<QString> error;
        // Whether the file took its name; the next file in writing waits for it, so files appear
        // in the order of their pages and none after one that failed.
        std::shared_future<bool> appeared;
        // With sequential naming the page's number: a failed file gives it back, so the next run
        // begins where the files on the disk end.
        int number = 0;
        QString path;
        int copies = 0;
        PageRenderKey key{};
        bool cacheable = false;
    };

    // strip: the cut piece, or null for the whole page; section -1 for the whole page.
    bool WriteFile(PrintProgress* progress, CPage& page, int copies, int index, int section, const CutStrip* strip);
    // The copies, the target's record and the page cache of a written file; false with the error.
    bool FileWritten(QString path, int copies, const PageRenderKey& key, bool cacheable);
    // Waits, oldest first, until at most keep files are in writing; false with the first error
    // recorded.
    bool CompletePending(std::size_t keep = 0);
    bool CompleteFile(PendingFile& file);

    Variant m_lut;
    CSharpenValues m_sharpen;
    std::map<PageRenderKey, QString> m_written;
    int m_renders = 0;
    std::deque<std::unique_ptr<PendingFile>> m_pending;
};
