// Importing 12-megapixel JPEGs into a database job (thumbnails into the main database and the
// shared auxiliary store) beside Qt's reader decoding the same files to the thumbnail size, then
// reopening the job and reading 100 thumbnails. ORVANTA_BENCH_IMAGES sets the number of files
// (2,000 by default); every file is a link to one picture, so the disk holds it once.
#include "bench/benchprofile.h"

#include "document/imagebitmaps.h"
#include "document/imagesource.h"
#include "document/sql/documentsql.h"
#include "model/imagesrecord.h"
#include "sql/mysql.h"
#include "sql/schemascript.h"
#include "sql/server.h"
#include "zorimage/engine.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>

#include <cmath>
#include <memory>
#include <unistd.h>

namespace {

constexpr int kThumbnailBudget = 0x10000;

struct Env {
    std::shared_ptr<sql::MySql> db;
    std::unique_ptr<sql::MySql> admin;
    std::unique_ptr<CTheDocumentSQL> back;
    QString database;
    QString jobPath;
    QStringList files;
    std::unique_ptr<QTemporaryDir> folder;
    QString why;
};

Env& TheEnv()
{
    static Env env;
    return env;
}

void Prepare()
{
    Env& env = TheEnv();
    zorImage::RegisterEngineClasses();
    const QString host = qEnvironmentVariable("ORVANTA_TEST_MYSQL_HOST");
    if (host.isEmpty()) {
        env.why = QStringLiteral("no test database server: run eval \"$(scripts/test-db start)\" first");
        return;
    }
    sql::MySqlLibraryInit();
    const unsigned port = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PORT").toUInt();
    const QString user = qEnvironmentVariable("ORVANTA_TEST_MYSQL_USER");
    const QString password = qEnvironmentVariable("ORVANTA_TEST_MYSQL_PASSWORD");
    env.admin = std::make_unique<sql::MySql>();
    if (!env.admin->Connect(host, port, user, password, QString())) {
        env.why = QStringLiteral("the test database server does not answer");
        env.admin.reset();
        return;
    }
    env.database = QStringLiteral("ot_imgbench_%1").arg(::getpid());
    env.admin->Query("CREATE DATABASE " + env.admin->QuoteIdentifier(env.database) + " CHARACTER SET utf8mb4");
    env.db = std::make_shared<sql::MySql>();
    env.db->Connect(host, port, user, password, env.database);
    sql::UpgradeSchema(*env.db, QStringLiteral(ORVANTA_SCHEMA_DIR));
    env.back = std::make_unique<CTheDocumentSQL>(nullptr, env.db);
    env.back->NewDocument(QStringLiteral("SQL:Image bench"), 0, {}, false);
    env.jobPath = env.back->GetPathName();
    // One rendition size of 64 KB for individual images in the shared store.
    env.db->Query("INSERT INTO " + env.db->QuoteIdentifier(env.database + QStringLiteral("_aux"))
                  + ".ImageSizes (JobID,Type,Size,Quality) VALUES (" + QByteArray::number(env.back->GetOpenJobID()) + ",-2,64,80)");
    env.back->OpenAuxiliary(QString(), QString());

    // A 4000 x 3000 picture with some texture, so the encoder and decoder do real work.
    env.folder = std::make_unique<QTemporaryDir>();
    QImage picture(4000, 3000, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < picture.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = qRgb((x / 16) & 0xFF, (y / 12) & 0xFF, int(random.bounded(64)) + ((x ^ y) & 0x7F));
    }
    const QString original = env.folder->filePath(QStringLiteral("master.jpg"));
    picture.save(original, "JPEG", 90);
    bool counted = false;
    int count = qEnvironmentVariable("ORVANTA_BENCH_IMAGES").toInt(&counted);
    if (!counted || count < 1)
        count = 2000;
    for (int i = 0; i < count; ++i) {
        const QString link = env.folder->filePath(QStringLiteral("IMG_%1.jpg").arg(i, 5, 10, QLatin1Char('0')));
        QFile::link(original, link);
        env.files.append(link);
    }
}

bool Skip(benchmark::State& state)
{
    if (TheEnv().back)
        return false;
    state.SkipWithError(TheEnv().why.toUtf8().constData());
    return true;
}

// The baseline: Qt's reader, told the thumbnail size, decoding every file.
void QtReaderToThumbnailSize(benchmark::State& state)
{
    if (Skip(state))
        return;
    for (auto _ : state) {
        for (const QString& path : TheEnv().files) {
            QImageReader reader(path);
            const QSize size = reader.size();
            const double factor = std::sqrt(double(kThumbnailBudget) / (double(size.width()) * size.height() * 3.0));
            reader.setScaledSize(QSize(int(size.width() * factor), int(size.height() * factor)));
            benchmark::DoNotOptimize(reader.read());
        }
    }
    state.counters["images_per_s"] = benchmark::Counter(double(TheEnv().files.size()) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}

// The import: each file decoded within the thumbnail budget and added as a linked image; its
// thumbnail goes into ImageBitmaps and its 64 KB rendition into the auxiliary store.
void DatabaseImport(benchmark::State& state)
{
    if (Skip(state))
        return;
    Env& env = TheEnv();
    for (auto _ : state) {
        for (const QString& path : env.files) {
            CImageSource source;
            LoadBitmapFile(path, kThumbnailBudget, std::addressof(source.bitmap));
            source.file = path;
            source.flags = CImageSource::Linked;
            benchmark::DoNotOptimize(env.back->AddImage(ImageTypeIndividual, source, 0));
        }
    }
    state.counters["images_per_s"] = benchmark::Counter(double(env.files.size()) * double(state.iterations()),
                                                        benchmark::Counter::kIsRate);
}

void ReopenAndRead100Thumbnails(benchmark::State& state)
{
    if (Skip(state))
        return;
    Env& env = TheEnv();
    for (auto _ : state) {
        CTheDocumentSQL reopened(nullptr, env.db);
        reopened.OpenDocument(env.jobPath, 0);
        const CObjectIDList images = reopened.GetImages(ImageTypeIndividual);
        for (int i = 0; i < images.size() && i < 100; ++i)
            benchmark::DoNotOptimize(reopened.GetImageBitmap(images.at(i), 0, 0, true));
    }
}

} // namespace

BENCHMARK(QtReaderToThumbnailSize)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DatabaseImport)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReopenAndRead100Thumbnails)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
    const int result = RunBenchmarks<QCoreApplication>(argc, argv, Prepare);
    Env& env = TheEnv();
    env.back.reset();
    if (env.admin) {
        env.admin->Query("DROP DATABASE IF EXISTS " + env.admin->QuoteIdentifier(env.database));
        env.admin->Query("DROP DATABASE IF EXISTS " + env.admin->QuoteIdentifier(env.database + QStringLiteral("_aux")));
    }
    return result;
}
