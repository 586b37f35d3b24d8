// The subject find field of the find bars on a job file and on a database job of the private test
// server: a name typed as the pick list shows it (with commas), with blanks or in part finds the
// subject, letters outside Latin-1 in any case.
#include "tests/support/bothbackendstest.h"

#include "document/documentevents.h"
#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "platform/com/variant.h"
#include "views/match/imagefinddlg.h"
#include "views/match/objectpicklist.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class SubjectFindField : public testenv::BothBackEndsTest {
protected:
    void SetUp() override
    {
        BothBackEndsTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NewJob(QStringLiteral("FindNames"));
        CDetailsFields fields;
        const struct {
            const char* name;
            int role;
        } named[] = {{"Last", DSR_LAST_NAME}, {"First", DSR_FIRST_NAME}, {"Middle", DSR_MIDDLE_NAME}, {"Student id", DSR_NONE}};
        for (const auto& n : named) {
            CDetailsField field;
            field.name = QString::fromLatin1(n.name);
            field.type = DFT_TEXT;
            field.special = n.role;
            fields.Add(field);
        }
        m_document->SetItemDetailFields(fields);
        m_fields = m_document->GetItemDetailFields();
        ASSERT_EQ(m_fields.GetCount(), 4);
        room = m_document->CreateFolder(CObjectID(), QStringLiteral("Room 9"), CDetailsValues(), QString());
    }
    void TearDown() override
    {
        m_bar.reset();
        BothBackEndsTest::TearDown();
    }
    CObjectID Subject(const QString& last, const QString& first, const QString& id = QString())
    {
        CDetailsValues values;
        values.SetValue(m_fields.GetAt(0).id, Variant(last));
        values.SetValue(m_fields.GetAt(1).id, Variant(first));
        if (!id.isEmpty())
            values.SetValue(m_fields.GetAt(3).id, Variant(id));
        return m_document->CreateSubject(room, QString(), values, QString());
    }
    // The bar over the job, shown, its subject field focused.
    QLineEdit* OpenBar()
    {
        m_bar = std::make_unique<CImageFindDlg>(m_document);
        m_bar->Create();
        m_bar->SetActive(true);
        m_bar->show();
        auto* field = qobject_cast<QLineEdit*>(m_bar->Control(3035));
        EXPECT_TRUE(field && field->isEnabled());
        return field;
    }
    // The candidates the text typed into the field lists.
    CObjectIDList Typed(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->clear();
        // Key by key with the typed letter as the event's text: QTest's key clicks go through
        // Latin-1.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &release);
        }
        EXPECT_EQ(field->text(), text);
        const CObjectPickList* list = m_bar->State(CObjectFindBar::Subject).pickList;
        EXPECT_TRUE(list);
        return list ? list->ids : CObjectIDList();
    }

    CDetailsFields m_fields;
    CObjectID room;
    std::unique_ptr<CImageFindDlg> m_bar;
};

TEST_P(SubjectFindField, FindsANameTypedAsTheListShowsItWithBlanksOrInPart)
{
    const CObjectID muller = Subject(QStringLiteral("Müller"), QStringLiteral("Anna"), QStringLiteral("S10000"));
    const CObjectID mullerson = Subject(QStringLiteral("Müllerson"), QStringLiteral("Bert"));
    const CObjectID lukasiewicz = Subject(QStringLiteral("Łukasiewicz"), QStringLiteral("Zoë"));
    const CObjectID dvorak = Subject(QStringLiteral("Dvořák"), QStringLiteral("Jiří"));
    const CObjectID greek = Subject(QStringLiteral("Παπαδόπουλος"), QStringLiteral("Ελένη"));
    const CObjectID junior = Subject(QStringLiteral("Smith, Jr."), QStringLiteral("Tom"));
    QLineEdit* field = OpenBar();
    ASSERT_TRUE(field);
    // The pick list shows the subject with commas between the name's parts.
    Typed(field, QStringLiteral("müller a"));
    const CObjectPickList* list = m_bar->State(CObjectFindBar::Subject).pickList;
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_TRUE(list->GetItemText(0).startsWith(QStringLiteral("Müller, Anna"))) << list->GetItemText(0).toStdString();
    struct Case {
        const char* typed;
        CObjectIDList found;
    };
    const Case cases[] = {
        {"Müller, Anna", {muller}},
        {"Müller Anna", {muller}},
        {"müller", {muller, mullerson}},
        {"MÜLLER,", {muller}},
        {"müller ,anna", {muller}},
        {"Müller,  Anna ", {muller}},
        {"Müller, Bert", {}},
        {"łukasiewicz, zoë", {lukasiewicz}},
        {"ŁUKASIEWICZ ZOË", {lukasiewicz}},
        {"dvořák, jiří", {dvorak}},
        {"DVOŘÁK J", {dvorak}},
        {"παπαδόπουλος, ελένη", {greek}},
        {"ΠΑΠΑΔΌΠΟΥΛΟΣ Ε", {greek}},
        // A comma of the name itself is found as typed.
        {"smith, jr. t", {junior}},
        {"smith jr", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Typed(field, QString::fromUtf8(c.typed)), c.found);
    }
    // One candidate is selected at once, so that Enter takes it.
    Typed(field, QStringLiteral("Müller, Anna"));
    EXPECT_EQ(list->GetCurSel(), 0);
    EXPECT_FALSE(CObjectFindBar::IsMarkedNoMatch(field));
}

INSTANTIATE_TEST_SUITE_P(FindBar, SubjectFindField, testenv::BothBackEndsTest::BackEnds(), testenv::BothBackEndsTest::Name);

} // namespace
