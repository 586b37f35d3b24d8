// The generic driver's naming of page files.
#include "drivers/generic/generic.h"

#include "platform/system/clock.h"
#include "platform/system/paths.h"

#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <locale>
#include <sstream>

namespace {
const QString kForward = QStringLiteral("#f-slash#");
const QString kBack = QStringLiteral("#b-slash#");
} // namespace

QString Generic::EscapeSlashes(const QString& text)
{
    return ReplaceAll(ReplaceAll(text, QStringLiteral("\\"), kForward), QStringLiteral("/"), kBack);
}

QString Generic::UnescapeSlashes(const QString& text)
{
    return ReplaceAll(ReplaceAll(text, kForward, QStringLiteral("\\")), kBack, QStringLiteral("/"));
}

QString Generic::FormatDecimal(float x)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << x;
    return QString::fromStdString(out.str()).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString Generic::FormatPageSize(float width, float height)
{
    return FormatDecimal(width) + QLatin1Char('_') + FormatDecimal(height);
}

QString Generic::RandomDigits(int n)
{
    const int r1 = m_random.Next();
    const int r2 = m_random.Next();
    const int low = MulDiv(r1, 65535, 32768);
    const int high = MulDiv(r2, 32767, 32768);
    int power = 1;
    for (int i = 0; i < n; ++i)
        power *= 10;
    const int value = MulDiv(high * 65536 + low, power, 2147483647);
    return QStringLiteral("%1").arg(value, n, 10, QLatin1Char('0'));
}

HRESULT Generic::get_FileFormat(_FILE_FORMAT* format)
{
    return JpegOrTiffFileFormat(format, m_settings.imageFormat, m_settings.dpi, m_settings.quality);
}

HRESULT Generic::StartJob(BSTR, BSTR document)
{
    m_random.Seed(GetTickCount());
    for (QString& level : m_folderRandom)
        level = RandomDigits(5);
    m_jobName = BstrToQString(document);
    m_orderName.clear();
    m_pageCounter = 0;
    m_newFolders.clear();
    return S_OK;
}

HRESULT Generic::StartOrder(BSTR description, int)
{
    m_orderName = BstrToQString(description);
    return S_OK;
}

HRESULT Generic::NewPage(BSTR description, BSTR, BSTR, float width, float height, int copies, BSTR* fileName)
{
    if (!fileName)
        return E_POINTER;
    *fileName = nullptr;
    QString path;
    const HRESULT hr = BuildPageFileName(BstrToQString(description), width, height, copies, &path);
    if (FAILED(hr))
        return hr;
    *fileName = SysAllocQString(path);
    return S_OK;
}

HRESULT Generic::EndJob(VARIANT_BOOL success)
{
    if (success == VARIANT_FALSE)
        for (const QString& path : m_named)
            QFile::remove(ToLocalPath(path));
    RemoveEmptyFolders();
    return S_OK;
}

void Generic::RemoveEmptyFolders()
{
    // The host makes the folders a page's name asks for before it writes the page: a page that was
    // never written, or a failed job's removed files, leave no empty folders below the base. Only
    // folders that did not exist when their page was named go, deepest first; never the base.
    QStringList folders = m_newFolders;
    std::sort(folders.begin(), folders.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : folders)
        if (QDir(folder).isEmpty())
            QDir().rmdir(folder);
    m_newFolders.clear();
}

void Generic::NoteNewFolders(const QString& file)
{
    const QString base = QDir::cleanPath(ToLocalPath(m_settings.path));
    // A relative or empty base names no folder of its own to stay below.
    if (base.isEmpty() || !QDir::isAbsolutePath(base) || base == QLatin1String("/"))
        return;
    QString folder = QFileInfo(ToLocalPath(file)).absolutePath();
    while (folder.startsWith(base + QLatin1Char('/')) && !QFileInfo::exists(folder)) {
        if (!m_newFolders.contains(folder))
            m_newFolders << folder;
        folder = QFileInfo(folder).absolutePath();
    }
}

HRESULT Generic::Set(IRastrelInfoSource* source)
{
    m_source = nullptr;
    if (source)
        source->QueryInterface(IID_IRastrelInfoSource2, reinterpret_cast<void**>(m_source.ReleaseAndGetAddressOf()));
    if (m_source && !m_settings.format.isEmpty()) {
        BStr format(EscapeSlashes(m_settings.format));
        m_source->Require(format.Get());
        // Each part between the template's own slashes too, so that a page whose values bring a
        // slash marker of their own can still be built part by part.
        for (const QString& part : TemplateParts(m_settings.format))
            if (!part.isEmpty() && part != m_settings.format) {
                BStr piece(part);
                m_source->Require(piece.Get());
            }
    }
    return S_OK;
}

QStringList Generic::TemplateParts(const QString& format)
{
    QStringList parts{QString()};
    for (const QChar c : format) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/'))
            parts << QString();
        else
            parts.last() += c;
    }
    return parts;
}

QString Generic::TemplateByParts()
{
    // The parts filled in one by one, their markers made plain text, joined by the template's own
    // slashes; empty when the host does not answer a part.
    const QStringList parts = TemplateParts(m_settings.format);
    QString separators;
    for (const QChar c : m_settings.format)
        if (c == QLatin1Char('\\') || c == QLatin1Char('/'))
            separators += c;
    QString out;
    for (int i = 0; i < parts.size(); ++i) {
        if (!parts[i].isEmpty()) {
            BStr format(parts[i]);
            BStr value;
            if (m_source->get_Value(format.Get(), &value) != S_OK)
                return QString();
            out += ReplaceAll(ReplaceAll(SanitizeFileName(value.ToQString(), false), kForward, QStringLiteral("_")), kBack,
                              QStringLiteral("_"));
        }
        if (i < separators.size())
            out += separators[i];
    }
    return out;
}

QString Generic::LevelText(int kind, float width, float height, int level) const
{
    switch (kind) {
    case 1: return m_folderRandom[level];
    case 2: return m_jobName;
    case 3: return m_orderName;
    case 4: return FormatPageSize(width, height);
    default: return QString();
    }
}

QString Generic::TemplatePart()
{
    if (!m_source || m_settings.format.isEmpty())
        return QString();
    const QString escaped = EscapeSlashes(m_settings.format);
    BStr format(escaped);
    BStr value;
    if (FAILED(m_source->get_Value(format.Get(), &value)))
        return QString();
    QString filled = SanitizeFileName(value.ToQString(), false);
    // Markers the filled-in values brought would turn a value into folders: then the template is
    // filled part by part, and without the parts none of the answer's markers is trusted.
    const auto markers = [](const QString& t) { return t.count(kForward) + t.count(kBack); };
    if (markers(filled) != markers(escaped)) {
        const QString parts = TemplateByParts();
        if (!parts.isEmpty())
            return parts;
        return ReplaceAll(ReplaceAll(filled, kForward, QStringLiteral("_")), kBack, QStringLiteral("_"));
    }
    return UnescapeSlashes(filled);
}

HRESULT Generic::BuildPageFileName(const QString& description, float width, float height, int copies, QString* path)
{
    ++m_pageCounter;
    QString folders;
    const int kinds[3] = {m_settings.folder1, m_settings.folder2, m_settings.folder3};
    for (int level = 0; level < 3; ++level) {
        const QString text = LevelText(kinds[level], width, height, level);
        if (!text.isEmpty())
            folders += SanitizeJobName(text, false) + QLatin1Char('\\');
    }
    QString templ = TemplatePart();
    // The template names folders below the base, never a root of its own.
    while (!templ.isEmpty() && (templ[0] == QLatin1Char('\\') || templ[0] == QLatin1Char('/')))
        templ.remove(0, 1);
    QString name;
    switch (m_settings.fileName) {
    case -1: break;
    case 0: name = RandomDigits(7); break;
    case 1: name = description; break;
    case 2: name = QStringLiteral("%1").arg(m_pageCounter, 6, 10, QLatin1Char('0')); break;
    default: break;
    }
    const bool perCopy = m_settings.fileCopies && copies > 1;
    QString repeat;
    if (!perCopy) {
        const int uses = ++m_nameUses[name];
        if (uses > 1)
            repeat = QStringLiteral("#%1").arg(uses);
    }
    QString whole = name + repeat;
    const QString copiesText = QStringLiteral("(%1)").arg(copies);
    if (!m_settings.omitCopies) {
        whole += copiesText;
        if (perCopy)
            whole += QStringLiteral("[#copy#]");
    } else if (copies > 1) {
        whole += perCopy ? QStringLiteral("[#copy#]") : copiesText;
    }
    whole += m_settings.imageFormat == 1 ? QStringLiteral(".tif") : QStringLiteral(".jpg");
    whole = SanitizeFileName(whole, false);
    const QString result = EnsureTrailingBackslash(m_settings.path) + folders + templ + whole;
    if (HasParentStep(folders + templ + whole))
        return ReportErrorText(RASTREL_E_DRIVER, QStringLiteral("The page file %1 would lie outside the folder %2: a name or a filled-in value holds \"..\"."),
                               {result, m_settings.path.isEmpty() ? QStringLiteral("the driver writes into") : m_settings.path});
    if (perCopy) {
        for (int n = 1; n <= copies; ++n) {
            m_named << ReplaceAll(result, QStringLiteral("#copy#"), QString::number(n));
            NoteNewFolders(m_named.back());
        }
    } else {
        m_named << result;
        NoteNewFolders(result);
    }
    *path = result;
    return S_OK;
}
