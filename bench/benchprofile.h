// Benchmarks that touch the registry or the user profile run in a private folder, as the tests do,
// and draw off screen.
#pragma once

#include <QByteArray>
#include <QString>

inline void UsePrivateProfile(const QString& folder)
{
    qputenv("HOME", folder.toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + QStringLiteral("/config")).toUtf8());
    qputenv("ORVANTA_REGISTRY", (folder + QStringLiteral("/registry.db")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
}
