// The PDF writer (ISO 32000-1, 7.5: file structure).
#include "output/pages/pdf/pdfwriter.h"

#include "core/compression.h"
#include "core/myexception.h"
#include "core/randomnumbers.h"
#include "output/pages/pdf/jpegheader.h"
#include "platform/system/fileops.h"
#include "platform/system/lasterror.h"
#include "platform/system/tempfiles.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace pdf {

// Writes a PDF front to back into a temporary file and moves it onto the target path at the end.
// The public Add calls reserve numbers with NewObject, and WriteObject and WriteStreamObject
// record byte offsets in m_xref, whose index is the object number. Finish writes the page tree,
// catalog, cross-reference table and trailer from that state, then closes and moves the file. Once
// m_finished is set, the Add calls return empty results and Finish, Abort and the destructor do
// nothing. A failed write goes through Check to Fail, which deletes the temporary file and throws.
Writer::Writer(const std::string& path, double version) : m_path(path), m_version(version)
{
    // A private 0700 folder holds the new file, made exclusively with mode 0600, until it is
    // complete: no one sees or swaps a half-written PDF.
    const QString temp = CreateTempFile(QString(), QStringLiteral("pdf"));
    if (temp.isEmpty())
        throw CMyException(GetLastHRESULT(), QStringLiteral("Cannot create a temporary file for the PDF file %1")
                                                 .arg(QString::fromLocal8Bit(path.c_str())));
    m_tempPath = QFile::encodeName(temp).toStdString();
    // CreateTempFile has already made the file, so it is opened without O_CREAT. O_NOFOLLOW makes
    // the open fail on a symbolic link, and O_CLOEXEC keeps the descriptor out of programs started
    // by exec.
    const int fd = ::open(m_tempPath.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        // Copied at once, because unlink may overwrite errno.
        const int error = errno;
        ::unlink(m_tempPath.c_str());
        m_finished = true;
        throw CMyException(HRESULT_FROM_WIN32(Win32ErrorFromErrno(error)),
                           QStringLiteral("Cannot create the PDF file %1: %2")
                               .arg(QString::fromLocal8Bit(path.c_str()), QString::fromLocal8Bit(std::strerror(error))));
    }
    m_output = std::make_unique<FileOutput>(fd);
    // Header (7.5.2): the version, then a comment of bytes above 127 that marks the file binary.
    m_output->Write("%PDF-");
    m_output->SetFormat(NumberFormat::FixedOne);
    m_output->WriteReal(m_version);
    m_output->LineEnd();
    const char binary[] = {'%', '\x7F', '\x80', '\x81', '\x82'};
    // The array has no terminating zero, so sizeof is exactly the five bytes to write.
    m_output->Write(binary, sizeof binary);
    m_output->LineEnd();
    m_output->LineEnd();
    // Entry 0 heads the free list and is no object. The first NewObject therefore returns 1, and 0
    // can mean "none" in an ObjectRef.
    m_xref.push_back(0);
    // A destructor does not run when its constructor throws, so the clean-up in Fail is what
    // removes the file here.
    Check();
}

// Completes the file if neither Finish nor Abort was called, so letting a Writer go out of scope
// saves the PDF. A caller that wants to discard it has to call Abort first.
Writer::~Writer()
{
    if (m_finished)
        return;
    // An exception that left the destructor would end the program.
    try {
        Finish();
    } catch (...) {
        // Finish has removed the file; a destructor cannot report more.
    }
}

// Ends the writer and throws. m_finished is set so that the destructor does not run Finish on the
// partial file. error is an errno value; 0 means that no system error is known, which gives
// ERROR_WRITE_FAULT with the text of EIO.
void Writer::Fail(int error, const QString& what)
{
    if (!m_finished) {
        m_finished = true;
        m_output.reset();
        ::unlink(m_tempPath.c_str());
    }
    const DWORD code = error ? Win32ErrorFromErrno(error) : ERROR_WRITE_FAULT;
    throw CMyException(HRESULT_FROM_WIN32(code),
                       QStringLiteral("%1 %2: %3")
                           .arg(what, QString::fromLocal8Bit(m_path.c_str()),
                                QString::fromLocal8Bit(std::strerror(error ? error : EIO))));
}

// The callers write a group of pieces without testing each one, then call this once to turn a
// failure into an exception.
void Writer::Check()
{
    if (m_output && m_output->Failed())
        Fail(m_output->Error(), QStringLiteral("Cannot write the PDF file"));
}

// Reserves a number by appending offset 0, without writing anything, so an object can be referred
// to before it is written. An offset still 0 at the end marks a number that was not used.
ObjectRef Writer::NewObject()
{
    m_xref.push_back(0);
    return ObjectRef(m_xref.size() - 1);
}

void Writer::WriteObject(ObjectRef object, const Value& value)
{
    FileOutput& out = *m_output;
    // A cross-reference entry points at the first digit of the object number, so the offset is
    // taken before printing. The header precedes every object, so a real offset is not 0.
    m_xref[object] = out.Position();
    out.WriteInteger(object);
    out.Write(" 0 obj");
    out.LineEnd();
    value.Print(out, 1);
    out.LineEnd();
    out.Write("endobj");
    out.LineEnd();
    out.LineEnd();
    Check();
}

ObjectRef Writer::AddObject(const Value& value)
{
    const ObjectRef object = NewObject();
    WriteObject(object, value);
    return object;
}

// Writes a dictionary followed by the stream's data. The dictionary comes first in the file, so a
// length not known beforehand (negative) goes into an integer object of its own, written after the
// stream. The dictionary is taken by value, so the entries added here do not reach the caller's
// copy.
void Writer::WriteStreamObject(ObjectRef object, Dictionary dictionary, StreamObject& stream)
{
    FileOutput& out = *m_output;
    const std::int64_t length = stream.GetLength();
    ObjectRef lengthObject = 0;
    if (length >= 0) {
        dictionary["Length"] = Value(length);
    } else {
        lengthObject = NewObject();
        dictionary["Length"] = Value::Ref(lengthObject);
    }
    if (stream.IsCompressed())
        dictionary["Filter"] = Value("FlateDecode");
    m_xref[object] = out.Position();
    out.WriteInteger(object);
    out.Write(" 0 obj");
    out.LineEnd();
    dictionary.Print(out, 1);
    out.LineEnd();
    out.Write("stream");
    out.LineEnd();
    // Length counts the data alone, so counting starts after the line end that follows the
    // keyword.
    const std::int64_t start = out.Position();
    const bool read = stream.Write(out);
    const int readError = read ? 0 : stream.ReadError();
    // Checked before the read result, so that a failed output is reported as a write error even
    // when Write returned false too.
    Check();
    if (!read)
        Fail(readError, QStringLiteral("Cannot read an image of the PDF file"));
    const std::int64_t written = out.Position() - start;
    // The dictionary with the promised length is already written. If it says 500 and 498 bytes
    // came, the file cannot be put right and the writer ends.
    if (length >= 0 && written != length)
        Fail(EIO, QStringLiteral("A stream changed its length while it was written into the PDF file"));
    // This line end is outside the counted length. An empty stream needs none, because endstream
    // already starts on a new line.
    if (written != 0)
        out.LineEnd();
    out.Write("endstream");
    out.LineEnd();
    out.Write("endobj");
    out.LineEnd();
    out.LineEnd();
    Check();
    // Indirect objects cannot be nested, so the length object waits until endobj has closed the
    // stream.
    if (lengthObject)
        WriteObject(lengthObject, Value(written));
}

// ICCBased colour space (8.6.5.5) over an RGB profile.
ObjectRef Writer::AddIccColorSpace(StreamObject& profile)
{
    if (!Open())
        return 0;
    // Both numbers are reserved first, because the colour space refers to a stream that is written
    // after it.
    const ObjectRef space = NewObject();
    const ObjectRef stream = NewObject();
    WriteObject(space, Value(std::vector<Value>{Value("ICCBased"), Value::Ref(stream)}));
    Dictionary dictionary;
    // The number of colour components; the profile passed in has to be an RGB one to match.
    dictionary["N"] = Value(3);
    dictionary["Alternate"] = Value("DeviceRGB");
    WriteStreamObject(stream, dictionary, profile);
    return space;
}

ObjectRef Writer::AddIccColorSpace(const void* profile, std::int32_t length)
{
    IndirectStreamObject stream(profile, length);
    return AddIccColorSpace(stream);
}

namespace {

// The dictionary of an image XObject (8.9.5) over a JPEG's bytes as they are.
Dictionary JpegImageDictionary(const JpegHeader& header, const ImageAttributes& attributes)
{
    Value space;
    // A colour space given by the caller wins. Otherwise the header decides: 8 bits per pixel
    // gives DeviceGray, 24 gives DeviceRGB.
    if (attributes.colorSpace)
        space = Value::Ref(attributes.colorSpace);
    else
        space = Value(header.bitsPerPixel < 24 ? "DeviceGray" : "DeviceRGB");
    Dictionary dictionary("XObject");
    dictionary["Subtype"] = Value("Image");
    dictionary["Width"] = Value(header.width);
    dictionary["Height"] = Value(header.height);
    // Per component, not per pixel: a 24-bit image has three components of 8 bits.
    dictionary["BitsPerComponent"] = Value(8);
    dictionary["Interpolate"] = Value(true);
    dictionary["ColorSpace"] = space;
    if (header.bitsPerPixel < 24) {
        dictionary["S"] = Value("Alpha");
        // Decode [1 0] inverts the samples: a stored 0 reads as 1.0 and a stored 255 as 0.0.
        // AddSoftMask writes no Decode, so its 255 stays 1.0.
        dictionary["Decode"] = Value(std::vector<Value>{Value(1), Value(0)});
    }
    if (attributes.softMask)
        dictionary["SMask"] = Value::Ref(attributes.softMask);
    return dictionary;
}

} // namespace

// Adds a JPEG file as an image XObject, either with its bytes copied into the stream or with an
// empty stream whose F entry names the file. The early returns come before NewObject, so a refused
// image uses up no number.
ImageObject Writer::AddImage(const std::string& path, bool fileReference, const ImageAttributes& attributes)
{
    ImageObject result;
    if (!Open())
        return result;
    // Only a JPEG passes through DCTDecode: anything else would make an unreadable image.
    JpegHeader header;
    if (!ReadJpegHeader(path, &header))
        return result;
    const ObjectRef object = NewObject();
    EmptyStreamObject empty;
    FileStreamObject file(path);
    StreamObject& stream = fileReference ? static_cast<StreamObject&>(empty) : file;
    Dictionary dictionary = JpegImageDictionary(header, attributes);
    if (fileReference) {
        // Filter would describe the empty stream inside the PDF; FFilter describes the data in the
        // external file.
        dictionary["FFilter"] = Value("DCTDecode");
        QByteArray fileName = QByteArray::fromStdString(path);
        // Pairs go first. In the other order two backslashes in a row would become two slashes
        // instead of one.
        fileName.replace("\\\\", "/");
        fileName.replace('\\', '/');
        Dictionary fileEntry("Filespec");
        fileEntry["F"] = Value::Text(fileName);
        dictionary["F"] = Value(fileEntry);
    } else {
        dictionary["Filter"] = Value("DCTDecode");
    }
    // An embedded file's length is not known in advance: it follows as its own object.
    struct UnknownLength final : StreamObject {
        explicit UnknownLength(FileStreamObject& f) : file(f) {}
        // Forwards the data but not the length, so WriteStreamObject gets the length answer of the
        // base class instead of the file's.
        bool Write(Output& out) override { return file.Write(out); }
        FileStreamObject& file;
    };
    UnknownLength unknown(file);
    WriteStreamObject(object, dictionary, fileReference ? stream : static_cast<StreamObject&>(unknown));
    result.object = object;
    result.width = header.width;
    result.height = header.height;
    return result;
}

ImageObject Writer::AddJpegImage(const void* jpeg, std::int32_t length, const ImageAttributes& attributes)
{
    ImageObject result;
    JpegHeader header;
    // Tested from left to right: a negative length has to be refused before the cast to size_t
    // would turn it into a huge one.
    if (!Open() || length <= 0 || !ReadJpegHeader(static_cast<const std::uint8_t*>(jpeg), std::size_t(length), &header))
        return result;
    const ObjectRef object = NewObject();
    Dictionary dictionary = JpegImageDictionary(header, attributes);
    dictionary["Filter"] = Value("DCTDecode");
    IndirectStreamObject stream(jpeg, length);
    WriteStreamObject(object, dictionary, stream);
    result.object = object;
    result.width = header.width;
    result.height = header.height;
    return result;
}

// Default attributes hold zeros: device colour space, no soft mask.
ImageObject Writer::AddImageObject(const std::string& path, bool fileReference)
{
    return AddImage(path, fileReference, ImageAttributes());
}

// Packs the rows tightly, compresses them and writes them as a gray image. A stride below the
// width is refused because the rows would overlap.
ImageObject Writer::AddSoftMask(const std::uint8_t* alpha, std::int32_t width, std::int32_t height, std::int32_t stride)
{
    ImageObject result;
    if (!Open() || !alpha || width <= 0 || height <= 0 || stride < width)
        return result;
    // Widened before multiplying: 50000 by 50000 is 2500000000, more than a 32-bit int holds.
    std::vector<std::uint8_t> samples(std::size_t(width) * std::size_t(height));
    // Drops the padding of each row. With width 5 and stride 8, row 2 is copied from offset 16 to
    // offset 10.
    for (std::int32_t y = 0; y < height; ++y)
        std::memcpy(samples.data() + std::size_t(y) * std::size_t(width), alpha + std::size_t(y) * std::size_t(stride),
                    std::size_t(width));
    const std::vector<BYTE> packed = CompressBytes(samples.data(), samples.size(), -1);
    // At least one sample went in, so an empty result means that the compression failed.
    if (packed.empty())
        Fail(ENOMEM, QStringLiteral("Cannot compress a mask of the PDF file"));
    const ObjectRef object = NewObject();
    Dictionary dictionary("XObject");
    dictionary["Subtype"] = Value("Image");
    dictionary["Width"] = Value(width);
    dictionary["Height"] = Value(height);
    dictionary["BitsPerComponent"] = Value(8);
    dictionary["ColorSpace"] = Value("DeviceGray");
    dictionary["Filter"] = Value("FlateDecode");
    IndirectStreamObject stream(packed.data(), std::int32_t(packed.size()));
    WriteStreamObject(object, dictionary, stream);
    result.object = object;
    result.width = width;
    result.height = height;
    return result;
}

// Resource dictionary (7.8.3).
Dictionary Writer::BuildResources(Content& content)
{
    Dictionary resources;
    resources["ProcSet"] = Value(std::vector<Value>{Value("PDF"), Value("Text"), Value("ImageB"), Value("ImageC"), Value("ImageI")});
    // The content maps objects to names; a resource dictionary needs the reverse, from name to
    // reference.
    auto names = [](const std::map<ObjectRef, QByteArray>& map) {
        Dictionary dictionary;
        for (const auto& [object, name] : map)
            dictionary[name] = Value::Ref(object);
        return dictionary;
    };
    if (!content.XObjectNames().empty())
        resources["XObject"] = Value(names(content.XObjectNames()));
    if (!content.FontNames().empty())
        resources["Font"] = Value(names(content.FontNames()));
    if (!content.SoftMaskNames().empty()) {
        Dictionary states;
        // GetSoftMaskState may write whole objects of its own at this point, so resources have to
        // be built before their owner's object is begun.
        for (const auto& [mask, name] : content.SoftMaskNames())
            states[name] = Value::Ref(GetSoftMaskState(mask));
        resources["ExtGState"] = Value(states);
    }
    return resources;
}

// Soft-mask graphics state (11.6.5.2), one per mask image.
ObjectRef Writer::GetSoftMaskState(ObjectRef maskImage)
{
    // A mask used on several pages gets one form and one state, shared through this map.
    const auto found = m_softMaskStates.find(maskImage);
    if (found != m_softMaskStates.end())
        return found->second;
    TransparencyGroup group(0, 0, 0, 1, 0, 1);
    group.PaintXObject(maskImage, 0, 0, 1, 1, 0);
    const ObjectRef form = AddForm(group);
    Dictionary mask("Mask");
    // The mask value is the brightness of the painted group: white shows the content, black hides
    // it. The black backdrop in BC hides what the mask image does not cover.
    mask["S"] = Value("Luminosity");
    mask["G"] = Value::Ref(form);
    mask["BC"] = Value(std::vector<Value>{Value(0.0), Value(0.0), Value(0.0)});
    Dictionary state("ExtGState");
    state["SMask"] = Value(mask);
    const ObjectRef object = AddObject(Value(state));
    m_softMaskStates.emplace(maskImage, object);
    return object;
}

// Form XObject (8.10).
ObjectRef Writer::AddForm(Form& form)
{
    Dictionary dictionary("XObject");
    dictionary["Subtype"] = Value("Form");
    dictionary["FormType"] = Value(1);
    dictionary["BBox"] = Value(std::vector<Value>{Value(form.bbox.x0), Value(form.bbox.y0), Value(form.bbox.x1), Value(form.bbox.y1)});
    const auto& m = form.matrix;
    // The identity is the default in PDF, so it is left out.
    if (!(m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1 && m.e == 0 && m.f == 0))
        dictionary["Matrix"] = Value(std::vector<Value>{Value(m.a), Value(m.b), Value(m.c), Value(m.d), Value(m.e), Value(m.f)});
    if (form.HasGroup()) {
        Dictionary group;
        dictionary["Group"] = Value(form.WriteGroup(group));
    }
    const std::int64_t length = form.GetLength();
    dictionary["Resources"] = Value(BuildResources(form));
    // WriteStreamObject assigns Length again; operator[] then replaces this value and adds no
    // second entry.
    dictionary["Length"] = Value(length);
    const ObjectRef object = NewObject();
    WriteStreamObject(object, dictionary, form);
    return object;
}

// Page objects (7.7.3.3); copies share one content stream and one resource dictionary.
void Writer::AddPage(Page& page, std::uint32_t copies)
{
    if (!Open())
        return;
    // Each page names the tree as its Parent, so the number is reserved with the first page, while
    // the tree itself is written by WritePageTree.
    if (m_pageTree == 0)
        m_pageTree = NewObject();
    const ObjectRef contents = NewObject();
    const Dictionary resources = BuildResources(page);
    Dictionary dictionary("Page");
    dictionary["Parent"] = Value::Ref(m_pageTree);
    dictionary["MediaBox"] = Value(std::vector<Value>{Value(0.0), Value(0.0), Value(page.Width()), Value(page.Height())});
    dictionary["Resources"] = Value(resources);
    dictionary["Contents"] = Value::Ref(contents);
    WriteStreamObject(contents, Dictionary(), page);
    const Value value(dictionary);
    // The page objects are equal apart from their numbers. With 0 copies the content stream is
    // written but no page joins the tree.
    for (std::uint32_t copy = 0; copy < copies; ++copy)
        m_pages.push_back(AddObject(value));
}

void Writer::WritePageTree()
{
    // Without pages no number was reserved yet, but the catalog needs one; the tree then has empty
    // Kids and Count 0.
    if (m_pageTree == 0)
        m_pageTree = NewObject();
    Dictionary tree("Pages");
    tree["Kids"] = Value(m_pages);
    tree["Count"] = Value(std::int64_t(m_pages.size()));
    WriteObject(m_pageTree, Value(tree));
}

ObjectRef Writer::WriteCatalog()
{
    Dictionary catalog("Catalog");
    catalog["Pages"] = Value::Ref(m_pageTree);
    return AddObject(Value(catalog));
}

// Cross-reference table (7.5.4) and trailer (7.5.5).
void Writer::WriteXref(ObjectRef catalog)
{
    FileOutput& out = *m_output;
    out.LineEnd();
    const std::int64_t xref = out.Position();
    out.Write("xref");
    out.LineEnd();
    out.Write("0 ");
    out.WriteInteger(std::int64_t(m_xref.size()));
    out.LineEnd();
    // A number that no object took stays a free entry, linked from entry 0, never "in use at 0".
    std::vector<std::size_t> unused;
    for (std::size_t i = 1; i < m_xref.size(); ++i)
        if (m_xref[i] == 0)
            unused.push_back(i);
    // Links the free entries. With 2 and 4 unused, entry 0 points to 2, entry 2 to 4, and entry 4
    // to 0, which closes the list.
    std::size_t next = 0;
    for (std::size_t i = 0; i < m_xref.size(); ++i) {
        char entry[21];
        const bool free = i == 0 || m_xref[i] == 0;
        std::int64_t field = m_xref[i];
        if (free) {
            field = next < unused.size() ? std::int64_t(unused[next]) : 0;
            ++next;
        }
        // Readers find an entry by its index, so each has exactly 20 bytes: 10 digits, a space, 5
        // digits, a space, a letter and CR LF. Offset 1234 gives "0000001234 00000 n".
        std::snprintf(entry, sizeof entry, "%010lld %05d %c\r\n", static_cast<long long>(field), i == 0 ? 65535 : 0,
                      free ? 'f' : 'n');
        out.Write(entry, 20);
    }
    std::vector<std::uint8_t> id(16);
    GenRandomBytes(id.data(), id.size());
    out.Write("trailer");
    out.LineEnd();
    Dictionary trailer;
    // Size counts entry 0 as well: objects 1 to 9 give 10.
    trailer["Size"] = Value(std::int64_t(m_xref.size()));
    trailer["Root"] = Value::Ref(catalog);
    // Both halves are equal in a newly written file; a later update would change the second one.
    trailer["ID"] = Value(std::vector<Value>{Value(id), Value(id)});
    trailer.Print(out, 1);
    out.LineEnd();
    out.Write("startxref");
    out.LineEnd();
    out.WriteInteger(xref);
    out.LineEnd();
    out.Write("%%EOF");
    Check();
}

// The order is fixed: the catalog needs the tree's number, and the table needs the offsets of
// both.
void Writer::WriteTail()
{
    WritePageTree();
    WriteXref(WriteCatalog());
}

void Writer::Finish()
{
    if (m_finished)
        return;
    WriteTail();
    // Closing can still report a failed write, so it is tested before the target is replaced.
    if (!m_output->Close())
        Fail(m_output->Error(), QStringLiteral("Cannot write the PDF file"));
    m_output.reset();
    const QString temp = QFile::decodeName(m_tempPath.c_str());
    const QString target = QFile::decodeName(m_path.c_str());
    // Done while the old target still exists; the move replaces it.
    TakeOverFileMode(target, temp);
    if (!MoveFileReplace(temp, target)) {
        // Read before unlink, which could change the last error.
        const HRESULT hr = GetLastHRESULT();
        // This path does not go through Fail. Without the flag the destructor would run Finish
        // again with m_output already gone.
        m_finished = true;
        ::unlink(m_tempPath.c_str());
        throw CMyException(hr, QStringLiteral("Cannot save the PDF file %1").arg(target));
    }
    m_finished = true;
}

// Discards the temporary file and leaves the target path untouched. After Finish it has no effect.
void Writer::Abort()
{
    if (m_finished)
        return;
    m_finished = true;
    m_output.reset();
    ::unlink(m_tempPath.c_str());
}

} // namespace pdf
