// The database back end's job topic: the open job's row, its scope and flags and its settings.
#pragma once

#include "document/sql/sqltopic.h"
#include "sql/value.h"

#include <QString>
#include <QVariant>

// What the back end knows of the open job from its Jobs row and job settings.
struct DatabaseJobRow {
    qint32 jobId = 0;
    QString key;
    QString name;
    // 0 = none (NULL in the row).
    quint32 season = 0;
    quint32 workspace = 0;
    quint32 account = 0;
    quint32 offer = 0;
    // The auxiliary file's name without extension; empty for the shared store.
    QString auxiliary;
    bool prePaid = true;
    bool primaryImageFirst = false;
    bool monitorMismatched = false;
    // The server's time when the job was opened or created.
    sql::Value openedAt;
    qint32 schemaVersion = 0;
};

// The statements of the job's lifecycle and of the job-level answers, registered with the topic's.
const std::vector<sql::NamedStatement>& JobLifecycleStatements();
const std::vector<sql::NamedStatement>& JobSlotStatements();
// The scanned-key lookups and the change poll; the colour profiles of the job's image types.
const std::vector<sql::NamedStatement>& JobEventStatements();
const std::vector<sql::NamedStatement>& ColorProfileStatements();

class CJobTopic final : public CSqlTopic {
public:
    static constexpr const char* kTopic = "job";
    static const std::vector<sql::NamedStatement>& Statements();

    using CSqlTopic::CSqlTopic;

    const char* Topic() const override { return kTopic; }
    // Takes the job row of the id; throws CMyException STG_E_FILENOTFOUND when there is none.
    void Load(qint64 jobId) override;
    void Clear() override;
    // The row of the id into row; false when there is none. monitorDefault: the program's
    // default when the job has no "MonitorMismatched" setting.
    bool Read(qint32 jobId, bool monitorDefault, DatabaseJobRow* row) const;
    // Takes a row made by the job's creation.
    void Take(const DatabaseJobRow& row);

    bool IsOpen() const { return m_jobId.isValid(); }
    // The open job's row id; invalid while no job is open.
    const QVariant& JobId() const { return m_jobId; }
    // The open job's key; empty while no job is open.
    const QString& JobKey() const { return m_row.key; }
    const DatabaseJobRow& Row() const { return m_row; }
    DatabaseJobRow& Row() { return m_row; }

private:
    QVariant m_jobId;
    DatabaseJobRow m_row;
};
