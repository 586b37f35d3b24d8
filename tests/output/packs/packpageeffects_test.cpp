// A layer effect drawn in the designer is printed: a pack layout whose hole carries a drop
// shadow, saved to its design file and rendered through a subject's pack page, shows the shadow
// below and to the right of the hole's picture and nowhere else.
#include "tests/output/packs/packpagejob.h"

#include "output/pages/engineops.h"
#include "zorimage/effectinterfaces.h"

namespace {

// The pupil's pose 2 (red) in a hole of 1 by 1.5 inches centred at (2, 2) on a 6 by 4 inch page;
// with a shadow the hole offers a black one 0.2 inch down and to the right, sharp and opaque.
CPacks::Layout ShadowedLayoutPackpageeffects(CDesigns& designs, const QString& folder, const QString& name, bool shadow)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
    t->SetSize(DesignSize{Inches, 6, 4, 0});
    ComPtr<IImage> root = t->GetDefaultImage(true);
    const TZorFrameSize size{Inches, 6, 4, 0};
    EXPECT_EQ(root->put_Frame(&size), S_OK);
    ComPtr<IImage> hole = engine::Create<IImage>(CLSID_HolderImage);
    EXPECT_TRUE(hole);
    PutTag(hole.Get(), "fill", QStringLiteral("1"));
    PutTag(hole.Get(), "poses", QStringLiteral("2"));
    if (shadow) {
        ComPtr<IDropShadowEffect> effect = engine::Create<IDropShadowEffect>(CLSID_DropShadowEffect);
        EXPECT_TRUE(effect);
        EXPECT_EQ(effect->put_Opacity(1.0f), S_OK);
        EXPECT_EQ(effect->put_Angle(-0.125f), S_OK);
        EXPECT_EQ(effect->put_Color(0x00000000), S_OK);
        EXPECT_EQ(effect->put_Units(Inches), S_OK);
        EXPECT_EQ(effect->put_Distance(0.2f), S_OK);
        EXPECT_EQ(effect->put_Size(0), S_OK);
        EXPECT_EQ(effect->put_Spread(0), S_OK);
        EXPECT_EQ(engine::Query<IImageEffectible>(hole)->Add(effect.Get()), S_OK);
    }
    AddChild(root.Get(), hole.Get(), TZorFrame{Inches, 2, 2, 1, 1.5, 0});
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".plt");
    EXPECT_TRUE(t->SaveAsSource(DesignSource::File(path)));
    FileDesign(designs.GetPackLayoutSet(), name, path);
    CPacks::Layout layout{path, name, name, QString(), QString(), QString(), QString()};
    designs.GetPacks().AddLayout(layout);
    return layout;
}

bool DarkPackpageeffects(const QColor& c) { return c.red() < 60 && c.green() < 60 && c.blue() < 60; }
bool WhitePackpageeffects(const QColor& c) { return c.red() > 235 && c.green() > 235 && c.blue() > 235; }

TEST_F(PackPageJob, AHolesDropShadowSavedInItsLayoutIsPrintedWithThePage)
{
    QImage pages[2];
    for (bool shadow : {false, true}) {
        const QString name = shadow ? QStringLiteral("Shadowed") : QStringLiteral("Plain");
        const CPacks::Layout layout = ShadowedLayoutPackpageeffects(*m_designs, m_folder, name, shadow);
        CPackPage page(m_ptr, Queue(ObjectRecord(OT_SUBJECT, m_pupil, layout.name)), 0);
        ASSERT_TRUE(page.IsValid()) << page.GetErrorText().toStdString();
        ComPtr<IImage> image = page.GetImage(0);
        ASSERT_TRUE(image);
        pages[shadow] = BitmapToQImage(RenderImageToBitmap(m_ptr, image.Get(), 600, 400).Get());
        ASSERT_EQ(pages[shadow].size(), QSize(600, 400));
        // The picture fills the hole (150..250 by 125..275 pixels) either way.
        const QColor picture = pages[shadow].pixelColor(200, 200);
        EXPECT_GT(picture.red(), 180) << picture.name().toStdString();
        EXPECT_LT(picture.green(), 80) << picture.name().toStdString();
    }
    // The shadow is offset by about 14 pixels across and down: it shows beyond the right and the
    // lower edge of the hole, and not beyond the upper or the left one.
    const QPoint reached[] = {{257, 200}, {200, 282}, {257, 282}};
    for (const QPoint& at : reached) {
        SCOPED_TRACE(QStringLiteral("%1,%2").arg(at.x()).arg(at.y()).toStdString());
        EXPECT_TRUE(WhitePackpageeffects(pages[0].pixelColor(at))) << pages[0].pixelColor(at).name().toStdString();
        EXPECT_TRUE(DarkPackpageeffects(pages[1].pixelColor(at))) << pages[1].pixelColor(at).name().toStdString();
    }
    // Only within the shadow's box (the hole moved by the offset, and an edge pixel) does the
    // page change.
    int changed = 0, outside = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x)
            if (pages[0].pixel(x, y) != pages[1].pixel(x, y)) {
                ++changed;
                if (x < 148 || x > 267 || y < 123 || y > 292)
                    ++outside;
            }
    EXPECT_GT(changed, 2 * 14 * 100) << "the bands right of and below the picture";
    EXPECT_EQ(outside, 0);
}

} // namespace
