// CaughtException: the kinds of exception a catch-all block meets and what each becomes.
#include "core/caughtexception.h"

#include "core/errorreport.h"
#include "core/myexception.h"

#include <exception>
#include <new>

CaughtException::CaughtException()
{
    std::exception_ptr current = std::current_exception();
    if (!current) {
        // Not inside a catch block: treated as an unknown kind.
        m_message = GetUnexpectedErrorText();
        return;
    }
    try {
        std::rethrow_exception(current);
    } catch (const CMyException& e) {
        m_kind = Kind::MyException;
        m_hr = e.Error();
        m_message = e.Message();
        if (m_message.isEmpty())
            m_message = GetUnexpectedErrorText();
    } catch (const std::exception& e) {
        m_kind = Kind::StdException;
        m_hr = E_FAIL;
        m_outOfMemory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
        m_message = QString::fromUtf8(e.what());
        if (m_message.isEmpty())
            m_message = GetUnexpectedErrorText();
    } catch (const ComError& e) {
        m_kind = Kind::ComError;
        m_hr = e.Error();
        m_comError.emplace(e);
        m_message = GetComErrorText(e).message;
    } catch (...) {
        m_kind = Kind::Unknown;
        m_hr = E_FAIL;
        m_message = GetUnexpectedErrorText();
    }
}

HRESULT CaughtException::GetMessage(QString& message) const
{
    message = m_message;
    return m_hr;
}

HRESULT CaughtException::SetComError() const
{
    switch (m_kind) {
    case Kind::MyException:
        return SetNewErrorInfo(m_hr, m_message);
    case Kind::StdException:
        SetErrorInfo(0, nullptr);
        if (m_outOfMemory)
            return E_OUTOFMEMORY;
        return SetNewErrorInfo(E_FAIL, m_message);
    case Kind::ComError: {
        ComPtr<IErrorInfo> info = ComPtr<IErrorInfo>::Attach(m_comError->ErrorInfo());
        SetErrorInfo(0, info.Get());
        return m_hr;
    }
    case Kind::Unknown:
        break;
    }
    SetErrorInfo(0, nullptr);
    return E_FAIL;
}

HRESULT SetNewErrorInfo(HRESULT hr, const QString& description)
{
    ComPtr<ICreateErrorInfo> create;
    HRESULT step = CreateErrorInfo(create.ReleaseAndGetAddressOf());
    if (SUCCEEDED(step) && create)
        step = create->SetDescription(reinterpret_cast<LPCOLESTR>(description.utf16()));
    else if (SUCCEEDED(step))
        step = E_POINTER;
    ComPtr<IErrorInfo> info;
    if (SUCCEEDED(step))
        step = create.QueryInterface(info);
    if (SUCCEEDED(step))
        step = SetErrorInfo(0, info.Get());
    if (FAILED(step)) {
        SetErrorInfo(0, nullptr);
        return step;
    }
    return hr;
}
