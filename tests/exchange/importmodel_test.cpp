// The import's pure parts: the model's processes, the merge rules, dates, the layout key and the
// saved mappings in a temporary profile.
#include "core/json.h"
#include "exchange/importcontext.h"
#include "exchange/importfilemodel.h"
#include "exchange/layoutkey.h"
#include "exchange/modelconfigurations.h"
#include "sql/datepatterns.h"
#include "tests/exchange/importtestutil.h"
#include "tests/support/testenv.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QSignalSpy>
#include <gtest/gtest.h>

using M = ImportFileModel;
using namespace importtest;

namespace {

// Builds a detail map from pairs of field id text and value, so the merge cases can be written
// inline. QMap::insert replaces, so a repeated id keeps the later value.
QMap<db_id_t, QVariant> Details(std::initializer_list<std::pair<const char*, QVariant>> values)
{
    QMap<db_id_t, QVariant> map;
    for (const auto& v : values)
        map.insert(CObjectID(v.first), v.second);
    return map;
}

} // namespace

// A Process remembers a separate target for each role. Switching roles swaps the current target
// for the one stored under the new role, and switching to ignore clears them. The column's own
// title is independent of this and survives both.
TEST(ImportModel, ProcessKeepsOneMappingPerRoleUntilIgnored)
{
    M::Process p(QStringLiteral("Surname"));
    EXPECT_EQ(p.as(), M::AsIgnore);
    EXPECT_EQ(p.fieldName(), QStringLiteral("Surname"));
    p.setAs(M::AsSubjectData);
    p.setToField(QStringLiteral("f1"));
    p.setAs(M::AsFamilyData);
    EXPECT_EQ(p.mapKind(), M::MapNone) << "a new role starts from the default mapping";
    p.setMapName();
    // Going back to the subject role brings back the mapping to f1, although the family role was
    // switched to a name mapping in between.
    p.setAs(M::AsSubjectData);
    EXPECT_EQ(p.mapKind(), M::MapToField);
    EXPECT_EQ(p.fieldId(), QStringLiteral("f1"));
    p.setAs(M::AsIgnore);
    p.setAs(M::AsSubjectData);
    EXPECT_EQ(p.mapKind(), M::MapNone) << "ignore forgets every role's target";
    EXPECT_EQ(p.fieldName(), QStringLiteral("Surname"));
}

// The setters compare with the stored value and signal a real change, so listeners are not run for
// a repeated assignment. Each spy counts the signals from the point where it is created.
TEST(ImportModel, SetProcessEmitsOnlyOnADifference)
{
    M model;
    QSignalSpy changed(&model, &M::processChanged);
    M::Process a{QString()};
    a.setAs(M::AsFamilyData);
    a.setMapName();
    // Setting a field and then going back to a name mapping leaves "x" behind in a. The comparison
    // with b further down must not see that leftover.
    a.setToField(QStringLiteral("x"));
    a.setMapName();
    model.setProcess(2, a);
    EXPECT_EQ(changed.count(), 1);
    M::Process b{QStringLiteral("other")};
    b.setAs(M::AsFamilyData);
    b.setMapName();
    model.setProcess(2, b);
    EXPECT_EQ(changed.count(), 1) << "two name mappings are equal whatever their fields";
    // The role stays the same here, but the mapping kind goes from name to new field, and that is
    // enough to count as a difference.
    b.setAddField(QStringLiteral("N"), 1);
    model.setProcess(2, b);
    EXPECT_EQ(changed.count(), 2);
    // Column 7 was never set, so process() hands back the fallback passed by the caller.
    EXPECT_EQ(model.process(7, M::Process(QStringLiteral("fb"))).fieldName(), QStringLiteral("fb"));

    QSignalSpy unique(&model, &M::uniqueColumnChanged);
    // Of these three calls, the first goes from -1 (no column) to 2 and the second from 2 to -1,
    // and both signal. The third repeats -1 and stays silent.
    model.setUniqueColumn(3, 2);
    model.setUniqueColumn(3, -1);
    model.setUniqueColumn(3, -1);
    ASSERT_EQ(unique.count(), 2);
    // The arguments are the entity type, the new column and the previous column, so a listener can
    // update both columns without keeping the old value itself.
    EXPECT_EQ(unique[1], (QList<QVariant>{3, -1, 2}));
    EXPECT_EQ(model.uniqueColumn(4), -1);

    QSignalSpy order(&model, &M::dateOrderChanged);
    model.setDateOrder(M::DateOrderDMY);
    model.setDateOrder(M::DateOrderDMY);
    EXPECT_EQ(order.count(), 1);

    // Switching to the always rule changes the condition but leaves column 3 stored. Clearing then
    // disables the rule, with the condition reading as always.
    model.setFamilyRowIsBlank(3);
    model.setFamilyRowAlways();
    EXPECT_EQ(model.familyRowColumn(), 3);
    model.clearFamilyRow();
    EXPECT_FALSE(model.familyRowEnabled());
    EXPECT_EQ(model.familyRowCondition(), M::ConditionAlways);
}

// Runs one set of inputs through each merge policy: 0 keeps what exists, 1 takes the incoming
// values, 2 fills in what is blank, and 3 updates with the incoming values while keeping what they
// don't cover.
TEST(ImportMerge, PolicyTable)
{
    // The three fields cover the three situations: f1 exists but is blank, f2 has a value on both
    // sides, and f3 is present in the incoming data alone. Policy 2 therefore takes f1 and f3 but
    // leaves f2 at 5.
    const auto existing = Details({{"f1", QString()}, {"f2", 5}});
    const auto incoming = Details({{"f1", QStringLiteral("x")}, {"f2", 7}, {"f3", QStringLiteral("y")}});
    // Each row holds the expected results, while the inputs are fixed in the loop. Kept tags stay
    // in their existing order (b, A). An update gives the sorted union, where b appears once but A
    // and a both stay, because tags are compared with case.
    struct {
        const char* name;
        int policy;
        QMap<db_id_t, QVariant> details;
        QString labels;
        QStringList tags;
    } cases[] = {
        {"keep", 0, existing, QStringLiteral("a"), {QStringLiteral("b"), QStringLiteral("A")}},
        {"replace all", 1, incoming, QStringLiteral("x;y"), {QStringLiteral("a"), QStringLiteral("b")}},
        {"replace blank", 2, Details({{"f1", QStringLiteral("x")}, {"f2", 5}, {"f3", QStringLiteral("y")}}), QStringLiteral("a"),
         {QStringLiteral("b"), QStringLiteral("A")}},
        {"update", 3, Details({{"f1", QStringLiteral("x")}, {"f2", 7}, {"f3", QStringLiteral("y")}}), QStringLiteral("x;y"),
         {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b")}},
        {"above 3 acts as 3", 9, Details({{"f1", QStringLiteral("x")}, {"f2", 7}, {"f3", QStringLiteral("y")}}), QStringLiteral("x;y"),
         {QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("b")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mergeDetails(existing, incoming, c.policy), c.details);
        EXPECT_EQ(mergeLabels(QStringLiteral("a"), {QStringLiteral("x"), QStringLiteral("y")}, c.policy), c.labels);
        EXPECT_EQ(mergeTags({QStringLiteral("b"), QStringLiteral("A")}, {QStringLiteral("a"), QStringLiteral("b")}, c.policy), c.tags);
    }
    // With policy 2 an empty label counts as blank and is filled. With no incoming labels, policy
    // 1 empties the existing label while policy 3 leaves it alone.
    EXPECT_EQ(mergeLabels(QString(), {QStringLiteral("x")}, 2), QStringLiteral("x"));
    EXPECT_EQ(mergeLabels(QStringLiteral("a"), {}, 1), QString());
    EXPECT_EQ(mergeLabels(QStringLiteral("a"), {}, 3), QStringLiteral("a"));
    // Policy 2 treats the tag list as a whole: an empty list takes the incoming tags, sorted,
    // while a list with one tag already in it gains nothing.
    EXPECT_EQ(mergeTags({}, {QStringLiteral("c"), QStringLiteral("a")}, 2), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(mergeTags({QStringLiteral("b")}, {QStringLiteral("c")}, 2), QStringList{QStringLiteral("b")});
    EXPECT_TRUE(isBlankValue(QVariant()));
    EXPECT_TRUE(isBlankValue(QString()));
    // Zero is a real value, so a fill-in-the-blanks merge must not overwrite it.
    EXPECT_FALSE(isBlankValue(0));
}

// dateCandidates() lists the orders a text could be read in, and DateFromText() reads it in one
// given order. An order missing from the candidates gives a null date here.
TEST(ImportDates, CandidatesAndReadings)
{
    // The members are the order (1 year first, 2 day first, 3 month first), the separator, with
    // QChar(0) for none, and a year form that is 2 for the four-digit years below and 1 for the
    // two-digit ones.
    const DateCandidate ymdDash{1, QLatin1Char('-'), 2}, dmySlash{2, QLatin1Char('/'), 2}, mdySlash{3, QLatin1Char('/'), 2};
    // The three dates are the readings in orders 1, 2 and 3. "250620" gives 25-06-20 as 1925-06-20
    // year first and 2020-06-25 day first, but nothing month first, as there is no month 25. So
    // the two-digit year 20 falls in the 2000s, while 25 and 99 fall in the 1900s.
    struct {
        const char* text;
        QList<DateCandidate> candidates;
        QDate ymd, dmy, mdy;
    } cases[] = {
        {"2020-06-25", {ymdDash}, QDate(2020, 6, 25), QDate(), QDate()},
        {"05/06/2020", {dmySlash, mdySlash}, QDate(), QDate(2020, 6, 5), QDate(2020, 5, 6)},
        {"25/06/2020", {dmySlash}, QDate(), QDate(2020, 6, 25), QDate()},
        {"20200625", {{1, QChar(0), 2}}, QDate(2020, 6, 25), QDate(), QDate()},
        {"250620", {{1, QChar(0), 1}, {2, QChar(0), 1}}, QDate(1925, 6, 20), QDate(2020, 6, 25), QDate()},
        {"05/06/99", {{2, QLatin1Char('/'), 1}, {3, QLatin1Char('/'), 1}}, QDate(), QDate(1999, 6, 5), QDate(1999, 5, 6)},
        {"tomorrow", {}, QDate(), QDate(), QDate()},
        {"1+2+2020", {}, QDate(), QDate(), QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(dateCandidates(text), c.candidates);
        EXPECT_EQ(DateFromText(text, 1), c.ymd);
        EXPECT_EQ(DateFromText(text, 2), c.dmy);
        EXPECT_EQ(DateFromText(text, 3), c.mdy);
        EXPECT_EQ(DateFromText(text, 0), QDate()) << "no order, no date";
    }
}

TEST(ImportLayoutKey, ClassesAndKeys)
{
    // The near misses mark the borders between classes: "1.5x" passes as a name with an extension,
    // while "a.b.jpg" with its two dots is plain text. A trailing newline turns "12" into text but
    // leaves "a.jpg" a filename.
    struct {
        const char* text;
        ColumnContent content;
    } cells[] = {
        {"", ContentNone},           {"12", ContentInteger},         {"1,5", ContentDecimal},    {"1.5", ContentDecimal},
        {"1.5x", ContentFilename},   {"C:\\images\\a.jpg", ContentFilename}, {"a.jpg", ContentFilename},
        {"a.b.jpg", ContentText},    {"2020-01-05", ContentDate},    {"Smith", ContentText},
        {"12\n", ContentText},       {"a.jpg\n", ContentFilename},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(classifyCell(QString::fromLatin1(c.text)), c.content);
    }
    // Header-less: the classes of the first half of the rows.
    const auto decimal = ModelOf(QStringLiteral("12,x\n3.5,y\n7,z\n1,a\n2,b\n3,c\n"));
    // The two texts differ in the second row alone, 3.5 against 3. Half of six rows is three, so
    // that row is examined, and a single decimal among integers changes the key.
    const auto integers = ModelOf(QStringLiteral("12,x\n3,y\n7,z\n1,a\n2,b\n3,c\n"));
    EXPECT_NE(computeLayoutKey(*decimal, false), computeLayoutKey(*integers, false));
    // Header keys: the column count (2 bytes, little-endian) and the UTF-8 titles back to back.
    const auto ab = ModelOf(QStringLiteral("ab,c\n1,2\n"));
    // The third title is empty, so the joined titles are "abc" in both models. The column count, 3
    // against 2, is what separates the keys.
    const auto abc = ModelOf(QStringLiteral("ab,c,\n1,2,3\n"));
    const auto same = ModelOf(QStringLiteral("ab,c\n3,4\n5,6\n"));
    const auto other = ModelOf(QStringLiteral("a,bc\n1,2\n"));
    EXPECT_EQ(computeLayoutKey(*ab, true), computeLayoutKey(*same, true)) << "same titles, any contents";
    EXPECT_NE(computeLayoutKey(*ab, true), computeLayoutKey(*abc, true));
    EXPECT_EQ(computeLayoutKey(*ab, true), computeLayoutKey(*other, true)) << "nothing between the titles";
    // Rebuilds the hashed bytes by hand to pin the key format, since a changed key would no longer
    // find mappings saved under the old one. The literals are split because a hex escape would
    // otherwise swallow the "a" of "abc", and the explicit length is needed because of the zero
    // byte: 2 count bytes plus 3 letters make 5.
    const struct {
        const char* csv;
        QByteArray digested;
    } headers[] = {
        {"ab,c\n1,2\n", QByteArray("\x02\x00" "abc", 5)},
        {"Name,Straße\n1,2\n", QByteArray("\x02\x00" "Name", 6) + QStringLiteral("Straße").toUtf8()},
        {"Name,Age,Pic\nAnn,7,a.jpg\nBob,8,b.jpg\n", QByteArray("\x03\x00" "NameAgePic", 12)},
    };
    for (const auto& h : headers) {
        SCOPED_TRACE(h.csv);
        QString expected = QString::fromLatin1(QCryptographicHash::hash(h.digested, QCryptographicHash::Md5).toBase64());
        // Applies the same clean-up as the key: no padding, and "_" for "/", which QSettings would
        // treat as a group separator.
        expected.remove(QLatin1Char('=')).replace(QLatin1Char('/'), QLatin1Char('_'));
        EXPECT_EQ(computeLayoutKey(*ModelOf(QString::fromUtf8(h.csv)), true), expected);
    }
    const QString key = computeLayoutKey(*other, true);
    // An MD5 digest is 16 bytes, which Base64 writes as 24 characters, two of them padding.
    // Without the padding, 22 remain.
    EXPECT_EQ(key.size(), 22);
    EXPECT_FALSE(key.contains(QLatin1Char('=')) || key.contains(QLatin1Char('/')));
    // Half of one row rounds down to zero rows, so integers and text give the same key.
    EXPECT_EQ(computeLayoutKey(*ModelOf(QStringLiteral("1,2\n")), false), computeLayoutKey(*ModelOf(QStringLiteral("x,y\n")), false))
        << "one header-less row examines nothing";
}

TEST(SavedMappings, SeventeenthDropsTheOldestAndRepeatsMoveToTheFront)
{
    const QString path = testenv::NewFolder(QStringLiteral("mappings")) + QStringLiteral("/profile.ini");
    M model;
    {
        // The inner scope destroys these objects before the file is opened again, and QSettings
        // writes pending changes when it is destroyed. The checks after the scope therefore look
        // at what was stored.
        QSettings settings(path, QSettings::IniFormat);
        ModelConfigurations saved(settings);
        // Entries are kept newest first and capped at 16. Storing key0 to key16 makes 17, so key0
        // falls off the end and key1 becomes the last.
        for (int i = 0; i < 17; ++i)
            saved.store(QStringLiteral("key%1").arg(i), {}, model);
        EXPECT_EQ(saved.entries().size(), 16);
        EXPECT_EQ(saved.entries().first().first, QStringLiteral("key16"));
        EXPECT_EQ(saved.entries().last().first, QStringLiteral("key1"));
        // key5 is already in the list, so it moves to the front without adding an entry or pushing
        // another one out.
        saved.store(QStringLiteral("key5"), {}, model);
        EXPECT_EQ(saved.entries().size(), 16);
        EXPECT_EQ(saved.entries().first().first, QStringLiteral("key5"));
    }
    QSettings settings(path, QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Import File/Model Configuration/size")).toInt(), 16);
    ModelConfigurations again(settings);
    EXPECT_EQ(again.entries().first().first, QStringLiteral("key5"));
    EXPECT_FALSE(again.restore(QStringLiteral("key0"), {}, model)) << "the oldest was dropped";
}

// Stores a model with a different kind of mapping in each column, then restores it into a fresh
// model while the job's fields have changed in between.
TEST(SavedMappings, RoundTripThroughTheConfigurationText)
{
    Job job;
    // Holds the manager's own field lists, so a field added to the job later in the test is
    // visible to restore() through this same map.
    const FieldsByType fields{{EntitySubject, job.manager->subjectFields()},
                              {EntityFamily, job.manager->familyFields()},
                              {EntityJob, job.manager->jobFields()}};
    auto model = ModelOf(QStringLiteral("ID,Last,Pic,Tag,Family,New\n1,Lee,a.jpg,t,F,n\n"));
    ToField(*model, 0, M::AsSubjectData, job.id);
    ToField(*model, 1, M::AsSubjectData, job.last);
    ToRole(*model, 2, &M::Process::setImageFilename);
    ToRole(*model, 3, &M::Process::setJobTag);
    ToName(*model, 4, M::AsFamilyData);
    AddField(*model, 5, M::AsSubjectData, QStringLiteral("Nickname"), DFT_GRAPHIC);
    model->setUniqueColumn(EntitySubject, 0);
    model->setJobRowContains(3, QStringLiteral("job"));
    model->setFamilyRowAlways();
    model->setDateOrder(M::DateOrderMDY);

    const QString path = testenv::NewFolder(QStringLiteral("roundtrip")) + QStringLiteral("/profile.ini");
    QSettings settings(path, QSettings::IniFormat);
    ModelConfigurations saved(settings);
    saved.store(QStringLiteral("k"), fields, *model);
    const QByteArray text = saved.entries().first().second;
    EXPECT_TRUE(text.contains("\"job-row\"")) << text.constData();
    // The stored text leaves the column out for an always rule, which is why restoring it cannot
    // set one.
    EXPECT_FALSE(text.contains("\"family-row\": {\"column\"")) << "an always rule has no column";

    // "nickname" exists by now (in another case): the new field restores as a mapping to it.
    const db_id_t nick = job.manager->subjectFields()->addField(QStringLiteral("NICKNAME"), DFT_TEXT, 0);
    auto fresh = ModelOf(QStringLiteral("ID,Last,Pic,Tag,Family,New\n1,Lee,a.jpg,t,F,n\n"));
    // Gives the fresh model a family column of its own before restoring, so the check further down
    // can show that the stored always rule changes the condition and leaves column 2 in place.
    fresh->setFamilyRowIsBlank(2);
    ASSERT_TRUE(saved.restore(QStringLiteral("k"), fields, *fresh));
    EXPECT_EQ(fresh->process(1, M::Process()).fieldId(), QString(job.last));
    EXPECT_TRUE(fresh->process(2, M::Process()).isImageFilename());
    EXPECT_TRUE(fresh->process(3, M::Process()).isJobTag());
    EXPECT_EQ(fresh->process(4, M::Process()).mapKind(), M::MapName);
    // Column 5 was stored as a new field, but a field of that name now exists. The match ignores
    // case and also the type, Graphic against Text, so no second field would be created.
    EXPECT_EQ(fresh->process(5, M::Process()).mapKind(), M::MapToField);
    EXPECT_EQ(fresh->process(5, M::Process()).fieldId(), QString(nick));
    EXPECT_EQ(fresh->uniqueColumn(EntitySubject), 0);
    EXPECT_TRUE(fresh->jobRowEnabled());
    EXPECT_EQ(fresh->jobRowCondition(), M::ConditionContains);
    EXPECT_EQ(fresh->jobRowText(), QStringLiteral("job"));
    EXPECT_EQ(fresh->familyRowCondition(), M::ConditionAlways);
    EXPECT_EQ(fresh->familyRowColumn(), 2) << "always keeps the model's column";
    EXPECT_EQ(fresh->dateOrder(), M::DateOrderMDY);

    // A Graphic new field restores as Text; a deleted field as a new field with an empty name.
    auto graphic = ModelOf(QStringLiteral("A\nx\n"));
    AddField(*graphic, 0, M::AsSubjectData, QStringLiteral("Photo"), DFT_GRAPHIC);
    // Replaces the Photo mapping with an id that none of the field lists contain. The empty name
    // after restoring shows that neither the id nor "Photo" is used as a title.
    ToField(*graphic, 0, M::AsSubjectData, QStringLiteral("gone"));
    saved.store(QStringLiteral("g"), fields, *graphic);
    AddField(*graphic, 0, M::AsSubjectData, QStringLiteral("Photo"), DFT_GRAPHIC);
    saved.store(QStringLiteral("p"), fields, *graphic);
    auto back = ModelOf(QStringLiteral("A\nx\n"));
    ASSERT_TRUE(saved.restore(QStringLiteral("g"), fields, *back));
    EXPECT_EQ(back->process(0, M::Process()).mapKind(), M::MapAddField);
    EXPECT_TRUE(back->process(0, M::Process()).fieldName().isEmpty());
    // The same model is restored a second time, so this also shows that a restore replaces the
    // mapping left by the previous one.
    ASSERT_TRUE(saved.restore(QStringLiteral("p"), fields, *back));
    EXPECT_EQ(back->process(0, M::Process()).fieldType(), DFT_TEXT);
    EXPECT_EQ(back->process(0, M::Process()).fieldName(), QStringLiteral("Photo"));
    EXPECT_FALSE(saved.restore(QStringLiteral("missing"), fields, *back));
}

TEST(SavedMappings, ANameMappingOfAnyRoleIsWrittenBackAsName)
{
    // The reader takes "name" for every role, so the writer keeps it for every role too.
    const QString path = testenv::NewFolder(QStringLiteral("anyname")) + QStringLiteral("/profile.ini");
    QSettings settings(path, QSettings::IniFormat);
    // Writes the settings array by hand, with its size and entries numbered from 1, so the reader
    // is tested on text the writer did not produce.
    settings.setValue(QStringLiteral("Import File/Model Configuration/size"), 1);
    settings.setValue(QStringLiteral("Import File/Model Configuration/1/key"), QStringLiteral("k"));
    settings.setValue(QStringLiteral("Import File/Model Configuration/1/value"),
                      QByteArray(R"({"process":[{"as":"order","map":"name"},{"as":"image-data","map":"name"}]})"));
    ModelConfigurations saved(settings);
    auto model = ModelOf(QStringLiteral("A,B\nx,y\n"));
    // The empty field map is enough, because a name mapping refers to no field.
    ASSERT_TRUE(saved.restore(QStringLiteral("k"), {}, *model));
    EXPECT_EQ(model->process(0, M::Process()).as(), M::AsOrder);
    EXPECT_EQ(model->process(0, M::Process()).mapKind(), M::MapName);
    // Storing under the same key replaces the handwritten entry, so the text parsed below comes
    // from the writer.
    saved.store(QStringLiteral("k"), {}, *model);
    bool ok = false;
    // Parses the text instead of comparing it, so spacing and key order don't matter. The position
    // in the process array is the column index.
    const QVariantList process =
        JsonParse(QString::fromUtf8(saved.entries().first().second), ok).toMap().value(QStringLiteral("process")).toList();
    ASSERT_TRUE(ok);
    ASSERT_EQ(process.size(), 2);
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(process[c].toMap().value(QStringLiteral("map")).toString(), QStringLiteral("name"));
    }
}
