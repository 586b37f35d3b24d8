// CCompareApp: the viewer's start-up and exit around its one frame.
#pragma once

#include <memory>

namespace diffel {

class CMainFrame;

class CCompareApp {
public:
    CCompareApp();
    ~CCompareApp();

    // Settings, the frame and its view; false when the program cannot start.
    bool InitInstance();
    // Writes the settings.
    void ExitInstance();
    void OnAppAbout();

    CMainFrame* GetMainFrame() const { return m_frame.get(); }

private:
    std::unique_ptr<CMainFrame> m_frame;
};

// "Diffel": the frame's title and the application's name in the profile.
extern const char kApplicationName[];

} // namespace diffel
