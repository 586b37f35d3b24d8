// The designs report on a real library: duplicate ids without case, keys by kind, filters, the
// export read back by Python's csv module, the double click.
#include "design/designengine.h"
#include "design/designfile.h"
#include "design/designs.h"
#include "design/designtemplate.h"
#include "platform/ui/userinterface.h"
#include "tests/support/testenv.h"
#include "views/controls/gridctrl.h"
#include "views/design/designsreportdlg.h"
#include "zorimage/engine.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

namespace {

class SavingUi : public UserInterface {
public:
    QString answer;
    QStringList ChooseFiles(const FileChoice&, QWidget*) override { return {answer}; }
};

class DesignsReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
        m_folder = testenv::NewFolder(QStringLiteral("report"));
        CDesigns::StartWatching();
        Save(QStringLiteral("one/Pack.plt"), 0, QStringLiteral("Say \"cheese\""), QStringLiteral("K"));
        Save(QStringLiteral("two/PACK.plt"), 0, QString(), QStringLiteral("k"));
        Save(QStringLiteral("two/group.pgt"), 4, QString(), QStringLiteral("K"));
        Save(QStringLiteral("two/package.pkt"), 13, QString());
        m_library = CDesigns::Create();
        m_library->UseFolder(m_folder);
    }
    void TearDown() override { CDesigns::StopWatching(); }
    void Save(const QString& relative, int kind, const QString& description, const QString& key = QString())
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(kind, false);
        t->Description = description;
        t->Key = key;
        const QString path = m_folder + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    }
    int ShownRows(CDesignsReportDlg& dlg)
    {
        int shown = 0;
        for (int r = 1; r < dlg.Grid()->GetRowCount(); ++r)
            shown += dlg.IsRowShown(r) ? 1 : 0;
        return shown;
    }
    QString m_folder;
    std::unique_ptr<CDesigns> m_library;
};

TEST_F(DesignsReport, DuplicatesWithoutCaseAndFilters)
{
    QString reportFolder;
    CDesignsReportDlg dlg(*m_library, reportFolder);
    CGridCtrl* grid = dlg.Grid();
    // Three folders (the template folder and its two sub-folders) and three template rows: the
    // package is counted but gets no row.
    ASSERT_EQ(grid->GetRowCount(), 1 + 3 + 3);
    QStringList issues;
    for (int r = 1; r < grid->GetRowCount(); ++r)
        if (!grid->GetItemText(r, 4).isEmpty())
            issues << grid->GetItemText(r, 4);
    // The two packs share the id and (without case) the key; the group's key is of another kind.
    EXPECT_EQ(issues, (QStringList{"dup/id/key", "dup/id/key"}));
    EXPECT_TRUE(dlg.Summary()->text().startsWith(QStringLiteral("Summary: 3 folders, 4 templates")));
    EXPECT_TRUE(dlg.Summary()->text().endsWith(QStringLiteral(", 1 duplicate ids, 1 duplicate keys")));

    dlg.IssuesOnly()->click();
    dlg.FilterAllNow();
    // The two packs and their two folders.
    EXPECT_EQ(ShownRows(dlg), 4);
    dlg.IssuesOnly()->click();
    dlg.FoldersOnly()->click();
    EXPECT_EQ(ShownRows(dlg), 3);
    dlg.FoldersOnly()->click();
    dlg.Search()->setText(QStringLiteral("g/pa"));
    QCoreApplication::processEvents();
    // Folder rows stay; only the group's type "G/page" matches.
    EXPECT_EQ(ShownRows(dlg), 4);
}

TEST_F(DesignsReport, ExportReadsBackAsCsvWithItsSignature)
{
    QString reportFolder;
    CDesignsReportDlg dlg(*m_library, reportFolder);
    SavingUi ui;
    ScopedUserInterface scoped(&ui);
    const QString out = testenv::NewFolder(QStringLiteral("reportout")) + QStringLiteral("/report.txt");
    ui.answer = out;
    dlg.Search()->setText(QStringLiteral("cheese"));
    dlg.ExportButton()->click();
    EXPECT_EQ(reportFolder, QFileInfo(out).absolutePath());
    QProcess python;
    python.start(testenv::Python(),
                 {QStringLiteral("-c"), QStringLiteral("import csv,sys\n"
                                                       "rows=list(csv.reader(open(sys.argv[1],encoding='utf-8-sig',newline='')))\n"
                                                       "r=[x for x in rows if x[0].startswith('Pack.plt')][0]\n"
                                                       "print(len(rows)); print(r[0]); print(r[3])"),
                  out});
    ASSERT_TRUE(python.waitForFinished(-1));
    const QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 3) << python.readAllStandardError().toStdString();
    // Three folder rows and the one pack whose description matches.
    EXPECT_EQ(lines[0], QStringLiteral("4"));
    EXPECT_EQ(lines[1], QStringLiteral("Pack.plt (Say \"cheese\")"));
    EXPECT_EQ(lines[2], QStringLiteral("dup/id/key"));

    ui.answer = QStringLiteral("/nonexistent/folder/report.txt");
    EXPECT_FALSE(dlg.ExportTo(ui.answer));
}

} // namespace
