// What a print target tells the progress window of its run, and the run's cancel flag; the
// window itself lives with the views, which implement this interface.
#pragma once

#include <QString>
#include <atomic>

class CPage;
struct DesignSize;

class PrintProgress {
public:
    virtual ~PrintProgress();
    virtual void SetPageText(const QString& text) = 0;
    // The file-name part of the path is shown.
    virtual void SetFileText(const QString& path) = 0;
    // 0 to 100.
    virtual void SetProgress(int percent) = 0;
    // A preview of the page; the window may draw nothing.
    virtual void ShowPage(CPage& page, const DesignSize& size);
};

// Set by the progress window's Abort, cleared when a progress window starts; every print loop
// tests it between pages.
extern std::atomic<bool> PrintCancelFlag;
