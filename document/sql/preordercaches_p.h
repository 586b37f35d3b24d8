// The database back end's pre-order caches: set names, pre-orders by set and by object, and the
// per-set prices, paid flags and comments; the job's package list; what objects have ordered.
// Every per-object key holds the object's kind beside its id, so subject 12 and family 12 keep
// their own entries.
#pragma once

#include "document/packages.h"
#include "document/sql/documentsql.h"
#include "document/sql/nestedtransaction.h"
#include "model/objectid.h"
#include "model/ordereditems.h"
#include "model/preorderrecords.h"
#include "sql/mysql.h"
#include "sql/server.h"

#include <QSet>
#include <QString>

#include <map>
#include <memory>
#include <utility>
#include <vector>

struct CTheDocumentSQL::PreOrderCaches {
    // One set's answers per object, loaded on first use of the set.
    template <typename V>
    struct SetEntry {
        bool stale = true;
        std::map<CTypedObjectID, V> values;
    };
    // customer -> object -> pre-orders
    using CustomerOrders = ObjectIDMap<std::map<CTypedObjectID, CPreOrderItemMap>>;

    ObjectIDMap<QString> setNames;
    bool setNamesStale = true;
    ObjectIDMap<CustomerOrders> bySet;
    bool bySetStale = true;
    std::map<CTypedObjectID, CPreOrderEntries> byObject;
    bool byObjectStale = true;
    ObjectIDMap<SetEntry<COleCurrency>> prices;
    ObjectIDMap<SetEntry<bool>> paid;
    ObjectIDMap<SetEntry<QString>> comments;

    CPackages packages;
    bool packagesMustLoad = true;

    using OrderedKey = std::pair<CTypedObjectID, int>;
    std::map<OrderedKey, COrderItemTemplates> templates;
    std::map<OrderedKey, COrderItemProductOptions> productOptions;

    // Transactions opened by the pre-order and order writers: an inner one is a savepoint.
    int transactionDepth = 0;

    // A merge's pre-orders for objects it made, waiting for WriteHeldPreOrders; the paid flag and
    // comment by object and set, as the rows will hold them.
    struct Held {
        CTypedObjectID object;
        CPreOrderItems items;
        CObjectID customer, set;
    };
    std::vector<Held> held;
    std::map<std::pair<CTypedObjectID, CObjectID>, std::pair<bool, QString>> heldPayments;
    // Whether the session's isolation takes gap locks, as asked in the outer transaction counted
    // gapsTransaction (-1: not asked): the level a transaction runs under does not change inside it.
    int locksGaps = -1;
    quint64 gapsTransaction = 0;

    // Held pre-orders sent by SendHeldPreOrders, waiting for TakeSentPreOrders. Chained: their
    // statements went out with their answers read later, the rows' ids told on the server from
    // each statement's first (kept in session variables), so the ids here wait for the take.
    struct Sent {
        std::vector<Held> held;
        // Each pre-order's customer (an owner's is told at the take when chained) and id.
        std::vector<CObjectID> customers, ids;
        // Chained: each pre-order's owner (its position among the owners), or -1 for a customer
        // given; the owners' folded user names; the rows of each statement.
        std::vector<long> ownerOf;
        std::vector<QString> ownerNames;
        std::vector<int> customerRows, preOrderRows;
        bool chained = false;
        // The statements' first ids and rows kept in session variables, else in answers (the
        // customers' statement's, if any, then the pre-orders').
        bool variables = false;
        std::vector<std::shared_ptr<sql::MySql::DeferredAnswer>> answers;
        qint64 step = 0;
    };
    std::unique_ptr<Sent> sent;
    int chainedSends = 0, chainedByVariables = 0;

    // What the outer transaction knows of the job's object customers (user names "Subject#..."
    // and the like, unique within a job): none when a locking read first asked, and since then only
    // the names written here (folded), so that owners meeting none of them are known to make new
    // rows without asking the server each round. Any other customer write forgets it.
    struct OwnerNames {
        enum State { Unasked, Known, Unknown } state = Unasked;
        quint64 transaction = 0;
        QSet<QString> written;
    } ownerNames;

    void DropPreOrders()
    {
        bySet.clear();
        bySetStale = true;
        byObject.clear();
        byObjectStale = true;
    }
    void Clear()
    {
        // Held pre-orders go too: they belong to the merge of the job that held them.
        const int depth = transactionDepth;
        *this = PreOrderCaches();
        transactionDepth = depth;
    }
};

namespace preorders {

inline const QString& Wildcard()
{
    static const QString text = QStringLiteral("*");
    return text;
}
inline bool IsWildcard(const CObjectID& set) { return set.Text() == Wildcard(); }

// "{set-id}" of a statement: the default set is NULL in the rows, a named set is bound.
inline QByteArray WithSetCondition(QByteArray text, const CObjectID& set)
{
    return text.replace("{set-id}", set.IsEmpty() ? "IS NULL" : "=?");
}

// The job id and, for a named set, the set id, once per part of a three-part union.
inline void BindJobAndSet(sql::PreparedStmt& statement, std::int32_t job, const CObjectID& set)
{
    int index = 0;
    for (int part = 0; part < 3; ++part) {
        statement.BindValue(index++, sql::Value(job));
        if (!set.IsEmpty())
            statement.BindValue(index++, sql::Value(set.Text()));
    }
}

// A row id as text; NULL is the empty id.
inline CObjectID IdOf(const sql::Value& value)
{
    return value.IsNull() ? CObjectID() : CObjectID(value.ToQString());
}

// The first of a subject, family and folder id column, from first on; none is kind 0.
inline CTypedObjectID ObjectOf(sql::Result& rows, int first)
{
    const std::int32_t kinds[] = {OT_SUBJECT, OT_FAMILY, OT_FOLDER};
    for (int i = 0; i < 3; ++i) {
        sql::Value value;
        rows.GetValue(first + i, &value);
        if (!value.IsNull())
            return CTypedObjectID(kinds[i], CObjectID(value.ToQString()));
    }
    return CTypedObjectID();
}

// The object's id at the marker of its kind among SubjectID, FamilyID and FolderID from index
// on, NULL at the other two; answers the next index.
inline int BindObject(sql::PreparedStmt& statement, int index, const CTypedObjectID& object)
{
    const std::int32_t kinds[] = {OT_SUBJECT, OT_FAMILY, OT_FOLDER};
    for (int i = 0; i < 3; ++i)
        statement.BindValue(index + i, sql::Value(object.key.Text()), object.type == kinds[i] && !object.key.IsEmpty());
    return index + 3;
}

// A price the database gives as a floating-point number, rounded to the currency's four places.
COleCurrency CurrencyFromDouble(double value);

// Ids read from the database joined by ","; std::invalid_argument for one that is not a plain
// unsigned number, so nothing but digits is ever pasted into a statement.
QByteArray JoinIds(const std::vector<QString>& ids);

} // namespace preorders
