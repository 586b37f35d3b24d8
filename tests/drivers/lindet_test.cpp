// The Fuji Lindet driver: the order file of a job read back by a Python reader, the names, the
// backprint lines, the surface line, size matching and the clean-up of a failed or broken job.
#include "drivers/lindet/lindet.h"
#include "platform/com/errorinfo.h"
#include "tests/drivers/memorybag.h"
#include "tests/drivers/orderfiletest.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The lab's reader: pages start at "Qty="; the file must end with CR LF and hold no blank line.
const char* const kReader = R"PY(
import json, sys
raw = open(sys.argv[1], 'rb').read()
assert raw.endswith(b'\r\n')
lines = raw.decode('cp1252').split('\r\n')[:-1]
assert all(lines), 'blank line'
head, pages = {}, []
for line in lines:
    key, value = line.split('=', 1)
    if key == 'Qty':
        pages.append({})
    (pages[-1] if pages else head)[key] = value
print(json.dumps({'head': head, 'pages': pages}))
)PY";

QJsonObject ReadOrder(const QString& path) { return ReadWithPython(kReader, path).object(); }

class LindetJob : public ::testing::Test {
protected:
    LindetJob()
    {
        m_driver = MakeCom<Lindet>();
        LindetSettings s = m_driver->GetSettings();
        MakeDriverFolders(s, m_dir, "batch");
        s.sizes = {{QStringLiteral("4x6"), false, 4, 6}, {QStringLiteral("10x15"), true, 102, 152},
                   {QStringLiteral("8x10"), false, 8, 10}};
        m_driver->SetSettings(s);
    }
    QString Page(float dim1, float dim2, int copies, const QString& backprint)
    {
        return WritePage(m_driver, dim1, dim2, copies, backprint);
    }
    HRESULT Start(const char* document)
    {
        m_driver->SeedRandom(3);
        BStr a(QStringLiteral("Orvanta")), d(QString::fromLatin1(document));
        return m_driver->StartJob(a.Get(), d.Get());
    }
    QTemporaryDir m_dir;
    ComPtr<Lindet> m_driver;
};

TEST_F(LindetJob, OrderFileGoldenReadByThePeer)
{
    LindetSettings s = m_driver->GetSettings();
    s.surfaceEnabled = true;
    s.surface = QStringLiteral("Lustre");
    m_driver->SetSettings(s);
    ASSERT_EQ(Start("Summer Portraits 2004"), S_OK);
    DriverRandom r;
    r.Seed(3);
    const QString order = QStringLiteral("Summer Po_%1").arg(MulDiv(r.Next(), 10000, 32768), 4, 10, QLatin1Char('0'));
    EXPECT_EQ(m_driver->OrderName(), order);
    EXPECT_TRUE(QFile::exists(Local(m_driver->TempPath())));
    EXPECT_TRUE(m_driver->TempPath().endsWith(QStringLiteral(".~TXT")));
    const QString first = Page(6, 4, 2, QStringLiteral("Anna \"Smith\"\tClass 3"));
    EXPECT_EQ(first, s.pathImages + QStringLiteral("\\") + order + QStringLiteral("_1.jpg"));
    const QString longText = QStringLiteral("123456789012345678901234567890 abcdefghijklmnopqrs");
    Page(4, 5.98f, 1, longText);
    Page(5, 7, 1, QString());
    EXPECT_EQ(m_driver->EndJob(VARIANT_TRUE), S_FALSE);
    EXPECT_FALSE(QFile::exists(Local(m_driver->TempPath())));

    const QString path = Local(m_driver->OrderPath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("Surface=Lustre\r\nQty=2\r\nSize=4x6\r\nBackprint=Anna SmithClass 3\r\n"));
    const QJsonObject peer = ReadOrder(path);
    EXPECT_EQ(peer["head"].toObject()["Surface"].toString(), QStringLiteral("Lustre"));
    const QJsonArray pages = peer["pages"].toArray();
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0].toObject()["Filepath"].toString(), first);
    EXPECT_EQ(pages[1].toObject()["Size"].toString(), QStringLiteral("10x15"));
    EXPECT_EQ(pages[1].toObject()["Backprint"].toString().size(), 30);
    EXPECT_EQ(pages[1].toObject()["Backprint2"].toString(), QStringLiteral("abcdefghijklmnopqrs"));
    EXPECT_EQ(pages[2].toObject()["Size"].toString(), QStringLiteral("8x10")); // the smallest it fits
    EXPECT_FALSE(pages[2].toObject().contains(QStringLiteral("Backprint")));
}

TEST(LindetLines, BackprintSplitting)
{
    struct Case {
        const char* name;
        QString text;
        QString first;
        QString second;
    };
    const QString s38(38, QLatin1Char('x'));
    const QString s60(60, QLatin1Char('y'));
    const Case cases[] = {
        {"38 stay", s38, s38, QString()},
        {"no blank", s60, s60.left(40), s60.mid(40)},
        {"blank at 40", QString(40, QLatin1Char('a')) + QStringLiteral(" b"), QString(40, QLatin1Char('a')), QStringLiteral("b")},
        {"control and quotes", QStringLiteral("a\"b\r\nc"), QStringLiteral("abc"), QString()},
    };
    for (const Case& c : cases) {
        const auto lines = Lindet::BackprintLines(c.text);
        EXPECT_EQ(lines.first, c.first) << c.name;
        EXPECT_EQ(lines.second, c.second) << c.name;
    }
}

TEST_F(LindetJob, FailuresLeaveNothing)
{
    ASSERT_EQ(Start("Failed"), S_OK);
    const QString page = Page(4, 6, 1, QString());
    EXPECT_EQ(m_driver->EndJob(VARIANT_FALSE), S_FALSE);
    EXPECT_FALSE(QFile::exists(Local(page)));
    EXPECT_FALSE(QFile::exists(Local(m_driver->TempPath())));
    EXPECT_FALSE(QFile::exists(Local(m_driver->OrderPath())));

    _PAPER_ORIENTATION o{};
    EXPECT_EQ(m_driver->get_PageOrientation(8.5f, 11, &o), HRESULT(0x80040200));
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.ReleaseAndGetAddressOf()), S_OK);
    BSTR text = nullptr;
    info->GetDescription(&text);
    EXPECT_EQ(BstrToQString(text), QStringLiteral("No size found for 8.5\"x11\""));
    SysFreeString(text);

    // A final name already taken is reported, and the job's files go.
    ASSERT_EQ(Start("Taken"), S_OK);
    const QString taken = Page(4, 6, 1, QString());
    QFile blocker(Local(m_driver->OrderPath()));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(m_driver->EndJob(VARIANT_TRUE), HRESULT(0x80040200));
    EXPECT_FALSE(QFile::exists(Local(taken)));
    EXPECT_FALSE(QFile::exists(Local(m_driver->TempPath())));

    LindetSettings s = m_driver->GetSettings();
    s.pathBatch = m_dir.filePath(QStringLiteral("missing"));
    m_driver->SetSettings(s);
    EXPECT_LT(Start("NoFolder"), 0);
}

TEST(LindetSettingsBag, KeysInOrderAndSizesKept)
{
    auto lindet = MakeCom<Lindet>();
    LindetSettings s = lindet->GetSettings();
    EXPECT_EQ(s.dpi, 303);
    s.sizes = {{QStringLiteral("a,b;c\\"), true, 102, 152}};
    lindet->SetSettings(s);
    auto bag = MakeCom<MemoryBag>();
    ASSERT_EQ(lindet->Save(bag.Get(), FALSE, TRUE), S_OK);
    EXPECT_EQ(bag->order, (QStringList{"DPI", "Path Batch", "Path Images", "Sizes", "New Units", "Image Format",
                                       "Image Quality", "Surface Enabled", "Surface", "ICMProfile", "Sharpen On",
                                       "Sharpen Kernel", "Sharpen Strength"}));
    auto other = MakeCom<Lindet>();
    ASSERT_EQ(other->Load(bag.Get(), nullptr), S_OK);
    ASSERT_EQ(other->GetSettings().sizes.size(), 1u);
    EXPECT_EQ(other->GetSettings().sizes[0].code, QStringLiteral("a,b;c\\"));
    _FILE_FORMAT f{};
    other->get_FileFormat(&f);
    EXPECT_EQ(f.type, 10);
    EXPECT_EQ(f.dpi, 303);
}

} // namespace

namespace {

TEST(LindetDialog, AnEmptySurfaceClearsTheFlagAndFoldersAreTrimmed)
{
    auto lindet = MakeCom<Lindet>();
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->findChild<QLineEdit*>(QStringLiteral("id219"))->isEnabled());
        QCheckBox* surface = d->findChild<QCheckBox*>(QStringLiteral("id220"));
        QLineEdit* text = d->findChild<QLineEdit*>(QStringLiteral("id221"));
        EXPECT_FALSE(text->isEnabled());
        surface->setChecked(true);
        EXPECT_TRUE(text->isEnabled());
        text->setText(QStringLiteral(" \t "));
        d->findChild<QLineEdit*>(QStringLiteral("id201"))->setText(QStringLiteral("\t/lab/orders  "));
        d->findChild<QRadioButton*>(QStringLiteral("id218"))->setChecked(true);
        d->findChild<QPushButton*>(QStringLiteral("id1"))->click();
    });
    ASSERT_EQ(lindet->DoSettingsDialog(0), S_OK);
    EXPECT_FALSE(lindet->GetSettings().surfaceEnabled);
    EXPECT_EQ(lindet->GetSettings().pathBatch, QStringLiteral("/lab/orders"));
    EXPECT_EQ(lindet->GetSettings().imageFormat, 2);
}

} // namespace
