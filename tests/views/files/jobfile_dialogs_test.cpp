// The job-file dialogs driven through their widgets: remembered folder, several files and the
// options the export and new-database-job dialogs keep.
#include "views/files/jobfiledialogs.h"
#include "document/jobfileoptions.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

using namespace jobfiletest;

namespace {

// Opening for writing creates the file empty, or empties an existing one, and the destructor
// closes it. A failed ASSERT leaves only this function, so the calling test would go on.
void Touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(JobFileDialogs, ChosenFileFolderIsRememberedForTheNextDialog)
{
    const QString jobs = testenv::NewFolder(QStringLiteral("Jobs"));
    const QString other = testenv::NewFolder(QStringLiteral("Other"));
    Touch(jobs + QStringLiteral("/Smith.qwf"));
    // Starts in a folder other than the one chosen from, so that the change of the remembered
    // folder can be seen.
    GetJobFileOptions().FilesPath = other + QLatin1Char('/');
    {
        std::unique_ptr<QFileDialog> dialog(CreateJobFileDialog(false));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("qwf"));
        // Has to exist before DoJobFileDialog is called, because that call does not return until
        // the dialog has been answered.
        ModalAnswer answer(jobs + QStringLiteral("/Smith.qwf"));
        QString path;
        ASSERT_TRUE(DoJobFileDialog(nullptr, QStringLiteral("Open job"), false, dialog.get(), path));
        EXPECT_EQ(path, jobs + QStringLiteral("/Smith.qwf"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Open job"));
    }
    // The folder is remembered with a trailing slash, while QDir::absolutePath below gives it
    // without one; hence the two spellings in the comparisons.
    EXPECT_EQ(GetJobFileOptions().FilesPath, jobs + QLatin1Char('/'));
    std::unique_ptr<QFileDialog> next(CreateJobFileDialog(true));
    // The empty path stands for Cancel: the call returns false and the remembered folder stays as
    // it was.
    ModalAnswer cancel{QString()};
    QString path;
    EXPECT_FALSE(DoJobFileDialog(nullptr, QStringLiteral("New job"), true, next.get(), path));
    EXPECT_EQ(next->directory().absolutePath(), jobs);
    EXPECT_EQ(GetJobFileOptions().FilesPath, jobs + QLatin1Char('/')) << "Cancel remembers nothing";
}

TEST(JobFileDialogs, SeveralFilesComeSortedAndTheirFolderIsRemembered)
{
    const QString folder = testenv::NewFolder(QStringLiteral("Merge"));
    // Created and later typed with b before a, so the order a, b in the result can only come from
    // sorting.
    Touch(folder + QStringLiteral("/b.qwf"));
    Touch(folder + QStringLiteral("/a.qwf"));
    // With nothing remembered, the folder found in the options at the end must come from the
    // chosen files.
    GetJobFileOptions().FilesPath.clear();
    std::unique_ptr<QFileDialog> dialog(CreateJobFileDialog(false));
    // The names typed below carry no path and are looked up in this directory.
    dialog->setDirectory(folder);
    QTimer timer;
    timer.setInterval(5);
    // The dialog opens inside the blocking call further down, so a timer started beforehand fills
    // it in from within its event loop.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            // Several names are typed the way Qt's file dialog expects them, each in quotes with a
            // space between.
            files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"b.qwf\" \"a.qwf\""));
            QMetaObject::invokeMethod(files, "accept", Qt::DirectConnection);
        }
    });
    timer.start();
    QStringList paths;
    ASSERT_TRUE(DoJobFilesDialog(nullptr, QStringLiteral("Merge"), dialog.get(), paths));
    EXPECT_EQ(paths, (QStringList{folder + QStringLiteral("/a.qwf"), folder + QStringLiteral("/b.qwf")}));
    EXPECT_EQ(GetJobFileOptions().FilesPath, folder + QLatin1Char('/'));
}

TEST(JobFileDialogs, ExportAndNewDatabaseJobDialogsKeepTheirOptionsEvenOnCancel)
{
    // Held by reference, so the checks after each dialog read the live options and not a copy.
    JobFileOptions& options = GetJobFileOptions();
    // Images and offer start opposite to each other and both are flipped in the dialog; orders is
    // not touched and must come back as it was.
    options.ExportToQWFIncludeImages = true;
    options.ExportToQWFIncludeOrders = true;
    options.ExportToQWFIncludeOffer = false;
    {
        CFileExportToOpenDlg dialog(QStringLiteral("Export.qwf"));
        EXPECT_TRUE(dialog.IncludeImages()->isChecked());
        EXPECT_FALSE(dialog.IncludeOffer()->isChecked());
        EXPECT_EQ(dialog.IncludeImages()->text(), QStringLiteral("Include &images"));
        dialog.IncludeImages()->setChecked(false);
        dialog.IncludeOffer()->setChecked(true);
        // Rejecting still has to store the boxes, unlike the path, which a cancelled dialog does
        // not remember.
        dialog.reject();
    }
    EXPECT_FALSE(options.ExportToQWFIncludeImages);
    EXPECT_TRUE(options.ExportToQWFIncludeOrders);
    EXPECT_TRUE(options.ExportToQWFIncludeOffer);

    options.JobIndependentFromFrom = false;
    CFileOpenForSQLDlg sql;
    EXPECT_FALSE(sql.Independent()->isChecked());
    sql.Independent()->setChecked(true);
    sql.reject();
    EXPECT_TRUE(options.JobIndependentFromFrom);

    CFileMergeOpenDlg merge;
    int setups = 0;
    // The button only raises a signal and leaves the reaction to the connected code; one click
    // must give exactly one signal.
    QObject::connect(&merge, &CFileMergeOpenDlg::setupRequested, [&] { ++setups; });
    merge.SetupButton()->click();
    EXPECT_EQ(setups, 1);
    EXPECT_EQ(merge.SetupButton()->text(), QStringLiteral("&Setup"));
}

} // namespace
