// A print run over pages of a subject, family or folder that has no picture: the pages whose holes
// want the object's picture are reported before anything of them prints; pages that want none
// print as they are.
#include "views/printing/printcommands.h"
#include "views/printing/printdlg.h"

#include "design/designtemplate.h"
#include "tests/views/printing/pdffiles.h"
#include "tests/views/printing/printjob.h"

#include <algorithm>

using printjob::PdfFiles;
using printjob::PdfPages;
using printjob::PrintJob;

namespace {

class MissingPicture : public PrintJob {
protected:
    // A pack layout of the holes filed under the name; split into orientations when asked.
    void AddLayout(const QString& name, const std::vector<packtest::Hole>& holes, bool split = false)
    {
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".plt");
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        ASSERT_TRUE(t);
        const DesignSize size{zorImage::Inches, 2, 3, 0};
        t->SetSize(size);
        const zorImage::TZorFrameSize frame = size.ToFrameSize();
        ASSERT_EQ(t->GetDefaultImage(true)->put_Frame(&frame), S_OK);
        packtest::AddHoles(t->GetDefaultImage(true).Get(), holes);
        if (split) {
            t->SplitVersion(VersionDefault, true);
            ASSERT_TRUE(t->IsDefaultVersionSplit());
        }
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        CDesigns* designs = doc.GetDesigns();
        packtest::FileDesign(designs->GetPackLayoutSet(), name, path);
        designs->GetPacks().AddLayout(CPacks::Layout{path, name, name, name, name + QStringLiteral("-P"),
                                                     name + QStringLiteral("-S"), QString()});
    }

    // Prints one page of the object on the layout; the texts of the message boxes the run showed.
    QStringList PrintPage(const CTypedObjectID& object, const QString& layout, int* pages)
    {
        CPackPageRecord record(CPackPageRecord::ObjectPack, queue, object, CTypedKeyList(), QList<CTypedObjectID>(),
                               CTypedObjectID(), 1);
        record.Layout = layout;
        view.keys = {doc.AddToQueue(record)};
        const QString out = PdfFolder(QStringLiteral("pdf-") + QString::number(++m_runs));
        boxes.texts.clear();
        OnDialog<CPrintDlg>([](CPrintDlg* dialog) { dialog->accept(); });
        PrintQueue(DocumentPtr(&doc), nullptr);
        *pages = 0;
        // A run that printed nothing may leave a file without pages.
        for (const QString& file : PdfFiles(out))
            *pages += std::max(0, PdfPages(file));
        return boxes.texts;
    }

    int m_runs = 0;
};

TEST_F(MissingPicture, OnlyAPageWhoseHolesWantTheMissingPictureIsReported)
{
    const CObjectID room = doc.CreateFolder(CObjectID(), QStringLiteral("Empty room"), CDetailsValues(), QStringLiteral("E"));
    const CObjectID pupil = doc.CreateSubject(room, QString(), CDetailsValues(), QStringLiteral("S2"));
    const CObjectID family = doc.CreateFamily(CObjectID(), room, QStringLiteral("Jones"), CDetailsValues(), QStringLiteral("F2"));
    doc.AddFamilyMember(family, pupil, QStringLiteral("1"));
    ASSERT_TRUE(doc.GetImageForObject(CTypedObjectID(OT_SUBJECT, pupil), QString()).IsEmpty());
    ASSERT_TRUE(doc.GetFamilyPrimaryImage(family).IsEmpty());
    ASSERT_TRUE(doc.GetFolderPrimaryImage(room).IsEmpty());
    // A layout without holes, the same split into orientations, and one whose hole asks by pose.
    AddLayout(QStringLiteral("Bare"), {});
    AddLayout(QStringLiteral("Turned"), {}, true);
    AddLayout(QStringLiteral("Posed"), {packtest::Hole{{{"poses", "Front"}}}});
    const struct {
        const char* name;
        CTypedObjectID object;
        const char* layout;
        const char* kind; // the report's word for the object, or none when the page prints
    } cases[] = {
        {"subject", CTypedObjectID(OT_SUBJECT, pupil), "Plain", "subject"},
        {"family", CTypedObjectID(OT_FAMILY, family), "Plain", "family"},
        {"folder", CTypedObjectID(OT_FOLDER, room), "Plain", "folder"},
        {"family hole by pose", CTypedObjectID(OT_FAMILY, family), "Posed", "family"},
        {"subject with its picture", CTypedObjectID(OT_SUBJECT, subject), "Plain", nullptr},
        {"no holes", CTypedObjectID(OT_SUBJECT, pupil), "Bare", nullptr},
        {"no holes, split into orientations", CTypedObjectID(OT_SUBJECT, pupil), "Turned", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int pages = -1;
        const QStringList texts = PrintPage(c.object, QString::fromLatin1(c.layout), &pages);
        const QString report = QStringLiteral("cannot be printed: no picture is matched to its %1.").arg(QLatin1String(c.kind));
        if (c.kind) {
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_TRUE(texts.first().contains(report)) << texts.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(pages, 0) << "nothing of the page prints";
        } else {
            EXPECT_TRUE(texts.isEmpty()) << texts.join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(pages, 1);
        }
    }
}

} // namespace
