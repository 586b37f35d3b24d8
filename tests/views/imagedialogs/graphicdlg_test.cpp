// The graphic value dialog on real engine bitmaps, driven through its buttons and the mouse.
#include "views/imagedialogs/graphicdlg.h"

#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "model/graphics.h"
#include "platform/ui/messagebox.h"
#include "tests/support/testenv.h"
#include "tests/support/testmetafiles.h"
#include "tests/views/imagedialogs/graphicdlgdriver.h"
#include "tests/views/imagedialogs/editoruser.h"
#include "views/imagedialogs/editimage.h"
#include "views/imagedialogs/imagemaskdlg.h"
#include "zorimage/engine.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Mask colours hold red in the low byte and blue in the third, the reverse of Qt's QRgb. A pick on
// a Qt::red picture, RGB (255, 0, 0), must therefore give 0x000000FF, and one on Qt::blue
// 0x00FF0000. The type is signed because the tests compare with -1, which stands for no mask
// colour.
constexpr std::int32_t kGraphicDlgRed = 0x000000FF;
constexpr std::int32_t kGraphicDlgBlue = 0x00FF0000;

// One flat colour throughout, so a pick gives the same result wherever the click lands in the
// picture and however the dialog scales it.
QImage GraphicDlgPicture(const QColor& colour)
{
    QImage picture(40, 40, QImage::Format_RGB32);
    // QImage leaves its pixels uninitialised, so the fill must come before any use.
    picture.fill(colour);
    return picture;
}

class GraphicValueDialog : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since the tests build engine bitmaps from
    // their first line on.
    static void SetUpTestSuite() { zorImage::RegisterEngineClasses(); }
    void SetUp() override
    {
        // The settings are shared by the whole process. They are saved before being replaced, and
        // TearDown puts them back even when an ASSERT ends a test early, so a test may change them
        // freely.
        m_saved = TheGraphicsSettings();
        m_folder = testenv::NewFolder(QStringLiteral("graphic-value"));
        TheGraphicsSettings() = GraphicsSettings{m_folder, true, true};
    }
    void TearDown() override { TheGraphicsSettings() = m_saved; }

    // Shows the dialog at a fixed size so that the picture rectangle has room.
    static void Show(CGraphicDlg& dialog)
    {
        dialog.resize(480, 360);
        dialog.show();
        // Lets the pending show and layout events run, so that PictureRect is read from a laid-out
        // dialog.
        QApplication::processEvents();
    }
    // Clicks the picture at the middle of its left half.
    static void ClickPicture(CGraphicDlg& dialog)
    {
        // The rectangle is in the picture control's own coordinates, as mouseClick expects. With a
        // left edge of 20 and a width of 200 the click falls at x = 70. Call Show first.
        const QRect to = dialog.PictureRect();
        QTest::mouseClick(dialog.PictureControl(), Qt::LeftButton, Qt::NoModifier, QPoint(to.left() + to.width() / 4, to.center().y()));
    }
    Graphic RasterGraphic(const QColor& colour) const
    {
        const ComPtr<zorImage::IBitmap> bitmap = BitmapFromQImage(GraphicDlgPicture(colour));
        return Graphic(bitmap.Get(), GraphicDigest());
    }

    GraphicsSettings m_saved;
    QString m_folder;
};

TEST_F(GraphicValueDialog, OkWaitsForAChangeAndEmptyGivesNoGraphic)
{
    // The name is given but the full path is empty. That alone keeps Edit disabled below, while
    // the other buttons follow the bitmap.
    CGraphicDlg dialog(RasterGraphic(Qt::red), QStringLiteral("crest.png"), QString());
    Show(dialog);
    EXPECT_EQ(dialog.ReferenceLabel()->text(), QStringLiteral("crest.png"));
    EXPECT_FALSE(dialog.OkButton()->isEnabled());
    EXPECT_TRUE(dialog.Button(CGraphicDlg::IDC_EMPTY)->isEnabled());
    EXPECT_TRUE(dialog.Button(CGraphicDlg::IDC_MASK_FILE)->isEnabled());
    EXPECT_FALSE(dialog.Button(CGraphicDlg::IDC_NO_MASK)->isEnabled()) << "no mask yet";
    EXPECT_FALSE(dialog.Button(CGraphicDlg::IDC_EDIT)->isEnabled()) << "a reference without its full path";
    dialog.Button(CGraphicDlg::IDC_EMPTY)->click();
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_FALSE(dialog.Button(CGraphicDlg::IDC_EMPTY)->isEnabled());
    EXPECT_FALSE(dialog.Button(CGraphicDlg::IDC_MASK_FILE)->isEnabled());
    EXPECT_FALSE(dialog.Hint()->isEnabled());
    EXPECT_TRUE(dialog.ReferenceLabel()->text().isEmpty());
    // The results are read after the dialog has closed, so they must outlive accept.
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(dialog.IsEmpty());
    EXPECT_EQ(dialog.GetGraphic().GetKind(), Graphic::None);
}

TEST_F(GraphicValueDialog, APickDropsTheMaskBitmapAndNoMaskDropsThePick)
{
    QStringList boxes;
    // Answers message boxes in place of a user, so none can block the test, and gathers their
    // texts. The last check expects that none appeared.
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    // Kept so that its bitmap pointer can be compared with the dialog's at the end.
    const Graphic original = RasterGraphic(Qt::red);
    CGraphicDlg dialog(original, QString(), QString());
    Show(dialog);
    // Must be queued before the click. The click opens the modal mask dialog and does not return
    // until that closes, so the timer fires inside its event loop, makes the mask and accepts.
    QTimer::singleShot(0, [] {
        auto* mask = qobject_cast<CImageMaskDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(mask, nullptr);
        mask->OnMake();
        mask->accept();
    });
    dialog.Button(CGraphicDlg::IDC_MASK_FILE)->click();
    ASSERT_NE(dialog.MaskBitmap(), nullptr);
    // A mask is either a bitmap or a colour, not both: while the bitmap is set the colour stays
    // -1, and the pick below swaps them.
    EXPECT_EQ(dialog.MaskColor(), -1);
    EXPECT_TRUE(dialog.Button(CGraphicDlg::IDC_NO_MASK)->isEnabled());
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    EXPECT_EQ(dialog.GetGraphic().GetMask(), dialog.MaskBitmap());

    ClickPicture(dialog);
    EXPECT_EQ(dialog.MaskBitmap(), nullptr) << "the pick drops the mask bitmap";
    EXPECT_EQ(dialog.MaskColor(), kGraphicDlgRed);
    EXPECT_TRUE(dialog.Button(CGraphicDlg::IDC_NO_MASK)->isEnabled());
    EXPECT_EQ(dialog.GetGraphic().GetMaskColour(), kGraphicDlgRed);

    dialog.Button(CGraphicDlg::IDC_NO_MASK)->click();
    EXPECT_EQ(dialog.MaskColor(), -1);
    EXPECT_EQ(dialog.MaskBitmap(), nullptr);
    EXPECT_FALSE(dialog.Button(CGraphicDlg::IDC_NO_MASK)->isEnabled()) << "No mask disables itself";
    const Graphic result = dialog.GetGraphic();
    EXPECT_EQ(result.GetMaskColour(), -1);
    EXPECT_EQ(result.GetMask(), nullptr);
    EXPECT_NE(dialog.Bitmap(), original.GetBitmap()) << "the dialog works on its own copy";
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QStringLiteral("; ")).toStdString();
}

TEST_F(GraphicValueDialog, AVectorFileKeepsNoReferenceAndCannotBeEdited)
{
    const QString svg = m_folder + QStringLiteral("/shape.svg");
    {
        QFile out(svg);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='5' height='5'/></svg>");
    }
    // Starts with a bitmap and a complete reference, so the empty fields below show that choosing
    // the drawing cleared them.
    CGraphicDlg dialog(RasterGraphic(Qt::red), QStringLiteral("crest.png"), m_folder + QStringLiteral("/crest.png"));
    Show(dialog);
    SelectGraphicDlgFile(&dialog, svg);
    // Kind is 2 for a drawing and 1 for a bitmap.
    EXPECT_EQ(dialog.Kind(), 2);
    EXPECT_TRUE(dialog.FileReference().isEmpty());
    EXPECT_TRUE(dialog.FullPath().isEmpty());
    EXPECT_TRUE(dialog.ReferenceLabel()->text().isEmpty());
    EXPECT_FALSE(dialog.Button(CGraphicDlg::IDC_EDIT)->isEnabled());
    EXPECT_FALSE(dialog.Button(CGraphicDlg::IDC_MASK_FILE)->isEnabled());
    EXPECT_TRUE(dialog.Button(CGraphicDlg::IDC_EMPTY)->isEnabled());
    EXPECT_TRUE(dialog.OkButton()->isEnabled());
    ClickPicture(dialog);
    EXPECT_EQ(dialog.MaskColor(), -1) << "a drawing has no colour to pick";
    EXPECT_EQ(dialog.GetGraphic().GetKind(), Graphic::Vector);
}

TEST_F(GraphicValueDialog, AMetafileBecomesADrawingAndADamagedOneSaysSo)
{
    QStringList boxes;
    ScopedMessageBoxResponder responder([&](const QString&, const QString& text, UINT) {
        boxes << text;
        return IDOK;
    });
    // Each format comes once whole and once cut short; the last field says whether the dialog
    // should accept it.
    const struct {
        const char* name;
        QByteArray bytes;
        bool read;
    } cases[] = {{"logo.wmf", testmetafiles::Wmf(), true},
                 {"logo.emf", testmetafiles::Emf(), true},
                 {"cut.wmf", testmetafiles::Truncated(testmetafiles::Wmf()), false},
                 {"cut.emf", testmetafiles::Truncated(testmetafiles::Emf()), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = m_folder + QLatin1Char('/') + QString::fromLatin1(c.name);
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.bytes);
        }
        // Without this, a message from an earlier pass would count towards this file's expected
        // number.
        boxes.clear();
        // A new dialog for each pass, holding a bitmap, so that Kind 1 after a failed read means
        // the old picture was kept.
        CGraphicDlg dialog(RasterGraphic(Qt::red), QStringLiteral("crest.png"), m_folder + QStringLiteral("/crest.png"));
        Show(dialog);
        SelectGraphicDlgFile(&dialog, path);
        if (c.read) {
            EXPECT_TRUE(boxes.isEmpty()) << qPrintable(boxes.join(QLatin1Char('\n')));
            EXPECT_EQ(dialog.Kind(), 2);
            const Graphic graphic = dialog.GetGraphic();
            EXPECT_EQ(graphic.GetKind(), Graphic::Vector);
            EXPECT_TRUE(dialog.OkButton()->isEnabled());
        } else {
            // Stops here unless there is exactly one box, because the next lines read the first
            // entry.
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes.at(0).contains(path)) << qPrintable(boxes.at(0));
            EXPECT_TRUE(boxes.at(0).contains(QStringLiteral("Windows metafile"))) << qPrintable(boxes.at(0));
            EXPECT_EQ(dialog.Kind(), 1) << "the earlier picture stays";
        }
    }
}

// A reference by name only still edits the file at its full path; the next pick reads the
// edited picture.
TEST_F(GraphicValueDialog, AnEditReplacesTheBitmapAndTheNextPickReadsIt)
{
    const QString editor = DocumentImageEditorOption();
    // This program exits at once and changes nothing, so the edit comes from EditorUser alone.
    DocumentImageEditorOption() = QStringLiteral("/bin/true");
    // Makes the reference the bare name "badge.png", while FullPath still holds the whole path
    // that Edit needs.
    TheGraphicsSettings().keepPath = false;
    const QString file = m_folder + QStringLiteral("/badge.png");
    ASSERT_TRUE(GraphicDlgPicture(Qt::blue).save(file, "PNG"));
    // Braces are needed: with parentheses this line would declare a function.
    CGraphicDlg dialog{Graphic(), QString(), QString()};
    Show(dialog);
    SelectGraphicDlgFile(&dialog, file);
    ASSERT_EQ(dialog.Kind(), 1);
    EXPECT_EQ(dialog.ReferenceLabel()->text(), QStringLiteral("badge.png"));
    EXPECT_EQ(dialog.FullPath(), file);
    ClickPicture(dialog);
    EXPECT_EQ(dialog.MaskColor(), kGraphicDlgBlue);
    ASSERT_TRUE(dialog.Button(CGraphicDlg::IDC_EDIT)->isEnabled());

    // Must exist before Edit is clicked, as that click runs the wait dialog. The user's timer
    // finds the dialog, runs this edit and only then presses Continue.
    EditorUser user([&] {
        const QDateTime before = QFileInfo(file).lastModified();
        ASSERT_TRUE(GraphicDlgPicture(Qt::red).save(file, "PNG"));
        QFile touched(file);
        ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
        // Moves the modification time five seconds past the old one, so the two versions differ in
        // time even if both saves fall within one clock tick. setFileTime needs the file open.
        ASSERT_TRUE(touched.setFileTime(before.addSecs(5), QFileDevice::FileModificationTime));
    });
    // Used only as an address to compare, not dereferenced after the edit.
    zorImage::IBitmap* before = dialog.Bitmap();
    dialog.Button(CGraphicDlg::IDC_EDIT)->click();
    EXPECT_NE(dialog.Bitmap(), before) << "the edited bitmap replaces the old one";
    ClickPicture(dialog);
    EXPECT_EQ(dialog.MaskColor(), kGraphicDlgRed) << "the pick reads the edited picture";
    EXPECT_EQ(dialog.FileReference(), QStringLiteral("badge.png"));
    DocumentImageEditorOption() = editor;
}

// A bitmap chosen from a file is set to be kept compressed when the job stores it.
TEST_F(GraphicValueDialog, AChosenBitmapIsKeptCompressed)
{
    const QString file = m_folder + QStringLiteral("/stamp.png");
    ASSERT_TRUE(GraphicDlgPicture(Qt::green).save(file, "PNG"));
    CGraphicDlg dialog{Graphic(), QString(), QString()};
    Show(dialog);
    SelectGraphicDlgFile(&dialog, file);
    ASSERT_EQ(dialog.Kind(), 1);
    // Starting at -1, which no check below expects, makes a value the getters leave unwritten
    // fail.
    LONG compression = -1, quality = -1, mode = -1;
    ASSERT_EQ(dialog.Bitmap()->GetPersistOptions(&compression, &quality), S_OK);
    ASSERT_EQ(dialog.Bitmap()->get_Mode(&mode), S_OK);
    EXPECT_EQ(compression, 1);
    EXPECT_EQ(quality, 0);
    EXPECT_EQ(mode, 0);
}

} // namespace
