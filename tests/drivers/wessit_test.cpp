// The Noritsu hot-folder driver: the job folder ".n" then ".r", "command.wessit" read back by a
// Python reader, the job id, paper widths, backprint lines and the failure paths.
#include "drivers/wessit/wessit.h"
#include "platform/com/errorinfo.h"
#include "tests/drivers/memorybag.h"
#include "tests/drivers/orderfiletest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Sections in file order, each a dict; every section ends with an empty line.
const char* const kReaderWessit = R"PY(
import json, sys
raw = open(sys.argv[1], 'rb').read().decode('cp1252')
assert raw.endswith('\r\n\r\n')
sections = []
for block in raw.split('\r\n\r\n')[:-1]:
    lines = block.split('\r\n')
    assert lines[0].startswith('[') and lines[0].endswith(']')
    d = {'name': lines[0][1:-1]}
    for line in lines[1:]:
        k, v = line.split('=', 1); d[k] = v
    sections.append(d)
print(json.dumps(sections))
)PY";

// The reader splits the text at empty lines, so the array holds one object per section in file
// order. Values are cut at the first "=" and stay text, so numbers are compared below as strings.
QJsonArray ReadCommand(const QString& path) { return ReadWithPython(kReaderWessit, path).array(); }

// The clock and the computer name are fixed, so the job id and the folder name are the same in
// each run. Two jobs with the same document name therefore want the same folder.
class WessitJob : public ::testing::Test {
protected:
    WessitJob()
    {
        m_driver = MakeCom<Wessit>();
        // The settings are read, changed and set back as one record, so the fields not named here
        // keep the driver's defaults.
        WessitSettings s = m_driver->GetSettings();
        s.path = m_dir.path();
        s.paperWidths = {102, 127, 152, 203, 254, 305};
        m_driver->SetSettings(s);
        m_driver->SetClock(QDateTime(QDate(2026, 3, 1), QTime(12, 34, 56, 789), Qt::UTC));
        m_driver->SetComputerName(QStringLiteral("LAB-PC"));
    }
    HRESULT Start(const char* document)
    {
        BStr a(QStringLiteral("Orvanta")), d(QString::fromLatin1(document));
        return m_driver->StartJob(a.Get(), d.Get());
    }
    QString Page(float dim1, float dim2, int copies, const QString& backprint)
    {
        return WritePage(m_driver, dim1, dim2, copies, backprint);
    }
    // Declared before the driver and so destroyed after it: the fixture lets go of the driver
    // while the job folder still exists.
    QTemporaryDir m_dir;
    ComPtr<Wessit> m_driver;
};

TEST(WessitNames, JobIdAndBackprintLines)
{
    EXPECT_EQ(Wessit::JobId(QDateTime(QDate(2026, 3, 1), QTime(12, 34, 56, 789), Qt::UTC)), 61911109ul);
    // The two dates differ in the year alone and still give different ids, so the year takes part
    // in the number.
    EXPECT_EQ(Wessit::JobId(QDateTime(QDate(2024, 3, 1), QTime(12, 34, 56, 789), Qt::UTC)), 62934384ul);
    // The first line ends at the space at 10, as the one at 40 is too far along. The space is
    // dropped, and of the 39 characters left, from 11 to 49, the second line takes 38 and the last
    // is lost.
    QString text(50, QLatin1Char('x'));
    text[10] = QLatin1Char(' ');
    text[40] = QLatin1Char(' ');
    const auto lines = Wessit::BackprintLines(text);
    EXPECT_EQ(lines.first.size(), 10);
    EXPECT_EQ(lines.second, text.mid(11, 38));
    EXPECT_EQ(Wessit::BackprintLines(QStringLiteral("a\"b\r\n")).first, QStringLiteral("ab"));
    // Blanks and tabs both separate the widths, and a width of 0 is dropped.
    EXPECT_EQ(Wessit::WidthsFromText(QStringLiteral(" 102  0 152.4\t305 ")), (std::vector<double>{102, 152.4, 305}));
    EXPECT_EQ(Wessit::WidthsToText({102, 152.4}), QStringLiteral("102 152.4"));
}

TEST_F(WessitJob, CommandFileGoldenAndTheFolderNamedReady)
{
    ASSERT_EQ(Start("Spring/School"), S_OK);
    const QString base = Local(m_driver->BaseName());
    // The slash of the document name becomes an underscore, as it would otherwise start a
    // subfolder. The application name is not part of the folder name.
    EXPECT_EQ(QFileInfo(base).fileName(), QStringLiteral("61911109_Spring_School_LAB-PC"));
    EXPECT_TRUE(QFileInfo(base + QStringLiteral(".n")).isDir());
    const QString first = Page(4, 6, 2, QStringLiteral("Anna Smith"));
    EXPECT_EQ(Local(first), base + QStringLiteral(".n/0001.jpg"));
    // 4 inches are 101.6 mm, which the 102 mm paper holds; the 6 inches give the length, 152.4 mm.
    EXPECT_DOUBLE_EQ(m_driver->PaperWidth(), 102);
    Page(5, 7, 1, QString());
    // A successful end also answers S_FALSE, just as a failed one does below. What tells them
    // apart is the folder: success renames ".n" to ".r", so page paths handed out earlier no
    // longer exist.
    EXPECT_EQ(m_driver->EndJob(VARIANT_TRUE), S_FALSE);
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral(".n")));
    const QString command = base + QStringLiteral(".r/command.wessit");
    QFile f(command);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is opened without text mode so that the CR LF pairs are compared as written. An
    // empty second backprint line still gets its key.
    EXPECT_TRUE(f.readAll().startsWith("[Order]\r\nJobID=61911109\r\nCmsFlag=OFF\r\n\r\n[Frame]\r\nFrameNum=1\r\n"
                                       "FileName=0001.jpg\r\nImageFormat=JPEG\r\nRepeatNum=2\r\nBackPrint1=Anna Smith\r\n"
                                       "BackPrint2=\r\nPaperWidth=102\r\nPaperLength=152.4\r\nSurface=1\r\n\r\n"));
    const QJsonArray sections = ReadCommand(command);
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections[2].toObject()["FileName"].toString(), QStringLiteral("0002.jpg"));
    EXPECT_EQ(sections[2].toObject()["PaperWidth"].toString(), QStringLiteral("127")); // 5" across: 127 mm
    EXPECT_EQ(sections[2].toObject()["PaperLength"].toString(), QStringLiteral("177.8"));
    EXPECT_TRUE(QFile::exists(base + QStringLiteral(".r/0001.jpg")));
}

TEST_F(WessitJob, FallbackNoPaperAndFailures)
{
    _PAPER_ORIENTATION o{};
    // 7 inches are too wide for 102, 127 and 152 mm, so the next loaded width is taken.
    ASSERT_EQ(m_driver->get_PageOrientation(7, 9, &o), S_OK); // 177.8 mm fits across 203
    EXPECT_DOUBLE_EQ(m_driver->PaperWidth(), 203);
    EXPECT_FLOAT_EQ(o.size, 7);
    WessitSettings s = m_driver->GetSettings();
    s.paperWidths.clear();
    m_driver->SetSettings(s);
    // With no widths loaded the call fails and leaves its reason in the error object, which is
    // read right after it, before another call can replace it.
    EXPECT_EQ(m_driver->get_PageOrientation(4, 6, &o), HRESULT(0x80040200));
    ComPtr<IErrorInfo> info;
    ASSERT_EQ(GetErrorInfo(0, info.ReleaseAndGetAddressOf()), S_OK);
    BSTR text = nullptr;
    info->GetDescription(&text);
    EXPECT_EQ(BstrToQString(text), QStringLiteral("No paper size found for 4\"x6\""));
    SysFreeString(text);
    // The 4 inch pages of the jobs below need a loaded width again.
    s.paperWidths = {102};
    m_driver->SetSettings(s);

    ASSERT_EQ(Start("Failed"), S_OK);
    const QString page = Page(4, 6, 1, QString());
    EXPECT_EQ(m_driver->EndJob(VARIANT_FALSE), S_FALSE);
    EXPECT_FALSE(QFile::exists(Local(page)));
    EXPECT_FALSE(QFile::exists(Local(m_driver->BaseName()) + QStringLiteral(".n/command.wessit")));
    EXPECT_TRUE(QFileInfo(Local(m_driver->BaseName()) + QStringLiteral(".n")).isDir()) << "the folder stays";

    // The same tenth of a second, document and computer: the folder is taken.
    EXPECT_LT(Start("Failed"), 0);

    // A ready folder of that name already there: the rename is refused and reported.
    ASSERT_EQ(Start("Blocked"), S_OK);
    Page(4, 6, 1, QString());
    // The ".r" folder is made after the job has started, so it is the rename at the end of the job
    // that meets it, not the check at the start.
    QDir().mkpath(Local(m_driver->BaseName()) + QStringLiteral(".r"));
    EXPECT_EQ(m_driver->EndJob(VARIANT_TRUE), HRESULT(0x80040200));
}

TEST(WessitSettingsBag, KeysInOrderAndWidthsAsText)
{
    auto wessit = MakeCom<Wessit>();
    WessitSettings s = wessit->GetSettings();
    EXPECT_EQ(s.dpi, 250);
    s.paperWidths = {102, 152.4};
    s.paperFittingCrop = true;
    wessit->SetSettings(s);
    auto bag = MakeCom<MemoryBag>();
    ASSERT_EQ(wessit->Save(bag.Get(), FALSE, TRUE), S_OK);
    EXPECT_EQ(bag->order, (QStringList{"DPI", "Path", "Paper Widths", "Surface", "CMS", "Paper Fitting",
                                       "Image Format", "Image Quality", "ICMProfile", "Sharpen On", "Sharpen Kernel",
                                       "Sharpen Strength"}));
    // The bag holds the list of widths as one string, which Load splits again into the same
    // numbers.
    EXPECT_EQ(BstrToQString(bag->values[QStringLiteral("Paper Widths")].bstrVal), QStringLiteral("102 152.4"));
    auto other = MakeCom<Wessit>();
    ASSERT_EQ(other->Load(bag.Get(), nullptr), S_OK);
    EXPECT_EQ(other->GetSettings().paperWidths, (std::vector<double>{102, 152.4}));
    _FILE_FORMAT f{};
    other->get_FileFormat(&f);
    EXPECT_EQ(f.type, 10);
    EXPECT_EQ(f.quality, 2);
}

} // namespace
