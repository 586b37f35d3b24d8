// The Details mode's bulk details work on a job file and on a database job: every dialog opened from
// the mode's menus, change case and populate over 2,000 subjects (one batch each, also when a write
// fails), double entry's three answers, the details export read back by the subject import, and
// objects made for unmatched images through a faces matcher of the test's own.
#include "tests/document/jobfiletestutil.h"
#include "tests/views/imagedialogs/graphicdlgdriver.h"
#include "tests/faces/letterfaces.h"
#include "tests/support/bothbackendstest.h"
#include "tests/support/testenv.h"
#include "tests/support/testmetafiles.h"

#include "app/commandids.h"
#include "model/creationinfo.h"
#include "model/familieslist.h"
#include "model/folderslist.h"
#include "core/localeformats.h"
#include "views/imagedialogs/graphicdlg.h"
#include "views/files/folderonlinedlg.h"
#include "views/details/otherdetailsview.h"
#include "app/detailsframe.h"
#include "app/mainframe.h"
#include "app/menuresources.h"
#include "app/options.h"
#include "core/myexception.h"
#include "core/pathssettings.h"
#include "design/designs.h"
#include "document/changefieldscase.h"
#include "document/createdocument.h"
#include "document/detailsexport.h"
#include "document/documentevents.h"
#include "document/facesservice.h"
#include "document/fieldtexts.h"
#include "document/imageimport.h"
#include "document/populatefields.h"
#include "document/subjectimportoptions.h"
#include "document/searchfolders.h"
#include "document/thedocument.h"
#include "model/graphicscache.h"
#include "document/imagebitmaps.h"
#include "exchange/detailsimport.h"
#include "faces/facesaccess.h"
#include "faces/objectwithfaces.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "platform/ui/messagebox.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"
#include "views/details/detailschangecasedlg.h"
#include "views/details/detailscommands.h"
#include "views/details/detailsdatacolumnsdlg.h"
#include "views/details/detailsdataitemspage.h"
#include "views/details/detailsdataview.h"
#include "views/details/detailsexportsetupdlg.h"
#include "views/details/detailspopulatedlg.h"
#include "views/files/fileexportopendlg.h"
#include "views/import/detailsfacesmatcher.h"
#include "views/import/detailsfromimagesmanager.h"
#include "views/import/detailsfromimagessettings.h"
#include "views/import/detailsfromimagessetupdlg.h"
#include "zorimage/engine.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <QImage>
#include <QTableWidget>
#include <QComboBox>
#include <QTest>
#include <QDialogButtonBox>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <memory>

namespace {

// Every bulk expectation is computed from this count. It also has to exceed the 900 values that
// three-digit numbers without a leading zero can give, because the exhausted populate step relies
// on running out of values.
constexpr int kBulkSubjects = 2000;

// Builds a field description but stores nothing. After handing the field to the document, the
// tests look its id up again by upper-case name, "Lastname" as "LASTNAME" for example, instead of
// reusing the id passed here.
CDetailsField BulkField(const char* id, const char* name, int type)
{
    CDetailsField field;
    field.id = CObjectID(id);
    field.name = QString::fromLatin1(name);
    field.type = type;
    field.scope = 2;
    return field;
}

// Wraps a position in a dialog's field list as the integer variant its chooser takes. The position
// depends on the dialog: Lastname is 1 in the change case dialog but 3 in the populate dialog,
// where two built-in entries stand before it.
Variant ChooserValue(int value)
{
    Variant v;
    v.vt = VT_INT;
    v.intVal = value;
    return v;
}

// Counts the subjects' batch events and whether the subjects page held its drawing at each change.
class BulkEventLog : public EventSink {
public:
    // The grid is borrowed, so the log must not outlive the page that owns it. The document is
    // told about the log separately, through Advise and Unadvise.
    explicit BulkEventLog(CGridCtrl* grid) : m_grid(grid) {}
    void OnEvent(EventSource*, Event* event) override
    {
        // Each event is counted under the first kind it matches, and other events pass uncounted.
        if (dynamic_cast<ItemMultipleBeginEvent*>(event)) {
            ++begins;
            // The callback runs while the begin event is still being delivered. A test can
            // therefore change the document after the batch has opened and before its writes,
            // which is how the failing write is set up.
            if (onBegin)
                onBegin();
        } else if (dynamic_cast<ItemMultipleEndEvent*>(event)) {
            ++ends;
        } else if (dynamic_cast<ChangeItemEvent*>(event)) {
            ++changes;
            // A change that arrives while the grid has redraw on would repaint the page once per
            // subject. The bulk test expects this count to stay 0 through both of its completed
            // batches.
            if (m_grid->GetRedraw())
                ++drawnChanges;
        }
    }
    // Clears the counters between steps but leaves onBegin in place, so a callback set for one
    // step would also run in the next.
    void Reset() { begins = ends = changes = drawnChanges = 0; }
    int begins = 0, ends = 0, changes = 0, drawnChanges = 0;
    std::function<void()> onBegin;

private:
    CGridCtrl* m_grid;
};

// Records each modal dialog and answers it as the test says; the export's file dialog opens its
// Setup first. The program's user interface is installed meanwhile.
class DialogWalker {
public:
    // Starts polling at once, so a walker has to exist before the command that opens a dialog. The
    // polling goes on while that dialog is modal, because the dialog's own event loop delivers the
    // timer's ticks. Without an answer function every dialog is rejected.
    explicit DialogWalker(std::function<void(QDialog*)> answer = {}) : m_installed(&m_ui), m_answer(std::move(answer))
    {
        m_timer.setInterval(5);
        // The connection has no context object of its own; it ends when m_timer, the sender, is
        // destroyed together with the walker.
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    // Class names in the order the dialogs came up. A dialog opened from another one follows it,
    // so an export command gives "CFileExportOpenDlg" and then "CDetailsExportSetupDlg".
    QStringList shown;

private:
    // Finds the modal dialog on top and schedules one answer for it. The ticks that follow while
    // the dialog is still open see the same pointer in m_answering and do nothing.
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog == m_answering)
            return;
        m_answering = dialog;
        QPointer<QDialog> target(dialog);
        // The answer runs from the event loop and not inside the timer's own tick. If it opens a
        // second modal dialog and blocks there, the timer can go on ticking and Poll can find that
        // one too. With the dialog as context, the call is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(0, dialog, [this, target] {
            if (!target)
                return;
            if (dynamic_cast<CFileExportOpenDlg*>(target.data())) {
                shown << QStringLiteral("CFileExportOpenDlg");
                // The click returns only after the Setup dialog has closed. Meanwhile Poll runs in
                // the Setup's event loop and records and answers it like any other dialog.
                static_cast<CFileExportOpenDlg*>(target.data())->SetupButton()->click();
                // The file dialog is closed in the same call that opened the Setup. By now
                // m_answering no longer names the file dialog, so a later tick that found it still
                // on top would take it for a new one and answer it again.
                if (target)
                    target->reject();
                return;
            }
            // Qt's meta object gives the name of the nearest class declared with Q_OBJECT, and the
            // expected lists in the tests have to spell that name.
            shown << QString::fromLatin1(target->metaObject()->className());
            if (m_answer)
                m_answer(target);
            else
                target->reject();
        });
    }

    // Declared before m_installed, which is built from its address. Members are destroyed in
    // reverse order, so the installation ends while the interface it points to still exists.
    ProgramUserInterface m_ui;
    ScopedUserInterface m_installed;
    std::function<void(QDialog*)> m_answer;
    QTimer m_timer;
    // A QPointer turns null when its dialog is destroyed. A later dialog that happens to get the
    // same address is therefore still seen as new.
    QPointer<QDialog> m_answering;
};

// Faces as the test decides them: groups of positions, an existing key per image file name, and
// the subjects' keys each image shows.
class ScriptedFacesMatcher : public DetailsFacesMatcher {
public:
    explicit ScriptedFacesMatcher(const DocumentPtr& document) : m_document(document) {}

    // Each inner list is one group, and its numbers are positions in the image list handed to
    // GroupBySameFaces, not picture numbers. A position that no group names gets no object.
    QList<QList<int>> groups;
    // Maps an image's file name to the key of the object it belongs to. A file that is missing
    // here yields an empty key, which stands for no match.
    QMap<QString, QString> existingByFile;
    QMap<QString, QStringList> subjectsByFile;
    // The two counters point at variables of the test, because the matcher itself is handed over
    // to the code that asked for it and the test keeps no pointer to it. Null means the count is
    // not wanted.
    int* subjectsAdded = nullptr;
    int* existingAdded = nullptr;

    // Reports success without looking at a face; what the test checks is how many subjects with
    // images were handed over.
    bool AddSubjectsFaces(const ObjectImagesMap& subjects, Progress*) override
    {
        if (subjectsAdded)
            *subjectsAdded = int(subjects.size());
        return true;
    }
    bool AddExistingFaces(const ObjectImagesMap& objects, Progress*) override
    {
        if (existingAdded)
            *existingAdded = int(objects.size());
        return true;
    }
    // Appends exactly one key per image in the order given, empty keys included, so the caller can
    // pair keys and images by position.
    bool MatchWithExisting(const ImagesWithFaces& images, QStringList* keys, Progress*) override
    {
        for (const ImageWithFacesPtr& image : images)
            *keys << existingByFile.value(FileOf(*image));
        return true;
    }
    // Ignores the images and returns the scripted groups, so the positions in them have to fit the
    // list that is left once the images matched with existing objects have been taken out.
    bool GroupBySameFaces(const ImagesWithFaces&, QList<QList<int>>* out, Progress*) override
    {
        *out = groups;
        return true;
    }
    // Joins the images' key lists in image order. An image without an entry adds nothing, and a
    // key named by two images would appear twice.
    QStringList SubjectsForImages(const ImagesWithFaces& images) override
    {
        QStringList keys;
        for (const ImageWithFacesPtr& image : images)
            keys << subjectsByFile.value(FileOf(*image));
        return keys;
    }

private:
    // Gets from a matcher's image back to the file name the test scripted, by way of the
    // document's path for it. Any other kind of image fails the test and gives an empty name,
    // which no scripted entry uses.
    QString FileOf(ImageWithFaces& image) const
    {
        const auto* job = dynamic_cast<JobImageWithFaces*>(&image);
        EXPECT_NE(job, nullptr) << "the manager hands over the job's images";
        return job ? QFileInfo(m_document->GetImagePath(job->Image(), 0, 1)).fileName() : QString();
    }

    DocumentPtr m_document;
};

// Makes a list of one face whose template is the text itself. The tests count on equal texts being
// one person, as with the two pictures given "ann", and set a score in LetterFaces where different
// texts should come close to each other.
ImageFaces BulkFaceOf(const char* text)
{
    return LetterFaceList({text});
}

// Sets up a job in a shown main window with the Details mode active, once per back end. NewJob and
// Reopen hide the base class's methods of the same names so that lastname is looked up again
// whenever the job's fields have been set or read anew.
class DetailsBulk : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        // A fatal assertion or a skip in the base SetUp only returns from that function, so it has
        // to be asked about here before anything uses the document.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The details tools' records of an earlier test go: each kind reads its defaults.
        LoadChangeCaseOptions();
        // These options are held for the whole process and not by the document, so a value set by
        // one test would otherwise reach the next one that runs in the same process.
        LoadPopulateFieldOptions();
        LoadDetailsFromImagesSettings();
        LoadDetailsExportOptions();
        // The line reader used by the later export tests decodes the system code page. The tests
        // that turn UTF-8 on do so for themselves.
        SetUtf8TextFiles(false);
        m_document = MakeDocument(GetParam());
        ASSERT_TRUE(m_document);
        frame = std::make_unique<CMainFrame_Item>(m_document);
        ASSERT_TRUE(frame->Create());
        frame->show();
        NewJob(QStringLiteral("Bulk"));
        frame->OnCommand(ID_MODE_DETAILS);
        auto* details = dynamic_cast<CDetailsFrame*>(frame->GetCurrentModeFrame());
        ASSERT_NE(details, nullptr);
        // The items page is found by its type, so the order of the view's pages does not matter.
        for (CDetailsDataView::CPage* page : details->DataView()->Pages())
            if (auto* items = dynamic_cast<CDetailsDataItemsPage*>(page))
                itemsPage = items;
        ASSERT_NE(itemsPage, nullptr);
    }
    void TearDown() override
    {
        // The factories installed by the tests capture local variables by reference. Left in place
        // they would point at variables that are gone when the next test asks for a matcher or a
        // face service.
        SetDetailsFacesMatcherFactory(nullptr);
        FacesAccess::SetFacesServiceCreator(nullptr);
        // The window goes before the base class takes down the document that the window was
        // created on.
        frame.reset();
        BothBackEndsTest::TearDown();
    }
    // Sets the whole list of subject fields: one text field and one integer field. The id kept in
    // lastname is the one the document reports after storing them.
    void NewJob(const QString& name)
    {
        BothBackEndsTest::NewJob(name, true);
        CDetailsFields fields;
        fields.Add(BulkField("LN", "Lastname", DFT_TEXT));
        fields.Add(BulkField("CT", "Count", DFT_INTEGER));
        m_document->SetItemDetailFields(fields);
        lastname = m_document->GetItemDetailFields().GetByName(QStringLiteral("LASTNAME")).id;
    }
    // Reads the job again from where it is stored. An expectation that follows a Reopen therefore
    // covers what was saved and not just what was held in memory.
    void Reopen()
    {
        BothBackEndsTest::Reopen();
        lastname = m_document->GetItemDetailFields().GetByName(QStringLiteral("LASTNAME")).id;
    }
    // Subject n gets the value "name n" and the key "Kn", counting from 0. The list returned holds
    // all the subjects of the job, so it matches the count only in a job that had none before.
    CObjectIDList MakeSubjects(int count)
    {
        for (int n = 0; n < count; ++n) {
            CDetailsValues values;
            values.SetValue(lastname, Variant(QStringLiteral("name %1").arg(n)));
            m_document->CreateSubject(CObjectID(), QString(), values, QStringLiteral("K%1").arg(n));
        }
        return m_document->GetSubjects();
    }
    // The only details field of families, or of folders.
    void SetFamilyField(const CDetailsField& field)
    {
        CDetailsFields fields;
        fields.Add(field);
        m_document->SetFamilyDetailFields(fields);
    }
    void SetFolderField(const CDetailsField& field)
    {
        CDetailsFields fields;
        fields.Add(field);
        m_document->SetFolderDetailFields(fields);
    }
    // Reads the value from the document, so it can be compared with the grid's text to tell what
    // is stored from what is shown.
    QString Last(const CObjectID& subject) { return VariantToText(m_document->GetSubjectDetail(subject, lastname)); }
    // Runs a command from the menu bar, as the user would; false when no enabled item has it.
    bool RunMenuCommand(UINT id)
    {
        for (QAction* popup : frame->menuBar()->actions()) {
            if (!popup->menu())
                continue;
            // Brings the popup's enabled and checked states up to date before they are read.
            // Without it the answer would rest on the states left from an earlier moment.
            frame->UpdateCommands(popup->menu());
            if (QAction* command = FindMenuCommand(popup->menu(), id)) {
                // The first popup that holds the command decides. If the command is disabled
                // there, the search stops with false, which fails the ASSERT_TRUE around the call.
                if (!command->isEnabled())
                    return false;
                // Runs the command within this call, including any modal dialog it opens, so a
                // walker's list is complete when RunMenuCommand returns.
                command->trigger();
                return true;
            }
        }
        return false;
    }
    // Width and hue both depend on n, so the pictures differ from each other: picture 3 is 43 by
    // 30 with hue 141. In a new job they are added in order, which lets the tests use n as the
    // picture's number, and the scripted matcher looks for the names "pic_n.jpg".
    CObjectID AddPicture(int n)
    {
        QImage image(40 + n, 30, QImage::Format_RGB32);
        image.fill(QColor::fromHsv((n * 47) % 360, 180, 120));
        const QString path = m_dir.filePath(QStringLiteral("pic_%1.jpg").arg(n));
        EXPECT_TRUE(image.save(path, "JPG", 90));
        return ImportImageFile(*m_document, path, true);
    }

    std::unique_ptr<CMainFrame_Item> frame;
    // Borrowed from the window and gone with it; SetUp fails if no such page is found.
    CDetailsDataItemsPage* itemsPage = nullptr;
    CObjectID lastname;
};

} // namespace

// GoogleTest's hook for printing a parameter, so a failing test names its back end and does not
// show the value as raw bytes.
void PrintTo(BackEndType type, std::ostream* out) { *out << (type == BackEndDatabase ? "Database" : "JobFile"); }

// Every dialog of the Details mode opens from the mode's menus; double entry is switched there.
TEST_P(DetailsBulk, TheDetailsMenusOpenEveryDialog)
{
    if (IsSkipped())
        return;
    m_document->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QString());
    MakeSubjects(2);
    // The dialogs are listed in the order they open. An export case names two, because the walker
    // presses the file dialog's Setup button before closing it.
    struct Case {
        const char* name;
        UINT command;
        QStringList dialogs;
    } cases[] = {
        {"subjects populate", ID_DETAILS_SUBJECTS_POPULATE, {"CDetailsPopulateDlg"}},
        {"families populate", ID_DETAILS_FAMILIES_POPULATE, {"CDetailsPopulateDlg"}},
        {"folders populate", ID_DETAILS_FOLDERS_POPULATE, {"CDetailsPopulateDlg"}},
        {"subjects change case", ID_DETAILS_SUBJECTS_CHANGE_CASE, {"CDetailsChangeCaseDlg"}},
        {"families change case", ID_DETAILS_FAMILIES_CHANGE_CASE, {"CDetailsChangeCaseDlg"}},
        {"folders change case", ID_DETAILS_FOLDERS_CHANGE_CASE, {"CDetailsChangeCaseDlg"}},
        {"subjects from images", ID_DETAILS_SUBJECTS_FOR_UNMATCHED, {"CDetailsFromImagesSetupDlg"}},
        {"families from images", ID_DETAILS_FAMILIES_FOR_UNMATCHED, {"CDetailsFromImagesSetupDlg"}},
        {"folders from images", ID_DETAILS_FOLDERS_FOR_UNMATCHED, {"CDetailsFromImagesSetupDlg"}},
        {"subjects export", ID_DETAILS_SUBJECTS_EXPORT, {"CFileExportOpenDlg", "CDetailsExportSetupDlg"}},
        {"families export", ID_DETAILS_FAMILIES_EXPORT, {"CFileExportOpenDlg", "CDetailsExportSetupDlg"}},
        {"folders export", ID_DETAILS_FOLDERS_EXPORT, {"CFileExportOpenDlg", "CDetailsExportSetupDlg"}},
        {"columns", ID_DETAILS_COLUMNS, {"DetailsDataColumnsDlg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new walker for each case keeps the lists apart. It has no answer function, so each
        // dialog is rejected and the commands have nothing to carry out.
        DialogWalker walker;
        ASSERT_TRUE(RunMenuCommand(c.command));
        EXPECT_EQ(walker.shown, c.dialogs);
    }
    ASSERT_FALSE(itemsPage->IsDoubleEntry());
    ASSERT_TRUE(RunMenuCommand(ID_DETAILS_DOUBLE_ENTRY));
    EXPECT_TRUE(itemsPage->IsDoubleEntry());
    QAction* doubleEntry = nullptr;
    for (QAction* popup : frame->menuBar()->actions())
        if (popup->menu() && (doubleEntry = FindMenuCommand(popup->menu(), ID_DETAILS_DOUBLE_ENTRY))) {
            // The check mark belongs to the menu item and is brought up to date from the page's
            // state here; the update done before the command ran still saw double entry off.
            frame->UpdateCommands(popup->menu());
            break;
        }
    ASSERT_NE(doubleEntry, nullptr);
    EXPECT_TRUE(doubleEntry->isChecked());
}

// Change case and populate over 2,000 subjects from the menus: one batch each, during which the
// subjects page holds its drawing; populated values are unique and of their alphabet; an exhausted
// alphabet ends with a message and writes nothing; a failing write still ends the batch.
TEST_P(DetailsBulk, BulkOperationsOverTwoThousandSubjects)
{
    if (IsSkipped())
        return;
    // Made before the log is advised, so that the creation of the subjects is not counted.
    const CObjectIDList subjects = MakeSubjects(kBulkSubjects);
    ASSERT_EQ(subjects.size(), kBulkSubjects);
    BulkEventLog log(itemsPage->Grid());
    m_document->Advise(&log);

    // Change case: upper case of every subject's last name.
    {
        DialogWalker walker([](QDialog* dialog) {
            auto* box = dynamic_cast<CDetailsChangeCaseDlg*>(dialog);
            ASSERT_NE(box, nullptr);
            // The value is set from code, so the signal that a user's choice would give is emitted
            // by hand afterwards. The dialog can then react to the chosen field before the other
            // controls are used.
            box->FieldChooser()->SetValue(ChooserValue(1));
            emit box->FieldChooser()->ItemChosen();
            // The button index is the case mode: 0 makes upper case, 1 lower case and 2 name case,
            // as the options in the later tests show.
            box->CaseButton(0)->click();
            ASSERT_TRUE(box->OkButton()->isEnabled());
            box->OkButton()->click();
        });
        ASSERT_TRUE(RunMenuCommand(ID_DETAILS_SUBJECTS_CHANGE_CASE));
        EXPECT_EQ(walker.shown, QStringList{"CDetailsChangeCaseDlg"});
    }
    EXPECT_EQ(log.begins, 1);
    EXPECT_EQ(log.ends, 1);
    // At least one change per subject is required and more are allowed; what has to be exact is
    // the single begin and the single end.
    EXPECT_GE(log.changes, kBulkSubjects);
    EXPECT_EQ(log.drawnChanges, 0) << "the page draws once, after the batch";
    EXPECT_TRUE(itemsPage->Grid()->GetRedraw());
    int upper = 0;
    // The prefix test is needed because an empty text or one of digits alone equals its own upper
    // case. Subject 7 counts with "NAME 7", while an emptied value would not.
    for (const CObjectID& s : subjects)
        upper += Last(s) == Last(s).toUpper() && Last(s).startsWith(QStringLiteral("NAME ")) ? 1 : 0;
    EXPECT_EQ(upper, kBulkSubjects);

    // Populate: random letters only, 5 characters (the least the dialog lets through for 2,000).
    log.Reset();
    {
        DialogWalker walker([](QDialog* dialog) {
            auto* box = dynamic_cast<CDetailsPopulateDlg*>(dialog);
            ASSERT_NE(box, nullptr);
            box->FieldChooser()->SetValue(ChooserValue(3)); // [label], [comment], then Lastname
            emit box->FieldChooser()->ItemChosen();
            box->TypeButton(1)->click();
            box->RandomButton(1)->click();
            box->LengthEdit()->setText(QStringLiteral("5"));
            // Every subject already holds a name, so the field must be open to overwriting for all
            // 2,000 to receive a new value.
            box->OverwriteBox()->setChecked(true);
            EXPECT_EQ(box->MinimumLength(), 5);
            box->OkButton()->click();
        });
        ASSERT_TRUE(RunMenuCommand(ID_DETAILS_SUBJECTS_POPULATE));
    }
    EXPECT_EQ(log.begins, 1);
    EXPECT_EQ(log.ends, 1);
    EXPECT_EQ(log.drawnChanges, 0);
    // The log stays advised over the reopening, and the steps below go on counting with it.
    Reopen();
    QSet<QString> values;
    // The 21 letters without A, E, I, O and U. Five of them give 21^5 = 4,084,101 combinations, so
    // 2,000 different values are easily found.
    const QRegularExpression consonants(QStringLiteral("^[B-DF-HJ-NP-TV-Z]{5}$"));
    for (const CObjectID& s : m_document->GetSubjects()) {
        const QString value = Last(s);
        EXPECT_TRUE(consonants.match(value).hasMatch()) << value.toStdString();
        values.insert(value);
    }
    // A set drops duplicates, so its size equals the number of subjects only if no value was given
    // twice.
    EXPECT_EQ(values.size(), kBulkSubjects) << "unique, and stored";

    // An alphabet that cannot give 2,000 values: numbers of three digits, not starting with "0".
    PopulateFieldOptions exhausted;
    exhausted.field = QStringLiteral("LASTNAME");
    exhausted.type = 1;
    exhausted.random = 2;
    // Three digits without a leading zero run from 100 to 999, which is 900 values for 2,000
    // subjects.
    exhausted.length = 3;
    exhausted.overwrite = true;
    log.Reset();
    {
        jobfiletest::MessageLog messages;
        DialogWalker walker([&exhausted](QDialog* dialog) {
            // The dialog refuses so short a length; the stored options stand in for a kind whose
            // held values leave too few.
            SetPopulateFieldOptions(OT_SUBJECT, exhausted);
            // Calling done() directly ends the dialog as accepted without going through its OK
            // button. The options stored just before are then the ones the command works with, and
            // no control of the dialog replaces them.
            dialog->done(QDialog::Accepted);
        });
        ASSERT_TRUE(RunMenuCommand(ID_DETAILS_SUBJECTS_POPULATE));
        ASSERT_EQ(messages.Texts().size(), 1);
        EXPECT_TRUE(messages.Texts().first().contains(QStringLiteral("No unused random value"))) << messages.Texts().first().toStdString();
    }
    EXPECT_EQ(log.begins, 0) << "nothing is written";
    QSet<QString> after;
    // Comparing the whole sets shows that no subject was touched, whereas a count would miss
    // values that had been replaced by others.
    for (const CObjectID& s : m_document->GetSubjects())
        after.insert(Last(s));
    EXPECT_EQ(after, values);

    // A write that fails in the middle: the subject it goes to is gone.
    ChangeCaseOptions lower;
    lower.field = QStringLiteral("LASTNAME");
    lower.caseMode = 1;
    // The list is read again after the reopening, and the index used next refers to this list.
    const CObjectIDList now = m_document->GetSubjects();
    log.Reset();
    // The subject at index 1000 is deleted once the batch has begun. The command still has its id
    // in hand, writes to the subjects before it and fails on reaching it.
    log.onBegin = [&] { m_document->DeleteSubject(now[kBulkSubjects / 2]); };
    {
        jobfiletest::MessageLog messages;
        DialogWalker walker([&lower](QDialog* dialog) {
            SetChangeCaseOptions(OT_SUBJECT, lower);
            dialog->done(QDialog::Accepted);
        });
        ASSERT_TRUE(RunMenuCommand(ID_DETAILS_SUBJECTS_CHANGE_CASE));
        EXPECT_EQ(messages.Texts().size(), 1) << "the failure is reported";
    }
    EXPECT_EQ(log.begins, 1);
    EXPECT_EQ(log.ends, 1) << "the batch ends also after the failure";
    EXPECT_TRUE(itemsPage->Grid()->GetRedraw());
    // The values before this step are five upper-case consonants, so one that equals its own lower
    // case must have been written by this command. One subject was deleted, which leaves 1,999;
    // the bounds ask for at least one written and at least one left alone.
    int lowered = 0;
    for (const CObjectID& s : m_document->GetSubjects())
        lowered += Last(s) == Last(s).toLower() ? 1 : 0;
    EXPECT_GT(lowered, 0) << "the writes before the failure stay";
    EXPECT_LT(lowered, kBulkSubjects - 1) << "none after it";
    // The log is a local variable, so the document has to let go of it before the test returns.
    m_document->Unadvise(&log);
}

// Double entry: a typed value that differs asks, with Yes, No and Cancel answered as the test says.
TEST_P(DetailsBulk, DoubleEntryAsksAboutEachDifference)
{
    if (IsSkipped())
        return;
    const CObjectIDList subjects = MakeSubjects(3);
    // The rows looked up with FindRow below have to be on the page.
    itemsPage->ShowAll();
    ASSERT_TRUE(RunMenuCommand(ID_DETAILS_DOUBLE_ENTRY));
    const int column = itemsPage->ColumnOf(lastname.Text());
    ASSERT_GE(column, 0);
    // Yes and No both settle a field, so it counts as entered again; Cancel leaves the question
    // open and the field is still to be entered.
    struct Case {
        const char* name;
        int answer;
        bool reentered;
    } cases[] = {
        {"yes", IDYES, true},
        {"no", IDNO, true},
        {"cancel", IDCANCEL, false},
    };
    for (int i = 0; i < 3; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        // Each answer gets a subject of its own, so the outcome of one cannot affect the next.
        const CObjectID subject = subjects[i];
        const QString before = Last(subject);
        QStringList asked;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT flags) {
            asked << text;
            // In the Windows message box flags the low four bits hold the set of buttons, while
            // the icon and the default button lie above them.
            EXPECT_EQ(flags & 0xF, UINT(MB_YESNOCANCEL));
            return c.answer;
        });
        // The row is looked up by subject each time, here and again after the edit, because a row
        // number is no lasting name for a subject.
        const int row = itemsPage->FindRow(subject);
        ASSERT_GE(row, 0);
        GridItem typed;
        typed.row = row;
        typed.col = column;
        typed.mask = GVIF_TEXT;
        typed.strText = QStringLiteral("typed");
        // Hands the grid a finished edit directly, as if the user had typed the text and left the
        // cell, without opening an editor.
        itemsPage->Grid()->OnEndInPlaceEdit(typed);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first(), QStringLiteral("Previous value was '%1'. Replace with 'typed'?").arg(before));
        EXPECT_EQ(Last(subject), c.answer == IDYES ? QStringLiteral("typed") : before);
        // The cell and the document can differ. After Cancel the third subject still has "name 2"
        // in the job while its cell is empty; after No the stored value is shown again.
        EXPECT_EQ(itemsPage->Grid()->GetItemText(itemsPage->FindRow(subject), column),
                  c.answer == IDYES ? QStringLiteral("typed") : c.answer == IDNO ? before : QString());
        EXPECT_EQ(itemsPage->IsReentered(subject, lastname), c.reentered);
    }
    Reopen();
    EXPECT_EQ(Last(m_document->FindSubjectByKey(QStringLiteral("K0"))), QStringLiteral("typed"));
    EXPECT_EQ(Last(m_document->FindSubjectByKey(QStringLiteral("K1"))), QStringLiteral("name 1"));
}

// Double entry's Yes records the field only once the value is stored: a write that fails (the
// subject went while the question was open) leaves the field not re-entered.
TEST_P(DetailsBulk, DoubleEntryRecordsAFieldOnlyAfterItsWrite)
{
    if (IsSkipped())
        return;
    const CObjectIDList subjects = MakeSubjects(2);
    itemsPage->ShowAll();
    ASSERT_TRUE(RunMenuCommand(ID_DETAILS_DOUBLE_ENTRY));
    const int column = itemsPage->ColumnOf(lastname.Text());
    ASSERT_GE(column, 0);
    const CObjectID gone = subjects[0];
    QStringList asked;
    // Every message box comes here, and the count tells them apart. The first is the question,
    // during which the subject is deleted before Yes is returned, so the write that follows has no
    // subject to go to. The second is the report of that failure.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        asked << text;
        if (asked.size() > 1)
            return IDOK;
        m_document->DeleteSubject(gone);
        return IDYES;
    });
    GridItem typed;
    typed.row = itemsPage->FindRow(gone);
    typed.col = column;
    typed.mask = GVIF_TEXT;
    typed.strText = QStringLiteral("typed");
    // Checked before the edit is sent, since the subject's row can no longer be looked up once the
    // answer has deleted the subject.
    ASSERT_GE(typed.row, 0);
    itemsPage->Grid()->OnEndInPlaceEdit(typed);
    ASSERT_EQ(asked.size(), 2) << "the question, then the failed write's report";
    EXPECT_TRUE(asked[0].startsWith(QStringLiteral("Previous value was"))) << asked[0].toStdString();
    EXPECT_FALSE(itemsPage->IsReentered(gone, lastname)) << "a failed write records nothing";
    EXPECT_TRUE(m_document->FindSubjectByKey(QStringLiteral("K0")).IsEmpty());
    EXPECT_EQ(Last(subjects[1]), QStringLiteral("name 1"));
}

// The details export read back by the subject import: on disk with its signature, CR LF line
// ends and fixed widths; a line feed inside a value stays in its record; crops, corrections and
// chroma keys come back equal.
TEST_P(DetailsBulk, TheExportIsReadBackByTheImport)
{
    if (IsSkipped())
        return;
    const CObjectIDList subjects = MakeSubjects(3);
    m_document->SetSubjectDetail(subjects[1], lastname, Variant(QStringLiteral("two\nlines")));
    // These arrays hold what the import must bring back. They are filled with the wanted settings
    // first and then replaced by what the document returns after storing them.
    CropScale crops[3];
    ColorCorrection corrections[3];
    CChromaKey keys[3];
    for (int n = 0; n < 3; ++n) {
        const CObjectID image = AddPicture(n + 1);
        ASSERT_FALSE(image.IsEmpty());
        // The image is named by its number, counted from 1, and the subject by its key. Picture 1
        // goes to K0, picture 2 to K1 and picture 3 to K2.
        m_document->MatchImageToSubject(n + 1, m_document->FindSubjectByKey(QStringLiteral("K%1").arg(n)));
        crops[n] = m_document->GetImageView(image, CObjectID());
        // The values differ from picture to picture, so a row applied to the wrong image is
        // noticed. For the second picture x is 0.2, y is -0.2 and the scale is 2.5.
        crops[n].x = 0.1 * (n + 1);
        crops[n].y = -0.2;
        crops[n].scale = 1.5 + n;
        m_document->SetImageView(image, CObjectID(), crops[n]);
        corrections[n].intensity = n + 1;
        corrections[n].contrast = -n;
        corrections[n].red = 3;
        corrections[n].saturation = -2;
        m_document->SetImageColorCorrection(image, corrections[n]);
        keys[n].on = 1;
        // The file carries the profile text and the points; the import keys by the profile.
        keys[n].mode = 1;
        keys[n].profile = QByteArray("PROFILE ") + QByteArray::number(n);
        ChromaKeySample sample;
        sample.values = {1, 2, 3, 4, n};
        keys[n].opaque << sample;
        // Only the third key has garbage points, so the test covers an empty list as well as a
        // filled one.
        if (n == 2)
            keys[n].garbage << sample;
        m_document->SetImageChromaKey(image, keys[n]);
        // Read back so that the comparison at the end is with the form the document keeps, even if
        // storing a setting adjusts it.
        crops[n] = m_document->GetImageView(image, CObjectID());
        corrections[n] = m_document->GetImageColorCorrection(image);
        keys[n] = m_document->GetImageChromaKey(image);
    }
    // Looking the subjects up by key fixes the order of the export, so that index n means the same
    // subject, picture and expected settings throughout.
    const CObjectIDList ordered = {m_document->FindSubjectByKey("K0"), m_document->FindSubjectByKey("K1"),
                                   m_document->FindSubjectByKey("K2")};
    SetUtf8TextFiles(true);
    DetailsExportOptions options;
    options.fileType = 1;
    // The import below names its columns by number, counted from 1 in this order: key 1, Lastname
    // 2, file name 3, cropping 4, corrections 5, chroma key 6 and chroma protection 7. A column
    // moved here has to be moved there too.
    options.columns = {{"{key}", "", 0},          {"", "Lastname", 0},          {"{image:filename}", "", 0},
                       {"{image:cropping}", "", 0}, {"{image:corrections}", "", 0}, {"{image:chromakey}", "", 0},
                       {"{image:chromaprotect}", "", 0}};
    SetDetailsExportOptions(OT_SUBJECT, options);
    const QString delimited = m_dir.filePath(QStringLiteral("subjects.txt"));
    ASSERT_TRUE(ExportItems(*m_document, delimited, ordered));

    // The fixed form: widths in characters, numbers right-aligned.
    DetailsExportOptions fixed;
    fixed.fileType = 0;
    fixed.columns = {{"{key}", "", 4}, {"", "Count", 5}, {"", "Lastname", 6}};
    SetDetailsExportOptions(OT_SUBJECT, fixed);
    m_document->SetSubjectDetail(ordered[0], m_document->GetItemDetailFields().GetByName("COUNT").id, Variant(LONG(42)));
    const QString widths = m_dir.filePath(QStringLiteral("fixed.txt"));
    ASSERT_TRUE(ExportItems(*m_document, widths, {ordered[0]}));
    QFile fixedFile(widths);
    ASSERT_TRUE(fixedFile.open(QIODevice::ReadOnly));
    // "K0" is filled to 4 characters and 42 is right-aligned in 5, which puts five spaces between
    // them, and "name 0" fills its 6 exactly. The signature counts towards no width. In the
    // literal the escape \xBF ends at the K because K is no hexadecimal digit; a key starting with
    // A to F would be read as part of it.
    EXPECT_EQ(fixedFile.readAll(), QByteArray("\xEF\xBB\xBFK0     42name 0\r\n"));

    QFile file(delimited);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << "UTF-8 with its signature";
    // Counting the pair and not the bare line feed matters here, because the second subject's
    // value adds a line feed of its own.
    EXPECT_EQ(bytes.count("\r\n"), 3) << "one CR LF line per subject";
    EXPECT_TRUE(bytes.contains(",two\nlines,")) << "the line feed written as it is";

    // The subjects and pictures without their details and settings take them back from the file.
    SetUtf8TextFiles(false);
    for (int n = 0; n < 3; ++n) {
        // Whatever the file should restore is removed first. Without this the comparisons at the
        // end would hold even if the import did nothing.
        const CObjectID image = m_document->GetImageAt(ImageTypeIndividual, n + 1);
        CropScale plain = crops[n];
        plain.x = plain.y = 0;
        plain.scale = 1;
        m_document->SetImageView(image, CObjectID(), plain);
        m_document->SetImageColorCorrection(image, ColorCorrection());
        m_document->SetImageChromaKey(image, CChromaKey());
        m_document->SetSubjectDetail(ordered[n], lastname, Variant());
        // A match is released by the image's match table key, not by its image id.
        m_document->UnmatchImage(m_document->GetMatchTableKey(image));
    }
    // File type 1 is the delimited form written above. Lines are tied to subjects by "{key}", so
    // the three subjects already in the job are updated, and the later count of 3 shows that none
    // was added.
    SubjectImportOptions import;
    import.FileType = 1;
    import.FieldKey.No = 1;
    import.FieldItem.No = 1;
    import.ItemUniqueField = QStringLiteral("{key}");
    import.FieldMapNames[QStringLiteral("LASTNAME")].No = 2;
    import.ItemMatchImage = true;
    import.MatchBy = 1;
    import.MatchImage = 3;
    import.FieldImage.No = 3;
    import.ImportCropping = true;
    import.FieldCropping.No = 4;
    import.ImportCorrections = true;
    import.FieldCorrections.No = 5;
    import.ImportChromakey = true;
    import.FieldChromakey.No = 6;
    import.ImportChromaProtect = true;
    import.FieldChromaProtect.No = 7;
    import.ImportOrder = 0;
    jobfiletest::MessageLog messages;
    // The field columns are read from the program's options.
    TheSubjectImportOptions() = import;
    const DetailsImport::RunResult run =
        DetailsImport::ImportDetailsTextFile(*m_document, TheSubjectImportOptions(), delimited, CObjectID());
    EXPECT_EQ(run.lines, 3) << "the line feed did not split the second record";
    EXPECT_EQ(m_document->GetSubjects().size(), 3);
    EXPECT_EQ(Last(m_document->FindSubjectByKey(QStringLiteral("K1"))), QStringLiteral("two\nlines"));
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const CObjectID image = m_document->GetImageAt(ImageTypeIndividual, n + 1);
        const CropScale crop = m_document->GetImageView(image, CObjectID());
        // The cropping travels as text in the file, so its numbers are compared within 0.005;
        // corrections and chroma keys must be exactly equal.
        EXPECT_NEAR(crop.x, crops[n].x, 0.005);
        EXPECT_NEAR(crop.y, crops[n].y, 0.005);
        EXPECT_NEAR(crop.scale, crops[n].scale, 0.005);
        EXPECT_EQ(m_document->GetImageColorCorrection(image), corrections[n]);
        EXPECT_EQ(m_document->GetImageChromaKey(image), keys[n]);
        EXPECT_TRUE(m_document->GetSubjectImages(m_document->FindSubjectByKey(QStringLiteral("K%1").arg(n))).contains(image));
    }
}

// Families for unmatched images by faces, through a matcher of the test's own: an image of an
// existing family goes to it, a group of two makes one family named by its subjects, a group of
// one its own family named by the picture's tag, and an image of no group gets none.
TEST_P(DetailsBulk, FamiliesFromImagesFollowTheFacesMatcher)
{
    if (IsSkipped())
        return;
    CDetailsValues ann, bob;
    ann.SetValue(lastname, Variant(QStringLiteral("Smith")));
    bob.SetValue(lastname, Variant(QStringLiteral("Jones")));
    const CObjectID annId = m_document->CreateSubject(CObjectID(), QString(), ann, QStringLiteral("S-ANN"));
    const CObjectID bobId = m_document->CreateSubject(CObjectID(), QString(), bob, QStringLiteral("S-BOB"));
    const CObjectID oldFamily = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Old"), CDetailsValues(), QStringLiteral("F-OLD"));
    std::vector<CObjectID> pictures;
    for (int n = 1; n <= 6; ++n)
        pictures.push_back(AddPicture(n));
    // Picture 1 is the subjects' own, picture 2 the old family's.
    m_document->MatchImageToSubject(1, annId);
    // Matching takes the picture's number, counted from 1. With pictures 1 and 2 taken, pictures 3
    // to 6 are the unmatched ones the command works on.
    m_document->MatchImageToFamily(2, oldFamily);
    // An engine that finds nothing: the test's matcher answers in its place.
    const FacesPtr engine(new LetterFaces);
    // The same engine is returned at each call, which lets the matcher factory check by pointer
    // that it was handed this service.
    FacesAccess::SetFacesServiceCreator([engine] { return engine; });
    // Starting at -1 keeps "the matcher was not asked" apart from "it was asked with nothing".
    int subjectsAdded = -1, existingAdded = -1;
    int services = 0;
    SetDetailsFacesMatcherFactory([&](const FacesPtr& service) -> std::unique_ptr<DetailsFacesMatcher> {
        services += service == engine ? 1 : 0;
        auto matcher = std::make_unique<ScriptedFacesMatcher>(m_document);
        matcher->existingByFile.insert(QStringLiteral("pic_3.jpg"), QStringLiteral("F-OLD"));
        // Candidates after the existing match: pictures 4, 5, 6 at positions 0, 1, 2.
        matcher->groups = {{0, 2}, {1}};
        // Picture 4 shows Smith and picture 6 Jones, and together they are the group {0, 2}. The
        // family is expected to be called "Jones, Smith", so its name does not follow the order of
        // the pictures.
        matcher->subjectsByFile.insert(QStringLiteral("pic_4.jpg"), {QStringLiteral("S-ANN")});
        matcher->subjectsByFile.insert(QStringLiteral("pic_6.jpg"), {QStringLiteral("S-BOB")});
        matcher->subjectsByFile.insert(QStringLiteral("pic_3.jpg"), {QStringLiteral("S-BOB")});
        matcher->subjectsAdded = &subjectsAdded;
        matcher->existingAdded = &existingAdded;
        return matcher;
    });
    {
        DialogWalker walker([](QDialog* dialog) {
            auto* setup = dynamic_cast<CDetailsFromImagesSetupDlg*>(dialog);
            ASSERT_NE(setup, nullptr);
            // The order of the clicks matters: matching with existing families is checked as
            // enabled only once matching by faces has been switched on.
            setup->FaceBox(CDetailsFromImagesSetupDlg::MatchFaces)->click();
            EXPECT_TRUE(setup->FaceBox(CDetailsFromImagesSetupDlg::MatchExisting)->isEnabled());
            setup->FaceBox(CDetailsFromImagesSetupDlg::MatchExisting)->click();
            EXPECT_TRUE(setup->FaceBox(CDetailsFromImagesSetupDlg::AssociateSubjects)->isChecked()) << "families' default";
            EXPECT_TRUE(setup->FaceBox(CDetailsFromImagesSetupDlg::NameFromSubjects)->isEnabled());
            setup->OkButton()->click();
        });
        ASSERT_TRUE(RunMenuCommand(ID_DETAILS_FAMILIES_FOR_UNMATCHED));
        EXPECT_EQ(walker.shown, QStringList{"CDetailsFromImagesSetupDlg"});
    }
    EXPECT_EQ(services, 1) << "the matcher works on the face service";
    EXPECT_EQ(subjectsAdded, 1) << "the one subject with an image";
    EXPECT_EQ(existingAdded, 1) << "the one family with an image";
    // Goes from picture to match table key to family. It takes the picture numbers used in the
    // comments, which count from 1, while the vector counts from 0.
    const auto familyOf = [&](int n) { return m_document->GetMatchFamily(m_document->GetMatchTableKey(pictures[size_t(n - 1)])); };
    EXPECT_EQ(familyOf(3), oldFamily) << "matched with the existing family";
    EXPECT_TRUE(m_document->GetSubjectFamilies(bobId).contains(oldFamily)) << "and associated with its subject";
    const CObjectID group = familyOf(4);
    ASSERT_FALSE(group.IsEmpty());
    EXPECT_EQ(familyOf(6), group) << "one family for the group of two";
    EXPECT_EQ(m_document->GetFamilyName(group), QStringLiteral("Jones, Smith")) << "named by its subjects";
    const CObjectID single = familyOf(5);
    ASSERT_FALSE(single.IsEmpty());
    EXPECT_NE(single, group);
    EXPECT_EQ(m_document->GetFamilyName(single), m_document->GetImagePath(pictures[4], 0, 0)) << "named by the tag";
    // The old family, the one of pictures 4 and 6, and the one of picture 5.
    EXPECT_EQ(m_document->GetFamilies().size(), 3);

    // With faces off every unmatched image gets its own subject, numbered among the pictures.
    const CObjectID seventh = AddPicture(7);
    DetailsFromImagesSettings settings;
    // A default settings object replaces what was stored for subjects, with just the picture
    // number switched on as the source of the last name.
    settings.useImageNo = true;
    settings.imageNoField = QStringLiteral("LASTNAME");
    SetDetailsFromImagesSettings(OT_SUBJECT, settings);
    DetailsFromImagesManager(m_document, itemsPage).CreateItemsFromImages(CObjectID(), {seventh});
    const CObjectID made = m_document->GetMatchSubject(m_document->GetMatchTableKey(seventh));
    ASSERT_FALSE(made.IsEmpty());
    // The number is padded to the width of the highest one: among seven pictures, number 7 stays
    // "7", while 7 out of 120 becomes "007".
    EXPECT_EQ(Last(made), QStringLiteral("7"));
    EXPECT_EQ(DetailsFromImagesManager::ImageNumberText(7, 120), QStringLiteral("007"));
}

// The default faces matcher on a face engine of the test's own: a picture of an existing family's
// face joins it, two pictures of one subject's face make one family named by that subject and
// holding it, a face seen once makes a family of its own (joined by a face at exactly the one-person
// score, not by one just below it), and a picture without faces gets none.
TEST_P(DetailsBulk, TheDefaultFacesMatcherWorksThroughTheFaceService)
{
    if (IsSkipped())
        return;
    CDetailsValues smith;
    smith.SetValue(lastname, Variant(QStringLiteral("Smith")));
    const CObjectID ann = m_document->CreateSubject(CObjectID(), QString(), smith, QStringLiteral("S-ANN"));
    const CObjectID old = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Old"), CDetailsValues(), QStringLiteral("F-OLD"));
    std::vector<CObjectID> pictures;
    for (int n = 1; n <= 9; ++n)
        pictures.push_back(AddPicture(n));
    // Picture 7 has no faces; 8 is zed's at exactly the one-person score, 9 just below it.
    const char* faces[] = {"ann", "old", "old", "ann", "ann", "zed", nullptr, "zoe", "zip"};
    // faces[n] belongs to picture n + 1. The null entry is skipped, so picture 7 is left with no
    // faces.
    for (int n = 0; n < 9; ++n)
        if (faces[n])
            m_document->SetImageFaces(pictures[size_t(n)], BulkFaceOf(faces[n]));
    m_document->MatchImageToSubject(1, ann);
    m_document->MatchImageToFamily(2, old);
    // Null selects the program's own matcher, which is the one under test here.
    SetDetailsFacesMatcherFactory(nullptr);
    // The plain pointer is kept to set scores and to read the count of comparisons later. The
    // shared pointer made from it below owns the engine, so this one must not be deleted.
    auto* letters = new LetterFaces;
    const double same = GetFaceCheckOptions().FaceTemplateSame;
    letters->scores.insert(qMakePair(QByteArray("zed"), QByteArray("zoe")), same);
    // nextafter gives the largest double below the limit, so the two scores differ by the least
    // possible step. A comparison that left out the limit itself would lose picture 8, and a
    // rounded one would take in picture 9.
    letters->scores.insert(qMakePair(QByteArray("zed"), QByteArray("zip")), std::nextafter(same, 0.0));
    // Picture 9 must also miss the limit against zoe. Otherwise it could come into zed's group
    // through picture 8, although its score with zed is too low.
    letters->scores.insert(qMakePair(QByteArray("zip"), QByteArray("zoe")), std::nextafter(same, 0.0));
    const FacesPtr engine(letters);
    FacesAccess::SetFacesServiceCreator([engine] { return engine; });
    DetailsFromImagesSettings settings = GetDetailsFromImagesSettings(OT_FAMILY);
    settings.matchFaces = true;
    settings.matchFacesExisting = true;
    settings.associateItems = true;
    settings.nameFromAssociated = true;
    SetDetailsFromImagesSettings(OT_FAMILY, settings);
    // All nine pictures are passed, the two matched ones included; the new families are expected
    // from the others.
    DetailsFromImagesManager(m_document, itemsPage).CreateFamiliesFromImages(CObjectID(), m_document->GetAllImages());

    const auto familyOf = [&](int n) { return m_document->GetMatchFamily(m_document->GetMatchTableKey(pictures[size_t(n - 1)])); };
    EXPECT_EQ(familyOf(3), old) << "the existing family's face";
    const CObjectID pair = familyOf(4);
    ASSERT_FALSE(pair.IsEmpty());
    EXPECT_NE(pair, old);
    EXPECT_EQ(familyOf(5), pair) << "one family for the two pictures of one face";
    EXPECT_EQ(m_document->GetFamilyName(pair), QStringLiteral("Smith")) << "named by the subject it shows";
    EXPECT_TRUE(m_document->GetSubjectFamilies(ann).contains(pair)) << "and holding it";
    const CObjectID zed = familyOf(6);
    ASSERT_FALSE(zed.IsEmpty());
    EXPECT_NE(zed, pair);
    EXPECT_FALSE(m_document->IsMatched(m_document->GetMatchTableKey(pictures[6]))) << "a picture without faces is in no group";
    EXPECT_EQ(familyOf(8), zed) << "the one-person score itself is one person";
    const CObjectID zip = familyOf(9);
    ASSERT_FALSE(zip.IsEmpty());
    EXPECT_NE(zip, zed) << "just below it is another";
    // Old, the pair named Smith, the one of zed and zoe, and the one of zip.
    EXPECT_EQ(m_document->GetFamilies().size(), 4);
    EXPECT_GT(letters->verifications, 0) << "the engine compared the faces";
}

// Without a face service a command that matches faces ends before it changes anything.
TEST_P(DetailsBulk, WithoutAFaceServiceTheFacesCommandEnds)
{
    if (IsSkipped())
        return;
    const CObjectID picture = AddPicture(1);
    m_document->SetImageFaces(picture, BulkFaceOf("ann"));
    // Counts the matchers asked for. With no service the command has to end before it makes one,
    // so the count must stay 0.
    int matchers = 0;
    SetDetailsFacesMatcherFactory([&](const FacesPtr&) -> std::unique_ptr<DetailsFacesMatcher> {
        ++matchers;
        return std::make_unique<ScriptedFacesMatcher>(m_document);
    });
    // The creator is there but returns a null pointer, which is how a missing service looks to the
    // command.
    FacesAccess::SetFacesServiceCreator([] { return FacesPtr(); });
    DetailsFromImagesSettings settings = GetDetailsFromImagesSettings(OT_FOLDER);
    settings.matchFaces = true;
    SetDetailsFromImagesSettings(OT_FOLDER, settings);
    DetailsFromImagesManager(m_document, itemsPage).CreateFoldersFromImages(CObjectID(), {picture});
    EXPECT_EQ(matchers, 0);
    EXPECT_FALSE(m_document->IsMatched(m_document->GetMatchTableKey(picture)));
    EXPECT_TRUE(m_document->GetFolders().isEmpty());

    // The same command without faces makes the folder.
    settings.matchFaces = false;
    // Nothing but the faces setting changes between the two runs, so the folder made now shows
    // that the missing service was what ended the first one.
    SetDetailsFromImagesSettings(OT_FOLDER, settings);
    DetailsFromImagesManager(m_document, itemsPage).CreateFoldersFromImages(CObjectID(), {picture});
    EXPECT_TRUE(m_document->IsMatched(m_document->GetMatchTableKey(picture)));
    EXPECT_EQ(m_document->GetFolders().size(), 1);
}

namespace {

// Reads an export written in the system code page: its lines without their CR LF ends.
QStringList BulkExportLines(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    // Splits at CR LF only, so a bare line feed inside a value would stay within its line.
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split(QStringLiteral("\r\n"));
    // The end of the last record leaves one empty piece behind: "a\r\nb\r\n" splits into "a", "b"
    // and "". Dropping it makes the size of the list the number of records, and an empty file
    // gives an empty list.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

// A linked picture's file name column is its default path's file name with extension and its tag
// column its title.
TEST_P(DetailsBulk, TheImageColumnsUseTheDefaultPathsForms)
{
    if (IsSkipped())
        return;
    const CObjectIDList subjects = MakeSubjects(1);
    const CObjectID image = AddPicture(1);
    ASSERT_FALSE(image.IsEmpty());
    m_document->MatchImageToSubject(1, subjects[0]);
    DetailsExportOptions options;
    // The cells are split at this character below, so the count of three holds as long as no path
    // contains a semicolon.
    options.delimiter = ';';
    options.columns = {{"{image:filename}", "", 0}, {"{image:tag}", "", 0}, {"{image:pathfilename}", "", 0}};
    SetDetailsExportOptions(OT_SUBJECT, options);
    const QString path = m_dir.filePath(QStringLiteral("images.txt"));
    ASSERT_TRUE(ExportItems(*m_document, path, subjects));
    const QStringList lines = BulkExportLines(path);
    ASSERT_EQ(lines.size(), 1);
    const QStringList cells = lines[0].split(QLatin1Char(';'));
    ASSERT_EQ(cells.size(), 3);
    // QFileInfo takes the last part of the cell, whether or not folders stand before it; the
    // comparison that follows covers the whole text.
    EXPECT_EQ(QFileInfo(cells[0]).fileName(), QStringLiteral("pic_1.jpg")) << cells[0].toStdString();
    EXPECT_EQ(cells[0], m_document->GetImagePath(image, 0, 1));
    EXPECT_EQ(QFileInfo(cells[1]).fileName(), QStringLiteral("pic_1")) << cells[1].toStdString();
    EXPECT_EQ(cells[1], m_document->GetImagePath(image, 0));
}

// Families and folders export their own stamps (none for a record made before stamps were kept),
// one order entry per pre-order set, and empty "{height}" and "{family}"; folders an empty "{label}".
TEST_P(DetailsBulk, FamiliesAndFoldersExportTheirStampsAndOrders)
{
    if (IsSkipped())
        return;
    // A second set beside the default one, so that the order columns have two entries to join.
    const CObjectID autumn = m_document->AddPreOrderSet(QStringLiteral("Autumn"));
    // A job file's records are keyed by their ids, which are their keys there.
    const auto idFor = [this](const char* key) { return Database() ? QString() : QString::fromLatin1(key); };
    CFolderRecord stampedFolder;
    // With a job file the id is the key, "FK-1". With a database it is left empty here, and the
    // record gets an id different from its key.
    stampedFolder.id = idFor("FK-1");
    stampedFolder.Name = QStringLiteral("Stamped");
    stampedFolder.FolderKey = QStringLiteral("FK-1");
    stampedFolder.creation = CreationInfo(QDateTime(QDate(2025, 9, 1), QTime(8, 15), Qt::UTC), QStringLiteral("ann@desk"));
    const CObjectID stamped = m_document->AddFolder(stampedFolder, CObjectID());
    CFolderRecord oldFolder;
    oldFolder.id = idFor("FK-2");
    oldFolder.Name = QStringLiteral("Old");
    oldFolder.FolderKey = QStringLiteral("FK-2");
    // Not const, because a database job is reopened below and the folder is then looked up again
    // by its key.
    CObjectID old = m_document->AddFolder(oldFolder, CObjectID());
    CFamilyRecord familyRecord;
    familyRecord.id = idFor("FAM-1");
    familyRecord.Name = QStringLiteral("Smiths");
    familyRecord.FamilyKey = QStringLiteral("FAM-1");
    familyRecord.creation = CreationInfo(QDateTime(QDate(2024, 1, 2), QTime(10, 0), Qt::UTC), QStringLiteral("bob@lab"));
    const CObjectID family = m_document->AddFamily(familyRecord, CObjectID(), CObjectID());
    m_document->SetFamilyLabels(family, QStringLiteral("Lbl"));
    ASSERT_FALSE(stamped.IsEmpty() || old.IsEmpty() || family.IsEmpty());
    // Both back ends stamp what is added now; a database row from before stamps has none.
    if (Database()) {
        m_db->Query("UPDATE Folders SET CreatedAt=NULL, CreatedBy=NULL WHERE FolderKey='FK-2'");
        // Makes sure the update reached exactly one row. If it had missed, the folder would still
        // carry a stamp and the comparison below would fail for a less obvious reason.
        ASSERT_EQ(m_db->Query("SELECT COUNT(*) FROM Folders WHERE FolderKey='FK-2' AND CreatedAt IS NULL")
                      ->GetSingleValue()
                      .ToInt64(),
                  1);
        // The row was changed behind the document's back, so the job has to be read again for the
        // document to show it.
        Reopen();
        old = m_document->FindFolderByKey(QStringLiteral("FK-2"));
    }
    DetailsExportOptions options;
    options.delimiter = ';';
    // Nine columns give nine cells. For the first folder they are "Stamped", "FK-1", three empty
    // ones for label, height and family, the date, "ann@desk", the two set names joined by "|",
    // and a lone "|" between two empty codes.
    options.columns = {{"{name}", "", 0},   {"{key}", "", 0},        {"{label}", "", 0},
                       {"{height}", "", 0}, {"{family}", "", 0},     {"{created-at}", "", 0},
                       {"{created-by}", "", 0}, {"{order:set}", "", 0}, {"{order:code}", "", 0}};
    SetDetailsExportOptions(OT_FOLDER, options);
    SetDetailsExportOptions(OT_FAMILY, options);
    const QString sets = m_document->GetPreOrderSetName(CObjectID()) + QStringLiteral("|") + m_document->GetPreOrderSetName(autumn);
    // The stamp is kept in UTC and exported as a local date. The expected text takes the same way,
    // so the test holds in any time zone and with any date format.
    const auto day = [](const CreationInfo& stamp) { return FormatUserShortDate(stamp.created.toLocalTime().date()); };
    const QString folders = m_dir.filePath(QStringLiteral("folders.txt"));
    ASSERT_TRUE(ExportFolders(*m_document, folders, {stamped, old}));
    const QStringList folderLines = BulkExportLines(folders);
    const CreationInfo folderStamp = m_document->GetFolder(stamped).creation;
    ASSERT_FALSE(folderStamp.IsNull());
    EXPECT_EQ(folderStamp.creator, QStringLiteral("ann@desk"));
    const CreationInfo oldStamp = m_document->GetFolder(old).creation;
    // The folder has no stamp exactly when the job is a database, where it was cleared above. In a
    // job file it was stamped on being added, so the expected line takes its date and creator from
    // the record.
    EXPECT_EQ(oldStamp.IsNull(), Database());
    EXPECT_EQ(folderLines, (QStringList{
                               QStringLiteral("Stamped;FK-1;;;;%1;ann@desk;%2;|").arg(day(folderStamp), sets),
                               QStringLiteral("Old;FK-2;;;;%1;%2;%3;|")
                                   .arg(oldStamp.IsNull() ? QString() : day(oldStamp), oldStamp.creator, sets),
                           }));
    const QString families = m_dir.filePath(QStringLiteral("families.txt"));
    ASSERT_TRUE(ExportFamilies(*m_document, families, {family}));
    const CreationInfo familyStamp = m_document->GetFamily(family).creation;
    EXPECT_EQ(BulkExportLines(families),
              QStringList{QStringLiteral("Smiths;FAM-1;Lbl;;;%1;bob@lab;%2;|").arg(day(familyStamp), sets)})
        << "the family's own stamp, never the folder's";
    if (Database()) {
        EXPECT_NE(stamped.Text(), QStringLiteral("FK-1")) << "ids and keys differ in a database";
    }
}

// Change case of families and folders: "{name}" rewrites the object's name and its display name,
// a text field its value; a subject's "{name}" is no field of its own and changes nothing.
TEST_P(DetailsBulk, ChangeCaseOfFamiliesAndFoldersTakesTheirNames)
{
    if (IsSkipped())
        return;
    SetFamilyField(BulkField("CY", "City", DFT_TEXT));
    SetFolderField(BulkField("RM", "Room", DFT_TEXT));
    const CObjectID city = m_document->GetFamilyDetailFields().GetByName(QStringLiteral("CITY")).id;
    const CObjectID room = m_document->GetFolderDetailFields().GetByName(QStringLiteral("ROOM")).id;
    // City and room are written in a case that the change has to alter: "new york" becomes "NEW
    // YORK" and "A-12" becomes "a-12", where the digits and the dash stay as they are.
    CDetailsValues cityValues;
    cityValues.SetValue(city, Variant(QStringLiteral("new york")));
    const CObjectID family = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("smith family"), cityValues, QStringLiteral("F1"));
    CDetailsValues roomValues;
    roomValues.SetValue(room, Variant(QStringLiteral("A-12")));
    const CObjectID folder = m_document->CreateFolder(CObjectID(), QStringLiteral("room one"), roomValues, QStringLiteral("R1"));
    const QString shownBefore = m_document->GetFamilyDisplayName(family);
    // The steps run one after another on the same family and folder. Each pair changes first the
    // name and then a field, so either change would show if it disturbed the other.
    struct Case {
        const char* name;
        int kind;
        const char* field;
        int mode;
    } cases[] = {
        {"family name, name case", OT_FAMILY, "{name}", 2},
        {"family field, upper case", OT_FAMILY, "CITY", 0},
        {"folder name, upper case", OT_FOLDER, "{name}", 0},
        {"folder field, lower case", OT_FOLDER, "ROOM", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChangeCaseOptions options;
        options.field = QString::fromLatin1(c.field);
        options.caseMode = c.mode;
        // The options are stored per kind of object and the functions below take no options of
        // their own, so storing them has to come before the call.
        SetChangeCaseOptions(c.kind, options);
        if (c.kind == OT_FAMILY)
            ChangeFamilyFieldsCase(*m_document, {family});
        else
            ChangeFolderFieldsCase(*m_document, {folder});
    }
    // The subject is made after the four cases, so it takes part only in the step that must change
    // nothing.
    const CObjectIDList subjects = MakeSubjects(1);
    ChangeCaseOptions subjectName;
    subjectName.field = QStringLiteral("{name}");
    SetChangeCaseOptions(OT_SUBJECT, subjectName);
    ChangeItemFieldsCase(*m_document, subjects);
    Reopen();
    const CObjectID f = m_document->FindFamilyByKey(QStringLiteral("F1"));
    const CObjectID r = m_document->FindFolderByKey(QStringLiteral("R1"));
    EXPECT_EQ(m_document->GetFamilyName(f), QStringLiteral("Smith Family"));
    EXPECT_NE(m_document->GetFamilyDisplayName(f), shownBefore) << "the display name is formed anew";
    EXPECT_EQ(VariantToText(m_document->GetFamilyDetail(f, city)), QStringLiteral("NEW YORK"));
    EXPECT_EQ(m_document->GetFolderName(r), QStringLiteral("ROOM ONE"));
    EXPECT_EQ(VariantToText(m_document->GetFolderDetail(r, room)), QStringLiteral("a-12"));
    EXPECT_EQ(Last(m_document->FindSubjectByKey(QStringLiteral("K0"))), QStringLiteral("name 0"));
}

// Populate's own keys: a subject's and a family's "{label}" and "{Comment}" (the default set's
// comment), a folder's "{tag}" (all its tags become the one value), and the families' and
// folders' detail fields; stored and read back after reopening.
TEST_P(DetailsBulk, PopulateFillsLabelsCommentsTagsAndFields)
{
    if (IsSkipped())
        return;
    SetFamilyField(BulkField("CY", "City", DFT_TEXT));
    SetFolderField(BulkField("NO", "Number", DFT_INTEGER));
    const CObjectIDList subjects = MakeSubjects(2);
    const CObjectID f1 = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("A"), CDetailsValues(), QStringLiteral("F1"));
    const CObjectID f2 = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("B"), CDetailsValues(), QStringLiteral("F2"));
    const CObjectID r1 = m_document->CreateFolder(CObjectID(), QStringLiteral("R"), CDetailsValues(), QStringLiteral("R1"));
    const CObjectID r2 = m_document->CreateFolder(CObjectID(), QStringLiteral("S"), CDetailsValues(), QStringLiteral("R2"));
    // The first folder starts with two tags, which shows that populating replaces the whole set
    // and does not add to it.
    m_document->SetFolderTags(r1, TextSet{QStringLiteral("old"), QStringLiteral("older")});
    // Builds counting options; the type stays at its default. The number is filled with zeros to
    // the length and follows the prefix, so start 1, length 3 and prefix "L" give "L001" and
    // "L002". A length of 0 leaves the number unfilled: 40, then 41.
    const auto sequential = [](const char* field, int start, int length, const char* prefix) {
        PopulateFieldOptions o;
        o.field = QString::fromLatin1(field);
        o.startNumber = start;
        o.length = length;
        o.prefix = QString::fromLatin1(prefix);
        o.overwrite = true;
        return o;
    };
    // Type 2 gives every object the same text. Overwriting is on in both helpers, so a value
    // already there does not stop the new one.
    const auto fixed = [](const char* field, const char* text) {
        PopulateFieldOptions o;
        o.field = QString::fromLatin1(field);
        o.type = 2;
        o.fixed = QString::fromLatin1(text);
        o.overwrite = true;
        return o;
    };
    // Each kind has one stored record that the next call for the same kind replaces, so every
    // setting has to be followed by its populate call before another is made.
    SetPopulateFieldOptions(OT_SUBJECT, sequential("{label}", 1, 3, "L"));
    PopulateItemFields(*m_document, subjects);
    SetPopulateFieldOptions(OT_SUBJECT, fixed("{Comment}", "Note"));
    PopulateItemFields(*m_document, subjects);
    SetPopulateFieldOptions(OT_FAMILY, sequential("{label}", 5, 2, ""));
    PopulateFamilyFields(*m_document, {f1, f2});
    SetPopulateFieldOptions(OT_FAMILY, fixed("{Comment}", "Family note"));
    PopulateFamilyFields(*m_document, {f1, f2});
    SetPopulateFieldOptions(OT_FAMILY, fixed("CITY", "Oslo"));
    PopulateFamilyFields(*m_document, {f1, f2});
    SetPopulateFieldOptions(OT_FOLDER, sequential("{tag}", 1, 2, "T"));
    PopulateFolderFields(*m_document, {r1, r2});
    SetPopulateFieldOptions(OT_FOLDER, sequential("NUMBER", 40, 0, ""));
    PopulateFolderFields(*m_document, {r1, r2});
    Reopen();
    const CObjectID s0 = m_document->FindSubjectByKey(QStringLiteral("K0"));
    const CObjectID s1 = m_document->FindSubjectByKey(QStringLiteral("K1"));
    // The subject's "{label}" is what the document returns as the subject's name. The last name
    // field is a different value and is not touched.
    EXPECT_EQ(m_document->GetSubjectName(s0), QStringLiteral("L001"));
    EXPECT_EQ(m_document->GetSubjectName(s1), QStringLiteral("L002"));
    // The empty id stands for the default pre-order set.
    EXPECT_EQ(m_document->GetPreOrderComment(CTypedObjectID(OT_SUBJECT, s1), CObjectID()), QStringLiteral("Note"));
    const CObjectID a = m_document->FindFamilyByKey(QStringLiteral("F1"));
    const CObjectID b = m_document->FindFamilyByKey(QStringLiteral("F2"));
    EXPECT_EQ(m_document->GetFamilyLabels(a), QStringLiteral("05"));
    EXPECT_EQ(m_document->GetFamilyLabels(b), QStringLiteral("06"));
    EXPECT_EQ(m_document->GetPreOrderComment(CTypedObjectID(OT_FAMILY, b), CObjectID()), QStringLiteral("Family note"));
    const CObjectID city = m_document->GetFamilyDetailFields().GetByName(QStringLiteral("CITY")).id;
    EXPECT_EQ(VariantToText(m_document->GetFamilyDetail(a, city)), QStringLiteral("Oslo"));
    const CObjectID r = m_document->FindFolderByKey(QStringLiteral("R1"));
    const CObjectID t = m_document->FindFolderByKey(QStringLiteral("R2"));
    EXPECT_EQ(m_document->GetFolderTags(r), TextSet{QStringLiteral("T01")}) << "the old tags go";
    EXPECT_EQ(m_document->GetFolderTags(t), TextSet{QStringLiteral("T02")});
    const CObjectID number = m_document->GetFolderDetailFields().GetByName(QStringLiteral("NUMBER")).id;
    EXPECT_EQ(VariantToText(m_document->GetFolderDetail(r, number)), QStringLiteral("40"));
    EXPECT_EQ(VariantToText(m_document->GetFolderDetail(t, number)), QStringLiteral("41"));
}

// The export setup of the job's fields: a column whose field is gone comes back as "[nothing]" and
// is stored as a filler of its length; a delimited file keeps the stored lengths; an empty
// delimiter is character 0.
TEST_P(DetailsBulk, TheExportSetupKeepsLengthsAndFillsForGoneFields)
{
    if (IsSkipped())
        return;
    DetailsExportOptions stored;
    stored.fileType = 1;
    // "lastname" differs from the job's field in case alone and is still found, coming back as
    // "Lastname". No field is called "Gone". The three lengths differ, so a length moved to
    // another column would be noticed.
    stored.columns = {{"", "lastname", 5}, {"", "Gone", 7}, {"{key}", "", 3}};
    SetDetailsExportOptions(OT_SUBJECT, stored);
    // The dialog is not run modally. Its constructor loads the stored options and accept() stores
    // them again, which is all the test needs.
    CDetailsExportSetupDlg dlg(m_document, OT_SUBJECT, nullptr);
    ASSERT_EQ(dlg.Grid()->rowCount(), 3);
    EXPECT_EQ(dlg.FieldChoice(0)->currentText(), QStringLiteral("Lastname"));
    EXPECT_EQ(dlg.FieldChoice(1)->currentText(), QStringLiteral("[nothing]"));
    // Column 1 is hidden for a delimited file, yet the lengths 5, 7 and 3 have to come back from
    // it unchanged.
    EXPECT_TRUE(dlg.Grid()->isColumnHidden(1));
    dlg.DelimiterButton()->setChecked(true);
    dlg.DelimiterEdit()->clear();
    dlg.accept();
    const DetailsExportOptions back = GetDetailsExportOptions(OT_SUBJECT);
    ASSERT_EQ(back.columns.size(), 3);
    EXPECT_EQ(back.columns[0].name, QStringLiteral("Lastname"));
    EXPECT_EQ(back.columns[0].length, 5);
    EXPECT_TRUE(back.columns[1].id.isEmpty() && back.columns[1].name.isEmpty()) << "a filler column";
    EXPECT_EQ(back.columns[1].length, 7);
    EXPECT_EQ(back.columns[2].id, QStringLiteral("{key}"));
    EXPECT_EQ(back.columns[2].length, 3);
    EXPECT_EQ(back.delimiter, QChar(0));
}

// The other details view on the job, a folder and a family: keys, tags and values typed reach the
// job; the online button stores the folder's flags; a graphic chosen is stored and, cleared, the
// row no longer names it and a job file lets the picture go (a database keeps its graphics).
TEST_P(DetailsBulk, TheOtherDetailsViewEditsTheJobFoldersAndFamilies)
{
    if (IsSkipped())
        return;
    if (Database()) {
        // A database job takes graphics only from its graphic folders, read when it opens.
        m_db->Query("INSERT INTO Paths (Type,Path) VALUES (2,'" + m_dir.path().toUtf8() + "')");
        // The folder was entered directly in the table, and the job reads its graphic folders when
        // it opens; without this the picture chosen below would not come from a known folder.
        Reopen();
        ASSERT_TRUE(SearchFolders(SearchFolderKind::Graphics, 1).contains(m_dir.path()));
    }
    CDetailsFields jobFields;
    jobFields.Add(BulkField("PH", "Photographer", DFT_TEXT));
    m_document->SetFileDetailFields(jobFields);
    SetFolderField(BulkField("CR", "Crest", DFT_GRAPHIC));
    SetFamilyField(BulkField("CY", "City", DFT_TEXT));
    const CObjectID folder = m_document->CreateFolder(CObjectID(), QStringLiteral("Room"), CDetailsValues(), QStringLiteral("R1"));
    const CObjectID family = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("Smiths"), CDetailsValues(), QStringLiteral("F1"));
    auto* details = dynamic_cast<CDetailsFrame*>(frame->GetCurrentModeFrame());
    ASSERT_NE(details, nullptr);
    COtherDetailsView* view = details->OtherDetailsView();
    ASSERT_NE(view, nullptr);
    CGridCtrl* grid = view->Grid();
    // Finds a row by its label in column 1, skipping the heading in row 0. A label that is not
    // shown gives -1.
    const auto rowOf = [grid](const QString& label) {
        for (int row = 1; row < grid->GetRowCount(); ++row)
            if (grid->GetItemText(row, 1) == label)
                return row;
        return -1;
    };
    // Hands the grid a finished edit of the value column, so the view stores the text as it would
    // after typing.
    const auto type = [grid](int row, const QString& text) {
        GridItem typed;
        typed.row = row;
        typed.col = 2;
        typed.mask = GVIF_TEXT;
        typed.strText = text;
        grid->OnEndInPlaceEdit(typed);
    };
    // The key shown is the object's key, not its id.
    view->ShowJobDetails();
    EXPECT_EQ(grid->GetItemText(1, 2), m_document->GetJobKey());
    // Row 2 holds the tags, separated by semicolons. The repeated "b" should disappear: the set
    // read back at the end is a and b.
    type(2, QStringLiteral("b;a;b"));
    type(rowOf(QStringLiteral("Photographer")), QStringLiteral("Vera"));
    view->ShowFamilyDetails(family);
    EXPECT_EQ(grid->GetItemText(1, 2), QStringLiteral("F1"));
    // -1 means the view has no online row: a folder can be kept offline, a family cannot.
    EXPECT_EQ(view->OnlineRow(), -1);
    type(rowOf(QStringLiteral("City")), QStringLiteral("Bergen"));
    type(2, QStringLiteral("x"));
    view->ShowFolderDetails(folder);
    EXPECT_EQ(grid->GetItemText(1, 2), QStringLiteral("R1"));
    ASSERT_GT(view->OnlineRow(), 0);

    // The online button and the graphic button open their dialogs, answered here.
    const auto press = [&](int row, std::function<void(QDialog*)> answer) {
        // The answer is queued before the button is pressed, because pressing it opens a modal
        // dialog and does not return until that is closed. The queued call then runs in the
        // dialog's own event loop. The answer is captured by copy, since the call may run after
        // press has returned.
        QTimer::singleShot(0, [answer] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            answer(dialog);
        });
        // A button cell pressed: the grid tells its begin-edit.
        GridNotify pressed;
        pressed.iRow = row;
        pressed.iColumn = 2;
        emit grid->BeginLabelEdit(pressed);
    };
    press(view->OnlineRow(), [](QDialog* dialog) {
        auto* online = dynamic_cast<CFolderOnlineDlg*>(dialog);
        ASSERT_NE(online, nullptr);
        online->Everything()->click();
        online->accept();
    });
    // The flags are kept to be compared after the reopening; the test asks that some are set but
    // not which.
    const DWORD excluded = m_document->GetFolderExcludeOnline(folder);
    EXPECT_NE(excluded, DWORD(0)) << "the online flags are stored";
    const QString crest = m_dir.filePath(QStringLiteral("crest.png"));
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(crest, "PNG"));
    const int crestRow = rowOf(QStringLiteral("Crest"));
    ASSERT_GT(crestRow, 0);
    const CObjectID crestField = m_document->GetFolderDetailFields().GetByName(QStringLiteral("CREST")).id;
    const auto graphic = [&](std::function<void(CGraphicDlg*)> change) {
        press(crestRow, [change](QDialog* dialog) {
            auto* box = dynamic_cast<CGraphicDlg*>(dialog);
            ASSERT_NE(box, nullptr);
            change(box);
            box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
            // If the dialog does not accept the choice it stays open after OK. Closing it here
            // lets the test go on to a failed expectation instead of waiting forever.
            if (box->isVisible())
                box->reject();
        });
    };
    graphic([&](CGraphicDlg* box) { SelectGraphicDlgFile(box, crest); });
    // A graphic field holds the id of the graphic as text, so the value is turned back into an id
    // to ask the job about the picture.
    const CObjectID chosen(VariantToText(m_document->GetFolderDetail(folder, crestField)));
    ASSERT_FALSE(chosen.IsEmpty());
    EXPECT_FALSE(m_document->GetGraphicName(chosen).isEmpty());
    graphic([](CGraphicDlg* box) { box->Button(CGraphicDlg::IDC_EMPTY)->click(); });
    EXPECT_FALSE(m_document->GetFolderDetails(folder).HasValue(crestField));
    EXPECT_EQ(m_document->GetGraphicName(chosen).isEmpty(), !Database())
        << "a job file lets the picture go, a database keeps it";
    // A Windows metafile becomes a drawing the job holds itself.
    const QString logo = m_dir.filePath(QStringLiteral("logo.wmf"));
    {
        QFile out(logo);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(testmetafiles::Wmf());
    }
    graphic([&](CGraphicDlg* box) { SelectGraphicDlgFile(box, logo); });
    const CObjectID drawn(VariantToText(m_document->GetFolderDetail(folder, crestField)));
    ASSERT_FALSE(drawn.IsEmpty());
    EXPECT_EQ(m_document->GetGraphic(drawn, 0).GetKind(), Graphic::Vector);

    Reopen();
    EXPECT_EQ(m_document->GetJobTags(), (TextSet{QStringLiteral("a"), QStringLiteral("b")})) << "a set, in order";
    const CObjectID photographer = m_document->GetDetailFields().fileFields.GetByName(QStringLiteral("PHOTOGRAPHER")).id;
    EXPECT_EQ(VariantToText(m_document->GetJobDetailsValues().GetValue(photographer)), QStringLiteral("Vera"));
    const CObjectID f = m_document->FindFamilyByKey(QStringLiteral("F1"));
    EXPECT_EQ(m_document->GetFamilyTags(f), TextSet{QStringLiteral("x")});
    const CObjectID city = m_document->GetFamilyDetailFields().GetByName(QStringLiteral("CITY")).id;
    EXPECT_EQ(VariantToText(m_document->GetFamilyDetail(f, city)), QStringLiteral("Bergen"));
    EXPECT_EQ(m_document->GetFolderExcludeOnline(m_document->FindFolderByKey(QStringLiteral("R1"))), excluded);
    const CObjectID reopenedDrawing(VariantToText(m_document->GetFolderDetail(m_document->FindFolderByKey(QStringLiteral("R1")), crestField)));
    EXPECT_EQ(reopenedDrawing, drawn);
    EXPECT_EQ(m_document->GetGraphic(reopenedDrawing, 0).GetKind(), Graphic::Vector) << "kept as a drawing";
}

// A details export replaces its file only when the whole file is written: one that cannot be
// written (a full disk) says so, and no temporary file is left beside it.
TEST_P(DetailsBulk, ADetailsExportThatCannotBeWrittenSaysSoAndLeavesNoPart)
{
    if (IsSkipped())
        return;
    const CObjectIDList subjects = MakeSubjects(3);
    DetailsExportOptions options;
    options.fileType = 1;
    options.columns = {{"{key}", "", 0}, {"", "Lastname", 0}};
    SetDetailsExportOptions(OT_SUBJECT, options);
    // A folder of its own keeps the listing at the end free of the job's files and of anything
    // else the test directory holds.
    const QString folder = m_dir.filePath(QStringLiteral("detailsfull"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // A full device of the test's own (the system's stays out of reach), named by a link.
    const QString device = folder + QStringLiteral("/fulldevice");
    // On Linux a character device with these numbers refuses every write for lack of space. Making
    // one takes rights that a test run may not have, in which case the test is skipped and not
    // failed.
    if (::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 7)) != 0)
        GTEST_SKIP() << "no device can be made here";
    const QString full = folder + QStringLiteral("/full.txt");
    ASSERT_TRUE(QFile::link(device, full));
    EXPECT_FALSE(ExportItems(*m_document, full, subjects));
    // Had the export renamed a finished file over its target, the device would have become a
    // regular file.
    const QFileInfo still(device);
    EXPECT_FALSE(still.isFile()) << "the device is written in place, not replaced";
    const QString kept = folder + QStringLiteral("/kept.txt");
    {
        // Starts from a file with other content, so that the successful export shows a real
        // replacement.
        QFile earlier(kept);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("earlier");
    }
    ASSERT_TRUE(ExportItems(*m_document, kept, subjects));
    QFile written(kept);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray lines = written.readAll();
    EXPECT_NE(lines, QByteArray("earlier"));
    EXPECT_GE(lines.count("\r\n"), 3) << lines.constData();
    // Hidden and System bring in dot files and the device itself, which a plain listing leaves
    // out. A temporary file left by either export would show up as a fourth name.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
              (QStringList{QStringLiteral("full.txt"), QStringLiteral("fulldevice"), QStringLiteral("kept.txt")}));
}

// One or all details values of any object by its kind; a kind without details is refused.
TEST_P(DetailsBulk, ObjectValuesAreReadByTheObjectsKind)
{
    if (IsSkipped())
        return;
    SetFolderField(BulkField("RM", "Room", DFT_TEXT));
    SetFamilyField(BulkField("CY", "City", DFT_TEXT));
    const CObjectID room = m_document->GetFolderDetailFields().GetByName(QStringLiteral("ROOM")).id;
    const CObjectID city = m_document->GetFamilyDetailFields().GetByName(QStringLiteral("CITY")).id;
    CDetailsValues inRoom, inCity;
    inRoom.SetValue(room, Variant(QStringLiteral("12")));
    inCity.SetValue(city, Variant(QStringLiteral("Oslo")));
    const CObjectID folder = m_document->CreateFolder(CObjectID(), QStringLiteral("R"), inRoom, QStringLiteral("R1"));
    const CObjectID family = m_document->CreateFamily(CObjectID(), CObjectID(), QStringLiteral("F"), inCity, QStringLiteral("F1"));
    const CObjectID subject = MakeSubjects(1).first();
    const CObjectID image = AddPicture(1);
    // The image is a known kind without such a field, so it answers with an empty value; that is
    // different from the kinds further down, which are refused with an exception.
    struct Case {
        const char* name;
        CTypedObjectID object;
        CObjectID field;
        QString value;
    } cases[] = {
        {"folder", CTypedObjectID(OT_FOLDER, folder), room, QStringLiteral("12")},
        {"subject", CTypedObjectID(OT_SUBJECT, subject), lastname, QStringLiteral("name 0")},
        {"family", CTypedObjectID(OT_FAMILY, family), city, QStringLiteral("Oslo")},
        {"image", CTypedObjectID(OT_IMAGE, image), CObjectID(QStringLiteral("none")), QString()},
    };
    // The single value and the full set are read by different methods and have to agree for each
    // kind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VariantToText(m_document->GetObjectValue(c.object, c.field)), c.value);
        EXPECT_EQ(VariantToText(m_document->GetObjectValues(c.object).GetValue(c.field)), c.value);
    }
    for (int kind : {3, 5}) {
        SCOPED_TRACE(kind);
        // The line after the call is reached only if nothing was thrown, and fails the test. The
        // exact text is compared because it names the method that refused the kind.
        try {
            m_document->GetObjectValue(CTypedObjectID(kind, subject), lastname);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid object type in GetObjectValue()");
        }
        try {
            m_document->GetObjectValues(CTypedObjectID(kind, subject));
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid object type in GetObjectValues()");
        }
    }
}

// Equal pictures share one graphic id: a job file lets a graphic go only when no details value
// names it any more; a database job keeps its graphics.
TEST_P(DetailsBulk, AGraphicLeavesTheJobOnlyWhenNothingNamesIt)
{
    if (IsSkipped())
        return;
    SetFolderField(BulkField("CR", "Crest", DFT_GRAPHIC));
    const CObjectID crest = m_document->GetFolderDetailFields().GetByName(QStringLiteral("CREST")).id;
    QImage picture(12, 12, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    const ComPtr<zorImage::IBitmap> bitmap = BitmapFromQImage(picture);
    const CObjectID graphic = m_document->AddGraphic(Graphic(bitmap.Get(), GraphicDigest{}), QString());
    ASSERT_FALSE(graphic.IsEmpty());
    // Asks the document afresh each time, so the same expression serves before and after each
    // removal.
    const auto held = [&] { return m_document->GetGraphics().contains(graphic); };
    ASSERT_TRUE(held());
    CDetailsValues named;
    named.SetValue(crest, Variant(graphic.Text()));
    const CObjectID first = m_document->CreateFolder(CObjectID(), QStringLiteral("A"), named, QStringLiteral("A1"));
    const CObjectID second = m_document->CreateFolder(CObjectID(), QStringLiteral("B"), named, QStringLiteral("B1"));
    // Emptying the first folder's details leaves one value that names the graphic, and the request
    // to remove it must then do nothing.
    m_document->SetFolderDetails(first, CDetailsValues());
    m_document->RemoveGraphic(graphic);
    EXPECT_TRUE(held()) << "the second folder still shows it";
    m_document->SetFolderDetails(second, CDetailsValues());
    m_document->RemoveGraphic(graphic);
    // With the last value gone the same request takes the graphic out of a job file, while a
    // database job still has it.
    EXPECT_EQ(held(), Database());
}

// The details-from-images settings and the exports' UTF-8 choice are saved at exit and loaded at
// the next start.
TEST_P(DetailsBulk, TheFromImagesSettingsSurviveARestart)
{
    if (IsSkipped())
        return;
    LoadDetailsFromImagesSettings();
    // The defaults differ by kind: subjects are not associated, folders are associated but not
    // named from it, and families are both. Reading one shared default for all kinds would fail
    // here.
    EXPECT_FALSE(GetDetailsFromImagesSettings(OT_SUBJECT).associateItems);
    EXPECT_TRUE(GetDetailsFromImagesSettings(OT_FOLDER).associateItems);
    EXPECT_FALSE(GetDetailsFromImagesSettings(OT_FOLDER).nameFromAssociated);
    EXPECT_TRUE(GetDetailsFromImagesSettings(OT_FAMILY).nameFromAssociated);
    DetailsFromImagesSettings folders = GetDetailsFromImagesSettings(OT_FOLDER);
    folders.useImageTag = true;
    folders.imageTagField = QStringLiteral("ROOM");
    folders.matchFaces = true;
    // The opposite of the folders' default, so a load that fell back on defaults would bring back
    // the wrong value.
    folders.associateItems = false;
    SetDetailsFromImagesSettings(OT_FOLDER, folders);
    SetUtf8TextFiles(true);
    PopulateFieldOptions populate;
    populate.field = QStringLiteral("{label}");
    SetPopulateFieldOptions(OT_FOLDER, populate);
    SaveDetailsFromImagesSettings();
    SavePopulateFieldOptions();
    SaveUtf8TextFiles();
    // The values in memory are replaced before loading, so what is read afterwards has to come
    // from the stored records.
    SetDetailsFromImagesSettings(OT_FOLDER, DetailsFromImagesSettings());
    SetUtf8TextFiles(false);
    LoadDetailsFromImagesSettings();
    LoadPopulateFieldOptions();
    LoadUtf8TextFiles();
    const DetailsFromImagesSettings back = GetDetailsFromImagesSettings(OT_FOLDER);
    EXPECT_TRUE(back.useImageTag);
    EXPECT_EQ(back.imageTagField, QStringLiteral("ROOM"));
    EXPECT_TRUE(back.matchFaces);
    EXPECT_FALSE(back.associateItems);
    // Reads the stored entry directly. The populate options of folders are kept in the same
    // section, and saving them after the settings must not have wiped this entry.
    EXPECT_EQ(GetProfileInt(QStringLiteral("Details Populate Folders"), QStringLiteral("UseImageTag"), 0), 1u);
    EXPECT_EQ(GetPopulateFieldOptions(OT_FOLDER).field, QStringLiteral("{label}")) << "one section, two records";
    EXPECT_TRUE(GetUtf8TextFiles());
    // The choice holds for the whole process, so it is put back for whatever runs next.
    SetUtf8TextFiles(false);
}

// Runs each TEST_P above once for every back end the base class lists, and takes the readable test
// names from there as well. A parameterised suite without such a line has no tests to run.
INSTANTIATE_TEST_SUITE_P(JobFileAndDatabase, DetailsBulk, testenv::BothBackEndsTest::BackEnds(),
                         testenv::BothBackEndsTest::Name);
