// The field-reference syntax, its expansion, and the subject's info source.
#include "document/iteminfosource.h"

#include "document/thedocument.h"
#include "document/familyinfosource.h"
#include "document/folderinfosource.h"

using namespace InfoSourceFields;

namespace {
// One scanned part of a reference, either a category or a field name, without its question mark
// and delimiters.
struct Token {
    QString text;
    bool optional = false;
    bool delimited = false;
};

// The colon is among the stops, which is what splits folder:name into two tokens. The double quote
// is not, so it delimits only at the start of a token.
bool StopsToken(QChar c)
{
    static const QString stops = QStringLiteral(" !~@#$%^&()[]{}\\|:;,.<>?/+\r\n");
    return stops.contains(c);
}

// Scans one name or category from pos; pos ends after what the token consumed.
Token ScanToken(const QString& text, int& pos)
{
    Token token;
    // The question mark is read before the delimiter, so an optional delimited name is written
    // ?<first name>.
    if (pos < text.size() && text[pos] == QLatin1Char('?')) {
        token.optional = true;
        ++pos;
    }
    // Between delimiters the stop characters lose their meaning: <first name> yields "first name",
    // blank included. Without a closing delimiter the token takes the rest of the text.
    if (pos < text.size() && (text[pos] == QLatin1Char('"') || text[pos] == QLatin1Char('<'))) {
        const QChar close = text[pos] == QLatin1Char('"') ? QLatin1Char('"') : QLatin1Char('>');
        token.delimited = true;
        int end = text.indexOf(close, pos + 1);
        if (end < 0) {
            token.text = text.mid(pos + 1);
            pos = text.size();
        } else {
            token.text = text.mid(pos + 1, end - pos - 1);
            pos = end + 1;
        }
        return token;
    }
    int start = pos;
    while (pos < text.size() && !StopsToken(text[pos]))
        ++pos;
    token.text = text.mid(start, pos - start);
    return token;
}

// Callers pass the name's token, so marks on a category do not reach the lookup.
int FlagsOf(const Token& name)
{
    return (name.delimited ? IsfDelimited : 0) | (name.optional ? IsfOptional : 0);
}
} // namespace

// Copies plain text and replaces each reference by its field's text. In "To @folder:name!" the
// scan stops at the colon and again at the exclamation mark, so "name" is asked in category
// "folder" and the mark is copied. A doubled @ gives one @; a reference that finds nothing leaves
// nothing behind.
QString ExpandInfoSourceText(CInfoSource* source, const QString& text)
{
    QString out;
    out.reserve(text.size());
    int pos = 0;
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c != QLatin1Char('@')) {
            out += c;
            ++pos;
            continue;
        }
        ++pos;
        if (pos >= text.size())
            break;
        if (text[pos] == QLatin1Char('@')) {
            out += QLatin1Char('@');
            ++pos;
            continue;
        }
        Token first = ScanToken(text, pos);
        Token second;
        if (pos < text.size() && text[pos] == QLatin1Char(':')) {
            ++pos;
            second = ScanToken(text, pos);
        }
        // An @ with no name after it is dropped. It was already stepped over, so the loop still
        // advances: "a @ b" keeps both blanks and loses only the sign.
        if (first.text.isEmpty() && second.text.isEmpty())
            continue;
        const bool hasCategory = !second.text.isEmpty();
        const Token& name = hasCategory ? second : first;
        Variant value;
        // The type is tested before bstrVal is read, because a VARIANT holding another type has no
        // string in that place.
        if (source && source->FindField(hasCategory ? &first.text : nullptr, name.text, FlagsOf(name), &value, IskText) &&
            value.vt == VT_BSTR)
            out += BstrToQString(value.bstrVal);
    }
    return out;
}

// Tries the whole reference as one field name first and splits it only if that fails.
// "@family:logo" is asked as "family:logo" without a category, then as "logo" in category
// "family". A null reference skips the first step and asks with an empty name.
Variant ResolveImageField(CInfoSource* source, const InfoSourceParameters& parameters, const QString* reference, bool extra)
{
    Variant result;
    if (!source)
        return result;
    const int extraFlag = extra ? IsfExtra : 0;
    QString ref = reference ? *reference : QString();
    if (reference) {
        if (ref.startsWith(QLatin1Char('@')))
            ref.remove(0, 1);
        if (ref.isEmpty())
            return result;
        Variant value;
        // A field found under the whole name settles the matter: if its value is neither an object
        // nor empty, the result stays empty and the split form is not tried.
        if (source->GetFieldValue(parameters, nullptr, ref, extraFlag, &value, IskImage)) {
            if (value.vt == VT_UNKNOWN || value.vt == VT_EMPTY)
                result = value;
            return result;
        }
    }
    int pos = 0;
    Token first = ScanToken(ref, pos);
    Token second;
    // A delimited first token is taken as the field name itself, so a colon after it does not make
    // it a category.
    if (!first.delimited && pos < ref.size() && ref[pos] == QLatin1Char(':')) {
        ++pos;
        second = ScanToken(ref, pos);
    }
    const bool hasCategory = !second.text.isEmpty();
    const Token& name = hasCategory ? second : first;
    Variant value;
    if (source->GetFieldValue(parameters, hasCategory ? &first.text : nullptr, name.text, FlagsOf(name) | extraFlag, &value,
                              IskImage))
        result = value;
    return result;
}

CItemInfoSource::CItemInfoSource(const DocumentPtr& document, const CObjectID& subject, const CObjectID& image)
    : m_document(document), m_subject(subject), m_image(image)
{
}

// Takes the subject's primary image; with no document or an empty subject the image id stays
// empty, which FindField tolerates.
CItemInfoSource::CItemInfoSource(const DocumentPtr& document, const CObjectID& subject)
    : m_document(document), m_subject(subject)
{
    if (m_document && !subject.IsEmpty())
        m_image = m_document->GetSubjectPrimaryImage(subject);
}

CItemInfoSource::~CItemInfoSource() = default;

// Runs on the first FindField that gets past its guards. A subject that does not exist leaves
// every detail set empty, the job's too, and is not looked up again.
void CItemInfoSource::Load()
{
    m_loaded = true;
    CTheDocument& doc = *m_document;
    if (!doc.SubjectExists(m_subject))
        return;
    m_homeFolder = doc.GetSubjectHomeFolder(m_subject);
    m_family = doc.GetSubjectFamily(m_subject);
    const CDetailsSetup setup = doc.GetDetailFields();
    m_subjectDetails = CObjectDetails(setup.itemFields, doc.GetSubjectDetails(m_subject));
    // The folder and family are checked for existence as well as for an empty id, so an id whose
    // object is gone leaves its details empty.
    if (!m_homeFolder.IsEmpty() && doc.FolderExists(m_homeFolder))
        m_folderDetails = CObjectDetails(setup.folderFields, doc.GetFolderDetails(m_homeFolder));
    if (!m_family.IsEmpty() && doc.FamilyExists(m_family))
        m_familyDetails = CObjectDetails(setup.familyFields, doc.GetFamilyDetails(m_family));
    m_jobDetails = CObjectDetails(setup.fileFields, doc.GetJobDetailsValues());
}

// Returns whether the name is a built-in one. Setting always tells FindField to accept the text
// even when it is empty; otherwise an empty text sends the search on to the detail fields.
bool CItemInfoSource::BuiltInText(const QString& name, QString* text, bool* always)
{
    CTheDocument& doc = *m_document;
    *always = false;
    if (NameIs(name, "folder"))
        *text = m_homeFolder.IsEmpty() ? QString() : doc.GetFolderName(m_homeFolder);
    else if (NameIs(name, "family"))
        *text = m_family.IsEmpty() ? QString() : doc.GetFamilyName(m_family);
    else if (NameIs(name, "uniqueidentifier")) {
        // The second identity text stands in only when the first is empty.
        const IdentityTexts identity = doc.GetSubjectIdentity(m_subject);
        *text = identity.first.isEmpty() ? identity.second : identity.first;
        *always = true;
    } else
        return ObjectField(doc, CTypedObjectID(OT_SUBJECT, m_subject), m_image, name, text);
    return true;
}

// A category limits the search to that object. Without one, built-in texts come first, then the
// name and key fields, then the details from the subject outwards and finally the document.
bool CItemInfoSource::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if (!m_document || m_subject.IsEmpty())
        return false;
    if (!m_loaded)
        Load();
    CTheDocument& doc = *m_document;

    if (category) {
        if (NameIs(*category, "folder")) {
            // The loaded details are asked first; only a miss builds a temporary source for the
            // home folder, which is asked without a category. The family branch works the same
            // way.
            if (doc.FindDetailsField(m_folderDetails, name, flags, value, kind))
                return true;
            if (m_homeFolder.IsEmpty())
                return false;
            return CFolderInfoSource(m_document, m_homeFolder).FindField(nullptr, name, flags, value, kind);
        }
        if (NameIs(*category, "family")) {
            if (doc.FindDetailsField(m_familyDetails, name, flags, value, kind))
                return true;
            if (m_family.IsEmpty())
                return false;
            return CFamilyInfoSource(m_document, m_family).FindField(nullptr, name, flags, value, kind);
        }
        // Job fields have no further source behind them here, so a miss is final.
        if (NameIs(*category, "file"))
            return doc.FindDetailsField(m_jobDetails, name, flags, value, kind);
        return false;
    }

    if (kind == IskText) {
        QString text;
        bool always = false;
        // "folder" for a subject without a home folder gives an empty text and is passed on,
        // whereas "uniqueidentifier" is answered whatever it holds.
        if (BuiltInText(name, &text, &always) && (always || !text.isEmpty())) {
            SetVariantText(value, text);
            return true;
        }
    }

    // A detail field called "name" takes precedence over the joined first and last name. A request
    // for another kind that misses it continues with the general search below.
    if (NameIs(name, "name")) {
        if (doc.FindDetailsField(m_subjectDetails, name, flags, value, kind))
            return true;
        if (kind == IskText) {
            const QString first = doc.GetSubjectFirstName(m_subject);
            const QString last = doc.GetSubjectLastName(m_subject);
            SetVariantText(value, first.isEmpty() ? last : first + QLatin1Char(' ') + last);
            return true;
        }
    } else if (kind == IskText) {
        // Unlike the built-in texts above, these names are answered even when the text is empty,
        // so a subject without a height yields an empty text and the search ends.
        QString text;
        bool known = true;
        if (NameIs(name, "key") || NameIs(name, "subjectkey"))
            text = doc.GetSubjectKey(m_subject);
        else if (NameIs(name, "createdat"))
            text = CreatedAtText(doc.GetSubject(m_subject).creation);
        else if (NameIs(name, "createdby")) {
            const CreationInfo creation = doc.GetSubject(m_subject).creation;
            text = creation.IsNull() ? QString() : creation.creator;
        } else if (NameIs(name, "folderkey"))
            text = m_homeFolder.IsEmpty() ? QString() : doc.EnsureFolderKey(m_homeFolder);
        else if (NameIs(name, "familykey"))
            text = m_family.IsEmpty() ? QString() : doc.EnsureFamilyKey(m_family);
        else if (NameIs(name, "jobkey"))
            text = doc.GetJobKey();
        else if (NameIs(name, "height"))
            text = doc.GetSubjectHeight(m_subject);
        else
            known = false;
        if (known) {
            SetVariantText(value, text);
            return true;
        }
    }

    // The order decides which of several equal names wins: the subject's own field, then the home
    // folder chain, the family and the job.
    if (AskDetails(doc, m_subjectDetails, name, flags, value, kind) ||
        AskFolderChain(doc, m_homeFolder, name, flags, value, kind) ||
        AskDetails(doc, m_familyDetails, name, flags, value, kind) || AskDetails(doc, m_jobDetails, name, flags, value, kind))
        return true;
    if (!m_image.IsEmpty() && doc.FindDetailsField(m_imageDetails, name, flags, value, kind))
        return true;
    return doc.FindField(nullptr, name, flags, value, kind);
}
