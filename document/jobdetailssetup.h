// The details setup of a job: the field lists of its five sets, the "as tags" records of four
// kinds and the chosen identity fields.
#pragma once

#include "model/detailsfields.h"
#include "model/detailstags.h"

#include <QString>

struct CDetailsSetup {
    CDetailsFields fileFields;
    CDetailsFields folderFields;
    CDetailsFields itemFields;
    CDetailsFields familyFields;
    CDetailsFields imageFields;
    CDetailsTags folderTags;
    CDetailsTags itemTags;
    CDetailsTags familyTags;
    CDetailsTags imageTags;
    // Ids of the identity fields of subjects, families and folders; empty when none is chosen.
    QString subjectIdentityField;
    QString familyIdentityField;
    QString folderIdentityField;

    // The field list of a set number (1 job, 2 folders, 3 subjects, 4 images, 5 families).
    const CDetailsFields& FieldsOfSet(int set) const;
};
