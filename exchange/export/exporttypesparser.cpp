// Reading an export-type definition file element by element, over a stack of element states.
#include "exchange/export/exporttypesparser.h"

#include "platform/system/fileops.h"
#include "platform/system/paths.h"

#include <QFile>
#include <QXmlStreamReader>

namespace ExportTypes {

namespace {

// An attribute by name; exact names are matched as written, the others without regard to case.
bool FindDefinitionAttribute(const QXmlStreamAttributes& attributes, const char* name, QString* value, bool exact = false)
{
    // Without a match the value is left untouched, so callers can pass a field that already holds
    // its default. When two attributes differ just in case, the first in the element wins.
    const QString wanted = QString::fromLatin1(name);
    for (const QXmlStreamAttribute& a : attributes) {
        const bool same = exact ? a.qualifiedName() == wanted
                                : a.qualifiedName().compare(wanted, Qt::CaseInsensitive) == 0;
        if (same) {
            *value = a.value().toString();
            return true;
        }
    }
    return false;
}

bool SameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Width and height from the first two runs of digits; false when either is below 1.
bool ParseSizePair(const QString& text, std::int32_t* width, std::int32_t* height)
{
    // "320x400" and "320 by 400" both give 320 and 400. "320" alone leaves the second number at 0
    // and is refused. Signs and other characters count as gaps, and the outputs are written even
    // when the result is false.
    std::int32_t numbers[2] = {0, 0};
    int i = 0;
    for (int k = 0; k < 2; ++k) {
        while (i < text.size() && !text.at(i).isDigit())
            ++i;
        qint64 value = 0;
        while (i < text.size() && text.at(i).isDigit()) {
            // The cap at the largest 32-bit signed value is applied after each digit, so the
            // 64-bit product cannot overflow however long the run is.
            value = qMin<qint64>(value * 10 + text.at(i).digitValue(), 0x7FFFFFFF);
            ++i;
        }
        numbers[k] = std::int32_t(value);
    }
    *width = numbers[0];
    *height = numbers[1];
    return numbers[0] >= 1 && numbers[1] >= 1;
}

// A decimal dpi as a 16-bit signed value; not a number counts as 0; false when negative.
bool ParseDpi(const QString& text, std::int16_t* dpi)
{
    bool ok = false;
    // Text such as "300dpi" does not convert and gives 0, which later steps take as "not set" and
    // replace with the other dpi value if there is one.
    const int value = text.trimmed().toInt(&ok);
    *dpi = ok ? std::int16_t(value) : 0;
    return *dpi >= 0;
}

bool ParseDelimiter(const QString& text, QChar* delimiter)
{
    // The words are tried before the single character. Empty text and longer text are refused, and
    // the delimiter then keeps its old value.
    if (SameName(text, "tab"))
        *delimiter = QLatin1Char('\t');
    else if (SameName(text, "comma"))
        *delimiter = QLatin1Char(',');
    else if (text.size() == 1)
        *delimiter = text.at(0);
    else
        return false;
    return true;
}

} // namespace

Definition Definition::Yearbook()
{
    // A yearbook starts with a full size and dpi, so an element without Images still passes the
    // checks in EndElement.
    Definition d;
    d.width = 320;
    d.height = 400;
    d.dpi = 300;
    d.format = 10;
    d.bits = 24;
    return d;
}

QString Definition::DisplayName() const
{
    // Each part brings its punctuation only if something stands before it: product P, company C
    // and comment N give "P (C) - N", without the product "C - N". With all three empty the name
    // is empty.
    QString text = product;
    if (!company.isEmpty())
        text = text.isEmpty() ? company : text + QStringLiteral(" (") + company + QLatin1Char(')');
    if (!comment.isEmpty())
        text = text.isEmpty() ? comment : text + QStringLiteral(" - ") + comment;
    return text;
}

bool Definition::EffectiveSizeIsEmpty() const
{
    // One nonzero side is enough to count as a size, the same test MakeExportType uses to choose
    // between the two sizes.
    if (largeWidth != 0 || largeHeight != 0)
        return false;
    return width == 0 && height == 0;
}

QString FieldCode(const QString& name)
{
    // Names match in any case, but the codes themselves are case-sensitive: 't' is the teacher and
    // 'T' the track, 'g' the family and 'G' the group.
    static const struct {
        const char* name;
        char code;
    } codes[] = {
        {"image-filename", '@'}, {"image-folder", '/'}, {"image-path-filename", '\\'}, {"image-volume", ':'},
        {"sequence", '#'},       {"id", 'i'},           {"barcode", 'b'},              {"firstname", 'f'},
        {"lastname", 'l'},       {"name", 'n'},         {"key", 'k'},                  {"order", 'o'},
        {"homeroom", 'h'},       {"period", 'p'},       {"teacher", 't'},              {"track", 'T'},
        {"department", 'D'},     {"title", 'm'},        {"group", 'G'},                {"folder", 'F'},
        {"family", 'g'},         {"schoolname", 's'},   {"password", '?'},
    };
    // A name after '@' is passed through unchecked, between '=' and a tab: "@Team" becomes "=Team"
    // and a tab. A lone "@" goes on to the table, is not found there and gives the empty string
    // that callers take as unknown.
    if (name.size() > 1 && name.at(0) == QLatin1Char('@'))
        return QLatin1Char('=') + name.mid(1) + QLatin1Char('\t');
    for (const auto& c : codes) {
        if (SameName(name, c.name))
            return QString(QLatin1Char(c.code));
    }
    return QString();
}

bool Parser::Fail(const QString& why)
{
    // The first reason is kept. Returning false lets a caller refuse and leave in one statement.
    if (m_error.isEmpty())
        m_error = why;
    return false;
}

bool Parser::ParseFile(const QString& path)
{
    // The registry loads on the GUI thread: a pipe must not hold it, nor a device fill memory.
    const QString local = ToLocalPath(path);
    QByteArray data;
    const HRESULT hr = ReadRegularFile(local, kMaxFileBytes, &data);
    if (FAILED(hr)) {
        // Definitions from an earlier file must not remain after a failed read.
        m_accepted.clear();
        return Fail(QStringLiteral("cannot be read: ") + FileTypeErrorText(hr, local));
    }
    return ParseData(data);
}

bool Parser::ParseData(const QByteArray& data)
{
    // All state is reset, so one parser can read several files in turn.
    m_accepted.clear();
    m_states.clear();
    m_error.clear();
    m_definition = Definition();
    QXmlStreamReader reader(data);
    bool ok = true;
    // The loop ends at the first refusal, at the end of the document or at an XML error, since
    // atEnd is true for an error as well.
    while (ok && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: ok = StartElement(reader); break;
        case QXmlStreamReader::EndElement: ok = EndElement(); break;
        default: break;
        }
    }
    // There are two ways to fail. Malformed XML is reported by the reader and gets its message
    // here; a refused element has already stored its reason through Fail, and that reason only
    // gets the line number put before it.
    if (ok && reader.hasError()) {
        ok = Fail(QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(reader.errorString()));
    } else if (!ok) {
        m_error = QStringLiteral("line %1: %2").arg(reader.lineNumber()).arg(m_error);
    }
    // One failure drops the whole file, including definitions accepted before it, so a file is
    // taken complete or not at all.
    if (!ok)
        m_accepted.clear();
    return ok;
}

bool Parser::StartElement(const QXmlStreamReader& reader)
{
    const QString name = reader.name().toString();
    // The first test catches a namespace, a default one included; the second catches a prefix, by
    // which the qualified name differs from the local one.
    if (!reader.namespaceUri().isEmpty() || reader.qualifiedName() != reader.name())
        return Fail(QStringLiteral("the element %1 has a namespace").arg(reader.qualifiedName().toString()));
    const QXmlStreamAttributes attributes = reader.attributes();
    // The top of the stack is the state of the enclosing element, and an empty stack means that
    // the root is still to come.
    const int state = m_states.isEmpty() ? BeforeRoot : m_states.back();
    // An element not known in its place becomes Ignored. That state has no case below, so
    // everything inside is ignored too, without an error.
    int next = Ignored;
    QString value;
    switch (state) {
    case BeforeRoot:
        // A file with another root parses without error and yields no definitions.
        if (SameName(name, "QuorbisExport")) {
            if (FindDefinitionAttribute(attributes, "version", &value, true)) {
                bool isNumber = false;
                const uint version = value.toUInt(&isNumber);
                // Version "2" is refused. A missing version, or one that is not a whole number, is
                // let through.
                if (isNumber && version > 1)
                    return Fail(QStringLiteral("version %1 is newer than this program reads").arg(version));
            }
            next = InRoot;
        }
        break;
    case InRoot:
        if (SameName(name, "Export") || SameName(name, "Export-PSPA")) {
            const bool yearbook = SameName(name, "Export-PSPA");
            // Defaults go in before the attributes are read, because a missing attribute leaves
            // its field as it is.
            m_definition = yearbook ? Definition::Yearbook() : Definition();
            m_definition.kind = yearbook ? 2 : 1;
            FindDefinitionAttribute(attributes, "category", &m_definition.category);
            FindDefinitionAttribute(attributes, "company", &m_definition.company);
            FindDefinitionAttribute(attributes, "product", &m_definition.product);
            FindDefinitionAttribute(attributes, "comment", &m_definition.comment);
            FindDefinitionAttribute(attributes, "folder", &m_definition.folder);
            // Either subtype is accepted on either element, but MakeExportType heeds "msp" only
            // for kind 1 and "simplephoto" only for kind 2.
            if (FindDefinitionAttribute(attributes, "subtype", &value)) {
                if (SameName(value, "simplephoto"))
                    m_definition.subtype = 1;
                else if (SameName(value, "msp"))
                    m_definition.subtype = 2;
                else
                    return Fail(QStringLiteral("the subtype %1 is not known").arg(value));
            }
            next = InExport;
        }
        break;
    case InExport:
        if (SameName(name, "Images")) {
            if (!ReadImages(attributes))
                return false;
            next = InImages;
        } else if (SameName(name, "TextFile") && m_definition.kind == 1) {
            if (!ReadTextFile(attributes))
                return false;
            next = InTextFile;
        } else if (SameName(name, "ExtraFields") && m_definition.kind == 2) {
            // The delimiter is checked but not kept; ReadExtraField joins with '^' whatever it
            // says.
            if (FindDefinitionAttribute(attributes, "delimiter", &value)) {
                QChar unused;
                if (!ParseDelimiter(value, &unused))
                    return Fail(QStringLiteral("the delimiter %1 is not one character").arg(value));
            }
            next = InExtraFields;
        }
        break;
    case InTextFile:
        if (SameName(name, "Add")) {
            if (!ReadColumn(attributes))
                return false;
            next = InColumn;
        }
        break;
    case InExtraFields:
        if (SameName(name, "Add")) {
            if (!ReadExtraField(attributes))
                return false;
            next = InExtraField;
        }
        break;
    default: break;
    }
    // Every accepted start element pushes exactly one state, Ignored ones as well, and EndElement
    // pops one. Skipping a push would shift the states of all enclosing elements.
    m_states.push_back(next);
    return true;
}

bool Parser::EndElement()
{
    if (m_states.isEmpty())
        return true;
    const int state = m_states.takeLast();
    // A definition is complete only when its export element closes; closing any other element just
    // returns to the parent's state.
    if (state != InExport)
        return true;
    const Definition& d = m_definition;
    // An incomplete definition is dropped without an error and the file goes on. Both kinds need a
    // size; kind 1 also needs a file name and at least one column, the other kind a dpi that is
    // not 0.
    bool accepted = !d.EffectiveSizeIsEmpty();
    if (d.kind == 1)
        accepted = accepted && !d.fileName.isEmpty() && !d.columnTemplate.isEmpty();
    else
        accepted = accepted && (d.largeDpi != 0 ? d.largeDpi : d.dpi) != 0;
    if (accepted)
        m_accepted.push_back(d);
    m_definition = Definition();
    return true;
}

bool Parser::ReadImages(const QXmlStreamAttributes& attributes)
{
    Definition& d = m_definition;
    QString value;
    // A missing attribute is no failure: the && parses only what was found, straight into the
    // definition.
    if (FindDefinitionAttribute(attributes, "size", &value) && !ParseSizePair(value, &d.width, &d.height))
        return Fail(QStringLiteral("the size %1 is not a width and a height").arg(value));
    if (FindDefinitionAttribute(attributes, "size-large", &value) && !ParseSizePair(value, &d.largeWidth, &d.largeHeight))
        return Fail(QStringLiteral("the large size %1 is not a width and a height").arg(value));
    if (FindDefinitionAttribute(attributes, "dpi", &value, true) && !ParseDpi(value, &d.dpi))
        return Fail(QStringLiteral("the dpi %1 is negative").arg(value));
    if (FindDefinitionAttribute(attributes, "dpi-large", &value, true) && !ParseDpi(value, &d.largeDpi))
        return Fail(QStringLiteral("the large dpi %1 is negative").arg(value));
    if (FindDefinitionAttribute(attributes, "format", &value)) {
        static const struct {
            const char* name;
            int code;
        } formats[] = {{"jpeg", 10}, {"jpg", 10}, {"tiff", 3},  {"tff", 3},  {"png", 75},  {"bmp", 6},
                       {"pct", 56},  {"pict", 56}, {"pic", 56}, {"cmyk", 85}, {"tiff/cmyk", 85}};
        // An unknown format name is not refused; the format set before stays.
        for (const auto& f : formats) {
            if (SameName(value, f.name))
                d.format = f.code;
        }
    }
    if (FindDefinitionAttribute(attributes, "bits", &value)) {
        // The words set the greyscale flag and leave the bits as they were; a number must be
        // exactly 24 or 8.
        if (SameName(value, "grayscale") || SameName(value, "greyscale")) {
            d.greyscale = true;
        } else {
            bool ok = false;
            const int bits = value.toInt(&ok);
            if (!ok || (bits != 24 && bits != 8))
                return Fail(QStringLiteral("the bits %1 are neither 24 nor 8").arg(value));
            d.bits = bits;
        }
    }
    if (FindDefinitionAttribute(attributes, "reference", &value)) {
        if (SameName(value, "number"))
            d.reference = 0;
        else if (SameName(value, "id"))
            d.reference = 1;
        else if (SameName(value, "key"))
            d.reference = 2;
        else
            return Fail(QStringLiteral("the reference %1 is not known").arg(value));
    }
    FindDefinitionAttribute(attributes, "folder", &d.imagesFolder);
    if (FindDefinitionAttribute(attributes, "multiple", &value, true))
        d.multiple = d.multiple || value.toInt() != 0;
    return true;
}

bool Parser::ReadTextFile(const QXmlStreamAttributes& attributes)
{
    Definition& d = m_definition;
    QString value;
    // The delimiter and the quoting must be known before the first Add, since ReadColumn writes
    // them into the template column by column.
    if (FindDefinitionAttribute(attributes, "delimiter", &value) && !ParseDelimiter(value, &d.delimiter))
        return Fail(QStringLiteral("the delimiter %1 is not one character").arg(value));
    if (FindDefinitionAttribute(attributes, "quoted", &value)) {
        if (SameName(value, "yes") || value == QLatin1String("1"))
            d.quoted = true;
        else if (SameName(value, "no") || value == QLatin1String("0"))
            d.quoted = false;
        else
            return Fail(QStringLiteral("quoted is %1, not yes or no").arg(value));
    }
    FindDefinitionAttribute(attributes, "filename", &d.fileName);
    return true;
}

bool Parser::ReadColumn(const QXmlStreamAttributes& attributes)
{
    Definition& d = m_definition;
    QString field;
    // An Add without a field is passed over here, while ReadExtraField refuses one.
    if (!FindDefinitionAttribute(attributes, "field", &field))
        return true;
    const QString code = FieldCode(field);
    if (code.isEmpty())
        return Fail(QStringLiteral("the field %1 is not known").arg(field));
    // The separator goes between columns, not before the first. A tab is written as '^', as a real
    // tab already ends the "=name" codes of FieldCode. Fields id and lastname, quoted and
    // separated by tabs, give 'i'^'l'; unquoted with a comma they give i,l.
    if (!d.columnTemplate.isEmpty())
        d.columnTemplate += d.delimiter == QLatin1Char('\t') ? QLatin1Char('^') : d.delimiter;
    d.columnTemplate += d.quoted ? QLatin1Char('\'') + code + QLatin1Char('\'') : code;
    // The whole code is compared, so a field "@G", whose code is "=G" and a tab, does not count as
    // the group column.
    if (code == QLatin1String("G"))
        d.hasGroupColumn = true;
    return true;
}

bool Parser::ReadExtraField(const QXmlStreamAttributes& attributes)
{
    Definition& d = m_definition;
    QString field, title;
    if (!FindDefinitionAttribute(attributes, "field", &field) || !FindDefinitionAttribute(attributes, "name", &title))
        return Fail(QStringLiteral("an extra field needs both field and name"));
    const QString code = FieldCode(field);
    if (code.isEmpty())
        return Fail(QStringLiteral("the field %1 is not known").arg(field));
    if (title.isEmpty())
        return Fail(QStringLiteral("the extra field %1 has an empty name").arg(field));
    // Every code gets a leading '^' because it follows the fixed yearbook template, while the
    // names get one only in between. The fields id and password, named "ID" and "PIN", give the
    // codes "^i^?", the names "ID^PIN" and a count of 2, so FieldCount becomes 15.
    d.extraFieldCodes += QLatin1Char('^') + code;
    if (!d.extraFieldNames.isEmpty())
        d.extraFieldNames += QLatin1Char('^');
    d.extraFieldNames += title;
    ++d.extraFieldCount;
    // This flag becomes HasIdColumn, by which a yearbook type reports that its subjects have an
    // ID.
    if (code == QLatin1String("i"))
        d.hasIdField = true;
    return true;
}

} // namespace ExportTypes
