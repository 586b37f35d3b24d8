// CQueueMakePaneLayout: the three panes of the queue make view (Layouts, Items, the current
// object's pages) divided by two bars, their visibility and proportional widths kept in the
// profile section "Form Pack Make", and the bar positions they give at a client width.
#pragma once

#include <utility>

class CQueueMakePaneLayout {
public:
    enum PaneBit { Pane1 = 1, Pane2 = 2, Pane3 = 4 };
    // Narrowest pane that stays shown after a drag, in pixels.
    static constexpr int kMinPane1 = 48, kMinPane2 = 48, kMinPane3 = 64;
    // Below this client width a drag changes no pane's visibility.
    static constexpr int kMinClientForHiding = 160;

    struct Settings {
        int visible = Pane1 | Pane2 | Pane3;
        int width[3] = {48, 48, 64};
    };
    using Bars = std::pair<int, int>;

    // The template's client size and the bars' first positions.
    void Start(int clientWidth, int clientHeight, int bar1, int bar2);
    int InitialWidth() const { return m_initialWidth; }
    int InitialHeight() const { return m_initialHeight; }
    int InitialBar1() const { return m_initialBar1; }
    int InitialBar2() const { return m_initialBar2; }

    Settings& GetSettings() { return m_settings; }
    const Settings& GetSettings() const { return m_settings; }
    bool IsVisible(PaneBit pane) const { return (m_settings.visible & pane) != 0; }

    // "Pane1Visible", "Pane1Width", ... of the profile section.
    void Load();
    void Save() const;

    // Where the bars stand at that client width.
    Bars BarsFromSettings(int clientWidth) const;
    // The users dragged the bars there: the settings follow and the bars they give come back.
    Bars SettingsFromBars(int bar1, int bar2, int clientWidth);
    // A double click on bar 1 or 2 shows or hides a pane; the bars they give come back.
    Bars ToggleFromDoubleClick(int bar, int clientWidth);

private:
    static Bars Limited(int bar1, int bar2, int clientWidth);

    Settings m_settings;
    int m_initialWidth = 0;
    int m_initialHeight = 0;
    int m_initialBar1 = 0;
    int m_initialBar2 = 0;
};
