// CMyException: composing the message of a throw site.
#include "core/myexception.h"

#include "core/filenameparts.h"
#include "platform/system/messagetext.h"

CMyException::CMyException(HRESULT hr, const char* text, const char* file, int line)
    : CMyException(hr, text, file, line, QString())
{
}

CMyException::CMyException(HRESULT hr, const char* text, const char* file, int line, const QString& name)
    : m_hr(hr)
{
    // The local 8-bit code page is UTF-8 here.
    QByteArray message;
    if (!IsItfOwnCode(hr)) {
        // A text with an insert gets the name the thrower knows, or its sentence without one.
        const QString system = SystemMessageTextFor(hr, name);
        if (!system.isEmpty())
            message = system.toUtf8();
    }
    if (message.isEmpty() && text)
        message = QByteArray(text);
    if (message.isEmpty())
        message = QByteArrayLiteral("Error");
    message += ' ';
    message += SourceFileNamePart(file);
    message += '(';
    message += QByteArray::number(line);
    message += ')';
    m_message = message;
}

CMyException::CMyException(HRESULT hr, const char* text)
    : m_hr(hr), m_message(text ? QByteArray(text) : QByteArray())
{
}

CMyException::CMyException(HRESULT hr, const QString& text)
    : m_hr(hr), m_message(text.toUtf8())
{
}

CMyException::CMyException(HRESULT hr, const wchar_t* text)
    : m_hr(hr), m_message(text ? QString::fromWCharArray(text).toUtf8() : QByteArray())
{
}

const char* CMyException::what() const noexcept { return m_message.constData(); }

QString CMyException::Message() const { return QString::fromUtf8(m_message); }
