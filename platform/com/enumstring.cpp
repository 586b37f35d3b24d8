// The enumerator of names over a copied list.
#include "platform/com/enumstring.h"

const IID IID_IEnumString = {0x00000101, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

namespace {

class StringEnumerator final : public ComObject<IEnumString> {
public:
    StringEnumerator(QStringList names, int position) : m_names(std::move(names)), m_position(position) {}

    HRESULT Next(ULONG count, QString* names, ULONG* fetched) override
    {
        if (!names && count)
            return E_POINTER;
        // Without fetched the caller learns the count from the result; the slots not filled
        // are emptied so it never reads a stale name.
        ULONG given = 0;
        while (given < count && m_position < m_names.size())
            names[given++] = m_names.at(m_position++);
        for (ULONG i = given; i < count; ++i)
            names[i].clear();
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const qint64 target = qint64(m_position) + count;
        m_position = int(std::min<qint64>(target, m_names.size()));
        return target <= m_names.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumString** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = new StringEnumerator(m_names, m_position);
        return S_OK;
    }

private:
    QStringList m_names;
    int m_position = 0;
};

} // namespace

HRESULT CreateStringEnumerator(const QStringList& names, IEnumString** enumerator)
{
    if (!enumerator)
        return E_POINTER;
    *enumerator = new StringEnumerator(names, 0);
    return S_OK;
}
