// CQueueMakePaneLayout: bars from the pane settings, settings from dragged bars, double clicks.
#include "views/queues/queuemakepanelayout.h"

#include "platform/registry/profile.h"
#include "views/controls/muldiv.h"

#include <QString>
#include <algorithm>

namespace {

// Turns three stored pane widths and a visibility mask into two bar positions, and dragged bars
// back into widths and mask. The widths are shares, not pixels: their sum is stretched to whatever
// client width is passed in. Start has to supply the template size first, because a drag and a
// layout with no visible pane can both fall back on it. Drags and double clicks change the
// settings, then answer through BarsFromSettings.
const QString kSection = QStringLiteral("Form Pack Make");

QString ValueName(int pane, const char* what) { return QStringLiteral("Pane%1%2").arg(pane).arg(QLatin1String(what)); }

} // namespace

void CQueueMakePaneLayout::Start(int clientWidth, int clientHeight, int bar1, int bar2)
{
    m_initialWidth = clientWidth;
    m_initialHeight = clientHeight;
    m_initialBar1 = bar1;
    m_initialBar2 = bar2;
}

void CQueueMakePaneLayout::Load()
{
    const Settings defaults;
    m_settings.visible = 0;
    for (int i = 0; i < 3; ++i) {
        if (GetProfileInt(kSection, ValueName(i + 1, "Visible"), 1) != 0)
            m_settings.visible |= 1 << i;
        m_settings.width[i] = int(GetProfileInt(kSection, ValueName(i + 1, "Width"), defaults.width[i]));
    }
}

void CQueueMakePaneLayout::Save() const
{
    for (int i = 0; i < 3; ++i) {
        WriteProfileInt(kSection, ValueName(i + 1, "Visible"), (m_settings.visible >> i) & 1);
        WriteProfileInt(kSection, ValueName(i + 1, "Width"), m_settings.width[i]);
    }
}

CQueueMakePaneLayout::Bars CQueueMakePaneLayout::Limited(int bar1, int bar2, int clientWidth)
{
    // The floor of 0 keeps the clamp range valid for a client width of 0, where the right edge
    // would be -1.
    const int right = std::max(0, clientWidth - 1);
    bar1 = std::clamp(bar1, 0, right);
    bar2 = std::clamp(bar2, 0, right);
    return {bar1, std::max(bar1, bar2)};
}

CQueueMakePaneLayout::Bars CQueueMakePaneLayout::BarsFromSettings(int clientWidth) const
{
    int bar1 = 0, bar2 = 0;
    if (m_settings.visible & (Pane1 | Pane2 | Pane3)) {
        const int* w = m_settings.width;
        const int total = w[0] + w[1] + w[2];
        bar1 = w[0];
        bar2 = w[0] + w[1];
        // Pane 3 is tested before pane 2 because bar 1 then copies the final bar 2. With widths
        // 48, 48, 64 and a client width of 320 the bars are 96 and 192; without pane 2 both stand
        // at 192.
        if (!IsVisible(Pane3))
            bar2 = total;
        if (!IsVisible(Pane2))
            bar1 = bar2;
        if (!IsVisible(Pane1))
            bar1 = 0;
        bar1 = MulDiv(bar1, clientWidth, total);
        bar2 = MulDiv(bar2, clientWidth, total);
    } else {
        bar1 = MulDiv(m_initialBar1, clientWidth, m_initialWidth);
        bar2 = MulDiv(m_initialBar2, clientWidth, m_initialWidth);
    }
    return Limited(bar1, bar2, clientWidth);
}

CQueueMakePaneLayout::Bars CQueueMakePaneLayout::SettingsFromBars(int bar1, int bar2, int clientWidth)
{
    std::tie(bar1, bar2) = Limited(bar1, bar2, clientWidth);
    int* w = m_settings.width;
    int total = w[0] + w[1] + w[2];
    if (total < m_initialWidth) {
        w[0] = m_initialBar1;
        w[1] = m_initialBar2 - m_initialBar1;
        w[2] = m_initialWidth - m_initialBar2;
        m_settings.visible = Pane1 | Pane2 | Pane3;
        total = m_initialWidth;
    }
    // Take a template no wider than 320, widths 96, 96, 128 and bars dragged to 30 and 200 of 320.
    // Pane 1 is hidden because 30 is under 48, bar 1 goes back to 96, and the widths become 96,
    // 104, 120.
    if (clientWidth >= kMinClientForHiding) {
        m_settings.visible = (bar1 >= kMinPane1 ? Pane1 : 0) | (bar2 - bar1 >= kMinPane2 ? Pane2 : 0) |
                             (clientWidth - bar2 >= kMinPane3 ? Pane3 : 0);
    }
    // A hidden pane keeps its share for when it is shown again.
    if (!IsVisible(Pane1) || !IsVisible(Pane2))
        bar1 = MulDiv(w[0], clientWidth, total);
    if (!IsVisible(Pane3))
        bar2 = MulDiv(w[0] + w[1], clientWidth, total);
    if (clientWidth > 0) {
        w[0] = MulDiv(bar1, total, clientWidth);
        w[1] = MulDiv(bar2 - bar1, total, clientWidth);
        w[2] = MulDiv(clientWidth - bar2, total, clientWidth);
    }
    return BarsFromSettings(clientWidth);
}

CQueueMakePaneLayout::Bars CQueueMakePaneLayout::ToggleFromDoubleClick(int bar, int clientWidth)
{
    int& v = m_settings.visible;
    if (bar == 1) {
        v ^= Pane2;
        // One pane has to stay shown: with pane 2 alone (mask 2) the toggle gives 0, so pane 1
        // comes on.
        if (!(v & (Pane2 | Pane3)))
            v |= Pane1;
    } else if (bar == 2) {
        const bool bothHidden = !(v & (Pane1 | Pane2));
        v ^= Pane3;
        if (bothHidden)
            v |= Pane1 | Pane2;
    }
    return BarsFromSettings(clientWidth);
}
