// The XML layout records: golden bytes, validity for xmllint, the document rules, paper sizes.
#include "core/myexception.h"
#include "design/designcompoundlayoutfile.h"
#include "design/designlayoutcombofile.h"
#include "design/designmultilayoutfile.h"
#include "design/designsize.h"
#include "design/designunits.h"
#include "tests/design/designtestutil.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// Checks the three XML layout records (compound, combo and multi) from both sides. Files written
// by the record classes are compared byte by byte and read back, and documents written by hand
// with WriteText are given to the readers to see which are accepted. Further tests cover the paper
// size text, the names allowed for members and what remains after a write that fails. The paper
// size of a new compound layout comes from the page sizes shared by the process, so that test
// loads them first and takes back the metric query it sets.
QString WriteText(const QString& folder, const QString& name, const QByteArray& text)
{
    const QString path = folder + QLatin1Char('/') + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    return path;
}

// A file that cannot be opened reads as empty bytes, which then fails the comparison with the
// expected text.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Has an independent parser judge the file. With --noout it prints no document, so its exit code
// is the whole answer: 0 means well formed.
bool XmllintAccepts(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

TEST(DesignXmlFile, CompoundLayoutGoldenBytesRoundTrip)
{
    const QString folder = testenv::NewFolder(QStringLiteral("xmlcompound"));
    DesignCompoundLayoutFile f;
    f.NewCompoundLayoutFile(folder + QStringLiteral("/roll.pct"));
    // Holds what an attribute cannot carry as it is: quote, angle brackets, line break and a
    // control character. The line break must be written as a character reference, since a parser
    // turns a raw one in an attribute into a blank. XML 1.0 has no form for the control character,
    // so it is dropped and is absent after reading too.
    f.SetDescription(QStringLiteral("It's <big>\nroll\x01"));
    f.SetKey(QStringLiteral("K1"));
    f.SetLimitCode(QStringLiteral("a;b"));
    f.SetPaperSize(PaperUnitsInch, 8.5f, ArrangeTopDown);
    // Index -1 appends, so the file lists the members in the order of these calls.
    f.InsertLayout(-1, QStringLiteral("a.plt"), true);
    f.InsertLayout(-1, QStringLiteral("b&c.plt"), false);
    EXPECT_TRUE(f.IsModified());
    f.WriteCompoundLayoutFile();
    EXPECT_FALSE(f.IsModified());
    const QString path = folder + QStringLiteral("/roll.pct");
    EXPECT_EQ(ReadAll(path),
              QByteArray("<QuorbisDesign type='CompoundLayout'><CompoundLayout Description='It&apos;s &lt;big&gt;&#xA;roll' "
                         "Key='K1' LimitCode='a;b' PaperSize='8.50inch' Orientation='TopDown'>\n"
                         "\t<Layout File='a.plt' CutAfter='1'/>\n\t<Layout File='b&amp;c.plt' CutAfter='0'/>\n"
                         "</CompoundLayout></QuorbisDesign>"));
    EXPECT_TRUE(XmllintAccepts(path));

    DesignCompoundLayoutFile r;
    ASSERT_TRUE(r.ReadCompoundLayoutFile(DesignSource::File(path)));
    EXPECT_EQ(r.Description(), QStringLiteral("It's <big>\nroll"));
    EXPECT_EQ(r.Key(), QStringLiteral("K1"));
    EXPECT_EQ(r.LimitCode(), QStringLiteral("a;b"));
    // The price code was never set and has no attribute in the expected bytes; reading gives an
    // empty text for it.
    EXPECT_TRUE(r.PriceCode().isEmpty());
    EXPECT_EQ(r.PaperUnits(), PaperUnitsInch);
    EXPECT_FLOAT_EQ(r.PaperSize(), 8.5f);
    EXPECT_EQ(r.Orientation(), ArrangeTopDown);
    ASSERT_EQ(r.Layouts().size(), 2u);
    EXPECT_EQ(r.Layouts()[1].file, QStringLiteral("b&c.plt"));
    EXPECT_FALSE(r.Layouts()[1].cutAfter);
    EXPECT_EQ(r.Name(), QStringLiteral("roll.pct"));
    // The folder is absolute and ends with a slash, the form that MemberPath puts a member name
    // behind.
    EXPECT_EQ(r.Folder(), QFileInfo(folder).absoluteFilePath() + QLatin1Char('/'));
    EXPECT_FALSE(r.IsModified());
}

TEST(DesignXmlFile, ComboAndMultiGoldenBytes)
{
    const QString folder = testenv::NewFolder(QStringLiteral("xmlcombo"));
    DesignLayoutComboFile c;
    c.NewLayoutComboFile(folder + QStringLiteral("/c.ptc"));
    c.SetDescription(QStringLiteral("Combo"));
    c.InsertLayout(-1, QStringLiteral("x.plt"), 2);
    // Index 0 puts this member in front of the one already there, so w.plt comes first in the file
    // although it was inserted second.
    c.InsertLayout(0, QStringLiteral("w.plt"), 1);
    c.WriteLayoutComboFile();
    // An empty Key is still written as an attribute, as is the empty Description of the multi
    // layout below.
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/c.ptc")),
              QByteArray("<QuorbisDesign type='LayoutCombo'><LayoutCombo Description='Combo' Key=''>\n"
                         "\t<Layout File='w.plt' Copies='1'/>\n\t<Layout File='x.plt' Copies='2'/>\n"
                         "</LayoutCombo></QuorbisDesign>"));
    EXPECT_TRUE(XmllintAccepts(folder + QStringLiteral("/c.ptc")));
    DesignLayoutComboFile cr;
    ASSERT_TRUE(cr.ReadLayoutComboFile(DesignSource::File(folder + QStringLiteral("/c.ptc"))));
    ASSERT_EQ(cr.Layouts().size(), 2u);
    EXPECT_EQ(cr.Layouts()[1].copies, 2);

    DesignMultiLayoutFile m;
    m.NewMultiLayoutFile(folder + QStringLiteral("/m.pmt"));
    m.SetKey(QStringLiteral("MK"));
    m.InsertLayout(-1, QStringLiteral("p.plt"));
    m.WriteMultiLayoutFile();
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/m.pmt")),
              QByteArray("<QuorbisDesign type='MultiLayout'><MultiLayout Description='' Key='MK'>\n"
                         "\t<Layout File='p.plt'/>\n</MultiLayout></QuorbisDesign>"));
    EXPECT_TRUE(XmllintAccepts(folder + QStringLiteral("/m.pmt")));
    // A compound layout file is no layout combo.
    DesignLayoutComboFile wrong;
    // The file is the multi layout written just above. A refused read returns false and leaves the
    // record without a name.
    EXPECT_FALSE(wrong.ReadLayoutComboFile(DesignSource::File(folder + QStringLiteral("/m.pmt"))));
    EXPECT_TRUE(wrong.Name().isEmpty());
}

struct DocCase {
    const char* name;
    int kind; // 0 compound, 1 combo, 2 multi
    const char* text;
    bool valid;
};

// Uses a new record for each read, so nothing from one document can reach the next. Codes other
// than 0 and 1 are read as multi layouts.
bool ReadKind(int kind, const QString& path)
{
    const DesignSource s = DesignSource::File(path);
    if (kind == 0)
        return DesignCompoundLayoutFile().ReadCompoundLayoutFile(s);
    if (kind == 1)
        return DesignLayoutComboFile().ReadLayoutComboFile(s);
    return DesignMultiLayoutFile().ReadMultiLayoutFile(s);
}

TEST(DesignXmlFile, DocumentRules)
{
    // The refused documents mostly differ from an accepted one in a single point, so a row that
    // fails names the rule concerned. Element and attribute names are matched in any case, while
    // unknown or surplus attributes are refused. The multi reader is the exception: it passes over
    // CutAfter and Copies even with values that the other two refuse. Member names that lead out
    // of the layout's folder make the whole document invalid.
    const DocCase cases[] = {
        {"any case of root and type", 0, "<quorbisdesign TYPE='compoundlayout'><compoundlayout/></quorbisdesign>", true},
        {"root with a second attribute", 0, "<QuorbisDesign type='CompoundLayout' x='1'><CompoundLayout/></QuorbisDesign>", false},
        {"compound read as combo", 1, "<QuorbisDesign type='CompoundLayout'><CompoundLayout/></QuorbisDesign>", false},
        {"CutAfter true word", 0, "<QuorbisDesign type='CompoundLayout'><CompoundLayout><Layout File='a' CutAfter='true'/></CompoundLayout></QuorbisDesign>", false},
        {"Copies 0", 1, "<QuorbisDesign type='LayoutCombo'><LayoutCombo><Layout File='a' Copies='0'/></LayoutCombo></QuorbisDesign>", false},
        {"Copies not a number", 1, "<QuorbisDesign type='LayoutCombo'><LayoutCombo><Layout File='a' Copies='x'/></LayoutCombo></QuorbisDesign>", false},
        {"third Layout attribute", 0, "<QuorbisDesign type='CompoundLayout'><CompoundLayout><Layout File='a' CutAfter='1' File2='b'/></CompoundLayout></QuorbisDesign>", false},
        {"unknown main attribute", 0, "<QuorbisDesign type='CompoundLayout'><CompoundLayout Colour='x'/></QuorbisDesign>", false},
        {"LimitCode on a combo", 1, "<QuorbisDesign type='LayoutCombo'><LayoutCombo LimitCode='x'/></QuorbisDesign>", false},
        {"CutAfter on a multi ignored", 2, "<QuorbisDesign type='MultiLayout'><MultiLayout><Layout File='a' CutAfter='x' Copies='0'/></MultiLayout></QuorbisDesign>", true},
        {"text between elements", 0, "<QuorbisDesign type='CompoundLayout'>hello<CompoundLayout/></QuorbisDesign>", false},
        {"indentation and comments", 0, "<!-- c -->\n<QuorbisDesign type='CompoundLayout'>\n  <CompoundLayout>\n    <Layout/>\n  </CompoundLayout>\n</QuorbisDesign>\n", true},
        {"Layout with a child", 0, "<QuorbisDesign type='CompoundLayout'><CompoundLayout><Layout><Layout/></Layout></CompoundLayout></QuorbisDesign>", false},
        {"second main element", 0, "<QuorbisDesign type='CompoundLayout'><CompoundLayout/><CompoundLayout/></QuorbisDesign>", false},
        {"not well formed", 0, "<QuorbisDesign type='CompoundLayout'><CompoundLayout>", false},
        {"prefixed element", 0, "<QuorbisDesign type='CompoundLayout' ><p:CompoundLayout xmlns:p='u'/></QuorbisDesign>", false},
        {"empty file", 0, "", false},
        {"member in a subfolder", 0, "<QuorbisDesign type='CompoundLayout'><CompoundLayout><Layout File='sub/a.plt'/></CompoundLayout></QuorbisDesign>", false},
        {"member with a backslash", 1, "<QuorbisDesign type='LayoutCombo'><LayoutCombo><Layout File='..\\a.plt'/></LayoutCombo></QuorbisDesign>", false},
        {"member above the folder", 2, "<QuorbisDesign type='MultiLayout'><MultiLayout><Layout File='..'/></MultiLayout></QuorbisDesign>", false},
        {"member with an absolute path", 2, "<QuorbisDesign type='MultiLayout'><MultiLayout><Layout File='/etc/a.plt'/></MultiLayout></QuorbisDesign>", false},
    };
    const QString folder = testenv::NewFolder(QStringLiteral("xmlrules"));
    int n = 0;
    for (const DocCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteText(folder, QStringLiteral("f%1.xml").arg(n++), c.text);
        EXPECT_EQ(ReadKind(c.kind, path), c.valid);
    }
    // A missing file is answered with false like an invalid one, not with an exception.
    EXPECT_FALSE(ReadKind(0, folder + QStringLiteral("/missing.pct")));
}

TEST(DesignXmlFile, EmptyLayoutElementDefaults)
{
    const QString folder = testenv::NewFolder(QStringLiteral("xmldefaults"));
    // The size may have blanks before the number and before the unit. For the orientation the
    // beginning of the text decides, so the words after TopDown do no harm.
    const QString a = WriteText(folder, QStringLiteral("a.pct"),
                                "<QuorbisDesign type='CompoundLayout'><CompoundLayout PaperSize='  8.50 inch' Orientation='TopDown and more'><Layout/></CompoundLayout></QuorbisDesign>");
    DesignCompoundLayoutFile f;
    ASSERT_TRUE(f.ReadCompoundLayoutFile(DesignSource::File(a)));
    ASSERT_EQ(f.Layouts().size(), 1u);
    // A Layout element without attributes is valid: its file is empty, it is cut after, and in a
    // combo it counts one copy.
    EXPECT_TRUE(f.Layouts()[0].file.isEmpty());
    EXPECT_TRUE(f.Layouts()[0].cutAfter);
    EXPECT_FLOAT_EQ(f.PaperSize(), 8.5f);
    EXPECT_EQ(f.Orientation(), ArrangeTopDown);
    const QString b = WriteText(folder, QStringLiteral("b.ptc"), "<QuorbisDesign type='LayoutCombo'><LayoutCombo><Layout/></LayoutCombo></QuorbisDesign>");
    DesignLayoutComboFile c;
    ASSERT_TRUE(c.ReadLayoutComboFile(DesignSource::File(b)));
    ASSERT_EQ(c.Layouts().size(), 1u);
    EXPECT_EQ(c.Layouts()[0].copies, 1);
}

TEST(DesignXmlFile, ParsePaperSizeCases)
{
    struct Case {
        const char* name;
        const char* text;
        bool ok;
        int units;
        float size;
    } cases[] = {
        {"two decimals inch", "10.00inch", true, 0, 10.f},
        {"leading blanks and a blank", "  10 inch", true, 0, 10.f},
        {"exponent", "1e1mm", true, 1, 10.f},
        {"upper case unit", "203.20MM", true, 1, 203.2f},
        {"no number", "inch", false, 7, -1.f},
        {"unknown unit keeps units", "5 feet", false, 7, 5.f},
        {"zero", "0inch", false, 7, 0.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 7 and -1 are values no case produces, so it shows which outputs were written. Without a
        // number both stay. With "5 feet" the size becomes 5 while the units stay 7, and "0inch"
        // sets the size to 0 but fails as well. After false the size may therefore have changed.
        std::int32_t units = 7;
        float size = -1;
        EXPECT_EQ(ParsePaperSize(QString::fromLatin1(c.text), units, size), c.ok);
        EXPECT_EQ(units, c.units);
        EXPECT_FLOAT_EQ(size, c.size);
    }
    // The text always has two decimals and no blank before the unit: 0.5 gives 0.50inch.
    EXPECT_EQ(PaperSizeText(PaperUnitsInch, 0.5f), QStringLiteral("0.50inch"));
    EXPECT_EQ(PaperSizeText(PaperUnitsMillimetre, 203.2f), QStringLiteral("203.20mm"));
}

TEST(DesignXmlFile, WriteWithoutNameRaisesAndCreatesNothing)
{
    DesignMultiLayoutFile m;
    m.InsertLayout(0, QStringLiteral("a.plt"));
    try {
        m.WriteMultiLayoutFile();
        // Reached only if the write returns. The handler takes CMyException alone, so an exception
        // of another type also fails the test.
        FAIL() << "no exception";
    } catch (const CMyException& e) {
        EXPECT_EQ(e.Error(), HRESULT(123));
    }
    // The record was not stored, so it must still count as modified.
    EXPECT_TRUE(m.IsModified());
}

TEST(DesignXmlFile, FailedWriteKeepsTheOldFile)
{
    const QString folder = testenv::NewFolder(QStringLiteral("xmlkeep"));
    DesignLayoutComboFile c;
    // The folders sub and none are never made, so the file cannot be created there.
    c.NewLayoutComboFile(folder + QStringLiteral("/sub/none/c.ptc"));
    c.SetKey(QStringLiteral("x"));
    EXPECT_THROW(c.WriteLayoutComboFile(), CMyException);
    EXPECT_TRUE(c.IsModified());
}

// A full disk, simulated by a file size limit, while an older layout is there: the write fails
// and the old file keeps its bytes.
TEST(DesignXmlFile, AFailedWriteOverAnOldFileKeepsItsBytes)
{
    const QString folder = testenv::NewFolder(QStringLiteral("xmlkeepold"));
    const QString path = folder + QStringLiteral("/c.ptc");
    DesignLayoutComboFile c;
    c.NewLayoutComboFile(path);
    c.SetKey(QStringLiteral("old"));
    c.WriteLayoutComboFile();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_FALSE(before.isEmpty());
    // The limit set below is 2000 bytes. The old file has to lie well under it and the new one,
    // with its key of 8000 characters, well over it.
    ASSERT_LT(before.size(), 1000);

    c.SetKey(QString(8000, QLatin1Char('k')));
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an ordinary error. This has to be in place before the limit is.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 2000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    bool thrown = false;
    try {
        c.WriteLayoutComboFile();
    } catch (const CMyException&) {
        thrown = true;
    }
    // Put back before the first check, because a failing ASSERT leaves the test and later tests
    // would then run under the small limit. The limit goes before the signal handler, so the
    // default action is never active while the limit is low.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(c.IsModified());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray after = file.readAll();
    EXPECT_EQ(after, before) << after.size() << " bytes after, " << before.size() << " before";
    // The old layout must be the only file in the folder, which also shows that nothing written on
    // the way stays behind.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("c.ptc")})) << "no temporary file left";
}

TEST(DesignXmlFile, NewCompoundLayoutTakesThePackLayoutHeight)
{
    // The paper size is taken from the loaded page size of a pack layout, 12 x 8 by default, so 8
    // is its height.
    LoadDesignSizes();
    DesignCompoundLayoutFile f;
    f.NewCompoundLayoutFile(QStringLiteral("/tmp/x.pct"));
    EXPECT_EQ(f.PaperUnits(), PaperUnitsInch);
    EXPECT_FLOAT_EQ(f.PaperSize(), 8.f);
    EXPECT_EQ(f.Orientation(), ArrangeLeftRight);
    EXPECT_FALSE(f.IsModified());
    // With metric units the same height is 8 x 25.4, or 203.2 millimetres. The query is needed
    // only while the new layout is made and is taken back before the checks.
    SetMetricUnitsQuery([] { return true; });
    DesignCompoundLayoutFile g;
    g.NewCompoundLayoutFile(QStringLiteral("/tmp/x.pct"));
    SetMetricUnitsQuery(nullptr);
    EXPECT_EQ(g.PaperUnits(), PaperUnitsMillimetre);
    EXPECT_NEAR(g.PaperSize(), 203.2f, 1e-3);
}

} // namespace

TEST(DesignXmlFile, MemberPathsStayBesideTheLayout)
{
    // The folder is expected with its slash at the end, and the name is simply added. With no
    // folder the name stands alone.
    EXPECT_EQ(designxml::MemberPath(QStringLiteral("/jobs/t/"), QStringLiteral("a.plt")), QStringLiteral("/jobs/t/a.plt"));
    EXPECT_EQ(designxml::MemberPath(QString(), QStringLiteral("a.plt")), QStringLiteral("a.plt"));
    // Both kinds of slash are refused, and the names "." and ".." as a whole. The exception names
    // the refused member, so the user can find it in the layout.
    const char* refused[] = {"../a.plt", "sub/a.plt", "a\\b.plt", "..", "."};
    for (const char* name : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(designxml::IsPlainMemberName(QString::fromUtf8(name)));
        EXPECT_TRUE(designtest::ThrownMessage([&] { designxml::MemberPath(QStringLiteral("/jobs/t/"), QString::fromUtf8(name)); })
                        .contains(QString::fromUtf8(name)));
    }
    // Dots inside a name are no path part.
    for (const char* name : {"x..plt", "Summer..2024.plt", "..a.plt"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(designxml::IsPlainMemberName(QString::fromUtf8(name)));
        EXPECT_EQ(designxml::MemberPath(QStringLiteral("/jobs/t/"), QString::fromUtf8(name)),
                  QStringLiteral("/jobs/t/") + QString::fromUtf8(name));
    }
}
