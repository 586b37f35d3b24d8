// The database back end's job topic: which job row is open, by its id and key.
#pragma once

#include "document/sql/sqltopic.h"

#include <QString>
#include <QVariant>

class CJobTopic final : public CSqlTopic {
public:
    static constexpr const char* kTopic = "job";
    static const std::vector<sql::NamedStatement>& Statements();

    using CSqlTopic::CSqlTopic;

    const char* Topic() const override { return kTopic; }
    // Takes the job row of the id; throws CMyException STG_E_FILENOTFOUND when there is none.
    void Load(qint64 jobId) override;
    void Clear() override;

    bool IsOpen() const { return m_jobId.isValid(); }
    // The open job's row id; invalid while no job is open.
    const QVariant& JobId() const { return m_jobId; }
    // The open job's key; empty while no job is open.
    const QString& JobKey() const { return m_jobKey; }

private:
    QVariant m_jobId;
    QString m_jobKey;
};
