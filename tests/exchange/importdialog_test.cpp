// The mapping dialog driven through its widgets, offscreen: roles, targets, unique columns, row
// rules, navigation, the guessed date order and the preview's headers.
#include "exchange/importfiledialog.h"
#include "exchange/importfileform.h"
#include "tests/exchange/importtestutil.h"
#include "views/controls/iconbutton.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using M = ImportFileModel;
using namespace importtest;

namespace {

// Members are built in declaration order and destroyed in reverse. The field lists are read from
// job.manager, so job comes first, and the dialog works on the raw model pointer, so it comes last
// and goes away before the model does.
struct DialogFixture {
    // The default text gives four columns and two rows. The 2 handed to the dialog is the policy
    // for existing details, which the first test reads back through existingDetails().
    DialogFixture(const QString& text = QStringLiteral("ID,Surname,Born,Family\n1,Lee,05/06/2020,F\n2,Ray,07/08/2019,G\n"))
        : model(ModelOf(text)),
          fields{{EntityJob, job.manager->jobFields()},         {EntityFolder, job.manager->folderFields()},
                 {EntitySubject, job.manager->subjectFields()}, {EntityFamily, job.manager->familyFields()},
                 {EntityImage, job.manager->imageFields()}},
          dialog(fields, model.data(), 2, nullptr)
    {
    }
    const ImportFileForm& f() const { return dialog.form(); }
    // Reads the header through the dialog's proxy, not the model, because the second line is part
    // of what the preview shows. The text is the column title, a line feed and then the target, if
    // there is one.
    QString Header(int column) const { return dialog.proxy()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(); }
    Job job;
    QSharedPointer<ImportFileModel> model;
    FieldsByType fields;
    ImportFileDialog dialog;
};

} // namespace

TEST(ImportDialog, OpensOnColumnZeroWithThePolicyGiven)
{
    DialogFixture d;
    EXPECT_EQ(d.dialog.windowTitle(), QStringLiteral("Import file details"));
    EXPECT_EQ(d.dialog.currentColumn(), 0);
    EXPECT_TRUE(d.f().existingReplaceBlankButton->isChecked());
    // The policy must show twice: as the checked button and as the number that went into the
    // constructor.
    EXPECT_EQ(d.dialog.existingDetails(), 2);
    EXPECT_TRUE(d.f().ignoreButton->isChecked());
    EXPECT_EQ(d.f().asStack->currentWidget(), d.f().ignorePage);
    EXPECT_FALSE(d.f().previousButton->isEnabled());
    EXPECT_TRUE(d.f().nextButton->isEnabled());
    EXPECT_FALSE(d.f().previousButton->icon().isNull()) << "the column buttons show a picture";
    EXPECT_FALSE(d.f().nextButton->icon().isNull());
    // The field list holds one entry for each field id and no placeholder, whereas the row rule's
    // column list starts with the "select column" entry.
    EXPECT_EQ(d.f().subjectFieldList->count(), d.job.manager->subjectFields()->fieldIds().size());
    EXPECT_EQ(d.f().familyRow.columns->itemText(0), QStringLiteral("select column"));
    // An ignored column still gets the line feed after its title, so "Surname" is followed by an
    // empty second line.
    EXPECT_EQ(d.Header(1), QStringLiteral("Surname\n"));
}

// A column that names its folder or family has no field to show under its title: the second line
// stays empty (the title is still followed by the line feed) and the badge shows the accept symbol.
TEST(ImportDialog, AColumnMappedToTheNameShowsNoSecondLine)
{
    // Pointers to the form's members let one loop press different buttons, on a fresh dialog for
    // each case.
    struct Case {
        const char* name;
        QRadioButton* ImportFileForm::*role;
        QRadioButton* ImportFileForm::*target;
        int as;
    };
    const Case cases[] = {
        {"folder name", &ImportFileForm::folderDataButton, &ImportFileForm::folderToNameButton, M::AsFolderData},
        {"family name", &ImportFileForm::familyDataButton, &ImportFileForm::familyToNameButton, M::AsFamilyData},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogFixture d(QStringLiteral("ID,Class\n1,5a\n2,5b\n"));
        // The role and target buttons act on the current column. The dialog opens on column 0, so
        // one press of Next makes the clicks below apply to column 1, "Class".
        d.f().nextButton->click();
        (d.f().*c.role)->click();
        (d.f().*c.target)->click();
        const M::Process p = d.model->process(1, M::Process());
        EXPECT_EQ(p.as(), c.as);
        EXPECT_EQ(p.mapKind(), M::MapName);
        EXPECT_EQ(d.Header(1), QStringLiteral("Class\n"));
        EXPECT_FALSE(d.dialog.proxy()->headerData(1, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>().isNull());
    }
}

TEST(ImportDialog, RolesAndTargetsGoIntoTheModelAtOnce)
{
    DialogFixture d;
    d.f().nextButton->click();
    EXPECT_EQ(d.dialog.currentColumn(), 1);
    d.f().subjectDataButton->click();
    EXPECT_EQ(d.f().asStack->currentWidget(), d.f().subjectDataPage);
    EXPECT_FALSE(d.f().subjectToFieldButton->isChecked() || d.f().subjectAddFieldButton->isChecked()
                 || d.f().subjectLabelButton->isChecked())
        << "a new role shows no target";
    // The name for a new field starts out as the column's title, which is why typing X further
    // down gives SurnameX and not X.
    EXPECT_EQ(d.f().subjectAddFieldNameEdit->text(), QStringLiteral("Surname"));
    // Choosing a field checks its button and stores the mapping.
    d.f().subjectFieldList->setCurrentIndex(d.f().subjectFieldList->findData(QString(d.job.last)));
    EXPECT_TRUE(d.f().subjectToFieldButton->isChecked());
    M::Process p = d.model->process(1, M::Process());
    EXPECT_EQ(p.as(), M::AsSubjectData);
    EXPECT_EQ(p.fieldId(), QString(d.job.last));
    // The model stores the field's id, while the header shows its name, looked up in the subject
    // fields.
    EXPECT_EQ(d.Header(1), QStringLiteral("Surname\n") + d.job.manager->subjectFields()->field(d.job.last).name);
    EXPECT_FALSE(d.dialog.proxy()->headerData(1, Qt::Horizontal, Qt::DecorationRole).value<QPixmap>().isNull());
    // Typing a name makes a new field.
    QTest::keyClicks(d.f().subjectAddFieldNameEdit, QStringLiteral("X"));
    EXPECT_TRUE(d.f().subjectAddFieldButton->isChecked());
    // No button is pressed to confirm the name: the keystroke alone checks the add-field button
    // and replaces the earlier mapping to the existing field.
    EXPECT_EQ(d.model->process(1, M::Process()).fieldName(), QStringLiteral("SurnameX"));
    EXPECT_EQ(d.Header(1), QStringLiteral("Surname\nSurnameX"));
    // Another role and back keeps the first role's target; Ignore forgets it.
    d.f().familyDataButton->click();
    d.f().familyToNameButton->click();
    EXPECT_EQ(d.model->process(1, M::Process()).mapKind(), M::MapName);
    d.f().subjectDataButton->click();
    // The model held the family mapping in between, yet the subject role comes back with its
    // add-field target.
    EXPECT_TRUE(d.f().subjectAddFieldButton->isChecked());
    d.f().ignoreButton->click();
    d.f().subjectDataButton->click();
    // The same switch after Ignore starts from nothing: the role is subject data again, but no
    // target is mapped.
    EXPECT_EQ(d.model->process(1, M::Process()).mapKind(), M::MapNone);
    // An order column's header.
    d.f().ordersButton->click();
    d.f().orderCopiesButton->click();
    EXPECT_TRUE(d.model->process(1, M::Process()).isOrderCopies());
    EXPECT_EQ(d.Header(1), QStringLiteral("Surname\norder copies"));
    // Moving away and back shows the stored target.
    d.f().previousButton->click();
    d.f().nextButton->click();
    EXPECT_TRUE(d.f().orderCopiesButton->isChecked());
}

// A type has at most one unique column in the model. The test follows it for families: 0 after the
// first click, 1 when column 1 claims it, and -1 when column 1 gives it up.
TEST(ImportDialog, UniqueColumnsMoveAndClear)
{
    DialogFixture d;
    d.f().familyDataButton->click();
    d.f().familyUniqueButton->click();
    EXPECT_EQ(d.model->uniqueColumn(EntityFamily), 0);
    d.f().nextButton->click();
    d.f().familyDataButton->click();
    // The button speaks for the current column only, so it is unchecked on column 1 although
    // column 0 is still the unique one.
    EXPECT_FALSE(d.f().familyUniqueButton->isChecked());
    d.f().familyUniqueButton->click();
    EXPECT_EQ(d.model->uniqueColumn(EntityFamily), 1);
    // A second click on the checked button clears the choice instead of leaving it checked.
    d.f().familyUniqueButton->click();
    EXPECT_EQ(d.model->uniqueColumn(EntityFamily), -1);
}

TEST(ImportDialog, RowRulesReachTheModel)
{
    DialogFixture d;
    // The line is copied, but it holds pointers to the widgets, so the clicks below still drive
    // the dialog's own row.
    ImportFileForm::RowLine line = d.f().folderRow;
    EXPECT_FALSE(line.columns->isEnabled());
    line.check->click();
    EXPECT_TRUE(line.columns->isEnabled());
    // The entry is found by its data, the column number 3 ("Family"), and not by position, since
    // the placeholder in front shifts the positions by one.
    line.columns->setCurrentIndex(line.columns->findData(3));
    // Two meanings of -1 meet here: the argument is the placeholder's data, and the result is what
    // findData returns when no entry carries it.
    EXPECT_EQ(line.columns->findData(-1), -1) << "choosing a column removes \"select column\"";
    EXPECT_EQ(d.model->folderRowColumn(), -1) << "the column reaches the rule with the next condition";
    // Typing chooses the "contains" condition, and that choice carries the column, the condition
    // and the text into the model together.
    QTest::keyClicks(line.text, QStringLiteral("Folder"));
    EXPECT_TRUE(line.contains->isChecked());
    EXPECT_TRUE(d.model->folderRowEnabled());
    EXPECT_EQ(d.model->folderRowCondition(), M::ConditionContains);
    EXPECT_EQ(d.model->folderRowColumn(), 3);
    EXPECT_EQ(d.model->folderRowText(), QStringLiteral("Folder"));
    line.always->click();
    EXPECT_EQ(d.model->folderRowCondition(), M::ConditionAlways);
    line.check->click();
    EXPECT_FALSE(d.model->folderRowEnabled());
}

TEST(ImportDialog, DateOrderIsGuessedOnlyWhenOneReadingFitsEveryValue)
{
    // The first case is settled by its second row: 25 cannot be a month, so day first is the one
    // reading left. In the second, 05/06 and 07/08 both read either way. In the third, 25/06 and
    // 26-06 would each prove day first, but the separators differ, so no order is guessed.
    struct {
        const char* name;
        const char* text;
        int order;
    } cases[] = {
        {"day first is proved", "ID,Born\n1,05/06/2020\n2,25/06/2020\n", M::DateOrderDMY},
        {"ambiguous", "ID,Born\n1,05/06/2020\n2,07/08/2020\n", M::DateOrderNone},
        {"mixed separators", "ID,Born\n1,25/06/2020\n2,26-06-2020\n", M::DateOrderNone},
        {"year first, empty cells ignored", "ID,Born\n1,2020-06-25\n2,\n3,2019-01-02\n", M::DateOrderYMD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogFixture d(QString::fromLatin1(c.text));
        d.f().nextButton->click();
        d.f().subjectDataButton->click();
        // Mapping the column to the birth date field is what sets off the guess. The order is then
        // read from the model, with no date button pressed.
        d.f().subjectFieldList->setCurrentIndex(d.f().subjectFieldList->findData(QString(d.job.born)));
        EXPECT_EQ(d.model->dateOrder(), c.order);
        EXPECT_EQ(d.f().datesDMYButton->isChecked(), c.order == M::DateOrderDMY);
    }
}

TEST(ImportDialog, AFileWithoutColumnsDisablesThePanel)
{
    // The braces matter: with round brackets this line would declare a function. The null string
    // is passed on as the text, so the default text is not used.
    DialogFixture d{QString()};
    EXPECT_EQ(d.dialog.currentColumn(), -1);
    EXPECT_FALSE(d.f().columnGroupBox->isEnabled());
    EXPECT_FALSE(d.f().nextButton->isEnabled());
    EXPECT_FALSE(d.f().previousButton->isEnabled());
}

// The dialog fits the screen of a 1024 by 768 lab workstation, frame and task bar included:
// its widest row wraps rather than pushing the dialog past the screen.
TEST(ImportDialog, FitsA1024By768Screen)
{
    DialogFixture d;
    // The limits of 1000 and 700 leave 24 pixels of the width and 68 of the height for the window
    // frame and the task bar.
    const QSize least = d.dialog.minimumSizeHint();
    EXPECT_LE(least.width(), 1000) << least.width();
    EXPECT_LE(least.height(), 700) << least.height();
    d.dialog.resize(least);
    d.dialog.show();
    // The layout must have been carried out before positions are read, so the pending events are
    // run first.
    QCoreApplication::processEvents();
    for (QAbstractButton* choice : d.f().columnGroupBox->findChildren<QAbstractButton*>()) {
        // The search goes down through all pages of the stack. Buttons on pages that are not
        // current have no place on the screen to check.
        if (!choice->isVisibleTo(d.f().columnGroupBox))
            continue;
        SCOPED_TRACE(choice->objectName().toStdString());
        // A button's position is relative to its own parent, which may lie deeper in the group, so
        // it is mapped into the group's coordinates first.
        const QRect shown(choice->mapTo(d.f().columnGroupBox, QPoint(0, 0)), choice->size());
        EXPECT_TRUE(d.f().columnGroupBox->rect().contains(shown));
    }
}

// Every role's options show whole inside the column group, at the least size the dialog takes
// and at the width of a 1024 by 768 screen: nothing of the group is cut off at its edges.
TEST(ImportDialog, EveryRolesOptionsShowWholeAt1024By768)
{
    DialogFixture d;
    d.dialog.show();
    const QSize least = d.dialog.minimumSizeHint();
    QGroupBox* group = d.f().columnGroupBox;
    QRadioButton* const roles[] = {d.f().subjectDataButton, d.f().familyDataButton, d.f().folderDataButton,
                                   d.f().jobDataButton,     d.f().imageDataButton,  d.f().ordersButton};
    // Both sizes have the least height. The wider one is checked too because a row that wraps at
    // one width may be laid out differently at the other.
    for (const QSize size : {least, QSize(1000, least.height())}) {
        SCOPED_TRACE(size.width());
        d.dialog.resize(size);
        QCoreApplication::processEvents();
        for (QRadioButton* role : roles) {
            SCOPED_TRACE(role->objectName().toStdString());
            role->click();
            // The click changes the page. Its layout has to settle before its children are
            // measured.
            QCoreApplication::processEvents();
            QWidget* page = d.f().asStack->currentWidget();
            for (QWidget* w : page->findChildren<QWidget*>()) {
                // Only the page's direct children are measured; the inner parts of compound
                // widgets are left to their owners.
                if (!w->isVisibleTo(page) || w->parentWidget() != page)
                    continue;
                SCOPED_TRACE(w->objectName().toStdString());
                const QRect inPage(w->mapTo(page, QPoint(0, 0)), w->size());
                // Being inside the page is not enough, as the page itself could reach past the
                // group, so both are checked. The height check then catches a widget that fits
                // only because it was squeezed.
                EXPECT_TRUE(page->rect().contains(inPage)) << "page " << page->width() << "x" << page->height();
                const QRect inGroup(w->mapTo(group, QPoint(0, 0)), w->size());
                EXPECT_TRUE(group->rect().contains(inGroup));
                EXPECT_GE(w->height(), w->minimumSizeHint().height());
            }
        }
    }
}

// The preview shows the titles and at least five rows of the file at the least size the dialog
// takes, within the screen's height of the test above.
TEST(ImportDialog, ThePreviewShowsFiveRowsOfTheFileOnA1024By768Screen)
{
    QString text = QStringLiteral("ID,First,Last\n");
    // Eight rows are more than the five that must be visible. Both %1 marks are filled by the one
    // arg call, so n = 1 gives "1,Pupil,No1".
    for (int n = 1; n <= 8; ++n)
        text += QStringLiteral("%1,Pupil,No%1\n").arg(n);
    DialogFixture d(text);
    const QSize least = d.dialog.minimumSizeHint();
    EXPECT_LE(least.height(), 700) << least.height();
    d.dialog.resize(least);
    d.dialog.show();
    QCoreApplication::processEvents();
    QTableView* preview = d.f().previewView;
    // The title line is not counted as a row. The test stops here on a wrong count, since the loop
    // asks for cells by row number.
    ASSERT_EQ(preview->model()->rowCount(), 8);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        // The rectangle is in viewport coordinates, so it can be compared directly. A row that is
        // only partly above the bottom edge fails.
        const QRect cell = preview->visualRect(preview->model()->index(row, 0));
        EXPECT_FALSE(cell.isEmpty());
        EXPECT_TRUE(preview->viewport()->rect().contains(cell)) << cell.bottom() << " " << preview->viewport()->height();
    }
}
