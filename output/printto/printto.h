// CPrintTo: the base of every print target. It owns the protocol of a job (start, entries, pages,
// end), the page counter behind the progress bar, the first error of the target and its one-time
// display, and what every target shares: output file names, the backprint text, page titles and
// descriptions. CreatePrintTarget (createprinttarget.h) makes the target the settings choose.
#pragma once

#include "core/controls/bitmapdc.h"
#include "core/infosource.h"
#include "document/documentptr.h"
#include "model/imagesexportoptions.h"
#include "platform/com/hresult.h"
#include "platform/com/unknown.h"

#include <QImage>
#include <QString>
#include <functional>
#include <map>

class CPage;
class CPrintToCounts;
class PrintProgress;

class CPrintTo {
public:
    explicit CPrintTo(const DocumentPtr& document);
    virtual ~CPrintTo();
    CPrintTo(const CPrintTo&) = delete;
    CPrintTo& operator=(const CPrintTo&) = delete;

    // The operations a target overrides, in this order; true means go on.
    virtual bool BeginEntry(CInfoSource* entry);
    virtual bool BeginItem(CInfoSource* item);
    // Whether the print command runs one job per copy (false here).
    virtual bool JobPerCopy();
    // Calls OpenJob.
    virtual bool StartJob(const QString& jobName, CInfoSource* job);
    virtual bool OpenJob(const QString& jobName);
    virtual bool OpenOutput(PrintProgress* progress);
    virtual bool PreparePage(PrintProgress* progress, CPage& page, int copies, int index);
    // With countOnly and a counter the page is counted (1, or one per cut piece), not printed.
    // index: the page's number in its series, -1 for none; copies: how many of it are wanted.
    virtual bool PrintPage(PrintProgress* progress, CPage& page, CPrintToCounts* counter, bool countOnly, int copies,
                           int index) = 0;
    // PrintPage without a counter.
    virtual bool PrintPlainPage(PrintProgress* progress, CPage& page, int copies, int index);
    virtual bool EndPage(PrintProgress* progress, bool counted);
    virtual bool CloseOutput(PrintProgress* progress, bool success);
    virtual bool EndJob(bool success);
    // The width the cutter's header page gets; 0 lets the cutter choose.
    virtual float GetCutterWidth();

    // Names the job after the document and announces the page total; no job is begun.
    bool Prepare(PrintProgress* progress, int pageTotal);
    // Prepare, then a job with no object of its own.
    bool Start(PrintProgress* progress, int pageTotal);
    // Ends the open job (if any) and begins the next; null: a job with no object of its own.
    bool NewJob(CInfoSource* job = nullptr);
    // Ends the open job; true when none is open.
    bool Finish(bool success);
    // PreparePage, PrintPage, the progress step and EndPage.
    bool Print(CPage& page, int copies, int index);
    // The same with a counter; with countOnly it answers after PrintPage.
    bool Print(CPage& page, CPrintToCounts* counter, bool countOnly, int copies, int index);

    // Shows the first error once, in a message box with the error icon.
    void ShowError();
    // Keeps the first error only; each answers false, so a target can return it.
    bool RecordFirstError(HRESULT code, bool shown);
    bool RecordLastError();
    bool RecordError(HRESULT code, const QString& text, bool shown);
    // Forgets the recorded error: the run went on past the page that failed.
    void ClearError();
    // The message ShowError shows for the recorded error.
    QString ErrorMessage() const;

    // The "BackprintText" setting expanded for the page; empty when the setting is.
    QString GetBackprintText(CPage& page, int copies, int index, int section);
    // The page's description, with its owner's name in brackets when the page shows its owner.
    QString GetPageDescription(CPage& page);
    // The description, with the section character and section + 1 when section >= 0.
    QString GetPageTitle(CPage& page, int copies, int index, int section);
    // The output file name of a page by the Filename settings; equal names get "#2", "#3" ...
    QString MakeFileName(CPage& page, int copies, int index, int section);
    // MakeFileName in the output folder of the target kind.
    QString MakeFilePath(CPage& page, int copies, int index, int section);

    const DocumentPtr& GetDocument() const { return m_document; }
    const QString& GetJobName() const { return m_jobName; }
    PrintProgress* GetProgress() const { return m_progress; }
    bool IsJobOpen() const { return m_jobOpen; }
    bool HasError() const { return m_errorRecorded; }
    bool IsErrorShown() const { return m_errorShown; }
    HRESULT GetErrorCode() const { return m_errorCode; }
    const QString& GetErrorText() const { return m_errorText; }
    int GetPageTotal() const { return m_pageTotal; }
    int GetPagesDone() const { return m_pagesDone; }

    // The info source of a job with no object of its own: it knows no field.
    class CBlankInfoSource : public CInfoSource {
    public:
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;
    };

    // The fields of one page's backprint text.
    class CBackprintInfoSource : public CInfoSource {
    public:
        CBackprintInfoSource(CPrintTo& target, CPage& page, int copies, int index, int section);
        bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    private:
        QString OwnField(const QString& name);

        CPrintTo& m_target;
        DocumentPtr m_document;
        CPage& m_page;
        int m_copies;
        int m_index;
        int m_section;
    };

    // A page bitmap on white; the page-file targets render into it and save it (pagefile.cpp).
    class CBitmapDC : public ::CBitmapDC {
    public:
        CBitmapDC();
        // Writes the bitmap through the imaging engine: mirrored, resolution set, the tone curve
        // (a non-empty VARIANT) and sharpening applied, turned by quarter turns, then saved in the
        // settings' file type (10 JPEG, 3 TIFF, 4 TARGA, 75 PNG, 6 BMP) with the quality for
        // JPEG only. The device context is finished by it. Engine failures are raised.
        void Save(const QString& path, const VARIANT& lut, const CSharpenValues& sharpen, int fileType,
                  int quality, bool mirror, int quarterTurns);
        // Whether Save changes no pixel on the way and writes JPEG or TIFF: then WritePicture
        // writes the same file from the finished picture, on any thread.
        static bool SavesPictureAsItIs(const VARIANT& lut, const CSharpenValues& sharpen, int fileType, bool mirror,
                                       int quarterTurns);
        // Ends drawing: the page's pixels, to hand on.
        QImage TakePicture();
        // Writes a finished picture as Save writes it at the resolution; empty, or the error.
        // mayAppear, when given, is asked once the bytes are on the disk and before the file takes
        // its name: false leaves no file.
        static QString WritePicture(QImage picture, int xResolution, int yResolution, const QString& path,
                                    int fileType, int quality, const std::function<bool()>& mayAppear = {});
    };

protected:
    // StartJob, OpenOutput, then the cutter's header page when the cutter is on.
    bool BeginJob(CInfoSource* job);

private:
    DocumentPtr m_document;
    QString m_jobName;
    PrintProgress* m_progress = nullptr;
    bool m_jobOpen = false;
    bool m_errorRecorded = false;
    bool m_errorShown = false;
    HRESULT m_errorCode = S_OK;
    QString m_errorText;
    int m_pageTotal = 0;
    int m_pagesDone = 0;
    std::map<QString, int> m_usedNames;
};

// Lets waiting events through (the progress window and its Abort) between pages.
void PumpPrintMessages();
