// The print settings: the profile of each target kind and their profile section.
#include "output/printing/print.h"
#include "platform/registry/profile.h"
#include "tests/support/testenv.h"

#include <gtest/gtest.h>

namespace {

const testenv::GlobalReset printReset([] { GetPrintSettings() = CPrint(); });

const QString kPrint = QStringLiteral("Print");

TEST(PrintSettings, TheOlderSingleProfileIsEachKindsDefaultAndGoesOnSave)
{
    WriteProfileString(kPrint, QStringLiteral("IcmProfile"), QStringLiteral("old.icc"));
    WriteProfileString(kPrint, QStringLiteral("IcmProfilePDF"), QStringLiteral("pdf.icc"));
    WriteProfileInt(kPrint, QStringLiteral("ToScript"), 4);
    WriteProfileInt(kPrint, QStringLiteral("Align"), 7);
    CPrint& print = GetPrintSettings();
    print.Load();
    EXPECT_EQ(print.ToScript, PrintToPdf);
    EXPECT_EQ(print.Align, 7);
    EXPECT_EQ(print.IcmProfileQWZ, QStringLiteral("old.icc"));
    EXPECT_EQ(print.IcmProfileBitmap, QStringLiteral("old.icc"));
    EXPECT_EQ(print.IcmProfilePDF, QStringLiteral("pdf.icc"));
    EXPECT_EQ(print.GetIcmProfile(), QStringLiteral("pdf.icc"));
    print.Save();
    EXPECT_EQ(GetProfileString(kPrint, QStringLiteral("IcmProfile"), QStringLiteral("gone")), QStringLiteral("gone"));
    EXPECT_EQ(GetProfileString(kPrint, QStringLiteral("IcmProfileQWZ")), QStringLiteral("old.icc"));
    EXPECT_EQ(GetProfileString(kPrint, QStringLiteral("IcmProfileBitmap")), QStringLiteral("old.icc"));
}

TEST(PrintSettings, ATargetOutsideTheKindsIsThePrinter)
{
    for (int stored : {-1, 5, 99}) {
        SCOPED_TRACE(stored);
        WriteProfileInt(kPrint, QStringLiteral("ToScript"), stored);
        GetPrintSettings().Load();
        EXPECT_EQ(GetPrintSettings().ToScript, PrintToPrinter);
    }
}

TEST(PrintSettings, EachTargetKindKeepsItsOwnProfile)
{
    CPrint& print = GetPrintSettings();
    const int kinds[] = {PrintToPrinter, PrintToScript, PrintToBitmaps, PrintToPlugin, PrintToPdf};
    for (int kind : kinds) {
        print.ToScript = kind;
        print.SetIcmProfile(QStringLiteral("kind%1.icc").arg(kind));
    }
    for (int kind : kinds) {
        SCOPED_TRACE(kind);
        print.ToScript = kind;
        EXPECT_EQ(print.GetIcmProfile(), QStringLiteral("kind%1.icc").arg(kind));
    }
    EXPECT_EQ(print.Printer().GetIcmProfile(), QStringLiteral("kind0.icc")) << "the printer's is the selection's";
    print.Save();
    CPrint read;
    read.Load();
    read.ToScript = PrintToPrinter;
    EXPECT_EQ(read.GetIcmProfile(), QStringLiteral("kind0.icc"));
    read.ToScript = PrintToBitmaps;
    EXPECT_EQ(read.GetIcmProfile(), QStringLiteral("kind2.icc"));
}

TEST(PrintSettings, APrinterWithoutAStoredProfileAndWithoutANameHasNone)
{
    EXPECT_EQ(PrinterSelection().GetIcmProfile(), QString());
    EXPECT_EQ(PrinterSelection(QStringLiteral("No such printer here")).GetIcmProfile(), QString());
    EXPECT_EQ(GetPrintSettings().Align, 1);
    EXPECT_FALSE(GetPrintSettings().IndexLine);
}

} // namespace
