// A default locale for the length of a scope, the value texts' caches refreshed on the way in and
// out (back to C).
#pragma once

#include "views/common/valuetexts.h"

#include <QLocale>
#include <QString>

class LocaleScope {
public:
    explicit LocaleScope(const char* name)
    {
        QLocale::setDefault(QLocale(QString::fromLatin1(name)));
        RefreshLocaleCaches();
    }
    ~LocaleScope()
    {
        QLocale::setDefault(QLocale::c());
        RefreshLocaleCaches();
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;
};
