// User and computer names from the password database and the host name.
#include "platform/system/userinfo.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

QString SystemUserName()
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
