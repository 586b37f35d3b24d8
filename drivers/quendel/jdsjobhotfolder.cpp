// Building a JDS job from a hot folder of images or from an intermediate file, the print
// parameters taken from the process-wide defaults or from fields in the image file names.
#include "drivers/quendel/hotfoldersettings.h"
#include "drivers/quendel/jdsjob.h"
#include "platform/system/codepage.h"
#include "platform/system/paths.h"

#include <QDateTime>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>

HotFolderSettings& HotFolder()
{
    static HotFolderSettings settings;
    return settings;
}

namespace {

const char* const kIntermediateMark = "_VKRInterJDS_";

QString MissingField(const char* field, const QByteArray& path)
{
    return QStringLiteral("JDS Error: Custom [%1] field not found in file: \n").arg(QLatin1String(field)) +
           AnsiToQString(path);
}

// The text after key up to the end byte, or nothing when the key is missing.
bool KeyedValue(const QByteArray& entry, const char* key, char end, QByteArray* value)
{
    const int at = entry.indexOf(key);
    if (at < 0)
        return false;
    const int from = at + int(qstrlen(key));
    const int stop = entry.indexOf(end, from);
    *value = stop >= 0 ? entry.mid(from, stop - from) : entry.mid(from);
    return true;
}

bool IsImageName(const QString& name)
{
    return name.endsWith(QLatin1String(".tif"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive);
}

} // namespace

void JdsJob::ResetParsedRecord()
{
    parsed = JdsImageRecord();
    parsed.copies = 1;
    parsed.resolution = 200;
}

QByteArray JdsJob::TakeNamedField(QByteArray* path, const QByteArray& key, const QByteArray& separator)
{
    const int at = key.isEmpty() ? -1 : path->indexOf(key);
    if (at < 0)
        return QByteArray();
    const int lastSeparator = separator.isEmpty() ? -1 : path->lastIndexOf(separator[0]);
    if (at == lastSeparator) {
        const QByteArray value = path->mid(at + key.size());
        path->truncate(at);
        return value;
    }
    const int from = at + key.size();
    const int next = separator.isEmpty() ? -1 : path->indexOf(separator, from);
    const QByteArray value = next >= 0 ? path->mid(from, next - from) : path->mid(from);
    path->replace(key + value, QByteArray());
    return value;
}

bool JdsJob::ParseImagePath(const QByteArray& path)
{
    const HotFolderSettings& s = HotFolder();
    QByteArray name = path;
    const int dot = name.lastIndexOf('.');
    const QByteArray extension = dot >= 0 ? name.mid(dot).toLower() : QByteArray();
    if (extension != ".tif" && extension != ".jpg") {
        error = QStringLiteral("JDS Error: Image format not supported!  Please use tiff.");
        return false;
    }
    name.truncate(dot);

    const auto key = [&](HotFolderSettings::Parameter p) { return s.separator + s.fieldName[p]; };
    const auto flag = [&](HotFolderSettings::Parameter p) {
        if (!s.fromFileName[p])
            return 0;
        const QByteArray k = key(p);
        if (k.isEmpty() || !name.contains(k))
            return 0;
        TakeNamedField(&name, k, s.separator);
        return 1;
    };
    parsed.cut = flag(HotFolderSettings::Cut);
    parsed.endOfOrderNotch = flag(HotFolderSettings::Notch);

    const auto value = [&](HotFolderSettings::Parameter p, const char* field, QByteArray* out) {
        *out = TakeNamedField(&name, key(p), s.separator);
        if (out->isEmpty()) {
            error = MissingField(field, path);
            return false;
        }
        return true;
    };
    QByteArray v;
    if (!s.fromFileName[HotFolderSettings::Resolution])
        parsed.resolution = s.defaultResolution;
    else if (value(HotFolderSettings::Resolution, "Image Resolution", &v))
        parsed.resolution = LeadingInt(v);
    else
        return false;
    if (!s.fromFileName[HotFolderSettings::Copies])
        parsed.copies = s.defaultCopies;
    else if (value(HotFolderSettings::Copies, "# of Copies", &v))
        parsed.copies = LeadingInt(v);
    else
        return false;
    if (!s.fromFileName[HotFolderSettings::NotchGap])
        parsed.notchGapDistance = s.defaultNotchGap;
    else if (value(HotFolderSettings::NotchGap, "Notch Gap Distance", &v))
        parsed.notchGapDistance = float(LeadingDouble(v));
    else
        return false;
    if (s.autoJobName) {
        const int last = path.lastIndexOf('\\');
        const int before = last > 0 ? path.lastIndexOf('\\', last - 1) : -1;
        parsed.jobName = last >= 0 ? path.mid(before + 1, last - before - 1) : QByteArray();
    } else if (!s.fromFileName[HotFolderSettings::JobName]) {
        parsed.jobName = s.defaultJobName;
    } else if (value(HotFolderSettings::JobName, "Job Name", &v)) {
        parsed.jobName = v;
    } else {
        return false;
    }
    parsed.fileName = path;
    return true;
}

bool JdsJob::ScanHotFolder(const QString& path, bool append)
{
    const HotFolderSettings& s = HotFolder();
    if (path.contains(QLatin1String(kIntermediateMark)) && (s.autoResolution || s.autoNotch)) {
        const QString local = ToLocalPath(path);
        QFile file(local);
        const QString fileName = QFileInfo(local).fileName();
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("JDS Error: Failed to open ") + fileName;
            return false;
        }
        const qint64 size = file.size();
        const QByteArray bytes = file.readAll();
        file.close();
        if (bytes.size() != size) {
            error = QStringLiteral("JDS Error: File length and read length are not equal.\n") + fileName;
            return false;
        }
        int pos = 0;
        while (pos < bytes.size()) {
            int end = bytes.indexOf("\x02\r\n", pos);
            const QByteArray entry = end >= 0 ? bytes.mid(pos, end - pos) : bytes.mid(pos);
            pos = end >= 0 ? end + 3 : bytes.size();
            // A last entry cut short still names an image when its path is there.
            const int pathEnd = entry.indexOf('\x01');
            const QByteArray imagePath = pathEnd >= 0 ? entry.left(pathEnd) : entry;
            if (imagePath.trimmed().isEmpty())
                continue;
            if (!ParseImagePath(imagePath))
                return false;
            QByteArray v;
            if (s.autoResolution && KeyedValue(entry, "RES=", '\x03', &v))
                parsed.resolution = LeadingInt(v);
            if (s.autoNotch && KeyedValue(entry, "NOTCH=", '\x04', &v)) {
                if (parsed.resolution == 0) {
                    error = QStringLiteral("JDS Error: Image resolution is 0, the notch distance cannot be "
                                           "converted: \n") +
                            AnsiToQString(imagePath);
                    return false;
                }
                parsed.notchGapDistance = float(LeadingDouble(v) / parsed.resolution);
            }
            if (s.backprintOption > 0 && KeyedValue(entry, "BKPRINT=", '\x05', &v))
                parsed.backprint = v;
            working = parsed;
            records.push_back(parsed);
        }
        // Only once every entry is in the list: a refused entry leaves the file for another try.
        QFile::remove(local);
    } else {
        QByteArray prefix = QStringToAnsi(path);
        if (!prefix.endsWith('\\'))
            prefix += '\\';
        if (!append)
            records.clear();
        const QDir folder(ToLocalPath(path));
        const QFileInfoList entries =
            folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (!IsImageName(entry.fileName()))
                continue;
            ResetParsedRecord();
            parsed.timeStamp = std::int32_t(entry.lastModified().toSecsSinceEpoch());
            if (!ParseImagePath(prefix + QStringToAnsi(entry.fileName())))
                return false;
            working = parsed;
            auto at = records.end();
            if (sortOrder == 1)
                at = std::find_if(records.begin(), records.end(),
                                  [&](const JdsImageRecord& r) { return r.timeStamp > parsed.timeStamp; });
            records.insert(at, parsed);
        }
    }
    if (!records.empty()) {
        if (!s.fromFileName[HotFolderSettings::Cut] && s.cutAtEndOfFolder == 1)
            records.back().cut = 1;
        if (!s.fromFileName[HotFolderSettings::Notch] && s.notchAtEndOfFolder == 1)
            records.back().endOfOrderNotch = 1;
    }
    return true;
}
