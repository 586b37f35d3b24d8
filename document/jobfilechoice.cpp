// The job-file filter and the job-file choices of the user interface.
#include "document/jobfilechoice.h"

#include "document/jobfileoptions.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/userinterface.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// JobFileFilter loads these texts by number, so the ids here and there must agree.
const StringTableRegistration kJobfilechoiceStrings{
    {560, "Quorbis Tarq Job Files"},
    {576, "All Files"},
};

// The folder of a chosen path, with its final separator.
QString FolderWithSeparator(const QString& path)
{
    // A root folder already ends in a slash, hence the test: "/a.qwf" gives "/", while
    // "/jobs/a.qwf" gives "/jobs/".
    QString folder = QFileInfo(path).absolutePath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString JobFileFilter()
{
    // Built at the first call and kept for the program's run, so the string table must hold both
    // texts by then.
    static const QString filter = LoadString(560) + QStringLiteral("  (*.qwf;*.qwr)|*.qwf;*.qwr|") + LoadString(576) +
                                  QStringLiteral(" (*.*)|*.*||");
    return filter;
}

QStringList JobFileNameFilters()
{
    // "name|patterns|" pairs, patterns separated by ";", as Qt's "name (p1 p2)".
    QStringList filters;
    // The closing "||" makes six parts: two name and pattern pairs, then two empty ones. The third
    // pair's empty name ends the loop.
    const QStringList parts = JobFileFilter().split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QString name = parts[i];
        // The name already carries its patterns in brackets; they are cut so that they do not
        // appear twice.
        const int open = name.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            name = name.left(open).trimmed();
        // "*.qwf;*.qwr" becomes "(*.qwf *.qwr)".
        filters.append(name + QStringLiteral(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' ')) +
                       QLatin1Char(')'));
    }
    return filters;
}

void RememberJobFileFolder(const QString& chosenPath) { GetJobFileOptions().FilesPath = FolderWithSeparator(chosenPath); }

FileChoice JobFileChoice(const QString& title, bool save)
{
    FileChoice choice;
    choice.mode = save ? FileChoiceMode::Save : FileChoiceMode::Open;
    choice.title = title;
    choice.nameFilters = JobFileNameFilters();
    choice.folder = GetJobFileOptions().FilesPath;
    choice.defaultSuffix = QStringLiteral("qwf");
    choice.flags = FileChoiceOwnDialog | (save ? 0u : unsigned(FileChoiceNoOverwriteQuestion));
    return choice;
}

bool ChooseJobFile(QWidget* owner, const QString& title, bool save, QString& path)
{
    const QStringList chosen = GetUserInterface().ChooseFiles(JobFileChoice(title, save), owner);
    // On Cancel neither path nor the remembered folder changes.
    if (chosen.isEmpty())
        return false;
    path = chosen.first();
    RememberJobFileFolder(path);
    return true;
}

bool ChooseJobFiles(QWidget* owner, const QString& title, QStringList& paths)
{
    FileChoice choice = JobFileChoice(title, false);
    // Starting from the open choice keeps its flags; only the mode differs.
    choice.mode = FileChoiceMode::OpenMany;
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, owner);
    if (chosen.isEmpty())
        return false;
    paths.append(chosen);
    RememberJobFileFolder(chosen.first());
    // The sort covers paths the caller already had in the list, not just the new ones.
    std::sort(paths.begin(), paths.end());
    return true;
}
