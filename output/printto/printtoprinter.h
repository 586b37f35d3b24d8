// The system-printer print targets: CPrintToPrinterOne sends a whole run as one print job,
// CPrintToPrinterIndividual every page (or cut piece) as a job of its own, optionally each into
// a file. The page context of the job chooses paper and orientation; drivers of this system are
// also told the cut positions and the backprint text of each page.
#pragma once

#include "output/printing/pgcontext.h"
#include "output/printto/printto.h"

#include <functional>
#include <memory>

struct CutStrip;

// Asks for the file "Print to file" writes (the folder to start in); false when cancelled.
using PrintFileChooser = std::function<bool(const QString& folder, QString* path)>;
// The save dialog "Print to file": the application installs it, tests answer in its place.
void SetPrintFileChooser(PrintFileChooser chooser);

class CPrintToPrinter : public CPrintTo {
public:
    CPrintToPrinter(const DocumentPtr& document, bool toFile);
    ~CPrintToPrinter() override;

    bool OpenJob(const QString& jobName) override;
    bool EndJob(bool success) override;
    bool PrintPage(PrintProgress* progress, CPage& page, CPrintToCounts* counter, bool countOnly, int copies,
                   int index) override;
    virtual bool PrintPiece(PrintProgress* progress, CPage& page, int copies, int pageIndex, int pieceIndex,
                            const CutStrip& piece, int runType) = 0;

    CPgContext* Context() const { return m_context.get(); }
    bool ToFile() const { return m_toFile; }

protected:
    // Whether the page prints in pieces in this target.
    virtual bool PrintsInPieces(CPage& page);
    // A page printed whole: in the open document, or (a job per page) in a document of its own.
    virtual bool PrintWhole(PrintProgress* progress, CPage& page, int copies, int index);
    bool PrintWholePage(CPage& page, int copies);
    bool PrintPieces(PrintProgress* progress, CPage& page, CPrintToCounts* counter, int copies, int index);
    // A piece drawn on a prepared page of the open document (StartPage and EndPage included).
    bool DrawPiece(CPage& page, int copies, const CutStrip& piece, int runType);
    // The copies one page asks of the printer, and how often it is drawn for them.
    virtual int DeviceCopies(int copies) const { return copies; }
    virtual int DrawnCopies(int) const { return 1; }
    bool RecordWindowsError();
    // Renders onto the started page and ends it; a failed rendering is recorded and its page
    // discarded. False when the run stops: the page failed, the printer refused it or the user
    // cancelled.
    bool RenderAndEndPage(HDC dc, const std::function<void()>& render);

    std::unique_ptr<CPgContext> m_context;
    bool m_toFile;
};

class CPrintToPrinterOne : public CPrintToPrinter {
public:
    using CPrintToPrinter::CPrintToPrinter;
    bool OpenOutput(PrintProgress* progress) override;
    bool CloseOutput(PrintProgress* progress, bool success) override;
    bool PrintPiece(PrintProgress* progress, CPage& page, int copies, int pageIndex, int pieceIndex, const CutStrip& piece,
                    int runType) override;
    // The file the last job printed into.
    const QString& OutputPath() const { return m_lastOutputPath; }
    // Where the next job's "Print to file" writes, instead of asking (the dialog's answer); it
    // serves one job, the jobs after it ask again.
    void SetOutputPath(const QString& path) { m_outputPath = path; }

protected:
    bool PrintsInPieces(CPage& page) override;
    // Copies of one document are set once for the document: every page is drawn as often as it
    // is wanted instead.
    int DeviceCopies(int) const override { return 1; }
    int DrawnCopies(int copies) const override { return copies < 1 ? 1 : copies; }

private:
    QString m_outputPath;
    QString m_lastOutputPath;
    bool m_open = false;
};

class CPrintToPrinterIndividual : public CPrintToPrinter {
public:
    using CPrintToPrinter::CPrintToPrinter;
    bool PrintPiece(PrintProgress* progress, CPage& page, int copies, int pageIndex, int pieceIndex, const CutStrip& piece,
                    int runType) override;
    bool EndPage(PrintProgress* progress, bool counted) override;
    bool StartPageJob(PrintProgress* progress, CPage& page, int copies, int pageIndex, int pieceIndex);
    bool EndPageJob(PrintProgress* progress, bool success);
    const QString& OutputFile() const { return m_outputFile; }

protected:
    bool PrintWhole(PrintProgress* progress, CPage& page, int copies, int index) override;

private:
    QString m_outputFile;
    QString m_partFile;
};
