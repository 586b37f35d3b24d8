// The poses model, its profile values and the archive of its sets.
#include "views/poses/poses.h"

#include "core/archive.h"
#include "core/archivememory.h"
#include "model/objectid.h"
#include "platform/registry/profile.h"
#include "views/poses/posesevents.h"

#include <QtEndian>

namespace {

const QString kPosesSets = QStringLiteral("Sets");
const QString kPosesCurrentSet = QStringLiteral("CurrentSet");
const QString kPosesAssign = QStringLiteral("Assign");
const QString kPosesAssignToNumber = QStringLiteral("AssignToNumber");

// Pairs a profile value name with the member that holds it. Load and Save both walk the table, so
// one new entry makes a flag persistent in both directions.
struct PosesFlagEntry {
    const char* name;
    bool CPoses::*flag;
};
// The names are the keys in the profile. After renaming one, Load no longer finds the value stored
// under the old name and keeps the field as it is.
const PosesFlagEntry kPosesFlags[] = {
    {"FindRequiresPrimary", &CPoses::FindRequiresPrimary},
    {"FindRequiresPose", &CPoses::FindRequiresPose},
    {"FindRequiresRetouching", &CPoses::FindRequiresRetouching},
    {"FindMismatched", &CPoses::FindMismatched},
    {"FindEyesClosed", &CPoses::FindEyesClosed},
    {"AutoFindNext", &CPoses::AutoFindNext},
};

// Counts are four raw little-endian bytes, not the archive's packed counts.
void WritePosesCount(Archive& ar, std::uint32_t count)
{
    // The byte order is fixed whatever the machine: a count of 3 is written as 03 00 00 00.
    const std::uint32_t raw = qToLittleEndian(count);
    ar.Write(&raw, 4);
}

std::uint32_t ReadPosesCount(Archive& ar)
{
    DWORD raw = 0;
    ar.ReadDword(raw);
    const std::uint32_t count = raw;
    // A damaged count cannot ask for more than the bytes that are left.
    const std::uint64_t remaining = ar.Remaining();
    // With 40 bytes left, a count of 500 throws here instead of starting a loop that cannot
    // finish. An archive that cannot tell its remaining bytes skips the check.
    if (remaining != Archive::RemainingUnknown && count > remaining)
        throw Archive::EndOfFile(__FILE__, __LINE__);
    return count;
}

} // namespace

// ReadArchivePoseSets takes the fields in exactly this order, so a change here needs the same
// change there.
void WriteArchivePoseSets(Archive& ar, const std::vector<CPoses::PoseSet>& sets)
{
    ar.WriteSchema(0x0100);
    WritePosesCount(ar, std::uint32_t(sets.size()));
    for (const CPoses::PoseSet& set : sets) {
        ar.WriteSchema(0x0100);
        // The id goes out as a CObjectID built from its text; the reader turns it back with
        // Text().
        WriteArchiveObjectID(ar, CObjectID(set.Id));
        ar.WriteString(set.Description);
        WritePosesCount(ar, std::uint32_t(set.Poses.size()));
        for (const QString& pose : set.Poses)
            ar.WriteString(pose);
    }
}

void ReadArchivePoseSets(Archive& ar, std::vector<CPoses::PoseSet>& sets)
{
    // Only the high byte is compared: 0x0100 >> 8 is 1, and so is 0x0105 >> 8, so a different low
    // byte is still accepted. This check comes before the list is cleared, so a wrong outer schema
    // leaves sets untouched.
    if ((ar.ReadSchema() >> 8) != 1)
        ARCHIVE_THROW_BADSCHEMA();
    sets.clear();
    const std::uint32_t count = ReadPosesCount(ar);
    for (std::uint32_t i = 0; i < count; ++i) {
        if ((ar.ReadSchema() >> 8) != 1)
            ARCHIVE_THROW_BADSCHEMA();
        CPoses::PoseSet set;
        CObjectID id;
        ReadArchiveObjectID(ar, id);
        set.Id = id.Text();
        ar.ReadString(set.Description);
        const std::uint32_t poses = ReadPosesCount(ar);
        for (std::uint32_t p = 0; p < poses; ++p) {
            QString pose;
            ar.ReadString(pose);
            set.Poses << pose;
        }
        // A set joins the list only after its last pose is read, so a failure halfway drops that
        // set and keeps the ones before it.
        sets.push_back(std::move(set));
    }
}

const QString& CPoses::Section()
{
    static const QString section = QStringLiteral("Poses");
    return section;
}

CPoses& CPoses::Get()
{
    // Made on the first call and never deleted, so the reference stays valid even while static
    // objects are destroyed at exit.
    static CPoses* model = new CPoses;
    return *model;
}

// Assigns the fields directly and fires no event, so sinks of the model are not told.
void CPoses::Reset()
{
    Sets.clear();
    Assign = 1;
    CurrentSet.clear();
    AssignToNumber = 1;
    FindRequiresPrimary = FindRequiresPose = FindRequiresRetouching = true;
    FindMismatched = FindEyesClosed = false;
    AutoFindNext = true;
    m_loadError.clear();
}

bool CPoses::Load()
{
    bool ok = true;
    m_loadError.clear();
    QByteArray bytes;
    // With no stored value, or an empty one, Sets keeps what it had.
    if (GetProfileBinary(Section(), kPosesSets, &bytes) && !bytes.isEmpty()) {
        try {
            ArchiveMemory ar(bytes.data(), std::uint32_t(bytes.size()));
            ReadArchivePoseSets(ar, Sets);
        } catch (const std::exception& e) {
            // The failure is recorded, not passed on, so the values below are still read. Sets may
            // by then hold just the sets read before the error.
            ok = false;
            m_loadError = QString::fromLocal8Bit(e.what());
            qWarning("The pose sets of the profile cannot be read: %s", e.what());
        }
    }
    // The field's present value is passed as the default, which is how a missing entry leaves it
    // unchanged.
    CurrentSet = GetProfileString(Section(), kPosesCurrentSet, CurrentSet);
    Assign = std::int32_t(GetProfileInt(Section(), kPosesAssign, Assign));
    AssignToNumber = std::int32_t(GetProfileInt(Section(), kPosesAssignToNumber, AssignToNumber));
    // Flags are stored as 1 or 0, but any number other than 0 reads as true.
    for (const PosesFlagEntry& entry : kPosesFlags)
        this->*entry.flag = GetProfileInt(Section(), QString::fromLatin1(entry.name), this->*entry.flag ? 1 : 0) != 0;
    return ok;
}

bool CPoses::Save()
{
    bool ok = true;
    ArchiveMemory ar(4000);
    try {
        WriteArchivePoseSets(ar, Sets);
    } catch (const std::exception& e) {
        ok = false;
        qWarning("The pose sets cannot be archived: %s", e.what());
    }
    // Length() limits the stored bytes to what was written into the archive.
    WriteProfileBinary(Section(), kPosesSets, QByteArray(reinterpret_cast<const char*>(ar.Buffer()), int(ar.Length())));
    WriteProfileString(Section(), kPosesCurrentSet, CurrentSet);
    WriteProfileInt(Section(), kPosesAssign, Assign);
    WriteProfileInt(Section(), kPosesAssignToNumber, AssignToNumber);
    for (const PosesFlagEntry& entry : kPosesFlags)
        WriteProfileInt(Section(), QString::fromLatin1(entry.name), this->*entry.flag ? 1 : 0);
    return ok;
}

// Compares ids and takes the first match. The pointer leads into Sets, so adding, clearing or
// loading sets makes it invalid.
const CPoses::PoseSet* CPoses::FindCurrentSet() const
{
    for (const PoseSet& set : Sets)
        if (set.Id == CurrentSet)
            return &set;
    return nullptr;
}

QStringList CPoses::PosesToAssign() const
{
    QStringList poses;
    if (Assign == 1) {
        // When CurrentSet names no existing set, the list stays empty.
        if (const PoseSet* set = FindCurrentSet())
            poses = set->Poses;
    } else if (Assign == 2) {
        // An AssignToNumber of 3 gives "1", "2", "3"; zero or a negative number gives an empty
        // list.
        for (std::int32_t n = 1; n <= AssignToNumber; ++n)
            poses << QString::asprintf("%d", n);
    }
    return poses;
}

// The setters store the new value before calling this, so a sink that reads the model during
// either event sees it. The events live on the stack, so a sink must not keep their pointers.
template <typename Own> void CPoses::Announce()
{
    Own own;
    FireEvent(&own);
    PosesChangeEvent changed;
    FireEvent(&changed);
}

// The mode is stored unchecked; with a value other than 1 or 2, PosesToAssign offers nothing.
void CPoses::SetAssign(std::int32_t mode)
{
    Assign = mode;
    Announce<PosesAssignChange>();
}

void CPoses::SetAssignToNumber(std::int32_t n)
{
    AssignToNumber = n;
    Announce<PosesToNumberChange>();
}

// Only the id is kept, not the set. It need not be in Sets, but until it is, FindCurrentSet
// returns null.
void CPoses::SetCurrentSet(const PoseSet& set)
{
    CurrentSet = set.Id;
    Announce<PosesCurrentSetChange>();
}

// All five values are in place before the one announcement, so no sink sees a half-changed search.
void CPoses::SetFindRequirements(bool primary, bool pose, bool retouching, bool mismatched, bool eyesClosed)
{
    FindRequiresPrimary = primary;
    FindRequiresPose = pose;
    FindRequiresRetouching = retouching;
    FindMismatched = mismatched;
    FindEyesClosed = eyesClosed;
    Announce<PosesFindReqChange>();
}

void CPoses::SetAutoFindNext(bool on)
{
    AutoFindNext = on;
    Announce<PosesAutoFindNextChange>();
}
