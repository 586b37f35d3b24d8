// DesignMultiLayoutFile: the record of one multi layout XML file (".pmt").
#pragma once

#include "design/designlayoutlistfile.h"

// Holds one multi layout as a plain list of member files. DesignLayoutListFile supplies the texts,
// the shared editing and the modified flag, and WriteMultiLayoutFile writes the text that ToXml
// builds.
struct DesignMultiLayoutEntry {
    QString file;
    bool operator==(const DesignMultiLayoutEntry& o) const { return file == o.file; }
};

class DesignMultiLayoutFile : public DesignLayoutListFile<DesignMultiLayoutEntry> {
public:
    using Entry = DesignMultiLayoutEntry;

    void NewMultiLayoutFile(const QString& path);
    bool ReadMultiLayoutFile(const DesignSource& source);
    void WriteMultiLayoutFile();
    QByteArray ToXml() const;

    int InsertLayout(int index, const QString& file);
};
