// The items sort dialog driven through its lists and radio buttons: the keys and tokens OK
// writes, the rows that follow "[none]", and Cancel.
#include "views/setup/itemssortdlg.h"
#include "document/thedocument.h"
#include "model/objectssort.h"
#include "tests/document/jobfiletestutil.h"
#include "views/controls/menulist.h"

#include <QApplication>
#include <QFontMetrics>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace jobfiletest;

namespace {

// A definition with one extra type of three fields, as the queue's pack sort has.
class PackSort : public CObjectsSort {
public:
    std::int32_t GetExtraTypeCount() const override { return 1; }
    QString GetExtraTypeName(int) const override { return QStringLiteral("Pack"); }
    std::int32_t GetExtraFieldCount(int) const override { return 3; }
    QString GetExtraFieldName(int, int field) const override { return QStringLiteral("Field %1").arg(field); }
    QString GetExtraFieldToken(int, int field) const override { return QStringLiteral("{pack%1}").arg(field); }
};

CDetailsField NamedItemssortdlg(const char* id, const char* name)
{
    CDetailsField field;
    field.id = CObjectID(id);
    field.name = QString::fromLatin1(name);
    return field;
}

// Chooses the item of a list whose text is given, as the popup menu would.
void ChooseItemssortdlg(CMenuList* list, const QString& text)
{
    for (const VariantLabel& item : list->Items()) {
        if (item.label == text) {
            list->SetValue(item.value);
            emit list->ItemChosen();
            return;
        }
    }
    ADD_FAILURE() << "no item " << text.toStdString();
}

class ItemsSortDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(doc.NewDocument(PrepareJobFileFolder() + QStringLiteral("/Sort.qwf"), 0, JobAttributes(), false));
        CDetailsFields subjects;
        subjects.Add(NamedItemssortdlg("L", "Lastname"));
        subjects.Add(NamedItemssortdlg("G", "Grade"));
        doc.SetItemDetailFields(subjects);
        CDetailsFields folders;
        folders.Add(NamedItemssortdlg("T", "Teacher"));
        doc.SetFolderDetailFields(folders);
    }
    CTheDocument doc{2}; // a job file
};

TEST_F(ItemsSortDlgTest, OkWritesTypesFieldsTokensAndDirections)
{
    CItemsSort sort;
    for (auto& key : sort.keys)
        key = CObjectsSort::Key();
    sort.keys[0] = {CObjectsSort::Subject, 0, QStringLiteral("lastname"), true};
    sort.keys[3] = {CObjectsSort::Folder, 5, QStringLiteral("kept"), false};
    CItemsSortDlg dialog(DocumentPtr(&doc), &sort);
    // A stored name that differs in case selects the field.
    EXPECT_EQ(dialog.FieldList(0)->SelectedText(), QStringLiteral("Lastname"));
    EXPECT_TRUE(dialog.Ascending(0)->isChecked());
    EXPECT_FALSE(dialog.FieldList(1)->isEnabled()) << "a row of type none has no field";
    QStringList fields;
    for (const VariantLabel& item : dialog.FieldList(0)->Items())
        fields << item.label;
    EXPECT_EQ(fields, (QStringList{"[name]", "Lastname", "Grade", "[sort-field/tag]", "[height]", "[relative height]"}));

    ChooseItemssortdlg(dialog.TypeList(1), QStringLiteral("Subject"));
    EXPECT_TRUE(dialog.FieldList(1)->isEnabled());
    EXPECT_TRUE(dialog.Ascending(1)->isChecked()) << "a new key starts ascending";
    EXPECT_TRUE(dialog.TypeList(2)->isEnabled());
    ChooseItemssortdlg(dialog.FieldList(1), QStringLiteral("[relative height]"));
    dialog.Descending(1)->click();
    ChooseItemssortdlg(dialog.TypeList(2), QStringLiteral("Folder"));
    ChooseItemssortdlg(dialog.FieldList(2), QStringLiteral("Teacher"));
    dialog.accept();

    EXPECT_EQ(sort.keys[0], (CObjectsSort::Key{CObjectsSort::Subject, 0, QStringLiteral("Lastname"), true}));
    EXPECT_EQ(sort.keys[1], (CObjectsSort::Key{CObjectsSort::Subject, 0, QStringLiteral("{relative-height}"), false}));
    EXPECT_EQ(sort.keys[2], (CObjectsSort::Key{CObjectsSort::Folder, 0, QStringLiteral("Teacher"), true}));
    EXPECT_EQ(sort.keys[3], (CObjectsSort::Key{CObjectsSort::Folder, 5, QStringLiteral("kept"), false}))
        << "the fourth key is never touched";
}

TEST_F(ItemsSortDlgTest, NoneInTheFirstRowResetsTheOthers)
{
    CItemsSort sort;
    sort.keys[0] = {CObjectsSort::Subject, 0, QStringLiteral("Grade"), false};
    sort.keys[1] = {CObjectsSort::Folder, 0, QString(), false};
    sort.keys[2] = {CObjectsSort::Subject, 0, QStringLiteral("{sort}"), true};
    CItemsSortDlg dialog(DocumentPtr(&doc), &sort);
    EXPECT_EQ(dialog.FieldList(2)->SelectedText(), QStringLiteral("[sort-field/tag]"));
    EXPECT_TRUE(dialog.Descending(1)->isChecked());
    ChooseItemssortdlg(dialog.TypeList(0), QStringLiteral("[none]"));
    for (int row = 1; row < CItemsSortDlg::RowCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(dialog.TypeList(row)->isEnabled());
        EXPECT_FALSE(dialog.FieldList(row)->isEnabled());
        EXPECT_FALSE(dialog.Ascending(row)->isEnabled());
        EXPECT_EQ(dialog.TypeList(row)->SelectedText(), QStringLiteral("[none]"));
    }
    dialog.accept();
    for (int k = 0; k < CItemsSortDlg::RowCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(sort.keys[size_t(k)].type, CObjectsSort::None);
        EXPECT_TRUE(sort.keys[size_t(k)].field.isEmpty());
        EXPECT_TRUE(sort.keys[size_t(k)].ascending);
    }
}

TEST_F(ItemsSortDlgTest, AFieldThatIsGoneSortsByNameAndCancelChangesNothing)
{
    CItemsSort sort;
    sort.keys[0] = {CObjectsSort::Subject, 0, QStringLiteral("Shoe size"), false};
    const CItemsSort before = sort;
    {
        CItemsSortDlg dialog(DocumentPtr(&doc), &sort);
        EXPECT_EQ(dialog.FieldList(0)->SelectedText(), QStringLiteral("[name]"));
        ChooseItemssortdlg(dialog.TypeList(1), QStringLiteral("Folder"));
        dialog.reject();
    }
    EXPECT_EQ(sort, before);
    CItemsSortDlg dialog(DocumentPtr(&doc), &sort);
    dialog.accept();
    EXPECT_EQ(sort.keys[0], (CObjectsSort::Key{CObjectsSort::Subject, 0, QString(), false}));
}

TEST_F(ItemsSortDlgTest, ATypeTheListDoesNotOfferIsReadAsNone)
{
    struct Stale {
        const char* name;
        std::int32_t type;
    };
    const Stale cases[] = {
        {"a type below the extra types that the list lacks", 7},
        {"an extra type of a sort that has none", CObjectsSort::ExtraTypeBase},
    };
    for (const Stale& c : cases) {
        SCOPED_TRACE(c.name);
        CItemsSort sort;
        sort.keys[0] = {CObjectsSort::Subject, 0, QStringLiteral("Grade"), false};
        sort.keys[1] = {c.type, 0, QStringLiteral("{old}"), false};
        CItemsSortDlg dialog(DocumentPtr(&doc), &sort);
        EXPECT_FALSE(dialog.TypeList(1)->HasSelection());
        dialog.accept();
        EXPECT_EQ(sort.keys[0], (CObjectsSort::Key{CObjectsSort::Subject, 0, QStringLiteral("Grade"), false}));
        EXPECT_EQ(sort.keys[1], (CObjectsSort::Key{CObjectsSort::None, 0, QString(), true}));
    }
}

TEST_F(ItemsSortDlgTest, ExtraTypeStoresTheChosenFieldsToken)
{
    PackSort sort;
    sort.keys[0] = {CObjectsSort::ExtraTypeBase, 0, QStringLiteral("{pack2}"), true};
    CItemsSortDlg dialog(DocumentPtr(&doc), &sort);
    EXPECT_EQ(dialog.TypeList(0)->Items().back().label, QStringLiteral("Pack"));
    EXPECT_EQ(dialog.FieldList(0)->SelectedText(), QStringLiteral("Field 2"));
    // Chosen anew, no field is selected: the first field's token is stored.
    ChooseItemssortdlg(dialog.TypeList(1), QStringLiteral("Pack"));
    EXPECT_FALSE(dialog.FieldList(1)->HasSelection());
    dialog.accept();
    EXPECT_EQ(sort.keys[0].field, QStringLiteral("{pack2}"));
    EXPECT_EQ(sort.keys[1], (CObjectsSort::Key{CObjectsSort::ExtraTypeBase, 0, QStringLiteral("{pack0}"), true}));
}

} // namespace

// Each list shows its longest choice whole, whichever type the row has now.
TEST_F(ItemsSortDlgTest, EveryListIsWideEnoughForItsLongestChoice)
{
    PackSort sort;
    CItemsSortDlg dialog(DocumentPtr(&doc), &sort);
    dialog.show();
    QApplication::processEvents();
    const QFontMetrics metrics(dialog.font());
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(dialog.TypeList(k)->width(), metrics.horizontalAdvance(QStringLiteral("Subject"))) << k;
        for (const char* longest : {"[relative height]", "[sort-field/tag]", "Lastname", "Teacher"})
            EXPECT_GT(dialog.FieldList(k)->width(), metrics.horizontalAdvance(QString::fromLatin1(longest)))
                << k << " " << longest;
    }
}
