// Installing the starter set into a profile: the starter folder joins the template folders and
// its price list becomes the default packages, once per profile, so that a later removal holds.
#pragma once

#include <QString>

namespace sql {
class Server;
}

// The shared templates folder: "Templates" in the installed data folder, or beside the program's
// folder in a build folder, where scripts/run installs the starter set.
QString StarterTemplatesFolder();

// Adds the folder to the template folders (unless listed) and, when the profile has no default
// packages, takes the folder's price list as them; done once per profile (the value
// "StarterTemplates" of "Settings" remembers the folder). False when nothing was done: no such
// folder, or the profile had it already.
bool InstallStarterContent(const QString& folder);

// The same for a job database, once per database (its setting "StarterContent" remembers the
// folder): the folder joins the database's shared template folders, and the starter offer with
// the price list's prices becomes a shared offer, the default one unless the database has one, so
// that the new job dialog offers it and a new database job sells the starter packages. False when
// nothing was done: no such folder or price list, or the database had it already.
bool InstallStarterContent(sql::Server& server, const QString& folder);
