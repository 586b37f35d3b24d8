// The job collection models: collections, their members, and the jobs that may join them.
#include "views/jobs/sqljobcollectionmodels.h"

#include "document/scopefilter.h"
#include "sql/server.h"

#include <QFont>

namespace {

sql::Value Column(sql::Result& row, int column)
{
    sql::Value value;
    row.GetValue(column, &value);
    return value;
}

quint32 Unsigned(sql::Result& row, int column)
{
    return quint32(Column(row, column).ToInt64());
}

// The year of a member as stored; empty and non-numeric texts count as 0.
qint32 YearNumber(const sql::Value& value)
{
    return value.IsNull() ? 0 : value.ToQString().toInt();
}

} // namespace

// Collections.

SqlJobCollectionModel::SqlJobCollectionModel(std::shared_ptr<sql::Server> server, QObject* parent)
    : QAbstractTableModel(parent), m_server(std::move(server))
{
    qRegisterMetaType<QList<SqlJobCollectionModel::Member>>("QList<SqlJobCollectionModel::Member>");
}

SqlJobCollectionModel::~SqlJobCollectionModel() = default;

int SqlJobCollectionModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_collections.size();
}

int SqlJobCollectionModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant SqlJobCollectionModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_collections.size())
        return QVariant();
    const Collection& c = m_collections[index.row()];
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return c.name;
        break;
    case 1:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return c.id;
        break;
    case 2:
        if (role == Qt::EditRole)
            return QVariant::fromValue(c.members);
        break;
    }
    return QVariant();
}

QVariant SqlJobCollectionModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
        return QStringList{QStringLiteral("Name"), QStringLiteral("ID"), QStringLiteral("Member IDs")}[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SqlJobCollectionModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SqlJobCollectionModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.column() != 0 || role != Qt::EditRole || index.row() >= m_collections.size())
        return false;
    Collection& c = m_collections[index.row()];
    auto statement = m_server->Prepare("UPDATE JobCollections SET Name=? WHERE JobCollectionID=?", 2);
    statement->BindValue(0, sql::Value(value.toString()));
    statement->BindValue(1, sql::Value(std::uint32_t(c.id)));
    statement->Execute();
    c.name = value.toString();
    emit dataChanged(index, index);
    return true;
}

bool SqlJobCollectionModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_result != nullptr;
}

bool SqlJobCollectionModel::NextRow(Row& row)
{
    if (m_putBack) {
        row = *m_putBack;
        m_putBack.reset();
        return true;
    }
    if (!m_result->Next())
        return false;
    row.id = Unsigned(*m_result, 0);
    row.name = Column(*m_result, 1).ToQString();
    row.member.jobId = Unsigned(*m_result, 2);
    row.member.year = YearNumber(Column(*m_result, 3));
    row.member.name = Column(*m_result, 4).ToQString();
    return true;
}

void SqlJobCollectionModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_result)
        return;
    Collection collection;
    bool any = false;
    Row row;
    bool more = true;
    while (true) {
        if (!NextRow(row)) {
            more = false;
            break;
        }
        if (!any) {
            collection.id = row.id;
            collection.name = row.name;
            any = true;
        } else if (row.id != collection.id) {
            m_putBack = row;
            break;
        }
        collection.members.append(row.member);
    }
    if (any) {
        beginInsertRows(QModelIndex(), m_collections.size(), m_collections.size());
        m_collections.append(collection);
        endInsertRows();
    }
    if (!more) {
        m_result.reset();
        emit loaded();
    }
}

void SqlJobCollectionModel::clear()
{
    if (!m_collections.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, m_collections.size() - 1);
        m_collections.clear();
        endRemoveRows();
    }
    m_result.reset();
    m_putBack.reset();
}

void SqlJobCollectionModel::find(const QString& text)
{
    clear();
    if (text.isEmpty())
        return;
    auto statement = m_server->Prepare(
        "SELECT JobCollectionID,jc.Name,JobID,jcm.Year,j.Name FROM JobCollections jc LEFT JOIN JobCollectionMembers jcm "
        "USING (JobCollectionID) LEFT JOIN Jobs j USING (JobID) WHERE jc.Name LIKE ? AND jc.Type=0 ORDER BY "
        "JobCollectionID,Sequence",
        1);
    // A typed "%" or "_" is the wildcard it is (still a bound parameter).
    statement->BindValue(0, sql::Value(text + QLatin1Char('%')));
    m_result = statement->Execute();
    fetchMore();
}

quint32 SqlJobCollectionModel::createCollection(const QString& name)
{
    auto statement = m_server->Prepare("INSERT INTO JobCollections (JobCollectionKey,Name,Type) VALUES (RandomUserKey(),?,0)", 1);
    statement->BindValue(0, sql::Value(name));
    statement->Execute();
    const quint32 id = quint32(m_server->Query("SELECT LAST_INSERT_ID()")->GetSingleValue().ToInt64());
    beginInsertRows(QModelIndex(), m_collections.size(), m_collections.size());
    m_collections.append(Collection{id, name, {}});
    endInsertRows();
    return id;
}

bool SqlJobCollectionModel::deleteCollection(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= m_collections.size())
        return false;
    auto statement = m_server->Prepare("DELETE FROM JobCollections WHERE JobCollectionID=?", 1);
    statement->BindValue(0, sql::Value(std::uint32_t(m_collections[index.row()].id)));
    statement->Execute();
    beginRemoveRows(QModelIndex(), index.row(), index.row());
    m_collections.removeAt(index.row());
    endRemoveRows();
    return true;
}

quint32 SqlJobCollectionModel::collectionForJob(quint32 jobId) const
{
    auto statement = m_server->Prepare("SELECT JobCollectionID FROM JobCollectionMembers WHERE JobID=? AND Type=0 LIMIT 1", 1);
    statement->BindValue(0, sql::Value(std::uint32_t(jobId)));
    auto rows = statement->Execute();
    return rows->Next() ? Unsigned(*rows, 0) : 0;
}

QMap<int, QVariant> SqlJobCollectionModel::collectionData(quint32 collectionId) const
{
    auto statement = m_server->Prepare(
        "SELECT jc.Name,JobID,jcm.Year,j.Name FROM JobCollections jc LEFT JOIN JobCollectionMembers jcm USING "
        "(JobCollectionID) LEFT JOIN Jobs j USING (JobID) WHERE jc.JobCollectionID=? AND jc.Type=0 ORDER BY Sequence",
        1);
    statement->BindValue(0, sql::Value(std::uint32_t(collectionId)));
    auto rows = statement->Execute();
    QString name;
    quint32 id = 0;
    QList<Member> members;
    while (rows->Next()) {
        if (id == 0) {
            id = collectionId;
            name = Column(*rows, 0).ToQString();
        }
        members.append(Member{Unsigned(*rows, 1), YearNumber(Column(*rows, 2)), Column(*rows, 3).ToQString()});
    }
    return {{0, name}, {1, id}, {2, QVariant::fromValue(members)}};
}

// Members.

SqlJobCollectionMemberModel::SqlJobCollectionMemberModel(std::shared_ptr<sql::Server> server, QObject* parent)
    : QAbstractTableModel(parent), m_server(std::move(server))
{
}

SqlJobCollectionMemberModel::~SqlJobCollectionMemberModel() = default;

int SqlJobCollectionMemberModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_members.size();
}

int SqlJobCollectionMemberModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 5;
}

QVariant SqlJobCollectionMemberModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_members.size())
        return QVariant();
    const MemberJob& m = m_members[index.row()];
    const auto fieldText = [&m](int set, quint32 id) -> QString {
        if (id == 0)
            return QStringLiteral("-");
        for (const Choice& c : m.choices.value(set))
            if (c.value == id)
                return c.text;
        return QString();
    };
    const auto options = [&m](int set) {
        QxComboBoxItemDelegate::options_t list{{QStringLiteral("-"), QVariant(0u)}};
        for (const Choice& c : m.choices.value(set))
            list.append({c.text, QVariant(c.value)});
        return QVariant::fromValue(list);
    };
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m.year;
        break;
    case 1:
        if (role == Qt::DisplayRole)
            return m.name;
        if (role == Qt::FontRole && m.jobId == m_jobId) {
            QFont bold;
            bold.setWeight(75);
            return bold;
        }
        break;
    case 2:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m.jobId;
        break;
    case 3:
    case 4: {
        const int set = index.column() == 3 ? 3 : 5;
        const quint32 id = index.column() == 3 ? m.subjectFieldId : m.familyFieldId;
        if (role == Qt::DisplayRole)
            return fieldText(set, id);
        if (role == Qt::EditRole)
            return id;
        if (role == Qt::UserRole)
            return options(set);
        break;
    }
    }
    return QVariant();
}

QVariant SqlJobCollectionMemberModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5)
        return QStringList{QStringLiteral("Year"), QStringLiteral("Job"), QStringLiteral("ID"), QStringLiteral("Subject Field*"),
                           QStringLiteral("Family Field*")}[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SqlJobCollectionMemberModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() >= m_members.size())
        return f;
    const MemberJob& m = m_members[index.row()];
    const bool editable = (index.column() == 0 || index.column() == 3) ? !m.choices.value(3).isEmpty()
        : index.column() == 4                                         ? !m.choices.value(5).isEmpty()
                                                                      : false;
    return editable ? f | Qt::ItemIsEditable : f;
}

bool SqlJobCollectionMemberModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_members.size())
        return false;
    MemberJob& m = m_members[index.row()];
    switch (index.column()) {
    case 0:
        m.year = value.toString();
        break;
    case 3:
        m.subjectFieldId = value.toUInt();
        break;
    case 4:
        m.familyFieldId = value.toUInt();
        break;
    default:
        return false;
    }
    m_modified = true;
    emit dataChanged(index, index);
    return true;
}

bool SqlJobCollectionMemberModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_result != nullptr;
}

void SqlJobCollectionMemberModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_result)
        return;
    if (m_result->Next()) {
        sql::Result& row = *m_result;
        MemberJob m;
        m.jobId = Unsigned(row, 0);
        m.year = Column(row, 1).ToQString();
        m.name = Column(row, 2).ToQString();
        m.subjectFieldId = Unsigned(row, 6);
        m.familyFieldId = Unsigned(row, 7);
        m.choices = loadFieldChoices(qint32(Unsigned(row, 3)), qint32(Unsigned(row, 4)), qint32(Unsigned(row, 5)),
                                     qint32(m.jobId));
        beginInsertRows(QModelIndex(), m_members.size(), m_members.size());
        m_members.append(m);
        endInsertRows();
        emit changed();
        return;
    }
    m_modified = false;
    m_result.reset();
    emit loaded();
}

QMap<int, QList<SqlJobCollectionMemberModel::Choice>>
SqlJobCollectionMemberModel::loadFieldChoices(qint32 season, qint32 workspace, qint32 account, qint32 job) const
{
    auto statement = m_server->Prepare("SELECT FieldSet,FieldID,Name,Type,Special,SeasonID,WorkspaceID,AccountID,Value FROM "
                                       "Fields WHERE ("
                                           + BuildScopeFilter(season, workspace, account, job)
                                           + ") AND (FieldSet=? OR FieldSet=?) AND Type=? ORDER BY "
                                             "FieldSet,JobID,AccountID,SeasonID,WorkspaceID,Sequence",
                                       3);
    statement->BindValue(0, sql::Value(std::int16_t(3)));
    statement->BindValue(1, sql::Value(std::int16_t(5)));
    statement->BindValue(2, sql::Value(std::int16_t(0)));
    QMap<int, QList<Choice>> choices;
    auto rows = statement->Execute();
    while (rows->Next())
        choices[int(Column(*rows, 0).ToInt64())].append(Choice{Column(*rows, 2).ToQString(), Unsigned(*rows, 1)});
    return choices;
}

int SqlJobCollectionMemberModel::rowOfJob(quint32 jobId) const
{
    for (int i = 0; i < m_members.size(); ++i)
        if (m_members[i].jobId == jobId)
            return i;
    return -1;
}

void SqlJobCollectionMemberModel::clear()
{
    m_collectionId = 0;
    m_jobId = 0;
    m_result.reset();
    const bool had = !m_members.isEmpty();
    if (!m_members.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, m_members.size() - 1);
        m_members.clear();
        endRemoveRows();
    }
    if (had)
        emit changed();
    m_modified = false;
}

void SqlJobCollectionMemberModel::load(uint collectionId, uint jobId)
{
    clear();
    m_collectionId = collectionId;
    m_jobId = jobId;
    auto statement = m_server->Prepare(
        "SELECT jcm.JobID,jcm.Year,j.Name,j.SeasonID,j.WorkspaceID,j.AccountID,j.SubjectIdentityFieldID,"
        "j.FamilyIdentityFieldID FROM JobCollectionMembers jcm LEFT JOIN Jobs j USING (JobID) WHERE jcm.JobCollectionID=? "
        "and jcm.Type=0 ORDER BY Sequence",
        1);
    statement->BindValue(0, sql::Value(std::uint32_t(collectionId)));
    m_result = statement->Execute();
    fetchMore();
}

void SqlJobCollectionMemberModel::loadWithJob(uint jobId)
{
    clear();
    auto statement = m_server->Prepare("SELECT JobCollectionID FROM JobCollectionMembers WHERE JobID=? AND Type=0 LIMIT 1", 1);
    statement->BindValue(0, sql::Value(std::uint32_t(jobId)));
    auto rows = statement->Execute();
    load(rows->Next() ? Unsigned(*rows, 0) : 0, jobId);
}

bool SqlJobCollectionMemberModel::save()
{
    if (!m_modified)
        return true;
    // Member rows of no collection would be orphans: nothing is written without one.
    if (m_collectionId == 0)
        return false;
    sql::RunTransaction(*m_server, [&] {
        auto reset = m_server->Prepare("UPDATE JobCollectionMembers SET Sequence=NULL WHERE JobCollectionID=?", 1);
        reset->BindValue(0, sql::Value(std::uint32_t(m_collectionId)));
        reset->Execute();
        auto fields = m_server->Prepare("UPDATE Jobs SET SubjectIdentityFieldID=?,FamilyIdentityFieldID=? WHERE JobID=?", 3);
        auto member = m_server->Prepare(
            "INSERT INTO JobCollectionMembers (JobCollectionID,Type,JobID,Year,Sequence) VALUES (?,0,?,?,?) ON DUPLICATE KEY "
            "UPDATE JobCollectionID=VALUES(JobCollectionID),JobID=VALUES(JobID),Year=VALUES(Year),Sequence=VALUES(Sequence)",
            4);
        for (int i = 0; i < m_members.size(); ++i) {
            const MemberJob& m = m_members[i];
            fields->BindValue(0, sql::Value(std::uint32_t(m.subjectFieldId)), m.subjectFieldId != 0);
            fields->BindValue(1, sql::Value(std::uint32_t(m.familyFieldId)), m.familyFieldId != 0);
            fields->BindValue(2, sql::Value(std::uint32_t(m.jobId)));
            fields->Execute();
            member->BindValue(0, sql::Value(std::uint32_t(m_collectionId)));
            member->BindValue(1, sql::Value(std::uint32_t(m.jobId)));
            member->BindValue(2, sql::Value(m.year), !m.year.isEmpty());
            member->BindValue(3, sql::Value(std::int32_t(i)));
            member->Execute();
        }
        auto gone = m_server->Prepare("DELETE FROM JobCollectionMembers WHERE JobCollectionID=? AND Sequence IS NULL", 1);
        gone->BindValue(0, sql::Value(std::uint32_t(m_collectionId)));
        gone->Execute();
    });
    m_modified = false;
    return true;
}

bool SqlJobCollectionMemberModel::insertJob(int position, quint32 jobId, int year)
{
    if (m_result || rowOfJob(jobId) >= 0)
        return false;
    auto statement = m_server->Prepare("SELECT j.Name,j.SeasonID,j.WorkspaceID,j.AccountID,j.SubjectIdentityFieldID,"
                                       "j.FamilyIdentityFieldID FROM Jobs j WHERE JobID=?",
                                       1);
    statement->BindValue(0, sql::Value(std::uint32_t(jobId)));
    auto rows = statement->Execute();
    if (!rows->Next())
        return false;
    MemberJob m;
    m.jobId = jobId;
    m.year = year == 0 ? QString() : QString::number(year);
    m.name = Column(*rows, 0).ToQString();
    m.subjectFieldId = Unsigned(*rows, 4);
    m.familyFieldId = Unsigned(*rows, 5);
    m.choices = loadFieldChoices(qint32(Unsigned(*rows, 1)), qint32(Unsigned(*rows, 2)), qint32(Unsigned(*rows, 3)),
                                 qint32(jobId));
    beginInsertRows(QModelIndex(), position, position);
    m_members.insert(position, m);
    endInsertRows();
    m_modified = true;
    return true;
}

void SqlJobCollectionMemberModel::addJob(int year)
{
    insertJob(m_members.size(), m_jobId, year);
}

void SqlJobCollectionMemberModel::addJobs(const QList<uint>& jobIds)
{
    int inserted = 0;
    for (uint id : jobIds)
        if (insertJob(inserted, id, 0))
            ++inserted;
}

bool SqlJobCollectionMemberModel::removeJob()
{
    const int row = rowOfJob(m_jobId);
    if (m_result || row < 0)
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_members.removeAt(row);
    endRemoveRows();
    m_modified = true;
    return true;
}

void SqlJobCollectionMemberModel::removeJobs(const QList<uint>& jobIds)
{
    for (uint id : jobIds) {
        const int row = rowOfJob(id);
        if (row < 0)
            continue;
        beginRemoveRows(QModelIndex(), row, row);
        m_members.removeAt(row);
        endRemoveRows();
        m_modified = true;
    }
}

bool SqlJobCollectionMemberModel::canMoveUp(const QModelIndex& index) const
{
    return index.isValid() && index.row() > 0;
}

bool SqlJobCollectionMemberModel::canMoveDown(const QModelIndex& index) const
{
    return index.isValid() && index.row() < m_members.size() - 1;
}

void SqlJobCollectionMemberModel::moveRow(int from, int to)
{
    // Qt's destination for a move down is the row after the one it passes.
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_members.swapItemsAt(from, to);
    endMoveRows();
    m_modified = true;
    emit changed();
}

void SqlJobCollectionMemberModel::moveUp(const QModelIndex& index)
{
    if (canMoveUp(index))
        moveRow(index.row(), index.row() - 1);
}

void SqlJobCollectionMemberModel::moveDown(const QModelIndex& index)
{
    if (canMoveDown(index))
        moveRow(index.row(), index.row() + 1);
}

// Candidate jobs.

SqlJobCollectionMultipleModel::SqlJobCollectionMultipleModel(std::shared_ptr<sql::Server> server, QObject* parent)
    : QAbstractTableModel(parent), m_server(std::move(server))
{
}

SqlJobCollectionMultipleModel::~SqlJobCollectionMultipleModel() = default;

int SqlJobCollectionMultipleModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int SqlJobCollectionMultipleModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant SqlJobCollectionMultipleModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const CandidateJob& r = m_rows[index.row()];
    switch (index.column()) {
    case 0:
        if (role == Qt::DisplayRole)
            return r.jobId;
        break;
    case 1:
        if (role == Qt::DisplayRole)
            return r.name;
        if (role == Qt::CheckStateRole)
            return (r.member || m_ticked.contains(r.jobId)) ? Qt::Checked : Qt::Unchecked;
        break;
    case 2:
        if (role == Qt::DisplayRole && r.year != 0)
            return r.year;
        if (role == Qt::FontRole) {
            QFont italic;
            italic.setItalic(true);
            return italic;
        }
        break;
    }
    return QVariant();
}

QVariant SqlJobCollectionMultipleModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
        return QStringList{QStringLiteral("ID"), QStringLiteral("Job"), QStringLiteral("Year")}[section];
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags SqlJobCollectionMultipleModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!index.isValid() || index.row() >= m_rows.size())
        return f;
    if (m_rows[index.row()].member)
        return f & ~Qt::ItemIsEnabled;
    if (index.column() == 1)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

bool SqlJobCollectionMultipleModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.row() >= m_rows.size())
        return false;
    const quint32 id = m_rows[index.row()].jobId;
    const bool tick = value.toInt() == Qt::Checked;
    if (tick == m_ticked.contains(id))
        return false;
    if (tick)
        m_ticked.insert(id);
    else
        m_ticked.remove(id);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit changed();
    return true;
}

bool SqlJobCollectionMultipleModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_result != nullptr;
}

void SqlJobCollectionMultipleModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_result)
        return;
    if (m_result->Next()) {
        sql::Result& row = *m_result;
        const quint32 id = Unsigned(row, 1);
        while (m_cursor < m_rows.size() && m_rows[m_cursor].jobId != id)
            ++m_cursor;
        if (m_cursor < m_rows.size()) {
            m_rows[m_cursor].seen = true;
        } else {
            CandidateJob job{true, id, YearNumber(Column(row, 2)), Column(row, 3).ToQString(), Column(row, 4).ToInt64() != 0};
            beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size());
            m_rows.append(job);
            endInsertRows();
        }
        ++m_cursor;
        emit changed();
        return;
    }
    m_result.reset();
    removeUnseen();
    emit finished();
}

void SqlJobCollectionMultipleModel::removeUnseen()
{
    int i = 0;
    while (i < m_rows.size()) {
        if (m_rows[i].seen) {
            ++i;
            continue;
        }
        int end = i;
        while (end + 1 < m_rows.size() && !m_rows[end + 1].seen)
            ++end;
        beginRemoveRows(QModelIndex(), i, end);
        m_rows.erase(m_rows.begin() + i, m_rows.begin() + end + 1);
        endRemoveRows();
    }
}

void SqlJobCollectionMultipleModel::refresh()
{
    QByteArrayList condition{"TRUE"};
    if (m_season != 0)
        condition << "SeasonID=" + QByteArray::number(m_season);
    if (m_workspace != 0)
        condition << "WorkspaceID=" + QByteArray::number(m_workspace);
    if (m_account != 0)
        condition << "AccountID=" + QByteArray::number(m_account);
    for (CandidateJob& r : m_rows)
        r.seen = false;
    m_cursor = 0;
    QByteArray text =
        "((SELECT 1 as Sequence,j.JobID,jcm.Year,j.Name,(SELECT COUNT(*) FROM JobCollectionMembers jcm WHERE "
        "jcm.JobID=j.JobID AND JobCollectionID=? AND jcm.Type=0) FROM Jobs j LEFT JOIN JobCollectionMembers jcm USING "
        "(JobID) WHERE Name LIKE ? AND {condition}) UNION (SELECT 2 as Sequence,j.JobID,jcm.Year,j.Name,"
        "(SELECT COUNT(*) FROM JobCollectionMembers jcm WHERE jcm.JobID=j.JobID AND JobCollectionID=? AND jcm.Type=0) "
        "FROM Jobs j LEFT JOIN JobCollectionMembers jcm USING (JobID) WHERE Name NOT LIKE ? AND Name LIKE ? "
        "AND {condition})) Order By Sequence,IFNULL(Year,~0),Name";
    text.replace("{condition}", condition.join(" AND "));
    auto statement = m_server->Prepare(text, 5);
    statement->BindValue(0, sql::Value(std::uint32_t(m_collectionId)));
    // The search text is not escaped: a typed "%" or "_" is a wildcard.
    const QString prefix = m_search + QLatin1Char('%');
    statement->BindValue(1, sql::Value(prefix));
    statement->BindValue(2, sql::Value(std::uint32_t(m_collectionId)));
    statement->BindValue(3, sql::Value(prefix));
    statement->BindValue(4, sql::Value(QLatin1Char('%') + m_search + QLatin1Char('%')));
    m_result = statement->Execute();
    emit refreshing();
    fetchMore();
}

void SqlJobCollectionMultipleModel::load(uint collectionId, uint jobId)
{
    empty();
    m_collectionId = collectionId;
    m_jobId = jobId;
}

void SqlJobCollectionMultipleModel::empty()
{
    const bool had = !m_rows.isEmpty();
    if (!m_rows.isEmpty()) {
        beginRemoveRows(QModelIndex(), 0, m_rows.size() - 1);
        m_rows.clear();
        endRemoveRows();
    }
    if (had)
        emit changed();
    m_result.reset();
}

void SqlJobCollectionMultipleModel::clear()
{
    empty();
    m_collectionId = m_jobId = m_season = m_workspace = m_account = 0;
    m_search.clear();
}

void SqlJobCollectionMultipleModel::season(uint seasonId)
{
    m_season = seasonId;
    refresh();
}

void SqlJobCollectionMultipleModel::workspace(uint workspaceId)
{
    m_workspace = workspaceId;
    refresh();
}

void SqlJobCollectionMultipleModel::account(uint accountId)
{
    m_account = accountId;
    refresh();
}

void SqlJobCollectionMultipleModel::search(const QString& text)
{
    m_search = text;
    refresh();
}

void SqlJobCollectionMultipleModel::selectAll()
{
    for (int i = 0; i < m_rows.size(); ++i)
        setData(index(i, 1), Qt::Checked, Qt::CheckStateRole);
}

void SqlJobCollectionMultipleModel::selectNone()
{
    for (int i = 0; i < m_rows.size(); ++i)
        setData(index(i, 1), Qt::Unchecked, Qt::CheckStateRole);
}

QList<uint> SqlJobCollectionMultipleModel::selectedJobIds() const
{
    QList<uint> ids;
    for (const CandidateJob& r : m_rows)
        if (r.seen && m_ticked.contains(r.jobId))
            ids.append(r.jobId);
    return ids;
}

bool SqlJobCollectionMultipleModel::canMoveUp(const QModelIndex& index) const
{
    return index.isValid() && index.row() > 0;
}

bool SqlJobCollectionMultipleModel::canMoveDown(const QModelIndex& index) const
{
    return index.isValid() && index.row() < m_rows.size() - 1;
}

void SqlJobCollectionMultipleModel::moveRow(int from, int to)
{
    beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to);
    m_rows.swapItemsAt(from, to);
    endMoveRows();
    emit changed();
}

void SqlJobCollectionMultipleModel::moveUp(const QModelIndex& index)
{
    if (canMoveUp(index))
        moveRow(index.row(), index.row() - 1);
}

void SqlJobCollectionMultipleModel::moveDown(const QModelIndex& index)
{
    if (canMoveDown(index))
        moveRow(index.row(), index.row() + 1);
}
