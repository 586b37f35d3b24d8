// The print-job file target: instead of printing, every page of the run is stored in one compound
// file (".qwz"): the stream "@Header" describing the job and its pages, the final page images in
// the imaging engine's image store "@Images", the storage "@Bitmaps" for the pages' cached
// images and, with cutter output on, the stream "@Cutter".
#pragma once

#include "output/printto/printto.h"
#include "platform/com/unknown.h"

#include <QString>
#include <cstdint>

struct IStorage;
struct IStream;
namespace zorImage {
struct IImageStore;
} // namespace zorImage

class CPrintToScript : public CPrintTo {
public:
    explicit CPrintToScript(const DocumentPtr& document);
    ~CPrintToScript() override;

    bool OpenJob(const QString& jobName) override;
    bool OpenOutput(PrintProgress* progress) override;
    bool BeginEntry(CInfoSource* entry) override;
    bool PrintPage(PrintProgress* progress, CPage& page, CPrintToCounts* counter, bool countOnly, int copies,
                   int index) override;
    bool EndJob(bool success) override;

    // The file's local path.
    const QString& FilePath() const { return m_path; }
    int PageCount() const { return m_pageCount; }

    // Creates the file under a free name in the print-job folder; false with the first error kept.
    bool Create();
    // Success: the counts patched and the file kept; failure: the file deleted.
    void Close(bool success);

private:
    void WriteHeader();
    void WriteColorProfiles();
    void WriteColorProfile(int kind);
    void WriteDefaultProfile();
    void Release();

    QString m_path;
    ComPtr<IStorage> m_storage;
    ComPtr<IStream> m_header;
    ComPtr<zorImage::IImageStore> m_images;
    ComPtr<IStorage> m_bitmaps;
    ComPtr<IStream> m_cutter;
    std::int32_t m_pageCount = 0;
    std::int32_t m_pageCountPosition = 0;
    std::int32_t m_cutterCount = 0;
    std::int32_t m_cutterCountPosition = 0;
};

// The "NoPreview" flag of print-job files (HKEY_LOCAL_MACHINE\SOFTWARE\Quorbis\PrintJobFlags),
// read once per process; tests read it again.
bool PrintJobNoPreview();
void ReloadPrintJobFlags();
