// A device context over a printer: its capabilities, pages and what reaches the printed file.
#include "platform/gdi/gdi.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(GdiPrinter, PagesReachThePrintedFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("pages.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(300);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    HDC dc = CreatePrinterDC(&printer);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 2550) << "8.5 inches at 300 dots per inch";
    EXPECT_GE(GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, HORZRES));
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        const RECT r{100, 100, 400, 400};
        EXPECT_NE(FillRect(dc, &r, brush), 0);
        DeleteObject(brush);
        EXPECT_TRUE(TextOutW(dc, 100, 500, u"Page", 4));
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_TRUE(DeleteDC(dc));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << out.toStdString();
}

} // namespace
