// The identify objects of online order items: their description line and content digest.
#include "model/identifyobject.h"

#include "core/base64.h"

#include <QCryptographicHash>

namespace {

// Each pattern and field table runs parallel to its kind's declared texts and must have TextCount
// entries. A subject with last name Miller, first name Ann and ID 12 reads "Miller, Ann (12)".
const char* const kSubjectPatterns[] = {"%1,", "%1", "(%1)", "[%1]", "{%1}"};
const char* const kFamilyPatterns[] = {"%1", "- %1", "(%1)", "[%1]", "{%1}"};
const char* const kFolderPatterns[] = {"%1,", "(%1)", "[%1]", "{%1}"};

// These names are hashed into the digest, so renaming one changes the digest of every object that
// has that text.
const char* const kSubjectFields[] = {"lastname", "firstname", "id", "folder", "extra"};
const char* const kFamilyFields[] = {"name", "members", "id", "folder", "extra"};
const char* const kFolderFields[] = {"name", "id", "folder", "extra"};

// Positions in the declared order; a folder's digest takes extra before folder, as stored
// lookups were made.
const int kDeclaredOrder[] = {0, 1, 2, 3, 4};
const int kFolderDigestOrder[] = {0, 1, 3, 2};

} // namespace

// Surplus texts are cut and missing ones filled with empty strings, so exactly count texts exist.
// The accessors by fixed index and the loops over the parallel tables rely on this.
IdentifyObject::IdentifyObject(const QStringList& texts, int count) : m_texts(texts.mid(0, count))
{
    while (m_texts.size() < count)
        m_texts.append(QString());
}

bool IdentifyObject::HasData() const
{
    for (const QString& text : m_texts)
        if (!text.isEmpty())
            return true;
    return false;
}

QString IdentifyObject::GetDescription() const
{
    const char* const* patterns = Patterns();
    QString description;
    if (!patterns)
        return description;
    for (int i = 0; i < m_texts.size(); ++i) {
        if (m_texts[i].isEmpty())
            continue;
        // The space goes in only between texts, so omitted ones leave no gap.
        if (!description.isEmpty())
            description += QLatin1Char(' ');
        description += QString::fromLatin1(patterns[i]).arg(m_texts[i]);
    }
    return description;
}

QString IdentifyObject::GetDigest() const
{
    // A kind without a prefix has no field names or order either, so this check also guards the
    // null tables below.
    if (!HasData() || !DigestPrefix())
        return QString();
    QCryptographicHash hash(QCryptographicHash::Md5);
    const QByteArray prefix(DigestPrefix());
    hash.addData(prefix.constData(), prefix.size() + 1); // with its zero byte
    const char* const* names = FieldNames();
    const int* order = DigestOrder();
    for (int i = 0; i < m_texts.size(); ++i) {
        const QString& text = m_texts[order[i]];
        if (text.isEmpty())
            continue;
        // The field name goes in with the text because empty texts are skipped: the same text as
        // ID or as folder then gives different digests.
        hash.addData(names[order[i]]);
        hash.addData(":", 1);
        QByteArray units;
        units.reserve(text.size() * 2);
        for (const QChar c : text) {
            // Low byte first whatever the machine's byte order, so "A" is hashed as 41 00
            // everywhere.
            units.append(char(c.unicode() & 0xff));
            units.append(char(c.unicode() >> 8));
        }
        hash.addData(units);
    }
    const QByteArray digest = hash.result();
    std::string text = Base64Encode(digest.constData(), std::size_t(digest.size()), Base64Alphabet::UrlSafe);
    // The 16 bytes of an MD5 make 24 Base64 characters ending in "=="; without the padding 22
    // remain.
    while (!text.empty() && text.back() == '=')
        text.pop_back();
    return QString::fromLatin1(text.c_str());
}

const char* const* IdentifySubject::Patterns() const
{
    return kSubjectPatterns;
}
const char* const* IdentifySubject::FieldNames() const
{
    return kSubjectFields;
}
const int* IdentifySubject::DigestOrder() const
{
    return kDeclaredOrder;
}

const char* const* IdentifyFamily::Patterns() const
{
    return kFamilyPatterns;
}
const char* const* IdentifyFamily::FieldNames() const
{
    return kFamilyFields;
}
const int* IdentifyFamily::DigestOrder() const
{
    return kDeclaredOrder;
}

const char* const* IdentifyFolder::Patterns() const
{
    return kFolderPatterns;
}
const char* const* IdentifyFolder::FieldNames() const
{
    return kFolderFields;
}
const int* IdentifyFolder::DigestOrder() const
{
    return kFolderDigestOrder;
}

// The result is never null. The texts may be of any length, since the constructors cut or fill
// them to the kind's count.
IdentifyObjectPtr MakeIdentifyObject(std::int32_t kind, const QStringList& texts)
{
    switch (kind) {
    case 1:
        return std::make_shared<IdentifyFolder>(texts);
    case 2:
        return std::make_shared<IdentifySubject>(texts);
    case 4:
        return std::make_shared<IdentifyFamily>(texts);
    default:
        // No identify data (kind 0, or a kind this program does not know).
        return std::make_shared<class IdentifyNone>();
    }
}

int IdentifyTextCount(std::int32_t kind)
{
    // The kinds here must match those of MakeIdentifyObject, or the count would not fit the object
    // made.
    switch (kind) {
    case 1:
        return IdentifyFolder::TextCount;
    case 2:
        return IdentifySubject::TextCount;
    case 4:
        return IdentifyFamily::TextCount;
    default:
        return 0;
    }
}

QString IdentifyContact::GetDescription() const
{
    QStringList parts;
    // Pointers avoid copying the strings. With no phone given, the result is the name and the
    // email with one comma between them.
    for (const QString* text : {&name, &phone, &email})
        if (!text->isEmpty())
            parts << *text;
    return parts.join(QStringLiteral(", "));
}
