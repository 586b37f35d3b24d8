// The program's exception: an HRESULT with a ready message naming the throw site.
#pragma once

#include "platform/com/hresult.h"

#include <QByteArray>
#include <QString>
#include <exception>

// The program's own codes (FACILITY_ITF, 0x200 and above: no system text exists for them).
constexpr HRESULT E_FILE_INVALID = ORVANTA_HR(0x80040200);
constexpr HRESULT E_CANNOT_CREATE_BITMAP = ORVANTA_HR(0x80040201);
constexpr HRESULT E_CANNOT_FIND_IMAGE_FILE = ORVANTA_HR(0x80040202);
constexpr HRESULT E_CANNOT_OPEN_IMAGE_FILE = ORVANTA_HR(0x80040203);

class CMyException : public std::exception {
public:
    // The throw-site form: the message is the system text of hr (or text when it has none, or
    // "Error"), a blank, the file name after its last backslash or slash, and "(line)".
    CMyException(HRESULT hr, const char* text, const char* file, int line);
    // The same with the name the failure is about (a file, stream or element) for the system
    // text's insert ("%1 could not be found."); without a name the text's sentence has none.
    CMyException(HRESULT hr, const char* text, const char* file, int line, const QString& name);
    // Texts kept as given, with no file or line.
    CMyException(HRESULT hr, const char* text);
    CMyException(HRESULT hr, const QString& text);
    CMyException(HRESULT hr, const wchar_t* text);

    const char* what() const noexcept override;
    HRESULT Error() const { return m_hr; }
    // The message as text (from the local 8-bit code page).
    QString Message() const;

private:
    HRESULT m_hr;
    QByteArray m_message;
};

// Throws CMyException for hr with the expression's text and the throw site.
#define THROW_MYEXCEPTION(hr) throw CMyException((hr), #hr, __FILE__, __LINE__)
// Throws CMyException for hr naming what failed (a file, stream or element name).
#define THROW_MYEXCEPTION_FOR(hr, name) throw CMyException((hr), #hr, __FILE__, __LINE__, (name))
// Throws when hr failed.
#define THROW_IF_FAILED(hr)                                                                                  \
    do {                                                                                                     \
        HRESULT orvanta_hr_ = (hr);                                                                          \
        if (FAILED(orvanta_hr_))                                                                             \
            throw CMyException(orvanta_hr_, #hr, __FILE__, __LINE__);                                        \
    } while (0)
