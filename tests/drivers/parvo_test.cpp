// The Fuji Parvo driver: the order folder, "condition.txt" read back with Python's configparser,
// "end.txt" written last, the folder names and the clean-up of a failed job.
#include "drivers/parvo/parvo.h"
#include "tests/drivers/memorybag.h"
#include "tests/drivers/orderfiletest.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QJsonObject ReadCondition(const QString& path) { return ReadWithPython(kIniReader, path).object(); }

class ParvoJob : public ::testing::Test {
protected:
    ParvoJob()
    {
        m_driver = MakeCom<Parvo>();
        ParvoSettings s = m_driver->GetSettings();
        s.path = m_dir.path();
        s.sizes = {{QStringLiteral("89x127"), true, 89, 127}, {QStringLiteral("4x6"), false, 4, 6}};
        m_driver->SetSettings(s);
    }
    HRESULT Start(const char* document, unsigned seed = 5)
    {
        m_driver->SeedRandom(seed);
        BStr a(QStringLiteral("Orvanta")), d(QString::fromLatin1(document));
        return m_driver->StartJob(a.Get(), d.Get());
    }
    QString Page(float dim1, float dim2, int copies, const QString& backprint)
    {
        return WritePage(m_driver, dim1, dim2, copies, backprint);
    }
    QTemporaryDir m_dir;
    ComPtr<Parvo> m_driver;
};

TEST_F(ParvoJob, ConditionFileReadByConfigparserAndTheEndMarker)
{
    ParvoSettings s = m_driver->GetSettings();
    s.folderFormat = 1;
    m_driver->SetSettings(s);
    ASSERT_EQ(Start("School 2005 Class 3B"), S_OK);
    const QString folder = Local(m_driver->OrderFolder());
    EXPECT_TRUE(QFileInfo(folder).fileName().startsWith(QStringLiteral("School 200")));
    EXPECT_EQ(QFileInfo(folder).fileName().size(), 14);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/condition.txt")));
    EXPECT_EQ(Local(Page(4, 6, 2, QStringLiteral("Anna\r\n\"Smith\""))), folder + QStringLiteral("/1.jpg"));
    Page(3.5f, 5, 1, QString());
    Page(6, 4, 3, QStringLiteral("123456789012345678901234567890 abcdefghijklmnopqrs"));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/end.txt")));
    EXPECT_EQ(m_driver->EndJob(VARIANT_TRUE), S_FALSE);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/end.txt")));
    EXPECT_EQ(QFileInfo(folder + QStringLiteral("/end.txt")).size(), 0);

    QFile raw(folder + QStringLiteral("/condition.txt"));
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    EXPECT_EQ(raw.readAll(), QByteArray("[OutDevice]\r\nDeviceName=Frontier-sRGB\r\n[ImageList]\r\nImageCnt=3\r\n"
                                        "1=1.jpg\r\n2=2.jpg\r\n3=3.jpg\r\n"
                                        "[1.jpg]\r\nSizeName=4x6\r\nPrintCnt=2\r\nBackPrint=FREE\r\n"
                                        "BackPrintLine1=AnnaSmith\r\nBackPrintLine2=\r\nResize=NONE\r\nDSC_Chk=FALSE\r\n"
                                        "[2.jpg]\r\nSizeName=89x127\r\nPrintCnt=1\r\nBackPrint=FREE\r\n"
                                        "BackPrintLine1=\r\nBackPrintLine2=\r\nResize=NONE\r\nDSC_Chk=FALSE\r\n"
                                        "[3.jpg]\r\nSizeName=4x6\r\nPrintCnt=3\r\nBackPrint=FREE\r\n"
                                        "BackPrintLine1=123456789012345678901234567890\r\n"
                                        "BackPrintLine2=abcdefghijklmnopqrs\r\nResize=NONE\r\nDSC_Chk=FALSE\r\n"));
    const QJsonObject peer = ReadCondition(folder + QStringLiteral("/condition.txt"));
    EXPECT_EQ(peer["ImageList"].toObject()["ImageCnt"].toString(), QStringLiteral("3"));
    EXPECT_EQ(peer["ImageList"].toObject()["3"].toString(), QStringLiteral("3.jpg"));
    EXPECT_EQ(peer["2.jpg"].toObject()["SizeName"].toString(), QStringLiteral("89x127"));
    EXPECT_EQ(peer["OutDevice"].toObject()["DeviceName"].toString(), QStringLiteral("Frontier-sRGB"));
}

TEST_F(ParvoJob, RandomFolderNamesFailuresAndATakenFolder)
{
    ASSERT_EQ(Start("Any", 9), S_OK);
    const QString folder = Local(m_driver->OrderFolder());
    EXPECT_EQ(QFileInfo(folder).fileName().size(), 8);
    const QString page = Page(4, 6, 1, QString());
    EXPECT_EQ(m_driver->EndJob(VARIANT_FALSE), S_FALSE);
    EXPECT_FALSE(QFile::exists(Local(page)));
    EXPECT_FALSE(QFileInfo::exists(folder)) << "a failed job leaves no order folder";

    QDir().mkpath(folder); // the same seed draws the same name: it is taken now
    EXPECT_LT(Start("Any", 9), 0);
    EXPECT_TRUE(QDir(folder).isEmpty());

    ParvoSettings s = m_driver->GetSettings();
    s.path = m_dir.filePath(QStringLiteral("missing/deeper"));
    m_driver->SetSettings(s);
    EXPECT_LT(Start("Any", 9), 0);
}

TEST_F(ParvoJob, AJobThatCannotStartLeavesTheOrderBeforeIt)
{
    ASSERT_EQ(Start("Any", 3), S_OK);
    const QString folder = Local(m_driver->OrderFolder());
    const QString page = Page(4, 6, 1, QString());
    ASSERT_EQ(m_driver->EndJob(VARIANT_TRUE), S_FALSE);

    ParvoSettings s = m_driver->GetSettings();
    s.path = m_dir.filePath(QStringLiteral("missing/deeper"));
    m_driver->SetSettings(s);
    EXPECT_LT(Start("Any", 4), 0);
    EXPECT_EQ(m_driver->EndJob(VARIANT_FALSE), S_FALSE);
    for (const QString& name : {QStringLiteral("condition.txt"), QStringLiteral("end.txt")})
        EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + name)) << name.toStdString();
    EXPECT_TRUE(QFile::exists(Local(page)));
}

TEST(ParvoSettingsBag, KeysInOrder)
{
    auto parvo = MakeCom<Parvo>();
    auto bag = MakeCom<MemoryBag>();
    ASSERT_EQ(parvo->Save(bag.Get(), FALSE, TRUE), S_OK);
    EXPECT_EQ(bag->order, (QStringList{"DPI", "Device Name", "Path", "Folder Format", "Sizes", "New Units",
                                       "DSC COlour Space", "Image Format", "Image Quality", "ICMProfile", "Sharpen On",
                                       "Sharpen Kernel", "Sharpen Strength"}));
    EXPECT_EQ(BstrToQString(bag->values[QStringLiteral("Device Name")].bstrVal), QStringLiteral("Frontier-sRGB"));
}

} // namespace
