// The import mapping window's widgets, laid out top to bottom.
#include "exchange/importfileform.h"

#include "views/controls/flowlayout.h"
#include "views/controls/iconbutton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeySequence>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Creates a widget under the given parent and names it. The parent deletes the child with itself,
// so the pointers kept in the form don't own anything and stay valid no longer than the dialog.
// The object name lets findChild and style sheets address the widget. It is converted with
// fromLatin1, so names must stay plain Latin-1; the QString holds its own copy, which is why
// callers may pass the buffer of a temporary QByteArray.
template <class W>
W* Make(QWidget* parent, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The nested layout passes to the column through addLayout, so the returned pointer must not be
// deleted by the caller.
QHBoxLayout* Line(QVBoxLayout* column)
{
    auto* line = new QHBoxLayout;
    column->addLayout(line);
    return line;
}

// Bounds the width while leaving the layout free in between. The minimum has to stay at or below
// the maximum.
void Sized(QWidget* w, int minimum, int maximum)
{
    w->setMinimumWidth(minimum);
    w->setMaximumWidth(maximum);
}

// The line of a typed page: to field, its list, add field, the name and the type.
void FieldLine(QVBoxLayout* column, QWidget* page, QRadioButton*& toField, QComboBox*& list, QRadioButton*& addField,
               QLineEdit*& name, QComboBox*& type, const char* prefix)
{
    const QByteArray p(prefix);
    toField = Make<QRadioButton>(page, (p + "ToFieldButton").constData());
    list = Make<QComboBox>(page, (p + "FieldList").constData());
    addField = Make<QRadioButton>(page, (p + "AddFieldButton").constData());
    name = Make<QLineEdit>(page, (p + "AddFieldNameEdit").constData());
    type = Make<QComboBox>(page, (p + "AddFieldTypeList").constData());
    // The list and the name edit are bounded so that long field names cannot stretch the line; the
    // type list keeps its natural width.
    Sized(list, 130, 200);
    Sized(name, 120, 200);
    QHBoxLayout* line = Line(column);
    line->addWidget(toField);
    line->addWidget(list);
    line->addWidget(addField);
    line->addWidget(name);
    line->addWidget(type);
    // The trailing stretch takes up the spare width, which keeps the widgets packed at the left.
    line->addStretch();
}

// Appends a page to the stack and hands back its fresh layout through column. The caller's
// previous layout pointer is overwritten, so whatever belongs on one page has to be added before
// the next call. Pages are indexed in call order: in setupUi subject gets 0, family 1, and so on
// to ignore at 6, the same order as the role buttons.
QWidget* Page(QStackedWidget* stack, const char* name, QVBoxLayout*& column)
{
    QWidget* page = Make<QWidget>(stack, name);
    column = new QVBoxLayout(page);
    stack->addWidget(page);
    return page;
}

// Puts a page's targets into one exclusive group, so that checking one clears the others even when
// they sit on different lines. The group belongs to the page, while the buttons stay owned by
// their parent. The group's name derives from the page's, for example subjectDataPageTargets, so
// the page must be named first. Leave the "uniquely identifies" check boxes out: an exclusive
// group would make them compete with the targets.
void AddButtons(QWidget* page, std::initializer_list<QAbstractButton*> buttons)
{
    auto* group = new QButtonGroup(page);
    group->setObjectName(page->objectName() + QStringLiteral("Targets"));
    for (QAbstractButton* b : buttons)
        group->addButton(b);
}

// Builds one rule line (check box, column list, four conditions and the text for "contains") and
// stores its widgets in the given RowLine. All lines share the same box as parent and the same
// grid, so their columns line up across the rows.
void RowLineWidgets(QWidget* box, QGridLayout* grid, int row, ImportFileForm::RowLine& line, const char* prefix)
{
    const QByteArray p(prefix);
    // Raises the first letter by ASCII arithmetic: "family" becomes "Family", giving the name
    // isFamilyRowButton. The prefix must therefore be non-empty and begin with a lowercase ASCII
    // letter.
    const QByteArray upper = QByteArray(1, char(p.at(0) - 'a' + 'A')) + p.mid(1);
    line.check = Make<QCheckBox>(box, ("is" + upper + "RowButton").constData());
    line.columns = Make<QComboBox>(box, (p + "RowColumnList").constData());
    line.isBlank = Make<QRadioButton>(box, (p + "RowColumnIsBlankButton").constData());
    line.isNotBlank = Make<QRadioButton>(box, (p + "RowColumnIsNotBlankButton").constData());
    line.contains = Make<QRadioButton>(box, (p + "RowColumnContainsButton").constData());
    line.text = Make<QLineEdit>(box, (p + "RowColumnContainsText").constData());
    line.always = Make<QRadioButton>(box, (p + "RowAlwaysButton").constData());
    // A group per line is essential. Radio buttons with a common parent exclude one another by
    // default, so without it the twelve conditions of the three lines would act as a single
    // choice, and picking one for folders would clear the one for families.
    line.group = new QButtonGroup(box);
    line.group->setObjectName(QString::fromLatin1(p + "RowButtonGroup"));
    // The casts give the braced list one element type, which the range-for needs to deduce it. The
    // check box stays out of the group because it is independent of the condition chosen.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(line.isBlank), static_cast<QAbstractButton*>(line.isNotBlank),
                               static_cast<QAbstractButton*>(line.contains), static_cast<QAbstractButton*>(line.always)})
        line.group->addButton(b);
    Sized(line.columns, 130, 200);
    Sized(line.text, 80, 200);
    // The counter places the widgets from left to right, from the check box in column 0 to
    // "always" in column 6. The order of this list is thus the order on screen.
    int c = 0;
    for (QWidget* w : {static_cast<QWidget*>(line.check), static_cast<QWidget*>(line.columns), static_cast<QWidget*>(line.isBlank),
                       static_cast<QWidget*>(line.isNotBlank), static_cast<QWidget*>(line.contains), static_cast<QWidget*>(line.text),
                       static_cast<QWidget*>(line.always)})
        grid->addWidget(w, row, c++);
}

} // namespace

// Builds the whole widget tree for a dialog that has no layout yet, and is meant to run once per
// dialog, since a second run would create a second set of widgets and redirect the members to it.
// Widgets are created without texts; these come from retranslateUi at the end.
void ImportFileForm::setupUi(QDialog* dialog)
{
    dialog->setObjectName(QStringLiteral("ImportFile"));
    // This is a starting size, not a fixed one; the user and the layouts can still change it.
    dialog->resize(857, 573);
    auto* top = new QVBoxLayout(dialog);

    // The preview's title and the header-row choice share a line, so that the preview keeps the
    // height of several rows on a 768 pixel screen.
    auto* previewLine = new QHBoxLayout;
    top->addLayout(previewLine);
    previewLabel = Make<QLabel>(dialog, "previewLabel");
    previewLine->addWidget(previewLabel);
    previewLine->addStretch();
    headerRowBox = Make<QCheckBox>(dialog, "headerRowBox");
    previewLine->addWidget(headerRowBox);
    previewView = Make<QTableView>(dialog, "previewView");
    // The stretch factor of 1 gives the preview the height gained when the dialog grows, as the
    // groups added below have a factor of 0.
    top->addWidget(previewView, 1);

    columnGroupBox = Make<QGroupBox>(dialog, "columnGroupBox");
    auto* columnLayout = new QVBoxLayout(columnGroupBox);
    // The roles wrap onto a second row where the screen is narrow (the widest row of the dialog).
    auto* roles = new CFlowLayout(nullptr, 8, 2);
    // The flow layout was made without a parent and is adopted here by the group's layout. The
    // buttons already have the group box as parent, so adding them to it affects their position,
    // not their owner.
    columnLayout->addLayout(roles);
    // The seven role buttons need no button group: they exclude one another because they share
    // columnGroupBox as parent. The target buttons further down are children of their pages, so
    // choosing a target does not clear the role. Giving a role button another parent would take it
    // out of this choice.
    subjectDataButton = Make<QRadioButton>(columnGroupBox, "subjectDataButton");
    familyDataButton = Make<QRadioButton>(columnGroupBox, "familyDataButton");
    folderDataButton = Make<QRadioButton>(columnGroupBox, "folderDataButton");
    jobDataButton = Make<QRadioButton>(columnGroupBox, "jobDataButton");
    imageDataButton = Make<QRadioButton>(columnGroupBox, "imageDataButton");
    ordersButton = Make<QRadioButton>(columnGroupBox, "ordersButton");
    ignoreButton = Make<QRadioButton>(columnGroupBox, "ignoreButton");
    // The two arrays run in parallel, so icon and button must keep the same position in both. The
    // loop below counts to a fixed 6; a new role with an icon needs an entry in each array and a
    // higher count. The ignore button has no icon and is therefore added to the layout on its own.
    const char* const icons[] = {":/icons/subject(16)", ":/icons/family(16)", ":/icons/folder(16)",
                                 ":/icons/job(16)",     ":/icons/image(16)",  ":/icons/order(16)"};
    QRadioButton* const withIcons[] = {subjectDataButton, familyDataButton, folderDataButton,
                                       jobDataButton,     imageDataButton,  ordersButton};
    for (int i = 0; i < 6; ++i) {
        withIcons[i]->setIcon(QIcon(QString::fromLatin1(icons[i])));
        withIcons[i]->setIconSize(QSize(16, 16));
    }
    for (QRadioButton* b : withIcons)
        roles->addWidget(b);
    roles->addWidget(ignoreButton);
    previousButton = Make<IconButton>(columnGroupBox, "previousButton");
    nextButton = Make<IconButton>(columnGroupBox, "nextButton");
    // Auto-repeat makes a held arrow click again and again, so a user can run through many
    // columns. NoFocus leaves the keyboard focus where it was when an arrow is clicked and keeps
    // the arrows out of the tab order; their shortcuts work regardless.
    for (IconButton* b : {previousButton, nextButton}) {
        b->setIconSize(QSize(22, 22));
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        roles->addWidget(b);
    }
    // The pictures beside the program when they are there, else the style's arrows: a button
    // without either would show blank.
    auto picture = [](QWidget* button, const char* file, QStyle::StandardPixmap fallback) {
        const QString path = QString::fromLatin1(file);
        return QFileInfo::exists(path) ? QIcon(path) : button->style()->standardIcon(fallback);
    };
    previousButton->setIcon(picture(previousButton, "resources/buttons/previous.png", QStyle::SP_ArrowLeft));
    nextButton->setIcon(picture(nextButton, "resources/buttons/next.png", QStyle::SP_ArrowRight));

    asStack = Make<QStackedWidget>(columnGroupBox, "asStack");
    asStack->setFrameShape(QFrame::StyledPanel);
    // An explicit minimum takes the place of the one the layout would derive from the pages, so in
    // a low dialog the stack can be squeezed to 85 pixels even if a page would like more. Its
    // preferred height still follows the largest page, so changing pages does not by itself move
    // the groups below.
    asStack->setMinimumHeight(85);
    columnLayout->addWidget(asStack);

    // This one pointer is reused for all pages: each Page call points it at the new page's layout.
    // A line moved above its Page call would land on the previous page.
    QVBoxLayout* c = nullptr;
    subjectDataPage = Page(asStack, "subjectDataPage", c);
    subjectUniqueButton = Make<QCheckBox>(subjectDataPage, "subjectUniqueButton");
    c->addWidget(subjectUniqueButton);
    FieldLine(c, subjectDataPage, subjectToFieldButton, subjectFieldList, subjectAddFieldButton, subjectAddFieldNameEdit,
              subjectAddFieldTypeList, "subject");
    subjectLabelButton = Make<QRadioButton>(subjectDataPage, "subjectLabelButton");
    c->addWidget(subjectLabelButton);
    // The three targets exclude one another although the label sits on its own line; the unique
    // box above them can be combined with whichever is chosen.
    AddButtons(subjectDataPage, {subjectToFieldButton, subjectAddFieldButton, subjectLabelButton});

    familyDataPage = Page(asStack, "familyDataPage", c);
    familyUniqueButton = Make<QCheckBox>(familyDataPage, "familyUniqueButton");
    c->addWidget(familyUniqueButton);
    familyToNameButton = Make<QRadioButton>(familyDataPage, "familyToNameButton");
    c->addWidget(familyToNameButton);
    FieldLine(c, familyDataPage, familyToFieldButton, familyFieldList, familyAddFieldButton, familyAddFieldNameEdit,
              familyAddFieldTypeList, "family");
    AddButtons(familyDataPage, {familyToNameButton, familyToFieldButton, familyAddFieldButton});

    folderDataPage = Page(asStack, "folderDataPage", c);
    folderUniqueButton = Make<QCheckBox>(folderDataPage, "folderUniqueButton");
    c->addWidget(folderUniqueButton);
    folderToNameButton = Make<QRadioButton>(folderDataPage, "folderToNameButton");
    c->addWidget(folderToNameButton);
    FieldLine(c, folderDataPage, folderToFieldButton, folderFieldList, folderAddFieldButton, folderAddFieldNameEdit,
              folderAddFieldTypeList, "folder");
    folderTagButton = Make<QRadioButton>(folderDataPage, "folderTagButton");
    folderExtraButton = Make<QRadioButton>(folderDataPage, "folderExtraButton");
    QHBoxLayout* l = Line(c);
    l->addWidget(folderTagButton);
    l->addWidget(folderExtraButton);
    l->addStretch();
    // Five targets spread over three lines form one choice here, so a folder column is a name, a
    // field, a new field, a tag or an extra folder, but not two of these at once.
    AddButtons(folderDataPage, {folderToNameButton, folderToFieldButton, folderAddFieldButton, folderTagButton, folderExtraButton});

    jobDataPage = Page(asStack, "jobDataPage", c);
    // Unlike the family and folder pages, the job page has no unique box and no name target, so
    // code that treats the kinds alike has to allow for their absence.
    FieldLine(c, jobDataPage, jobToFieldButton, jobFieldList, jobAddFieldButton, jobAddFieldNameEdit, jobAddFieldTypeList, "job");
    jobTagButton = Make<QRadioButton>(jobDataPage, "jobTagButton");
    c->addWidget(jobTagButton);
    AddButtons(jobDataPage, {jobToFieldButton, jobAddFieldButton, jobTagButton});

    imageDataPage = Page(asStack, "imageDataPage", c);
    imageToNameButton = Make<QRadioButton>(imageDataPage, "imageToNameButton");
    c->addWidget(imageToNameButton);
    FieldLine(c, imageDataPage, imageToFieldButton, imageFieldList, imageAddFieldButton, imageAddFieldNameEdit,
              imageAddFieldTypeList, "image");
    imageIsFilenameButton = Make<QRadioButton>(imageDataPage, "imageIsFilenameButton");
    imageIsBackgroundButton = Make<QRadioButton>(imageDataPage, "imageIsBackgroundButton");
    imageIsPoseButton = Make<QRadioButton>(imageDataPage, "imageIsPoseButton");
    imageIsPrimaryButton = Make<QRadioButton>(imageDataPage, "imageIsPrimaryButton");
    // The pointer for the current line is reused; the first two choices are complete before it
    // moves on to the next line.
    l = Line(c);
    l->addWidget(imageIsFilenameButton);
    l->addWidget(imageIsBackgroundButton);
    l->addStretch();
    l = Line(c);
    l->addWidget(imageIsPoseButton);
    l->addWidget(imageIsPrimaryButton);
    l->addStretch();
    // All seven image targets are one choice, across the name line, the field line and the two
    // lines of special roles.
    AddButtons(imageDataPage, {imageToNameButton, imageToFieldButton, imageAddFieldButton, imageIsFilenameButton,
                               imageIsBackgroundButton, imageIsPoseButton, imageIsPrimaryButton});

    orderPage = Page(asStack, "orderPage", c);
    paperOrderButton = Make<QRadioButton>(orderPage, "paperOrderButton");
    c->addWidget(paperOrderButton);
    l = Line(c);
    queueFormatLabel = Make<QLabel>(orderPage, "queueFormatLabel");
    orderLayoutButton = Make<QRadioButton>(orderPage, "orderLayoutButton");
    orderItemButton = Make<QRadioButton>(orderPage, "orderItemButton");
    orderPoseButton = Make<QRadioButton>(orderPage, "orderPoseButton");
    orderCopiesButton = Make<QRadioButton>(orderPage, "orderCopiesButton");
    for (QWidget* w : {static_cast<QWidget*>(queueFormatLabel), static_cast<QWidget*>(orderLayoutButton),
                       static_cast<QWidget*>(orderItemButton), static_cast<QWidget*>(orderPoseButton),
                       static_cast<QWidget*>(orderCopiesButton)})
        l->addWidget(w);
    l->addStretch();
    // The paper order and the four parts of the queue format exclude one another, although the
    // label in front of the latter makes them look like a separate set.
    AddButtons(orderPage, {paperOrderButton, orderLayoutButton, orderItemButton, orderPoseButton, orderCopiesButton});

    // The page stays empty but for its layout. It gives the ignore role something to show in the
    // stack, so that options of another role need not remain visible.
    ignorePage = Page(asStack, "ignorePage", c);
    top->addWidget(columnGroupBox);

    rowTypeGroupBox = Make<QGroupBox>(dialog, "rowTypeGroupBox");
    auto* grid = new QGridLayout(rowTypeGroupBox);
    // The third argument is the grid row, which sets the order on screen. The prefixes also decide
    // the object names, such as folderRowColumnList.
    RowLineWidgets(rowTypeGroupBox, grid, 0, familyRow, "family");
    RowLineWidgets(rowTypeGroupBox, grid, 1, folderRow, "folder");
    RowLineWidgets(rowTypeGroupBox, grid, 2, jobRow, "job");
    top->addWidget(rowTypeGroupBox);

    auto* lower = new QHBoxLayout;
    top->addLayout(lower);
    datesGroupBox = Make<QGroupBox>(dialog, "datesGroupBox");
    // The date orders and the four policies each in two lines, with the buttons beside them: the
    // lowest row of the dialog stays two lines high.
    auto* dates = new QGridLayout(datesGroupBox);
    datesYMDButton = Make<QRadioButton>(datesGroupBox, "datesYMDButton");
    datesMDYButton = Make<QRadioButton>(datesGroupBox, "datesMDYButton");
    datesDMYButton = Make<QRadioButton>(datesGroupBox, "datesDMYButton");
    // The group holds the three orders as one set, so the checked one can be asked for directly
    // instead of testing each button.
    datesGroup = new QButtonGroup(datesGroupBox);
    int order = 0;
    for (QRadioButton* b : {datesYMDButton, datesMDYButton, datesDMYButton}) {
        // The running number fills two columns row by row: 0 goes to row 0, column 0; 1 to row 0,
        // column 1; and 2 to row 1, column 0.
        dates->addWidget(b, order / 2, order % 2);
        datesGroup->addButton(b);
        ++order;
    }
    lower->addWidget(datesGroupBox);
    existingGroupBox = Make<QGroupBox>(dialog, "existingGroupBox");
    auto* existing = new QGridLayout(existingGroupBox);
    existingKeepButton = Make<QRadioButton>(existingGroupBox, "existingKeepButton");
    existingReplaceButton = Make<QRadioButton>(existingGroupBox, "existingReplaceButton");
    existingReplaceBlankButton = Make<QRadioButton>(existingGroupBox, "existingReplaceBlankButton");
    existingUpdateButton = Make<QRadioButton>(existingGroupBox, "existingUpdateButton");
    int policy = 0;
    // Same placing as for the dates, here filling all four cells: the last policy, number 3, lands
    // in row 1, column 1. There is no button group; the policies exclude one another through their
    // common parent, existingGroupBox.
    for (QRadioButton* b : {existingKeepButton, existingReplaceButton, existingReplaceBlankButton, existingUpdateButton}) {
        existing->addWidget(b, policy / 2, policy % 2);
        ++policy;
    }
    lower->addWidget(existingGroupBox);

    buttonBox = Make<QDialogButtonBox>(dialog, "buttonBox");
    buttonBox->setOrientation(Qt::Vertical);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // The buttons stand one above the other and are aligned to the bottom, so they keep their
    // height when the groups beside them are taller.
    lower->addWidget(buttonBox, 0, Qt::AlignBottom);
    // This has to stay last: retranslateUi dereferences the widget pointers, so a widget created
    // after it would have no text, or its pointer would be used before it is set.
    retranslateUi(dialog);
}

// Sets the texts, tooltips, help and shortcuts and leaves the checked states, lists and entered
// names alone, so it can be repeated after a change of language without losing the user's choices.
// It requires that setupUi has run.
void ImportFileForm::retranslateUi(QDialog* dialog)
{
    // The lookup uses the translation context of QDialog, so catalogue entries for this window
    // must be filed under that name. A text without a translation comes back unchanged.
    auto tr = [](const char* text) { return QDialog::tr(text); };
    dialog->setWindowTitle(tr("Import file details"));
    previewLabel->setText(tr("Preview and map"));
    // The ampersand makes the following letter the mnemonic, here Alt+F in the untranslated text.
    headerRowBox->setText(tr("The &first row of the file holds the column titles"));
    headerRowBox->setWhatsThis(tr("Checked, the first row names the columns and is not imported; cleared, it is imported "
                                  "as data like every other row."));
    previewView->setWhatsThis(tr("<p>This is the content from the file arranged into rows and columns. If the file contained a "
                                 "column header, the respective column names are displayed in the top line.</p><p></p>"
                                 "<p>Select how you wish to handle each column using the controls below.</p>"));
    columnGroupBox->setTitle(tr("Selected column"));
    columnGroupBox->setWhatsThis(tr("Use these controls to specify how to handle each column."));
    subjectDataButton->setText(tr("Subject data"));
    familyDataButton->setText(tr("Family data"));
    folderDataButton->setText(tr("Folder data"));
    jobDataButton->setText(tr("Job data"));
    imageDataButton->setText(tr("Image data"));
    ordersButton->setText(tr("Order"));
    ignoreButton->setText(tr("Ignore"));
    previousButton->setToolTip(tr("Previous column"));
    previousButton->setWhatsThis(tr("Click this to select the previous column."));
    // The key sequence goes through translation as well, so a translated value must still be one
    // QKeySequence can parse. Setting a text on a button replaces its shortcut, so a setText added
    // for either arrow would have to come before this call.
    previousButton->setShortcut(QKeySequence(tr("Ctrl+Shift+Tab")));
    nextButton->setToolTip(tr("Next column"));
    nextButton->setWhatsThis(tr("Click this to select the next column."));
    nextButton->setShortcut(QKeySequence(tr("Ctrl+S")));

    struct Typed {
        QRadioButton* toField;
        QComboBox* list;
        QRadioButton* addField;
        QLineEdit* name;
        QComboBox* type;
        const char* kind;
    };
    // The table lists the five kinds that have a field line, so that the loop can word them alike.
    // It copies the pointers at the time of the call. The kind is used both as the inserted word
    // and as the key for the special cases below.
    const Typed typed[] = {
        {subjectToFieldButton, subjectFieldList, subjectAddFieldButton, subjectAddFieldNameEdit, subjectAddFieldTypeList, "subject"},
        {familyToFieldButton, familyFieldList, familyAddFieldButton, familyAddFieldNameEdit, familyAddFieldTypeList, "family"},
        {folderToFieldButton, folderFieldList, folderAddFieldButton, folderAddFieldNameEdit, folderAddFieldTypeList, "folder"},
        {jobToFieldButton, jobFieldList, jobAddFieldButton, jobAddFieldNameEdit, jobAddFieldTypeList, "job"},
        {imageToFieldButton, imageFieldList, imageAddFieldButton, imageAddFieldNameEdit, imageAddFieldTypeList, "image"},
    };
    for (const Typed& t : typed) {
        const QString kind = QString::fromLatin1(t.kind);
        // Despite its name, this is the word put before "field", with its trailing space, and it
        // is empty for images. "folder" gives "New folder field name", while "image" gives "New
        // field name". The space belongs to the word, which is why the patterns read "%1field"
        // without one.
        const QString image = kind == QLatin1String("image") ? QString() : kind + QLatin1Char(' ');
        t.toField->setText(tr("To %1 field").arg(kind));
        t.toField->setToolTip(tr("Import into existing %1 field").arg(kind));
        t.toField->setWhatsThis(tr("Select this to import column details into an existing %1 field.").arg(kind));
        // Only the first letter is raised, because the word opens the sentence here: "family"
        // gives "Family field to import contents into".
        t.list->setToolTip(tr("%1 field to import contents into").arg(kind.left(1).toUpper() + kind.mid(1)));
        // The folder list has a source text of its own. Translations are keyed by the source text,
        // so merging the two or changing either wording would lose the existing entry.
        t.list->setWhatsThis(kind == QLatin1String("folder")
                                 ? tr("This is a list of existing folder field to import details into.")
                                 : tr("This is a list of existing %1 fields to import details into.").arg(kind));
        t.addField->setText(tr("Add %1 field").arg(kind));
        t.addField->setToolTip(tr("Add field and import into new field"));
        t.addField->setWhatsThis(tr("Select this to create a new field and import column details into this field."));
        t.name->setToolTip(tr("New %1field name").arg(image));
        t.name->setWhatsThis(tr("This is the name of the new %1field that will be created.").arg(image));
        t.type->setToolTip(tr("New %1field type").arg(image));
        t.type->setWhatsThis(tr("This is the type of the new %1field that will be created.").arg(image));
    }
    subjectUniqueButton->setText(tr("Column uniquely identifies the subject"));
    subjectLabelButton->setText(tr("Label"));
    familyUniqueButton->setText(tr("Column uniquely identifies the family"));
    familyToNameButton->setText(tr("Is the family name"));
    folderUniqueButton->setText(tr("Column uniquely identifies the folder"));
    folderToNameButton->setText(tr("Is the folder name"));
    folderTagButton->setText(tr("Tag"));
    folderExtraButton->setText(tr("Extra folder"));
    jobTagButton->setText(tr("Tag"));
    imageToNameButton->setText(tr("Is the image description"));
    imageIsFilenameButton->setText(tr("Image filename"));
    imageIsBackgroundButton->setText(tr("Background filename"));
    imageIsPoseButton->setText(tr("Image pose(s)"));
    imageIsPrimaryButton->setText(tr("Is primary image"));
    // The %O is literal text for the user. No arg() is applied, and arg() would replace just
    // numbered markers such as %1.
    paperOrderButton->setText(tr("/%O (paper order) format (blank will remove order)"));
    queueFormatLabel->setText(tr("Queue format"));
    orderLayoutButton->setText(tr("Layout"));
    orderItemButton->setText(tr("Item"));
    orderPoseButton->setText(tr("Pose"));
    orderCopiesButton->setText(tr("Copies"));

    rowTypeGroupBox->setTitle(tr("Row element type"));
    familyRow.check->setText(tr("Is a family row if"));
    folderRow.check->setText(tr("Is a folder row if"));
    jobRow.check->setText(tr("Is a job row if"));
    // The condition texts are the same for the three lines, so they are set in one loop through
    // pointers to the form's own RowLine members; what differs is the check box text, set above.
    for (RowLine* line : {&familyRow, &folderRow, &jobRow}) {
        line->isBlank->setText(tr("is blank"));
        line->isNotBlank->setText(tr("is not blank"));
        line->contains->setText(tr("contains:"));
        line->always->setText(tr("always"));
    }
    datesGroupBox->setTitle(tr("Date format"));
    datesYMDButton->setText(tr("Year-Month-Day"));
    datesYMDButton->setToolTip(tr("Year-Month-Day date order"));
    datesMDYButton->setText(tr("Month-Day-Year"));
    datesDMYButton->setText(tr("Day-Month-Year"));
    existingGroupBox->setTitle(tr("Details for elements that already exist"));
    existingKeepButton->setText(tr("Keep existing"));
    existingReplaceButton->setText(tr("Replace all"));
    existingReplaceBlankButton->setText(tr("Replace only if blank"));
    existingUpdateButton->setText(tr("Update with non-blank"));
}
