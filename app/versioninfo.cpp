// The program's own version texts.
#include "app/versioninfo.h"

#include <QCoreApplication>
#include <QFileInfo>

#ifndef ORVANTA_VERSION
// Supplies version texts for the program's own file only, from constants built into the code.
// Load() compares the paths and fills the map that GetString() reads, so it has to be called
// first. The value here applies only when the build defines no version.
#define ORVANTA_VERSION "0.0.0"
#endif

namespace {
QString g_programFile;
} // namespace

void VersionInfo::SetProgramFile(const QString& path) { g_programFile = path; }

QString VersionInfo::ProgramFile()
{
    if (!g_programFile.isEmpty())
        return g_programFile;
    // applicationFilePath() needs an application object; without one the path is empty and Load()
    // returns false.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

bool VersionInfo::Load(const QString& modulePath)
{
    // Cleared first, so that a failed call leaves no texts from an earlier one.
    m_strings.clear();
    m_fileFlags = 0;
    const QString own = ProgramFile();
    // Canonical paths resolve links and "..", so other spellings of the program's path match too.
    if (own.isEmpty() || QFileInfo(modulePath).canonicalFilePath() != QFileInfo(own).canonicalFilePath())
        return false;
    m_strings.insert(QStringLiteral("ProductName"), QStringLiteral("Talbrix"));
    m_strings.insert(QStringLiteral("ProductVersion"), QStringLiteral(ORVANTA_VERSION));
    m_strings.insert(QStringLiteral("FileDescription"), QStringLiteral("Talbrix photo lab production"));
    m_strings.insert(QStringLiteral("CompanyName"), QStringLiteral("Quorbis"));
    m_strings.insert(QStringLiteral("LegalCopyright"), QStringLiteral("Copyright \u00A9 Quorbis"));
    return true;
}

QString VersionInfo::GetString(const QString& name) const { return m_strings.value(name); }
