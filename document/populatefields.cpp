// Populate field over the document's readers and setters.
#include "document/populatefields.h"
#include "document/detailssectionname.h"

#include "core/myexception.h"
#include "core/randomnumbers.h"
#include "core/textconv.h"
#include "document/documentevents.h"
#include "document/familyinfosource.h"
#include "document/fieldtexts.h"
#include "document/folderinfosource.h"
#include "document/iteminfosource.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "platform/registry/profile.h"

#include <functional>
#include <map>
#include <set>

namespace {

// Fills one field of many subjects, families or folders with running numbers, random texts or a
// fixed text. Each public populate function bundles the document's readers and setters for its
// kind and hands them to PopulateKind. That reads the old values, has GeneratePopulateValues work
// out the new ones, and writes those that differ between a begin and an end event. The options are
// kept per kind in one shared map, which the load and save functions exchange with the profile.
const QString kLabel = QStringLiteral("{label}");
const QString kComment = QStringLiteral("{Comment}");
const QString kTag = QStringLiteral("{tag}");

std::map<int, PopulateFieldOptions>& Options()
{
    static std::map<int, PopulateFieldOptions> options;
    return options;
}

// A null string has length 0 and so counts as empty, while the number 0 is a value and protects
// its field when overwrite is off.
bool IsEmptyValue(const VARIANT& value)
{
    return value.vt == VT_EMPTY || value.vt == VT_NULL || (value.vt == VT_BSTR && SysStringLen(value.bstrVal) == 0);
}

QString Text(const VARIANT& value)
{
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QString();
}

// The used values: numbers by number, texts by the locale-aware, case-sensitive comparison.
struct UsedOrder {
    // The type is compared first, so the content is only ever compared between values of one type.
    // Texts that the locale sorts as equal count as the same used value.
    bool operator()(const Variant& a, const Variant& b) const
    {
        if (a.vt != b.vt)
            return a.vt < b.vt;
        if (a.vt == VT_I4)
            return a.lVal < b.lVal;
        return QString::localeAwareCompare(Text(a), Text(b)) < 0;
    }
};

// The same type and content.
bool SameValue(const VARIANT& a, const VARIANT& b)
{
    // A text "5" and a number 5 differ here, so a value whose type changes is written again.
    if (a.vt != b.vt)
        return false;
    if (a.vt == VT_EMPTY || a.vt == VT_NULL)
        return true;
    if (a.vt == VT_BSTR)
        return Text(a) == Text(b);
    if (a.vt == VT_I4)
        return a.lVal == b.lVal;
    return VariantToText(a) == VariantToText(b);
}

// Positions 0 to 9 are digits, 10 to 35 capitals and 36 to 61 small letters: 10 gives A, 35 gives
// Z and 36 gives a. The ranges chosen in RandomText rest on this order.
QChar RandomCharacter(int position)
{
    if (position < 10)
        return QChar('0' + position);
    if (position < 36)
        return QChar('A' + position - 10);
    return QChar('a' + position - 36);
}

bool Refused(QChar c, const PopulateFieldOptions& options, bool first)
{
    if (QStringLiteral("AEIOUaeiou").contains(c))
        return true;
    // A leading zero would be lost in an integer field: "042" would become 42, one digit short of
    // the wanted length.
    if (options.random == 2 && first && c == QLatin1Char('0'))
        return true;
    // Characters that look alike are dropped only where digits and letters mix. The small l can be
    // drawn only with mixed case, so 1 is refused only then.
    if (options.random == 0 && (c == QLatin1Char('O') || c == QLatin1Char('0')))
        return true;
    return options.random == 0 && options.mixedCase && (c == QLatin1Char('l') || c == QLatin1Char('1'));
}

// Mode 0 draws from digits and letters, 1 from letters and 2 from digits. Letters without mixed
// case use from 10 and size 26, so the last position is 10 + 25 = 35, Z. A refused character is
// drawn again, so the text still reaches its full length; a length of 0 or less gives an empty
// text.
QString RandomText(const PopulateFieldOptions& options)
{
    int from = 0;
    int size = 10;
    if (options.random == 0)
        size = options.mixedCase ? 62 : 36;
    else if (options.random == 1) {
        from = 10;
        size = options.mixedCase ? 52 : 26;
    }
    QString text;
    while (text.size() < options.length) {
        const QChar c = RandomCharacter(from + GetRandomNumber(size - 1));
        if (!Refused(c, options, text.isEmpty()))
            text += c;
    }
    return text;
}

// How one kind's objects are read and written.
struct KindAccess {
    int kind;
    CDetailsFields fields;
    // These flags guard the members below: where hasLabel is false the label functions may be
    // empty, and calling an empty one would throw.
    bool hasLabel;
    bool hasComment;
    bool hasTag;
    std::function<Variant(const CObjectID&, const CObjectID&)> readDetail;
    std::function<void(const CObjectID&, const CObjectID&, const Variant&)> writeDetail;
    std::function<QString(const CObjectID&)> readLabel;
    std::function<void(const CObjectID&, const QString&)> writeLabel;
};

template <class Source>
class KindInfoSource : public PopulateInfoSource {
public:
    explicit KindInfoSource(CTheDocument& doc) : m_document(&doc) {}
    std::shared_ptr<CInfoSource> GetInfoSource(const CObjectID& id) override
    {
        return std::make_shared<Source>(m_document, id);
    }

private:
    DocumentPtr m_document;
};

template <class Begin, class End, class Source>
void PopulateKind(CTheDocument& doc, const KindAccess& access, const QList<CObjectID>& ids)
{
    // A copy, so the options stay the same for the whole run even if a window changes them while
    // the events go out.
    const PopulateFieldOptions options = GetPopulateFieldOptions(access.kind);
    enum { Detail, Label, Comment, Tag } target = Detail;
    CDetailsField field;
    // A marker counts only for a kind that has such a target. For any other kind it is looked up
    // as an ordinary field name, and without a field of that name nothing happens.
    if (access.hasLabel && options.field == kLabel)
        target = Label;
    else if (access.hasComment && options.field == kComment)
        target = Comment;
    else if (access.hasTag && options.field == kTag)
        target = Tag;
    if (target == Detail) {
        // These returns come before the begin event, so no window is left waiting for an end.
        if (!access.fields.ContainsName(options.field))
            return;
        field = access.fields.GetByName(options.field);
        if (field.type != DFT_TEXT && field.type != DFT_INTEGER)
            return;
    }
    const auto reference = [&](const CObjectID& id) { return CTypedObjectID(access.kind, id); };
    QHash<CObjectID, Variant> old;
    for (const CObjectID& id : ids) {
        switch (target) {
        case Detail:
            old.insert(id, access.readDetail(id, field.id));
            break;
        case Label:
            old.insert(id, Variant(access.readLabel(id)));
            break;
        case Comment:
            old.insert(id, Variant(doc.GetPreOrderComment(reference(id), CObjectID())));
            break;
        // The old tags are joined into one text for the comparison, but the write replaces the
        // whole set with a single tag. A folder tagged a and b has the old value "a;b", so a
        // generated "a" differs from it and is written.
        case Tag: {
            QStringList tags;
            for (const QString& tag : doc.GetFolderTags(id))
                tags << tag;
            old.insert(id, Variant(tags.join(QLatin1Char(';'))));
            break;
        }
        }
    }
    KindInfoSource<Source> provider(doc);
    // All values are made before the begin event and the first write, so running out of random
    // values leaves the document untouched.
    const QHash<CObjectID, Variant> generated = GeneratePopulateValues(options, field, ids, old, &provider);
    Begin begin;
    doc.FireEvent(begin);
    End end;
    // The windows that got the begin hold their redrawing until the end: it goes out also when a
    // write fails, and the failure then passes on to the command.
    try {
        for (const CObjectID& id : ids) {
            const auto it = generated.find(id);
            // Objects that keep their old value have no entry in generated, and equal values are
            // skipped, so neither causes a write.
            if (it == generated.end() || SameValue(*it, old.value(id)))
                continue;
            switch (target) {
            case Detail:
                access.writeDetail(id, field.id, *it);
                break;
            case Label:
                access.writeLabel(id, VariantToText(*it));
                break;
            case Comment:
                doc.SetPreOrderComment(reference(id), VariantToText(*it), CObjectID());
                break;
            case Tag:
                doc.SetFolderTags(id, TextSet{VariantToText(*it)});
                break;
            }
        }
    } catch (...) {
        doc.FireEvent(end);
        throw;
    }
    doc.FireEvent(end);
}

} // namespace

// A kind with nothing stored gets the default options, and asking does not add an entry that a
// later save would write.
PopulateFieldOptions GetPopulateFieldOptions(int kind)
{
    const auto it = Options().find(kind);
    return it == Options().end() ? PopulateFieldOptions() : it->second;
}

void SetPopulateFieldOptions(int kind, const PopulateFieldOptions& options) { Options()[kind] = options; }

QString PopulateSectionName(int kind) { return DetailsSectionName(QStringLiteral("Details Populate"), kind); }

void LoadPopulateFieldOptions()
{
    for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
        const QString section = PopulateSectionName(kind);
        const PopulateFieldOptions defaults;
        PopulateFieldOptions o;
        const auto number = [&](const char* name, int fallback) {
            return int(GetProfileInt(section, QString::fromLatin1(name), fallback));
        };
        const auto flag = [&](const char* name, bool fallback) { return number(name, fallback ? 1 : 0) != 0; };
        o.field = GetProfileString(section, QStringLiteral("Field"), defaults.field);
        o.type = number("Type", defaults.type);
        // A type or random mode outside 0 to 2 falls back to 0, since the generator has only these
        // three cases of each.
        if (o.type < 0 || o.type > 2)
            o.type = 0;
        o.random = number("Random", defaults.random);
        if (o.random < 0 || o.random > 2)
            o.random = 0;
        o.leadingZeros = flag("LeadingZeros", defaults.leadingZeros);
        o.mixedCase = flag("MixedCase", defaults.mixedCase);
        o.startNumber = number("StartNumber", defaults.startNumber);
        o.length = number("Length", defaults.length);
        o.prefix = GetProfileString(section, QStringLiteral("Prefix"), defaults.prefix);
        o.fixed = GetProfileString(section, QStringLiteral("Fixed"), defaults.fixed);
        o.overwrite = flag("Overwrite", defaults.overwrite);
        o.folderOnly = flag("FolderOnly", defaults.folderOnly);
        o.selectedOnly = flag("SelectedOnly", defaults.selectedOnly);
        SetPopulateFieldOptions(kind, o);
    }
}

void SavePopulateFieldOptions()
{
    // Only kinds with an entry in the map are written, so a kind that was neither loaded nor set
    // keeps its profile section as it is.
    for (const auto& entry : Options()) {
        const QString section = PopulateSectionName(entry.first);
        if (section.isEmpty())
            continue;
        const PopulateFieldOptions& o = entry.second;
        WriteProfileString(section, QStringLiteral("Field"), o.field);
        WriteProfileInt(section, QStringLiteral("Type"), o.type);
        WriteProfileInt(section, QStringLiteral("Random"), o.random);
        WriteProfileInt(section, QStringLiteral("LeadingZeros"), o.leadingZeros ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("MixedCase"), o.mixedCase ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("StartNumber"), o.startNumber);
        WriteProfileInt(section, QStringLiteral("Length"), o.length);
        WriteProfileString(section, QStringLiteral("Prefix"), o.prefix);
        WriteProfileString(section, QStringLiteral("Fixed"), o.fixed);
        WriteProfileInt(section, QStringLiteral("Overwrite"), o.overwrite ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("FolderOnly"), o.folderOnly ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("SelectedOnly"), o.selectedOnly ? 1 : 0);
    }
}

QHash<CObjectID, Variant> GeneratePopulateValues(const PopulateFieldOptions& options, const CDetailsField& field,
                                                 const QList<CObjectID>& ids, const QHash<CObjectID, Variant>& old,
                                                 PopulateInfoSource* provider)
{
    const bool integer = field.type == DFT_INTEGER;
    std::set<Variant, UsedOrder> used;
    // Old values block new ones only when they stay. With overwrite on they are about to be
    // replaced, so the set starts empty. Only the given ids are looked at: values held by other
    // objects do not block.
    if (!options.overwrite) {
        for (const CObjectID& id : ids) {
            const Variant value = old.value(id);
            if (IsEmptyValue(value))
                continue;
            // Converted to the field's type so that it meets generated values in the same form: an
            // old text "12" in an integer field then blocks the number 12.
            const Variant converted = ConvertDetailsValue(value, field.type);
            if (!IsEmptyValue(converted))
                used.insert(converted);
        }
    }
    QHash<CObjectID, Variant> result;
    qint64 n = options.startNumber;
    for (const CObjectID& id : ids) {
        // Without an entry in the result the object is left alone by PopulateKind.
        if (!options.overwrite && !IsEmptyValue(old.value(id)))
            continue;
        // The fixed text may repeat, so it goes past the used values. Text holding an @ is
        // expanded separately for each object; without a provider it is taken literally.
        if (options.type == 2) {
            QString text = options.fixed;
            if (text.contains(QLatin1Char('@')) && provider) {
                const std::shared_ptr<CInfoSource> source = provider->GetInfoSource(id);
                text = ExpandInfoSourceText(source.get(), text);
            }
            result.insert(id, integer ? Variant(LONG(LeadingInt(text))) : Variant(text));
            continue;
        }
        // Numbers run on past every refused value; random draws are bounded.
        for (int attempt = 0;; ++attempt) {
            // Random digits of length 1 allow only 1 to 9, because a leading zero is refused, so a
            // tenth object would otherwise draw forever.
            if (options.type == 1 && attempt >= kPopulateAttempts)
                throw CMyException(E_FAIL, "No unused random value could be made: the length is too short for the objects");
            Variant value;
            if (options.type == 0) {
                // The counter moves on at each attempt, also for a refused number. From 100 with
                // 101 already in use, three empty objects get 100, 102 and 103.
                const qint64 number = n++;
                if (integer) {
                    value = Variant(LONG(number));
                } else {
                    QString text = QString::number(number);
                    // The length covers the digits alone, without the prefix: with length 4, 7
                    // becomes "0007" and 12345 stays whole. Integer fields take neither zeros nor
                    // prefix.
                    if (options.leadingZeros && text.size() < options.length)
                        text = QString(options.length - text.size(), QLatin1Char('0')) + text;
                    value = Variant(options.prefix + text);
                }
            } else {
                const QString text = RandomText(options);
                value = integer ? Variant(LONG(LeadingInt(text))) : Variant(options.prefix + text);
            }
            // The converted form is both tested and stored, so two texts that become the same
            // field value cannot both be given out.
            const Variant converted = ConvertDetailsValue(value, field.type);
            if (used.count(converted))
                continue;
            used.insert(converted);
            result.insert(id, converted);
            break;
        }
    }
    return result;
}

void PopulateFamilyFields(CTheDocument& doc, const QList<CObjectID>& ids)
{
    // The lambdas hold doc by reference, which works because PopulateKind uses them only within
    // this call. The three flags stand for label, comment and tag, in that order.
    KindAccess access{OT_FAMILY, doc.GetFamilyDetailFields(), true, true, false,
                      [&](const CObjectID& id, const CObjectID& f) { return doc.GetFamilyDetail(id, f); },
                      [&](const CObjectID& id, const CObjectID& f, const Variant& v) { doc.SetFamilyDetail(id, f, v); },
                      [&](const CObjectID& id) { return doc.GetFamilyLabels(id); },
                      [&](const CObjectID& id, const QString& text) { doc.SetFamilyLabels(id, text); }};
    PopulateKind<FamilyMultipleBeginEvent, FamilyMultipleEndEvent, CFamilyInfoSource>(doc, access, ids);
}

void PopulateFolderFields(CTheDocument& doc, const QList<CObjectID>& ids)
{
    // Folders offer only the tag besides their detail fields. Their label functions are null, so
    // the first flag must stay false.
    KindAccess access{OT_FOLDER, doc.GetFolderDetailFields(), false, false, true,
                      [&](const CObjectID& id, const CObjectID& f) { return doc.GetFolderDetail(id, f); },
                      [&](const CObjectID& id, const CObjectID& f, const Variant& v) { doc.SetFolderDetail(id, f, v); },
                      nullptr, nullptr};
    PopulateKind<FolderMultipleBeginEvent, FolderMultipleEndEvent, CFolderInfoSource>(doc, access, ids);
}

void PopulateItemFields(CTheDocument& doc, const QList<CObjectID>& ids)
{
    // OT_SUBJECT is the kind under which the options are stored and the comments are addressed, so
    // it must match the kind that LoadPopulateFieldOptions fills.
    KindAccess access{OT_SUBJECT, doc.GetItemDetailFields(), true, true, false,
                      [&](const CObjectID& id, const CObjectID& f) { return doc.GetSubjectDetail(id, f); },
                      [&](const CObjectID& id, const CObjectID& f, const Variant& v) { doc.SetSubjectDetail(id, f, v); },
                      [&](const CObjectID& id) { return doc.GetSubjectName(id); },
                      [&](const CObjectID& id, const QString& text) { doc.SetSubjectLabels(id, text); }};
    PopulateKind<ItemMultipleBeginEvent, ItemMultipleEndEvent, CItemInfoSource>(doc, access, ids);
}
