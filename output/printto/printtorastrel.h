// CPrintToRastrel: the target of "ToScript" 3. It prints through the printer-driver plug-in chosen
// in the print settings: the plug-in names every page file (or cut piece file), the host renders
// it there, and the plug-in writes its device's files around them. One plug-in object serves one
// job; the info source and the files written live as long as the target.
#pragma once

#include "drivers/contract/rastrel.h"
#include "model/imagesexportoptions.h"
#include "output/printto/pagecache.h"
#include "output/printto/printto.h"
#include "platform/com/variant.h"

#include <map>

class CRastrelInfoSource;
struct CutStrip;

class CPrintToRastrel : public CPrintTo {
public:
    explicit CPrintToRastrel(const DocumentPtr& document);
    ~CPrintToRastrel() override;

    bool BeginEntry(CInfoSource* entry) override;
    bool BeginItem(CInfoSource* item) override;
    bool StartJob(const QString& jobName, CInfoSource* job) override;
    bool PrintPage(PrintProgress* progress, CPage& page, CPrintToCounts* counter, bool countOnly, int copies,
                   int index) override;
    bool EndJob(bool success) override;
    float GetCutterWidth() override;

    // Asks the source for every field of the info table and stores them at the level.
    void FillInfoSource(CInfoSource* source, int level);
    // Shows a plug-in failure at once: its error info, else the system text, else "Error 0x%08X".
    void ShowDriverError(HRESULT hr);
    // The quarter turns of a page file by the paper answer.
    int GetRotation(bool turned) const;
    // Whether a page of w x h inches is turned for the paper answer.
    bool IsTurned(double w, double h) const;
    // Moves the file to the "1" name and copies it to 2 ... copies; false with the error recorded.
    bool ExpandCopies(QString* fileName, int copies);

    CRastrelInfoSource* InfoSource() const { return m_infoSource; }
    const _FILE_FORMAT& FileFormat() const { return m_fileFormat; }
    const _PAPER_ORIENTATION_DIMS& Orientation() const { return m_orientation; }
    int RenderCount() const { return m_renders; }

private:
    bool DriverFailed(HRESULT hr);
    bool PrintCutPieces(PrintProgress* progress, CPage& page, CPrintToCounts* counter, int copies, int index,
                        const std::vector<CutStrip>& pieces);
    bool StartOrder(CPage& page, int pages, int copies);
    // The page's file or files, and those of one cut piece; both write through WriteFiles (strip
    // null: the whole page, section -1).
    bool WritePage(PrintProgress* progress, CPage& page, int copies, int index);
    bool WritePiece(PrintProgress* progress, CPage& page, int copies, int index, int section, const CutStrip& piece);
    bool WriteFiles(PrintProgress* progress, CPage& page, int copies, int index, int section, const CutStrip* strip);
    void SetPageValues(CPage& page);
    void ReleaseDriver();

    ComPtr<IRastrel> m_driver;
    ComPtr<IRastrel2> m_driver2;
    ComPtr<IRastrelPaperPage> m_pagePaper;
    ComPtr<IRastrelPaperPageDims> m_pagePaperDims;
    _FILE_FORMAT m_fileFormat{};
    _PAPER_ORIENTATION_DIMS m_orientation{};
    CRastrelInfoSource* m_infoSource = nullptr;
    Variant m_lut;
    CSharpenValues m_sharpen;
    std::map<PageRenderKey, QString> m_written;
    int m_renders = 0;
};
