// The name rows printed under a group photograph, shared copy-on-write, with their records.
#include "model/groupnames.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "model/recordio.h"

#include <limits>

namespace {
const CGroupNames::DATA& EmptyData()
{
    static const CGroupNames::DATA empty;
    return empty;
}

using recordio::Major;
using recordio::WriteInt32;

void ReadInt(Archive& ar, std::int32_t& value)
{
    value = recordio::ReadInt32(ar);
}
} // namespace

CGroupNameFace::CGroupNameFace()
{
    Landmarks.fill(std::numeric_limits<double>::quiet_NaN());
    Indexes.fill(-1);
}

const CGroupNames::DATA& CGroupNames::Data() const
{
    return m_data ? *m_data : EmptyData();
}

CGroupNames::DATA& CGroupNames::Writable()
{
    if (!m_data)
        m_data = std::make_shared<DATA>();
    else if (m_data.use_count() != 1)
        m_data = std::make_shared<DATA>(*m_data);
    return *m_data;
}

const CGroupNameRow& CGroupNames::Row(int list) const
{
    const DATA& data = Data();
    if (list == DefaultList)
        return data.defaultList;
    if (list < 0 || std::size_t(list) >= data.rows.size())
        THROW_MYEXCEPTION(E_INVALIDARG);
    return data.rows[std::size_t(list)];
}

CGroupNameRow& CGroupNames::WritableRow(int list)
{
    // Checked before detaching, so a refused call copies nothing.
    Row(list);
    DATA& data = Writable();
    return list == DefaultList ? data.defaultList : data.rows[std::size_t(list)];
}

int CGroupNames::GetListCount() const
{
    return int(Data().rows.size());
}

bool CGroupNames::IsEmpty() const
{
    return Data().rows.empty();
}

const CGroupNameRow& CGroupNames::GetList(int list) const
{
    return Row(list);
}

int CGroupNames::GetNameCount(int list) const
{
    return int(Row(list).Names.size());
}

const CGroupName& CGroupNames::GetName(int list, int name) const
{
    const CGroupNameRow& row = Row(list);
    if (name < 0 || std::size_t(name) >= row.Names.size())
        THROW_MYEXCEPTION(E_INVALIDARG);
    return row.Names[std::size_t(name)];
}

int CGroupNames::AddList(const QString& description, std::int32_t type)
{
    DATA& data = Writable();
    CGroupNameRow row;
    row.Description = description;
    row.Type = type;
    data.rows.push_back(std::move(row));
    return int(data.rows.size()) - 1;
}

void CGroupNames::SetList(int list, const QString& description, std::int32_t type)
{
    CGroupNameRow& row = WritableRow(list);
    row.Description = description;
    row.Type = type;
}

int CGroupNames::AddName(int list, const CGroupName& name)
{
    CGroupNameRow& row = WritableRow(list);
    row.Names.push_back(name);
    return int(row.Names.size()) - 1;
}

void CGroupNames::SetName(int list, int name, const CGroupName& value)
{
    GetName(list, name);
    WritableRow(list).Names[std::size_t(name)] = value;
}

void CGroupNames::Clear()
{
    m_data.reset();
}

Archive& ReadArchiveGroupNameFace(Archive& ar, CGroupNameFace& face)
{
    if (Major(ar.ReadSchema()) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    CGroupNameFace read;
    ar.ReadQString(read.FaceID);
    double capture[4];
    ar.ReadFixed(capture, sizeof capture);
    read.CaptureX = capture[0];
    read.CaptureY = capture[1];
    read.CaptureCX = capture[2];
    read.CaptureCY = capture[3];
    ReadInt(ar, read.TemplateType);
    ar.ReadBlob(read.TemplateValue);
    ReadArchiveObjectID(ar, read.SubjectID);
    face = std::move(read);
    return ar;
}

Archive& WriteArchiveGroupNameFace(Archive& ar, const CGroupNameFace& face)
{
    ar.WriteSchema(0x0100);
    ar.WriteQString(face.FaceID);
    const double capture[4] = {face.CaptureX, face.CaptureY, face.CaptureCX, face.CaptureCY};
    ar.Write(capture, sizeof capture);
    WriteInt32(ar, face.TemplateType);
    ar.WriteBlob(face.TemplateValue);
    WriteArchiveObjectID(ar, face.SubjectID);
    return ar;
}

Archive& ReadArchiveGroupName(Archive& ar, CGroupName& name)
{
    const WORD major = Major(ar.ReadSchema());
    if (major < 1 || major > 3)
        ARCHIVE_THROW_BADSCHEMA();
    CGroupName read;
    ReadInt(ar, read.Type);
    if (read.Type == CGroupName::TypeText)
        ar.ReadString(read.Text);
    else if (read.Type == CGroupName::TypeSubject)
        ReadArchiveObjectID(ar, read.SubjectID);
    if (major >= 2) {
        ar.ReadString(read.Prefix);
        ar.ReadString(read.Suffix);
    }
    if (major >= 3)
        ReadArchiveGroupNameFace(ar, read.Face);
    name = std::move(read);
    return ar;
}

Archive& WriteArchiveGroupName(Archive& ar, const CGroupName& name)
{
    WORD schema = 0x0200;
    if (!name.Face.FaceID.isEmpty())
        schema = 0x0300;
    else if (name.Prefix.isEmpty() && name.Suffix.isEmpty())
        schema = 0x0100;
    ar.WriteSchema(schema);
    WriteInt32(ar, name.Type);
    if (name.Type == CGroupName::TypeText)
        ar.WriteString(name.Text);
    else if (name.Type == CGroupName::TypeSubject)
        WriteArchiveObjectID(ar, name.SubjectID);
    if (schema >= 0x0200) {
        ar.WriteString(name.Prefix);
        ar.WriteString(name.Suffix);
    }
    if (schema >= 0x0300)
        WriteArchiveGroupNameFace(ar, name.Face);
    return ar;
}

Archive& ReadArchiveGroupNames(Archive& ar, CGroupNames& names)
{
    const WORD major = Major(ar.ReadSchema());
    if (major != 1 && major != 2)
        ARCHIVE_THROW_BADSCHEMA();
    names.Clear();
    const std::int32_t rows = recordio::ReadListCount(ar);
    for (std::int32_t r = 0; r < rows; ++r) {
        if (Major(ar.ReadSchema()) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        QString description;
        std::int32_t type = 0;
        std::int32_t count = 0;
        ar.ReadString(description);
        ReadInt(ar, type);
        count = recordio::ReadListCount(ar);
        const int list = names.AddList(description, type);
        for (std::int32_t n = 0; n < count; ++n) {
            CGroupName name;
            ReadArchiveGroupName(ar, name);
            names.AddName(list, name);
        }
    }
    if (major == 2) {
        const std::int32_t count = recordio::ReadListCount(ar);
        for (std::int32_t n = 0; n < count; ++n) {
            CGroupName name;
            ReadArchiveGroupName(ar, name);
            names.AddName(CGroupNames::DefaultList, name);
        }
    }
    return ar;
}

Archive& WriteArchiveGroupNames(Archive& ar, const CGroupNames& names)
{
    const CGroupNameRow& defaults = names.GetList(CGroupNames::DefaultList);
    const bool withDefaults = !defaults.Names.empty();
    ar.WriteSchema(withDefaults ? 0x0200 : 0x0100);
    WriteInt32(ar, names.GetListCount());
    for (int r = 0; r < names.GetListCount(); ++r) {
        const CGroupNameRow& row = names.GetList(r);
        ar.WriteSchema(0x0100);
        ar.WriteString(row.Description);
        WriteInt32(ar, row.Type);
        WriteInt32(ar, std::int32_t(row.Names.size()));
        for (const CGroupName& name : row.Names)
            WriteArchiveGroupName(ar, name);
    }
    if (withDefaults) {
        WriteInt32(ar, std::int32_t(defaults.Names.size()));
        for (const CGroupName& name : defaults.Names)
            WriteArchiveGroupName(ar, name);
    }
    return ar;
}
