// The program's default details setup that new job files start from, kept in the profile section
// "General\Details", and the details-fields dialog the document opens through a runner.
#pragma once

#include "document/jobdetailssetup.h"

#include <QString>

class QWidget;

// The profile section of the default setup.
QString DefaultDetailsSection();

// The binary value as a field list or tag record; false (target untouched) when it is absent,
// empty or unreadable.
bool ReadFieldsFromProfile(const QString& section, const QString& entry, CDetailsFields& fields);
bool ReadTagsFromProfile(const QString& section, const QString& entry, CDetailsTags& tags);
// Stores the record as the binary value; false (and the stored value kept) when it failed.
bool WriteFieldsToProfile(const QString& section, const QString& entry, const CDetailsFields& fields);
bool WriteTagsToProfile(const QString& section, const QString& entry, const CDetailsTags& tags);

// Reads the seven values into setup; without a readable "Items" value the subjects get the
// seven default fields with new ids. A value that cannot be read leaves its member alone.
void LoadDefaultDetailsSetup(CDetailsSetup& setup);
// Writes the seven values; false when any write failed. Families are never kept.
bool SaveDefaultDetailsSetup(const CDetailsSetup& setup);

// The default setup, loaded on first use; a load that fails gives the empty setup and is tried
// again on the next call.
CDetailsSetup GetDefaultDetailsSetup();
// Takes setup (without families) as the default and saves it; false when the save failed.
bool SetDefaultDetailsSetup(const CDetailsSetup& setup);
// The setup a new job of the type starts from: 1 a database job (read from the database once per
// run), any other a job file.
CDetailsSetup GetDefaultDetailsSetup(int jobType);
// Lets the user edit the job files' default setup; true when it was confirmed.
bool EditDefaultDetailsSetup(QWidget* parent);
// Forgets the loaded default so that the next GetDefaultDetailsSetup reads the profile again.
void ResetDefaultDetailsSetup();

// Shows the details-fields dialog on setup; true when the user pressed OK (setup then holds the
// edit). The dialog lives above the document and is installed at start-up; with none installed
// nothing is shown and the answer is false.
using DetailsFieldsDialogRunner = bool (*)(CDetailsSetup& setup, QWidget* parent);
void SetDetailsFieldsDialogRunner(DetailsFieldsDialogRunner runner);
bool RunDetailsFieldsDialog(CDetailsSetup& setup, QWidget* parent);
