// The control's panel: styles and layout, the values of the current channel, the toolbar and its
// type menu, the sliders and edit boxes, the LUT object's notifications and the curve.
#include "lutctl/beep.h"
#include "lutctl/lutctl.h"
#include "lutctl/lutgraph.h"
#include "lutctl/lutpanel.h"
#include "platform/com/bstr.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <cmath>

using namespace gradix;

namespace {

// The slider position of a gamma, and the gamma of a position.
// Typed gammas are not limited, so the position is kept within what a slider can take.
int GammaPosition(float gamma)
{
    // Adding 0.5 and cutting off the fraction rounds a positive gamma to the nearest tenth: 2.2
    // gives 22.5 and so position 22, while 2.25 gives 23.
    const double p = std::trunc(double(gamma) * 10.0 + 0.5);
    // The negated test also catches a NaN, for which every comparison is false; converting a NaN
    // or a huge value to int would be undefined.
    if (!(p > -1e6))
        return -1000000;
    return p > 1e6 ? 1000000 : int(p);
}
// Inverse of GammaPosition for whole positions: 22 gives 2.2.
float PositionGamma(int position) { return float(position * 0.1); }

// These limits are slider positions, not gammas: 1 to 35 stands for 0.1 to 3.5.
constexpr int kGammaMin = 1;
constexpr int kGammaMax = 35;

// The last text of an edit box that the LUT took (or that the panel wrote).
const char* const kAcceptedText = "acceptedText";

// Indexed by Row, so the order must follow that enum. The strings are the value names handed to
// the LUT for reading and writing.
const char* const kRowNames[CLutCtl::RowCount] = {"dMax", "dMin", "gammaLo", "gamma", "gammaHi"};

} // namespace

// Pushes the style fields to every child on each call, even when nothing changed. The result only
// tells whether the combined styles differ from those applied last; without a panel it is false
// and nothing is remembered.
bool CLutCtl::ApplyStyles()
{
    if (!m_panel)
        return false;
    // One bit per style, so that a single comparison finds a change: border, three-dimensional
    // look, enabled and flat toolbar together give 1 + 2 + 4 + 8 = 15.
    const int styles = (m_borderStyle == 1 ? 1 : 0) | (m_appearance == 1 ? 2 : 0) | (m_enabled ? 4 : 0) |
                       (m_toolbarStyle == tbsFlat ? 8 : 0);
    const bool changed = styles != m_appliedStyles;
    m_appliedStyles = styles;
    CLutPanel* p = m_panel;
    const bool threeD = m_appearance == 1;
    p->setEnabled(m_enabled);
    p->toolbar->setEnabled(m_enabled);
    for (QToolButton* b : {p->typeButton, p->invertButton, p->gammaStyleButton, p->channelButtons[0],
                           p->channelButtons[1], p->channelButtons[2], p->channelButtons[3]}) {
        b->setAutoRaise(m_toolbarStyle == tbsFlat);
        b->setEnabled(m_enabled);
    }
    p->graph->SetEdge(threeD);
    p->graph->setEnabled(m_enabled);
    for (int r = 0; r < RowCount; ++r) {
        p->edits[r]->setFrame(true);
        // A thin border in the flat look; the style's sunken client edge in the three-dimensional one.
        p->edits[r]->setStyleSheet(threeD ? QString() : QStringLiteral("QLineEdit { border: 1px solid palette(shadow); }"));
        p->edits[r]->setEnabled(m_enabled);
        p->labels[r]->setEnabled(m_enabled);
        p->sliders[r]->setEnabled(m_enabled);
    }
    // The disabled state of the invert and gamma-style buttons also follows the type.
    UpdateTypeButtonAndRows();
    ApplyColours();
    p->update();
    return changed;
}

void CLutCtl::ApplyColours()
{
    if (!m_panel)
        return;
    CLutPanel* p = m_panel;
    // Colours of the children: the control's text colour while enabled, the grey text otherwise.
    for (int r = 0; r < RowCount; ++r) {
        QPalette pal = p->labels[r]->palette();
        // setColor without a colour group sets the role for all groups, so the grey for a disabled
        // control has to be picked here by hand.
        pal.setColor(QPalette::WindowText, m_enabled ? m_textColor : QGuiApplication::palette().color(QPalette::Disabled, QPalette::WindowText));
        p->labels[r]->setPalette(pal);
        QPalette edit = p->edits[r]->palette();
        // This sets the text colour for all groups, the disabled one too, so it must come before
        // the override for Disabled below.
        edit.setColor(QPalette::Text, m_textColor);
        // Disabled: text and background both in the brush's colour.
        if (m_background) {
            edit.setColor(QPalette::Disabled, QPalette::Base, *m_background);
            edit.setColor(QPalette::Disabled, QPalette::Text, *m_background);
        }
        p->edits[r]->setPalette(edit);
    }
}

// Places everything from the panel's size and the character size: toolbar at the top right, the
// graph below it, then the five rows. Hidden rows keep their place, so a change of type needs no
// new layout.
void CLutCtl::LayoutControls()
{
    if (!m_panel)
        return;
    CLutPanel* p = m_panel;
    const int cw = std::max(1, m_charWidth), ch = std::max(1, m_charHeight);
    // Distances are in dialog units, a quarter of the character width across and an eighth of its
    // height down. With characters 8 wide and 16 high, ux(66) is 132 pixels and uy(12) is 24.
    auto ux = [cw](int x) { return x * cw / 4; };
    auto uy = [ch](int y) { return y * ch / 8; };
    const int W = p->width(), H = p->height();
    const int mx = ux(4), my = uy(4), sx = ux(7), sy = uy(7);
    (void)sx;
    const bool threeD = m_appearance == 1;
    const int ex = ux(threeD ? 24 : 22), ey = uy(threeD ? 14 : 12);
    const int lw = ux(66);
    const QSize tb = p->ToolbarSize();
    const int tbW = tb.width(), tbH = tb.height();
    p->toolbar->setGeometry(W - mx / 2 - tbW, 0, tbW, tbH);
    // The graph takes the height the rows leave, but at least 64, so in a low panel the rows run
    // past the bottom. With 8 by 16 characters, the flat look, H = 400 and tbH = 24 it is 400 -
    // 120 - 66 - 24 - 2 = 188; the last row then ends at 386, one sy above the edge.
    const int gh = std::max(64, H - 5 * ey - 3 * (my + sy) - tbH - 2);
    // The four mx are the left margin, the gaps on both sides of the slider and the right margin.
    const int sw = std::max(32, W - 4 * mx - ex - lw);
    p->graph->setGeometry(mx, tbH + 2, W - 2 * mx, gh);
    int y[RowCount];
    y[0] = tbH + 2 + gh + sy;
    // The gap is my within a group and the wider sy between the two point rows and the three gamma
    // rows.
    y[1] = y[0] + ey + my;
    y[2] = y[1] + ey + sy;
    y[3] = y[2] + ey + my;
    y[4] = y[3] + ey + my;
    for (int r = 0; r < RowCount; ++r) {
        p->labels[r]->setGeometry(mx, y[r], lw, ey);
        p->sliders[r]->setGeometry(2 * mx + lw, y[r] - 1, sw, ey + 2);
        p->edits[r]->setGeometry(3 * mx + lw + sw, y[r], ex, ey);
    }
}

// Writes a value to the slider and the edit box of a row, but not to m_state or the LUT. It takes
// no lock itself: RefreshValues and OnLutChanged hold the row's lock around it, so that the
// handlers don't take the new position or text for user input.
void CLutCtl::SetRowValue(Row row, double value)
{
    if (!m_panel)
        return;
    QSlider* slider = m_panel->sliders[row]->slider();
    QLineEdit* edit = m_panel->edits[row];
    if (row <= RowWhite) {
        slider->setValue(int(value));
        edit->setText(QString::number(qulonglong(std::max(0.0, value))));
    } else {
        slider->setValue(GammaPosition(float(value)));
        // The box gets the gamma itself and only the slider is rounded to tenths.
        edit->setText(FormatGamma(float(value)));
    }
    // OnValueEdit puts this text back when the LUT refuses an edit, so it has to be stored
    // whenever the box is written.
    edit->setProperty(kAcceptedText, edit->text());
}

// Reloads all five rows of the current channel into m_state and the widgets, hidden rows included.
// A row that can't be read beeps and shows 0, while its cached value stays as it was.
void CLutCtl::RefreshValues()
{
    // All rows are locked before the first is written, so none of the handlers writes a
    // half-loaded set back to the LUT.
    for (bool& lock : m_locks)
        lock = true;
    for (int r = 0; r < RowCount; ++r) {
        const Row row = Row(r);
        Variant v;
        double value = 0;
        if (!m_lut || FAILED(ReadValue(m_channel, kRowNames[r], &v))) {
            Beep();
        } else {
            value = row <= RowWhite ? double(v.lVal) : double(v.fltVal);
            switch (row) {
            case RowBlack:
                m_state.dMax = v.lVal;
                break;
            case RowWhite:
                m_state.dMin = v.lVal;
                break;
            case RowGammaLo:
                m_state.gammaLo = v.fltVal;
                break;
            case RowGamma:
                m_state.gamma = v.fltVal;
                break;
            default:
                m_state.gammaHi = v.fltVal;
                break;
            }
        }
        SetRowValue(row, value);
    }
    for (bool& lock : m_locks)
        lock = false;
}

void CLutCtl::UpdatePointRanges()
{
    if (!m_panel || m_state.bitDepth < 1)
        return;
    // Depth 8 gives 255 and depth 12 gives 4095. The shift is done in 64 bits because at depth 31
    // an int would overflow before the 1 is taken off.
    const int top = int((qint64(1) << m_state.bitDepth) - 1);
    for (int r : {RowBlack, RowWhite}) {
        // The new range moves the thumbs; that is no input of the user's.
        const bool locked = m_locks[r];
        m_locks[r] = true;
        m_panel->sliders[r]->slider()->setRange(0, top);
        // Put back rather than cleared, since a handler further up the call chain may be holding
        // this lock.
        m_locks[r] = locked;
    }
}

void CLutCtl::UpdateChannelButtons()
{
    if (!m_panel)
        return;
    for (int c = 0; c < 4; ++c) {
        // RGB shows all four buttons, greyscale only the first, and another channel set none.
        const bool shown = m_state.channelSet == csRGB || (m_state.channelSet == csGreyscale && c == 0);
        m_panel->channelActions[c]->setVisible(shown);
        m_panel->channelButtons[c]->setEnabled(shown && m_enabled);
    }
    UpdateChannelMark();
}

void CLutCtl::UpdateChannelMark()
{
    if (m_panel && m_channel >= 0 && m_channel < 4)
        m_panel->channelButtons[m_channel]->setChecked(true);
}

// Follows the cached type, so m_state.type must be set before the call. Basic shows three rows,
// Advanced all five and Manual none.
void CLutCtl::UpdateTypeButtonAndRows()
{
    if (!m_panel)
        return;
    const LONG type = m_state.type;
    // The type doubles as the index of its toolbar image, so a value outside the three known types
    // leaves the old icon.
    if (type >= ltBasic && type <= ltManual)
        m_panel->typeButton->setIcon(CLutPanel::ToolbarImage(int(type)));
    for (int r = 0; r < RowCount; ++r) {
        const bool shown = type == ltAdvanced || (type == ltBasic && (r == RowBlack || r == RowWhite || r == RowGamma));
        m_panel->labels[r]->setVisible(shown);
        m_panel->sliders[r]->setVisible(shown);
        m_panel->edits[r]->setVisible(shown);
    }
    // A Manual LUT offers neither inversion nor a gamma style, even while the control is enabled.
    const bool editable = type != ltManual && m_enabled;
    m_panel->invertButton->setEnabled(editable);
    m_panel->gammaStyleButton->setEnabled(editable);
}

// The menu is filled anew each time, so that the check mark and the state of Manual fit the
// current type.
void CLutCtl::ShowTypeMenu()
{
    if (!m_panel)
        return;
    QMenu* menu = m_panel->typeMenu;
    menu->clear();
    static const char* const kEntries[3] = {" Basic", " Advanced", " Manual"};
    for (int t = 0; t < 3; ++t) {
        QAction* a = menu->addAction(CLutPanel::ToolbarImage(t), QString::fromLatin1(kEntries[t]));
        // The data is the type plus one, so Basic carries 1; it must agree with the Menu values
        // that OnTypeMenuResult switches on.
        a->setData(t + 1);
        a->setCheckable(true);
        a->setChecked(m_state.type == t);
        // Manual can't be chosen from another type, because it needs tables; loading a file is the
        // way in.
        if (t == ltManual)
            a->setEnabled(m_state.type == ltManual);
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("Load from file..."))->setData(int(CLutPanel::MenuLoadFile));
}

// Only asks the LUT for the new type. The cache, the icon and the rows follow in OnLutChanged when
// the LUT reports the change.
void CLutCtl::OnTypeMenuResult(int result)
{
    if (!m_lut)
        return;
    switch (result) {
    case CLutPanel::MenuBasic:
        if (FAILED(m_lut->put_Type(ltBasic)))
            Beep();
        break;
    case CLutPanel::MenuAdvanced:
        if (FAILED(m_lut->put_Type(ltAdvanced)))
            Beep();
        break;
    case CLutPanel::MenuManual:
        Beep();
        break;
    case CLutPanel::MenuLoadFile:
        ReadLutFile();
        break;
    default:
        break;
    }
}

void CLutCtl::OnCommand(int command)
{
    if (!m_lut)
        return;
    switch (command) {
    case CLutPanel::CmdType:
        if (m_panel)
            m_panel->typeButton->showMenu();
        break;
    case CLutPanel::CmdInvert:
        m_lut->Invert();
        break;
    case CLutPanel::CmdGammaStyle:
        // Any style other than gsOver turns into gsOver. The cached style is left alone here and
        // is updated by OnLutChanged.
        m_lut->put_GammaStyle(m_state.gammaStyle == gsOver ? gsUnder : gsOver);
        break;
    default:
        if (command >= CLutPanel::CmdChannel0 && command <= CLutPanel::CmdChannel3) {
            // Greyscale has just channel 0, so every channel command leads there.
            const LONG channel = m_state.channelSet == csGreyscale ? 0 : command - CLutPanel::CmdChannel0;
            // A refused channel leaves the mark on the channel in force.
            put_Channel(LUT_CHANNEL(channel));
            UpdateChannelMark();
        }
        break;
    }
}

// Writes a named value of the current channel. Callers compare the result with S_OK, so another
// success code counts as a refusal too.
HRESULT CLutCtl::PutLutValue(const char* name, const VARIANT& value)
{
    if (!m_lut)
        return E_POINTER;
    BSTR text = SysAllocQString(QString::fromLatin1(name));
    // A flat copy, made because the LUT takes a non-const pointer. It shares its contents with the
    // caller's variant, so it must not be cleared here.
    VARIANT copy = value;
    const HRESULT hr = m_lut->putref_Value(LUT_CHANNEL(m_channel), text, &copy);
    SysFreeString(text);
    return hr;
}

void CLutCtl::OnPointSlider(Row row, int position)
{
    if (!m_panel || m_locks[row])
        return;
    // While this is held, a notification caused by the write still updates m_state in OnLutChanged
    // but leaves the row's widgets to this method.
    m_locks[row] = true;
    Variant v{LONG(position)};
    if (PutLutValue(kRowNames[row], v) == S_OK) {
        m_panel->edits[row]->setText(QString::number(uint(position)));
        m_panel->edits[row]->setProperty(kAcceptedText, m_panel->edits[row]->text());
    } else {
        Beep();
        // The cache still holds the value in force. The lock is still held as well, so moving the
        // thumb back doesn't start another write.
        m_panel->sliders[row]->slider()->setValue(row == RowBlack ? m_state.dMax : m_state.dMin);
    }
    m_locks[row] = false;
}

// Moves one gamma. For the middle one the low and high gammas shift by the same number of
// positions, and the whole group stops when one of them reaches a limit.
void CLutCtl::OnGammaSlider(Row row, int position)
{
    if (!m_panel || m_locks[row])
        return;
    m_locks[row] = true;
    QSlider* slider = m_panel->sliders[row]->slider();
    int pos = std::min(kGammaMax, std::max(kGammaMin, position));
    if (pos != position)
        slider->setValue(pos);
    int lo = 0, hi = 0;
    if (row == RowGamma) {
        // With gammas 0.8, 1.0 and 1.2 and the thumb dragged to 34, d is 24, so lo is 32 and hi
        // 36. The high end is one too far, so all three go back by one: 31, 33 and 35.
        const int d = pos - GammaPosition(m_state.gamma);
        lo = GammaPosition(m_state.gammaLo) + d;
        hi = GammaPosition(m_state.gammaHi) + d;
        const int asked = pos;
        auto shift = [&](int by) {
            pos += by;
            lo += by;
            hi += by;
        };
        // Only the limit in the direction of the move is checked, so an end already beyond the
        // other limit doesn't hold the group back.
        if (d > 0) {
            if (lo > kGammaMax)
                shift(kGammaMax - lo);
            if (hi > kGammaMax)
                shift(kGammaMax - hi);
        } else if (d < 0) {
            if (lo < kGammaMin)
                shift(kGammaMin - lo);
            if (hi < kGammaMin)
                shift(kGammaMin - hi);
        }
        if (pos != asked)
            slider->setValue(pos);
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_R4;
    value.fltVal = PositionGamma(pos);
    // Taken before the write, because a notification during it may overwrite the cache that the
    // thumb must return to on a refusal.
    const float cached = row == RowGammaLo ? m_state.gammaLo : row == RowGamma ? m_state.gamma : m_state.gammaHi;
    if (PutLutValue(kRowNames[row], value) != S_OK) {
        Beep();
        slider->setValue(GammaPosition(cached));
        m_locks[row] = false;
        return;
    }
    m_panel->edits[row]->setText(FormatGamma(value.fltVal));
    m_panel->edits[row]->setProperty(kAcceptedText, m_panel->edits[row]->text());
    // lo and hi were worked out only for the middle row, and only Advanced shows the two end rows.
    if (row == RowGamma && m_state.type == ltAdvanced) {
        const struct {
            Row row;
            int position;
        } ends[2] = {{RowGammaLo, lo}, {RowGammaHi, hi}};
        for (const auto& end : ends) {
            const float gamma = PositionGamma(end.position);
            // An end at position 0 is not written and keeps its value in the LUT. A typed 0.04
            // rounds to that position, for example.
            if (gamma == 0.0f)
                continue;
            VARIANT g;
            VariantInit(&g);
            g.vt = VT_R4;
            g.fltVal = gamma;
            const bool locked = m_locks[end.row];
            m_locks[end.row] = true;
            // A refused end is passed over silently; the middle gamma already written stays.
            if (PutLutValue(kRowNames[end.row], g) == S_OK) {
                m_panel->edits[end.row]->setText(FormatGamma(gamma));
                m_panel->edits[end.row]->setProperty(kAcceptedText, m_panel->edits[end.row]->text());
                m_panel->sliders[end.row]->slider()->setValue(end.position);
            }
            m_locks[end.row] = locked;
        }
    }
    m_locks[row] = false;
}

void CLutCtl::OnValueEdit(Row row)
{
    if (!m_panel || m_locks[row])
        return;
    m_locks[row] = true;
    QLineEdit* edit = m_panel->edits[row];
    Variant text(edit->text());
    Variant converted;
    const bool point = row <= RowWhite;
    // Text that is no number fails here and takes the same path as a value the LUT refuses.
    HRESULT hr = VariantChangeType(&converted, &text, 0, point ? VT_I4 : VT_R4);
    if (SUCCEEDED(hr))
        hr = PutLutValue(kRowNames[row], converted);
    if (hr == S_OK) {
        // The slider stops at its own range while the LUT keeps what was typed: a gamma of 5 asks
        // for position 50.
        m_panel->sliders[row]->slider()->setValue(point ? int(converted.lVal) : GammaPosition(converted.fltVal));
        edit->setProperty(kAcceptedText, edit->text());
    } else {
        // Undo the refused edit: the box shows again what it showed before it, which the LUT holds.
        // (The edit's own undo would take back a whole run of typing.)
        Beep();
        // Read before setText, which moves the cursor to the end. One less is where it stood
        // before a single typed character: "12x" with the cursor at 3 goes back to "12" with the
        // cursor at 2.
        const int cursor = edit->cursorPosition();
        edit->setText(edit->property(kAcceptedText).toString());
        edit->setCursorPosition(std::min(cursor - 1, edit->text().size()));
    }
    m_locks[row] = false;
}

// Brings the panel in line with the LUT. The id names one property, or DISPID_UNKNOWN for all of
// them; each is read again and compared with m_state, so unchanged ones cost no redraw when
// everything is reported.
void CLutCtl::OnLutChanged(DISPID id)
{
    if (!m_lut)
        return;
    const bool all = id == DISPID_UNKNOWN;
    bool redraw = id == DISPID_LUT_LUT;
    if (id == DISPID_LUT_VALUE || all) {
        if (m_state.type == ltBasic || m_state.type == ltAdvanced) {
            // The first three are the rows of Basic, so that a count of 3 leaves out the two gamma
            // ends.
            const int rows[] = {RowBlack, RowWhite, RowGamma, RowGammaLo, RowGammaHi};
            const int count = m_state.type == ltAdvanced ? 5 : 3;
            bool valuesChanged = false;
            for (int i = 0; i < count; ++i) {
                const Row row = Row(rows[i]);
                Variant v;
                if (FAILED(ReadValue(m_channel, kRowNames[row], &v)))
                    continue;
                bool changed = false;
                double value = 0;
                switch (row) {
                case RowBlack:
                    changed = m_state.dMax != v.lVal;
                    m_state.dMax = v.lVal;
                    value = v.lVal;
                    break;
                case RowWhite:
                    changed = m_state.dMin != v.lVal;
                    m_state.dMin = v.lVal;
                    value = v.lVal;
                    break;
                default: {
                    float& cached = row == RowGamma ? m_state.gamma : row == RowGammaLo ? m_state.gammaLo : m_state.gammaHi;
                    changed = cached != v.fltVal;
                    cached = v.fltVal;
                    value = v.fltVal;
                    break;
                }
                }
                valuesChanged = valuesChanged || changed;
                // The cache has been updated by now even for a locked row. Only the widgets are
                // skipped, since the handler holding the lock is busy with them.
                if (changed && !m_locks[row]) {
                    m_locks[row] = true;
                    SetRowValue(row, value);
                    m_locks[row] = false;
                }
            }
            // A change of the values redraws the curve; "everything changed" only when one did.
            redraw = redraw || !all || valuesChanged;
        }
    }
    if (id == DISPID_LUT_DEVICETYPE || all) {
        LUT_DEVICETYPE device;
        if (SUCCEEDED(m_lut->get_DeviceType(&device)) && device != m_state.deviceType) {
            m_state.deviceType = device;
            redraw = true;
        }
    }
    if (id == DISPID_LUT_CHANNELSET || all) {
        LUT_CHANNELSET set;
        if (SUCCEEDED(m_lut->get_ChannelSet(&set)) && set != m_state.channelSet) {
            m_state.channelSet = set;
            const bool reset = m_channel != 0;
            // The old channel may not exist in the new set, so the choice falls back to 0. This
            // must precede RefreshValues, which reads the current channel.
            m_channel = 0;
            UpdateChannelButtons();
            UpdateChannelMark();
            RefreshValues();
            redraw = true;
            // Sinks hear of it only if the channel really moved, and after the panel already shows
            // channel 0.
            if (reset)
                NotifySinks(DISPID_LUTCTL_CHANNEL);
        }
    }
    if (id == DISPID_LUT_BITDEPTH || all) {
        SHORT depth;
        if (SUCCEEDED(m_lut->get_BitDepth(&depth)) && depth != m_state.bitDepth) {
            m_state.bitDepth = depth;
            UpdatePointRanges();
            redraw = true;
        }
    }
    if (id == DISPID_LUT_GAMMASTYLE || all) {
        LUT_GAMMASTYLE style;
        if (SUCCEEDED(m_lut->get_GammaStyle(&style)) && style != m_state.gammaStyle) {
            m_state.gammaStyle = style;
            redraw = true;
        }
    }
    if (id == DISPID_LUT_TYPE || all) {
        LUT_TYPE type;
        if (SUCCEEDED(m_lut->get_Type(&type)) && type != m_state.type) {
            // Stored first, because UpdateTypeButtonAndRows works from the cached type. The values
            // are then reloaded, as the block above read them by the old type's rows.
            m_state.type = type;
            UpdateTypeButtonAndRows();
            RefreshValues();
            redraw = true;
        }
    }
    if (redraw)
        InvalidateCurve();
}

// Drops the cached points, so the next PaintCurve fetches the table again.
void CLutCtl::InvalidateCurve()
{
    m_curve.clear();
    m_curveCount = 0;
    if (m_panel)
        m_panel->graph->update();
}

void CLutCtl::PaintCurve(QPainter& painter, const QRect& plot)
{
    // The curve has one point per pixel column over a square of the smaller side, so the table is
    // asked for with n entries.
    const int n = std::min(plot.width(), plot.height());
    if (n <= 0 || !m_lut)
        return;
    // The cache is checked against the size alone. A change of values or channel, or a plot moved
    // at the same size, shows only after InvalidateCurve.
    if (n != m_curveCount || m_curve.isEmpty()) {
        m_curve.clear();
        m_curveCount = 0;
        VARIANT table;
        VariantInit(&table);
        table.vt = VT_ARRAY | VT_UI4;
        table.parray = SafeArrayCreateVector(VT_UI4, 0, ULONG(n));
        if (!table.parray)
            return;
        if (SUCCEEDED(m_lut->GetTable(LUT_CHANNEL(m_channel), &table))) {
            void* data = nullptr;
            if (SUCCEEDED(SafeArrayAccessData(table.parray, &data))) {
                const DWORD* values = static_cast<const DWORD*>(data);
                // Levels count upwards and pixels downwards: with the plot at y = 10 and 100 high,
                // bottom is 110 and a value of 30 lands at 80.
                const int bottom = plot.y() + plot.height();
                m_curve.reserve(n);
                for (int i = 0; i < n; ++i)
                    m_curve.append(QPoint(plot.x() + i, bottom - int(values[i])));
                SafeArrayUnaccessData(table.parray);
                // Set only once the points are complete; after a failure the curve stays empty and
                // the next paint tries again.
                m_curveCount = n;
            }
        }
        // Frees the array whether or not GetTable succeeded, and only after the access to its data
        // has ended.
        VariantClear(&table);
    }
    if (m_curve.isEmpty())
        return;
    static const QColor kChannelColours[4] = {QColor(), QColor(196, 64, 64), QColor(64, 128, 64), QColor(96, 96, 255)};
    // Channel 0 takes its colour from the palette, so the first entry of the table is just a
    // filler that keeps the indexes equal to the channels.
    const QColor colour = m_channel == 0 ? QGuiApplication::palette().color(QPalette::Shadow) : kChannelColours[m_channel];
    painter.save();
    painter.setPen(QPen(colour, 2, Qt::SolidLine));
    painter.drawPolyline(m_curve.constData(), m_curve.size());
    painter.restore();
}
