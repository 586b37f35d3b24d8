// The application options: built-in values, ranges, stored forms, removal and protected passwords.
#include "tests/app/appfixture.h"

#include "document/facedetector.h"
#include "output/pages/pageoptions.h"
#include "platform/registry/registry.h"

#include <QFile>
#include <cmath>
#include <functional>

namespace {

// Checks how the application options travel between memory and the profile. Options live partly in
// the object from COptions::Get and partly in static members, and Load and Save move both kinds. A
// restart is imitated by Save, RestoreBuiltInValues and Load in that order; without the middle
// step, values still in memory could pass for stored ones. Many checks ask whether a value is
// present at all, because Save removes certain values instead of writing them.
const QString S = QStringLiteral("Settings");
const QString Q = QStringLiteral("Queue Statistics");

using OptionsTest = AppProfileTest;

// Tells a missing value from one that is stored but equal to a default, which reading with a
// default can't do. A section that was never written has no valid key and counts as not having the
// value.
bool HasValue(const QString& section, const QString& key)
{
    RegistryKey k(HKEY_CURRENT_USER, ProfileRootKey() + QLatin1Char('\\') + section);
    return k.isValid() && k.hasValue(key);
}

TEST_F(OptionsTest, EmptyProfileGivesBuiltInValues)
{
    COptions& o = COptions::Get();
    o.Load();
    EXPECT_FLOAT_EQ(o.ViewSizeWidth, 11.0f);
    EXPECT_FLOAT_EQ(o.ViewSizeHeight, 11.0f);
    EXPECT_EQ(COptions::s_SQLDbName, QStringLiteral("quorbis"));
    EXPECT_FALSE(COptions::s_SQLRememberPassword);
    EXPECT_EQ(COptions::s_JobTypes, 0);
    EXPECT_EQ(COptions::s_DefaultDraftSize, 524288);
    EXPECT_EQ(COptions::s_OrdersQueue, 1);
    EXPECT_EQ(COptions::s_QueueFilterDays, 7);
    EXPECT_EQ(COptions::s_ImagesFilterKnockoutRequested, -1);
    EXPECT_EQ(COptions::s_PrimatteSpillSuppressColor, 0x7F7F7F);
    EXPECT_EQ(COptions::s_PrintSectionChar, QLatin1Char('^'));
    EXPECT_EQ(COptions::s_PrintIndexChar, QLatin1Char('#'));
    EXPECT_EQ(COptions::s_PortalType, 1);
    EXPECT_TRUE(o.ViewImageTagExt);
    EXPECT_TRUE(o.ImagesCorrectUseFaceDetect);
    // Built-in action per keypad key, by index. Index 14 is the key stored as ImagesCorrectDot,
    // and the zeros at 7, 12, and 13 are keys without an action.
    const int keypad[15] = {8, 2, 4, 6, 1, 3, 5, 0, 10, 12, 9, 11, 0, 0, 7};
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(o.ImagesCorrectKeys[i], keypad[i]) << i;
    const double capture[] = {COptions::s_FaceCaptureScoreThreshold, COptions::s_FaceCaptureRemoveMaxPitch,
                              COptions::s_FaceCaptureRemoveMaxYaw,   COptions::s_FaceCaptureRemoveMaxRoll,
                              COptions::s_FaceTemplateSame,          COptions::s_FaceCaptureIgnoreSmaller,
                              COptions::s_FaceEyesClosed};
    // These settings are fractions in memory but whole hundredths in the profile, so 0.60 here
    // corresponds to a stored 60.
    const double expected[] = {0.60, 0.11, 0.08, 0.06, 0.90, 0.50, 0.10};
    for (int i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(capture[i], expected[i]) << i;
    EXPECT_EQ(COptions::s_FaceDetectAlignDY, (std::map<int, int>{{0, 50}, {1, 10}, {2, 30}}));
    // Columns are written as pairs of id and setting, joined by semicolons, in display order. Each
    // id from 1 to 22 occurs once, though not in numerical order.
    EXPECT_EQ(COptions::FormatDetailsColumns(COptions::s_DetailsColumns),
              QStringLiteral("1,1;2,1;3,1;21,1;22,1;4,0;5,0;6,0;7,0;8,0;20,0;19,0;9,0;"
                             "10,1;11,1;12,1;13,1;14,1;15,1;16,1;17,1;18,1"));
    EXPECT_EQ(COptions::s_QueueStatistics.codes[0], QSet<QString>{GetWildcardText()});
    EXPECT_EQ(COptions::s_QueueStatistics.counts[2], 3);
}

// Stored values and what loading makes of them.
TEST_F(OptionsTest, StoredValuesReadByTheirRules)
{
    // The store function writes one raw profile value, and check looks at what loading made of it.
    // Both are only called in the loop below, after the profile has been cleared.
    struct Case {
        const char* name;
        std::function<void()> store;
        std::function<bool()> check;
    };
    // Returns a function that writes later. It captures by copy because the arguments are gone by
    // the time the loop calls it.
    const auto storeInt = [](const QString& section, const char* key, int v) {
        return [=] { WriteProfileInt(section, QString::fromLatin1(key), v); };
    };
    const auto storeText = [](const char* key, const char* v) {
        return [=] { WriteProfileString(S, QString::fromLatin1(key), QString::fromUtf8(v)); };
    };
    // Most cases sit on the edge of a range, such as ImagesFilter 11 kept and 12 read as 0. A
    // stored -1 also reads 0, since as an unsigned number it is far above 11. In the details
    // columns case 3,0 and 1,1 are taken in their stored order, the second 3, the unknown id 25
    // and the lone 7 are dropped, and the columns not yet named follow in built-in order with
    // their built-in settings, giving 3,0;1,1;2,1;21,1 and so on.
    const Case cases[] = {
        {"ImagesFilter 12 is out of range", storeInt(S, "ImagesFilter", 12), [] { return COptions::s_ImagesFilter == 0; }},
        {"ImagesFilter -1 compares unsigned", storeInt(S, "ImagesFilter", -1), [] { return COptions::s_ImagesFilter == 0; }},
        {"ImagesFilter 11 is kept", storeInt(S, "ImagesFilter", 11), [] { return COptions::s_ImagesFilter == 11; }},
        {"JobTypes 4 reads 0", storeInt(S, "JobTypes", 4), [] { return COptions::s_JobTypes == 0; }},
        {"JobTypes 3 is kept", storeInt(S, "JobTypes", 3), [] { return COptions::s_JobTypes == 3; }},
        {"OrdersQueue 3 reads 0", storeInt(S, "OrdersQueue", 3), [] { return COptions::s_OrdersQueue == 0; }},
        {"MatchFilter 6 reads 0", storeInt(S, "MatchFilter", 6), [] { return COptions::s_MatchFilter == 0; }},
        {"ImagesPurge 2 reads 0", storeInt(S, "ImagesPurge", 2), [] { return COptions::s_ImagesPurge == 0; }},
        {"keypad 13 reads 0", storeInt(S, "ImagesCorrect3", 13), [] { return COptions::Get().ImagesCorrectKeys[3] == 0; }},
        {"keypad Dot 12 is kept", storeInt(S, "ImagesCorrectDot", 12), [] { return COptions::Get().ImagesCorrectKeys[14] == 12; }},
        {"bool: any non-zero is true", storeInt(S, "UseMetricUnits", 7), [] { return COptions::Get().UseMetricUnits; }},
        {"GroupBy has no range", storeInt(Q, "GroupBy", 99), [] { return COptions::s_QueueStatisticsGroupBy == 99; }},
        {"view size 0", storeText("ViewSizeWidth", "0"), [] { return COptions::Get().ViewSizeWidth == 11.0f; }},
        {"view size -2", storeText("ViewSizeWidth", "-2"), [] { return COptions::Get().ViewSizeWidth == 11.0f; }},
        {"view size abc", storeText("ViewSizeWidth", "abc"), [] { return COptions::Get().ViewSizeWidth == 11.0f; }},
        {"view size 8.5", storeText("ViewSizeWidth", "8.5"), [] { return COptions::Get().ViewSizeWidth == 8.5f; }},
        {"section char ab", storeText("PrintSectionChar", "ab"), [] { return COptions::s_PrintSectionChar == QLatin1Char('a'); }},
        {"preview size group", storeInt(S, "ImagePreviewSizeGroup", 300), [] { return COptions::GetImagePreviewSize(-2) == 300; }},
        {"preview size individual", storeInt(S, "ImagePreviewSizeIndividual", 200),
         [] { return COptions::GetImagePreviewSize(-1) == 200 && COptions::GetImagePreviewSize(-2) == 0; }},
        {"hundredths", storeInt(S, "FaceTemplateSame", 75), [] { return COptions::s_FaceTemplateSame == 0.75; }},
        {"align DY head", storeInt(S, "FaceDetectAlignDYHead", 44), [] { return COptions::s_FaceDetectAlignDY[1] == 44; }},
        {"details columns", storeText("DetailsColumns", "3,0;1,1;3,1;25,1;7"),
         [] {
             return COptions::FormatDetailsColumns(COptions::s_DetailsColumns)
                 == QStringLiteral("3,0;1,1;2,1;21,1;22,1;4,0;5,0;6,0;7,0;8,0;20,0;19,0;9,0;"
                                   "10,1;11,1;12,1;13,1;14,1;15,1;16,1;17,1;18,1");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty profile, so a value left by the one before can't decide
        // the result.
        ClearProfile();
        c.store();
        COptions::Get().Load();
        EXPECT_TRUE(c.check());
    }
    // An empty stored text gives the character 0 (the profile keeps an empty value only as a raw string).
    ClearProfile();
    // The key is opened in Create mode because the profile was cleared just above and the section
    // may not exist.
    RegistryKey k(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Settings"), RegistryKey::Mode::Create);
    k.writeString(QStringLiteral("PrintSectionChar"), QString());
    COptions::Get().Load();
    EXPECT_EQ(COptions::s_PrintSectionChar, QChar(0));
}

TEST_F(OptionsTest, SavedForms)
{
    COptions& o = COptions::Get();
    // Loading from the empty profile first puts the options into a known state, so what Save
    // writes depends only on the assignments below.
    o.Load();
    o.ViewSizeWidth = 8.5f;
    o.ImagesCorrectKeys[0] = 0;   // "--": removed
    o.ImagesCorrectKeys[1] = 5;
    // -1 is the built-in value of the knockout filters that stands for no choice. Save removes it,
    // while the 1 on the next line is stored.
    COptions::s_ImagesFilterKnockoutFailed = -1;
    COptions::s_ImagesFilterKnockoutProcessed = 1;
    // A preview size of 0 is removed and 64 is stored. The index -2 selects the group size and -1
    // the individual one.
    COptions::SetImagePreviewSize(-2, 0);
    COptions::SetImagePreviewSize(-1, 64);
    COptions::s_SQLHost = QStringLiteral("db.example");
    COptions::s_SQLDbName.clear();
    COptions::s_SQLLastOpenSeason = 0;
    COptions::s_SQLLastOpenAccount = 9;
    COptions::s_FileOnNew = true;
    o.Save();

    EXPECT_EQ(GetProfileString(S, QStringLiteral("ViewSizeWidth")), QStringLiteral("8.5"));
    // The height was not touched and is written all the same, with one decimal even for a whole
    // number.
    EXPECT_EQ(GetProfileString(S, QStringLiteral("ViewSizeHeight")), QStringLiteral("11.0"));
    EXPECT_FALSE(HasValue(S, QStringLiteral("ImagesCorrect0")));
    // The default -9 can't be mistaken for any value set here. The result is unsigned, hence the u
    // on the expected numbers.
    EXPECT_EQ(GetProfileInt(S, QStringLiteral("ImagesCorrect1"), -9), 5u);
    // Key 7 has the built-in action 0, and a 0 is never written for a keypad key.
    EXPECT_FALSE(HasValue(S, QStringLiteral("ImagesCorrect7")));
    EXPECT_FALSE(HasValue(S, QStringLiteral("ImagesFilterKnockoutFailed")));
    EXPECT_EQ(GetProfileInt(S, QStringLiteral("ImagesFilterKnockoutProcessed"), -9), 1u);
    EXPECT_FALSE(HasValue(S, QStringLiteral("ImagePreviewSizeGroup")));
    EXPECT_EQ(GetProfileInt(S, QStringLiteral("ImagePreviewSizeIndividual"), -9), 64u);
    EXPECT_EQ(GetProfileString(S, QStringLiteral("SQL\\Host")), QStringLiteral("db.example"));
    EXPECT_FALSE(HasValue(S, QStringLiteral("SQL\\DbName")));
    EXPECT_FALSE(HasValue(S, QStringLiteral("SQL\\LastOpenSeason")));
    EXPECT_EQ(GetProfileInt(S, QStringLiteral("SQL\\LastOpenAccount"), -9), 9u);
    // Zero is not removed for every option: JobTypes is stored as 0, whereas the last open season
    // of 0 above is taken out.
    EXPECT_EQ(GetProfileInt(S, QStringLiteral("JobTypes"), -9), 0u);
    // Save leaves these alone. FileOnNew was set to true above and is still missing here, which is
    // why it reads false after the reload further down.
    for (const char* never : {"FileOnNew", "PrintSectionChar", "PrintIndexChar", "MonitorTemplatePaths", "FaceDetailsOn",
                              "FaceCaptureScoreThreshold", "FaceEyesClosed", "FaceTemplateSame"})
        EXPECT_FALSE(HasValue(S, QString::fromLatin1(never))) << never;
    EXPECT_TRUE(HasValue(Q, QStringLiteral("QueueFilterDays")));

    // Read back: the removed values take their built-in meaning again.
    COptions::RestoreBuiltInValues();
    o.Load();
    // Only stored values come back: 8.5 and 64 were written. Key 0 and the database name were
    // removed, so they return as 8 and quorbis.
    EXPECT_FLOAT_EQ(o.ViewSizeWidth, 8.5f);
    EXPECT_EQ(o.ImagesCorrectKeys[0], 8);
    EXPECT_EQ(COptions::s_SQLDbName, QStringLiteral("quorbis"));
    EXPECT_FALSE(COptions::s_FileOnNew);
    EXPECT_EQ(COptions::GetImagePreviewSize(-1), 64);
}

// The hole placement option is saved at exit and loaded at start, and each time it reaches the
// pages, which reset the hole placement of the images they give to template holes by it.
TEST_F(OptionsTest, TheHolePlacementOptionOutlivesARestartAndReachesThePages)
{
    COptions& o = COptions::Get();
    o.Load();
    EXPECT_FALSE(COptions::s_CorrectTemplateHolePlacement);
    EXPECT_FALSE(GetPageOptions().correctTemplateHolePlacement);
    COptions::s_CorrectTemplateHolePlacement = true;
    o.Save();
    EXPECT_EQ(GetProfileInt(S, QStringLiteral("CorrectTemplateHolePlacement"), 0), 1u);
    EXPECT_TRUE(GetPageOptions().correctTemplateHolePlacement);
    // A new start: built-in values, then what the profile holds.
    COptions::RestoreBuiltInValues();
    // The page options are a separate object with their own copy of the setting. Clearing them as
    // well means the true found after Load can only have been put there by Load.
    GetPageOptions() = PageOptions();
    o.Load();
    EXPECT_TRUE(COptions::s_CorrectTemplateHolePlacement);
    EXPECT_TRUE(GetPageOptions().correctTemplateHolePlacement);
    // The opposite direction: a stored false has to reach the pages too, replacing the true they
    // hold.
    COptions::s_CorrectTemplateHolePlacement = false;
    o.Save();
    COptions::RestoreBuiltInValues();
    o.Load();
    EXPECT_FALSE(GetPageOptions().correctTemplateHolePlacement);
}

// Loading the options hands the stored face angle limits to the document's face rules.
TEST_F(OptionsTest, StoredFaceAngleLimitsTakeEffect)
{
    // The limits are shared by reference across the whole program. They are put back right after
    // being copied, before any expectation, so other tests see the values they had.
    const FaceAngleLimits before = GetFaceAngleLimits();
    // Whole hundredths again: 20 becomes 0.20 and 15 becomes 0.15.
    WriteProfileInt(S, QStringLiteral("FaceCaptureRemoveMaxPitch"), 20);
    WriteProfileInt(S, QStringLiteral("FaceCaptureRemoveMaxYaw"), 15);
    // This key carries the s_ prefix, unlike the other two. The built-in roll limit is 0.06, so
    // the 0.0 expected below comes from this stored zero, which also shows that zero is accepted
    // as a limit.
    WriteProfileInt(S, QStringLiteral("s_FaceCaptureRemoveMaxRoll"), 0);
    COptions::Get().Load();
    const FaceAngleLimits loaded = GetFaceAngleLimits();
    GetFaceAngleLimits() = before;
    EXPECT_DOUBLE_EQ(loaded.pitch, 0.20);
    EXPECT_DOUBLE_EQ(loaded.yaw, 0.15);
    EXPECT_DOUBLE_EQ(loaded.roll, 0.0);
}

// The value is first stored and then cleared, because a key that had never existed would be
// missing anyway.
TEST_F(OptionsTest, EmptyStringRemovesItsValue)
{
    COptions::s_FilesPath = QStringLiteral("/jobs");
    COptions::Get().Save();
    EXPECT_TRUE(HasValue(S, QStringLiteral("FilesPath")));
    COptions::s_FilesPath.clear();
    COptions::Get().Save();
    EXPECT_FALSE(HasValue(S, QStringLiteral("FilesPath")));
}

TEST_F(OptionsTest, PasswordsAreProtectedAndTheRememberChoiceHonoured)
{
    const QString secret = QStringLiteral("Zebra-Secret-4711");
    const QString portal = QStringLiteral("Portal-Secret-0815");
    COptions::s_SQLPassword = secret;
    COptions::s_SQLRememberPassword = true;
    COptions::s_SQLPortalPassword = portal;
    COptions::Get().Save();

    // Reads the file behind the registry directly, so the search covers everything written to disk
    // and not just the value asked for.
    QFile file(RegistryFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    for (const QString& s : {secret, portal}) {
        EXPECT_FALSE(raw.contains(s.toUtf8()));
        // The text is looked for in both encodings it could have been written in. A QString holds
        // 16-bit units, hence two bytes for each unit of its size.
        const QByteArray utf16(reinterpret_cast<const char*>(s.utf16()), s.size() * 2);
        EXPECT_FALSE(raw.contains(utf16));
    }
    EXPECT_TRUE(HasValue(S, QStringLiteral("SQL\\Password")));

    // Wiping memory first makes the comparison below prove that the stored forms can be turned
    // back into the original passwords.
    COptions::RestoreBuiltInValues();
    COptions::Get().Load();
    EXPECT_EQ(COptions::s_SQLPassword, secret);
    EXPECT_TRUE(COptions::s_SQLRememberPassword);
    EXPECT_EQ(COptions::s_SQLPortalPassword, portal);

    // Not remembered: removed at exit, and the choice reads as cleared at the next start.
    COptions::s_SQLRememberPassword = false;
    COptions::Get().Save();
    EXPECT_FALSE(HasValue(S, QStringLiteral("SQL\\Password")));
    COptions::RestoreBuiltInValues();
    COptions::Get().Load();
    EXPECT_TRUE(COptions::s_SQLPassword.isEmpty());
    EXPECT_FALSE(COptions::s_SQLRememberPassword);
}

TEST_F(OptionsTest, TheCloudAgentSignInIsKeptAcrossARestartWithThePasswordProtected)
{
    // The password follows the same rule as the database ones: absent from the registry file in
    // UTF-8 and UTF-16, yet readable again through Load. Host and user name are only checked for
    // coming back unchanged.
    const QString secret = QStringLiteral("Agent-Secret-2718");
    COptions::s_CloudAgentHost = QStringLiteral("https://agent.lab");
    COptions::s_CloudAgentUserName = QStringLiteral("lab-agent");
    COptions::s_CloudAgentPassword = secret;
    COptions::Get().Save();

    QFile file(RegistryFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray raw = file.readAll();
    EXPECT_FALSE(raw.contains(secret.toUtf8()));
    EXPECT_FALSE(raw.contains(QByteArray(reinterpret_cast<const char*>(secret.utf16()), secret.size() * 2)));
    EXPECT_TRUE(HasValue(S, QStringLiteral("CloudAgent\\Password")));

    COptions::RestoreBuiltInValues();
    // Confirms that memory no longer holds the password, so the value compared after Load can only
    // come from the profile.
    EXPECT_TRUE(COptions::s_CloudAgentPassword.isEmpty());
    COptions::Get().Load();
    EXPECT_EQ(COptions::s_CloudAgentHost, QStringLiteral("https://agent.lab"));
    EXPECT_EQ(COptions::s_CloudAgentUserName, QStringLiteral("lab-agent"));
    EXPECT_EQ(COptions::s_CloudAgentPassword, secret);

    // Cleared sign-in: the values go at the next exit.
    COptions::s_CloudAgentUserName.clear();
    COptions::s_CloudAgentPassword.clear();
    COptions::Get().Save();
    EXPECT_FALSE(HasValue(S, QStringLiteral("CloudAgent\\UserName")));
    EXPECT_FALSE(HasValue(S, QStringLiteral("CloudAgent\\Password")));
}

// Covers both ends of the rule: 1 survives the save and reload, and 2, written straight into the
// profile, is outside the range 0 to 1 and falls back to 0.
TEST_F(OptionsTest, TheEditImageFormatOutlivesARestartAndAStoredValueAboveOneReadsAsZero)
{
    COptions::Get().EditImageFormat = 1;
    COptions::Get().Save();
    COptions::RestoreBuiltInValues();
    EXPECT_EQ(COptions::Get().EditImageFormat, 0);
    COptions::Get().Load();
    EXPECT_EQ(COptions::Get().EditImageFormat, 1);
    WriteProfileInt(S, QStringLiteral("EditImageFormat"), 2);
    COptions::Get().Load();
    EXPECT_EQ(COptions::Get().EditImageFormat, 0);
}

TEST_F(OptionsTest, ClearTextPasswordOfEarlierInstallationsIsProtectedAtTheNextSave)
{
    // Written as an ordinary string, the way an unprotected password looks. Load accepts it as it
    // is, and the following Save replaces it under the same name with the protected form.
    WriteProfileString(S, QStringLiteral("SQL\\Password"), QStringLiteral("old-plain"));
    COptions::Get().Load();
    EXPECT_EQ(COptions::s_SQLPassword, QStringLiteral("old-plain"));
    COptions::Get().Save();
    RegistryKey k(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Settings"));
    EXPECT_FALSE(k.readBinary(QStringLiteral("SQL\\Password")).contains("old-plain"));
    // The last round trip shows that the converted value still yields the same password.
    COptions::RestoreBuiltInValues();
    COptions::Get().Load();
    EXPECT_EQ(COptions::s_SQLPassword, QStringLiteral("old-plain"));
}

} // namespace
