// The shared parts of the XML layout records: names, paper size texts, the document check and the
// whole-file write.
#include "design/designxmlfile.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/shellhelpers.h"
#include "core/textconv.h"
#include "design/designfile.h"
#include "platform/system/fileops.h"
#include "platform/system/lasterror.h"
#include "platform/system/paths.h"

#include <QDir>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <cerrno>
#include <clocale>
#include <cmath>

// Reads, checks and writes the XML documents of the three layout kinds. ReadSource takes the bytes
// of a file or a stored design and hands them to ParseDocument, which follows the elements with a
// small state machine and fills a Parsed. An invalid document comes back as false with empty
// values, while other failures raise CMyException with the caller's Sites numbers. For writing,
// SplitNewPath yields folder and name, PaperSizeText and Attr prepare attribute values, and
// WriteWholeFile replaces the file. MemberPath turns a parsed Layout name into a path beside the
// document.
const char* const kCompoundLayoutExtension = "pct";
const char* const kLayoutComboExtension = "ptc";
const char* const kMultiLayoutExtension = "pmt";
const char* const kPackLayoutExtension = "plt";

QString PaperUnitsName(std::int32_t units) { return units == PaperUnitsMillimetre ? QStringLiteral("mm") : QStringLiteral("inch"); }

QString ArrangementName(std::int32_t orientation)
{
    // An unknown value takes the fallback, here "LeftRight" and for units "inch", so neither name
    // is ever empty.
    return orientation == ArrangeTopDown ? QStringLiteral("TopDown") : QStringLiteral("LeftRight");
}

namespace {
// Signs and exponent letters count anywhere, so a run of these is only a candidate number that
// ParseDouble has yet to convert.
bool IsNumberChar(QChar c) { return QStringLiteral("+-0123456789dDeE").contains(c); }
bool IsWhite(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\v') || c == QLatin1Char('\f'); }
} // namespace

bool ParsePaperSize(const QString& text, std::int32_t& units, float& size)
{
    int i = 0;
    while (i < text.size() && IsWhite(text[i]))
        ++i;
    const int start = i;
    while (i < text.size() && IsNumberChar(text[i]))
        ++i;
    // The plain point and the C locale's point both end the whole part: under a comma locale,
    // "8.50" and "8,50" each give a span of four characters.
    const QChar localePoint = QLatin1Char(*std::localeconv()->decimal_point);
    if (i < text.size() && (text[i] == QLatin1Char('.') || text[i] == localePoint)) {
        ++i;
        while (i < text.size() && IsNumberChar(text[i]))
            ++i;
    }
    if (i == start)
        return false;
    size = float(ParseDouble(text.mid(start, i - start)));
    // Negated so that NaN is refused along with zero and negative numbers. By now size is already
    // overwritten, while units changes only on success.
    if (!(size > 0))
        return false;
    while (i < text.size() && IsWhite(text[i]))
        ++i;
    // Only a space ends the unit word: "8.5 inch wide" is accepted with the rest ignored, but a
    // tab after "inch" joins the word and the text is refused.
    int end = text.indexOf(QLatin1Char(' '), i);
    if (end < 0)
        end = text.size();
    const QString word = text.mid(i, end - i);
    if (word.compare(QLatin1String("inch"), Qt::CaseInsensitive) == 0) {
        units = PaperUnitsInch;
        return true;
    }
    if (word.compare(QLatin1String("mm"), Qt::CaseInsensitive) == 0) {
        units = PaperUnitsMillimetre;
        return true;
    }
    return false;
}

// No gap before the unit: 8.5 inches gives "8.50inch", which ParsePaperSize can split again
// because "i" is no number character.
QString PaperSizeText(std::int32_t units, float size)
{
    // Two decimals, C-locale point; QString::number never drops the leading zero.
    return QString::number(double(size), 'f', 2) + PaperUnitsName(units);
}

bool FindXmlAttribute(const QXmlStreamAttributes& attributes, const QString& name, QString& value)
{
    for (const QXmlStreamAttribute& a : attributes) {
        if (!a.namespaceUri().isEmpty())
            continue;
        // The first match wins. XML names are case-sensitive, so "Type" and "type" can stand in
        // one element; value stays untouched when nothing matches.
        if (a.name().compare(name, Qt::CaseInsensitive) == 0) {
            value = a.value().toString();
            return true;
        }
    }
    return false;
}

HRESULT GetLastHRESULT(HRESULT fallback)
{
    // Read as signed to tell two forms apart: a Win32 code such as 5 becomes 0x80070005, while a
    // value with the top bit set is already a failure HRESULT and passes unchanged.
    const auto error = std::int32_t(GetLastError());
    if (error == 0)
        return fallback;
    return error < 0 ? HRESULT(error) : HRESULT_FROM_WIN32(DWORD(error));
}

namespace designxml {

namespace {

const char* KindWord(Kind kind)
{
    switch (kind) {
    case Kind::Compound: return "CompoundLayout";
    case Kind::Combo: return "LayoutCombo";
    case Kind::Multi: return "MultiLayout";
    }
    return "";
}

bool Same(QStringView a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// Every attribute without namespace and prefix; false marks the document invalid.
bool PlainAttributes(const QXmlStreamAttributes& attributes)
{
    for (const QXmlStreamAttribute& a : attributes)
        if (!a.namespaceUri().isEmpty() || !a.prefix().isEmpty())
            return false;
    return true;
}

// Fills parsed as it goes, so a refusal can leave some values set; ReadSource clears them. No
// attribute is required, but one unknown to the kind, such as LimitCode outside the compound kind,
// refuses the document.
bool MainAttributes(Kind kind, const QXmlStreamAttributes& attributes, Parsed& parsed)
{
    if (!PlainAttributes(attributes))
        return false;
    for (const QXmlStreamAttribute& a : attributes) {
        const QStringView n = a.name();
        const QString v = a.value().toString();
        if (Same(n, "Description"))
            parsed.Description = v;
        else if (Same(n, "Key"))
            parsed.Key = v;
        else if (Same(n, "PriceCode"))
            parsed.PriceCode = v;
        else if (Same(n, "SizeCode"))
            parsed.SizeCode = v;
        else if (Same(n, "PaperSize"))
            parsed.PaperSize = v;
        else if (Same(n, "Orientation"))
            parsed.Orientation = v;
        else if (kind == Kind::Compound && Same(n, "LimitCode"))
            parsed.LimitCode = v;
        else if (kind == Kind::Compound && Same(n, "DefaultItem"))
            parsed.DefaultItem = v;
        else
            return false;
    }
    return true;
}

// Relies on the defaults in LayoutEntry: a missing CutAfter means true, a missing Copies means 1.
// The multi kind ignores attributes other than File, while the other kinds refuse unknown ones.
bool LayoutAttributes(Kind kind, const QXmlStreamAttributes& attributes, LayoutEntry& entry)
{
    if (!PlainAttributes(attributes))
        return false;
    if (kind != Kind::Multi && attributes.size() > 2)
        return false;
    for (const QXmlStreamAttribute& a : attributes) {
        const QStringView n = a.name();
        const QString v = a.value().toString();
        if (Same(n, "File")) {
            if (!IsPlainMemberName(v))
                return false;
            entry.file = v;
        } else if (kind == Kind::Compound && Same(n, "CutAfter")) {
            if (v == QLatin1String("0"))
                entry.cutAfter = false;
            else if (v == QLatin1String("1"))
                entry.cutAfter = true;
            else
                return false;
        } else if (kind == Kind::Combo && Same(n, "Copies")) {
            bool ok = false;
            const int copies = v.toInt(&ok, 10);
            // Text that is no decimal integer, or overflows one, becomes 0 and then fails the test
            // for at least 1, just as "0" or "-2" does.
            entry.copies = ok ? copies : 0;
            if (entry.copies < 1)
                return false;
        } else if (kind != Kind::Multi) {
            return false;
        }
    }
    return true;
}

} // namespace

HRESULT ParseDocument(Kind kind, const QByteArray& input, Parsed& parsed)
{
    parsed = Parsed();
    QXmlStreamReader reader(input);
    reader.setNamespaceProcessing(true);
    const char* word = KindWord(kind);
    // The position in the document: 0 before the root, 1 inside it, 2 inside the main element, 3
    // inside a Layout, 4 after the main element, 5 after the root. One Layout runs 0, 1, 2, 3, 2,
    // 4, 5; with none, 0, 1, 2, 4, 5 is valid too.
    int state = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            if (!reader.namespaceUri().isEmpty() || !reader.prefix().isEmpty())
                return E_FILE_INVALID;
            const QStringView name = reader.name();
            const QXmlStreamAttributes attributes = reader.attributes();
            if (state == 0) {
                QString type;
                if (!Same(name, "QuorbisDesign") || attributes.size() != 1 || !FindXmlAttribute(attributes, QStringLiteral("Type"), type)
                    || type.compare(QLatin1String(word), Qt::CaseInsensitive) != 0 || !PlainAttributes(attributes))
                    return E_FILE_INVALID;
                state = 1;
            } else if (state == 1 && Same(name, word)) {
                if (!MainAttributes(kind, attributes, parsed))
                    return E_FILE_INVALID;
                state = 2;
            } else if (state == 2 && Same(name, "Layout")) {
                LayoutEntry entry;
                if (!LayoutAttributes(kind, attributes, entry))
                    return E_FILE_INVALID;
                parsed.layouts.push_back(entry);
                state = 3;
            } else {
                // Also catches a second main element (state 4) and any element nested in a Layout
                // (state 3).
                return E_FILE_INVALID;
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!reader.namespaceUri().isEmpty() || !reader.prefix().isEmpty())
                return E_FILE_INVALID;
            // The state alone is enough here, since the reader reports mismatched tags itself. A
            // root that closes in state 1, with no main element inside, is refused.
            if (state == 2)
                state = 4;
            else if (state == 3)
                state = 2;
            else if (state == 4)
                state = 5;
            else
                return E_FILE_INVALID;
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                return E_FILE_INVALID;
            break;
        case QXmlStreamReader::EntityReference:
            return E_FILE_INVALID;
        // Comments, processing instructions and the XML declaration pass without changing state.
        // An Invalid token also lands here, at once for empty input; it ends the loop, and the
        // error check below refuses the document.
        default:
            break;
        }
    }
    if (reader.hasError() || state != 5)
        return E_FILE_INVALID;
    return S_OK;
}

bool ReadSource(Kind kind, const Sites& sites, const DesignSource& source, Parsed& parsed, QString& folder, QString& name)
{
    // Folder and name are set again only after a good parse of a file. For a stored design they
    // stay empty, which MemberPath takes as having no folder.
    folder.clear();
    name.clear();
    parsed = Parsed();
    QByteArray input;
    QString keptFolder, keptName;
    if (source.kind == DesignSourceFile) {
        QString path = source.path;
        if (!GetFullPath(&path))
            throw CMyException(GetLastHRESULT(E_FAIL), "GetLastHRESULT()", sites.source, sites.readPath);
        keptFolder = path;
        SplitFileName(&keptFolder, &keptName);
        // A layout file is a few kilobytes; anything far larger, or no regular file, is none.
        constexpr qint64 kLimit = 16 * 1024 * 1024;
        // An unreadable or oversized file counts as an invalid document: the empty input fails the
        // parse and the caller gets false, not an exception.
        if (FAILED(ReadRegularFile(path, kLimit, &input)))
            input.clear();
        const HRESULT hr = ParseDocument(kind, input, parsed);
        if (hr == E_FILE_INVALID) {
            parsed = Parsed();
            return false;
        }
        if (FAILED(hr))
            throw CMyException(hr, "hr", sites.source, sites.readParse);
        folder = keptFolder;
        name = keptName;
        return true;
    }
    if (source.kind == DesignSourceDatabase) {
        if (!LoadDesignBytes(source, input))
            throw CMyException(HRESULT(ERROR_FILE_NOT_FOUND), "ERROR_FILE_NOT_FOUND", sites.source, sites.storedMissing);
        if (input.isEmpty())
            return false;
        const HRESULT hr = ParseDocument(kind, input, parsed);
        if (hr == E_FILE_INVALID) {
            parsed = Parsed();
            return false;
        }
        if (FAILED(hr))
            throw CMyException(hr, "hr", sites.source, sites.storedParse);
        return true;
    }
    throw CMyException(E_INVALIDARG, "E_INVALIDARG", sites.source, sites.badSource);
}

void SplitNewPath(const Sites& sites, const QString& path, QString& folder, QString& name)
{
    QString full = path;
    if (!GetFullPath(&full))
        throw CMyException(HRESULT_FROM_WIN32(GetLastError()), "HRESULT_FROM_WIN32(GetLastError())", sites.source, sites.newPath);
    folder = full;
    SplitFileName(&folder, &name);
}

void WriteWholeFile(const Sites& sites, const QString& folder, const QString& name, const QByteArray& text)
{
    if (name.isEmpty())
        throw CMyException(HRESULT(ERROR_INVALID_NAME), "ERROR_INVALID_NAME", sites.source, sites.emptyName);
    // The new text goes to a temporary file renamed over the old one: a failed write keeps it.
    QSaveFile file(ToLocalPath(CombinePath(folder, name)));
    // Zeroed so that a non-zero errno further down comes from the calls below; where it is still
    // 0, EACCES or EIO stands in.
    errno = 0;
    // Unbuffered, so that a short write (a full disk) shows here and not as a cut file that the
    // commit would still rename over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        SetLastError(Win32ErrorFromErrno(errno ? errno : EACCES));
        throw CMyException(GetLastHRESULT(E_FAIL), "GetLastHRESULT()", sites.source, sites.create);
    }
    if (file.write(text) != text.size() || file.size() != text.size()) {
        // Taken before cancelWriting, whose own file calls could change errno.
        SetLastError(Win32ErrorFromErrno(errno ? errno : EIO));
        file.cancelWriting();
        throw CMyException(GetLastHRESULT(E_FAIL), "hr", sites.source, sites.write);
    }
    if (!file.commit()) {
        SetLastError(Win32ErrorFromErrno(errno ? errno : EIO));
        throw CMyException(GetLastHRESULT(E_FAIL), "hr", sites.source, sites.close);
    }
}

QByteArray Attr(const QString& value) { return XmlEscapeUtf8(value); }

// An empty name passes this test; MemberPath refuses it through its folder check, unless the
// folder is empty too.
bool IsPlainMemberName(const QString& file)
{
    // A name with dots inside ("Summer..2024.plt") is still a plain name beside the layout.
    return !file.contains(QLatin1Char('/')) && !file.contains(QLatin1Char('\\')) && file != QLatin1String(".")
        && file != QLatin1String("..");
}

QString MemberPath(const QString& folder, const QString& file)
{
    const auto refuse = [&file] {
        throw CMyException(E_FILE_INVALID, QStringLiteral("The layout names the file \"%1\", which is not a file beside it.").arg(file));
    };
    if (!IsPlainMemberName(file))
        refuse();
    if (folder.isEmpty())
        return file;
    // No separator is added, so folder must already end in one.
    const QString path = folder + file;
    // cleanPath drops a trailing slash except on a root, so it is put back; without it "/a/b"
    // would also match "/a/bc/x.plt". For folder "/a/b/", "x.plt" gives "/a/b/x.plt" and passes,
    // while an empty name cleans to "/a/b" and is refused.
    QString inside = QDir::cleanPath(folder);
    if (!inside.endsWith(QLatin1Char('/')))
        inside += QLatin1Char('/');
    if (!QDir::cleanPath(path).startsWith(inside))
        refuse();
    return path;
}

} // namespace designxml
