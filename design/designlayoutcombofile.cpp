// DesignLayoutComboFile: reading, editing and writing a layout combo file.
#include "design/designlayoutcombofile.h"

using namespace designxml;

namespace {
const Sites kSites = {"designlayoutcombofile", 454, 474, 483, 491, 497, 500, 532, 554, 561, 567};
} // namespace

void DesignLayoutComboFile::Clear()
{
    m_Description.clear();
    m_Key.clear();
    m_layouts.clear();
    m_name.clear();
    m_folder.clear();
}

void DesignLayoutComboFile::NewLayoutComboFile(const QString& path)
{
    Clear();
    SplitNewPath(kSites, path, m_folder, m_name);
}

bool DesignLayoutComboFile::ReadLayoutComboFile(const DesignSource& source)
{
    Clear();
    Parsed parsed;
    QString folder, name;
    try {
        if (!ReadSource(Kind::Combo, kSites, source, parsed, folder, name))
            return false;
    } catch (...) {
        Clear();
        throw;
    }
    m_folder = folder;
    m_name = name;
    m_Description = parsed.Description;
    m_Key = parsed.Key;
    for (const LayoutEntry& e : parsed.layouts)
        m_layouts.push_back({e.file, e.copies});
    return true;
}

QByteArray DesignLayoutComboFile::ToXml() const
{
    QByteArray t = "<QuorbisDesign type='LayoutCombo'>";
    t += "<LayoutCombo Description='" + Attr(m_Description) + "' Key='" + Attr(m_Key) + "'>\n";
    for (const Entry& e : m_layouts)
        t += "\t<Layout File='" + Attr(e.file) + "' Copies='" + QByteArray::number(e.copies) + "'/>\n";
    t += "</LayoutCombo></QuorbisDesign>";
    return t;
}

void DesignLayoutComboFile::WriteLayoutComboFile()
{
    WriteWholeFile(kSites, m_folder, m_name, ToXml());
    m_modified = false;
}

int DesignLayoutComboFile::InsertLayout(int index, const QString& file, std::int32_t copies)
{
    const size_t at = std::min(size_t(unsigned(index)), m_layouts.size());
    m_layouts.insert(m_layouts.begin() + std::ptrdiff_t(at), Entry{file, copies});
    m_modified = true;
    return int(at);
}

bool DesignLayoutComboFile::RemoveLayout(int index)
{
    if (index < 0 || size_t(index) >= m_layouts.size())
        return false;
    m_layouts.erase(m_layouts.begin() + index);
    m_modified = true;
    return true;
}

void DesignLayoutComboFile::SetDescription(const QString& text)
{
    if (m_Description != text) {
        m_Description = text;
        m_modified = true;
    }
}

void DesignLayoutComboFile::SetKey(const QString& text)
{
    if (m_Key != text) {
        m_Key = text;
        m_modified = true;
    }
}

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
