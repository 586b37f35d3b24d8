// An item sheet made from the shipped starter content alone: the starter folder written by the
// installer's writers and read as a template folder fills the item sheet wizard's lists, and the
// sheet chosen there prints every pupil's picture in a cell of the starter layout into a PDF file.
#include "tests/support/regsvr.h"
#include "tests/views/printing/itemsheetjob.h"
#include "tests/views/printing/pdffiles.h"

#include "design/startersheets.h"
#include "design/startertemplates.h"
#include "views/printing/printcommands.h"
#include "views/printing/printsheetdlg.h"
#include "views/sheets/sheetdesignsdlg.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

class StarterItemSheet : public itemsheetjob::ItemSheetsJob {
protected:
    static void SetUpTestSuite()
    {
        ItemSheetsJob::SetUpTestSuite();
        // The starter layout's grid is a class of the image-composition library.
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, FOTRIX_PATH));
    }
};

TEST_F(StarterItemSheet, TheShippedItemAndLayoutFillTheWizardAndPrintEveryPupilInACell)
{
    const QString templates = m_folder + QStringLiteral("/Templates");
    QString error;
    ASSERT_TRUE(WriteStarterTemplates(templates, nullptr, &error)) << error.toStdString();
    QStringList written;
    ASSERT_TRUE(WriteStarterSheetDesigns(templates, &written, &error)) << error.toStdString();
    EXPECT_EQ(written.size(), int(StarterSheetDesigns().size()));
    CDesigns* designs = doc.GetDesigns();
    // The folder is read as the program's library reads a template folder.
    CDesigns::StartWatching();
    struct StopWatching {
        ~StopWatching() { CDesigns::StopWatching(); }
    } stop;
    designs->UseFolder(templates);

    // The wizard's step offers the starter item and layout, and Next is enabled once both are chosen.
    CSheetDesignsDlg dialog(DocumentPtr(&doc), CSheetDesign(), true, nullptr);
    const QString item = StarterSheetDesigns().front().name, layout = StarterSheetDesigns().back().name;
    ASSERT_TRUE(dialog.Plates()->HasKey(item));
    ASSERT_TRUE(dialog.Layouts()->HasKey(layout));
    EXPECT_TRUE(dialog.PlatesNote()->isHidden());
    EXPECT_TRUE(dialog.LayoutsNote()->isHidden());
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    dialog.Plates()->SelectKey(item);
    dialog.SelectionChanged(dialog.Plates(), item);
    dialog.LayoutBackgroundButton()->click();
    dialog.Layouts()->SelectKey(layout);
    dialog.SelectionChanged(dialog.Layouts(), layout);
    ASSERT_TRUE(dialog.OkButton()->isEnabled());
    dialog.OkButton()->click();
    ASSERT_EQ(dialog.Design().Item, item);
    ASSERT_EQ(dialog.Design().Arrangement.Layout, layout);

    // The job's three pupils on that design, printed.
    doc.SetItemSheetLayout(sheet, dialog.Design());
    const QString out = PdfFolder(QStringLiteral("starter"));
    PrintEveryItemSheet();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    const QStringList files = printjob::PdfFiles(out);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(printjob::PdfPages(files.first()), 1) << "three pupils fit one sheet of six";
    // The grid's cells are the item's 2.5 by 3.5 inches, three across from a quarter inch in and
    // an inch and a half down; each picture fills the upper part of its item.
    const struct {
        double x;
        QColor colour;
    } cells[] = {{1.5, Qt::red}, {4.0, Qt::green}, {6.5, Qt::blue}};
    for (const auto& cell : cells) {
        SCOPED_TRACE(cell.x);
        const QColor shown = ColourAt(files.first(), 1, cell.x, 3.0);
        EXPECT_TRUE(Near(shown, cell.colour)) << shown.name().toStdString();
    }
    EXPECT_TRUE(Near(ColourAt(files.first(), 1, 1.5, 6.5), Qt::white)) << "the second row is empty";
}

// The wizard's previews show the shipped designs: the sheet layout's six cells and the item's
// parts are drawn on the white page, not a blank one.
TEST_F(StarterItemSheet, ThePreviewsDrawTheShippedLayoutAndItem)
{
    const QString templates = m_folder + QStringLiteral("/Templates");
    QString error;
    ASSERT_TRUE(WriteStarterSheetDesigns(templates, nullptr, &error)) << error.toStdString();
    CDesigns::StartWatching();
    struct StopWatching {
        ~StopWatching() { CDesigns::StopWatching(); }
    } stop;
    doc.GetDesigns()->UseFolder(templates);
    CSheetDesignsDlg dialog(DocumentPtr(&doc), CSheetDesign(), true, nullptr);
    dialog.resize(900, 700);
    dialog.show();
    const QString item = StarterSheetDesigns().front().name, layout = StarterSheetDesigns().back().name;
    // As a user goes: the item first (which shows the arrangement kept for it), then the layout.
    dialog.Plates()->SelectKey(item);
    dialog.SelectionChanged(dialog.Plates(), item);
    dialog.LayoutBackgroundButton()->click();
    dialog.Layouts()->SelectKey(layout);
    dialog.SelectionChanged(dialog.Layouts(), layout);
    QApplication::processEvents();
    const struct {
        const char* name;
        QWidget* preview;
    } cases[] = {{"layout", dialog.LayoutPreview()}, {"item", dialog.PlatePreview()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage shot = c.preview->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(shot.isNull());
        const QRgb face = c.preview->palette().color(QPalette::Button).rgb();
        // The page: the white pixels; what is drawn on it: the pixels inside it neither white
        // nor the face around it.
        int white = 0, drawn = 0;
        QRect page;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x) {
                const QRgb p = shot.pixel(x, y);
                if (p == qRgb(255, 255, 255)) {
                    ++white;
                    page |= QRect(x, y, 1, 1);
                }
            }
        }
        ASSERT_GT(white, 0) << "the page is drawn";
        for (int y = page.top() + 2; y < page.bottom() - 1; ++y) {
            for (int x = page.left() + 2; x < page.right() - 1; ++x) {
                const QRgb p = shot.pixel(x, y);
                if (p != qRgb(255, 255, 255) && p != face)
                    ++drawn;
            }
        }
        EXPECT_GT(drawn, page.width() * page.height() / 100) << "page " << page.width() << " x " << page.height();
    }
}

// A job without sheet designs: each list says why it is empty.
TEST_F(StarterItemSheet, AnEmptyListSaysWhyBeneathIt)
{
    CTheDocument empty{2};
    ASSERT_TRUE(empty.NewDocument(m_folder + QStringLiteral("/Empty.qwf"), 0, JobAttributes(), false));
    const struct {
        CTheDocument* job;
        bool layouts, plates;
    } cases[] = {{&empty, false, false}, {&doc, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plates);
        CSheetDesignsDlg dialog(DocumentPtr(c.job), CSheetDesign(), true, nullptr);
        EXPECT_EQ(dialog.LayoutsNote()->isHidden(), c.layouts);
        EXPECT_EQ(dialog.PlatesNote()->isHidden(), c.plates);
        EXPECT_TRUE(dialog.LayoutsNote()->text().contains(QStringLiteral("No sheet layout")));
        EXPECT_TRUE(dialog.PlatesNote()->text().contains(QStringLiteral("No item design")));
    }
}

} // namespace
