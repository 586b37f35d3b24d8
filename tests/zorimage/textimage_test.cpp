// The text and barcode items through COM as the program uses them: creation, the styled text's
// runs, formats and labels, measuring, drawing, fitting, and the stored form.
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/connectionpoint.h"
#include "platform/com/enumstring.h"
#include "platform/com/errorinfo.h"
#include "platform/com/persiststream.h"
#include "platform/gdi/gdi.h"
#include "tests/zorimage/gdipicture.h"
#include "tests/support/testenv.h"
#include "zorimage/barcodeimage.h"
#include "zorimage/engine.h"
#include "zorimage/errors.h"
#include "zorimage/olerun.h"
#include "zorimage/textimage.h"

#include <QImage>
#include <QProcess>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace zorImage;

// Callers name the interface they want, but the item is first made as a bare IUnknown and run with
// OleRun, so a missing interface shows up as an empty pointer rather than a failed creation.
// Registration is repeated on each call and must answer S_OK then too. The checks are EXPECT
// because ASSERT needs a function that returns void.
template <typename I> ComPtr<I> Create(REFCLSID clsid)
{
    EXPECT_EQ(RegisterEngineClasses(), S_OK);
    ComPtr<IUnknown> unknown;
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(unknown.ReleaseAndGetAddressOf())),
              S_OK);
    EXPECT_EQ(OleRun(unknown.Get()), S_OK);
    return unknown.As<I>();
}

// A character format whose mask names the face alone, so applying it leaves size, weight and
// colour as they were. At most 31 code units are copied and no terminator is written, so the end
// of the name rests on how the format initialises itself.
TZorCharFormat FaceFormat(const char16_t* face)
{
    TZorCharFormat f;
    f.mask = CFM_FACE;
    for (int i = 0; face[i] && i < 31; ++i)
        f.face[i] = face[i];
    return f;
}

// Reads from the enumerator's present position to its end, one run at a time, so a second call on
// the same enumerator finds nothing. The count pointer may be null because one element is asked
// for. A run is a start and a length, as in {4, 7} for characters 4 to 10.
std::vector<TZorTextRun> AllRuns(IEnumStyledTextRuns* runs)
{
    std::vector<TZorTextRun> out;
    TZorTextRun r;
    while (runs->Next(1, &r, nullptr) == S_OK)
        out.push_back(r);
    return out;
}


// A frame in inches drawn at a resolution onto a picture of the page.
struct PageTextimage {
    double dpi;
    TZorRenderContext context;
    // The page starts at the origin, and its device size is inches times resolution, cut to whole
    // pixels: the default 3 by 2 inches gives 216 x 144 at 72 dpi and 900 x 600 at 300.
    explicit PageTextimage(double d, double widthInches = 3, double heightInches = 2)
        : dpi(d), context(MakeRenderContext(Inches, 0, 0, widthInches, heightInches,
                                            RECT{0, 0, LONG(widthInches * d), LONG(heightInches * d)}, d, d))
    {
    }
    // Right and bottom serve as width and height because the device rectangle starts at 0, 0.
    QSize Size() const { return QSize(context.device.right, context.device.bottom); }
};

// The refused interfaces matter as much as the answered ones: callers tell the kinds of item apart
// by QueryInterface, so a curved text that answered ITextImage would be taken for a plain one.
TEST(TextItems, CreatedByClassIdAnswerTheirInterfaces)
{
    struct Case {
        const char* name;
        const CLSID* clsid;
        std::vector<const IID*> answers;
        std::vector<const IID*> refuses;
    };
    const Case cases[] = {
        {"text", &CLSID_TextImage,
         {&IID_IImage, &IID_IImage3, &IID_IImagePersistStream, &IID_ITextImage, &IID_ITextImage2, &IID_ITextImage3,
          &IID_ITextImage4, &IID_IStyledText, &IID_IStyledText2, &IID_IStyledText3, &IID_IStyledTextFormat},
         {&IID_ICurvedTextImage, &IID_IBarcodeImage}},
        {"curved text", &CLSID_CurvedTextImage,
         {&IID_IImage, &IID_ICurvedTextImage, &IID_IStyledText, &IID_IStyledText2, &IID_IStyledText3, &IID_IStyledTextFormat},
         {&IID_ITextImage, &IID_ITextImage3}},
        {"barcode", &CLSID_BarcodeImage, {&IID_IImage, &IID_IBarcodeImage, &IID_IBarcode}, {&IID_IBarcode2DImage, &IID_IStyledText}},
        {"2D barcode", &CLSID_Barcode2DImage, {&IID_IImage, &IID_IBarcode2DImage}, {&IID_IBarcodeImage, &IID_IBarcode}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IUnknown> item = Create<IUnknown>(*c.clsid);
        // A null item would crash the loops below, so the test ends here instead.
        ASSERT_TRUE(item);
        for (const IID* iid : c.answers) {
            void* p = nullptr;
            // A successful QueryInterface adds a reference, which is given back at once. The
            // pointer is tested because a failed EXPECT does not stop the loop.
            EXPECT_EQ(item->QueryInterface(*iid, &p), S_OK);
            if (p)
                static_cast<IUnknown*>(p)->Release();
        }
        for (const IID* iid : c.refuses) {
            void* p = nullptr;
            // The exact code is checked, since COM callers treat E_NOINTERFACE as "not this kind"
            // and other failures as errors.
            EXPECT_EQ(item->QueryInterface(*iid, &p), E_NOINTERFACE);
        }
        ComPtr<IImagePersistStream> persist = item.As<IImagePersistStream>();
        CLSID id{};
        ASSERT_EQ(persist->GetClassID(&id), S_OK);
        // The item must report the id it was created by: OleSaveToStream writes this id ahead of
        // the data, and loading uses it to choose the class.
        EXPECT_EQ(id, *c.clsid);
    }
}

// One text is built up step by step, and later steps count on the earlier ones. "Anna Smith" is
// characters 0 to 9, the paragraph end is 10, "Class 4B" is 11 to 18 and the closing paragraph end
// is 19, which makes the length 20.
TEST(TextItems, StyledTextRunsFormatsAndLabelsReadBack)
{
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    ASSERT_TRUE(text);
    ASSERT_EQ(text->put_Text(BStr(QStringLiteral("Anna Smith\rClass 4B")).Get()), S_OK);
    LONG length = 0;
    ASSERT_EQ(text->get_Length(&length), S_OK);
    EXPECT_EQ(length, 20) << "the closing paragraph end counts";
    // The text tool's default: every character in Times New Roman.
    const TZorCharFormat times = FaceFormat(u"Times New Roman");
    // A length of -1 runs to the end of the text, so the closing paragraph end gets the face too.
    ASSERT_EQ(text->SetCharFormat(0, -1, &times), S_OK);
    TZorCharFormat bold;
    bold.mask = CFM_BOLD;
    bold.effects = CFE_BOLD;
    ASSERT_EQ(text->SetCharFormat(0, 4, &bold), S_OK);
    TZorCharFormat size;
    size.mask = CFM_HEIGHT;
    size.height = 0.5;
    // Covers "Class 4B" and stops before the closing paragraph end, which therefore becomes a run
    // of its own below.
    ASSERT_EQ(text->SetCharFormat(11, 8, &size), S_OK);

    ComPtr<IEnumStyledTextRuns> runs;
    ASSERT_EQ(text->EnumRuns(0, length, -1, runs.ReleaseAndGetAddressOf()), S_OK);
    // A new run starts wherever the format changes: bold ends at 4, the half height starts at 11
    // and ends at 19. The first paragraph end, at 10, has the same format as the letters before it
    // and stays in their run.
    const std::vector<TZorTextRun> expected{{0, 4}, {4, 7}, {11, 8}, {19, 1}};
    EXPECT_EQ(AllRuns(runs.Get()), expected);

    TZorCharFormat read;
    // The mask works in both directions: going in it names the fields asked for, coming out it
    // names those with one value over the whole range. It has to be set again before each read,
    // because the last answer has narrowed it.
    read.mask = 0xFFFFFFFF;
    ASSERT_EQ(text->GetCharFormat(11, 1, &read), S_OK);
    EXPECT_EQ(read.size, 96);
    EXPECT_DOUBLE_EQ(read.height, 0.5) << "the size at offset 8";
    EXPECT_EQ(QString::fromUtf16(read.face), QStringLiteral("Times New Roman"));
    read.mask = 0xFFFFFFFF;
    // The range is characters 2 to 5. Bold ends at 4, so 2 and 3 are bold while 4 and 5 are not,
    // and the bold bit is dropped. The face is the same throughout, so its bit stays.
    ASSERT_EQ(text->GetCharFormat(2, 4, &read), S_OK);
    EXPECT_FALSE(read.mask & CFM_BOLD) << "bold and not bold in the range";
    EXPECT_TRUE(read.mask & CFM_FACE);
    read.mask = CFM_HEIGHT; // a request for the size only answers the size
    ASSERT_EQ(text->GetCharFormat(0, 1, &read), S_OK);
    EXPECT_EQ(read.mask, std::uint32_t(CFM_HEIGHT));

    TZorParaFormat right;
    right.mask = PFM_ALIGNMENT;
    right.alignment = AlignRight;
    // Position 12 is inside the second paragraph, yet the read at 11 below finds the alignment
    // too: a paragraph format applies to the whole paragraph that the range touches.
    ASSERT_EQ(text->SetParaFormat(12, 1, &right), S_OK);
    ComPtr<IStyledTextFormat> paragraphs = text.As<IStyledTextFormat>();
    TZorParaFormat para;
    para.mask = 0xFFFFFFFF;
    // A length of 0 still answers, for the paragraph that holds the position.
    ASSERT_EQ(paragraphs->GetParagraphFormat(11, 0, &para), S_OK);
    EXPECT_EQ(para.alignment, AlignRight);
    para.mask = 0xFFFFFFFF;
    // The first paragraph must have kept its left alignment, which shows that the change stopped
    // at the paragraph end.
    ASSERT_EQ(paragraphs->GetParagraphFormat(0, 1, &para), S_OK);
    EXPECT_EQ(para.alignment, AlignLeft);
    // The mask still asks for the alignment, so it is the value 5 that is refused.
    right.alignment = 5;
    EXPECT_EQ(text->SetParaFormat(0, 1, &right), E_INVALIDARG);

    // The label covers the ten letters and leaves out the paragraph end at 10. The second label
    // starts at 11, so the two ranges do not touch.
    ASSERT_EQ(text->SetLabel(0, 10, BStr(QStringLiteral("name")).Get()), S_OK);
    ASSERT_EQ(text->SetLabel(11, 8, BStr(QStringLiteral("folder")).Get()), S_OK);
    ComPtr<IStyledText2> styled = text.As<IStyledText2>();
    ComPtr<IEnumString> names;
    ASSERT_EQ(styled->EnumLabels(0, -1, names.ReleaseAndGetAddressOf()), S_OK);
    QString name[3];
    ULONG fetched = 0;
    // Three names are asked for where two exist, so a fetched count of 2 also shows that there is
    // no third.
    names->Next(3, name, &fetched);
    EXPECT_EQ(fetched, 2u);
    EXPECT_EQ(name[0], QStringLiteral("name"));
    EXPECT_EQ(name[1], QStringLiteral("folder"));
    ComPtr<IEnumStyledTextRuns> ranges;
    // Naming a label limits the ranges to that label's own, so the range of "name" at 0 must not
    // appear.
    ASSERT_EQ(styled->EnumLabelRanges(0, -1, BStr(QStringLiteral("folder")).Get(), ranges.ReleaseAndGetAddressOf()), S_OK);
    EXPECT_EQ(AllRuns(ranges.Get()), (std::vector<TZorTextRun>{{11, 8}}));
}

TEST(TextItems, TheFillRebuildsTheTextAtTheInsertPoint)
{
    // As the fill does: clear all but the closing paragraph end, then write pieces with their formats.
    ComPtr<IStyledText3> styled = Create<IStyledText3>(CLSID_TextImage);
    ASSERT_EQ(styled.As<ITextImage>()->put_Text(BStr(QStringLiteral("[@name|, ]")).Get()), S_OK);
    LONG length = 0;
    styled->get_Length(&length);
    // The text has 10 characters and a closing paragraph end, so the length is 11 and 10 are
    // deleted. The one left behind keeps its format and ends up behind everything inserted.
    ASSERT_EQ(styled->DeleteRange(0, length - 1), S_OK);
    // The insert point is set once. Each InsertText moves it past what was written, so the second
    // piece follows the first without another call.
    ASSERT_EQ(styled->SetInsertPoint(0), S_OK);
    TZorCharFormat red;
    red.mask = CFM_COLOUR | CFM_CODEPAGE;
    red.colour = RGB(255, 0, 0);
    red.codePage = 1252;
    // These attributes apply to text inserted after this call, so they have to be set before each
    // piece whose format differs.
    ASSERT_EQ(styled->SetInsertAttributes(&red), S_OK);
    // Nine characters, 0 to 8, with the comma at 7. The second piece then takes 9 to 15 and the
    // closing paragraph end moves to 16.
    const std::u16string first = u"Ann Lee, ";
    ASSERT_EQ(styled->InsertText(first.c_str(), LONG(first.size())), S_OK);
    // A copy of the first format, so the code page and the mask carry over and the colour alone
    // differs.
    TZorCharFormat black = red;
    black.colour = 0;
    ASSERT_EQ(styled->SetInsertAttributes(&black), S_OK);
    const std::u16string second = u"Bob May";
    ASSERT_EQ(styled->InsertText(second.c_str(), LONG(second.size())), S_OK);
    // The section break after the first entry.
    TZorCharFormat mark;
    mark.mask = 0xFFFFFFFF;
    // The comma's attributes are read in full before the mark is added. Writing the same structure
    // back then keeps its colour and code page, which are checked at the end.
    ASSERT_EQ(styled->GetRunAttributes(7, 1, &mark), S_OK);
    // The mask bit says that the section break field is meant, and bit 0 of the flags holds its
    // value. Without the mask bit the flag would not be among the fields named for writing.
    mark.mask |= CFM_SECTIONBREAK;
    mark.flags |= 1;
    ASSERT_EQ(styled->SetRunAttributes(7, 1, &mark), S_OK);

    BSTR all = nullptr;
    ASSERT_EQ(styled->GetText(0, -1, &all), S_OK);
    // The length is taken from the BSTR itself, and the closing paragraph end is part of the text
    // returned: 9 + 7 + 1 = 17 characters.
    EXPECT_EQ(QString::fromUtf16(all, int(SysStringLen(all))), QStringLiteral("Ann Lee, Bob May\r"));
    // The caller owns the string that GetText hands out.
    SysFreeString(all);
    ComPtr<IEnumStyledTextRuns> runs;
    ASSERT_EQ(styled->EnumRuns(0, -1, -1, runs.ReleaseAndGetAddressOf()), S_OK);
    // The closing paragraph end keeps the format it had.
    EXPECT_EQ(AllRuns(runs.Get()), (std::vector<TZorTextRun>{{0, 7}, {7, 1}, {8, 1}, {9, 7}, {16, 1}}));
    TZorCharFormat read;
    read.mask = 0xFFFFFFFF;
    styled->GetRunAttributes(7, 1, &read);
    EXPECT_EQ(read.flags & 1, 1);
    EXPECT_EQ(read.codePage, 1252);
    EXPECT_EQ(read.colour, RGB(255, 0, 0));
}

// Sizes are chosen so that the expected numbers can be worked out by hand: each line is 30 pixels
// high, so the first spans 0 to 30 and the second 30 to 60. "Second" starts at character 11, after
// ten letters and a paragraph end.
TEST(TextItems, TheEditControlsCallsMeasureTheDrawnText)
{
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    ASSERT_EQ(text->put_Text(BStr(QStringLiteral("First line\rSecond")).Get()), S_OK);
    // With fitting on, the frame would decide the letter size and the line height would not be the
    // 30 set next.
    ASSERT_EQ(text->put_FitToFrame(VARIANT_FALSE), S_OK);
    ASSERT_EQ(text->PutSizeUnits(0, 30), S_OK); // 30 pixels of the view a size unit
    ASSERT_EQ(text->PutVerticalAlignment(AlignTop), S_OK);
    const RECT view{0, 0, 400, 200};
    // 400 by 200 units are mapped onto 400 by 200 pixels, so one unit is one pixel and results
    // compare directly with frame coordinates.
    const TZorRenderContext context = MakeRenderContext(Raw0, 0, 0, 400, 200, view);
    // A frame is given by its centre and then its width and height: centre 200, 100 with size 400
    // x 200 covers the view from 0, 0 to 400, 200.
    const TZorFrame frame{Raw0, 200, 100, 400, 200, 0};
    // An information context is enough here, because these calls measure and draw nothing. It is
    // freed with DeleteDC like any created context.
    HDC dc = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    LONG lines = 0;
    ASSERT_EQ(text->GetLineCount(dc, &context, &frame, 0, &lines), S_OK);
    EXPECT_EQ(lines, 2);
    LONG line = -1, height = 0;
    ASSERT_EQ(text->GetLineOfPosition(dc, &context, &frame, 0, 12, &line, &height), S_OK);
    EXPECT_EQ(line, 1);
    EXPECT_EQ(height, 30);
    RECT caret{}, lineRect{};
    // Position 11 comes right after the paragraph end and belongs to the start of the second line,
    // not the end of the first, hence left 0 and top 30.
    ASSERT_EQ(text->GetCaretRect(dc, &context, &frame, 0, 11, &caret), S_OK);
    EXPECT_EQ(caret.left, 0);
    EXPECT_EQ(caret.top, 30);
    EXPECT_EQ(caret.bottom, 60);
    ASSERT_EQ(text->GetLineRect(dc, &context, &frame, 0, 11, &line, &lineRect), S_OK);
    EXPECT_EQ(lineRect.top, 30);
    LONG hit = -1;
    RECT cell{};
    // The point is one pixel right of the caret and halfway down the second line, so hit testing
    // has to lead back to position 11, from which the caret was computed.
    ASSERT_EQ(text->HitTest(dc, &context, &frame, 0, POINT{caret.left + 1, 45}, &hit, &cell), S_OK);
    EXPECT_EQ(hit, 11);
    EXPECT_EQ(cell.left, 0);
    EXPECT_GT(cell.right, cell.left);
    RECT bounds{};
    ASSERT_EQ(text->GetTextBounds(dc, &context, &frame, 0, &bounds), S_OK);
    EXPECT_EQ(bounds.top, 0);
    // Two lines of 30 pixels. The bounds follow the text and not the frame, which is 200 high.
    EXPECT_EQ(bounds.bottom, 60);
    // Typing at the caret with the format for typed text.
    ASSERT_EQ(text->put_Caret(6), S_OK);
    TZorCharFormat typed;
    typed.mask = CFM_CODEPAGE;
    typed.codePage = 1252;
    ASSERT_EQ(text->SetInsertionFormat(&typed), S_OK);
    ASSERT_EQ(text->InsertText(u"X", 1), S_OK);
    LONG at = 0;
    text->get_Caret(&at);
    EXPECT_EQ(at, 7);
    DeleteDC(dc);
}

TEST(TextItems, TheEditControlsCallsNeedNoRenderContext)
{
    // The edit control passes no context: its frame is in the device context's own units.
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    ASSERT_EQ(text->put_Text(BStr(QStringLiteral("First line\rSecond")).Get()), S_OK);
    ASSERT_EQ(text->put_FitToFrame(VARIANT_FALSE), S_OK);
    ASSERT_EQ(text->PutSizeUnits(0, 30), S_OK);
    ASSERT_EQ(text->PutVerticalAlignment(AlignTop), S_OK);
    const RECT view{0, 0, 400, 200};
    // Spells out what a missing context should mean: the frame's units are device pixels, one to
    // one. The results with a null context are compared with the results under this one.
    const TZorRenderContext identity = MakeRenderContext(Raw0, 0, 0, 400, 200, view);
    const TZorFrame frame{Raw0, 200, 100, 400, 200, 0};
    HDC dc = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    struct Case {
        const char* name;
        // Puts each call's outputs into a list of numbers, so that calls with different results
        // can be compared by one loop. The lambdas use the text, frame and device context by
        // reference, so these must live until the loop is done.
        std::function<HRESULT(const TZorRenderContext*, std::vector<LONG>&)> call;
    } cases[] = {
        {"line count", [&](const TZorRenderContext* c, std::vector<LONG>& out) {
             LONG n = 0;
             const HRESULT hr = text->GetLineCount(dc, c, &frame, 0, &n);
             out = {n};
             return hr;
         }},
        {"line of a position", [&](const TZorRenderContext* c, std::vector<LONG>& out) {
             LONG line = 0, height = 0;
             const HRESULT hr = text->GetLineOfPosition(dc, c, &frame, 0, 12, &line, &height);
             out = {line, height};
             return hr;
         }},
        {"caret rectangle", [&](const TZorRenderContext* c, std::vector<LONG>& out) {
             RECT r{};
             const HRESULT hr = text->GetCaretRect(dc, c, &frame, 0, 11, &r);
             out = {r.left, r.top, r.right, r.bottom};
             return hr;
         }},
        {"hit test", [&](const TZorRenderContext* c, std::vector<LONG>& out) {
             LONG hit = 0;
             RECT cell{};
             const HRESULT hr = text->HitTest(dc, c, &frame, 0, POINT{3, 45}, &hit, &cell);
             out = {hit, cell.left, cell.top, cell.right, cell.bottom};
             return hr;
         }},
        {"line rectangle", [&](const TZorRenderContext* c, std::vector<LONG>& out) {
             LONG line = 0;
             RECT r{};
             const HRESULT hr = text->GetLineRect(dc, c, &frame, 0, 11, &line, &r);
             out = {line, r.left, r.top, r.right, r.bottom};
             return hr;
         }},
        {"text bounds", [&](const TZorRenderContext* c, std::vector<LONG>& out) {
             RECT r{};
             const HRESULT hr = text->GetTextBounds(dc, c, &frame, 0, &r);
             out = {r.left, r.top, r.right, r.bottom};
             return hr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LONG> withContext, without;
        // Both calls must succeed before the comparison, otherwise two failures that leave the
        // same starting values would pass as equal.
        ASSERT_EQ(c.call(&identity, withContext), S_OK);
        ASSERT_EQ(c.call(nullptr, without), S_OK);
        EXPECT_EQ(without, withContext);
    }
    DeleteDC(dc);
    // An ASSERT inside the lambda leaves the lambda and not the test, so a failed Draw is recorded
    // and the test goes on to compare the pictures.
    const QImage expected = zitest::DrawnOnWhite(QSize(400, 200), [&](HDC target) {
        ASSERT_EQ(text.As<IImage>()->Draw(target, &identity, &frame, nullptr, 0), S_OK);
    });
    const QImage drawn = zitest::DrawnOnWhite(QSize(400, 200), [&](HDC target) {
        ASSERT_EQ(text.As<IImage>()->Draw(target, nullptr, &frame, nullptr, 0), S_OK);
    });
    EXPECT_EQ(drawn, expected);
    // Two blank pictures would also be equal. The pixel is near the left edge and halfway down the
    // first 30 pixel line, within its first letter.
    EXPECT_NE(drawn.pixel(5, 15), qRgb(255, 255, 255)) << "the first line is drawn";
}

TEST(TextItems, DesignerDefaultFaceOnAnEmptyTextIsTheTypedFace)
{
    // A new element gets its default face over the whole (empty) text; what is typed takes it.
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    const TZorCharFormat times = FaceFormat(u"Times New Roman");
    // On an empty text the range holds no typed characters, so the face has to be kept for text
    // inserted later. The next lines show that the typed "Ann" takes it.
    ASSERT_EQ(text->SetCharFormat(0, -1, &times), S_OK);
    ASSERT_EQ(text->InsertText(u"Ann", 3), S_OK);
    TZorCharFormat typed;
    typed.mask = CFM_ALL;
    ASSERT_EQ(text->GetCharFormat(0, 3, &typed), S_OK);
    EXPECT_TRUE(typed.mask & CFM_FACE);
    EXPECT_EQ(QString::fromUtf16(typed.face), QStringLiteral("Times New Roman"));
    // On a text that holds characters, the insertion format stays as it is.
    ComPtr<ITextImage4> other = Create<ITextImage4>(CLSID_TextImage);
    ASSERT_EQ(other->put_Text(BStr(QStringLiteral("x")).Get()), S_OK);
    // The same call on a text with a character in it changes that character's face, while the
    // insertion format still answers Arial.
    ASSERT_EQ(other->SetCharFormat(0, -1, &times), S_OK);
    TZorCharFormat insertion;
    ASSERT_EQ(other->GetInsertionFormat(&insertion), S_OK);
    EXPECT_EQ(QString::fromUtf16(insertion.face), QStringLiteral("Arial"));
}

TEST(TextItems, MeasuredFitGivesTheSameSizeAsFitting)
{
    // The composite pages' common size: measure, then fix the size as a share of the frame.
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    ASSERT_EQ(text->put_Text(BStr(QStringLiteral("Jonathan Appleseed")).Get()), S_OK);
    ASSERT_EQ(text->PutScale(0.85), S_OK);
    // A very large reference rectangle makes rounding to whole pixels negligible: the tolerance of
    // 2 below is 2 in 85000.
    const RECT reference{0, 0, 100000, 25000};
    // One Parent unit is the full width or height of the reference rectangle, so the frame centred
    // at 0.5, 0.5 with size 1 x 1 fills it.
    const TZorRenderContext context = MakeRenderContext(Parent, 0, 0, 1, 1, reference);
    const TZorFrame frame{Parent, 0.5, 0.5, 1, 1, 0};
    HDC dc = CreateICW(u"DISPLAY", nullptr, nullptr, nullptr);
    RECT fitted{};
    // Taken while the text still fits itself to the frame. It is the yardstick for the bounds read
    // after the size has been fixed.
    ASSERT_EQ(text->GetTextBounds(dc, &context, &frame, 0, &fitted), S_OK);
    ComPtr<IStyledText3> styled = text.As<IStyledText3>();
    double v = 0;
    // Has to run before the fit mode is cleared, since it reports the size that fitting arrives
    // at.
    ASSERT_EQ(styled->MeasureFit(dc, &context, &frame, 0, &v), S_OK);
    EXPECT_GT(v, 0);
    // The measured size is in reference pixels, and dividing by the height of 25000 turns it into
    // a share of the frame. A measured 5000, say, would be stored as 0.2 and give the same look on
    // a frame of another resolution.
    const TZorSizeUnits size{Parent, v / reference.bottom};
    ASSERT_EQ(styled->put_Size(&size), S_OK);
    // Mode 0 turns fitting off, as get_FitToFrame confirms below, and from here on the stored size
    // decides.
    ASSERT_EQ(styled->put_FitMode(0), S_OK);
    ASSERT_EQ(styled->put_FitScale(0.0), S_OK);
    VARIANT_BOOL fits = VARIANT_TRUE;
    text->get_FitToFrame(&fits);
    EXPECT_EQ(fits, VARIANT_FALSE);
    RECT fixed{};
    ASSERT_EQ(text->GetTextBounds(dc, &context, &frame, 0, &fixed), S_OK);
    EXPECT_NEAR(fixed.right - fixed.left, fitted.right - fitted.left, 2);
    EXPECT_NEAR(fixed.bottom - fixed.top, fitted.bottom - fitted.top, 2);
    // 0.85 x 100000 = 85000. The scale set at the start limits the text to that share of the
    // frame.
    EXPECT_NEAR(fitted.right - fitted.left, 85000, 2) << "one line: the width decides, 85 % of the frame";
    DeleteDC(dc);
}

// The same page is drawn at two resolutions and the boxes around the dark pixels are compared,
// which shows that layout depends on inches and not on pixels.
TEST(TextItems, DrawnAt72And300DotsPerInchScales)
{
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    ASSERT_EQ(text->put_Text(BStr(QStringLiteral("Spring portraits 2027\rGrade 5")).Get()), S_OK);
    ASSERT_EQ(text->PutWrap(3), S_OK);
    ComPtr<IImage> image = text.As<IImage>();
    // Centred at 1.5, 1.0 and 2.5 x 1.5 inches in size, so it leaves a quarter of an inch free on
    // each side of the 3 x 2 inch page.
    const TZorFrame frame{Inches, 1.5, 1.0, 2.5, 1.5, 0};
    QRect ink[2];
    const double dpis[2] = {72, 300};
    for (int i = 0; i < 2; ++i) {
        const PageTextimage page(dpis[i]);
        const QImage drawn = zitest::DrawnOnWhite(page.Size(), [&](HDC dc) { EXPECT_EQ(image->Draw(dc, &page.context, &frame, nullptr, 0), S_OK); });
        // Grows a box around the pixels darker than mid grey. Lighter pixels from smoothed edges
        // are left out, as they would widen the box differently at each resolution.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x)
                if (qGray(drawn.pixel(x, y)) < 128)
                    ink[i] |= QRect(x, y, 1, 1);
    }
    // Without ink the box would be empty and the comparisons would say nothing about the text.
    ASSERT_FALSE(ink[0].isEmpty());
    const double k = 300.0 / 72.0;
    // The tolerance is one and a half pixels of the coarse picture: 1.5 x 4.17 is about 6 pixels
    // at 300 dpi.
    EXPECT_NEAR(ink[1].left(), ink[0].left() * k, 1.5 * k);
    // QRect's right and bottom are the last pixel inside the box, so 1 is added to get the edge
    // before scaling: a last pixel of 99 means an edge at 100, which is about 417 at 300 dpi.
    EXPECT_NEAR(ink[1].right() + 1, (ink[0].right() + 1) * k, 1.5 * k);
    EXPECT_NEAR(ink[1].top(), ink[0].top() * k, 1.5 * k);
    EXPECT_NEAR(ink[1].bottom() + 1, (ink[0].bottom() + 1) * k, 1.5 * k);
}

// A decoder outside the engine reads the picture, so an encoding error cannot be hidden by the
// same error in the reading.
TEST(TextItems, BarcodeItemDecodesBackToItsText)
{
    struct Case {
        const char* name;
        // Chooses between the two classes: 2D codes and linear codes have separate interfaces and
        // settings.
        bool matrix;
        LONG type;
        const char* text;
        // What zbarimg prints: the name of the symbology, a colon and the decoded text. A code
        // drawn in the wrong symbology therefore fails even if its text is right.
        const char* read;
    };
    const Case cases[] = {
        {"code 128", false, Code128, "JOB-2027-0042", "CODE-128:JOB-2027-0042"},
        {"code 39", false, Code39, "S12345", "CODE-39:S12345"},
        {"QR code", true, QrCode, "subject 42 / pose 3", "QR-Code:subject 42 / pose 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IImage> image;
        if (c.matrix) {
            ComPtr<IBarcode2DImage> code = Create<IBarcode2DImage>(CLSID_Barcode2DImage);
            ASSERT_EQ(code->put_Type(c.type), S_OK);
            ASSERT_EQ(code->put_Text(BStr(QString::fromUtf8(c.text)).Get()), S_OK);
            image = code.As<IImage>();
        } else {
            ComPtr<IBarcodeImage> code = Create<IBarcodeImage>(CLSID_BarcodeImage);
            ASSERT_EQ(code->put_Type(c.type), S_OK);
            ASSERT_EQ(code->put_Text(BStr(QString::fromUtf8(c.text)).Get()), S_OK);
            ASSERT_EQ(code->put_CharsPerInch(6), S_OK);
            ASSERT_EQ(code.As<IBarcode>()->put_Alignment(AlignCentre), S_OK);
            image = code.As<IImage>();
        }
        const PageTextimage page(300, 3.5, 1.5);
        // Decoders need white space around a code. On the 3.5 x 1.5 inch page the linear frame
        // leaves a quarter inch on each side, and the square 2D frame leaves 0.15 inch above and
        // below.
        const TZorFrame frame{Inches, 1.75, 0.75, c.matrix ? 1.2 : 3.0, c.matrix ? 1.2 : 1.0, 0};
        const QImage drawn = zitest::DrawnOnWhite(page.Size(), [&](HDC dc) { EXPECT_EQ(image->Draw(dc, &page.context, &frame, nullptr, 0), S_OK); });
        // Spaces in the case name become hyphens, so "code 128" is written to a folder named from
        // item-code-128.
        const QString path = testenv::NewFolder(QStringLiteral("item-") + QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')))
            + QStringLiteral("/code.png");
        ASSERT_TRUE(drawn.save(path));
        QProcess zbar;
        zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("-q"), path});
        // Also false when zbarimg cannot be started, so a machine without the tool fails this test
        // rather than skipping it.
        ASSERT_TRUE(zbar.waitForFinished(60000));
        // The tool ends its output with a line break, which trimming removes before the
        // comparison.
        EXPECT_EQ(QString::fromUtf8(zbar.readAllStandardOutput()).trimmed().toStdString(), std::string(c.read));
    }
}

TEST(TextItems, BarcodeRefusesWhatItCannotDraw)
{
    ComPtr<IBarcodeImage> code = Create<IBarcodeImage>(CLSID_BarcodeImage);
    // An unknown type is refused when it is set, unlike text that the type cannot encode, which is
    // accepted and reported on drawing.
    EXPECT_EQ(code->put_Type(12), E_INVALIDARG);
    ASSERT_EQ(code->put_Type(Interleaved2of5), S_OK);
    // Interleaved 2 of 5 encodes digits only, so the two letters make this text impossible to
    // draw.
    ASSERT_EQ(code->put_Text(BStr(QStringLiteral("12AB")).Get()), S_OK) << "the dialog writes the text as typed";
    const PageTextimage page(72);
    const TZorFrame frame{Inches, 1.5, 1.0, 2, 1, 0};
    // Clears the thread's error object, so that the one read below must come from Draw and not
    // from an earlier call.
    SetErrorInfo(0, nullptr);
    const QImage drawn = zitest::DrawnOnWhite(page.Size(), [&](HDC dc) {
        EXPECT_EQ(code.As<IImage>()->Draw(dc, &page.context, &frame, nullptr, 0), S_FALSE)
            << "nothing drawn, but not a failure of the page";
    });
    // The item must leave no partial bars behind. The alpha byte is masked off before comparing
    // with white, and ASSERT stops at the first mark so that a bad picture gives one message.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            ASSERT_EQ(drawn.pixel(x, y) & 0xFFFFFF, 0xFFFFFFu) << "at " << x << "," << y;
    ComPtr<IErrorInfo> info;
    // S_OK means that an error object was set. With none it would be S_FALSE, so this line proves
    // that Draw explained its S_FALSE.
    ASSERT_EQ(GetErrorInfo(0, info.ReleaseAndGetAddressOf()), S_OK);
    BSTR description = nullptr;
    info->GetDescription(&description);
    // The message has to quote the offending text, so that a user can find the element on the
    // page.
    EXPECT_TRUE(QString::fromUtf16(description).contains(QStringLiteral("12AB")));
    SysFreeString(description);
}

// Every item saved, loaded into a new item and saved again gives the same bytes; any cut of
// the record gives ZI_E_BADSTREAM and leaves the item as it was.
TEST(TextItems, StoredFormRoundTripsAndRefusesDamage)
{
    // Many fields are set, since a value that was skipped on saving but equal to the default would
    // pass unnoticed.
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    text->put_Text(BStr(QStringLiteral("Hello\rworld")).Get());
    TZorCharFormat bold;
    bold.mask = CFM_BOLD | CFM_OPACITY;
    bold.effects = CFE_BOLD;
    bold.opacity = 128;
    text->SetCharFormat(0, 5, &bold);
    // Character 6 is the "w" of "world", after five letters and the paragraph end.
    text->SetLabel(6, 5, BStr(QStringLiteral("place")).Get());
    text->PutWrap(3);
    text->PutScale(0.85);
    text->PutSizeUnits(4, 3.5);
    text->put_Caret(3);
    ComPtr<ICurvedTextImage> curved = Create<ICurvedTextImage>(CLSID_CurvedTextImage);
    curved.As<IStyledText>()->InsertText(u"Around", 6);
    curved->PutKerning(1.25);
    curved->PutAlignment(AlignRight);
    ComPtr<IBarcodeImage> barcode = Create<IBarcodeImage>(CLSID_BarcodeImage);
    barcode->put_Type(Codabar);
    barcode->put_Text(BStr(QStringLiteral("A123B")).Get());
    barcode->put_CharsPerInch(8);
    barcode->put_Color(RGB(10, 20, 30));
    ComPtr<IBarcode2DImage> matrix = Create<IBarcode2DImage>(CLSID_Barcode2DImage);
    matrix->put_Text(BStr(QStringLiteral("https://example.org")).Get());

    struct Case {
        const char* name;
        const CLSID* clsid;
        ComPtr<IUnknown> item;
        // Counted back from the end of the stream: 1 is the last byte and 8 is the eighth from the
        // end. A field added to the end of an item's record moves these positions, and the cases
        // must follow.
        int damageFromEnd; // a byte of the item's own last fields, made impossible
    };
    const Case cases[] = {
        {"text, its selection end", &CLSID_TextImage, text.As<IUnknown>(), 1},
        {"curved text, its fit flag", &CLSID_CurvedTextImage, curved.As<IUnknown>(), 1},
        {"barcode, its alignment", &CLSID_BarcodeImage, barcode.As<IUnknown>(), 1},
        {"2D barcode, its type", &CLSID_Barcode2DImage, matrix.As<IUnknown>(), 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IStream> first;
        ASSERT_EQ(CreateMemoryStream(QByteArray(), first.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(c.item.As<IImagePersistStream>()->Save(first.Get(), TRUE), S_OK);
        const QByteArray bytes = MemoryStreamBytes(first.Get());

        ComPtr<IImagePersistStream> copy = Create<IImagePersistStream>(*c.clsid);
        ComPtr<IStream> in;
        ASSERT_EQ(CreateMemoryStream(bytes, in.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(copy->Load(in.Get()), S_OK);
        ComPtr<IStream> second;
        ASSERT_EQ(CreateMemoryStream(QByteArray(), second.ReleaseAndGetAddressOf()), S_OK);
        ASSERT_EQ(copy->Save(second.Get(), TRUE), S_OK);
        // Comparing the bytes covers the whole stored form, including fields that have no getter
        // in this test.
        EXPECT_EQ(MemoryStreamBytes(second.Get()), bytes);

        // Cut anywhere, or the item's own record damaged: refused, nothing changed.
        ComPtr<IImagePersistStream> fresh = Create<IImagePersistStream>(*c.clsid);
        ComPtr<IStream> before;
        CreateMemoryStream(QByteArray(), before.ReleaseAndGetAddressOf());
        // FALSE leaves the item's changed state alone, so taking the picture of it does not itself
        // alter the item.
        fresh->Save(before.Get(), FALSE);
        const QByteArray untouched = MemoryStreamBytes(before.Get());
        // Tries about a hundred cuts on a long record and each length on a short one: 500 bytes
        // step by 5, anything under 194 by 1. It starts with an empty stream and stops short of
        // the whole record, which would load.
        for (int n = 0; n < bytes.size(); n += std::max(1, bytes.size() / 97)) {
            ComPtr<IStream> cut;
            CreateMemoryStream(bytes.left(n), cut.ReleaseAndGetAddressOf());
            EXPECT_EQ(fresh->Load(cut.Get()), ZI_E_BADSTREAM) << "cut at " << n;
        }
        // The length is right here and one byte is wrong, so the refusal must come from checking
        // the field's value and not from running out of data.
        QByteArray damaged = bytes;
        damaged[damaged.size() - c.damageFromEnd] = char(0x7F);
        ComPtr<IStream> bad;
        CreateMemoryStream(damaged, bad.ReleaseAndGetAddressOf());
        EXPECT_EQ(fresh->Load(bad.Get()), ZI_E_BADSTREAM);
        ComPtr<IStream> after;
        CreateMemoryStream(QByteArray(), after.ReleaseAndGetAddressOf());
        fresh->Save(after.Get(), FALSE);
        // Checked after the cuts and the damaged byte together: a load has to validate the record
        // before it changes the item.
        EXPECT_EQ(MemoryStreamBytes(after.Get()), untouched);
    }
}

TEST(TextItems, BarcodeDensityIsAWholeNumberAndOldFractionsRound)
{
    ComPtr<IBarcodeImage> code = Create<IBarcodeImage>(CLSID_BarcodeImage);
    ASSERT_EQ(code->put_CharsPerInch(USHORT(6)), S_OK);
    SHORT got = 0;
    ASSERT_EQ(code->get_CharsPerInch(&got), S_OK);
    EXPECT_EQ(got, 6);
    ComPtr<IStream> out;
    ASSERT_EQ(CreateMemoryStream(QByteArray(), out.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(code.As<IImagePersistStream>()->Save(out.Get(), TRUE), S_OK);
    QByteArray bytes = MemoryStreamBytes(out.Get());
    // A form written when the density was a float: 6.4 characters per inch.
    const double six = 6, older = 6.4;
    const int at = bytes.indexOf(QByteArray(reinterpret_cast<const char*>(&six), sizeof six));
    // The search relies on 6 being written as a double. If the stored type changed, the test would
    // stop here rather than write at position -1.
    ASSERT_GE(at, 0);
    std::memcpy(bytes.data() + at, &older, sizeof older);
    ComPtr<IBarcodeImage> loaded = Create<IBarcodeImage>(CLSID_BarcodeImage);
    ComPtr<IStream> in;
    ASSERT_EQ(CreateMemoryStream(bytes, in.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(loaded.As<IImagePersistStream>()->Load(in.Get()), S_OK);
    ASSERT_EQ(loaded->get_CharsPerInch(&got), S_OK);
    // The fraction is dropped on loading and not refused: 6.4 reads back as 6.
    EXPECT_EQ(got, 6);
}

TEST(TextItems, TextElementsGoThroughAStreamWithTheirClassId)
{
    // Subject-list text elements are kept in tags as streams that begin with their class id.
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    ASSERT_EQ(text->put_Text(BStr(QStringLiteral("[@name|, ]")).Get()), S_OK);
    TZorCharFormat bold;
    bold.mask = CFM_BOLD;
    bold.effects = CFE_BOLD;
    // Characters 1 to 5 are "@name", without the opening bracket, so the stored text has more than
    // one run.
    ASSERT_EQ(text->SetCharFormat(1, 5, &bold), S_OK);
    ComPtr<IPersistStream> persist = text.As<IPersistStream>();
    ASSERT_TRUE(persist);
    ComPtr<IStream> out;
    ASSERT_EQ(CreateMemoryStream(QByteArray(), out.ReleaseAndGetAddressOf()), S_OK);
    // Writes the class id and then has the item save itself, which is why the stream can be loaded
    // without knowing the class beforehand.
    ASSERT_EQ(OleSaveToStream(persist.Get(), out.Get()), S_OK);
    const QByteArray bytes = MemoryStreamBytes(out.Get());
    // A class id is 16 bytes, so anything longer shows that the item's own data follows.
    ASSERT_GT(bytes.size(), 16);
    CLSID stored{};
    std::memcpy(&stored, bytes.constData(), sizeof stored);
    EXPECT_EQ(stored, CLSID_TextImage);

    ComPtr<IStream> in;
    ASSERT_EQ(CreateMemoryStream(bytes, in.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<ITextImage> loaded;
    // Reads the class id, creates that class, loads it from the rest of the stream and then asks
    // it for the interface.
    ASSERT_EQ(OleLoadFromStream(in.Get(), IID_ITextImage, reinterpret_cast<void**>(loaded.ReleaseAndGetAddressOf())), S_OK);
    BSTR got = nullptr;
    // Ten characters, which leaves out the closing paragraph end, so the text compares equal
    // without a trailing "\r".
    ASSERT_EQ(loaded->GetText(0, 10, &got), S_OK);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(got)), QStringLiteral("[@name|, ]"));
    SysFreeString(got);
    TZorCharFormat f;
    f.mask = CFM_ALL;
    ASSERT_EQ(loaded->GetCharFormat(1, 5, &f), S_OK);
    // Both are needed: the mask bit says that bold is the same over the range, the effect bit says
    // that it is on.
    EXPECT_TRUE((f.mask & CFM_BOLD) && (f.effects & CFE_BOLD));
    ComPtr<IStream> again;
    ASSERT_EQ(CreateMemoryStream(QByteArray(), again.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_EQ(OleSaveToStream(loaded.As<IPersistStream>().Get(), again.Get()), S_OK);
    EXPECT_EQ(MemoryStreamBytes(again.Get()), bytes);

    // A class the engine does not allow in streams is not made; a cut stream is refused.
    QByteArray foreign = bytes;
    // Flipping bits in the first byte gives a different class id while the record behind it stays
    // intact.
    foreign[0] = char(foreign[0] ^ 0x5A);
    // Each case breaks a different stage and must give that stage's own error: finding the class,
    // reading 16 bytes of id when there are 10, and loading a record that lacks its last 3 bytes.
    struct Case {
        const char* name;
        QByteArray data;
        HRESULT expected;
    } cases[] = {
        {"a class not on the allow-list", foreign, REGDB_E_CLASSNOTREG},
        {"no whole class id", bytes.left(10), STG_E_READFAULT},
        {"the record cut", bytes.left(bytes.size() - 3), ZI_E_BADSTREAM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ComPtr<IStream> bad;
        ASSERT_EQ(CreateMemoryStream(c.data, bad.ReleaseAndGetAddressOf()), S_OK);
        ComPtr<ITextImage> none;
        EXPECT_EQ(OleLoadFromStream(bad.Get(), IID_ITextImage, reinterpret_cast<void**>(none.ReleaseAndGetAddressOf())), c.expected);
        // A refused stream must not hand out a half-loaded item.
        EXPECT_FALSE(none);
    }
}

TEST(TextItems, CloneCopiesTheStyledText)
{
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    text->put_Text(BStr(QStringLiteral("Copy me")).Get());
    TZorCharFormat red;
    red.mask = CFM_COLOUR;
    red.colour = RGB(200, 0, 0);
    // Characters 5 and 6 are "me". The closing paragraph end at 7 is not coloured, so the clone
    // must show three runs.
    text->SetCharFormat(5, 2, &red);
    ComPtr<IImage> copy;
    ASSERT_EQ(text.As<IImage>()->Clone(copy.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<ITextImage3> cloned = copy.As<ITextImage3>();
    ASSERT_TRUE(cloned);
    ComPtr<IEnumStyledTextRuns> runs;
    cloned->EnumRuns(0, -1, -1, runs.ReleaseAndGetAddressOf());
    EXPECT_EQ(AllRuns(runs.Get()), (std::vector<TZorTextRun>{{0, 5}, {5, 2}, {7, 1}}));
    // The clone is its own text.
    cloned->put_Text(BStr(QStringLiteral("x")).Get());
    LONG length = 0;
    text->get_Length(&length);
    // Seven letters and the closing paragraph end. Had the clone shared its text with the
    // original, putting "x" into it would have changed this length.
    EXPECT_EQ(length, 8);
}

TEST(TextItems, DefaultSubjectListElementTakesItsFontRecord)
{
    // u32 96, then a font description of height 256, character set 0 and Times New Roman.
    unsigned char record[96] = {};
    // The low byte of a little-endian u32, with the other three already zero. The size counts
    // itself: 4 bytes and the 92 of a LOGFONTW make 96.
    record[0] = 96;
    LOGFONTW log{};
    log.lfHeight = 256;
    const char16_t face[] = u"Times New Roman";
    // The array includes its terminating zero, so the copied face name is closed.
    std::copy(std::begin(face), std::end(face), log.lfFaceName);
    std::memcpy(record + 4, &log, sizeof log);
    ComPtr<ITextImage3> text = Create<ITextImage3>(CLSID_TextImage);
    ASSERT_EQ(text->put_Font(record), S_OK);
    ASSERT_EQ(text->put_Text(BStr(QStringLiteral("[@name|, ]")).Get()), S_OK);
    TZorCharFormat read;
    read.mask = 0xFFFFFFFF;
    ASSERT_EQ(text->GetCharFormat(0, -1, &read), S_OK);
    EXPECT_EQ(QString::fromUtf16(read.face), QStringLiteral("Times New Roman"));
    EXPECT_TRUE(read.mask & CFM_FACE);
    // The font's 256 does not become a character height. It is kept as the item's size in twips,
    // and the characters stand at 1.0 times that size.
    EXPECT_DOUBLE_EQ(read.height, 1.0);
    EXPECT_EQ(read.effects, 0u);
    LONG units = 0;
    double value = 0;
    ASSERT_EQ(text->GetSizeUnits(&units, &value), S_OK);
    EXPECT_EQ(units, Twips);
    EXPECT_DOUBLE_EQ(value, 256);
    // The bytes behind it are unchanged, so the refusal comes from the stated size alone.
    record[0] = 92;
    EXPECT_EQ(text->put_Font(record), E_INVALIDARG) << "a record of another size";
}

// Counts the change events of an element, as the text control's sink does.
class ChangeCounterTextimage final : public ComObject<IImageEvents> {
public:
    // Read directly by the tests. It goes up by one for each OnImageChanged and is not reset, so
    // the expected counts are running totals.
    int changes = 0;
    HRESULT OnImageChanged(IImage*) override
    {
        ++changes;
        return S_OK;
    }
    // Notifications and loads are accepted without being counted, so they cannot blur the number
    // of changes.
    HRESULT OnImageNotify(IImage*) override { return S_OK; }
    HRESULT OnImageLoaded(IImage*) override { return S_OK; }
};

// The counter advised of the text item's image events.
void CountChanges(ITextImage4* text, ChangeCounterTextimage* counter, ComPtr<IConnectionPoint>& point, DWORD& cookie)
{
    // ASSERT here ends this helper and not the test that called it, so the callers wrap the call
    // in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(ComPtr<ITextImage4>(text).As<IConnectionPointContainer>()->FindConnectionPoint(IID_IImageEvents, point.ReleaseAndGetAddressOf()),
              S_OK);
    // The cookie identifies this connection, and the caller needs it together with the connection
    // point for Unadvise.
    ASSERT_EQ(point->Advise(static_cast<IImageEvents*>(counter), &cookie), S_OK);
}

TEST(TextItems, PuttingBackTheSizeUnitsInForceRaisesNoChange)
{
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    ComPtr<IConnectionPoint> point;
    ComPtr<ChangeCounterTextimage> counter = MakeCom<ChangeCounterTextimage>();
    DWORD cookie = 0;
    ASSERT_NO_FATAL_FAILURE(CountChanges(text.Get(), counter.Get(), point, cookie));
    LONG mode = 0;
    double value = 0;
    ASSERT_EQ(text->GetSizeUnits(&mode, &value), S_OK);
    ASSERT_EQ(text->PutSizeUnits(mode, value), S_OK);
    // Writing the value already in force must stay silent, otherwise a control that writes back
    // what it has read would mark the element as changed.
    EXPECT_EQ(counter->changes, 0);
    // The counterpart: a different size raises one event, which also shows that the counter is
    // really connected.
    ASSERT_EQ(text->PutSizeUnits(0, 24), S_OK);
    EXPECT_EQ(counter->changes, 1);
    point->Unadvise(cookie);
}

TEST(TextItems, EditsRaiseChangeEventsAndCaretMovesDoNot)
{
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    ComPtr<IConnectionPoint> point;
    ComPtr<ChangeCounterTextimage> counter = MakeCom<ChangeCounterTextimage>();
    DWORD cookie = 0;
    ASSERT_NO_FATAL_FAILURE(CountChanges(text.Get(), counter.Get(), point, cookie));
    text->put_Text(BStr(QStringLiteral("abc")).Get());
    TZorCharFormat bold;
    bold.mask = CFM_BOLD;
    bold.effects = CFE_BOLD;
    text->SetCharFormat(0, 1, &bold);
    text->PutWrap(3);
    // One event for each of the three edits: the text, the format and the wrap.
    EXPECT_EQ(counter->changes, 3);
    text->put_Caret(2);
    text->put_SelStart(1);
    text->SetInsertionFormat(&bold);
    // Moving the caret, starting a selection and choosing the format for later typing leave the
    // stored characters alone, so the total stays at 3.
    EXPECT_EQ(counter->changes, 3);
    // The typed character does count, even though the caret moves along with it.
    text->InsertText(u"d", 1);
    EXPECT_EQ(counter->changes, 4);
    point->Unadvise(cookie);
}

TEST(TextItems, DrawnTextKeepsToTheCallersClip)
{
    ComPtr<ITextImage4> text = Create<ITextImage4>(CLSID_TextImage);
    // Ten wide letters on a frame as large as the page, so that unclipped text would reach past
    // the middle and an empty right half means something.
    ASSERT_EQ(text->put_Text(BStr(QStringLiteral("WWWWWWWWWW")).Get()), S_OK);
    const PageTextimage page(100, 3, 1);
    const TZorFrame frame{Inches, 1.5, 0.5, 3, 1, 0};
    // The left half of the frame only.
    const TZorClip clip = ClipOfFrame(TZorFrame{Inches, 0.75, 0.5, 1.5, 1, 0});
    const QImage drawn = zitest::DrawnOnWhite(page.Size(), [&](HDC dc) {
        EXPECT_EQ(text.As<IImage>()->Draw(dc, &page.context, &frame, &clip, 0), S_OK);
    });
    // Counts the pixels that are not pure white, so faint smoothed edges count too. The clip is
    // 1.5 inches wide at 100 dpi, which puts the boundary at x = 150.
    int left = 0, right = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (drawn.pixel(x, y) != qRgb(255, 255, 255))
                ++(x < 150 ? left : right);
    // Guards against a clip that removes everything, since a blank picture would pass the check on
    // the right half.
    EXPECT_GT(left, 500);
    EXPECT_EQ(right, 0);
}

} // namespace
