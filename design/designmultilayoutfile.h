// DesignMultiLayoutFile: the record of one multi layout XML file (".pmt").
#pragma once

#include "design/designxmlfile.h"

class DesignMultiLayoutFile {
public:
    struct Entry {
        QString file;
        bool operator==(const Entry& o) const { return file == o.file; }
    };

    bool IsModified() const { return m_modified; }
    const QString& Folder() const { return m_folder; }
    const QString& Name() const { return m_name; }
    const std::vector<Entry>& Layouts() const { return m_layouts; }
    const QString& Description() const { return m_Description; }
    const QString& Key() const { return m_Key; }

    void Clear();
    void NewMultiLayoutFile(const QString& path);
    bool ReadMultiLayoutFile(const DesignSource& source);
    void WriteMultiLayoutFile();
    QByteArray ToXml() const;

    int InsertLayout(int index, const QString& file);
    bool RemoveLayout(int index);
    void SetDescription(const QString& text);
    void SetKey(const QString& text);

private:
    bool m_modified = false;
    QString m_folder;
    QString m_name;
    std::vector<Entry> m_layouts;
    QString m_Description, m_Key;
};
