// Private folders for a test process.
#include "tests/support/testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <clocale>
#include <vector>

namespace testenv {
namespace {
// Built at the first call and kept for the whole process; its destructor deletes the folder and
// what is in it at exit, so no path under it may be used later than that.
QTemporaryDir& RootDir()
{
    static QTemporaryDir dir(QDir::tempPath() + "/orvanta-test-XXXXXX");
    return dir;
}
} // namespace

QString Root() { return RootDir().path(); }

QString NewFolder(const QString& name)
{
    // Eight hex digits of a fresh UUID keep repeated calls with one name apart.
    QString path = Root() + "/" + name + "-" + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir().mkpath(path);
    return path;
}

QString DataPath(const QString& relative)
{
    // ORVANTA_TEST_DATA overrides the source tree's folder (a copied test tree, say).
    QByteArray base = qgetenv("ORVANTA_TEST_DATA");
    if (base.isEmpty())
        base = ORVANTA_TEST_DATA_DIR;
    return QString::fromLocal8Bit(base) + "/" + relative;
}

QString Python() { return QStringLiteral("/usr/bin/python3"); }

namespace {
std::vector<std::function<void()>>& Resets()
{
    // A local static exists from its first use, so GlobalReset objects in other source files can
    // register during static initialisation, whatever the order.
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

void AddGlobalReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetGlobals()
{
    // Runs in order of registration. A reset must not register another: growing the vector would
    // invalidate this loop's iterators.
    for (const auto& reset : Resets())
        reset();
}
ScopedDecimalComma::ScopedDecimalComma()
{
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied, because a later setlocale may overwrite the string it returned.
    m_saved = old ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        m_state = Ready;
        return;
    }
    const QString folder = NewFolder(QStringLiteral("locales"));
    QProcess localedef;
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("de_DE"), QStringLiteral("-f"),
                                                  QStringLiteral("UTF-8"), folder + QStringLiteral("/de_DE.UTF-8")});
    if (!localedef.waitForStarted(10000)) {
        m_state = NoLocaledef;
        m_error = "no German locale and no localedef";
        return;
    }
    // From here a failure leaves m_state at its initial Failed; NoLocaledef means only that the
    // program did not start.
    if (!localedef.waitForFinished(120000)) {
        m_error = "localedef did not finish";
        return;
    }
    // Must precede the second setlocale, which looks for the compiled locale there.
    qputenv("LOCPATH", QFile::encodeName(folder));
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        m_state = Ready;
    else
        m_error = localedef.readAllStandardError().toStdString();
}

void ScopedDecimalComma::Restore()
{
    if (m_restored)
        return;
    // Makes the destructor's call do nothing after an explicit Restore().
    m_restored = true;
    std::setlocale(LC_NUMERIC, m_saved.c_str());
    qunsetenv("LOCPATH");
}

} // namespace testenv

