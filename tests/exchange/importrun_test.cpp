// Whole import runs into real job files: the phases, the policies, fields made once, the saved
// mapping between runs, malformed files, and a large file.
#include "core/qx/lazysettings.h"
#include "document/createdocument.h"
#include "document/thedocument.h"
#include "exchange/importcontext.h"
#include "exchange/importfile.h"
#include "exchange/importfiledialog.h"
#include "exchange/importfileform.h"
#include "exchange/importtextfile.h"
#include "model/linkindex.h"
#include "platform/ui/messagebox.h"
#include "platform/widgets/widgetinterface.h"
#include "sql/csvmodel.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/exchange/importtestutil.h"
#include "core/textconv.h"
#include "tests/support/testenv.h"
#include "views/controls/iconbutton.h"

#include <sys/stat.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTimer>
#include <QCheckBox>
#include <QCursor>
#include <gtest/gtest.h>

#include <map>

using M = ImportFileModel;
using namespace importtest;

namespace {

// One fresh job with an importer bound to it. The order of the members matters: the importer is
// given the addresses of the settings and of the job's manager, so both have to be built before it
// and go after it, which declaration order gives.
struct ImportSession {
    Job job;
    LazySettings settings;
    ImportFile import{&settings, job.manager.get()};
};

// The subjects of the job, in job order.
CObjectIDList Subjects(const Job& job)
{
    return job.document->GetSubjects();
}

// Answers the mapping dialog once it is shown: the function edits it, then OK is clicked.
class DialogAnswer {
public:
    // An answer is made before the call that opens the dialog, as a modal dialog keeps its caller
    // waiting in an event loop of its own; the timer's ticks reach the dialog from inside that
    // loop. One object answers one dialog, so a test with two imports makes two of them.
    explicit DialogAnswer(std::function<void(ImportFileDialog&)> edit) : m_edit(std::move(edit))
    {
        m_timer.setInterval(5);
        // The connection takes this object's address. It ends with the timer, which is a member,
        // so no tick comes after the answer is gone; the timer also keeps the object from being
        // copied away from that address.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // With no modal window, or with another kind such as a message box on top, the cast
            // gives null and the next tick tries again.
            auto* dialog = qobject_cast<ImportFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || m_done)
                return;
            // Set before the edit runs, not after the click: either may open a further event loop,
            // for instance for a message box, and a tick in there would otherwise edit and confirm
            // the same dialog a second time.
            m_done = true;
            // An empty function is allowed and means that the dialog is confirmed as it opened.
            if (m_edit)
                m_edit(*dialog);
            // click() runs the button's handlers before it returns, so what the edit has set is
            // already in the form when the dialog accepts.
            dialog->form().buttonBox->button(QDialogButtonBox::Ok)->click();
        });
        m_timer.start();
    }
    // Says that the mapping dialog came up at all, not how the import ended. Tests use it both
    // ways: to show that the dialog was reached, and that a refusal came before it.
    bool Done() const { return m_done; }

private:
    std::function<void(ImportFileDialog&)> m_edit;
    QTimer m_timer;
    bool m_done = false;
};

} // namespace

TEST(ImportRun, FamiliesFoldersAndSubjectsOneObjectPerDigest)
{
    // Five data rows and three subjects: row 1 makes Ann, row 2 Bob, row 3 meets Ann's ID again,
    // row 4 makes Cy with an empty family cell, and row 5 has nothing but a label, which is not
    // enough to make a subject.
    ImportSession run;
    auto model = ModelOf(QStringLiteral("ID,First,Last,Class,Family,Label\n"
                                        "1,Ann,Lee,5A,Lee,l1\n"
                                        "2,Bob,Lee,5A,LEE,l2\n"
                                        "1,Ann,Lee,5A,Lee,l3\n"
                                        "3,Cy,Ray,6B,,\n"
                                        ",,,,,onlylabel\n"));
    ToField(*model, 0, M::AsSubjectData, run.job.id);
    ToField(*model, 1, M::AsSubjectData, run.job.first);
    ToField(*model, 2, M::AsSubjectData, run.job.last);
    ToName(*model, 3, M::AsFolderData);
    ToName(*model, 4, M::AsFamilyData);
    ToRole(*model, 5, &M::Process::setSubjectLabel);
    // Column 0 is the one that tells subjects apart, so the two rows with ID 1 lead to one
    // subject.
    model->setUniqueColumn(EntitySubject, 0);
    // The last argument is the policy for details that exist already, by the numbers
    // ExistingSubjectUnderEachPolicy lists: 0 keeps them, 1 replaces all, 2 fills blanks, 3
    // updates with what is not blank.
    run.import.import(QString(), model, 1);

    CTheDocument& doc = *run.job.document;
    const CObjectIDList subjects = Subjects(run.job);
    // Asserted, not expected: the lines below index subjects 0 to 2 and would read past the end of
    // a shorter list.
    ASSERT_EQ(subjects.size(), 3) << "the repeated ID is one subject; a row with only a label none";
    EXPECT_EQ(doc.GetFolders().size(), 2);
    ASSERT_EQ(doc.GetFamilies().size(), 1) << "Lee and LEE reach one family through the name lookup";
    const CObjectID lee = doc.GetFamilies().first();
    EXPECT_EQ(doc.GetSubjectFamilies(subjects[0]), CObjectIDList{lee});
    EXPECT_EQ(doc.GetSubjectFamilies(subjects[1]), CObjectIDList{lee});
    // The empty family cell of row 4 makes neither a family nor a link, while its class cell still
    // gives Cy a home folder.
    EXPECT_TRUE(doc.GetSubjectFamilies(subjects[2]).isEmpty());
    EXPECT_EQ(doc.GetFolderName(doc.GetSubjectHomeFolder(subjects[2])), QStringLiteral("6B"));
    EXPECT_EQ(run.job.Value(subjects[0], run.job.first), QStringLiteral("Ann"));
    // Row 3 would have set l3. Its subject had been met in this run already, so the label of row 1
    // stays.
    EXPECT_EQ(doc.GetSubjectName(subjects[0]), QStringLiteral("l1")) << "a repeated row does not apply its labels again";
}

TEST(ImportRun, JobRowsComeFirstAndTheFirstValueWins)
{
    // The value to win stands in the second data row. A row with the word job in the last name
    // column and no ID describes the job, and such rows are applied before the subject rows,
    // wherever they stand in the file.
    ImportSession run;
    const db_id_t school = run.job.manager->jobFields()->addField(QStringLiteral("School"), DFT_TEXT, 0);
    auto model = ModelOf(QStringLiteral("ID,First,Last,School\n"
                                        "1,Ann,Lee,Late Subject School\n"
                                        ",,job,Job Row School\n"
                                        ",,job,Second Job Row\n"));
    ToField(*model, 0, M::AsSubjectData, run.job.id);
    ToField(*model, 1, M::AsSubjectData, run.job.first);
    ToField(*model, 2, M::AsSubjectData, run.job.last);
    ToField(*model, 3, M::AsJobData, school);
    // Under policy 0 a value that is set stays. The first job row fills the empty field; the
    // second job row and then the subject row, though it is first in the file, find it filled and
    // change nothing.
    run.import.import(QString(), model, 0);
    const CDetailsValues values = run.job.document->GetJobDetailsValues();
    EXPECT_EQ(VariantToQVariant(values.GetValue(school)).toString(), QStringLiteral("Job Row School"));
    EXPECT_EQ(Subjects(run.job).size(), 1) << "job rows create no subjects";
}

TEST(ImportRun, ExistingSubjectUnderEachPolicy)
{
    // One policy and what the existing subject's three details have to be after the run; an empty
    // text stands for a blank detail.
    struct {
        const char* name;
        int policy;
        const char* first;
        const char* last;
        const char* born;
    } cases[] = {
        {"keep existing", 0, "Ann", "Lee", ""},
        {"replace all", 1, "Anna", "", "2011-03-04"},
        {"replace only if blank", 2, "Ann", "Lee", "2011-03-04"},
        {"update with non-blank", 3, "Anna", "Lee", "2011-03-04"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A session for each case, so that no policy starts from what the one before it wrote.
        ImportSession run;
        CTheDocument& doc = *run.job.document;
        // The subject is there before the run with ID, first and last name but no birth date,
        // which leaves one blank detail for a policy to fill.
        const CObjectID s = run.job.manager->job()->createSubject(CObjectID());
        run.job.manager->subject(s)->setDetails(
            {{run.job.id, QStringLiteral("S1")}, {run.job.first, QStringLiteral("Ann")}, {run.job.last, QStringLiteral("Lee")}});
        // The S1 row holds the three cases that set the policies apart: Anna over a filled name, a
        // blank over a filled name and a date over a blank. Replacing all takes the three, so Lee
        // is lost; filling blanks takes the date alone; updating with non-blank takes Anna and the
        // date and keeps Lee.
        auto model = ModelOf(QStringLiteral("ID,First,Last,Born\nS1,Anna,,04/03/2011\ns1,Newt,Kid,05/06/2012\n"));
        ToField(*model, 0, M::AsSubjectData, run.job.id);
        ToField(*model, 1, M::AsSubjectData, run.job.first);
        ToField(*model, 2, M::AsSubjectData, run.job.last);
        ToField(*model, 3, M::AsSubjectData, run.job.born);
        model->setUniqueColumn(EntitySubject, 0);
        // 04/03/2011 reads as a date both ways round, so the order is given: day first makes it
        // 2011-03-04. Month first would give 2011-04-03 and fail the cases that take the date.
        model->setDateOrder(M::DateOrderDMY);
        run.import.import(QString(), model, c.policy);
        const CObjectIDList subjects = doc.GetSubjects();
        ASSERT_EQ(subjects.size(), 2) << "s1 in lower case is another subject";
        EXPECT_EQ(run.job.Value(s, run.job.first), QString::fromLatin1(c.first));
        EXPECT_EQ(run.job.Value(s, run.job.last), QString::fromLatin1(c.last));
        const QVariant born = VariantToQVariant(doc.GetSubjectDetail(s, run.job.born));
        // A blank detail comes back as null and is compared as an empty text; a set one is a
        // number of days that has to be turned into a date first, as null would turn into a date
        // too.
        EXPECT_EQ(born.isNull() ? QString() : VariantTimeToDateTime(born.toDouble(), Qt::LocalTime).date().toString(Qt::ISODate),
                  QString::fromLatin1(c.born));
    }
}

TEST(ImportRun, NewFieldsAreCreatedOnceAndPasswordsGetTheirRole)
{
    // Columns 1 and 2 both ask for a new field, and the two names differ in case alone. They have
    // to end in one field.
    ImportSession run;
    auto model = ModelOf(QStringLiteral("ID,Nick,Nick2,Password\n1,A,B,secret\n"));
    ToField(*model, 0, M::AsSubjectData, run.job.id);
    AddField(*model, 1, M::AsSubjectData, QStringLiteral("Nickname"), DFT_TEXT);
    AddField(*model, 2, M::AsSubjectData, QStringLiteral("NICKNAME"), DFT_TEXT);
    // The column asks for a plain text field and names no role; the password role checked below
    // comes from the import itself.
    AddField(*model, 3, M::AsSubjectData, QStringLiteral("Password"), DFT_TEXT);
    model->setUniqueColumn(EntitySubject, 0);
    run.import.import(QString(), model, 1);
    // The same model again: its columns still say to add a field, but the fields are there from
    // the first run, so the second must use them and also find the subject by its ID.
    run.import.import(QString(), model, 1);
    const CDetailsFields fields = run.job.document->GetItemDetailFields();
    int nick = 0;
    // The comparison adds 1 for each field of that name in whatever case, so a second Nickname
    // field spelled differently would be counted too.
    for (int i = 0; i < fields.GetCount(); ++i)
        nick += fields.GetAt(i).name.compare(QStringLiteral("Nickname"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(nick, 1);
    ASSERT_TRUE(fields.ContainsName(QStringLiteral("PASSWORD")));
    // The field was asked for as Password and is found as PASSWORD: the lookup by name does not
    // look at case.
    EXPECT_EQ(fields.GetByName(QStringLiteral("PASSWORD")).special, DSR_PASSWORD) << "a password never shows in clear";
    EXPECT_EQ(Subjects(run.job).size(), 1);
}

TEST(ImportRun, FamilyRowsAndOrdersOfSubjects)
{
    // The word family in the last name column, with no ID, makes the first data row one that
    // describes the family Lee. The second is a subject of that family with a family label of its
    // own.
    ImportSession run;
    auto model = ModelOf(QStringLiteral("ID,Last,Family,FamLabel,Class\n"
                                        ",family,Lee,fam-label,5A\n"
                                        "1,Lee,Lee,ignored,5A\n"));
    ToField(*model, 0, M::AsSubjectData, run.job.id);
    ToField(*model, 1, M::AsSubjectData, run.job.last);
    ToName(*model, 2, M::AsFamilyData);
    ToRole(*model, 3, &M::Process::setFamilyLabel);
    ToRole(*model, 4, &M::Process::setFolderExtra);
    // Policy 3 would let a non-blank value replace a set one, so it is not the policy that keeps
    // fam-label here: the family has had its own row, and a subject's row no longer sets its
    // labels.
    run.import.import(QString(), model, 3);
    CTheDocument& doc = *run.job.document;
    ASSERT_EQ(doc.GetFamilies().size(), 1);
    const CObjectID lee = doc.GetFamilies().first();
    EXPECT_EQ(doc.GetFamilyLabels(lee), QStringLiteral("fam-label")) << "after a family row, subject rows set no family labels";
    ASSERT_EQ(Subjects(run.job).size(), 1);
    const CObjectID s = Subjects(run.job).first();
    ASSERT_EQ(doc.GetFolders().size(), 1);
    const CObjectID folder = doc.GetFolders().first();
    EXPECT_TRUE(doc.GetSubjectHomeFolder(s).IsEmpty()) << "an extra folder is a further membership";
    EXPECT_TRUE(doc.IsSubjectInFolder(s, folder));
    // The class cell of the family's row puts the family into the folder, as the cell of the
    // subject's row does for the subject. Both name 5A, and one folder is made.
    EXPECT_TRUE(doc.IsFamilyInFolder(lee, folder));
}

TEST(ImportRun, WholeRunThroughTheDialogRemembersTheMappingAndIsSaved)
{
    // Collects the text of the message boxes shown. The end of the test wants it empty, so a
    // warning in either import or in saving fails the test.
    jobfiletest::MessageLog log;
    const QString folder = jobfiletest::PrepareJobFileFolder();
    const QString jobPath = folder + QStringLiteral("/Class.qwf");
    const QString file = WriteFile(QStringLiteral("pupils.csv"), "ID,First,Last\n1,Ann,Lee\n2,Bob,Ray\n");
    {
        // The block ends with the document closed and gone, so that the second half sees just what
        // the job file and the settings kept.
        CTheDocument doc(2);
        ASSERT_TRUE(doc.NewDocument(jobPath, 0, JobAttributes(), false));
        DatabaseManager manager{DocumentPtr(&doc)};
        // Of the file's three columns Last alone has a field beforehand: the dialog maps it to
        // that one and adds new fields for the other two.
        const db_id_t last = manager.subjectFields()->addField(QStringLiteral("Last"), DFT_TEXT, DSR_LAST_NAME);
        LazySettings settings;
        ImportFile import(&settings, &manager);
        // Column by column as a user would do it: choose the role, choose the field, go on to the
        // next column. The field controls act on the column shown at that moment, so the order of
        // the clicks is the mapping.
        DialogAnswer answer([&](ImportFileDialog& dialog) {
            const ImportFileForm& f = dialog.form();
            // Column 0 is shown first: subject data, a new field.
            f.subjectDataButton->click();
            f.subjectAddFieldButton->click();
            f.nextButton->click();
            f.subjectDataButton->click();
            f.subjectAddFieldButton->click();
            f.nextButton->click();
            f.subjectDataButton->click();
            // The list's entries carry the field's id as their data. Looking up by id holds
            // whatever names the list shows and in whatever order.
            f.subjectFieldList->setCurrentIndex(f.subjectFieldList->findData(QString(last)));
            f.existingUpdateButton->click();
        });
        ASSERT_TRUE(import.importFile(file, nullptr));
        EXPECT_TRUE(answer.Done());
        EXPECT_EQ(doc.GetSubjects().size(), 2);
        // The policy clicked in the dialog is stored as its number, 3, where the next import looks
        // for it.
        EXPECT_EQ(settings.settings()->value(QStringLiteral("Import File/Existing Details")).toInt(), 3);
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
    }
    CTheDocument doc(2);
    ASSERT_TRUE(doc.OpenDocument(jobPath, OpenToWork));
    const CDetailsFields fields = doc.GetItemDetailFields();
    ASSERT_TRUE(fields.ContainsName(QStringLiteral("FIRST")));
    const CObjectIDList subjects = doc.GetSubjects();
    ASSERT_EQ(subjects.size(), 2);
    // Subjects come in the order of the file's rows, so index 1 is Bob; his name sits in a field
    // the import made, read here from the saved file.
    EXPECT_EQ(VariantToQVariant(doc.GetSubjectDetail(subjects[1], fields.GetByName(QStringLiteral("FIRST")).id)).toString(),
              QStringLiteral("Bob"));

    // The next file of the same layout opens with the mapping and the policy of the last run.
    DatabaseManager manager{DocumentPtr(&doc)};
    // New settings and a new importer share no object with the first run: what the dialog shows
    // next can come from stored values alone.
    LazySettings settings;
    ImportFile import(&settings, &manager);
    const QString second = WriteFile(QStringLiteral("more.csv"), "ID,First,Last\n3,Cy,Doe\n");
    // The start values are none the dialog could give, so a dialog that does not come fails the
    // two checks below.
    int role = -1, policy = -1;
    // Maps nothing: it notes what the dialog opened with and confirms. The import of Cy therefore
    // works with the remembered mapping or not at all.
    DialogAnswer answer([&](ImportFileDialog& dialog) {
        role = dialog.form().subjectDataButton->isChecked() ? 1 : 0;
        policy = dialog.existingDetails();
    });
    ASSERT_TRUE(import.importFile(second, nullptr));
    EXPECT_EQ(role, 1);
    EXPECT_EQ(policy, 3);
    EXPECT_EQ(doc.GetSubjects().size(), 3);
    // The remembered mapping still says to add ID and First. Were the fields made again, the count
    // would grow by two.
    EXPECT_EQ(doc.GetItemDetailFields().GetCount(), fields.GetCount()) << "the remembered new fields exist already";
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(QLatin1Char('|')).toStdString();
    doc.CloseDocument();
}

TEST(ImportRun, MalformedFilesSayWhereAndLeaveTheJobAsItWas)
{
    // One fixture, the answer given to its message, a part of the message and the number of
    // subjects after it. Most fixtures come twice: No leaves the job empty, Yes skips the rows at
    // fault and imports the rest, as ragged.csv with its 10 subjects.
    struct {
        const char* fixture;
        int answer;
        const char* message;
        int subjects;
    } cases[] = {
        {"import/nul.csv", IDOK, "NUL character on line 3", 0},
        {"import/ragged.csv", IDNO, "Line 11 has 2 fields where the file has 3.", 0},
        {"import/ragged.csv", IDYES, "Line 11 has 2 fields where the file has 3.", 10},
        {"import/toomany.csv", IDNO, "Line 11 has 4 fields where the file has 3.", 0},
        {"import/toomany.csv", IDYES, "Line 11 has 4 fields where the file has 3.", 10},
        {"import/noheader.csv", IDYES, "Line 11 has 4 fields where the file has 3.", 10},
        {"import/lonequote.csv", IDNO, "Line 3 holds a quote that is never closed.", 0},
        {"import/lonequote.csv", IDYES, "Line 3 holds a quote that is never closed.", 4},
        {"import/textafterquote.csv", IDNO, "Line 3 holds a quoted field with other text after its closing quote.", 0},
        {"import/textafterquote.csv", IDYES, "Line 3 holds a quoted field with other text after its closing quote.", 4},
        {"import/badutf8.csv", IDNO, "Line 3 is not valid UTF-8 text, though the file says it is.", 0},
        {"import/badutf8.csv", IDYES, "Line 3 is not valid UTF-8 text, though the file says it is.", 3},
        {"import/baddate.csv", IDNO, "Line 3, column \"Born\": \"tomorrow\" is not a date", 0},
        {"import/baddate.csv", IDYES, "is not a date in the chosen order", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        // The answer is set up before the import, as the message about the file's rows comes up
        // while importFile runs.
        jobfiletest::MessageLog log({c.answer});
        ImportSession run;
        const QString path = testenv::DataPath(QString::fromLatin1(c.fixture));
        auto map = [&](ImportFileDialog& dialog) {
            const ImportFileForm& f = dialog.form();
            // The date fixture has Born as its second column. The three fields are mapped in the
            // order of the columns, one step forward after each.
            for (const db_id_t& field : {run.job.id, run.job.born, run.job.last}) {
                f.subjectDataButton->click();
                f.subjectFieldList->setCurrentIndex(f.subjectFieldList->findData(QString(field)));
                f.nextButton->click();
            }
            // An order is chosen here so that the import does not stop for want of one, which
            // DatesWithNoOrderChosenStopBeforeAnythingIsWritten covers. The cell "tomorrow" is no
            // date in that order.
            f.datesYMDButton->click();
        };
        // The fixtures' second column is First, except in the date fixture.
        DialogAnswer answer([&](ImportFileDialog& dialog) {
            // The fixture's name decides which mapping is used: a new fixture with "date" in its
            // name gets the one with Born.
            if (QString::fromLatin1(c.fixture).contains(QLatin1String("date")))
                map(dialog);
            else {
                const ImportFileForm& f = dialog.form();
                for (const db_id_t& field : {run.job.id, run.job.first, run.job.last}) {
                    f.subjectDataButton->click();
                    f.subjectFieldList->setCurrentIndex(f.subjectFieldList->findData(QString(field)));
                    f.nextButton->click();
                }
            }
        });
        const bool imported = run.import.importFile(path, nullptr);
        ASSERT_FALSE(log.Texts().isEmpty());
        // The messages are joined before the search, since a case may show more than one and the
        // text looked for need not be in the first.
        EXPECT_TRUE(log.Texts().join(QLatin1Char('\n')).contains(QString::fromLatin1(c.message)))
            << "answered " << answer.Done()
            << log.Texts().join(QLatin1Char('|')).toStdString();
        // The result has to agree with the job: true goes with subjects made, false with a job
        // left empty.
        EXPECT_EQ(imported, c.subjects > 0);
        EXPECT_EQ(Subjects(run.job).size(), c.subjects);
    }
}

TEST(ImportRun, TextIsReadAsTheFileIsWritten)
{
    // One text as bytes and what decoding has to make of it. An empty encoding with no error means
    // that the caller has to choose; an error means that the text is refused.
    struct {
        const char* name;
        QByteArray bytes;
        const char* encoding;
        QString text;
        // Line numbers count from 1: in the marked text the stray byte is in its second line, and
        // the list is {2}.
        QList<int> badLines;
        // Null where the text is accepted, otherwise a part of the message.
        const char* error;
    } cases[] = {
        {"UTF-8", "a,\xc3\xa9\n", "UTF-8", QStringLiteral("a,\u00e9\n"), {}, nullptr},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "a,b\n", "UTF-8", QStringLiteral("a,b\n"), {}, nullptr},
        {"Windows-1252", "a,\xe9\x80\n", "windows-1252", QStringLiteral("a,\u00e9\u20ac\n"), {}, nullptr},
        {"marked UTF-8 with a bad line", "\xEF\xBB\xBF" "a\nb\xe9\nc\n", "UTF-8", QStringLiteral("a\nb\nc\n"), {2}, nullptr},
        {"UTF-16 little endian", QByteArray("\xFF\xFE" "a\0,\0\xe9\0\n\0", 10), "UTF-16", QStringLiteral("a,\u00e9\n"), {}, nullptr},
        {"UTF-16 big endian", QByteArray("\xFE\xFF\0a\0,\0b", 8), "UTF-16", QStringLiteral("a,b"), {}, nullptr},
        {"UTF-16 without its mark", QByteArray("a\0,\0b\0\n\0", 8), "UTF-16", QStringLiteral("a,b\n"), {}, nullptr},
        {"NUL", QByteArray("a,b\nc\0d\n", 8), "", QString(), {}, "NUL character on line 2"},
        {"NUL in UTF-16", QByteArray("\xFF\xFE" "a\0\n\0\0\0", 8), "", QString(), {}, "NUL character on line 2"},
        // UTF-8 in parts: the caller asks which it is, and gets no text until it knows.
        {"unmarked UTF-8 with a Windows-1252 line", "\xc3\xa9\nb\xe9\n", "", QString(), {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodedImportText decoded;
        QString error;
        const bool ok = DecodeImportText(c.bytes, decoded, error);
        EXPECT_EQ(ok, c.error == nullptr);
        if (!ok) {
            EXPECT_TRUE(error.contains(QString::fromLatin1(c.error))) << error.toStdString();
            // A refused text has no further result to compare.
            continue;
        }
        EXPECT_EQ(decoded.encoding, QString::fromLatin1(c.encoding));
        EXPECT_EQ(decoded.text, c.text);
        EXPECT_EQ(decoded.badLines, c.badLines);
        // The two have to go together: an encoding is named exactly when no choice is left to the
        // caller.
        EXPECT_EQ(decoded.ChoiceNeeded(), QByteArray(c.encoding).isEmpty());
    }
}

namespace {

// The text a stream of the file gives, as the import reads it; empty with error set when the scan
// refuses the file, encoding empty when the caller has to choose.
QString StreamedText(const QString& path, ImportTextScan& scan, QString& error, MixedTextChoice choice)
{
    // The scan goes first because the rest is built on what it finds. Two cases return an empty
    // text: a refusal, which sets the error, and an open choice, which does not, so the caller
    // tells them apart by the error.
    if (!ScanImportText(path, scan, error, choice) || scan.ChoiceNeeded())
        return QString();
    ImportTextDevice device(path, scan);
    EXPECT_TRUE(device.open(QIODevice::ReadOnly));
    QTextStream stream(&device);
    // The device hands out its text in one codec of its own, whatever the file is written in, and
    // the stream has to be told that codec.
    stream.setCodec(ImportTextDevice::Codec());
    // Left on, detection would let QTextStream switch codec by itself when the first bytes look
    // like a byte order mark.
    stream.setAutoDetectUnicode(false);
    // Reads ahead before the seek, so that the device has moved on and has to find its way back to
    // the start.
    const QString first = stream.readLine();
    // A seek back to the start reads the same again, as the sniffers do.
    EXPECT_TRUE(stream.seek(0));
    QString text = stream.readAll();
    EXPECT_TRUE(text.startsWith(first));
    return text;
}

} // namespace

// The import reads its file as a stream, in chunks of whole lines: the text, the encoding, the
// lines named bad and the choice asked for are those of the whole file decoded at once, for every
// kind of text, with the lines that decide it in the first chunk or far past it.
TEST(ImportRun, TheFileReadAsAStreamIsTheWholeFileDecoded)
{
    // Texts longer than a chunk, each with what decides its reading in another place: nowhere, on
    // the last line, in the middle or on single lines far apart.
    QByteArray longUtf8, longAnsiTail, longMarked, longUtf16, longMixed;
    for (int i = 0; i < 60000; ++i) {
        const QByteArray line = "row" + QByteArray::number(i) + ",J\xc3\xbcrgen,Lee,Class " + QByteArray::number(i % 40) + "\n";
        longUtf8 += line;
        longMixed += i % 20000 == 19999 ? QByteArray("Ren\xe9,x\n") : line;
        longAnsiTail += "row" + QByteArray::number(i) + ",plain\n";
    }
    // Up to here the text is plain ASCII and fits either reading; the very last line settles it as
    // Windows-1252.
    longAnsiTail += "Ren\xe9\n";
    // A marked text with a bad line far inside and, further on, the bytes of the mark a second
    // time in the middle of the text, where both ways of reading have to treat them alike.
    longMarked = "\xEF\xBB\xBF" + longUtf8 + "bad\xe9 line\n" + longUtf8.left(5000) + "\xEF\xBB\xBF" "after\n";
    // A line has at most 30 bytes, which makes 1.8 million for 60,000 of them. The cut at
    // 3,000,000 therefore takes the whole text and splits no letter.
    const QString wide = QString::fromUtf8(longUtf8.left(3000000));
    // utf16() gives the units in the machine's own byte order; the mark FF FE in front fits a
    // little endian machine.
    longUtf16 = "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", "a,\xc3\xa9\n"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" "a,b\n"},
        {"Windows-1252", "a,\xe9\x80\n"},
        {"marked UTF-8 with a bad line", "\xEF\xBB\xBF" "a\nb\xe9\nc\n"},
        {"UTF-16 little endian", QByteArray("\xFF\xFE" "a\0,\0\xe9\0\n\0", 10)},
        {"UTF-16 big endian", QByteArray("\xFE\xFF\0a\0,\0b", 8)},
        {"UTF-16 without its mark", QByteArray("a\0,\0b\0\n\0", 8)},
        {"NUL", QByteArray("a,b\nc\0d\n", 8)},
        {"NUL in UTF-16", QByteArray("\xFF\xFE" "a\0\n\0\0\0", 8)},
        {"broken UTF-16", QByteArray("\xFF\xFE" "a\0\x00\xD8", 6)},
        {"unmarked UTF-8 with a Windows-1252 line", "\xc3\xa9\nb\xe9\n"},
        {"no line end at the end", "a,b\nc,d"},
        {"carriage returns", "a,b\r\nc,d\r\n"},
        {"empty", ""},
        {"long UTF-8", longUtf8},
        {"long ASCII with a Windows-1252 line at its end", longAnsiTail},
        {"long marked UTF-8 with a bad line past the first chunk", longMarked},
        {"long UTF-16", longUtf16},
        {"long UTF-8 with Windows-1252 lines", longMixed},
        {"a NUL past the first chunk", longUtf8 + QByteArray("x\0y\n", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("streamed.csv"), c.bytes);
        QFile file(path);
        // Text mode turns CR LF into a plain line end. The whole text is decoded from these bytes,
        // so the stream has to give the same line ends for the carriage return case to pass.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
        const QByteArray bytes = file.readAll();
        // Each text is read under the three choices, and those that need no choice are compared
        // under them as well.
        for (MixedTextChoice choice : {MixedTextChoice::Ask, MixedTextChoice::Utf8WithWindows1252Lines, MixedTextChoice::Windows1252}) {
            SCOPED_TRACE(int(choice));
            DecodedImportText whole;
            QString wholeError;
            const bool wholeOk = DecodeImportText(bytes, whole, wholeError, choice);
            ImportTextScan scan;
            QString error;
            const QString text = StreamedText(path, scan, error, choice);
            // The stream's side reports a refusal through its error text alone, so an empty error
            // is what has to match success.
            ASSERT_EQ(error.isEmpty(), wholeOk);
            if (!wholeOk) {
                // The messages have to be equal to the letter, including the line they name,
                // though one side counted lines over chunks and the other over the whole text.
                EXPECT_EQ(error, wholeError);
                continue;
            }
            EXPECT_EQ(scan.encoding, whole.encoding);
            EXPECT_EQ(scan.badLines, whole.badLines);
            EXPECT_EQ(scan.mixedLines, whole.mixedLines);
            EXPECT_EQ(scan.ChoiceNeeded(), whole.ChoiceNeeded());
            // Compared as a truth value on purpose: a failing EXPECT_EQ would print both texts,
            // which run to more than a million letters here.
            EXPECT_TRUE(text == whole.text) << "sizes " << text.size() << " and " << whole.text.size();
        }
    }
}

// A UTF-16 file as Windows writes it, CR LF line ends, reads as its units: a CR byte anywhere
// (a line end's, or a letter's such as U+4E0D) stays in its unit.
TEST(ImportRun, AUtf16FileWithCrLfLineEndsReadsAsItsUnits)
{
    // The letters are picked for their bytes: U+4E0D holds the byte 0D, and U+0D0A is made of 0D
    // and 0A, the bytes of CR and LF. Dropping a 0D byte would shift the units after it by one
    // byte.
    const QString text = QStringLiteral("Key,Name,Note\r\n\"K1\",\"O'Brien, \"\"Pat\"\"\",\"a\tb\"\r\n"
                                        "K2,\u039c\u03b1\u03c1\u03af\u03b1,\u4e0d\u0d0a \U0001F600\r\n"
                                        "K3,\"two\r\nlines\",end\r\n");
    QByteArray little("\xFF\xFE"), big("\xFE\xFF");
    // Goes by units, not letters: the sign outside the basic plane is two units here and is
    // written as two, in the order that a UTF-16 file has them.
    for (const QChar c : text) {
        little.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    for (const QByteArray& bytes : {little, big}) {
        SCOPED_TRACE(bytes.startsWith("\xFF") ? "little endian" : "big endian");
        const QString path = WriteFile(QStringLiteral("wide.csv"), bytes);
        ImportTextScan scan;
        QString error;
        const QString read = StreamedText(path, scan, error, MixedTextChoice::Ask);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_EQ(scan.encoding, QStringLiteral("UTF-16"));
        // The CR of the line ends is part of the text compared, both between the records and
        // inside the quoted field.
        EXPECT_TRUE(read == text) << read.toStdString();
    }
}

// A quoted note with line ends, longer than the reader's window and than a chunk of the file's
// decoding, is one value of one subject, read from the file as the command reads it (UTF-8 and
// UTF-16); the rows before and after it stay rows of their own.
TEST(ImportRun, AQuotedValueWithLineEndsLongerThanTheReadersWindowIsOneValue)
{
    // A line of 37 letters 2,000 times over makes a note of 74,000 letters, with 2,000 line ends
    // and 4,000 quotes in it.
    const QString note = QStringLiteral("a line of the note, \"quoted\" in part\n").repeated(2000);
    QString quoted = note;
    // Inside a quoted field a quote is written twice. The value read back is compared with the
    // note as it was before this step.
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    QString text = QStringLiteral("ID,First,Last\n");
    for (int i = 0; i < 3000; ++i)
        text += i == 1500 ? QStringLiteral("%1,F%1,\"%2\"\n").arg(i).arg(quoted) : QStringLiteral("%1,F%1,L%1\n").arg(i);
    const QByteArray utf16 = QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    for (const QByteArray& bytes : {text.toUtf8(), utf16}) {
        SCOPED_TRACE(bytes.startsWith("\xFF\xFE") ? "UTF-16" : "UTF-8");
        ImportSession run;
        const QString path = WriteFile(QStringLiteral("note.csv"), bytes);
        ImportTextScan scan;
        QString error;
        // The scan, the device and the stream are set up by hand, so that the test can look at the
        // model between the reading and the import.
        ASSERT_TRUE(ScanImportText(path, scan, error)) << error.toStdString();
        ImportTextDevice device(path, scan);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        QTextStream stream(&device);
        stream.setCodec(ImportTextDevice::Codec());
        stream.setAutoDetectUnicode(false);
        // The reader is handed over to the import model on the line after next and is not deleted
        // here. The stream and the device are declared before the model and so outlive it.
        auto* csv = new CsvModel;
        QSharedPointer<ImportFileModel> model(new ImportFileModel);
        model->adoptSourceModel(csv);
        ASSERT_TRUE(csv->setStream(stream));
        csv->setHeaderRow(true);
        // 3,001 records, one of them the header. Were the note cut at a line end, its 2,000 lines
        // would show up here as extra rows.
        ASSERT_EQ(model->rowCount(), 3000);
        ToField(*model, 0, M::AsSubjectData, run.job.id);
        ToField(*model, 1, M::AsSubjectData, run.job.first);
        ToField(*model, 2, M::AsSubjectData, run.job.last);
        model->setUniqueColumn(EntitySubject, 0);
        run.import.import(QString(), model, 1);
        const CObjectIDList subjects = run.job.document->GetSubjects();
        ASSERT_EQ(subjects.size(), 3000);
        // The note belongs to row 1500; the rows on either side are checked for a field that would
        // have taken text from it, or lost some to it.
        EXPECT_EQ(run.job.Value(subjects[1500], run.job.last), note);
        EXPECT_EQ(run.job.Value(subjects[1499], run.job.last), QStringLiteral("L1499"));
        EXPECT_EQ(run.job.Value(subjects[1501], run.job.first), QStringLiteral("F1501"));
    }
}

// A file past the rows one import reads, or past the bytes it holds for them, stops before the
// mapping dialog with a message that gives the limit; nothing is imported.
TEST(ImportRun, AFilePastTheRowLimitOrTheMemoryBoundStopsWithTheLimit)
{
    // A header and 300 rows, numbered from 0 to 299. The file is read several times below, each
    // time with other limits.
    QByteArray rows = "ID,First,Last\n";
    for (int i = 0; i < 300; ++i)
        rows += QByteArray::number(i) + ",F" + QByteArray::number(i) + ",L\n";
    const QString path = WriteFile(QStringLiteral("limits.csv"), rows);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QTextStream stream(&file);
        CsvModel csv;
        // The header is not one of the rows the limit counts: 300 rows are past 299, not past 300.
        csv.setLimits(100, CsvModel::kDefaultMaxBytes);
        EXPECT_FALSE(csv.setStream(stream));
        EXPECT_EQ(csv.limitReached(), QStringLiteral("The file has more than 100 rows, the most one import reads."));
        EXPECT_EQ(csv.rowCount(), 100) << "the header and 100 rows were read";
        // The last reading left the stream somewhere in the file, so it goes back to the start
        // before the next one.
        stream.seek(0);
        csv.setLimits(299, CsvModel::kDefaultMaxBytes);
        EXPECT_FALSE(csv.setStream(stream));
        EXPECT_EQ(csv.rowCount(), 299);
        stream.seek(0);
        // The boundary from its other side: exactly as many rows as the limit allows are read in
        // full, and there is no message.
        csv.setLimits(300, CsvModel::kDefaultMaxBytes);
        EXPECT_TRUE(csv.setStream(stream)) << csv.limitReached().toStdString();
        EXPECT_EQ(csv.rowCount(), 300);
        EXPECT_TRUE(csv.limitReached().isEmpty());
        // The first record given back to the rows makes 301: past the limit, said when asked.
        csv.setHeaderRow(false);
        EXPECT_EQ(csv.limitReached(), QStringLiteral("The file has more than 300 rows, the most one import reads."));
        // The message follows the rows as they count at that moment. With the header taken out
        // again there are 300 rows, and the limit is no longer passed.
        csv.setHeaderRow(true);
        EXPECT_TRUE(csv.limitReached().isEmpty());
        stream.seek(0);
        // Now the memory bound is the one that stops the reading, as 1,000 rows are more than the
        // file has. The bound is 1,024 bytes, which the message gives in whole megabytes, hence
        // its 0.
        csv.setLimits(1000, 1024);
        EXPECT_FALSE(csv.setStream(stream));
        // The rows told are those read beside the header: one block of the table held.
        EXPECT_EQ(csv.limitReached(), QStringLiteral("The file's rows take more than 0 MB to hold, the most one import "
                                                     "holds (1 rows were read)."));
        EXPECT_EQ(csv.rowCount(), 1);
        stream.seek(0);
        // The same reader after several stopped readings: with room enough it has to read the file
        // in full, with no rows or message left over from before. Row 299, the last, is compared
        // field by field.
        csv.setLimits(1000, CsvModel::kDefaultMaxBytes);
        EXPECT_TRUE(csv.setStream(stream));
        EXPECT_EQ(csv.rowCount(), 300);
        EXPECT_TRUE(csv.limitReached().isEmpty());
        EXPECT_EQ(csv.record(299), (QStringList{QStringLiteral("299"), QStringLiteral("F299"), QStringLiteral("L")}));
    }
    // Through the import: the default limit, said in the message.
    QByteArray many;
    // Two bytes for each row, and some room for the extra one, so that the text is built without
    // being moved as it grows.
    many.reserve(CsvModel::kDefaultMaxRows * 2 + 100);
    // The loop runs up to and including the limit and so writes one row more than an import reads,
    // the smallest file that has to be refused.
    for (int i = 0; i <= CsvModel::kDefaultMaxRows; ++i)
        many += "x\n";
    const QString big = WriteFile(QStringLiteral("manyrows.csv"), "a,b\n" + many);
    // Lets some four million bytes go before the import reads the same rows from the file.
    many.clear();
    jobfiletest::MessageLog log;
    ImportSession run;
    EXPECT_FALSE(run.import.importFile(big, nullptr));
    // Exactly one message: the rows have one field under a header of two, but the limit ends the
    // import before anything is said about that.
    ASSERT_EQ(log.Texts().size(), 1);
    EXPECT_EQ(log.Texts().first(), QStringLiteral("The file has more than 2,000,000 rows, the most one import reads. "
                                                  "Split the file and import its parts one by one; nothing is imported."));
    EXPECT_TRUE(Subjects(run.job).isEmpty());
    QFile::remove(big);
}

// A file that is UTF-8 but for some lines is neither read half one way and half the other nor
// all as Windows-1252 without a word: the user is told the lines and chooses.
TEST(ImportRun, AFileThatIsUtf8InPartsAsksHowToReadIt)
{
    // The answer to the question and the first names it has to lead to, in the order of the rows.
    struct {
        const char* name;
        int answer;
        QStringList first; // the imported first names; none when the import stops
    } cases[] = {
        {"UTF-8 with those lines as Windows-1252", IDYES,
         {QStringLiteral("Ann"), QStringLiteral("J\u00fcrgen"), QStringLiteral("Ren\u00e9"), QStringLiteral("Zo\u00eb"),
          QStringLiteral("Bj\u00f6rn")}},
        {"all Windows-1252", IDNO,
         {QStringLiteral("Ann"), QStringLiteral("J\u00c3\u00bcrgen"), QStringLiteral("Ren\u00e9"), QStringLiteral("Zo\u00eb"),
          QStringLiteral("Bj\u00c3\u00b6rn")}},
        {"stop", IDCANCEL, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jobfiletest::MessageLog log({c.answer});
        ImportSession run;
        DialogAnswer answer([&](ImportFileDialog& dialog) {
            const ImportFileForm& f = dialog.form();
            for (const db_id_t& field : {run.job.id, run.job.first, run.job.last}) {
                f.subjectDataButton->click();
                f.subjectFieldList->setCurrentIndex(f.subjectFieldList->findData(QString(field)));
                f.nextButton->click();
            }
        });
        const bool imported = run.import.importFile(testenv::DataPath(QStringLiteral("import/mixedutf8.csv")), nullptr);
        ASSERT_FALSE(log.Texts().isEmpty());
        EXPECT_TRUE(log.Texts().first().startsWith(
            QStringLiteral("The file is UTF-8 text, but lines 4, 5 are not; they look like Windows-1252 text.")))
            << log.Texts().first().toStdString();
        // The case with no names is the one where the user stops: the result has to be false and
        // the mapping dialog must not have come up.
        EXPECT_EQ(imported, !c.first.isEmpty());
        EXPECT_EQ(answer.Done(), !c.first.isEmpty()) << "the mapping dialog comes after the choice";
        const CObjectIDList subjects = Subjects(run.job);
        QStringList names;
        for (const CObjectID& subject : subjects)
            names << run.job.Value(subject, run.job.first);
        // Compares the whole list, so for the case that stops it also says that no subject was
        // made.
        EXPECT_EQ(names, c.first);
    }
}

TEST(ImportRun, AUnicodeTextFileOfASpreadsheetImports)
{
    // The log is not checked by itself; its messages are printed if the import fails.
    jobfiletest::MessageLog log;
    ImportSession run;
    DialogAnswer answer([&](ImportFileDialog& dialog) {
        const ImportFileForm& f = dialog.form();
        for (const db_id_t& field : {run.job.id, run.job.first, run.job.last}) {
            f.subjectDataButton->click();
            f.subjectFieldList->setCurrentIndex(f.subjectFieldList->findData(QString(field)));
            f.nextButton->click();
        }
    });
    ASSERT_TRUE(run.import.importFile(testenv::DataPath(QStringLiteral("import/utf16.txt")), nullptr))
        << log.Texts().join(QLatin1Char('|')).toStdString();
    const CObjectIDList subjects = Subjects(run.job);
    ASSERT_EQ(subjects.size(), 3);
    EXPECT_EQ(run.job.Value(subjects[1], run.job.first), QStringLiteral("J\u00fcrgen"));
}

TEST(ImportRun, PasswordColumnsStayHidden)
{
    // A case is a column title, what the column is mapped to, whether the job has a password field
    // beforehand, and then either a part of the refusal or the name of the field that has to be
    // hidden after the run.
    struct {
        const char* name;
        // The title counts as well as the field's name: a column titled Password that goes into a
        // new field called Login still makes that field a hidden one.
        const char* header;
        int map;
        const char* target;
        bool passwordFieldFirst;
        const char* refusal;
        const char* hiddenField;
    } cases[] = {
        {"new field of another name", "Web password", M::MapAddField, "Web password", false, nullptr, "Web password"},
        {"new field named by its title", "Password", M::MapAddField, "Login", false, nullptr, "Login"},
        {"existing plain field", "Password", M::MapToField, "Pin", false, nullptr, "Pin"},
        {"as a label", "Password", M::MapLabel, "", false, "holds passwords; only a details field", nullptr},
        {"a second password field", "Password 2", M::MapAddField, "Password 2", true,
         "\"Password\" is the field that keeps passwords hidden", nullptr},
        {"the password field itself", "Password", M::MapToField, "Password", true, nullptr, "Password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportSession run;
        Fields& fields = *run.job.manager->subjectFields();
        // A plain field with no role. The case that maps a password column to it expects the run
        // to give it the password role.
        const db_id_t pin = fields.addField(QStringLiteral("Pin"), DFT_TEXT, DSR_NONE);
        // With this field in the job, a second password column asking for a field of its own is
        // refused, and the message names the field that has the role.
        if (c.passwordFieldFirst)
            fields.addField(QStringLiteral("Password"), DFT_TEXT, DSR_PASSWORD);
        auto model = ModelOf(QStringLiteral("ID,%1\n1,secret\n").arg(QString::fromLatin1(c.header)));
        ToField(*model, 0, M::AsSubjectData, run.job.id);
        const QString target = QString::fromLatin1(c.target);
        if (c.map == M::MapAddField)
            AddField(*model, 1, M::AsSubjectData, target, DFT_TEXT);
        else if (c.map == M::MapToField)
            ToField(*model, 1, M::AsSubjectData, target == QLatin1String("Pin") ? QString(pin) : QString(fields.fieldIdByName(target)));
        else {
            ToRole(*model, 1, &M::Process::setSubjectLabel);
        }
        model->setUniqueColumn(EntitySubject, 0);
        // Asked before the import, and changes nothing the later steps rely on being unset: an
        // empty text means that the mapping may run. A case with a refusal ends here, without a
        // run.
        const QString refusal = run.import.checkPasswords(*model);
        if (c.refusal) {
            EXPECT_TRUE(refusal.contains(QString::fromLatin1(c.refusal))) << refusal.toStdString();
            continue;
        }
        EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
        run.import.import(QString(), model, 1);
        const CDetailsFields after = run.job.document->GetItemDetailFields();
        ASSERT_TRUE(after.ContainsName(QString::fromLatin1(c.hiddenField)));
        // The check is on the job's field after the run, so it holds for a field just made and for
        // one that was there before.
        EXPECT_EQ(after.GetByName(QString::fromLatin1(c.hiddenField)).special, DSR_PASSWORD);
        EXPECT_EQ(Subjects(run.job).size(), 1);
    }
}

TEST(ImportRun, DatesWithNoOrderChosenStopBeforeAnythingIsWritten)
{
    // 05/06/2020 reads both day first and month first, so no order is guessed; skipping every row
    // with a date would drop the subjects.
    jobfiletest::MessageLog log({IDYES, IDYES});
    ImportSession run;
    // Maps the date column and leaves the order of the dates alone, unlike the date case of the
    // malformed files, which clicks one.
    DialogAnswer answer([&](ImportFileDialog& dialog) {
        const ImportFileForm& f = dialog.form();
        for (const db_id_t& field : {run.job.id, run.job.born, run.job.last}) {
            f.subjectDataButton->click();
            f.subjectFieldList->setCurrentIndex(f.subjectFieldList->findData(QString(field)));
            f.nextButton->click();
        }
    });
    // The mapping dialog did come and was confirmed, so the stop lies between it and the first
    // write, and the job has to be empty.
    EXPECT_FALSE(run.import.importFile(testenv::DataPath(QStringLiteral("import/ambiguousdate.csv")), nullptr));
    EXPECT_TRUE(answer.Done());
    EXPECT_TRUE(log.Texts().join(QLatin1Char('\n')).contains(QStringLiteral("no order of their day, month and year")))
        << log.Texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Subjects(run.job).isEmpty());
}

namespace {

QString PipePath()
{
    const QString path = QDir(testenv::NewFolder(QStringLiteral("pipe"))).filePath(QStringLiteral("subjects.csv"));
    // mkfifo fails when the name is taken, so anything left at this path goes first.
    QFile::remove(path);
    EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
}

// A folder with the name of a subject file: the refusal has to come from what the path is, not
// from its ending.
QString FolderPath()
{
    const QString path = QDir(testenv::NewFolder(QStringLiteral("folder"))).filePath(QStringLiteral("subjects.csv"));
    EXPECT_TRUE(QDir().mkpath(path));
    return path;
}

} // namespace

// Reading and checking a large file takes seconds before anything is asked: the wait cursor shows
// from the start (the screen is painted once with it, where the file dialog was), and is gone
// before a message box or the mapping dialog asks the user anything, and after the run.
TEST(ImportRun, TheFileIsReadUnderAWaitCursorThatIsGoneWhenTheUserIsAsked)
{
    // The wait cursor is the platform's, shown by the program's form.
    WidgetUserInterface widgets;
    // Declared after the interface it puts in place, so it goes before that interface does.
    ScopedUserInterface form(&widgets);
    // What an import of the file has to bring up: the number of message boxes and whether the
    // mapping dialog follows. The file without a delimiter ends at its box.
    struct {
        const char* name;
        QString path;
        int boxes;
        bool mapped;
    } cases[] = {
        {"mapping dialog", WriteFile(QStringLiteral("wait.csv"), "ID,First\n1,Ann\n2,Bob\n"), 0, true},
        {"a row to skip", testenv::DataPath(QStringLiteral("import/lonequote.csv")), 1, true},
        {"no delimiter", WriteFile(QStringLiteral("wait.txt"), "a\nb\n"), 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString& path = c.path;
        ImportSession run;
        // The shape of the cursor set for the whole program, or -1 when there is none, so that a
        // missing cursor can be compared like a shape.
        auto cursorShape = [] {
            const QCursor* cursor = QApplication::overrideCursor();
            return cursor ? int(cursor->shape()) : -1;
        };
        std::vector<int> atBoxes;
        QStringList texts;
        // Notes the cursor at the moment a box would be shown, which is the moment the user would
        // see it, and then answers. The question about skipping rows gets Yes so that the import
        // goes on to the mapping; other boxes get OK.
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            atBoxes.push_back(cursorShape());
            texts << text;
            return text.contains(QLatin1String("Skip these rows")) ? IDYES : IDOK;
        });
        // -2 is neither a shape nor the -1 for no cursor, so a step that did not run cannot pass
        // for one that ran.
        int atMapping = -2;
        DialogAnswer answer([&](ImportFileDialog&) { atMapping = cursorShape(); });
        // Runs where the screen is first painted as the file is read.
        int asRead = -2;
        // Queued, not called: it waits until events are first handled, which happens inside
        // importFile below. Run directly, it would see the cursor from before the import.
        QMetaObject::invokeMethod(qApp, [&] { asRead = cursorShape(); }, Qt::QueuedConnection);
        run.import.importFile(path, nullptr);
        EXPECT_EQ(asRead, int(Qt::WaitCursor));
        EXPECT_EQ(int(atBoxes.size()), c.boxes) << texts.join('|').toStdString();
        for (int shape : atBoxes)
            EXPECT_EQ(shape, -1);
        EXPECT_EQ(answer.Done(), c.mapped) << texts.join('|').toStdString();
        // Without a mapping dialog the noted value is still -2 and says nothing about the cursor.
        if (c.mapped) {
            EXPECT_EQ(atMapping, -1);
        }
        // Override cursors are stacked, so this also catches one that was set twice and taken back
        // once.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(ImportRun, RefusesAFileWithoutDelimitersAndOneItCannotOpen)
{
    // The file and the one message it has to give. Where the path is known only at run time, %1
    // stands for it in the message.
    struct {
        const char* name;
        QString path;
        const char* message;
    } cases[] = {
        {"no delimiter", WriteFile(QStringLiteral("plain.txt"), "a\nb\n"),
         "File does not appear to contain valid formatted data."},
        {"missing", QStringLiteral("/nonexistent/file.csv"),
         "Unable to open file.\n/nonexistent/file.csv: No such file or directory"},
        // A pipe would hold the open until a writer came, a folder is no subject file: both are
        // refused at once, by name.
        {"pipe", PipePath(), "Unable to open file.\n%1 is not a file that can be opened: it is a pipe, a socket or a device."},
        {"folder", FolderPath(), "Unable to open file.\n%1 is a folder, not a file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jobfiletest::MessageLog log;
        ImportSession run;
        // No mapping dialog is due in these cases. Should one come up, it is dismissed, and the
        // test does not hang in its event loop.
        DialogAnswer never([](ImportFileDialog& dialog) { dialog.reject(); });
        EXPECT_FALSE(run.import.importFile(c.path, nullptr));
        QString message = QString::fromLatin1(c.message);
        if (message.contains(QLatin1String("%1")))
            message = message.arg(c.path);
        // Compares the whole list: one message, word for word, and no second one after it.
        EXPECT_EQ(log.Texts(), QStringList{message});
    }
}

TEST(ImportRun, TheCommandNeedsAnOpenJobAndReplacesTheLastImport)
{
    // A document with no job opened in it, for which the command is not offered.
    CTheDocument closed(2);
    EXPECT_FALSE(CanImportTextFile(&closed));
    Job job;
    EXPECT_TRUE(CanImportTextFile(job.document.get()));
    jobfiletest::ModalAnswer cancel{QString()};
    OnImportTextFile(*job.document, nullptr);
    CSubjectImportJob* first = job.document->GetSubjectImport();
    // The import belongs to the document and is still there when the command has returned, though
    // no longer busy.
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->IsBusy());
    // The pointer from the first call is not used after this one, as the document may hold another
    // import in its place by then.
    OnImportTextFile(*job.document, nullptr);
    EXPECT_NE(job.document->GetSubjectImport(), nullptr);
    EXPECT_EQ(cancel.Answered(), 2);
    EXPECT_TRUE(job.document->GetSubjects().isEmpty());
}

TEST(ImportRun, FiftyThousandRows)
{
    // A plain run at size: 50,000 subjects in 40 folders, the class being the row number modulo
    // 40. The test sets no limit on time; it checks that no row is lost and none is joined with
    // another.
    ImportSession run;
    QString text = QStringLiteral("ID,First,Last,Class\n");
    for (int i = 0; i < 50000; ++i)
        text += QStringLiteral("%1,F%1,L%2,C%3\n").arg(i).arg(i % 977).arg(i % 40);
    auto model = ModelOf(text);
    ASSERT_EQ(model->rowCount(), 50000);
    ToField(*model, 0, M::AsSubjectData, run.job.id);
    ToField(*model, 1, M::AsSubjectData, run.job.first);
    ToField(*model, 2, M::AsSubjectData, run.job.last);
    ToName(*model, 3, M::AsFolderData);
    model->setUniqueColumn(EntitySubject, 0);
    run.import.import(QString(), model, 1);
    const CObjectIDList subjects = run.job.document->GetSubjects();
    // Checked before last() is taken from the list, which must not be empty for that.
    ASSERT_EQ(subjects.size(), 50000);
    EXPECT_EQ(run.job.document->GetFolders().size(), 40);
    EXPECT_EQ(run.job.Value(subjects.last(), run.job.first), QStringLiteral("F49999"));
}

// A job file's import lets the file's table go as the subjects phase passes it, and makes the
// subjects, families and folders its rows describe: cells with quotes, delimiters, tabs, line ends
// and letters outside the code page, and each of the first 6,000 subjects again after the rest (its
// first row in a block let go by then: found by its whole digest, not made twice). With a picture
// column mapped the table stays whole, as the pictures' phase reads the rows after the subjects.
TEST(ImportRun, AJobFilesTableLetGoAsItsSubjectsArePassedMakesTheSameRecords)
{
    const QString omega = QString(QChar(0x03A9));
    // Two letters of unlike size: the first is three bytes of UTF-8 and one unit of UTF-16, the
    // second four bytes and two units.
    const QString far = QString::fromUtf8("\xE5\xAD\xA6\xF0\x9F\x99\x82");
    // What a row of the file has to come out as, kept outside the model so that it can be compared
    // after the table has been let go.
    struct Row {
        QString id, first, last, group, family;
    };
    std::vector<Row> rows;
    for (int i = 0; i < 24000; ++i) {
        // The filling of 60 letters gives the table its size. The family number is i / 2, so
        // subjects 0 and 1 share Fam0, and 24,000 subjects make 12,000 families.
        Row row{QString::number(i), QString(), QStringLiteral("Last%1 ").arg(i % 977) + QString(60, QLatin1Char('x')),
                QStringLiteral("C%1 \u00fc").arg(i % 40), QStringLiteral("Fam%1").arg(i / 2)};
        // Six kinds of first name in turn, each with its number in it so that no two are the same:
        // quotes, delimiters, a tab, line ends, letters outside the code page in varying number,
        // and the two letters of unlike size.
        switch (i % 6) {
        case 0:
            row.first = QStringLiteral("Ann \"Q\" %1").arg(i);
            break;
        case 1:
            row.first = QStringLiteral("a, b; %1").arg(i);
            break;
        case 2:
            row.first = QStringLiteral("tab\there %1").arg(i);
            break;
        case 3:
            row.first = QStringLiteral("two\nlines\n%1").arg(i);
            break;
        case 4:
            row.first = omega.repeated(i % 50) + QString::number(i);
            break;
        default:
            row.first = far + QString::number(i);
            break;
        }
        rows.push_back(row);
    }
    // Doubles the quotes and puts the field in quotes, so that delimiters and line ends inside it
    // stay part of the value.
    auto quoted = [](QString field) {
        field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + field + QLatin1Char('"');
    };
    QString text = QStringLiteral("ID,First,Last,Class,Family,Picture\n");
    for (int i = 0; i < 30000; ++i) {
        // Rows 24,000 to 29,999 are rows 0 to 5,999 over again: the last one, 29,999, repeats row
        // 5,999.
        const Row& row = rows[std::size_t(i < 24000 ? i : i - 24000)];
        text += QStringList{row.id, quoted(row.first), quoted(row.last), quoted(row.group), row.family, QString()}.join(
                    QLatin1Char(','))
            + QLatin1Char('\n');
    }
    for (const bool pictures : {false, true}) {
        SCOPED_TRACE(pictures ? "a picture column mapped" : "no picture column");
        ImportSession run;
        auto model = ModelOf(text);
        // The table under the import model, kept at hand because its size and cells are looked at
        // after the run.
        auto* csv = qobject_cast<CsvModel*>(model->sourceModel());
        ASSERT_EQ(model->rowCount(), 30000);
        const qint64 held = csv->heldBytes();
        // A table held in one block could not show that blocks go one after another, so the test
        // first makes sure that it is large enough.
        ASSERT_GT(held, 4 * 1024 * 1024) << "the table spans blocks";
        ToField(*model, 0, M::AsSubjectData, run.job.id);
        ToField(*model, 1, M::AsSubjectData, run.job.first);
        ToField(*model, 2, M::AsSubjectData, run.job.last);
        ToName(*model, 3, M::AsFolderData);
        ToName(*model, 4, M::AsFamilyData);
        // The picture cells are empty in the whole file; it is the mapping of the column that has
        // to keep the table, not anything in it.
        if (pictures)
            ToRole(*model, 5, &M::Process::setImageFilename);
        model->setUniqueColumn(EntitySubject, 0);
        run.import.import(QString(), model, 1);

        CTheDocument& doc = *run.job.document;
        const CObjectIDList subjects = Subjects(run.job);
        ASSERT_EQ(subjects.size(), 24000) << "a subject met again is not made again";
        EXPECT_EQ(doc.GetFolders().size(), 40);
        EXPECT_EQ(doc.GetFamilies().size(), 12000);
        // The first 100 subjects and then every 37th. As 37 shares no factor with 6, the steps
        // still pass through the six kinds of first name.
        for (int i = 0; i < 24000; i += i < 100 ? 1 : 37) {
            SCOPED_TRACE(i);
            const Row& row = rows[std::size_t(i)];
            ASSERT_EQ(run.job.Value(subjects[i], run.job.id), row.id);
            ASSERT_EQ(run.job.Value(subjects[i], run.job.first), row.first);
            ASSERT_EQ(run.job.Value(subjects[i], run.job.last), row.last);
            ASSERT_EQ(doc.GetFolderName(doc.GetSubjectHomeFolder(subjects[i])), row.group);
            ASSERT_EQ(doc.GetFamilyName(doc.GetSubjectFamily(subjects[i])), row.family);
        }
        if (pictures) {
            // Not a byte less than before the run, and cells from the start and the end of the
            // table can still be read.
            EXPECT_EQ(csv->heldBytes(), held);
            EXPECT_EQ(csv->cell(3, 1), rows[3].first);
            EXPECT_EQ(csv->cell(29999, 0), rows[5999].id);
        } else {
            // At most 16 bytes for each of 30,000 rows is 480,000, against more than four million
            // before the run.
            EXPECT_LT(csv->heldBytes(), qint64(30000) * 16) << "only the rows' entries are left";
            // A cell of a row let go reads as empty, while the number of rows stays as it was, so
            // a row count is no sign that the cells are there.
            EXPECT_TRUE(csv->cell(3, 1).isEmpty());
            EXPECT_EQ(csv->rowCount(), 30000);
        }
    }
}

// A job file's import holds its rows' keys as the links' numbers: each is given back exactly once,
// whether the job's links had the keys already (the same file imported again, its subjects found)
// or not, and rows past a chunk of 4,096; the job's links keep their keys' texts through the run
// and after it, and closing the job gives back every number the job and its imports took.
TEST(ImportRun, AJobFilesRowKeysGoBackOnceWhetherItsLinksHeldThemOrNot)
{
    // Taken before the job exists and compared once it is gone. The job lives in the block in
    // between for that reason.
    const std::size_t heldBefore = CLinkKeyNumbers::HeldCount();
    {
        QString text = QStringLiteral("ID,First,Class,Family\n");
        // 9,000 rows fill two chunks of 4,096 and part of a third. With i % 30 and i / 3 they
        // share 30 folders and 3,000 families.
        for (int i = 0; i < 9000; ++i)
            text += QStringLiteral("%1,\"O'Brien \"\"%1\"\"\tx\",\"C%2 \u00fc\t;\",\"Fam \u263a%3\"\n")
                        .arg(i)
                        .arg(i % 30)
                        .arg(i / 3);
        ImportSession run;
        // The keys are held as numbers in a job file's import, so the test first makes sure that
        // this is the kind of job it has.
        ASSERT_EQ(run.job.document->GetBackEndType(), int(BackEndJobFile));
        CTheDocument& doc = *run.job.document;
        // The first pass makes the records, the two after it find them. Two are run so that a
        // number given back once too often in one would show in the next.
        for (int pass = 0; pass < 3; ++pass) {
            SCOPED_TRACE(pass);
            // A model for each pass, as a run on a job file may let go of the table it has read.
            auto model = ModelOf(text);
            ASSERT_EQ(model->rowCount(), 9000);
            ToField(*model, 0, M::AsSubjectData, run.job.id);
            ToField(*model, 1, M::AsSubjectData, run.job.first);
            ToName(*model, 2, M::AsFolderData);
            ToName(*model, 3, M::AsFamilyData);
            model->setUniqueColumn(EntitySubject, 0);
            const std::size_t heldAtStart = CLinkKeyNumbers::HeldCount();
            run.import.import(QString(), model, 1);
            const CObjectIDList subjects = Subjects(run.job);
            ASSERT_EQ(subjects.size(), 9000);
            ASSERT_EQ(doc.GetFolders().size(), 30);
            ASSERT_EQ(doc.GetFamilies().size(), 3000);
            // Again: the links held every key already, and the run gave back what it took.
            if (pass > 0) {
                // Not asked of the first pass: the links made there keep numbers for their keys,
                // so the count may rightly grow.
                EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldAtStart);
            }
            // The names are read back after each pass. A number given back too early could be
            // taken by another key, and a folder or family would then show a wrong name.
            for (int i = 0; i < 9000; i += i < 50 ? 1 : 13) {
                SCOPED_TRACE(i);
                ASSERT_EQ(run.job.Value(subjects[i], run.job.id), QString::number(i));
                ASSERT_EQ(run.job.Value(subjects[i], run.job.first), QStringLiteral("O'Brien \"%1\"\tx").arg(i));
                ASSERT_EQ(doc.GetFolderName(doc.GetSubjectHomeFolder(subjects[i])), QStringLiteral("C%1 \u00fc\t;").arg(i % 30));
                ASSERT_EQ(doc.GetFamilyName(doc.GetSubjectFamily(subjects[i])), QStringLiteral("Fam \u263a%1").arg(i / 3));
            }
        }
    }
    // The session has gone with the block above, and its numbers have to be gone with it.
    EXPECT_EQ(CLinkKeyNumbers::HeldCount(), heldBefore);
}

// The job's answers to the names an import's families phase asks are forgotten after it (their
// room goes to the subjects): a name asked before the run, when no family had it, finds the family
// the run made; one asked again after it, the families made since.
TEST(ImportRun, TheJobsKeptFamilyNamesAreForgottenAfterTheFamiliesPhase)
{
    ImportSession run;
    const std::shared_ptr<Tessary::Job> job = run.job.manager->job();
    // Not just a check that the job is empty: asking makes the job keep the answer "none" for
    // these names, which is the answer that must not outlive the run.
    ASSERT_TRUE(job->familiesNamed(QStringLiteral("Lee")).isEmpty());
    ASSERT_TRUE(job->foldersNamed(QStringLiteral("5A")).isEmpty());
    auto model = ModelOf(QStringLiteral("ID,First,Class,Family\n1,Ann,5A,Lee\n2,Bob,5A,Ray\n"));
    ToField(*model, 0, M::AsSubjectData, run.job.id);
    ToField(*model, 1, M::AsSubjectData, run.job.first);
    ToName(*model, 2, M::AsFolderData);
    ToName(*model, 3, M::AsFamilyData);
    model->setUniqueColumn(EntitySubject, 0);
    run.import.import(QString(), model, 1);
    CTheDocument& doc = *run.job.document;
    ASSERT_EQ(doc.GetFamilies().size(), 2);
    // Asked in lower case, a spelling not asked before, and then as Lee, which was. Both have to
    // give the same one family.
    const QList<db_id_t> lee = job->familiesNamed(QStringLiteral("lee"));
    ASSERT_EQ(lee.size(), 1);
    EXPECT_EQ(doc.GetFamilyName(lee.first()), QStringLiteral("Lee"));
    EXPECT_EQ(job->familiesNamed(QStringLiteral("Lee")), lee) << "asked before the run, when it found none";
    EXPECT_EQ(job->foldersNamed(QStringLiteral("5A")).size(), 1);
    // A second run finds both families by name and makes none.
    auto again = ModelOf(QStringLiteral("ID,First,Class,Family\n3,Cy,5A,LEE\n4,Di,5A,ray\n"));
    ToField(*again, 0, M::AsSubjectData, run.job.id);
    ToField(*again, 1, M::AsSubjectData, run.job.first);
    ToName(*again, 2, M::AsFolderData);
    ToName(*again, 3, M::AsFamilyData);
    again->setUniqueColumn(EntitySubject, 0);
    run.import.import(QString(), again, 1);
    EXPECT_EQ(doc.GetFamilies().size(), 2);
    EXPECT_EQ(doc.GetFolders().size(), 1);
    // IDs 3 and 4 are new, so the second run adds two subjects to the two there, in the folder and
    // families of the first.
    EXPECT_EQ(Subjects(run.job).size(), 4);
}

namespace {

// What a job holds of its subjects and families, as text: keys, details in id order, home
// folders, families and their folders and sets, folder members.
QStringList JobContents(CTheDocument& doc)
{
    QStringList out;
    // One text per record of the form id=value;id=value, so that a difference between two jobs
    // shows the field it is in.
    auto details = [](const CDetailsValues& values) {
        QStringList texts;
        for (const auto& [id, value] : values.Entries())
            texts << id.Text() + QLatin1Char('=') + VariantToQVariant(value).toString();
        return texts.join(QLatin1Char(';'));
    };
    // The values are put in by one arg() call, which fills the places in a single pass. With one
    // call after another, a detail that itself holds %3 would be filled in by the next.
    for (const CObjectID& subject : doc.GetSubjects())
        out << QStringLiteral("S %1 %2 home %3 family %4")
                   .arg(subject.Text(), details(doc.GetSubjectDetails(subject)), doc.GetSubjectHomeFolder(subject).Text(),
                        doc.GetSubjectFamily(subject).Text());
    for (const CObjectID& family : doc.GetFamilies())
        out << QStringLiteral("F %1 %2 %3 folder %4 set %5")
                   .arg(family.Text(), doc.GetFamilyName(family), details(doc.GetFamilyDetails(family)),
                        doc.GetFamilyFolder(family).Text(), doc.GetFamilySetOfFamily(family).Text());
    for (const CObjectID& folder : doc.GetFolders()) {
        QStringList members;
        for (const CObjectID& subject : doc.GetFolderSubjects(folder))
            members << subject.Text();
        // The members are compared as a set: the order in which a folder lists them may differ
        // after a reading.
        members.sort();
        out << QStringLiteral("D %1 %2").arg(folder.Text(), members.join(QLatin1Char(',')));
    }
    // The lists' order is not what is compared.
    out.sort();
    return out;
}

// Every stream of a saved job file by name, as olefile reads them.
std::map<QString, QByteArray> FileStreams(const QString& path)
{
    std::map<QString, QByteArray> streams;
    // Lines that end in a slash are storages and have no bytes of their own. Of the others the
    // part after the last space is cut off, which leaves a name with spaces in it whole.
    for (const QString& line : jobfiletest::OleListing(path))
        if (!line.endsWith(QLatin1Char('/'))) {
            const QString name = line.left(line.lastIndexOf(QLatin1Char(' ')));
            streams[name] = jobfiletest::OleStream(path, name);
        }
    return streams;
}

} // namespace

// A job file saved after an import of thousands of rows (folders of many subjects, families of
// two, details) reads back with the same subjects, details, links and folders; a save of the
// job read back, with a subject's details changed and changed back, writes the same bytes.
TEST(ImportRun, AJobSavedAfterAnImportReadsBackTheSameAndSavesTheSameBytes)
{
    jobfiletest::MessageLog log;
    const QString folder = jobfiletest::PrepareJobFileFolder();
    const QString jobPath = folder + QStringLiteral("/Import.qwf");
    QString text = QStringLiteral("ID,First,Last,Class,Family\n");
    // Two subjects in a row share a family by i / 2, which makes 3,000 families, and each of the
    // 40 folders gets 150 subjects.
    for (int i = 0; i < 6000; ++i)
        text += QStringLiteral("%1,F%1,L%2,C%3,Fam%4\n").arg(i).arg(i % 977).arg(i % 40).arg(i / 2);
    QStringList imported;
    {
        CTheDocument doc(2);
        ASSERT_TRUE(doc.NewDocument(jobPath, 0, JobAttributes(), false));
        DatabaseManager manager{DocumentPtr(&doc)};
        // Gives the field that has the role already, or adds one under the name. The columns can
        // then be mapped by role whether or not a new job brings such a field.
        auto field = [&](const char* name, int role) {
            const db_id_t existing = manager.subjectFields()->fieldIdByRole(role);
            return existing.IsEmpty() ? manager.subjectFields()->addField(QString::fromLatin1(name), DFT_TEXT, role) : existing;
        };
        const db_id_t id = field("ID", DSR_UNIQUE), first = field("First", DSR_FIRST_NAME), last = field("Last", DSR_LAST_NAME);
        LazySettings settings;
        ImportFile import(&settings, &manager);
        auto model = ModelOf(text);
        ToField(*model, 0, M::AsSubjectData, id);
        ToField(*model, 1, M::AsSubjectData, first);
        ToField(*model, 2, M::AsSubjectData, last);
        ToName(*model, 3, M::AsFolderData);
        ToName(*model, 4, M::AsFamilyData);
        model->setUniqueColumn(EntitySubject, 0);
        import.import(QString(), model, 1);
        ASSERT_EQ(doc.GetSubjects().size(), 6000);
        ASSERT_EQ(doc.GetFamilies().size(), 3000);
        // Taken from memory before the save, to be held against what is read back from the file.
        imported = JobContents(doc);
        ASSERT_TRUE(doc.SaveDocument());
        ASSERT_TRUE(doc.CloseDocument());
    }
    const std::map<QString, QByteArray> saved = FileStreams(jobPath);
    // An empty listing would make the comparison at the end pass with nothing compared.
    ASSERT_GT(saved.size(), 5u);
    CTheDocument doc(2);
    ASSERT_TRUE(doc.OpenDocument(jobPath, OpenToWork));
    const QStringList read = JobContents(doc);
    // The sizes first: the loop below goes over the list read and indexes the other with the same
    // number.
    ASSERT_EQ(read.size(), imported.size());
    for (int i = 0; i < read.size(); ++i)
        ASSERT_EQ(read[i], imported[i]);
    // One subject's details changed and back: its topic is written again, the same bytes.
    const CObjectID subject = doc.GetSubjects().at(1234);
    const CDetailsValues before = doc.GetSubjectDetails(subject);
    CDetailsValues changed = before;
    ASSERT_FALSE(before.IsEmpty());
    // Any detail will do, as the point is a saved file that differs in between; the first one is
    // there, since the details are not empty.
    changed.SetValue((*before.Entries().begin()).first, Variant(QStringLiteral("changed")));
    doc.SetSubjectDetails(subject, changed);
    ASSERT_TRUE(doc.SaveDocument());
    // The change has been saved before it is taken back, so the subject's details are really
    // written twice more and not left as they were in the file.
    doc.SetSubjectDetails(subject, before);
    ASSERT_TRUE(doc.SaveDocument());
    ASSERT_TRUE(doc.CloseDocument());
    const std::map<QString, QByteArray> again = FileStreams(jobPath);
    ASSERT_EQ(again.size(), saved.size());
    // The header and the usage record count and date the saves; every other stream is the same.
    QStringList differing;
    // With the same number of streams and each saved name found again, no stream can have been
    // added either. The name is looked up before at(), which would throw for a missing one.
    for (const auto& [name, bytes] : saved)
        if (name != QLatin1String("@Header") && name != QLatin1String("@Usage") && (!again.count(name) || again.at(name) != bytes))
            differing << name;
    EXPECT_TRUE(differing.isEmpty()) << differing.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(QLatin1Char('|')).toStdString();
}

// Titles as long as their values are still a header; the dialog shows the choice, and the user
// may overturn it.
TEST(ImportRun, TheMappingDialogShowsWhetherTheFirstRowIsTheHeader)
{
    // The same file twice: first the detected header is left as it is, then the user takes it
    // back. What was detected and what was chosen are separate, as the box has to open ticked in
    // both.
    const struct {
        const char* name;
        const char* fixture;
        bool detected;
        bool chosen;
        QStringList first;
    } cases[] = {
        {"titles as long as their values", "import/sametitles.csv", true, true,
         {QStringLiteral("Karin"), QStringLiteral("Maria"), QStringLiteral("Ebbah")}},
        {"the user reads the first row as data", "import/sametitles.csv", true, false,
         {QStringLiteral("First"), QStringLiteral("Karin"), QStringLiteral("Maria"), QStringLiteral("Ebbah")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        jobfiletest::MessageLog log;
        ImportSession run;
        bool shown = false;
        DialogAnswer answer([&](ImportFileDialog& dialog) {
            const ImportFileForm& f = dialog.form();
            // isVisibleTo() asks whether the box would show with its dialog, so that the answer
            // does not depend on the dialog being painted yet.
            shown = f.headerRowBox->isVisibleTo(&dialog) && f.headerRowBox->isChecked();
            EXPECT_TRUE(f.headerRowBox->text().contains(QStringLiteral("column titles")));
            // Set before the columns are mapped, so that the mapping is made for the rows as the
            // user finally reads them.
            f.headerRowBox->setChecked(c.chosen);
            EXPECT_EQ(dialog.headerRow(), c.chosen);
            for (const db_id_t& field : {run.job.id, run.job.first, run.job.last}) {
                f.subjectDataButton->click();
                f.subjectFieldList->setCurrentIndex(f.subjectFieldList->findData(QString(field)));
                f.nextButton->click();
            }
        });
        ASSERT_TRUE(run.import.importFile(testenv::DataPath(QString::fromLatin1(c.fixture)), nullptr))
            << log.Texts().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(shown, c.detected);
        QStringList names;
        for (const CObjectID& subject : Subjects(run.job))
            names << run.job.Value(subject, run.job.first);
        // With the box unticked the row of titles is data like the others: it makes a subject of
        // its own, whose first name is the title First.
        EXPECT_EQ(names, c.first);
    }
}

// Titles the user once confirmed are the next file's header: its mapping is kept under them.
TEST(ImportRun, TitlesOfASavedMappingMakeTheHeader)
{
    jobfiletest::MessageLog log;
    ImportSession run;
    const QString folder = testenv::NewFolder(QStringLiteral("saved-titles"));
    // The file is closed when the function returns, so its text is on disk before an import opens
    // it.
    auto write = [&](const char* name, const char* text) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == qint64(qstrlen(text)));
        return file.fileName();
    };
    // Nothing in these rows sets the first apart: the file's guess is "no header".
    const QString first = write("first.csv", "Name,City\nAnna,Oslo\nOtto,Rome\n");
    const QString second = write("second.csv", "Name,City\nEmil,Umea\nLars,Mora\n");
    QList<bool> shown;
    // Makes the answer for one import. The tick is captured by value, as it is a parameter that is
    // gone by the time the dialog opens; the rest are the test's own variables and still there.
    auto answer = [&](bool tick) {
        return [&, tick](ImportFileDialog& dialog) {
            const ImportFileForm& f = dialog.form();
            // Read before the box is touched: it is the import's own guess that is noted.
            shown << f.headerRowBox->isChecked();
            if (tick)
                f.headerRowBox->setChecked(true);
            for (const db_id_t& field : {run.job.first, run.job.last}) {
                f.subjectDataButton->click();
                f.subjectFieldList->setCurrentIndex(f.subjectFieldList->findData(QString(field)));
                f.nextButton->click();
            }
        };
    };
    {
        // A block for each import, so that the first answer is gone before the second dialog
        // opens.
        DialogAnswer dialog(answer(true));
        ASSERT_TRUE(run.import.importFile(first, nullptr)) << log.Texts().join(QLatin1Char('|')).toStdString();
    }
    {
        // Changes nothing on the box. If the titles were not known from the first run, the row
        // Name, City would come in as a subject.
        DialogAnswer dialog(answer(false));
        ASSERT_TRUE(run.import.importFile(second, nullptr)) << log.Texts().join(QLatin1Char('|')).toStdString();
    }
    // Unticked for the first file, ticked for the second, though neither file's rows set the
    // titles apart by themselves.
    EXPECT_EQ(shown, (QList<bool>{false, true}));
    QStringList names;
    for (const CObjectID& subject : Subjects(run.job))
        names << run.job.Value(subject, run.job.first);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Anna"), QStringLiteral("Otto"), QStringLiteral("Emil"), QStringLiteral("Lars")}));
}

// An imported subject or family sets none of the rarely set fields, so none holds a block for
// them: a million-row import keeps a word a record in their place.
TEST(ImportRun, PlainImportedRecordsHoldNoBlockOfRareFields)
{
    ImportSession run;
    // Ordinary rows with some less ordinary cells: a delimiter in quotes, a trailing tab, a letter
    // outside Latin-1 and an empty family. None of these may be a reason for a block.
    auto model = ModelOf(QStringLiteral("ID,First,Last,Class,Family\n"
                                        "1,Ann,\"Lee, Jr\",5A,Lee\n"
                                        "2,Bob,Lee,5A,Lee\n"
                                        "3,Cy,Ray\t,6B,Ray\n"
                                        "4,Łucja,Nowak,6B,\n"));
    ToField(*model, 0, M::AsSubjectData, run.job.id);
    ToField(*model, 1, M::AsSubjectData, run.job.first);
    ToField(*model, 2, M::AsSubjectData, run.job.last);
    ToName(*model, 3, M::AsFolderData);
    ToName(*model, 4, M::AsFamilyData);
    model->setUniqueColumn(EntitySubject, 0);
    run.import.import(QString(), model, 1);

    CTheDocument& doc = *run.job.document;
    const CObjectIDList subjects = Subjects(run.job);
    ASSERT_EQ(subjects.size(), 4);
    for (const CObjectID& subject : subjects) {
        SCOPED_TRACE(subject.Text().toStdString());
        // Looks at the record itself, since the values read through the document would be the same
        // with a block of its own or without.
        EXPECT_FALSE(doc.GetSubject(subject).rare.HasOwnBlock());
    }
    // Four subjects and two families: the last row names none. Both families were made by the
    // import, as the subjects were.
    ASSERT_EQ(doc.GetFamilies().size(), 2);
    for (const CObjectID& family : doc.GetFamilies()) {
        SCOPED_TRACE(family.Text().toStdString());
        EXPECT_FALSE(doc.GetFamily(family).rare.HasOwnBlock());
    }
    EXPECT_EQ(run.job.Value(subjects[3], run.job.first), QStringLiteral("Łucja"));
}
