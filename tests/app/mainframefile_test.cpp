// The main frame's File commands on real job files: closing with unsaved changes, open, save,
// merge, the text imports, notes, properties, the designer options and the template report.
#include "tests/app/mainframefixture.h"
#include "tests/support/filedialogs.h"
#include "views/common/busywindow.h"
#include "views/controls/inplaceeditor.h"

#include <QImage>
#include <QProgressDialog>

namespace {

TEST_F(MainFrameTest, ClosingWithUnsavedChangesAsks)
{
    struct Case {
        const char* name;
        int answer;
        // Where Save As puts the untitled job; empty cancels its dialog.
        const char* saveTo;
        bool closes;
        bool saved;
    };
    // The second case names a folder that was not made, so writing fails: the question is answered
    // Yes, Save As gets missing/Smith.qwf, a second box reports the error, and the frame stays
    // open with the job still modified. The fourth case takes the same path with a folder that
    // exists and ends with the frame closed and the file written.
    const Case cases[] = {
        {"cancel keeps the program running", IDCANCEL, "", false, false},
        {"a save that fails cancels the close", IDYES, "missing/Smith.qwf", false, false},
        {"a cancelled save as cancels the close", IDYES, "", false, false},
        {"a good save closes", IDYES, "Smith.qwf", true, true},
        {"no closes without saving", IDNO, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fourth case leaves Smith.qwf behind. Without this line the last case, which must not
        // save, would find that file and fail its check.
        QFile::remove(Path("Smith.qwf"));
        // The old frame goes before document is given a new job, as it was made on the old one.
        // Each case thus has its own job and frame, and nothing carries over from the case before.
        frame.reset();
        document = NewJob();
        document->SetJobTags(TextSet{QStringLiteral("unsaved")});
        ASSERT_TRUE(document->IsModified());
        frame = std::make_unique<CMainFrame_Item>(document);
        ASSERT_TRUE(frame->Create());
        frame->show();
        QStringList asked;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            asked << text;
            // The text is added before the size is read, so the first box sees size 1 and gets the
            // answer of the case. A later box, such as the report of a failed save, gets OK.
            return asked.size() == 1 ? c.answer : IDOK;
        });
        const QString target = *c.saveTo ? Path(c.saveTo) : QString();
        jobfiletest::ModalAnswer saveAs(target);
        // QWidget::close() returns false when the widget refuses its close event, so the return
        // value tells whether the frame gave in to the cancelled or failed save.
        EXPECT_EQ(frame->close(), c.closes);
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_EQ(asked[0], QStringLiteral("Job file has not been saved. Save it now?"));
        // Only the path with a slash leads to a save that is tried and fails, and so to a second
        // box. In the other cases the question must be the only one.
        if (std::string(c.saveTo).find('/') != std::string::npos) {
            ASSERT_EQ(asked.size(), 2);
            EXPECT_TRUE(asked[1].startsWith(QStringLiteral("Cannot save file."))) << asked[1].toStdString();
        } else {
            EXPECT_EQ(asked.size(), 1);
        }
        EXPECT_EQ(frame->isVisible(), !c.closes);
        EXPECT_EQ(document->IsOpen(), !c.closes);
        if (!c.closes) {
            EXPECT_TRUE(document->IsModified()) << "the unsaved job is kept";
        }
        EXPECT_EQ(QFileInfo::exists(Path("Smith.qwf")), c.saved);
        if (c.saved) {
            // A second document reads the file back, so the tags compared come from the disk and
            // not from the memory of the job that wrote them.
            DocumentPtr reread = MakeDocument(BackEndJobFile);
            ASSERT_TRUE(reread->OpenDocument(Path("Smith.qwf"), OpenToWork));
            EXPECT_EQ(reread->GetJobTags(), TextSet{QStringLiteral("unsaved")});
            reread->CloseDocument();
        }
    }
}

TEST_F(MainFrameTest, FileCommandsOnJobFiles)
{
    QStringList boxes;
    // Any question is answered No, so commands that replace or close the job drop its changes
    // instead of saving them. The texts are collected for the check of the invalid file at the
    // end.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDNO;
    });
    // The untitled job: Save runs Save As, which names it and remembers its folder.
    EXPECT_TRUE(Enabled(ID_FILE_SAVE));
    EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));
    EXPECT_TRUE(Enabled(ID_FILE_CLOSE));
    const QString jobs = testenv::NewFolder(QStringLiteral("FileCommandsJobs"));
    document->SetJobTags(TextSet{QStringLiteral("first")});
    {
        // The answer lives only for this block, so each command has its own. The count of 1 shows
        // that Save on an untitled job opened one dialog.
        jobfiletest::ModalAnswer answer(jobs + QStringLiteral("/Smith.qwf"));
        Command(ID_FILE_SAVE);
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(document->GetPathName(), jobs + QStringLiteral("/Smith.qwf"));
    EXPECT_FALSE(document->IsModified());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));
    // The remembered folder is kept with a slash at its end.
    EXPECT_EQ(GetJobFileOptions().FilesPath, jobs + QLatin1Char('/'));

    // Save As to a second name: the job goes on under it, the first file stays as it was.
    document->SetJobTags(TextSet{QStringLiteral("second")});
    {
        jobfiletest::ModalAnswer answer(jobs + QStringLiteral("/Jones.qwf"));
        Command(ID_FILE_SAVE_AS);
    }
    EXPECT_EQ(document->GetFileName(), QStringLiteral("Jones.qwf"));
    // Saving has also made the job's folder the current directory. Both sides are made canonical
    // because the same folder can be spelled in two ways, for instance through a symbolic link.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(jobs).canonicalFilePath());

    // Close, then Open picks the file in the remembered folder.
    // The caption names what the closed job file would be saved as.
    Command(ID_FILE_CLOSE);
    EXPECT_FALSE(document->IsOpen());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));
    EXPECT_FALSE(Enabled(ID_FILE_SAVE));
    EXPECT_FALSE(Enabled(ID_FILE_CLOSE));
    GetJobFileOptions().FilesPath = folder + QLatin1Char('/');
    {
        jobfiletest::ModalAnswer answer(jobs + QStringLiteral("/Smith.qwf"));
        Command(ID_FILE_OPEN);
        EXPECT_EQ(answer.Answered(), 1);
    }
    ASSERT_TRUE(document->IsOpen());
    // Smith.qwf still holds "first" although the job was changed to "second" before Save As. This
    // proves that the change went into Jones.qwf only.
    EXPECT_EQ(document->GetJobTags(), TextSet{QStringLiteral("first")});
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf"));

    // New makes an untitled job in place of the open one.
    Command(ID_FILE_NEW);
    EXPECT_TRUE(document->IsOpen());
    EXPECT_TRUE(document->IsUntitled());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));

    // Opening a file that is not a job reports it and keeps the open job.
    const QString broken = jobs + QStringLiteral("/Broken.qwf");
    ASSERT_TRUE(apptest::WriteBytes(broken, QByteArray("not a job")));
    // Boxes from the commands before are dropped, so that the comparison below sees this one open.
    // The new untitled job is unchanged, so no question about saving comes first and the error
    // must be the only text.
    boxes.clear();
    {
        jobfiletest::ModalAnswer answer(broken);
        Command(ID_FILE_OPEN_QWF);
    }
    EXPECT_EQ(boxes, QStringList{"Cannot open file as it is invalid."});
    EXPECT_TRUE(document->IsOpen());
    EXPECT_TRUE(document->IsUntitled());
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - <untitled>"));
}

// A cell's editor as the grids make them: its text goes into the job when its edit ends.
class CellEditorIntoTags : public QLineEdit, public CInPlaceEditor {
public:
    CellEditorIntoTags(QWidget* parent, DocumentPtr job) : QLineEdit(parent), m_job(std::move(job)) { m_created = true; }
    void EndEdit() override
    {
        // An edit can be ended more than once, for example by a save and then by the loss of
        // focus. Only the first end stores the text; a later one would mark the saved job as
        // modified again.
        if (m_reported)
            return;
        // The flag is set before the job is changed, so a second EndEdit() set off by that change
        // returns at once.
        m_reported = true;
        m_job->SetJobTags(TextSet{text()});
    }

private:
    DocumentPtr m_job;
};

// A cell still being edited is part of what Save writes: Ctrl+S leaves the focus in its editor,
// and the edit ends (kept) before the job is written, by the key, the menu command and Save As.
TEST_F(MainFrameTest, SaveKeepsTheTextOfACellStillBeingEdited)
{
    ScopedMessageBoxResponder responder([](const QString&, const QString&, UINT) { return IDNO; });
    {
        // The job is saved under a name first, so that the plain Save commands below write to it
        // without a dialog.
        jobfiletest::ModalAnswer answer(Path("Editing.qwf"));
        Command(ID_FILE_SAVE);
    }
    ASSERT_EQ(document->GetPathName(), Path("Editing.qwf"));
    ASSERT_FALSE(document->IsModified());
    struct Case {
        const char* name;
        const char* typed;
        bool key; // Ctrl+S in the editor, else the command
        UINT command;
        const char* file;
    };
    // The typed texts hold accented letters, quotation marks and an apostrophe, so the comparison
    // after rereading also shows that these survive the job file.
    const Case cases[] = {
        {"Ctrl+S in the editor", "Łucja \"Ñúñez\" 1A", true, ID_FILE_SAVE, "Editing.qwf"},
        {"File > Save", "O'Brien Jack", false, ID_FILE_SAVE, "Editing.qwf"},
        {"Save as", "Zoë Dvořák", false, ID_FILE_SAVE_AS, "Copy.qwf"},
    };
    frame->activateWindow();
    // A widget has the keyboard focus only while its window is the active one, so without this
    // wait the check of hasFocus() below could fail.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typed = QString::fromUtf8(c.typed);
        auto* editor = new CellEditorIntoTags(frame.get(), document);
        editor->setGeometry(0, 0, 200, 24);
        editor->show();
        editor->setFocus();
        ASSERT_TRUE(editor->hasFocus());
        editor->insert(typed);
        EXPECT_FALSE(document->IsModified()) << "the text is in the editor only";
        {
            // The answer is installed for all three cases, but only Save As needs it. The first
            // two must save under the name the job already has.
            jobfiletest::ModalAnswer answer(Path(c.file));
            if (c.key)
                QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
            else
                Command(c.command);
        }
        EXPECT_TRUE(editor->HasReported());
        // This is where the order shows. Had the edit ended after the job was written, its text
        // would have marked the job as modified again.
        EXPECT_FALSE(document->IsModified());
        EXPECT_EQ(document->GetPathName(), Path(c.file));
        // The frame would delete its child only at its own end. Deleting the editor now keeps an
        // already ended one out of the next round.
        delete editor;
        // The file as another program reads it, the job closed.
        document->CloseDocument();
        DocumentPtr reread = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(reread->OpenDocument(Path(c.file), OpenToWork));
        EXPECT_EQ(reread->GetJobTags(), TextSet{typed});
        reread->CloseDocument();
        // The job was closed for the reread and has to be open again for the next round, which
        // edits and saves it under the name it has now.
        ASSERT_TRUE(document->OpenDocument(Path(c.file), OpenToWork));
    }
}

TEST_F(MainFrameTest, MergeJobFilesMergesEachChosenFileButTheOpenJobItself)
{
    const QString jobs = testenv::NewFolder(QStringLiteral("MergeJobs"));
    for (const char* name : {"A", "B"}) {
        CTheDocument other(BackEndJobFile);
        ASSERT_TRUE(other.NewDocument(jobs + QStringLiteral("/%1.qwf").arg(QString::fromLatin1(name)), 0, JobAttributes(), false));
        other.CreateFolder(CObjectID(), QStringLiteral("From ") + QString::fromLatin1(name), CDetailsValues(), QString());
        ASSERT_TRUE(other.SaveDocument());
        ASSERT_TRUE(other.CloseDocument());
    }
    const QString own = jobs + QStringLiteral("/Target.qwf");
    {
        // The target is written and closed by a document of its own, so the fixture's document
        // opens it from disk like any saved job.
        CTheDocument target(BackEndJobFile);
        ASSERT_TRUE(target.NewDocument(own, 0, JobAttributes(), false));
        target.CreateFolder(CObjectID(), QStringLiteral("Own"), CDetailsValues(), QString());
        ASSERT_TRUE(target.SaveDocument());
        ASSERT_TRUE(target.CloseDocument());
    }
    ASSERT_TRUE(document->CloseDocument());
    ASSERT_TRUE(document->OpenDocument(own, OpenToWork));
    // The answer below gives bare file names in quotes, the form in which a file dialog takes
    // several files. They are found only if the dialog starts in this folder.
    GetJobFileOptions().FilesPath = jobs + QLatin1Char('/');
    QStringList boxes;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    ASSERT_TRUE(Enabled(ID_FILE_MERGE_QWF));
    {
        // The open job's own file is among the chosen ones: it is passed over without a word.
        jobfiletest::ModalAnswer answer(QStringLiteral("\"B.qwf\" \"Target.qwf\" \"A.qwf\""));
        Command(ID_FILE_MERGE_QWF);
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('\n')).toStdString();
    QStringList names;
    for (const CObjectID& made : document->GetFolders())
        names << document->GetFolderName(made);
    // Sorted, because the order in which the files are merged is not part of the test. "Own" must
    // appear once: a merge of the open job into itself could have doubled it.
    names.sort();
    EXPECT_EQ(names, (QStringList{"From A", "From B", "Own"}));
    EXPECT_EQ(document->GetPathName(), own);
}

// A merge holds the GUI thread: its busy window (with Cancel) still appears once its delay has
// passed, since the merge's own events paint the screen; the delay is made nil here, as a merge of
// a lab's job outlasts it.
TEST_F(MainFrameTest, AMergeShowsItsBusyWindowWhileItRuns)
{
    const QString jobs = testenv::NewFolder(QStringLiteral("BusyMerge"));
    const QString source = jobs + QStringLiteral("/Spring.qwf");
    {
        CTheDocument other(BackEndJobFile);
        ASSERT_TRUE(other.NewDocument(source, 0, JobAttributes(), false));
        // Forty folders give the merge a run of steps during which the busy window can be painted.
        for (int i = 0; i < 40; ++i)
            other.CreateFolder(CObjectID(), QStringLiteral("Class %1").arg(i), CDetailsValues(), QString());
        ASSERT_TRUE(other.SaveDocument());
        ASSERT_TRUE(other.CloseDocument());
    }
    GetJobFileOptions().FilesPath = jobs + QLatin1Char('/');
    struct Watch : EventSink {
        bool begun = false;
        bool shownBeforeTheEnd = false;
        QString label;
        void OnEvent(EventSource*, Event* event) override
        {
            // The busy window is looked up at each event, and both branches need it to exist. If
            // there is none, the flags keep their false values and the checks after the merge
            // fail.
            QProgressDialog* dialog = BusyProgressDialog();
            if (dynamic_cast<MergeBeginEvent*>(event) && dialog) {
                begun = true;
                // QProgressDialog waits for its minimum duration, four seconds by default, before
                // it shows itself. With 0 it may appear at the next progress step, so a short
                // merge is enough.
                dialog->setMinimumDuration(0);
            } else if (dynamic_cast<MergeEndEvent*>(event) && dialog) {
                // Visibility and label are read in the end event, while the window still exists.
                // After the command it is gone, as the null check below expects.
                shownBeforeTheEnd = dialog->isVisible();
                label = dialog->labelText();
            }
        }
    } watch;
    document->Advise(&watch);
    {
        // The busy window, met as a modal widget while the merge paints, is left to run.
        jobfiletest::ModalAnswer answer(QStringLiteral("\"Spring.qwf\""), [](QDialog* dialog) {
            EXPECT_TRUE(qobject_cast<QProgressDialog*>(dialog)) << dialog->metaObject()->className();
        });
        Command(ID_FILE_MERGE_QWF);
        // At least one, not exactly one: besides the file dialog, the busy window can be met as a
        // modal widget too.
        EXPECT_GE(answer.Answered(), 1);
    }
    // The sink is a local object while the document belongs to the fixture, so it must be detached
    // before the test returns.
    watch.Detach(document.get());
    EXPECT_TRUE(watch.begun);
    EXPECT_TRUE(watch.shownBeforeTheEnd);
    EXPECT_TRUE(watch.label.contains(QStringLiteral("Spring"))) << watch.label.toStdString();
    EXPECT_EQ(BusyProgressDialog(), nullptr) << "the busy window goes with the merge";
    EXPECT_GE(int(document->GetFolders().size()), 40);
}

TEST_F(MainFrameTest, ImportTextFileIsInTheFileMenuAndOpensTheImport)
{
    QAction* item = FindMenuCommand(frame->menuBar(), ID_FILE_IMPORT_TEXT);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    EXPECT_TRUE(Enabled(ID_FILE_IMPORT_TEXT));
    // The command asks for the file to import; cancelling it leaves the job as it was.
    QString title;
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                // The title is noted before the dialog is rejected. If no dialog came up it would
                // stay empty, so the comparison below also proves that the command asked for a
                // file.
                title = dialog->windowTitle();
                dialog->reject();
            }
        });
        timer.start();
        Command(ID_FILE_IMPORT_TEXT);
    }
    EXPECT_EQ(title, QStringLiteral("Import File"));
    EXPECT_TRUE(document->GetSubjects().isEmpty());
    Command(ID_FILE_CLOSE);
    EXPECT_FALSE(Enabled(ID_FILE_IMPORT_TEXT));
}

TEST_F(MainFrameTest, SubjectsImportTextFileReadsTheChosenFileIntoTheOpenJob)
{
    frame->SetMode(1);
    QAction* item = FindMenuCommand(frame->menuBar(), ID_DETAILS_SUBJECTS_IMPORT);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
    EXPECT_TRUE(Enabled(ID_DETAILS_SUBJECTS_IMPORT));
    const QString file = Path("pupils.txt");
    ASSERT_TRUE(apptest::WriteBytes(file, QByteArray("Ann\nBob\n")));
    // A reference to the settings of the whole program: what is written through it is what the
    // import command reads. The copy puts the old settings back at the end, so that later tests do
    // not inherit these columns.
    SubjectImportOptions& options = TheSubjectImportOptions();
    const SubjectImportOptions saved = options;
    {
        // Settings that read no column of a line: said so once the file is chosen (its dialog's
        // Setup is where the columns are set), and nothing is read.
        options = SubjectImportOptions();
        QStringList boxes;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            boxes << text;
            return IDOK;
        });
        QTimer chooser;
        chooser.setInterval(5);
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            if (CloseFileDialogsBox(QApplication::activeModalWidget()))
                return;
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                testenv::ChooseFile(*dialog, file);
                static_cast<QDialog*>(dialog)->accept();
            }
        });
        chooser.start();
        Command(ID_DETAILS_SUBJECTS_IMPORT);
        // Asserted, because first() on an empty list is not allowed.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_TRUE(boxes.first().startsWith(QStringLiteral("No column of the text file is set up"))) << boxes.first().toStdString();
        EXPECT_TRUE(document->GetSubjects().isEmpty());
    }
    // With a column for the label the same file is read: its two lines become the subjects Ann and
    // Bob checked below.
    options.FieldLabel = ImportColumn{0, 0, 1};
    options.ImportOrder = 1;
    QStringList titles;
    {
        // The file first, then the order set: a new set under the typed name.
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (CloseFileDialogsBox(modal))
                return;
            if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
                // The timer can meet the same dialog at more than one tick. A title equal to the
                // last one is taken off before it is added again, so the list holds one entry for
                // each dialog in the order they came.
                if (!titles.isEmpty() && titles.last() == dialog->windowTitle())
                    titles.removeLast();
                titles << dialog->windowTitle();
                testenv::ChooseFile(*dialog, file);
                static_cast<QDialog*>(dialog)->accept();
            } else if (auto* sets = dynamic_cast<COrdersSetDlg*>(modal)) {
                titles << sets->windowTitle();
                sets->ChoiceButton(COrdersSetDlg::NewSet)->click();
                sets->NewSetEdit()->setText(QStringLiteral("Spring"));
                sets->accept();
            }
        });
        timer.start();
        Command(ID_DETAILS_SUBJECTS_IMPORT);
    }
    EXPECT_EQ(titles, (QStringList{"Text file to import details", "Order set"}));
    const CObjectIDList sets = document->GetPreOrderSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(document->GetPreOrderSetName(sets.first()), QStringLiteral("Spring"));
    QStringList labels;
    for (const CObjectID& subject : document->GetSubjects())
        labels << document->GetSubjectName(subject);
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"Ann", "Bob"}));
    // The import keeps the folder of the chosen file, with a slash at its end.
    EXPECT_EQ(options.Path, folder + QLatin1Char('/'));
    options = saved;
    ASSERT_TRUE(document->CloseDocument());
    EXPECT_FALSE(Enabled(ID_DETAILS_SUBJECTS_IMPORT)) << "only an open job imports";
}

TEST_F(MainFrameTest, FileNotesEditsTheNotesOfAJobFile)
{
    const QString path = Path("Notes-kept.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(path, QStringLiteral("tag")));
    ASSERT_TRUE(document->CloseDocument());
    ASSERT_TRUE(document->OpenDocument(path, OpenToWork));
    EXPECT_TRUE(Enabled(ID_FILE_NOTES));
    // Accented Latin letters and Chinese characters stand side by side, so the notes come back
    // whole only if the job file keeps them as Unicode.
    const QString text = QStringLiteral("Nachfotos am Freitag \u2013 \u00e9l\u00e8ves, \u5199\u771f");
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<CNotesDlg*>(QApplication::activeModalWidget())) {
                dialog->Editor()->setPlainText(text);
                dialog->accept();
            }
        });
        timer.start();
        Command(ID_FILE_NOTES);
    }
    EXPECT_EQ(document->GetJobNotes(), text);
    EXPECT_TRUE(document->IsModified());
    ASSERT_TRUE(document->SaveDocument());
    ASSERT_TRUE(document->CloseDocument());
    EXPECT_FALSE(Enabled(ID_FILE_NOTES));
    // A separate document opened read-only shows what is on disk after the save, without changing
    // the file for the rounds below.
    CTheDocument reread(BackEndJobFile);
    ASSERT_TRUE(reread.OpenDocument(path, OpenReadOnly));
    EXPECT_EQ(reread.GetJobNotes(), text);
    ASSERT_TRUE(reread.CloseDocument());

    // OK stores the text also when it was left as it was; Cancel stores nothing.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ASSERT_TRUE(document->OpenDocument(path, OpenToWork));
        ASSERT_FALSE(document->IsModified());
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<CNotesDlg*>(QApplication::activeModalWidget())) {
                if (ok)
                    dialog->accept();
                else
                    dialog->reject();
            }
        });
        timer.start();
        Command(ID_FILE_NOTES);
        EXPECT_EQ(document->GetJobNotes(), text);
        // The text is the same in both rounds, so the modified flag is the only trace of the
        // button: false after Cancel, true after OK.
        EXPECT_EQ(document->IsModified(), ok);
        // Closed through the document and not the menu command, so no question about saving comes
        // up. The change of the OK round is dropped.
        ASSERT_TRUE(document->CloseDocument());
    }
}

TEST_F(MainFrameTest, DesignerOptionsRefreshTheOpenCanvasesAfterOkOnly)
{
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    // The designer settings belong to the program and not to the frame. They start from their
    // defaults here and are put back to them at the end.
    GetDesignerSettings() = DesignerSettings();
    std::shared_ptr<CDesignTemplate> design = NewTemplate(0, false);
    design->SetSize(DesignSize{zorImage::Inches, 8, 10, 0});
    const zorImage::TZorFrameSize size{zorImage::Inches, 8, 10, 0};
    ASSERT_EQ(design->GetDefaultImage(true)->put_Frame(&size), S_OK);
    auto* canvas = new CDesignCanvasWindow(design, 0, 0, frame.get());
    // The canvas has the frame as its parent, and this flag makes it a window of its own instead
    // of a part of the frame's surface.
    canvas->setWindowFlag(Qt::Window);
    canvas->resize(600, 700);
    canvas->show();
    QApplication::processEvents();
    CImageCompositeCtrl& ctrl = canvas->View()->Control();
    // The starting value matters: 4 differs from the 2 typed into the sheet, so the checks can
    // tell an untouched canvas from a refreshed one.
    ASSERT_EQ(ctrl.GetGridSpacing().x.subdivisions, 4u) << "the automatic inch grid";
    // The page is changed in the sheet and the sheet ended by the button given.
    auto answer = [&](bool ok) {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* sheet = dynamic_cast<CDesignOptionsDlg*>(QApplication::activeModalWidget())) {
                CDesignOptionsGridPpg* page = sheet->GridPage();
                // click() toggles the box, so it is clicked only while checked. A second tick, or
                // a sheet that opens with the automatic grid already off, would otherwise switch
                // it on again.
                if (page->LayoutAuto()->isChecked())
                    page->LayoutAuto()->click();
                page->LayoutSpacing()->setText(QStringLiteral("1"));
                page->LayoutUnits()->setCurrentIndex(0);
                page->LayoutSubdivisions()->setText(QStringLiteral("2"));
                if (ok)
                    sheet->accept();
                else
                    sheet->reject();
            }
        });
        timer.start();
        Command(ID_DESIGNER_OPTIONS);
    };
    // Cancel is tried first, while the settings still have their defaults. The sheet is filled in
    // the same way both times, so a change seen after the second call comes from OK alone.
    answer(false);
    EXPECT_TRUE(GetDesignerSettings().layoutGridAuto);
    EXPECT_EQ(ctrl.GetGridSpacing().x.subdivisions, 4u);
    answer(true);
    EXPECT_FALSE(GetDesignerSettings().layoutGridAuto);
    EXPECT_EQ(GetDesignerSettings().layoutGridSubdivisions, 2u);
    EXPECT_EQ(ctrl.GetGridSpacing().x.subdivisions, 2u) << "the open canvas shows the new grid";
    // The canvas is deleted here and not left to the frame, so it is gone before the settings go
    // back to their defaults.
    delete canvas;
    GetDesignerSettings() = DesignerSettings();
}

TEST_F(MainFrameTest, TemplateReportShowsTheDesignsOfTheJobsTemplateFolders)
{
    ASSERT_EQ(zorImage::RegisterEngineClasses(), S_OK);
    InstallDesignLibrary();
    CDesigns::StartWatching();
    const QString templates = Path("templates");
    ASSERT_TRUE(QDir().mkpath(templates));
    ASSERT_TRUE(NewTemplate(0, false)->SaveAsSource(DesignSource::File(templates + QStringLiteral("/Portrait.plt"))));
    SetPathsList(PathsList::Designs, {templates});
    // As the Options dialog does: a library an earlier job made already scans the new list.
    RescanTemplateFolders();
    const QString path = Path("Report.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(path, QStringLiteral("tag")));
    ASSERT_TRUE(document->CloseDocument());
    EXPECT_FALSE(Enabled(ID_TEMPLATE_REPORT));
    ASSERT_TRUE(document->OpenDocument(path, OpenToWork));
    EXPECT_TRUE(Enabled(ID_TEMPLATE_REPORT));
    QStringList rows;
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* dialog = qobject_cast<CDesignsReportDlg*>(QApplication::activeModalWidget())) {
                // Row 0 is passed over, so the two rows expected below are those beneath it. The
                // rows are copied while the dialog is open, since its grid cannot be read after
                // the command returns.
                for (int r = 1; r < dialog->Grid()->GetRowCount(); ++r)
                    rows << dialog->Grid()->GetItemText(r, 1);
                dialog->reject();
            }
        });
        timer.start();
        Command(ID_TEMPLATE_REPORT);
    }
    // Watching and the path list reach beyond this test, so both are undone before the results are
    // checked.
    CDesigns::StopWatching();
    ResetPathSettings();
    EXPECT_EQ(rows.size(), 2) << rows.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(rows.join(QLatin1Char('|')).contains(QStringLiteral("Portrait"))) << rows.join(QLatin1Char('|')).toStdString();
}

TEST_F(MainFrameTest, FilePropertiesEditsTheSheetOfAJobFile)
{
    const QString path = Path("Properties.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(path, QStringLiteral("tag")));
    ASSERT_TRUE(document->CloseDocument());
    EXPECT_FALSE(Enabled(ID_FILE_PROPERTIES));
    ASSERT_TRUE(document->OpenDocument(path, OpenToWork));
    EXPECT_TRUE(Enabled(ID_FILE_PROPERTIES));
    QAction* properties = FindMenuCommand(frame->menuBar(), ID_FILE_PROPERTIES);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->statusTip(), QStringLiteral("Edit file properties"));
    EXPECT_EQ(properties->toolTip(), QStringLiteral("Properties"));
    // The present values are read first, so that the test can choose the opposite image order and
    // compare the preview size shown. It holds whatever the defaults are.
    const bool primaryFirst = document->IsPrimaryImageFirst();
    const int previewKB = document->GetDraftSize(ImageTypeIndividual) / 1024;
    // The program's sheet, and the tests' answers to everything else.
    struct SheetOnly : UserInterface {
        bool EditJobProperties(JobFileProperties& properties, QWidget* parent) override
        {
            return program.EditJobProperties(properties, parent);
        }
        AppUserInterface program;
    } ui;
    // The sheet is passed on to the program's real interface, while other questions stay with the
    // test's base class. The guard is declared after ui and so is destroyed before it.
    ScopedUserInterface installed(&ui);
    QString shownPreview;
    {
        QTimer timer;
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* sheet = qobject_cast<CPropertiesDlg*>(QApplication::activeModalWidget())) {
                // Read before the new text is set, as this is what the sheet showed on opening.
                shownPreview = sheet->m_previewSize->text();
                (primaryFirst ? sheet->m_lastImage : sheet->m_firstImage)->setChecked(true);
                sheet->m_previewSize->setText(QStringLiteral("300"));
                sheet->accept();
            }
        });
        timer.start();
        Command(ID_FILE_PROPERTIES);
    }
    EXPECT_EQ(shownPreview, QString::number(previewKB));
    EXPECT_EQ(document->IsPrimaryImageFirst(), !primaryFirst);
    // The sheet works in kilobytes and the document in bytes: 300 typed becomes 300 * 1024 =
    // 307200.
    EXPECT_EQ(document->GetDraftSize(ImageTypeIndividual), 300 * 1024);
    EXPECT_TRUE(document->IsModified());
}

TEST_F(MainFrameTest, FailedOpenKeepsTheOpenJobUntilTheNextOneOpens)
{
    const QString smith = Path("Smith.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(smith, QStringLiteral("smith")));
    const QString jones = Path("Jones.qwf");
    ASSERT_TRUE(apptest::MakeJobFile(jones, QStringLiteral("jones")));
    {
        jobfiletest::ModalAnswer answer(smith);
        Command(ID_FILE_OPEN_QWF);
    }
    ASSERT_EQ(document->GetPathName(), smith);
    // The open job now has changes, so each open below has something to ask about and something to
    // lose.
    document->SetJobTags(TextSet{QStringLiteral("unsaved")});
    const QByteArray jonesBytes = apptest::FileBytes(jones);
    struct Case {
        const char* name;
        QString path;
        QString message;
    };
    // (The Open dialog takes only files that exist; a missing one comes from the recent files.)
    const Case cases[] = {
        {"damaged", Path("Half.qwf"), QStringLiteral("Cannot open file as it is invalid.")},
        {"not a job", Path("Notes.qwf"), QStringLiteral("Cannot open file as it is invalid.")},
    };
    // The first file is the front half of a real job file and the second is plain text, so both a
    // job that breaks off and a file that never was one are tried.
    ASSERT_TRUE(apptest::WriteBytes(Path("Half.qwf"), jonesBytes.left(jonesBytes.size() / 2)));
    ASSERT_TRUE(apptest::WriteBytes(Path("Notes.qwf"), QByteArray("notes\n")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList boxes;
        ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
            boxes << text;
            // The first box is the question about saving and gets No; the second reports the
            // failed open and gets OK.
            return boxes.size() == 1 ? IDNO : IDOK;
        });
        {
            jobfiletest::ModalAnswer answer(c.path);
            Command(ID_FILE_OPEN_QWF);
        }
        // The order of the texts shows that the question comes before the file is read. No does
        // not drop the changes yet: the job, its tags and the star in the caption are still there
        // after the failure.
        EXPECT_EQ(boxes, (QStringList{"Job file has not been saved. Save it now?", c.message}));
        ASSERT_TRUE(document->IsOpen());
        EXPECT_EQ(document->GetPathName(), smith);
        EXPECT_EQ(document->GetJobTags(), TextSet{QStringLiteral("unsaved")}) << "the job is kept as it was";
        EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talbrix Professional - Smith.qwf *"));
    }
    // A good one replaces it.
    ScopedMessageBoxResponder no([](const QString&, const QString&, UINT) { return IDNO; });
    {
        jobfiletest::ModalAnswer answer(jones);
        Command(ID_FILE_OPEN_QWF);
    }
    // Only now, with a file that opens, is the old job given up together with its unsaved tags.
    EXPECT_EQ(document->GetPathName(), jones);
    EXPECT_EQ(document->GetJobTags(), TextSet{QStringLiteral("jones")});
}

// File > Save as leaves the file the job came from exactly as it was, its time too: a lab's backup
// keys on times. The job was opened and changed, or saved once in this session (with an image
// too) and changed again.
TEST_F(MainFrameTest, SaveAsLeavesTheOldFilesBytesAndTimeAsTheyWere)
{
    zorImage::RegisterEngineClasses();
    ScopedMessageBoxResponder responder([](const QString&, const QString&, UINT) { return IDNO; });
    const QString picture = Path("Ann.png");
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(picture));
    }
    const struct {
        const char* name;
        bool savedFirst;
        bool image;
    } cases[] = {
        {"opened and changed", false, false},
        {"saved in this session, then changed", true, false},
        {"saved with an image, then changed", true, true},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own pair of files, Old0.qwf and New0.qwf in the first round. The
        // counter goes up only in the second name, so both names of a round carry the same number.
        const QString old = Path("Old") + QString::number(n) + QStringLiteral(".qwf");
        const QString renamed = Path("New") + QString::number(n++) + QStringLiteral(".qwf");
        ASSERT_TRUE(apptest::MakeJobFile(old, QStringLiteral("old")));
        // Back in time, so that any write or touch of the file shows in its time.
        {
            QFile file(old);
            // Qt sets a file's time only through an open file, so it is opened for this although
            // no byte is written.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addDays(-30), QFileDevice::FileModificationTime));
        }
        // Not const: when the job is saved in the session, that save changes the old file rightly,
        // and the state to compare with is taken again after it.
        QDateTime before = QFileInfo(old).lastModified();
        QByteArray bytes = apptest::FileBytes(old);
        {
            jobfiletest::ModalAnswer answer(old);
            Command(ID_FILE_OPEN);
            ASSERT_EQ(answer.Answered(), 1);
        }
        ASSERT_EQ(document->GetPathName(), old);
        if (c.image) {
            // The image goes in before the first save, so that save writes it into the old file.
            // The job then has a picture stored there at the moment it is renamed.
            ASSERT_FALSE(ImportImageFile(*document, picture, false).IsEmpty());
        }
        if (c.savedFirst) {
            document->SetJobTags(TextSet{QStringLiteral("saved")});
            Command(ID_FILE_SAVE);
            ASSERT_FALSE(document->IsModified());
            // The file as this save left it.
            before = QFileInfo(old).lastModified();
            bytes = apptest::FileBytes(old);
        }
        document->SetJobTags(TextSet{QStringLiteral("renamed")});
        {
            jobfiletest::ModalAnswer answer(renamed);
            Command(ID_FILE_SAVE_AS);
            EXPECT_EQ(answer.Answered(), 1);
        }
        EXPECT_EQ(document->GetPathName(), renamed);
        EXPECT_EQ(apptest::FileBytes(old), bytes);
        EXPECT_EQ(QFileInfo(old).lastModified(), before) << "Save as wrote or touched the old file";
        Command(ID_FILE_CLOSE);
        // Compared again after closing, because a file that was still held open could be written
        // or touched only then.
        EXPECT_EQ(apptest::FileBytes(old), bytes);
        EXPECT_EQ(QFileInfo(old).lastModified(), before) << "closing the renamed job touched the old file";
        DocumentPtr reread = MakeDocument(BackEndJobFile);
        ASSERT_TRUE(reread->OpenDocument(renamed, OpenToWork));
        EXPECT_EQ(reread->GetJobTags(), TextSet{QStringLiteral("renamed")});
        // The new file must hold the image itself, although it was first saved into the old one: 1
        // in the third case, 0 in the others.
        EXPECT_EQ(reread->GetImageCount(ImageTypeIndividual), c.image ? 1 : 0);
        reread->CloseDocument();
    }
}

} // namespace
