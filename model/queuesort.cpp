// The sort definition of print-queue entries.
#include "model/queuesort.h"

#include "platform/ui/stringtable.h"

namespace {
const StringTableRegistration kQueuesortStrings{
    {1904, "Pack"},
    {1905, "[description]"},
    {1906, "[size code]"},
    {1907, "[price code]"},
    {1908, "[type]"},
    {1909, "[added order]"},
    {1910, "[printed]"},
    {1911, "[customer]"},
    {1912, "[order]"},
    {1913, "[delivery-code]"},
    {1914, "[order-source]"},
};

const char* const kTokens[CQueueSort::FieldCount] = {
    "{description}", "{size-code}", "{price-code}", "{type}",          "{time}",
    "{printed}",     "{customer}",  "{order}",      "{delivery-code}", "{order-source}",
};
} // namespace

QString CQueueSort::GetExtraTypeName(int) const
{
    return LoadString(1904);
}

std::int32_t CQueueSort::GetExtraFieldCount(int) const
{
    return FieldCount;
}

QString CQueueSort::GetExtraFieldName(int, int field) const
{
    return LoadString(UINT(1905 + field));
}

QString CQueueSort::GetExtraFieldToken(int, int field) const
{
    return GetFieldToken(unsigned(field));
}

QString CQueueSort::GetFieldToken(unsigned field)
{
    return field < FieldCount ? QString::fromLatin1(kTokens[field]) : QString();
}
