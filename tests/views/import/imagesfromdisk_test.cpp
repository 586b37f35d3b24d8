// The import from disk: the codes read from pictures, mask pairing, the file list and template,
// the settings, and whole runs into job files with real JPEG and PNG files.
#include "core/archivememory.h"
#include "core/filenameparts.h"
#include "core/imagemaskpairer.h"
#include "document/documentevents.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "model/clut.h"
#include "platform/com/activation.h"
#include "document/jobfileproperties.h"
#include "document/sql/imagestopic.h"
#include "model/imagesrecord.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/userinterface.h"
#include "platform/ui/messagebox.h"
#include "tests/document/detailstestutil.h"
#include "tests/support/testenv.h"
#include "tests/views/import/importfixtures.h"
#include "tests/zorimage/barcodepicture.h"
#include "views/import/detailsfromimagessettings.h"
#include "views/import/imagecodes.h"
#include "views/import/imagesfromdiskdlg.h"
#include "views/import/imagesfromdiskmaskeddlg.h"
#include "views/import/imagesfromdisksettings.h"
#include "views/import/imagesfromdisksetupdlg.h"
#include "views/import/imagesfromhotsetupdlg.h"
#include "views/import/imagesimportsettings.h"
#include "zorimage/engine.h"
#include "zorimage/bitmapinterfaces.h"
#include "tests/support/regsvr.h"

#include <QLabel>
#include "tests/views/import/indexedjob.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace importtest;
using detailstest::Field;

namespace {

constexpr int kJobFile = 2;

// The getters return references to state shared by the whole test process, so assigning
// default-constructed values undoes whatever an earlier test or table row switched on, such as
// useMasks or createSubject. The details-from-images settings are kept per object type; the
// subject entry is the one these tests change, so it is the one put back.
void ResetImportState()
{
    GetImagesImportState() = ImagesImportState();
    GetImagesImportSettings() = ImagesImportSettings();
    GetImagesFromDiskSettings() = CImagesFromDiskSettings();
    SetDetailsFromImagesSettings(OT_SUBJECT, DetailsFromImagesSettings());
}

} // namespace

TEST(ImageCodes, CommentDescriptionAndNamingGiveTheCodeAndExtraCodes)
{
    // A row fills one of comment, description and file and leaves the others null; the null check
    // in the loop picks the parser. Commas and semicolons both part the tokens. In "  12345, /%R
    // ;/%O Package A(2)" the code loses its outer blanks and gives "12345", while an extra code
    // loses its leading blank but keeps the trailing one, hence "/%R " with a blank in the
    // expected list.
    struct Case {
        const char* name;
        QString comment;
        QString description;
        QString file;
        QString code;
        QStringList extra;
    } cases[] = {
        {"user comment tokens", QStringLiteral("  12345, /%R ;/%O Package A(2)"), QString(), QString(), QStringLiteral("12345"),
         {QStringLiteral("/%R "), QStringLiteral("/%O Package A(2)")}},
        {"auxiliary pair", QString(), QStringLiteral("Camera=X;Auxiliary=778(3),/%DGrade%4;"), QString(), QStringLiteral("778"),
         {QStringLiteral("/%DGrade%4")}},
        {"auxiliary key without case, later pair wins", QString(), QStringLiteral("auxiliary=1;AUXILIARY=2,,/%Rx"), QString(),
         QStringLiteral("2"), {QStringLiteral("/%Rx")}},
        {"naming", QString(), QString(), QStringLiteral("/x/Smith John(0042).jpg"), QStringLiteral("0042"), {}},
        {"naming keeps the inner text", QString(), QString(), QStringLiteral("a(b)c(12).jpg"), QStringLiteral("b)c(12"), {}},
        {"naming without parentheses", QString(), QString(), QStringLiteral("photo.jpg"), QString(), {}},
    };
    // Code and extra start empty for each row, so an expected empty value proves that the parser
    // found nothing. The naming rule takes the text between the first "(" and the last ")":
    // "a(b)c(12).jpg" gives "b)c(12". It yields a code without extra codes, so those rows expect
    // an empty list.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString code;
        QStringList extra;
        if (!c.comment.isNull())
            SplitUserComment(c.comment, &code, &extra);
        if (!c.description.isNull())
            ParseImageDescription(c.description, &code, &extra);
        if (!c.file.isNull())
            code = NamingMatchCode(c.file);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(extra, c.extra);
    }
}

// A JPEG comment may hold a code or the mark of the program that wrote the file, and taking the
// mark for a code would make a bogus subject. The rows show that leading blanks and letter case do
// not matter, and that the word "Creator" alone is not enough: "Creator 7" still counts as a
// possible code, as does the empty text.
TEST(ImageCodes, TheJpegCommentsOfWritingProgramsAreNoCodes)
{
    struct Case {
        const char* comment;
        bool signature;
    } cases[] = {{"Created with GIMP", true},
                 {"CREATOR: gd-jpeg v1.0 (using IJG JPEG v62), quality = 90", true},
                 {"  created with Paint", true},
                 {"LEAD Technologies Inc. V1.01", true},
                 {"1004", false},
                 {"12345, /%R", false},
                 {"Creator 7", false},
                 {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comment);
        EXPECT_EQ(IsWriterSignature(QString::fromLatin1(c.comment)), c.signature);
    }
}

TEST(ImageCodes, PrefixesNumbersAndCounts)
{
    // The two-letter prefixes are read in either case here: "/%k" and "/%f" work as "/%K" and
    // "/%F" do in the import tests below. A prefix that is not known, as in "/%X1", is not cut
    // off; the whole text then stands for a subject's key or id.
    struct Kind {
        const char* code;
        ImageCodeKind kind;
        const char* rest;
    } kinds[] = {{"/%SAB1", ImageCodeKind::SubjectById, "AB1"}, {"/%kK9", ImageCodeKind::ByKey, "K9"},
                 {"/%fRoom 4", ImageCodeKind::FolderByName, "Room 4"}, {"/%HMiller", ImageCodeKind::FamilyByName, "Miller"},
                 {"1234", ImageCodeKind::SubjectByKeyOrId, "1234"}, {"/%X1", ImageCodeKind::SubjectByKeyOrId, "/%X1"}};
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.code);
        // TakeImageCodeKind changes the string it is given, cutting off the prefix it recognised,
        // so both the returned kind and what is left of the code have to be checked.
        QString code = QString::fromLatin1(k.code);
        EXPECT_EQ(TakeImageCodeKind(&code), k.kind);
        EXPECT_EQ(code, QString::fromLatin1(k.rest));
    }
    // The number comes from the file name alone: the 77 of the folder in "/run 77/shot.jpg" does
    // not count, and both kinds of slash end a folder name. Leading zeros are dropped and a letter
    // ends the digits, so "IMG_0012a.jpg" gives 12. A name without digits gives 0, which sorts it
    // first in the file list.
    struct Number {
        const char* name;
        int number;
    } numbers[] = {{"IMG_0012a.jpg", 12}, {"final.jpg", 0}, {"/run 77/shot.jpg", 0}, {"C:\\d5\\a9.jpg", 9}};
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(FileEntryNumber(QString::fromLatin1(n.name)), n.number);
    }
    // The count in parentheses is cut off the text in each case, even when its value is not
    // usable. No parentheses mean 1 and an explicit 0 stays 0, while a count out of range on
    // either side becomes 10: both "(12)" and "(-2)" give 10.
    struct Count {
        const char* text;
        int count;
        const char* rest;
    } counts[] = {{"Package A(3)", 3, "Package A"}, {"Package A(0)", 0, "Package A"}, {"Package A", 1, "Package A"},
                  {"Package A(12)", 10, "Package A"}, {"B(-2)", 10, "B"}};
    for (const Count& c : counts) {
        SCOPED_TRACE(c.text);
        QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(TakePreOrderCount(&text), c.count);
        EXPECT_EQ(text, QString::fromLatin1(c.rest));
    }
}

// A picture and its mask are recognised by two things measured in the files: the mask is far less
// colourful, and it was taken at nearly the same time. In the table b1 and b2 lie one second apart
// and still pair. c1 is followed 110 seconds later by another colour picture, so it comes out
// alone, and d1 then pairs with d2.
TEST(ImageMaskPairing, ColourPicturesPairWithTheGreyMaskTakenBesideThem)
{
    const QString folder = testenv::NewFolder(QStringLiteral("mask-pairs"));
    const QDateTime t0(QDate(2026, 5, 4), QTime(10, 0, 0));
    struct File {
        const char* name;
        bool colour;
        int seconds;
    } files[] = {{"a1.jpg", true, 0}, {"a2.jpg", false, 0}, {"b1.jpg", true, 30},  {"b2.jpg", false, 31},
                 {"c1.jpg", true, 90}, {"d1.jpg", true, 200}, {"d2.jpg", false, 200}};
    ImageMaskPairer pairer;
    QStringList answers;
    int next = 0;
    const int count = int(std::size(files));
    for (int i = 0; i < count; ++i) {
        const File& f = files[i];
        // The taken time travels in the picture's Exif data, the third member after user comment
        // and description, so the pairing does not depend on when the test wrote the files.
        WriteBytes(folder + QLatin1Char('/') + QLatin1String(f.name),
                   JpegBytes(f.colour ? Colour(i) : Grey(i), Exif{QByteArray(), QByteArray(), t0.addSecs(f.seconds)}));
    }
    // The pairer is pulled: it is asked for the next result and says when it needs another file
    // first. The limit of 100 rounds, far above what seven files need, turns a pairer that does
    // not reach End into a failed comparison instead of a hanging test.
    for (int guard = 0; guard < 100; ++guard) {
        // The argument tells the pairer whether more files can still be handed over. Once it is
        // false the pairer has to settle what it holds, as a single picture or a pair, and must
        // not ask again, because files[next] would then lie past the end of the table.
        const ImageMaskPairer::Next taken = pairer.TakeNext(next < count);
        if (taken.answer == ImageMaskPairer::Answer::End)
            break;
        if (taken.answer == ImageMaskPairer::Answer::NeedMore) {
            // The index given with the path comes back in the image or mask of the answer, which
            // is how the answers can be written as "0+1" for a1 with a2.
            pairer.Add(folder + QLatin1Char('/') + QLatin1String(files[next].name), next);
            ++next;
        } else if (taken.answer == ImageMaskPairer::Answer::Pair) {
            answers << QStringLiteral("%1+%2").arg(taken.image.index).arg(taken.mask.index);
        } else {
            answers << QStringLiteral("%1").arg(taken.image.index);
        }
    }
    EXPECT_EQ(answers, (QStringList{"0+1", "2+3", "4", "5+6"})) << answers.join(QLatin1Char(' ')).toStdString();
    const ImageFileMeasures grey = MeasureImageFile(folder + QStringLiteral("/a2.jpg"));
    const ImageFileMeasures colour = MeasureImageFile(folder + QStringLiteral("/a1.jpg"));
    // The colour measure has to differ clearly and not just slightly, so the grey file must stay
    // below half the value of the colour one. A file that cannot be measured gives -1, lower than
    // either, and therefore passes as the mask of a pair.
    EXPECT_LT(grey.colour * 2, colour.colour);
    EXPECT_EQ(grey.taken, t0);
    EXPECT_EQ(MeasureImageFile(folder + QStringLiteral("/none.jpg")).colour, -1);
}

// Two separate objects are used so that the values compared must have gone through the stored
// profile. The booleans that are set differ from what an untouched setting would show in at least
// one direction: FlipHorizontal is written true while FlipVertical is left alone and must still
// read false.
TEST(ImagesFromDiskSettings, StoredValuesReadBackAndARotationOutOfRangeReadsAsNone)
{
    CImagesFromDiskSettings written;
    written.Path = QStringLiteral("/cards/day1/");
    written.FilenamePre = QStringLiteral("DSC_");
    written.FilenameWidth = 4;
    written.Rotate = 2;
    written.FlipHorizontal = true;
    written.Reference = false;
    written.KeepPath = false;
    written.Order = 1;
    written.sharpen = {true, 5, 70};
    written.Save();
    CImagesFromDiskSettings read;
    read.Load();
    EXPECT_EQ(read.Path, written.Path);
    EXPECT_EQ(read.FilenamePre, written.FilenamePre);
    EXPECT_EQ(read.FilenameWidth, 4);
    EXPECT_EQ(read.Rotate, 2);
    EXPECT_TRUE(read.FlipHorizontal);
    EXPECT_FALSE(read.FlipVertical);
    EXPECT_FALSE(read.Reference);
    EXPECT_FALSE(read.KeepPath);
    EXPECT_EQ(read.Order, 1);
    EXPECT_TRUE(read.sharpen == written.sharpen);
    // The sharpen values live in a profile section of their own, apart from the other settings, so
    // the kernel is also read directly to pin down the stored place and name.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Sharpen\\ImportFromDisk"), QStringLiteral("Kernel"), 0), 5u);
    // The value is written straight into the profile, past Save, as a damaged or foreign profile
    // would hold it. Load has to turn 7 into 0; the rotation of 2 read just before shows that
    // valid values pass unchanged.
    WriteProfileInt(QStringLiteral("Image From Disk"), QStringLiteral("Rotate"), 7);
    read.Load();
    EXPECT_EQ(read.Rotate, 0);
}

// The first constructor argument forces the reference option. The dialog then shows it ticked and
// locked, but the stored choice must stay as the user left it, so that a later dialog without the
// force starts from the user's own value.
TEST(ImagesFromDiskSettings, SetupDialogStoresWhatItShowsAndKeepsAForcedReference)
{
    ResetImportState();
    // No LUT of this name is in the list, so the dialog falls back to its first entry, index 0.
    // Accepting the dialog then clears the stored name, so a LUT that does not exist is not
    // carried along.
    GetImagesFromDiskSettings().LUT = QStringLiteral("Gone");
    GetImagesFromDiskSettings().Reference = false;
    {
        CImagesFromDiskSetupDlg setup(true, nullptr);
        auto* reference = static_cast<QCheckBox*>(setup.ControlOf(CImagesFromDiskSetupDlg::IDC_REFERENCE));
        EXPECT_TRUE(reference->isChecked());
        EXPECT_FALSE(reference->isEnabled());
        EXPECT_EQ(static_cast<QComboBox*>(setup.ControlOf(CImagesFromDiskSetupDlg::IDC_LUT))->currentIndex(), 0);
        static_cast<QAbstractButton*>(setup.ControlOf(CImagesFromDiskSetupDlg::IDC_ROTATE_270))->click();
        setup.accept();
    }
    EXPECT_FALSE(GetImagesFromDiskSettings().Reference) << "a forced reference is not stored";
    EXPECT_TRUE(GetImagesFromDiskSettings().LUT.isEmpty()) << "a LUT no list holds is cleared";
    EXPECT_EQ(GetImagesFromDiskSettings().Rotate, 3);
    {
        // The second dialog reads what the first one stored. Reference is still false there, so
        // the choice between keeping and discarding the path is locked until the click on
        // Reference turns it on; without that click the path buttons could not be used.
        CImagesFromDiskSetupDlg setup(false, nullptr);
        auto* reference = static_cast<QCheckBox*>(setup.ControlOf(CImagesFromDiskSetupDlg::IDC_REFERENCE));
        EXPECT_FALSE(setup.ControlOf(CImagesFromDiskSetupDlg::IDC_KEEP_PATH)->isEnabled());
        reference->click();
        EXPECT_TRUE(setup.ControlOf(CImagesFromDiskSetupDlg::IDC_KEEP_PATH)->isEnabled());
        static_cast<QAbstractButton*>(setup.ControlOf(CImagesFromDiskSetupDlg::IDC_DISCARD_PATH))->click();
        setup.accept();
    }
    EXPECT_TRUE(GetImagesFromDiskSettings().Reference);
    EXPECT_FALSE(GetImagesFromDiskSettings().KeepPath);
}

// Each test gets fresh settings, a folder of its own and a message box responder that fails the
// test. A test that expects a box puts a responder of its own in scope, which then answers in
// place of this one until its scope ends.
class ImagesFromDiskTest : public ::testing::Test {
protected:
    // The engine classes are registered once for the whole suite. A test that replaces one of them
    // must register them again before it ends, or the tests after it could not read pictures.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }

    void SetUp() override
    {
        ResetImportState();
        m_folder = testenv::NewFolder(QStringLiteral("from-disk"));
        // The pictures lie in a subfolder and the job files beside it, so adding the picture
        // folder to a list does not pick up job files, and the pictures can be emptied between
        // table rows while the jobs stay.
        m_pictures = m_folder + QStringLiteral("/card");
        QDir().mkpath(m_pictures);
        // A box nobody expects fails the test instead of waiting for a click.
        m_boxes = std::make_unique<ScopedMessageBoxResponder>([](const QString&, const QString& text, UINT) {
            ADD_FAILURE() << "unexpected message box: " << text.toStdString();
            return IDCANCEL;
        });
    }
    void TearDown() override { m_boxes.reset(); }

    // A failing ASSERT leaves this helper but not the test that called it, so a test goes on after
    // a failed NewJob and reports its follow-up failures too. The table tests pass a name per row,
    // because all their jobs are made in the same folder.
    void NewJob(CTheDocument& doc, const QString& name = QStringLiteral("job.qwf"))
    {
        ASSERT_TRUE(doc.NewDocument(m_folder + QLatin1Char('/') + name, 0, JobAttributes(), false));
        // Codes and extra codes reach these fields by name, for example "/%DLastname%Smith" sets
        // Lastname, so the names have to match what the tests write into their pictures.
        CDetailsFields subjects;
        subjects.Add(Field("L", "Lastname"));
        subjects.Add(Field("U", "id"));
        subjects.Add(Field("N", "Number"));
        doc.SetItemDetailFields(subjects);
    }

    // A case of a table starts from the settings as they start and an empty card.
    void StartCaseAnew()
    {
        ResetImportState();
        // Removing the folder recursively removes the folder itself as well, so it has to be made
        // again before a picture can be written into it.
        QDir(m_pictures).removeRecursively();
        QDir().mkpath(m_pictures);
    }
    // The seed changes the picture's content and the tags carry its codes and taken time. The full
    // path is returned for tests that later delete the file or compare it with a message.
    QString Picture(const QString& name, const Exif& tags = Exif(), int seed = 1)
    {
        const QString path = m_pictures + QLatin1Char('/') + name;
        WriteBytes(path, JpegBytes(Colour(seed), tags));
        return path;
    }

    QString m_folder;
    QString m_pictures;
    std::unique_ptr<ScopedMessageBoxResponder> m_boxes;
};

// Folders come first in the sort and the number in the file name second, so b1.jpg in the
// subfolder stands last although its number 1 is below 9 and 10. Within a folder the numbers
// compare as numbers: final.jpg reads 0, then 9, then 10. The document has no job open yet, and
// listing files works all the same.
TEST_F(ImagesFromDiskTest, FolderListsEachFileOnceInTheChosenOrder)
{
    QDir().mkpath(m_pictures + QStringLiteral("/sub"));
    for (const char* name : {"a10.jpg", "a9.jpg", "final.jpg", "sub/b1.jpg"})
        Picture(QString::fromLatin1(name));
    CTheDocument doc(kJobFile);
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.AddFolderFiles(m_pictures);
    QStringList listed;
    for (int row = 0; row < dialog.FileList()->rowCount(); ++row)
        listed << GetFileNamePart(dialog.FileList()->item(row, 1)->text());
    EXPECT_EQ(listed, (QStringList{"final.jpg", "a9.jpg", "a10.jpg", "b1.jpg"}));
    EXPECT_EQ(dialog.RowNumber(2), 10);
    // A second add keeps one row per file, ticks it again and keeps a red row red.
    dialog.ToggleRowCheck(1);
    dialog.SetRowColours(2, CImagesFromDiskDlg::kListedBack, CImagesFromDiskDlg::kFailedText);
    dialog.AddFolderFiles(m_pictures);
    EXPECT_EQ(dialog.FileList()->rowCount(), 4);
    EXPECT_TRUE(dialog.IsRowChecked(1));
    EXPECT_EQ(dialog.FileList()->item(2, 1)->foreground().color(), CImagesFromDiskDlg::kFailedText);

    // In alphabetic order the folder still decides first, so "/A/" puts z.jpg ahead of both files
    // in "/x/". Within "/x/" the names compare letter by letter, and a10.jpg precedes a9.jpg
    // because "1" sorts before "9".
    std::vector<CImagesFromDiskDlg::FileEntry> entries{{"a9.jpg", "/x/"}, {"a10.jpg", "/x/"}, {"z.jpg", "/A/"}};
    CImagesFromDiskDlg::SortFileEntries(entries, CImagesFromDiskSettings::Alphabetic);
    EXPECT_EQ(entries[0].name, QStringLiteral("z.jpg")) << "folders group the files in either order";
    EXPECT_EQ(entries[1].name, QStringLiteral("a10.jpg"));
    // Start waits for an open, writable job.
    EXPECT_FALSE(dialog.ControlOf(CImagesFromDiskDlg::IDC_START)->isEnabled());
    NewJob(doc);
    dialog.UpdateControls();
    EXPECT_TRUE(dialog.ControlOf(CImagesFromDiskDlg::IDC_START)->isEnabled());
    EXPECT_FALSE(dialog.ControlOf(CImagesFromDiskDlg::IDC_STOP)->isEnabled());
}

// What the list shows of a long path in a dialog of a 1024 px screen: the file name with its code
// at the end, the start of the path given up (a wrapped path showed only its folders); a long reason of a failed file takes no more than a
// quarter of the list; every path's tooltip is the whole path.
TEST_F(ImagesFromDiskTest, ALongPathShowsItsFileNameAndCodeWhole)
{
    const QString deep = m_pictures + QStringLiteral("/School of Saint Mary and All Angels/Year 2026/Class 5A Morning");
    QDir().mkpath(deep);
    const QString name = QStringLiteral("MacDonald, Anna (P20261234).jpg");
    WriteBytes(deep + QLatin1Char('/') + name, JpegBytes(Colour(1), Exif()));
    CTheDocument doc(kJobFile);
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    // The dialog is shown because the checks below measure column widths, which mean something
    // only once the list has been laid out.
    dialog.show();
    dialog.AddFolderFiles(m_pictures);
    ASSERT_EQ(dialog.FileList()->rowCount(), 1);
    EXPECT_LE(dialog.minimumSizeHint().width(), 1000) << "the dialog fits a screen 1024 pixels wide";
    // As the dialog opens on such a screen (the test's own screen is smaller).
    dialog.resize(1000, 600);
    // The resize reaches the list's columns through the event loop, so the events are handled
    // before anything is measured; the same is done again after the row is marked as failed.
    QCoreApplication::processEvents();
    QTableWidget* list = dialog.FileList();
    EXPECT_EQ(list->textElideMode(), Qt::ElideLeft);
    EXPECT_FALSE(list->wordWrap()) << "a wrapped path shows only its first line";
    EXPECT_EQ(list->item(0, 1)->toolTip(), QDir::toNativeSeparators(deep + QLatin1Char('/') + name));
    dialog.MarkRowFailed(0, QStringLiteral("Not a picture the program can read, as its bytes end before the first scan "
                                           "of the picture"));
    QCoreApplication::processEvents();
    // The extra pixel allows for the integer division: a viewport of 803 pixels gives 200 where
    // the exact quarter is 200.75.
    EXPECT_LE(list->columnWidth(2), list->viewport()->width() / 4 + 1);
    const int pathWidth = list->columnWidth(1);
    ASSERT_GT(pathWidth, 0);
    // The text is shortened here with the list's own font and elide mode, which repeats what the
    // list draws and can be compared as a string. The 8 pixels taken off make the check a little
    // stricter than the bare column width.
    const QString shown = list->fontMetrics().elidedText(list->item(0, 1)->text(), Qt::ElideLeft, pathWidth - 8);
    // The code and the name before it; only the front of a long name may go.
    EXPECT_TRUE(shown.endsWith(QStringLiteral("Anna (P20261234).jpg"))) << shown.toStdString() << " in " << pathWidth << " px";
    // Adding the width of the reason column to the path column gives the room the path had before
    // the reason took some of it. With that room the whole file name must be readable, not just
    // its end.
    const QString listed = list->fontMetrics().elidedText(list->item(0, 1)->text(), Qt::ElideLeft,
                                                          list->columnWidth(1) + list->columnWidth(2) - 8);
    EXPECT_TRUE(listed.endsWith(name)) << "before it failed, the whole name: " << listed.toStdString();
    EXPECT_TRUE(list->item(0, 1)->toolTip().startsWith(QDir::toNativeSeparators(deep)));
}

// The dialog for the template and the list do not talk to each other directly: accepting the
// template stores folder, prefix, width and range in the shared settings, and AddMaskedFiles reads
// them from there. This is why the template dialog can be gone before the files are added.
TEST_F(ImagesFromDiskTest, TemplateListsTheNumberedFilesWithinTheRange)
{
    for (int n = 9; n <= 13; ++n)
        Picture(QStringLiteral("DSC_%1.JPG").arg(n, 4, 10, QLatin1Char('0')));
    Picture(QStringLiteral("DSC_0012a.JPG"));
    Picture(QStringLiteral("DSC_X.JPG"));
    CTheDocument doc(kJobFile);
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    {
        CImagesFromDiskMaskedDlg masked(nullptr);
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_FOLDER)->setText(m_pictures);
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_PREFIX)->setText(QStringLiteral("DSC_"));
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_WIDTH)->setText(QStringLiteral("4"));
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_EXTENSION)->setText(QStringLiteral("JPG"));
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_FROM)->setText(QStringLiteral("12"));
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_TO)->setText(QStringLiteral("10"));
        // With 12 to 10 the range is inverted. The result stays 0, which differs from Accepted, so
        // the same dialog can be corrected and accepted a few lines further on.
        masked.accept();
        EXPECT_EQ(masked.result(), 0) << "an inverted range keeps the dialog open";
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_FROM)->setText(QStringLiteral("10"));
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_TO)->setText(QStringLiteral("12"));
        // The example is rebuilt from the fields by this call. It uses the number 3 padded to the
        // width, so a width of 4 gives "0003" between prefix and extension.
        masked.OnFormatChange();
        EXPECT_EQ(masked.Example(), QStringLiteral("DSC_0003.JPG"));
        masked.accept();
        EXPECT_EQ(masked.result(), int(QDialog::Accepted));
    }
    EXPECT_EQ(GetImagesFromDiskSettings().Path, m_pictures + QLatin1Char('/'));
    dialog.AddMaskedFiles();
    QStringList listed;
    for (int row = 0; row < dialog.FileList()->rowCount(); ++row)
        listed << QStringLiteral("%1=%2").arg(GetFileNamePart(dialog.FileList()->item(row, 1)->text())).arg(dialog.RowNumber(row));
    // Of the numbers 9 to 13 the limits 10 and 12 are both included. DSC_0012a.JPG is listed as
    // well, since its four digits read 12 and more text may follow them. DSC_X.JPG has no number,
    // reads 0 and falls below the lower limit.
    EXPECT_EQ(listed, (QStringList{"DSC_0010.JPG=10", "DSC_0011.JPG=11", "DSC_0012.JPG=12", "DSC_0012a.JPG=12"}))
        << listed.join(QLatin1Char(' ')).toStdString();
    // Without a width every number reads 0, so a lower limit lists nothing.
    dialog.OnFilesEmpty();
    GetImagesFromDiskSettings().FilenameWidth = 0;
    GetImagesFromDiskSettings().fromNumber = 5;
    GetImagesFromDiskSettings().toNumber = 0;
    dialog.AddMaskedFiles();
    EXPECT_EQ(dialog.FileList()->rowCount(), 0);
    // Prefix and suffix are put in as typed: a "%d" or "%s" in them must come out unchanged and
    // must not be taken for a format placeholder. With a width of 0 there is no number to show, so
    // "<xxx>" stands in its place.
    EXPECT_EQ(CImagesFromDiskMaskedDlg::FormatExample(QStringLiteral("a%d"), 0, QStringLiteral("%s"), QStringLiteral("jpg")),
              QStringLiteral("a%d<xxx>%s.jpg"));
    // An entry without digits has the number 0 and is not an error, while an index past the last
    // entry throws. The two cases must stay apart, because 0 is also a number a file may have.
    CFilesArray files(4, 0, 0);
    files << QStringLiteral("DSC_X.JPG");
    EXPECT_EQ(files.GetNumber(0), 0);
    EXPECT_THROW(files.GetNumber(1), std::invalid_argument);
}

TEST_F(ImagesFromDiskTest, TemplateNumbersReadTheirLeadingDigitsAndAnEmptyFieldAsZero)
{
    // The expected value serves for all three fields, as the same text is typed into width, from
    // and to. Equal limits also keep the range from being inverted, so accept succeeds in each
    // row. Blanks before the digits are skipped and the first other character ends them: "7x"
    // gives 7 and "x7" gives 0.
    const struct {
        const char* typed;
        int width;
    } cases[] = {{"4", 4}, {" 12 ", 12}, {"7x", 7}, {"x7", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CImagesFromDiskMaskedDlg masked(nullptr);
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_FOLDER)->setText(m_pictures);
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_WIDTH)->setText(QString::fromLatin1(c.typed));
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_FROM)->setText(QString::fromLatin1(c.typed));
        masked.Edit(CImagesFromDiskMaskedDlg::IDC_TO)->setText(QString::fromLatin1(c.typed));
        masked.accept();
        ASSERT_EQ(masked.result(), int(QDialog::Accepted));
        EXPECT_EQ(GetImagesFromDiskSettings().FilenameWidth, c.width);
        EXPECT_EQ(GetImagesFromDiskSettings().fromNumber, c.width);
        EXPECT_EQ(GetImagesFromDiskSettings().toNumber, c.width);
    }
}

// The expected code of each file is kept by file name while the pictures are made. After the run,
// the save and the reopening, each image's subject is looked up and its code compared with that
// map, so a picture matched to a wrong subject is found even though all the counts are right.
TEST_F(ImagesFromDiskTest, TwoHundredFilesAreAddedMatchedAndSurviveSaveAndReopen)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    const CDetailsFields fields = doc.GetItemDetailFields();
    const CObjectID idField = fields.GetByName(QStringLiteral("id")).id;
    // Ten known subjects by identifier value; the other codes are new.
    QMap<QString, CObjectID> known;
    for (int i = 0; i < 10; ++i) {
        CDetailsValues values;
        values.SetValue(idField, Variant(QStringLiteral("S%1").arg(i)));
        known.insert(QStringLiteral("S%1").arg(i), doc.CreateSubject(CObjectID(), QString(), values, QString()));
    }
    GetImagesImportSettings().matchNaming = true;
    GetImagesImportSettings().createSubject = true;
    QMap<QString, QString> codeOfFile;
    for (int n = 1; n <= 200; ++n) {
        // Every fourth file has a code of its own, N1 to N50, and the others share S0 to S9 by
        // their last digit. File 20 gets "N5" and file 21 gets "S1". The 50 different N codes are
        // what makes the later count 10 + 50 = 60 subjects.
        const QString code = n % 4 == 0 ? QStringLiteral("N%1").arg(n / 4) : QStringLiteral("S%1").arg(n % 10);
        Exif tags;
        QString name = QStringLiteral("img_%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
        // The code is placed in turn in the user comment, the image description or the file name,
        // so one run covers all three sources. For file 21 the remainder is 0, which puts "S1,
        // /%DLastname%Smith" into its comment; the Lastname check after the run rests on this.
        if (n % 3 == 0)
            tags.userComment = code.toLatin1() + ", /%DLastname%Smith";
        else if (n % 3 == 1)
            tags.description = "Camera=T;Auxiliary=" + code.toLatin1() + "(1);";
        else
            name = QStringLiteral("Pupil %1(%2).jpg").arg(n, 4, 10, QLatin1Char('0')).arg(code);
        Picture(name, tags, n);
        codeOfFile.insert(name, code);
    }
    // One PNG among them, named for its subject.
    QImage png = Colour(7);
    ASSERT_TRUE(png.save(m_pictures + QStringLiteral("/Extra 9999(S3).png"), "PNG"));
    codeOfFile.insert(QStringLiteral("Extra 9999(S3).png"), QStringLiteral("S3"));

    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.show();
    dialog.AddFolderFiles(m_pictures);
    ASSERT_EQ(dialog.FileList()->rowCount(), 201);
    // Finished starts at -1, a value that neither a finished nor a stopped run is expected to
    // report, so a stop event that did not arrive cannot pass for either.
    int starts = 0, stops = 0, finished = -1;
    // The sink tells the events apart by their dynamic type and passes over all others the
    // document sends. It writes through pointers because a local class cannot use the local
    // variables of the function around it.
    struct Counter : EventSink {
        int* starts;
        int* stops;
        int* finished;
        void OnEvent(EventSource*, Event* e) override
        {
            if (dynamic_cast<ImageImportStartEvent*>(e))
                ++*starts;
            if (auto* stop = dynamic_cast<ImageImportStopEvent*>(e)) {
                ++*stops;
                *finished = stop->GetFinished();
            }
        }
    } counter;
    counter.starts = &starts;
    counter.stops = &stops;
    counter.finished = &finished;
    doc.Advise(&counter);
    // OnStart returns while the files are still being read, so Start must already be disabled
    // here. The work is completed in RunToEnd, and the results must not be checked before it
    // returns.
    dialog.OnStart();
    EXPECT_FALSE(dialog.ControlOf(CImagesFromDiskDlg::IDC_START)->isEnabled());
    ASSERT_TRUE(RunToEnd(dialog));
    // The document keeps a pointer to the sink, which is a local object. It is taken off here,
    // before the later saving and closing could send it further events.
    doc.Unadvise(&counter);
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("Finished, 201 imported"));
    EXPECT_FALSE(dialog.isVisible()) << "a finished run hides the dialog";
    EXPECT_EQ(dialog.FileList()->rowCount(), 0) << "loaded files leave the list";
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(doc.GetImageCount(ImageTypeIndividual), 201);
    // 10 known subjects and 50 new ones, one per new code.
    EXPECT_EQ(int(doc.GetSubjects().size()), 60);
    // The picture 21 (code S1) carries /%DLastname%Smith in its comment.
    const VARIANT& lastname = doc.GetSubjectDetails(known.value("S1")).GetValue(fields.GetByName("Lastname").id);
    ASSERT_EQ(lastname.vt, VT_BSTR) << "extra codes set details";
    EXPECT_EQ(BstrToQString(lastname.bstrVal), QStringLiteral("Smith"));
    ASSERT_TRUE(doc.SaveDocument());
    const QString path = doc.GetPathName();
    doc.CloseDocument();

    // A second document opens the saved file, so the matches below come from the file and not from
    // what the first document still held in memory. The field's id is looked up again in the
    // reopened job for the same reason.
    CTheDocument reopened(kJobFile);
    ASSERT_TRUE(reopened.OpenDocument(path, 0));
    const CObjectIDList images = reopened.GetImages(ImageTypeIndividual);
    ASSERT_EQ(int(images.size()), 201);
    const CObjectID reopenedId = reopened.GetItemDetailFields().GetByName(QStringLiteral("id")).id;
    int checked = 0;
    for (const CObjectID& image : images) {
        const QString file = GetFileNamePart(reopened.GetImagePath(image, 0, 1));
        SCOPED_TRACE(file.toStdString());
        // The map returns an empty text for a name it does not hold, so the presence of the name
        // is checked first; otherwise a wrong path could go unnoticed beside a subject without a
        // code.
        ASSERT_TRUE(codeOfFile.contains(file));
        const CTypedObjectID match = reopened.GetImageMatchObject(image);
        ASSERT_EQ(match.type, OT_SUBJECT);
        const VARIANT& id = reopened.GetSubjectDetails(match.key).GetValue(reopenedId);
        ASSERT_EQ(id.vt, VT_BSTR);
        EXPECT_EQ(BstrToQString(id.bstrVal), codeOfFile.value(file));
        ++checked;
    }
    EXPECT_EQ(checked, 201);
    reopened.CloseDocument();
}

// The five pictures cover the kinds of code side by side: a family named twice but made once, a
// code two subjects share, a subject's key with extra codes, and a folder by name. The numbers in
// p1 to p5 fix the list order, and the checks below rely on the images standing in the job in that
// order.
TEST_F(ImagesFromDiskTest, FamiliesByNameAreMadeOnceAndACodeSeveralSubjectsShareGetsASubjectOfItsOwn)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    const CObjectID idField = doc.GetItemDetailFields().GetByName(QStringLiteral("id")).id;
    CDetailsValues twin;
    twin.SetValue(idField, Variant(QStringLiteral("77")));
    // Both subjects are made from the same values, so the code 77 fits two of them and cannot
    // point to one.
    doc.CreateSubject(CObjectID(), QString(), twin, QString());
    doc.CreateSubject(CObjectID(), QString(), twin, QString());
    const CObjectID keyed = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    const QString key = doc.GetSubjectKey(keyed);
    Picture(QStringLiteral("p1.jpg"), Exif{"/%HMiller", QByteArray(), QDateTime()});
    Picture(QStringLiteral("p2.jpg"), Exif{"/%HMiller", QByteArray(), QDateTime()});
    Picture(QStringLiteral("p3.jpg"), Exif{"77", QByteArray(), QDateTime()});
    // The first token names the subject by its key and the two others act on that subject: "/%Rx"
    // sets the retouch mark and "/%DLastname%Jones" fills the field. Both are checked on the
    // subject named by the key after the run.
    Picture(QStringLiteral("p4.jpg"), Exif{"/%K" + key.toLatin1() + ",/%Rx,/%DLastname%Jones", QByteArray(), QDateTime()});
    Picture(QStringLiteral("p5.jpg"), Exif{"/%FRoom 4", QByteArray(), QDateTime()});
    // Subjects made for pictures: a shared code matches none of its subjects but a new one.
    GetImagesImportSettings().createSubject = true;
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.AddFolderFiles(m_pictures);
    dialog.OnStart();
    ASSERT_TRUE(RunToEnd(dialog));
    const CObjectIDList images = doc.GetImages(ImageTypeIndividual);
    ASSERT_EQ(int(images.size()), 5);
    ASSERT_EQ(int(doc.GetFamilies().size()), 1);
    EXPECT_EQ(doc.GetFamilyName(doc.GetFamilies().first()), QStringLiteral("Miller"));
    EXPECT_EQ(doc.GetImageMatchObject(images[0]), CTypedObjectID(OT_FAMILY, doc.GetFamilies().first()));
    EXPECT_EQ(doc.GetImageMatchObject(images[1]), CTypedObjectID(OT_FAMILY, doc.GetFamilies().first()));
    const CTypedObjectID shared = doc.GetImageMatchObject(images[2]);
    ASSERT_EQ(shared.type, OT_SUBJECT) << "two subjects share the code: a new subject takes the picture";
    // Four are the two sharing 77, the one addressed by key, and the new one made for p3. The
    // pictures with family and folder codes add no subject.
    EXPECT_EQ(int(doc.GetSubjects().size()), 4);
    EXPECT_NE(doc.GetSubjectIdValue(shared.key), QStringLiteral("77")) << "not one of the two";
    EXPECT_NE(shared.key, keyed);
    EXPECT_EQ(doc.GetImageMatchObject(images[3]), CTypedObjectID(OT_SUBJECT, keyed));
    EXPECT_TRUE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, keyed)));
    const VARIANT& last = doc.GetSubjectDetails(keyed).GetValue(doc.GetItemDetailFields().GetByName("Lastname").id);
    ASSERT_EQ(last.vt, VT_BSTR);
    EXPECT_EQ(BstrToQString(last.bstrVal), QStringLiteral("Jones"));
    ASSERT_EQ(int(doc.GetFolders().size()), 1);
    EXPECT_EQ(doc.GetImageMatchObject(images[4]), CTypedObjectID(OT_FOLDER, doc.GetFolders().first()));
    doc.CloseDocument();
}

TEST_F(ImagesFromDiskTest, CreatedSubjectsTakeTheImageNumberPaddedToTheImageCount)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    DetailsFromImagesSettings settings;
    settings.useImageNo = true;
    // The field is called "Number" in the job; the different spelling here shows that the field is
    // found without regard to letter case.
    settings.imageNoField = QStringLiteral("NUMBER");
    SetDetailsFromImagesSettings(OT_SUBJECT, settings);
    GetImagesImportSettings().createSubject = true;
    // With the Exif codes off, the comment "ignored" in each picture has no effect. If it were
    // read as a code, the ten pictures would share one subject and there would not be ten numbers
    // to compare.
    GetImagesImportSettings().useExif = false;
    for (int n = 1; n <= 10; ++n)
        Picture(QStringLiteral("f%1.jpg").arg(n, 2, 10, QLatin1Char('0')), Exif{"ignored", QByteArray(), QDateTime()}, n);
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.AddFolderFiles(m_pictures);
    dialog.OnStart();
    ASSERT_TRUE(RunToEnd(dialog));
    const CObjectID number = doc.GetItemDetailFields().GetByName(QStringLiteral("Number")).id;
    QStringList numbers;
    for (const CObjectID& image : doc.GetImages(ImageTypeIndividual)) {
        const CTypedObjectID match = doc.GetImageMatchObject(image);
        ASSERT_EQ(match.type, OT_SUBJECT);
        numbers << BstrToQString(doc.GetSubjectDetails(match.key).GetValue(number).bstrVal);
    }
    // The count grows while the run adds: the first nine are written with one digit.
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    doc.CloseDocument();
}

TEST_F(ImagesFromDiskTest, ACorruptFileStaysRedAndUntickedWhileTheOthersAreImported)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    Picture(QStringLiteral("a1.jpg"));
    // The bytes start with the marker that opens a JPEG file, so the beginning looks right and the
    // failure shows up when the rest is decoded. The file is listed like the others; it is the run
    // that finds it unreadable.
    WriteBytes(m_pictures + QStringLiteral("/a2.jpg"), QByteArray("\xFF\xD8 not a picture at all", 24));
    Picture(QStringLiteral("a3.jpg"));
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.AddFolderFiles(m_pictures);
    int questions = 0;
    // This responder counts boxes in place of the fixture's failing one, so the check after the
    // run can state that no question was asked for a file that could be read but not decoded. A
    // file that is missing does lead to a question, as the next test shows.
    ScopedMessageBoxResponder responder([&questions](const QString&, const QString&, UINT) {
        ++questions;
        return IDIGNORE;
    });
    dialog.OnStart();
    ASSERT_TRUE(RunToEnd(dialog));
    EXPECT_EQ(questions, 0) << "an undecodable file is skipped without a question";
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("Finished, 2 imported"));
    ASSERT_EQ(dialog.FileList()->rowCount(), 1);
    EXPECT_TRUE(dialog.FileList()->item(0, 1)->text().endsWith(QStringLiteral("a2.jpg")));
    EXPECT_FALSE(dialog.IsRowChecked(0));
    EXPECT_EQ(dialog.FileList()->item(0, 1)->foreground().color(), CImagesFromDiskDlg::kFailedText);
    EXPECT_EQ(dialog.FailureReason(0), QStringLiteral("Not a picture the program can read")) << "the red row says why";
    const QString tip = QDir::toNativeSeparators(dialog.FileList()->item(0, 1)->text()) + QStringLiteral("\n") +
                        dialog.FailureReason(0);
    EXPECT_EQ(dialog.FileList()->item(0, 1)->toolTip(), tip) << "the tip names the file, then why";
    EXPECT_EQ(dialog.FileList()->item(0, 2)->toolTip(), tip);
    EXPECT_EQ(doc.GetImageCount(ImageTypeIndividual), 2);
    doc.CloseDocument();
}

TEST_F(ImagesFromDiskTest, StopDuringAQuestionEndsTheRunAsStopped)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    Picture(QStringLiteral("a1.jpg"));
    const QString missing = Picture(QStringLiteral("a2.jpg"));
    Picture(QStringLiteral("a3.jpg"));
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.show();
    dialog.AddFolderFiles(m_pictures);
    // The file is deleted after it was listed, so its row exists but reading it fails. That is the
    // case in which the run asks whether to abort, retry or ignore.
    QFile::remove(missing);
    QString asked;
    // The answer is Retry although Stop was pressed. Stop has to win: the file stays missing, so a
    // run that followed the answer would ask the same question over and over and not end. The run
    // ends as stopped with a1 imported, while a2 and a3 keep their rows.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT flags) {
        asked = text;
        EXPECT_EQ(flags & MB_TYPEMASK, MB_ABORTRETRYIGNORE);
        // The user presses Stop while the question is open.
        dialog.OnStop();
        return IDRETRY;
    });
    dialog.OnStart();
    ASSERT_TRUE(RunToEnd(dialog));
    EXPECT_EQ(asked, QStringLiteral("Unable to read file ") + missing);
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("Stopped, 1 imported"));
    EXPECT_TRUE(dialog.isVisible()) << "a stopped run keeps the dialog";
    EXPECT_EQ(doc.GetImageCount(ImageTypeIndividual), 1);
    EXPECT_EQ(dialog.FileList()->rowCount(), 2) << "the unread and the untouched file stay";
    EXPECT_TRUE(dialog.ControlOf(CImagesFromDiskDlg::IDC_START)->isEnabled());
    doc.CloseDocument();
}

// A pause does not keep the loader from reading: it reads one picture, which then waits as the
// pending record until the pause ends. Stop drops that record, so a picture whose row has left the
// list may still not be in the job.
TEST_F(ImagesFromDiskTest, PausingHoldsOneImageAndStopDuringTheHandOverDropsIt)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    for (int n = 1; n <= 3; ++n)
        Picture(QStringLiteral("p%1.jpg").arg(n), Exif(), n);
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.AddFolderFiles(m_pictures);
    static_cast<QAbstractButton*>(dialog.ControlOf(CImagesFromDiskDlg::IDC_PAUSE))->click();
    EXPECT_FALSE(GetImagesImportState().importing);
    dialog.OnStart();
    QElapsedTimer timer;
    timer.start();
    // The loaded picture reaches the dialog through the event loop, so events have to be handled
    // while waiting. The limit of 60 seconds ends the wait if no picture comes, and the assertion
    // after it then fails.
    while (!dialog.HasPendingRecord() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(dialog.HasPendingRecord());
    EXPECT_EQ(dialog.FileList()->rowCount(), 2) << "the waiting image's row is gone already";
    // Resuming adds the waiting image, and the next one waits again after it.
    static_cast<QAbstractButton*>(dialog.ControlOf(CImagesFromDiskDlg::IDC_PAUSE))->click();
    // The click on Pause adds the waiting image before it returns, so the count can be checked
    // with no events handled in between. The next click pauses again just as directly, before the
    // following picture can be handed over.
    EXPECT_EQ(doc.GetImageCount(ImageTypeIndividual), 1);
    static_cast<QAbstractButton*>(dialog.ControlOf(CImagesFromDiskDlg::IDC_PAUSE))->click();
    timer.restart();
    while (!dialog.HasPendingRecord() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Stop is pressed while the second picture waits. The record must be gone right after the
    // call, and the count must still be 1 once the run has ended, which shows that the picture was
    // dropped and not added late.
    dialog.OnStop();
    EXPECT_FALSE(dialog.HasPendingRecord());
    ASSERT_TRUE(RunToEnd(dialog));
    EXPECT_TRUE(dialog.ResultText().startsWith(QStringLiteral("Stopped, ")));
    EXPECT_EQ(doc.GetImageCount(ImageTypeIndividual), 1) << "the dropped image is not added";
    // The importing flag belongs to the state the whole process shares, so it is switched back on
    // here instead of leaving it paused for whatever runs next.
    GetImagesImportState().importing = true;
    doc.CloseDocument();
}

TEST_F(ImagesFromDiskTest, MasksArePairedAndAnEmptyListFinishesAtOnce)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    const QDateTime t0(QDate(2026, 5, 4), QTime(9, 0, 0));
    WriteBytes(m_pictures + QStringLiteral("/s1.jpg"), JpegBytes(Colour(1), Exif{QByteArray(), QByteArray(), t0}));
    WriteBytes(m_pictures + QStringLiteral("/s2.jpg"), JpegBytes(Grey(2), Exif{QByteArray(), QByteArray(), t0}));
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.show();
    // Nothing ticked: the run finishes at once with none imported, and the dialog hides; shown
    // again, it reads its result.
    dialog.AddFolderFiles(m_pictures);
    // A listed file takes part in a run only while its row is ticked. Unticking both rows gives a
    // run without work, and ticking them again further on lets the same two files serve the run
    // with masks.
    dialog.ToggleRowCheck(0);
    dialog.ToggleRowCheck(1);
    dialog.OnStart();
    ASSERT_TRUE(RunToEnd(dialog));
    EXPECT_FALSE(dialog.isVisible());
    dialog.show();
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("Finished, 0 imported"));
    dialog.ToggleRowCheck(0);
    dialog.ToggleRowCheck(1);
    static_cast<QAbstractButton*>(dialog.ControlOf(CImagesFromDiskDlg::IDC_USE_MASKS))->click();
    EXPECT_TRUE(GetImagesImportSettings().useMasks);
    dialog.OnStart();
    ASSERT_TRUE(RunToEnd(dialog));
    // A picture and its mask count as one imported image, and both rows leave the list. In the
    // image's paths the picture comes first and the mask second.
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("Finished, 1 imported"));
    ASSERT_EQ(doc.GetImageCount(ImageTypeIndividual), 1);
    const CObjectID image = doc.GetImages(ImageTypeIndividual).first();
    const QStringList paths = doc.GetImagePaths(image, 1);
    ASSERT_GE(paths.size(), 2);
    EXPECT_TRUE(paths.at(1).endsWith(QStringLiteral("s2.jpg"))) << paths.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(paths.at(0).endsWith(QStringLiteral("s1.jpg")));
    EXPECT_EQ(dialog.FileList()->rowCount(), 0);
    doc.CloseDocument();
}

// A mask that pairs (undecodable files measure as least colourful) but cannot be read leaves the
// picture without mask data, yet the image still names its mask file; the sharpen values of the
// settings reach the image whether sharpening is on or off.
TEST_F(ImagesFromDiskTest, AnUnreadableMaskKeepsItsFileAndTheSharpenValuesAreRecordedEitherWay)
{
    const struct {
        const char* name;
        CSharpenValues sharpen;
    } cases[] = {{"sharpening off", {false, 5, 40}}, {"sharpening on", {true, 7, 60}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartCaseAnew();
        // These settings have to follow StartCaseAnew, which puts all settings back to their
        // defaults and would undo them.
        GetImagesImportSettings().useMasks = true;
        GetImagesFromDiskSettings().sharpen = c.sharpen;
        CTheDocument doc(kJobFile);
        NewJob(doc, QString::fromUtf8(c.name) + QStringLiteral(".qwf"));
        Picture(QStringLiteral("s1.jpg"));
        const QString mask = m_pictures + QStringLiteral("/s2.jpg");
        WriteBytes(mask, QByteArray("\xFF\xD8 damaged mask bytes"));
        // A pairer outside the dialog first proves what the case rests on, that the damaged file
        // is taken as the mask. Without it, a run that treated s2.jpg as a broken picture of its
        // own would also import one image and could be mistaken for the right result. False tells
        // the pairer that no more files follow.
        ImageMaskPairer pairer;
        pairer.Add(m_pictures + QStringLiteral("/s1.jpg"), 0);
        pairer.Add(mask, 1);
        ASSERT_EQ(pairer.TakeNext(false).answer, ImageMaskPairer::Answer::Pair) << "the damaged file pairs as the mask";

        CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
        dialog.AddFolderFiles(m_pictures);
        dialog.OnStart();
        ASSERT_TRUE(RunToEnd(dialog));
        EXPECT_EQ(dialog.ResultText(), QStringLiteral("Finished, 1 imported"));
        ASSERT_EQ(doc.GetImageCount(ImageTypeIndividual), 1);
        const CObjectID image = doc.GetImages(ImageTypeIndividual).first();
        const CImageRecord record = doc.GetImageRecord(image);
        EXPECT_EQ(GetFileNamePart(record.maskFile), QStringLiteral("s2.jpg")) << "the mask file is still named";
        const QStringList paths = doc.GetImagePaths(image, 1);
        ASSERT_GE(paths.size(), 2);
        EXPECT_TRUE(paths.at(1).endsWith(QStringLiteral("s2.jpg"))) << paths.join(QLatin1Char('|')).toStdString();
        const SharpenValues stored = ReadSharpenBlob(record.sharpenBlob);
        // The sharpen record: marker, schema, on, kernel and strength.
        EXPECT_EQ(record.sharpenBlob.size(), 8) << "the values are recorded even with sharpening off";
        EXPECT_EQ(stored.on, c.sharpen.on);
        EXPECT_EQ(stored.kernel, c.sharpen.kernel);
        EXPECT_EQ(stored.strength, c.sharpen.strength);
        doc.CloseDocument();
    }
}

// The settings' input LUT, found by its id in their own list, goes with each imported image as the
// entry's record; an id the list does not hold gives none. The list lasts across a restart.
TEST_F(ImagesFromDiskTest, TheInputLutOfTheSettingsGoesWithTheImportedImages)
{
    {
        ASSERT_TRUE(RegisterWithRegsvr(REGSVR_PATH, GRADIX_PATH));
    }
    // The stored profile is cleared first, so that the list read back holds exactly the one LUT
    // added here. It is cleared again at the end so the LUT does not show up in what later tests
    // load.
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
    CLUT warm;
    warm.id = QStringLiteral("L1");
    warm.name = QStringLiteral("Warm");
    ASSERT_TRUE(warm.GetLUT());
    ASSERT_EQ(warm.lut->put_BitDepth(8), S_OK);
    GetImagesFromDiskSettings().luts.Add(warm);
    GetImagesFromDiskSettings().Save();
    // Replacing the settings with new ones and loading them stands for a restart of the program:
    // whatever Save did not store is lost here, and the count of 1 can only come from the profile.
    GetImagesFromDiskSettings() = CImagesFromDiskSettings();
    GetImagesFromDiskSettings().Load();
    ASSERT_EQ(GetImagesFromDiskSettings().luts.GetCount(), 1) << "the list is read back at start";
    EXPECT_EQ(GetImagesFromDiskSettings().luts.At(0).name, QStringLiteral("Warm"));

    // The ids are compared with regard to letter case, so "l1" does not find the entry "L1" and
    // the image gets no LUT record, the same as with no id set.
    const struct {
        const char* name;
        const char* lut;
        bool carried;
    } cases[] = {{"a listed LUT", "L1", true}, {"an unlisted id", "l1", false}, {"none", "", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The folder is emptied by hand here. StartCaseAnew would also replace the disk settings
        // and with them the list of LUTs that the rows look up.
        QDir(m_pictures).removeRecursively();
        QDir().mkpath(m_pictures);
        GetImagesFromDiskSettings().LUT = QString::fromLatin1(c.lut);
        CTheDocument doc(kJobFile);
        NewJob(doc, QString::fromUtf8(c.name) + QStringLiteral(".qwf"));
        Picture(QStringLiteral("t1.jpg"));
        CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
        dialog.AddFolderFiles(m_pictures);
        dialog.OnStart();
        ASSERT_TRUE(RunToEnd(dialog));
        ASSERT_EQ(doc.GetImageCount(ImageTypeIndividual), 1);
        const QByteArray blob = doc.GetImageRecord(doc.GetImages(ImageTypeIndividual).first()).lutBlob;
        EXPECT_EQ(!blob.isEmpty(), c.carried);
        if (c.carried) {
            // The archive takes a pointer that is not const although it is used for reading here,
            // hence the cast. The blob has to outlive the archive, which works on its bytes.
            ArchiveMemory archive(const_cast<char*>(blob.constData()), std::uint32_t(blob.size()));
            CLUT read;
            ReadArchiveLUT(archive, read);
            EXPECT_EQ(read.id, QStringLiteral("L1"));
            EXPECT_EQ(read.name, QStringLiteral("Warm"));
            ASSERT_TRUE(read.lut) << "the curve goes with it";
            SHORT depth = 0;
            EXPECT_EQ(read.lut->get_BitDepth(&depth), S_OK);
            EXPECT_EQ(depth, 8);
        }
        doc.CloseDocument();
    }
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey());
}

TEST_F(ImagesFromDiskTest, UnknownCodesMakeSubjectsWhateverTheCreateOptionSaysAndSharedCodesOnlyWithIt)
{
    // An unknown code leads to a new subject whatever the option says. A code that two subjects
    // share is ambiguous: with the option off the picture stays unmatched and no subject is made,
    // and with it on each picture gets a new one. Both pictures are added to the job in all four
    // rows.
    const struct {
        const char* name;
        bool create;
        bool shared;  // the pictures' code is the identifier value of two subjects of the job
        int made;     // subjects the run makes
        bool matched;
    } cases[] = {
        {"unknown, option off", false, false, 2, true},
        {"unknown, option on", true, false, 2, true},
        {"shared, option off", false, true, 0, false},
        {"shared, option on", true, true, 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartCaseAnew();
        CTheDocument doc(kJobFile);
        NewJob(doc, QString::fromUtf8(c.name).replace(QLatin1Char(','), QLatin1Char('_')) + QStringLiteral(".qwf"));
        const CObjectID idField = doc.GetItemDetailFields().GetByName(QStringLiteral("id")).id;
        if (c.shared) {
            // Each code is entered twice, which makes both N1 and N2 ambiguous. The job then holds
            // four subjects before the run, so the subjects the run makes are counted as a
            // difference and not as a total.
            for (const char* code : {"N1", "N1", "N2", "N2"}) {
                CDetailsValues twin;
                twin.SetValue(idField, Variant(QString::fromLatin1(code)));
                doc.CreateSubject(CObjectID(), QString(), twin, QString());
            }
        }
        const int before = int(doc.GetSubjects().size());
        Picture(QStringLiteral("u1.jpg"), Exif{"N1", QByteArray(), QDateTime()});
        Picture(QStringLiteral("u2.jpg"), Exif{"N2", QByteArray(), QDateTime()});
        GetImagesImportSettings().createSubject = c.create;
        CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
        dialog.AddFolderFiles(m_pictures);
        dialog.OnStart();
        ASSERT_TRUE(RunToEnd(dialog));
        const CObjectIDList images = doc.GetImages(ImageTypeIndividual);
        ASSERT_EQ(int(images.size()), 2) << "the pictures are added either way";
        EXPECT_EQ(int(doc.GetSubjects().size()) - before, c.made);
        for (int i = 0; i < 2; ++i) {
            const CTypedObjectID match = doc.GetImageMatchObject(images[i]);
            EXPECT_EQ(!match.IsEmpty(), c.matched);
            if (match.IsEmpty())
                continue;
            // A subject made for an unknown code holds it as its identifier value; one made for
            // a picture of a shared code is a new subject without it.
            EXPECT_EQ(doc.GetSubjectIdValue(match.key), c.shared ? QString() : QStringLiteral("N%1").arg(i + 1));
        }
        doc.CloseDocument();
    }
}

TEST_F(ImagesFromDiskTest, ExtraCodesEnterCountedPreOrdersClearTheRetouchMarkAndDeleteWithoutAsking)
{
    // The extra codes act on the subject named by the first code. "/%OPackage A(3)" enters the
    // pre-order three times, shown joined by "//", and a count of 0 enters none. "/%O" without a
    // name deletes the pre-order that is there, "/%R-" clears the retouch mark and "/%Rx" sets it.
    const struct {
        const char* name;
        QByteArray extra;
        bool orderBefore;  // the subject has a pre-order before the run
        bool retouchBefore;
        QString orderAfter;
        bool retouchAfter;
    } cases[] = {
        {"three of a package", ", /%OPackage A(3)", false, false, QStringLiteral("Package A//Package A//Package A"), false},
        {"none of a package", ", /%OPackage A(0)", false, false, QString(), false},
        {"delete", ", /%O", true, false, QString(), false},
        {"retouch cleared", ", /%R-", false, true, QString(), false},
        {"retouch set", ", /%Rx", false, false, QString(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartCaseAnew();
        CTheDocument doc(kJobFile);
        NewJob(doc, QString::fromUtf8(c.name) + QStringLiteral(".qwf"));
        const CObjectID subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
        const CTypedObjectID object(OT_SUBJECT, subject);
        // The delete and clear rows need something to remove. Without the state made here their
        // expected results, no order and no mark, would hold even if the code did nothing.
        if (c.orderBefore) {
            ASSERT_FALSE(doc.EnterPreOrder(object, QStringLiteral("B"), CObjectID(), CObjectID()).IsEmpty());
        }
        if (c.retouchBefore)
            doc.SetRetouchPending(object, true, 0);
        Picture(QStringLiteral("x1.jpg"), Exif{"/%K" + doc.GetSubjectKey(subject).toLatin1() + c.extra, QByteArray(), QDateTime()});
        // No option turns them on, and nothing is asked (the fixture fails on any message box).
        CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
        dialog.AddFolderFiles(m_pictures);
        dialog.OnStart();
        ASSERT_TRUE(RunToEnd(dialog));
        EXPECT_EQ(doc.GetImageMatchObject(doc.GetImages(ImageTypeIndividual).value(0)), object);
        EXPECT_EQ(doc.GetPreOrderCode(object, CObjectID()), c.orderAfter);
        EXPECT_EQ(doc.IsRetouchPending(object), c.retouchAfter);
        doc.CloseDocument();
    }
}

TEST_F(ImagesFromDiskTest, ANotMatchedLeadImageIsAddedAndItsSubjectsExtraCodesStillRun)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    const CObjectID subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    GetImagesImportSettings().createSubject = true;
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    // The records are handed to ImportLoadedImage directly, without a loader run, so PrepareImport
    // has to be called first in place of OnStart. The files named in the records are not written
    // to disk; the bitmap in the record is the picture.
    dialog.PrepareImport();
    const struct {
        const char* name;
        QString code;
    } cases[] = {{"a found subject", QStringLiteral("/%K") + doc.GetSubjectKey(subject)},
                 {"a created family", QStringLiteral("/%HMiller")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoadedImageRecord record;
        record.imagePath = m_pictures + QStringLiteral("/lead.jpg");
        record.bitmap = BitmapFromQImage(Colour(3));
        record.reference = false;
        // This flag marks a picture that is to be added without being matched. Its code is still
        // resolved, since the extra codes need the subject and a family named by the code is still
        // made; just the link from the image to that object is left out.
        record.dontMatch = true;
        record.code = c.code;
        record.extraCodes = QStringList{QStringLiteral("/%Rx")};
        const int before = doc.GetImageCount(ImageTypeIndividual);
        dialog.ImportLoadedImage(&record);
        ASSERT_EQ(doc.GetImageCount(ImageTypeIndividual), before + 1) << "the image is added";
        // Images are counted from 1 in GetImageAt, so the one just added stands at before + 1.
        EXPECT_TRUE(doc.GetImageMatchObject(doc.GetImageAt(ImageTypeIndividual, before + 1)).IsEmpty()) << "no match is made";
    }
    EXPECT_TRUE(doc.IsRetouchPending(CTypedObjectID(OT_SUBJECT, subject))) << "the found subject's extra codes run";
    EXPECT_EQ(int(doc.GetFamilies().size()), 1) << "created objects are still created";
    EXPECT_EQ(int(doc.GetSubjects().size()), 1) << "an unmatched lead image makes no subject of its own";
    doc.CloseDocument();
}

TEST_F(ImagesFromDiskTest, AFailingMatchIsReportedAndTheRunGoesOn)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    const CObjectID subject = doc.CreateSubject(CObjectID(), QString(), CDetailsValues(), QString());
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.PrepareImport();
    // The records differ in name, code and extra codes. Reference is off for all of them, as no
    // file stands behind the path and the picture is given by its bitmap.
    const auto record = [this](const QString& name, const QString& code, const QStringList& extra) {
        LoadedImageRecord r;
        r.imagePath = m_pictures + QLatin1Char('/') + name;
        r.bitmap = BitmapFromQImage(Colour(4));
        r.reference = false;
        r.code = code;
        r.extraCodes = extra;
        return r;
    };
    // The first picture's unknown code makes a subject, which is deleted (as another user might)
    // before the second picture of that code comes: its matching fails on the run's cached id,
    // inside the job's event dispatch, and must still reach the user.
    LoadedImageRecord first = record(QStringLiteral("e1.jpg"), QStringLiteral("N7"), {});
    dialog.ImportLoadedImage(&first);
    ASSERT_EQ(int(doc.GetSubjects().size()), 2);
    // The first image's match is read to learn the id of the subject made for N7, the same id the
    // run keeps for further pictures with that code. Deleting this subject leaves the run with an
    // id that no longer leads anywhere.
    const CObjectID made = doc.GetImageMatchObject(doc.GetImageAt(ImageTypeIndividual, 1)).key;
    ASSERT_FALSE(made.IsEmpty());
    doc.DeleteSubject(made);
    QStringList boxes;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT flags) -> int {
        boxes << text;
        EXPECT_TRUE(flags & MB_ICONERROR);
        return IDOK;
    });
    LoadedImageRecord second = record(QStringLiteral("e2.jpg"), QStringLiteral("N7"), {QStringLiteral("/%DLastname%Gone")});
    dialog.ImportLoadedImage(&second);
    // Both the matching and the extra code of the second picture concern the deleted subject, yet
    // the user sees one box for the picture. The third picture must add no further box, which the
    // second check of the count confirms.
    EXPECT_EQ(boxes.size(), 1) << boxes.join(QLatin1Char('|')).toStdString();
    LoadedImageRecord third = record(QStringLiteral("e3.jpg"), QStringLiteral("/%K") + doc.GetSubjectKey(subject), {});
    dialog.ImportLoadedImage(&third);
    ASSERT_EQ(doc.GetImageCount(ImageTypeIndividual), 3) << "every picture is added";
    EXPECT_EQ(doc.GetImageMatchObject(doc.GetImageAt(ImageTypeIndividual, 3)), CTypedObjectID(OT_SUBJECT, subject))
        << "the run goes on matching";
    EXPECT_EQ(boxes.size(), 1);
    doc.CloseDocument();
}

TEST_F(ImagesFromDiskTest, AnImagingEngineThatCannotBeMadeStopsTheRunWithItsError)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    Picture(QStringLiteral("g1.jpg"));
    Picture(QStringLiteral("g2.jpg"));
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.show();
    dialog.AddFolderFiles(m_pictures);
    // The factory of the bitmap file class is replaced by one that fails, so no picture can be
    // read although the files are sound. Such a failure does not belong to a single file, so the
    // run stops with one message and both rows stay for another try.
    ASSERT_EQ(CoRegisterBuiltinClass(zorImage::CLSID_BitmapFile, [](REFIID, void** object) {
                  *object = nullptr;
                  return E_OUTOFMEMORY;
              }),
              S_OK);
    QStringList reported;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT flags) {
        reported << text;
        EXPECT_TRUE(flags & MB_ICONERROR);
        return IDOK;
    });
    dialog.OnStart();
    const bool ended = RunToEnd(dialog);
    // The real classes are registered again before the first assertion that can leave the test, so
    // that a failure here does not leave the broken factory behind for the tests that follow.
    zorImage::RegisterEngineClasses();
    ASSERT_TRUE(ended);
    EXPECT_EQ(reported.size(), 1) << "the error is shown once, not once per file";
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("Stopped, 0 imported"));
    EXPECT_EQ(doc.GetImageCount(ImageTypeIndividual), 0);
    EXPECT_EQ(dialog.FileList()->rowCount(), 2);
    doc.CloseDocument();
}

TEST_F(ImagesFromDiskTest, StartBeforeTheEndOfTheLastRunIsHandledWaitsForThatEnd)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    int starts = 0, stops = 0;
    struct Counter : EventSink {
        int* starts;
        int* stops;
        void OnEvent(EventSource*, Event* e) override
        {
            if (dynamic_cast<ImageImportStartEvent*>(e))
                ++*starts;
            if (dynamic_cast<ImageImportStopEvent*>(e))
                ++*stops;
        }
    } counter;
    counter.starts = &starts;
    counter.stops = &stops;
    doc.Advise(&counter);
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.OnStart();
    // An empty list: the loader goes idle at once and posts its end, not yet handled.
    while (!dialog.IsIdle())
        std::this_thread::yield();
    dialog.OnStart();
    // The second start must neither send another start event nor discard the end still waiting in
    // the queue. After RunToEnd exactly one stop has come and Start is enabled again.
    EXPECT_EQ(starts, 1) << "no second run starts before the first has ended";
    EXPECT_FALSE(dialog.ControlOf(CImagesFromDiskDlg::IDC_START)->isEnabled());
    ASSERT_TRUE(RunToEnd(dialog));
    EXPECT_EQ(stops, 1) << "the first run's end is not lost";
    EXPECT_EQ(dialog.ResultText(), QStringLiteral("Finished, 0 imported"));
    EXPECT_TRUE(dialog.ControlOf(CImagesFromDiskDlg::IDC_START)->isEnabled());
    doc.Unadvise(&counter);
    doc.CloseDocument();
}

TEST_F(ImagesFromDiskTest, ARefusedPictureComesBackToTheListWithItsMask)
{
    CTheDocument doc(kJobFile);
    NewJob(doc);
    // An indexed job refuses a picture without a number.
    ASSERT_NO_FATAL_FAILURE(MakeJobIndexed(doc));
    ASSERT_TRUE(doc.IsImageTypeIndexed(ImageTypeIndividual));
    CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
    dialog.PrepareImport();
    // The record is built by hand and neither path is in the list, as after a load whose rows have
    // already been taken out. The two rows expected after the refusal are therefore put there by
    // the dialog itself, the picture first and the mask below it.
    LoadedImageRecord record;
    record.imagePath = m_pictures + QStringLiteral("/pair.jpg");
    record.maskPath = m_pictures + QStringLiteral("/pair-mask.jpg");
    record.bitmap = BitmapFromQImage(Colour(2));
    record.mask = BitmapFromQImage(Grey(2).convertToFormat(QImage::Format_Grayscale8));
    record.hasMask = true;
    record.reference = false;
    QStringList reported;
    // What the box says is not part of the check; it is collected so that a wrong number of rows
    // can be explained in the failure message.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        reported << text;
        return IDOK;
    });
    dialog.ImportLoadedImage(&record);
    ASSERT_EQ(doc.GetImageCount(ImageTypeIndividual), 0) << "the job refuses the pair";
    ASSERT_EQ(dialog.FileList()->rowCount(), 2) << reported.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialog.FileList()->item(0, 1)->text(), record.imagePath);
    EXPECT_EQ(dialog.FileList()->item(1, 1)->text(), record.maskPath) << "the mask stays beside its picture";
    for (int row = 0; row < 2; ++row) {
        EXPECT_FALSE(dialog.IsRowChecked(row));
        EXPECT_EQ(dialog.FileList()->item(row, 1)->foreground().color(), CImagesFromDiskDlg::kFailedText);
        EXPECT_EQ(dialog.FailureReason(row), QStringLiteral("Not added to the job"));
    }
    doc.CloseDocument();
}

TEST_F(ImagesFromDiskTest, BarcodesOfLeadImagesGiveTheirCodeToTheImagesAfterThem)
{
    using Kind = zorImage::BarcodeSymbol::Kind;
    // Pictures p1 and p4 carry the barcodes S1 and S2, and each code holds for the pictures after
    // it until the next barcode: p2 and p3 go to S1, p5 goes to S2. The two options decide about
    // p1 and p4 themselves. Left out, they reduce the five files to 3 imported images.
    const struct {
        const char* name;
        int leadImport;
        int leadImportOff;
        int imported;
        // Per picture in list order: the subject it is matched to, "-" for none, "" when not imported.
        std::vector<const char*> matches;
    } cases[] = {
        {"lead images left out", 0, 0, 3, {"", "S1", "S1", "", "S2"}},
        {"lead images added unmatched", 1, 1, 5, {"-", "S1", "S1", "-", "S2"}},
        {"lead images added and matched", 1, 0, 5, {"S1", "S1", "S1", "S2", "S2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTheDocument doc(kJobFile);
        NewJob(doc, QString::fromLatin1(c.name) + QStringLiteral(".qwf"));
        const CObjectID idField = doc.GetItemDetailFields().GetByName(QStringLiteral("id")).id;
        // The images lead to subject ids, so this map turns an id back into the code the table
        // speaks of.
        QMap<CObjectID, QString> codeOfSubject;
        for (const char* code : {"S1", "S2"}) {
            CDetailsValues values;
            values.SetValue(idField, Variant(QString::fromLatin1(code)));
            codeOfSubject.insert(doc.CreateSubject(CObjectID(), QString(), values, QString()), QString::fromLatin1(code));
        }
        QDir(m_pictures).removeRecursively();
        QDir().mkpath(m_pictures);
        ASSERT_TRUE(zitest::BarcodePicture(Kind::Linear, zorImage::Code128, QStringLiteral("S1")).save(m_pictures + QStringLiteral("/p1.png")));
        Picture(QStringLiteral("p2.jpg"), Exif(), 2);
        Picture(QStringLiteral("p3.jpg"), Exif(), 3);
        ASSERT_TRUE(zitest::BarcodePicture(Kind::Matrix, zorImage::QrCode, QStringLiteral("S2")).save(m_pictures + QStringLiteral("/p4.png")));
        Picture(QStringLiteral("p5.jpg"), Exif(), 5);
        GetImagesImportSettings().useBarcode = true;
        // In this mode the pictures without a barcode depend on the one before them, so the list
        // order matters; the numbers in p1 to p5 fix it. All four barcode settings are given new
        // values in each row, so nothing is carried over from the row before.
        GetImagesImportSettings().barcodeMode = ImagesImportSettings::OnlyLeadImage;
        GetImagesImportSettings().barcodeLeadImport = c.leadImport;
        GetImagesImportSettings().barcodeLeadImportOff = c.leadImportOff;

        CImagesFromDiskDlg dialog{DocumentPtr(&doc), nullptr};
        dialog.AddFolderFiles(m_pictures);
        ASSERT_EQ(dialog.FileList()->rowCount(), 5);
        dialog.OnStart();
        ASSERT_TRUE(RunToEnd(dialog));
        EXPECT_EQ(dialog.ResultText(), QStringLiteral("Finished, %1 imported").arg(c.imported));
        QMap<QString, QString> matchOfFile;
        for (const CObjectID& image : doc.GetImages(ImageTypeIndividual)) {
            const CTypedObjectID match = doc.GetImageMatchObject(image);
            // The file title without its extension is the key, so "p1" finds the barcode PNG and
            // "p2" the JPEG, and the table need not know which format a picture has.
            matchOfFile.insert(GetFileTitlePart(doc.GetImagePath(image, 0, 1)),
                               match.type == OT_SUBJECT ? codeOfSubject.value(match.key) : QStringLiteral("-"));
        }
        for (size_t i = 0; i < c.matches.size(); ++i) {
            const QString file = QStringLiteral("p%1").arg(i + 1);
            SCOPED_TRACE(file.toStdString());
            const QString expected = QString::fromLatin1(c.matches[i]);
            if (expected.isEmpty())
                EXPECT_FALSE(matchOfFile.contains(file)) << "a lead image is not imported";
            else
                EXPECT_EQ(matchOfFile.value(file), expected);
        }
        doc.CloseDocument();
    }
}

// A label with a letter to press moves the focus to its field; without a field Qt shows the "&".
TEST(ImportDialogLabels, EveryLabelWithALetterToPressHasItsField)
{
    CImagesFromDiskMaskedDlg masked(nullptr);
    CImagesFromDiskSetupDlg setup(true, nullptr);
    CImagesFromHotSetupDlg hot;
    // The three dialogs are made but not shown; their labels and the fields tied to them exist
    // once the constructors are done.
    for (QWidget* dialog : std::initializer_list<QWidget*>{&masked, &setup, &hot}) {
        int lettered = 0;
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            const QString text = label->text();
            // In Qt a single "&" marks the letter to press, while "&&" is a plain ampersand in the
            // text. Labels without a marked letter, and those with a plain ampersand, are passed
            // over.
            if (!text.contains(QLatin1Char('&')) || text.contains(QStringLiteral("&&")))
                continue;
            ++lettered;
            EXPECT_NE(label->buddy(), nullptr) << dialog->metaObject()->className() << ": " << text.toStdString();
        }
        // A dialog in which no lettered label was found would pass the loop without any check, so
        // at least one must have been counted.
        EXPECT_GT(lettered, 0) << dialog->metaObject()->className();
    }
}
