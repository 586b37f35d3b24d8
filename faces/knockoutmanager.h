// KnockoutManager: the client of the background-removal ("knockout") web service. It turns a
// selection of images into requests (by the original's network path first, by upload where the
// service cannot read the file), records each image's outcome through the job's provider, and
// later polls the pending requests and hands the finished cut-outs to the job.
#pragma once

#include "model/objectid.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <functional>
#include <memory>

class HttpClient;
class KnockoutProvider;
class Progress;
class QDateTime;
class QIODevice;
class QNetworkAccessManager;

// Options of one request run, sent per image and recorded with the request.
struct KnockoutRequestOptions {
    bool despill = false;
    bool setDefault = false;
};

// Where the service is and how the program signs in to it. HTTPS only.
struct KnockoutServiceSettings {
    QString host;      // option "CloudAgent\Host": "https://host[:port]" or "host[:port]"
    QString userName;  // option "CloudAgent\UserName"; none: no Authorization header
    QString password;  // option "CloudAgent\Password", kept protected in the profile
    // Trusted besides the system's certificate authorities (a lab's own authority).
    QList<QSslCertificate> caCertificates;

    using Source = std::function<KnockoutServiceSettings()>;
    // The application installs where the settings come from; without one they are empty.
    static void SetSource(Source source);
    static KnockoutServiceSettings Current();
};

class KnockoutManager : public QObject {
    Q_OBJECT
public:
    static constexpr int kBatchSize = 10;
    static constexpr int kTimeoutSeconds = 60;
    static constexpr int kDownloadTimeoutSeconds = 90;
    // The service's JSON answers are small; a cut-out streams to a temporary file up to its cap.
    static constexpr qint64 kMaxReplyBytes = qint64(16) * 1024 * 1024;
    static constexpr qint64 kMaxCutOutBytes = qint64(256) * 1024 * 1024;

    // progress may be null; then nothing is shown and nothing cancels.
    explicit KnockoutManager(Progress* progress, const KnockoutServiceSettings& settings = KnockoutServiceSettings::Current());
    ~KnockoutManager() override;

    void request(const CObjectIDList& images, const KnockoutRequestOptions& options, KnockoutProvider& provider, bool express);
    void retrieve(KnockoutProvider& provider, bool autoRemove);
    // The images view's names for the two runs (express off, temporary files removed).
    void RequestKnockouts(const CObjectIDList& images, const KnockoutRequestOptions& options, KnockoutProvider& provider)
    {
        request(images, options, provider, false);
    }
    void RetrievePending(KnockoutProvider& provider) { retrieve(provider, true); }

private:
    struct Requester;

    void runBatch(const CObjectIDList& batch, const QJsonObject& job, const KnockoutRequestOptions& options,
                  KnockoutProvider& provider, bool express, CObjectIDList& uploads);
    void uploadAndRequest(const CObjectID& image, const QJsonObject& job, const KnockoutRequestOptions& options,
                          KnockoutProvider& provider, bool express);
    void poll(const CObjectID& image, const QString& key, KnockoutProvider& provider, bool autoRemove);
    QJsonObject call(int method, const QString& path, const QStringList& segments, const QByteArray& json,
                     bool allowNotFound, bool* notFound);
    void download(const QString& url, QIODevice& target);
    HttpClient& client();

    Progress* m_progress;
    std::unique_ptr<Progress> m_ownProgress;
    KnockoutServiceSettings m_settings;
    std::shared_ptr<QNetworkAccessManager> m_networkManager;
    std::shared_ptr<HttpClient> m_httpClient;
};
