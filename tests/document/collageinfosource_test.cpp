// The collage info source on a job file: image numbers joined, the folder all images share, and
// fields that every image answers alike.
#include "document/collageinfosource.h"

#include "document/imageimport.h"
#include "document/thedocument.h"
#include "platform/com/variant.h"
#include "tests/document/jobfiletestutil.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Each test starts with a new job of nine imported pictures and two folders that hold none of them
// yet. An ASSERT that fails in SetUp keeps the test body from running.
class CollageSource : public ::testing::Test {
protected:
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        const QString folder = jobfiletest::PrepareJobFileFolder();
        m_pictures = testenv::NewFolder(QStringLiteral("pictures-collage"));
        ASSERT_TRUE(m_doc.NewDocument(folder + QStringLiteral("/Collage.qwf"), 0, JobAttributes(), false));
        for (int n = 1; n <= 9; ++n) {
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(QColor::fromHsv(n * 40, 200, 150));
            const QString path = m_pictures + QStringLiteral("/img_%1.jpg").arg(n);
            ASSERT_TRUE(picture.save(path, "JPG"));
            // Imported in order, so the picture with number n stands at index n - 1.
            m_images << ImportImageFile(m_doc, path, true);
        }
        m_one = m_doc.CreateFolder(CObjectID(), QStringLiteral("Class 1"), CDetailsValues(), QStringLiteral("C1"));
        m_two = m_doc.CreateFolder(CObjectID(), QStringLiteral("Class 2"), CDetailsValues(), QStringLiteral("C2"));
    }
    QString Field(const CCollageInfoSource::Images& images, const char* name)
    {
        CCollageInfoSource source(m_ptr, images);
        Variant value;
        // Two different markers, so a failed comparison tells a field that was not found from one
        // that is not a text.
        if (!source.FindField(nullptr, QString::fromLatin1(name), 0, &value, 0))
            return QStringLiteral("<none>");
        return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QStringLiteral("<other>");
    }
    // Counts from 1 like the image numbers: Own(4) is m_images[3] and answers "4". Valid positions
    // are 1 to 9.
    QPair<QVariant, CObjectID> Own(int position) const { return {QVariant(), m_images[position - 1]}; }

    QString m_pictures;
    CTheDocument m_doc{2};
    // Must stay declared after m_doc, whose address it takes: it is then built after the document
    // and destroyed before it.
    DocumentPtr m_ptr{&m_doc};
    QList<CObjectID> m_images;
    CObjectID m_one, m_two;
};

TEST_F(CollageSource, ImageNumbersAreJoinedAndEmptyFramesLeftOut)
{
    // The second frame has an empty id. It is dropped together with its separator, so the text is
    // not "4, , 7, 9".
    const CCollageInfoSource::Images images{Own(4), {QVariant(), CObjectID()}, Own(7), Own(9)};
    EXPECT_EQ(Field(images, "imageno"), QStringLiteral("4, 7, 9"));
}

TEST_F(CollageSource, TheFolderIsTheOneEveryImageShares)
{
    m_doc.SetImageFolder(m_images[0], m_one);
    m_doc.SetImageFolder(m_images[1], m_one);
    m_doc.SetImageFolder(m_images[2], m_two);
    EXPECT_EQ(Field({Own(1), Own(2)}, "folder"), QStringLiteral("Class 1"));
    // Images 1 and 3 lie in different folders. The test requires only that neither name is given
    // for both and leaves open what the field answers instead.
    EXPECT_NE(Field({Own(1), Own(3)}, "folder"), QStringLiteral("Class 1"));
    EXPECT_NE(Field({Own(1), Own(3)}, "folder"), QStringLiteral("Class 2"));
}

} // namespace
