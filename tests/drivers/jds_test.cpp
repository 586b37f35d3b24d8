// The job-description writer: the JDS file written byte for byte and read back by an independent
// reader, reading, appending and the end test, the control's answers through IJdsControl and
// IDispatch, the hot-folder scan, and the real library created by class id after regsvr.
#include "drivers/contract/ijdscontrol.h"
#include "drivers/quendel/hotfoldersettings.h"
#include "drivers/quendel/jdscontrol.h"
#include "drivers/quendel/jdsjob.h"
#include "tests/drivers/jdspeer.h"
#include "tests/support/regsvr.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/registry/registry.h"

#include <cmath>
#include <functional>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const char* const kEnd = "||>>>> * End * Of * JDS * File * <<<<||";

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

JdsImageRecord Record(const char* file, int res, int copies, float gap, const char* job, const char* back = "")
{
    JdsImageRecord r;
    r.fileName = file;
    r.resolution = res;
    r.copies = copies;
    r.notchGapDistance = gap;
    r.jobName = job;
    r.backprint = back;
    return r;
}

class JdsFile : public ::testing::Test {
protected:
    QString Path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    QTemporaryDir m_dir;
};

TEST_F(JdsFile, OneRecordWithoutHeaderIsTheRecordLineAndTheEndMarker)
{
    JdsJob job;
    job.records.push_back(Record("C:\\jobs\\0042_1.jpg", 200, 1, 10.0f, "Job1"));
    ASSERT_TRUE(job.WriteFile(Path("a.jds")));
    EXPECT_EQ(ReadAll(Path("a.jds")), QByteArray("C:\\jobs\\0042_1.jpg,200,1,10.00,0,0,Job1,;\r\n") + kEnd);
}

TEST_F(JdsFile, GoldenWithHeaderAndSliceReadByThePeer)
{
    JdsJob job;
    job.headerOn = true;
    job.records.push_back(Record("C:\\jobs\\0042_1.jpg", 200, 1, 10.0f, "Job1"));
    JdsImageRecord sliced = Record("C:\\jobs\\0042_2.jpg", 400, 3, 6.5f, "Smith", "Class 3, Room 7");
    // The backprint is the last field: its commas are carried, its ";" and line ends are not.
    sliced.sliceCurrentIndex = 3;
    sliced.sliceEndIndex = 7;
    sliced.endOfOrderNotch = 1;
    sliced.cut = 1;
    job.records.push_back(sliced);
    JdsImageRecord half = Record("x;y.tif", 165, 1, 8.0f, "J\r\nK", "a;b\r\nc");
    half.sliceCurrentIndex = 3; // a pair with one -1 has no prefix
    job.records.push_back(half);
    ASSERT_TRUE(job.WriteFile(Path("g.jds")));
    const QByteArray golden = QByteArray("||>>>> * Start * Of * JDS * File * Header * <<<<||;\r\n"
                                         "Start Index = 0;\r\n"
                                         "Start Copy = 0;\r\n"
                                         "Trail Length = 60.00;\r\n"
                                         "Abs Cut Length = 12000.00;\r\n"
                                         "||>>>> * End * Of * JDS * File * Header * <<<<||;\r\n"
                                         "C:\\jobs\\0042_1.jpg,200,1,10.00,0,0,Job1,;\r\n"
                                         "3,7 <<<<||C:\\jobs\\0042_2.jpg,400,3,6.50,1,1,Smith,Class 3, Room 7;\r\n"
                                         "x_y.tif,165,1,8.00,0,0,J__K,a_b__c;\r\n") +
                              kEnd;
    EXPECT_EQ(ReadAll(Path("g.jds")), golden);

    const QJsonObject peer = PeerRead(Path("g.jds"));
    EXPECT_EQ(peer["header"].toObject()["Abs Cut Length"].toString(), QStringLiteral("12000.00"));
    const QJsonArray records = peer["records"].toArray();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[1].toObject()["back"].toString(), QStringLiteral("Class 3, Room 7"));
    EXPECT_EQ(records[1].toObject()["slice"].toArray()[1].toInt(), 7);
    EXPECT_TRUE(records[2].toObject()["slice"].isNull());

    JdsJob back;
    ASSERT_TRUE(back.ReadFile(Path("g.jds"), false));
    ASSERT_EQ(back.records.size(), 3u);
    EXPECT_EQ(back.records[1].sliceCurrentIndex, 3);
    EXPECT_EQ(back.records[1].sliceEndIndex, 7);
    EXPECT_EQ(back.records[1].backprint, QByteArray("Class 3, Room 7"));
    EXPECT_EQ(back.records[2].backprint, QByteArray("a_b__c"));
    EXPECT_FLOAT_EQ(back.records[1].notchGapDistance, 6.5f);
    EXPECT_EQ(back.records[2].sliceCurrentIndex, -1);
    EXPECT_FALSE(back.headerOn);
}

TEST_F(JdsFile, EmptyListTouchesNoFileAndAnUncreatableFileFails)
{
    JdsJob job;
    EXPECT_FALSE(job.WriteFile(Path("none.jds")));
    EXPECT_EQ(job.error, QStringLiteral("JDS Error: There are no data to write to file."));
    EXPECT_FALSE(QFile::exists(Path("none.jds")));
    job.records.push_back(Record("a.tif", 1, 1, 1, "j"));
    EXPECT_FALSE(job.WriteFile(Path("missing/dir/x.jds")));
    EXPECT_EQ(job.error, QStringLiteral("JDS Error: JDS file creation failure."));
}

TEST_F(JdsFile, AnOverflowingLengthIsRefusedBeforeTheFileIsWritten)
{
    const struct {
        const char* name;
        std::function<void(JdsJob&)> spoil;
        const char* error;
    } cases[] = {
        {"infinite notch gap", [](JdsJob& j) { j.records[1].notchGapDistance = float(1e39); },
         "JDS Error: The notch gap distance of record 2 is not a number that can be written."},
        {"undefined notch gap", [](JdsJob& j) { j.records[0].notchGapDistance = std::nanf(""); },
         "JDS Error: The notch gap distance of record 1 is not a number that can be written."},
        {"infinite trail length", [](JdsJob& j) { j.trailLength = HUGE_VAL; },
         "JDS Error: The trail length of the header is not a number that can be written."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        JdsJob job;
        job.headerOn = true;
        job.records.push_back(Record("a.tif", 1, 1, 1, "j"));
        job.records.push_back(Record("b.tif", 1, 1, 1, "j"));
        c.spoil(job);
        const QString path = Path("over.jds");
        EXPECT_FALSE(job.WriteFile(path));
        EXPECT_EQ(job.error, QString::fromLatin1(c.error));
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(JdsFile, ReadingHeaderCommentsMarkerOnTheLastLineAndShiftedJobName)
{
    WriteAll(Path("r.jds"), QByteArray("||>>>> * Start * Of * JDS * File * Header * <<<<||;\r\n"
                                       "Start Index = 5;\r\nStart Copy = 2;\r\nTrail Length = 7.5;\r\n"
                                       "||>>>> * End * Of * JDS * File * Header * <<<<||;\r\n"
                                       "a.tif,200,1,10.00,0,0,Job1,;\r\n"
                                       "//:a comment, with commas;\r\n"
                                       "b.tif,300,2,4.25,1,1,Jo,b,Back;") +
                                kEnd);
    JdsJob job;
    ASSERT_TRUE(job.ReadFile(Path("r.jds"), false));
    EXPECT_EQ(job.startIndex, 5u);
    EXPECT_EQ(job.startCopy, 2u);
    EXPECT_DOUBLE_EQ(job.trailLength, 7.5);
    EXPECT_DOUBLE_EQ(job.absCutLength, 12000.0); // missing key keeps the value
    ASSERT_EQ(job.records.size(), 2u);
    EXPECT_EQ(job.records[1].jobName, QByteArray("Jo"));
    EXPECT_EQ(job.records[1].backprint, QByteArray("b,Back"));
    EXPECT_EQ(job.records[1].resolution, 300);
    EXPECT_EQ(job.working.fileName, QByteArray("b.tif"));
}

TEST_F(JdsFile, AppendKeepsTheFirstRecordsAndTakesTheSecondHeader)
{
    WriteAll(Path("1.jds"), QByteArray("Start Index = 9;||>>>> * End * Of * JDS * File * Header * <<<<||;"
                                       "a.tif,1,1,1,0,0,A,;") +
                                kEnd);
    WriteAll(Path("2.jds"), QByteArray("b.tif,2,2,2,0,0,B,;c.tif,3,3,3,0,0,C,;") + kEnd);
    JdsJob job;
    ASSERT_TRUE(job.ReadFile(Path("1.jds"), false));
    EXPECT_EQ(job.startIndex, 9u);
    ASSERT_TRUE(job.ReadFile(Path("2.jds"), true));
    ASSERT_EQ(job.records.size(), 3u);
    EXPECT_EQ(job.records[0].jobName, QByteArray("A"));
    EXPECT_EQ(job.records[2].jobName, QByteArray("C"));
    EXPECT_EQ(job.startIndex, 0u); // no header in the second file
}

TEST_F(JdsFile, ReadFailuresAndTheEndTest)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool create;
        const char* error; // prefix; the file's path follows
        int endFound;
    };
    const Case cases[] = {
        {"missing", QByteArray(), false, "JDS Error: Failed to open ", 0},
        {"blank", QByteArray(), true, "JDS Error: JDS file is blank ", 0},
        {"short", "a.tif,1;", true, "JDS Error: JDS end of file signature is corrupted ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Path(c.name);
        if (c.create)
            WriteAll(path, c.bytes);
        JdsJob job;
        job.records.push_back(Record("old.tif", 1, 1, 1, "old"));
        EXPECT_FALSE(job.ReadFile(path, false));
        EXPECT_EQ(job.error, QString::fromLatin1(c.error) + path);
        EXPECT_TRUE(job.records.empty());
        EXPECT_EQ(job.IsEndOfFileFound(path), c.endFound);
    }
    WriteAll(Path("nomark.jds"), "a.tif,1,1,1.00,0,0,J,;\r\nmore text that is long enough to be read;\r\n");
    JdsJob job;
    EXPECT_TRUE(job.ReadFile(Path("nomark.jds"), false));
    EXPECT_EQ(job.IsEndOfFileFound(Path("nomark.jds")), 0);
    WriteAll(Path("mark.jds"), QByteArray("a.tif,1,1,1.00,0,0,J,;\r\n") + kEnd + "\r\n");
    EXPECT_EQ(job.IsEndOfFileFound(Path("mark.jds")), 1);
    // An open comment and a last record without its ";" end the reading.
    WriteAll(Path("open.jds"), QByteArray("a.tif,1,1,1,0,0,A,;b.tif,2") + kEnd);
    ASSERT_TRUE(job.ReadFile(Path("open.jds"), false));
    ASSERT_EQ(job.records.size(), 2u);
    EXPECT_EQ(job.records[1].resolution, 2);
    EXPECT_TRUE(job.records[1].jobName.isEmpty());
    WriteAll(Path("comment.jds"), QByteArray("a.tif,1,1,1,0,0,A,;//:no end") + kEnd);
    ASSERT_TRUE(job.ReadFile(Path("comment.jds"), false));
    EXPECT_EQ(job.records.size(), 1u);
}

// The control through its interface, as the zeta driver uses it.
class JdsControlTest : public ::testing::Test {
protected:
    JdsControlTest() { m_control = MakeCom<JdsControl>(); }
    QString LastError()
    {
        BSTR text = nullptr;
        EXPECT_EQ(m_control->U_GetLastErrorMsg(&text), S_OK);
        const QString result = BstrToQString(text);
        SysFreeString(text);
        return result;
    }
    LONG Total()
    {
        LONG n = -2;
        m_control->U_GetTotalImageCount(&n);
        return n;
    }
    ComPtr<JdsControl> m_control;
    QTemporaryDir m_dir;
};

TEST_F(JdsControlTest, NewControlResetAndWorkingIndex)
{
    EXPECT_EQ(LastError(), QStringLiteral("No Error Yet.  You are doing just fine :)"));
    EXPECT_EQ(Total(), 0);
    LONG index = -5;
    EXPECT_EQ(m_control->D_SetImageRes(200, &index), S_OK);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(m_control->U_ResetAllData(), S_OK);
    m_control->D_SetImageRes(200, &index);
    EXPECT_EQ(index, 0);
    EXPECT_EQ(LastError(), QString());
}

TEST_F(JdsControlTest, InsertCarriesTheSliceOnceAndRefusesBadIndexes)
{
    LONG n = 0;
    BStr job(QStringLiteral("Smith")), back(QStringLiteral("Room 7"));
    m_control->D_SetBackprint(back.Get(), &n);
    EXPECT_EQ(n, 1);
    m_control->D_SetJobName(job.Get(), &n);
    EXPECT_EQ(n, 1);
    m_control->Z_SetSlice(3, 7, &n);
    EXPECT_EQ(n, 5);
    m_control->D_InsertDataAt(0, &n);
    EXPECT_EQ(n, 0);
    m_control->D_InsertDataAt(1, &n);
    EXPECT_EQ(n, 1);
    LONG v = 0;
    m_control->Z_GetSliceCurrentIndexAt(0, &v);
    EXPECT_EQ(v, 3);
    m_control->Z_GetSliceEndIndexAt(1, &v);
    EXPECT_EQ(v, -1);
    BSTR text = nullptr;
    m_control->D_GetBackprintAt(0, &text);
    EXPECT_EQ(BstrToQString(text), QStringLiteral("Room 7"));
    SysFreeString(text);
    m_control->D_GetJobNameAt(1, &text);
    EXPECT_EQ(BstrToQString(text), QStringLiteral("Smith"));
    SysFreeString(text);
    EXPECT_EQ(Total(), 0); // inserting leaves the total alone

    m_control->D_InsertDataAt(-1, &n);
    EXPECT_EQ(n, -1);
    EXPECT_TRUE(LastError().startsWith(QStringLiteral("JDS Error: Insert index")));
    for (LONG bad : {-1, 2}) {
        m_control->D_RemoveDataAt(bad, &n);
        EXPECT_EQ(n, -1) << bad;
    }
    m_control->D_RemoveDataAt(0, &n);
    EXPECT_EQ(n, 0);
    m_control->D_GetImageResAt(1, &v);
    EXPECT_EQ(v, -1);
    m_control->D_GetImageResAt(-1, &v);
    EXPECT_EQ(v, -1);
    float gap = 0;
    m_control->D_GetNotchGapDistanceAt(5, &gap);
    EXPECT_FLOAT_EQ(gap, -1.0f);
    m_control->D_GetFileNameAt(7, &text);
    EXPECT_EQ(BstrToQString(text), QString());
    SysFreeString(text);
}

TEST_F(JdsControlTest, InsertPastTheEndExtendsTheListWithNewRecords)
{
    LONG n = 0;
    BStr name(QStringLiteral("C:\\jobs\\x.jpg")), job(QStringLiteral("Smith"));
    m_control->D_SetImageFileName(name.Get(), &n);
    m_control->D_SetJobName(job.Get(), &n);
    m_control->D_SetImageRes(200, &n);
    m_control->Z_SetSlice(3, 7, &n);
    m_control->D_InsertDataAt(5, &n);
    EXPECT_EQ(n, 5);
    const QString path = m_dir.filePath(QStringLiteral("grown.jds"));
    BStr file(path);
    LONG ok = 0;
    m_control->D_WriteDataToJdsFile(file.Get(), &ok);
    ASSERT_EQ(ok, 1);
    // Five new records (empty texts, zero values, no slice) ahead of the inserted one.
    QByteArray expected;
    for (int i = 0; i < 5; ++i)
        expected += ",0,0,0.00,0,0,,;\r\n";
    expected += QByteArray("3,7 <<<<||C:\\jobs\\x.jpg,200,0,0.00,0,0,Smith,;\r\n") + kEnd;
    EXPECT_EQ(ReadAll(path), expected);
    LONG v = 0;
    m_control->Z_GetSliceCurrentIndexAt(0, &v);
    EXPECT_EQ(v, -1);
    m_control->D_GetImageResAt(4, &v);
    EXPECT_EQ(v, 0);
    m_control->D_GetImageResAt(5, &v);
    EXPECT_EQ(v, 200);
    m_control->D_GetImageResAt(6, &v);
    EXPECT_EQ(v, -1) << "six records";
    // Inserting at the end of the list is an ordinary append.
    m_control->D_InsertDataAt(6, &n);
    EXPECT_EQ(n, 6);
    m_control->Z_GetSliceCurrentIndexAt(6, &v);
    EXPECT_EQ(v, -1) << "the slice went with the one record inserted after it was set";
}

TEST_F(JdsControlTest, WriteReadTotalsAndTheHeaderFlag)
{
    const QString path = m_dir.filePath(QStringLiteral("c.jds"));
    BStr file(path);
    LONG ok = -1, n = 0;
    m_control->D_WriteDataToJdsFile(file.Get(), &ok);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(LastError(), QStringLiteral("JDS Error: There are no data to write to file."));
    BStr name(QStringLiteral("C:\\jobs\\a.jpg"));
    m_control->D_SetImageFileName(name.Get(), &n);
    m_control->D_InsertDataAt(0, &n);
    m_control->Z_SetTrailLength(30.0);
    m_control->H_SaveToJdsFile(file.Get(), &ok);
    EXPECT_EQ(ok, 1);
    EXPECT_TRUE(ReadAll(path).contains("Trail Length = 30.00;"));

    ComPtr<JdsControl> reader = MakeCom<JdsControl>();
    reader->U_ReadJdsFile(file.Get(), &ok);
    EXPECT_EQ(ok, 1);
    LONG total = 0;
    reader->U_GetTotalImageCount(&total);
    EXPECT_EQ(total, 1);
    double trail = 0;
    reader->Z_GetTrailLength(&trail);
    EXPECT_DOUBLE_EQ(trail, 30.0);
    // Read header values are not written again until a Z_Set call turns the header on.
    const QString again = m_dir.filePath(QStringLiteral("d.jds"));
    BStr againName(again);
    reader->H_SaveToJdsFile(againName.Get(), &ok);
    EXPECT_FALSE(ReadAll(again).contains("Trail Length"));
    reader->U_IsEndOfJdsFileFound(againName.Get(), &ok);
    EXPECT_EQ(ok, 1);

    BStr missing(m_dir.filePath(QStringLiteral("none.jds")));
    reader->U_ReadJdsFile(missing.Get(), &ok);
    EXPECT_EQ(ok, 0);
    reader->U_GetTotalImageCount(&total);
    EXPECT_EQ(total, 0);
    ComPtr<JdsControl> probe = MakeCom<JdsControl>();
    probe->U_IsEndOfJdsFileFound(missing.Get(), &ok);
    EXPECT_EQ(ok, 0);
    BSTR text = nullptr;
    probe->U_GetLastErrorMsg(&text);
    EXPECT_EQ(BstrToQString(text), QString()); // the end test's open failure stays in the job
    SysFreeString(text);
}

TEST_F(JdsControlTest, DispatchNamesAndCallsByIdInSlotOrder)
{
    ComPtr<IDispatch> dispatch;
    ASSERT_EQ(m_control->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(dispatch.ReleaseAndGetAddressOf())),
              S_OK);
    struct Name {
        const char16_t* name;
        DISPID id;
    };
    for (const Name& n : {Name{u"H_SetDefaultImageRes", 1}, Name{u"D_SetImageRes", 24}, Name{u"Z_SetSlice", 53},
                          Name{u"H_SetSortOrder", 56}}) {
        LPOLESTR names[] = {const_cast<LPOLESTR>(n.name)};
        DISPID id = 0;
        EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 1, 0, &id), S_OK);
        EXPECT_EQ(id, n.id);
    }
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(u"Nothing")};
    DISPID id = 0;
    EXPECT_EQ(dispatch->GetIDsOfNames(GUID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);

    Variant args[3];
    args[2].vt = VT_I4; // first argument is last
    args[2].lVal = 3;
    args[1].vt = VT_BSTR;
    args[1].bstrVal = SysAllocQString(QStringLiteral("7"));
    DISPPARAMS params{args + 1, nullptr, 2, 0};
    Variant result;
    EXPECT_EQ(dispatch->Invoke(53, GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 5);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    Variant message;
    EXPECT_EQ(dispatch->Invoke(14, GUID_NULL, 0, DISPATCH_METHOD, &none, &message, nullptr, nullptr), S_OK);
    EXPECT_EQ(message.vt, VT_BSTR);
    EXPECT_EQ(BstrToQString(message.bstrVal), QStringLiteral("No Error Yet.  You are doing just fine :)"));
    EXPECT_EQ(dispatch->Invoke(53, GUID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(dispatch->Invoke(57, GUID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
}

// Every interface the control answers comes with a reference of its own, so releasing it leaves
// the fixture's reference standing.
TEST_F(JdsControlTest, EachAnsweredInterfaceCarriesItsOwnReference)
{
    for (const IID* iid : {&IID_IUnknown, &IID_IJdsControl, &IID_IDispatch}) {
        SCOPED_TRACE(GuidToString(*iid).toStdString());
        IUnknown* answer = nullptr;
        ASSERT_EQ(m_control->QueryInterface(*iid, reinterpret_cast<void**>(&answer)), S_OK);
        ASSERT_NE(answer, nullptr);
        EXPECT_EQ(answer->Release(), 1u) << "the fixture's reference is the one left";
    }
    EXPECT_EQ(Total(), 0) << "the control still answers";
}

// The hot-folder scan changes process-wide settings: each test starts from the initial ones.
class HotFolderScan : public ::testing::Test {
protected:
    HotFolderScan() { HotFolder() = HotFolderSettings(); }
    ~HotFolderScan() override { HotFolder() = HotFolderSettings(); }
    QString Touch(const QString& folder, const char* name, int minutesFromTen = 0)
    {
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        WriteAll(path, "x");
        QFile f(path);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime(QDate(2026, 5, 1), QTime(10, 0)).addSecs(60 * minutesFromTen),
                      QFileDevice::FileModificationTime);
        return path;
    }
    QTemporaryDir m_dir;
};

TEST_F(HotFolderScan, DefaultsTakeImagesOnlyAndEndOfFolderFlags)
{
    const QString folder = m_dir.filePath(QStringLiteral("hot"));
    Touch(folder, "a.tif");
    Touch(folder, "b.JPG");
    Touch(folder, "c.png");
    Touch(folder, "d.tiff");
    HotFolder().SetDefault(HotFolderSettings::Cut, [](HotFolderSettings& s) { s.cutAtEndOfFolder = 1; });
    JdsJob job;
    ASSERT_TRUE(job.ScanHotFolder(folder, false));
    ASSERT_EQ(job.records.size(), 2u);
    const QByteArray prefix = QDir::toNativeSeparators(folder).toLocal8Bit() + '\\';
    EXPECT_EQ(job.records[0].fileName, prefix + "a.tif");
    for (const JdsImageRecord& r : job.records) {
        EXPECT_EQ(r.resolution, 200);
        EXPECT_EQ(r.copies, 1);
        EXPECT_FLOAT_EQ(r.notchGapDistance, 10.0f);
        EXPECT_EQ(r.jobName, QByteArray("Job1"));
        EXPECT_EQ(r.endOfOrderNotch, 0);
    }
    EXPECT_EQ(job.records[0].cut, 0);
    EXPECT_EQ(job.records[1].cut, 1);
}

TEST_F(HotFolderScan, FieldsInTheFileName)
{
    HotFolder().SetCustom(HotFolderSettings::Resolution, "Res");
    HotFolder().SetCustom(HotFolderSettings::Copies, "Copy");
    HotFolder().SetCustom(HotFolderSettings::NotchGap, "Gap");
    HotFolder().SetCustom(HotFolderSettings::JobName, "Job");
    HotFolder().SetCustom(HotFolderSettings::Cut, "Cut");
    JdsJob job;
    ASSERT_TRUE(job.ParseImagePath("C:\\hot\\photo~Res300~Copy2~Cut~Gap6.5~JobSmith.tif"));
    EXPECT_EQ(job.parsed.resolution, 300);
    EXPECT_EQ(job.parsed.copies, 2);
    EXPECT_FLOAT_EQ(job.parsed.notchGapDistance, 6.5f);
    EXPECT_EQ(job.parsed.jobName, QByteArray("Smith"));
    EXPECT_EQ(job.parsed.cut, 1);
    EXPECT_EQ(job.parsed.fileName, QByteArray("C:\\hot\\photo~Res300~Copy2~Cut~Gap6.5~JobSmith.tif"));
    EXPECT_FALSE(job.ParseImagePath("C:\\hot\\y.tif"));
    EXPECT_EQ(job.error, QStringLiteral("JDS Error: Custom [Image Resolution] field not found in file: \n"
                                        "C:\\hot\\y.tif"));
    EXPECT_FALSE(job.ParseImagePath("C:\\hot\\y~Res300.tiff"));
    EXPECT_EQ(job.error, QStringLiteral("JDS Error: Image format not supported!  Please use tiff."));

    HotFolder() = HotFolderSettings();
    HotFolder().autoJobName = true;
    ASSERT_TRUE(job.ParseImagePath("C:\\hot\\Smith\\a.jpg"));
    EXPECT_EQ(job.parsed.jobName, QByteArray("Smith"));
}

TEST_F(HotFolderScan, SortByFileTimeAndAppend)
{
    const QString folder = m_dir.filePath(QStringLiteral("t"));
    Touch(folder, "a.tif", 0);
    Touch(folder, "b.tif", -60);
    Touch(folder, "c.tif", 60);
    Touch(folder, "d.tif", 0);
    JdsJob job;
    job.sortOrder = 1;
    ASSERT_TRUE(job.ScanHotFolder(folder, false));
    std::vector<QByteArray> names;
    for (const JdsImageRecord& r : job.records)
        names.push_back(r.fileName.mid(r.fileName.lastIndexOf('\\') + 1));
    EXPECT_EQ(names, (std::vector<QByteArray>{"b.tif", "a.tif", "d.tif", "c.tif"}));
    job.sortOrder = 0;
    ASSERT_TRUE(job.ScanHotFolder(folder, true));
    EXPECT_EQ(job.records.size(), 8u);
    EXPECT_TRUE(job.records[4].fileName.endsWith("a.tif"));
}

TEST_F(HotFolderScan, IntermediateFileIsDeletedOnlyWhenEveryEntryWasTaken)
{
    HotFolder().autoResolution = true;
    HotFolder().autoNotch = true;
    HotFolder().backprintOption = 1;
    const QString good = m_dir.filePath(QStringLiteral("x_VKRInterJDS_1.txt"));
    WriteAll(good, "C:\\img\\a.jpg\x01RES=300\x03NOTCH=1500\x04" "BKPRINT=Smith 1\x05\x02\r\n"
                   "C:\\img\\b.tif\x01" "BKPRINT=B\x05NOTCH=600\x04RES=200\x03\x02\r\n");
    JdsJob job;
    job.records.push_back(Record("kept.tif", 1, 1, 1, "k"));
    ASSERT_TRUE(job.ScanHotFolder(good, false));
    ASSERT_EQ(job.records.size(), 3u);
    EXPECT_EQ(job.records[1].resolution, 300);
    EXPECT_FLOAT_EQ(job.records[1].notchGapDistance, 5.0f);
    EXPECT_EQ(job.records[1].backprint, QByteArray("Smith 1"));
    EXPECT_FLOAT_EQ(job.records[2].notchGapDistance, 3.0f);
    EXPECT_FALSE(QFile::exists(good));

    const QString bad = m_dir.filePath(QStringLiteral("y_VKRInterJDS_2.txt"));
    WriteAll(bad, "C:\\img\\a.jpg\x01RES=300\x03\x02\r\nC:\\img\\b.tiff\x01RES=300\x03\x02\r\n");
    JdsJob other;
    EXPECT_FALSE(other.ScanHotFolder(bad, false));
    EXPECT_EQ(other.error, QStringLiteral("JDS Error: Image format not supported!  Please use tiff."));
    EXPECT_EQ(other.records.size(), 1u);
    EXPECT_TRUE(QFile::exists(bad));
    EXPECT_FALSE(other.ScanHotFolder(m_dir.filePath(QStringLiteral("z_VKRInterJDS_3.txt")), false));
    EXPECT_EQ(other.error, QStringLiteral("JDS Error: Failed to open z_VKRInterJDS_3.txt"));
}

TEST(QuendelLibrary, RegisteredAndCreatedByClassId)
{
    ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, SERVERS_DIR "/quendel.so"));
    const QString key = QStringLiteral("CLSID\\") + GuidToString(CLSID_JdsControl).toUpper();
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, key).readString(QString()), QStringLiteral("JdsControl Class"));
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, key + QStringLiteral("\\VersionIndependentProgID")).readString(QString()),
              QStringLiteral("Quendel.JdsControl"));
    EXPECT_TRUE(RegistryKey(HKEY_CLASSES_ROOT, key + QStringLiteral("\\Programmable")).isValid());
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("Quendel.JdsControl\\CurVer")).readString(QString()),
              QStringLiteral("Quendel.JdsControl.1"));
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("Quendel.JdsControl.1\\CLSID")).readString(QString()),
              GuidToString(CLSID_JdsControl).toUpper());

    ComPtr<IJdsControl> control;
    ASSERT_EQ(CoCreateInstance(CLSID_JdsControl, nullptr, CLSCTX_ALL, IID_IJdsControl,
                               reinterpret_cast<void**>(control.ReleaseAndGetAddressOf())),
              S_OK);
    LONG n = 0;
    control->D_SetImageRes(200, &n);
    EXPECT_EQ(n, 1);
    control = nullptr;

    QProcess out;
    out.start(QStringLiteral(REGSVR_PATH), {QStringLiteral("-u"), QStringLiteral(SERVERS_DIR "/quendel.so")});
    ASSERT_TRUE(out.waitForFinished(60000));
    EXPECT_EQ(out.exitCode(), 0);
    EXPECT_FALSE(RegistryKey(HKEY_CLASSES_ROOT, key).isValid());
    EXPECT_FALSE(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("Quendel.JdsControl")).isValid());
    EXPECT_FALSE(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("TypeLib\\") + GuidToString(LIBID_Quendel).toUpper()).isValid());
    // Registered again for the tests that follow in this process.
    QProcess again;
    again.start(QStringLiteral(REGSVR_PATH), {QStringLiteral(SERVERS_DIR "/quendel.so")});
    ASSERT_TRUE(again.waitForFinished(60000));
}

} // namespace
