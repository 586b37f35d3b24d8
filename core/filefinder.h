// Listing the plain files of a folder that match a wildcard pattern.
#pragma once

#include <QString>
#include <QStringList>

// The pattern is a folder and a wildcard name ("C:\Designs\*.pct", stored forms welcome); names
// match without regard to case. Folders, hidden files (names beginning with ".") and system
// entries (FIFOs, sockets, devices, broken links) are skipped.
class FileFinder {
public:
    explicit FileFinder(const QString& pattern = QString()) : m_pattern(pattern) {}

    void SetPattern(const QString& pattern) { m_pattern = pattern; }
    // The first matching name (without its folder); empty when there is none.
    QString FindFirst();
    // The next matching name; empty at the end.
    QString FindNext();

private:
    QString m_pattern;
    QStringList m_names;
    int m_next = -1;
};
