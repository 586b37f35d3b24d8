// DesignLookup: pack layouts and pack plates by name (ignoring case), resolved only when exactly
// one design carries the name.
#pragma once

#include <QString>
#include <map>

struct DesignLookup {
    struct NoCaseLess {
        bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
    };
    using Table = std::multimap<QString, QString, NoCaseLess>;

    Table layouts;
    Table plates;

    // The key of the one entry of that name; empty when none or several carry it.
    static QString FindOne(const Table& table, const QString& name)
    {
        const auto range = table.equal_range(name);
        if (range.first == range.second || std::next(range.first) != range.second)
            return QString();
        return range.first->second;
    }
    QString FindLayout(const QString& name) const { return FindOne(layouts, name); }
    QString FindPlate(const QString& name) const { return FindOne(plates, name); }
};
