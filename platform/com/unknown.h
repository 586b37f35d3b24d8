// IUnknown, a thread-safe reference-counted base for our own objects, and ComPtr.
#pragma once

#include "platform/com/guid.h"

#include <atomic>
#include <utility>

extern const IID IID_IUnknown;
extern const IID IID_IClassFactory;

// Interfaces name their IID with this trait, so QueryInterface and ComPtr can find it.
template <typename I> struct InterfaceId;
#define ORVANTA_DECLARE_IID(Interface, Iid)                                                                 \
    template <> struct InterfaceId<Interface> {                                                             \
        static const IID& get() { return Iid; }                                                             \
    }

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    virtual ~IUnknown() = default;
};
ORVANTA_DECLARE_IID(IUnknown, IID_IUnknown);

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object) = 0;
    virtual HRESULT LockServer(BOOL lock) = 0;
};
ORVANTA_DECLARE_IID(IClassFactory, IID_IClassFactory);

// Reference counting for an implementation class; it answers QueryInterface through
// QueryInterfaceImpl, which lists the interfaces it implements.
class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;

protected:
    virtual ~RefCounted() = default;
    ULONG AddRefImpl() { return ++m_refs; }
    ULONG ReleaseImpl()
    {
        ULONG left = --m_refs;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_refs{1};
};

// Implements IUnknown for a class deriving from the interfaces Is...: QueryInterface answers
// IUnknown and each of them. A new object starts with one reference, owned by its creator.
template <typename... Is>
class ComObject : public RefCounted, public Is... {
public:
    HRESULT QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (iid == IID_IUnknown) {
            *object = static_cast<IUnknown*>(static_cast<First*>(this));
        } else if (!(... || Match<Is>(iid, object))) {
            return QueryOtherInterface(iid, object);
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return AddRefImpl(); }
    ULONG Release() override { return ReleaseImpl(); }

protected:
    // Derived classes answer further interfaces (base interfaces of Is..., say) here.
    virtual HRESULT QueryOtherInterface(REFIID, void**) { return E_NOINTERFACE; }

private:
    template <typename F, typename...> struct FirstOf { using type = F; };
    using First = typename FirstOf<Is...>::type;
    template <typename I> bool Match(REFIID iid, void** object)
    {
        if (iid != InterfaceId<I>::get())
            return false;
        *object = static_cast<I*>(this);
        return true;
    }
};

// A counted reference to an interface, like ATL's CComPtr.
template <typename T>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(std::nullptr_t) {}
    ComPtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    ComPtr(const ComPtr& o) : ComPtr(o.m_p) {}
    ComPtr(ComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~ComPtr() { Release(); }
    ComPtr& operator=(const ComPtr& o)
    {
        ComPtr(o).Swap(*this);
        return *this;
    }
    ComPtr& operator=(ComPtr&& o) noexcept
    {
        ComPtr(std::move(o)).Swap(*this);
        return *this;
    }
    ComPtr& operator=(T* p)
    {
        ComPtr(p).Swap(*this);
        return *this;
    }
    ComPtr& operator=(std::nullptr_t)
    {
        Release();
        return *this;
    }

    // Takes over a reference the caller already owns (a new object, an out parameter).
    static ComPtr Attach(T* p)
    {
        ComPtr c;
        c.m_p = p;
        return c;
    }
    T* Detach() { return std::exchange(m_p, nullptr); }
    void Release()
    {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // Out-parameter address; releases what it held first, so the callee's reference replaces it.
    T** ReleaseAndGetAddressOf()
    {
        Release();
        return &m_p;
    }
    // No address-of: &ptr passed through a cast to void** would compile and skip the release.
    T** operator&() = delete;
    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    explicit operator T*() const { return m_p; }

    template <typename U> HRESULT QueryInterface(ComPtr<U>& out) const
    {
        if (!m_p)
            return E_POINTER;
        return m_p->QueryInterface(InterfaceId<U>::get(), reinterpret_cast<void**>(out.ReleaseAndGetAddressOf()));
    }
    template <typename U> ComPtr<U> As() const
    {
        ComPtr<U> out;
        QueryInterface(out);
        return out;
    }
    void Swap(ComPtr& o) noexcept { std::swap(m_p, o.m_p); }

private:
    T* m_p = nullptr;
};

// Creates an object of an implementation class, owned by the returned pointer.
template <typename Impl, typename... Args> ComPtr<Impl> MakeCom(Args&&... args)
{
    return ComPtr<Impl>::Attach(new Impl(std::forward<Args>(args)...));
}
