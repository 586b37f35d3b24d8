// Private folders for a test process.
#include "tests/support/testenv.h"

#include <QDir>
#include <QTemporaryDir>
#include <QUuid>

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
    QByteArray base = qgetenv("ORVANTA_TEST_DATA");
    return QString::fromLocal8Bit(base) + "/" + relative;
}

QString Python() { return QStringLiteral("/usr/bin/python3"); }
} // namespace testenv
