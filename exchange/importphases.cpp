// The phases of an import run: building the context, the job, families and folders, and subjects.
#include "exchange/importcontext.h"
#include "exchange/importfile.h"
#include "exchange/importfilemodel.h"
#include "exchange/importprogress.h"

#include "document/fieldtexts.h"
#include "document/createdocument.h"
#include "document/importsubjects.h"
#include "document/thedocument.h"
#include "entities/entity.h"
#include "sql/csvmodel.h"

#include <QHash>
#include <QSet>
#include <QProgressDialog>
#include <algorithm>
#include <optional>

namespace {

using M = ImportFileModel;


// Pairs (group, row) sorted by group, then row.
QList<QPair<int, int>> SortedRows(QList<QPair<int, int>> rows)
{
    std::stable_sort(rows.begin(), rows.end());
    return rows;
}

void AddField(QMap<int, db_id_t>& map, Fields& fields, const M::Process& p, int column, bool password)
{
    db_id_t id;
    if (p.mapKind() == M::MapToField)
        id = CObjectID(p.fieldId());
    else if (p.mapKind() == M::MapAddField)
        id = fields.addField(p.fieldName(), p.fieldType(), password ? DSR_PASSWORD : DSR_NONE);
    else
        return;
    // Passwords keep the role that hides their values from every text, also in an existing field.
    if (password)
        fields.setRole(id, DSR_PASSWORD);
    map.insert(column, id);
}

// A context made elsewhere than buildContext may not be sized to the rows yet.
void SetRowKey(ImportRowKeys& byRow, int row, const db_id_t& key)
{
    byRow.set(row, key);
}

bool SameDetails(const QMap<db_id_t, QVariant>& a, const QMap<db_id_t, QVariant>& b)
{
    return a == b;
}

} // namespace

std::unique_ptr<ImportContext> ImportFile::buildContext(const ImportFileModel& model)
{
    auto context = std::make_unique<ImportContext>(*m_manager);
    ImportContext& x = *context;
    const FieldsByType fields = fieldsByType();
    for (int c = 0; c < model.columnCount(); ++c) {
        const M::Process p = model.process(c, M::Process());
        const int map = p.mapKind();
        const bool password = holdsPasswords(model, c, fields);
        switch (p.as()) {
        case M::AsSubjectData:
            AddField(x.subjectFieldByColumn, *x.subjectFields, p, c, password);
            if (p.isSubjectLabel())
                x.subjectLabelColumns.append(c);
            break;
        case M::AsFamilyData:
            if (map == M::MapName)
                x.familyNameColumn = c;
            AddField(x.familyFieldByColumn, *x.familyFields, p, c, password);
            if (p.isFamilyLabel())
                x.familyLabelColumns.append(c);
            break;
        case M::AsFolderData:
            if (map == M::MapName)
                x.folderNameColumn = c;
            AddField(x.folderFieldByColumn, *x.folderFields, p, c, password);
            if (p.isFolderTag())
                x.folderTagColumns.append(c);
            if (p.isFolderExtra())
                x.folderExtraColumn = c;
            break;
        case M::AsJobData:
            AddField(x.jobFieldByColumn, *x.jobFields, p, c, password);
            if (p.isJobTag())
                x.jobTagColumns.append(c);
            break;
        case M::AsImageData:
            if (map == M::MapName)
                x.imageDescriptionColumn = c;
            AddField(x.imageFieldByColumn, *x.imageFields, p, c, password);
            if (p.isImageFilename())
                x.imageFileColumns.append(c);
            if (p.isImagePose())
                x.imagePoseColumns.append(c);
            if (p.isImagePrimary())
                x.imagePrimaryColumns.append(c);
            if (p.isImageBackground())
                x.backgroundColumn = c;
            break;
        case M::AsOrder:
            x.orderColumns.append(c);
            break;
        default:
            break;
        }
    }
    const CDetailsFields& subjectDefinitions = x.subjectFields->definitions();
    const QList<db_id_t> nameFields = {FindFirstNameField(subjectDefinitions), FindLastNameField(subjectDefinitions),
                                       x.subjectFields->fieldIdByRole(DSR_WHOLE_NAME),
                                       x.subjectFields->fieldIdByName(QStringLiteral("name"))};
    for (auto it = x.subjectFieldByColumn.cbegin(); it != x.subjectFieldByColumn.cend(); ++it)
        if (!it.value().IsEmpty() && nameFields.contains(it.value()))
            x.subjectNameFieldByColumn.insert(it.key(), it.value());
    x.rowTypes.fill(0, model.rowCount());
    // A job file's records hold their keys in link tables: the rows share them.
    const bool shared = m_manager->document()->GetBackEndType() == BackEndJobFile;
    for (ImportRowKeys* keys : {&x.subjectByRow, &x.familyByRow, &x.folderByRow}) {
        keys->shareWithLinks(shared);
        keys->resize(model.rowCount());
    }
    x.subjectUniqueColumn = model.uniqueColumn(EntitySubject);
    if (x.subjectUniqueColumn != -1
        && model.process(x.subjectUniqueColumn, M::Process()).mapKind() == M::MapToField
        && model.process(x.subjectUniqueColumn, M::Process()).as() == M::AsSubjectData) {
        const db_id_t field = x.subjectFieldByColumn.value(x.subjectUniqueColumn);
        for (const auto& value : m_manager->job()->subjectValues(field)) {
            const QString text = value.second.toString();
            if (!text.isEmpty())
                x.subjectsByUniqueValue[text].append(value.first);
        }
    }
    const int familyUnique = model.uniqueColumn(EntityFamily);
    x.familyKeyColumn = familyUnique != -1 ? familyUnique : x.familyNameColumn;
    const int folderUnique = model.uniqueColumn(EntityFolder);
    x.folderKeyColumn = folderUnique != -1 ? folderUnique : x.folderNameColumn;
    return context;
}

void ImportFile::applyOrder(ObjectWithOrders& object, const RowOrder& order)
{
    if (!order.paperOrder) {
        if (!order.orderLayout)
            return;
        object.addPreOrderItem(*order.orderLayout, order.orderItem.value_or(QString()),
                               order.orderPose.value_or(QString()), order.orderCopies.value_or(QString()));
    } else if (!order.paperOrder->isEmpty()) {
        object.enterPreOrder(*order.paperOrder, QString(), QString());
    } else {
        object.deletePreOrder(QString());
    }
}

void ImportFile::importJob(const ImportFileModel& model, ImportContext& context, int policy, QProgressDialog* progress)
{
    // Without a job column no row gives the job anything (the later phases read the rows' types).
    if (context.jobFieldByColumn.isEmpty() && context.jobTagColumns.isEmpty())
        return;
    std::shared_ptr<Tessary::Job> job = m_manager->job();
    QList<QPair<int, int>> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (context.skippedRows.contains(r))
            continue;
        ImportRow row(model, r, context);
        rows.append({row.type() == RowJob ? 0 : 1, r});
    }
    rows = SortedRows(rows);
    QMap<db_id_t, QVariant> details;
    QStringList tags;
    for (int i = 0; i < rows.size(); ++i) {
        if (progress)
            SetImportProgressValue(progress, i + 1);
        const int r = rows[i].second;
        details = mergeDetails(details, readRowDetails(model, r, context.jobFieldByColumn, *context.jobFields),
                               ExistingReplaceBlank);
        if (!context.jobTagColumns.isEmpty())
            tags = mergeTags(tags, readRowTexts(model, r, context.jobTagColumns), ExistingReplaceBlank);
    }
    const int p = policy == ExistingKeep ? ExistingReplaceBlank : policy;
    if (!details.isEmpty()) {
        const QMap<db_id_t, QVariant> m = mergeDetails(job->details(), details, p);
        if (!SameDetails(m, job->details()))
            job->setDetails(m);
    }
    if (!tags.isEmpty()) {
        const QStringList existing = job->GetTags();
        const QStringList t = mergeTags(existing, tags, p);
        if (t != existing)
            job->SetTags(t);
    }
}

void ImportFile::importFamiliesAndFolders(const ImportFileModel& model, ImportContext& context, int policy,
                                          QProgressDialog* progress)
{
    const bool families = context.familyNameColumn != -1;
    const bool folders = context.folderNameColumn != -1 || context.folderExtraColumn != -1;
    if (!families && !folders)
        return;
    if (progress) {
        progress->setLabelText(families && folders ? QStringLiteral("Importing families and folders")
                               : families          ? QStringLiteral("Importing families")
                                                   : QStringLiteral("Importing folders"));
        progress->setRange(1, model.rowCount());
    }
    std::shared_ptr<Tessary::Job> job = m_manager->job();
    QList<QPair<int, int>> rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        if (context.skippedRows.contains(r))
            continue;
        ImportRow row(model, r, context);
        const int t = row.type();
        rows.append({t == RowFolder ? 0 : t == RowFamily ? 1 : 2, r});
    }
    rows = SortedRows(rows);
    // A database job that writes in rounds takes the new families of a round in a few multi-row
    // statements; each row's family is then finished in order, as one by one.
    const bool rounds = families && ImportsSubjectsInRounds(*m_manager->document());
    struct PlannedFamily {
        int row = 0;
        int type = 0;
        db_id_t key;
        // The round's new family the row stands for (-1: none).
        int pending = -1;
        db_id_t folder;
        bool extra = false;
        bool labelsWanted = false;
        QStringList labels;
        // The new family's details, set once it is made.
        std::optional<QMap<db_id_t, QVariant>> details;
        // A round's family found again by its name: its details merged once it is made.
        std::optional<QMap<db_id_t, QVariant>> mergedDetails;
    };
    std::vector<PlannedFamily> plannedFamilies;
    std::vector<ImportedFamily> newFamilies;
    QHash<ImportDigest, int> pendingFamilyByDigest;
    QHash<QString, int> pendingFamilyByName;
    QSet<QString> searched;
    auto finishFamily = [&](const PlannedFamily& p) {
        const db_id_t& w = p.key;
        if (p.details)
            m_manager->family(w)->setDetails(*p.details);
        if (p.mergedDetails) {
            auto family = m_manager->family(w);
            const QMap<db_id_t, QVariant> m = mergeDetails(family->details(), *p.mergedDetails, policy);
            if (!SameDetails(m, family->details()))
                family->setDetails(m);
        }
        const int t = p.type;
        const db_id_t& v = p.folder;
        std::shared_ptr<Tessary::Family> family;
        if (!w.IsEmpty()) {
            SetRowKey(context.familyByRow, p.row, w);
            // The family's entity only for its labels, a family row's order or an extra folder.
            if (!context.familyLabelColumns.isEmpty() || t == RowFamily || (!v.IsEmpty() && p.extra))
                family = m_manager->family(w);
        }
        if (family) {
            if (!context.familyLabelColumns.isEmpty() && p.labelsWanted) {
                const QString existing = family->labels();
                const QString l = mergeLabels(existing, p.labels, policy);
                if (l != existing)
                    family->setLabels(l);
            }
            if (t == RowFamily) {
                const RowOrder order = readRowOrder(model, p.row, context.orderColumns);
                if (order.any)
                    applyOrder(*family, order);
            }
            if (!v.IsEmpty() && p.extra)
                family->addToFolder(v);
        }
    };
    auto flushFamilies = [&] {
        std::vector<db_id_t> ids;
        if (!newFamilies.empty()) {
            ids = CreateImportedFamilies(*m_manager->document(), newFamilies);
            for (auto it = pendingFamilyByDigest.begin(); it != pendingFamilyByDigest.end(); ++it)
                context.familyByDigest.insert(it.key(), ids[size_t(it.value())]);
            for (PlannedFamily& p : plannedFamilies)
                if (p.pending != -1)
                    p.key = ids[size_t(p.pending)];
        }
        for (const PlannedFamily& p : plannedFamilies)
            finishFamily(p);
        // The name index took each new family's name as it was entered; the rows found later find
        // theirs by digest or by that index, so the round's records (read again where a row's
        // labels or order asked) are not asked for again here.
        for (const PlannedFamily& p : plannedFamilies)
            if (p.pending == -1 && !p.key.IsEmpty())
                ids.push_back(p.key);
        ForgetImportedFamilies(*m_manager->document(), ids);
        plannedFamilies.clear();
        newFamilies.clear();
        pendingFamilyByDigest.clear();
        pendingFamilyByName.clear();
    };
    bool familyRowSeen = false;
    bool folderRowSeen = false;
    for (int i = 0; i < rows.size(); ++i) {
        if (progress)
            SetImportProgressValue(progress, i + 1);
        const int r = rows[i].second;
        ImportRow row(model, r, context);
        const int t = row.type();
        // The folder first: a family new in this row is homed in the folder the row reaches,
        // also when the row brings that folder in.
        if (folders) {
            ImportElement& g = row.folder();
            const ImportDigest e = g.digest();
            db_id_t u;
            auto known = context.folderByDigest.find(e);
            if (known != context.folderByDigest.end()) {
                u = known.value();
            } else if (g.hasData()) {
                const QString search = g.name.isEmpty() ? g.unique : g.name;
                if (!search.isEmpty()) {
                    const QList<db_id_t> named = job->foldersNamed(search);
                    if (!named.isEmpty())
                        u = named.first();
                }
                if (u.IsEmpty()) {
                    u = job->createFolder(g.name);
                    if (!g.details.isEmpty())
                        m_manager->folder(u)->setDetails(g.details);
                } else if (policy != ExistingKeep) {
                    auto folder = m_manager->folder(u);
                    const QMap<db_id_t, QVariant> m = mergeDetails(folder->details(), g.details, policy);
                    if (!SameDetails(m, folder->details()))
                        folder->setDetails(m);
                }
                context.folderByDigest.insert(e, u);
            }
            if (!u.IsEmpty()) {
                SetRowKey(context.folderByRow, r, u);
                auto folder = m_manager->folder(u);
                if (t == RowFolder)
                    folderRowSeen = true;
                if (!context.folderTagColumns.isEmpty() && (t == RowFolder || !folderRowSeen)) {
                    const QStringList existing = folder->GetTags();
                    const QStringList tags = mergeTags(existing, g.labels, policy);
                    if (tags != existing)
                        folder->SetTags(tags);
                }
                if (t == RowFolder) {
                    const RowOrder order = readRowOrder(model, r, context.orderColumns);
                    if (order.any)
                        applyOrder(*folder, order);
                }
            }
        }
        if (families) {
            ImportElement& g = row.folder();
            const db_id_t v = context.folderByDigest.value(g.digest());
            ImportElement& f = row.family();
            const ImportDigest d = f.digest();
            PlannedFamily p;
            p.row = r;
            p.type = t;
            p.folder = v;
            p.extra = g.extra;
            db_id_t& w = p.key;
            auto known = context.familyByDigest.find(d);
            auto pendingKnown = rounds ? pendingFamilyByDigest.find(d) : pendingFamilyByDigest.end();
            if (known != context.familyByDigest.end()) {
                w = known.value();
            } else if (pendingKnown != pendingFamilyByDigest.end()) {
                p.pending = pendingKnown.value();
            } else if (f.hasData()) {
                const QString search = f.name.isEmpty() ? f.unique : f.name;
                if (!search.isEmpty()) {
                    // The job's index answers a text it was asked before as it did then, so a
                    // family of this round is found only by a text asked for the first time.
                    const bool asked = searched.contains(search);
                    if (rounds)
                        searched.insert(search);
                    const QList<db_id_t> named = job->familiesNamed(search);
                    if (!named.isEmpty()) {
                        w = named.first();
                    } else if (rounds && !asked) {
                        auto byName = pendingFamilyByName.find(search.toCaseFolded());
                        if (byName != pendingFamilyByName.end())
                            p.pending = byName.value();
                    }
                }
                if (w.IsEmpty() && p.pending == -1 && rounds) {
                    p.pending = int(newFamilies.size());
                    newFamilies.push_back(ImportedFamily{f.name, g.extra ? db_id_t() : v});
                    if (!pendingFamilyByName.contains(f.name.toCaseFolded()))
                        pendingFamilyByName.insert(f.name.toCaseFolded(), p.pending);
                    if (!f.details.isEmpty())
                        p.details = f.details;
                } else if (w.IsEmpty() && p.pending == -1) {
                    w = job->createFamily(f.name, g.extra ? db_id_t() : v);
                    if (!f.details.isEmpty())
                        m_manager->family(w)->setDetails(f.details);
                } else if (!w.IsEmpty() && policy != ExistingKeep) {
                    auto family = m_manager->family(w);
                    const QMap<db_id_t, QVariant> m = mergeDetails(family->details(), f.details, policy);
                    if (!SameDetails(m, family->details()))
                        family->setDetails(m);
                } else if (policy != ExistingKeep) {
                    p.mergedDetails = f.details;
                }
                if (p.pending == -1)
                    context.familyByDigest.insert(d, w);
                else
                    pendingFamilyByDigest.insert(d, p.pending);
            }
            if (!w.IsEmpty() || p.pending != -1) {
                if (t == RowFamily)
                    familyRowSeen = true;
            }
            p.labelsWanted = t == RowFamily || !familyRowSeen;
            p.labels = f.labels;
            if (rounds) {
                plannedFamilies.push_back(std::move(p));
                if (int(newFamilies.size()) >= ImportRoundSize() || plannedFamilies.size() >= size_t(ImportRoundSize()) * 2)
                    flushFamilies();
            } else {
                finishFamily(p);
            }
        }
    }
    if (rounds)
        flushFamilies();
    // The job's kept answers and name index are not asked again by this run: their room goes to
    // the subjects.
    job->forgetNames();
}

void ImportFile::importSubjects(const ImportFileModel& model, ImportContext& context, int policy,
                                QProgressDialog* progress)
{
    std::shared_ptr<Tessary::Job> job = m_manager->job();
    DocumentPtr document = m_manager->document();
    if (progress) {
        progress->setLabelText(QStringLiteral("Importing subjects"));
        progress->setRange(1, model.rowCount());
    }
    // A database job that writes in rounds takes the new subjects of a round (with their details,
    // home folders and family links) in a few multi-row statements; each row is then finished in
    // order, as one by one.
    const bool rounds = ImportsSubjectsInRounds(*document);
    struct Planned {
        Planned(const ImportFileModel& m, int r, const ImportContext& c) : row(m, r, c) {}
        ImportRow row;
        db_id_t key;
        db_id_t familyKey;
        db_id_t folderKey;
        bool extraFolder = false;
        bool touched = false;
        // The round's new subject the row stands for (-1: none).
        int pending = -1;
        std::shared_ptr<Tessary::Subject> subject;
    };
    std::vector<Planned> planned;
    std::vector<ImportedSubject> newSubjects;
    // Whether finishing a row reads its new subject again (its labels, order or extra folder).
    const bool subjectsAskedAfter =
        !context.subjectLabelColumns.isEmpty() || !context.orderColumns.isEmpty() || context.folderExtraColumn != -1;
    QHash<ImportDigest, int> pendingByDigest;
    // The row that made each of the round's new subjects.
    std::vector<int> pendingRows;
    CDetailsFields fields;
    if (rounds) {
        planned.reserve(size_t(ImportRoundSize()) * 2);
        newSubjects.reserve(size_t(ImportRoundSize()));
        pendingRows.reserve(size_t(ImportRoundSize()));
        fields = document->GetItemDetailFields();
    }
    // The families and folders phase's digests are not asked again: their room goes to the subjects.
    context.familyByDigest.clear();
    context.folderByDigest.clear();
    // The file's table is let go as the phase passes it where nothing reads a row again: a job
    // file's import (a database job's runs again whole after a lost session), with no pictures or
    // backgrounds named (their phase reads the rows after this one). Its digests are then kept
    // whole, as no earlier row's can be made again.
    auto* table = qobject_cast<CsvModel*>(model.sourceModel());
    if (document->GetBackEndType() == BackEndDatabase || !context.imageFileColumns.isEmpty()
        || context.backgroundColumn != -1)
        table = nullptr;
    context.subjectRowByDigest.reserve(model.rowCount(), table != nullptr);
    // The rows' families and folders go with the table: the summary's counts of them first.
    ImportContext::PassedRows& passed = context.passedRows;
    passed = ImportContext::PassedRows();
    if (table) {
        passed.counted = true;
        passed.folders = context.folderByRow.distinct();
        passed.families = context.familyByRow.distinct();
    }
    // Row r passed for the last time: counted as the summary counts it, and let go.
    auto pass = [&](int r) {
        if (!context.skippedRows.contains(r)
            && (!context.subjectByRow.isEmpty(r) || !context.familyByRow.isEmpty(r) || !context.folderByRow.isEmpty(r)))
            ++passed.used;
        table->releaseRowsThrough(r);
        context.familyByRow.releaseThrough(r);
        context.folderByRow.releaseThrough(r);
    };
    // A row's subject digest made again, where 32 bits of an entered row's meet a new one's.
    const ImportDigestRows::RowDigest digestOfRow = [&](int row) {
        return ImportRow(model, row, context).subject().digest();
    };

    // The rest of a row once its subject is made: labels, order and an extra folder.
    auto finish = [&](Planned& p) {
        const db_id_t& key = p.key;
        if (!key.IsEmpty())
            SetRowKey(context.subjectByRow, p.row.rowIndex(), key);
        const RowOrder order = p.touched ? readRowOrder(model, p.row.rowIndex(), context.orderColumns) : RowOrder();
        std::shared_ptr<Tessary::Subject>& subject = p.subject;
        if (p.touched && !subject && (!context.subjectLabelColumns.isEmpty() || order.any))
            subject = m_manager->subject(key);
        if (p.touched && subject) {
            if (!context.subjectLabelColumns.isEmpty()) {
                const QString existing = subject->labels();
                const QString l = mergeLabels(existing, p.row.subject().labels, policy);
                if (l != existing)
                    subject->setLabels(l);
            }
            if (order.any)
                applyOrder(*subject, order);
        }
        if (!key.IsEmpty() && !p.folderKey.IsEmpty() && p.extraFolder) {
            if (!subject)
                subject = m_manager->subject(key);
            if (subject)
                subject->addToFolder(p.folderKey);
        }
    };
    auto flush = [&] {
        if (!newSubjects.empty()) {
            const std::vector<db_id_t> ids = CreateImportedSubjects(*document, newSubjects, subjectsAskedAfter);
            // The rows' keys are in subjectByRow once each row is finished below.
            for (auto it = pendingByDigest.begin(); it != pendingByDigest.end(); ++it)
                context.subjectRowByDigest.insert(it.key(), pendingRows[size_t(it.value())], digestOfRow);
            for (Planned& p : planned)
                if (p.pending != -1)
                    p.key = ids[size_t(p.pending)];
        }
        for (Planned& p : planned)
            finish(p);
        planned.clear();
        newSubjects.clear();
        pendingByDigest.clear();
        pendingRows.clear();
    };

    for (int r = 0; r < model.rowCount(); ++r) {
        if (table && r > 0)
            pass(r - 1);
        if (progress)
            SetImportProgressValue(progress, r + 1);
        if (context.skippedRows.contains(r))
            continue;
        Planned p(model, r, context);
        ImportRow& row = p.row;
        if (row.type() != RowSubject)
            continue;
        // The families and folders phase has found the row's family and folder: their digests are
        // not made again.
        p.familyKey = context.familyByRow.value(r);
        p.folderKey = context.folderByRow.value(r);
        p.extraFolder = context.folderExtraColumn != -1 && row.folder().extra;
        const db_id_t& familyKey = p.familyKey;
        db_id_t& key = p.key;
        // The subject's entity is fetched only when a label, order or extra folder needs it.
        ImportElement& s = row.subject();
        const ImportDigest d = s.digest();
        const int knownRow = context.subjectRowByDigest.find(d, digestOfRow);
        auto pendingKnown = rounds ? pendingByDigest.find(d) : pendingByDigest.end();
        if (knownRow != -1) {
            key = context.subjectByRow.key(knownRow);
        } else if (pendingKnown != pendingByDigest.end()) {
            p.pending = pendingKnown.value();
        } else if (s.hasData()) {
            if (!s.unique.isEmpty()) {
                auto found = context.subjectsByUniqueValue.find(s.unique);
                if (found != context.subjectsByUniqueValue.end() && !found.value().isEmpty())
                    key = found.value().first();
            }
            if (key.IsEmpty() && rounds) {
                p.touched = true;
                p.pending = int(newSubjects.size());
                ImportedSubject made;
                made.home = p.extraFolder ? db_id_t() : p.folderKey;
                // Written to the database with its round and let go: not packed.
                made.values = FieldValuesOf(fields, s.details, false);
                made.family = familyKey;
                newSubjects.push_back(std::move(made));
                pendingByDigest.insert(d, p.pending);
                pendingRows.push_back(r);
            } else if (key.IsEmpty()) {
                key = job->createSubject(p.extraFolder ? db_id_t() : p.folderKey, s.details);
                p.touched = true;
                // What the family's addNewMember does, without making an entity for every family.
                if (!familyKey.IsEmpty())
                    document->AddFamilyMember(familyKey, key, QString());
            } else if (policy != ExistingKeep) {
                p.touched = true;
                p.subject = m_manager->subject(key);
                const QMap<db_id_t, QVariant> m = mergeDetails(p.subject->details(), s.details, policy);
                if (!SameDetails(m, p.subject->details()))
                    p.subject->setDetails(m);
                if (!familyKey.IsEmpty())
                    m_manager->family(familyKey)->addMember(key);
            }
            // The row's key at once: in a round the row is finished later, and a row before then
            // may be the same subject.
            if (p.pending == -1) {
                if (!key.IsEmpty())
                    SetRowKey(context.subjectByRow, r, key);
                context.subjectRowByDigest.insert(d, r, digestOfRow);
            }
        }
        if (!rounds) {
            finish(p);
            continue;
        }
        planned.push_back(std::move(p));
        if (int(newSubjects.size()) >= ImportRoundSize() || planned.size() >= size_t(ImportRoundSize()) * 2)
            flush();
    }
    if (rounds)
        flush();
    if (table && model.rowCount() > 0)
        pass(model.rowCount() - 1);
}
