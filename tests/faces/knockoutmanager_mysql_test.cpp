// The knockout client against a loopback fake of the service (127.0.0.1, HTTPS with a certificate
// made for the test) over a job file and a database job: batches, uploads, refusals, the states
// of a poll and the result's host.
#include "tests/support/jobstoreparam.h"
#include "tests/document/jobfilesschematest.h"
#include "tests/document/portalfake.h"

#include "core/httpclient.h"
#include "core/progress.h"
#include "document/createdocument.h"
#include "document/documenttypes.h"
#include "document/imageimport.h"
#include "document/knockoutprovider.h"
#include "document/thedocument.h"
#include "faces/knockoutmanager.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <ostream>

namespace {

using KnockoutStore = testenv::JobStore;

// What the run showed: each text pushed with its total and last position.
class KnockoutProgressLog : public Progress {
public:
    // One list holds every kind of event in call order, so a test can check a text and the total
    // after it together, as in "Requesting" followed by "total 2".
    QStringList lines;
    void PushText(const ProgressText& text) override { lines << text.text(); }
    void SetTotal(int total) override { lines << QStringLiteral("total %1").arg(total); }
    void SetPosition(int position) override { lines << QStringLiteral("at %1").arg(position); }
    void PopText() override { lines << QStringLiteral("pop"); }
};

// Wraps an object as the service's JSON answer. Any status but 200 gets the reason "Not Found", so
// this suits 200 and 404; the 500 answer to a DELETE further down is built by hand.
portalfake::Answer KnockoutJson(const QJsonObject& object, int status = 200)
{
    portalfake::Answer a;
    a.status = status;
    a.reason = status == 200 ? "OK" : "Not Found";
    a.contentType = "application/json";
    a.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return a;
}

// A picture in a format with an alpha channel, filled at half opacity (128 of 255), so that a
// document that took it in reports alpha for the image. PNG keeps that channel.
QByteArray CutOutPng()
{
    QImage cut(30, 20, QImage::Format_ARGB32);
    cut.fill(qRgba(0, 200, 0, 128));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    cut.save(&buffer, "PNG");
    return bytes;
}

// Each test runs once on a job file and once on a database job against its own fake server.
// Expectations that differ between the two stores branch on JobFile().
class KnockoutBothBackEnds : public JobFilesSchemaTest, public ::testing::WithParamInterface<KnockoutStore> {
protected:
    void SetUp() override
    {
        JobFilesSchemaTest::SetUp();
        // A skip or fatal failure in the base class only returns from the base's SetUp, so it has
        // to be checked here before anything is built on it.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(m_server.Ok()) << "the fake needs the openssl tool";
        m_settings.host = m_server.Base();
        m_settings.userName = QStringLiteral("lab");
        m_settings.password = QStringLiteral("s3cret");
        m_settings.caCertificates = {m_server.Certificate()};
        m_document = MakeDocument(JobFile() ? BackEndJobFile : BackEndDatabase);
        const QString path = JobFile() ? m_dir.filePath(QStringLiteral("Knockouts.qwf")) : QStringLiteral("SQL:Knockouts");
        ASSERT_TRUE(m_document->NewDocument(path, 0, JobAttributes(), false));
        m_provider = m_document->GetKnockoutProvider();
        ASSERT_TRUE(m_provider);
    }
    // Also runs after a SetUp that was skipped or stopped early, when there may be no document
    // yet; hence the null check. The provider came from the document, so it is released before the
    // document closes, and both are gone before the base class tears down.
    void TearDown() override
    {
        m_provider.reset();
        if (m_document)
            m_document->CloseDocument();
        m_document = DocumentPtr();
        JobFilesSchemaTest::TearDown();
    }
    bool JobFile() const { return GetParam() == KnockoutStore::JobFile; }

    // Writes a 40 x 30 picture and imports it. The number n sets both the file name and the red
    // value 20 * n, so numbers must differ within a test and stay at 12 or below to keep red
    // within 255. The lower-cased format is the extension: 0 with "JPEG" gives img0.jpeg, a name
    // the request test checks.
    CObjectID AddPicture(int n, const char* format)
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(qRgb(20 * n, 90, 150));
        const QString file = m_dir.filePath(QStringLiteral("img%1.%2").arg(n).arg(QString::fromLatin1(format).toLower()));
        EXPECT_TRUE(picture.save(file, format));
        const CObjectID image = ImportImageFile(*m_document, file, true);
        EXPECT_FALSE(image.IsEmpty());
        return image;
    }
    // The image's knockout state as the tests read it: 0 nothing requested, 1 pending, 2 done, 3
    // failed. The message is handed out only when the caller asks for it; the document wants a
    // string to fill either way.
    int State(const CObjectID& image, QString* message = nullptr)
    {
        QString text;
        const int state = m_document->GetImageKnockoutState(image, text);
        if (message)
            *message = text;
        return state;
    }
    // The requests received so far with this method whose target starts with the prefix, in order
    // of arrival. The prefix "/knockout" also matches targets such as "/knockout/done", so the
    // method matters in telling requests for new knockouts from polls.
    QList<portalfake::Received> Calls(const QByteArray& method, const QByteArray& prefix) const
    {
        QList<portalfake::Received> calls;
        for (const portalfake::Received& r : m_server.received)
            if (r.method == method && r.target.startsWith(prefix))
                calls << r;
        return calls;
    }

    portalfake::Server m_server{QHostAddress(QStringLiteral("127.0.0.1")), true};
    KnockoutServiceSettings m_settings;
    DocumentPtr m_document;
    KnockoutProviderPtr m_provider;
};

// Twelve images: two batches of reference requests where the store has numeric ids and paths (a
// database job), uploads for the rest (a job file keeps no numeric ids). The service does not
// find image 2's file, refuses image 3's type, and image 11 is a TIFF file.
TEST_P(KnockoutBothBackEnds, RequestsGoInBatchesAndWhatTheServiceCannotReadIsUploaded)
{
    if (IsSkipped())
        return;
    // Twelve is two more than the ten images a batch holds, so a database job sends one full batch
    // and one of two.
    CObjectIDList images;
    for (int n = 0; n < 12; ++n)
        images << AddPicture(n, n == 11 ? "TIFF" : "JPEG");
    // The service knows an image by its key. These three are read before the run so that the
    // handler can recognise the images in a request.
    const QString notFound = m_document->GetImageKey(images[2]);
    const QString refused = m_document->GetImageKey(images[3]);
    const QString tiff = m_document->GetImageKey(images[11]);
    if (!JobFile()) {
        EXPECT_NE(notFound, images[2].Text()) << "keys and ids differ in a database";
    }
    int uploads = 0;
    // The handler keeps references to locals of this test and stays set on the server, so no
    // request may be made once the test body has ended. The same holds for the handlers of the
    // tests below.
    m_server.handler = [&](const portalfake::Received& r) {
        if (r.target == "/tmpfile")
            return KnockoutJson({{"key", QStringLiteral("T%1").arg(++uploads)}});
        const QJsonArray sent = QJsonDocument::fromJson(r.body).object().value("images").toArray();
        QJsonArray accepted, failed;
        for (const QJsonValue& value : sent) {
            const QJsonObject image = value.toObject();
            const QString id = image.value("identifier").toString();
            const bool byPath = !image.value("filename").toString().isEmpty();
            // The order gives each image its path. The refused one fails however it is sent. Image
            // 2 and the TIFF file fail only when named by path, so an uploaded copy of image 2 is
            // accepted. The mixed case of that error code checks that the client compares codes
            // without regard to case; otherwise image 2 would not be uploaded and end as pending.
            if (id == refused)
                failed.append(QJsonObject{{"identifier", id}, {"error", "InvalidImageType"}, {"message", "no"}});
            else if (byPath && (id == notFound || id == tiff))
                failed.append(QJsonObject{{"identifier", id}, {"error", "fILEnOTfOUND"}, {"message", "no"}});
            else
                accepted.append(QJsonObject{{"identifier", id}, {"key", "K-" + image.value("tmpfile").toString()}});
        }
        // A refusal naming an image this batch never sent.
        failed.append(QJsonObject{{"identifier", "stranger"}, {"error", "FileNotFound"}});
        // A list entry of the wrong JSON type. Neither this nor the unknown identifier may stop
        // the run or change an image's state, which the checks at the end would show.
        failed.append(QStringLiteral("not an object"));
        return KnockoutJson({{"accepted", accepted}, {"failed", failed}});
    };
    KnockoutProgressLog progress;
    KnockoutManager manager(&progress, m_settings);
    manager.RequestKnockouts(images, KnockoutRequestOptions{false, true}, *m_provider);

    // An upload is followed by a POST to /knockout of its own, which names a temporary file and no
    // path. Looking for a file name on the first image leaves only the batches sent by reference.
    const QList<portalfake::Received> batches = [&] {
        QList<portalfake::Received> list;
        for (const portalfake::Received& r : Calls("POST", "/knockout"))
            if (!QJsonDocument::fromJson(r.body).object().value("images").toArray().at(0).toObject().value("filename").toString().isEmpty())
                list << r;
        return list;
    }();
    const QList<portalfake::Received> tmpfiles = Calls("POST", "/tmpfile");
    for (const portalfake::Received& r : m_server.received) {
        EXPECT_EQ(r.Header("Authorization"), "Basic " + QByteArray("lab:s3cret").toBase64());
        // Only JPEG pictures get as far as an upload here, so one content type fits all.
        if (r.target == "/tmpfile") {
            EXPECT_EQ(r.Header("Content-Type"), "image/jpeg");
        }
    }
    if (JobFile()) {
        EXPECT_TRUE(batches.isEmpty()) << "no image of a job file goes by reference";
        // A batch with nothing to ask by reference is not sent: only the uploads' own requests.
        for (const portalfake::Received& r : Calls("POST", "/knockout"))
            EXPECT_EQ(QJsonDocument::fromJson(r.body).object().value("images").toArray().size(), 1);
        // Images 2 and 3 are among the eleven: nothing was asked by path, so the service can
        // refuse image 3 only after its upload.
        EXPECT_EQ(tmpfiles.size(), 11) << "all but the TIFF file";
    } else {
        // Fatal, since both batches are indexed below.
        ASSERT_EQ(batches.size(), 2);
        const QJsonObject first = QJsonDocument::fromJson(batches[0].body).object();
        EXPECT_EQ(first.value("images").toArray().size(), 10);
        EXPECT_EQ(QJsonDocument::fromJson(batches[1].body).object().value("images").toArray().size(), 2);
        const QJsonObject request = first.value("request").toObject();
        EXPECT_EQ(request.value("job_name").toString(), m_document->GetTitle());
        EXPECT_TRUE(QDateTime::fromString(request.value("requested_at").toString(), Qt::ISODate).isValid());
        EXPECT_TRUE(request.value("requested_at").toString().endsWith('Z'));
        EXPECT_TRUE(request.value("requested_by").toString().contains('@'));
        // The default of true makes a missing field fail the check: the request has to say false
        // outright. The despill check below works the same way.
        EXPECT_FALSE(request.value("express").toBool(true));
        const QJsonObject image = first.value("images").toArray().at(0).toObject();
        EXPECT_EQ(image.value("identifier").toString(), m_document->GetImageKey(images[0]));
        EXPECT_EQ(image.value("name").toString(), QStringLiteral("img0.jpeg"));
        // The path goes out with backslashes only, whatever separators the store itself uses.
        EXPECT_TRUE(image.value("filename").toString().endsWith(QStringLiteral("\\img0.jpeg")));
        EXPECT_FALSE(image.value("filename").toString().contains('/'));
        EXPECT_TRUE(image.value("set_default").toBool());
        EXPECT_FALSE(image.value("despill").toBool(true));
        // The numeric id is what only a database job can give; its text form is converted because
        // object ids are kept as text.
        EXPECT_EQ(image.value("update").toObject().value("image_id").toInt(), images[0].Text().toInt());
        // Image 3 is not uploaded here: its refusal by type is final, while a file not found is
        // worth another try by upload.
        EXPECT_EQ(tmpfiles.size(), 1) << "image 2; the TIFF file is refused before the service sees it";
    }
    // The total is 2 for twelve images, so progress counts batches of ten, not images. It is the
    // same for a job file, although no batch goes out by reference there.
    EXPECT_EQ(progress.lines.mid(0, 2), (QStringList{"Requesting", "total 2"}));

    QString message;
    // The state carries the client's own wording for the error code, not the "no" that the service
    // sent as its message.
    EXPECT_EQ(State(images[3], &message), 3);
    EXPECT_EQ(message, QStringLiteral("Invalid source image type"));
    EXPECT_EQ(State(images[11], &message), 3);
    EXPECT_EQ(message, QStringLiteral("Invalid source image type"));
    // Image 2 got here through its upload, and image 10 stands for the second batch.
    for (int n : {0, 1, 2, 4, 10})
        EXPECT_EQ(State(images[n]), 1) << n;
    // The uploaded image 2 is pending under the key the service gave it.
    bool found = false;
    for (const auto& pending : m_provider->GetPending())
        if (pending.first == images[2]) {
            found = true;
            // The handler answers with "K-" and the temporary file's key, so an image sent by path
            // would have a bare "K-". Only the start is compared because the upload's number
            // depends on the store: image 2 is the sole upload of a database job but one of eleven
            // for a job file.
            EXPECT_TRUE(pending.second.startsWith(QStringLiteral("K-T")));
        }
    EXPECT_TRUE(found);
}

// Each status of a poll: Completed (download, the cut-out taken, then DELETE whose failure is not
// reported), 404 (expired), Error, a status still running, and a result on another host.
TEST_P(KnockoutBothBackEnds, RetrieveFollowsEachStatusAndRefusesAForeignResult)
{
    if (IsSkipped())
        return;
    KnockoutProgressLog idle;
    KnockoutManager(&idle, m_settings).RetrievePending(*m_provider);
    EXPECT_TRUE(m_server.received.isEmpty()) << "nothing pending, nothing asked";
    EXPECT_TRUE(idle.lines.isEmpty());

    CObjectIDList images;
    for (int n = 0; n < 5; ++n)
        images << AddPicture(n, "JPEG");
    // The key at place n belongs to image n and ends the target of its poll, "/knockout/done" for
    // the first, which is how the handler below chooses its answer.
    const char* keys[] = {"done", "gone", "broken", "busy", "elsewhere"};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (int n = 0; n < 5; ++n)
        m_provider->SetRequested(images[n], QString::fromLatin1(keys[n]), true, now.addSecs(n), QStringLiteral("lab@ws"));
    const QByteArray png = CutOutPng();
    const QString foreign = QStringLiteral("https://localhost:%1/results/elsewhere.png").arg(m_server.serverPort());
    m_server.handler = [&](const portalfake::Received& r) {
        // Tested before the targets, because the DELETE goes to the same target as the poll and
        // would otherwise be answered as a completed request.
        if (r.method == "DELETE") {
            portalfake::Answer a;
            a.status = 500;
            a.reason = "Server Error";
            return a;
        }
        if (r.target == "/results/done.png") {
            portalfake::Answer a;
            a.contentType = "image/png";
            a.body = png;
            return a;
        }
        if (r.target == "/knockout/done")
            return KnockoutJson({{"status", "Completed"}, {"result_url", m_server.Base() + "/results/done.png"}});
        if (r.target == "/knockout/gone")
            return KnockoutJson({}, 404);
        if (r.target == "/knockout/broken")
            return KnockoutJson({{"status", "Error"}, {"error_message", "Subject not found"}});
        if (r.target == "/knockout/busy")
            return KnockoutJson({{"status", "Processing"}});
        return KnockoutJson({{"status", "Completed"}, {"result_url", foreign}});
    };
    KnockoutProgressLog progress;
    KnockoutManager(&progress, m_settings).RetrievePending(*m_provider);

    QStringList calls;
    for (const portalfake::Received& r : m_server.received)
        calls << QString::fromLatin1(r.method + ' ' + r.target);
    // The stores list their pending requests in orders of their own; the finished one's three
    // calls follow each other.
    const int done = int(calls.indexOf(QStringLiteral("GET /knockout/done")));
    // A missing poll gives -1, which would make the slice below meaningless.
    ASSERT_GE(done, 0);
    EXPECT_EQ(calls.mid(done, 3).join(", ").toStdString(), "GET /knockout/done, GET /results/done.png, DELETE /knockout/done");
    QStringList sorted = calls;
    sorted.sort();
    // The full set of seven calls: five polls, one download and one DELETE. The expired, failed
    // and foreign requests are not deleted at the service, and nothing is fetched from the foreign
    // address.
    EXPECT_EQ(sorted.join(", ").toStdString(),
              "DELETE /knockout/done, GET /knockout/broken, GET /knockout/busy, GET /knockout/done, GET /knockout/elsewhere, "
              "GET /knockout/gone, GET /results/done.png");
    EXPECT_EQ(progress.lines.mid(0, 2), (QStringList{"Retrieving", "total 5"}));
    QString message;
    // The cut-out counts as done although the DELETE after it was answered with status 500.
    EXPECT_EQ(State(images[0]), 2);
    EXPECT_TRUE(m_document->HasImageAlpha(images[0]));
    EXPECT_EQ(m_document->GetImageDefaultKind(images[0]), 2);
    EXPECT_EQ(State(images[1], &message), 3);
    EXPECT_EQ(message, QStringLiteral("Request expired"));
    EXPECT_EQ(State(images[2], &message), 3);
    EXPECT_EQ(message, QStringLiteral("Subject not found"));
    EXPECT_EQ(State(images[3]), 1) << "still pending";
    EXPECT_EQ(State(images[4], &message), 3);
    EXPECT_FALSE(m_document->HasImageAlpha(images[4]));
}

// The service's answers are held to their caps (16 MiB for its JSON), and a cut-out is written to
// a file as it comes and refused when it stops before its picture's end (Qt takes a malformed
// chunk-size line for the last chunk): the run ends with the reason and the image stays pending.
TEST_P(KnockoutBothBackEnds, AnAnswerPastItsCapOrCutShortEndsTheRunWithItsReason)
{
    if (IsSkipped())
        return;
    const QByteArray png = CutOutPng();
    const struct {
        const char* name;
        QByteArray key;
        QString error;
    } cases[] = {
        {"a poll answer past the cap", "big", QStringLiteral("the reply is larger than 16777216 bytes")},
        {"a cut-out cut short", "cut", QStringLiteral("the reply was cut short: it ends before its PNG picture's end chunk")},
    };
    // Counts across the cases so that each one imports a file with a name of its own.
    int picture = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const CObjectID image = AddPicture(++picture, "JPEG");
        m_provider->SetRequested(image, QString::fromLatin1(c.key), true, QDateTime::currentDateTimeUtc(), QStringLiteral("lab@ws"));
        m_server.handler = [&](const portalfake::Received& r) {
            if (r.target == "/knockout/big") {
                portalfake::Answer a = KnockoutJson({{"status", "Processing"}});
                // 17 MiB of filler against a cap of 16 MiB (16777216 bytes). The JSON is well
                // formed, so its size is the only thing to object to.
                a.body = "{\"status\":\"" + QByteArray(17 * 1024 * 1024, 'x') + "\"}";
                return a;
            }
            if (r.target == "/results/cut.png") {
                portalfake::Answer a;
                const QByteArray first = png.left(png.size() / 2);
                // The first half of the picture goes as a proper chunk, its length in hexadecimal
                // as chunked transfer wants. "zz" then stands where the next length belongs. The
                // reply thus looks complete at half the picture, and only the missing end chunk of
                // the PNG gives it away.
                a.raw = "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nTransfer-Encoding: chunked\r\n\r\n"
                    + QByteArray::number(first.size(), 16) + "\r\n" + first + "\r\nzz\r\n" + png.mid(first.size())
                    + "\r\n0\r\n\r\n";
                a.closeAfterRaw = true;
                return a;
            }
            return KnockoutJson({{"status", "Completed"}, {"result_url", m_server.Base() + "/results/cut.png"}});
        };
        QString error;
        // Without an exception the text stays empty and the comparison below fails; an exception
        // of another type fails the test by itself.
        try {
            KnockoutManager(nullptr, m_settings).RetrievePending(*m_provider);
        } catch (const HttpRequestError& e) {
            error = e.detail();
        }
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(State(image), 1) << "still pending";
        EXPECT_FALSE(m_document->HasImageAlpha(image));
        // Takes the image off the pending list. Otherwise the next case would poll this one's key
        // again and could end with this one's error.
        m_provider->SetFailed(image, QStringLiteral("done with"));
    }
}

// A service whose certificate nobody vouches for gets nothing: the first call ends the run.
TEST_P(KnockoutBothBackEnds, AnUntrustedServiceEndsTheRunBeforeAnythingIsRecorded)
{
    if (IsSkipped())
        return;
    const CObjectID image = AddPicture(1, "JPEG");
    // Without the test's own certificate in the settings, nothing vouches for the fake server. It
    // is cleared before the manager is given the settings.
    m_settings.caCertificates.clear();
    KnockoutManager manager(nullptr, m_settings);
    EXPECT_THROW(manager.RequestKnockouts({image}, KnockoutRequestOptions(), *m_provider), HttpRequestError);
    // Zero, not failed: the run broke off before the image was marked in any way, so it can be
    // requested again.
    EXPECT_EQ(State(image), 0);
    // A loop rather than a check for an empty list, so that a failure names each target that was
    // reached.
    for (const portalfake::Received& r : m_server.received)
        ADD_FAILURE() << "the fake was reached: " << r.target.constData();
}

INSTANTIATE_TEST_SUITE_P(Stores, KnockoutBothBackEnds, ::testing::Values(KnockoutStore::JobFile, KnockoutStore::Database),
                         testenv::JobStoreName);

// Plain HTTP and addresses with a path are refused before any connection.
TEST(KnockoutService, OnlyAnHttpsAddressWithoutAPathIsUsed)
{
    // Besides plain HTTP and a path, this covers another scheme, an empty address and one that
    // carries a user name and password.
    struct Case {
        const char* host;
    } cases[] = {{"http://127.0.0.1:1"}, {"ftp://example.com"}, {"https://example.com/api"}, {""}, {"https://user:pw@example.com"}};
    class NoProvider : public KnockoutProvider {
    public:
        KnockoutJobInfo GetJobInfo() override { return {}; }
        void GetImageSizes(int, int&, QList<QPair<int, int>>&) override {}
        KnockoutImageInfo GetImageInfo(const CObjectID&) override { return {}; }
        std::shared_ptr<QFile> OpenImageFile(const CObjectID&) override { return nullptr; }
        void SetRequested(const CObjectID&, const QString&, bool, const QDateTime&, const QString&) override {}
        void SetFailed(const CObjectID&, const QString&) override {}
        // One pending request is needed: with an empty list a run asks nothing, so the address
        // would not be put to use and nothing would be thrown.
        QList<QPair<CObjectID, QString>> GetPending() override { return {{CObjectID("1"), QStringLiteral("k")}}; }
        void SetDone(const CObjectID&, const QString&) override {}
        void Remove(const CObjectID&) override {}
    } provider;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        KnockoutServiceSettings settings;
        settings.host = QString::fromLatin1(c.host);
        // Built outside the expectation: a bad address must not throw here but only when the run
        // starts.
        KnockoutManager manager(nullptr, settings);
        EXPECT_THROW(manager.RetrievePending(provider), std::runtime_error);
    }
}

} // namespace
