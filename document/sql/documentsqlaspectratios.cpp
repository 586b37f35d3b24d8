// The database back end's aspect-ratio settings per image type: the frames of the job's scope and
// of every wider one, the job's image trim and head guide, read once per type and written at the
// job's own scope.
#include "document/sql/documentsql.h"

#include "document/jobfileevents.h"
#include "document/sql/jobtopic.h"
#include "document/scopefilter.h"
#include "sql/server.h"
#include "sql/statementcache.h"
#include "sql/statements.h"

#include <cmath>

namespace {

// The number closing each entry is its count of parameters, with a list such as (?:10) counting as
// ten; BindValue indexes start at 0 and follow the column order, so a column added to the text
// shifts the indexes in the code that binds it. The three writing statements change just the value
// columns on a duplicate key and leave the identifying ones alone.
const sql::StatementRegistration kRatioStatements{
    {"aspectratios", "Trim", "SELECT IsOn,X,Y FROM ImageTrims WHERE JobID=? AND ImageType=?", 2},
    {"aspectratios", "Guides", "SELECT IsOn,X,Y,Top,Bottom,Center FROM HeadGuides WHERE JobID=? AND ImageType=?", 2},
    {"aspectratios", "SetRatio",
     "INSERT INTO AspectRatios (SeasonID,WorkspaceID,JobID,ImageType,Sequence,Description,X,Y,Color,IsOn) VALUES (?:10) ON "
     "DUPLICATE KEY UPDATE Description=VALUES(Description),X=VALUES(X),Y=VALUES(Y),Color=VALUES(Color),IsOn=VALUES(IsOn)",
     10},
    {"aspectratios", "SetTrim",
     "INSERT INTO ImageTrims (JobID,ImageType,IsOn,X,Y) VALUES(?:5) ON DUPLICATE KEY UPDATE IsOn=VALUES(IsOn),X=VALUES(X),"
     "Y=VALUES(Y)",
     5},
    {"aspectratios", "SetGuides",
     "INSERT INTO HeadGuides (JobID,ImageType,IsOn,X,Y,Top,Bottom,Center) VALUES(?:8) ON DUPLICATE KEY UPDATE "
     "IsOn=VALUES(IsOn),X=VALUES(X),Y=VALUES(Y),Top=VALUES(Top),Bottom=VALUES(Bottom),Center=VALUES(Center)",
     8},
};

// The name must match one registered above under "aspectratios".
std::shared_ptr<sql::PreparedStmt> Statement(const CTheDocumentSQL& backEnd, const char* name)
{
    return backEnd.Statements().Prepare(sql::FindStatement("aspectratios", name));
}

// 0x00RRGGBB in the table, red in the lowest byte in memory; the exchange goes both ways.
std::uint32_t ExchangeRedBlue(std::uint32_t colour)
{
    // 0x00112233 becomes 0x00332211: green and the top byte stay, the outer two colour bytes trade
    // places. Applied twice it gives the first value back, which is why loading and saving can
    // share it.
    return (colour & 0xFF00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

// A guide fraction as the whole percent the table keeps.
std::int32_t Percent(float fraction)
{
    // Adding a half before the floor rounds to the nearest percent. The float 0.29 times 100 is
    // slightly below 29, so plain truncation would store 28.
    return std::int32_t(std::floor(double(fraction) * 100.0 + 0.5));
}

} // namespace

// The reference points into the cache, so a later SetAspectRatios for the same type changes what
// the caller sees through it. Code that wants to edit takes a copy first, as EditAspectRatios
// does.
const AspectRatios& CTheDocumentSQL::GetAspectRatioSettings(int imageType) const
{
    const auto held = m_aspectRatios.find(imageType);
    if (held != m_aspectRatios.end())
        return held->second;
    const DatabaseJobRow& job = m_job->Row();
    AspectRatios settings;
    {
        // MySQL sorts NULL first in ascending order, so where season and workspace are equal,
        // entries without a job come before the job's own; Sequence then keeps the saved order
        // within a scope. The scope's values are already part of the text, which leaves the image
        // type as the one parameter.
        const QByteArray text = "SELECT JobID,Description,X,Y,Color,IsOn FROM AspectRatios WHERE ("
            + BuildScopeFilter(qint32(job.season), qint32(job.workspace), qint32(job.account), job.jobId)
            + ") AND ImageType=? ORDER BY SeasonID,WorkspaceID,JobID,Sequence";
        auto s = Statements().Prepare(text, 1);
        s->BindValue(0, sql::Value(std::int32_t(imageType)));
        std::unique_ptr<sql::Result> rows = s->Execute();
        AspectRatioList list;
        while (rows->Next()) {
            sql::Value v[6];
            for (int i = 0; i < 6; ++i)
                rows->GetValue(i, &v[i]);
            // A row without a JobID belongs to a wider scope, and the flag passed here is true for
            // it. Saving relies on this distinction to leave such entries out.
            AspectRatio ratio(v[0].IsNull());
            ratio.description = v[1].ToQString();
            ratio.width = v[2].ToInt();
            ratio.height = v[3].ToInt();
            // Going through 64 bits lets an unsigned colour with its top bit set arrive whole
            // before it is narrowed to 32.
            ratio.color = ExchangeRedBlue(std::uint32_t(v[4].ToInt64()));
            ratio.on = v[5].ToInt() != 0;
            list.append(ratio);
        }
        settings.SetList(list);
    }
    {
        // Trim and guides belong to the job alone, with no wider scope to fall back on. Where no
        // row exists, the defaults that AspectRatios was constructed with stay.
        auto s = Statement(*this, "Trim");
        s->BindValue(0, sql::Value(std::uint32_t(job.jobId)));
        s->BindValue(1, sql::Value(std::int32_t(imageType)));
        std::unique_ptr<sql::Result> rows = s->Execute();
        if (rows->Next()) {
            sql::Value on, x, y;
            rows->GetValue(0, &on);
            rows->GetValue(1, &x);
            rows->GetValue(2, &y);
            settings.trim.IsOn = on.ToInt() != 0;
            settings.trim.X = x.ToInt();
            settings.trim.Y = y.ToInt();
        }
        // Just the first row counts; the rest of the result is read off before the statement is
        // let go.
        while (rows->Next()) {
        }
    }
    {
        auto s = Statement(*this, "Guides");
        s->BindValue(0, sql::Value(std::uint32_t(job.jobId)));
        s->BindValue(1, sql::Value(std::int32_t(imageType)));
        std::unique_ptr<sql::Result> rows = s->Execute();
        if (rows->Next()) {
            sql::Value v[6];
            for (int i = 0; i < 6; ++i)
                rows->GetValue(i, &v[i]);
            HeadGuide& guide = settings.headGuide;
            guide.IsOn = v[0].ToInt() != 0;
            guide.X = v[1].ToInt();
            guide.Y = v[2].ToInt();
            // The table holds whole percents and memory holds fractions: 45 becomes 0.45. Percent
            // is the way back.
            guide.Top = float(v[3].ToDouble() / 100.0);
            guide.Bottom = float(v[4].ToDouble() / 100.0);
            guide.Center = float(v[5].ToDouble() / 100.0);
        }
        while (rows->Next()) {
        }
    }
    // The entry is made after all three queries have succeeded. If one throws, nothing half filled
    // is cached and the next call reads again.
    return m_aspectRatios[imageType] = settings;
}

void CTheDocumentSQL::SaveAspectRatioSettings(int imageType, const AspectRatios& settings)
{
    const DatabaseJobRow& job = m_job->Row();
    // Entries, removal of leftovers, trim and guides form one unit, so a failure part way does not
    // leave a new list beside an old trim.
    sql::RunTransaction(Server(), [&] {
        auto set = Statement(*this, "SetRatio");
        // Parameters 0 to 3 are the same for every entry and are bound once; the loop rebinds 4 to
        // 9 and counts on these keeping their values between executions.
        set->BindValue(0, sql::Value(), false);
        set->BindValue(1, sql::Value(), false);
        set->BindValue(2, sql::Value(std::uint32_t(job.jobId)));
        set->BindValue(3, sql::Value(std::int32_t(imageType)));
        std::int16_t written = 0;
        // Entries of wider scopes are theirs to keep.
        for (const AspectRatio& ratio : settings.List()) {
            if (ratio.readOnly)
                continue;
            // The count rises after the read-only check, so the job's own entries are numbered
            // from 1 without gaps. With one wider entry followed by two of the job's, the two get
            // 1 and 2.
            set->BindValue(4, sql::Value(std::int16_t(++written)));
            set->BindValue(5, sql::Value(ratio.description));
            set->BindValue(6, sql::Value(std::int32_t(ratio.width)));
            set->BindValue(7, sql::Value(std::int32_t(ratio.height)));
            set->BindValue(8, sql::Value(std::uint32_t(ExchangeRedBlue(ratio.color))));
            set->BindValue(9, sql::Value(std::int16_t(ratio.on ? 1 : 0)));
            set->Execute();
        }
        // The job's own scope: no season, workspace or account.
        auto trim = Statements().Prepare("DELETE FROM AspectRatios WHERE (" + BuildScopeMatch(0, 0, 0, job.jobId)
                                             + ") AND ImageType=? AND Sequence > ?",
                                         3);
        // Unlike the filter used for reading, this scope text leaves a placeholder for the job,
        // hence three parameters with the job first.
        trim->BindValue(0, sql::Value(std::uint32_t(job.jobId)));
        trim->BindValue(1, sql::Value(std::int32_t(imageType)));
        // Removes what a longer earlier list left behind: after four entries are cut to two,
        // sequences 3 and 4 go. With nothing written the bound is 0, and all of the job's entries
        // for this type are deleted.
        trim->BindValue(2, sql::Value(written));
        trim->Execute();
        auto trims = Statement(*this, "SetTrim");
        trims->BindValue(0, sql::Value(std::uint32_t(job.jobId)));
        trims->BindValue(1, sql::Value(std::int32_t(imageType)));
        trims->BindValue(2, sql::Value(std::int16_t(settings.trim.IsOn ? 1 : 0)));
        trims->BindValue(3, sql::Value(std::int16_t(settings.trim.X)));
        trims->BindValue(4, sql::Value(std::int16_t(settings.trim.Y)));
        trims->Execute();
        // This return leaves the lambda, not the transaction's work: the entries and the trim are
        // still kept, and just the guides are skipped for this type.
        if (imageType == -1)
            return;
        const HeadGuide& guide = settings.headGuide;
        auto guides = Statement(*this, "SetGuides");
        guides->BindValue(0, sql::Value(std::uint32_t(job.jobId)));
        guides->BindValue(1, sql::Value(std::int32_t(imageType)));
        guides->BindValue(2, sql::Value(std::int16_t(guide.IsOn ? 1 : 0)));
        guides->BindValue(3, sql::Value(std::int32_t(guide.X)));
        guides->BindValue(4, sql::Value(std::int32_t(guide.Y)));
        // Fractions finer than a percent are rounded away: 0.125 is stored as 13 and reads back as
        // 0.13.
        guides->BindValue(5, sql::Value(Percent(guide.Top)));
        guides->BindValue(6, sql::Value(Percent(guide.Bottom)));
        guides->BindValue(7, sql::Value(Percent(guide.Center)));
        guides->Execute();
    });
}

void CTheDocumentSQL::GetAspectRatios(int imageType, AspectRatios& ratios) const
{
    // Copies the cached settings, so the caller may change its own without touching the cache.
    ratios = GetAspectRatioSettings(imageType);
}

// A failed save is not kept: the cache keeps what the tables hold.
void CTheDocumentSQL::SetAspectRatios(int imageType, const AspectRatios& ratios)
{
    SaveAspectRatioSettings(imageType, ratios);
    // This may create the entry if the type was not read before. The list, trim and guide are all
    // set below, so a new entry is complete.
    AspectRatios& held = m_aspectRatios[imageType];
    if (!held.SharesListWith(ratios))
        held.SetList(ratios.List());
    held.trim = ratios.trim;
    held.headGuide = ratios.headGuide;
    // Raised once the cache is up to date, so a listener that asks for the ratios again gets the
    // new ones.
    AspectRatiosChangeEvent event;
    RaiseEvent(event);
}

bool CTheDocumentSQL::EditAspectRatios(QWidget* parent)
{
    // The dialog edits a copy: Cancel leaves the settings as they were.
    AspectRatios ratios = GetAspectRatioSettings(ImageTypeIndividual);
    // Cancel ends here, with no save and no event. An exception from the save below passes on to
    // the caller.
    if (!RunAspectRatiosDialog(ratios, parent))
        return false;
    SetAspectRatios(ImageTypeIndividual, ratios);
    return true;
}
