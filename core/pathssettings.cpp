// The folder lists and folders and their profile places.
#include "core/pathssettings.h"

#include "platform/registry/profile.h"

#include <array>
#include <map>

namespace {

const char* const kListNames[kPathsListCount] = {"Images", "Graphics", "Backgrounds", "Designs"};
const char* const kFolderNames[kPathsFolderCount] = {"Design Files", "Design Graphics", "Image Masks", "CD"};

std::array<QStringList, kPathsListCount>& Lists()
{
    static std::array<QStringList, kPathsListCount> lists;
    return lists;
}

std::array<QStringList, kPathsListCount>& JobLists()
{
    static std::array<QStringList, kPathsListCount> lists;
    return lists;
}

std::array<QString, kPathsFolderCount>& Folders()
{
    static std::array<QString, kPathsFolderCount> folders;
    return folders;
}

const QString kPaths = QStringLiteral("Paths");

QString Section(PathsList list) { return JoinProfileSection(kPaths, PathsListName(list)); }

} // namespace

QString PathsListName(PathsList list) { return QString::fromLatin1(kListNames[int(list)]); }
QString PathsFolderName(PathsFolder folder) { return QString::fromLatin1(kFolderNames[int(folder)]); }

const QStringList& GetPathsList(PathsList list) { return Lists()[size_t(list)]; }
void SetPathsList(PathsList list, const QStringList& folders) { Lists()[size_t(list)] = folders; }
const QStringList& GetJobPathsList(PathsList list) { return JobLists()[size_t(list)]; }
void SetJobPathsList(PathsList list, const QStringList& folders) { JobLists()[size_t(list)] = folders; }
const QString& GetPathsFolder(PathsFolder folder) { return Folders()[size_t(folder)]; }
void SetPathsFolder(PathsFolder folder, const QString& path) { Folders()[size_t(folder)] = path; }

QString JoinProfileSection(const QString& section, const QString& name) { return section + QLatin1Char('\\') + name; }

void LoadPathList(PathsList list)
{
    QStringList& folders = Lists()[size_t(list)];
    folders.clear();
    const int count = int(GetProfileInt(Section(list), QStringLiteral("Count"), 0));
    for (int n = 1; n <= count; ++n)
        folders << GetProfileString(Section(list), QStringLiteral("Path%1").arg(n));
}

void LoadPathSettings()
{
    for (int i = 0; i < kPathsListCount; ++i)
        LoadPathList(PathsList(i));
    for (int i = 0; i < kPathsFolderCount; ++i)
        Folders()[size_t(i)] = GetProfileString(kPaths, PathsFolderName(PathsFolder(i)));
}

void SavePathList(PathsList list)
{
    const QString section = Section(list);
    const int stored = int(GetProfileInt(section, QStringLiteral("Count"), 0));
    const QStringList& folders = GetPathsList(list);
    for (int n = 1; n <= folders.size(); ++n)
        WriteProfileString(section, QStringLiteral("Path%1").arg(n), folders[n - 1]);
    WriteProfileInt(section, QStringLiteral("Count"), int(folders.size()));
    // An empty text removes the value: no entry outlives a shorter list.
    for (int n = int(folders.size()) + 1; n <= stored; ++n)
        WriteProfileString(section, QStringLiteral("Path%1").arg(n), QString());
}

void SavePathSettings()
{
    for (int i = 0; i < kPathsListCount; ++i)
        SavePathList(PathsList(i));
    for (int i = 0; i < kPathsFolderCount; ++i)
        WriteProfileString(kPaths, PathsFolderName(PathsFolder(i)), Folders()[size_t(i)]);
}

void ResetPathSettings()
{
    for (QStringList& list : Lists())
        list.clear();
    for (QStringList& list : JobLists())
        list.clear();
    for (QString& folder : Folders())
        folder.clear();
}

namespace {
std::map<int, std::function<void()>>& Rescans()
{
    static std::map<int, std::function<void()>> rescans;
    return rescans;
}
int g_nextRescanId = 0;
} // namespace

int AddTemplateFoldersRescan(std::function<void()> rescan)
{
    const int id = ++g_nextRescanId;
    Rescans()[id] = std::move(rescan);
    return id;
}

void RemoveTemplateFoldersRescan(int id) { Rescans().erase(id); }

void RescanTemplateFolders()
{
    // A copy: a library may leave while it rescans.
    const auto rescans = Rescans();
    for (const auto& entry : rescans)
        entry.second();
}

bool ArePathListsEqual(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}
