// The database back end's colour profiles: the job's colour space per image type (a built-in code or
// an embedded ICC profile), cached per type, and the default colour space a job is given.
#include "document/sql/documentsql.h"

#include "core/base64.h"
#include "core/colordirectory.h"
#include "core/myexception.h"
#include "core/md5.h"
#include "document/colormanagement.h"
#include "document/fieldtexts.h"
#include "document/jobdetailssetup.h"
#include "model/detailsfields.h"
#include "platform/com/variant.h"
#include "model/imagesrecord.h"
#include "document/sql/documentsqlcaches_p.h"
#include "document/sql/jobtopic.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/messagebox.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <QFile>

#include <vector>

namespace {

// Profile bytes cross the stream interfaces in pieces of this size.
constexpr ULONG kProfileChunk = 0x40000;

// Bytes the colour engine opens as an ICC profile.
bool IsValidProfile(const QByteArray& bytes)
{
    HCOLORSPACE space = CreateColorSpaceFromProfile(bytes, 0);
    if (!space)
        return false;
    DeleteColorSpace(space);
    return true;
}

} // namespace

const std::vector<sql::NamedStatement>& ColorProfileStatements()
{
    static const std::vector<sql::NamedStatement> statements{
        {"job", "ColourRead",
         "SELECT ColorSpace,ColorProfiles.Image FROM ImageDefaultColors LEFT JOIN ColorProfiles USING (ColorProfileID) "
         "WHERE ImageDefaultColors.JobID=? AND ImageType=?",
         2},
        {"job", "ColourInsertProfile",
         "INSERT INTO ColorProfiles (JobID,ColorProfileKey,Image) VALUES (?:3) ON DUPLICATE KEY UPDATE "
         "ColorProfileID=LAST_INSERT_ID(ColorProfileID)",
         3},
        {"job", "ColourSaveChoice",
         "INSERT INTO ImageDefaultColors (JobID,ImageType,ColorSpace,ColorProfileID) VALUES (?:4) ON DUPLICATE KEY "
         "UPDATE ColorSpace=VALUES(ColorSpace),ColorProfileID=VALUES(ColorProfileID)",
         4},
    };
    return statements;
}

const CTheDocumentSQL::ColorProfileRecord& CTheDocumentSQL::GetColorProfileRecord(int type) const
{
    auto found = m_colorProfiles.find(type);
    if (found != m_colorProfiles.end())
        return found->second;
    ColorProfileRecord record;
    auto statement = m_statements->Prepare(sql::FindStatement("job", "ColourRead"));
    statement->BindValue(0, sql::Value(std::int32_t(m_job->Row().jobId)));
    statement->BindValue(1, sql::Value(std::int16_t(type)));
    auto rows = statement->Execute();
    if (rows->Next()) {
        sql::Value space, image;
        rows->GetValue(0, &space);
        rows->GetValue(1, &image);
        if (!image.IsNull()) {
            record.value = -2;
            record.bytes = image.BlobBytes().isEmpty() ? image.ToCStringA() : image.BlobBytes();
        } else if (!space.IsNull() && space.ToInt() >= 1 && space.ToInt() <= 9) {
            record.value = space.ToInt();
        }
    }
    while (rows->Next()) {
    }
    return m_colorProfiles[type] = record;
}

void CTheDocumentSQL::SaveColorProfile(const ColorProfileRecord& record, int type)
{
    const sql::Value job(std::int32_t(m_job->Row().jobId));
    sql::Server& server = m_statements->GetServer();
    sql::RunTransaction(server, [&] {
        QString profileId;
        // An embedded profile always has its row, so one without bytes reads back as embedded.
        if (record.value == -2) {
            BYTE digest[16];
            MD5Digest(digest, record.bytes.constData(), size_t(record.bytes.size()));
            auto insert = m_statements->Prepare(sql::FindStatement("job", "ColourInsertProfile"));
            insert->BindValue(0, job);
            insert->BindValue(1, sql::Value(GuidToKey(digest)));
            insert->BindValue(2, sql::Value(record.bytes));
            insert->Execute();
            profileId = m_statements->GetLastInsertIdText();
        }
        auto choice = m_statements->Prepare(sql::FindStatement("job", "ColourSaveChoice"));
        choice->BindValue(0, job);
        choice->BindValue(1, sql::Value(std::int16_t(type)));
        choice->BindValue(2, sql::Value(std::int16_t(record.value)), record.value != -2);
        choice->BindValue(3, sql::Value(profileId), !profileId.isEmpty());
        choice->Execute();
    });
    m_colorProfiles[type] = record;
    emit icmChanged();
}

int CTheDocumentSQL::GetColorProfileID(int kind) const
{
    return GetColorProfileRecord(kind).value;
}

bool CTheDocumentSQL::SetColorProfileID(int id, int kind)
{
    if (id == 0 || id == -2)
        return false;
    ColorProfileRecord record;
    record.value = id;
    SaveColorProfile(record, kind);
    return true;
}

bool CTheDocumentSQL::GetColorProfileData(IStream* stream, int kind) const
{
    const ColorProfileRecord& record = GetColorProfileRecord(kind);
    if (record.value != -2)
        return false;
    if (!stream)
        throw CMyException(E_POINTER, "GetColorProfileData", __FILE__, __LINE__);
    const QByteArray bytes = record.bytes;
    for (int at = 0; at < bytes.size(); at += int(kProfileChunk)) {
        const ULONG count = ULONG(std::min<qsizetype>(kProfileChunk, bytes.size() - at));
        ULONG written = 0;
        if (FAILED(stream->Write(bytes.constData() + at, count, &written)) || written != count)
            return false;
    }
    return true;
}

bool CTheDocumentSQL::SetColorProfileData(IStream* stream, int kind)
{
    if (!stream)
        throw CMyException(E_POINTER, "SetColorProfileData", __FILE__, __LINE__);
    QByteArray collected;
    std::vector<char> buffer(kProfileChunk);
    for (;;) {
        ULONG read = 0;
        if (FAILED(stream->Read(buffer.data(), kProfileChunk, &read)))
            return false;
        if (read == 0)
            break;
        collected.append(buffer.data(), int(read));
    }
    // Only a profile the colour engine can use is stored; no bytes at all stand for an embedded
    // profile still to come.
    if (!collected.isEmpty() && !IsValidProfile(collected))
        return false;
    ColorProfileRecord record;
    record.value = -2;
    record.bytes = collected;
    SaveColorProfile(record, kind);
    return true;
}

bool CTheDocumentSQL::SetColorProfile(const QString& profile, int kind)
{
    QString path = profile;
    if (!MakeColorProfilePath(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    file.close();
    ComPtr<IStream> stream;
    const HRESULT hr = CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        throw CMyException(hr, "CreateMemoryStream", __FILE__, __LINE__);
    return SetColorProfileData(stream.Get(), kind);
}

void CTheDocumentSQL::ApplyDefaultColorProfile(int kind)
{
    const ColorManagementSettings& settings = GetColorManagementSettings();
    if (settings.defaultProfileId == -2)
        SetColorProfile(settings.defaultProfilePath, kind);
    else
        SetColorProfileID(settings.defaultProfileId, kind);
}

// Forced for a new job (every type takes the default); otherwise only the types without a profile,
// and only while the settings apply the default to jobs.
void CTheDocumentSQL::ApplyDefaultColorSpace(bool forced)
{
    if (!forced && !GetColorManagementSettings().enabled)
        return;
    bool setAny = false;
    bool reading = true;
    try {
        for (int type : {int(ImageTypeIndividual), int(ImageTypeGroup)}) {
            reading = true;
            if (!forced && GetColorProfileID(type) != 0)
                continue;
            reading = false;
            ApplyDefaultColorProfile(type);
            setAny = true;
        }
    } catch (const std::exception&) {
        if (!forced) {
            for (int type : {int(ImageTypeIndividual), int(ImageTypeGroup)}) {
                // A type not read yet may have a space of its own, which stays; one that cannot
                // be read counts as none.
                int current = 0;
                try {
                    current = GetColorProfileID(type);
                } catch (const std::exception&) {
                }
                // Colour management is off for the type until the user sets its space.
                if (current == 0) {
                    ColorProfileRecord off;
                    off.value = -1;
                    m_colorProfiles[type] = off;
                    try {
                        SaveColorProfile(off, type);
                    } catch (const std::exception&) {
                        // The cached answer keeps colour management off for this session.
                    }
                }
            }
        }
        AfxMessageBox(reading ? 1809 : 1810, MB_OK | MB_ICONWARNING);
        return;
    }
    if (!forced && setAny)
        AfxMessageBox(1808, MB_OK | MB_ICONINFORMATION);
}

// A new job's details values start from the defaults of its job fields.
void CTheDocumentSQL::ApplyJobDetailDefaults()
{
    const CDetailsFields fields = GetDetailFields().fileFields;
    for (int i = 0; i < fields.GetCount(); ++i) {
        const CDetailsField& field = fields.GetAt(i);
        if (field.value.isEmpty() || field.id.IsEmpty())
            continue;
        // Graphic defaults need the job's graphics, which the database does not keep yet.
        if (field.type == DFT_GRAPHIC)
            continue;
        // A default that does not read as its field's type leaves the field empty: the job
        // itself is made already.
        Variant value;
        try {
            value = ConvertDetailsValue(Variant(field.value), field.type);
        } catch (const CMyException& e) {
            qWarning("The default \"%s\" of the job field \"%s\" is not a value of its type: %s", qPrintable(field.value),
                     qPrintable(field.name), qPrintable(e.Message()));
            continue;
        }
        SetJobDetail(field.id, value);
    }
    // The setup is read again when first needed, as for a job just opened.
    m_detailsCache->Clear();
}
