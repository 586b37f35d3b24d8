// Shell, file and identity helpers on Qt and the platform layer.
#include "core/shellhelpers.h"

#include "core/filenameparts.h"
#include "core/regkey.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"
#include "platform/system/tempfiles.h"
#include "platform/system/userinfo.h"
#include "platform/ui/userinterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <chrono>
#include <sys/stat.h>

namespace {

bool IsSlash(QChar c) { return IsPathSeparator(c); }

} // namespace

bool CreateFolderPath(const QString& stored)
{
    const QString path = ToLocalPath(stored);
    const int length = path.size();
    // A drive that no mapping names has no folder here; making "C:" under the current folder
    // would only hide the mistake.
    if (length >= 2 && path.at(1) == QLatin1Char(':') && path.at(0).isLetter()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    int i = 0;
    if (length >= 2 && IsSlash(path.at(0)) && IsSlash(path.at(1))) {
        // "//server/share/...": nothing below the server name can be created.
        i = -1;
        for (int j = 2; j < length; ++j) {
            if (IsSlash(path.at(j))) {
                i = j;
                break;
            }
        }
        if (i < 0)
            return false;
    }
    while (i < length) {
        if (IsSlash(path.at(i))) {
            if (i == length - 1)
                break;
            ++i;
        }
        while (i < length && !IsSlash(path.at(i)))
            ++i;
        const QByteArray prefix = QFile::encodeName(path.left(i));
        struct stat st {};
        if (stat(prefix.constData(), &st) == 0)
            continue;
        if (mkdir(prefix.constData(), 0777) != 0 && errno != EEXIST) {
            SetLastErrorFromErrno();
            return false;
        }
    }
    return true;
}

bool GetFullPath(QString* path)
{
    if (path->isEmpty()) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    *path = QDir::cleanPath(QDir::current().absoluteFilePath(ToLocalPath(*path)));
    return true;
}

bool MakeTempFileName(const QString& folder, const QString& prefix, UINT unique, QString* name)
{
    const QString base = folder.isEmpty() ? PrivateTempFolder() : ToLocalPath(folder);
    if (base.isEmpty())
        return false;
    *name = unique == 0 ? CreateTempFile(base, prefix) : TempFileName(base, prefix, unique);
    return true;
}

QString GetProgramFolder()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    const int slash = program.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : program.left(slash);
}

QString GetCommonFilesFolder()
{
    RegKey key;
    const LONG opened = key.Open(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"));
    if (opened != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(opened));
        return QString();
    }
    QString folder;
    if (key.QueryString(QStringLiteral("CommonFilesDir"), &folder) != ERROR_SUCCESS)
        folder.clear();
    folder.truncate(260);
    if (!folder.isEmpty() && !IsSlash(folder.back()))
        folder += QLatin1Char('\\');
    return folder + QStringLiteral("Quorbis Shared");
}

QString GetUniversalPath(const QString& path)
{
    QString converted = path;
    converted.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return converted;
}

bool PickFolder(QWidget* owner, QString* folder, const QString& startFolder, const QString& title)
{
    FileChoice choice;
    choice.mode = FileChoiceMode::Folder;
    choice.title = title;
    choice.folder = ToLocalPath(startFolder);
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, owner);
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    *folder = QDir::cleanPath(chosen.first());
    return true;
}

QString BrowseForFolder(QWidget* owner, const QString& startFolder, const QString& title)
{
    QString folder;
    return PickFolder(owner, &folder, startFolder, title) ? folder : startFolder;
}

// The name a Windows computer gives its programs has at most 15 characters; a longer host name
// is cut there, as the computer's short name is made from it.
QString ComputerNameOfHost(const QString& hostName) { return hostName.left(15); }

QString GetComputerNameText() { return ComputerNameOfHost(SystemComputerName()); }

QString GetUserNameText()
{
    const QString name = SystemUserName();
    return name.size() > 256 ? QString() : name;
}

QString GetUserAtComputer()
{
    // Every new record is stamped with it: the names read again for each (a host name and a user
    // id from the kernel, the texts made) took a tenth of a large import. Each thread keeps the
    // text for a second.
    thread_local QString t_text;
    thread_local std::chrono::steady_clock::time_point t_made;
    const auto now = std::chrono::steady_clock::now();
    if (t_text.isEmpty() || now - t_made >= std::chrono::seconds(1) || now < t_made) {
        t_text = GetUserNameText() + QLatin1Char('@') + GetComputerNameText();
        t_made = now;
    }
    return t_text;
}

bool IsValidEmailList(const QString& text)
{
    static const QRegularExpression address(QStringLiteral(
        R"re(^[a-zA-Z0-9!#$%&'*+\/=?^_`{|}~-]+(?:\.[a-zA-Z0-9!#$%&'*+\/=?^_`{|}~-]+)*@(?:[a-zA-Z0-9](?:[a-zA-Z0-9-]*[a-zA-Z0-9])?\.)+[a-zA-Z0-9](?:[a-zA-Z0-9-]*[a-zA-Z0-9])?$)re"));
    static const QRegularExpression separators(QStringLiteral("(,|;)"));
    const QStringList parts = text.split(separators);
    for (const QString& part : parts)
        if (!address.match(part).hasMatch())
            return false;
    return true;
}
