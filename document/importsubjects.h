// New subjects and families of a subject import made together: a database job writes a round of them (records,
// details rows, home folders and family links) in a few multi-row statements.
#pragma once

#include "model/detailsvalues.h"
#include "model/objectid.h"

#include <vector>

class CTheDocument;

struct ImportedSubject {
    CObjectID home;
    // Each value already of its field's type, as CreateSubject takes them.
    CDetailsValues values;
    // The family the subject joins (empty: none).
    CObjectID family;
};

// How many new subjects (and families) a database job takes in one round of multi-row writes:
// 2,000 (a round of 500 cost a tenth more of the server's time a row). Tests that need many
// rounds of few rows set another count; 0 gives the default back.
int ImportRoundSize();
void SetImportRoundSizeForTests(int rows);

// Whether the document takes an import's new subjects in rounds (a database job that writes in
// rounds); otherwise the import makes them one by one.
bool ImportsSubjectsInRounds(CTheDocument& document);
// Makes the subjects and their family links, in the open transaction, with the rows and events
// CreateSubject and AddFamilyMember leave for each, in their order; the ids in the order of the
// subjects. A database job's caches keep the new subjects' records and links only when
// subjectsAskedAfter says the caller reads them next (else each is read when first asked).
std::vector<CObjectID> CreateImportedSubjects(CTheDocument& document, const std::vector<ImportedSubject>& subjects,
                                              bool subjectsAskedAfter = true);

struct ImportedFamily {
    QString name;
    CObjectID home;
};

// Makes the families (no details, key or set) as CreateFamily does, in the open transaction, with
// its rows and events for each, in their order; the ids in the order of the families. A database
// job's caches keep each new family's record, and read its links when first asked.
std::vector<CObjectID> CreateImportedFamilies(CTheDocument& document, const std::vector<ImportedFamily>& families);
// The families' records given back once the import has finished their rows (a database job that
// writes in rounds: each is read again from its rows when next asked; a job file holds its records).
void ForgetImportedFamilies(CTheDocument& document, const std::vector<CObjectID>& families);
