// A new lab's first import on each back end, walked as a user walks it: a new job from the File
// menu, the pupils of a school's CSV file mapped to the job's subject fields in the mapping dialog,
// and their pictures from disk matched by the code in the file name, the EXIF texts or the JPEG
// comment.
#include "tests/app/jobdialoganswer.h"
#include "tests/app/programjobtest.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/exchange/importtestutil.h"
#include "tests/support/bothbackendstest.h"
#include "tests/support/testenv.h"
#include "tests/views/import/importfixtures.h"

#include "app/commandids.h"
#include "app/corvelapp.h"
#include "app/mainframe.h"
#include "app/options.h"
#include "document/createdocument.h"
#include "core/filenameparts.h"
#include "core/qx/lazysettings.h"
#include "document/thedocument.h"
#include "entities/databasemanager.h"
#include "entities/entity.h"
#include "exchange/importfile.h"
#include "exchange/importfiledialog.h"
#include "exchange/importfileform.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "views/controls/iconbutton.h"
#include "views/import/detailsfromimagessettings.h"
#include "views/import/imagesfromdiskdlg.h"
#include "views/import/imagesfromdisksettings.h"
#include "views/import/imagesimportsettings.h"
#include "views/common/programinterface.h"
#include "zorimage/engine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include <memory>

namespace {

using namespace importtest;

// A JPEG whose comment segment (COM, right after the start of image) holds text.
QByteArray WithJpegComment(const QByteArray& jpeg, const QByteArray& text)
{
    QByteArray segment("\xFF\xFE", 2);
    segment.append(char((text.size() + 2) >> 8)).append(char((text.size() + 2) & 0xFF)).append(text);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

class FirstImport : public ProgramJobTest<testenv::BothBackEndsTest> {
protected:
    void SetUp() override
    {
        ProgramJobTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GetImagesImportState() = ImagesImportState();
        GetImagesImportSettings() = ImagesImportSettings();
        GetImagesFromDiskSettings() = CImagesFromDiskSettings();
        SetDetailsFromImagesSettings(OT_SUBJECT, DetailsFromImagesSettings());
        // A job-file profile, or one of database jobs.
        WriteProfileInt(QStringLiteral("Settings"), QStringLiteral("JobTypes"), Database() ? 0 : 1);
        ASSERT_TRUE(theApp.InitInstance({QStringLiteral("/Embedding")}));
    }

    // File > New of the profile's kind of job.
    void NewJobFromTheMenu()
    {
        CMainFrame_Item* frame = theApp.GetMainFrame();
        if (Database()) {
            apptest::JobDialogAnswer answer([](CSqlJobSelectDlg* dialog) { dialog->NameBox()->setText(QStringLiteral("Lincoln High")); });
            frame->OnCommand(ID_FILE_NEW_SQL);
            EXPECT_TRUE(answer.Answered());
        } else {
            frame->OnCommand(ID_FILE_NEW_QWF);
        }
        ASSERT_TRUE(Document()->IsOpen());
        ASSERT_EQ(Document()->GetBackEndType(), GetParam());
    }

    // Picks the list entry named name; false when the list has none.
    static bool Choose(QComboBox* list, const QString& name)
    {
        const int index = list->findText(name);
        if (index < 0)
            return false;
        list->setCurrentIndex(index);
        return true;
    }
};

TEST_P(FirstImport, PupilsFromACsvFileGetTheirPicturesByTheCodesTheyCarry)
{
    NewJobFromTheMenu();
    // The school's list as a spreadsheet writes it: Windows line ends, quoted names, a letter
    // outside ASCII.
    const QString csv = WriteFile(QStringLiteral("pupils.csv"),
                                  QByteArray("Student ID,Last Name,First Name,Class\r\n"
                                             "1001,O'Neil,Ann,5A\r\n"
                                             "1002,\"Smith, Jr.\",Bob,5A\r\n"
                                             "1003,M\xC3\xBCller,Cem,5B\r\n"
                                             "1004,Lee,Dee,5B\r\n"));
    DatabaseManager manager(theApp.GetDocument());
    LazySettings settings;
    ImportFile import(&settings, &manager);
    QStringList offered;
    {
        jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
            auto* mapping = qobject_cast<ImportFileDialog*>(dialog);
            ASSERT_TRUE(mapping);
            const ImportFileForm& f = mapping->form();
            for (int i = 0; i < f.subjectFieldList->count(); ++i)
                offered << f.subjectFieldList->itemText(i);
            const char* targets[] = {"ID", "Lastname", "Firstname"};
            for (int column = 0; column < 3; ++column) {
                f.subjectDataButton->click();
                EXPECT_TRUE(Choose(f.subjectFieldList, QString::fromLatin1(targets[column]))) << targets[column];
                if (column == 0)
                    f.subjectUniqueButton->click();
                f.nextButton->click();
            }
            f.folderDataButton->click();
            f.folderToNameButton->click();
            mapping->accept();
        });
        import.importFile(csv, nullptr);
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_TRUE(offered.contains(QStringLiteral("ID")) && offered.contains(QStringLiteral("Lastname")))
        << "To subject field offers: " << offered.join(QStringLiteral(", ")).toStdString();
    const CDetailsFields fields = Document()->GetItemDetailFields();
    ASSERT_TRUE(fields.ContainsName(QStringLiteral("ID")));
    const CObjectID idField = fields.GetByName(QStringLiteral("ID")).id;
    QMap<QString, CObjectID> pupils;
    for (const CObjectID& subject : Document()->GetSubjects())
        pupils.insert(VariantToQVariant(Document()->GetSubjectDetail(subject, idField)).toString(), subject);
    ASSERT_EQ(pupils.keys(), (QStringList{"1001", "1002", "1003", "1004"}));
    EXPECT_EQ(Document()->GetFolders().size(), 2);

    // The photographer's card: the code in the name (behind the comment an editor leaves), in the
    // EXIF user comment, in the EXIF description, and in the JPEG comment only.
    const QString card = testenv::NewFolder(QStringLiteral("card"));
    struct Picture {
        const char* file;
        const char* code;
        Exif exif;
        QByteArray comment;
    } pictures[] = {
        // A comment a video tool leaves, which no list of editors' signatures holds: the name's
        // code still counts.
        {"O'Neil Ann(1001).jpg", "1001", Exif(), "Lavc58.54.100"},
        {"IMG_0002.JPG", "1002", Exif{"1002", QByteArray(), QDateTime()}, QByteArray()},
        {"IMG_0003.jpg", "1003", Exif{QByteArray(), "Camera=T;Auxiliary=1003(1);", QDateTime()}, QByteArray()},
        {"IMG_0004.jpg", "1004", Exif(), "1004"},
        // A pupil the list does not have.
        {"IMG_0005.jpg", "9999", Exif{"9999", QByteArray(), QDateTime()}, QByteArray()},
    };
    QMap<QString, QString> codeOfFile;
    int seed = 0;
    for (const Picture& p : pictures) {
        QByteArray bytes = JpegBytes(Colour(++seed), p.exif);
        if (!p.comment.isEmpty())
            bytes = WithJpegComment(bytes, p.comment);
        WriteBytes(card + QLatin1Char('/') + QString::fromLatin1(p.file), bytes);
        codeOfFile.insert(QString::fromLatin1(p.file), QString::fromLatin1(p.code));
    }
    // Codes by name too; a picture of nobody on the list makes its pupil, though no subjects are
    // made for pictures.
    GetImagesImportSettings().matchNaming = true;
    GetImagesImportSettings().createSubject = false;
    CImagesFromDiskDlg dialog{theApp.GetDocument(), nullptr};
    dialog.show();
    dialog.AddFolderFiles(card);
    ASSERT_EQ(dialog.FileList()->rowCount(), 5);
    dialog.OnStart();
    ASSERT_TRUE(RunToEnd(dialog));
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("Finished, 5 imported"));
    // The end says what matched, and which picture made a pupil and why.
    EXPECT_EQ(dialog.MatchSummaryText(), QStringLiteral("4 matched, 1 new subject made, 0 not matched\n"
                                                        "New subjects for pictures whose code no subject has:\nIMG_0005.jpg: 9999"));
    EXPECT_EQ(Document()->GetSubjects().size(), 5) << "no pupil is made twice";
    const CObjectIDList images = Document()->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 5);
    for (const CObjectID& image : images) {
        const QString file = GetFileNamePart(Document()->GetImagePath(image, 0, 1));
        SCOPED_TRACE(file.toStdString());
        const CTypedObjectID match = Document()->GetImageMatchObject(image);
        const CObjectID pupil = pupils.value(codeOfFile.value(file));
        ASSERT_EQ(match.type, OT_SUBJECT);
        if (pupil.IsEmpty())
            EXPECT_EQ(Document()->GetSubjectIdValue(match.key), QStringLiteral("9999")) << "the new pupil holds its code";
        else
            EXPECT_EQ(match.key, pupil);
    }
}

TEST_P(FirstImport, PicturesNoSubjectHasTheCodeOfAreToldApartFromMatchedOnes)
{
    NewJobFromTheMenu();
    // The school's codes go to a new field of their own, marked as identifying the pupil; pictures
    // match on the job's identifier field, which this list leaves empty.
    const QString csv = WriteFile(QStringLiteral("codes.csv"), QByteArray("Code,Last Name,First Name\r\n"
                                                                          "P1001,O'Neil,Ann\r\n"
                                                                          "P1002,Ray,Bob\r\n"
                                                                          "P1003,M\xC3\xBCller,Cem\r\n"));
    DatabaseManager manager(theApp.GetDocument());
    LazySettings settings;
    ImportFile import(&settings, &manager);
    {
        jobfiletest::ModalAnswer answer(QString(), [&](QDialog* dialog) {
            auto* mapping = qobject_cast<ImportFileDialog*>(dialog);
            ASSERT_TRUE(mapping);
            const ImportFileForm& f = mapping->form();
            f.subjectDataButton->click();
            f.subjectAddFieldButton->click();
            ASSERT_EQ(f.subjectAddFieldNameEdit->text(), QStringLiteral("Code"));
            f.subjectUniqueButton->click();
            f.nextButton->click();
            for (const char* target : {"Lastname", "Firstname"}) {
                f.subjectDataButton->click();
                EXPECT_TRUE(Choose(f.subjectFieldList, QString::fromLatin1(target))) << target;
                f.nextButton->click();
            }
            mapping->accept();
        });
        import.importFile(csv, nullptr);
        EXPECT_EQ(answer.Answered(), 1);
    }
    const CObjectIDList pupils = Document()->GetSubjects();
    ASSERT_EQ(pupils.size(), 3);
    ASSERT_TRUE(Document()->GetItemDetailFields().ContainsName(QStringLiteral("Code")));

    const QString card = testenv::NewFolder(QStringLiteral("card"));
    const char* files[] = {"Ann O'Neil(P1001).jpg", "Bob Ray(P1002).jpg", "Cem Mueller(P1003).jpg"};
    int seed = 0;
    for (const char* file : files)
        WriteBytes(card + QLatin1Char('/') + QString::fromLatin1(file), JpegBytes(Colour(++seed), Exif()));

    // A new user's options: subjects are made for pictures, names are not read for codes. Then
    // the naming option ticked: the codes are read, and still no subject has them as its ID.
    ASSERT_TRUE(GetImagesImportSettings().createSubject);
    ASSERT_FALSE(GetImagesImportSettings().matchNaming);
    const QString unread = QStringLiteral(": no code in its name, EXIF texts or comment (the code %1 in its name is read only "
                                          "with \"Match to subjects as per Dunmerra naming\")");
    const struct {
        bool naming;
        QString summary;
    } runs[] = {
        {false, QStringLiteral("0 matched, 3 new subjects made, 0 not matched\nNew subjects for pictures without a code:\n") +
                    QString::fromLatin1(files[0]) + unread.arg(QStringLiteral("P1001")) + QLatin1Char('\n') +
                    QString::fromLatin1(files[1]) + unread.arg(QStringLiteral("P1002")) + QLatin1Char('\n') +
                    QString::fromLatin1(files[2]) + unread.arg(QStringLiteral("P1003"))},
        {true, QStringLiteral("0 matched, 3 new subjects made, 0 not matched\nNew subjects for pictures whose code no subject "
                              "has:\nAnn O'Neil(P1001).jpg: P1001%1\nBob Ray(P1002).jpg: P1002%1\nCem Mueller(P1003).jpg: P1003%1")
                   .arg(QStringLiteral(" (a subject's Code; codes match the field ID)"))},
    };
    CImagesFromDiskDlg dialog{theApp.GetDocument(), nullptr};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.naming ? "naming" : "defaults");
        GetImagesImportSettings().matchNaming = run.naming;
        dialog.show();
        dialog.AddFolderFiles(card);
        ASSERT_EQ(dialog.FileList()->rowCount(), 3);
        dialog.OnStart();
        ASSERT_TRUE(RunToEnd(dialog));
        EXPECT_EQ(dialog.ResultText(), QStringLiteral("Finished, 3 imported"));
        EXPECT_EQ(dialog.MatchSummaryText(), run.summary);
    }
    // What the summary says is what happened: the list's pupils have no picture.
    EXPECT_EQ(Document()->GetSubjects().size(), 9);
    const CObjectIDList images = Document()->GetImages(ImageTypeIndividual);
    ASSERT_EQ(images.size(), 6);
    for (const CObjectID& image : images) {
        const CTypedObjectID match = Document()->GetImageMatchObject(image);
        EXPECT_EQ(match.type, OT_SUBJECT);
        EXPECT_FALSE(pupils.contains(match.key));
    }
}

INSTANTIATE_TEST_SUITE_P(BothBackEnds, FirstImport, testenv::BothBackEndsTest::BackEnds(), testenv::BothBackEndsTest::Name);

} // namespace
