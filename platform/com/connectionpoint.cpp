// Connection points over a connection list.
#include "platform/com/connectionpoint.h"

const IID IID_IConnectionPointContainer = {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IConnectionPoint = {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IEnumConnectionPoints = {0xB196B285, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};
const IID IID_IEnumConnections = {0xB196B287, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}};

namespace {

class ConnectionEnumerator final : public ComObject<IEnumConnections> {
public:
    ConnectionEnumerator(std::vector<std::pair<DWORD, ComPtr<IUnknown>>> list, size_t position)
        : m_list(std::move(list)), m_position(position)
    {
    }
    HRESULT Next(ULONG count, CONNECTDATA* out, ULONG* fetched) override
    {
        if (!out && count)
            return E_POINTER;
        ULONG given = 0;
        while (given < count && m_position < m_list.size()) {
            out[given].dwCookie = m_list[m_position].first;
            out[given].pUnk = m_list[m_position].second.Get();
            out[given].pUnk->AddRef();
            ++given;
            ++m_position;
        }
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        m_position = std::min(m_list.size(), m_position + count);
        return m_position < m_list.size() ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumConnections** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = new ConnectionEnumerator(m_list, m_position);
        return S_OK;
    }

private:
    std::vector<std::pair<DWORD, ComPtr<IUnknown>>> m_list;
    size_t m_position = 0;
};

class Point final : public ComObject<IConnectionPoint> {
public:
    Point(ConnectionList* list, IUnknown* owner, IConnectionPointContainer* container)
        : m_list(list), m_owner(owner), m_container(container)
    {
    }
    HRESULT GetConnectionInterface(IID* iid) override
    {
        if (!iid)
            return E_POINTER;
        *iid = m_list->Iid();
        return S_OK;
    }
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override
    {
        if (!container)
            return E_POINTER;
        *container = m_container.Get();
        if (*container)
            (*container)->AddRef();
        return *container ? S_OK : E_FAIL;
    }
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override { return m_list->Advise(sink, cookie); }
    HRESULT Unadvise(DWORD cookie) override { return m_list->Unadvise(cookie); }
    HRESULT EnumConnections(IEnumConnections** connections) override
    {
        if (!connections)
            return E_POINTER;
        *connections = new ConnectionEnumerator(m_list->Connections(), 0);
        return S_OK;
    }

private:
    ConnectionList* m_list;
    ComPtr<IUnknown> m_owner; // keeps the list's owner, and with it the list, alive
    ComPtr<IConnectionPointContainer> m_container;
};

class PointEnumerator final : public ComObject<IEnumConnectionPoints> {
public:
    PointEnumerator(std::vector<ComPtr<IConnectionPoint>> points, size_t position)
        : m_points(std::move(points)), m_position(position)
    {
    }
    HRESULT Next(ULONG count, IConnectionPoint** out, ULONG* fetched) override
    {
        if (!out && count)
            return E_POINTER;
        if (count > 1 && !fetched)
            return E_INVALIDARG;
        ULONG given = 0;
        while (given < count && m_position < m_points.size()) {
            out[given] = m_points[m_position++].Get();
            out[given++]->AddRef();
        }
        if (fetched)
            *fetched = given;
        return given == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override
    {
        const bool all = m_position + count <= m_points.size();
        m_position = std::min(m_points.size(), m_position + count);
        return all ? S_OK : S_FALSE;
    }
    HRESULT Reset() override
    {
        m_position = 0;
        return S_OK;
    }
    HRESULT Clone(IEnumConnectionPoints** copy) override
    {
        if (!copy)
            return E_POINTER;
        *copy = new PointEnumerator(m_points, m_position);
        return S_OK;
    }

private:
    std::vector<ComPtr<IConnectionPoint>> m_points;
    size_t m_position;
};

} // namespace

ConnectionList::~ConnectionList() = default;

HRESULT ConnectionList::GetPoint(IConnectionPointContainer* container, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = new Point(this, m_owner, container);
    return S_OK;
}

HRESULT ConnectionList::FindConnectionPoint(IConnectionPointContainer* container, REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = nullptr;
    if (iid != m_iid)
        return CONNECT_E_NOCONNECTION;
    return GetPoint(container, point);
}

HRESULT ConnectionList::EnumConnectionPoints(IConnectionPointContainer* container, IEnumConnectionPoints** points)
{
    if (!points)
        return E_POINTER;
    *points = nullptr;
    ComPtr<IConnectionPoint> point;
    const HRESULT hr = GetPoint(container, point.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    return CreateConnectionPointEnumerator({point}, points);
}

HRESULT ConnectionList::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    ComPtr<IUnknown> answers;
    if (FAILED(sink->QueryInterface(m_iid, reinterpret_cast<void**>(answers.ReleaseAndGetAddressOf()))) || !answers)
        return CONNECT_E_CANNOTCONNECT;
    *cookie = m_next++;
    m_sinks.emplace(*cookie, ComPtr<IUnknown>(sink));
    return S_OK;
}

HRESULT ConnectionList::Unadvise(DWORD cookie)
{
    return m_sinks.erase(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
}

std::vector<std::pair<DWORD, ComPtr<IUnknown>>> ConnectionList::Connections() const
{
    return {m_sinks.begin(), m_sinks.end()};
}

HRESULT CreateConnectionPointEnumerator(std::vector<ComPtr<IConnectionPoint>> points, IEnumConnectionPoints** out)
{
    if (!out)
        return E_POINTER;
    for (const auto& point : points)
        if (!point)
            return E_POINTER;
    *out = new PointEnumerator(std::move(points), 0);
    return S_OK;
}
