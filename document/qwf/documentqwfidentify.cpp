// Identifying in a job file: the subjects whose names, identifier and folder begin with the
// identify data's criteria, in the order of their descriptions.
#include "document/qwf/documentqwf.h"

#include "document/detailscompare.h"
#include "document/fieldtexts.h"
#include "document/identify.h"

#include <algorithm>
#include <vector>

namespace {

// Hands out a finished search result one entry at a time. CreateIdentifyIterator scans the
// subjects once, filters and sorts them, and moves the matches in here, so later changes to the
// subjects do not show in a running iteration. The position starts before the first entry: Next
// must have returned true before the id or description is read, otherwise at() throws.
class SubjectCandidates final : public IdentifyIterator {
public:
    using Candidate = std::pair<QString, CObjectID>;

    SubjectCandidates(std::int32_t type, std::vector<Candidate> candidates) : m_type(type), m_candidates(std::move(candidates)) {}

    // With two candidates the position becomes 0 and 1 with true, then 2 with false.
    bool Next() override { return ++m_position < int(m_candidates.size()); }
    CTypedObjectID GetObjectID() const override { return CTypedObjectID(m_type, m_candidates.at(std::size_t(m_position)).second); }
    QString GetDescription() const override { return m_candidates.at(std::size_t(m_position)).first; }

private:
    std::int32_t m_type;
    std::vector<Candidate> m_candidates;
    int m_position = -1;
};

// The value begins with the criterion, compared without case by the user's locale.
bool BeginsWith(const QString& value, const QString& criterion)
{
    // Cuts the value to the criterion's length first: for "an", "Anders" is compared as "An".
    return CollateNoCase(value.left(criterion.size()), criterion) == 0;
}

} // namespace

IdentifyIteratorPtr CTheDocumentQWF::CreateIdentifyIterator(const IdentifyObject& data)
{
    // Two kinds of nothing: null for families, folders and subjects without criteria, but a valid,
    // empty iterator for other types. Callers have to handle both.
    if (data.GetType() == OT_FAMILY || data.GetType() == OT_FOLDER)
        return nullptr;
    const auto* subject = dynamic_cast<const IdentifySubject*>(&data);
    if (data.GetType() != OT_SUBJECT || !subject)
        return std::make_shared<SubjectCandidates>(OT_NONE, std::vector<SubjectCandidates::Candidate>());
    if (!subject->HasData())
        return nullptr;

    const CDetailsFields& fields = GetDetailFields().itemFields;
    const bool hasIdField = !FindIdField(fields).IsEmpty();
    std::vector<SubjectCandidates::Candidate> candidates;
    for (const CObjectID& key : GetSubjects()) {
        const QString last = GetSubjectLastName(key);
        const QString first = GetSubjectFirstName(key);
        const QString identifier = hasIdField ? GetIdValue(fields, GetSubjectDetails(key)) : QString();
        const CObjectID home = GetSubjectHomeFolder(key);
        const QString folder = home.IsEmpty() ? QString() : GetFolderName(home);
        // Empty criteria are skipped and the others must all match. Without an identifier field in
        // the job, a criterion on the identifier rejects every subject.
        if ((!subject->LastName().isEmpty() && !BeginsWith(last, subject->LastName())) ||
            (!subject->FirstName().isEmpty() && !BeginsWith(first, subject->FirstName())) ||
            (!subject->Identifier().isEmpty() && (!hasIdField || !BeginsWith(identifier, subject->Identifier()))) ||
            (!subject->Folder().isEmpty() && !BeginsWith(folder, subject->Folder())))
            continue;
        // The single arg call fills all four places at once, so a "%1" inside a name is not
        // replaced. A result reads "Smith, Ann (17) [Class A]".
        candidates.emplace_back(QStringLiteral("%1, %2 (%3) [%4]").arg(last, first, identifier, folder), key);
    }
    std::sort(candidates.begin(), candidates.end(), [](const auto& a, const auto& b) {
        // Case-sensitive order puts "Z" before "a"; equal descriptions are ordered by id, which
        // keeps the result repeatable.
        const int c = QString::compare(a.first, b.first, Qt::CaseSensitive);
        return c != 0 ? c < 0 : a.second < b.second;
    });
    return std::make_shared<SubjectCandidates>(OT_SUBJECT, std::move(candidates));
}
