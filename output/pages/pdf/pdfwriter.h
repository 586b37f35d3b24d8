// The PDF writer: one file front to back, each indirect object written as it is added, the page
// tree, catalog, cross-reference table and trailer at the end. The file is written under a
// private temporary name and renamed onto its path only when complete; any failure removes it.
#pragma once

#include "output/pages/pdf/pdfcontent.h"

#include <QString>
#include <memory>
#include <string>

namespace pdf {

struct ImageAttributes {
    ObjectRef colorSpace = 0; // a colour-space object, 0 for the device space
    ObjectRef softMask = 0;   // a mask image, 0 for none
};

struct ImageObject {
    ObjectRef object = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class Writer {
public:
    // Makes the temporary file and writes the header; raises CMyException when it cannot.
    Writer(const std::string& path, double version);
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Every operation below raises CMyException after removing the partial file when a write
    // fails; nothing is written once the file is finished or aborted.
    ObjectRef AddIccColorSpace(const void* profile, std::int32_t length);
    ObjectRef AddIccColorSpace(StreamObject& profile);
    // A JPEG embedded unchanged (DCTDecode) or referenced as an external file. A file that is not
    // a readable 8-bit gray or colour JPEG gives the empty image object and writes nothing.
    ImageObject AddImage(const std::string& path, bool fileReference, const ImageAttributes& attributes);
    ImageObject AddImageObject(const std::string& path, bool fileReference);
    // The same of a JPEG's bytes in memory, embedded with its length known (no length object).
    ImageObject AddJpegImage(const void* jpeg, std::int32_t length, const ImageAttributes& attributes);
    // A soft mask kept lossless: 8-bit alpha samples (255 opaque), rows of stride bytes,
    // Flate-compressed into a DeviceGray image.
    ImageObject AddSoftMask(const std::uint8_t* alpha, std::int32_t width, std::int32_t height, std::int32_t stride);
    void AddPage(Page& page, std::uint32_t copies);
    // Writes the tail, closes the file and renames it onto its path.
    void Finish();
    // Closes the file and removes it.
    void Abort();

    const std::string& Path() const { return m_path; }

private:
    ObjectRef NewObject();
    ObjectRef AddObject(const Value& value);
    void WriteObject(ObjectRef object, const Value& value);
    void WriteStreamObject(ObjectRef object, Dictionary dictionary, StreamObject& stream);
    Dictionary BuildResources(Content& content);
    ObjectRef AddForm(Form& form);
    ObjectRef GetSoftMaskState(ObjectRef maskImage);
    void WritePageTree();
    ObjectRef WriteCatalog();
    void WriteXref(ObjectRef catalog);
    void WriteTail();
    bool Open() const { return !m_finished; }
    // Raises the first write failure, after removing the file.
    void Check();
    [[noreturn]] void Fail(int error, const QString& what);

    std::string m_path;
    std::string m_tempPath;
    double m_version;
    std::unique_ptr<FileOutput> m_output;
    std::vector<std::int64_t> m_xref;
    ObjectRef m_pageTree = 0;
    std::vector<ObjectRef> m_pages;
    std::map<ObjectRef, ObjectRef> m_softMaskStates;
    bool m_finished = false;
};

} // namespace pdf
