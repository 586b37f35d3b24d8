// The job file's header and usage records.
#include "document/qwf/headertopic.h"

#include "core/myexception.h"
#include "document/qwf/documentqwf.h"
#include "model/recordio.h"
#include "platform/ui/stringtable.h"

#include <cstring>

using namespace recordio;

namespace {

// Reads and writes the job's identity and its usage record, each in a stream of its own directly
// under the root. Loading tests the identity stream in stages, presence, then magic, then major
// version, and refuses the file by throwing before any member has changed. Saving writes the
// identity first, then stamps the usage and writes that.
const StringTableRegistration kHeadertopicStrings{
    {572, "Cannot open file as it is invalid."},
    {573, "Cannot open file as it was created in a more recent version of the application."},
};

const char kJobMagic[6] = {'@', 'q', 'w', 'f', '@', '\0'};
const char kOfferMagic[6] = {'@', 'q', 'w', 'r', '@', '\0'};

const QString kHeader = QStringLiteral("@Header");
const QString kUsage = QStringLiteral("@Usage");

} // namespace

void CHeaderTopic::ThrowInvalid()
{
    throw CMyException(E_FILE_INVALID, LoadString(572));
}

void CHeaderTopic::ThrowNewer()
{
    throw CMyException(E_FILE_INVALID, LoadString(573));
}

void CHeaderTopic::Load(IStorage* root)
{
    if (!CTheDocumentQWF::StreamExists(root, kHeader))
        ThrowInvalid();
    {
        StreamIn ar(Document().OpenSubStream(root, kHeader, false).Get());
        char magic[6];
        ar.ReadFixed(magic, sizeof magic);
        // Either magic opens, but Save writes only the job one, so a file read with the other
        // magic carries the job magic once this topic is saved.
        if (std::memcmp(magic, kJobMagic, sizeof magic) != 0 && std::memcmp(magic, kOfferMagic, sizeof magic) != 0)
            ThrowInvalid();
        if (Major(ar.ReadSchema()) != 1)
            ThrowNewer();
        // The fields go into locals and reach the members after the last read, so a read that
        // throws leaves the identity as it was.
        GUID guid;
        ar.ReadFixed(&guid, sizeof guid);
        WORD reserved = 0;
        ar.ReadWord(reserved);
        QString key;
        ar.ReadString(key);
        const std::int32_t count = ReadInt32(ar);
        jobGuid = guid;
        jobKey = key;
        openCount = count;
    }

    // Clear leaves these records alone, so they are emptied here; otherwise a file without the
    // usage stream would show those of the job before.
    created.Clear();
    lastSaved.Clear();
    if (CTheDocumentQWF::StreamExists(root, kUsage)) {
        StreamIn ar(Document().OpenSubStream(root, kUsage, false).Get());
        ExpectMajor1(ar);
        created.Read(ar);
        lastSaved.Read(ar);
    }
}

void CHeaderTopic::Save(IStorage* root)
{
    {
        StreamOut ar(Document().OpenSubStream(root, kHeader, true).Get());
        ar.Write(kJobMagic, sizeof kJobMagic);
        ar.WriteSchema(0x0100);
        ar.Write(&jobGuid, sizeof jobGuid);
        const WORD reserved = 0;
        ar.Write(&reserved, sizeof reserved);
        ar.WriteString(jobKey);
        WriteInt32(ar, openCount);
        ar.Commit();
    }
    lastSaved.Fill();
    // Without a creation record both records start equal; later saves move only lastSaved.
    if (created.empty)
        created = lastSaved;
    StreamOut ar(Document().OpenSubStream(root, kUsage, true).Get());
    ar.WriteSchema(0x0100);
    created.Write(ar);
    lastSaved.Write(ar);
    ar.Commit();
}
