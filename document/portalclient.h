// The HTTP(S) client of the online ordering service: one request per call, run on a thread of its
// own while the caller's thread waits (painting, and cancellable through its progress), the
// credential rules of the service, and the texts made from its replies.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <cstdint>
#include <functional>
#include <stdexcept>

class Progress;

// A network failure of a portal request (connection, TLS, time-out, an oversized reply); code is
// the network layer's error number.
class CInternetException : public std::runtime_error {
public:
    CInternetException(int code, const QString& text);
    int GetErrorCode() const { return m_code; }
    QString GetErrorText() const { return m_text; }

private:
    int m_code;
    QString m_text;
};

// The user stopped a portal request; a run ends with it rather than going on without the reply.
class CPortalCancelled : public CInternetException {
public:
    CPortalCancelled();
};

struct PortalContent {
    // Empty: no Content-Type header.
    QByteArray contentType;
    QByteArray data;
};

struct PortalResponse {
    std::uint32_t status = 0;
    QByteArray statusText;
    QByteArray contentType;
    QByteArray body;

    bool IsSuccess() const { return status >= 200 && status <= 299; }
};
using PortalReply = PortalResponse;

class CPortalClient {
public:
    enum Mode : std::int32_t { UserMode = 1, AccountMode = 2 };
    enum Method : std::int32_t { MethodGet = 0, MethodPut = 1, MethodPost = 2, MethodDelete = 3 };
    // Replies longer than this are refused rather than held in memory.
    static constexpr qint64 kMaxBodyBytes = qint64(256) * 1024 * 1024;
    // A request that has not ended after this long is stopped, however its bytes still move.
    static constexpr int kTimeoutMs = 600000;

    // credential is the account in account mode (2) and the user name in any other mode.
    CPortalClient(std::int32_t mode, const QString& baseUrl, const QString& credential, const QString& password);

    PortalResponse Get(const QString& path, const PortalContent& content = PortalContent());
    PortalResponse Post(const QString& path, const PortalContent& content);
    // Codes other than the four are sent as POST.
    PortalResponse Request(std::int32_t method, const QString& path, const PortalContent& content);

    // Certificates trusted beside the system's (a lab's own service certificate, the tests' one).
    void AddCaCertificates(const QList<QSslCertificate>& certificates) { m_caCertificates += certificates; }
    void SetMaxBodyBytes(qint64 bytes) { m_maxBodyBytes = bytes; }
    // How long a request may take before it fails as timed out: a pause, and a reply whose
    // bytes keep coming without its end, alike. A cancel ends it at once.
    void SetNoProgressTimeout(int milliseconds) { m_noProgressMs = milliseconds > 0 ? milliseconds : kTimeoutMs; }
    int GetNoProgressTimeout() const { return m_noProgressMs; }
    // The wait shows the transfer on it, lets user input through to it and stops the request
    // when it is cancelled; null: the wait cannot be cancelled (it still ends at the time-out).
    void SetProgress(Progress* progress) { m_progress = progress; }

    std::int32_t GetMode() const { return m_mode; }
    const QString& GetBaseUrl() const { return m_baseUrl; }

private:
    PortalResponse Send(const QByteArray& verb, const QString& path, const PortalContent& content);

    std::int32_t m_mode;
    QString m_baseUrl;
    QString m_account;
    QString m_userName;
    QString m_password;
    QList<QSslCertificate> m_caCertificates;
    qint64 m_maxBodyBytes = kMaxBodyBytes;
    int m_noProgressMs = kTimeoutMs;
    Progress* m_progress = nullptr;
};

// Points a client at a progress for one scope and takes it off again.
class PortalProgressScope {
public:
    PortalProgressScope(CPortalClient& client, Progress& progress) : m_client(client) { client.SetProgress(&progress); }
    ~PortalProgressScope() { m_client.SetProgress(nullptr); }
    PortalProgressScope(const PortalProgressScope&) = delete;
    PortalProgressScope& operator=(const PortalProgressScope&) = delete;

private:
    CPortalClient& m_client;
};
using PortalClient = CPortalClient;

// "HTTP <status> - <status text>", and the body after a blank line when the reply is plain text.
QString PortalResponseText(const PortalResponse& response);

// Tells the service that what was downloaded is processed, inside a progress of its own (waitText)
// so that a server that stalls here can be cancelled; a refusal or failure is shown as "Set
// processed failed." with its reason.
void AcknowledgeWithProgress(CPortalClient& client, const QString& waitText,
                             const std::function<PortalResponse()>& acknowledge);
inline QString PortalErrorText(const PortalResponse& response)
{
    return PortalResponseText(response);
}
// The bytes up to the first NUL with every byte but the unreserved ones as %xx (lower case).
QString PercentEncode(const QByteArray& bytes);
// A path segment made from data: percent-encoded from UTF-8; CMyException E_INVALIDARG for a
// text with a NUL and for one that encodes as empty, "." or "..".
QString PortalPathSegment(const QString& text);
