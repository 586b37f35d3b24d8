// The offer, products and payments records.
#include "model/offer.h"
#include "model/payments.h"

#include "core/archivememory.h"
#include "recordbytes.h"

#include <gtest/gtest.h>

using namespace recordbytes;

namespace {

// Checks the offer, product list and payment records in both directions: expected bytes are built
// by hand from small field helpers, then read through a Reader or compared with what was written
// to a memory archive. An offer nests packages and these nest products, each level under a layout
// word of its own. Payments have two layouts, one keyed by id alone and one by kind and id, and a
// single reading function takes either.
QByteArray ProductFields(std::int16_t type)
{
    return S("PK") + S("code") + S("desc") + W(std::uint16_t(type)) + W(0xFFFE) + S("sub") + S("ver") + W(3) + S("T")
        + S("size");
}

} // namespace

TEST(Offer, AbsentOfferIsFourBytes)
{
    ArchiveMemory ar(4000);
    WriteArchiveOffer(ar, COfferRecord());
    EXPECT_EQ(Bytes(ar), W(0x0100) + W(0));
    // The offer read into is filled beforehand, which shows that an absent record empties it
    // rather than leaving the old key.
    Reader reader(W(0x0100) + W(0));
    COfferRecord offer("K", "C", "D", "EUR");
    ReadArchiveOffer(reader.ar, offer);
    EXPECT_FALSE(offer.IsPresent());
    EXPECT_TRUE(offer.OfferKey.isEmpty());
}

TEST(Offer, PackagesReadAndReplaceTheOffer)
{
    // After the layout word and the presence word come the offer's four texts and a package count,
    // then the package with its product count and product. The product ends with the copies,
    // 70000, and DigitalDPI, 300, both 32 bits wide.
    const QByteArray bytes = W(0x0100) + W(1) + S("OK") + S("OC") + S("Offer") + S("EUR") + D(1) + W(0x0100) + S("P1")
        + S("pa") + S("Pack A") + D(1) + W(0x0100) + ProductFields(-1) + W(2) + D(70000) + D(300);
    Reader reader(bytes);
    COfferRecord offer("old", "", "", "");
    COfferPackage stale;
    stale.Code = "old";
    offer.AddPackage(stale);
    ReadArchiveOffer(reader.ar, offer);
    ASSERT_TRUE(offer.IsPresent());
    ASSERT_EQ(offer.Packages().size(), 1);
    const COfferPackageProduct& product = offer.Packages()[0].Products[0];
    EXPECT_EQ(product.Type, -1);
    EXPECT_EQ(product.UserType, std::int16_t(0xFFFE));
    EXPECT_EQ(product.Copies, 4464); // the low 16 bits of 70000
    EXPECT_EQ(product.DigitalDPI, 300);
    EXPECT_EQ(offer.FindPackageIndex("PA"), 0);
    EXPECT_EQ(offer.FindPackageIndex("old"), -1);

    ArchiveMemory ar(4000);
    WriteArchiveOffer(ar, offer);
    const QByteArray written = Bytes(ar);
    // The last eight bytes are the copies and DigitalDPI. They are left out because 70000 was cut
    // to 4464 on reading (70000 - 65536) and cannot be written back.
    EXPECT_EQ(written.left(written.size() - 8), bytes.left(bytes.size() - 8));
    COfferRecord moved = std::move(offer);
    EXPECT_FALSE(offer.IsPresent()); // NOLINT(bugprone-use-after-move): moving empties the source
    EXPECT_EQ(moved.FindPackageIndex("pa"), 0);
}

TEST(Offer, APackageCodeFoundWithoutCaseIsTheFirstOfItsSpellings)
{
    COfferRecord offer("K", "C", "Offer", "");
    // Index 0 has an empty code, and indexes 1 and 2 differ only in case. The lookup takes the
    // first match, so Ab gives 1, while an empty code gives -1 although index 0 would equal it.
    for (const char* code : {"", "ab", "AB", "c"}) {
        COfferPackage package;
        package.Code = code;
        offer.AddPackage(package);
    }
    EXPECT_EQ(offer.FindPackageIndex("Ab"), 1);
    EXPECT_EQ(offer.FindPackageIndex("C"), 3);
    EXPECT_EQ(offer.FindPackageIndex(""), -1) << "a package without a code is not found";
}

TEST(Offer, BadSchemasAndProductsList)
{
    // Each row is valid down to one nesting level and has a wrong layout word there, so a throw
    // shows that this level checks its own word.
    const struct {
        const char* name;
        QByteArray bytes;
    } bad[] = {
        {"offer", W(0x0200) + W(0)},
        {"package", W(0x0100) + W(1) + S("") + S("") + S("") + S("") + D(1) + W(0x0200)},
        {"product", W(0x0100) + W(1) + S("") + S("") + S("") + S("") + D(1) + W(0x0100) + S("") + S("") + S("") + D(1)
                        + W(0x0000)},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.name);
        Reader reader(c.bytes);
        COfferRecord offer;
        EXPECT_THROW(ReadArchiveOffer(reader.ar, offer), Archive::BadSchema);
    }
    CProductList products(2);
    products[0].ProductKey = "A";
    products[1].Type = -5;
    ArchiveMemory ar(4000);
    WriteArchiveProducts(ar, products);
    Reader reader(Bytes(ar));
    // The list starts with one record; a size of 2 afterwards, not 3, shows that reading replaces
    // the contents.
    CProductList back{CProductRecord()};
    ReadArchiveProducts(reader.ar, back);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back[0].ProductKey, "A");
    EXPECT_EQ(back[1].Type, -5);
}

TEST(Payments, FlagsDefaultAndComments)
{
    CPayments payments;
    const CTypedObjectID subject(OT_SUBJECT, CObjectID("5"));
    const CTypedObjectID family(OT_FAMILY, CObjectID("5"));
    payments.SetPaid(subject, true);
    EXPECT_TRUE(payments.HasPaid(subject));
    EXPECT_FALSE(payments.HasPaid(family)); // a family with the same id keeps its own state
    // With the default false and no other entry for the subject, a false flag is what the lookup
    // gives anyway, so the entry goes instead of being stored.
    payments.SetPaid(subject, false);
    EXPECT_TRUE(payments.PaidFlags().empty());
    payments.SetPaid(subject, true);
    payments.SetPrePaid(true);
    EXPECT_EQ(payments.PaidFlags().size(), 1u); // entries stay when the default changes
    EXPECT_TRUE(payments.HasPaid(family));
    payments.SetComment(family, "later");
    payments.SetComment(subject, "x");
    // An empty comment clears the subject's earlier one, while the family's comment under the same
    // id must survive this and the round trip.
    payments.SetComment(subject, "");
    EXPECT_TRUE(payments.GetComment(subject).isEmpty());

    ArchiveMemory ar(4000);
    WriteArchivePaymentKinds(ar, payments);
    Reader reader(Bytes(ar));
    CPayments back;
    ReadArchivePayments(reader.ar, back);
    EXPECT_TRUE(back.IsPrePaid());
    EXPECT_EQ(back.PaidFlags(), payments.PaidFlags());
    EXPECT_EQ(back.GetComment(family), "later");
    EXPECT_TRUE(back.GetComment(subject).isEmpty());
}

TEST(Payments, ReadsTheIdOnlyLayout)
{
    // Ids "10" and "9" in number-aware order; an id-only entry holds for every kind.
    const QByteArray bytes = W(0x0100) + B(0) + D(2) + ID("9") + B(1) + ID("10") + B(1) + D(1) + ID("9") + S("note");
    Reader reader(bytes);
    CPayments payments;
    ReadArchivePayments(reader.ar, payments);
    for (std::int32_t kind : {OT_FOLDER, OT_SUBJECT, OT_FAMILY}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(payments.HasPaid(CTypedObjectID(kind, CObjectID("10"))));
        EXPECT_EQ(payments.GetComment(CTypedObjectID(kind, CObjectID("9"))), "note");
    }
    EXPECT_FALSE(payments.HasKinds());
    // Saved again, the layout comes back byte for byte (one entry per id, not one per kind).
    ArchiveMemory again(4000);
    WriteArchivePayments(again, payments);
    EXPECT_EQ(Bytes(again), bytes);
    // A kind of its own then overrides the id-only entry for that kind alone.
    payments.SetPaid(CTypedObjectID(OT_SUBJECT, CObjectID("10")), false);
    // The id-only note for 9 would still answer for the family, so the empty comment has to hide
    // it; the subject goes on seeing the note.
    payments.SetComment(CTypedObjectID(OT_FAMILY, CObjectID("9")), "");
    EXPECT_FALSE(payments.HasPaid(CTypedObjectID(OT_SUBJECT, CObjectID("10"))));
    EXPECT_TRUE(payments.HasPaid(CTypedObjectID(OT_FAMILY, CObjectID("10"))));
    EXPECT_TRUE(payments.GetComment(CTypedObjectID(OT_FAMILY, CObjectID("9"))).isEmpty());
    EXPECT_EQ(payments.GetComment(CTypedObjectID(OT_SUBJECT, CObjectID("9"))), "note");
    EXPECT_TRUE(payments.HasKinds());
    Reader bad(W(0x0300) + B(0));
    EXPECT_THROW(ReadArchivePayments(bad.ar, payments), Archive::BadSchema);
}

TEST(Payments, WritesTheIdOnlyLayoutWithKindsBeside)
{
    // Subject "10" and family "10" differ, family "9" alone is paid; the default is true.
    CPayments payments;
    payments.SetPrePaid(true);
    payments.SetPaid(CTypedObjectID(OT_FAMILY, CObjectID("10")), false);
    payments.SetPaid(CTypedObjectID(OT_FAMILY, CObjectID("9")), false);
    payments.SetPaid(CTypedObjectID(OT_SUBJECT, CObjectID("10")), false);
    payments.SetComment(CTypedObjectID(OT_SUBJECT, CObjectID("9")), "s");
    ArchiveMemory ar(4000);
    WriteArchivePayments(ar, payments);
    // Three flags become two, since this layout has one entry per id and both kinds of 10 hold
    // false.
    EXPECT_EQ(Bytes(ar), W(0x0100) + B(1) + D(2) + ID("9") + B(0) + ID("10") + B(0) + D(1) + ID("9") + S("s"));
    ArchiveMemory kinds(4000);
    WriteArchivePaymentKinds(kinds, payments);
    // Entries run by kind first and by number-aware id within a kind, so subject 10 precedes
    // family 9, and family 9 precedes family 10.
    EXPECT_EQ(Bytes(kinds), W(0x0200) + B(1) + D(3) + D(OT_SUBJECT) + ID("10") + B(0) + D(OT_FAMILY) + ID("9") + B(0)
                                + D(OT_FAMILY) + ID("10") + B(0) + D(1) + D(OT_SUBJECT) + ID("9") + S("s"));
    Reader reader(Bytes(kinds));
    CPayments back;
    ReadArchivePayments(reader.ar, back);
    EXPECT_TRUE(back == payments);
    EXPECT_TRUE(back.IdsOnly() == payments.IdsOnly());
}
