// The knockout service conversation: JSON over HTTPS, every call waiting in a nested event loop.
#include "faces/knockoutmanager.h"

#include "core/httpclient.h"
#include "core/progress.h"
#include "core/shellhelpers.h"
#include "document/knockoutprovider.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSet>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QUrl>
#include <cmath>
#include <map>
#include <stdexcept>

namespace {

// Sends images to the knockout service and brings the finished cut-outs back, recording each
// outcome through the provider. A request run first asks in batches by file path, collects the
// images the service could not find, then uploads those one at a time and asks again. A later
// retrieve run polls each pending key, downloads a completed result to a temporary file, hands it
// over and deletes the request on the service. JSON calls share one lazily made client, and
// downloads use a second one on the same network manager. Failures of the connection are thrown,
// while failures of an image are recorded.
const QString kFileNotFound = QStringLiteral("FileNotFound");
const QString kInvalidImageType = QStringLiteral("InvalidImageType");

// The function-local static is constructed on first use, so a source can be installed at any point
// of start-up without depending on the order of static initialisation.
KnockoutServiceSettings::Source& KnockoutSettingsSource()
{
    static KnockoutServiceSettings::Source source;
    return source;
}

// Signs in and checks the service's certificate against the system's and the lab's authorities.
class KnockoutHttpClient : public HttpClient {
public:
    KnockoutHttpClient(QNetworkAccessManager* manager, const QString& base, const KnockoutServiceSettings& settings)
        : HttpClient(manager, base), m_settings(settings)
    {
    }

protected:
    void prepareRequest(QNetworkRequest& request) override
    {
        QSslConfiguration tls = request.sslConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        // The extra authorities are added to the configuration's own list, so certificates the
        // system accepts still work.
        if (!m_settings.caCertificates.isEmpty())
            tls.addCaCertificates(m_settings.caCertificates);
        request.setSslConfiguration(tls);
        // Without a user name no header is sent. Otherwise name and password are joined by a colon
        // and encoded: "a" and "b" give "a:b", sent as "Basic YTpi".
        if (!m_settings.userName.isEmpty())
            request.setRawHeader("Authorization",
                                 "Basic " + (m_settings.userName + QLatin1Char(':') + m_settings.password).toUtf8().toBase64());
    }

private:
    // Held as a copy, so the client does not depend on the lifetime of the caller's settings.
    KnockoutServiceSettings m_settings;
};

// "https://host[:port]" of the option; anything but HTTPS is refused, as the requests carry the
// service's credentials and the job's file paths.
QUrl KnockoutServiceUrl(const QString& host)
{
    QString text = host.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    if (text.isEmpty())
        throw std::runtime_error("No knockout service is set up (CloudAgent\\Host).");
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("https://"));
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        (!url.path().isEmpty() && url.path() != QLatin1String("/")) || !url.userInfo().isEmpty())
        throw std::runtime_error("The knockout service must be an HTTPS address without a path (CloudAgent\\Host).");
    return url;
}

// Callers fill either filename (the service reads the file itself) or tmpfile (the key of an
// earlier upload) and leave the other empty. The identifier is the image's key, by which replies
// are matched back to images.
QJsonObject KnockoutImageObject(const KnockoutImageInfo& info, const QString& filename, const QString& tmpfile,
                                const KnockoutRequestOptions& options, const QJsonObject& update)
{
    QJsonObject image;
    image.insert(QStringLiteral("identifier"), info.key);
    image.insert(QStringLiteral("name"), info.fileName);
    image.insert(QStringLiteral("filename"), filename);
    image.insert(QStringLiteral("tmpfile"), tmpfile);
    image.insert(QStringLiteral("despill"), options.despill);
    image.insert(QStringLiteral("set_default"), options.setDefault);
    image.insert(QStringLiteral("update"), update);
    return image;
}

QJsonObject KnockoutUpdateObject(int imageId, int thumbnailSize, const QList<QPair<int, int>>& samples)
{
    QJsonObject update;
    // With neither a thumbnail nor samples wanted, the object stays empty. A thumbnail size of 0
    // with one sample still gives a full update, with "thumbnail_size" 0 and one auxiliary entry.
    if (thumbnailSize == 0 && samples.isEmpty())
        return update;
    update.insert(QStringLiteral("type"), QStringLiteral("alpha"));
    update.insert(QStringLiteral("image_id"), imageId);
    update.insert(QStringLiteral("thumbnail_size"), thumbnailSize);
    if (!samples.isEmpty()) {
        QJsonArray auxiliary;
        for (const auto& sample : samples)
            auxiliary.append(QJsonObject{{QStringLiteral("sample_size"), sample.first}, {QStringLiteral("sample_quality"), sample.second}});
        update.insert(QStringLiteral("auxiliary"), auxiliary);
    }
    return update;
}

// The job object is taken by value, so the fields added here do not leak into the caller's copy,
// which is reused for each batch and upload.
QByteArray KnockoutRequestBody(QJsonObject request, const QDateTime& at, const QString& by, bool express, const QJsonArray& images)
{
    request.insert(QStringLiteral("requested_at"), at.toString(Qt::ISODate));
    request.insert(QStringLiteral("requested_by"), by);
    request.insert(QStringLiteral("express"), express);
    return QJsonDocument(QJsonObject{{QStringLiteral("request"), request}, {QStringLiteral("images"), images}})
        .toJson(QJsonDocument::Compact);
}

// The reply's array of objects; anything else in it is skipped.
QList<QJsonObject> KnockoutReplyEntries(const QJsonObject& reply, const char* name)
{
    QList<QJsonObject> entries;
    // A missing name or a value that is not an array converts to an empty array, so the result is
    // then an empty list.
    for (const QJsonValue& value : reply.value(QLatin1String(name)).toArray())
        if (value.isObject())
            entries << value.toObject();
    return entries;
}

// A missing or non-string value gives an empty string; poll() relies on this to notice a reply
// without a status.
QString KnockoutText(const QJsonObject& object, const char* name) { return object.value(QLatin1String(name)).toString(); }

} // namespace

void KnockoutServiceSettings::SetSource(Source source) { KnockoutSettingsSource() = std::move(source); }

// The source is asked anew on each call. With none installed the host is empty, which
// KnockoutServiceUrl() refuses when the first request is made.
KnockoutServiceSettings KnockoutServiceSettings::Current()
{
    return KnockoutSettingsSource() ? KnockoutSettingsSource()() : KnockoutServiceSettings();
}

KnockoutManager::KnockoutManager(Progress* progress, const KnockoutServiceSettings& settings)
    : m_progress(progress), m_settings(settings)
{
    // From here on m_progress is never null, so the runs use it without checking. A progress
    // passed in is not owned and must outlive the manager.
    if (!m_progress) {
        m_ownProgress = std::make_unique<Progress>();
        m_progress = m_ownProgress.get();
    }
}

// Defined here because the header only forward-declares Progress, and destroying the unique_ptr
// needs the complete type.
KnockoutManager::~KnockoutManager() = default;

// Created on first use, so a bad host setting throws at the first request and not in the
// constructor. The client holds a raw pointer to the network manager; the members' declaration
// order destroys the client first.
HttpClient& KnockoutManager::client()
{
    if (!m_networkManager)
        m_networkManager = std::make_shared<QNetworkAccessManager>();
    if (!m_httpClient) {
        m_httpClient = std::make_shared<KnockoutHttpClient>(m_networkManager.get(),
                                                            KnockoutServiceUrl(m_settings.host).toString(QUrl::RemovePath),
                                                            m_settings);
        m_httpClient->setMaxBodyBytes(kMaxReplyBytes);
    }
    return *m_httpClient;
}

// Runs one JSON exchange and returns the reply's object. A missing response is reported as a
// timeout, and a reply that is no JSON object is an error. When allowNotFound is true, notFound
// must point to a bool, as a 404 is written through it.
QJsonObject KnockoutManager::call(int method, const QString& path, const QStringList& segments, const QByteArray& json,
                                  bool allowNotFound, bool* notFound)
{
    HttpRequest request = method == HttpRequest::Post     ? HttpRequest::post(path)
                          : method == HttpRequest::Delete ? HttpRequest::remove(path, segments)
                                                          : HttpRequest::get(path, segments);
    if (method == HttpRequest::Post && !json.isNull())
        request.setBody(HttpBody::json(json));
    return [&] {
        const std::shared_ptr<HttpResponse> response = client().execute(request, nullptr, kTimeoutSeconds, 0);
        if (!response)
            throw HttpTimeoutError();
        // Returns before the status check, so the answer to a removal is neither checked nor
        // parsed; only a missing response throws.
        if (method == HttpRequest::Delete)
            return QJsonObject();
        // Must stand before checkStatus(), so that a 404 the caller expects comes back as an empty
        // object and not as an error.
        if (allowNotFound && response->status() == 404) {
            *notFound = true;
            return QJsonObject();
        }
        response->checkStatus();
        const QJsonDocument document = response->json();
        if (!document.isObject())
            throw HttpRequestError(QStringLiteral("the reply is not a JSON object"));
        return document.object();
    }();
}

void KnockoutManager::request(const CObjectIDList& images, const KnockoutRequestOptions& options, KnockoutProvider& provider,
                              bool express)
{
    const KnockoutJobInfo info = provider.GetJobInfo();
    QJsonObject job;
    const auto put = [&job](const char* name, const QString& text) {
        // Empty job fields are left out of the request instead of being sent as empty strings.
        if (!text.isEmpty())
            job.insert(QLatin1String(name), text);
    };
    put("job_key", info.jobKey);
    put("job_name", info.jobName);
    put("season_code", info.season);
    put("workspace_code", info.workspace);
    put("account_code", info.account);

    CObjectIDList uploads;
    // Rounds up: 25 images give (25 + 9) / 10 = 3 batches, the last with 5 images, and an empty
    // selection gives 9 / 10 = 0, so nothing is sent.
    const int batches = (int(images.size()) + kBatchSize - 1) / kBatchSize;
    m_progress->PushText(QStringLiteral("Requesting"));
    m_progress->SetTotal(batches);
    for (int b = 0; b < batches; ++b) {
        m_progress->SetPosition(b + 1);
        runBatch(images.mid(b * kBatchSize, kBatchSize), job, options, provider, express, uploads);
        // Cancelling takes effect between batches and ends the whole run: images already collected
        // for upload are not sent. Batches that are through keep their recorded outcome.
        if (m_progress->IsCancelled()) {
            m_progress->PopText();
            return;
        }
    }
    m_progress->PopText();

    if (uploads.isEmpty())
        return;
    m_progress->PushText(QStringLiteral("Sending images and requesting"));
    m_progress->SetTotal(int(uploads.size()));
    // The second pass counts images, not batches, as each needs its own upload and request.
    for (int i = 0; i < uploads.size(); ++i) {
        m_progress->SetPosition(i + 1);
        uploadAndRequest(uploads.at(i), job, options, provider, express);
        if (m_progress->IsCancelled())
            break;
    }
    m_progress->PopText();
}

void KnockoutManager::runBatch(const CObjectIDList& batch, const QJsonObject& job, const KnockoutRequestOptions& options,
                               KnockoutProvider& provider, bool express, CObjectIDList& uploads)
{
    // Taken once per batch, so the time and user in the request are the same as those recorded for
    // its images.
    const QDateTime at = QDateTime::currentDateTimeUtc();
    const QString by = GetUserAtComputer();
    QSet<CObjectID> skip;
    CObjectIDList refused;
    std::map<QString, CObjectID> sent;
    QJsonArray objects;
    for (const CObjectID& image : batch) {
        const KnockoutImageInfo info = provider.GetImageInfo(image);
        // Without a path or an id the image cannot be asked for by reference, so it goes straight
        // to upload. Adding it to skip keeps the loop below from marking it as requested too
        // early.
        if (info.path.isEmpty() || info.id == 0) {
            uploads << image;
            skip.insert(image);
            continue;
        }
        int thumbnail = 0;
        QList<QPair<int, int>> samples;
        provider.GetImageSizes(info.type, thumbnail, samples);
        // Remembers which image each key stands for, as the reply names images by key only.
        sent[info.key] = image;
        objects.append(KnockoutImageObject(info, GetUniversalPath(info.path), QString(), options,
                                           KnockoutUpdateObject(info.id, thumbnail, samples)));
    }
    // A batch whose images all go by upload has nothing to ask by reference.
    if (!objects.isEmpty()) {
        const QJsonObject reply =
            call(HttpRequest::Post, QStringLiteral("knockout"), {}, KnockoutRequestBody(job, at, by, express, objects), false, nullptr);
        for (const QJsonObject& failed : KnockoutReplyEntries(reply, "failed")) {
            // An identifier this batch did not send names no image of it.
            const auto found = sent.find(KnockoutText(failed, "identifier"));
            if (found == sent.end())
                continue;
            const QString error = KnockoutText(failed, "error");
            // The service could not reach the file by its path, which is no final failure: the
            // image moves to the upload list and is tried again there.
            if (error.compare(kFileNotFound, Qt::CaseInsensitive) == 0) {
                // If the reply names an image twice, the first entry decides; this check keeps it
                // from being queued for upload twice.
                if (!skip.contains(found->second))
                    uploads << found->second;
                skip.insert(found->second);
            } else if (error.compare(kInvalidImageType, Qt::CaseInsensitive) == 0) {
                if (!skip.contains(found->second))
                    refused << found->second;
                skip.insert(found->second);
            }
        }
    }
    // The images not in skip are recorded as requested, with an empty key because none is taken
    // from this reply.
    for (const CObjectID& image : batch)
        if (!skip.contains(image))
            provider.SetRequested(image, QString(), options.setDefault, at, by);
    for (const CObjectID& image : refused)
        provider.SetFailed(image, QStringLiteral("Invalid source image type"));
}

// Sends one image in two steps: the file goes to "tmpfile", and the key in the answer then stands
// for it in the knockout request. A file that cannot be opened or used as an image is recorded as
// failed and the run goes on, while a connection error is thrown and ends the run.
void KnockoutManager::uploadAndRequest(const CObjectID& image, const QJsonObject& job, const KnockoutRequestOptions& options,
                                       KnockoutProvider& provider, bool express)
{
    const std::shared_ptr<QFile> file = provider.OpenImageFile(image);
    if (!file) {
        provider.SetFailed(image, QStringLiteral("Could not read image file"));
        return;
    }
    const HttpBody body = HttpBody::image(file);
    if (!body.isPresent()) {
        provider.SetFailed(image, QStringLiteral("Invalid source image type"));
        return;
    }
    HttpRequest upload = HttpRequest::post(QStringLiteral("tmpfile"));
    upload.setBody(body);
    const std::shared_ptr<HttpResponse> uploaded = client().execute(upload, nullptr, kTimeoutSeconds, 0);
    if (!uploaded)
        throw HttpTimeoutError();
    uploaded->checkStatus();
    const QJsonDocument keyReply = uploaded->json();
    const QString tmpfile = keyReply.object().value(QStringLiteral("key")).toString();

    const QDateTime at = QDateTime::currentDateTimeUtc();
    const QString by = GetUserAtComputer();
    const KnockoutImageInfo info = provider.GetImageInfo(image);
    // The path stays empty and the upload's key takes its place; the empty update object asks for
    // no thumbnail or samples.
    const QJsonArray objects{KnockoutImageObject(info, QString(), tmpfile, options, QJsonObject())};
    const QJsonObject reply =
        call(HttpRequest::Post, QStringLiteral("knockout"), {}, KnockoutRequestBody(job, at, by, express, objects), false, nullptr);
    // Here the accepted entry carries the request's key, which is recorded with the image, unlike
    // in the batch pass.
    for (const QJsonObject& accepted : KnockoutReplyEntries(reply, "accepted"))
        if (KnockoutText(accepted, "identifier") == info.key)
            provider.SetRequested(image, KnockoutText(accepted, "key"), options.setDefault, at, by);
    for (const QJsonObject& failed : KnockoutReplyEntries(reply, "failed")) {
        if (KnockoutText(failed, "identifier") != info.key)
            continue;
        // The two known codes become readable texts; any other error is recorded with an empty
        // reason.
        const QString error = KnockoutText(failed, "error");
        if (error == kFileNotFound)
            provider.SetFailed(image, QStringLiteral("Image file not found"));
        else if (error == kInvalidImageType)
            provider.SetFailed(image, QStringLiteral("Invalid source image type"));
        else
            provider.SetFailed(image, QString());
    }
}

void KnockoutManager::retrieve(KnockoutProvider& provider, bool autoRemove)
{
    // The list is fetched once, before polling starts, so outcomes recorded on the way do not
    // disturb the loop.
    const QList<QPair<CObjectID, QString>> pending = provider.GetPending();
    if (pending.isEmpty())
        return;
    m_progress->PushText(QStringLiteral("Retrieving"));
    m_progress->SetTotal(int(pending.size()));
    for (int i = 0; i < pending.size(); ++i) {
        m_progress->SetPosition(i + 1);
        poll(pending.at(i).first, pending.at(i).second, provider, autoRemove);
        if (m_progress->IsCancelled())
            break;
    }
    m_progress->PopText();
}

// Settles one pending request: it is recorded as failed, left alone while unfinished, or
// downloaded and recorded as done.
void KnockoutManager::poll(const CObjectID& image, const QString& key, KnockoutProvider& provider, bool autoRemove)
{
    // Filled by call() on a 404. The empty object returned in that case has no status, which leads
    // to the "Request expired" branch.
    bool expired = false;
    const QJsonObject reply = call(HttpRequest::Get, QStringLiteral("knockout"), {key}, QByteArray(), true, &expired);
    const QString status = KnockoutText(reply, "status");
    if (status.isEmpty()) {
        provider.SetFailed(image, QStringLiteral("Request expired"));
        return;
    }
    if (status == QLatin1String("Error")) {
        provider.SetFailed(image, KnockoutText(reply, "error_message"));
        return;
    }
    // Any other status means there is no result yet; nothing is recorded and nothing is deleted on
    // the service.
    if (status != QLatin1String("Completed"))
        return;
    // The cut-out comes from the service itself: a result on another host, or not over HTTPS,
    // would take the request's trust (and the job's storage) elsewhere.
    const QUrl service = KnockoutServiceUrl(m_settings.host);
    const QUrl result(KnockoutText(reply, "result_url"), QUrl::StrictMode);
    if (!result.isValid() || result.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 ||
        result.host().compare(service.host(), Qt::CaseInsensitive) != 0 || result.port(443) != service.port(443) ||
        !result.userInfo().isEmpty()) {
        provider.SetFailed(image, QStringLiteral("Result refused: not on the knockout service's host"));
        return;
    }
    QTemporaryFile temporary;
    if (!temporary.open())
        throw std::runtime_error("Unable to create temporary file");
    download(result.toString(QUrl::FullyEncoded), temporary);
    // Closing flushes the data before the provider opens the file by name; the file itself stays
    // until the object is destroyed.
    temporary.close();
    // With autoRemove the file disappears when this method ends, so the provider must take its
    // content during SetDone(). Without it the file stays on disk.
    temporary.setAutoRemove(autoRemove);
    provider.SetDone(image, temporary.fileName());
    // Deleted last: if the download or SetDone() throws, the request is still on the service and
    // can be fetched again.
    call(HttpRequest::Delete, QStringLiteral("knockout"), {key}, QByteArray(), false, nullptr);
}

void KnockoutManager::download(const QString& url, QIODevice& target)
{
    // Called for its side effect: it creates the network manager that the next line uses.
    client();
    // A separate client, because a cut-out may reach 256 MiB while the shared one stops at 16 MiB.
    // Its base is empty as the address is already complete.
    KnockoutHttpClient downloader(m_networkManager.get(), QString(), m_settings);
    downloader.setMaxBodyBytes(kMaxCutOutBytes);
    HttpDownloadStream sink(&target, QIODevice::NotOpen);
    HttpRequest request = HttpRequest::get(url);
    // A redirect would lead the download off the service's host.
    request.request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const std::shared_ptr<HttpResponse> response = downloader.execute(request, &sink, kDownloadTimeoutSeconds, 0);
    if (!response)
        throw HttpTimeoutError();
    // Checked once the transfer is over, so target may already hold data when this throws; poll()
    // then never reaches SetDone().
    response->checkStatus();
}
