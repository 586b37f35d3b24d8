// The choice of a database job for the document's New, Open and Merge commands.
#pragma once

#include "document/documenttypes.h"

#include <QString>

#include <functional>

class QWidget;

enum class DatabaseJobKind { Existing, New };

// Connects to the job database when needed and shows the job selection dialog with the title;
// path comes in as the dialog's initial name and goes out as "SQL:" + name (a new job) or the
// chosen job's path with its key. For a new job the properties (when given) receive the chosen
// "Season", "Workspace", "Account", "SubSample" and "Offer" (each only when not 0), and
// "AuxiliaryName" and "AuxiliaryPath"; a true "NoOffer" property fixes the offer. False on
// Cancel or without a connection.
bool SelectDatabaseJob(QWidget* parent, const QString& title, DatabaseJobKind kind, QString& path,
                       JobAttributes* properties);
// The choice of the job whose contents a merge takes in, with mergeParameters behind the dialog's
// Setup button; path goes out with the chosen job's key.
bool SelectDatabaseJobForMerge(QWidget* parent, const QString& title, QString& path,
                               std::function<void(QWidget*)> mergeParameters);
