// DesignMultiLayoutFile: reading, editing and writing a multi layout file.
#include "design/designmultilayoutfile.h"

using namespace designxml;

namespace {
const Sites kSites = {"designmultilayoutfile", 426, 446, 455, 463, 469, 472, 503, 525, 532, 538};
} // namespace

void DesignMultiLayoutFile::Clear()
{
    m_Description.clear();
    m_Key.clear();
    m_layouts.clear();
    m_name.clear();
    m_folder.clear();
}

void DesignMultiLayoutFile::NewMultiLayoutFile(const QString& path)
{
    Clear();
    SplitNewPath(kSites, path, m_folder, m_name);
}

bool DesignMultiLayoutFile::ReadMultiLayoutFile(const DesignSource& source)
{
    Clear();
    Parsed parsed;
    QString folder, name;
    try {
        if (!ReadSource(Kind::Multi, kSites, source, parsed, folder, name))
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
        m_layouts.push_back({e.file});
    return true;
}

QByteArray DesignMultiLayoutFile::ToXml() const
{
    QByteArray t = "<QuorbisDesign type='MultiLayout'>";
    t += "<MultiLayout Description='" + Attr(m_Description) + "' Key='" + Attr(m_Key) + "'>\n";
    for (const Entry& e : m_layouts)
        t += "\t<Layout File='" + Attr(e.file) + "'/>\n";
    t += "</MultiLayout></QuorbisDesign>";
    return t;
}

void DesignMultiLayoutFile::WriteMultiLayoutFile()
{
    WriteWholeFile(kSites, m_folder, m_name, ToXml());
    m_modified = false;
}

int DesignMultiLayoutFile::InsertLayout(int index, const QString& file)
{
    const size_t at = std::min(size_t(unsigned(index)), m_layouts.size());
    m_layouts.insert(m_layouts.begin() + std::ptrdiff_t(at), Entry{file});
    m_modified = true;
    return int(at);
}

bool DesignMultiLayoutFile::RemoveLayout(int index)
{
    if (index < 0 || size_t(index) >= m_layouts.size())
        return false;
    m_layouts.erase(m_layouts.begin() + index);
    m_modified = true;
    return true;
}

void DesignMultiLayoutFile::SetDescription(const QString& text)
{
    if (m_Description != text) {
        m_Description = text;
        m_modified = true;
    }
}

void DesignMultiLayoutFile::SetKey(const QString& text)
{
    if (m_Key != text) {
        m_Key = text;
        m_modified = true;
    }
}
