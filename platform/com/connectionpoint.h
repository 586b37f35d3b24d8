// Outgoing interfaces: IConnectionPointContainer, IConnectionPoint, and a connection list that an
// object embeds to be the source of one outgoing interface.
#pragma once

#include "platform/com/unknown.h"

#include <functional>
#include <map>
#include <vector>

extern const IID IID_IConnectionPointContainer;
extern const IID IID_IConnectionPoint;
extern const IID IID_IEnumConnectionPoints;
extern const IID IID_IEnumConnections;

constexpr HRESULT CONNECT_E_NOCONNECTION = ORVANTA_HR(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = ORVANTA_HR(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = ORVANTA_HR(0x80040202);

struct IConnectionPointContainer;
struct IConnectionPoint;

struct CONNECTDATA {
    IUnknown* pUnk = nullptr;
    DWORD dwCookie = 0;
};

struct IEnumConnections : IUnknown {
    virtual HRESULT Next(ULONG count, CONNECTDATA* connections, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** copy) = 0;
};
ORVANTA_DECLARE_IID(IEnumConnections, IID_IEnumConnections);

struct IEnumConnectionPoints : IUnknown {
    virtual HRESULT Next(ULONG count, IConnectionPoint** points, ULONG* fetched) = 0;
    virtual HRESULT Skip(ULONG count) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** copy) = 0;
};
ORVANTA_DECLARE_IID(IEnumConnectionPoints, IID_IEnumConnectionPoints);

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    virtual HRESULT Unadvise(DWORD cookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** connections) = 0;
};
ORVANTA_DECLARE_IID(IConnectionPoint, IID_IConnectionPoint);

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** points) = 0;
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};
ORVANTA_DECLARE_IID(IConnectionPointContainer, IID_IConnectionPointContainer);

// An enumerator over a container's connection points (each referenced by it).
HRESULT CreateConnectionPointEnumerator(std::vector<ComPtr<IConnectionPoint>> points, IEnumConnectionPoints** out);

// The sinks of one outgoing interface. The connection point object it hands out keeps the
// owner alive through the owner's IUnknown; sinks are held by reference until unadvised.
class ConnectionList {
public:
    ConnectionList(IUnknown* owner, REFIID iid) : m_owner(owner), m_iid(iid) {}
    ~ConnectionList();
    ConnectionList(const ConnectionList&) = delete;
    ConnectionList& operator=(const ConnectionList&) = delete;

    REFIID Iid() const { return m_iid; }
    // A new connection point over this list, for FindConnectionPoint.
    HRESULT GetPoint(IConnectionPointContainer* container, IConnectionPoint** point);
    // A container whose only outgoing interface this list serves answers with these.
    HRESULT FindConnectionPoint(IConnectionPointContainer* container, REFIID iid, IConnectionPoint** point);
    HRESULT EnumConnectionPoints(IConnectionPointContainer* container, IEnumConnectionPoints** points);
    bool Empty() const { return m_sinks.empty(); }
    // The sinks in the order they were advised, each asked for the outgoing interface; sinks
    // that do not answer it are left out.
    template <typename I> std::vector<ComPtr<I>> Sinks() const
    {
        std::vector<ComPtr<I>> out;
        for (const auto& s : m_sinks) {
            ComPtr<I> sink;
            if (SUCCEEDED(s.second->QueryInterface(m_iid, reinterpret_cast<void**>(sink.ReleaseAndGetAddressOf()))) && sink)
                out.push_back(sink);
        }
        return out;
    }

    HRESULT Advise(IUnknown* sink, DWORD* cookie);
    HRESULT Unadvise(DWORD cookie);
    std::vector<std::pair<DWORD, ComPtr<IUnknown>>> Connections() const;

private:
    IUnknown* m_owner;
    IID m_iid;
    DWORD m_next = 1;
    std::map<DWORD, ComPtr<IUnknown>> m_sinks;
};
