// The image library's archive over an OLE stream, and its exception family.
#pragma once

#include "platform/com/stream.h"
#include "platform/com/variant.h"

#include <QString>
#include <cstdint>
#include <string>

// Every failure inside the library; turned into an HRESULT at the COM boundary.
class CZorException {
public:
    CZorException(const char* file, int line, LONG code);
    virtual ~CZorException() = default;

    virtual HRESULT GetHResult() const = 0;
    // The message; false when there is none. "Unexpected exception: <file>(<line>)" here.
    virtual bool GetErrorMessage(QString* text) const;
    // The message cut to fit max units with its terminator; the help context is set to 0.
    bool GetErrorMessage(OLECHAR* buffer, UINT max, UINT* helpContext = nullptr) const;
    QString Message() const;

    const QString& File() const { return m_file; }
    int Line() const { return m_line; }
    LONG Code() const { return m_code; }

private:
    QString m_file; // at most 259 characters
    int m_line;
    LONG m_code;
};

// A failing COM call: the code is the HRESULT, the message the system's text for it.
class CZorOleException : public CZorException {
public:
    CZorOleException(const char* file, int line, HRESULT hr) : CZorException(file, line, hr) {}
    HRESULT GetHResult() const override { return Code(); }
    bool GetErrorMessage(QString* text) const override;
    using CZorException::GetErrorMessage;
};

// What the framework's own archive raised: a header or value schema word no reader accepts. It is
// not a library exception, so it carries no rich error information: callers answer its HRESULT.
class CZorFrameworkException {
public:
    explicit CZorFrameworkException(HRESULT hr) : m_hr(hr) {}
    HRESULT GetHResult() const { return m_hr; }

private:
    HRESULT m_hr;
};

#define ZOR_THROW_OLE(hr) throw CZorOleException(__FILE__, __LINE__, (hr))
#define ZOR_THROW_FRAMEWORK_BADSCHEMA() throw CZorFrameworkException(E_UNEXPECTED)

// Reads and writes the library's primitives, little-endian, through three transfers.
class CZorArchive {
public:
    class Exception : public CZorException {
    public:
        enum Kind : LONG { EndOfFile = 0, BadSchema = 1 };
        Exception(const char* file, int line, LONG kind) : CZorException(file, line, kind) {}
        HRESULT GetHResult() const override { return E_FAIL; }
        bool GetErrorMessage(QString* text) const override;
        using CZorException::GetErrorMessage;
    };

    virtual ~CZorArchive() = default;
    virtual ULONG Read(void* buffer, ULONG count) = 0;
    virtual ULONG Write(const void* buffer, ULONG count) = 0;
    // Origin 0 start, 1 current, 2 end; answers the new position's low 32 bits.
    virtual ULONG Seek(LONG offset, DWORD origin) = 0;

    BYTE ReadByte();
    WORD ReadWord();
    LONG ReadLong();
    float ReadFloat();
    double ReadDouble();
    LONGLONG ReadLongLong();
    // Exactly count bytes, or end of file.
    void ReadBlock(void* buffer, ULONG count);
    // The count, or −1 for the UTF-16 marker.
    LONG ReadCount();
    QString ReadString();
    std::u16string ReadStdString();
    // Clears a value the destination held first.
    void ReadVariant(VARIANT* value);

    void WriteByte(BYTE value);
    void WriteWord(WORD value);
    void WriteLong(LONG value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteLongLong(LONGLONG value);
    void WriteBlock(const void* buffer, ULONG count);
    void WriteCount(ULONG count);
    void WriteString(const QString& text);
    void WriteStdString(const std::u16string& text);
    void WriteVariant(const VARIANT& value);

private:
    // count bytes read in steps, so a damaged length allocates no more than the stream holds.
    QByteArray ReadBytes(ULONG count);
};

// The archive over a stream; holds a reference to it while it lives.
class CZorArchiveStream : public CZorArchive {
public:
    explicit CZorArchiveStream(IStream* stream);
    ~CZorArchiveStream() override;
    CZorArchiveStream(const CZorArchiveStream&) = delete;
    CZorArchiveStream& operator=(const CZorArchiveStream&) = delete;

    ULONG Read(void* buffer, ULONG count) override;
    ULONG Write(const void* buffer, ULONG count) override;
    ULONG Seek(LONG offset, DWORD origin) override;

private:
    IStream* m_stream;
};
