// DesignLayoutComboFile: reading, editing and writing a layout combo file.
#include "design/designlayoutcombofile.h"

using namespace designxml;

namespace {
const Sites kSites = {"designlayoutcombofile", 454, 474, 483, 491, 497, 500, 532, 554, 561, 567};
} // namespace

void DesignLayoutComboFile::NewLayoutComboFile(const QString& path) { NewFile(kSites, path); }

// Turns each parsed layout into an Entry of file and copies. ReadFile clears the old record first,
// so a false result leaves an empty one.
bool DesignLayoutComboFile::ReadLayoutComboFile(const DesignSource& source)
{
    return ReadFile(Kind::Combo, kSites, source, [](const LayoutEntry& e) { return Entry{e.file, e.copies}; });
}

QByteArray DesignLayoutComboFile::ToXml() const
{
    QByteArray t = "<QuorbisDesign type='LayoutCombo'>";
    t += "<LayoutCombo Description='" + Attr(Description()) + "' Key='" + Attr(Key()) + "'>\n";
    for (const Entry& e : m_layouts)
        t += "\t<Layout File='" + Attr(e.file) + "' Copies='" + QByteArray::number(e.copies) + "'/>\n";
    t += "</LayoutCombo></QuorbisDesign>";
    return t;
}

void DesignLayoutComboFile::WriteLayoutComboFile() { WriteFile(kSites, ToXml()); }

int DesignLayoutComboFile::InsertLayout(int index, const QString& file, std::int32_t copies)
{
    // InsertEntry reads the index as unsigned and clamps it to the list size: with 3 entries,
    // index 1 inserts before the second, while 7 or -1 appends and returns 3.
    return InsertEntry(index, Entry{file, copies});
}

// Returns false only for an index outside the list. Setting the number already there returns true
// and leaves the modified flag alone.
bool DesignLayoutComboFile::SetCopies(int index, std::int32_t copies)
{
    if (index < 0 || size_t(index) >= m_layouts.size())
        return false;
    if (m_layouts[size_t(index)].copies != copies) {
        m_layouts[size_t(index)].copies = copies;
        m_modified = true;
    }
    return true;
}
