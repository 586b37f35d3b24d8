// Names of pack layouts and plates resolved to designs: two tables from a lookup name (compared
// without regard to case) to a design, filled for the selected pack set or the template folder.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

class DesignLookup {
public:
    struct NoCaseLess {
        bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseInsensitive) < 0; }
    };
    using Table = std::multimap<QString, QString, NoCaseLess>;

    // The design of the name when exactly one entry carries it, else empty; all (when given)
    // receives every match in table order.
    QString FindLayout(const QString& name, QStringList* all = nullptr) const { return Find(layouts, name, all); }
    QString FindPlate(const QString& name, QStringList* all = nullptr) const { return Find(plates, name, all); }

    Table layouts;
    Table plates;

private:
    static QString Find(const Table& table, const QString& name, QStringList* all)
    {
        QStringList found;
        const auto range = table.equal_range(name);
        for (auto it = range.first; it != range.second; ++it)
            found << it->second;
        if (all)
            *all = found;
        return found.size() == 1 ? found.first() : QString();
    }
};
