// A device context over a printer: its capabilities, pages and what reaches the printed file.
#include "platform/gdi/gdi.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

namespace {

// Draws two pages through the device, deletes it, then has the separate pdfinfo program count the
// pages, so the check rests on the file and not on what the device reports.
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
    // Both pages go between their own StartPage and EndPage; a result of zero or less from either
    // stops the test.
    for (int page = 0; page < 2; ++page) {
        ASSERT_GT(StartPage(dc), 0);
        HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
        const RECT r{100, 100, 400, 400};
        EXPECT_NE(FillRect(dc, &r, brush), 0);
        DeleteObject(brush);
        EXPECT_TRUE(TextOutW(dc, 100, 500, u"Page", 4));
        ASSERT_GT(EndPage(dc), 0);
    }
    // The device goes before the file is read: nothing else here ends the print job.
    ASSERT_TRUE(DeleteDC(dc));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {path});
    // False as well when pdfinfo cannot be started, so the test needs that program on the path.
    ASSERT_TRUE(info.waitForFinished(30000));
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+2")))) << out.toStdString();
}

// Puts the same private escape to a memory device, a deleted one, and a printer before, during and
// after a handler is set; 0 means not supported, -1 a failed call.
TEST(GdiEscape, OnlyAPrintersDriverAnswersEscapes)
{
    constexpr int kPrivate = 0x7F00;
    const std::int32_t askPrivate = kPrivate, askQuery = QUERYESCSUPPORT;
    // Four zero bytes and 16 characters make the 20 passed below; the zeros would end a C string
    // at once, so the length is always given.
    const char request[] = "\x00\x00\x00\x00signature-16byte";
    char answer[8] = {};

    HDC memory = CreateCompatibleDC(nullptr);
    EXPECT_EQ(ExtEscape(memory, kPrivate, 20, request, 8, answer), 0) << "a bitmap has no driver";
    EXPECT_EQ(ExtEscape(memory, QUERYESCSUPPORT, 4, reinterpret_cast<const char*>(&askPrivate), 0, nullptr), 0);
    // The query escape is itself supported, even where no driver stands behind the device.
    EXPECT_EQ(ExtEscape(memory, QUERYESCSUPPORT, 4, reinterpret_cast<const char*>(&askQuery), 0, nullptr), 1);
    EXPECT_EQ(ExtEscape(memory, QUERYESCSUPPORT, 2, reinterpret_cast<const char*>(&askQuery), 0, nullptr), -1)
        << "the question needs the escape's number";
    EXPECT_EQ(ExtEscape(memory, kPrivate, 20, nullptr, 0, nullptr), -1);
    DeleteDC(memory);
    EXPECT_EQ(ExtEscape(memory, kPrivate, 0, nullptr, 0, nullptr), -1) << "a deleted device";

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath(QStringLiteral("escape.pdf")));
    HDC dc = CreatePrinterDC(&printer);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ExtEscape(dc, kPrivate, 20, request, 8, answer), 0) << "the system's drivers know no private escape";

    QByteArray received;
    int asked = 0;
    // The handler holds references to the two locals above, so it must be removed before they go
    // out of scope.
    SetPrinterEscapeHandler([&](const QString&, int escape, const QByteArray& in, QByteArray* out) {
        asked = escape;
        if (escape == QUERYESCSUPPORT) {
            std::int32_t which = 0;
            // Copied out because the bytes need not be aligned for a 32-bit read.
            std::memcpy(&which, in.constData(), sizeof which);
            return which == kPrivate ? 1 : 0;
        }
        received = in;
        *out = QByteArray("0123456789");
        return 7;
    });
    EXPECT_EQ(ExtEscape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<const char*>(&askPrivate), 0, nullptr), 1);
    EXPECT_EQ(asked, QUERYESCSUPPORT);
    EXPECT_EQ(ExtEscape(dc, kPrivate, 20, request, 8, answer), 7) << "the driver's own result";
    EXPECT_EQ(asked, kPrivate);
    EXPECT_EQ(received, QByteArray(request, 20));
    // The handler offers ten bytes for a room of eight: the last two, "89", are dropped and no
    // terminator is added.
    EXPECT_EQ(QByteArray(answer, 8), QByteArray("01234567")) << "no more than the room given";
    SetPrinterEscapeHandler(nullptr);
    EXPECT_EQ(ExtEscape(dc, kPrivate, 20, request, 8, answer), 0);
    DeleteDC(dc);
}

} // namespace
