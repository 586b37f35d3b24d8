// DesignLayoutComboFile: the record of one layout combo XML file (".ptc").
#pragma once

#include "design/designlayoutlistfile.h"

// Holds one layout combo as a list of member files with copy counts, on top of
// DesignLayoutListFile, which keeps the folder, name, texts and modified flag. A record is started
// new or read, then edited, then written as the text ToXml builds.
struct DesignLayoutComboEntry {
    QString file;
    std::int32_t copies = 1;
    bool operator==(const DesignLayoutComboEntry& o) const { return file == o.file && copies == o.copies; }
};

class DesignLayoutComboFile : public DesignLayoutListFile<DesignLayoutComboEntry> {
public:
    using Entry = DesignLayoutComboEntry;

    void NewLayoutComboFile(const QString& path);
    bool ReadLayoutComboFile(const DesignSource& source);
    void WriteLayoutComboFile();
    QByteArray ToXml() const;

    int InsertLayout(int index, const QString& file, std::int32_t copies);
    bool SetCopies(int index, std::int32_t copies);
};
