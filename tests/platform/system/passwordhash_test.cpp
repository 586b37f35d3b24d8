// Salted password hashes: the stored form, checking a password against it, and what is taken for one.
#include "platform/system/passwordhash.h"

#include <gtest/gtest.h>

namespace {

// Made by Python's hashlib.pbkdf2_hmac("sha256", "pässwörd" in UTF-8, b"0123456789abcdef", 1000).
const QString kKnown = QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k");

// Checks first against a fixed hash from elsewhere and then against fresh ones. HashPassword and
// VerifyPassword could share a mistake and still agree with each other, and only the fixed hash
// would show it.
TEST(PasswordHash, AHashIsSaltedChecksItsPasswordAndNeverHoldsIt)
{
    const QString password = QStringLiteral("pässwörd");
    EXPECT_TRUE(VerifyPassword(password, kKnown)) << "the digest of another implementation";
    // Differs from the right password by one letter, a for ä, so dropping accents before hashing
    // would be noticed.
    EXPECT_FALSE(VerifyPassword(QStringLiteral("passwörd"), kKnown));

    const QString a = HashPassword(password);
    const QString b = HashPassword(password);
    ASSERT_TRUE(IsPasswordHash(a)) << a.toStdString();
    EXPECT_NE(a, b) << "each hash has its own salt";
    EXPECT_FALSE(a.contains(password));
    EXPECT_TRUE(VerifyPassword(password, a));
    // Both hashes accept the password although they differ, because the check takes the salt from
    // the stored text.
    EXPECT_TRUE(VerifyPassword(password, b));
    EXPECT_FALSE(VerifyPassword(QString(), a));
    // The empty password hashes and verifies like any other, yet does not match the hash of a
    // different one.
    EXPECT_TRUE(VerifyPassword(QString(), HashPassword(QString())));
}

TEST(PasswordHash, OnlyAWellFormedHashIsKeptAsItIs)
{
    // A hash is a scheme, a round count, a salt and a digest, each after a '$'. The count runs
    // from 1 to 10000000 in plain digits, with no sign, blank or leading zero. Salt and digest use
    // unpadded standard base64: 16 salt bytes take 22 characters and 32 digest bytes take 43. A
    // longer salt is accepted, a 3-byte one is not. The 22 characters carry 132 bits for 128, so
    // the last four must be zero: a final "g" passes, "h" does not. A length of 25 fits no whole
    // number of bytes.
    struct {
        const char* name;
        QString text;
        bool hash;
    } cases[] = {
        {"known", kKnown, true},
        {"clear text", QStringLiteral("secret"), false},
        {"empty", QString(), false},
        {"prefix only", QStringLiteral("$pbkdf2-sha256$"), false},
        {"no digest", QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg"), false},
        {"short digest", QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM"), false},
        {"short salt", QStringLiteral("$pbkdf2-sha256$1000$MDEy$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), false},
        {"zero rounds", QStringLiteral("$pbkdf2-sha256$0$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), false},
        {"rounds not a number", QStringLiteral("$pbkdf2-sha256$x$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), false},
        {"not base64", QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44Qny!!!"), false},
        {"extra part", kKnown + QStringLiteral("$x"), false},
        {"largest count", QStringLiteral("$pbkdf2-sha256$10000000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), true},
        {"longer salt", QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZmc$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), true},
        {"outward shape only", QStringLiteral("$pbkdf2-sha256$1$AAAA$BBBB"), false},
        {"count past the limit", QStringLiteral("$pbkdf2-sha256$10000001$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), false},
        {"count with a sign", QStringLiteral("$pbkdf2-sha256$+1000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), false},
        {"count with a blank", QStringLiteral("$pbkdf2-sha256$ 1000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), false},
        {"count with a leading zero", QStringLiteral("$pbkdf2-sha256$01000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), false},
        {"salt padded", QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg==$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), false},
        {"salt's unused bits set", QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZh$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), false},
        {"salt of a length no bytes have", QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZmcAA$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4k"), false},
        {"digest's unused bits set", QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9/KuB1B0aQFq+qVyrFi44QnyZ4l"), false},
        {"digest in the URL alphabet", QStringLiteral("$pbkdf2-sha256$1000$MDEyMzQ1Njc4OWFiY2RlZg$Kfxd4gVEVJAUWyEM9_KuB1B0aQFq-qVyrFi44QnyZ4k"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsPasswordHash(c.text), c.hash);
        // Fails only when a text that is no hash accepts the password. Rows with a valid shape
        // pass whatever the answer, since their salt or count may differ from the one the digest
        // was made with.
        EXPECT_FALSE(VerifyPassword(QStringLiteral("pässwörd"), c.text) && !c.hash);
    }
    // An empty password is stored as empty text, whereas HashPassword would turn it into a full
    // hash.
    EXPECT_EQ(StoredPasswordForm(QString()), QString());
    // Storing a value that was already stored must leave it alone, or the password would no longer
    // match after a second save.
    EXPECT_EQ(StoredPasswordForm(kKnown), kKnown) << "a hash is not hashed again";
    const QString stored = StoredPasswordForm(QStringLiteral("secret"));
    EXPECT_TRUE(IsPasswordHash(stored));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("secret"), stored));
}

} // namespace
