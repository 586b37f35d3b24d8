// Private folders for a test process.
#include "tests/support/testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

#include <vector>

namespace testenv {
namespace {
QTemporaryDir& RootDir()
{
    static QTemporaryDir dir(QDir::tempPath() + "/orvanta-test-XXXXXX");
    return dir;
}
} // namespace

QString Root() { return RootDir().path(); }

QString NewFolder(const QString& name)
{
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
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

void AddGlobalReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void ResetGlobals()
{
    for (const auto& reset : Resets())
        reset();
}
} // namespace testenv
