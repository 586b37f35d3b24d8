// The text export's Save dialog and the text import's Open dialog driven through their widgets:
// their filters, the default extension, the question before overwriting and the refusal of a name
// that does not exist; and the graphic dialog's Browse with the graphics options.
#include "views/files/fileexportopendlg.h"
#include "views/files/filegraphicopendlg.h"
#include "views/files/fileimportopendlg.h"
#include "views/imagedialogs/graphicdlg.h"

#include "document/imagebitmaps.h"
#include "model/graphics.h"
#include "platform/registry/profile.h"
#include "tests/support/filedialogs.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>

namespace {

// Gives OnSetup an empty body, so the tests exercise the file choice alone. The inherited
// constructors take the title, the starting folder and the parent.
struct PlainExportOpenDlg : CFileExportOpenDlg {
    using CFileExportOpenDlg::CFileExportOpenDlg;
    void OnSetup() override {}
};

// The import counterpart, with the same empty OnSetup and inherited constructors.
struct PlainImportOpenDlg : CFileImportOpenDlg {
    using CFileImportOpenDlg::CFileImportOpenDlg;
    void OnSetup() override {}
};

// Types the name into the dialog's name field and presses its accept button; a message box the
// dialog shows is answered with the button and its text kept.
QString TypeAndAccept(QFileDialog& dialog, const QString& name, QMessageBox::StandardButton answer)
{
    // Stays empty when no message box appears, which is how the tests tell "accepted without a
    // question" from "asked".
    QString asked;
    QTimer poll;
    poll.setInterval(5);
    // accept() blocks in the event loop of a message box, so the box can only be answered from
    // inside that loop. The timer keeps firing there and looks for the active modal widget. The
    // captured locals outlive the timer, since it is declared after the text it writes.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = box->text();
            QAbstractButton* button = box->button(answer);
            // Falls back to the first button when the box does not offer the wanted one; without a
            // click the box would stay open and the test would hang.
            if (!button)
                button = box->buttons().value(0);
            button->click();
        }
    });
    poll.start();
    // This is the object name of the line edit in Qt's own file dialog. A native platform dialog
    // has no such child, so the lookup also requires that the Qt version is used.
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    EXPECT_TRUE(field);
    if (field)
        field->setText(name);
    // accept is protected in QFileDialog, so it is reached by name through the meta object. The
    // direct connection runs it in place: the call returns after any message box has been
    // answered, and the caller can read the result at once.
    QMetaObject::invokeMethod(&dialog, "accept", Qt::DirectConnection);
    QCoreApplication::processEvents();
    return asked;
}

TEST(FileOpenDialogs, ExportAddsTxtAndAsksBeforeOverwriting)
{
    const QString folder = testenv::NewFolder(QStringLiteral("export-open"));
    {
        PlainExportOpenDlg dialog(QStringLiteral("Export"), folder, nullptr);
        EXPECT_EQ(dialog.nameFilters(), (QStringList{QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*)")}));
        EXPECT_EQ(dialog.defaultSuffix(), QStringLiteral("txt"));
        dialog.show();
        // The name is typed without an extension and the folder is new, so the default suffix
        // turns it into report.txt, which does not exist yet.
        EXPECT_TRUE(TypeAndAccept(dialog, QStringLiteral("report"), QMessageBox::No).isEmpty()) << "a new name is not asked about";
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_EQ(QFileInfo(dialog.ChosenPath()).fileName(), QStringLiteral("report.txt"));
    }
    // An empty file is enough, because the question depends on the name existing and not on its
    // contents.
    QFile existing(folder + QStringLiteral("/report.txt"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    // Each answer gets a new dialog, because the result and visibility of the first would carry
    // over. The file stays in place for both passes, as the dialog only chooses a name and writes
    // nothing.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::No ? "No" : "Yes");
        PlainExportOpenDlg dialog(QStringLiteral("Export"), folder, nullptr);
        dialog.show();
        const QString asked = TypeAndAccept(dialog, QStringLiteral("report"), answer);
        // "report" was typed but the question names report.txt, so the suffix has to be added
        // before the check for an existing file. The other way round, report would be looked up,
        // not found, and the file overwritten without asking.
        EXPECT_TRUE(asked.contains(QStringLiteral("report.txt"))) << asked.toStdString();
        // One line covers both passes: for No both sides are false, for Yes both are true.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, answer == QMessageBox::Yes);
        EXPECT_EQ(dialog.isVisible(), answer == QMessageBox::No) << "No keeps the dialog open";
    }
}

TEST(FileOpenDialogs, ImportRefusesANameThatDoesNotExist)
{
    const QString folder = testenv::NewFolder(QStringLiteral("import-open"));
    // The one name that exists in the folder, for the second attempt below.
    QFile there(folder + QStringLiteral("/pupils.csv"));
    ASSERT_TRUE(there.open(QIODevice::WriteOnly));
    there.close();
    PlainImportOpenDlg dialog(QStringLiteral("Import"), folder, nullptr);
    EXPECT_EQ(dialog.nameFilters(), (QStringList{QStringLiteral("Text Files (*.txt *.csv)"), QStringLiteral("All Files (*)")}));
    dialog.show();
    const QString asked = TypeAndAccept(dialog, QStringLiteral("missing.csv"), QMessageBox::Ok);
    EXPECT_FALSE(asked.isEmpty()) << "the user is told";
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dialog.isVisible());
    // The same dialog is used again, so the refusal must leave it open and able to accept a good
    // name.
    EXPECT_TRUE(TypeAndAccept(dialog, QStringLiteral("pupils.csv"), QMessageBox::Ok).isEmpty());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(QFileInfo(dialog.ChosenPath()).fileName(), QStringLiteral("pupils.csv"));
}

// "&Select file ..." opens "Open Graphic" in the remembered graphics folder, remembers the chosen file's
// folder, and keeps of the file what the options say: its whole path, its name or nothing.
TEST(FileOpenDialogs, TheGraphicDialogKeepsThePathTheGraphicsOptionsSay)
{
    zorImage::RegisterEngineClasses();
    const QString folder = testenv::NewFolder(QStringLiteral("graphic-browse"));
    const QString file = folder + QStringLiteral("/badge.png");
    // A real picture is written because the dialog has to load it: the end of each case expects a
    // raster graphic that is not empty.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(file));
    // The graphics settings are shared by the process and each case overwrites them, so a copy is
    // taken here and put back at the end.
    const GraphicsSettings saved = TheGraphicsSettings();
    // Made absolute so that it can be compared as text with the absolutePath of the dialog's
    // directory.
    const QString remembered = QFileInfo(testenv::NewFolder(QStringLiteral("graphic-remembered"))).absoluteFilePath();
    // In the last case keepPath has no effect, since the path buttons are only pressed for a
    // reference; its null string compares equal to an empty label.
    const struct {
        const char* name;
        bool reference;
        bool keepPath;
        QString kept;
    } cases[] = {{"reference by its path", true, true, file},
                 {"reference by its name", true, false, QStringLiteral("badge.png")},
                 {"held in the job", false, true, QString()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set anew for each case, because accepting a file moves the remembered folder to that of
        // badge.png and the next dialog would otherwise start there.
        TheGraphicsSettings() = GraphicsSettings{remembered, true, true};
        CGraphicDlg dialog{Graphic(), QString(), QString()};
        QString title, start;
        // Queued before the click on IDC_SELECT, which blocks until the file dialog closes; the
        // lambda then runs inside that dialog's event loop. Since the click returns only
        // afterwards, the locals captured by reference are still alive.
        QTimer::singleShot(0, [&] {
            auto* open = qobject_cast<CFileGraphicOpenDlg*>(QApplication::activeModalWidget());
            ASSERT_TRUE(open);
            title = open->windowTitle();
            start = open->directory().absolutePath();
            // A click toggles the box, so it is given only when the present state differs from the
            // wanted one.
            if (open->ReferenceBox()->isChecked() != c.reference)
                open->ReferenceBox()->click();
            if (c.reference)
                (c.keepPath ? open->KeepPathButton() : open->DiscardPathButton())->click();
            testenv::ChooseFile(*open, file);
            QMetaObject::invokeMethod(open, "accept", Qt::DirectConnection);
        });
        dialog.Button(CGraphicDlg::IDC_SELECT)->click();
        EXPECT_EQ(title, QStringLiteral("Open Graphic"));
        EXPECT_EQ(start, remembered);
        EXPECT_EQ(TheGraphicsSettings().path, folder) << "the chosen file's folder is remembered";
        EXPECT_EQ(dialog.ReferenceLabel()->text(), c.kept);
        // The file at its full path is what "E&dit" hands over, whatever the reference keeps.
        EXPECT_EQ(dialog.FullPath(), c.reference ? file : QString());
        // Edit stays available for a held graphic too, although FullPath is empty in that case.
        EXPECT_EQ(dialog.Button(CGraphicDlg::IDC_EDIT)->isEnabled(), true);
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
        EXPECT_FALSE(dialog.IsEmpty());
        EXPECT_EQ(dialog.GetGraphic().GetKind(), Graphic::Raster);
        EXPECT_EQ(dialog.FileReference(), c.kept);
    }
    TheGraphicsSettings() = saved;
}

} // namespace
