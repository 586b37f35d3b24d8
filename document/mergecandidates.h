// The rounds' own answer to whether a merge's row candidates are all new, from the folded GIDs and
// keys of the rows they wrote, so that a round can skip the server's lookups.
#pragma once

#include "document/sql/documentsql.h"

#include <QSet>
#include <QString>

#include <initializer_list>
#include <vector>

// Whether no candidate's GID or key meets a written text or an earlier candidate's new GID or key
// (all folded); false where a text is not one that folds here (the server's lookups answer then).
bool AllMergeCandidatesNew(const QSet<QString>& written, const std::vector<CTheDocumentSQL::RowCandidate>& candidates);

// Adds the folded texts (empty ones passed over) to written; false, having stopped, at the first
// that does not fold here, after which written no longer tells every row.
bool EnterFoldedRowTexts(QSet<QString>& written, std::initializer_list<QString> texts);
