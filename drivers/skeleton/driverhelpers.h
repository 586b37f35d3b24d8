// The file and text helpers every driver shares.
#pragma once

#include <QString>

// The path with "\" appended unless it is empty or already ends in "\" or "/".
QString EnsureTrailingBackslash(const QString& path);
// Creates every missing folder of a stored path (backslashes or slashes; a drive or server
// prefix is skipped). False with the last error kept; ERROR_INVALID_DRIVE for a server name with
// no folder after it.
bool MakeFolderPath(const QString& path);
// The nine characters " \ / : | < > ? * and control characters become "_". The older build also
// replaces every character beyond ASCII, as its signed bytes did.
QString SanitizeFileName(const QString& text, bool olderBuild);
// A job or order name made fit for a file name: SanitizeFileName, and "." for a name that is only
// dots, so that ".." can never climb out of a folder.
QString SanitizeJobName(const QString& text, bool olderBuild);
// Replaces every occurrence, searching on right behind each replacement.
QString ReplaceAll(QString text, const QString& sought, const QString& replacement);
// Blanks and tabs removed from both ends.
QString TrimSpacesAndTabs(const QString& text);
// Windows' rounding multiply-divide; -1 when divisor is 0.
int MulDiv(int number, int numerator, int divisor);
// Whether a path holds a ".." component (with either slash).
bool HasParentStep(const QString& path);
// Makes a new empty file named by the tick count in eight upper-case hex digits, at folder +
// tick + "." + extension (through ToLocalPath when the folder is a stored path); a name already
// taken waits a second for the next tick. 0 with path set, or the Win32 error.
unsigned CreateTickNamedFile(const QString& folder, const QString& extension, bool storedPath, QString& path);

constexpr unsigned ERROR_INVALID_DRIVE = 15;

// The C library's generator as the drivers draw from it: values 0 to 32767, seeded per driver.
class DriverRandom {
public:
    void Seed(unsigned seed) { m_state = seed; }
    int Next()
    {
        m_state = m_state * 214013u + 2531011u;
        return int((m_state >> 16) & 0x7FFF);
    }

private:
    unsigned m_state = 1;
};

// A driver's draws for its job names: seeded from the clock at each job's start, unless a seed
// was given for the next job (so that a test knows the names).
class JobRandom {
public:
    void SeedNextJob(unsigned seed)
    {
        m_random.Seed(seed);
        m_seeded = true;
    }
    void StartJob();
    int Next() { return m_random.Next(); }

private:
    DriverRandom m_random;
    bool m_seeded = false;
};
