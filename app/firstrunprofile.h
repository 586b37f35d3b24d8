// The profile a first run starts from: only when the user has no settings yet, the preferred
// job types and, for trying database jobs, the connection of a private server.
#pragma once

#include <QString>

// Whether the user already has the program's settings.
bool ProfileExists();

struct FirstRunDatabase {
    QString host; // "host:port"
    QString userName;
    QString password;
};

// Writes the options with jobTypes (and the database connection, when given) into a new profile;
// false, and nothing written, when a profile exists already.
bool SeedNewProfile(int jobTypes, const FirstRunDatabase* database);

// A profile that prefers database jobs (JobTypes 0 or 2) with no database server set up, or the
// private server a new profile was seeded with, is switched to job files preferred (1), so asking
// for job files holds also after an earlier run saved its choice; one that keeps job files already
// (1 or 3), or names a server of its own (the options' connection), is left alone. False when
// nothing was changed.
bool PreferJobFiles();

// --new-profile=kind: "database" seeds a new profile with database jobs on the environment's
// private server (DatabaseFromEnvironment); "files" seeds one with job files, or switches an
// existing one as PreferJobFiles does.
void TakeNewProfileOption(const QString& kind);

// Whether the profile keeps an answer to what this workstation keeps its jobs in (JobTypes):
// a first start has none and asks.
bool JobTypesChosen();
// Keeps the answer at once, so a run that ends without its exit still asks no more.
void KeepJobTypes(int jobTypes);

// The private test server's connection from ORVANTA_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD;
// false when they are not set.
bool DatabaseFromEnvironment(FirstRunDatabase* database);
