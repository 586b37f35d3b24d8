// The details data pages' export: the setup dialog's columns and the file the export writes.
#include "tests/views/details/detailspagesfixture.h"

namespace {

// The move buttons of the export setup and of the columns dialog show the program's own arrows
// (icons 103 and 102, PNG resources "ArrowUp" and "ArrowDown"); the length column of a fixed file
// is 25 quarters of the horizontal dialog base unit wide.
TEST_F(DetailsPagesTest, TheMoveButtonsShowTheProgramsArrows)
{
    // Icons cannot be compared directly, so each is drawn at 16 by 16 and converted to one pixel
    // format. Two images are then equal when their pixels are.
    const auto picture = [](const QIcon& icon) {
        return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const struct {
        const char* name;
        QImage up, down;
    } resources[] = {
        {"icons 103 and 102", picture(LoadIconResource(103)), picture(LoadIconResource(102))},
        {"ArrowUp and ArrowDown", picture(QIcon(LoadPngResource(QStringLiteral("ArrowUp")))),
         picture(QIcon(LoadPngResource(QStringLiteral("ArrowDown"))))},
    };
    // These checks come before the buttons are compared: two pictures that failed to load would be
    // equal, and the comparisons below would pass without showing anything.
    for (const auto& r : resources) {
        SCOPED_TRACE(r.name);
        ASSERT_FALSE(r.up.isNull());
        ASSERT_FALSE(r.down.isNull());
        EXPECT_NE(r.up, r.down);
    }
    DetailsExportOptions fixed;
    fixed.fileType = 0;
    fixed.columns = {{QStringLiteral("{key}"), QString(), 4}};
    // The options are stored before the dialog is made because it fills its rows from them on
    // construction. File type 0 is the fixed one, which shows the length column.
    SetDetailsExportOptions(OT_SUBJECT, fixed);
    CDetailsExportSetupDlg setup(DocumentPtr(&doc), OT_SUBJECT, nullptr);
    EXPECT_EQ(picture(setup.UpButton()->icon()), resources[0].up);
    EXPECT_EQ(picture(setup.DownButton()->icon()), resources[0].down);
    // The product is cut to whole pixels: with a base unit of 7 the width is 25 * 0.25 * 7 =
    // 43.75, so 43.
    EXPECT_EQ(setup.Grid()->columnWidth(1), int(25 * 0.25 * GetDialogBaseUnits().width));
    DetailsDataColumnsDlg columns(nullptr);
    EXPECT_EQ(picture(columns.UpButton()->icon()), resources[1].up);
    EXPECT_EQ(picture(columns.DownButton()->icon()), resources[1].down);
}

// The export setup: stored columns come back by field name or token, a gone field as
// "[nothing]" kept as a filler of its length; the controls follow the file type and the rows.
TEST_F(DetailsPagesTest, TheExportSetupDialogEditsTheKindsColumns)
{
    DetailsExportOptions stored;
    stored.fileType = 1;
    // No step of this test touches the path or the sort field. They are set so that the end can
    // show that accepting the dialog keeps them.
    stored.path = QStringLiteral("/kept/");
    stored.sortField = QStringLiteral("kept");
    // Each column holds a token, a field name and a length, with either the token or the name
    // filled. The case of lastname and {KEY} differs from the real spelling on purpose, so the
    // match has to ignore case.
    stored.columns = {{QString(), QStringLiteral("lastname"), 0}, {QStringLiteral("{KEY}"), QString(), 4},
                      {QString(), QStringLiteral("Gone"), 7}};
    SetDetailsExportOptions(OT_SUBJECT, stored);
    // This setting is shared by the whole program and not kept with a kind's options, so it gets a
    // known value here and is put back at the end.
    SetUtf8TextFiles(false);
    CDetailsExportSetupDlg dlg(DocumentPtr(&doc), OT_SUBJECT, nullptr);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Setup details for text file export"));
    ASSERT_EQ(dlg.Grid()->rowCount(), 3);
    EXPECT_EQ(dlg.FieldChoice(0)->currentText(), QStringLiteral("Lastname"));
    EXPECT_EQ(dlg.FieldChoice(1)->currentText(), QStringLiteral("[key]"));
    EXPECT_EQ(dlg.FieldChoice(2)->currentText(), QStringLiteral("[nothing]")) << "the field is gone";
    // The choices are the entry [nothing], the two subject fields and the special tokens.
    EXPECT_EQ(dlg.FieldChoice(0)->count(), 1 + 2 + int(DetailsExportSpecials().size()));
    EXPECT_TRUE(dlg.Grid()->isColumnHidden(1)) << "no lengths for a delimited file";
    EXPECT_TRUE(dlg.DelimiterEdit()->isEnabled());
    // A typed delimiter has no use while TAB separates the columns, so the edit goes off with this
    // choice.
    dlg.TabButton()->setChecked(true);
    EXPECT_FALSE(dlg.DelimiterEdit()->isEnabled());
    // A fixed file places its columns by length and needs no separator, so the separator choice
    // goes off and the length column appears.
    dlg.FileTypeButton(0)->setChecked(true);
    EXPECT_FALSE(dlg.TabButton()->isEnabled());
    EXPECT_FALSE(dlg.Grid()->isColumnHidden(1));
    dlg.FileTypeButton(1)->setChecked(true);
    // The test returns to a delimited file with a typed delimiter, so that the edit cleared below
    // is the one that counts when the dialog is accepted.
    dlg.DelimiterButton()->setChecked(true);
    // Rows: none current disables all three; the first cannot move up, the last not down.
    EXPECT_FALSE(dlg.RemoveButton()->isEnabled());
    dlg.Grid()->setCurrentCell(0, 0);
    EXPECT_TRUE(dlg.RemoveButton()->isEnabled());
    EXPECT_FALSE(dlg.UpButton()->isEnabled());
    EXPECT_TRUE(dlg.DownButton()->isEnabled());
    // Rows 0 and 1 change places and the current row goes along, so a second click would move the
    // same column further down.
    dlg.DownButton()->click();
    EXPECT_EQ(dlg.Grid()->currentRow(), 1);
    EXPECT_EQ(dlg.FieldChoice(0)->currentText(), QStringLiteral("[key]"));
    EXPECT_EQ(dlg.FieldChoice(1)->currentText(), QStringLiteral("Lastname"));
    EXPECT_EQ(dlg.Grid()->item(0, 1)->text(), QStringLiteral("4")) << "the length moves with its field";
    dlg.NewButton()->click();
    ASSERT_EQ(dlg.Grid()->rowCount(), 4);
    // The new row is added at the end and becomes current, so moving down is off at once.
    EXPECT_EQ(dlg.Grid()->currentRow(), 3);
    EXPECT_FALSE(dlg.DownButton()->isEnabled());
    dlg.FieldChoice(3)->setCurrentIndex(dlg.FieldChoice(3)->findText(QStringLiteral("[image-cropping]")));
    dlg.DelimiterEdit()->clear();
    dlg.HowButton(1)->setChecked(true);
    dlg.UnmatchedBox()->setChecked(false);
    dlg.Utf8Box()->setChecked(true);
    dlg.accept();
    const DetailsExportOptions read = GetDetailsExportOptions(OT_SUBJECT);
    // Traced through the steps: the move put the key before Lastname, the lost field kept just its
    // length 7, and the new row comes last. Names and tokens are written in their proper spelling,
    // not as they were stored.
    const QList<DetailsExportColumn> expected = {{QStringLiteral("{key}"), QString(), 4},
                                                 {QString(), QStringLiteral("Lastname"), 0},
                                                 {QString(), QString(), 7},
                                                 {QStringLiteral("{image:cropping}"), QString(), 0}};
    EXPECT_EQ(read.columns, expected) << "a gone field is a filler of its length; hidden lengths kept";
    EXPECT_EQ(read.delimiter, 0) << "an empty delimiter";
    EXPECT_EQ(read.how, 1);
    EXPECT_FALSE(read.includeUnmatched);
    EXPECT_EQ(read.path, QStringLiteral("/kept/"));
    EXPECT_EQ(read.sortField, QStringLiteral("kept"));
    EXPECT_TRUE(GetUtf8TextFiles());
    SetUtf8TextFiles(false);
}

// Export text file from each page on a job file, read back: the chosen folder is remembered,
// every object of the kind is written in its order, delimited and fixed lines, one line per
// image with the main image last, placeholders without an image, and the UTF-8 signature.
TEST_F(DetailsPagesTest, ExportWritesEveryObjectOfTheKindToTheChosenFile)
{
    const CObjectID first = AddPicture(doc, 1), second = AddPicture(doc, 2);
    doc.MatchImageToSubject(1, ann);
    doc.MatchImageToSubject(2, ann);
    // The main mark belongs to the match of image and subject, not to the image, so it is set
    // through the match's key.
    doc.SetMatchPrimary(doc.GetMatchTableKey(second), true);
    ColorCorrection correction;
    correction.intensity = 5;
    correction.red = -3;
    doc.SetImageColorCorrection(first, correction);
    // The export writes percentages and turns the sign of the second value: 0.1, -0.2 and 1.5
    // become +10/+20/150. The second image keeps the neutral 0/0/100, which tells Ann's two lines
    // apart.
    doc.SetImageView(first, CObjectID(), CropScale(0.1, -0.2, 1.5));
    // The comma is there on purpose. It is also the delimiter of the first export, so it has to
    // come out as an underscore, or the line would gain a column.
    doc.SetSubjectDetail(ann, CObjectID("L"), Variant(QStringLiteral("Ann, the first")));
    doc.SetSubjectDetail(ann, CObjectID("N"), Variant(LONG(42)));
    view->ShowAll();
    const QString folder = testenv::NewFolder(QStringLiteral("details-export"));
    const auto read = [](const QString& file) {
        QFile f(file);
        // An ASSERT returns without a value, so it cannot be used in a lambda that returns the
        // bytes; EXPECT can.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    QAction action(nullptr);
    ASSERT_TRUE(itemsPage->OnUpdateCommand(DetailsCmd::SubjectsExport, &action));
    EXPECT_TRUE(action.isEnabled());

    DetailsExportOptions subjects;
    // With 1 a subject gets a line for each image; the second export uses 0 for the main image
    // only.
    subjects.how = 1;
    subjects.columns = {{QString(), QStringLiteral("Lastname"), 0}, {QStringLiteral("{image:no}"), QString(), 0},
                        {QStringLiteral("{image:corrections}"), QString(), 0},
                        {QStringLiteral("{image:cropping}"), QString(), 0}, {QString(), QStringLiteral("Count"), 0}};
    SetDetailsExportOptions(OT_SUBJECT, subjects);
    SetUtf8TextFiles(true);
    const QString subjectsPath = folder + QStringLiteral("/subjects.txt");
    {
        // The answer object has to exist before the command runs, since the file dialog blocks
        // inside that call. The block ends its life before the next export sets up its own.
        ModalAnswer answer(subjectsPath);
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsExport));
        EXPECT_EQ(answer.Answered(), 1);
    }
    EXPECT_EQ(GetDetailsExportOptions(OT_SUBJECT).path, folder + QLatin1Char('/'));
    const QByteArray bytes = read(subjectsPath);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // Every line ends with CR LF, the last one too, so the split leaves an empty text at the end
    // of the list.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    const QString firstNo = QString::number(doc.GetImageIndex(first));
    // Without an image the separators stay: five slashes for six correction values and two for
    // three cropping values. The line Bob,,/////,//, therefore still has five columns.
    const QString secondNo = QString::number(doc.GetImageIndex(second));
    // Sorted by name: Ann (two images, the main one last), Bob, Cy, Dee without images.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Ann_ the first,%1,I+5/C0/R-3/G0/B0/S0,+10/+20/150,42").arg(firstNo),
                                  QStringLiteral("Ann_ the first,%1,I0/C0/R0/G0/B0/S0,0/0/100,42").arg(secondNo),
                                  QStringLiteral("Bob,,/////,//,"), QStringLiteral("Cy,,/////,//,"),
                                  QStringLiteral("Dee,,/////,//,"), QString()}))
        << lines.join(QLatin1Char('|')).toStdString();

    // Fixed columns: numbers right-aligned, texts cut or padded; the main image only; unmatched left out.
    subjects.fileType = 0;
    subjects.how = 0;
    subjects.includeUnmatched = false;
    // This format separates the cropping values with commas, so the neutral view reads 0,0,100 and
    // not 0/0/100 as in the first export.
    subjects.imageCroppingFormat = 3;
    // The line is 6 + 3 + 2 + 12 = 23 characters: the count padded on the left, the name cut to
    // Ann, two blanks for the filler and the cropping padded on the right. A length of 0 writes
    // nothing, so {name} does not appear.
    subjects.columns = {{QString(), QStringLiteral("Count"), 6}, {QString(), QStringLiteral("Lastname"), 3},
                        {QString(), QString(), 2}, {QStringLiteral("{image:cropping}"), QString(), 12},
                        {QStringLiteral("{name}"), QString(), 0}};
    SetDetailsExportOptions(OT_SUBJECT, subjects);
    SetUtf8TextFiles(false);
    {
        ModalAnswer answer(subjectsPath);
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::SubjectsExport));
    }
    const QByteArray fixed = read(subjectsPath);
    // The same path is used again, so the comparison of all bytes also shows that the old content
    // and the UTF-8 signature are gone.
    EXPECT_EQ(fixed, QByteArray("    42Ann  0,0,100     \r\n")) << fixed.constData();

    // Families and folders: every one of the kind, with their names and folders, TAB-separated.
    DetailsExportOptions families;
    families.byTab = true;
    // Height and family have no value for these kinds but keep their places, so Smiths, Room and
    // two empty columns give three TABs.
    families.columns = {{QStringLiteral("{name}"), QString(), 0}, {QStringLiteral("{folder}"), QString(), 0},
                        {QStringLiteral("{height}"), QString(), 0}, {QStringLiteral("{family}"), QString(), 0}};
    SetDetailsExportOptions(OT_FAMILY, families);
    SetDetailsExportOptions(OT_FOLDER, families);
    doc.SetFamilyName(loose, QStringLiteral("Loose, Tab\there"));
    const QString familiesPath = folder + QStringLiteral("/families.txt");
    {
        ModalAnswer answer(familiesPath);
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FamiliesExport));
    }
    const QStringList familyLines = QString::fromLocal8Bit(read(familiesPath)).split(QStringLiteral("\r\n"));
    EXPECT_TRUE(familyLines.contains(QStringLiteral("Smiths\tRoom\t\t"))) << familyLines.join('|').toStdString();
    EXPECT_TRUE(familyLines.contains(QStringLiteral("Loose, Tab\there\t\t\t"))) << "TAB separation keeps the comma";
    // Two families and the empty text after the last line end make three.
    EXPECT_EQ(familyLines.size(), 3);
    const QString foldersPath = folder + QStringLiteral("/folders.txt");
    {
        ModalAnswer answer(foldersPath);
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersExport));
    }
    const QStringList folderLines = QString::fromLocal8Bit(read(foldersPath)).split(QStringLiteral("\r\n"));
    // The count is one more than the number of folders because of the empty text after the last
    // line end.
    EXPECT_EQ(folderLines.size(), 5) << "all four folders, whatever the page lists";
    EXPECT_TRUE(folderLines.contains(QStringLiteral("Desk\tRoom\t\t")));
    // Cancel writes nothing and keeps the folder.
    QFile::remove(foldersPath);
    {
        // An empty file name stands for Cancel. The command still counts as taken, so its result
        // cannot tell whether a file was written.
        ModalAnswer answer{QString()};
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersExport));
    }
    EXPECT_FALSE(QFile::exists(foldersPath));
    EXPECT_EQ(GetDetailsExportOptions(OT_FOLDER).path, folder + QLatin1Char('/'));
}

// The order columns list the default set and every pre-order set, joined by "|"; the key and
// the creation stamp come from the object.
TEST_F(DetailsPagesTest, ExportedOrderColumnsListEverySetAndTheStampIsTheObjectsOwn)
{
    // The default set comes first in the export and these two follow in the order they were added.
    const CObjectID autumn = doc.AddPreOrderSet(QStringLiteral("Autumn"));
    const CObjectID spring = doc.AddPreOrderSet(QStringLiteral("Spring"));
    DetailsExportOptions options;
    // A semicolon keeps the columns apart from the bars that join the sets within one column.
    options.delimiter = ';';
    options.columns = {{QStringLiteral("{name}"), QString(), 0}, {QStringLiteral("{order:set}"), QString(), 0},
                       {QStringLiteral("{order:code}"), QString(), 0}, {QStringLiteral("{order:cost}"), QString(), 0},
                       {QStringLiteral("{key}"), QString(), 0}, {QStringLiteral("{created-by}"), QString(), 0},
                       {QStringLiteral("{label}"), QString(), 0}};
    SetDetailsExportOptions(OT_FOLDER, options);
    const QString file = testenv::NewFolder(QStringLiteral("details-export-orders")) + QStringLiteral("/folders.txt");
    {
        ModalAnswer answer(file);
        ASSERT_TRUE(view->OnCmdMsg(DetailsCmd::FoldersExport));
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
    const CreationInfo stamp = doc.GetFolder(desk).creation;
    // Desk has no orders, so code and cost are three empty entries joined by two bars. The last
    // semicolon stands before an empty label.
    const QString expected = QStringLiteral("Desk;%1|%2|%3;||;||;%4;%5;")
                                 .arg(doc.GetPreOrderSetName(CObjectID()), doc.GetPreOrderSetName(autumn),
                                      doc.GetPreOrderSetName(spring), doc.GetObjectKey(CTypedObjectID(OT_FOLDER, desk)),
                                      stamp.IsNull() ? QString() : stamp.creator);
    EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << " in " << lines.join('|').toStdString();
    EXPECT_EQ(doc.GetPreOrderSetName(autumn), QStringLiteral("Autumn"));
}

} // namespace
