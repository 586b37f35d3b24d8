// CLutCtl: properties, the binding to its LUT object, colours and fonts, persistence and
// activation of the tone-curve control.
#include "lutctl/lutctl.h"

#include "lutctl/beep.h"
#include "lutctl/lut.h"
#include "lutctl/lutpanel.h"
#include "lutctl/streamio.h"
#include "platform/com/activation.h"
#include "platform/com/bstr.h"
#include "platform/com/olefont.h"
#include "platform/storage/storage.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace gradix;

namespace {

// The standard font object's class, which names a font in a stream.
const CLSID CLSID_StdFont = {0x0BE35203, 0x8F91, 0x11CE, {0x9D, 0xE3, 0x00, 0xAA, 0x00, 0x4B, 0xB8, 0x51}};
// Bits of the style byte in a saved font. FontBytes writes them and LoadFont reads them, so
// changing a value would alter the meaning of streams already stored.
constexpr BYTE kFontItalic = 0x02;
constexpr BYTE kFontUnderline = 0x04;
constexpr BYTE kFontStrike = 0x08;

// A data object's answer for a connection it does not hold.
constexpr HRESULT OLE_E_NOCONNECTION = ORVANTA_HR(0x80040004);

// Both markers have 0xFF as their top byte, for which TranslateColor gives no colour, so they are
// tested before a colour is translated. This one takes the colour from the container; kNoColor
// leaves the background unset.
constexpr OLE_COLOR kAmbientColor = 0xFF000000;
constexpr OLE_COLOR kNoColor = 0xFFFFFFFF;

// Two null pointers count as equal, and a null differs from a real font. IsEqual has to answer
// exactly S_OK, because its S_FALSE for different fonts is a success code too.
bool FontsEqual(IFont* a, IFont* b)
{
    if (!a || !b)
        return a == b;
    return a == b || a->IsEqual(b) == S_OK;
}

// The initial values describe a font of regular weight with the default character set and no
// styles. BuildPanelFont relies on them when neither the control nor the container supplies a
// font.
struct FontRecord {
    QString name;
    CY size{};
    SHORT weight = 400;
    SHORT charset = 1;
    BOOL italic = FALSE, underline = FALSE, strike = FALSE;
};

// The font must not be null; callers test for that first.
FontRecord Describe(IFont* font)
{
    FontRecord r;
    BSTR name = nullptr;
    if (SUCCEEDED(font->get_Name(&name)))
        r.name = BstrToQString(name);
    // The getter hands the string over to its caller, so it is freed here once copied.
    // SysFreeString accepts the null that remains if the get failed.
    SysFreeString(name);
    font->get_Size(&r.size);
    font->get_Weight(&r.weight);
    font->get_Charset(&r.charset);
    font->get_Italic(&r.italic);
    font->get_Underline(&r.underline);
    font->get_Strikethrough(&r.strike);
    return r;
}

// The font's own stream: version, character set, style flags, weight, size and the face name.
QByteArray FontBytes(IFont* font)
{
    const FontRecord r = Describe(font);
    // The length is stored in a single byte, so the name is cut to 255 bytes to keep the count and
    // the data in step.
    const QByteArray name = r.name.toLatin1().left(255);
    // The fixed part has the version at 0, character set at 1, style flags at 3, weight at 4, size
    // at 6 and name length at 10; the name follows from 11.
    QByteArray out(11, '\0');
    out[0] = 1;
    PutShort(out, 1, WORD(r.charset));
    out[3] = char((r.italic ? kFontItalic : 0) | (r.underline ? kFontUnderline : 0) | (r.strike ? kFontStrike : 0));
    PutShort(out, 4, WORD(r.weight));
    // The size is a CY, counted in ten-thousandths of a point, so 8 points is stored as 80000. Its
    // low 32 bits are what goes into the stream.
    PutInt(out, 6, LONG(r.size.s.Lo));
    out[10] = char(name.size());
    return out + name;
}

// Puts the class identifier in front of the font record, the order in which LoadFont reads them. A
// failed write of the identifier ends the save before the record is started.
HRESULT SaveFont(IStream* stream, IFont* font)
{
    BYTE clsid[16];
    std::memcpy(clsid, &CLSID_StdFont, 16);
    HRESULT hr = WriteAll(stream, clsid, 16);
    if (FAILED(hr))
        return hr;
    const QByteArray bytes = FontBytes(font);
    return WriteAll(stream, bytes.constData(), ULONG(bytes.size()));
}

HRESULT LoadFont(IStream* stream, ComPtr<IFont>& font)
{
    // The identifier and the fixed part of the record are read together, 27 bytes in all. The name
    // has to wait, because its length is the last of these bytes.
    BYTE head[16 + 11];
    HRESULT hr = ReadExact(stream, head, sizeof head);
    if (FAILED(hr))
        return hr;
    CLSID clsid;
    std::memcpy(&clsid, head, 16);
    // Another class or record version may have a different layout, so it is refused before the
    // name length is used.
    if (clsid != CLSID_StdFont || head[16] != 1)
        return E_FAIL;
    const BYTE* p = head + 16;
    QByteArray name(p[10], '\0');
    if (!name.isEmpty() && FAILED(hr = ReadExact(stream, name.data(), ULONG(name.size()))))
        return hr;
    const QString face = QString::fromLatin1(name);
    FONTDESC d;
    // The descriptor borrows the text buffer of face, so face has to stay alive until
    // OleCreateFontIndirect has returned.
    d.lpstrName = reinterpret_cast<LPCOLESTR>(face.utf16());
    d.sCharset = SHORT(GetShort(p + 1));
    d.fItalic = (p[3] & kFontItalic) != 0;
    d.fUnderline = (p[3] & kFontUnderline) != 0;
    d.fStrikethrough = (p[3] & kFontStrike) != 0;
    d.sWeight = SHORT(GetShort(p + 4));
    // The stream holds just the low half of the size, so the whole value is zeroed before that
    // half is filled in.
    d.cySize.int64 = 0;
    d.cySize.s.Lo = DWORD(GetInt(p + 6));
    return OleCreateFontIndirect(&d, IID_IFont, reinterpret_cast<void**>(font.ReleaseAndGetAddressOf()));
}

// The system colours an OLE colour can name (0x80000000 | index), on the toolkit's palette.
std::optional<QColor> SystemColor(DWORD index)
{
    const QPalette palette = QGuiApplication::palette();
    switch (index) {
    case 0: // scroll bar
    case 15: // button face
        return palette.color(QPalette::Button);
    case 5: // window
        return palette.color(QPalette::Base);
    case 6: // window frame
    case 8: // window text
        return palette.color(QPalette::WindowText);
    case 13: // highlight
        return palette.color(QPalette::Highlight);
    case 14:
        return palette.color(QPalette::HighlightedText);
    case 16: // button shadow
        return palette.color(QPalette::Dark);
    case 17: // grey text
        return palette.color(QPalette::Disabled, QPalette::Text);
    case 18: // button text
        return palette.color(QPalette::ButtonText);
    case 20: // highlight of 3-D elements
        return palette.color(QPalette::Light);
    case 21: // dark shadow of 3-D elements
        return palette.color(QPalette::Shadow);
    case 22:
        return palette.color(QPalette::Midlight);
    case 23:
        return palette.color(QPalette::ToolTipBase);
    case 24:
        return palette.color(QPalette::ToolTipText);
    default:
        // Other indexes up to 30 name system colours with no case of their own here and take the
        // window colour. Higher ones give no colour, so 0x8000001F, index 31, makes put_ForeColor
        // return E_INVALIDARG.
        if (index <= 30)
            return palette.color(QPalette::Window);
        return std::nullopt;
    }
}

} // namespace

CLutCtl::CLutCtl()
    : m_sinks(static_cast<ILutCtl*>(this), IID_IPropertyNotifySink), m_dataSinks(static_cast<ILutCtl*>(this), IID_IAdviseSink)
{
    // No site is set yet that could supply an ambient colour, so the text starts with the
    // toolkit's own colour.
    m_textColor = QGuiApplication::palette().color(QPalette::WindowText);
    LockGradixModule();
}

CLutPanel* CLutCtl::Panel() const { return m_panel.data(); }

CLutCtl::~CLutCtl()
{
    // The LUT object was given a pointer to this control as its sink, so the link is cut before
    // the control goes away.
    Disconnect();
    delete m_panel.data();
    UnlockGradixModule();
}

// Each cast names one path through the base classes, because these interfaces are themselves bases
// of the interfaces the control implements. The reference added at the end belongs to the caller.
HRESULT CLutCtl::QueryOtherInterface(REFIID iid, void** object)
{
    if (iid == IID_IDispatch)
        *object = static_cast<IDispatch*>(static_cast<ILutCtl*>(this));
    else if (iid == IID_IPersist)
        *object = static_cast<IPersist*>(static_cast<IPersistStreamInit*>(this));
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

std::optional<QColor> CLutCtl::TranslateColor(OLE_COLOR color)
{
    // The top byte tells what kind of colour this is. 0x000000FF is pure red, since red sits in
    // the lowest byte, while 0x80000005 becomes SystemColor(5), the window colour. Other top bytes
    // give an empty result, which the setters treat as an invalid colour.
    switch (color >> 24) {
    case 0x00:
    case 0x02: // an RGB value, 0x00BBGGRR
        return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
    case 0x80:
        return SystemColor(color & 0x00FFFFFF);
    default:
        return std::nullopt;
    }
}

// Shows up to seven significant digits with at least one after the point: 2.2 stays 2.2 and 1
// becomes 1.0. A form such as 1e+10 is returned as it is, because an appended .0 would land behind
// the exponent.
QString CLutCtl::FormatGamma(float gamma)
{
    QString text = QString::number(double(gamma), 'g', 7);
    if (text.isEmpty() || !text.back().isDigit())
        text += QLatin1Char('0');
    const int point = text.indexOf(QLatin1Char('.'));
    if (point < 0) {
        // No decimal point: the shortest form of a whole number, shown with one zero after it.
        if (!text.contains(QLatin1Char('e')))
            text += QStringLiteral(".0");
        return text;
    }
    int end = point + 1;
    while (end < text.size() && text[end].isDigit())
        ++end;
    bool zeros = true;
    // The fraction is shortened only if it consists wholly of zeros: 1.000 has its point at 1 and
    // its end at 5, so two characters are removed from position 3, leaving 1.0. An exponent after
    // the digits is outside this range and stays.
    for (int i = point + 1; i < end; ++i)
        zeros = zeros && text[i] == QLatin1Char('0');
    if (zeros && end > point + 2)
        text.remove(point + 2, end - point - 2);
    return text;
}

// --- Properties -------------------------------------------------------------------------------

void CLutCtl::PropertyChanged(DISPID id, bool persisted)
{
    // put_Channel passes false here because the selected channel is not part of the saved form, so
    // changing it gives no reason to save. The listeners are told in both cases.
    if (persisted)
        m_requiresSave = true;
    NotifySinks(id);
    NotifyDataChange();
}

void CLutCtl::NotifySinks(DISPID id)
{
    for (const ComPtr<IPropertyNotifySink>& sink : m_sinks.Sinks<IPropertyNotifySink>())
        sink->OnChanged(id);
}

void CLutCtl::NotifyDataChange()
{
    // Sinks may leave from inside the call, so the list is copied first.
    for (const ComPtr<IAdviseSink>& sink : m_dataSinks.Sinks<IAdviseSink>())
        sink->OnDataChange();
}

void CLutCtl::RepaintPanel()
{
    // The properties can be set before activation, when there is no panel to paint.
    if (!m_panel)
        return;
    // The children take their colours from their palettes, not at each paint.
    ApplyColours();
    m_panel->update();
}

HRESULT CLutCtl::get_Valid(VARIANT_BOOL* valid)
{
    if (!valid)
        return E_POINTER;
    *valid = VARIANT_TRUE;
    return S_OK;
}

HRESULT CLutCtl::get_Appearance(SHORT* appearance)
{
    if (!appearance)
        return E_POINTER;
    *appearance = m_appearance;
    return S_OK;
}

HRESULT CLutCtl::put_Appearance(SHORT appearance)
{
    if (appearance != 0 && appearance != 1)
        return E_INVALIDARG;
    if (appearance == m_appearance)
        return S_OK;
    m_appearance = appearance;
    if (ApplyStyles()) {
        LayoutControls();
        RepaintPanel();
    }
    PropertyChanged(DISPID_APPEARANCE);
    return S_OK;
}

// Gives 0 while there is no panel. Reading winId makes Qt create a native window if the panel has
// none yet, so this getter can have a lasting effect.
HRESULT CLutCtl::get_Window(LONG_PTR* window)
{
    if (!window)
        return E_POINTER;
    *window = m_panel ? LONG_PTR(m_panel->winId()) : 0;
    return S_OK;
}

HRESULT CLutCtl::get_Enabled(VARIANT_BOOL* enabled)
{
    if (!enabled)
        return E_POINTER;
    *enabled = m_enabled ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT CLutCtl::put_Enabled(VARIANT_BOOL enabled)
{
    // Any nonzero value counts as true, not just VARIANT_TRUE, which is -1. A caller that passes 1
    // to an enabled control therefore causes no change notice.
    const bool value = enabled != 0;
    if (value == m_enabled)
        return S_OK;
    m_enabled = value;
    if (ApplyStyles())
        RepaintPanel();
    PropertyChanged(DISPID_ENABLED);
    return S_OK;
}

HRESULT CLutCtl::get_ForeColor(OLE_COLOR* color)
{
    if (!color)
        return E_POINTER;
    *color = m_foreColor;
    return S_OK;
}

HRESULT CLutCtl::put_ForeColor(OLE_COLOR color)
{
    // The ambient marker is let through untranslated. kNoColor is refused here, unlike in
    // put_BackColor, because text has to have some colour.
    if (color != kAmbientColor && !TranslateColor(color))
        return E_INVALIDARG;
    if (color == m_foreColor)
        return S_OK;
    m_foreColor = color;
    const QColor before = m_textColor;
    UpdateTextColor();
    // Two different OLE colours can resolve to the same screen colour. The repaint is then
    // skipped, but the property itself has changed and is still reported.
    if (m_textColor != before)
        RepaintPanel();
    PropertyChanged(DISPID_FORECOLOR);
    return S_OK;
}

HRESULT CLutCtl::get_Font(IFont** font)
{
    if (!font)
        return E_POINTER;
    *font = m_font.Get();
    // The caller receives its own reference and has to release it; a control without a font of its
    // own returns null with S_OK.
    if (*font)
        (*font)->AddRef();
    return S_OK;
}

HRESULT CLutCtl::put_Font(IFont* font)
{
    // A null font is allowed and returns the control to the ambient font. A given object must
    // support IFont, or nothing changes.
    ComPtr<IFont> asked;
    if (font) {
        const HRESULT hr = font->QueryInterface(IID_IFont, reinterpret_cast<void**>(asked.ReleaseAndGetAddressOf()));
        if (FAILED(hr))
            return hr;
    }
    // The comparison is by content, so a different object that describes the same font is ignored
    // and the present one is kept.
    if (FontsEqual(m_font.Get(), asked.Get()))
        return S_OK;
    m_font = asked;
    // This renews the character measures along with the font, so it comes before the layout.
    BuildPanelFont();
    LayoutControls();
    PropertyChanged(DISPID_FONT);
    RepaintPanel();
    return S_OK;
}

HRESULT CLutCtl::get_BorderStyle(LONG* style)
{
    if (!style)
        return E_POINTER;
    *style = m_borderStyle;
    return S_OK;
}

HRESULT CLutCtl::put_BorderStyle(LONG style)
{
    if (style != 0 && style != 1)
        return E_INVALIDARG;
    if (style == m_borderStyle)
        return S_OK;
    m_borderStyle = style;
    if (ApplyStyles())
        RepaintPanel();
    PropertyChanged(DISPID_BORDERSTYLE);
    return S_OK;
}

HRESULT CLutCtl::get_BackColor(OLE_COLOR* color)
{
    if (!color)
        return E_POINTER;
    *color = m_backColor;
    return S_OK;
}

HRESULT CLutCtl::put_BackColor(OLE_COLOR color)
{
    if (color != kAmbientColor && color != kNoColor && !TranslateColor(color))
        return E_INVALIDARG;
    if (color == m_backColor)
        return S_OK;
    m_backColor = color;
    const auto before = m_background;
    UpdateBackground();
    if (m_background != before)
        RepaintPanel();
    PropertyChanged(DISPID_BACKCOLOR);
    return S_OK;
}

HRESULT CLutCtl::get_Value(ILut** lut)
{
    if (!lut)
        return E_POINTER;
    *lut = m_lut.Get();
    if (*lut)
        (*lut)->AddRef();
    return S_OK;
}

// With false, the new object is connected only if the control already has a connection. Otherwise
// it is read and held until activation links it.
HRESULT CLutCtl::put_Value(ILut* lut) { return BindLut(lut, false); }

HRESULT CLutCtl::get_ToolbarStyle(TOOLBAR_STYLE* style)
{
    if (!style)
        return E_POINTER;
    *style = m_toolbarStyle;
    return S_OK;
}

HRESULT CLutCtl::put_ToolbarStyle(TOOLBAR_STYLE style)
{
    if (style != tbsFlat && style != tbsRaised)
        return E_INVALIDARG;
    if (style == m_toolbarStyle)
        return S_OK;
    m_toolbarStyle = style;
    if (ApplyStyles())
        RepaintPanel();
    PropertyChanged(DISPID_LUTCTL_TOOLBARSTYLE);
    return S_OK;
}

HRESULT CLutCtl::get_Channel(LUT_CHANNEL* channel)
{
    if (!channel)
        return E_POINTER;
    *channel = LUT_CHANNEL(m_channel);
    return S_OK;
}

HRESULT CLutCtl::put_Channel(LUT_CHANNEL channel)
{
    // The allowed channels follow the channel set of the bound LUT: chGrey alone for greyscale,
    // the run from chAll to chB for RGB. The range test depends on the order of those enum values.
    const bool valid = (m_state.channelSet == csGreyscale && channel == chGrey) ||
                       (m_state.channelSet == csRGB && channel >= chAll && channel <= chB);
    if (!valid)
        return E_INVALIDARG;
    if (channel == m_channel)
        return S_OK;
    m_channel = channel;
    UpdateChannelMark();
    RefreshValues();
    InvalidateCurve();
    // The channel is a matter of view and is not written by Save, so false keeps the control from
    // being marked as changed.
    PropertyChanged(DISPID_LUTCTL_CHANNEL, false);
    return S_OK;
}

// --- The LUT object ---------------------------------------------------------------------------

HRESULT CLutCtl::ReadValue(LONG channel, const char* name, VARIANT* value) const
{
    // The name string belongs to this method and is freed whether or not the read succeeds.
    // Without a bound LUT the result is E_POINTER.
    BSTR text = SysAllocQString(QString::fromLatin1(name));
    const HRESULT hr = m_lut ? m_lut->get_Value(LUT_CHANNEL(channel), text, value) : E_POINTER;
    SysFreeString(text);
    return hr;
}

// Fills the caller's structure and leaves m_state alone, so BindLut can examine a new object while
// the old one stays in use. After a failure the structure may be partly filled and has to be
// discarded.
HRESULT CLutCtl::ReadLutState(ILut* lut, LONG channel, LutState* state) const
{
    LUT_DEVICETYPE device;
    LUT_CHANNELSET set;
    SHORT depth;
    LUT_GAMMASTYLE style;
    LUT_TYPE type;
    HRESULT hr;
    if (FAILED(hr = lut->get_DeviceType(&device)) || FAILED(hr = lut->get_ChannelSet(&set)) ||
        FAILED(hr = lut->get_BitDepth(&depth)) || FAILED(hr = lut->get_GammaStyle(&style)) ||
        FAILED(hr = lut->get_Type(&type)))
        return hr;
    state->deviceType = device;
    state->channelSet = set;
    state->bitDepth = depth;
    state->gammaStyle = style;
    state->type = type;
    // ReadValue cannot be used here, because it asks m_lut and this object may not be bound yet. A
    // refused read also beeps, so the user notices that the object was not taken.
    auto read = [&](const char* name, VARIANT* out) {
        BSTR text = SysAllocQString(QString::fromLatin1(name));
        const HRESULT got = lut->get_Value(LUT_CHANNEL(channel), text, out);
        SysFreeString(text);
        if (FAILED(got))
            Beep();
        return got;
    };
    Variant v;
    if (FAILED(hr = read("dMax", &v)))
        return hr;
    state->dMax = v.lVal;
    if (FAILED(hr = read("dMin", &v)))
        return hr;
    state->dMin = v.lVal;
    // The panel reads every value of the channel when it shows them (RefreshValues).
    if (type == ltBasic) {
        if (FAILED(hr = read("Gamma", &v)))
            return hr;
        state->gamma = v.fltVal;
    }
    // The gammas depend on the curve type: the basic type has one and the advanced type a low and
    // a high one. For other types no gamma is read.
    if (type == ltAdvanced) {
        if (FAILED(hr = read("GammaLo", &v)))
            return hr;
        state->gammaLo = v.fltVal;
        if (FAILED(hr = read("GammaHi", &v)))
            return hr;
        state->gammaHi = v.fltVal;
    }
    return S_OK;
}

// The object is queried, read and, where needed, connected before m_lut or m_state changes, so an
// early failure leaves the former binding in force. With atActivation set, a connection is made
// even if there was none before.
HRESULT CLutCtl::BindLut(ILut* lut, bool atActivation)
{
    if (!lut)
        return E_POINTER;
    ComPtr<ILut> bound;
    HRESULT hr = lut->QueryInterface(IID_ILut, reinterpret_cast<void**>(bound.ReleaseAndGetAddressOf()));
    if (FAILED(hr))
        return hr;
    LutState state;
    if (FAILED(hr = ReadLutState(bound.Get(), m_channel, &state)))
        return hr;
    if (m_adviseCookie != 0 || atActivation) {
        // Connect to the new object before leaving the old one, so a failure keeps the old one.
        ComPtr<IConnectionPointContainer> container = ComPtr<ILut>(bound).As<IConnectionPointContainer>();
        ComPtr<IConnectionPoint> point;
        DWORD cookie = 0;
        if (!container)
            return E_NOINTERFACE;
        if (FAILED(hr = container->FindConnectionPoint(IID_IPropertyNotifySink, point.ReleaseAndGetAddressOf())) ||
            FAILED(hr = point->Advise(static_cast<IPropertyNotifySink*>(this), &cookie)))
            return hr;
        // Disconnect works on m_lut and zeroes m_adviseCookie. It therefore has to run before
        // m_lut is replaced and before the new cookie is stored, or the wrong object would be
        // asked to drop the link.
        Disconnect();
        m_adviseCookie = cookie;
    }
    m_lut = bound;
    m_state = state;
    // During activation InPlaceActivate makes these same updates itself once it has built the
    // panel.
    if (!atActivation && m_panel) {
        UpdatePointRanges();
        UpdateChannelButtons();
        UpdateTypeButtonAndRows();
        UpdateChannelMark();
        RefreshValues();
        InvalidateCurve();
    }
    return S_OK;
}

void CLutCtl::Disconnect()
{
    // A cookie of 0 stands for no connection, which makes a repeated call harmless:
    // InPlaceDeactivate and the destructor both come here.
    if (m_adviseCookie == 0 || !m_lut)
        return;
    const DWORD cookie = m_adviseCookie;
    // Cleared before Unadvise is called, so a call that re-enters this method meanwhile finds no
    // connection and returns.
    m_adviseCookie = 0;
    ComPtr<IConnectionPointContainer> container = m_lut.As<IConnectionPointContainer>();
    ComPtr<IConnectionPoint> point;
    if (container && SUCCEEDED(container->FindConnectionPoint(IID_IPropertyNotifySink, point.ReleaseAndGetAddressOf())))
        point->Unadvise(cookie);
}

// Leaves the control with a bound and connected LUT object, or returns the error. An object set
// earlier is used if there is one; otherwise a new one is created.
HRESULT CLutCtl::EnsureLut()
{
    if (m_adviseCookie != 0)
        return S_OK;
    if (m_lut) {
        // This extra reference keeps the object alive while BindLut disconnects and reassigns
        // m_lut.
        ComPtr<ILut> keep = m_lut;
        return BindLut(keep.Get(), true);
    }
    ComPtr<ILut> made;
    const HRESULT hr = CoCreateInstance(CLSID_LUT, nullptr, CLSCTX_ALL, IID_ILut, reinterpret_cast<void**>(made.ReleaseAndGetAddressOf()));
    if (FAILED(hr))
        return hr;
    return BindLut(made.Get(), true);
}

// The bound LUT object calls this through the connection made in BindLut, so the DISPID is one of
// the LUT's, not of the control.
HRESULT CLutCtl::OnChanged(DISPID id)
{
    OnLutChanged(id);
    return S_OK;
}

// S_OK lets the LUT go ahead with its change; S_FALSE would forbid it.
HRESULT CLutCtl::OnRequestEdit(DISPID) { return S_OK; }

// --- Colours and fonts ------------------------------------------------------------------------

std::optional<VARIANT> CLutCtl::Ambient(DISPID id) const
{
    // Having no site, a site without IDispatch and a failed property read all give an empty
    // result, so callers have one case to handle. A value that is returned belongs to the caller,
    // who has to clear it.
    if (!m_site)
        return std::nullopt;
    ComPtr<IDispatch> site = ComPtr<IUnknown>(m_site).As<IDispatch>();
    if (!site)
        return std::nullopt;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    VARIANT result;
    VariantInit(&result);
    if (FAILED(site->Invoke(id, GUID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr)))
        return std::nullopt;
    return result;
}

ComPtr<IFont> CLutCtl::AmbientFont() const
{
    std::optional<VARIANT> v = Ambient(DISPID_AMBIENT_FONT);
    ComPtr<IFont> font;
    // A container may hand over the font under either interface type. QueryInterface takes a
    // separate reference, so the font outlives the clearing of the VARIANT below.
    if (v && (v->vt == VT_UNKNOWN || v->vt == VT_DISPATCH) && v->punkVal)
        v->punkVal->QueryInterface(IID_IFont, reinterpret_cast<void**>(font.ReleaseAndGetAddressOf()));
    if (v)
        VariantClear(&*v);
    return font;
}

// Takes over the VARIANT that Ambient returned and clears it before looking at the conversion
// result, so it is released on failure as well.
static std::optional<OLE_COLOR> AmbientColor(std::optional<VARIANT> v)
{
    if (!v)
        return std::nullopt;
    Variant converted;
    const HRESULT hr = VariantChangeType(&converted, &*v, 0, VT_UI4);
    VariantClear(&*v);
    if (FAILED(hr))
        return std::nullopt;
    return OLE_COLOR(converted.ulVal);
}

// The ambient marker is replaced by the container's colour before kNoColor is tested, so a
// container that answers with kNoColor also leaves the background unset. A missing ambient colour
// or one that cannot be translated has the same effect.
void CLutCtl::UpdateBackground()
{
    OLE_COLOR color = m_backColor;
    if (color == kAmbientColor) {
        const auto ambient = AmbientColor(Ambient(DISPID_AMBIENT_BACKCOLOR));
        if (!ambient) {
            m_background.reset();
            return;
        }
        color = *ambient;
    }
    if (color == kNoColor) {
        m_background.reset();
        return;
    }
    m_background = TranslateColor(color);
}

void CLutCtl::UpdateTextColor()
{
    std::optional<QColor> text;
    if (m_foreColor == kAmbientColor) {
        if (const auto ambient = AmbientColor(Ambient(DISPID_AMBIENT_FORECOLOR)))
            text = TranslateColor(*ambient);
    } else {
        text = TranslateColor(m_foreColor);
    }
    // Unlike the background, the text cannot be left without a colour, so a failed lookup or
    // translation ends at the palette.
    m_textColor = text ? *text : QGuiApplication::palette().color(QPalette::WindowText);
}

void CLutCtl::BuildPanelFont()
{
    // The control's own font comes first, then the container's, then the fixed name and size
    // below.
    ComPtr<IFont> source = m_font ? m_font : AmbientFont();
    FontRecord r;
    if (source) {
        r = Describe(source.Get());
    } else {
        r.name = QStringLiteral("MS Sans Serif");
        r.size.int64 = 8 * 10000;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // Converts points to pixels and rounds to the nearest: 8 points at 96 dpi is 96 * 8 / 72 =
    // 10.67, plus 0.5 is 11.17, cut to 11.
    const int height = int(std::trunc(dpi * (double(r.size.int64) / 10000.0) / 72.0 + 0.5));
    QFont font(r.name);
    // Qt requires a pixel size above zero. A size that rounds to nothing takes the application
    // font instead, and the weight and styles below are still applied to it.
    if (height > 0)
        font.setPixelSize(height);
    else
        font = QApplication::font();
    font.setWeight(r.weight >= 600 ? QFont::Bold : QFont::Normal);
    font.setItalic(r.italic);
    font.setUnderline(r.underline);
    font.setStrikeOut(r.strike);
    m_panelFont = font;
    const QFontMetrics metrics(font);
    m_charHeight = metrics.height();
    // Gives the average width of the 52 letters, rounded. Dividing by 26 yields twice the average,
    // and adding 1 before halving rounds it: a total of 390 gives 15, then 16, then 8 for an
    // average of 7.5.
    m_charWidth = (metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    // This method also runs before the panel exists, and then it sets just the font and the
    // measures.
    if (m_panel) {
        for (int r2 = 0; r2 < RowCount; ++r2) {
            m_panel->labels[r2]->setFont(font);
            m_panel->sliders[r2]->setFont(font);
            m_panel->edits[r2]->setFont(font);
        }
    }
}

// --- Persistence ------------------------------------------------------------------------------

HRESULT CLutCtl::GetClassID(CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = CLSID_LutCtl;
    return S_OK;
}

// S_FALSE is a success code, so callers have to compare with S_OK to learn whether a save is
// needed.
HRESULT CLutCtl::IsDirty() { return m_requiresSave ? S_OK : S_FALSE; }

HRESULT CLutCtl::InitNew() { return S_OK; }

bool CLutCtl::WritesFont() const
{
    // An own font is kept unless it is the ambient one (which the container gives again).
    if (!m_font)
        return false;
    // The container is asked again at each call, so the answer can differ after its font changes.
    // GetSizeMax and Save both decide through this method, which keeps their sizes in agreement.
    const ComPtr<IFont> ambient = AmbientFont();
    return !ambient || !FontsEqual(m_font.Get(), ambient.Get());
}

HRESULT CLutCtl::GetSizeMax(ULARGE_INTEGER* size)
{
    if (!size)
        return E_POINTER;
    // The fixed part is 29 bytes (the toolbar style byte included): a host that sizes its buffer
    // by this answer must have room for all of it.
    size->QuadPart = 29;
    // A font adds its 16-byte class identifier and its record. With a 13-letter face name the
    // record is 11 + 13 = 24 bytes, and the total is 29 + 16 + 24 = 69.
    if (WritesFont())
        size->QuadPart += 16 + ULONGLONG(FontBytes(m_font.Get()).size());
    return S_OK;
}

HRESULT CLutCtl::Save(IStream* stream, BOOL clearDirty)
{
    if (!stream)
        return E_POINTER;
    // Asked once and kept, so that the flag in byte 27 agrees with whether a font really follows.
    const bool font = WritesFont();
    QByteArray out(29, '\0');
    // The first 24 bytes are six 32-bit numbers: form, length, width, height and the two colours.
    // Five single bytes follow; Load uses the same offsets.
    PutInt(out, 0, kForm);
    PutInt(out, 4, 29);
    PutInt(out, 8, m_extent.cx);
    PutInt(out, 12, m_extent.cy);
    PutInt(out, 16, LONG(m_foreColor));
    PutInt(out, 20, LONG(m_backColor));
    out[24] = char(m_borderStyle);
    out[25] = char(m_appearance);
    out[26] = char(m_enabled ? 1 : 0);
    out[27] = char(font ? 1 : 0);
    out[28] = char(m_toolbarStyle);
    HRESULT hr = WriteAll(stream, out.constData(), ULONG(out.size()));
    if (SUCCEEDED(hr) && font)
        hr = SaveFont(stream, m_font.Get());
    if (FAILED(hr))
        return hr;
    // Reached only after the writes have succeeded, so a failed save leaves the control marked as
    // changed.
    if (clearDirty)
        m_requiresSave = false;
    return S_OK;
}

HRESULT CLutCtl::Load(IStream* stream)
{
    if (!stream)
        return E_POINTER;
    BYTE buffer[29];
    // The form number is read by itself, so a stream of another kind is refused before more of it
    // is consumed.
    HRESULT hr = ReadExact(stream, buffer, 4);
    if (FAILED(hr))
        return hr;
    const LONG form = GetInt(buffer);
    if (form != kForm && form != kFormOld)
        return E_FAIL;
    if (FAILED(hr = ReadExact(stream, buffer + 4, 4)))
        return hr;
    const LONG length = GetInt(buffer + 4);
    // The old form lacks the toolbar style byte and is one byte shorter. The exact match also
    // bounds the next read: at most 29 - 8 = 21 bytes go in at offset 8, which just fills the
    // buffer.
    if (length != (form == kForm ? 29 : 28))
        return E_FAIL;
    if (FAILED(hr = ReadExact(stream, buffer + 8, ULONG(length - 8))))
        return hr;
    m_extent.cx = GetInt(buffer + 8);
    m_extent.cy = GetInt(buffer + 12);
    m_foreColor = OLE_COLOR(GetInt(buffer + 16));
    m_backColor = OLE_COLOR(GetInt(buffer + 20));
    if (buffer[24] > 1)
        return E_FAIL;
    m_borderStyle = buffer[24];
    if (buffer[25] > 1)
        return E_FAIL;
    m_appearance = buffer[25];
    m_enabled = buffer[26] != 0;
    // Byte 28 is not filled for the old form, so the form has to be tested first; old streams get
    // the flat style.
    m_toolbarStyle = form == kForm && buffer[28] != 0 ? tbsRaised : tbsFlat;
    if (buffer[27]) {
        ComPtr<IFont> font;
        // The font is loaded into a local pointer, so m_font is replaced only by a font that was
        // read completely.
        if (FAILED(hr = LoadFont(stream, font)))
            return hr;
        m_font = font;
    }
    // The stored colours may be ambient markers or system colours, so the colours used for
    // painting are worked out again.
    UpdateBackground();
    UpdateTextColor();
    if (m_panel) {
        BuildPanelFont();
        ApplyStyles();
        LayoutControls();
        RepaintPanel();
    }
    return S_OK;
}

HRESULT CLutCtl::InitNew(IStorage* storage) { return storage ? S_OK : E_POINTER; }

HRESULT CLutCtl::Load(IStorage* storage)
{
    if (!storage)
        return E_POINTER;
    ComPtr<IStream> stream;
    const HRESULT hr = storage->OpenStream(QStringLiteral("Contents"), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                           stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    // The storage holds the same bytes as the plain stream form, in a stream named Contents, so
    // the stream version does the reading.
    return Load(stream.Get());
}

HRESULT CLutCtl::Save(IStorage* storage, BOOL)
{
    if (!storage)
        return E_POINTER;
    ComPtr<IStream> stream;
    // STGM_CREATE replaces an existing stream of that name, so no bytes of a longer earlier save
    // remain behind the new ones.
    const HRESULT hr = storage->CreateStream(QStringLiteral("Contents"), STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE,
                                             0, 0, stream.ReleaseAndGetAddressOf());
    if (FAILED(hr))
        return hr;
    return Save(stream.Get(), TRUE);
}

// No storage or stream is kept between calls, so there is nothing to take up again here, nor to
// let go of in HandsOffStorage.
HRESULT CLutCtl::SaveCompleted(IStorage*) { return S_OK; }

HRESULT CLutCtl::HandsOffStorage() { return S_OK; }

// --- Connection points ------------------------------------------------------------------------

HRESULT CLutCtl::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    return m_sinks.FindConnectionPoint(this, iid, point);
}

HRESULT CLutCtl::EnumConnectionPoints(IEnumConnectionPoints** points)
{
    return m_sinks.EnumConnectionPoints(this, points);
}

// --- Embedding --------------------------------------------------------------------------------

HRESULT CLutCtl::SetClientSite(IUnknown* site)
{
    m_site = site;
    // Ambient colours come from the site, so a new one can change both. With a null site they fall
    // back to no background and the palette's text colour.
    UpdateBackground();
    UpdateTextColor();
    return S_OK;
}

HRESULT CLutCtl::GetClientSite(IUnknown** site)
{
    if (!site)
        return E_POINTER;
    *site = m_site.Get();
    if (*site)
        (*site)->AddRef();
    return S_OK;
}

// The extent is kept for GetExtent and for saving. It does not move the panel, whose place comes
// from InPlaceActivate and SetObjectRects.
HRESULT CLutCtl::SetExtent(SIZE size)
{
    m_extent = size;
    return S_OK;
}

HRESULT CLutCtl::GetExtent(SIZE* size)
{
    if (!size)
        return E_POINTER;
    *size = m_extent;
    return S_OK;
}

// DISPID_UNKNOWN says that more than one ambient property may have changed, so it goes through all
// three parts. A repaint follows only if something the panel shows is affected.
HRESULT CLutCtl::OnAmbientPropertyChange(DISPID id)
{
    bool changed = false;
    if (id == DISPID_AMBIENT_BACKCOLOR || id == DISPID_UNKNOWN) {
        const auto before = m_background;
        UpdateBackground();
        changed = changed || before != m_background;
    }
    if (id == DISPID_AMBIENT_FORECOLOR || id == DISPID_UNKNOWN) {
        const QColor before = m_textColor;
        UpdateTextColor();
        changed = changed || before != m_textColor;
    }
    // A font set on the control hides the ambient one, so a change of the latter then makes no
    // difference.
    if ((id == DISPID_AMBIENT_FONT || id == DISPID_UNKNOWN) && !m_font) {
        BuildPanelFont();
        LayoutControls();
        changed = true;
    }
    if (changed)
        RepaintPanel();
    return S_OK;
}

HRESULT CLutCtl::InPlaceActivate(QWidget* parent, const RECT& rect)
{
    // The panel is filled from the LUT's state, so the object has to be bound first. If that
    // fails, no panel is created.
    HRESULT hr = EnsureLut();
    if (FAILED(hr))
        return hr;
    // Activating again with the panel open leaves it as it is, its position included;
    // SetObjectRects is the way to move it.
    if (!m_panel) {
        // Run before the panel is created, so that m_panelFont and the character measures are
        // ready when its constructor runs.
        BuildPanelFont();
        m_panel = new CLutPanel(this, parent);
        UpdateBackground();
        UpdateTextColor();
        m_panel->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        // The dialog's start: toolbar, gamma ranges, styles, fonts, point ranges, buttons, values.
        for (int r = RowGammaLo; r <= RowGammaHi; ++r) {
            // Covers the rows from RowGammaLo to RowGammaHi, so a row inserted between them in the
            // enum would get this range as well. The selection begins at 1 and leaves zero and the
            // negative positions unmarked.
            m_panel->sliders[r]->slider()->setRange(-15, 35);
            m_panel->sliders[r]->SetSelection(1, 35);
        }
        ApplyStyles();
        // The earlier call had no row widgets to work on; this one gives them the font.
        BuildPanelFont();
        UpdatePointRanges();
        UpdateChannelButtons();
        UpdateTypeButtonAndRows();
        UpdateChannelMark();
        RefreshValues();
        LayoutControls();
        // Shown last, so the panel first appears with its values and layout in place.
        m_panel->show();
    }
    return S_OK;
}

HRESULT CLutCtl::InPlaceDeactivate()
{
    // Cutting the link first means the LUT no longer reports changes while the panel is being
    // deleted. m_lut and m_state are kept, so the next activation connects to the same object
    // again.
    Disconnect();
    delete m_panel.data();
    m_curve.clear();
    m_curveCount = 0;
    return S_OK;
}

HRESULT CLutCtl::SetObjectRects(const RECT& rect)
{
    if (m_panel)
        m_panel->setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    return S_OK;
}

HRESULT CLutCtl::GetWindow(QWidget** window)
{
    if (!window)
        return E_POINTER;
    *window = m_panel.data();
    // An inactive control has no window; the caller then gets a null pointer together with E_FAIL.
    return *window ? S_OK : E_FAIL;
}

// Paints a plain labelled box rather than the live curve, so it needs neither a panel nor a LUT
// object.
HRESULT CLutCtl::Draw(QPainter* painter, const RECT& bounds)
{
    if (!painter)
        return E_POINTER;
    const QRect area(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(Qt::gray);
    painter->drawRect(area);
    // SystemColor has a case of its own for index 8, so the optional holds a value and can be read
    // without a test.
    painter->setPen(*SystemColor(8));
    painter->setBackgroundMode(Qt::TransparentMode);
    painter->drawText(area, Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("Quorbis LUT Control"));
    painter->restore();
    return S_OK;
}

// --- Property pages ---------------------------------------------------------------------------

const std::vector<CLutCtl::MappedProperty>& CLutCtl::PropertyMap()
{
    // Built on the first call and shared afterwards. A null page means the property has no page
    // class of its own, and GetPages passes over it.
    static const std::vector<MappedProperty> map = {
        {"Appearance", DISPID_APPEARANCE, nullptr},
        {"Enabled", DISPID_ENABLED, nullptr},
        {"ForeColor", DISPID_FORECOLOR, &CLSID_StockColorPage},
        {"Font", DISPID_FONT, &CLSID_StockFontPage},
        {"BorderStyle", DISPID_BORDERSTYLE, nullptr},
        {"BackColor", DISPID_BACKCOLOR, &CLSID_StockColorPage},
        {"ToolbarStyle", DISPID_LUTCTL_TOOLBARSTYLE, nullptr},
    };
    return map;
}

HRESULT CLutCtl::GetPages(std::vector<CLSID>* pages)
{
    if (!pages)
        return E_POINTER;
    pages->clear();
    for (const MappedProperty& p : PropertyMap()) {
        // ForeColor and BackColor name the same page, which must appear once. The result is
        // therefore the colour page followed by the font page, in the order of the map.
        if (p.page && std::find(pages->begin(), pages->end(), *p.page) == pages->end())
            pages->push_back(*p.page);
    }
    return S_OK;
}

// --- Data advice -----------------------------------------------------------------------------

HRESULT CLutCtl::DAdvise(IAdviseSink* sink, DWORD* connection)
{
    if (!sink || !connection)
        return E_INVALIDARG;
    *connection = 0;
    // The number is zeroed beforehand, so it does not keep a stale value if the sink is refused.
    return m_dataSinks.Advise(sink, connection);
}

HRESULT CLutCtl::DUnadvise(DWORD connection)
{
    const HRESULT hr = m_dataSinks.Unadvise(connection);
    // The shared sink list reports an unknown number with the connection point code, while users
    // of a data object expect the OLE one.
    return hr == CONNECT_E_NOCONNECTION ? OLE_E_NOCONNECTION : hr;
}

// --- IDispatch --------------------------------------------------------------------------------

namespace {
// The names that GetIDsOfNames can resolve. Invoke handles the same identifiers in its own
// switches, so a new member has to be added in both places.
const DispatchMember kControlMembers[] = {
    {"Valid", DISPID_VALID},           {"Appearance", DISPID_APPEARANCE},   {"Window", DISPID_HWND},
    {"Enabled", DISPID_ENABLED},       {"ForeColor", DISPID_FORECOLOR},     {"Font", DISPID_FONT},
    {"BorderStyle", DISPID_BORDERSTYLE}, {"BackColor", DISPID_BACKCOLOR},   {"Value", DISPID_LUTCTL_VALUE},
    {"ToolbarStyle", DISPID_LUTCTL_TOOLBARSTYLE}, {"Channel", DISPID_LUTCTL_CHANNEL}};
} // namespace

HRESULT CLutCtl::GetTypeInfoCount(UINT* count) { return NoTypeInfoCount(count); }

HRESULT CLutCtl::GetTypeInfo(UINT, LCID, ITypeInfo** info) { return NoTypeInfo(info); }

HRESULT CLutCtl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids)
{
    return IdsOfMemberNames(kControlMembers, names, count, ids);
}

// Puts end in the same setters that direct callers use, so checks and change notices are the same
// for both. Valid and Window have no put case and answer DISP_E_MEMBERNOTFOUND when written.
HRESULT CLutCtl::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*, UINT*)
{
    const bool put = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    if (put) {
        if (!params || params->cArgs < 1)
            return DISP_E_BADPARAMCOUNT;
        // For a property put, the new value is the first entry of rgvarg.
        VARIANT* arg = &params->rgvarg[0];
        if (id == DISPID_LUTCTL_VALUE || id == DISPID_FONT) {
            Variant unknown;
            HRESULT hr = VariantChangeType(&unknown, arg, 0, VT_UNKNOWN);
            if (FAILED(hr))
                return hr;
            if (id == DISPID_FONT) {
                ComPtr<IFont> font;
                // A null font skips the query and leaves hr at success, so put_Font receives null
                // and goes back to the ambient font. A null LUT is refused further down.
                if (unknown.punkVal)
                    hr = unknown.punkVal->QueryInterface(IID_IFont, reinterpret_cast<void**>(font.ReleaseAndGetAddressOf()));
                return FAILED(hr) ? hr : put_Font(font.Get());
            }
            if (!unknown.punkVal)
                return E_POINTER;
            ComPtr<ILut> lut;
            if (FAILED(hr = unknown.punkVal->QueryInterface(IID_ILut, reinterpret_cast<void**>(lut.ReleaseAndGetAddressOf()))))
                return hr;
            return put_Value(lut.Get());
        }
        Variant number;
        // System colours have their top bit set and so appear here as negative numbers:
        // -2147483643 is 0x80000005. The cast back to OLE_COLOR restores the same bits.
        const HRESULT hr = VariantChangeType(&number, arg, 0, VT_I4);
        if (FAILED(hr))
            return hr;
        const LONG v = number.lVal;
        switch (id) {
        case DISPID_APPEARANCE:
            // Checked before it is narrowed to SHORT, because 65536 would turn into 0 and pass the
            // setter's own test.
            return v == 0 || v == 1 ? put_Appearance(SHORT(v)) : E_INVALIDARG;
        case DISPID_ENABLED:
            return put_Enabled(v ? VARIANT_TRUE : VARIANT_FALSE);
        case DISPID_FORECOLOR:
            return put_ForeColor(OLE_COLOR(v));
        case DISPID_BORDERSTYLE:
            return put_BorderStyle(v);
        case DISPID_BACKCOLOR:
            return put_BackColor(OLE_COLOR(v));
        case DISPID_LUTCTL_TOOLBARSTYLE:
            // The cast to the enum checks nothing; the setter compares the value with the ones it
            // allows, as put_Channel does.
            return put_ToolbarStyle(TOOLBAR_STYLE(v));
        case DISPID_LUTCTL_CHANNEL:
            return put_Channel(LUT_CHANNEL(v));
        default:
            return DISP_E_MEMBERNOTFOUND;
        }
    }
    if (!(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    if (!result)
        return E_POINTER;
    VariantInit(result);
    // A default for the members returned as 32-bit numbers; cases with another type replace it
    // before they store their value.
    result->vt = VT_I4;
    switch (id) {
    case DISPID_VALID:
        result->vt = VT_BOOL;
        return get_Valid(&result->boolVal);
    case DISPID_APPEARANCE:
        result->vt = VT_I2;
        result->iVal = m_appearance;
        return S_OK;
    case DISPID_HWND: {
        LONG_PTR window = 0;
        get_Window(&window);
        result->lVal = LONG(window);
        return S_OK;
    }
    case DISPID_ENABLED:
        result->vt = VT_BOOL;
        return get_Enabled(&result->boolVal);
    case DISPID_FORECOLOR:
        result->lVal = LONG(m_foreColor);
        return S_OK;
    case DISPID_BORDERSTYLE:
        result->lVal = m_borderStyle;
        return S_OK;
    case DISPID_BACKCOLOR:
        result->lVal = LONG(m_backColor);
        return S_OK;
    case DISPID_LUTCTL_TOOLBARSTYLE:
        result->lVal = m_toolbarStyle;
        return S_OK;
    case DISPID_LUTCTL_CHANNEL:
        result->lVal = m_channel;
        return S_OK;
    case DISPID_FONT:
        result->vt = VT_UNKNOWN;
        // The reference that get_Font adds passes to the result, and the caller releases it by
        // clearing the VARIANT. The LUT below is handed over in the same way.
        return get_Font(reinterpret_cast<IFont**>(&result->punkVal));
    case DISPID_LUTCTL_VALUE:
        result->vt = VT_DISPATCH;
        return get_Value(reinterpret_cast<ILut**>(&result->pdispVal));
    default:
        // Takes back the type set above, so an unknown member does not leave a number in the
        // result that looks valid.
        result->vt = VT_EMPTY;
        return DISP_E_MEMBERNOTFOUND;
    }
}
