// DesignCompoundLayoutFile: reading, editing and writing a compound layout file.
#include "design/designcompoundlayoutfile.h"

#include "design/designsize.h"
#include "design/designunits.h"

using namespace designxml;

namespace {
// Keeps a compound layout file as an editable record and converts it from and to XML. Reading
// clears the record, lets the shared designxml code parse the source into a temporary result and
// copies that over only on success. Starting a new file sets the folder, name and default paper
// without writing anything. Edits change the record in memory and mark it modified, and writing
// sends the full text from ToXml to the folder and name set earlier.
const Sites kSites = {"designcompoundlayoutfile", 524, 625, 634, 642, 648, 651, 688, 733, 740, 746};
} // namespace

void DesignCompoundLayoutFile::Clear()
{
    m_Description.clear();
    m_Key.clear();
    m_PriceCode.clear();
    m_SizeCode.clear();
    m_LimitCode.clear();
    m_DefaultItem.clear();
    m_layouts.clear();
    m_name.clear();
    m_folder.clear();
}

void DesignCompoundLayoutFile::NewCompoundLayoutFile(const QString& path)
{
    // Comes first because Clear also empties the folder and name that the next step fills.
    Clear();
    SplitNewPath(kSites, path, m_folder, m_name);
    DesignSize size = GetDesignSize(0);
    // Units code 1 is left unconverted and ends in the 10 inch fallback below; other sizes become
    // code 3 for inches or 4 for millimetres, by the user's measurement setting.
    if (size.units != 1)
        size = ConvertDesignSize(size, DesignUsesMetricUnits() ? 4 : 3);
    if (size.units == 3) {
        m_paperUnits = PaperUnitsInch;
        // The height of the design size becomes the roll width.
        m_paperSize = float(size.height);
    } else if (size.units == 4) {
        m_paperUnits = PaperUnitsMillimetre;
        m_paperSize = float(size.height);
    } else {
        m_paperUnits = PaperUnitsInch;
        m_paperSize = 10;
    }
    m_orientation = ArrangeLeftRight;
}

bool DesignCompoundLayoutFile::ReadCompoundLayoutFile(const DesignSource& source)
{
    // Happens before parsing, so a false result leaves the texts and the list empty rather than
    // holding the previous file.
    Clear();
    Parsed parsed;
    QString folder, name;
    try {
        if (!ReadSource(Kind::Compound, kSites, source, parsed, folder, name))
            return false;
    } catch (...) {
        Clear();
        throw;
    }
    m_folder = folder;
    m_name = name;
    m_Description = parsed.Description;
    m_Key = parsed.Key;
    m_PriceCode = parsed.PriceCode;
    m_SizeCode = parsed.SizeCode;
    m_LimitCode = parsed.LimitCode;
    m_DefaultItem = parsed.DefaultItem;
    for (const LayoutEntry& e : parsed.layouts)
        m_layouts.push_back({e.file, e.cutAfter});
    ParsePaperSize(parsed.PaperSize, m_paperUnits, m_paperSize);
    // Only the text before the first space counts, in any letter case: \"topdown 2\" selects
    // ArrangeTopDown. An unknown or missing word keeps the present orientation, which is left to
    // right in a fresh object.
    const QString word = parsed.Orientation.section(QLatin1Char(' '), 0, 0);
    if (word.compare(QLatin1String("LeftRight"), Qt::CaseInsensitive) == 0)
        m_orientation = ArrangeLeftRight;
    else if (word.compare(QLatin1String("TopDown"), Qt::CaseInsensitive) == 0)
        m_orientation = ArrangeTopDown;
    return true;
}

QByteArray DesignCompoundLayoutFile::ToXml() const
{
    QByteArray t = "<QuorbisDesign type='CompoundLayout'>";
    // Description and Key are written even when empty, while the four codes below are left out if
    // they have no text.
    t += "<CompoundLayout Description='" + Attr(m_Description) + "' Key='" + Attr(m_Key) + "'";
    const std::pair<const char*, const QString*> codes[] = {
        {" PriceCode='", &m_PriceCode}, {" SizeCode='", &m_SizeCode}, {" LimitCode='", &m_LimitCode}, {" DefaultItem='", &m_DefaultItem}};
    for (const auto& c : codes)
        if (!c.second->isEmpty())
            t += c.first + Attr(*c.second) + "'";
    t += " PaperSize='" + Attr(PaperSizeText(m_paperUnits, m_paperSize)) + "' Orientation='" + Attr(ArrangementName(m_orientation)) + "'>\n";
    // Entries are written in list order, which is also their order along the roll.
    for (const Entry& e : m_layouts)
        t += "\t<Layout File='" + Attr(e.file) + "' CutAfter='" + QByteArray::number(e.cutAfter ? 1 : 0) + "'/>\n";
    t += "</CompoundLayout></QuorbisDesign>";
    return t;
}

void DesignCompoundLayoutFile::WriteCompoundLayoutFile()
{
    WriteWholeFile(kSites, m_folder, m_name, ToXml());
    // Reached only if the write did not throw, so a failed write leaves the record marked as
    // modified.
    m_modified = false;
}

int DesignCompoundLayoutFile::InsertLayout(int index, const QString& file, bool cutAfter)
{
    // The cast turns a negative index into a huge one, which is then limited to the end. With
    // three entries, -1 and 7 both append at position 3.
    const size_t at = std::min(size_t(unsigned(index)), m_layouts.size());
    m_layouts.insert(m_layouts.begin() + std::ptrdiff_t(at), Entry{file, cutAfter});
    m_modified = true;
    // The position really used, which may differ from the index passed in.
    return int(at);
}

bool DesignCompoundLayoutFile::RemoveLayout(int index)
{
    // A bad index changes nothing and leaves the modified flag alone.
    if (index < 0 || size_t(index) >= m_layouts.size())
        return false;
    m_layouts.erase(m_layouts.begin() + index);
    m_modified = true;
    return true;
}

void DesignCompoundLayoutFile::SetText(QString& field, const QString& text)
{
    // Storing the same text again does not mark the record as modified. Qt treats null and empty
    // strings as equal here.
    if (field == text)
        return;
    field = text;
    m_modified = true;
}

void DesignCompoundLayoutFile::SetDescription(const QString& text) { SetText(m_Description, text); }
void DesignCompoundLayoutFile::SetKey(const QString& text) { SetText(m_Key, text); }
void DesignCompoundLayoutFile::SetPriceCode(const QString& text) { SetText(m_PriceCode, text); }
void DesignCompoundLayoutFile::SetSizeCode(const QString& text) { SetText(m_SizeCode, text); }
void DesignCompoundLayoutFile::SetLimitCode(const QString& text) { SetText(m_LimitCode, text); }
void DesignCompoundLayoutFile::SetDefaultItem(const QString& text) { SetText(m_DefaultItem, text); }

void DesignCompoundLayoutFile::SetPaperSize(std::int32_t units, float size, std::int32_t orientation)
{
    // The three values count as one setting, so a change in one of them is enough to mark the
    // record. Units other than inch and millimetre are accepted here but raise an error once the
    // strip is built.
    if (units == m_paperUnits && size == m_paperSize && orientation == m_orientation)
        return;
    m_paperUnits = units;
    m_paperSize = size;
    m_orientation = orientation;
    m_modified = true;
}

bool DesignCompoundLayoutFile::SetCutAfter(int index, bool cutAfter)
{
    if (index < 0 || size_t(index) >= m_layouts.size())
        return false;
    // The result tells whether the index exists, not whether the flag changed.
    if (m_layouts[size_t(index)].cutAfter != cutAfter) {
        m_layouts[size_t(index)].cutAfter = cutAfter;
        m_modified = true;
    }
    return true;
}
