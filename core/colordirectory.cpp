// Colour folders on this system and the path rules of profile names.
#include "core/colordirectory.h"

#include "core/iccread.h"
#include "platform/com/hresult.h"
#include "platform/registry/profile.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStandardPaths>
#include <set>
#include <vector>

const char kColorSettingsSection[] = "Color Management";
const char kColorFolderEntry[] = "Color Folder";
const char kDefaultColorFolder[] = "/usr/share/color/icc";

namespace {

bool IsSep(QChar c)
{
    return c == '\\' || c == '/';
}

int Invalid()
{
    SetLastError(ERROR_INVALID_NAME);
    return 0;
}

void StripTrailing(QString& s)
{
    while (s.size() > 1 && IsSep(s.back()))
        s.chop(1);
}

// A path of this system: every separator becomes "/" and runs collapse.
QString LocalNormalised(const QString& path)
{
    QString p = path;
    p.replace('\\', '/');
    while (p.contains("//"))
        p.replace("//", "/");
    return p;
}

// The stored (Windows) form: every "/" becomes "\", runs collapse, and a network path keeps
// its leading pair.
QString Normalised(const QString& path)
{
    QString p = path;
    p.replace('/', '\\');
    const bool network = p.startsWith("\\\\");
    while (p.contains("\\\\"))
        p.replace("\\\\", "\\");
    if (network)
        p.prepend('\\');
    return p;
}

// A rooted path with one leading "/" is a path of this system, not a stored Windows form.
bool IsLocalRooted(const QString& path)
{
    return path.startsWith('/') && !(path.size() > 1 && IsSep(path[1]));
}

QString Join(const QString& directory, const QString& name)
{
    if (directory.isEmpty() || IsSep(directory.back()))
        return directory + name;
    return directory + '/' + name;
}

// The name relative to folder when path lies inside it (ignoring case), else null. Folders here
// tell letter case apart: an existing file in a folder that matches only when case is ignored is
// another folder's, unless it is the same file.
QString RelativeTo(const QString& path, const QString& folder)
{
    if (folder.isEmpty() || path.size() <= folder.size() + 1)
        return QString();
    if (path.leftRef(folder.size()).compare(folder, Qt::CaseInsensitive) != 0 || !IsSep(path.at(folder.size())))
        return QString();
    const QString relative = path.mid(folder.size() + 1);
    if (path.leftRef(folder.size()) != folder) {
        const QFileInfo given(path);
        const QFileInfo named(Join(folder, QString(relative).replace('\\', '/')));
        if (given.exists() && given.canonicalFilePath() != named.canonicalFilePath())
            return QString();
    }
    return relative;
}

std::vector<std::uint32_t> ZeroTerminated(const QVector<quint32>& list)
{
    std::vector<std::uint32_t> out(list.begin(), list.end());
    out.push_back(0);
    return out;
}

} // namespace

int ClassifyProfilePath(QString& path, unsigned flags)
{
    int kind = 1;
    const int n = path.size();
    if (n == 0) {
        kind = 1;
    } else if (n >= 2 && IsSep(path[0]) && IsSep(path[1])) {
        if (n < 5 || IsSep(path[2]))
            return Invalid();
        if (path[2] == '?') {
            if (!IsSep(path[3]))
                return Invalid();
            return -1; // the extended-length form is taken as it is
        }
        kind = -1;
    } else if (path[0] == '/') {
        kind = -1; // a path of this system
    } else if (path[0] == ':' || path[0] == '\\') {
        return Invalid();
    } else if (n >= 2 && path[1] == ':') {
        if (path[0].unicode() > 127 || !path[0].isLetter() || n < 3 || !IsSep(path[2]))
            return Invalid();
        kind = -1;
    }
    if (flags & ProfilePathNormalise)
        path = IsLocalRooted(path) ? LocalNormalised(path) : Normalised(path);
    if (flags & ProfilePathStripTrailing) {
        while (!path.isEmpty() && IsSep(path.back()))
            path.chop(1);
    }
    return kind;
}

bool GetColorDirectory(QString& directory)
{
    QString folder = GetProfileString(kColorSettingsSection, kColorFolderEntry);
    if (folder.isEmpty())
        folder = QString::fromLatin1(kDefaultColorFolder);
    folder = ToLocalPath(folder);
    StripTrailing(folder);
    directory = folder;
    return true;
}

QString UserColorDirectory()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty())
        data = QDir::homePath() + "/.local/share";
    return LocalNormalised(data + "/icc");
}

bool MakeColorProfilePath(QString& name)
{
    QString copy = name;
    const int kind = ClassifyProfilePath(copy);
    if (kind == 0)
        return false;
    if (kind < 0)
        return true;
    QString directory;
    if (!GetColorDirectory(directory))
        return false;
    const QString relative = QString(name).replace('\\', '/');
    const QString user = Join(UserColorDirectory(), relative);
    name = QFileInfo::exists(user) ? user : Join(directory, relative);
    return true;
}

bool MakeColorProfileName(QString& path)
{
    QString copy = path;
    const int kind = ClassifyProfilePath(copy, ProfilePathNormalise | ProfilePathStripTrailing);
    if (kind == 0)
        return false;
    if (kind > 0)
        return true;
    QString directory;
    GetColorDirectory(directory);
    const QString user = UserColorDirectory();
    for (const QString& folder : {user, LocalNormalised(directory)}) {
        const QString relative = RelativeTo(copy, folder);
        if (relative.isNull())
            continue;
        // A name resolves to the user's folder first: a file of the colour folder that the user's
        // folder shadows keeps its full path, or it would name the other file.
        if (folder != user && QFileInfo::exists(Join(user, relative)))
            break;
        path = Normalised(relative);
        return true;
    }
    path = copy;
    return true;
}

bool EnumColorProfileNames(const ColorProfileFilter& filter, QStringList& names)
{
    names.clear();
    QString directory;
    if (!GetColorDirectory(directory))
        return false;
    const std::vector<std::uint32_t> classes = ZeroTerminated(filter.classes);
    const std::vector<std::uint32_t> spaces = ZeroTerminated(filter.colorSpaces);
    std::set<QString> found;
    for (const QString& folder : {UserColorDirectory(), directory}) {
        QDirIterator it(folder, {"*.icc", "*.icm", "*.ICC", "*.ICM"}, QDir::Files | QDir::Readable,
                        QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
        while (it.hasNext()) {
            const QString path = it.next();
            iccFileReader reader;
            if (!reader.open(path))
                continue;
            iccReadDesc desc(filter.classes.isEmpty() ? nullptr : classes.data(),
                             filter.colorSpaces.isEmpty() ? nullptr : spaces.data());
            // Only the header decides; reading stops at the first tag.
            struct HeaderOnly : Zor::iccReadFn {
                iccReadDesc& inner;
                bool accepted = false;
                explicit HeaderOnly(iccReadDesc& d) : inner(d) {}
                Zor::iccErr check(const std::uint8_t* header) override
                {
                    accepted = inner.check(header) == Zor::iccOk;
                    return Zor::iccStop;
                }
                Zor::iccErr tag(std::uint32_t, const std::uint8_t*, std::uint32_t) override { return Zor::iccStop; }
            } header(desc);
            iccReadProfile(reader, header);
            if (header.accepted)
                found.insert(Normalised(RelativeTo(path, folder)));
        }
    }
    for (const QString& name : found)
        names << name;
    return true;
}

FileChoice ColorProfileChoice(const QString& current)
{
    FileChoice choice;
    choice.mode = FileChoiceMode::Open;
    choice.title = QStringLiteral("Browse for Color Profile");
    // The name as shown, then the patterns the dialog filters by.
    choice.nameFilters << QStringLiteral("Color Profiles (*.icm;*.icc) (*.icm *.icc)");
    choice.flags = FileChoiceReadOnly | FileChoiceFilterNamesOnly;
    QString copy = current;
    if (ClassifyProfilePath(copy) > 0) {
        QString directory;
        GetColorDirectory(directory);
        choice.folder = directory;
        if (!current.isEmpty())
            choice.selectedFile = Join(directory, QString(current).replace('\\', '/'));
    } else if (!current.isEmpty()) {
        choice.folder = QFileInfo(ToLocalPath(current)).absolutePath();
        choice.selectedFile = ToLocalPath(current);
    }
    return choice;
}

bool BrowseForColorProfile(QString& path, QWidget* parent)
{
    const QStringList chosen = GetUserInterface().ChooseFiles(ColorProfileChoice(path), parent);
    if (chosen.isEmpty())
        return false;
    path = chosen.first();
    return true;
}
