// The images export on a job file and on a database job: every subject's picture written under its
// name, in a directory per home folder, colliding names numbered, and the files re-read by an
// independent reader for their size, resolution and format. In a job file ids and keys are one
// text; in a database they differ.
#include "tests/views/exports/exportoptionstest.h"

#include "document/createdocument.h"
#include "document/imagesource.h"
#include "document/thedocument.h"
#include "model/imagesexportoptions.h"
#include "tests/exchange/export/exportjob.h"
#include "views/exports/imagesexportdlg.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProgressBar>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

namespace {

class ImagesExportBothBackEnds : public ExportOptionsTest {
protected:
    void SetUp() override
    {
        ExportOptionsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NewJob(QStringLiteral("ImagesExportBoth"));
    }
    void TearDown() override
    {
        CloseJob();
        ExportOptionsTest::TearDown();
    }

    // Rendered pictures of the given form and size, in home folders under the object's own name.
    static void UsePlainOptions(const QString& extension, int fileType, int width, int height, int resolution)
    {
        CImagesExportOptions& o = CImagesExportOptions::Get();
        o.copyOriginals = false;
        o.useDrafts = false;
        o.useTransparency = false;
        o.fileExtension = extension;
        o.fileType = fileType;
        o.bits = 24;
        o.sameSize = false;
        o.width = width;
        o.height = height;
        o.resolution = resolution;
        o.sharpen.on = false;
        o.lutName.clear();
        o.folderMode = 1;
        for (int kind : {OT_SUBJECT, OT_FAMILY, OT_FOLDER}) {
            o.originalFileName[kind] = 0;
            o.field[kind].clear();
            o.fileNamePrefix[kind].clear();
            o.fileNameSuffix[kind].clear();
        }
    }

};

TEST_P(ImagesExportBothBackEnds, PicturesGoIntoTheirHomeFoldersUnderTheirNamesAtTheSetSize)
{
    const QString pictures = m_dir.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    exportjob::FillExportJob(*m_document, pictures,
                             {{"Smith", "John", "A1", "4", 1}, {"Smith", "John", "A2", "4", 1}, {"Gray", "Lee", "B7", "5", 2}});
    UsePlainOptions(QStringLiteral("jpg"), 10, 30, 45, 120);
    const QString root = m_dir.filePath(QStringLiteral("out"));
    CImagesExportDlg dialog(m_document);
    dialog.PathEdit()->setText(root);
    dialog.MaskBox()->setChecked(false);
    dialog.BackgroundBox()->setChecked(false);
    dialog.OnStart();
    EXPECT_EQ(dialog.ResultLabel()->text().toStdString(), "Finished, 3 exported");
    QStringList files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    EXPECT_EQ(files.join(QLatin1Char('|')).toStdString(),
              "4th Grade/Smith, John(1).jpg|4th Grade/Smith, John(2).jpg|5th Grade/Gray, Lee.jpg");
    for (const QString& file : files)
        EXPECT_EQ(exportjob::PillowFacts(root + QLatin1Char('/') + file).toStdString(), "30 45 120 JPEG RGB") << file.toStdString();
}

// The file progress follows each picture's save in ten rising steps; Stop pressed during a save
// ends it there: the picture being written keeps the file that was there, nothing else is left,
// and the run reports what it finished.
TEST_P(ImagesExportBothBackEnds, TheFileProgressFollowsTheSaveAndStopDuringOneKeepsTheEarlierFile)
{
    const QString pictures = m_dir.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    exportjob::FillExportJob(*m_document, pictures, {{"Smith", "John", "A1", "4", 1}, {"Gray", "Lee", "B7", "5", 2}});
    UsePlainOptions(QStringLiteral("png"), 75, 300, 900, 75);
    const QString root = m_dir.filePath(QStringLiteral("stopped"));
    const QString second = root + QStringLiteral("/5th Grade/Gray, Lee.png");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(second).path()));
    {
        QFile earlier(second);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    CImagesExportDlg dialog(m_document);
    dialog.PathEdit()->setText(root);
    dialog.MaskBox()->setChecked(false);
    dialog.BackgroundBox()->setChecked(false);
    QList<int> steps;
    dialog.SetDuringSave([&](int percent) {
        steps << percent;
        EXPECT_EQ(dialog.FileProgress()->value(), percent);
        if (steps.size() == 13)
            dialog.StopButton()->click();
    });
    dialog.OnStart();
    EXPECT_EQ(dialog.ResultLabel()->text().toStdString(), "Stopped, 1 exported");
    ASSERT_EQ(steps.size(), 13) << "the second save stopped at the event that saw Stop";
    for (int i = 1; i < 10; ++i)
        EXPECT_GT(steps[i], steps[i - 1]);
    EXPECT_EQ(steps[9], 100);
    EXPECT_LT(steps[12], 100);
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    EXPECT_EQ(files.join(QLatin1Char('|')).toStdString(), "4th Grade/Smith, John.png|5th Grade/Gray, Lee.png");
    EXPECT_EQ(exportjob::PillowFacts(root + QStringLiteral("/4th Grade/Smith, John.png")).toStdString(), "300 900 75 PNG RGB");
    QFile kept(second);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
}

// A blank image (Images > Insert blank images) has no picture: the run passes over it, writes
// nothing for it and goes on with the pictures after it; the count is of the pictures written.
TEST_P(ImagesExportBothBackEnds, BlankImagesArePassedOverAndThePicturesAfterThemExported)
{
    const QString pictures = m_dir.filePath(QStringLiteral("pictures"));
    ASSERT_TRUE(QDir().mkpath(pictures));
    const exportjob::ExportJobIds ids = exportjob::FillExportJob(
        *m_document, pictures, {{"Smith", "John", "A1", "4", 1}, {"Gray", "Lee", "B7", "5", 2}, {"Hall", "Ann", "C3", "5", 2}});
    // Subjects whose image is blank, filed first, between two pictures and last.
    struct Blank {
        const char* last;
        const char* first;
        CObjectID folder;
    } blanks[] = {{"Brown", "Bo", ids.fourth}, {"Gross", "Cy", ids.fifth}, {"Lane", "Di", ids.fifth}};
    int number = 3;
    for (const Blank& b : blanks) {
        CDetailsValues values;
        values.SetValue(CObjectID(ids.lastField), Variant(QString::fromUtf8(b.last)));
        values.SetValue(CObjectID(ids.firstField), Variant(QString::fromUtf8(b.first)));
        const CObjectID subject = m_document->CreateSubject(b.folder, QString(), values, QStringLiteral("B%1").arg(number));
        m_document->InsertImage(ImageTypeIndividual, CImageSource(), -1);
        m_document->MatchImageToSubject(++number, subject);
    }
    const CObjectIDList images = m_document->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 6);
    QList<bool> blank;
    for (const CObjectID& image : images)
        blank << m_document->IsImageWithoutThumbnail(image);
    ASSERT_EQ(blank, (QList<bool>{false, false, false, true, true, true}));
    UsePlainOptions(QStringLiteral("png"), 75, 40, 60, 100);
    const QString root = m_dir.filePath(QStringLiteral("blanks"));
    exportjob::ExportBoxes boxes;
    CImagesExportDlg dialog(m_document);
    dialog.PathEdit()->setText(root);
    dialog.MaskBox()->setChecked(false);
    dialog.BackgroundBox()->setChecked(false);
    QList<int> counts;
    dialog.SetAfterImage([&](int written) { counts << written; });
    dialog.OnStart();
    EXPECT_EQ(dialog.ResultLabel()->text().toStdString(), "Finished, 3 exported");
    EXPECT_EQ(dialog.StatusLabel()->text().toStdString(), "Image 6 of 6");
    EXPECT_EQ(counts, (QList<int>{1, 2, 3}));
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(QLatin1Char('|')).toStdString();
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    ASSERT_EQ(files.join(QLatin1Char('|')).toStdString(),
              "4th Grade/Smith, John.png|5th Grade/Gray, Lee.png|5th Grade/Hall, Ann.png");
    for (const QString& file : files)
        EXPECT_EQ(exportjob::PillowFacts(root + QLatin1Char('/') + file).toStdString(), "40 60 100 PNG RGB") << file.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ImagesExportBothBackEnds, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);

} // namespace
