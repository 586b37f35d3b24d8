// The loader thread of the import from disk and the events it shares with its dialog.
#pragma once

#include "views/import/imagesfromdiskdlg.h"

#include <QThread>
#include <condition_variable>
#include <mutex>
#include <vector>

// The dialog's three manual-reset events (stop, idle, taken) and the answer code it leaves.
struct CImagesFromDiskDlg::LoaderSync {
    enum Flag { Stop, Idle, Taken };
    void Set(Flag flag);
    void Reset(Flag flag);
    bool Test(Flag flag) const;
    // Waits for stop or taken without time limit; true when stop was signalled.
    bool WaitStopOrTaken();
    // Waits at most ms for idle; true when it is signalled.
    bool WaitIdle(int ms);

    mutable std::mutex mutex;
    std::condition_variable changed;
    bool flags[3] = {false, true, false};
    int answer = 0;
};

class CImagesFromDiskDlg::CThread : public QThread {
public:
    struct File {
        QString path;
        int number = 0;
    };
    // What a load answers: loaded (with or without a bitmap), or stop the run.
    enum LoadResult { Loaded = 1, StopRun = 3 };

    CThread(CImagesFromDiskDlg* dialog, int run, bool indexed, bool reference, bool keepPath, std::vector<File> files);

    // Reads the picture and its codes; null when it cannot be read.
    static ComPtr<zorImage::IBitmap> LoadImageFile(const QString& path, QString* code, QStringList* extra,
                                                   int* orientation);

protected:
    void run() override;

private:
    bool Loop(int* imported, bool* noFilesLeft);
    LoadResult LoadFileWithRetry(const QString& path, int index, ComPtr<zorImage::IBitmap>* bitmap, QString* code,
                                 QStringList* extra, int* orientation);
    // Queues a call of the dialog on the GUI thread.
    template <typename F> void Post(F&& call);

    CImagesFromDiskDlg* m_dialog;
    std::shared_ptr<LoaderSync> m_sync;
    int m_run;
    bool m_indexed;
    bool m_reference;
    bool m_keepPath;
    std::vector<File> m_files;
};
