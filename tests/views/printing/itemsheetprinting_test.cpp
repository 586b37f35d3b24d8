// Item sheets printed from File > Print of the Item sheets mode through the program's own item
// sheet pages into a PDF file: every chosen sheet with its copies, each pupil's picture in its
// cell as pdftoppm shows it.
#include "tests/views/printing/itemsheetjob.h"
#include "tests/views/printing/pdffiles.h"

#include "output/printto/createprinttarget.h"
#include "output/printto/printtopdf.h"
#include "output/sheets/sheetpageimages.h"
#include "views/printing/printcommands.h"
#include "views/controls/gridctrl.h"
#include "views/printing/printsheetdlg.h"

using itemsheetjob::ItemSheetsJob;

namespace {

class ItemSheetsToPdf : public ItemSheetsJob {};

TEST_F(ItemSheetsToPdf, EverySheetPrintsWithItsCopiesAndItsPicturesInTheirCells)
{
    const QString out = PdfFolder();
    ToPdf(out);
    PrintEveryItemSheet();
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    const QStringList files = printjob::PdfFiles(out);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(printjob::PdfPages(files.first()), 4) << "two sheets, two copies of each";
    ExpectSheetsInCells(files.first(), 1);
    EXPECT_TRUE(Near(ColourAt(files.first(), 2, 0.5, 1.0), Qt::red)) << "the second copy of the first sheet";
}

TEST_F(ItemSheetsToPdf, OnlyTheChosenPageWithTheCopiesTheDialogAsked)
{
    const QString out = PdfFolder();
    ToPdf(out);
    OnDialog<CPrintSheetDlg>([](CPrintSheetDlg* dialog) {
        dialog->OnSelectAll(false);
        CGridCtrl* grid = dialog->Grid();
        // The sheet's second page alone, three times.
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            const CPrintSheetDlg::RowRecord* record = dialog->RecordOf(row);
            if (record && record->kind == CPrintSheetDlg::RowRecord::Page && record->page == 1) {
                grid->SetItemValue(row, CPrintSheetDlg::ColCopies, Variant(LONG(3)));
                grid->SetItemText(row, CPrintSheetDlg::ColCopies, QStringLiteral("3"));
                grid->OnEditCell(row, CPrintSheetDlg::ColPrint, GVC_CLICK);
            }
        }
        dialog->accept();
    });
    PrintItemSheets(DocumentPtr(&doc), nullptr);
    const QStringList files = printjob::PdfFiles(out);
    ASSERT_EQ(files.size(), 1) << boxes.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(printjob::PdfPages(files.first()), 3);
    EXPECT_TRUE(Near(ColourAt(files.first(), 1, 0.5, 1.0), Qt::blue));
}

// The image sheet page prints its final images through the page's image holders: every image in
// its cell, the last cell of the second sheet empty.
TEST_F(ItemSheetsToPdf, AnImageSheetPrintsItsFinalImagesInTheirCells)
{
    PdfFolder(QStringLiteral("images"));
    CSheetPageImages page(DocumentPtr(&doc), QString(), images, TwoItemsAcross());
    ASSERT_EQ(page.GetPageCount(), 2);
    std::unique_ptr<CPrintTo> target = CreatePrintTarget(DocumentPtr(&doc));
    auto* pdf = dynamic_cast<CPrintToPdf*>(target.get());
    ASSERT_TRUE(pdf);
    ASSERT_TRUE(target->Start(nullptr, 2));
    for (int sheetPage = 0; sheetPage < page.GetPageCount(); ++sheetPage) {
        page.SetCurrentPage(sheetPage);
        page.ProcessAllItems();
        ASSERT_TRUE(target->Print(page, 1, -1));
    }
    ASSERT_TRUE(target->Finish(true));
    const QString file = pdf->LastFile();
    ASSERT_EQ(printjob::PdfPages(file), 2);
    EXPECT_TRUE(Near(ColourAt(file, 1, 0.5, 1.0), Qt::red)) << ColourAt(file, 1, 0.5, 1.0).name().toStdString();
    EXPECT_TRUE(Near(ColourAt(file, 1, 2.5, 1.0), Qt::green)) << ColourAt(file, 1, 2.5, 1.0).name().toStdString();
    EXPECT_TRUE(Near(ColourAt(file, 2, 0.5, 1.0), Qt::blue)) << ColourAt(file, 2, 0.5, 1.0).name().toStdString();
    EXPECT_TRUE(Near(ColourAt(file, 2, 2.5, 1.0), Qt::white));
}

} // namespace
