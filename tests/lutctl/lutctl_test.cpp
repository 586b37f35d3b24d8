// The LUT control: its properties and their notifications, the binding to a LUT object, the
// stream of its properties, and its panel driven through the widgets.
#include "lutctl/beep.h"
#include "lutctl/lutctl.h"
#include "lutctl/lutgraph.h"
#include "lutctl/lutpanel.h"
#include "platform/com/activation.h"
#include "platform/com/olefont.h"
#include "platform/com/stream.h"
#include "platform/storage/lockbytes.h"
#include "platform/storage/storage.h"
#include "tests/lutctl/lutsupport.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace luttest;

namespace {

// Attach adopts the pointer without adding a reference, so the reference the object is born with
// is the one the ComPtr later releases.
ComPtr<CLutCtl> NewControl() { return ComPtr<CLutCtl>::Attach(new CLutCtl()); }

// Saves through IPersistStreamInit with the clear-dirty argument TRUE, so a control that went
// through here reports IsDirty as S_FALSE until its next change. Tests that check the dirty state
// must do so before calling it, unless the clearing is what they test.
QByteArray Saved(CLutCtl* control)
{
    ComPtr<IStream> stream;
    CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf());
    EXPECT_EQ(static_cast<IPersistStreamInit*>(control)->Save(stream.Get(), TRUE), S_OK);
    return MemoryStreamBytes(stream.Get());
}

// Hands back the result of Load unchecked, since OlderAndDamagedStreams passes broken bytes here
// and compares the exact failure code.
HRESULT LoadInto(CLutCtl* control, const QByteArray& bytes)
{
    ComPtr<IStream> stream;
    CreateMemoryStream(bytes, stream.ReleaseAndGetAddressOf());
    return static_cast<IPersistStreamInit*>(control)->Load(stream.Get());
}

ComPtr<IFont> Font(const char* name, int points, SHORT weight = 400)
{
    // The descriptor receives a bare pointer into this string, so the string has to be a local
    // that lives until OleCreateFontIndirect has returned.
    const QString face = QString::fromLatin1(name);
    FONTDESC d;
    d.lpstrName = reinterpret_cast<LPCOLESTR>(face.utf16());
    // CY is a fixed-point number with four decimal places, so 9 points become 90000, the value
    // FontPutsCompareTheFonts reads back.
    d.cySize.int64 = LONGLONG(points) * 10000;
    d.sWeight = weight;
    ComPtr<IFont> font;
    OleCreateFontIndirect(&d, IID_IFont, reinterpret_cast<void**>(font.ReleaseAndGetAddressOf()));
    return font;
}

// Counts the data changes a control reports.
class CountingDataSink final : public ComObject<IAdviseSink> {
public:
    void OnDataChange() override { ++changes; }
    int changes = 0;
};

// The returned cookie is what DUnadvise takes. A caller that drops it leaves its sink connected.
DWORD DataAdvise(CLutCtl* control, IAdviseSink* sink)
{
    DWORD connection = 0;
    EXPECT_EQ(static_cast<IDataObject*>(control)->DAdvise(sink, &connection), S_OK);
    return connection;
}

// A container site that answers the ambient colours and font.
class AmbientSite final : public ComObject<IDispatch> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    // With no type information and no names to look up, this site can be asked for a property only
    // through Invoke with a known DISPID.
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Answers by DISPID alone and ignores the flags and arguments, so it serves property reads
    // only. The result pointer is written before anything is checked and therefore must not be
    // null. An id it does not know gives DISP_E_MEMBERNOTFOUND.
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*, UINT*) override
    {
        VariantInit(result);
        if (id == DISPID_AMBIENT_BACKCOLOR) {
            result->vt = VT_I4;
            result->lVal = LONG(back);
            return S_OK;
        }
        if (id == DISPID_AMBIENT_FORECOLOR) {
            result->vt = VT_I4;
            result->lVal = LONG(fore);
            return S_OK;
        }
        // While no font is set the request falls through to DISP_E_MEMBERNOTFOUND, so one site
        // class can stand for hosts with and without an ambient font.
        if (id == DISPID_AMBIENT_FONT && font) {
            result->vt = VT_UNKNOWN;
            result->punkVal = font.Get();
            // The caller owns the VARIANT and releases its object when clearing it. Get adds no
            // reference, so without this AddRef the clearing would use up the reference held by
            // the site.
            font->AddRef();
            return S_OK;
        }
        return DISP_E_MEMBERNOTFOUND;
    }
    // An OLE_COLOR keeps red in its lowest byte and blue in the third, the reverse of the usual
    // RRGGBB notation. 0x00FF0000 is therefore QColor(0, 0, 255).
    OLE_COLOR back = 0x00FF0000; // blue
    OLE_COLOR fore = 0x000000FF; // red
    ComPtr<IFont> font;
};

} // namespace

// Several variables start with a value other than the expected one, such as -1 for the appearance
// or 1 for the window, so a getter that returns without writing is noticed.
TEST(LutCtl, NewControlHasItsDefaults)
{
    auto control = NewControl();
    VARIANT_BOOL flag = 0;
    EXPECT_EQ(control->get_Valid(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    EXPECT_EQ(control->get_Enabled(&flag), S_OK);
    EXPECT_EQ(flag, VARIANT_TRUE);
    SHORT appearance = -1;
    control->get_Appearance(&appearance);
    EXPECT_EQ(appearance, 0);
    OLE_COLOR color = 0;
    control->get_ForeColor(&color);
    // This value makes the control take the colour from its site: AmbientColoursAndTranslation
    // sees the ambient colours on a control whose colours were never put.
    EXPECT_EQ(color, 0xFF000000u);
    control->get_BackColor(&color);
    EXPECT_EQ(color, 0xFF000000u);
    LONG border = 0;
    control->get_BorderStyle(&border);
    EXPECT_EQ(border, 1);
    TOOLBAR_STYLE toolbar = tbsRaised;
    control->get_ToolbarStyle(&toolbar);
    EXPECT_EQ(toolbar, tbsFlat);
    SIZE extent{};
    control->GetExtent(&extent);
    // OLE extents are in hundredths of a millimetre, 2540 to the inch, so the default size is 3 by
    // 3.5 inches.
    EXPECT_EQ(extent.cx, 7620);
    EXPECT_EQ(extent.cy, 8890);
    LONG_PTR window = 1;
    control->get_Window(&window);
    EXPECT_EQ(window, 0);
    ComPtr<ILut> none;
    control->get_Value(none.ReleaseAndGetAddressOf());
    EXPECT_FALSE(none);
    EXPECT_EQ(control->get_Valid(nullptr), E_POINTER);
    // S_FALSE is a success code, so the dirty state has to be compared exactly; a SUCCEEDED test
    // would pass for both answers.
    EXPECT_EQ(static_cast<IPersistStreamInit*>(control.Get())->IsDirty(), S_FALSE);
}

// Runs one sequence for each row of the table: a refused put, a put of the value already held,
// then a real change. The first two must leave no trace; the third must give one property
// notification, one data notification and a dirty control.
TEST(LutCtl, PropertyPutsCheckNotifyAndMarkTheControl)
{
    // The "same" values are the defaults that NewControlHasItsDefaults checks, so a changed
    // default in the control must be changed here too. Enabled has no bad value, because a value
    // other than VARIANT_TRUE and VARIANT_FALSE is normalized instead of refused.
    const struct {
        const char* name;
        std::function<HRESULT(CLutCtl*)> bad;
        std::function<HRESULT(CLutCtl*)> same;
        std::function<HRESULT(CLutCtl*)> change;
        DISPID id;
    } cases[] = {
        {"Appearance", [](CLutCtl* c) { return c->put_Appearance(2); }, [](CLutCtl* c) { return c->put_Appearance(0); },
         [](CLutCtl* c) { return c->put_Appearance(1); }, DISPID_APPEARANCE},
        {"BorderStyle", [](CLutCtl* c) { return c->put_BorderStyle(-1); }, [](CLutCtl* c) { return c->put_BorderStyle(1); },
         [](CLutCtl* c) { return c->put_BorderStyle(0); }, DISPID_BORDERSTYLE},
        {"ToolbarStyle", [](CLutCtl* c) { return c->put_ToolbarStyle(TOOLBAR_STYLE(2)); },
         [](CLutCtl* c) { return c->put_ToolbarStyle(tbsFlat); }, [](CLutCtl* c) { return c->put_ToolbarStyle(tbsRaised); },
         DISPID_LUTCTL_TOOLBARSTYLE},
        {"ForeColor", [](CLutCtl* c) { return c->put_ForeColor(0x12000000); },
         [](CLutCtl* c) { return c->put_ForeColor(0xFF000000); }, [](CLutCtl* c) { return c->put_ForeColor(0x80000008); },
         DISPID_FORECOLOR},
        {"BackColor", [](CLutCtl* c) { return c->put_BackColor(0x80001000); },
         [](CLutCtl* c) { return c->put_BackColor(0xFF000000); }, [](CLutCtl* c) { return c->put_BackColor(0xFFFFFFFF); },
         DISPID_BACKCOLOR},
        {"Enabled", nullptr, [](CLutCtl* c) { return c->put_Enabled(VARIANT_TRUE); },
         [](CLutCtl* c) { return c->put_Enabled(VARIANT_FALSE); }, DISPID_ENABLED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh control and fresh sinks for each row keep the counts and the dirty state
        // independent of the rows before.
        auto control = NewControl();
        auto sink = MakeCom<RecordingSink>();
        Advise(static_cast<ILutCtl*>(control.Get()), sink.Get());
        auto data = MakeCom<CountingDataSink>();
        DataAdvise(control.Get(), data.Get());
        // A std::function made from nullptr is empty, and calling it would throw, so the row for
        // Enabled skips this step.
        if (c.bad) {
            EXPECT_EQ(c.bad(control.Get()), E_INVALIDARG);
        }
        EXPECT_EQ(c.same(control.Get()), S_OK);
        // Checked after both puts, so a notification from either the refused one or the repeated
        // one fails here.
        EXPECT_TRUE(sink->ids.empty());
        EXPECT_EQ(data->changes, 0);
        EXPECT_EQ(static_cast<IPersistStreamInit*>(control.Get())->IsDirty(), S_FALSE);
        EXPECT_EQ(c.change(control.Get()), S_OK);
        // Comparing the whole list catches a second notification as well as a wrong id.
        EXPECT_EQ(sink->ids, std::vector<DISPID>{c.id});
        EXPECT_EQ(data->changes, 1);
        EXPECT_EQ(static_cast<IPersistStreamInit*>(control.Get())->IsDirty(), S_OK);
    }
    auto control = NewControl();
    // 5 is neither of the two VARIANT_BOOL values. The put succeeds and the getter gives
    // VARIANT_TRUE, which is -1, so the value is normalized and not stored as it came.
    EXPECT_EQ(control->put_Enabled(VARIANT_BOOL(5)), S_OK);
    VARIANT_BOOL enabled = 0;
    control->get_Enabled(&enabled);
    EXPECT_EQ(enabled, VARIANT_TRUE);
}

// Each call of Font makes a new object, so the second Arial 9 has another pointer but equal
// content. That it sends no notification shows that the put compares what the fonts are and not
// where they are.
TEST(LutCtl, FontPutsCompareTheFonts)
{
    auto control = NewControl();
    auto sink = MakeCom<RecordingSink>();
    Advise(static_cast<ILutCtl*>(control.Get()), sink.Get());
    // The control has no own font yet, so putting null changes nothing. The same call at the end
    // of the test removes a font and does notify.
    EXPECT_EQ(control->put_Font(nullptr), S_OK);
    EXPECT_TRUE(sink->ids.empty());
    // The temporary ComPtr releases its reference at the end of this statement, so the font that
    // get_Font returns below depends on what the control itself kept.
    ASSERT_EQ(control->put_Font(Font("Arial", 9).Get()), S_OK);
    EXPECT_EQ(sink->ids, std::vector<DISPID>{DISPID_FONT});
    EXPECT_EQ(control->put_Font(Font("Arial", 9).Get()), S_OK);
    EXPECT_EQ(sink->ids.size(), 1u);
    ComPtr<IFont> got;
    ASSERT_EQ(control->get_Font(got.ReleaseAndGetAddressOf()), S_OK);
    ASSERT_TRUE(got);
    CY size{};
    got->get_Size(&size);
    EXPECT_EQ(size.int64, 90000);
    EXPECT_EQ(control->put_Font(nullptr), S_OK);
    EXPECT_EQ(sink->ids.size(), 2u);
}

TEST(LutCtl, ChannelNeedsABoundLutThatHasIt)
{
    auto control = NewControl();
    // Even channel 0 is refused while no LUT is bound.
    EXPECT_EQ(control->put_Channel(chAll), E_INVALIDARG);
    auto rgb = NewLut();
    ASSERT_EQ(control->put_Value(rgb.Get()), S_OK);
    // Advised after the binding, so the list starts empty and its later counts cover only what
    // follows.
    auto sink = MakeCom<RecordingSink>();
    Advise(static_cast<ILutCtl*>(control.Get()), sink.Get());
    // The channels run from 0 to 3, so 4 is the first value past the end.
    EXPECT_EQ(control->put_Channel(LUT_CHANNEL(4)), E_INVALIDARG);
    ASSERT_EQ(control->put_Channel(chG), S_OK);
    EXPECT_EQ(sink->ids, std::vector<DISPID>{DISPID_LUTCTL_CHANNEL});
    // The channel is announced to sinks but is not among the persisted properties, so changing it
    // gives the container nothing to save.
    EXPECT_EQ(static_cast<IPersistStreamInit*>(control.Get())->IsDirty(), S_FALSE);

    auto grey = NewLut();
    grey->put_ChannelSet(csGreyscale);
    // A greyscale LUT has only channel 0 while the control shows chG. The put fails instead of
    // resetting the channel, and the earlier LUT stays bound. This differs from a bound LUT that
    // turns greyscale itself, which moves the control to channel 0, as
    // ChannelButtonsFollowTheChannelSet shows.
    EXPECT_EQ(control->put_Value(grey.Get()), E_INVALIDARG);
    ComPtr<ILut> bound;
    control->get_Value(bound.ReleaseAndGetAddressOf());
    EXPECT_EQ(bound.Get(), rgb.Get());
    EXPECT_EQ(control->put_Value(nullptr), E_POINTER);
    // Binding sends nothing and does not mark the control.
    EXPECT_EQ(sink->ids.size(), 1u);
}

TEST(LutCtl, DataSinksHearOfChangesUntilTheyLeave)
{
    auto control = NewControl();
    auto data = MakeCom<CountingDataSink>();
    IDataObject* object = nullptr;
    // Goes through QueryInterface instead of a cast, so the test also proves that a container
    // holding ILutCtl can reach IDataObject.
    ASSERT_EQ(static_cast<ILutCtl*>(control.Get())->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&object)), S_OK);
    // QueryInterface has already added the reference, so Attach takes it over; constructing from
    // the raw pointer would add a second one and leak the control.
    ComPtr<IDataObject> dataObject = ComPtr<IDataObject>::Attach(object);
    DWORD connection = 0;
    EXPECT_EQ(dataObject->DAdvise(nullptr, &connection), E_INVALIDARG);
    ASSERT_EQ(dataObject->DAdvise(data.Get(), &connection), S_OK);
    EXPECT_NE(connection, 0u);
    // Binding a LUT object is no change of the control's data; a channel shown is.
    auto lut = NewLut();
    ASSERT_EQ(control->put_Value(lut.Get()), S_OK);
    EXPECT_EQ(data->changes, 0);
    ASSERT_EQ(control->put_Channel(chB), S_OK);
    EXPECT_EQ(data->changes, 1);
    // The channel is already chB, so this put succeeds without a data change.
    EXPECT_EQ(control->put_Channel(chB), S_OK);
    EXPECT_EQ(data->changes, 1);
    ASSERT_EQ(dataObject->DUnadvise(connection), S_OK);
    control->put_BorderStyle(0);
    EXPECT_EQ(data->changes, 1);
    // The cookie is used up by the first DUnadvise. A second use gives OLE_E_NOCONNECTION, written
    // here as its number.
    EXPECT_EQ(dataObject->DUnadvise(connection), HRESULT(0x80040004));
}

// Pins the stream byte for byte, since saved documents depend on the layout: six 32-bit values for
// form number, total length, width, height, fore colour and back colour, then five single bytes, 6
// * 4 + 5 = 29 in all. The values put are not the defaults, so a property left out of the stream
// shows up.
TEST(LutCtl, StreamKeepsTheProperties)
{
    auto control = NewControl();
    control->put_Appearance(1);
    control->put_BorderStyle(0);
    control->put_ForeColor(0x00123456);
    control->put_BackColor(0xFFFFFFFF);
    control->put_ToolbarStyle(tbsRaised);
    control->put_Enabled(VARIANT_FALSE);
    control->SetExtent(SIZE{5000, 6000});
    const QByteArray bytes = Saved(control.Get());
    ASSERT_EQ(bytes.size(), 29);
    EXPECT_EQ(U32(bytes, 0), 2451360u);
    EXPECT_EQ(U32(bytes, 4), 29u);
    EXPECT_EQ(U32(bytes, 8), 5000u);
    EXPECT_EQ(U32(bytes, 12), 6000u);
    EXPECT_EQ(U32(bytes, 16), 0x00123456u);
    EXPECT_EQ(U32(bytes, 20), 0xFFFFFFFFu);
    // The bytes are border style 0, appearance 1, enabled 0, the flag for an own font 0 and
    // toolbar style 1. The length 5 is given because the text holds zero bytes and would otherwise
    // end at the first.
    EXPECT_EQ(bytes.mid(24), QByteArray("\x00\x01\x00\x00\x01", 5));
    EXPECT_EQ(static_cast<IPersistStreamInit*>(control.Get())->IsDirty(), S_FALSE);
    ULARGE_INTEGER size{};
    static_cast<IPersistStreamInit*>(control.Get())->GetSizeMax(&size);
    EXPECT_EQ(size.QuadPart, 29u);

    auto back = NewControl();
    ASSERT_EQ(LoadInto(back.Get(), bytes), S_OK);
    // Saving the reloaded control again compares all the streamed properties at once; one that
    // Load dropped would come out as its default and change the bytes.
    EXPECT_EQ(Saved(back.Get()), bytes);
}

TEST(LutCtl, StreamCarriesAnOwnFontThatIsNotTheAmbientOne)
{
    auto control = NewControl();
    auto site = MakeCom<AmbientSite>();
    // The ambient font is in place before the control saves, because Save decides by comparison
    // with it whether the own font is written.
    site->font = Font("Liberation Sans", 10);
    control->SetClientSite(site.Get());
    control->put_Font(Font("Liberation Sans", 10).Get());
    // The own font is a different object but equal to the ambient one, so it is left out and the
    // stream keeps its 29-byte size without a font.
    EXPECT_EQ(Saved(control.Get()).size(), 29);
    control->put_Font(Font("Liberation Serif", 12, 700).Get());
    const QByteArray bytes = Saved(control.Get());
    ASSERT_GT(bytes.size(), 29);
    // Byte 27 tells Load whether a font follows the fixed part.
    EXPECT_EQ(quint8(bytes[27]), 1u);
    ULARGE_INTEGER size{};
    static_cast<IPersistStreamInit*>(control.Get())->GetSizeMax(&size);
    // GetSizeMax must count the font as well, or a container that reserves that many bytes would
    // have too few.
    EXPECT_EQ(size.QuadPart, ULONGLONG(bytes.size()));
    auto back = NewControl();
    ASSERT_EQ(LoadInto(back.Get(), bytes), S_OK);
    ComPtr<IFont> font;
    back->get_Font(font.ReleaseAndGetAddressOf());
    ASSERT_TRUE(font);
    // This control has no site, so the font it returns can only have come from the stream.
    EXPECT_EQ(font->IsEqual(Font("Liberation Serif", 12, 700).Get()), S_OK);
    // Without an ambient font the own font is kept too, so a host without one does not lose it.
    auto alone = NewControl();
    alone->put_Font(Font("Liberation Mono", 11).Get());
    const QByteArray kept = Saved(alone.Get());
    EXPECT_EQ(quint8(kept[27]), 1u);
    auto reread = NewControl();
    ASSERT_EQ(LoadInto(reread.Get(), kept), S_OK);
    ComPtr<IFont> monospace;
    reread->get_Font(monospace.ReleaseAndGetAddressOf());
    ASSERT_TRUE(monospace);
    EXPECT_EQ(monospace->IsEqual(Font("Liberation Mono", 11).Get()), S_OK);
}

// The storage form is the stream form inside one named stream: Contents holds the same 29 bytes
// that StreamKeepsTheProperties describes. The name is part of the saved format, so changing it
// would make stored controls unreadable.
TEST(LutCtl, StorageKeepsTheStreamInContents)
{
    auto control = NewControl();
    control->put_ToolbarStyle(tbsRaised);
    ComPtr<ILockBytes> bytes;
    ASSERT_EQ(storage::CreateMemoryLockBytes(QByteArray(), bytes.ReleaseAndGetAddressOf()), S_OK);
    ComPtr<IStorage> storage;
    ASSERT_EQ(StgCreateDocfileOnILockBytes(bytes.Get(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                           storage.ReleaseAndGetAddressOf()),
              S_OK);
    IPersistStorage* persist = control.Get();
    // FALSE says that this is not the storage the control was loaded from.
    ASSERT_EQ(persist->Save(storage.Get(), FALSE), S_OK);
    {
        // The stream is opened for exclusive use, so this scope releases it before Load has to
        // open the same stream again.
        ComPtr<IStream> contents;
        ASSERT_EQ(storage->OpenStream(QStringLiteral("Contents"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                      contents.ReleaseAndGetAddressOf()),
                  S_OK);
        STATSTG stat;
        contents->Stat(&stat, STATFLAG_NONAME);
        EXPECT_EQ(stat.cbSize.QuadPart, 29u);
    }
    auto back = NewControl();
    ASSERT_EQ(static_cast<IPersistStorage*>(back.Get())->Load(storage.Get()), S_OK);
    TOOLBAR_STYLE style = tbsFlat;
    back->get_ToolbarStyle(&style);
    EXPECT_EQ(style, tbsRaised);
    EXPECT_TRUE(ComPtr<ILutCtl>(back.Get()).As<IPersistStorage>());
}

TEST(LutCtl, OlderAndDamagedStreams)
{
    // Set to raised beforehand, so the flat style expected below shows that Load resets a property
    // the older form does not carry and does not keep the control's present value.
    auto control = NewControl();
    control->put_ToolbarStyle(tbsRaised);
    // The older form ends one byte earlier: the toolbar style, the last byte of the present form,
    // is not in it.
    QByteArray old = Saved(NewControl().Get()).left(28);
    old[0] = char(0x6C); // 2451340 = 0x00256771 + ...: write it out
    // Written low byte first, as the stream keeps its numbers: 2451340 is 0x0025678C and becomes
    // 8C 67 25 00.
    const quint32 form = 2451340;
    for (int i = 0; i < 4; ++i)
        old[i] = char((form >> (8 * i)) & 0xFF);
    // One byte is enough, since the length was 29 and its three upper bytes are already zero. Form
    // number and length have to agree: the same 28 under the present form number is refused below.
    old[4] = 28;
    ASSERT_EQ(LoadInto(control.Get(), old), S_OK);
    TOOLBAR_STYLE style = tbsRaised;
    control->get_ToolbarStyle(&style);
    EXPECT_EQ(style, tbsFlat);

    // Each damaged stream is this good one with a single fault, so the result can be put down to
    // that fault. Contents that contradict the format give E_FAIL; a stream that ends too early
    // gives STG_E_READFAULT.
    const QByteArray good = Saved(NewControl().Get());
    QByteArray border = good;
    border[24] = 2;
    QByteArray appearance = good;
    appearance[25] = 7;
    QByteArray length = good;
    length[4] = 28;
    QByteArray form2 = good;
    form2[0] = 1;
    const struct {
        const char* name;
        QByteArray bytes;
        HRESULT result;
    } cases[] = {{"border 2", border, E_FAIL}, {"appearance 7", appearance, E_FAIL}, {"length", length, E_FAIL},
                 {"form", form2, E_FAIL},      {"short", good.left(20), STG_E_READFAULT}, {"empty", QByteArray(), STG_E_READFAULT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadInto(NewControl().Get(), c.bytes), c.result);
    }
}

TEST(LutCtl, AmbientColoursAndTranslation)
{
    auto control = NewControl();
    auto site = MakeCom<AmbientSite>();
    control->SetClientSite(site.Get());
    // Background returns an optional value, so its presence is asserted before it is dereferenced.
    ASSERT_TRUE(control->Background());
    EXPECT_EQ(*control->Background(), QColor(0, 0, 255));
    EXPECT_EQ(control->TextColor(), QColor(255, 0, 0));
    site->back = 0x0000FF00;
    // Changing the field in the site tells the control nothing; a container has to announce the
    // change, and the test does so here in its place.
    control->OnAmbientPropertyChange(DISPID_AMBIENT_BACKCOLOR);
    EXPECT_EQ(*control->Background(), QColor(0, 255, 0));
    control->put_BackColor(0xFFFFFFFF);
    // 0xFFFFFFFF is accepted as a back colour but stands for no background at all, unlike
    // 0xFF000000, which asks the site.
    EXPECT_FALSE(control->Background());
    control->put_ForeColor(0x00010203);
    // The red byte is the lowest: 0x00010203 gives red 3, green 2, blue 1.
    EXPECT_EQ(control->TextColor(), QColor(3, 2, 1));
    // A high byte of 0x80 marks a system colour index in the low bits. Index 5 exists and index
    // 0x40 lies past the list, while a high byte of 0x01 is no known kind of colour.
    EXPECT_FALSE(CLutCtl::TranslateColor(0x01000000));
    EXPECT_TRUE(CLutCtl::TranslateColor(0x80000005));
    EXPECT_FALSE(CLutCtl::TranslateColor(0x80000040));
}

TEST(LutCtl, FormatGammaShowsOneDigitAfterThePointAtLeast)
{
    const struct {
        float gamma;
        const char* text;
    } cases[] = {{2.0f, "2.0"}, {1.5f, "1.5"}, {0.1f, "0.1"}, {1.25f, "1.25"}, {10.0f, "10.0"}, {0.0f, "0.0"}, {3.5f, "3.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(CLutCtl::FormatGamma(c.gamma), QString::fromLatin1(c.text)) << c.gamma;
}

TEST(LutCtl, DispatchReachesTheProperties)
{
    auto control = NewControl();
    // The temporary ComPtr adds its own reference to the control, so releasing it at the end of
    // the statement leaves the one held by the test alone.
    ComPtr<IDispatch> dispatch = ComPtr<ILutCtl>(control.Get()).As<IDispatch>();
    ASSERT_TRUE(dispatch);
    Variant one{LONG(1)};
    // One positional argument and no named one, so the put has to work without the
    // DISPID_PROPERTYPUT name that some callers pass.
    DISPPARAMS put{&one, nullptr, 1, 0};
    ASSERT_EQ(dispatch->Invoke(DISPID_APPEARANCE, GUID_NULL, 0, DISPATCH_PROPERTYPUT, &put, nullptr, nullptr, nullptr), S_OK);
    Variant result;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    ASSERT_EQ(dispatch->Invoke(DISPID_APPEARANCE, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    // The value went in as a LONG and comes back as a SHORT, so Invoke converts the argument to
    // the property's own type.
    EXPECT_EQ(result.vt, VT_I2);
    EXPECT_EQ(result.iVal, 1);
    ASSERT_EQ(dispatch->Invoke(DISPID_VALID, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.boolVal, VARIANT_TRUE);
}

TEST(LutCtl, PropertyMapNamesThePersistedPropertiesAndTheirPages)
{
    std::vector<std::string> names;
    for (const auto& p : CLutCtl::PropertyMap())
        names.push_back(p.name);
    // The vectors are compared in order, so moving an entry in the map fails the test just as
    // adding or removing one does. Value, Channel and Valid are not in the map.
    EXPECT_EQ(names, (std::vector<std::string>{"Appearance", "Enabled", "ForeColor", "Font", "BorderStyle", "BackColor",
                                                "ToolbarStyle"}));
    auto control = NewControl();
    ComPtr<ISpecifyPropertyPages> pages = ComPtr<ILutCtl>(control.Get()).As<ISpecifyPropertyPages>();
    ASSERT_TRUE(pages);
    std::vector<CLSID> got;
    ASSERT_EQ(pages->GetPages(&got), S_OK);
    EXPECT_EQ(got, (std::vector<CLSID>{CLSID_StockColorPage, CLSID_StockFontPage}));
}

TEST(LutCtl, DrawsItsNameWithoutAWindow)
{
    auto control = NewControl();
    QImage image(200, 60, QImage::Format_RGB32);
    // White is neither of the two colours checked below, so both pixels must have been painted by
    // Draw.
    image.fill(Qt::white);
    QPainter painter(&image);
    ASSERT_EQ(control->Draw(&painter, RECT{0, 0, 200, 60}), S_OK);
    painter.end();
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::gray));
    // The corner pixel belongs to a black frame and the pixel one step inside to the grey fill.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
}

// The panel of an activated control, driven through its widgets.
class LutPanelTest : public ::testing::Test {
protected:
    // A fatal assertion in here skips the test body, but TearDown still runs. It uses the control,
    // so the control is made before the first assertion.
    void SetUp() override
    {
        // Registered before the activation, because a control without a value gets a new LUT while
        // it is being activated.
        CoRegisterBuiltinClass(CLSID_LUT, BuiltinCreatorOf<CLut>());
        // The observer captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        gradix::SetBeepObserver([this] { ++beeps; });
        host = std::make_unique<QWidget>();
        host->resize(300, 340);
        control = NewControl();
        ASSERT_EQ(control->InPlaceActivate(host.get(), RECT{0, 0, 300, 340}), S_OK);
        // A Qt widget counts as visible only while its parents are shown, and several tests ask
        // isVisible.
        host->show();
        panel = control->Panel();
        ASSERT_TRUE(panel);
        control->get_Value(lut.ReleaseAndGetAddressOf());
        ASSERT_TRUE(lut);
    }
    void TearDown() override
    {
        // Runs while the host widget still exists. ActivationMakesAndConnectsANewLut has already
        // deactivated its control by now, so a second call must do no harm.
        control->InPlaceDeactivate();
        gradix::SetBeepObserver({});
        CoRevokeBuiltinClass(CLSID_LUT);
    }
    QSlider* Slider(CLutCtl::Row row) const { return panel->sliders[row]->slider(); }
    QLineEdit* Edit(CLutCtl::Row row) const { return panel->edits[row]; }
    // Selecting everything makes the first key replace the old text. The keys then arrive one by
    // one, so the control sees each intermediate text: "30" passes through "3". A test that wants
    // to extend the present text sends its keys directly instead.
    void Type(CLutCtl::Row row, const QString& text)
    {
        Edit(row)->selectAll();
        QTest::keyClicks(Edit(row), text);
    }

    // Members are destroyed in reverse order, so the references to the LUT and the control go
    // before the widget that hosted the panel.
    std::unique_ptr<QWidget> host;
    ComPtr<CLutCtl> control;
    // Not owned here. After InPlaceDeactivate the control has no panel any more, so this pointer
    // must not be used past that call.
    CLutPanel* panel = nullptr;
    ComPtr<ILut> lut;
    int beeps = 0;
};

TEST_F(LutPanelTest, ActivationMakesAndConnectsANewLut)
{
    EXPECT_TRUE(control->Connected());
    EXPECT_EQ(panel->labels[0]->text(), QStringLiteral("Black point (dMax):"));
    // The upper end follows from the bit depth: 8 bits give 2^8 - 1 = 255.
    EXPECT_EQ(Slider(CLutCtl::RowBlack)->maximum(), 255);
    EXPECT_EQ(Edit(CLutCtl::RowWhite)->text(), QStringLiteral("255"));
    EXPECT_EQ(Edit(CLutCtl::RowGamma)->text(), QStringLiteral("1.0"));
    // Gamma slider positions are tenths, so 1.0 sits at 10 and the upper end 35 means 3.5.
    // Positions below 1 exist on the slider but are outside its valid part, which starts at gamma
    // 0.1.
    EXPECT_EQ(Slider(CLutCtl::RowGamma)->minimum(), -15);
    EXPECT_EQ(Slider(CLutCtl::RowGamma)->maximum(), 35);
    EXPECT_EQ(panel->sliders[CLutCtl::RowGamma]->SelectionLow(), 1);
    // Basic shows the point rows and the gamma row only.
    EXPECT_TRUE(Edit(CLutCtl::RowGamma)->isVisible());
    EXPECT_FALSE(Edit(CLutCtl::RowGammaLo)->isVisible());
    EXPECT_FALSE(Edit(CLutCtl::RowGammaHi)->isVisible());
    EXPECT_TRUE(panel->channelButtons[0]->isChecked());
    LONG_PTR window = 0;
    control->get_Window(&window);
    EXPECT_NE(window, 0);
    // Changes of the object reach the panel.
    PutInt(lut.Get(), 0, "dMax", 40);
    EXPECT_EQ(Slider(CLutCtl::RowBlack)->value(), 40);
    EXPECT_EQ(Edit(CLutCtl::RowBlack)->text(), QStringLiteral("40"));
    control->InPlaceDeactivate();
    EXPECT_FALSE(control->Connected());
    EXPECT_FALSE(control->Panel());
    ComPtr<ILut> still;
    control->get_Value(still.ReleaseAndGetAddressOf());
    // Deactivation cuts the connection but keeps the binding, so the settings outlive the panel.
    EXPECT_EQ(still.Get(), lut.Get());
}

TEST_F(LutPanelTest, BitDepthSetsThePointRanges)
{
    ASSERT_EQ(lut->put_BitDepth(12), S_OK);
    EXPECT_EQ(Slider(CLutCtl::RowBlack)->minimum(), 0);
    EXPECT_EQ(Slider(CLutCtl::RowBlack)->maximum(), 4095);
    EXPECT_EQ(Slider(CLutCtl::RowWhite)->maximum(), 4095);
    // Points past 16 bits are shown and put back whole.
    ASSERT_EQ(lut->put_BitDepth(20), S_OK);
    // 20 bits allow values up to 1048575, so 1000000 is valid at this depth although it would not
    // fit into 16 bits.
    PutInt(lut.Get(), 0, "dMin", 1000000);
    EXPECT_EQ(Slider(CLutCtl::RowWhite)->value(), 1000000);
    EXPECT_EQ(Edit(CLutCtl::RowWhite)->text(), QStringLiteral("1000000"));
    ASSERT_EQ(lut->put_BitDepth(16), S_OK);
    // 1000000 is now out of range: the slider's own clamp is refused and the slider goes back.
    EXPECT_EQ(Get(lut.Get(), 0, "dMin").lVal, 1000000);
}

TEST_F(LutPanelTest, PointSlidersAndEditsWriteTheLut)
{
    // The black row edits dMax and the white row dMin. Setting the value in code makes the slider
    // report a change, which the control must write to the LUT.
    Slider(CLutCtl::RowWhite)->setValue(200);
    EXPECT_EQ(Get(lut.Get(), 0, "dMin").lVal, 200);
    EXPECT_EQ(Edit(CLutCtl::RowWhite)->text(), QStringLiteral("200"));
    Type(CLutCtl::RowBlack, QStringLiteral("30"));
    EXPECT_EQ(Get(lut.Get(), 0, "dMax").lVal, 30);
    EXPECT_EQ(Slider(CLutCtl::RowBlack)->value(), 30);
    EXPECT_EQ(beeps, 0);
    // 300 is out of range at 8 bits: the last key is refused and undone.
    QTest::keyClick(Edit(CLutCtl::RowBlack), Qt::Key_0);
    // Out of range means one beep for the one refused key; the two keys typed before gave none.
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Edit(CLutCtl::RowBlack)->text(), QStringLiteral("30"));
    EXPECT_EQ(Get(lut.Get(), 0, "dMax").lVal, 30);
}

TEST_F(LutPanelTest, GammaEditTakesAnyNumberAndRefusesLetters)
{
    // Passes through "1", "1." and "1.2". None of these may beep or be rewritten, or the number
    // could not be typed to its end.
    Type(CLutCtl::RowGamma, QStringLiteral("1.25"));
    EXPECT_EQ(Get(lut.Get(), 0, "Gamma").fltVal, 1.25f);
    // 1.25 is position 12.5, which is rounded up to 13. The LUT keeps 1.25, so the slider's
    // rounding is not written back.
    EXPECT_EQ(Slider(CLutCtl::RowGamma)->value(), 13);
    EXPECT_EQ(beeps, 0);
    QTest::keyClicks(Edit(CLutCtl::RowGamma), QStringLiteral("x"));
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(Edit(CLutCtl::RowGamma)->text(), QStringLiteral("1.25"));
    Type(CLutCtl::RowGamma, QStringLiteral("5"));
    EXPECT_EQ(Get(lut.Get(), 0, "Gamma").fltVal, 5.0f);
    // Gamma 5 would be position 50, so the slider stops at 35. The LUT still holds 5.0 and not
    // 3.5, so moving the slider to follow the text must not count as input from the slider.
    EXPECT_EQ(Slider(CLutCtl::RowGamma)->value(), 35);
    // A gamma far past the slider's positions still moves it only to its end.
    Type(CLutCtl::RowGamma, QStringLiteral("123456789012"));
    // The position would be over 10^12, more than a 32-bit int holds, so it has to be limited
    // before it is converted to one.
    EXPECT_EQ(Get(lut.Get(), 0, "Gamma").fltVal, 123456789012.0f);
    EXPECT_EQ(Slider(CLutCtl::RowGamma)->value(), 35);
}

TEST_F(LutPanelTest, GammaSliderStaysWithinItsValidPart)
{
    Slider(CLutCtl::RowGamma)->setValue(-5);
    // The slider itself accepts -5, since its minimum is -15; the control moves it back to the
    // first valid position before the value reaches the LUT.
    EXPECT_EQ(Slider(CLutCtl::RowGamma)->value(), 1);
    EXPECT_FLOAT_EQ(Get(lut.Get(), 0, "Gamma").fltVal, 0.1f);
    EXPECT_EQ(Edit(CLutCtl::RowGamma)->text(), QStringLiteral("0.1"));
}

TEST_F(LutPanelTest, AdvancedGammaDragMovesTheEndsAlong)
{
    ASSERT_EQ(lut->put_Type(ltAdvanced), S_OK);
    PutFloat(lut.Get(), 0, "GammaLo", 0.5f);
    PutFloat(lut.Get(), 0, "Gamma", 1.0f);
    PutFloat(lut.Get(), 0, "GammaHi", 3.0f);
    EXPECT_TRUE(Edit(CLutCtl::RowGammaLo)->isVisible());
    EXPECT_EQ(Slider(CLutCtl::RowGamma)->value(), 10);
    // The drag asks for 10 steps, from 10 to 20. The upper end stands at 30 and has only 5 steps
    // left up to 35, so all three move by 5: 5 to 10, 10 to 15 and 30 to 35. Their distances from
    // each other are kept.
    Slider(CLutCtl::RowGamma)->setValue(20);
    EXPECT_EQ(Slider(CLutCtl::RowGamma)->value(), 15);
    EXPECT_FLOAT_EQ(Get(lut.Get(), 0, "GammaLo").fltVal, 1.0f);
    EXPECT_FLOAT_EQ(Get(lut.Get(), 0, "Gamma").fltVal, 1.5f);
    EXPECT_FLOAT_EQ(Get(lut.Get(), 0, "GammaHi").fltVal, 3.5f);
    EXPECT_EQ(Slider(CLutCtl::RowGammaLo)->value(), 10);
    EXPECT_EQ(Slider(CLutCtl::RowGammaHi)->value(), 35);
    EXPECT_EQ(Edit(CLutCtl::RowGammaHi)->text(), QStringLiteral("3.5"));
}

// The ends are hidden in this type but still limit the drag: from 1.0 the wish is +1.0, GammaHi at
// 3.0 leaves room for 0.5, and so Gamma stops at 1.5. Unlike in the advanced type, the ends
// themselves are not moved.
TEST_F(LutPanelTest, BasicGammaDragIsLimitedButWritesOnlyGamma)
{
    lut->put_Type(ltAdvanced);
    PutFloat(lut.Get(), 0, "GammaLo", 0.5f);
    PutFloat(lut.Get(), 0, "GammaHi", 3.0f);
    lut->put_Type(ltBasic);
    Slider(CLutCtl::RowGamma)->setValue(20);
    EXPECT_EQ(Slider(CLutCtl::RowGamma)->value(), 15);
    EXPECT_FLOAT_EQ(Get(lut.Get(), 0, "Gamma").fltVal, 1.5f);
    EXPECT_FLOAT_EQ(Get(lut.Get(), 0, "GammaLo").fltVal, 0.5f);
    EXPECT_FLOAT_EQ(Get(lut.Get(), 0, "GammaHi").fltVal, 3.0f);
}

TEST_F(LutPanelTest, ChannelButtonsFollowTheChannelSet)
{
    lut->put_ChannelSet(csGreyscale);
    EXPECT_TRUE(panel->channelActions[0]->isVisible());
    for (int c = 1; c < 4; ++c)
        EXPECT_FALSE(panel->channelActions[c]->isVisible()) << c;
    lut->put_ChannelSet(csRGB);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(panel->channelActions[c]->isVisible()) << c;
    // Buttons are indexed by channel number, so the fourth one selects chB.
    panel->channelButtons[3]->click();
    LUT_CHANNEL channel = chAll;
    control->get_Channel(&channel);
    EXPECT_EQ(channel, chB);
    EXPECT_TRUE(panel->channelButtons[3]->isChecked());
    // Each channel has its own points. Only channel 3 gets 9, so the 0 at the end of the test
    // shows that the panel went back to reading channel 0.
    PutInt(lut.Get(), 3, "dMax", 9);
    EXPECT_EQ(Slider(CLutCtl::RowBlack)->value(), 9);
    // Switching the object to greyscale puts the control back on channel 0 and says so.
    auto sink = MakeCom<RecordingSink>();
    // Advised only now, so the click on the channel button above is not in the list.
    Advise(static_cast<ILutCtl*>(control.Get()), sink.Get());
    lut->put_ChannelSet(csGreyscale);
    control->get_Channel(&channel);
    EXPECT_EQ(channel, chAll);
    EXPECT_EQ(sink->ids, std::vector<DISPID>{DISPID_LUTCTL_CHANNEL});
    EXPECT_EQ(Slider(CLutCtl::RowBlack)->value(), 0);
}

TEST_F(LutPanelTest, DisabledControlDisablesEveryInput)
{
    ASSERT_EQ(control->put_Enabled(VARIANT_FALSE), S_OK);
    for (QToolButton* b : {panel->typeButton, panel->invertButton, panel->gammaStyleButton, panel->channelButtons[0],
                           panel->channelButtons[1], panel->channelButtons[2], panel->channelButtons[3]})
        EXPECT_FALSE(b->isEnabled());
    for (int r = 0; r < CLutCtl::RowCount; ++r) {
        EXPECT_FALSE(panel->sliders[r]->slider()->isEnabled()) << r;
        EXPECT_FALSE(panel->edits[r]->isEnabled()) << r;
    }
    control->put_Enabled(VARIANT_TRUE);
    EXPECT_TRUE(Slider(CLutCtl::RowBlack)->isEnabled());
    EXPECT_TRUE(panel->invertButton->isEnabled());
}

TEST_F(LutPanelTest, ColourPutsReachTheLabelsAndEditBoxes)
{
    ASSERT_EQ(control->put_ForeColor(0x000000FF), S_OK);
    EXPECT_EQ(panel->labels[CLutCtl::RowGamma]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The colour group is named because the palette keeps separate colours for active and disabled
    // widgets, and they differ here.
    EXPECT_EQ(Edit(CLutCtl::RowBlack)->palette().color(QPalette::Active, QPalette::Text), QColor(255, 0, 0));
    // A disabled edit box shows text and background both in the background's colour.
    ASSERT_EQ(control->put_BackColor(0x0000FF00), S_OK);
    ASSERT_EQ(control->put_Enabled(VARIANT_FALSE), S_OK);
    EXPECT_EQ(Edit(CLutCtl::RowWhite)->palette().color(QPalette::Disabled, QPalette::Base), QColor(0, 255, 0));
    EXPECT_EQ(Edit(CLutCtl::RowWhite)->palette().color(QPalette::Disabled, QPalette::Text), QColor(0, 255, 0));
    // Without a named group the palette answers for the label's present state, so this shows that
    // the disabled label has given up the fore colour.
    EXPECT_NE(panel->labels[CLutCtl::RowGamma]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // The back colour is put while the control is disabled, so the disabled colours have to be
    // refreshed at once and not at the next enabling.
    ASSERT_EQ(control->put_BackColor(0x00FF0000), S_OK);
    EXPECT_EQ(Edit(CLutCtl::RowWhite)->palette().color(QPalette::Disabled, QPalette::Base), QColor(0, 0, 255));
}

TEST_F(LutPanelTest, ToolbarCommandsReachTheLut)
{
    panel->invertButton->click();
    // A new LUT has dMax 0 and dMin 255; inverting exchanges them.
    EXPECT_EQ(Get(lut.Get(), 0, "dMax").lVal, 255);
    EXPECT_EQ(Edit(CLutCtl::RowBlack)->text(), QStringLiteral("255"));
    panel->gammaStyleButton->click();
    LUT_GAMMASTYLE style = gsOver;
    lut->get_GammaStyle(&style);
    // The button toggles: the first click leads to gsUnder, the second back to gsOver.
    EXPECT_EQ(style, gsUnder);
    panel->gammaStyleButton->click();
    lut->get_GammaStyle(&style);
    EXPECT_EQ(style, gsOver);
}

TEST_F(LutPanelTest, TypeMenuOffersTheTypes)
{
    control->ShowTypeMenu();
    const QList<QAction*> actions = panel->typeMenu->actions();
    // The entries are basic, advanced, manual, a separator and the file command. The menu must be
    // filled by the time ShowTypeMenu returns, since the test reads it straight away.
    ASSERT_EQ(actions.size(), 5);
    EXPECT_EQ(actions[0]->text(), QStringLiteral(" Basic"));
    EXPECT_TRUE(actions[0]->isChecked());
    EXPECT_FALSE(actions[2]->isEnabled());
    EXPECT_TRUE(actions[3]->isSeparator());
    EXPECT_EQ(actions[4]->text(), QStringLiteral("Load from file..."));
    // Triggering the action takes the way a user's choice takes, through the menu result to the
    // LUT and from there back to the panel's rows.
    actions[1]->trigger();
    LUT_TYPE type = ltBasic;
    lut->get_Type(&type);
    EXPECT_EQ(type, ltAdvanced);
    EXPECT_TRUE(Edit(CLutCtl::RowGammaHi)->isVisible());
    // Choosing manual while the LUT is of another type is refused with a beep. The menu greys that
    // entry, so the test hands in the result directly.
    control->OnTypeMenuResult(CLutPanel::MenuManual);
    EXPECT_EQ(beeps, 1);
    lut->put_Type(ltManual);
    for (int r = 0; r < CLutCtl::RowCount; ++r)
        EXPECT_FALSE(panel->edits[r]->isVisible()) << r;
    EXPECT_FALSE(panel->invertButton->isEnabled());
    // The list taken above belongs to the earlier showing, so the menu is shown and read again.
    // The manual entry becomes available once the LUT is of that type.
    control->ShowTypeMenu();
    EXPECT_TRUE(panel->typeMenu->actions()[2]->isEnabled());
    EXPECT_TRUE(panel->typeMenu->actions()[2]->isChecked());
}

TEST_F(LutPanelTest, GraphHasAQuarterInchGridAndDrawsTheCurve)
{
    CLutGraph* graph = panel->graph;
    // A quarter inch is 96 / 4 = 24 pixels only at this resolution, so the numbers are not checked
    // on other screens.
    if (graph->logicalDpiX() == 96 && graph->logicalDpiY() == 96) {
        EXPECT_EQ(graph->StepX(), 24);
        EXPECT_EQ(graph->StepY(), 24);
    }
    const QRect plot = graph->PlotRect();
    EXPECT_EQ(plot.width(), plot.height());
    EXPECT_GT(plot.width(), 0);
    // The red channel has a curve colour of its own, and the loops below look for exactly that
    // colour.
    ASSERT_EQ(control->put_Channel(chR), S_OK);
    const QImage image = graph->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y) == QColor(196, 64, 64) ? 1 : 0;
    // More matching pixels than the plot has columns means that the curve spans the plot and is
    // not just a few stray points.
    EXPECT_GT(red, plot.width());
    // A disabled graph shows the grid without the curve.
    control->put_Enabled(VARIANT_FALSE);
    const QImage disabled = graph->grab().toImage();
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x)
            ASSERT_NE(disabled.pixelColor(x, y), QColor(196, 64, 64));
}

TEST_F(LutPanelTest, LayoutPlacesTheRowsUnderTheGraph)
{
    const QRect graph = panel->graph->geometry();
    EXPECT_GE(graph.height(), 64);
    int previous = graph.bottom();
    // Covers the hidden rows too: in the basic type GammaLo and GammaHi are not shown but still
    // have their places.
    for (int r = 0; r < CLutCtl::RowCount; ++r) {
        const QRect edit = panel->edits[r]->geometry();
        EXPECT_GT(edit.top(), previous) << r;
        EXPECT_EQ(panel->labels[r]->geometry().top(), edit.top()) << r;
        // The slider sits one pixel above its edit box, while the label shares the edit box's top.
        EXPECT_EQ(panel->sliders[r]->geometry().top(), edit.top() - 1) << r;
        EXPECT_LT(panel->sliders[r]->geometry().right(), edit.left()) << r;
        previous = edit.top();
    }
    EXPECT_LE(panel->toolbar->geometry().right(), panel->width());
    // The toolbar reaches 4 pixels (and the first button's margin) past its last button, right-aligned.
    const QRect bar = panel->toolbar->geometry();
    // The 1 is added because QRect::right gives the last pixel inside the rectangle and not the
    // edge after it. The left position of the first button serves as the margin.
    const int needed = panel->channelButtons[3]->geometry().right() + 1 + panel->typeButton->geometry().left() + 4;
    // The bar never gets narrower than its own size hint, so on styles with a wide hint it may be
    // larger than the buttons need.
    EXPECT_EQ(bar.width(), std::max(needed, panel->toolbar->sizeHint().width()));
    EXPECT_GE(bar.width(), needed);
    EXPECT_EQ(bar.top(), 0);
}
