// The chroma-key panel says plainly whether the selected picture's key is applied: a preview of
// Auto, fine tune or the spill colour is only a preview until Apply stores it, and only a stored
// key prints; the previewed cell is marked so. A pupil over green keyed by the engine's keyer, on
// a job file and a database job.
#include "tests/views/images/imagesviewtest.h"

#include "core/programevents.h"
#include "document/imageimport.h"
#include "document/thedocument.h"
#include "model/backgrounds.h"
#include "platform/com/activation.h"
#include "platform/ui/userinterface.h"
#include "tests/support/testenv.h"
#include "views/images/imagecommandids.h"
#include "views/images/imageprimattedlg.h"
#include "views/images/imagesoptions.h"
#include "views/images/imagesview.h"
#include "views/images/imagesviewevents.h"
#include "views/images/individualimagesview.h"
#include "views/images/primattekeyer.h"
#include "platform/com/bstr.h"
#include "zorimage/primatte.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPainter>

#include <functional>
#include <memory>

namespace {

// File choices answered with a file of the folder the choice opens in.
class BackdropChooser : public UserInterface {
public:
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        folders << choice.folder;
        return {choice.folder + name};
    }
    QStringList folders;
    QString name;
};

class KeyStatePanel : public KeyerViewTest {
protected:
    void SetUp() override
    {
        KeyerViewTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        NewJob(QStringLiteral("KeyState"));
        m_image = ImportImageFile(*m_document, testenv::DataPath(QStringLiteral("keying/pupil-green.jpg")), false);
        ASSERT_FALSE(m_image.IsEmpty());
        m_view = std::make_unique<CIndividualImagesView>(m_document);
        ASSERT_TRUE(m_view->Create());
        m_view->resize(900, 640);
        m_view->show();
        m_view->SetActive(true);
        m_view->Refill();
        m_view->OnCommand(ImagesCmd::ArrangeOn);
        m_view->SetTool(ImageToolChromaKey);
    }
    // Whether the picture's cell, drawn as the grid draws it, carries the preview's mark at its top.
    bool MarkedAsPreview()
    {
        const QRect cell = m_view->List()->GetCellRect(0 - m_view->List()->GetTopIndex());
        QImage drawn(cell.size() + QSize(cell.left(), cell.top()), QImage::Format_RGB32);
        drawn.fill(Qt::black);
        {
            QPainter dc(&drawn);
            EXPECT_TRUE(m_view->DrawCell(m_view->List(), dc, 0, cell, cell, false));
        }
        const QRect shown = m_view->GetPictureRect(cell).intersected(m_view->GetChromaPreviewRect(m_image, cell, nullptr));
        return drawn.pixel(shown.center().x(), shown.top() + 2) == qRgb(255, 236, 160);
    }
    QString Told()
    {
        QCoreApplication::processEvents();
        return m_view->PrimattePanel()->KeyState()->text();
    }

    CObjectID m_image;
};

TEST_P(KeyStatePanel, ThePanelSaysWhetherThePicturesKeyIsAppliedOrOnlyPreviewed)
{
    CImagePrimatteDlg& panel = *m_view->PrimattePanel();
    const QString backdrops = m_dir.filePath(QStringLiteral("Backdrops"));
    ASSERT_TRUE(QDir().mkpath(backdrops));
    QImage blue(60, 90, QImage::Format_RGB32);
    blue.fill(QColor(96, 128, 168));
    ASSERT_TRUE(blue.save(backdrops + QStringLiteral("/Studio blue.jpg"), "JPG"));
    GetBackgroundsSettings().path = backdrops + QLatin1Char('/');
    BackdropChooser chooser;
    chooser.name = QStringLiteral("Studio blue.jpg");
    ScopedUserInterface installed(&chooser);

    // Each step as the user takes it, and what the panel then says; "stored" is whether the
    // picture's key is on afterwards, which is what print, item sheets and exports key by.
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* told;
        bool stored;
        bool marked = false; // the cell carries the preview's mark
    } steps[] = {
        {"nothing selected", [] {}, "Select a picture to key it.", false},
        {"the picture selected",
         [&] { m_view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true); },
         "Not keyed: the picture prints as taken.", false},
        {"Auto chosen: a preview", [&] { panel.Button(ImagesCmd::OpAutoCompute)->click(); },
         "Preview only, not applied: Apply keys the picture; until then it prints as taken.", false, true},
        {"the unkeyed view shows no preview", [&] { panel.Button(ImagesCmd::ViewUnkeyed)->click(); }, "Not keyed:", false},
        {"back on the background view", [&] { panel.Button(ImagesCmd::ViewOnBackground)->click(); }, "Preview only, not applied", false,
         true},
        {"Apply", [&] { panel.ApplyAutoCompute()->click(); },
         "Key applied: the picture prints keyed; Images > Background > Set ... gives it a background.", true},
        {"Background > Set ...", [&] { m_view->OnCommand(ImagesCmd::BackgroundSet); },
         "Key applied: the picture prints, exports and goes on item sheets keyed, on its background.", true},
        {"Background > Off", [&] { m_view->OnCommand(ImagesCmd::BackgroundOff); }, "gives it a background.", true},
        {"Background > On", [&] { m_view->OnCommand(ImagesCmd::BackgroundOn); }, "keyed, on its background.", true},
        {"a fine tune tried out", [&] {
             panel.Button(ImagesCmd::OpFineTune)->click();
             // The stored profile with another spill colour, as a slider drag would send it.
             ComPtr<IPrimatte> keyer = CreatePrimatte();
             ASSERT_TRUE(keyer);
             ASSERT_EQ(keyer->PutProfile(BStr(QString::fromUtf8(m_document->GetImageChromaKey(m_image).profile)).Get()), S_OK);
             ASSERT_EQ(keyer->SetSpillColor(0x0000FF), S_OK);
             BStr tried;
             ASSERT_EQ(keyer->GetProfile(&tried), S_OK);
             TmpPrimatte trial(tried.ToQString(), false);
             m_program.FireEvent(&trial);
         },
         "Preview only, not applied: Apply stores it; until then the picture prints with its earlier key.", true, true},
        {"another operation", [&] { panel.Button(ImagesCmd::OpSelectBackground)->click(); }, "Key applied:", true},
        {"Reset", [&] { panel.ResetButton()->click(); }, "Not keyed:", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        const QString told = Told();
        EXPECT_TRUE(told.contains(QString::fromUtf8(s.told))) << told.toStdString();
        EXPECT_EQ(bool(m_document->GetImageChromaKey(m_image).on), s.stored);
        EXPECT_EQ(MarkedAsPreview(), s.marked);
    }
    ASSERT_EQ(chooser.folders.size(), 1);
    EXPECT_EQ(chooser.folders.front(), backdrops + QLatin1Char('/'));
}

// Several pictures selected: the panel counts those whose key is applied.
TEST_P(KeyStatePanel, ForSeveralPicturesThePanelCountsTheKeyedOnes)
{
    const CObjectID second = ImportImageFile(*m_document, testenv::DataPath(QStringLiteral("keying/pupil-green.jpg")), false, 2);
    ASSERT_FALSE(second.IsEmpty());
    m_view->Refill();
    m_view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(0), true);
    CImagePrimatteDlg& panel = *m_view->PrimattePanel();
    panel.Button(ImagesCmd::OpAutoCompute)->click();
    panel.ApplyAutoCompute()->click();
    m_view->OnCommand(ImagesCmd::EditSelectAll);
    EXPECT_EQ(panel.GetMode(), 2);
    EXPECT_EQ(Told().toStdString(), "Key applied to 1 of the 2 selected pictures; the others print unkeyed.");
}

// A preview belongs to the picture it was computed for: after keying one pupil with Auto and
// Apply, clicking another shows that one as it is; Reset drops a pending preview; the tool's
// button closes the panel and opens it again.
TEST_P(KeyStatePanel, APendingPreviewStaysWithItsPictureAndResetAndTheToolButtonEndIt)
{
    const CObjectID second = ImportImageFile(*m_document, testenv::DataPath(QStringLiteral("keying/pupil-green.jpg")), false, 2);
    ASSERT_FALSE(second.IsEmpty());
    m_view->Refill();
    CImagePrimatteDlg& panel = *m_view->PrimattePanel();
    const int firstCell = m_view->CellOfImage(m_image);
    const int secondCell = m_view->CellOfImage(second);
    ASSERT_GE(firstCell, 0);
    ASSERT_GE(secondCell, 0);
    m_view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(firstCell), true);
    panel.Button(ImagesCmd::OpAutoCompute)->click();
    panel.ApplyAutoCompute()->click();
    ASSERT_TRUE(m_document->GetImageChromaKey(m_image).on);

    m_view->List()->SetCurSel(COwnerCellCtl::CellRef::Index(secondCell), true);
    EXPECT_FALSE(m_view->IsChromaPreviewPending(second));
    EXPECT_NE(PrimatteState::Get().op, 1);
    EXPECT_TRUE(Told().startsWith(QStringLiteral("Not keyed:"))) << Told().toStdString();
    EXPECT_FALSE(m_document->GetImageChromaKey(second).on);

    panel.Button(ImagesCmd::OpAutoCompute)->click();
    ASSERT_TRUE(m_view->IsChromaPreviewPending(second));
    panel.ResetButton()->click();
    EXPECT_FALSE(m_view->IsChromaPreviewPending(second));
    EXPECT_TRUE(Told().startsWith(QStringLiteral("Not keyed:"))) << Told().toStdString();

    ASSERT_TRUE(panel.isVisible());
    m_view->OnCommand(ImagesCmd::ToolChromaKey);
    EXPECT_EQ(m_view->GetTool(), int(ImageToolNone));
    EXPECT_FALSE(panel.isVisible());
    m_view->OnCommand(ImagesCmd::ToolChromaKey);
    EXPECT_EQ(m_view->GetTool(), int(ImageToolChromaKey));
    EXPECT_TRUE(panel.isVisible());
}

INSTANTIATE_TEST_SUITE_P(, KeyStatePanel, testenv::BothBackEndsTest::BackEnds(), testenv::BothBackEndsTest::Name);

} // namespace
