/*
 * Decides from folded texts alone whether merge rows are new, giving false whenever it cannot
 * tell, so that false means "ask the server", not "duplicate found".
 */
#include "document/mergecandidates.h"

bool AllMergeCandidatesNew(const QSet<QString>& written, const std::vector<CTheDocumentSQL::RowCandidate>& candidates)
{
    QSet<QString> made;
    made.reserve(int(candidates.size()) * 2);
    QString folded;
    const auto meets = [&](const QString& text) {
        // A text that does not fold counts as met; an empty one never does.
        return !text.isEmpty() && (!CTheDocumentSQL::FoldedKeyText(text, &folded) || made.contains(folded) || written.contains(folded));
    };
    for (const CTheDocumentSQL::RowCandidate& c : candidates) {
        if (meets(QString::fromUtf8(c.gid)) || meets(c.key))
            return false;
        // Entered after the candidate's own test, so it is compared with earlier candidates only.
        if (!EnterFoldedRowTexts(made, {QString::fromUtf8(c.newGid), c.newKey}))
            return false;
    }
    return true;
}

bool EnterFoldedRowTexts(QSet<QString>& written, std::initializer_list<QString> texts)
{
    QString folded;
    for (const QString& text : texts) {
        if (text.isEmpty())
            continue;
        if (!CTheDocumentSQL::FoldedKeyText(text, &folded))
            return false;
        written.insert(folded);
    }
    return true;
}
