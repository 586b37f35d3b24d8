// The Noritsu net-order driver: the ".caspel" order file read back with Python's configparser,
// channel matching, the temporary name and the failure paths.
#include "drivers/caspel/caspel.h"
#include "platform/com/errorinfo.h"
#include "tests/drivers/memorybag.h"
#include "tests/drivers/orderfiletest.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Takes the Caspel driver from its settings to a finished order file and works its settings
// dialogs. The fixture gives the driver temporary folders and three channels; a job is then
// started with a fixed seed, given pages and ended, and its file is compared byte for byte and
// read by a second parser. Seed and computer name together fix the order's name, so the tests can
// work out paths for themselves. The dialog tests queue their clicks on a timer before
// DoSettingsDialog, since that call returns only when the dialog closes.
QJsonObject ReadOrderCaspel(const QString& path) { return ReadWithPython(kIniReader, path).object(); }

class CaspelJob : public ::testing::Test {
protected:
    CaspelJob()
    {
        m_driver = MakeCom<Caspel>();
        // The driver's own defaults are the base; the folders and channels are changed in this
        // copy, which takes effect when it is set back.
        CaspelSettings s = m_driver->GetSettings();
        MakeDriverFolders(s, m_dir, "orders");
        // The flag tells millimetres from inches: the first channel is 6 x 4 inches, the others
        // are in millimetres.
        s.channels = {{QStringLiteral("1"), false, 6, 4}, {QStringLiteral("2"), true, 152, 102},
                      {QStringLiteral("3"), true, 127, 89}};
        m_driver->SetSettings(s);
        m_driver->SetComputerName(QStringLiteral("LAB"));
    }
    // With the default seed each start draws the same number, and so the same order name. The test
    // of taken names depends on that.
    HRESULT Start(unsigned seed = 4)
    {
        m_driver->SeedRandom(seed);
        BStr a(QStringLiteral("Orvanta")), d(QStringLiteral("Doc"));
        return m_driver->StartJob(a.Get(), d.Get());
    }
    QString Page(float dim1, float dim2, int copies, const QString& backprint, float* size = nullptr)
    {
        return WritePage(m_driver, dim1, dim2, copies, backprint, size);
    }
    QTemporaryDir m_dir;
    ComPtr<Caspel> m_driver;
};

TEST_F(CaspelJob, OrderFileReadByConfigparserWithChannels)
{
    ASSERT_EQ(Start(), S_OK);
    // A second generator with the same seed repeats the driver's first draw without using one up.
    // The remainder by 10000 is padded to four digits, so a draw of 20042 would give LAB0042.
    DriverRandom r;
    r.Seed(4);
    const QString order = QStringLiteral("LAB%1").arg(r.Next() % 10000, 4, 10, QLatin1Char('0'));
    EXPECT_TRUE(m_driver->TempPath().endsWith(order + QStringLiteral(".~caspel")));
    float size = 0;
    const QString first = Page(4, 6, 2, QStringLiteral("Anna \"Smith\"\r\nClass 3"), &size);
    EXPECT_FLOAT_EQ(size, 6); // the inch channel 6 x 4 matches with dim2 across
    EXPECT_EQ(first, m_driver->GetSettings().pathImages + QStringLiteral("\\") + order + QStringLiteral("_1.jpg"));
    Page(4.5f, 3.5f, 1, QString(), &size); // fits 152 x 102 and 127 x 89: the smaller wins
    EXPECT_FLOAT_EQ(size, 4.5f);
    // S_FALSE is the answer of a job that ended well, and also of a cancelled one further down, so
    // a comparison with S_OK would not do.
    EXPECT_EQ(m_driver->EndJob(VARIANT_TRUE), S_FALSE);
    EXPECT_FALSE(QFile::exists(Local(m_driver->TempPath())));
    const QString path = Local(m_driver->OrderPath());
    QFile f(path);
    // Opened without the Text flag, so the CRLF line ends stay in the bytes that are compared.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Inches are written as whole millimetres in the page's own order: 4 x 6 gives 102x152, and
    // 4.5 x 3.5, which is 114.3 by 88.9, gives 114x89. Channel codes take two digits. Quotes and
    // line ends are dropped from the back print, which joins "Smith" and "Class"; a page without
    // back print still gets both CVP lines.
    EXPECT_EQ(f.readAll(), QByteArray("[NETORDER]\r\nPRIORITY=3\r\n[ATT1]\r\nFILENAME=") +
                               first.toLatin1() +
                               "\r\nCH=01\r\nPRINTSIZE=102x152mm\r\nSURFASE=1\r\nCOPY=2\r\nCVP1=Anna SmithClass 3\r\n"
                               "CVP2=\r\n[ATT2]\r\nFILENAME=" +
                               QString(first).replace(QStringLiteral("_1.jpg"), QStringLiteral("_2.jpg")).toLatin1() +
                               "\r\nCH=03\r\nPRINTSIZE=114x89mm\r\nSURFASE=1\r\nCOPY=1\r\nCVP1=\r\nCVP2=\r\n");
    const QJsonObject peer = ReadOrderCaspel(path);
    EXPECT_EQ(peer["NETORDER"].toObject()["PRIORITY"].toString(), QStringLiteral("3"));
    EXPECT_EQ(peer["ATT2"].toObject()["CH"].toString(), QStringLiteral("03"));
}

TEST_F(CaspelJob, NoChannelTakenNamesAndFailedJobs)
{
    _PAPER_ORIENTATION o{};
    // About 216 x 279 mm, larger than each of the three channels. No job has been started, so the
    // channel search does not depend on one.
    EXPECT_EQ(m_driver->get_PageOrientation(8.5f, 11, &o), HRESULT(0x80040200));
    ComPtr<IErrorInfo> info;
    // GetErrorInfo hands over the thread's error object and clears it, so it has to be fetched
    // before another call replaces it.
    ASSERT_EQ(GetErrorInfo(0, info.ReleaseAndGetAddressOf()), S_OK);
    BSTR text = nullptr;
    info->GetDescription(&text);
    EXPECT_EQ(BstrToQString(text), QStringLiteral("No channel found for 8.5\"x11\""));
    SysFreeString(text);

    ASSERT_EQ(Start(), S_OK);
    const QString page = Page(4, 6, 1, QString());
    // Ending with VARIANT_FALSE cancels: the page and the temporary order file are both removed.
    EXPECT_EQ(m_driver->EndJob(VARIANT_FALSE), S_FALSE);
    EXPECT_FALSE(QFile::exists(Local(page)));
    // The order path is still known after the job has ended. As the next start draws the same
    // number, the file made under this name stands exactly in its way.
    const QString temp = Local(m_driver->OrderPath()).replace(QStringLiteral(".caspel"), QStringLiteral(".~caspel"));
    EXPECT_FALSE(QFile::exists(temp));
    QFile taken(temp);
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();
    EXPECT_EQ(Start(), HRESULT(0x80070050)) << "the same temporary name exists";
    // Removed again, or the start below would be refused for the same reason.
    QFile::remove(temp);

    // A final file not yet taken by the minilab: the rename is refused and told, the job's file
    // stays under its temporary name with its pages.
    ASSERT_EQ(Start(), S_OK);
    const QString kept = Page(4, 6, 1, QString());
    QFile blocker(Local(m_driver->OrderPath()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(m_driver->EndJob(VARIANT_TRUE), HRESULT(0x80040200));
    EXPECT_TRUE(QFile::exists(Local(m_driver->TempPath())));
    EXPECT_TRUE(QFile::exists(Local(kept)));
}

TEST(CaspelSettingsBag, ChannelsTextAndKeyOrders)
{
    EXPECT_EQ(PaperSizeLine({Caspel::ChannelCode(7), true, 152, 102}), QStringLiteral("07: 152mm x 102mm"));
    // A channel is its number, the millimetre flag and two sizes, parted by blanks, with a
    // semicolon between channels. Fractions are kept, as in 152.4.
    EXPECT_EQ(Caspel::ChannelsToText({{QStringLiteral("1"), false, 6, 4}, {QStringLiteral("12"), true, 152.4f, 102}}),
              QStringLiteral("1 0 6 4;12 1 152.4 102"));
    // The middle entry has three parts instead of four and is skipped without losing the rest, so
    // the second channel read is number 3, its code filled up to "03".
    const PaperSizeTable read = Caspel::ChannelsFromText(QStringLiteral("1 0 6 4;2 1 152;3 1 127 89"));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[1].code, QStringLiteral("03"));
    EXPECT_TRUE(read[1].mm);
    auto caspel = MakeCom<Caspel>();
    auto bag = MakeCom<MemoryBag>();
    ASSERT_EQ(caspel->Save(bag.Get(), FALSE, TRUE), S_OK);
    // The bag notes the keys as they are written, so this fixes their order as well as their
    // names.
    EXPECT_EQ(bag->order, (QStringList{"DPI", "Path Batch", "Path Images", "Channels", "New Units", "Surface",
                                       "Image Format", "Image Quality", "ICMProfile", "Sharpen On", "Sharpen Kernel",
                                       "Sharpen Strength"}));
    _FILE_FORMAT f{};
    caspel->get_FileFormat(&f);
    EXPECT_EQ(f.dpi, 250);
}

} // namespace

namespace {

TEST(CaspelDialog, ChannelsListedByNumberAndKeptInOrder)
{
    auto caspel = MakeCom<Caspel>();
    CaspelSettings s = caspel->GetSettings();
    s.channels = {{Caspel::ChannelCode(1), false, 6, 4}, {Caspel::ChannelCode(12), true, 152, 102}};
    caspel->SetSettings(s);
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        QListWidget* list = d->findChild<QListWidget*>(QStringLiteral("id207"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), QStringLiteral("12: 152mm x 102mm"));
        // The field id219 ends up in the surface setting and the radio button id217 in the image
        // format, as the checks after the dialog show.
        d->findChild<QLineEdit*>(QStringLiteral("id219"))->setText(QStringLiteral("4"));
        d->findChild<QRadioButton*>(QStringLiteral("id217"))->setChecked(true);
        d->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    });
    ASSERT_EQ(caspel->DoSettingsDialog(0), S_OK);
    EXPECT_EQ(caspel->GetSettings().surface, 4);
    EXPECT_EQ(caspel->GetSettings().imageFormat, 1);
    ASSERT_EQ(caspel->GetSettings().channels.size(), 2u);
    EXPECT_EQ(caspel->GetSettings().channels[1].code, QStringLiteral("12"));
}

TEST(CaspelDialog, ANewChannelNeedsANumberOtherThanZero)
{
    auto caspel = MakeCom<Caspel>();
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        // Queued before the click on id208, because that click opens the channel dialog and does
        // not return until it is closed.
        QTimer::singleShot(0, [d] {
            QWidget* c = QApplication::activeModalWidget();
            ASSERT_NE(c, nullptr);
            // Makes sure the channel dialog is in front; the settings dialog is modal too and
            // would be found if the second one had not opened.
            ASSERT_NE(c, d);
            EXPECT_EQ(c->windowTitle(), QStringLiteral("Channel"));
            auto* number = c->findChild<QLineEdit*>(QStringLiteral("id211"));
            auto* ok = c->findChild<QPushButton*>(QStringLiteral("id1"));
            ASSERT_NE(number, nullptr);
            ASSERT_NE(ok, nullptr);
            // Sizes and unit are filled in first, so that the number alone decides whether the
            // button is enabled.
            c->findChild<QLineEdit*>(QStringLiteral("id214"))->setText(QStringLiteral("152"));
            c->findChild<QLineEdit*>(QStringLiteral("id215"))->setText(QStringLiteral("102"));
            c->findChild<QRadioButton*>(QStringLiteral("id213"))->setChecked(true);
            // The number is judged by its value: "00" is refused like "0", and so is text that is
            // not a number.
            const struct {
                const char* text;
                bool accepted;
            } cases[] = {{"", false}, {"A4", false}, {"0", false}, {"00", false}, {"7", true}};
            for (const auto& k : cases) {
                number->setText(QString::fromLatin1(k.text));
                EXPECT_EQ(ok->isEnabled(), k.accepted) << k.text;
            }
            ok->click();
        });
        d->findChild<QPushButton*>(QStringLiteral("id208"))->click();
        QListWidget* list = d->findChild<QListWidget*>(QStringLiteral("id207"));
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("07: 152mm x 102mm"));
        // The row has to be selected before id210, which edits the current channel.
        list->setCurrentRow(0);
        QTimer::singleShot(0, [d] {
            QWidget* c = QApplication::activeModalWidget();
            ASSERT_NE(c, d);
            // The edit field shows the plain number 7 although the list and the stored code have
            // "07". Accepting it unchanged must bring the zero back.
            EXPECT_EQ(c->findChild<QLineEdit*>(QStringLiteral("id211"))->text(), QStringLiteral("7"));
            c->findChild<QPushButton*>(QStringLiteral("id1"))->click();
        });
        d->findChild<QPushButton*>(QStringLiteral("id210"))->click();
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("07: 152mm x 102mm"));
        d->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    });
    ASSERT_EQ(caspel->DoSettingsDialog(0), S_OK);
    ASSERT_EQ(caspel->GetSettings().channels.size(), 1u);
    EXPECT_EQ(caspel->GetSettings().channels[0].code, QStringLiteral("07"));
    EXPECT_TRUE(caspel->GetSettings().channels[0].mm);
}

} // namespace
