// Database jobs on this workstation: whether they can be used now, and what New, Open, start-up and
// a "SQL:" path on the command line or in the recent files tell the user when they cannot.
#pragma once

#include <QString>

class CTheDocument;

enum class DatabaseJobsBlock {
    // The shared connection to the job database is not open.
    NoConnection,
};

// The shared connection to the job database is open: database jobs can be made and opened.
bool DatabaseJobsAvailable();

// Why database jobs cannot be used now.
DatabaseJobsBlock WhyNoDatabaseJobs();

// With JobTypes 0 (both kinds, database preferred) job files stand in for database jobs: says so
// once a run, the first time it happens.
void NoticeJobFilesInstead(DatabaseJobsBlock why);
// The notice's text: why, that job files stand in, and the command that makes the job database.
QString JobFilesInsteadText(DatabaseJobsBlock why);
// Shows again the next time (the notice is once a run; a new run starts it afresh).
void ResetJobFilesNotice();

// Said after the options' set-up of the job database connected the program to it: the command that
// makes database jobs with the job types in force since the start, and the one after the next
// start where the options chose others (none with job files only).
QString DatabaseJobsNowText(int inForce, int chosen);

// With JobTypes 2 (database jobs only): why New and Open cannot make or open a job.
QString NoDatabaseJobsText(DatabaseJobsBlock why);
// Why the database job of path cannot be opened.
QString CannotOpenDatabaseJobText(const QString& path, DatabaseJobsBlock why);
// Why no database job can be made or opened now, and what to do about it.
QString NoConnectionText(DatabaseJobsBlock why);
// The status tip of New and Open SQL job while the job database is not connected.
QString ConnectFirstText();
// The database holds no job with the key of path.
QString DatabaseJobNotFoundText(const QString& path);
// Start-up with JobTypes 2 found no job database: why the program ends.
QString DatabaseOnlyEndsText();

// With database jobs only and no connection at the start: the offer of the job database's set-up
// before the program ends (the options that hold it cannot be reached without a job database).
QString DatabaseOnlySetUpText();

// A database that defines no subject fields for any job gives its new jobs none, and a school's
// list would have nowhere to go: the new database job then takes the default subject fields a new
// job file starts with. Nothing happens to a job that has subject fields.
void GiveDefaultSubjectFields(CTheDocument& document);
