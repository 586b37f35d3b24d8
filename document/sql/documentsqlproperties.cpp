// The database back end's job properties: the job dialog's properties form, written into the job's
// row one value at a time, with the auxiliary store moved, made or dropped as its settings say.
#include "document/sql/documentsql.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "document/documentevents.h"
#include "document/sql/auxiliary.h"
#include "document/sql/jobtopic.h"
#include "document/sql/ordercaches_p.h"
#include "platform/system/fileops.h"
#include "platform/system/paths.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"
#include "sql/server.h"
#include "sql/statementcache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const StringTableRegistration kDocumentsqlpropertiesStrings{{101, "Talbrix Professional"}, {1395, "File Properties"}};

// The image type of individual images, whose sizes the sub-sample sets.
constexpr int kIndividualImages = -2;

// Ids are bound whole (32 bits): a narrower binding would cut ids above 32767.
void BindId(sql::PreparedStmt& statement, int index, qint32 id)
{
    statement.BindValue(index, sql::Value(std::int32_t(id)), id != 0);
}

// The store's name becomes a file in the folder the path names: it must not name another folder.
bool IsPlainFileName(const QString& name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'))
        && !name.startsWith(QLatin1Char('.'));
}

} // namespace

void CTheDocumentSQL::SetJobAuxiliary(qint32 jobId, const QString& name)
{
    auto statement = m_statements->Prepare("UPDATE Jobs SET Auxiliary=? WHERE JobID=?", 2);
    statement->BindValue(0, sql::Value(name), !name.isEmpty());
    statement->BindValue(1, sql::Value(std::uint32_t(jobId)));
    statement->Execute();
}

bool CTheDocumentSQL::EditProperties(QWidget* parent)
{
    if (!IsOpen())
        return false;
    DatabaseJobRow& job = m_job->Row();
    DatabaseJobChoice choice;
    choice.mode = DatabaseJobChoice::Properties;
    choice.caption = LoadString(1395);
    choice.jobName = job.name;
    choice.jobId = quint32(job.jobId);
    choice.season = qint32(job.season);
    choice.workspace = qint32(job.workspace);
    choice.account = qint32(job.account);
    choice.offer = qint32(job.offer);
    choice.auxiliaryName = m_auxiliaryName;
    choice.auxiliaryPath = GetFolderPart(m_auxiliaryPath);
    if (!GetUserInterface().SelectDatabaseJob(choice, SharedServer(), parent))
        return false;

    const QString newName = choice.auxiliary ? choice.auxiliaryName : QString();
    const QString newPath = choice.auxiliary ? choice.auxiliaryPath : QString();
    // Refused before anything is written: such a name would be looked for in vain when the job opens.
    if (!newName.isEmpty() && !IsPlainFileName(newName))
        throw CMyException(E_INVALIDARG, QStringLiteral("The auxiliary file name \"%1\" is not a plain file name: it "
                                                        "must not hold a folder or begin with a dot.")
                                             .arg(newName));

    bool changed = false;
    // What could not be done to the store; told once the rest is done and announced.
    QString storeProblem;

    if (choice.jobName != job.name) {
        job.name = choice.jobName;
        auto statement = m_statements->Prepare("UPDATE Jobs SET Name=? WHERE JobID=?", 2);
        statement->BindValue(0, sql::Value(job.name));
        statement->BindValue(1, sql::Value(std::int32_t(job.jobId)));
        statement->Execute();
        const QString file = GetFileName();
        GetUserInterface().SetMainWindowCaption(file.isEmpty() ? LoadString(101)
                                                               : LoadString(101) + QStringLiteral(" - ") + file);
        changed = true;
    }

    struct Scope {
        qint32 chosen;
        quint32 DatabaseJobRow::*member;
        const char* statement;
        CodeKind kind;
    };
    const Scope scopes[] = {
        {choice.season, &DatabaseJobRow::season, "UPDATE Jobs SET SeasonID=? WHERE JobID=?", CodeKind::Season},
        {choice.workspace, &DatabaseJobRow::workspace, "UPDATE Jobs SET WorkspaceID=? WHERE JobID=?", CodeKind::Workspace},
        {choice.account, &DatabaseJobRow::account, "UPDATE Jobs SET AccountID=? WHERE JobID=?", CodeKind::Account},
        {choice.offer, &DatabaseJobRow::offer, "UPDATE Jobs SET OfferID=? WHERE JobID=?", CodeKind::Offer},
    };
    for (const Scope& scope : scopes) {
        if (scope.chosen == -1 || quint32(scope.chosen) == job.*scope.member)
            continue;
        job.*scope.member = quint32(scope.chosen);
        // The code and description asked for next are the new row's.
        m_codes[scope.kind] = CodeEntry();
        auto statement = m_statements->Prepare(scope.statement, 2);
        BindId(*statement, 0, scope.chosen);
        statement->BindValue(1, sql::Value(std::int32_t(job.jobId)));
        statement->Execute();
        changed = true;
        if (scope.kind == CodeKind::Offer) {
            m_offerChanged = true;
            // The offer and its packages are the new offer's from now on.
            m_offerCache->Clear();
        }
    }

    const quint32 subSample = choice.subSample == -1 ? 0u : quint32(choice.subSample);
    // The file the new settings name: the path given (a folder template), else the present
    // file's folder; the expansion must fill every placeholder, or the store would land in a
    // folder shared with other jobs.
    auto newFile = [&](QString* file) {
        QString folder = GetFolderPart(m_auxiliaryPath);
        if (!newPath.isEmpty()) {
            const std::pair<bool, QString> expanded = ExpandPathTemplate(newPath);
            if (!expanded.first) {
                storeProblem = QStringLiteral("The auxiliary path \"%1\" cannot be filled in for this job: the auxiliary "
                                              "file is left as it was.")
                                   .arg(newPath);
                return false;
            }
            folder = expanded.second;
        }
        *file = AddTrailingBackslash(folder) + newName + AuxiliaryFileExtension;
        return true;
    };
    // A new file store at file; a file already there goes only when the user agrees (in the dialog
    // or now), and only once the new store stands.
    auto setUpFile = [&](const QString& file) {
        if (!choice.agreedReplacement.isEmpty() && SamePath(ToLocalPath(choice.agreedReplacement), ToLocalPath(file)))
            m_agreedReplacement = file;
        m_replacedAuxiliary.clear();
        bool made = false;
        try {
            made = InitAuxiliary(newName, file, subSample);
        } catch (...) {
            if (!m_replacedAuxiliary.isEmpty()) {
                DeleteFilePath(m_replacedAuxiliaryFrom);
                QFile::rename(m_replacedAuxiliary, m_replacedAuxiliaryFrom);
            }
            m_replacedAuxiliary.clear();
            m_agreedReplacement.clear();
            throw;
        }
        m_agreedReplacement.clear();
        if (!m_replacedAuxiliary.isEmpty()) {
            if (made)
                DeleteFilePath(m_replacedAuxiliary);
            else {
                DeleteFilePath(m_replacedAuxiliaryFrom);
                QFile::rename(m_replacedAuxiliary, m_replacedAuxiliaryFrom);
            }
        }
        m_replacedAuxiliary.clear();
        if (!made)
            storeProblem = QStringLiteral("Cannot create auxiliary file: ") + file;
        return made;
    };

    const QString currentName = m_auxiliaryName;
    if (!currentName.isEmpty()) {
        if (newName.isEmpty()) {
            if (InitAuxiliary(QString(), QString(), subSample)) {
                SetJobAuxiliary(job.jobId, QString());
                job.auxiliary.clear();
                changed = true;
            } else {
                storeProblem = QStringLiteral("Cannot set up the auxiliary store on the server.");
            }
        } else if (newName != currentName || !newPath.isEmpty()) {
            QString file;
            if (!newFile(&file)) {
                // Told below; nothing moves.
            } else if (!m_auxiliaryPath.isEmpty()) {
                // This file system tells names apart by case: only the very same path is no move.
                if (!SamePath(ToLocalPath(file), ToLocalPath(m_auxiliaryPath), Qt::CaseSensitive)) {
                    const QString to = ToLocalPath(file);
                    if (QFileInfo::exists(to)) {
                        storeProblem = QStringLiteral("Cannot move auxiliary file: %1 exists already.").arg(file);
                    } else if (!QDir().mkpath(QFileInfo(to).absolutePath())
                               || !QFile::rename(ToLocalPath(m_auxiliaryPath), to)) {
                        storeProblem = QStringLiteral("Cannot move auxiliary file %1 to %2.").arg(m_auxiliaryPath, file);
                    } else {
                        m_auxiliaryPath = file;
                        if (newName != currentName) {
                            m_auxiliaryName = newName;
                            job.auxiliary = newName;
                            SetJobAuxiliary(job.jobId, newName);
                            changed = true;
                        }
                        m_auxiliaryMoved = true;
                    }
                }
            } else if (setUpFile(file)) {
                SetJobAuxiliary(job.jobId, newName);
                job.auxiliary = newName;
                changed = true;
            }
        }
    } else if (!newName.isEmpty() && !newPath.isEmpty()) {
        QString file;
        if (newFile(&file) && setUpFile(file)) {
            SetJobAuxiliary(job.jobId, newName);
            job.auxiliary = newName;
            changed = true;
        }
    }

    if (UsesAuxiliary() && choice.subSample != -1) {
        if (std::unique_ptr<Auxiliary> store = CreateAuxiliary(true, false)) {
            SetTypeImageSizes(*store, kIndividualImages, quint32(choice.subSample));
            changed = true;
        }
    }

    if (changed) {
        PropertiesChangeEvent event;
        RaiseEvent(event);
    }
    if (!storeProblem.isEmpty())
        throw CMyException(0x8004020E, storeProblem);
    return true;
}
