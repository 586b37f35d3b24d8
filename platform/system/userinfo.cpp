// User and computer names from the password database and the host name.
#include "platform/system/userinfo.h"

#include <pwd.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace {

QString LookUpUserName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    // Containers may run under a uid without an entry.
    const QByteArray user = qgetenv("USER");
    return QString::fromLocal8Bit(user);
}

} // namespace

QString SystemUserName()
{
    // Every new record is stamped with the user: reading the password database each time made a
    // large import spend a third of its time there. The answer is kept per effective user.
    static std::mutex mutex;
    static uid_t known = uid_t(-1);
    static QString name;
    const uid_t uid = geteuid();
    std::lock_guard<std::mutex> lock(mutex);
    if (uid != known || name.isEmpty()) {
        name = LookUpUserName();
        known = uid;
    }
    return name;
}

QString SystemComputerName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return QString();
    QString text = QString::fromLocal8Bit(name);
    const int dot = text.indexOf(QLatin1Char('.'));
    if (dot > 0)
        text.truncate(dot);
    return text;
}
