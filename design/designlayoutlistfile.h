// DesignLayoutListFile: what the layout combo (".ptc") and multi layout (".pmt") files share: the
// file's folder and name, its description and key and its list of layout entries, with the
// modified flag and the reading, writing and editing that do not depend on the entry.
#pragma once

#include "design/designxmlfile.h"

#include <algorithm>
#include <cstddef>
#include <vector>

template <class Entry> class DesignLayoutListFile {
public:
    bool IsModified() const { return m_modified; }
    const QString& Folder() const { return m_folder; }
    const QString& Name() const { return m_name; }
    const std::vector<Entry>& Layouts() const { return m_layouts; }
    const QString& Description() const { return m_Description; }
    const QString& Key() const { return m_Key; }

    void Clear()
    {
        m_Description.clear();
        m_Key.clear();
        m_layouts.clear();
        m_name.clear();
        m_folder.clear();
    }
    bool RemoveLayout(int index)
    {
        if (index < 0 || size_t(index) >= m_layouts.size())
            return false;
        m_layouts.erase(m_layouts.begin() + index);
        m_modified = true;
        return true;
    }
    void SetDescription(const QString& text) { SetText(m_Description, text); }
    void SetKey(const QString& text) { SetText(m_Key, text); }

protected:
    void NewFile(const designxml::Sites& sites, const QString& path)
    {
        Clear();
        designxml::SplitNewPath(sites, path, m_folder, m_name);
    }
    // Reads a file of the kind; entryOf makes each layout entry of the parsed ones.
    template <class EntryOf>
    bool ReadFile(designxml::Kind kind, const designxml::Sites& sites, const DesignSource& source, EntryOf entryOf)
    {
        Clear();
        designxml::Parsed parsed;
        QString folder, name;
        try {
            if (!designxml::ReadSource(kind, sites, source, parsed, folder, name))
                return false;
        } catch (...) {
            Clear();
            throw;
        }
        m_folder = folder;
        m_name = name;
        m_Description = parsed.Description;
        m_Key = parsed.Key;
        for (const designxml::LayoutEntry& e : parsed.layouts)
            m_layouts.push_back(entryOf(e));
        return true;
    }
    void WriteFile(const designxml::Sites& sites, const QByteArray& xml)
    {
        designxml::WriteWholeFile(sites, m_folder, m_name, xml);
        m_modified = false;
    }
    int InsertEntry(int index, Entry entry)
    {
        const size_t at = std::min(size_t(unsigned(index)), m_layouts.size());
        m_layouts.insert(m_layouts.begin() + std::ptrdiff_t(at), std::move(entry));
        m_modified = true;
        return int(at);
    }

    bool m_modified = false;
    std::vector<Entry> m_layouts;

private:
    void SetText(QString& member, const QString& text)
    {
        if (member != text) {
            member = text;
            m_modified = true;
        }
    }

    QString m_folder;
    QString m_name;
    QString m_Description, m_Key;
};
