// What the tests of the order-file drivers share: the lab's reader run over a written file, the
// driver's Windows-style paths made local, and a page asked for and its image written.
#pragma once

#include "drivers/contract/rastrel.h"
#include "platform/com/bstr.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The lab's reader of an INI-style order file: CR LF lines, no blank line, cp1252; its sections as
// JSON objects.
const char* const kIniReader = R"PY(
import configparser, json, sys
raw = open(sys.argv[1], 'rb').read()
assert raw.endswith(b'\r\n') and b'\r\n\r\n' not in raw
c = configparser.ConfigParser(interpolation=None)
c.optionxform = str
c.read_string(raw.decode('cp1252'))
print(json.dumps({s: dict(c[s]) for s in c.sections()}))
)PY";

// Runs a Python reader over the file at path; the reader prints the file as JSON.
inline QJsonDocument ReadWithPython(const char* reader, const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(reader), path});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QJsonDocument::fromJson(p.readAllStandardOutput());
}

// A driver's two folders made in the test's folder: its batch (order) folder of that name and
// "img" for the pictures.
template <class Settings> void MakeDriverFolders(Settings& s, const QTemporaryDir& dir, const char* batch)
{
    s.pathBatch = dir.filePath(QString::fromLatin1(batch));
    s.pathImages = dir.filePath(QStringLiteral("img"));
    QDir().mkpath(s.pathBatch);
    QDir().mkpath(s.pathImages);
}

inline QString Local(QString path) { return path.replace(QLatin1Char('\\'), QLatin1Char('/')); }

// A page of the open job, its image file written where the driver named it; size gets the
// paper size the driver matched, when asked.
template <class DriverPtr>
QString WritePage(const DriverPtr& driver, float dim1, float dim2, int copies, const QString& backprint,
                  float* size = nullptr)
{
    _PAPER_ORIENTATION o{};
    EXPECT_EQ(driver->get_PageOrientation(dim1, dim2, &o), S_OK);
    if (size)
        *size = o.size;
    BStr d(QStringLiteral("page")), base, back(backprint);
    BSTR name = nullptr;
    EXPECT_EQ(driver->NewPage(d.Get(), base.Get(), back.Get(), dim1, dim2, copies, &name), S_OK);
    const QString file = BstrToQString(name);
    SysFreeString(name);
    QFile f(Local(file));
    f.open(QIODevice::WriteOnly);
    f.write("img");
    return file;
}
