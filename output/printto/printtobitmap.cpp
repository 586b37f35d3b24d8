// The bitmap-file target: page files by the Filename and bitmap settings, copied when repeated.
#include "output/printto/printtobitmap.h"

#include "platform/com/safearray.h"

#include "core/caughtexception.h"
#include "core/md5.h"
#include "core/shellhelpers.h"
#include "design/cutmarks.h"
#include "output/pages/page.h"
#include "output/pages/printerdevice.h"
#include "output/pages/renderpagecontext.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/printto/pagerenderkey.h"
#include "output/printto/printtocounts.h"
#include "platform/system/lasterror.h"
#include "platform/system/messageinserts.h"
#include "platform/system/paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <thread>

#include <sched.h>

using namespace zorImage;

namespace {

// Feeds a number to the digest as four bytes, lowest first, so the result doesn't depend on the
// machine's byte order: 300 goes in as 2C 01 00 00.
void PutLittleEndian(CMD5& md5, std::int32_t value)
{
    const std::uint8_t bytes[4] = {std::uint8_t(value), std::uint8_t(value >> 8), std::uint8_t(value >> 16),
                                   std::uint8_t(value >> 24)};
    md5.Update(bytes, 4);
}

// The page's cut pieces on its size in inches, when cut marks are honoured and the page has any.
std::vector<CutStrip> CutPieces(CPage& page)
{
    // An empty list means the whole page goes into one file. PrintPage takes the count of sheets
    // from this same list in both passes, so counting and printing agree.
    if (!GetPrintSettings().CutMarksOn)
        return {};
    const CCutMarks marks = page.GetCutMarks();
    if (marks.IsEmpty())
        return {};
    const PageInches size = PageSizeInInches(page);
    return marks.GetPositions(Inches, float(size.width), float(size.height));
}

} // namespace

std::size_t CPrintToBitmap::FilesInWriting()
{
    // A writer mostly waits for the disk to take its file: four when the cores allow. The cores
    // this process may run on, not the machine's: a lab PC often gives the program only some.
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // If the affinity can't be read, the machine's thread count stands in. That may be 0 when
    // unknown, which also ends at two files; three usable cores give two as well.
    const int usable = sched_getaffinity(0, sizeof(cores), &cores) == 0 ? CPU_COUNT(&cores)
                                                                         : int(std::thread::hardware_concurrency());
    return usable >= 4 ? 4 : 2;
}

CPrintToBitmap::CPrintToBitmap(const DocumentPtr& document) : CPrintTo(document)
{
    // The curve and the sharpening are taken once, here. The digest in OpenJob and the writing in
    // WriteFile both use these members, so the cache prefix describes what is really applied.
    const CPrint& settings = GetPrintSettings();
    // The named tone curve of the settings' own list; a name the list does not hold is no curve.
    settings.LUTs.GetTable(settings.LUT, &m_lut);
    m_sharpen = settings.Sharpen;
}

CPrintToBitmap::~CPrintToBitmap()
{
    // Files still in writing end before the target, and so free their pictures.
    m_pending.clear();
    m_written.clear();
    m_lut.Clear();
}

// Makes sure the output folder exists and sets the page cache's prefix. It has to run before the
// first page, because WriteFile looks pages up in that cache.
bool CPrintToBitmap::OpenJob(const QString&)
{
    const CPrint& settings = GetPrintSettings();
    const QString folder = settings.GetFilenamePath();
    // No folder would put the files wherever the program happens to run.
    if (folder.isEmpty())
        return RecordError(E_INVALIDARG, QStringLiteral("No output folder is set for bitmap files."), false);
    if (!CreateFolderPath(folder)) {
        // The error code is read before the message is built, since building it could change the
        // last error.
        const HRESULT code = HRESULT(GetLastError());
        return RecordError(code, FormatMessageInserts(QStringLiteral("Unable to create directory %1!s!"), {folder}),
                           false);
    }
    // The cache prefix: resolution, format and quality, then everything else that changes the written
    // file, so a file made with other settings is never copied.
    CMD5 md5;
    PutLittleEndian(md5, settings.BitmapDPI);
    PutLittleEndian(md5, settings.BitmapFormat);
    PutLittleEndian(md5, settings.BitmapQuality);
    PutLittleEndian(md5, settings.Mirror ? 1 : 0);
    PutLittleEndian(md5, settings.BitmapRotate);
    PutLittleEndian(md5, settings.Align);
    PutLittleEndian(md5, m_sharpen.on ? 1 : 0);
    PutLittleEndian(md5, m_sharpen.kernel);
    PutLittleEndian(md5, m_sharpen.strength);
    // The line feed keeps the two names apart: without it "ab" with "c" and "a" with "bc" would
    // give the same digest.
    const QByteArray texts = (settings.LUT + QLatin1Char('\n') + settings.IcmProfileBitmap).toUtf8();
    md5.Update(texts.constData(), std::size_t(texts.size()));
    // The curve itself: an edited curve under the same name writes other files.
    if ((m_lut.vt & VT_ARRAY) && m_lut.parray) {
        // The element count is the product of all dimensions, which SAFEARRAY numbers from 1.
        // Bounds 0 to 2 and 0 to 255 give 3 * 256 = 768. A dimension whose bounds can't be read
        // keeps low 0 and high -1, counts as 0, and so nothing is read from the data.
        std::size_t count = 1;
        for (UINT dim = 1; dim <= SafeArrayGetDim(m_lut.parray); ++dim) {
            LONG low = 0, high = -1;
            SafeArrayGetLBound(m_lut.parray, dim, &low);
            SafeArrayGetUBound(m_lut.parray, dim, &high);
            count *= std::size_t(std::max<LONG>(0, high - low + 1));
        }
        void* data = nullptr;
        // Access locks the array while its bytes are digested, and the matching unaccess has to
        // follow before anything frees or resizes it.
        if (SUCCEEDED(SafeArrayAccessData(m_lut.parray, &data)) && data) {
            md5.Update(data, count * SafeArrayGetElemsize(m_lut.parray));
            SafeArrayUnaccessData(m_lut.parray);
        }
    }
    PageRenderKey prefix{};
    md5.Final(prefix.data());
    GetPageCache().SetPrefix(prefix);
    return true;
}

// Writes one file for a whole page or one for each cut piece, and reports them as sheets. Counting
// needs both countOnly and a counter; with countOnly alone the page is printed.
bool CPrintToBitmap::PrintPage(PrintProgress* progress, CPage& page, CPrintToCounts* counter, bool countOnly,
                               int copies, int index)
{
    std::vector<CutStrip> pieces;
    // Cut marks that can't be read become this page's recorded error, in the counting pass too,
    // instead of an exception that leaves the target.
    try {
        pieces = CutPieces(page);
    } catch (...) {
        QString message;
        const HRESULT hr = CaughtException().GetMessage(message);
        return RecordError(hr, message, false);
    }
    if (countOnly && counter) {
        counter->AddSheets(pieces.empty() ? 1 : int(pieces.size()));
        return true;
    }
    if (pieces.empty()) {
        if (counter)
            counter->MarkSheetBase();
        // Section -1 and no strip stand for the whole page. The sheet is added and the page's
        // sheets are ended only after WriteFile succeeded.
        const bool written = WriteFile(progress, page, copies, index, -1, nullptr);
        if (written && counter) {
            counter->AddSheets(1);
            counter->EndSheets();
        }
        return written;
    }
    if (counter)
        counter->MarkSheetBase();
    // Pieces are numbered from 0 as sections. The first failure ends the page: with three pieces
    // and a failure at the second, one sheet has been added, EndSheets isn't called and the third
    // piece isn't tried.
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (!WriteFile(progress, page, copies, index, int(i), &pieces[i]))
            return false;
        if (counter)
            counter->AddSheets(1);
    }
    if (counter)
        counter->EndSheets();
    return true;
}

bool CPrintToBitmap::EndPage(PrintProgress*, bool counted)
{
    // The number moves once per page, not per piece, so all pieces of a page are named while it
    // has the same value. WriteFile has read it by then for its pending file.
    CPrint& settings = GetPrintSettings();
    if (settings.FilenameUse == FilenameSequential && counted)
        ++settings.FilenameNextNo;
    return true;
}

// Turns "a.jpg" with three copies into "a[1].jpg", "a[2].jpg" and "a[3].jpg". The first is the
// original renamed, the others are copied from it, and the caller's path then names the first.
// Only the last suffix counts, so "a.b.jpg" becomes "a.b[1].jpg".
bool CPrintToBitmap::SplitCopies(QString* path, int copies)
{
    const QFileInfo info(*path);
    QString base = *path;
    const QString ext = info.suffix();
    if (!ext.isEmpty())
        base.chop(ext.size() + 1);
    const auto numbered = [&](int n) {
        return ext.isEmpty() ? QStringLiteral("%1[%2]").arg(base).arg(n) : QStringLiteral("%1[%2].%3").arg(base).arg(n).arg(ext);
    };
    const QString first = numbered(1);
    // QFile neither renames nor copies onto an existing file, so a numbered file from an earlier
    // run has to go first. The same holds for each copy below.
    QFile::remove(first);
    QFile file(*path);
    if (!file.rename(first))
        return RecordError(E_FAIL, QStringLiteral("%1 cannot be renamed: %2").arg(*path, file.errorString()), false);
    for (int n = 2; n <= copies; ++n) {
        const QString copy = numbered(n);
        QFile::remove(copy);
        QFile source(first);
        if (!source.copy(copy))
            return RecordError(E_FAIL, QStringLiteral("%1 cannot be copied: %2").arg(copy, source.errorString()), false);
    }
    *path = first;
    return true;
}

// The path is taken by value because SplitCopies moves the file to its "[1]" name. The record and
// the cache below must use the name that now exists.
bool CPrintToBitmap::FileWritten(QString path, int copies, const PageRenderKey& key, bool cacheable)
{
    const CPrint& settings = GetPrintSettings();
    if (!settings.ToFileRerender && settings.ToFileCopies && copies > 1 && !SplitCopies(&path, copies))
        return false;
    // The first file written for a key stays its record, and later pages with that key are copied
    // from it.
    const bool keyed = key != PageRenderKey{};
    if (keyed && !m_written.count(key))
        m_written[key] = path;
    PageCache& cache = GetPageCache();
    const QString pageKey = cache.PageKey(key);
    if (keyed && cacheable && !cache.Contains(pageKey)) {
        // Filling the cache is optional: no room for a new file, or a failed copy, doesn't fail
        // the page. A failed copy's entry is removed, so that no later page is served from an
        // incomplete file.
        const QString cached = cache.NewFile(pageKey);
        if (!cached.isEmpty() && !CopyFileOver(path, cached))
            cache.Remove(pageKey);
    }
    return true;
}

bool CPrintToBitmap::CompleteFile(PendingFile& file)
{
    try {
        // Waits for the writing to end. An exception thrown on the writing thread is raised again
        // here and recorded below.
        const QString error = file.error.get();
        if (!error.isEmpty()) {
            CPrint& settings = GetPrintSettings();
            // The number is only ever moved back. With files 7 and 8 in writing and 9 next, a
            // failure of 7 sets it to 7; when 8 then fails, 7 > 8 is false and it stays at 7.
            if (file.number > 0 && settings.FilenameUse == FilenameSequential && settings.FilenameNextNo > file.number)
                settings.FilenameNextNo = file.number;
            return RecordError(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), error, false);
        }
        return FileWritten(file.path, file.copies, file.key, file.cacheable);
    } catch (...) {
        QString message;
        const HRESULT hr = CaughtException().GetMessage(message);
        return RecordError(hr, message, false);
    }
}

bool CPrintToBitmap::CompletePending(std::size_t keep)
{
    // A failure doesn't end the loop: the remaining files are still waited for and completed until
    // only keep are left. Since RecordError keeps the first error, going oldest first reports the
    // earliest page that failed.
    bool ok = true;
    while (m_pending.size() > keep) {
        const std::unique_ptr<PendingFile> file = std::move(m_pending.front());
        m_pending.pop_front();
        ok = CompleteFile(*file) && ok;
    }
    return ok;
}

bool CPrintToBitmap::CloseOutput(PrintProgress* progress, bool success)
{
    // The files are waited for even when the job has already failed, and the base class closes in
    // either case. A late writing failure turns success into false before the base class hears of
    // it.
    const bool written = CompletePending();
    return CPrintTo::CloseOutput(progress, success && written) && written;
}

// Copies the page from an earlier file when it can, otherwise renders it. A rendered picture goes
// to a writing thread or through Save at once. True for a queued file means only that it was
// rendered and handed over; its failure shows up in a later CompletePending.
bool CPrintToBitmap::WriteFile(PrintProgress* progress, CPage& page, int copies, int index, int section,
                               const CutStrip* strip)
{
    const CPrint& settings = GetPrintSettings();
    QString path = ToLocalPath(MakeFilePath(page, copies, index, section));
    if (progress)
        progress->SetFileText(path);
    try {
        PageRenderKey key{};
        // When pages are to be rendered again the key keeps its default value, and then neither
        // the target's record nor the cache is asked or filled.
        if (!settings.ToFileRerender)
            key = GetPageRenderKey(page, strip ? &strip->frame : nullptr);
        const bool keyed = key != PageRenderKey{};
        PageCache& cache = GetPageCache();
        const QString pageKey = cache.PageKey(key);
        // A copy appears after the files of the pages before it, and the same page as one being
        // written is copied from its file once it is there.
        if (keyed && (m_written.count(key) || cache.Contains(pageKey)
                      || std::any_of(m_pending.begin(), m_pending.end(), [&](const auto& p) { return p->key == key; }))
            && !CompletePending())
            return false;
        const bool copied = keyed && CopyEarlierPage(m_written, cache, key, pageKey, path);
        if (!copied) {
            // Pixels are inches times resolution, cut to whole numbers: 8.5 by 11 inches at 300
            // make 2550 by 3300. A strip's frame is already in inches, because CutPieces asks for
            // them.
            const PageInches size = strip ? PageInches{strip->frame.width, strip->frame.height} : PageSizeInInches(page);
            const int r = settings.BitmapDPI;
            CPrintTo::CBitmapDC dc;
            if (!dc.Create(nullptr, r, r, int(size.width * r), int(size.height * r)))
                return RecordLastError();
            {
                // The device lives in a block of its own so that it is gone before the bitmap's
                // pixels are taken or saved.
                ThePrinterDevice device(dc.GetSafeHdc(), settings.Align);
                RenderPageToBitmap(device, page, dc, strip ? &strip->frame : nullptr);
            }
            ++m_renders;
            // An abort during rendering returns false without recording an error, and nothing is
            // written for this page.
            if (PrintCancelFlag.load())
                return false;
            // The pages before are written while this one renders, a few files at a time.
            if (!CompletePending(FilesInWriting() - 1))
                return false;
            if (CPrintTo::CBitmapDC::SavesPictureAsItIs(m_lut, m_sharpen, settings.BitmapFormat, settings.Mirror,
                                                        settings.BitmapRotate)) {
                auto pending = std::make_unique<PendingFile>();
                pending->path = path;
                pending->copies = copies;
                pending->key = key;
                pending->cacheable = page.IsCacheable();
                if (settings.FilenameUse == FilenameSequential)
                    pending->number = settings.FilenameNextNo;
                // The writing thread gets its own copies of these values, so it touches neither
                // the settings nor the bitmap's device context.
                const int format = settings.BitmapFormat, quality = settings.BitmapQuality;
                const int xResolution = dc.XResolution(), yResolution = dc.YResolution();
                // This has to be read before the new file joins the queue, while the last entry is
                // still the page before. With an empty queue it stays invalid, and the file
                // needn't wait for anyone.
                std::shared_future<bool> before;
                if (!m_pending.empty())
                    before = m_pending.back()->appeared;
                std::promise<bool> appeared;
                // The future is taken while the promise is still here; the next statement moves
                // the promise into the thread's function.
                pending->appeared = appeared.get_future().share();
                pending->error = std::async(std::launch::async, [picture = dc.TakePicture(), xResolution, yResolution,
                                                                 path, format, quality, before,
                                                                 appeared = std::move(appeared)]() mutable {
                    // It stays false if the writing throws. It is declared before the guard, so it
                    // still exists when the guard's destructor reads it.
                    bool named = false;
                    // Settled however the writing ends, so the next file never waits for ever.
                    struct Settle {
                        std::promise<bool>& promise;
                        const bool& named;
                        ~Settle() { promise.set_value(named); }
                    } settle{appeared, named};
                    const QString error = CPrintTo::CBitmapDC::WritePicture(
                        std::move(picture), xResolution, yResolution, path, format, quality, [&before]() {
                            // Waits until the previous file has its name or has failed. If page 3
                            // fails, page 4 gets false and passes false on to page 5, which keeps
                            // gaps out of the sequence.
                            try {
                                return !before.valid() || before.get();
                            } catch (...) {
                                return false;
                            }
                        });
                    named = error.isEmpty();
                    return error;
                });
                m_pending.push_back(std::move(pending));
                PumpPrintMessages();
                return !PrintCancelFlag.load();
            }
            dc.Save(path, m_lut, m_sharpen, settings.BitmapFormat, settings.BitmapQuality, settings.Mirror,
                    settings.BitmapRotate);
        }
        // Copied files and files saved on this thread meet here. Queued ones get the same step
        // later, from CompleteFile.
        if (!FileWritten(path, copies, key, page.IsCacheable()))
            return false;
    } catch (...) {
        QString message;
        const HRESULT hr = CaughtException().GetMessage(message);
        return RecordError(hr, message, false);
    }
    PumpPrintMessages();
    return !PrintCancelFlag.load();
}
