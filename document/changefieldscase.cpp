// Change field case over the document's setters.
#include "document/changefieldscase.h"
#include "document/detailssectionname.h"

#include "document/documentevents.h"
#include "document/fieldtexts.h"
#include "document/thedocument.h"
#include "model/objectid.h"
#include "core/myexception.h"
#include "platform/com/bstr.h"
#include "platform/registry/profile.h"

#include <map>

namespace {

// Rewrites the case of one text field, or of the object's name, over a list of ids. The options
// held per kind pick the field and the mode; the old texts are read, ConvertFieldsCase makes the
// new ones, and the document's setters receive those that differ. Families and folders share one
// template that is given their readers and writers, while subjects have their own function. The
// old values are collected before the begin event goes out, and the end event follows on success
// and on failure. The folderOnly and selectedOnly options are stored here but do not narrow the
// ids.
const QString kName = QStringLiteral("{name}");

std::map<int, ChangeCaseOptions>& Options()
{
    // Kept for the whole run and filled by LoadChangeCaseOptions or the setter; the key is the
    // object kind.
    static std::map<int, ChangeCaseOptions> options;
    return options;
}

// The OLE change to a string; an empty value gives the empty text.
QString OleText(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return QString();
    // Other types go through the OLE conversion, so the integer 12 becomes "12". A value with no
    // text form throws.
    Variant text;
    const HRESULT hr = VariantChangeType(&text, &value, 0, VT_BSTR);
    if (FAILED(hr))
        throw CMyException(hr, "The value cannot be turned into text");
    return BstrToQString(text.bstrVal);
}

// The field's id, or an empty id for the object's name; false when nothing is to be done.
bool ChosenField(const CDetailsFields& fields, const ChangeCaseOptions& options, bool hasName, CObjectID* field)
{
    // The empty id is the mark for the name: the readers and writers of families and folders test
    // it with IsEmpty.
    if (hasName && options.field == kName) {
        *field = CObjectID();
        return true;
    }
    // The name is tested first, so GetByName is asked only for a field that exists.
    if (!fields.ContainsName(options.field))
        return false;
    const CDetailsField& chosen = fields.GetByName(options.field);
    if (chosen.type != DFT_TEXT)
        return false;
    *field = chosen.id;
    return true;
}

// Families and folders: the same steps over the kind's readers and writers.
template <class Begin, class End, class Read, class Write>
void ChangeNamedKindCase(CTheDocument& doc, int kind, const CDetailsFields& fields, const QList<CObjectID>& ids,
                         Read read, Write write)
{
    // A copy, so a change of the stored options while the events and setters run does not affect
    // this pass.
    const ChangeCaseOptions options = GetChangeCaseOptions(kind);
    CObjectID field;
    if (!ChosenField(fields, options, true, &field))
        return;
    // All old texts are read before the begin event. A value that cannot become text throws here,
    // with nothing written and no window left waiting for an end.
    QHash<CObjectID, Variant> old;
    for (const CObjectID& id : ids)
        old.insert(id, Variant(OleText(read(id, field))));
    // The new texts go into a hash of their own, since the old ones are still needed for the
    // comparison below.
    const QHash<CObjectID, Variant> changed = ConvertFieldsCase(options, ids, old);
    Begin begin;
    doc.FireEvent(begin);
    End end;
    // The windows that got the begin hold their redrawing until the end: it goes out also when a
    // write fails, and the failure then passes on to the command.
    try {
        for (const CObjectID& id : ids) {
            const Variant value = changed.value(id);
            // In upper case "Smith" becomes "SMITH" and is written, while "SMITH" stays equal and
            // its setter is not called.
            if (VariantToText(value) != VariantToText(old.value(id)))
                write(id, field, value);
        }
    } catch (...) {
        // Values written before the failure stay as they are; this only closes the begin.
        doc.FireEvent(end);
        throw;
    }
    doc.FireEvent(end);
}

} // namespace

ChangeCaseOptions GetChangeCaseOptions(int kind)
{
    const auto it = Options().find(kind);
    // Looked up with find, not with the index operator, so that asking for a kind adds no entry
    // for SaveChangeCaseOptions to write.
    return it == Options().end() ? ChangeCaseOptions() : it->second;
}

void SetChangeCaseOptions(int kind, const ChangeCaseOptions& options) { Options()[kind] = options; }

QString ChangeCaseSectionName(int kind) { return DetailsSectionName(QStringLiteral("Details Change Case"), kind); }

void LoadChangeCaseOptions()
{
    for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
        const QString section = ChangeCaseSectionName(kind);
        // Starts from the defaults for each kind, so a missing key gives the default and not what
        // an earlier load left in memory.
        ChangeCaseOptions options;
        options.field = GetProfileString(section, QStringLiteral("Field"), options.field);
        const int mode = int(GetProfileInt(section, QStringLiteral("Type"), options.caseMode));
        // A stored mode outside 0 to 2 falls back to upper case: 7 is loaded as 0.
        options.caseMode = mode >= 0 && mode <= 2 ? mode : 0;
        options.folderOnly = GetProfileInt(section, QStringLiteral("FolderOnly"), 0) != 0;
        options.selectedOnly = GetProfileInt(section, QStringLiteral("SelectedOnly"), 0) != 0;
        SetChangeCaseOptions(kind, options);
    }
}

void SaveChangeCaseOptions()
{
    for (const auto& entry : Options()) {
        const QString section = ChangeCaseSectionName(entry.first);
        // A kind without a section name has no place in the profile and is passed over.
        if (section.isEmpty())
            continue;
        WriteProfileString(section, QStringLiteral("Field"), entry.second.field);
        WriteProfileInt(section, QStringLiteral("Type"), entry.second.caseMode);
        WriteProfileInt(section, QStringLiteral("FolderOnly"), entry.second.folderOnly ? 1 : 0);
        WriteProfileInt(section, QStringLiteral("SelectedOnly"), entry.second.selectedOnly ? 1 : 0);
    }
}

QHash<CObjectID, Variant> ConvertFieldsCase(const ChangeCaseOptions& options, const QList<CObjectID>& ids,
                                            const QHash<CObjectID, Variant>& old)
{
    // Each id gets an entry, also when its text stays the same; leaving out unchanged values is
    // the caller's part.
    QHash<CObjectID, Variant> result;
    for (const CObjectID& id : ids) {
        const QString text = VariantToText(old.value(id));
        // QString's case mapping is the full one: "ß" becomes "SS".
        // A mode no radio button stands for (none was ticked) leaves the text as it is.
        const QString changed = options.caseMode == 0   ? text.toUpper()
                                : options.caseMode == 1 ? text.toLower()
                                : options.caseMode == 2 ? ToProperCase(text)
                                                        : text;
        result.insert(id, Variant(changed));
    }
    return result;
}

void ChangeFamilyFieldsCase(CTheDocument& doc, const QList<CObjectID>& ids)
{
    ChangeNamedKindCase<FamilyMultipleBeginEvent, FamilyMultipleEndEvent>(
        doc, OT_FAMILY, doc.GetFamilyDetailFields(), ids,
        [&](const CObjectID& id, const CObjectID& field) {
            // An empty field id asks for the family's name, any other for that detail field.
            return field.IsEmpty() ? Variant(doc.GetFamilyName(id)) : doc.GetFamilyDetail(id, field);
        },
        [&](const CObjectID& id, const CObjectID& field, const Variant& value) {
            if (field.IsEmpty())
                doc.SetFamilyName(id, OleText(value));
            else
                doc.SetFamilyDetail(id, field, value);
        });
}

void ChangeFolderFieldsCase(CTheDocument& doc, const QList<CObjectID>& ids)
{
    ChangeNamedKindCase<FolderMultipleBeginEvent, FolderMultipleEndEvent>(
        doc, OT_FOLDER, doc.GetFolderDetailFields(), ids,
        [&](const CObjectID& id, const CObjectID& field) {
            // The same rule as for families: an empty field id stands for the folder's name.
            return field.IsEmpty() ? Variant(doc.GetFolderName(id)) : doc.GetFolderDetail(id, field);
        },
        [&](const CObjectID& id, const CObjectID& field, const Variant& value) {
            if (field.IsEmpty())
                doc.SetFolderName(id, OleText(value));
            else
                doc.SetFolderDetail(id, field, value);
        });
}

void ChangeItemFieldsCase(CTheDocument& doc, const QList<CObjectID>& ids)
{
    const ChangeCaseOptions options = GetChangeCaseOptions(OT_SUBJECT);
    CObjectID field;
    // Subjects have no name of their own: "{name}" is looked up as a field name.
    if (!ChosenField(doc.GetItemDetailFields(), options, false, &field))
        return;
    // The values are kept as the document gave them; ConvertFieldsCase and the comparison below
    // turn them into text.
    QHash<CObjectID, Variant> old;
    for (const CObjectID& id : ids)
        old.insert(id, doc.GetSubjectDetail(id, field));
    const QHash<CObjectID, Variant> changed = ConvertFieldsCase(options, ids, old);
    // Sent only after the conversion, so an exception up to here needs no end event.
    ItemMultipleBeginEvent begin;
    doc.FireEvent(begin);
    ItemMultipleEndEvent end;
    try {
        for (const CObjectID& id : ids) {
            const Variant value = changed.value(id);
            if (VariantToText(value) != VariantToText(old.value(id)))
                doc.SetSubjectDetail(id, field, value);
        }
    } catch (...) {
        // Closes the begin before the failure goes on, as in ChangeNamedKindCase.
        doc.FireEvent(end);
        throw;
    }
    doc.FireEvent(end);
}
