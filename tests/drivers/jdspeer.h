// An independent reader of JDS files in Python, for the tests of the writer and the Zeta driver.
#pragma once

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// An independent reader of the format: header values and records as JSON.
inline const char* const kPythonReader = R"PY(
import json, sys
text = open(sys.argv[1], 'rb').read().decode('cp1252')
end = '||>>>> * End * Of * JDS * File * <<<<||'
assert text.endswith(end), 'no end marker'
body = text[:-len(end)]
lines = body.split('\r\n')
assert lines[-1] == '', 'records must end with CR LF'
header, records, inhead = {}, [], False
for line in lines[:-1]:
    assert line.endswith(';'), line
    line = line[:-1]
    if line.startswith('||>>>> * Start'):
        inhead = True; continue
    if line.startswith('||>>>> * End'):
        inhead = False; continue
    if inhead:
        k, v = line.split(' = '); header[k] = v; continue
    sl = None
    if ' <<<<||' in line:
        pair, line = line.split(' <<<<||', 1); sl = [int(x) for x in pair.split(',')]
    f = line.split(',', 7)
    records.append({'file': f[0], 'res': int(f[1]), 'copies': int(f[2]), 'gap': f[3],
                    'notch': int(f[4]), 'cut': int(f[5]), 'job': f[6], 'back': f[7], 'slice': sl})
print(json.dumps({'header': header, 'records': records}))
)PY";

inline QJsonObject PeerRead(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kPythonReader), path});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace
