// The import run into a database job on the private test server: the same phases as on a job
// file, through the same entity objects.
#include "tests/support/schemajobtest.h"
#include "tests/sql/lossyproxy.h"
#include "tests/sql/mysqltestenv.h"

#include "core/qx/lazysettings.h"
#include "core/randomkey.h"
#include "document/createdocument.h"
#include "document/importsubjects.h"
#include "document/mergetransaction.h"
#include "document/sql/documentsql.h"
#include "document/thedocument.h"
#include "entities/entity.h"
#include "document/subjectimportoptions.h"
#include "exchange/detailsimport.h"
#include "exchange/importfile.h"
#include "sql/connection.h"
#include "sql/mysql.h"
#include "tests/exchange/importtestutil.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

using M = ImportFileModel;

namespace {

class DatabaseImport : public testenv::SchemaJobTest {
protected:
    DatabaseImport() : SchemaJobTest(QStringLiteral("SQL:Import")) {}
};

// Rounds of the given size while it lives.
struct ImportRounds {
    explicit ImportRounds(int rows) { SetImportRoundSizeForTests(rows); }
    ~ImportRounds() { SetImportRoundSizeForTests(0); }
};

// The non-empty details of an object as name=value parts, in the fields' order.
template <class Detail> void AppendDetails(QStringList& parts, const CDetailsFields& fields, const Detail& detail)
{
    for (int i = 0; i < fields.GetCount(); ++i) {
        const QString value = VariantToQVariant(detail(fields.GetAt(i).id)).toString();
        if (!value.isEmpty())
            parts.append(fields.GetAt(i).name + QLatin1Char('=') + value);
    }
}

// Every subject of the job as a text (its details by field name, labels, home folder, other
// folders and families by name), sorted: two jobs with the same rows give the same list.
QStringList SubjectsAsTexts(const DocumentPtr& document)
{
    const CDetailsFields fields = document->GetItemDetailFields();
    auto names = [&document](const CObjectIDList& ids, bool folders) {
        QStringList list;
        for (const CObjectID& id : ids)
            list.append(folders ? document->GetFolderName(id) : document->GetFamilyName(id));
        list.sort();
        return list.join(QLatin1Char('|'));
    };
    QStringList texts;
    for (const CObjectID& subject : document->GetSubjects()) {
        QStringList parts;
        AppendDetails(parts, fields, [&](const CObjectID& field) { return document->GetSubjectDetail(subject, field); });
        parts.append(QStringLiteral("labels=") + document->GetSubjectName(subject));
        const CObjectID home = document->GetSubjectHomeFolder(subject);
        parts.append(QStringLiteral("home=") + (home.IsEmpty() ? QString() : document->GetFolderName(home)));
        parts.append(QStringLiteral("folders=") + names(document->GetSubjectFolders(subject), true));
        parts.append(QStringLiteral("families=") + names(document->GetSubjectFamilies(subject), false));
        parts.append(QStringLiteral("key=") + (document->GetSubjectKey(subject).isEmpty() ? "none" : "some"));
        texts.append(parts.join(QLatin1Char(';')));
    }
    texts.sort();
    return texts;
}

// Every family as a text (name, details, labels, home and other folders, its members by their
// ID values), sorted.
QStringList FamiliesAsTexts(const DocumentPtr& document)
{
    const CDetailsFields subjectFields = document->GetItemDetailFields();
    const CObjectID idField = subjectFields.GetByName(QStringLiteral("ID")).id;
    QMap<CObjectID, QStringList> members;
    for (const CObjectID& subject : document->GetSubjects())
        for (const CObjectID& family : document->GetSubjectFamilies(subject))
            members[family].append(VariantToQVariant(document->GetSubjectDetail(subject, idField)).toString());
    const CDetailsFields fields = document->GetFamilyDetailFields();
    QStringList texts;
    for (const CObjectID& family : document->GetFamilies()) {
        QStringList parts{document->GetFamilyName(family)};
        AppendDetails(parts, fields, [&](const CObjectID& field) { return document->GetFamilyDetail(family, field); });
        parts.append(QStringLiteral("labels=") + document->GetFamilyLabels(family));
        const CObjectID home = document->GetFamilyFolder(family);
        parts.append(QStringLiteral("home=") + (home.IsEmpty() ? QString() : document->GetFolderName(home)));
        QStringList folders;
        for (const CObjectID& folder : document->GetFamilyFolders(family))
            folders.append(document->GetFolderName(folder));
        folders.sort();
        parts.append(QStringLiteral("folders=") + folders.join(QLatin1Char('|')));
        QStringList ids = members.value(family);
        ids.sort();
        parts.append(QStringLiteral("members=") + ids.join(QLatin1Char('|')));
        texts.append(parts.join(QLatin1Char(';')));
    }
    texts.sort();
    return texts;
}

// A database job's back end set to merge an import in rounds, or row by row; null, and a failure
// said, for another back end.
CTheDocumentSQL* MergingInRounds(const DocumentPtr& document, bool rounds)
{
    auto* database = dynamic_cast<CTheDocumentSQL*>(document->Impl());
    EXPECT_TRUE(database);
    if (database)
        database->SetMergeInRounds(rounds);
    return database;
}

// The rows "subject's ID, folder's name, family's name", mapped so, the subjects matched by their ID.
QSharedPointer<ImportFileModel> IdFolderFamilyModel(DatabaseManager& manager, const QString& text)
{
    const db_id_t id = manager.subjectFields()->addField(QStringLiteral("ID"), DFT_TEXT, DSR_UNIQUE);
    auto model = importtest::ModelOf(text);
    importtest::ToField(*model, 0, M::AsSubjectData, id);
    importtest::ToName(*model, 1, M::AsFolderData);
    importtest::ToName(*model, 2, M::AsFamilyData);
    model->setUniqueColumn(EntitySubject, 0);
    return model;
}

} // namespace

TEST_F(DatabaseImport, SubjectsFamiliesAndFoldersOncePerDigest)
{
    DatabaseManager manager(m_document);
    const db_id_t id = manager.subjectFields()->addField(QStringLiteral("ID"), DFT_TEXT, DSR_UNIQUE);
    const db_id_t last = manager.subjectFields()->addField(QStringLiteral("Last"), DFT_TEXT, DSR_LAST_NAME);
    LazySettings settings;
    ImportFile import(&settings, &manager);
    auto model = importtest::ModelOf(QStringLiteral("ID,Last,Class,Family,Nick\n1,Lee,5A,Lee,a\n2,Lee,5A,lee,b\n1,Lee,5A,Lee,c\n"));
    importtest::ToField(*model, 0, M::AsSubjectData, id);
    importtest::ToField(*model, 1, M::AsSubjectData, last);
    importtest::ToName(*model, 2, M::AsFolderData);
    importtest::ToName(*model, 3, M::AsFamilyData);
    importtest::AddField(*model, 4, M::AsSubjectData, QStringLiteral("Nickname"), DFT_TEXT);
    model->setUniqueColumn(EntitySubject, 0);
    import.import(QString(), model, 1);

    const CObjectIDList subjects = m_document->GetSubjects();
    ASSERT_EQ(subjects.size(), 2);
    EXPECT_EQ(m_document->GetFolders().size(), 1);
    ASSERT_EQ(m_document->GetFamilies().size(), 1);
    EXPECT_EQ(m_document->GetSubjectFamilies(subjects[1]), CObjectIDList{m_document->GetFamilies().first()});
    const CDetailsFields fields = m_document->GetItemDetailFields();
    ASSERT_TRUE(fields.ContainsName(QStringLiteral("NICKNAME")));
    EXPECT_EQ(VariantToQVariant(m_document->GetSubjectDetail(subjects[1], fields.GetByName(QStringLiteral("NICKNAME")).id)).toString(),
              QStringLiteral("b"));
}

// A few thousand rows, some of them subjects the job has, some repeated within a round and across
// rounds, with details of three types, labels, home and extra folders and families: the rounds of
// multi-row statements leave the rows, caches and records the one-by-one writes leave.
TEST_F(DatabaseImport, SubjectsInRoundsAreTheRowsOneByOneGives)
{
    // Several rounds of subjects and of families.
    const ImportRounds rounds500(500);
    QString text = QStringLiteral("ID,Last,Class,Family,Nick,Grade,Born,Label,Extra,FamNo,FamLabel\n");
    for (int i = 0; i < 3000; ++i) {
        int number = i % 7 == 3 ? i - 1 : i;
        if (i >= 2600)
            number = i - 2600;
        const QString id = i % 50 == 49 ? QString() : QStringLiteral("S%1").arg(number);
        text += QStringLiteral("%1,Last%2,C%3,%4,n%5,%6,%7,%8,%9,").arg(id)
                    .arg(number % 300)
                    .arg(i % 9)
                    .arg(i % 5 == 0 ? QString() : QString::fromLatin1(i % 17 == 0 ? "f%1" : "F%1").arg(i % 700))
                    .arg(number)
                    .arg(number % 13 == 1 ? QString() : QString::number(number % 6))
                    .arg(number % 3 == 0 ? QStringLiteral("%1/03/2015").arg(1 + number % 28, 2, 10, QLatin1Char('0')) : QString())
                    .arg(i % 4 == 0 ? QStringLiteral("L%1").arg(i % 3) : QString())
                    .arg(i % 11 == 0 ? QStringLiteral("Extra%1").arg(i % 2) : QString());
        text += QStringLiteral("%1,%2\n")
                    .arg(i % 23 == 0 ? QStringLiteral("k%1").arg(i % 4) : QString())
                    .arg(i % 6 == 0 ? QStringLiteral("FL%1").arg(i % 2) : QString());
    }
    auto importInto = [&text](const DocumentPtr& document, bool rounds) {
        auto* database = MergingInRounds(document, rounds);
        if (!database)
            return;
        DatabaseManager manager(document);
        const db_id_t id = manager.subjectFields()->addField(QStringLiteral("ID"), DFT_TEXT, DSR_UNIQUE);
        const db_id_t last = manager.subjectFields()->addField(QStringLiteral("Last"), DFT_TEXT, DSR_LAST_NAME);
        const db_id_t grade = manager.subjectFields()->addField(QStringLiteral("Grade"), DFT_INTEGER, DSR_NONE);
        const db_id_t born = manager.subjectFields()->addField(QStringLiteral("Born"), DFT_DATE, DSR_NONE);
        // Subjects the job has: every 13th of the file's numbers, some details to be replaced.
        for (int n = 0; n < 2600; n += 13) {
            CDetailsValues values;
            values.SetValue(id, Variant(QStringLiteral("S%1").arg(n)));
            values.SetValue(last, Variant(QStringLiteral("Old%1").arg(n)));
            values.SetValue(grade, Variant(qint32(9)));
            document->CreateSubject(CObjectID(), QString(), values, QString());
        }
        const CObjectID before = document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("F7"), CDetailsValues(), QString());
        EXPECT_FALSE(before.IsEmpty());
        LazySettings settings;
        ImportFile import(&settings, &manager);
        auto model = importtest::ModelOf(text);
        importtest::ToField(*model, 0, M::AsSubjectData, id);
        importtest::ToField(*model, 1, M::AsSubjectData, last);
        importtest::ToName(*model, 2, M::AsFolderData);
        importtest::ToName(*model, 3, M::AsFamilyData);
        importtest::AddField(*model, 4, M::AsSubjectData, QStringLiteral("Nickname"), DFT_TEXT);
        importtest::ToField(*model, 5, M::AsSubjectData, grade);
        importtest::ToField(*model, 6, M::AsSubjectData, born);
        importtest::ToRole(*model, 7, &M::Process::setSubjectLabel);
        importtest::ToRole(*model, 8, &M::Process::setFolderExtra);
        importtest::AddField(*model, 9, M::AsFamilyData, QStringLiteral("Family no"), DFT_TEXT);
        importtest::ToRole(*model, 10, &M::Process::setFamilyLabel);
        model->setUniqueColumn(EntitySubject, 0);
        model->setDateOrder(M::DateOrderDMY);
        import.import(QString(), model, ExistingReplaceAll);
    };
    importInto(m_document, true);
    ASSERT_FALSE(HasFailure());
    DocumentPtr oneByOne = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(oneByOne->NewDocument(QStringLiteral("SQL:ImportOneByOne"), 0, {}, false));
    importInto(oneByOne, false);
    ASSERT_FALSE(HasFailure());

    const QStringList rounds = SubjectsAsTexts(m_document);
    const QStringList single = SubjectsAsTexts(oneByOne);
    // The file's distinct subjects: numbers 0-2599 less the repeated ones, the empty-ID rows
    // apart; the job's 200 among them.
    EXPECT_GT(rounds.size(), 2000);
    ASSERT_EQ(rounds.size(), single.size());
    for (int i = 0; i < rounds.size(); ++i) {
        ASSERT_EQ(rounds[i].toStdString(), single[i].toStdString()) << "subject " << i;
    }
    auto some = [&rounds](std::initializer_list<const char*> parts) {
        return std::any_of(rounds.begin(), rounds.end(), [&parts](const QString& t) {
            return std::all_of(parts.begin(), parts.end(), [&t](const char* part) { return t.contains(QLatin1String(part)); });
        });
    };
    EXPECT_TRUE(some({"labels=L", "families=F", "home=C", "Born=", "Grade="})) << "a new subject with everything";
    EXPECT_TRUE(some({"home=;", "folders=C", "families=F"})) << "one in an extra folder";
    EXPECT_TRUE(some({"Last=Last", "Grade=9"}) == false) << "the job's subjects took the file's details";
    const QStringList roundsFamilies = FamiliesAsTexts(m_document);
    EXPECT_GT(roundsFamilies.size(), 500) << "more than a round of families, some names twice";
    EXPECT_EQ(roundsFamilies, FamiliesAsTexts(oneByOne));
    EXPECT_TRUE(std::any_of(roundsFamilies.begin(), roundsFamilies.end(), [](const QString& t) {
        return t.contains(QLatin1String("Family no=k")) && t.contains(QLatin1String("labels=FL"));
    })) << "a new family with details and labels";
    EXPECT_EQ(m_document->GetFolders().size(), oneByOne->GetFolders().size());

    // What the server holds, read again by fresh opens.
    const QString roundsPath = m_document->GetPathName();
    const QString singlePath = oneByOne->GetPathName();
    ASSERT_TRUE(m_document->CloseDocument());
    ASSERT_TRUE(oneByOne->CloseDocument());
    ASSERT_TRUE(m_document->OpenDocument(roundsPath, OpenToWork));
    ASSERT_TRUE(oneByOne->OpenDocument(singlePath, OpenToWork));
    EXPECT_EQ(SubjectsAsTexts(m_document), rounds);
    EXPECT_EQ(SubjectsAsTexts(oneByOne), single);
    EXPECT_EQ(FamiliesAsTexts(m_document), roundsFamilies);
    EXPECT_EQ(FamiliesAsTexts(oneByOne), roundsFamilies);
    // Row counts of the job's tables beside the subjects (blank extras are not written either way).
    for (const char* table : {"SubjectDetails", "SubjectExtras", "SubjectLabels", "SubjectFolders", "FamilyMembers"}) {
        auto count = [this, table](const DocumentPtr& document) {
            const qint32 job = dynamic_cast<CTheDocumentSQL*>(document->Impl())->GetOpenJobID();
            auto rows = m_db->Query(QByteArray("SELECT COUNT(*) FROM ") + table +
                                    " t JOIN Subjects s ON s.SubjectID=t.SubjectID WHERE s.JobID=" + QByteArray::number(job));
            sql::Value v;
            if (rows->Next())
                rows->GetValue(0, &v);
            return v.ToInt64();
        };
        EXPECT_EQ(count(m_document), count(oneByOne)) << table;
        if (std::strcmp(table, "SubjectDetails") != 0) {
            EXPECT_GT(count(m_document), 0) << table;
        }
    }
    oneByOne->CloseDocument();
}

// The member subjects of a family.
CObjectIDList MemberList(const CFamilyMembers& members, const CObjectID& family)
{
    CObjectIDList list;
    auto found = members.Families().find(family);
    if (found != members.Families().end())
        for (const auto& member : found->second)
            list.append(member.first);
    return list;
}

// Rows of the million-row benchmark's shape (details, a class, a family of two; nothing that has
// the import read a new subject again): rounds of the default size and of a few rows leave the
// rows the one-by-one writes leave, and the job answers every question about the new subjects,
// their folders and families as the one-by-one job and the job opened again answer it, also for
// a folder and a family whose lists were read before the import.
TEST_F(DatabaseImport, MillionRowShapedRoundsAnswerAsOneByOneAndAsReadAgain)
{
    QString text = QStringLiteral("ID,First,Last,Class,Family,Phone,Teacher,Extra\n");
    for (int r = 0; r < 2600; ++r)
        text += QStringLiteral("%1,First%1,Last%2,C%3,Fam%4,555-%5,T%6,x%7\n")
                    .arg(r)
                    .arg(r % 977)
                    .arg(r % 40)
                    .arg(r / 2)
                    .arg(r % 10000)
                    .arg(r % 60)
                    .arg(r % 13);
    // Per subject (by its ID): details, home folder, folders and families; per folder its subjects'
    // IDs, per family its members' IDs.
    auto answers = [](const DocumentPtr& document) {
        const CDetailsFields fields = document->GetItemDetailFields();
        const CObjectID idField = fields.GetByName(QStringLiteral("ID")).id;
        auto idOf = [&](const CObjectID& subject) {
            return VariantToQVariant(document->GetSubjectDetail(subject, idField)).toString();
        };
        auto ids = [&](const CObjectIDList& subjects) {
            QStringList list;
            for (const CObjectID& subject : subjects)
                list.append(idOf(subject));
            list.sort();
            return list.join(QLatin1Char(','));
        };
        QStringList texts;
        for (const CObjectID& subject : document->GetSubjects()) {
            QStringList parts{idOf(subject)};
            AppendDetails(parts, fields, [&](const CObjectID& field) { return document->GetSubjectDetail(subject, field); });
            const CObjectID home = document->GetSubjectHomeFolder(subject);
            parts.append(QStringLiteral("home=") + (home.IsEmpty() ? QString() : document->GetFolderName(home)));
            QStringList names;
            for (const CObjectID& folder : document->GetSubjectAllFolders(subject))
                names.append(document->GetFolderName(folder));
            for (const CObjectID& family : document->GetSubjectFamilies(subject))
                names.append(QStringLiteral("family ") + document->GetFamilyName(family));
            names.sort();
            parts.append(names.join(QLatin1Char('|')));
            parts.append(QStringLiteral("in class=") + (document->IsSubjectInFolder(subject, home) ? "yes" : "no"));
            texts.append(parts.join(QLatin1Char(';')));
        }
        for (const CObjectID& folder : document->GetFolders())
            texts.append(QStringLiteral("folder ") + document->GetFolderName(folder) + QLatin1Char('=') +
                         ids(document->GetSubjectsInFolder(folder)));
        for (const CObjectID& family : document->GetFamilies())
            texts.append(QStringLiteral("family ") + document->GetFamilyName(family) + QLatin1Char('=') +
                         ids(MemberList(document->GetFamilyMembers(family), family)) + QLatin1Char(';') +
                         (document->GetFamilyKey(family).isEmpty() ? "no key" : "key"));
        texts.sort();
        return texts;
    };
    auto importInto = [&text](const DocumentPtr& document, bool rounds) {
        auto* database = MergingInRounds(document, rounds);
        if (!database)
            return;
        DatabaseManager manager(document);
        const db_id_t id = manager.subjectFields()->addField(QStringLiteral("ID"), DFT_TEXT, DSR_UNIQUE);
        // A folder and a family the file names, with a subject each, their lists read first.
        const CObjectID folder = document->CreateFolder(CObjectID(), QStringLiteral("C7"), CDetailsValues(), QString());
        const CObjectID family = document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Fam9"), CDetailsValues(), QString());
        CDetailsValues values;
        values.SetValue(id, Variant(QStringLiteral("old")));
        const CObjectID old = document->CreateSubject(folder, QString(), values, QString());
        document->AddFamilyMember(family, old, QString());
        EXPECT_EQ(document->GetSubjectsInFolder(folder).size(), 1);
        EXPECT_EQ(MemberList(document->GetFamilyMembers(family), family).size(), 1);
        EXPECT_EQ(document->GetSubjectFamilies(old).size(), 1);
        LazySettings settings;
        ImportFile import(&settings, &manager);
        auto model = importtest::ModelOf(text);
        importtest::ToField(*model, 0, M::AsSubjectData, id);
        importtest::AddField(*model, 1, M::AsSubjectData, QStringLiteral("First"), DFT_TEXT);
        importtest::AddField(*model, 2, M::AsSubjectData, QStringLiteral("Last"), DFT_TEXT);
        importtest::ToName(*model, 3, M::AsFolderData);
        importtest::ToName(*model, 4, M::AsFamilyData);
        for (int c = 5; c < 8; ++c)
            importtest::AddField(*model, c, M::AsSubjectData, model->headerData(c, Qt::Horizontal).toString(), DFT_TEXT);
        model->setUniqueColumn(EntitySubject, 0);
        import.import(QString(), model, ExistingReplaceAll);
    };
    DocumentPtr oneByOne = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(oneByOne->NewDocument(QStringLiteral("SQL:ImportShapeOneByOne"), 0, {}, false));
    importInto(oneByOne, false);
    ASSERT_FALSE(HasFailure());
    const QStringList single = answers(oneByOne);
    ASSERT_EQ(oneByOne->GetSubjects().size(), 2601);
    ASSERT_EQ(oneByOne->GetFamilies().size(), 1300);
    // C7 is the class of IDs 7, 47, 87, ... and of the subject made before.
    EXPECT_TRUE(std::any_of(single.begin(), single.end(), [](const QString& t) {
        return t.startsWith("folder C7=") && t.contains(",2567,") && t.endsWith(",old");
    }));
    EXPECT_TRUE(std::any_of(single.begin(), single.end(), [](const QString& t) { return t.startsWith("family Fam9=18,19,old;key"); }));

    for (const int size : {0, 300}) {
        const ImportRounds rounds(size);
        DocumentPtr inRounds = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(inRounds->NewDocument(QStringLiteral("SQL:ImportShapeRounds%1").arg(size), 0, {}, false));
        importInto(inRounds, true);
        ASSERT_FALSE(HasFailure());
        const QStringList texts = answers(inRounds);
        ASSERT_EQ(texts.size(), single.size()) << "rounds of " << size;
        for (int i = 0; i < texts.size(); ++i) {
            ASSERT_EQ(texts[i].toStdString(), single[i].toStdString()) << "rounds of " << size << ", answer " << i;
        }
        const QString path = inRounds->GetPathName();
        ASSERT_TRUE(inRounds->CloseDocument());
        ASSERT_TRUE(inRounds->OpenDocument(path, OpenToWork));
        EXPECT_EQ(answers(inRounds), texts) << "rounds of " << size << ", read again";
        inRounds->CloseDocument();
    }
    oneByOne->CloseDocument();
}

// The new families' records are given back once the import has finished their rows (a round at a
// time), and every answer about them comes from their rows as the one-by-one job's held records
// give it: names, details, labels, homes and members, after the import, after a rename, and in a
// second import whose new name index reads every family's name again (finding the file's families
// by name, whatever their case, and merging their details).
TEST_F(DatabaseImport, ImportedFamiliesAreNotHeldAndAnswerFromTheirRowsAsHeldOnesDo)
{
    const ImportRounds rounds300(300);
    QString first = QStringLiteral("ID,Class,Family,FamNo,FamLabel\n");
    for (int r = 0; r < 1500; ++r)
        first += QStringLiteral("S%1,C%2,Fam%3,%4,%5\n")
                     .arg(r)
                     .arg(r % 7)
                     .arg(r / 2)
                     .arg(r % 5 == 0 ? QStringLiteral("no%1").arg(r) : QString())
                     .arg(r % 6 == 1 ? QStringLiteral("FL%1").arg(r % 4) : QString());
    // Families of the first file by other spellings, a renamed one by its new name, and new ones.
    QString second = QStringLiteral("ID,Class,Family,FamNo,FamLabel\n");
    for (int r = 0; r < 400; ++r)
        second += QStringLiteral("T%1,C%2,%3,%4,\n")
                      .arg(r)
                      .arg(r % 3)
                      .arg(r == 0 ? QStringLiteral("rEnAmEd") : r % 2 ? QStringLiteral("FAM%1").arg(r) : QStringLiteral("New%1").arg(r))
                      .arg(QStringLiteral("second%1").arg(r));
    auto importInto = [](const DocumentPtr& document, const QString& text, bool rounds) {
        auto* database = MergingInRounds(document, rounds);
        if (!database)
            return;
        DatabaseManager manager(document);
        db_id_t id = manager.subjectFields()->fieldIdByName(QStringLiteral("ID"));
        if (id.IsEmpty())
            id = manager.subjectFields()->addField(QStringLiteral("ID"), DFT_TEXT, DSR_UNIQUE);
        LazySettings settings;
        ImportFile import(&settings, &manager);
        auto model = importtest::ModelOf(text);
        importtest::ToField(*model, 0, M::AsSubjectData, id);
        importtest::ToName(*model, 1, M::AsFolderData);
        importtest::ToName(*model, 2, M::AsFamilyData);
        const db_id_t number = manager.familyFields()->fieldIdByName(QStringLiteral("Family no"));
        if (number.IsEmpty())
            importtest::AddField(*model, 3, M::AsFamilyData, QStringLiteral("Family no"), DFT_TEXT);
        else
            importtest::ToField(*model, 3, M::AsFamilyData, number);
        importtest::ToRole(*model, 4, &M::Process::setFamilyLabel);
        model->setUniqueColumn(EntitySubject, 0);
        import.import(QString(), model, ExistingReplaceAll);
    };
    DocumentPtr oneByOne = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(oneByOne->NewDocument(QStringLiteral("SQL:ImportFamiliesOneByOne"), 0, {}, false));
    auto* database = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
    ASSERT_TRUE(database);
    for (const DocumentPtr& document : {m_document, oneByOne})
        importInto(document, first, document == m_document);
    ASSERT_FALSE(HasFailure());
    const CObjectIDList families = m_document->GetFamilies();
    ASSERT_EQ(families.size(), 750);
    for (const CObjectID& family : families) {
        EXPECT_FALSE(database->HoldsFamilyRecord(family)) << family.Text().toStdString();
    }
    const QStringList texts = FamiliesAsTexts(m_document);
    EXPECT_EQ(texts, FamiliesAsTexts(oneByOne));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
        return t.startsWith(QLatin1String("Fam0;Family no=no0;labels=FL1;home=C0;")) && t.endsWith(QLatin1String("members=S0|S1"));
    })) << texts.first().toStdString();
    EXPECT_EQ(SubjectsAsTexts(m_document), SubjectsAsTexts(oneByOne));

    // A rename makes the job's name indexes read every name again; the second import makes its own.
    for (const DocumentPtr& document : {m_document, oneByOne}) {
        for (const CObjectID& family : document->GetFamilies())
            if (document->GetFamilyName(family) == QLatin1String("Fam0"))
                document->SetFamilyName(family, QStringLiteral("Renamed"));
        importInto(document, second, document == m_document);
    }
    ASSERT_FALSE(HasFailure());
    const QStringList after = FamiliesAsTexts(m_document);
    EXPECT_EQ(after, FamiliesAsTexts(oneByOne));
    EXPECT_EQ(m_document->GetFamilies().size(), 750 + 199) << "the first file's families found again by name";
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const QString& t) {
        return t.startsWith(QLatin1String("Renamed;Family no=second0;labels=;home=C0;")) && t.endsWith(QLatin1String("members=S0|S1|T0"));
    }));
    EXPECT_TRUE(std::any_of(after.begin(), after.end(), [](const QString& t) {
        return t.startsWith(QLatin1String("Fam7;Family no=second7;")) && t.endsWith(QLatin1String("members=S14|S15|T7"));
    }));
    EXPECT_EQ(SubjectsAsTexts(m_document), SubjectsAsTexts(oneByOne));
    const QString path = m_document->GetPathName();
    ASSERT_TRUE(m_document->CloseDocument());
    ASSERT_TRUE(m_document->OpenDocument(path, OpenToWork));
    EXPECT_EQ(FamiliesAsTexts(m_document), after);
    oneByOne->CloseDocument();
}

// An imported family whose record was given back answers every other path from its rows as a held
// record does: a rename, a delete, a family set, labels, a merge that fails and is undone; and a
// change another workstation wrote to its row is what it answers next (a held record would not).
// Each family is reached by its place in the job's order, so that nothing reads it before.
TEST_F(DatabaseImport, ForgottenImportedFamiliesAnswerEveryOtherPathAsHeldOnesDo)
{
    const ImportRounds rounds(300);
    QString text = QStringLiteral("ID,Class,Family\n");
    for (int r = 0; r < 900; ++r)
        text += QStringLiteral("S%1,C%2,Fam%3\n").arg(r).arg(r % 4).arg(r / 2);
    const auto importInto = [&](const DocumentPtr& document, bool inRounds) {
        if (!MergingInRounds(document, inRounds))
            return;
        DatabaseManager manager(document);
        LazySettings settings;
        ImportFile import(&settings, &manager);
        import.import(QString(), IdFolderFamilyModel(manager, text), ExistingReplaceAll);
    };
    DocumentPtr held = MakeDocument(BackEndDatabase);
    ASSERT_TRUE(held->NewDocument(QStringLiteral("SQL:ImportForgottenHeld"), 0, {}, false));
    importInto(m_document, true);
    importInto(held, false);
    ASSERT_FALSE(HasFailure());
    auto* database = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
    ASSERT_TRUE(database);
    const CObjectIDList forgotten = m_document->GetFamilies();
    ASSERT_EQ(forgotten.size(), 450);
    ASSERT_EQ(held->GetFamilies().size(), 450);
    for (int i = 1; i <= 7; ++i) {
        ASSERT_FALSE(database->HoldsFamilyRecord(forgotten[i])) << i;
    }
    const auto paths = [](const DocumentPtr& document) {
        const CObjectIDList families = document->GetFamilies();
        QStringList answers;
        document->SetFamilyName(families[1], QStringLiteral("Renamed"));
        answers << document->GetFamilyName(families[1]);
        const QString deleted = QString::number(families.size());
        document->DeleteFamily(families[2]);
        answers << deleted + QLatin1Char('>') + QString::number(document->GetFamilies().size())
                << QString::number(document->FamilyExists(families[2]));
        const CObjectID set = document->CreateFamilySet(QStringLiteral("Set"), QString());
        document->SetFamilySet(families[3], set);
        answers << QString::number(document->GetFamilySetOfFamily(families[3]) == set);
        for (const CObjectID& family : document->GetFamiliesInSet(set))
            answers << QStringLiteral("in set: ") + document->GetFamilyName(family);
        document->SetFamilyLabels(families[4], QStringLiteral("Label"));
        answers << document->GetFamilyLabel(families[4]) << document->GetFamilyLabels(families[4]);
        for (const CObjectID& family : document->FindFamiliesByLabel(QStringLiteral("Label")))
            answers << QStringLiteral("labelled: ") + document->GetFamilyName(family);
        {
            MergeTransaction merge(*document);
            document->SetFamilyName(families[5], QStringLiteral("Undone"));
            document->SetFamilyLabels(families[5], QStringLiteral("Undone"));
        }
        answers << document->GetFamilyName(families[5]) << document->GetFamilyLabel(families[5]);
        return answers;
    };
    const QStringList answers = paths(m_document);
    // Another workstation renames a family whose record was given back: its row answers. (The
    // family the job's order puts seventh now, untouched so far.)
    const CObjectID family = m_document->GetFamilies()[6];
    ASSERT_FALSE(database->HoldsFamilyRecord(family));
    m_db->Query("UPDATE Families SET Name='Elsewhere' WHERE FamilyID=" + family.Text().toLatin1());
    EXPECT_EQ(m_document->GetFamilyName(family), QStringLiteral("Elsewhere"));
    m_document->SetFamilyName(family, QStringLiteral("Fam7"));
    EXPECT_EQ(answers, paths(held));
    EXPECT_EQ(answers.join(QLatin1Char(',')).toStdString(),
              "Renamed,450>449,0,1,in set: Fam3,Label,Label,labelled: Fam4,Fam5,");
    EXPECT_EQ(FamiliesAsTexts(m_document), FamiliesAsTexts(held));
    held->CloseDocument();
}

// A load of new subjects' extras rows locks their fields once and leaves the server's per-row key
// checks off for it: a field whose row is gone leaves the checks on, so the server refuses the
// rows as before; either way the session checks keys again afterwards.
TEST_F(DatabaseImport, ExtrasLoadsCheckTheirFieldsAndLeaveKeyChecksOn)
{
    auto* database = dynamic_cast<CTheDocumentSQL*>(m_document->Impl());
    ASSERT_TRUE(database);
    DatabaseManager manager(m_document);
    const db_id_t kept = manager.subjectFields()->addField(QStringLiteral("Kept"), DFT_TEXT, DSR_NONE);
    const db_id_t gone = manager.subjectFields()->addField(QStringLiteral("Gone"), DFT_TEXT, DSR_NONE);
    auto checks = [&] {
        return database->Server().Query("SELECT @@SESSION.foreign_key_checks")->GetSingleValue().ToInt64();
    };
    auto extrasOf = [&](const db_id_t& field) {
        return m_db->Query("SELECT COUNT(*) FROM SubjectExtras WHERE FieldID=" + field.Text().toLatin1())
            ->GetSingleValue()
            .ToInt64();
    };
    // Enough rows for one load.
    auto write = [&](const db_id_t& field) {
        std::vector<CTheDocumentSQL::WrittenSubject> subjects(300);
        for (size_t i = 0; i < subjects.size(); ++i)
            subjects[i].record.details.SetValue(field, Variant(QStringLiteral("v%1").arg(i)));
        return database->WriteSubjects(subjects).size();
    };
    EXPECT_EQ(write(kept), 300u);
    EXPECT_EQ(extrasOf(kept), 300);
    EXPECT_EQ(checks(), 1);
    m_db->Query("DELETE FROM Fields WHERE FieldID=" + gone.Text().toLatin1());
    EXPECT_ANY_THROW(write(gone));
    EXPECT_EQ(checks(), 1);
    EXPECT_EQ(extrasOf(gone), 0);
}

// Keys are random and unique over the whole server: a key drawn for a new subject, family or folder
// that another job's row holds already is drawn again, in rounds and one by one, and the import
// goes on in its transaction. The generator is made to hand out that key first (twice, so that
// two rows of a round and a second draw one by one meet it too).
TEST_F(DatabaseImport, ADrawnKeyThatAnotherRowHoldsIsDrawnAgainAndTheImportGoesOn)
{
    const QString taken = QStringLiteral("TAKEN234");
    const CObjectID folder = m_document->CreateFolder(CObjectID(), QStringLiteral("Held"), CDetailsValues(), taken);
    const CObjectID family = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Held"), CDetailsValues(), taken);
    const CObjectID subject = m_document->CreateSubject(CObjectID(), QString(), CDetailsValues(), taken);
    ASSERT_EQ(m_document->GetFolderKey(folder), taken);
    ASSERT_EQ(m_document->GetFamilyKey(family), taken);
    ASSERT_EQ(m_document->GetSubjectKey(subject), taken);

    struct Case {
        const char* what; // the kind whose key is drawn first
        bool folders;
        bool families;
    };
    const Case cases[] = {{"subjects", false, false}, {"families", false, true}, {"folders", true, false}};
    constexpr int kRows = 1200; // past two rounds
    int job = 0;
    for (const Case& c : cases) {
        for (bool rounds : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (rounds ? " in rounds" : " one by one"));
            QString text = QStringLiteral("ID,Class,Family\n");
            for (int i = 0; i < kRows; ++i)
                text += QStringLiteral("S%1,%2,%3\n")
                            .arg(i)
                            .arg(c.folders ? QStringLiteral("C%1").arg(i % 3) : QString())
                            .arg(c.families ? QStringLiteral("F%1").arg(i / 2) : QString());
            DocumentPtr document = MakeDocument(BackEndDatabase);
            ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:ImportKeys%1").arg(++job), 0, {}, false));
            dynamic_cast<CTheDocumentSQL*>(document->Impl())->SetMergeInRounds(rounds);
            DatabaseManager manager(document);
            LazySettings settings;
            ImportFile import(&settings, &manager);
            auto model = IdFolderFamilyModel(manager, text);
            SetNextRandomKeysForTests({taken, taken});
            try {
                import.import(QString(), model, 1);
            } catch (const std::exception& error) {
                ADD_FAILURE() << error.what();
            }
            SetNextRandomKeysForTests({});

            auto distinct = [&taken](const QStringList& keys, int count) {
                EXPECT_EQ(keys.size(), count);
                EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << "keys repeat";
                EXPECT_FALSE(keys.contains(taken));
                EXPECT_FALSE(keys.contains(QString()));
            };
            QStringList keys;
            for (const CObjectID& s : document->GetSubjects())
                keys.append(document->GetSubjectKey(s));
            distinct(keys, kRows);
            keys.clear();
            for (const CObjectID& f : document->GetFamilies())
                keys.append(document->GetFamilyKey(f));
            distinct(keys, c.families ? kRows / 2 : 0);
            keys.clear();
            for (const CObjectID& f : document->GetFolders())
                keys.append(document->GetFolderKey(f));
            distinct(keys, c.folders ? 3 : 0);
            document->CloseDocument();
        }
    }
}

namespace {

struct ImportLoss {
    const char* at; // the statement whose session is lost
    sqltest::LossyProxy::Loss loss;
};

// Where an import's transaction may lose its session: its begin, its mark and its COMMIT, each
// before the statement reaches the server and after the server has answered it.
const ImportLoss kImportLosses[] = {
    {"START TRANSACTION", sqltest::LossyProxy::Loss::BeforeForwarding},
    {"START TRANSACTION", sqltest::LossyProxy::Loss::AfterAnswer},
    {"INSERT INTO TransactionMarks", sqltest::LossyProxy::Loss::BeforeForwarding},
    {"INSERT INTO TransactionMarks", sqltest::LossyProxy::Loss::AfterAnswer},
    {"COMMIT", sqltest::LossyProxy::Loss::BeforeForwarding},
    {"COMMIT", sqltest::LossyProxy::Loss::AfterAnswer},
};

} // namespace

// The program-wide session on a list whose first server is a proxy, the server itself next; the
// session goes back to the server alone when the case ends.
class DatabaseImportLosses : public DatabaseImport {
protected:
    void ThroughProxy()
    {
        m_proxy = std::make_unique<sqltest::LossyProxy>(m_settings.host, m_settings.port);
        m_shared = dynamic_cast<sql::MySql*>(sql::GetDatabaseServer().get());
        ASSERT_TRUE(m_shared);
        m_shared->SetServers({{QStringLiteral("127.0.0.1"), m_proxy->Port()}, {m_settings.host, m_settings.port}});
        ASSERT_TRUE(m_shared->Connect(QStringLiteral("127.0.0.1"), m_proxy->Port(), m_settings.user, m_settings.password,
                                      m_database));
    }
    void TearDown() override
    {
        if (m_shared) {
            m_shared->SetServers({});
            EXPECT_TRUE(m_shared->Connect(m_settings.host, m_settings.port, m_settings.user, m_settings.password, m_database));
        }
        DatabaseImport::TearDown();
    }
    QByteArray JobId() const
    {
        return QByteArray::number(dynamic_cast<CTheDocumentSQL*>(m_document->Impl())->GetOpenJobID());
    }

    std::unique_ptr<sqltest::LossyProxy> m_proxy;
    sql::MySql* m_shared = nullptr;
};

// The program-wide session on a list whose first server is a proxy that loses the session at a
// chosen statement: the file's rows go in again whole, or are found in by the import's mark, and
// are in the job once either way.
TEST_F(DatabaseImportLosses, AnImportLostAnywhereInItsTransactionPutsItsRowsInOnce)
{
    using Loss = sqltest::LossyProxy::Loss;
    DatabaseManager manager(m_document);
    const db_id_t id = manager.subjectFields()->addField(QStringLiteral("ID"), DFT_TEXT, DSR_UNIQUE);
    const db_id_t last = manager.subjectFields()->addField(QStringLiteral("Last"), DFT_TEXT, DSR_LAST_NAME);
    ASSERT_NO_FATAL_FAILURE(ThroughProxy());
    const QByteArray job = JobId();
    int n = 0;
    for (const ImportLoss& c : kImportLosses) {
        SCOPED_TRACE(std::string(c.at) + (c.loss == Loss::AfterAnswer ? " after its answer" : " before it"));
        ++n;
        LazySettings settings;
        ImportFile import(&settings, &manager);
        // Numbers under the first line's names: the first line is read as the names.
        auto model = importtest::ModelOf(
            QStringLiteral("ID,Last,Class\n%1,Lee,5A%3\n%2,Lee,5A%3\n").arg(10 * n + 1).arg(10 * n + 2).arg(n));
        importtest::ToField(*model, 0, M::AsSubjectData, id);
        importtest::ToField(*model, 1, M::AsSubjectData, last);
        importtest::ToName(*model, 2, M::AsFolderData);
        model->setUniqueColumn(EntitySubject, 0);
        m_proxy->LoseAt(c.at, c.loss);
        EXPECT_NO_THROW(import.import(QString(), model, 1));
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Subjects WHERE JobID=" + job)->GetSingleValue().ToInt(), 2 * n);
        EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Folders WHERE JobID=" + job)->GetSingleValue().ToInt(), n);
        EXPECT_EQ(m_document->GetSubjects().size(), 2 * n);
        EXPECT_EQ(m_document->GetFolders().size(), n);
    }
}

// The details import the same way: its rows go in again whole or are found in by its mark, once.
TEST_F(DatabaseImportLosses, ADetailsImportLostAnywhereInItsTransactionPutsItsRowsInOnce)
{
    using Loss = sqltest::LossyProxy::Loss;
    {
        DatabaseManager manager(m_document);
        manager.subjectFields()->addField(QStringLiteral("ID"), DFT_TEXT, DSR_UNIQUE);
        manager.subjectFields()->addField(QStringLiteral("Last"), DFT_TEXT, DSR_LAST_NAME);
    }
    SubjectImportOptions& options = TheSubjectImportOptions();
    options = SubjectImportOptions();
    options.SkipFirstLine = true;
    options.FieldItem = ImportColumn{0, 0, 1};
    options.ItemUniqueField = QStringLiteral("ID");
    SetImportColumnForField(QStringLiteral("ID"), ImportColumn{0, 0, 1});
    SetImportColumnForField(QStringLiteral("Last"), ImportColumn{0, 0, 2});
    options.ImportOrder = 0;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_NO_FATAL_FAILURE(ThroughProxy());
    const QByteArray job = JobId();
    int n = 0;
    for (const ImportLoss& c : kImportLosses) {
        SCOPED_TRACE(std::string(c.at) + (c.loss == Loss::AfterAnswer ? " after its answer" : " before it"));
        ++n;
        const QString path = dir.filePath(QStringLiteral("pupils%1.txt").arg(n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ID,Last\r\nD" + QByteArray::number(n) + ",Lee\r\n");
        file.close();
        m_proxy->LoseAt(c.at, c.loss);
        DetailsImport::RunResult result;
        EXPECT_NO_THROW(result = DetailsImport::ImportDetailsTextFile(*m_document, options, path, CObjectID()));
        EXPECT_TRUE(result.opened);
        EXPECT_TRUE(m_proxy->Lost());
        EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Subjects WHERE JobID=" + job)->GetSingleValue().ToInt(), n);
        EXPECT_EQ(m_document->GetSubjects().size(), n);
    }
    options = SubjectImportOptions();
}

// An import whose session is lost before its COMMIT goes in again whole, on the same job objects:
// the families' answers kept by text in the first try named families its rollback took away (a
// later row's other spelling of a name found the family the try had made), and the second try
// put subjects into them. Lost anywhere, the import answers as one that was not lost.
TEST_F(DatabaseImportLosses, AFamilyNamedInALostTryIsNotFoundWhenTheRowsGoInAgain)
{
    using Loss = sqltest::LossyProxy::Loss;
    ASSERT_NO_FATAL_FAILURE(ThroughProxy());
    // Rows of one a round: the first row's family is made before the second row asks.
    ImportRounds rounds(1);
    const QString text = QStringLiteral("ID,Class,Family\n1,5A,Lee\n2,5A,LEE\n3,5A,lee\n");
    int job = 0;
    const auto importInto = [&](bool inRounds, const ImportLoss* loss, QStringList& families, QStringList& subjects) {
        DocumentPtr document = MakeDocument(BackEndDatabase);
        ASSERT_TRUE(document->NewDocument(QStringLiteral("SQL:ImportLostFamilies%1").arg(++job), 0, {}, false));
        CTheDocumentSQL* database = MergingInRounds(document, inRounds);
        ASSERT_TRUE(database);
        DatabaseManager manager(document);
        LazySettings settings;
        ImportFile import(&settings, &manager);
        auto model = IdFolderFamilyModel(manager, text);
        if (loss)
            m_proxy->LoseAt(loss->at, loss->loss);
        try {
            import.import(QString(), model, 1);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
        if (loss) {
            EXPECT_TRUE(m_proxy->Lost());
        }
        const QByteArray id = QByteArray::number(database->GetOpenJobID());
        families = FamiliesAsTexts(document);
        subjects = SubjectsAsTexts(document);
        EXPECT_EQ(m_db->Query("SELECT COUNT(*) FROM Families WHERE JobID=" + id)->GetSingleValue().ToInt(), families.size());
        document->CloseDocument();
    };
    for (bool inRounds : {true, false}) {
        SCOPED_TRACE(inRounds ? "in rounds" : "one by one");
        QStringList families, subjects;
        importInto(inRounds, nullptr, families, subjects);
        ASSERT_EQ(families.size(), 1) << families.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(families.first().endsWith(QStringLiteral("members=1|2|3"))) << families.first().toStdString();
        for (const ImportLoss& c : kImportLosses) {
            SCOPED_TRACE(std::string(c.at) + (c.loss == Loss::AfterAnswer ? " after its answer" : " before it"));
            QStringList lostFamilies, lostSubjects;
            importInto(inRounds, &c, lostFamilies, lostSubjects);
            EXPECT_EQ(lostFamilies.join(QLatin1Char('\n')).toStdString(), families.join(QLatin1Char('\n')).toStdString());
            EXPECT_EQ(lostSubjects.join(QLatin1Char('\n')).toStdString(), subjects.join(QLatin1Char('\n')).toStdString());
        }
    }
}
