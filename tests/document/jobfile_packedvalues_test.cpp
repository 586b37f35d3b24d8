// Subjects' details values kept packed (a record given them at once) read back from a saved job
// file as they were given, awkward texts included, and a second save writes the same bytes.
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "platform/com/bstr.h"
#include "tests/document/jobfiletestutil.h"

#include <QFile>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace jobfiletest;

namespace {

// Builds a job with one subject for each awkward value, saves it, then writes a copy from the same
// open document. The saved file is opened read-only, its values are compared with the ones given,
// and a further copy is written from what was read. The two copies are then compared by the digest
// of their subject list. The list of values and the list of subject ids run in parallel: subject i
// holds value i, so both must keep the same order.
constexpr int kJobFilePackedValues = 2;

// The values each subject is given: the awkward one between two plain ones.
std::vector<Variant> AwkwardValuesPackedValues()
{
    // Made by hand so that a text variant with a null pointer is among the values whatever
    // Variant's constructor makes of a null QString.
    Variant nullText;
    nullText.vt = VT_BSTR;
    nullText.bstrVal = nullptr;
    std::vector<Variant> values;
    // The text before the "e" ends its literal early because a hex escape takes in every hex digit
    // that follows. The longest text has 70003 characters, more than a 16-bit length can count.
    for (const QString& text :
         {QString(), QStringLiteral("O'Brien\t\"Junior\",;|"), QStringLiteral("line\r\nend\nand\rmore"),
          QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xc3\xa9\xc3\xa8 \xc2\xa3\xc3\xbf"),
          QString::fromUtf8("\xe5\xb1\xb1\xe7\x94\xb0 \xe5\xa4\xaa\xe9\x83\x8e \xea\xb9\x80"),
          QString::fromUtf8("emoji \xf0\x9f\x98\x80\xf0\x9f\x91\xa8\xe2\x80\x8d\xf0\x9f\x91\xa9 done"),
          QString(70000, QChar(0xE9)) + QStringLiteral("\"\t\n"), QString(20000, QChar(0x263A))})
        values.emplace_back(text);
    values.push_back(std::move(nullText));
    values.emplace_back(LONG(-123456));
    return values;
}

// A null text matches only another null one: null against an allocated empty text is false, though
// both would read as an empty QString.
bool SameValue(const VARIANT& a, const VARIANT& b)
{
    if (a.vt != b.vt)
        return false;
    if (a.vt != VT_BSTR)
        return VariantEqual(a, b);
    if (!a.bstrVal || !b.bstrVal)
        return !a.bstrVal && !b.bstrVal;
    return BstrToQString(a.bstrVal) == BstrToQString(b.bstrVal);
}

class JobFilePackedValues : public JobFileFolderTest {};

} // namespace

TEST_F(JobFilePackedValues, AwkwardValuesReadBackThroughSaveAndReopen)
{
    MessageLog log;
    const std::vector<Variant> awkward = AwkwardValuesPackedValues();
    const CObjectID first(QStringLiteral("1")), middle(QStringLiteral("2")), last(QStringLiteral("3"));
    QList<CObjectID> subjects;
    {
        CTheDocument job(kJobFilePackedValues);
        ASSERT_TRUE(job.NewDocument(Path("Packed.qwf"), 0, JobAttributes(), false));
        const CObjectID folder = job.CreateFolder(CObjectID(), QStringLiteral("Class"), CDetailsValues(), QStringLiteral("F1"));
        for (std::size_t i = 0; i < awkward.size(); ++i) {
            std::vector<std::pair<CObjectID, Variant>> entries;
            entries.emplace_back(first, Variant(QStringLiteral("First%1").arg(i)));
            // Copied, because the original is compared again after the reopen.
            entries.emplace_back(middle, Variant(awkward[i]));
            entries.emplace_back(last, Variant(LONG(i)));
            CDetailsValues values;
            values.SetValues(std::move(entries));
            // Without this the test could pass on values that were never packed.
            ASSERT_TRUE(values.IsPacked());
            subjects << job.CreateSubject(folder, QString(), values, QStringLiteral("S%1").arg(i));
            // Half of them asked for their values before the save: their variants made and kept.
            if (i % 2 == 0) {
                const CSubjectRecord subject = job.GetSubject(subjects.back());
                EXPECT_TRUE(SameValue(subject.details.GetValue(middle), awkward[i])) << i;
            }
        }
        ASSERT_TRUE(job.SaveDocument());
        // Written through the same call as the later copy, so the two are made alike.
        ASSERT_TRUE(job.SaveCopyAs(Path("Copy.qwf")));
        job.CloseDocument();
    }
    CTheDocument reopened(kJobFilePackedValues);
    ASSERT_TRUE(reopened.OpenDocument(Path("Packed.qwf"), OpenReadOnly));
    ASSERT_EQ(reopened.GetSubjects().size(), subjects.size());
    for (int i = 0; i < subjects.size(); ++i) {
        SCOPED_TRACE(i);
        const CDetailsValues values = reopened.GetSubject(subjects[i]).details;
        EXPECT_TRUE(values.IsPacked());
        ASSERT_EQ(values.GetCount(), 3);
        EXPECT_EQ(BstrToQString(values.GetValue(first).bstrVal), QStringLiteral("First%1").arg(i));
        EXPECT_TRUE(SameValue(values.GetValue(middle), awkward[std::size_t(i)]));
        EXPECT_EQ(values.GetValue(last).lVal, i);
    }
    // Saved again from what was read (the variants of half made first): the same subject list.
    for (int i = 1; i < subjects.size(); i += 2)
        EXPECT_TRUE(SameValue(reopened.GetSubject(subjects[i]).details.GetValue(middle), awkward[std::size_t(i)]));
    ASSERT_TRUE(reopened.SaveCopyAs(Path("Again.qwf")));
    reopened.CloseDocument();
    const QMap<QString, QByteArray> saved = OleStreamDigests(Path("Copy.qwf"));
    const QMap<QString, QByteArray> again = OleStreamDigests(Path("Again.qwf"));
    const QString list = QStringLiteral("@Details/@Subjects/@List");
    // QMap::value gives an empty array for a missing key, so two files lacking the stream would
    // otherwise compare equal.
    ASSERT_TRUE(saved.contains(list));
    EXPECT_EQ(again.value(list).toHex().toStdString(), saved.value(list).toHex().toStdString());
}
