// Reading and writing a template's cut marks in its design file.
#include "design/designcutmarks.h"

#include "core/archivestream.h"
#include "core/myexception.h"
#include "design/cutmarks.h"
#include "platform/storage/storage.h"

namespace {
// Loads and saves cut marks in a named stream directly under the design file's root storage. The
// archive functions handle the record itself, while this code decides when the stream is opened,
// created or left alone.
const char kSource[] = "designcutmarks";
const QString kStream = QStringLiteral("@CutMarks");
} // namespace

void ReadDesignCutMarks(IStorage* root, CCutMarks& marks)
{
    if (!root)
        throw CMyException(E_POINTER, "hr", kSource, 68);
    ComPtr<IStream> stream;
    const HRESULT hr = root->OpenStream(kStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, stream.ReleaseAndGetAddressOf());
    // A design without this stream simply has no cut marks, so old contents are reset and no error
    // is raised.
    if (hr == STG_E_FILENOTFOUND) {
        marks.Reset();
        return;
    }
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 68);
    ArchiveStream archive(stream.Get());
    ReadArchiveCutMarks(archive, marks);
}

void WriteDesignCutMarks(IStorage* root, CCutMarks& marks, bool saveAs, bool readOnly)
{
    // Checked before root, so a null root raises an error only when there is something to write.
    // Saving under a new name writes unchanged marks too.
    if (!marks.changed && !saveAs)
        return;
    if (!root)
        throw CMyException(E_POINTER, "hr", kSource, 49);
    ComPtr<IStream> stream;
    HRESULT hr = root->OpenStream(kStream, nullptr, (readOnly ? STGM_READ : STGM_READWRITE) | STGM_SHARE_EXCLUSIVE, 0,
                                  stream.ReleaseAndGetAddressOf());
    if (hr == STG_E_FILENOTFOUND)
        hr = root->CreateStream(kStream, STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "hr", kSource, 49);
    // Written over the stream from its start; bytes after the record stay and the reader skips them.
    ArchiveStream archive(stream.Get());
    WriteArchiveCutMarks(archive, marks);
    // Cleared last, so an exception while writing keeps the marks flagged for the next save.
    marks.changed = 0;
}
