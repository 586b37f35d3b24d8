// Identify objects: their description line, their digest (golden values made with Python's
// hashlib over the same bytes), their data test and their copies.
#include "model/identifyobject.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each row gives an object and the digest text it must return. The golden strings are constants,
// so a change to the field order, the text encoding or the digest's own alphabet fails here even
// if the code stays consistent with itself.
TEST(IdentifyObjects, DigestsMatchTheirGoldenValues)
{
    // The rows hold base-class pointers, so subjects, families and folders share one loop and the
    // calls go through the common interface.
    const struct {
        const char* name;
        IdentifyObjectPtr data;
        const char* digest;
    } cases[] = {
        {"a subject with an umlaut, hashed as UTF-16LE",
         std::make_shared<IdentifySubject>(QStringLiteral("Müller"), QStringLiteral("Anna"), QStringLiteral("12"),
                                           QStringLiteral("3B")),
         "exzHTEVMsDTXYoJS2WoHBQ"},
        {"the same subject without the umlaut",
         std::make_shared<IdentifySubject>(QStringLiteral("Muller"), QStringLiteral("Anna"), QStringLiteral("12"),
                                           QStringLiteral("3B")),
         "8kyysmJgO0ZVhWXgUD6Qow"},
        {"a family without an id",
         std::make_shared<IdentifyFamily>(QStringLiteral("Smith"), QStringLiteral("Jo, Al"), QString(), QStringLiteral("K1"),
                                          QStringLiteral("x")),
         "qOf9Tw5n_mdVr67Mk1Jz0A"},
        {"a folder hashes its extra before its folder",
         std::make_shared<IdentifyFolder>(QString(), QString(), QStringLiteral("F"), QStringLiteral("E")),
         "_i8feFBO4S49_PYF1AQB3A"},
        {"the folder with the two swapped",
         std::make_shared<IdentifyFolder>(QString(), QString(), QStringLiteral("E"), QStringLiteral("F")),
         "_mNzo02PeEc0WNkon7kERw"},
        {"no data, no digest", std::make_shared<IdentifyFamily>(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.data->GetDigest(), QString::fromLatin1(c.digest));
        // The test on the first character derives the expected HasData from the golden text: an
        // empty digest expects false, a 22-character one expects true.
        EXPECT_EQ(c.data->HasData(), *c.digest != 0);
    }
}

// Every variant differs from the base in one respect, so a digest that folded case, trimmed spaces
// or joined the texts without their field names would make one of the pairs equal.
TEST(IdentifyObjects, DigestsTellCaseAndSpacesApart)
{
    const IdentifySubject base(QStringLiteral("Smith"), QStringLiteral("Jo"), QString(), QString());
    const IdentifySubject lower(QStringLiteral("smith"), QStringLiteral("Jo"), QString(), QString());
    const IdentifySubject spaced(QStringLiteral("Smith "), QStringLiteral("Jo"), QString(), QString());
    // The field name goes into the digest: a moved text is another content.
    const IdentifySubject moved(QStringLiteral("Jo"), QStringLiteral("Smith"), QString(), QString());
    // The list holds addresses, so the loop compares the objects above and not copies of them.
    for (const IdentifySubject* other : {&lower, &spaced, &moved})
        EXPECT_NE(base.GetDigest(), other->GetDigest());
    // A copy hashes the same, so the digest depends on the content and not on the object's
    // identity.
    EXPECT_EQ(base.GetDigest(), IdentifySubject(base).GetDigest());
    // Twenty-two characters is what 16 bytes take in base64 without padding: 128 bits at 6 bits a
    // character, rounded up.
    EXPECT_EQ(base.GetDigest().size(), 22);
}

// A subject's last name brings its comma even when nothing follows, which gives "Smith,", while
// the space after it appears only before another part. The third text goes in parentheses, the
// fourth in square brackets and the fifth in braces, and an empty text leaves no empty brackets
// behind.
TEST(IdentifyObjects, DescriptionsJoinTheGivenFieldsInTheirPatterns)
{
    const struct {
        const char* name;
        IdentifyObjectPtr data;
        const char* description;
    } cases[] = {
        {"a whole subject",
         std::make_shared<IdentifySubject>(QStringLiteral("Smith"), QStringLiteral("Jo"), QStringLiteral("7"),
                                           QStringLiteral("3B"), QStringLiteral("twin")),
         "Smith, Jo (7) [3B] {twin}"},
        {"a subject with only a last name", std::make_shared<IdentifySubject>(QStringLiteral("Smith"), QString(), QString(), QString()),
         "Smith,"},
        {"a subject with only an id", std::make_shared<IdentifySubject>(QString(), QString(), QStringLiteral("7"), QString()), "(7)"},
        {"a whole family",
         std::make_shared<IdentifyFamily>(QStringLiteral("Smith"), QStringLiteral("Jo, Al"), QStringLiteral("F9"),
                                          QStringLiteral("K1"), QStringLiteral("x")),
         "Smith - Jo, Al (F9) [K1] {x}"},
        {"a folder with name and extra",
         std::make_shared<IdentifyFolder>(QStringLiteral("Room 4"), QString(), QString(), QStringLiteral("am")),
         "Room 4, {am}"},
        {"an empty folder", std::make_shared<IdentifyFolder>(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.data->GetDescription(), QString::fromUtf8(c.description));
    }
}

TEST(IdentifyObjects, ACloneIsAnIndependentCopyOfTheSameKind)
{
    auto family = std::make_unique<IdentifyFamily>(QStringLiteral("Smith"), QStringLiteral("Jo"), QStringLiteral("1"),
                                                   QStringLiteral("K"), QStringLiteral("x"));
    // Clone returns a raw pointer that the caller owns. It is deleted here through the base class,
    // which requires a virtual destructor in IdentifyObject.
    std::unique_ptr<IdentifyObject> clone(family->Clone());
    ASSERT_NE(dynamic_cast<IdentifyFamily*>(clone.get()), nullptr);
    EXPECT_EQ(clone->Texts(), family->Texts());
    // The clone is destroyed before the original is read again, so texts that belonged to the
    // clone alone would show up as a failure.
    clone.reset();
    EXPECT_EQ(family->Texts().first(), QStringLiteral("Smith"));
    EXPECT_EQ(family->GetType(), 4);
    // The element type is spelled out because three different pointer types give a braced list no
    // common type to deduce. The loop owns the objects, and EXPECT does not leave the function on
    // failure, so the delete is still reached.
    for (const IdentifyObject* empty :
         std::initializer_list<const IdentifyObject*>{new IdentifySubject(), new IdentifyFamily(), new IdentifyFolder()}) {
        EXPECT_FALSE(empty->HasData());
        EXPECT_TRUE(empty->GetDescription().isEmpty());
        delete empty;
    }
}

TEST(IdentifyObjects, NoneHoldsNothingAndContactsShowNameAndWaysToReachThem)
{
    // The word class makes the name refer to the type even where a function or an enumerator of
    // the same name would hide it.
    const class IdentifyNone none;
    EXPECT_EQ(none.GetType(), 0);
    EXPECT_FALSE(none.HasData());
    // Qt compares a null and an empty QString as equal, so this accepts either.
    EXPECT_EQ(none.GetDescription(), QString());
    EXPECT_EQ(none.GetDigest(), QString());
    const std::unique_ptr<IdentifyObject> copy(none.Clone());
    EXPECT_NE(dynamic_cast<class IdentifyNone*>(copy.get()), nullptr);
    // Without a last name there is no leading comma.
    EXPECT_EQ(IdentifySubject(QString(), QStringLiteral("B"), QString(), QString()).GetDescription(), QStringLiteral("B"));

    // The first three texts are joined by a comma and a space, and an empty one is left out
    // together with its separator. The fourth text does not appear, so a contact with nothing else
    // has an empty description.
    const struct {
        IdentifyContact contact;
        const char* description;
    } cases[] = {
        {{QString(), QString(), QStringLiteral("a@b.example"), QString()}, "a@b.example"},
        {{QStringLiteral("Ann Lee"), QString(), QStringLiteral("a@b.example"), QStringLiteral("not shown")}, "Ann Lee, a@b.example"},
        {{QStringLiteral("Ann Lee"), QStringLiteral("555"), QStringLiteral("a@b.example"), QString()}, "Ann Lee, 555, a@b.example"},
        {{QString(), QString(), QString(), QStringLiteral("only notes")}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.contact.GetDescription(), QString::fromLatin1(c.description));
    // The kind's prefix goes into the digest: the same texts as a family are another content.
    const IdentifySubject subject(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("5B"),
                                  QStringLiteral("x"));
    const IdentifyFamily family(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("1"), QStringLiteral("5B"),
                                QStringLiteral("x"));
    EXPECT_NE(subject.GetDigest(), family.GetDigest());
}

TEST(IdentifyObjects, KindsAreMadeByTheirCodeAndNoneStandsForTheRest)
{
    // Kind 0 (and any code this program does not know) is no identify data, never a null object.
    for (std::int32_t kind : {0, 3, -1}) {
        SCOPED_TRACE(kind);
        const IdentifyObjectPtr none = MakeIdentifyObject(kind, {});
        // The assertion stops the test here, because the lines below dereference the pointer.
        ASSERT_NE(none, nullptr);
        EXPECT_NE(dynamic_cast<const class IdentifyNone*>(none.get()), nullptr);
        EXPECT_EQ(none->GetType(), 0);
        EXPECT_FALSE(none->HasData());
        EXPECT_TRUE(none->GetDescription().isEmpty());
        EXPECT_TRUE(none->GetDigest().isEmpty());
    }
    // Only the first name B: the description B and the 22-character digest that Python's hashlib
    // gives for the prefix with its zero byte, "firstname:" and "B" in UTF-16LE.
    const IdentifyObjectPtr subject = MakeIdentifyObject(2, {QString(), QStringLiteral("B"), QString(), QString(), QString()});
    ASSERT_NE(subject, nullptr);
    EXPECT_EQ(subject->GetType(), 2);
    EXPECT_EQ(subject->GetDescription(), QStringLiteral("B"));
    EXPECT_EQ(subject->GetDigest(), QStringLiteral("Z1p_3SWuovoIwMMuWedIMA"));
    EXPECT_EQ(subject->GetDigest().size(), 22);
    // A list shorter than five texts is accepted: one text is enough to make the object, and its
    // type is the code that was asked for.
    EXPECT_EQ(MakeIdentifyObject(4, {QStringLiteral("A")})->GetType(), 4);
    EXPECT_EQ(MakeIdentifyObject(1, {QStringLiteral("A")})->GetType(), 1);
}

} // namespace
