// How the dialogs of detail fields, tag texts and aspect ratios lay out at the size they open
// with: every tab, label and column header shows in full. With ORVANTA_SCREENSHOT_DIR set, each
// dialog is also written there as a PNG for review.
#include "document/aspectratios.h"
#include "document/detailsdefaults.h"
#include "document/jobdetailssetup.h"
#include "platform/widgets/dialogunits.h"
#include "tests/document/detailstestutil.h"
#include "tests/support/testenv.h"
#include "views/setup/aspectratiosdlg.h"
#include "views/setup/detailsfieldsdlg.h"
#include "views/setup/detailstagsdlg.h"
#include "views/setup/viewoptions.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace detailstest;

namespace {

// Shows the dialog at the size it opens with and lets it lay out; it fits the smallest screen the
// program runs on.
void OpenDialoglayout(QDialog& dialog)
{
    dialog.show();
    dialog.resize(dialog.sizeHint());
    QApplication::processEvents();
    EXPECT_LE(dialog.frameGeometry().width(), 800);
    EXPECT_LE(dialog.frameGeometry().height(), 600);
}

void Screenshot(QWidget& widget, const char* name)
{
    const QString folder = qEnvironmentVariable("ORVANTA_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(widget.grab().save(folder + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png")));
}

// Every visible column is at least as wide as its header text needs.
void ExpectHeadersInFull(QTableWidget* grid)
{
    for (int c = 0; c < grid->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        SCOPED_TRACE(grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text().toStdString() : "");
        EXPECT_GE(grid->columnWidth(c), grid->horizontalHeader()->sectionSizeHint(c));
    }
}

// The narrow fixed column shows no row numbers, and the header row is as high as the font needs.
void ExpectFixedColumnAndRow(QTableWidget* grid)
{
    const DialogBaseUnits base = GetDialogBaseUnits();
    EXPECT_TRUE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->verticalHeader()->width(), DialogUnitsToPixelsX(6.5, base));
    EXPECT_GE(grid->horizontalHeader()->height(), DialogUnitsToPixelsY(9, base));
    EXPECT_GE(grid->horizontalHeader()->height(), grid->horizontalHeader()->fontMetrics().height());
    for (int row = 0; row < grid->rowCount(); ++row) {
        SCOPED_TRACE(row);
        const QTableWidgetItem* header = grid->verticalHeaderItem(row);
        EXPECT_TRUE(header && header->text().isEmpty());
    }
}

CDetailsSetup SampleSetupDialoglayout()
{
    CDetailsSetup setup;
    setup.itemFields = Fields({Field("S0", "Season", DFT_TEXT, DSR_NONE, DSC_GROUP),
                               Field("S1", "Lastname", DFT_TEXT, DSR_LAST_NAME), Field("S2", "Weight", DFT_REAL)});
    setup.familyFields = Fields({Field("F1", "Family name", DFT_TEXT, DSR_UNIQUE)});
    setup.folderFields = Fields({Field("D1", "Teacher")});
    setup.fileFields = Fields({Field("J1", "Session", DFT_DATE)});
    return setup;
}

TEST(DialogLayout, DetailFieldsShowEveryTabTheirLabelAndColumnsInProportion)
{
    CDetailsSetup setup = SampleSetupDialoglayout();
    CDetailsFieldsDlg dialog(&setup);
    OpenDialoglayout(dialog);
    QTabBar* tabs = dialog.Tabs()->tabBar();
    ASSERT_EQ(tabs->count(), 4);
    for (int i = 0; i < tabs->count(); ++i) {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        EXPECT_TRUE(tabs->rect().contains(tabs->tabRect(i))) << tabs->width();
        EXPECT_GE(tabs->tabRect(i).width(), tabs->fontMetrics().horizontalAdvance(tabs->tabText(i)));
    }
    // No scroll arrows stand in for a tab that does not fit.
    for (const QToolButton* arrow : tabs->findChildren<QToolButton*>())
        EXPECT_FALSE(arrow->isVisible());

    for (int index = 0; index < 4; ++index) {
        dialog.Tabs()->setCurrentIndex(index);
        QApplication::processEvents();
        auto* page = static_cast<CDetailsFieldsPpg*>(dialog.Page(index));
        SCOPED_TRACE(dialog.Tabs()->tabText(index).toStdString());
        Screenshot(dialog, index == 0 ? "detailfields-subjects" : index == 3 ? "detailfields-file" : "detailfields-other");
        // The label's mnemonic is shown as such and takes the focus to the grid.
        auto* label = page->findChild<QLabel*>(QStringLiteral("fieldsLabel"));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->buddy(), page->Grid());
        QApplication::setActiveWindow(&dialog);
        QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(page->Grid()->hasFocus());

        QTableWidget* grid = page->Grid();
        ExpectFixedColumnAndRow(grid);
        ExpectHeadersInFull(grid);
        const int available = grid->viewport()->width();
        if (index == 3) {
            // Without roles the Special column takes no share.
            EXPECT_TRUE(grid->isColumnHidden(2));
            EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), available);
            EXPECT_NEAR(grid->columnWidth(0) * 20.0, grid->columnWidth(1) * 38.0, 38.0 * 2);
        } else {
            EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2), available);
            EXPECT_NEAR(grid->columnWidth(0) * 20.0, grid->columnWidth(1) * 38.0, 38.0 * 2);
            EXPECT_NEAR(grid->columnWidth(1), grid->columnWidth(2), 2);
        }
    }

    // A wider sheet keeps the proportion.
    dialog.resize(dialog.width() + 200, dialog.height());
    QApplication::processEvents();
    QTableWidget* grid = static_cast<CDetailsFieldsPpg*>(dialog.Page(3))->Grid();
    EXPECT_EQ(grid->columnWidth(0) + grid->columnWidth(1), grid->viewport()->width());
    EXPECT_NEAR(grid->columnWidth(0) * 20.0, grid->columnWidth(1) * 38.0, 38.0 * 2);
}

TEST(DialogLayout, TagTextsShowEveryGroup)
{
    CDetailsTags tags;
    tags[CDetailsTags::TagUnique].text = QStringLiteral("@<Lastname>, @<Firstname>");
    const CDetailsFields fields = Fields({Field("S1", "Lastname"), Field("S2", "Firstname")});
    CDetailsTagsDlg dialog(&tags, &fields);
    OpenDialoglayout(dialog);
    Screenshot(dialog, "detailtags");
    for (int entry = 1; entry <= 4; ++entry) {
        SCOPED_TRACE(entry);
        QWidget* edit = dialog.Edit(entry);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->isVisible());
        // Room for three lines of template text.
        EXPECT_GE(edit->height(), 3 * edit->fontMetrics().lineSpacing());
        EXPECT_TRUE(dialog.rect().contains(QRect(edit->mapTo(&dialog, QPoint(0, 0)), edit->size())));
    }
}

TEST(DialogLayout, AspectRatiosShowEveryHeaderInFull)
{
    testenv::ResetGlobals();
    bool solid = false;
    BindSolidARLinesOption(&solid);
    AspectRatios ratios;
    AspectRatio inherited(true);
    inherited.description = QStringLiteral("8:10");
    inherited.width = 8;
    inherited.height = 10;
    AspectRatio own(false);
    own.description = QStringLiteral("4:5");
    own.width = 4;
    own.height = 5;
    own.color = 0x0000FF;
    AspectRatioList list;
    list.append(inherited);
    list.append(own);
    ratios.SetList(list);
    for (bool general : {true, false}) {
        SCOPED_TRACE(general ? "with the general block" : "without it");
        CAspectRatiosDlg dialog(&ratios, general);
        OpenDialoglayout(dialog);
        Screenshot(dialog, general ? "aspectratios" : "aspectratios-workspace");
        QTableWidget* grid = dialog.Grid();
        ExpectFixedColumnAndRow(grid);
        ExpectHeadersInFull(grid);
        const DialogBaseUnits base = GetDialogBaseUnits();
        for (int c = 1; c < grid->columnCount(); ++c)
            EXPECT_GE(grid->columnWidth(c), DialogUnitsToPixelsX(20, base));
        // The description takes what the fixed columns leave.
        int fixed = 0;
        for (int c = 1; c < grid->columnCount(); ++c)
            fixed += grid->columnWidth(c);
        EXPECT_EQ(grid->columnWidth(0) + fixed, grid->viewport()->width());
    }
    BindSolidARLinesOption(nullptr);
}

} // namespace
