// The folder lists and their profile sections.
#include "core/pathssettings.h"

#include "platform/registry/profile.h"

#include <array>
#include <map>

namespace {

const char* const kNames[kPathsListCount] = {"Images", "Graphics", "Backgrounds", "Designs", "Design Files",
                                             "Design Graphics", "Sound Files", "Image Masks", "CD"};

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

QString Section(PathsList list) { return QStringLiteral("Paths\\") + PathsListName(list); }

// A count no stored value can have: the section holds no list.
constexpr int kNoCount = -1;

} // namespace

QString PathsListName(PathsList list) { return QString::fromLatin1(kNames[int(list)]); }

const QStringList& GetPathsList(PathsList list) { return Lists()[size_t(list)]; }

void SetPathsList(PathsList list, const QStringList& folders) { Lists()[size_t(list)] = folders; }

const QStringList& GetJobPathsList(PathsList list) { return JobLists()[size_t(list)]; }

void SetJobPathsList(PathsList list, const QStringList& folders) { JobLists()[size_t(list)] = folders; }

void LoadPathsSettings()
{
    for (int i = 0; i < kPathsListCount; ++i) {
        const auto list = PathsList(i);
        const int count = int(GetProfileInt(Section(list), QStringLiteral("Count"), kNoCount));
        if (count < 0)
            continue;
        QStringList folders;
        for (int n = 1; n <= count; ++n)
            folders << GetProfileString(Section(list), QStringLiteral("Path%1").arg(n));
        Lists()[size_t(i)] = folders;
    }
}

void SavePathsList(PathsList list)
{
    const QString section = Section(list);
    const int stored = int(GetProfileInt(section, QStringLiteral("Count"), 0));
    const QStringList& folders = GetPathsList(list);
    WriteProfileInt(section, QStringLiteral("Count"), int(folders.size()));
    for (int n = 1; n <= folders.size(); ++n)
        WriteProfileString(section, QStringLiteral("Path%1").arg(n), folders[n - 1]);
    // An empty text removes the value: no entry outlives a shorter list.
    for (int n = int(folders.size()) + 1; n <= stored; ++n)
        WriteProfileString(section, QStringLiteral("Path%1").arg(n), QString());
}

void SavePathsSettings()
{
    for (int i = 0; i < kPathsListCount; ++i)
        SavePathsList(PathsList(i));
}

void ResetPathsSettings()
{
    for (QStringList& list : Lists())
        list.clear();
    for (QStringList& list : JobLists())
        list.clear();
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

bool SameFolderLists(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}
