// Choosing a database job through the job selection dialog.
#include "document/sql/databasejobselect.h"

#include "document/sql/databasepath.h"
#include "platform/ui/userinterface.h"
#include "sql/connection.h"

namespace {

// The dialog's initial name: the job name of a database path, else the text itself.
QString InitialName(const QString& path)
{
    // A plain path is already a usable name; "SQL:Survey:1A2B3C4D" gives "Survey", with the key
    // parsed but dropped because the dialog takes only a name.
    if (!IsDatabasePath(path))
        return path;
    QString name, key;
    ParseDatabasePath(path, &name, &key);
    return name;
}

} // namespace

bool SelectDatabaseJob(QWidget* parent, const QString& title, DatabaseJobKind kind, QString& path, JobAttributes* properties)
{
    // The connection comes first because the dialog is handed the database server; on this and the
    // Cancel return, path and properties are left as they came in.
    if (!sql::ConnectDatabase(parent))
        return false;
    DatabaseJobChoice choice;
    choice.mode = kind == DatabaseJobKind::New ? DatabaseJobChoice::NewJob : DatabaseJobChoice::OpenJob;
    choice.caption = title;
    choice.jobName = InitialName(path);
    // Without properties there is nothing to fix the offer, so a null pointer counts as false.
    choice.offerFixed = properties && properties->value(QStringLiteral("NoOffer")).toBool();
    if (!GetUserInterface().SelectDatabaseJob(choice, sql::GetDatabaseServer(), parent))
        return false;
    // An existing job returns here, so properties are written for a new job only.
    if (kind == DatabaseJobKind::Existing) {
        path = MakeDatabasePath(choice.jobName, choice.jobKey);
        return true;
    }
    // The path of a new job carries no key, so ParseDatabasePath leaves its key output untouched.
    path = DatabasePathPrefix + choice.jobName;
    if (properties) {
        const std::pair<const char*, qint32> ids[] = {{"Season", choice.season},
                                                      {"Workspace", choice.workspace},
                                                      {"Account", choice.account},
                                                      {"SubSample", choice.subSample},
                                                      {"Offer", choice.offer}};
        // A choice of 0 inserts nothing, so an entry the caller already had under that name stays.
        for (const auto& id : ids)
            if (id.second != 0)
                properties->insert(QString::fromLatin1(id.first), id.second);
        // Both texts are inserted even without an auxiliary, so that empty ones replace whatever
        // the caller had.
        properties->insert(QStringLiteral("AuxiliaryName"), choice.auxiliary ? choice.auxiliaryName : QString());
        properties->insert(QStringLiteral("AuxiliaryPath"), choice.auxiliary ? choice.auxiliaryPath : QString());
    }
    return true;
}

bool SelectDatabaseJobForMerge(QWidget* parent, const QString& title, QString& path,
                               std::function<void(QWidget*)> mergeParameters)
{
    if (!sql::ConnectDatabase(parent))
        return false;
    DatabaseJobChoice choice;
    choice.mode = DatabaseJobChoice::OpenJob;
    choice.caption = title;
    choice.jobName = InitialName(path);
    choice.setup = std::move(mergeParameters);
    choice.setupLabel = QStringLiteral("Press to set merge parameters");
    if (!GetUserInterface().SelectDatabaseJob(choice, sql::GetDatabaseServer(), parent))
        return false;
    // Only an accepted dialog reaches this line; until then path keeps the caller's text.
    path = MakeDatabasePath(choice.jobName, choice.jobKey);
    return true;
}
