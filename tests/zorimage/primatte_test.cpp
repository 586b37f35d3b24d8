// The engine's chroma keyer: its profile text, each operation of the keying tool, and the matte,
// edge colours and spill it gives pictures whose matte is known.
#include "tests/zorimage/bitmaptestutil.h"
#include "tests/zorimage/keyedpicture.h"

#include "platform/com/bstr.h"
#include "platform/com/safearray.h"
#include "platform/com/variant.h"
#include "zorimage/chromakeyer.h"
#include "zorimage/primatte.h"

#include <QImage>
#include <cmath>
#include <functional>

using namespace zitest;

namespace {

// Registers the engine's classes on each call, so registration has to succeed when repeated. The
// object is made as a plain IUnknown, run, and then asked for both keyer interfaces. The checks
// are EXPECTs because an ASSERT cannot be used in a function that returns a value; on failure the
// caller may get a null pointer.
ComPtr<IPrimatte2> NewKeyer()
{
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(CoCreateInstance(CLSID_Primatte, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())), S_OK);
    EXPECT_EQ(OleRun(unknown.Get()), S_OK);
    EXPECT_TRUE(unknown.As<IPrimatte>());
    return unknown.As<IPrimatte2>();
}

QString ProfileOf(IPrimatte* keyer)
{
    BStr text;
    EXPECT_EQ(keyer->GetProfile(&text), S_OK);
    return text.ToQString();
}

// A text that does not parse is recorded as a test failure together with the parser's reason, but
// the caller goes on with whatever the profile holds by then.
KeyProfile Parsed(const QString& text)
{
    KeyProfile profile;
    QString error;
    EXPECT_TRUE(ParseKeyProfile(text, &profile, &error)) << error.toStdString();
    return profile;
}

// The pixels of a rectangle as the images view sends them: an engine bitmap in a VARIANT.
Variant SampleOf(IBitmap* picture, const QRect& r)
{
    ComPtr<IBitmap2> source = ComPtr<IBitmap>(picture).As<IBitmap2>();
    // QRect's right and bottom are the last pixels inside, while a RECT ends one past them.
    // QRect(4, 4, 30, 30) has right() 33 and so becomes a RECT from 4 to 34, which is 30 pixels
    // wide.
    RECT part{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    ComPtr<IBitmap> pixels;
    EXPECT_EQ(source->CopyRect(&part, 0, pixels.ReleaseAndGetAddressOf()), S_OK);
    Variant v;
    v.vt = VT_UNKNOWN;
    // Detach gives the pointer up without releasing it, so the reference CopyRect returned passes
    // to the variant. Using Get here would leave two holders for one reference.
    v.punkVal = pixels.Detach();
    return v;
}

// Red goes into the low byte, the COLORREF order, which is the reverse of QRgb. The shifts bind
// before the ors, so qRgb(50, 175, 70) becomes 0x46AF32.
Variant ColourSample(QRgb c) { return Variant(LONG(qRed(c) | qGreen(c) << 8 | qBlue(c) << 16)); }

// A two-dimensional array of colours, as the keying panel reads them too.
Variant ArraySample(const std::vector<QRgb>& colours, LONG columns)
{
    // The number of colours must be a multiple of the columns: the row count is rounded down,
    // while the loop below writes all the colours. Six colours in three columns give two rows.
    SAFEARRAYBOUND bounds[2] = {{ULONG(colours.size() / size_t(columns)), 0}, {ULONG(columns), 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    void* data = nullptr;
    SafeArrayAccessData(array, &data);
    auto* out = static_cast<LONG*>(data);
    for (size_t i = 0; i < colours.size(); ++i)
        out[i] = LONG(qRed(colours[i]) | qGreen(colours[i]) << 8 | qBlue(colours[i]) << 16);
    // The access locks the array, and a locked SAFEARRAY cannot be destroyed. It has to be
    // unlocked before the variant takes it over.
    SafeArrayUnaccessData(array);
    Variant v;
    v.vt = VT_ARRAY | VT_I4;
    v.parray = array;
    return v;
}

QImage Photograph() { return QImage(testenv::DataPath(QStringLiteral("faces/coffee.jpg"))); }

// Projection of a colour's chroma on the backdrop's chroma direction.
float SpillOf(QRgb colour, const KeyChroma& backdrop)
{
    const KeyChroma c = ChromaOf(qRed(colour), qGreen(colour), qBlue(colour));
    // The length of the backdrop's chroma vector. A grey backdrop has no chroma and would make
    // this zero, so the function needs a coloured one, such as the green and blue used below.
    const float m = std::sqrt(backdrop.cb * backdrop.cb + backdrop.cr * backdrop.cr);
    // The result is signed: positive where the colour leans toward the backdrop, zero for a
    // neutral grey, negative where it leans the other way. A lower value therefore means less
    // spill.
    return (c.cb * backdrop.cb + c.cr * backdrop.cr) / m;
}

// Lays one colour on another by the alpha passed in; the alpha stored inside top is ignored and
// the result is opaque. For example, 200 over 128 at 0.25 gives 50 + 96 = 146. Rounding keeps the
// mix from drifting darker, as cutting off the fraction would.
QRgb Over(QRgb top, float alpha, QRgb ground)
{
    auto mix = [&](int a, int b) { return int(std::lround(alpha * a + (1.0f - alpha) * b)); };
    return qRgb(mix(qRed(top), qRed(ground)), mix(qGreen(top), qGreen(ground)), mix(qBlue(top), qBlue(ground)));
}

} // namespace

TEST(KeyerProfile, TextRoundTripsEveryField)
{
    // Each list receives colours found in no other list, so an entry written or read under the
    // wrong field shows up in the comparison. The background has two entries, which also tests how
    // entries are separated and whether they keep their order.
    KeyProfile p;
    p.algorithm = 1;
    p.background = {{40, 180, 60, 0.03125f}, {44, 170, 62, 0.02f}};
    p.cleanBackground = {{60, 200, 70, 0}};
    p.cleanForeground = {{120, 110, 90, 0}};
    p.spillSponge = {{150, 170, 120, 0}};
    p.matteSponge = {{200, 190, 180, 0.05f}};
    p.transparent = {{10, 20, 30, 0.1f}};
    p.restoreDetail = {{90, 80, 70, 0.07f}};
    p.levels = {{100, 120, 140, 0.1f, -0.2f, 0.30000001f}};
    p.foregroundFactor = 0.25f;
    p.backgroundFactor = -0.1f;
    p.spillMode = SpillDefocus;
    p.spillColour = 0x336699;
    const QString text = FormatKeyProfile(p);
    EXPECT_TRUE(text.startsWith(QStringLiteral("chromakey 1|")));
    EXPECT_FALSE(text.contains(QLatin1Char('\n'))) << "one line, so that it travels inside text exports";
    EXPECT_EQ(Parsed(text), p);
    EXPECT_EQ(Parsed(QString()), KeyProfile()) << "the empty text is the default profile";
    EXPECT_EQ(Parsed(FormatKeyProfile(KeyProfile())), KeyProfile());
}

TEST(KeyerProfile, RefusesUnknownVersionsAndMalformedTextsWithTheReason)
{
    // 33 entries is one more than a list may hold, so the text is refused for its count.
    QStringList many;
    for (int i = 0; i < 33; ++i)
        many << QStringLiteral("1 2 3");
    // Each reason is a fragment the parser's message must contain. Fields are counted with the
    // header as the first, so an error in the field right after "chromakey 1" is reported in field
    // 2. The value 256 is the first one past a colour component's range.
    struct Case {
        const char* name;
        QString text;
        const char* reason;
    } cases[] = {
        {"newer version", QStringLiteral("chromakey 2|algorithm 0"), "version 2"},
        {"no version", QStringLiteral("chromakey|algorithm 0"), "not a keyer profile"},
        {"another text", QStringLiteral("auto 0.5 0.25"), "not a keyer profile"},
        {"unknown field", QStringLiteral("chromakey 1|colour 1 2 3"), "no field"},
        {"field twice", QStringLiteral("chromakey 1|algorithm 0|algorithm 1"), "twice"},
        {"colour out of range", QStringLiteral("chromakey 1|background 256 0 0 0.1"), "field 2"},
        {"short entry", QStringLiteral("chromakey 1|background 1 2 0.1"), "3 numbers where 4"},
        {"not a number", QStringLiteral("chromakey 1|auto x 0"), "field 2"},
        {"infinite", QStringLiteral("chromakey 1|background 1 2 3 inf"), "field 2"},
        {"too many entries", QStringLiteral("chromakey 1|spill-sponge ") + many.join(QStringLiteral("; ")), "more than 32"},
        {"too long", QStringLiteral("chromakey 1|") + QString(70000, QLatin1Char(' ')), "at most"},
    };
    ComPtr<IPrimatte2> keyer = NewKeyer();
    ASSERT_TRUE(keyer);
    const KeyColour green{40, 180, 60, 0.03f};
    // The keyer starts with a recognisable profile rather than an empty one. A refused text that
    // cleared the profile or was taken in part would then differ from it.
    KeyProfile known;
    known.background = {green};
    ASSERT_EQ(keyer->PutProfile(BStr(FormatKeyProfile(known)).Get()), S_OK);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyProfile p;
        QString error;
        EXPECT_FALSE(ParseKeyProfile(c.text, &p, &error));
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
        // The keyer refuses it with the same words and keeps the profile it had.
        EXPECT_EQ(keyer->PutProfile(BStr(c.text).Get()), E_INVALIDARG);
        EXPECT_EQ(LastErrorDescription(), error);
        EXPECT_EQ(Parsed(ProfileOf(keyer.Get())), known);
    }
}

TEST(KeyerOperations, EachOperationChangesWhatItsNameSays)
{
    const QRgb backdrop = qRgb(50, 175, 70), subject = qRgb(190, 140, 110);
    // A case names the operation to run, the colour it is taught and the trace it must leave in
    // the profile. The operations that take no sample ignore the colour, which is why theirs is 0.
    struct Case {
        const char* name;
        std::function<HRESULT(IPrimatte2*, Variant&)> run;
        QRgb colour;
        std::function<bool(const KeyProfile&)> changed;
    } cases[] = {
        {"select background", [](IPrimatte2* k, Variant& s) { return k->SelectBackgroundColor(s); }, qRgb(60, 190, 80),
         [](const KeyProfile& p) { return p.background.size() == 2; }},
        {"clean background", [](IPrimatte2* k, Variant& s) { return k->CleanBackground(s); }, qRgb(70, 150, 90),
         [](const KeyProfile& p) { return p.cleanBackground.size() == 1 && p.cleanBackground[0].g == 150; }},
        {"clean foreground", [](IPrimatte2* k, Variant& s) { return k->CleanForeground(s); }, subject,
         [](const KeyProfile& p) { return p.cleanForeground.size() == 1; }},
        {"spill sponge", [](IPrimatte2* k, Variant& s) { return k->SpillSponge(s); }, qRgb(150, 170, 120),
         [](const KeyProfile& p) { return p.spillSponge.size() == 1; }},
        {"matte sponge", [](IPrimatte2* k, Variant& s) { return k->MatteSponge(s); }, subject,
         [](const KeyProfile& p) { return p.matteSponge.size() == 1; }},
        {"make foreground transparent", [](IPrimatte2* k, Variant& s) { return k->SampleOperation7(s); }, subject,
         [](const KeyProfile& p) { return p.transparent.size() == 1; }},
        {"restore detail", [](IPrimatte2* k, Variant& s) { return k->SampleOperation8(s); }, subject,
         [](const KeyProfile& p) { return p.restoreDetail.size() == 1; }},
        {"spill plus", [](IPrimatte2* k, Variant& s) { return k->AdjustSpill(s, VARIANT_TRUE); }, subject,
         [](const KeyProfile& p) { return p.levels.size() == 1 && std::abs(p.levels[0].spill - 0.1f) < 1e-6f; }},
        {"spill minus", [](IPrimatte2* k, Variant& s) { return k->AdjustSpill(s, VARIANT_FALSE); }, subject,
         [](const KeyProfile& p) { return p.levels.size() == 1 && std::abs(p.levels[0].spill + 0.1f) < 1e-6f; }},
        {"matte plus", [](IPrimatte2* k, Variant& s) { return k->AdjustMatte(s, VARIANT_TRUE); }, subject,
         [](const KeyProfile& p) { return p.levels.size() == 1 && p.levels[0].matte > 0; }},
        {"matte minus", [](IPrimatte2* k, Variant& s) { return k->AdjustMatte(s, VARIANT_FALSE); }, subject,
         [](const KeyProfile& p) { return p.levels.size() == 1 && p.levels[0].matte < 0; }},
        {"detail plus", [](IPrimatte2* k, Variant& s) { return k->AdjustDetail(s, VARIANT_TRUE); }, subject,
         [](const KeyProfile& p) { return p.levels.size() == 1 && p.levels[0].detail > 0; }},
        {"detail minus", [](IPrimatte2* k, Variant& s) { return k->AdjustDetail(s, VARIANT_FALSE); }, subject,
         [](const KeyProfile& p) { return p.levels.size() == 1 && p.levels[0].detail < 0; }},
        {"algorithm", [](IPrimatte2* k, Variant&) { return k->SetAlgorithm(1); }, 0,
         [](const KeyProfile& p) { return p.algorithm == 1; }},
        {"solid spill colour", [](IPrimatte2* k, Variant&) { return k->SetSpillColor(0x0000FF); }, 0,
         [](const KeyProfile& p) { return p.spillMode == SpillSolid && p.spillColour == 0xFF; }},
        {"complement", [](IPrimatte2* k, Variant&) { return k->SetSpillComplement(); }, 0,
         [](const KeyProfile& p) { return p.spillMode == SpillComplement; }},
        {"defocus", [](IPrimatte2* k, Variant&) { return k->SetSpillDefocus(); }, 0,
         [](const KeyProfile& p) { return p.spillMode == SpillDefocus; }},
    };
    // The start has one backdrop entry and nothing is put in its other lists. Selecting a further
    // backdrop colour must therefore bring the count to two, while the other sampling and
    // adjusting cases look for a list of exactly one.
    KeyProfile start;
    start.background = {{qRed(backdrop), qGreen(backdrop), qBlue(backdrop), 0.02f}};
    const QString startText = FormatKeyProfile(start);
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new keyer for each case keeps the operations apart; with a shared one, entries left by
        // earlier cases would spoil the counts.
        ComPtr<IPrimatte2> keyer = NewKeyer();
        ASSERT_EQ(keyer->PutProfile(BStr(startText).Get()), S_OK);
        // Samples come as bitmaps, as colour arrays and as one colour: all three teach the same.
        Variant sample = ArraySample(std::vector<QRgb>(6, c.colour), 3);
        ASSERT_EQ(c.run(keyer.Get(), sample), S_OK);
        const KeyProfile after = Parsed(ProfileOf(keyer.Get()));
        EXPECT_NE(after, start);
        EXPECT_TRUE(c.changed(after)) << ProfileOf(keyer.Get()).toStdString();
        // The mode starts at -1 so that a getter that succeeds without writing its result is
        // noticed.
        LONG mode = -1;
        ASSERT_EQ(keyer->GetSpillMode(&mode), S_OK);
        EXPECT_EQ(mode, after.spillMode);
    }
    // A sample of another kind is refused with what it was.
    ComPtr<IPrimatte2> keyer = NewKeyer();
    Variant text(QStringLiteral("green"));
    EXPECT_EQ(keyer->SelectBackgroundColor(text), E_INVALIDARG);
    EXPECT_TRUE(LastErrorDescription().contains(QLatin1String("neither pixels nor a colour")));
    EXPECT_EQ(keyer->SetAlgorithm(3), E_INVALIDARG);
    // One past 0xFFFFFF, the largest value that three colour bytes can hold.
    EXPECT_EQ(keyer->SetSpillColor(0x1000000), E_INVALIDARG);
}

TEST(KeyerOperations, BackgroundColourFineTuneAndAutoCompute)
{
    ComPtr<IPrimatte2> keyer = NewKeyer();
    // The preset is white rather than zero so that a getter that writes black while it has no
    // backdrop to report would be caught.
    COLORREF colour = 0xFFFFFF;
    EXPECT_EQ(keyer->GetBackgroundColor(&colour), S_FALSE) << "no backdrop yet";
    EXPECT_EQ(colour, 0xFFFFFFu) << "the caller's preset stays";
    Variant green = ColourSample(qRgb(50, 175, 70));
    ASSERT_EQ(keyer->SelectBackgroundColor(green), S_OK);
    ASSERT_EQ(keyer->GetBackgroundColor(&colour), S_OK);
    EXPECT_EQ(colour, COLORREF(50 | 175 << 8 | 70 << 16));

    // Fine tune: the backdrop's own colour is transparent; a matte adjustment there makes it denser
    // and stays in the profile.
    LONG keyed = 0;
    float alpha = -1;
    // All three adjustments are zero here, so this call shows the keyer's plain answer for the
    // colour and gives the second call something to be compared with.
    ASSERT_EQ(keyer->Evaluate(green, 0, 0, 0, &keyed, &alpha), S_OK);
    EXPECT_EQ(alpha, 0.0f);
    // The text is taken after the first Evaluate and before the adjusted one, so the difference
    // found below can come only from the adjustment.
    const QString before = ProfileOf(keyer.Get());
    ASSERT_EQ(keyer->Evaluate(green, 0, 0.5f, 0, &keyed, &alpha), S_OK);
    EXPECT_GT(alpha, 0.4f);
    EXPECT_LT(alpha, 0.55f);
    EXPECT_NE(ProfileOf(keyer.Get()), before);
    // A colour cleaned as foreground is opaque, and without spill it stays as it is.
    Variant skin = ColourSample(qRgb(190, 140, 110));
    ASSERT_EQ(keyer->CleanForeground(skin), S_OK);
    ASSERT_EQ(keyer->Evaluate(skin, 0, 0, 0, &keyed, &alpha), S_OK);
    EXPECT_EQ(alpha, 1.0f);
    EXPECT_EQ(keyed, LONG(190 | 140 << 8 | 110 << 16)) << "a subject colour without spill stays as it is";
    // Evaluate answers for a single colour. An array of two different ones has no single answer
    // and is refused.
    Variant several = ArraySample({qRgb(1, 2, 3), qRgb(4, 5, 6)}, 2);
    EXPECT_EQ(keyer->Evaluate(several, 0, 0, 0, &keyed, &alpha), E_INVALIDARG);

    // Auto compute finds the backdrop in the picture's border.
    const KeyedPicture blue = MakeKeyedPicture(Photograph(), qRgb(35, 70, 190), 200, 160, 6.0);
    ComPtr<IBitmap4> picture = BitmapOf(blue.composite);
    // The keyer still holds the green backdrop and the skin colour taught above. The checks below
    // expect a single backdrop entry near blue, so Auto compute has to replace the selected
    // backdrop and not add to it.
    ASSERT_EQ(keyer->AutoCompute(picture.Get(), 0.1f, -0.2f), S_OK);
    const KeyProfile computed = Parsed(ProfileOf(keyer.Get()));
    // This has to stop the test on failure, because the next lines read entry 0, which an empty
    // list does not have.
    ASSERT_EQ(computed.background.size(), 1);
    EXPECT_LT(ChromaDistance(ChromaOf(computed.background[0].r, computed.background[0].g, computed.background[0].b),
                             ChromaOf(35, 70, 190)),
              0.06f);
    // The comparison is exact although the value has travelled through the profile's text, so the
    // text has to carry enough digits for 0.1f to be read back unchanged.
    EXPECT_EQ(computed.foregroundFactor, 0.1f);
    EXPECT_EQ(computed.backgroundFactor, -0.2f);
}

// The user's steps on pictures whose matte is known: the matte's mean error against it and the
// spill left on the subject's edge.
TEST(KeyerMatte, KnownMattesOverGreenAndBlueAreFoundAndTheEdgeSpillIsTakenOut)
{
    struct Case {
        const char* name;
        QRgb backdrop;
    } cases[] = {{"green", qRgb(50, 175, 70)}, {"blue", qRgb(35, 70, 190)}};
    const QImage photo = Photograph();
    ASSERT_FALSE(photo.isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int w = 400, h = 320;
        const KeyedPicture known = MakeKeyedPicture(photo, c.backdrop, w, h, 8.0);
        ComPtr<IBitmap4> picture = BitmapOf(known.composite);
        ComPtr<IPrimatte2> keyer = NewKeyer();
        // Select the backdrop in the top left corner, clean it at the bright right and the dark
        // bottom left, clean the subject's middle as foreground and sponge its matte.
        Variant corner = SampleOf(picture.Get(), QRect(4, 4, 30, 30));
        ASSERT_EQ(keyer->SelectBackgroundColor(corner), S_OK);
        // The samples keep four pixels away from the picture's outer edge. With a width of 400,
        // this strip covers columns 376 to 395 and nearly the full height.
        Variant right = SampleOf(picture.Get(), QRect(w - 24, 10, 20, h - 20));
        ASSERT_EQ(keyer->CleanBackground(right), S_OK);
        Variant bottom = SampleOf(picture.Get(), QRect(4, h - 24, 40, 20));
        ASSERT_EQ(keyer->CleanBackground(bottom), S_OK);
        Variant middle = SampleOf(picture.Get(), QRect(w / 2 - 30, h / 2 - 30, 60, 60));
        ASSERT_EQ(keyer->CleanForeground(middle), S_OK);
        // The same variant serves both steps, so CleanForeground has to leave the sample usable
        // for the next operation.
        ASSERT_EQ(keyer->MatteSponge(middle), S_OK);
        BStr profile;
        ASSERT_EQ(keyer->GetProfile(&profile), S_OK);

        ComPtr<IBitmapKeyProfile> keying = picture.As<IBitmapKeyProfile>();
        ASSERT_TRUE(keying);
        // Keys the bitmap in place. The unkeyed pixels needed for the comparison below are still
        // in known.composite.
        ASSERT_EQ(keying->KeyWithProfile(profile.Get()), S_OK);
        const QImage keyed = PixelsOf(picture.Get());
        // The loop depends on this format: its colours are not premultiplied, so Over may weight
        // them by alpha itself. Premultiplied pixels would be weighted twice and look darker at
        // the edge.
        ASSERT_EQ(keyed.format(), QImage::Format_ARGB32);
        ComPtr<IBitmapMatte> matteOf = picture.As<IBitmapMatte>();
        ComPtr<IBitmap> matteBitmap;
        ASSERT_EQ(matteOf->GetMatte(matteBitmap.ReleaseAndGetAddressOf()), S_OK);
        const QImage matte = PixelsOf(matteBitmap.Get());
        ASSERT_EQ(matte.format(), QImage::Format_Grayscale8);

        const KeyChroma backdrop = ChromaOf(qRed(c.backdrop), qGreen(c.backdrop), qBlue(c.backdrop));
        const QRgb ground = qRgb(128, 128, 128);
        double error = 0, edgeSpillKeyed = 0, edgeSpillRaw = 0, bandError = 0, bandHardError = 0;
        int edge = 0, band = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const float a = known.AlphaAt(x, y);
                const QRgb k = keyed.pixel(x, y);
                const float found = qAlpha(k) / 255.0f;
                // The matte handed out must equal the keyed picture's alpha at every pixel,
                // without tolerance. For a grey pixel qGray returns the grey value itself, so
                // nothing is lost in the reading.
                EXPECT_EQ(qGray(matte.pixel(x, y)), qAlpha(k));
                error += std::abs(found - a);
                if (a > 0.0f && a < 1.0f) {
                    // The soft edge band, where a hard matte (the found one cut at one half) is wrong.
                    bandError += std::abs(found - a);
                    // With a true alpha of 0.4 and a found one of 0.45, the soft matte errs by
                    // 0.05, but the cut one becomes 0 and errs by 0.4.
                    bandHardError += std::abs((found >= 0.5f ? 1.0f : 0.0f) - a);
                    ++band;
                }
                // Narrower than the band above: nearly clear pixels show almost only the ground
                // and nearly opaque ones almost only the subject, so both would thin out the spill
                // averages.
                if (a > 0.1f && a < 0.9f) {
                    // On a grey ground: the keyed edge against the true subject, and the raw pixel
                    // laid with the true matte, as a key without spill handling would.
                    const QRgb truth = Over(known.subject.pixel(x, y), a, ground);
                    const float truthSpill = SpillOf(truth, backdrop);
                    // The spill is measured as a distance from the true subject's. Taking out too
                    // much colour therefore counts against the keyer just as leaving too much
                    // does.
                    edgeSpillKeyed += std::abs(SpillOf(Over(k, found, ground), backdrop) - truthSpill);
                    edgeSpillRaw += std::abs(SpillOf(Over(known.composite.pixel(x, y), a, ground), backdrop) - truthSpill);
                    ++edge;
                }
            }
        }
        const double meanError = error / (double(w) * h);
        // These two checks come before the divisions by edge and band, and also make sure that the
        // averages rest on enough pixels to mean something.
        ASSERT_GT(edge, 100);
        ASSERT_GT(band, 1000);
        const double keyedSpill = edgeSpillKeyed / edge, rawSpill = edgeSpillRaw / edge;
        const double meanBandError = bandError / band, meanBandHardError = bandHardError / band;
        std::printf("[ keyer ] %s: mean matte error %.4f whole, %.4f over %d edge pixels (%.4f cut hard); edge spill %.4f keyed against %.4f raw\n",
                    c.name, meanError, meanBandError, band, meanBandHardError, keyedSpill, rawSpill);
        EXPECT_LT(meanError, 0.012);
        // The band's bound is one a hard 0/1 matte does not meet.
        constexpr double kBandBound = 0.18;
        EXPECT_LT(meanBandError, kBandBound);
        // If the true alphas were spread evenly between 0 and 1, a cut at one half would err by
        // 0.25 on average, well above the bound. This check shows that the bound can tell a soft
        // matte from a hard one.
        EXPECT_GT(meanBandHardError, kBandBound);
        EXPECT_LT(keyedSpill, rawSpill * 0.5);
        // The backdrop far from the subject is gone and the subject's middle is whole.
        EXPECT_EQ(qAlpha(keyed.pixel(10, h / 2)), 0);
        EXPECT_EQ(qAlpha(keyed.pixel(w - 10, h / 2)), 0);
        EXPECT_EQ(qAlpha(keyed.pixel(w / 2, h / 2)), 255);
    }
}

TEST(KeyerMatte, AreasKeepOrRemoveAndFollowTheTurn)
{
    const QRgb green = qRgb(50, 175, 70);
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(green);
    KeyProfile profile;
    profile.background = {{qRed(green), qGreen(green), qBlue(green), 0.01f}};
    const BStr text(FormatKeyProfile(profile));
    // An area is a leading space, a shape (0 for a rectangle, 1 for an ellipse) and four numbers
    // in thousandths of the picture's sides. " 0 0 0 500 1000" is thus the left 50 of 100 columns,
    // which holds the probe at x 20 but not the one at x 80. The ellipse fills the whole picture,
    // yet its curve passes inside the corner probe at (1, 1).
    struct Case {
        const char* name;
        QString opaque, garbage;
        float turns;
        QPoint probe;
        int alpha;
    } cases[] = {
        {"nothing", QString(), QString(), 0.0f, QPoint(50, 30), 0},
        {"opaque rectangle", QStringLiteral(" 0 400 400 600 600"), QString(), 0.0f, QPoint(50, 30), 255},
        {"outside the rectangle", QStringLiteral(" 0 400 400 600 600"), QString(), 0.0f, QPoint(10, 10), 0},
        {"opaque ellipse misses its corner", QStringLiteral(" 1 0 0 1000 1000"), QString(), 0.0f, QPoint(1, 1), 0},
        {"garbage wins over opaque", QStringLiteral(" 0 0 0 1000 1000"), QStringLiteral(" 0 0 0 500 1000"), 0.0f,
         QPoint(20, 30), 0},
        {"opaque beside the garbage", QStringLiteral(" 0 0 0 1000 1000"), QStringLiteral(" 0 0 0 500 1000"), 0.0f,
         QPoint(80, 30), 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap4> picture = BitmapOf(image);
        // The profile is applied first and makes the plain green picture transparent. A probe that
        // ends up opaque can then owe it only to the area laid on afterwards.
        ASSERT_EQ(picture.As<IBitmapKeyProfile>()->KeyWithProfile(text.Get()), S_OK);
        ASSERT_EQ(picture.As<IBitmapKeySamples>()->KeyWithSamples(BStr(c.opaque).Get(), BStr(c.garbage).Get(), c.turns), S_OK);
        const QImage keyed = PixelsOf(picture.Get());
        EXPECT_EQ(qAlpha(keyed.pixel(c.probe)), c.alpha);
        // The colour is compared only where the probe is opaque. There even the backdrop's own
        // green must come through without spill removal; the colour beneath a transparent pixel is
        // left open.
        if (c.alpha == 255) {
            EXPECT_EQ(keyed.pixel(c.probe) & 0xFFFFFF, green & 0xFFFFFF) << "an opaque area keeps the picture's pixels";
        }
    }
    // A quarter turn: the picture is 60 by 100 and an area on the unturned left half lies in the
    // turned picture's bottom half (turned counter-clockwise).
    QImage turned = image.transformed(QTransform().rotate(-90));
    ASSERT_EQ(turned.size(), QSize(60, 100));
    ComPtr<IBitmap4> picture = BitmapOf(turned);
    ASSERT_EQ(picture.As<IBitmapKeyProfile>()->KeyWithProfile(text.Get()), S_OK);
    // -0.75 of a turn is the same position as 0.25, so this also checks that a turn below zero is
    // brought round to the matching quarter.
    ASSERT_EQ(picture.As<IBitmapKeySamples>()->KeyWithSamples(BStr(QStringLiteral(" 0 0 0 500 1000")).Get(), BStr().Get(), 0.25f - 1.0f), S_OK);
    const QImage keyed = PixelsOf(picture.Get());
    EXPECT_EQ(qAlpha(keyed.pixel(30, 80)), 255);
    EXPECT_EQ(qAlpha(keyed.pixel(30, 20)), 0);
    // Bad area texts are refused; areas without a profile key are laid on the picture alone.
    EXPECT_EQ(picture.As<IBitmapKeySamples>()->KeyWithSamples(BStr(QStringLiteral("1 2 3")).Get(), BStr().Get(), 0), E_INVALIDARG);
    QString many;
    // The loop runs up to and including the limit, which gives 257 areas, one more than the 256
    // the message allows.
    for (int i = 0; i <= kMaxKeyAreas; ++i)
        many += QStringLiteral(" 0 0 0 10 10");
    EXPECT_EQ(picture.As<IBitmapKeySamples>()->KeyWithSamples(BStr(many).Get(), BStr().Get(), 0), E_INVALIDARG);
    EXPECT_TRUE(LastErrorDescription().contains(QLatin1String("at most 256 areas")));
    ComPtr<IBitmap4> plain = BitmapOf(image);
    // This bitmap was given no profile. The garbage area clears the left half, and the rest has to
    // stay opaque, not become transparent for want of a key.
    ASSERT_EQ(plain.As<IBitmapKeySamples>()->KeyWithSamples(BStr().Get(), BStr(QStringLiteral(" 0 0 0 500 1000")).Get(), 0), S_OK);
    EXPECT_EQ(qAlpha(PixelsOf(plain.Get()).pixel(20, 30)), 0);
    EXPECT_EQ(qAlpha(PixelsOf(plain.Get()).pixel(80, 30)), 255);
}

TEST(KeyerMatte, ProfilesWithoutABackdropOrRefusedLeaveThePictureAndTheMatteIsWhiteUnkeyed)
{
    const QImage image = Pattern(20, 10, QImage::Format_RGB32);
    ComPtr<IBitmap4> picture = BitmapOf(image);
    // An empty text is the default profile, which has no backdrop to key out. The call succeeds
    // and changes nothing, unlike the unknown version further down, which is refused.
    ASSERT_EQ(picture.As<IBitmapKeyProfile>()->KeyWithProfile(BStr().Get()), S_OK);
    EXPECT_TRUE(SamePixels(PixelsOf(picture.Get()), image));
    EXPECT_EQ(picture.As<IBitmapKeyProfile>()->KeyWithProfile(BStr(QStringLiteral("chromakey 9")).Get()), E_INVALIDARG);
    EXPECT_TRUE(SamePixels(PixelsOf(picture.Get()), image));
    // The matte is requested although neither call keyed the picture. It still has to be a bitmap
    // of the picture's size and white, meaning fully opaque.
    ComPtr<IBitmap> matte;
    ASSERT_EQ(picture.As<IBitmapMatte>()->GetMatte(matte.ReleaseAndGetAddressOf()), S_OK);
    const QImage white = PixelsOf(matte.Get());
    EXPECT_EQ(white.size(), image.size());
    EXPECT_EQ(qGray(white.pixel(3, 3)), 255);
}

TEST(KeyerMatte, AKeyedPictureOrItsCopyIsKeyedAgainFromItsUnkeyedPixels)
{
    const QImage photo = Photograph();
    ASSERT_FALSE(photo.isNull());
    const KeyedPicture known = MakeKeyedPicture(photo, qRgb(50, 175, 70), 120, 100, 6.0);
    KeyProfile profile;
    profile.background = {{50, 175, 70, 0.02f}};
    const BStr text(FormatKeyProfile(profile));
    // Keyed exactly once from the raw composite, this is the reference that both cases below have
    // to reproduce.
    ComPtr<IBitmap4> once = BitmapOf(known.composite);
    ASSERT_EQ(once.As<IBitmapKeyProfile>()->KeyWithProfile(text.Get()), S_OK);
    const QImage keyedOnce = PixelsOf(once.Get());
    // The keyed pixels keyed again, as a plain picture: something else.
    ComPtr<IBitmap4> plain = BitmapOf(keyedOnce);
    ASSERT_EQ(plain.As<IBitmapKeyProfile>()->KeyWithProfile(text.Get()), S_OK);
    // A control for the cases below: if keying the already keyed pixels gave the same picture, the
    // test could not tell which pixels a second keying started from, so it stops here.
    ASSERT_FALSE(SamePixels(PixelsOf(plain.Get()), keyedOnce));
    struct Case {
        const char* name;
        bool copy;
    } cases[] = {{"the keyed bitmap", false}, {"its copy", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IBitmap4> picture = BitmapOf(known.composite);
        ASSERT_EQ(picture.As<IBitmapKeyProfile>()->KeyWithProfile(text.Get()), S_OK);
        ComPtr<IBitmap4> target = picture;
        if (c.copy) {
            // The target starts as an unrelated 4 by 4 picture, so a match with the reference
            // means that Copy brought over the unkeyed pixels as well as the visible ones.
            target = BitmapOf(Pattern(4, 4, QImage::Format_RGB32));
            ASSERT_EQ(target->Copy(picture.Get()), S_OK);
        }
        ASSERT_EQ(target.As<IBitmapKeyProfile>()->KeyWithProfile(text.Get()), S_OK);
        EXPECT_TRUE(SamePixels(PixelsOf(target.Get()), keyedOnce));
    }
}

TEST(KeyerSpill, TheSpillGoesTowardTheChosenReplacement)
{
    // A greyish subject colour with a green cast, keyed fully opaque, loses the cast toward the
    // replacement: solid red adds red, complement and defocus only take green away.
    const QRgb green = qRgb(50, 175, 70), tinted = qRgb(150, 185, 150);
    // Colours have red in the low byte, so 0x0000FF is red. A colour of -1 gives none of its own;
    // for that solid case the result only has to be neutral, with red and blue less than 8 apart.
    struct Case {
        const char* name;
        int mode;
        long colour;
        std::function<bool(QRgb)> expect;
    } cases[] = {
        {"solid red", SpillSolid, 0x0000FF, [](QRgb k) { return qRed(k) > 150 && qGreen(k) < 185; }},
        {"program grey", SpillSolid, -1, [](QRgb k) { return qGreen(k) < 185 && std::abs(qRed(k) - qBlue(k)) < 8; }},
        {"complement", SpillComplement, -1, [](QRgb k) { return qGreen(k) < 180; }},
        {"defocus", SpillDefocus, -1, [](QRgb k) { return qGreen(k) < 185; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyProfile p;
        p.background = {{qRed(green), qGreen(green), qBlue(green), 0.01f}};
        // Teaching the tinted colour itself as foreground makes it fully opaque, so a change in
        // the keyed colour comes from spill handling and not from partial transparency.
        p.cleanForeground = {{qRed(tinted), qGreen(tinted), qBlue(tinted), 0.0f}};
        p.spillMode = c.mode;
        p.spillColour = c.colour;
        const KeyModel model(p, 0x7F7F7F);
        const QRgb keyed = model.Key(tinted);
        EXPECT_EQ(qAlpha(keyed), 255);
        EXPECT_TRUE(c.expect(keyed)) << std::hex << keyed;
        const KeyChroma centre = model.Centre();
        // This holds for all four modes, whatever the replacement: the colour must lean less
        // toward the model's backdrop centre than it did before.
        EXPECT_LT(SpillOf(keyed, centre), SpillOf(tinted, centre));
    }
    // Algorithm 2 suppresses no spill.
    KeyProfile raw;
    raw.background = {{qRed(green), qGreen(green), qBlue(green), 0.01f}};
    raw.cleanForeground = {{qRed(tinted), qGreen(tinted), qBlue(tinted), 0.0f}};
    raw.algorithm = 2;
    // The comparison leaves the alpha byte out and covers just the three colours, which must be
    // exactly the ones that went in.
    EXPECT_EQ(KeyModel(raw, 0x7F7F7F).Key(tinted) & 0xFFFFFF, tinted & 0xFFFFFF);
}

// A pupil photographed over an unevenly lit green cloth, keyed by Auto compute: no hole opens in
// the subject's inside, where hair meets skin beside the cloth, and the cloth goes. Inside means
// no cloth-green pixel within five pixels; the soft edge is what lies between.
TEST(KeyerMatte, AutoComputeOpensNoHoleInARealSubjectAndTakesTheClothOut)
{
    const QImage photo = QImage(testenv::DataPath(QStringLiteral("keying/pupil-green.jpg"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(photo.isNull());
    KeyProfile profile;
    AutoComputeProfile(profile, photo, 0.0f, 0.0f);
    const KeyModel model(profile, 0x7F7F7F);
    // Auto compute has to have found a backdrop. A model that keys nothing would leave the subject
    // whole and pass the hole check without proving anything.
    ASSERT_TRUE(model.Keys());
    const QImage keyed = KeyPicture(photo, model, nullptr);
    ASSERT_EQ(keyed.size(), photo.size());
    // Green has to exceed both red and blue by more than 40. This is judged on the photograph
    // alone, so the keyer's own result has no say in what counts as cloth.
    const auto cloth = [](QRgb c) { return qGreen(c) > qRed(c) + 40 && qGreen(c) > qBlue(c) + 40; };
    const int w = photo.width(), h = photo.height();
    // Marks the 11 by 11 square around each cloth pixel, cut off at the picture's borders. Pixels
    // that are marked but are not cloth themselves form the soft edge, and the count below passes
    // over them.
    std::vector<int> near(size_t(w) * size_t(h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (cloth(photo.pixel(x, y)))
                for (int v = std::max(0, y - 5); v <= std::min(h - 1, y + 5); ++v)
                    for (int u = std::max(0, x - 5); u <= std::min(w - 1, x + 5); ++u)
                        near[size_t(v) * size_t(w) + size_t(u)] = 1;
    int inside = 0, holes = 0, translucent = 0, clothPixels = 0, clothKept = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(keyed.pixel(x, y));
            if (cloth(photo.pixel(x, y))) {
                ++clothPixels;
                // Anything above 25 of 255, about a tenth opaque, counts as cloth that was kept,
                // so faint remains are tolerated.
                clothKept += a > 25 ? 1 : 0;
            } else if (!near[size_t(y) * size_t(w) + size_t(x)]) {
                ++inside;
                holes += a < 128 ? 1 : 0;
                translucent += a < 230 ? 1 : 0;
            }
        }
    // The limits below are fractions of these counts, so both need to be large. A photograph with
    // little cloth or little subject would make the check meaningless.
    ASSERT_GT(inside, w * h / 5);
    ASSERT_GT(clothPixels, w * h / 4);
    std::printf("[ keyer ] inside %d pixels: %d under half opaque, %d under 90%%; cloth %d, %d of it kept\n", inside, holes,
                translucent, clothPixels, clothKept);
    // At most about one inside pixel in 500 may fall below half opacity: of 100000 inside pixels,
    // fewer than 200. The 90% count is printed for information and has no limit.
    EXPECT_LT(holes, inside / 500) << "a hole in the subject";
    EXPECT_LT(clothKept, clothPixels / 50) << "the cloth is keyed out";
}
