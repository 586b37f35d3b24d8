// CDesignLayoutCombo: opening, its header and its list of layouts.
#include "design/designlayoutcombo.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "design/designxmlfile.h"

// Opens layout combos and answers for their member layouts straight from the parsed
// DesignLayoutComboFile. CreateLayoutCombo fills m_file first and hands out an object only when
// that read succeeds, so both list methods give the entries in the record's order.
// ReadLayoutComboHeader parses the same kind of file into a temporary record and keeps just the
// header fields.
QStringList CDesignLayoutCombo::GetLayoutFiles() const
{
    QStringList files;
    for (const DesignLayoutComboFile::Entry& e : m_file.Layouts())
        files << designxml::MemberPath(m_file.Folder(), e.file);
    return files;
}

std::vector<std::pair<QString, std::int32_t>> CDesignLayoutCombo::GetComboLayouts() const
{
    std::vector<std::pair<QString, std::int32_t>> layouts;
    for (const DesignLayoutComboFile::Entry& e : m_file.Layouts())
        layouts.emplace_back(GetFileTitlePart(e.file), e.copies);
    return layouts;
}

std::shared_ptr<CDesignLayoutCombo> CreateLayoutCombo(const DesignSource& source, bool strict)
{
    auto combo = std::make_shared<CDesignLayoutCombo>();
    if (!combo->m_file.ReadLayoutComboFile(source)) {
        if (strict)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", "designlayoutcombo", 55);
        return nullptr;
    }
    // Source and loaded mark are set only after a successful read; a failed read drops the whole
    // object.
    combo->m_source = source;
    combo->m_loaded = true;
    return combo;
}

DesignHeader ReadLayoutComboHeader(const QString& path, bool strict)
{
    DesignLayoutComboFile file;
    if (!file.ReadLayoutComboFile(DesignSource::File(path))) {
        if (strict)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", "designlayoutcombo", 28);
        return DesignHeader();
    }
    DesignHeader header;
    header.kind = 0;
    header.Description = file.Description();
    header.Key = file.Key();
    // For a pack layout, AddDesign turns this marker into mode 2.
    header.combo = true;
    return header;
}
