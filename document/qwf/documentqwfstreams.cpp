// The root streams of a job file and the fixed order in which the topics load, clear and save.
#include "document/qwf/documentqwf.h"

#include "document/qwf/streamarchive.h"
#include "core/myexception.h"
#include "model/recordio.h"
#include "platform/system/fileops.h"
#include "platform/ui/stringtable.h"

#include <cstring>

using namespace recordio;

namespace {

const StringTableRegistration kStrings{
    {572, "Cannot open file as it is invalid."},
    {573, "Cannot open file as it was created in a more recent version of the application."},
};

const char kJobMagic[6] = {'@', 'q', 'w', 'f', '@', '\0'};
const char kOfferMagic[6] = {'@', 'q', 'w', 'r', '@', '\0'};

const QString kHeader = QStringLiteral("@Header");
const QString kUsage = QStringLiteral("@Usage");
const QString kAttributes = QStringLiteral("@Attributes");
const QString kAspectRatios = QStringLiteral("@AspectRatios");
const QString kImageViews = QStringLiteral("@ImageViews");
const QString kHeightSettings = QStringLiteral("@HeightSettings");
const QString kProducts = QStringLiteral("@Products");
const QString kOffer = QStringLiteral("@Offer");

[[noreturn]] void ThrowInvalid()
{
    throw CMyException(E_FILE_INVALID, LoadString(572));
}

[[noreturn]] void ThrowNewer()
{
    throw CMyException(E_FILE_INVALID, LoadString(573));
}

} // namespace

void CTheDocumentQWF::ReadJobFileStreams()
{
    try {
        ReadRootStreams();
        LoadImageLists();
        LoadKnockouts();
        LoadDetailsStorage();
        IndexLoadedGIDs();
        LoadCustomersStorage();
        LoadMasksStorage();
        LoadBackgrounds();
        ResetColorProfiles();
    } catch (const Archive::BadSchema&) {
        ThrowNewer();
    } catch (const Archive::EndOfFile&) {
        ThrowInvalid();
    } catch (const CMyException& e) {
        // A record the lists refuse (a key or field name twice) is a damaged file, not a bad call.
        if (e.Error() == E_INVALIDARG)
            ThrowInvalid();
        throw;
    }
}

// A job file keeps no GIDs: each follows from its object's id, so the loaded objects get theirs
// now and a merge that matches by GID finds them.
void CTheDocumentQWF::IndexLoadedGIDs()
{
    for (const CObjectID& subject : GetSubjects())
        GetSubjectGIDString(subject);
    for (const CObjectID& family : GetFamilies())
        GetFamilyGIDString(family);
    for (const CObjectID& folder : GetFolders())
        GetFolderGIDString(folder);
}

void CTheDocumentQWF::ReadRootStreams()
{
    IStorage* root = m_root.Get();
    if (!StreamExists(root, kHeader))
        ThrowInvalid();
    {
        StreamIn ar(OpenSubStream(root, kHeader, false));
        char magic[6];
        ar.ReadFixed(magic, sizeof magic);
        if (std::memcmp(magic, kJobMagic, sizeof magic) != 0 && std::memcmp(magic, kOfferMagic, sizeof magic) != 0)
            ThrowInvalid();
        if (Major(ar.ReadSchema()) != 1)
            ThrowNewer();
        GUID guid;
        ar.ReadFixed(&guid, sizeof guid);
        WORD reserved = 0;
        ar.ReadWord(reserved);
        QString key;
        ar.ReadString(key);
        const std::int32_t openCount = ReadInt32(ar);
        m_jobGuid = guid;
        m_jobKey = key;
        m_openCount = openCount;
    }

    m_created.Clear();
    m_lastSaved.Clear();
    if (StreamExists(root, kUsage)) {
        StreamIn ar(OpenSubStream(root, kUsage, false));
        if (Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        m_created.Read(ar);
        m_lastSaved.Read(ar);
    }

    if (StreamExists(root, kAttributes)) {
        StreamIn ar(OpenSubStream(root, kAttributes, false));
        const WORD version = ar.ReadSchema();
        const WORD major = Major(version);
        if (major < 1 || major > 3)
            ARCHIVE_THROW_BADSCHEMA();
        QString workspace, templates, text1, text2;
        if (major >= 2) {
            ar.ReadString(workspace);
            ar.ReadString(templates);
        }
        if (major >= 3) {
            QString spare;
            ar.ReadString(text1);
            ar.ReadString(text2);
            ar.ReadString(spare);
        }
        const bool indexed = ReadByte(ar) != 0;
        const std::int32_t finalSize = ReadInt32(ar);
        const std::int32_t draftSize = ReadInt32(ar);
        AspectRatios ratios;
        ReadArchiveAspectRatios(ar, ratios);
        m_workspaceCode = workspace;
        m_templateFolder = templates;
        m_attributeText1 = text1;
        m_attributeText2 = text2;
        m_imageTypeIndexed = indexed;
        m_finalSize = finalSize;
        m_draftSize = draftSize;
        m_aspectRatios = ratios;
        m_primaryImageFirst = (version & 0x01) != 0;
        m_monitorMismatched = (version & 0x02) != 0;
    }

    if (StreamExists(root, kAspectRatios)) {
        StreamIn ar(OpenSubStream(root, kAspectRatios, false));
        if (Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        ReadArchiveAspectRatios(ar, m_aspectRatios);
    }

    if (StreamExists(root, kImageViews)) {
        StreamIn ar(OpenSubStream(root, kImageViews, false));
        if (Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        const std::int32_t count = ReadInt32(ar);
        if (count < 0)
            ARCHIVE_THROW_BADSCHEMA();
        for (std::int32_t i = 0; i < count; ++i) {
            QString code;
            CObjectID id;
            ar.ReadString(code);
            ReadArchiveObjectID(ar, id);
            m_imageViewSets[code] = id;
        }
    }

    if (StreamExists(root, kHeightSettings)) {
        StreamIn ar(OpenSubStream(root, kHeightSettings, false));
        if (Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        IndicatorSettings indicators;
        WORD code = 0;
        ar.ReadWord(code);
        indicators.IndicatorCode1 = char16_t(code);
        ar.ReadString(indicators.IndicatorHeight1);
        ar.ReadWord(code);
        indicators.IndicatorCode2 = char16_t(code);
        ar.ReadString(indicators.IndicatorHeight2);
        m_indicators = indicators;
    }

    if (StreamExists(root, kProducts)) {
        StreamIn ar(OpenSubStream(root, kProducts, false));
        QByteArray bytes = ar.Rest();
        if (bytes.size() < 2 || Major(WORD(quint8(bytes[0]) | quint8(bytes[1]) << 8)) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        m_productsStream = bytes;
    }
    if (StreamExists(root, kOffer)) {
        StreamIn ar(OpenSubStream(root, kOffer, false));
        m_offerStream = ar.Rest();
    }
}

void CTheDocumentQWF::ClearJobFile()
{
    ClearImageLists();
    ClearDetailsStorage();
    ClearCustomersStorage();
    ClearMasksStorage();
    ClearBackgrounds();
    ResetColorProfiles();
    ReleaseRoot();
    m_primaryImageFirst = false;
    m_monitorMismatched = false;
    m_open = false;
    m_path.clear();
    if (!m_tempPath.isEmpty()) {
        DeleteFilePath(m_tempPath);
        m_tempPath.clear();
    }
    m_imageViewSets.clear();
    m_indicators = IndicatorSettings();
    m_productsStream.clear();
    m_offerStream.clear();
    SetDirty(false);
}

void CTheDocumentQWF::WriteJobFileStreams()
{
    if (!m_root)
        throw CMyException(E_POINTER, "WriteJobFileStreams", __FILE__, __LINE__);
    WriteRootStreams();
    SaveImageLists();
    SaveKnockouts();
    SaveDetailsStorage();
    SaveCustomersStorage();
    SaveMasksStorage();
    SaveBackgrounds();
    SaveColorProfiles();
    const HRESULT hr = m_root->Commit(STGC_DEFAULT);
    if (FAILED(hr))
        throw CMyException(hr, "IStorage::Commit", __FILE__, __LINE__);
}

void CTheDocumentQWF::WriteRootStreams()
{
    IStorage* root = m_root.Get();
    {
        StreamOut ar(OpenSubStream(root, kHeader, true));
        ar.Write(kJobMagic, sizeof kJobMagic);
        ar.WriteSchema(0x0100);
        ar.Write(&m_jobGuid, sizeof m_jobGuid);
        const WORD reserved = 0;
        ar.Write(&reserved, sizeof reserved);
        ar.WriteString(m_jobKey);
        WriteInt32(ar, m_openCount);
        ar.Commit();
    }
    {
        m_lastSaved.Fill();
        if (m_created.empty)
            m_created = m_lastSaved;
        StreamOut ar(OpenSubStream(root, kUsage, true));
        ar.WriteSchema(0x0100);
        m_created.Write(ar);
        m_lastSaved.Write(ar);
        ar.Commit();
    }
    {
        const WORD major = (!m_attributeText1.isEmpty() || !m_attributeText2.isEmpty())  ? 3
                           : (!m_workspaceCode.isEmpty() || !m_templateFolder.isEmpty()) ? 2
                                                                                          : 1;
        const WORD version = WORD(major << 8) | (m_primaryImageFirst ? 0x01 : 0) | (m_monitorMismatched ? 0x02 : 0);
        StreamOut ar(OpenSubStream(root, kAttributes, true));
        ar.WriteSchema(version);
        if (major >= 2) {
            ar.WriteString(m_workspaceCode);
            ar.WriteString(m_templateFolder);
        }
        if (major >= 3) {
            ar.WriteString(m_attributeText1);
            ar.WriteString(m_attributeText2);
            ar.WriteString(QString());
        }
        WriteByte(ar, m_imageTypeIndexed ? 1 : 0);
        WriteInt32(ar, m_finalSize);
        WriteInt32(ar, m_draftSize);
        WriteArchiveAspectRatios(ar, m_aspectRatios);
        ar.Commit();
    }
    {
        StreamOut ar(OpenSubStream(root, kAspectRatios, true));
        ar.WriteSchema(0x0100);
        WriteArchiveAspectRatios(ar, m_aspectRatios);
        ar.Commit();
    }
    {
        StreamOut ar(OpenSubStream(root, kImageViews, true));
        ar.WriteSchema(0x0100);
        WriteInt32(ar, std::int32_t(m_imageViewSets.size()));
        for (const auto& entry : m_imageViewSets) {
            ar.WriteString(entry.first);
            WriteArchiveObjectID(ar, entry.second);
        }
        ar.Commit();
    }
    {
        StreamOut ar(OpenSubStream(root, kHeightSettings, true));
        ar.WriteSchema(0x0100);
        const WORD code1 = WORD(m_indicators.IndicatorCode1);
        const WORD code2 = WORD(m_indicators.IndicatorCode2);
        ar.Write(&code1, sizeof code1);
        ar.WriteString(m_indicators.IndicatorHeight1);
        ar.Write(&code2, sizeof code2);
        ar.WriteString(m_indicators.IndicatorHeight2);
        ar.Commit();
    }
    {
        StreamOut ar(OpenSubStream(root, kProducts, true));
        if (m_productsStream.isEmpty()) {
            ar.WriteSchema(0x0100);
            WriteInt32(ar, 0);
        } else {
            ar.Write(m_productsStream.constData(), std::uint32_t(m_productsStream.size()));
        }
        ar.Commit();
    }
    if (!m_offerStream.isEmpty()) {
        StreamOut ar(OpenSubStream(root, kOffer, true));
        ar.Write(m_offerStream.constData(), std::uint32_t(m_offerStream.size()));
        ar.Commit();
    }
}
