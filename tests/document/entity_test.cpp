// Entity objects over the document: the manager's cache, details with their value types, labels,
// field lists, and the three numberings of kinds and field sets.
#include "entities/entity.h"
#include "tests/document/samplejob.h"

#include "document/imageimport.h"
#include "document/thedocument.h"
#include "tests/document/jobfiletestutil.h"
#include "zorimage/engine.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {
// Exercises the entity objects that a DatabaseManager hands out over a document, mostly against a
// sample job whose back end the tests can read and change directly. A typical test gets an object
// from the manager, reads or writes through it, and then looks at the back end's records to see
// what was stored. The base Job is built before the manager, which needs its document. One test
// uses a real document file instead, and the last one compares TextDigestLists with a QHash.
struct EntityFixture : samplejob::Job {
    EntityFixture() : manager(DocumentPtr(document.get())) {}
    // Destroyed before the base Job, so the manager is gone before the document it was given.
    DatabaseManager manager;
};
} // namespace

TEST(Entities, ManagerHandsOutOneObjectPerId)
{
    EntityFixture job;
    // Compares the shared pointers, so equal contents in two separate objects would not pass.
    EXPECT_EQ(job.manager.family(QStringLiteral("fam1")), job.manager.family(QStringLiteral("fam1")));
    EXPECT_NE(job.manager.family(QStringLiteral("fam1")), job.manager.family(QStringLiteral("fam2")));
    EXPECT_EQ(job.manager.job(), job.manager.job());
    // The general lookup must return the very object that family() keeps, seen through its base
    // class, and not a second one for the same id.
    EXPECT_EQ(job.manager.objectWithOrders(EntityFamily, QStringLiteral("fam1")),
              std::static_pointer_cast<ObjectWithOrders>(job.manager.family(QStringLiteral("fam1"))));
    // Images and the job have no orders of this kind, so the lookup answers with null rather than
    // an object.
    EXPECT_EQ(job.manager.objectWithOrders(EntityImage, QStringLiteral("img7")), nullptr);
    EXPECT_EQ(job.manager.objectWithOrders(EntityJob, QString()), nullptr);
    EXPECT_EQ(job.manager.subjectFields(), job.manager.subjectFields());
}

TEST(Entities, NamesAndKeys)
{
    EntityFixture job;
    EXPECT_TRUE(job.manager.job()->displayName().isEmpty());
    EXPECT_TRUE(job.manager.job()->key().isEmpty());
    EXPECT_TRUE(job.manager.job()->id().isEmpty());
    EXPECT_EQ(job.manager.image(QStringLiteral("img7"))->displayName(), QStringLiteral("/img/IMG_0007.jpg"));
    // Here the key looks like the id in capitals, but subject s1 has the key SUBJ01: the key is a
    // value of its own and cannot be worked out from the id.
    EXPECT_EQ(job.manager.image(QStringLiteral("img7"))->key(), QStringLiteral("IMG7"));
    EXPECT_EQ(job.manager.folder(QStringLiteral("c5a"))->displayName(), QStringLiteral("5A"));
    EXPECT_EQ(job.manager.family(QStringLiteral("fam1"))->key(), QStringLiteral("FAM1"));
    EXPECT_EQ(job.manager.subject(QStringLiteral("s1"))->key(), QStringLiteral("SUBJ01"));
}

// Entity kinds, typed-reference kinds and field-set numbers are three numberings.
TEST(Entities, ThreeNumberings)
{
    EntityFixture job;
    struct {
        const char* name;
        std::shared_ptr<DatabaseObject> object;
        int entity;
        int fieldSet;
    } cases[] = {
        {"job", job.manager.job(), 1, DFS_JOB},
        {"folder", job.manager.folder(QStringLiteral("c5a")), 2, DFS_FOLDERS},
        {"subject", job.manager.subject(QStringLiteral("s1")), 3, DFS_SUBJECTS},
        {"family", job.manager.family(QStringLiteral("fam1")), 4, DFS_FAMILIES},
        {"image", job.manager.image(QStringLiteral("img7")), 5, DFS_IMAGES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.object->type(), c.entity);
    }
    // Family and image change places between the numberings: a family is entity kind 4 but field
    // set 5, an image is entity kind 5 but field set 4. Folder and subject happen to agree, so
    // mixing the numberings up would go unnoticed with them.
    EXPECT_EQ(job.manager.jobFields()->set(), 1);
    EXPECT_EQ(job.manager.folderFields()->set(), 2);
    EXPECT_EQ(job.manager.subjectFields()->set(), 3);
    EXPECT_EQ(job.manager.imageFields()->set(), 4);
    EXPECT_EQ(job.manager.familyFields()->set(), 5);
    EXPECT_EQ(job.manager.familyFields()->fieldIds(), (QList<db_id_t>{CObjectID("m1"), CObjectID("m2")}));
}

TEST(Entities, DetailsOnePerFieldLoadedOnce)
{
    EntityFixture job;
    auto subject = job.manager.subject(QStringLiteral("s2"));
    const QMap<db_id_t, QVariant> details = subject->details();
    // One entry for each of the seven subject fields, including those for which the subject has no
    // value; these are null.
    EXPECT_EQ(details.size(), 7);
    EXPECT_EQ(details.value(CObjectID("f2")).toString(), QStringLiteral("Jones"));
    EXPECT_TRUE(details.value(CObjectID("f1")).isNull());
    // Changes the record behind the object's back after its details were loaded. The next line
    // expects the old null, because the object keeps what it read first.
    job.backEnd->subjects[QStringLiteral("s2")].values.SetValue(CObjectID("f1"), samplejob::Text("Late"));
    EXPECT_TRUE(subject->details().value(CObjectID("f1")).isNull());
}

TEST(Entities, YesNoCurrencyAndDatesSurviveAReadAndWrite)
{
    EntityFixture job;
    MemoryBackEnd& b = *job.backEnd;
    // Added before the subject's details are read, so that f8 is among the fields they are loaded
    // for.
    b.setup.itemFields.Add(samplejob::Field("f8", "Born", DFT_DATE));
    Variant born;
    born.vt = VT_DATE;
    // A VT_DATE counts days from 30 December 1899, so this is 6 July 2009 at midnight.
    born.date = 40000.0;
    b.subjects[QStringLiteral("s1")].values.SetValue(CObjectID("f8"), born);

    auto subject = job.manager.subject(QStringLiteral("s1"));
    QMap<db_id_t, QVariant> details = subject->copyDetails();
    EXPECT_TRUE(details.value(CObjectID("f5")).toBool());
    // The date arrives as a plain number, so the value alone no longer says that it is a date.
    // Writing it back as VT_DATE has to take the type from the field.
    EXPECT_EQ(details.value(CObjectID("f8")).toDouble(), 40000.0);
    // Changes one field; the others go back as they were read, which is what the checks on their
    // stored types rely on.
    details[CObjectID("f3")] = QStringLiteral("6");
    subject->setDetails(details);

    const CDetailsValues& stored = b.subjects[QStringLiteral("s1")].values;
    EXPECT_EQ(stored.GetValue(CObjectID("f5")).vt, VT_BOOL);
    // Compared with VARIANT_FALSE because true is stored as -1 in a VT_BOOL, not as 1.
    EXPECT_NE(stored.GetValue(CObjectID("f5")).boolVal, VARIANT_FALSE);
    ASSERT_EQ(stored.GetValue(CObjectID("f6")).vt, VT_CY);
    // Currency is held in ten-thousandths, so 125000 is 12.5.
    EXPECT_EQ(stored.GetValue(CObjectID("f6")).cyVal.int64, 125000);
    ASSERT_EQ(stored.GetValue(CObjectID("f8")).vt, VT_DATE);
    EXPECT_EQ(stored.GetValue(CObjectID("f8")).date, 40000.0);
    EXPECT_EQ(BstrToQString(stored.GetValue(CObjectID("f3")).bstrVal), QStringLiteral("6"));
}

TEST(Entities, SetDetailsSendsExactlyTheGivenFields)
{
    EntityFixture job;
    auto family = job.manager.family(QStringLiteral("fam1"));
    // Names m2 and leaves out m1, the family's other field.
    family->setDetails({{CObjectID("m2"), QStringLiteral("note")}});
    // The object now holds exactly the given map. It is not filled up with nulls for the other
    // fields, as details loaded from the document are.
    EXPECT_EQ(family->details().size(), 1);
    const CDetailsValues& stored = job.backEnd->families[QStringLiteral("fam1")].values;
    // The stored values are replaced, not merged: a field left out of the map is gone from the
    // record.
    EXPECT_EQ(stored.GetCount(), 1);
    EXPECT_EQ(BstrToQString(stored.GetValue(CObjectID("m2")).bstrVal), QStringLiteral("note"));
}

TEST(Entities, ValueConversions)
{
    EXPECT_EQ(VariantToQVariant(Variant(LONG(3))).userType(), int(QMetaType::Int));
    EXPECT_EQ(VariantToQVariant(Variant(2.5)).userType(), int(QMetaType::Double));
    EXPECT_TRUE(VariantToQVariant(Variant()).isNull());
    Variant midnight = QVariantToVariant(QDate(2024, 5, 17));
    ASSERT_EQ(midnight.vt, VT_DATE);
    // A date without a time becomes a whole number of days, with no fraction for the hour.
    EXPECT_EQ(midnight.date, std::floor(midnight.date));
    // An unsigned value is stored as the signed VT_I4 type.
    EXPECT_EQ(QVariantToVariant(QVariant(7u)).vt, VT_I4);
    // A type with no counterpart becomes an empty variant instead of an error.
    EXPECT_EQ(QVariantToVariant(QVariant(QSize(1, 1))).vt, VT_EMPTY);
    EXPECT_TRUE(IsEmptyValue(QVariant()));
    EXPECT_TRUE(IsEmptyValue(QVariant(QString())));
    // Null and the empty text count as empty, while zero and a single space are values.
    EXPECT_FALSE(IsEmptyValue(QVariant(0)));
    EXPECT_FALSE(IsEmptyValue(QVariant(QStringLiteral(" "))));
}

TEST(Entities, Labels)
{
    EntityFixture job;
    job.manager.subject(QStringLiteral("s1"))->setLabels(QStringLiteral("front row"));
    EXPECT_EQ(job.manager.subject(QStringLiteral("s1"))->labels(), QStringLiteral("front row"));
    job.manager.family(QStringLiteral("fam1"))->setLabels(QStringLiteral("twins"));
    EXPECT_EQ(job.backEnd->families[QStringLiteral("fam1")].label, QStringLiteral("twins"));
    // Folders and images have no labels: reading gives a null string, and setting one on an image
    // below leaves it null.
    EXPECT_TRUE(job.manager.folder(QStringLiteral("c5a"))->labels().isNull());
    job.manager.image(QStringLiteral("img7"))->setLabels(QStringLiteral("x"));
    EXPECT_TRUE(job.manager.image(QStringLiteral("img7"))->labels().isNull());
}

TEST(Entities, FieldsAddAndLookUp)
{
    EntityFixture job;
    auto fields = job.manager.subjectFields();
    // A name that is already taken returns the existing field's id, f3, and adds nothing: the
    // count stays at 7. Callers can therefore ask for a field without looking for it first.
    EXPECT_EQ(fields->addField(QStringLiteral("grade"), DFT_INTEGER, DSR_NONE).Text(), QStringLiteral("f3"));
    EXPECT_EQ(job.backEnd->setup.itemFields.GetCount(), 7);
    // The type 9 and the first-name role are not taken over: the new field comes back as text
    // without a role.
    const db_id_t added = fields->addField(QStringLiteral("Shoe"), 9, DSR_FIRST_NAME);
    ASSERT_FALSE(added.IsEmpty());
    EXPECT_EQ(job.backEnd->setup.itemFields.GetCount(), 8);
    EXPECT_EQ(fields->field(added).type, DFT_TEXT);
    EXPECT_EQ(fields->field(added).special, DSR_NONE);
    EXPECT_EQ(fields->fieldIdByRole(DSR_LAST_NAME).Text(), QStringLiteral("f2"));
    // Names are found whatever their case.
    EXPECT_EQ(fields->fieldIdByName(QStringLiteral("PASSWORD")).Text(), QStringLiteral("f4"));
    // An unknown id gives a filled-in default record rather than an error, so a caller recognises
    // it by the empty name.
    const CDetailsField unknown = fields->field(CObjectID("nope"));
    EXPECT_EQ(unknown.scope, 2);
    EXPECT_EQ(unknown.type, 0);
    EXPECT_TRUE(unknown.name.isEmpty());
    EXPECT_EQ(Fields::typeName(5), QStringLiteral("Yes/No"));
    // A number without a type name gives an empty text.
    EXPECT_TRUE(Fields::typeName(7).isEmpty());
}

TEST(Entities, JobShortcuts)
{
    EntityFixture job;
    auto values = job.manager.job()->GetSubjectDetailValues(QStringLiteral("Last Name"));
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values[0].first.Text(), QStringLiteral("s1"));
    EXPECT_EQ(values[1].second.toString(), QStringLiteral("Jones"));
    // A subject without a value for the field is left out, so one of the two subjects appears
    // here.
    EXPECT_EQ(job.manager.job()->GetSubjectDetailValues(QStringLiteral("First Name")).size(), 1);
    job.manager.job()->SetTags({QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("B")});
    // The repeated "b" is dropped and the rest is sorted with case respected: "B" differs from "b"
    // and comes before "a".
    EXPECT_EQ(job.manager.job()->GetTags(), (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));
    job.manager.folder(QStringLiteral("c5a"))->SetTags({QStringLiteral("y"), QStringLiteral("x")});
    EXPECT_EQ(job.manager.folder(QStringLiteral("c5a"))->GetTags(), (QStringList{QStringLiteral("x"), QStringLiteral("y")}));
}

TEST(Entities, AnImagesBackgroundByCodeIsSetAndSwitchedOnEvenForAnUnknownCode)
{
    // Has to come before the import, which works on pictures through the engine's classes.
    zorImage::RegisterEngineClasses();
    const QString folder = jobfiletest::PrepareJobFileFolder();
    auto doc = std::make_unique<CTheDocument>(2);
    ASSERT_TRUE(doc->NewDocument(folder + QStringLiteral("/Backgrounds.qwf"), 0, JobAttributes(), false));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    const QString file = folder + QStringLiteral("/shot.png");
    ASSERT_TRUE(picture.save(file));
    ImportImageFile(*doc, file, false);
    const CObjectIDList images = doc->GetImages(ImageTypeIndividual);
    // The later lines use images[0], so the test stops here unless the import gave exactly one
    // image.
    ASSERT_EQ(images.size(), 1);
    DatabaseManager manager{DocumentPtr(doc.get())};
    // Makes sure that the background is off to begin with; otherwise the check after the call
    // would prove nothing.
    ASSERT_FALSE(doc->IsImageBackgroundOn(images[0]));
    manager.image(images[0].Text())->SetBackgroundByCode(QStringLiteral("NO-SUCH-CODE"));
    // The switch goes on although no background has this code, and the background id stays empty.
    EXPECT_TRUE(doc->IsImageBackgroundOn(images[0]));
    EXPECT_TRUE(doc->GetImageBackgroundID(images[0]).IsEmpty());
    doc->CloseDocument();
}

// The lists under text digests answer as a hash of the texts themselves: random appends and
// whole lists entered (empty ones too, and over longer lists) on texts that differ only in case,
// accents, a trailing space or a NUL, outside Latin-1 and past the first plane, the empty text;
// every text asked, entered or not, after each thousand steps and through the table's growth.
TEST(TextDigestLists, AnswersAsAHashOfTheTextsDoes)
{
    // The texts are close relatives on purpose: a digest that folded case, trimmed spaces, dropped
    // accents or stopped at a NUL would merge two of them and break the match with the model.
    const QStringList stems = {QStringLiteral("Lee"),      QStringLiteral("lee"),         QStringLiteral("Lee "),
                               QStringLiteral("Lée"),      QString(),                     QString::fromUtf8("\xce\xa3\xcf\x89"),
                               QString::fromUtf8("\xe6\x9d\x8e"), QString::fromUtf8("\xf0\x9f\x98\x80"), QString(QChar(0)) + "a"};
    // A fixed seed makes each run take the same steps, so a failure can be repeated.
    std::mt19937 random(117);
    // Numbers 0 to 8 give the nine bare stems. From 9 on the number is added: 10 gives "lee10",
    // and 13, on the empty stem, gives "13". No two numbers give the same text.
    auto textOf = [&](int n) { return stems[n % stems.size()] + (n < int(stems.size()) ? QString() : QString::number(n)); };
    TextDigestLists lists;
    QHash<QString, QList<CObjectID>> model;
    for (int step = 0; step < 20000; ++step) {
        const QString text = textOf(int(random() % 3000));
        const CObjectID key(QStringLiteral("k%1").arg(step));
        // About one step in five replaces a text's whole list; the others append one key to it.
        if (random() % 5 == 0) {
            QList<CObjectID> keys;
            // Between zero and three keys. An empty list still counts as entered, which find must
            // report as true.
            for (unsigned k = random() % 4; k > 0; --k)
                keys.append(CObjectID(QStringLiteral("e%1.%2").arg(step).arg(k)));
            lists.enter(text, keys);
            model[text] = keys;
        } else {
            lists.append(text, key);
            model[text].append(key);
        }
        // Runs after steps 999, 1999 and so on, twenty times in all, so the lists are checked at
        // many sizes while they grow.
        if (step % 1000 == 999) {
            ASSERT_EQ(lists.size(), model.size());
            // Goes past the 3000 texts the steps draw from, so the last 200 are never entered and
            // must not be found.
            for (int n = 0; n < 3200; ++n) {
                // Filled beforehand to show that find replaces the contents, and leaves an empty
                // list for a text that was not entered.
                QList<CObjectID> found{CObjectID(QStringLiteral("stale"))};
                const bool entered = lists.find(textOf(n), found);
                ASSERT_EQ(entered, model.contains(textOf(n))) << n;
                ASSERT_EQ(found, model.value(textOf(n))) << n;
            }
        }
    }
    lists.clear();
    QList<CObjectID> found;
    EXPECT_FALSE(lists.find(stems.first(), found));
    EXPECT_EQ(lists.size(), 0);
    // The lists must be usable again after clear, and the new list must not bring back any of the
    // old keys.
    lists.append(stems.first(), CObjectID(QStringLiteral("again")));
    EXPECT_TRUE(lists.find(stems.first(), found));
    EXPECT_EQ(found, QList<CObjectID>{CObjectID(QStringLiteral("again"))});
}
