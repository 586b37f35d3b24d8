// A print job with a real item sheet: an item design of one hole, three subjects with red, green
// and blue pictures on two sheets of two cells, each sheet printed twice, the program's item sheet
// pages installed; and the colours pdftoppm shows in a PDF's pages.
#pragma once

#include "document/imageimport.h"
#include "output/sheets/itemsheetpages.h"
#include "output/sheets/sheetpageitems.h"
#include "tests/views/printing/printjob.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace itemsheetjob {

class ItemSheetsJob : public printjob::PrintJob {
protected:
    void SetUp() override
    {
        PrintJob::SetUp();
        const QString path = m_folder + QStringLiteral("/Item.pit");
        packtest::SaveDesign(2, path, {packtest::Hole{}}, DesignSize{zorImage::Inches, 2, 3, 0}, {});
        packtest::FileDesign(doc.GetDesigns()->GetPlateKindSet(true), QStringLiteral("Item"), path);
        const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("C"));
        int number = 0;
        for (const QColor& colour : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
            ++number;
            const CObjectID pupil =
                doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("P%1").arg(number));
            QImage picture(40, 60, QImage::Format_RGB32);
            picture.fill(colour);
            const QString file = m_folder + QStringLiteral("/pupil%1.jpg").arg(number);
            ASSERT_TRUE(picture.save(file, "JPG"));
            const CObjectID image = ImportImageFile(doc, file, false, number);
            ASSERT_FALSE(image.IsEmpty());
            doc.MatchImageToSubject(doc.GetImageIndex(image), pupil);
            images << image.Text();
        }
        CItemsSet objects;
        objects.includedFolders.push_back(room);
        CSheetDesign design = TwoItemsAcross();
        design.Arrangement.DuplicateCount = 2;
        design.Arrangement.DuplicatePlace = 1;
        CItemSheetDescription description;
        description.Description = QStringLiteral("Class list");
        sheet = doc.AddItemSheet(description, objects, design, CSheetSettings());
        InstallItemSheetPagesMaker();
    }
    // Sheets of two "Item" cells side by side, upright, in inches.
    static CSheetDesign TwoItemsAcross()
    {
        CSheetDesign design;
        design.Item = QStringLiteral("Item");
        design.Arrangement.FormNoAcross = 2;
        design.Arrangement.FormNoDown = 1;
        design.Arrangement.FormLandscape = false;
        design.Arrangement.FormUnits = zorImage::Inches;
        return design;
    }
    void TearDown() override
    {
        SetItemSheetPagesMaker(nullptr);
        PrintJob::TearDown();
    }
    // The page (1-based) as pdftoppm renders it at 20 pixels an inch; null when it cannot.
    static QImage PageImage(const QString& pdf, int page)
    {
        QTemporaryDir out;
        QProcess render;
        render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("20"), QStringLiteral("-png"),
                                                  QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
                                                  QString::number(page), pdf, out.filePath(QStringLiteral("page"))});
        if (!render.waitForFinished(60000) || render.exitCode() != 0)
            return QImage();
        const QStringList files = QDir(out.path()).entryList({QStringLiteral("page*.png")});
        return files.isEmpty() ? QImage() : QImage(out.filePath(files.first()));
    }
    // The colour pdftoppm shows on the page (1-based) at a point given in inches.
    static QColor ColourAt(const QString& pdf, int page, double x, double y)
    {
        const QImage image = PageImage(pdf, page);
        return image.isNull() ? QColor() : image.pixelColor(int(x * 20), int(y * 20));
    }
    // Whether the colour is the primary (or white) that was printed: the printer profile moves
    // the colours a little, so each channel is only asked to be high or low.
    static bool Near(const QColor& shown, const QColor& wanted)
    {
        if (!shown.isValid())
            return false;
        const auto matches = [](int channel, int want) { return want > 127 ? channel > 160 : channel < 128; };
        return matches(shown.red(), wanted.red()) && matches(shown.green(), wanted.green())
            && matches(shown.blue(), wanted.blue());
    }
    // Whether some pixel of the image is near the colour.
    static bool Shows(const QImage& image, const QColor& wanted)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (Near(image.pixelColor(x, y), wanted))
                    return true;
        return false;
    }
    // The three pupils on two sheets, each sheet twice: the cells' holes half an inch in.
    void ExpectSheetsInCells(const QString& pdf, int firstPage)
    {
        const struct {
            int page;
            double x;
            QColor colour;
        } cells[] = {{firstPage, 0.5, Qt::red}, {firstPage, 2.5, Qt::green}, {firstPage + 2, 0.5, Qt::blue}};
        for (const auto& cell : cells) {
            SCOPED_TRACE(cell.page * 10 + int(cell.x));
            const QColor shown = ColourAt(pdf, cell.page, cell.x, 1.0);
            EXPECT_TRUE(Near(shown, cell.colour)) << shown.name().toStdString();
        }
        EXPECT_TRUE(Near(ColourAt(pdf, firstPage + 2, 2.5, 1.0), Qt::white)) << "the last sheet's second cell is empty";
    }

    CObjectID sheet;
    // The pupils' images, red, green and blue.
    QStringList images;
};

} // namespace itemsheetjob
