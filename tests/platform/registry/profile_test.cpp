// Application profile functions: where they store, which types, and removal by empty strings.
#include "platform/registry/profile.h"

#include "platform/registry/registry.h"

#include <gtest/gtest.h>

namespace {

// Writes and reads application settings through the profile functions and checks them against the
// registry beneath. The functions share one piece of state, the application name, from which
// ProfileRootKey builds the key that holds the settings. SetUp therefore switches to a test name
// and removes what an earlier run left, and TearDown sets the regular name again. Tests look past
// the profile functions with RegistryKey and StoredType where the place or the stored type
// matters. The last test also covers taking settings over from a key under another name.
class Profile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name must change before the deletion, because ProfileRootKey follows it. The other
        // way round, the settings of whichever name was set before would be deleted.
        SetProfileApplicationName(QStringLiteral("ProfileTest"));
        RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
    }
    void TearDown() override { SetProfileApplicationName(QStringLiteral("OrvantaProfessional")); }

    // Asks the registry for the type alone and passes no buffer for the data. A missing value
    // gives 0xFFFFFFFF, which is none of the registry's types, so the same call also shows that a
    // value is gone.
    static DWORD StoredType(const QString& section, const QString& entry)
    {
        RegistryKey key(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + section);
        DWORD type = REG_NONE;
        return RegQueryValueEx(key.handle(), entry, &type, nullptr) == ERROR_SUCCESS ? type : 0xFFFFFFFF;
    }
};

TEST_F(Profile, LivesUnderTheApplicationKey)
{
    EXPECT_EQ(ProfileRootKey(), QStringLiteral("Software\\Quorbis\\ProfileTest"));
    ASSERT_TRUE(WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("Copies"), 3));
    // Opens the full path as written out here, so the check does not depend on the function that
    // builds it.
    RegistryKey key(HKEY_CURRENT_USER, QStringLiteral("Software\\Quorbis\\ProfileTest\\Settings"));
    EXPECT_EQ(key.readDword(QStringLiteral("Copies")), 3u);
}

TEST_F(Profile, ValuesRoundTripWithTheirTypes)
{
    const QString s = QStringLiteral("Main");
    ASSERT_TRUE(WriteProfileInt(s, QStringLiteral("Positive"), 1234));
    ASSERT_TRUE(WriteProfileInt(s, QStringLiteral("Negative"), -5));
    ASSERT_TRUE(WriteProfileString(s, QStringLiteral("Folder"), QStringLiteral("C:\\Jobs\\Smith")));
    // The length is given because the data begins with a zero byte; taken as a C string it would
    // be empty.
    ASSERT_TRUE(WriteProfileBinary(s, QStringLiteral("Placement"), QByteArray("\x00\x01\xFF", 3)));

    EXPECT_EQ(GetProfileInt(s, QStringLiteral("Positive"), 0), 1234u);
    // The number is stored as 32 bits and returned unsigned, so -5 comes back as 4294967291 and
    // regains its sign when cast to int.
    EXPECT_EQ(GetProfileInt(s, QStringLiteral("Negative"), 0), static_cast<UINT>(-5));
    EXPECT_EQ(GetProfileString(s, QStringLiteral("Folder")), QStringLiteral("C:\\Jobs\\Smith"));
    QByteArray bytes;
    EXPECT_TRUE(GetProfileBinary(s, QStringLiteral("Placement"), &bytes));
    EXPECT_EQ(bytes, QByteArray("\x00\x01\xFF", 3));

    EXPECT_EQ(StoredType(s, QStringLiteral("Positive")), REG_DWORD);
    EXPECT_EQ(StoredType(s, QStringLiteral("Folder")), REG_SZ);
    EXPECT_EQ(StoredType(s, QStringLiteral("Placement")), REG_BINARY);
}

// A text value is read as a leading number: spaces are skipped, a sign is accepted, and reading
// stops at the first character that is not a digit, so "  17 copies" is 17. A text without a
// number gives 0 and not the default, which is why the default here is 99.
TEST_F(Profile, IntReadsTheNumberOfAText)
{
    struct Case {
        const char* text;
        UINT expected;
    } cases[] = {
        {"42", 42}, {"  17 copies", 17}, {"-7", static_cast<UINT>(-7)}, {"+8", 8}, {"none", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(WriteProfileString(QStringLiteral("Texts"), QStringLiteral("n"), QString::fromLatin1(c.text)));
        EXPECT_EQ(GetProfileInt(QStringLiteral("Texts"), QStringLiteral("n"), 99), c.expected);
    }
    // Other types give the default.
    ASSERT_TRUE(WriteProfileBinary(QStringLiteral("Texts"), QStringLiteral("n"), QByteArray(4, '\1')));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Texts"), QStringLiteral("n"), 99), 99u);
}

TEST_F(Profile, MissingEntriesGiveDefaults)
{
    EXPECT_EQ(GetProfileInt(QStringLiteral("Nowhere"), QStringLiteral("n"), -1), static_cast<UINT>(-1));
    EXPECT_EQ(GetProfileString(QStringLiteral("Nowhere"), QStringLiteral("s"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    // Filled beforehand to show that a failed read empties the caller's array and does not leave
    // old bytes in it.
    QByteArray bytes("stale");
    EXPECT_FALSE(GetProfileBinary(QStringLiteral("Nowhere"), QStringLiteral("b"), &bytes));
    EXPECT_TRUE(bytes.isEmpty());
    // A value of another type is not taken for a binary one.
    ASSERT_TRUE(WriteProfileInt(QStringLiteral("Typed"), QStringLiteral("b"), 1));
    EXPECT_FALSE(GetProfileBinary(QStringLiteral("Typed"), QStringLiteral("b"), &bytes));
    EXPECT_EQ(GetProfileString(QStringLiteral("Typed"), QStringLiteral("b"), QStringLiteral("dflt")), QStringLiteral("dflt"));
}

// Writing a null or an empty string deletes the entry, so a caller cannot store an empty text: a
// later read returns its default. The second entry shows that the rest of the section is left
// alone.
TEST_F(Profile, EmptyOrNullStringRemovesTheValue)
{
    const QString s = QStringLiteral("Removal");
    for (const QString& removal : {QString(), QStringLiteral("")}) {
        SCOPED_TRACE(removal.isNull() ? "null" : "empty");
        ASSERT_TRUE(WriteProfileString(s, QStringLiteral("Name"), QStringLiteral("value")));
        ASSERT_TRUE(WriteProfileString(s, QStringLiteral("Other"), QStringLiteral("stays")));
        EXPECT_TRUE(WriteProfileString(s, QStringLiteral("Name"), removal));
        EXPECT_EQ(StoredType(s, QStringLiteral("Name")), 0xFFFFFFFF);
        EXPECT_EQ(GetProfileString(s, QStringLiteral("Name"), QStringLiteral("gone")), QStringLiteral("gone"));
        EXPECT_EQ(GetProfileString(s, QStringLiteral("Other")), QStringLiteral("stays"));
        // Removing again, or in a section that does not exist, is no failure and creates nothing.
        EXPECT_TRUE(WriteProfileString(s, QStringLiteral("Name"), removal));
        EXPECT_TRUE(WriteProfileString(QStringLiteral("Never made"), QStringLiteral("Name"), removal));
        // RegistryKey without a mode only opens, so this check does not itself make the key it
        // looks for.
        EXPECT_FALSE(RegistryKey(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Never made")).isValid());
    }
}

// Shows that the root is worked out from the name set last and is not fixed at the first use.
TEST_F(Profile, DefaultKeyIsTheProgramsTitle)
{
    SetProfileApplicationName(QStringLiteral("OrvantaProfessional"));
    EXPECT_EQ(ProfileRootKey(), QStringLiteral("Software\\Quorbis\\OrvantaProfessional"));
}

// Adoption copies the values and subkeys of another application key, and only while the program
// has no settings of its own. The steps build on one another: nothing to copy, names that are
// refused, the copy, then a second attempt.
TEST_F(Profile, EarlierSettingsAreTakenOverOnceAndStayWhereTheyWere)
{
    const QString earlier = QStringLiteral("Software\\Quorbis\\ProfileTestEarlier");
    // This key lies beside the test's own root, so SetUp does not reach it. It is removed here, in
    // case a run stopped halfway, and again at the end.
    RegDeleteTree(HKEY_CURRENT_USER, earlier);
    // Nothing to take over: the program's key is not made either.
    EXPECT_FALSE(AdoptEarlierProfile(QStringLiteral("ProfileTestEarlier")));
    EXPECT_FALSE(RegistryKey(HKEY_CURRENT_USER, ProfileRootKey()).isValid());

    {
        RegistryKey settings(HKEY_CURRENT_USER, earlier + QStringLiteral("\\Settings"), RegistryKey::Mode::Create);
        ASSERT_EQ(settings.writeDword(QStringLiteral("JobTypes"), 3), ERROR_SUCCESS);
        ASSERT_EQ(settings.writeString(QStringLiteral("FilesPath"), QStringLiteral("/srv/jobs/")), ERROR_SUCCESS);
        RegistryKey recent(HKEY_CURRENT_USER, earlier + QStringLiteral("\\Recent File List"), RegistryKey::Mode::Create);
        ASSERT_EQ(recent.writeString(QStringLiteral("File1"), QStringLiteral("/srv/jobs/Smith.qwf")), ERROR_SUCCESS);
    }
    // Names compare without regard to case, so the program's own name is never taken over.
    EXPECT_FALSE(AdoptEarlierProfile(QStringLiteral("profiletest")));
    // An empty name is refused too, as it names no application key to copy from.
    EXPECT_FALSE(AdoptEarlierProfile(QString()));

    ASSERT_TRUE(AdoptEarlierProfile(QStringLiteral("ProfileTestEarlier")));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1), 3u);
    // The copy keeps the type, so a number is still a number and not a text.
    EXPECT_EQ(StoredType(QStringLiteral("Settings"), QStringLiteral("JobTypes")), REG_DWORD);
    EXPECT_EQ(GetProfileString(QStringLiteral("Settings"), QStringLiteral("FilesPath")), QStringLiteral("/srv/jobs/"));
    EXPECT_EQ(GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1")),
              QStringLiteral("/srv/jobs/Smith.qwf"));

    // From now on the program writes under its own key, and a second start copies nothing over it.
    ASSERT_TRUE(WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), 1));
    EXPECT_FALSE(AdoptEarlierProfile(QStringLiteral("ProfileTestEarlier")));
    EXPECT_EQ(GetProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), -1), 1u);
    // The source still holds 3: adoption copied it and did not move it, and the later write went
    // to the program's own key alone.
    EXPECT_EQ(RegistryKey(HKEY_CURRENT_USER, earlier + QStringLiteral("\\Settings")).readDword(QStringLiteral("JobTypes")), 3u);
    RegDeleteTree(HKEY_CURRENT_USER, earlier);
}

} // namespace
