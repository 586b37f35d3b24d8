// The database back end's version tweaks of composite pages: the Static and Rotated item frames
// of a version, kept as compressed text beside the version's row and read once per version.
#include "document/sql/compositecache_p.h"
#include "document/sql/documentsqlcaches_p.h"

#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/sql/imagestopic.h"
#include "platform/system/codepage.h"
#include "sql/server.h"

#include <locale>
#include <sstream>

namespace {

// Item names longer than this are not read.
constexpr int kTweakNameLength = 128;

// The inner SELECT turns page and version key into one version id, and LIMIT 1 keeps it a single
// value. When no such version exists it yields NULL, the comparison matches nothing, and the
// reader gets no row.
const char kReadTweaks[] =
    "SELECT Static,Rotated FROM CompositePageVersionTweaks WHERE CompositePageVersionID=(SELECT "
    "CompositePageVersionID FROM CompositePageVersions WHERE CompositePageID=? AND VersionKey=? LIMIT 1) AND "
    "`Grouping`=''";
// Where the row already exists only Static is overwritten, so Rotated keeps its stored text. The
// three parameters are page, version key and encoded text, the order SetCompositeVersionTweaks
// binds them in.
const char kWriteStatic[] =
    "INSERT INTO CompositePageVersionTweaks SET CompositePageVersionID=(SELECT CompositePageVersionID FROM "
    "CompositePageVersions WHERE CompositePageID=? AND VersionKey=? LIMIT 1),`Grouping`='',Static=? ON DUPLICATE KEY "
    "UPDATE Static=VALUES(Static)";
const char kWriteRotated[] =
    "INSERT INTO CompositePageVersionTweaks SET CompositePageVersionID=(SELECT CompositePageVersionID FROM "
    "CompositePageVersions WHERE CompositePageID=? AND VersionKey=? LIMIT 1),`Grouping`='',Rotated=? ON DUPLICATE KEY "
    "UPDATE Rotated=VALUES(Rotated)";
const char kDeleteTweaks[] =
    "DELETE FROM CompositePageVersionTweaks WHERE CompositePageVersionID=(SELECT CompositePageVersionID FROM "
    "CompositePageVersions WHERE CompositePageID=? AND VersionKey=? LIMIT 1)";

} // namespace

// Writes one record per item: name, colon, then units, centre, size and rotation parted by blanks.
// A frame named Photo might give "Photo: 2 10 20 30 40 0 ". The reader takes the numbers in the
// same order, so both must change together.
QByteArray WriteCompositeTweaks(const CItemFrames& frames)
{
    std::ostringstream out;
    // A new stream takes the global locale, which could bring decimal commas or digit grouping
    // into the numbers; the classic one keeps the text the same on every workstation.
    out.imbue(std::locale::classic());
    for (const auto& entry : frames) {
        const zorImage::TZorFrame& f = entry.second;
        out << QStringToAnsi(entry.first).toStdString() << ": " << f.units << ' ' << f.cx << ' ' << f.cy << ' ' << f.width
            << ' ' << f.height << ' ' << f.rotation << ' ';
    }
    return QByteArray::fromStdString(out.str());
}

// Adds to the frames passed in without clearing them, and a name met twice keeps its last frame.
// Input that ends early or does not parse stops the reading quietly; units out of range throw.
void ReadCompositeTweaks(const QByteArray& text, CItemFrames& frames)
{
    std::istringstream in(text.toStdString());
    in.imbue(std::locale::classic());
    while (true) {
        in >> std::ws;
        // Each record ends in a blank, so the end of the text is found only after skipping white
        // space.
        if (in.eof() || !in)
            return;
        std::string name;
        char c = 0;
        // The character is fetched before the length is tested, so a name of 128 characters
        // followed by its colon still passes. With 129 the loop stops on a letter, and the check
        // below ends the reading.
        while (in.get(c) && c != ':' && int(name.size()) < kTweakNameLength)
            name += c;
        if (c != ':')
            return;
        zorImage::TZorFrame frame;
        // The frame enters the map only after all six numbers were read, so a record cut short
        // leaves no half-filled entry.
        if (!(in >> frame.units >> frame.cx >> frame.cy >> frame.width >> frame.height >> frame.rotation))
            return;
        // A nameless record is dropped here, after its numbers, so that the stream already stands
        // at the next record.
        if (name.empty())
            continue;
        if (frame.units < 2 || frame.units > 4)
            throw CMyException(E_FAIL, "E_FAIL", "documentcompositesql", 1131);
        frames[AnsiToQString(QByteArray::fromStdString(name))] = frame;
    }
}

// Returns the cache's own entry, first for Static and second for Rotated. The reference must not
// be used once that entry is erased.
std::pair<CItemFrames, CItemFrames>& CTheDocumentSQL::LoadCompositeVersionTweaks(const CObjectID& composite,
                                                                                 const QString& version) const
{
    CompositeCache& cache = *m_compositeCache;
    const auto pair = std::make_pair(composite, version);
    const auto held = cache.tweaks.find(pair);
    if (held != cache.tweaks.end())
        return held->second;
    std::unique_ptr<sql::PreparedStmt> statement = Server().Prepare(kReadTweaks, 2);
    BindId(*statement, 0, composite);
    statement->BindValue(1, sql::Value(version));
    std::unique_ptr<sql::Result> rows = statement->Execute();
    std::pair<CItemFrames, CItemFrames> tweaks;
    if (rows->Next()) {
        sql::Value upright, rotated;
        rows->GetValue(0, &upright);
        rows->GetValue(1, &rotated);
        // A damaged text gives what was read before it; a failure in Static leaves Rotated empty.
        try {
            // Text that merely ends early returns normally, so Rotated is still read after it;
            // only an exception skips it.
            if (!upright.IsNull())
                ReadCompositeTweaks(DecodeStoredText(upright.ToCStringA()), tweaks.first);
            if (!rotated.IsNull())
                ReadCompositeTweaks(DecodeStoredText(rotated.ToCStringA()), tweaks.second);
        } catch (const std::exception&) {
        }
    }
    while (rows->Next()) {
    }
    // A version without a row is cached as two empty maps too, so asking again costs no query.
    return cache.tweaks[pair] = tweaks;
}

bool CTheDocumentSQL::HasCompositeVersionTweaks(const CObjectID& composite, const QString& version) const
{
    const auto& tweaks = LoadCompositeVersionTweaks(composite, version);
    return !tweaks.first.empty() || !tweaks.second.empty();
}

void CTheDocumentSQL::ApplyCompositeVersionTweaks(const CObjectID& composite, const QString& version,
                                                  zorImage::IImage* staticImage, zorImage::IImage* rotatedImage) const
{
    const auto& tweaks = LoadCompositeVersionTweaks(composite, version);
    ApplyItemFrames(staticImage, tweaks.first);
    ApplyItemFrames(rotatedImage, tweaks.second);
}

// The edited compositions' frames are stored; the design compositions are not needed here.
void CTheDocumentSQL::SetCompositeVersionTweaks(const CObjectID& composite, const QString& version, zorImage::IImage*,
                                                zorImage::IImage* staticEdited, zorImage::IImage*,
                                                zorImage::IImage* rotatedEdited)
{
    CompositeCache& cache = *m_compositeCache;
    const auto pair = std::make_pair(composite, version);
    // A null image leaves its layer's stored frames alone. The member pointer picks the half of
    // the cached pair that belongs to the statement's column.
    auto store = [&](zorImage::IImage* image, const char* text, CItemFrames std::pair<CItemFrames, CItemFrames>::*layer) {
        if (!image)
            return;
        const CItemFrames frames = ReadItemFrames(image);
        std::unique_ptr<sql::PreparedStmt> statement = Server().Prepare(text, 3);
        BindId(*statement, 0, composite);
        statement->BindValue(1, sql::Value(version));
        statement->BindValue(2, sql::Value(EncodeStoredText(WriteCompositeTweaks(frames))));
        statement->Execute();
        // Only an entry already loaded is updated. Creating one here would show the other layer as
        // empty, while a missing entry is simply read from the database at the next load.
        const auto held = cache.tweaks.find(pair);
        if (held != cache.tweaks.end())
            held->second.*layer = frames;
    };
    store(staticEdited, kWriteStatic, &std::pair<CItemFrames, CItemFrames>::first);
    store(rotatedEdited, kWriteRotated, &std::pair<CItemFrames, CItemFrames>::second);
    CompositeChangedEvent event(composite);
    RaiseEvent(event);
}

void CTheDocumentSQL::DeleteCompositeVersionTweaks(const CObjectID& composite, const QString& version)
{
    const auto& tweaks = LoadCompositeVersionTweaks(composite, version);
    // With no frames in either layer, neither the DELETE nor the change event takes place.
    if (tweaks.first.empty() && tweaks.second.empty())
        return;
    std::unique_ptr<sql::PreparedStmt> statement = Server().Prepare(kDeleteTweaks, 2);
    BindId(*statement, 0, composite);
    statement->BindValue(1, sql::Value(version));
    statement->Execute();
    // This also ends the life of the reference taken above, so it must come after its last use.
    // The next load queries the database again.
    m_compositeCache->tweaks.erase(std::make_pair(composite, version));
    CompositeChangedEvent event(composite);
    RaiseEvent(event);
}
