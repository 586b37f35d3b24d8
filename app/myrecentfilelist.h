// CMyRecentFileList: the File menu's recent jobs, kept in the profile section "Recent File List";
// database paths ("SQL:...") are kept verbatim.
#pragma once

#include <QString>
#include <QStringList>

class CMyRecentFileList {
public:
    // Entries "File1" ... "File<size>" of section; entries longer than displayLength show shortened.
    CMyRecentFileList(int firstCommandOffset, const QString& section, const QString& entryFormat, int size,
                      int displayLength);

    // A job file path is made absolute and moved or added to the front (an equal entry is taken
    // out); a database path is moved to the front by exact comparison among the first size - 1.
    void Add(const QString& path);
    void Remove(int index);

    int GetSize() const { return m_size; }
    // The entries, most recent first; at most GetSize() and never empty texts.
    QStringList Entries() const;
    const QString& operator[](int index) const { return m_entries[index]; }

    void ReadList();
    void WriteList() const;
    // The text of an entry as the menu shows it: "&1 name", shortened to the display length.
    QString GetDisplayName(int index) const;

private:
    int m_firstCommandOffset;
    QString m_section;
    QString m_entryFormat;
    int m_size;
    int m_displayLength;
    QStringList m_entries; // always m_size long; empty texts are unused places
};
