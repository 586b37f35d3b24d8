// Transactions of the pre-order and order writers, savepoints when nested.
#include "document/sql/preordercaches_p.h"

#include "platform/com/errorinfo.h"
#include "sql/oleconvert.h"
#include "sql/server.h"

#include <stdexcept>

namespace {

QByteArray SavepointName(int level)
{
    return "orvanta_nested_" + QByteArray::number(level);
}

} // namespace

CNestedTransaction::CNestedTransaction(sql::Server& server, int& depth) : m_server(server), m_depth(depth), m_level(depth)
{
    if (m_level == 0)
        m_server.Begin();
    else
        m_server.Query("SAVEPOINT " + SavepointName(m_level));
    ++m_depth;
}

CNestedTransaction::~CNestedTransaction()
{
    if (!m_open)
        return;
    try {
        Rollback();
    } catch (...) {
        // The error that brought us here is the one the caller hears of.
    }
}

void CNestedTransaction::Commit()
{
    m_open = false;
    m_depth = m_level;
    if (m_level == 0)
        m_server.Commit();
    else
        m_server.Query("RELEASE SAVEPOINT " + SavepointName(m_level));
}

void CNestedTransaction::Rollback()
{
    m_open = false;
    m_depth = m_level;
    if (m_level == 0)
        m_server.Rollback();
    else
        m_server.Query("ROLLBACK TO SAVEPOINT " + SavepointName(m_level));
}

namespace preorders {

COleCurrency CurrencyFromDouble(double value)
{
    DECIMAL decimal{};
    CY cy{};
    if (!sql::DecimalFromDouble(value, &decimal) || !sql::CurrencyFromText(sql::DecimalToText(decimal), &cy))
        throw ComError(DISP_E_OVERFLOW);
    return COleCurrency(cy);
}

QByteArray JoinIds(const std::vector<QString>& ids)
{
    QByteArray joined;
    for (const QString& id : ids) {
        bool ok = false;
        const qulonglong number = id.toULongLong(&ok);
        if (!ok || id.isEmpty() || !id.at(0).isDigit())
            throw std::invalid_argument("JoinIds: not a row id: " + id.toStdString());
        if (!joined.isEmpty())
            joined += ',';
        joined += QByteArray::number(number);
    }
    return joined;
}

} // namespace preorders
