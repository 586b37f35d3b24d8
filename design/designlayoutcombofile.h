// DesignLayoutComboFile: the record of one layout combo XML file (".ptc").
#pragma once

#include "design/designxmlfile.h"

class DesignLayoutComboFile {
public:
    struct Entry {
        QString file;
        std::int32_t copies = 1;
        bool operator==(const Entry& o) const { return file == o.file && copies == o.copies; }
    };

    bool IsModified() const { return m_modified; }
    const QString& Folder() const { return m_folder; }
    const QString& Name() const { return m_name; }
    const std::vector<Entry>& Layouts() const { return m_layouts; }
    const QString& Description() const { return m_Description; }
    const QString& Key() const { return m_Key; }

    void Clear();
    void NewLayoutComboFile(const QString& path);
    bool ReadLayoutComboFile(const DesignSource& source);
    void WriteLayoutComboFile();
    QByteArray ToXml() const;

    int InsertLayout(int index, const QString& file, std::int32_t copies);
    bool RemoveLayout(int index);
    void SetDescription(const QString& text);
    void SetKey(const QString& text);
    bool SetCopies(int index, std::int32_t copies);

private:
    bool m_modified = false;
    QString m_folder;
    QString m_name;
    std::vector<Entry> m_layouts;
    QString m_Description, m_Key;
};
