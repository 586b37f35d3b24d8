// The loader of the import from disk: reads the ticked files one after the other, finds each
// picture's code and hands it to the dialog on the GUI thread, waiting until it has been added.
#include "views/import/imagesfromdiskthread.h"
#include "zorimage/bitmapcodec.h"

#include "core/archivememory.h"
#include "core/imagemaskpairer.h"
#include "document/imagebitmaps.h"
#include "document/sharpenblob.h"
#include "model/exiftags.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/system/paths.h"
#include "views/import/imagecodes.h"
#include "views/import/imagesfromdisksettings.h"
#include "views/import/imagesimportsettings.h"
#include "zorimage/olerun.h"

#include <QFileInfo>
#include <QImageReader>
#include <QMetaObject>
#include <chrono>

namespace {

// The entry as an image's processing carries it: its archive record.
QByteArray LutBlob(const CLUT& lut)
{
    // The byte array makes its own copy, which it needs because the archive and its buffer end
    // with this function.
    ArchiveMemory archive(4000);
    WriteArchiveLUT(archive, lut);
    return QByteArray(reinterpret_cast<const char*>(archive.Buffer()), int(archive.Length()));
}

// The preview holds at most this many bytes of 24-bit pixels.
constexpr int kPreviewBytes = 65536;

// The text of an EXIF tag the picture answers as text; empty otherwise.
QString TextTag(IUnknown* picture, LONG tag)
{
    Variant value;
    // A tag that is missing or answers with another type, such as a number, gives a null string.
    // LoadImageFile tests for null to tell a missing comment from one that is there.
    if (!ReadExifTag(picture, tag, &value) || value.vt != VT_BSTR)
        return QString();
    return BstrToQString(value.bstrVal);
}

// The index of the file's largest picture (ties keep the earlier).
int LargestPicture(const QString& path, int count, QSize size)
{
    // Qt's reader is used only to compare the sizes; the picture itself is loaded by the engine
    // with the index found here.
    QImageReader reader(path);
    int best = 0;
    if (zorImage::codec::IsDrawingFormat(reader.format()))
        return best;
    // The search starts with the size the engine reported, as the area of picture 0. The areas are
    // 64-bit, since 50000 by 50000 already exceeds an int.
    qint64 bestArea = qint64(size.width()) * size.height();
    for (int i = 0; i < count; ++i) {
        // A picture that cannot be reached ends the search, and the best one so far is kept.
        if (!reader.jumpToImage(i))
            break;
        const QSize s = reader.size();
        // Only a strictly larger area wins: with 160x120, 4000x3000 and 4000x3000 the result is 1,
        // not 2.
        if (qint64(s.width()) * s.height() > bestArea) {
            bestArea = qint64(s.width()) * s.height();
            best = i;
        }
    }
    return best;
}

} // namespace

// The flag changes under the mutex, so a waiter cannot miss it between testing its condition and
// going to sleep. All waiters are woken because those for Stop, Taken and Idle share one condition
// variable.
void CImagesFromDiskDlg::LoaderSync::Set(Flag flag)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        flags[flag] = true;
    }
    changed.notify_all();
}

void CImagesFromDiskDlg::LoaderSync::Reset(Flag flag)
{
    std::lock_guard<std::mutex> lock(mutex);
    flags[flag] = false;
}

bool CImagesFromDiskDlg::LoaderSync::Test(Flag flag) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return flags[flag];
}

// Blocks until the dialog has answered or the run is to stop, and returns true for a stop, even if
// Taken is set as well. Taken is not cleared here: callers reset it before they post, since a
// reset after posting could wipe out a quick answer and leave the thread waiting.
bool CImagesFromDiskDlg::LoaderSync::WaitStopOrTaken()
{
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return flags[Stop] || flags[Taken]; });
    return flags[Stop];
}

// Returns false if the loader has not become idle within the given milliseconds. The condition is
// tested again after every wake-up, so a change of another flag does not end the wait.
bool CImagesFromDiskDlg::LoaderSync::WaitIdle(int ms)
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(ms), [this] { return flags[Idle]; });
}

// The flags are taken from the dialog here, so it must not be null. The position of a file in the
// list is the index that the pairer and the progress calls use later.
CImagesFromDiskDlg::CThread::CThread(CImagesFromDiskDlg* dialog, int run, bool indexed, bool reference, bool keepPath,
                                     std::vector<File> files)
    : m_dialog(dialog), m_sync(dialog->m_sync), m_run(run), m_indexed(indexed), m_reference(reference),
      m_keepPath(keepPath), m_files(std::move(files))
{
}

// Queues the call for the thread the dialog lives in and returns at once; queued calls run there
// in the order they were posted. The calls carry the run number, by which the receiver can tell
// one run from another. Whatever a lambda captures by pointer must outlive its execution.
template <typename F> void CImagesFromDiskDlg::CThread::Post(F&& call)
{
    QMetaObject::invokeMethod(m_dialog, std::forward<F>(call), Qt::QueuedConnection);
}

// Loop does the work; this frame makes sure that the end is reported however it finishes. An
// exception must not leave a thread's run, so it is caught here and carried to the GUI thread as
// an exception_ptr.
void CImagesFromDiskDlg::CThread::run()
{
    int imported = 0;
    bool noFilesLeft = false;
    bool finished = false;
    try {
        finished = Loop(&imported, &noFilesLeft);
    } catch (...) {
        // Reported on the GUI thread; the run ends as stopped unless nothing was left anyway.
        const std::exception_ptr error = std::current_exception();
        const int run = m_run;
        CImagesFromDiskDlg* dialog = m_dialog;
        Post([dialog, run, error] { dialog->OnLoaderError(run, error); });
        finished = noFilesLeft;
    }
    // Idle is set directly and not through a posted call, because a GUI thread blocked in WaitIdle
    // would not get to its queue. The end message follows any error message posted above.
    m_sync->Set(LoaderSync::Idle);
    const int run = m_run;
    CImagesFromDiskDlg* dialog = m_dialog;
    Post([dialog, run, finished, imported] { dialog->OnLoaderEnd(run, finished, imported); });
}

// Takes one picture per round: choose the file and perhaps its mask, load, settle the code, build
// the preview, hand the record over and wait. Returns false when the run was stopped and true when
// the files ran out. Stop is tested between the slow steps so that a cancel takes effect before
// the next one.
bool CImagesFromDiskDlg::CThread::Loop(int* imported, bool* noFilesLeft)
{
    const ImagesImportSettings& options = GetImagesImportSettings();
    const CImagesFromDiskSettings& settings = GetImagesFromDiskSettings();
    CImagesFromDiskDlg* dialog = m_dialog;
    const int run = m_run;
    std::unique_ptr<ImageMaskPairer> pairer;
    if (options.useMasks)
        pairer = std::make_unique<ImageMaskPairer>();
    size_t next = 0;
    QString leadCode;
    while (true) {
        if (m_sync->Test(LoaderSync::Stop))
            return false;
        File image, mask;
        int imageIndex = 0, maskIndex = -1;
        bool withMask = false;
        if (!pairer) {
            // Without masks every file is a picture, taken in list order.
            if (next == m_files.size()) {
                *noFilesLeft = true;
                return true;
            }
            imageIndex = int(next);
            image = m_files[next++];
        } else {
            // The pairer is told whether files remain. It is fed one file per NeedMore and asked
            // again, so a pair can be loaded before the whole list has been looked at.
            const ImageMaskPairer::Next taken = pairer->TakeNext(next < m_files.size());
            switch (taken.answer) {
            case ImageMaskPairer::Answer::Pair:
                imageIndex = taken.image.index;
                maskIndex = taken.mask.index;
                // The indexes are the ones given to Add below, so they lead back to the entries in
                // m_files.
                image = m_files[size_t(imageIndex)];
                mask = m_files[size_t(maskIndex)];
                withMask = true;
                break;
            // This answer leaves no picture to load, so the pairer is asked for the next one.
            case ImageMaskPairer::Answer::Unpaired:
                continue;
            case ImageMaskPairer::Answer::NeedMore:
                // On a stop nothing is added; the test at the top of the loop then ends the run.
                if (!m_sync->Test(LoaderSync::Stop)) {
                    pairer->Add(ToLocalPath(m_files[next].path), int(next));
                    ++next;
                }
                continue;
            case ImageMaskPairer::Answer::End:
                *noFilesLeft = true;
                return true;
            }
        }
        if (m_sync->Test(LoaderSync::Stop))
            return false;
        ComPtr<zorImage::IBitmap> bitmap, maskBitmap;
        QString code;
        QStringList extra;
        int orientation = 0;
        // Loaded does not promise a bitmap: if the user passes over a file, the pointer stays null
        // and the picture is skipped further down.
        if (LoadFileWithRetry(image.path, imageIndex, std::addressof(bitmap), &code, &extra, &orientation) == StopRun)
            return false;
        if (withMask &&
            LoadFileWithRetry(mask.path, maskIndex, std::addressof(maskBitmap), nullptr, nullptr, nullptr) == StopRun)
            return false;
        // An indexed import needs a number of at least 1. For a picture without one the dialog is
        // asked with question 2: Cancel ends the run, any other answer skips this picture and goes
        // on.
        if (bitmap && m_indexed && image.number < 1) {
            m_sync->Reset(LoaderSync::Taken);
            const QString path = image.path;
            Post([dialog, run, path] { dialog->OnLoaderQuestion(run, 2, path); });
            if (m_sync->WaitStopOrTaken())
                return false;
            int answer;
            {
                // The answer is written by the other thread, so it is read under the same mutex as
                // the flags.
                std::lock_guard<std::mutex> lock(m_sync->mutex);
                answer = m_sync->answer;
            }
            if (answer == 2 /* IDCANCEL */)
                return false;
            continue;
        }
        if (m_sync->Test(LoaderSync::Stop))
            return false;
        if (!bitmap)
            continue;

        LoadedImageRecord record;
        if (options.useBarcode) {
            if (options.barcodeMode == ImagesImportSettings::OnlyLeadImage) {
                // With lead images, a picture without a code takes the code of the last lead
                // image. For the codes A, none, none, B the second and third pictures get A, and B
                // starts the next group. A picture that repeats the current lead code is not
                // treated as a new lead.
                if (code.isEmpty()) {
                    code = leadCode;
                } else if (code != leadCode) {
                    leadCode = code;
                    // A lead image that is not to be imported is still handed to the dialog, but
                    // with importFlag off, so it is not counted below.
                    if (options.barcodeLeadImport == 0)
                        record.importFlag = false;
                    else
                        record.dontMatch = options.barcodeLeadImportOff != 0;
                }
            } else if (options.barcodeMode == ImagesImportSettings::OnlyImagesToMatch) {
                record.hasBarcode = !code.isEmpty();
            }
        }
        // At three bytes a pixel the limit allows about 21845 pixels, for example 147 by 147. The
        // full bitmap goes into the record unturned; only this small copy is processed.
        ComPtr<zorImage::IBitmap> preview = MakeBitmap(bitmap.Get(), kPreviewBytes, 3, 24, true);
        // The input LUT the settings name, when their list holds it.
        const CLUT lut = settings.LUT.isEmpty() ? CLUT() : settings.luts.Find(settings.LUT);
        ImageOrientation turn;
        // 0 means that the file gave no orientation, and only then do the settings' rotation and
        // mirroring apply. A file marked upright, EXIF value 1, is therefore left alone even if
        // the settings say 90 degrees.
        if (orientation != 0) {
            turn = ImageOrientation::FromExif(orientation);
        } else {
            turn.orientation = settings.Rotate >= 0 && settings.Rotate <= 3 ? settings.Rotate : 0;
            turn.flipVertical = settings.FlipVertical ? 1 : 0;
            turn.flipHorizontal = settings.FlipHorizontal ? 1 : 0;
        }
        CImageProcessing previewProcessing;
        previewProcessing.orientation = turn;
        if (!lut.id.isEmpty())
            previewProcessing.lutBlob = LutBlob(lut);
        // The turn, the flips and the tone curve (the preview is not sharpened).
        if (preview)
            ApplyImageProcessing(preview.Get(), previewProcessing);
        // The copy must come before the sharpen values are set, since it replaces the whole
        // processing. Preview and image thus share the same turn and tone curve.
        record.processing = previewProcessing;
        // The settings' sharpen values go with the image whether sharpening is on or not.
        record.processing.sharpenBlob = SharpenSettingsBlob(settings.sharpen.on, settings.sharpen.kernel, settings.sharpen.strength);

        // A mask that could not be read gives no mask data, yet the record keeps its file.
        record.imagePath = image.path;
        record.maskPath = withMask ? mask.path : QString();
        record.number = image.number;
        record.bitmap = bitmap;
        record.preview = preview;
        record.mask = maskBitmap;
        record.reference = m_reference;
        record.keepPath = m_keepPath;
        record.hasMask = withMask;
        record.exifOrientation = orientation;
        record.code = code;
        record.extraCodes = std::move(extra);

        // The record lives in this round of the loop and only its address is posted, so the thread
        // must not go on to the next picture before the dialog reports it as taken.
        m_sync->Reset(LoaderSync::Taken);
        LoadedImageRecord* handed = &record;
        Post([dialog, run, handed] { dialog->OnLoaderImageReady(run, handed); });
        if (m_sync->WaitStopOrTaken())
            return false;
        // Read after the hand-over and counted only now, so pictures that were skipped, stopped or
        // marked as not to import do not add to the total.
        if (record.importFlag)
            ++*imported;
    }
}

// Loads one file and asks the user when that fails, as often as Retry is answered. StopRun ends
// the whole run; Loaded means only that this file is settled, with a null bitmap if it was passed
// over. The last three pointers may be null, as they are for masks.
CImagesFromDiskDlg::CThread::LoadResult CImagesFromDiskDlg::CThread::LoadFileWithRetry(
    const QString& path, int index, ComPtr<zorImage::IBitmap>* bitmap, QString* code, QStringList* extra, int* orientation)
{
    CImagesFromDiskDlg* dialog = m_dialog;
    const int run = m_run;
    const int count = int(m_files.size());
    Post([dialog, run, path, index, count] { dialog->OnLoaderFileBegin(run, path, index, count); });
    Post([dialog, run] { dialog->OnLoaderFileProgress(run, 0); });
    const QString local = ToLocalPath(path);
    while (true) {
        // Fresh for each attempt, so nothing from a failed one reaches the caller.
        QString c;
        QStringList e;
        int o = 0;
        const bool exists = QFileInfo::exists(local);
        if (exists)
            *bitmap = LoadImageFile(local, &c, &e, &o);
        if (*bitmap) {
            if (code)
                *code = c;
            if (extra)
                *extra = e;
            if (orientation)
                *orientation = o;
            break;
        }
        m_sync->Reset(LoaderSync::Taken);
        // The question tells a file that is not there (0) from one that is there but could not be
        // read (1).
        const int kind = exists ? 1 : 0;
        Post([dialog, run, kind, path] { dialog->OnLoaderQuestion(run, kind, path); });
        if (m_sync->WaitStopOrTaken())
            return StopRun;
        int answer;
        {
            std::lock_guard<std::mutex> lock(m_sync->mutex);
            answer = m_sync->answer;
        }
        // Abort ends the run and Retry goes round again, testing anew whether the file exists; any
        // other answer leaves the loop without a bitmap.
        if (answer == 3 /* IDABORT */)
            return StopRun;
        if (answer != 4 /* IDRETRY */)
            break;
    }
    // A stop may arrive during a long load; the bitmap is then released and no end of file is
    // reported.
    if (m_sync->Test(LoaderSync::Stop)) {
        *bitmap = nullptr;
        return StopRun;
    }
    if (*bitmap)
        Post([dialog, run] { dialog->OnLoaderFileProgress(run, 100); });
    // Posted for files passed over as well, so the progress over the list moves on; only the 100
    // percent above needs a bitmap.
    Post([dialog, run, index, count] { dialog->OnLoaderFileDone(run, index, count); });
    return Loaded;
}

ComPtr<zorImage::IBitmap> CImagesFromDiskDlg::CThread::LoadImageFile(const QString& path, QString* code, QStringList* extra,
                                                                     int* orientation)
{
    // Both outputs are cleared first, because the early returns below leave them as they are.
    code->clear();
    *orientation = 0;
    ComPtr<IUnknown> unknown;
    HRESULT created = CoCreateInstance(zorImage::CLSID_BitmapFile, nullptr, CLSCTX_ALL, IID_IUnknown,
                                       reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf()));
    // A server that runs as its own process may need to be started before its other interfaces can
    // be asked for, hence OleRun before the query for IBitmapFile.
    if (SUCCEEDED(created))
        created = OleRun(unknown.Get());
    if (FAILED(created)) {
        // An engine that cannot be made fails every file: the run ends with the error shown.
        if (created != E_NOINTERFACE)
            ThrowIfFailed(created);
        return nullptr;
    }
    ComPtr<zorImage::IBitmapFile> file = unknown.As<zorImage::IBitmapFile>();
    if (!file)
        return nullptr;
    BStr name(path);
    // Only S_OK counts, so another success code such as S_FALSE is treated as a file that cannot
    // be read. A null result makes LoadFileWithRetry ask the user.
    if (file->Open(name.Get()) != S_OK)
        return nullptr;
    ComPtr<zorImage::IBitmap> bitmap = MakeBitmap();
    if (FAILED(bitmap->put_Mode(0)) || FAILED(bitmap->SetPersistOptions(0, 0)))
        return nullptr;
    LONG count = 0, width = 0, height = 0;
    file->get_ImageCount(&count);
    HRESULT loaded;
    // A file with a single picture, or one whose count could not be had and stayed 0, is loaded
    // directly; with two or more the largest is picked, so that a small preview stored first is
    // not imported instead.
    if (count < 2) {
        loaded = bitmap->LoadFile(name.Get(), 24);
    } else {
        file->get_Width(&width);
        file->get_Height(&height);
        loaded = file->LoadImage(LargestPicture(path, int(count), QSize(int(width), int(height))), bitmap.Get());
    }
    if (loaded != S_OK)
        return nullptr;
    const ImagesImportSettings& options = GetImagesImportSettings();
    // The sources of the code are tried in a fixed order: barcode, EXIF texts, file name, JPEG
    // comment. The later ones are used only while the code is still empty, so a barcode that was
    // read always wins.
    if (options.useBarcode) {
        if (ComPtr<zorImage::IBitmapBarcode> barcode = bitmap.As<zorImage::IBitmapBarcode>()) {
            BSTR text = nullptr;
            if (SUCCEEDED(barcode->get_BarcodeText(&text)) && text) {
                *code = BstrToQString(text);
                // The string returned by the call belongs to the caller and must be freed after it
                // has been copied.
                SysFreeString(text);
            }
        }
    }
    *orientation = ReadExifOrientation(unknown.Get());
    bool exifComment = false;
    if (options.useExif && code->isEmpty()) {
        const QString comment = TextTag(unknown.Get(), ExifTagUserComment);
        // Remembers that a comment was there even if no code came out of it; the JPEG comment
        // below is then left unused.
        exifComment = !comment.isNull();
        if (exifComment)
            SplitUserComment(comment, code, extra);
        // Read even if the user comment has already given a code; code and extra codes are passed
        // on as they stand.
        const QString description = TextTag(unknown.Get(), ExifTagImageDescription);
        if (!description.isEmpty())
            ParseImageDescription(description, code, extra);
    }
    if (options.matchNaming && code->isEmpty())
        *code = NamingMatchCode(path);
    // Cameras and card tools that write no EXIF comment put the code in the JPEG comment; it is
    // taken last, since other programs leave texts of their own there that are no code.
    if (options.useExif && !exifComment && code->isEmpty()) {
        const QString jpegComment = TextTag(unknown.Get(), JpegCommentTag);
        if (!jpegComment.isNull() && !IsWriterSignature(jpegComment))
            SplitUserComment(jpegComment, code, extra);
    }
    return bitmap;
}
