// Saved import mappings: the configuration text of a model, its reading back, and the settings array.
#include "exchange/modelconfigurations.h"

#include "core/json.h"
#include "entities/entity.h"
#include "exchange/importfilemodel.h"

#include <QSettings>
#include <QVariantList>
#include <QVariantMap>

namespace {

using M = ImportFileModel;

// Keeps import mappings as JSON between sessions. The constructor loads the settings array into a
// list, store and restore work on that list alone, and the destructor writes it back. A model is
// written as one object per column plus optional unique columns, row rules and date order, and
// restore replays these through the model's setters. Both directions share the word tables here,
// so a changed word makes saved texts unreadable. The position in this array is the role number,
// with 0 for a column that is not imported.
const char* const kAsWords[] = {"ignore", "subject-data", "family-data", "folder-data", "job-data", "image-data", "order"};

// Joins a role and a mapping to the word saved for them. The role is part of the match because a
// word can repeat: "tag" means MapTag under both folder-data and job-data, and "label" serves
// subjects and families.
struct RoleWord {
    int as;
    int map;
    const char* word;
};

const RoleWord kRoleWords[] = {
    {M::AsSubjectData, M::MapLabel, "label"},       {M::AsFamilyData, M::MapLabel, "label"},
    {M::AsFolderData, M::MapTag, "tag"},            {M::AsFolderData, M::MapExtra, "extra"},
    {M::AsJobData, M::MapTag, "tag"},               {M::AsImageData, M::MapFilename, "filename"},
    {M::AsImageData, M::MapBackground, "background"}, {M::AsImageData, M::MapPose, "pose"},
    {M::AsImageData, M::MapPrimary, "primary"},     {M::AsOrder, M::MapPaperOrder, "paper-order"},
    {M::AsOrder, M::MapOrderLayout, "order-layout"}, {M::AsOrder, M::MapOrderItem, "order-item"},
    {M::AsOrder, M::MapOrderPose, "order-pose"},    {M::AsOrder, M::MapOrderCopies, "order-copies"},
};

// Names for the entity kinds that can have a unique column. The writer and the reader both loop
// over this table, so a kind added here is handled in both.
const struct {
    int kind;
    const char* name;
} kUniqueKinds[] = {{EntitySubject, "subject"}, {EntityFamily, "family"}, {EntityFolder, "folder"}, {EntityJob, "job"}};

// Builds the JSON object of one row rule. An "always" rule has no column, since it looks at none,
// and only "contains" carries a text. The range test keeps the null entry at index 0 and numbers
// past the table from being used as a word.
QVariantMap RuleObject(const M::RowRule& rule)
{
    QVariantMap o;
    static const char* const conditions[] = {nullptr, "always", "is-blank", "is-not-blank", "contains"};
    if (rule.condition != M::ConditionAlways)
        o.insert(QStringLiteral("column"), rule.column);
    if (rule.condition >= M::ConditionAlways && rule.condition <= M::ConditionContains)
        o.insert(QStringLiteral("condition"), QString::fromLatin1(conditions[rule.condition]));
    if (rule.condition == M::ConditionContains)
        o.insert(QStringLiteral("contains"), rule.text);
    return o;
}

// Gives the type number as the place in the list plus one, without regard to case: "date" is at
// index 2 and gives 3. An unknown or empty name gives 0.
int TypeOfName(const QString& name)
{
    static const char* const names[] = {"Integer", "Real", "Date", "Currency", "Yes/No"};
    for (int i = 0; i < 5; ++i)
        if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
            return i + 1;
    return 0;
}

} // namespace

// Reads the whole array at once and keeps its order, which is the order of age. Only a reference
// to the settings is held, so they must outlive this object because the destructor uses them
// again.
ModelConfigurations::ModelConfigurations(QSettings& settings) : m_settings(settings)
{
    m_settings.beginGroup(QStringLiteral("Import File"));
    const int n = m_settings.beginReadArray(QStringLiteral("Model Configuration"));
    for (int i = 0; i < n; ++i) {
        m_settings.setArrayIndex(i);
        m_entries.append(qMakePair(m_settings.value(QStringLiteral("key")).toString(),
                                   m_settings.value(QStringLiteral("value")).toByteArray()));
    }
    m_settings.endArray();
    m_settings.endGroup();
}

ModelConfigurations::~ModelConfigurations()
{
    m_settings.beginGroup(QStringLiteral("Import File"));
    // The size is passed up front, so an empty list is recorded as an array of zero entries.
    m_settings.beginWriteArray(QStringLiteral("Model Configuration"), m_entries.size());
    for (int i = 0; i < m_entries.size(); ++i) {
        m_settings.setArrayIndex(i);
        m_settings.setValue(QStringLiteral("key"), m_entries[i].first);
        m_settings.setValue(QStringLiteral("value"), m_entries[i].second);
    }
    m_settings.endArray();
    m_settings.endGroup();
    m_settings.sync();
}

// Finds the list position of a key, or -1. The map is built on the first lookup and reused until
// store drops it, so any new code that changes m_entries has to reset m_index as well.
int ModelConfigurations::position(const QString& key)
{
    if (!m_index) {
        m_index = std::make_unique<QMap<QString, int>>();
        for (int i = 0; i < m_entries.size(); ++i)
            m_index->insert(m_entries[i].first, i);
    }
    return m_index->value(key, -1);
}

QByteArray ModelConfigurations::configurationText(const FieldsByType& fields, const ImportFileModel& model)
{
    QVariantList processes;
    // Ignored columns get an object too: the reader takes the place in this list as the column
    // number, and a left out column would shift those after it.
    for (int c = 0; c < model.columnCount(); ++c) {
        const M::Process p = model.process(c, M::Process(QString()));
        QVariantMap o;
        // A role outside 1 to 6 is written as "ignore", which also keeps the index inside
        // kAsWords.
        const int as = p.as() >= 1 && p.as() <= 6 ? p.as() : 0;
        o.insert(QStringLiteral("as"), QString::fromLatin1(kAsWords[as]));
        const int kind = M::EntityOfRole(as);
        // A name or field mapping is written whatever the role: the reader takes "name" for any role.
        if (p.mapKind() == M::MapName) {
            o.insert(QStringLiteral("map"), QStringLiteral("name"));
        } else if (p.mapKind() == M::MapToField || p.mapKind() == M::MapAddField) {
            QVariantMap field;
            if (p.mapKind() == M::MapToField) {
                // A field is saved by name and type, not by its id, because restore looks the name
                // up in the field set it is given. With no set for this kind, or no such field,
                // the name is empty and the type is that of number 0.
                const std::shared_ptr<Fields> set = fields.value(kind);
                const CDetailsField f = set ? set->field(CObjectID(p.fieldId())) : CDetailsField();
                field.insert(QStringLiteral("name"), f.name);
                field.insert(QStringLiteral("type"), Fields::typeName(f.name.isEmpty() ? 0 : f.type));
            } else {
                field.insert(QStringLiteral("name"), p.fieldName());
                field.insert(QStringLiteral("type"), Fields::typeName(p.fieldType()));
            }
            o.insert(QStringLiteral("map"), QStringLiteral("field"));
            o.insert(QStringLiteral("field"), field);
        } else {
            // When no pair fits, "map" is left out, and the reader then leaves the mapping of its
            // fresh process as it is.
            for (const RoleWord& w : kRoleWords)
                if (w.as == as && w.map == p.mapKind())
                    o.insert(QStringLiteral("map"), QString::fromLatin1(w.word));
        }
        processes.append(o);
    }
    QVariantMap root;
    root.insert(QStringLiteral("process"), processes);
    QVariantMap unique;
    // -1 marks a kind without a unique column; column 0 is a valid choice and is written.
    for (const auto& u : kUniqueKinds)
        if (model.uniqueColumn(u.kind) != -1)
            unique.insert(QString::fromLatin1(u.name), model.uniqueColumn(u.kind));
    if (!unique.isEmpty())
        root.insert(QStringLiteral("unique-column"), unique);
    if (model.familyRow().enabled)
        root.insert(QStringLiteral("family-row"), RuleObject(model.familyRow()));
    if (model.folderRow().enabled)
        root.insert(QStringLiteral("folder-row"), RuleObject(model.folderRow()));
    if (model.jobRow().enabled)
        root.insert(QStringLiteral("job-row"), RuleObject(model.jobRow()));
    static const char* const orders[] = {nullptr, "YMD", "DMY", "MDY"};
    // Numbers outside 1 to 3 leave the key out, so restoring such a text does not change the
    // model's date order.
    if (model.dateOrder() >= 1 && model.dateOrder() <= 3)
        root.insert(QStringLiteral("date-order"), QString::fromLatin1(orders[model.dateOrder()]));
    return JsonSerialize(root);
}

// Puts the mapping at the front under its key, replacing the entry found under the same key.
// Storing a new key when 16 are held drops the last one, the oldest. Nothing reaches the settings
// until the destructor runs.
void ModelConfigurations::store(const QString& key, const FieldsByType& fields, const ImportFileModel& model)
{
    const QByteArray text = configurationText(fields, model);
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].first == key) {
            m_entries.removeAt(i);
            break;
        }
    }
    m_entries.prepend(qMakePair(key, text));
    // A loop and not a single test, because the list read from the settings may be longer than the
    // maximum.
    while (m_entries.size() > kMaximum)
        m_entries.removeLast();
    // The removal and the prepend have shifted positions, so the old index would point at the
    // wrong entries.
    m_index.reset();
}

// Checks the key and the JSON before the first setter call, which is what keeps the model
// untouched on failure. Later steps are lenient: parts that are absent or have unknown words are
// passed over, and the result is still true.
bool ModelConfigurations::restore(const QString& key, const FieldsByType& fields, ImportFileModel& model)
{
    const int at = position(key);
    if (at < 0)
        return false;
    // A copy, so cutting it at the first zero byte leaves the stored entry whole.
    QByteArray bytes = m_entries[at].second;
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    bool ok = false;
    const QVariant parsed = JsonParse(QString::fromUtf8(bytes), ok);
    if (!ok)
        return false;
    const QVariantMap root = parsed.toMap();
    const QVariantList processes = root.value(QStringLiteral("process")).toList();
    for (int i = 0; i < processes.size(); ++i) {
        const QVariantMap o = processes[i].toMap();
        M::Process p{QString()};
        const QString as = o.value(QStringLiteral("as")).toString();
        // Starts at 1, so "ignore" and unknown words both leave the role a new process has. The
        // role must be set before the mapping is read, as the entity kind and the role words
        // depend on it.
        for (int r = 1; r <= 6; ++r)
            if (as == QLatin1String(kAsWords[r]))
                p.setAs(r);
        const QString map = o.value(QStringLiteral("map")).toString();
        const int kind = M::EntityOfRole(p.as());
        if (kind && map == QLatin1String("field")) {
            const QVariantMap field = o.value(QStringLiteral("field")).toMap();
            const QString name = field.value(QStringLiteral("name")).toString();
            const std::shared_ptr<Fields> set = fields.value(kind);
            // A name known in the given field set maps to that field by its id there. Otherwise
            // the column is set to add a field with the saved name and type, so a mapping can be
            // used where the field does not exist yet.
            const db_id_t id = set && !name.isEmpty() ? set->fieldIdByName(name) : db_id_t();
            if (!id.IsEmpty())
                p.setToField(id);
            else
                p.setAddField(name, TypeOfName(field.value(QStringLiteral("type")).toString()));
        } else if (map == QLatin1String("name")) {
            p.setMapName();
        } else {
            for (const RoleWord& w : kRoleWords)
                if (w.as == p.as() && map == QLatin1String(w.word))
                    p.mapping().map = w.map;
        }
        model.setProcess(i, p);
    }
    const QVariantMap unique = root.value(QStringLiteral("unique-column")).toMap();
    for (const auto& u : kUniqueKinds)
        if (unique.contains(QString::fromLatin1(u.name)))
            model.setUniqueColumn(u.kind, unique.value(QString::fromLatin1(u.name)).toInt());
    // Reads one row rule and calls the setter that fits its condition. The setters come in as
    // generic lambdas so that the family, folder and job rules share this code. A missing rule or
    // unknown condition calls none of them, and a missing column counts as 0.
    auto rule = [&root](const char* name, auto always, auto blank, auto notBlank, auto contains) {
        const QVariantMap o = root.value(QString::fromLatin1(name)).toMap();
        if (o.isEmpty())
            return;
        const int column = o.value(QStringLiteral("column")).toInt();
        const QString condition = o.value(QStringLiteral("condition")).toString();
        if (condition == QLatin1String("always"))
            always();
        else if (condition == QLatin1String("is-blank"))
            blank(column);
        else if (condition == QLatin1String("is-not-blank"))
            notBlank(column);
        else if (condition == QLatin1String("contains"))
            contains(column, o.value(QStringLiteral("contains")).toString());
    };
    rule("family-row", [&] { model.setFamilyRowAlways(); }, [&](int c) { model.setFamilyRowIsBlank(c); },
         [&](int c) { model.setFamilyRowIsNotBlank(c); }, [&](int c, const QString& t) { model.setFamilyRowContains(c, t); });
    rule("folder-row", [&] { model.setFolderRowAlways(); }, [&](int c) { model.setFolderRowIsBlank(c); },
         [&](int c) { model.setFolderRowIsNotBlank(c); }, [&](int c, const QString& t) { model.setFolderRowContains(c, t); });
    rule("job-row", [&] { model.setJobRowAlways(); }, [&](int c) { model.setJobRowIsBlank(c); },
         [&](int c) { model.setJobRowIsNotBlank(c); }, [&](int c, const QString& t) { model.setJobRowContains(c, t); });
    const QString order = root.value(QStringLiteral("date-order")).toString();
    if (order == QLatin1String("YMD"))
        model.setDateOrder(M::DateOrderYMD);
    else if (order == QLatin1String("DMY"))
        model.setDateOrder(M::DateOrderDMY);
    else if (order == QLatin1String("MDY"))
        model.setDateOrder(M::DateOrderMDY);
    return true;
}
