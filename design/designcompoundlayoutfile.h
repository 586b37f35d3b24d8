// DesignCompoundLayoutFile: the record of one compound layout XML file (".pct").
#pragma once

#include "design/designxmlfile.h"

// Holds the contents of one compound layout file: its texts, its paper and the ordered list of
// member layouts. It is filled by reading a file or starting a new one, changed through the
// setters and list methods, and saved as a whole. CDesignCompoundLayout reads it to build the
// strip. The modified flag is cleared only by a completed write.
class DesignCompoundLayoutFile {
public:
    struct Entry {
        // Kept as written in the file; CDesignCompoundLayout resolves it against Folder().
        QString file;
        // Has no effect on the last entry's own end, because the strip adds cuts only between
        // members.
        bool cutAfter = true;
        bool operator==(const Entry& o) const { return file == o.file && cutAfter == o.cutAfter; }
    };

    bool IsModified() const { return m_modified; }
    const QString& Folder() const { return m_folder; }
    const QString& Name() const { return m_name; }
    // Inserting or removing entries invalidates references and iterators into this list.
    const std::vector<Entry>& Layouts() const { return m_layouts; }
    const QString& Description() const { return m_Description; }
    const QString& Key() const { return m_Key; }
    const QString& PriceCode() const { return m_PriceCode; }
    const QString& SizeCode() const { return m_SizeCode; }
    const QString& LimitCode() const { return m_LimitCode; }
    const QString& DefaultItem() const { return m_DefaultItem; }
    std::int32_t PaperUnits() const { return m_paperUnits; }
    float PaperSize() const { return m_paperSize; }
    std::int32_t Orientation() const { return m_orientation; }

    // Empties texts, list, name and folder; modified flag, paper size, units and orientation stay.
    void Clear();
    void NewCompoundLayoutFile(const QString& path);
    // False means the source was not accepted; errors raised while reading are passed on.
    bool ReadCompoundLayoutFile(const DesignSource& source);
    void WriteCompoundLayoutFile();
    // The whole file as it is written.
    QByteArray ToXml() const;

    int InsertLayout(int index, const QString& file, bool cutAfter);
    bool RemoveLayout(int index);
    void SetDescription(const QString& text);
    void SetKey(const QString& text);
    void SetPriceCode(const QString& text);
    void SetSizeCode(const QString& text);
    void SetLimitCode(const QString& text);
    void SetDefaultItem(const QString& text);
    void SetPaperSize(std::int32_t units, float size, std::int32_t orientation);
    bool SetCutAfter(int index, bool cutAfter);

private:
    void SetText(QString& field, const QString& text);

    bool m_modified = false;
    QString m_folder;
    QString m_name;
    std::vector<Entry> m_layouts;
    QString m_Description, m_Key, m_PriceCode, m_SizeCode, m_LimitCode, m_DefaultItem;
    std::int32_t m_paperUnits = PaperUnitsInch;
    // The roll width in m_paperUnits, 0 until a file is read, started or given a size.
    float m_paperSize = 0;
    std::int32_t m_orientation = ArrangeLeftRight;
};
