// DesignMultiLayoutFile: reading, editing and writing a multi layout file.
#include "design/designmultilayoutfile.h"

using namespace designxml;

namespace {
const Sites kSites = {"designmultilayoutfile", 426, 446, 455, 463, 469, 472, 503, 525, 532, 538};
} // namespace

void DesignMultiLayoutFile::NewMultiLayoutFile(const QString& path) { NewFile(kSites, path); }

bool DesignMultiLayoutFile::ReadMultiLayoutFile(const DesignSource& source)
{
    // Takes only the file name from each parsed entry, as this record keeps no copies. On false
    // the record is empty, because ReadFile clears it first.
    return ReadFile(Kind::Multi, kSites, source, [](const LayoutEntry& e) { return Entry{e.file}; });
}

QByteArray DesignMultiLayoutFile::ToXml() const
{
    QByteArray t = "<QuorbisDesign type='MultiLayout'>";
    t += "<MultiLayout Description='" + Attr(Description()) + "' Key='" + Attr(Key()) + "'>\n";
    for (const Entry& e : m_layouts)
        t += "\t<Layout File='" + Attr(e.file) + "'/>\n";
    t += "</MultiLayout></QuorbisDesign>";
    return t;
}

// The modified flag is dropped only after the file is written, so a write that throws leaves it as
// it was.
void DesignMultiLayoutFile::WriteMultiLayoutFile() { WriteFile(kSites, ToXml()); }

// An index past the end appends, and so does a negative one, which is read as unsigned; the place
// used is returned.
int DesignMultiLayoutFile::InsertLayout(int index, const QString& file) { return InsertEntry(index, Entry{file}); }
