// The job's list of backgrounds as the job file stores it, and the backgrounds settings.
#include "model/backgrounds.h"

#include "core/archive.h"
#include "core/myexception.h"
#include "core/programlayout.h"
#include "core/shellhelpers.h"
#include "platform/registry/profile.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Gives the keyed list its backgrounds flavour: the errors it throws carry this list's source
// name, and the archive functions forward to the shared reading and writing. It also keeps one
// settings object for the process, filled from the profile and written back on request, from which
// the starting folder of the file choice is taken.
constexpr char kBackgroundsSource[] = "backgrounds";
const QString kBackgroundsSection = QStringLiteral("Backgrounds");
} // namespace

void CBackgrounds::ThrowInvalidArg(Site site) const
{
    // The last argument tells a failed removal from the other sites.
    throw CMyException(E_INVALIDARG, "E_INVALIDARG", kBackgroundsSource, site == Site::Remove ? 105 : 97);
}

void CBackgrounds::ThrowBadPosition() const
{
    throw CMyException(E_HANDLE, "E_HANDLE", kBackgroundsSource, 52);
}

void CBackgrounds::ThrowBadSchema(Site site) const
{
    throw Archive::BadSchema(kBackgroundsSource, site == Site::EntrySchema ? 134 : 162);
}

Archive& ReadArchiveBackgrounds(Archive& ar, CBackgrounds& list)
{
    return list.ReadList(ar);
}

Archive& WriteArchiveBackgrounds(Archive& ar, const CBackgrounds& list)
{
    return list.WriteList(ar);
}

BackgroundsSettings& GetBackgroundsSettings()
{
    // Created at the first call and shared by all callers, who change it through the reference.
    static BackgroundsSettings settings;
    return settings;
}

void LoadBackgroundsSettings()
{
    BackgroundsSettings& s = GetBackgroundsSettings();
    // A missing entry gives an empty text; loading again replaces changes not yet saved.
    s.path = GetProfileString(kBackgroundsSection, QStringLiteral("Path"), QString());
    s.fromField = GetProfileString(kBackgroundsSection, QStringLiteral("FromField"), QString());
}

void SaveBackgroundsSettings()
{
    const BackgroundsSettings& s = GetBackgroundsSettings();
    WriteProfileString(kBackgroundsSection, QStringLiteral("Path"), s.path);
    WriteProfileString(kBackgroundsSection, QStringLiteral("FromField"), s.fromField);
}

QString StarterBackdropsFolder()
{
    return GetProgramLayout().data + QStringLiteral("/Backdrops");
}

QString BackgroundChoiceFolder()
{
    const QString& last = GetBackgroundsSettings().path;
    if (!last.isEmpty())
        return last;
    const QString shipped = StarterBackdropsFolder();
    // The folder is checked on each call, so the result is empty when the backdrops are not
    // installed.
    return QFileInfo(shipped).isDir() ? shipped + QLatin1Char('/') : QString();
}
