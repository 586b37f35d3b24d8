// The job's attributes, aspect ratios, image view sets and indicator settings.
#include "document/qwf/attributestopic.h"

#include "document/qwf/documentqwf.h"
#include "model/recordio.h"

using namespace recordio;

namespace {

// Loads and saves the job settings held in four root streams, each with its own schema word. Load
// skips a stream that is absent and leaves its fields as they were, so values from an earlier job
// go only if Clear or the caller resets them. Save writes all four streams every time and commits
// each one. The aspect ratios are stored in two of the streams, which makes the order of reading
// matter.
const QString kAttributes = QStringLiteral("@Attributes");
const QString kAspectRatios = QStringLiteral("@AspectRatios");
const QString kImageViews = QStringLiteral("@ImageViews");
const QString kHeightSettings = QStringLiteral("@HeightSettings");

} // namespace

void CAttributesTopic::Load(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    if (CTheDocumentQWF::StreamExists(root, kAttributes)) {
        StreamIn ar(document.OpenSubStream(root, kAttributes, false).Get());
        const WORD version = ar.ReadSchema();
        const WORD major = Major(version);
        // The high byte says which strings follow; the low byte carries two flags that are used
        // further down.
        if (major < 1 || major > 3)
            ARCHIVE_THROW_BADSCHEMA();
        // Everything is read into locals and assigned once the whole stream has been read, so a
        // failure part way leaves the members untouched.
        QString workspace, templates, text1, text2;
        if (major >= 2) {
            ar.ReadString(workspace);
            ar.ReadString(templates);
        }
        if (major >= 3) {
            // The third string of major 3 is read only to move past it; Save writes an empty one
            // in its place.
            QString spare;
            ar.ReadString(text1);
            ar.ReadString(text2);
            ar.ReadString(spare);
        }
        const bool indexed = ReadByte(ar) != 0;
        const std::int32_t storedSize = ReadInt32(ar);
        const std::int32_t drafts = ReadInt32(ar);
        AspectRatios ratios;
        ReadArchiveAspectRatios(ar, ratios);
        workspaceCode = workspace;
        templateFolder = templates;
        attributeText1 = text1;
        attributeText2 = text2;
        imageTypeIndexed = indexed;
        finalSize = storedSize;
        draftSize = drafts;
        aspectRatios = ratios;
        // The flags sit in the low byte of the schema word: 0x0203 is major 2 with both set,
        // 0x0201 has only primaryImageFirst.
        primaryImageFirst = (version & 0x01) != 0;
        monitorMismatched = (version & 0x02) != 0;
    }

    // Read after "@Attributes", so its aspect ratios win.
    if (CTheDocumentQWF::StreamExists(root, kAspectRatios)) {
        StreamIn ar(document.OpenSubStream(root, kAspectRatios, false).Get());
        ExpectMajor1(ar);
        ReadArchiveAspectRatios(ar, aspectRatios);
    }

    if (CTheDocumentQWF::StreamExists(root, kImageViews)) {
        StreamIn ar(document.OpenSubStream(root, kImageViews, false).Get());
        ExpectMajor1(ar);
        const std::int32_t count = ReadInt32(ar);
        if (count < 0)
            ARCHIVE_THROW_BADSCHEMA();
        // Entries are added to those already in the map, which is why Clear empties it. A code
        // that occurs twice keeps the later ID.
        for (std::int32_t i = 0; i < count; ++i) {
            QString code;
            CObjectID id;
            ar.ReadString(code);
            ReadArchiveObjectID(ar, id);
            imageViewSets[code] = id;
        }
    }

    if (CTheDocumentQWF::StreamExists(root, kHeightSettings)) {
        StreamIn ar(document.OpenSubStream(root, kHeightSettings, false).Get());
        ExpectMajor1(ar);
        // As with the attributes, the members change only after both codes and both heights have
        // been read.
        IndicatorSettings read;
        WORD code = 0;
        ar.ReadWord(code);
        read.IndicatorCode1 = char16_t(code);
        ar.ReadString(read.IndicatorHeight1);
        ar.ReadWord(code);
        read.IndicatorCode2 = char16_t(code);
        ar.ReadString(read.IndicatorHeight2);
        indicators = read;
    }
}

void CAttributesTopic::Save(IStorage* root)
{
    CTheDocumentQWF& document = Document();
    {
        // Takes the lowest major that holds the filled strings. Each major includes the strings of
        // the one below, so a job with only attributeText1 set gets 3 and also writes its empty
        // workspaceCode and templateFolder.
        const WORD major = (!attributeText1.isEmpty() || !attributeText2.isEmpty())  ? 3
                           : (!workspaceCode.isEmpty() || !templateFolder.isEmpty()) ? 2
                                                                                      : 1;
        // With major 3 and only monitorMismatched set this gives 0x0302, which Load splits again.
        const WORD version = WORD(major << 8) | (primaryImageFirst ? 0x01 : 0) | (monitorMismatched ? 0x02 : 0);
        StreamOut ar(document.OpenSubStream(root, kAttributes, true).Get());
        ar.WriteSchema(version);
        if (major >= 2) {
            ar.WriteString(workspaceCode);
            ar.WriteString(templateFolder);
        }
        if (major >= 3) {
            ar.WriteString(attributeText1);
            ar.WriteString(attributeText2);
            // Stands for the spare string Load expects in major 3; without it the bytes after it
            // would be read as that string.
            ar.WriteString(QString());
        }
        WriteByte(ar, imageTypeIndexed ? 1 : 0);
        WriteInt32(ar, finalSize);
        WriteInt32(ar, draftSize);
        WriteArchiveAspectRatios(ar, aspectRatios);
        ar.Commit();
    }
    {
        // The same ratios as in the attributes stream above; Load ends up with this copy when both
        // are there. The braces end each output stream before the next is opened.
        StreamOut ar(document.OpenSubStream(root, kAspectRatios, true).Get());
        ar.WriteSchema(0x0100);
        WriteArchiveAspectRatios(ar, aspectRatios);
        ar.Commit();
    }
    {
        StreamOut ar(document.OpenSubStream(root, kImageViews, true).Get());
        ar.WriteSchema(0x0100);
        WriteInt32(ar, std::int32_t(imageViewSets.size()));
        for (const auto& entry : imageViewSets) {
            ar.WriteString(entry.first);
            WriteArchiveObjectID(ar, entry.second);
        }
        ar.Commit();
    }
    StreamOut ar(document.OpenSubStream(root, kHeightSettings, true).Get());
    ar.WriteSchema(0x0100);
    // Copied into WORDs so that exactly two bytes are written for each code, the size ReadWord
    // takes back.
    const WORD code1 = WORD(indicators.IndicatorCode1);
    const WORD code2 = WORD(indicators.IndicatorCode2);
    ar.Write(&code1, sizeof code1);
    ar.WriteString(indicators.IndicatorHeight1);
    ar.Write(&code2, sizeof code2);
    ar.WriteString(indicators.IndicatorHeight2);
    ar.Commit();
}

void CAttributesTopic::Clear()
{
    // These are reset because Load may find no stream to overwrite them, and the view sets would
    // otherwise mix with those of the next job.
    primaryImageFirst = false;
    monitorMismatched = false;
    imageViewSets.clear();
    indicators = IndicatorSettings();
}
