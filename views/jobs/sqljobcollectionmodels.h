// The table models of job collections over a job database connection: the collections found by
// name, the member jobs of one collection, and the jobs that may be added to it.
#pragma once

#include "views/controls/qxitemdelegates.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace sql {
class Result;
class Server;
} // namespace sql

// Collections by name; creates, renames and deletes them.
class SqlJobCollectionModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Member {
        quint32 jobId = 0;
        qint32 year = 0;
        QString name;
        bool operator==(const Member& other) const
        {
            return jobId == other.jobId && year == other.year && name == other.name;
        }
    };
    struct Collection {
        quint32 id = 0;
        QString name;
        QList<Member> members;
    };

    explicit SqlJobCollectionModel(std::shared_ptr<sql::Server> server, QObject* parent = nullptr);
    ~SqlJobCollectionModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

    // The collection of the job, 0 when it belongs to none.
    quint32 collectionForJob(quint32 jobId) const;
    // Read afresh: 0 the name, 1 the id, 2 the member list (an id of 0 when there is none).
    QMap<int, QVariant> collectionData(quint32 collectionId) const;

public slots:
    // The collections whose names begin with the text; none for an empty text.
    void find(const QString& text);
    quint32 createCollection(const QString& name);
    bool deleteCollection(const QModelIndex& index);
    void clear();

signals:
    void loaded();

private:
    struct Row {
        quint32 id;
        QString name;
        Member member;
    };
    bool NextRow(Row& row);

    std::shared_ptr<sql::Server> m_server;
    std::unique_ptr<sql::Result> m_result;
    // A row read ahead that starts the next collection.
    std::optional<Row> m_putBack;
    QList<Collection> m_collections;
};

Q_DECLARE_METATYPE(QList<SqlJobCollectionModel::Member>)

// The ordered member jobs of one collection with their years and identity fields, edited in
// memory and written back in one transaction.
class SqlJobCollectionMemberModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct Choice {
        QString text;
        quint32 value = 0;
    };
    struct MemberJob {
        quint32 jobId = 0;
        QString year;
        QString name;
        quint32 subjectFieldId = 0;
        quint32 familyFieldId = 0;
        // By field set: 3 subject fields, 5 family fields.
        QMap<int, QList<Choice>> choices;
    };

    explicit SqlJobCollectionMemberModel(std::shared_ptr<sql::Server> server, QObject* parent = nullptr);
    ~SqlJobCollectionMemberModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

    bool canMoveUp(const QModelIndex& index) const;
    bool canMoveDown(const QModelIndex& index) const;
    quint32 collectionId() const { return m_collectionId; }
    quint32 jobId() const { return m_jobId; }
    bool isModified() const { return m_modified; }
    // The row of the job, -1 when it is no member.
    int rowOfJob(quint32 jobId) const;
    const QList<MemberJob>& members() const { return m_members; }

public slots:
    void load(uint collectionId, uint jobId);
    void loadWithJob(uint jobId);
    // Writes the list when it changed; a failure rolls back and passes on with the list kept.
    bool save();
    void addJob(int year = 0);
    bool removeJob();
    void clear();
    void moveUp(const QModelIndex& index);
    void moveDown(const QModelIndex& index);
    void addJobs(const QList<uint>& jobIds);
    void removeJobs(const QList<uint>& jobIds);

signals:
    void loaded();
    void changed();

private:
    QMap<int, QList<Choice>> loadFieldChoices(qint32 season, qint32 workspace, qint32 account, qint32 job) const;
    bool insertJob(int position, quint32 jobId, int year);
    void moveRow(int from, int to);

    std::shared_ptr<sql::Server> m_server;
    quint32 m_collectionId = 0;
    quint32 m_jobId = 0;
    bool m_modified = false;
    std::unique_ptr<sql::Result> m_result;
    QList<MemberJob> m_members;
};

// The jobs of the database that may join a collection, filtered by season, workspace, account
// and a name search, with a tick per job that survives refreshes.
class SqlJobCollectionMultipleModel : public QAbstractTableModel {
    Q_OBJECT

public:
    struct CandidateJob {
        bool seen = false;
        quint32 jobId = 0;
        qint32 year = 0;
        QString name;
        bool member = false;
    };

    explicit SqlJobCollectionMultipleModel(std::shared_ptr<sql::Server> server, QObject* parent = nullptr);
    ~SqlJobCollectionMultipleModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex& parent = QModelIndex()) override;

    // The seen and ticked jobs in list order.
    QList<uint> selectedJobIds() const;
    bool canMoveUp(const QModelIndex& index) const;
    bool canMoveDown(const QModelIndex& index) const;

public slots:
    void load(uint collectionId, uint jobId);
    void clear();
    void empty();
    void season(uint seasonId);
    void workspace(uint workspaceId);
    void account(uint accountId);
    void search(const QString& text);
    void selectAll();
    void selectNone();
    void moveUp(const QModelIndex& index);
    void moveDown(const QModelIndex& index);

signals:
    void refreshing();
    void finished();
    void changed();

private:
    void refresh();
    void removeUnseen();
    void moveRow(int from, int to);

    std::shared_ptr<sql::Server> m_server;
    quint32 m_collectionId = 0;
    quint32 m_jobId = 0;
    quint32 m_season = 0;
    quint32 m_workspace = 0;
    quint32 m_account = 0;
    QString m_search;
    int m_cursor = 0;
    std::unique_ptr<sql::Result> m_result;
    QList<CandidateJob> m_rows;
    QSet<quint32> m_ticked;
};
