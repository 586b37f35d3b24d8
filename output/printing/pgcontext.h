// Page contexts: the device context of a system-printer job, prepared for every page: copies,
// resolution, paper and orientation written into the job's settings and the context reset.
// CDefaultPgContext keeps the printer's paper and turns the orientation to suit the page,
// CPaperPickerPgContext picks the best paper of the printer's list, CCustomSizerPgContext asks
// for a custom paper cut to the page.
#pragma once

#include "output/printing/devmode.h"
#include "output/printing/printercaps.h"
#include "platform/gdi/gditypes.h"

#include <QString>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class QPrinter;
struct CutStrip;

// The "PickBestSize" setting.
enum PickBestSizeMode : int { PickKeepPaper = 0, PickPaperFromList = 1, PickCustomSize = 2 };

// How cut pieces run along the paper: 0 no run (a whole page), 1 pieces side by side along the
// width, 2 pieces stacked along the height.
enum PrintRunType : int { RunNone = 0, RunAcross = 1, RunDown = 2 };

// The print settings a page context follows.
struct PageContextOptions {
    bool useCustomSizesOnly = false; // "UseCustomSizesOnly": only papers numbered above 255
    int printDpi = -1;               // "PrintDPI"; -1 for the printer's own
};

class CPgContext {
public:
    explicit CPgContext(const PageContextOptions& options);
    virtual ~CPgContext();
    CPgContext(const CPgContext&) = delete;
    CPgContext& operator=(const CPgContext&) = delete;

    // Takes the printer and its settings (the driver's defaults without any) and opens its device
    // context; shows "Cannot open printer" and answers false (last error set) when it cannot.
    virtual bool Open(const QString& printer, const DevMode& mode);
    virtual bool SetRun(float pageWidth, float pageHeight, int runType) = 0;
    // The device context prepared for a page (or a piece) of that size in inches; null when the
    // printer refuses the settings (last error set).
    virtual HDC SetupPage(float pageWidth, float pageHeight, int copies, const CutStrip* piece) = 0;

    HDC Dc() const { return m_dc; }
    QPrinter* Printer() const { return m_printer.get(); }
    const QString& PrinterName() const { return m_name; }
    const DevMode& Mode() const { return m_mode; }
    int PresetOrientation() const { return m_presetOrientation; }
    // Non-zero when the current page prints turned against the driver's preset orientation.
    float RotationIndicator() const { return m_rotation; }

protected:
    // Copies and resolution of the page into the settings.
    void SetCopiesAndQuality(int copies);
    // The settings onto the printer and the device context; false with the last error set.
    bool Reset();
    // After the last reset: drawing starts at the paper's corner; the rotation indicator.
    HDC FinishSetup();
    // Whether the driver takes the settings for the run: true unless a driver of this system
    // says it cannot cut in the run's direction.
    bool CheckRun(const DevMode& mode, int runType) const;
    void PhysicalSize(int* width, int* height) const;

    PageContextOptions m_options;
    QString m_name;
    DevMode m_mode;
    int m_presetOrientation = 0;
    float m_rotation = 0;
    std::unique_ptr<QPrinter> m_printer;
    HDC m_dc = nullptr;
};

class CDefaultPgContext : public CPgContext {
public:
    using CPgContext::CPgContext;
    bool SetRun(float pageWidth, float pageHeight, int runType) override;
    HDC SetupPage(float pageWidth, float pageHeight, int copies, const CutStrip* piece) override;
    // 0 to keep the orientation, else the orientation that suits a page of that landscape-ness.
    int ChooseOrientation(bool landscapePage) const;

protected:
    std::shared_ptr<std::vector<PaperEntry>> m_papers = std::make_shared<std::vector<PaperEntry>>();
};

// A paper of the list and whether it is turned (sheet width and height swapped).
struct PaperChoice {
    int index = -1;
    bool rotated = false;
    bool Valid() const { return index >= 0; }
    bool operator<(const PaperChoice& other) const
    {
        return std::make_pair(index, rotated) < std::make_pair(other.index, other.rotated);
    }
};

// One search of the paper list for a page of w by h inches: the smallest paper it fits on, else
// the largest paper in the orientation of the page; excluded pairs are skipped.
PaperChoice SearchPaperList(const std::vector<PaperEntry>& papers, float w, float h, bool customOnly,
                            const std::set<PaperChoice>& excluded);

class CPaperPickerPgContext : public CDefaultPgContext {
public:
    using CDefaultPgContext::CDefaultPgContext;
    bool Open(const QString& printer, const DevMode& mode) override;
    HDC SetupPage(float pageWidth, float pageHeight, int copies, const CutStrip* piece) override;
    // Writes the best paper into the settings (confirmed with the driver for a run); the chosen
    // paper, or an invalid choice when the driver's paper stays.
    PaperChoice PickPaper(float w, float h, DevMode& mode, int runType) const;
    const std::vector<PaperEntry>& Papers() const { return *m_papers; }
    void SetPapers(std::vector<PaperEntry> papers) { *m_papers = std::move(papers); }
};

// The custom-size limits of the printer in both units; "wide" when the largest width exceeds the
// largest length.
struct DeviceExtents {
    DeviceExtentsTenths tenths;
    float minWidth = 0, minLength = 0, maxWidth = 0, maxLength = 0;
    bool wide = false;
};

class CCustomSizerPgContext : public CPgContext {
public:
    using CPgContext::CPgContext;
    bool SetRun(float pageWidth, float pageHeight, int runType) override;
    HDC SetupPage(float pageWidth, float pageHeight, int copies, const CutStrip* piece) override;

    static DeviceExtents GetExtents(const QString& printer);
    // Inches to the settings' tenths of a millimetre, capped at 129 inches and at the device's
    // largest width and length; true when no cap was needed.
    static bool ToDeviceSize(float width, float length, const DeviceExtents& extents, std::int16_t* deviceWidth,
                             std::int16_t* deviceLength);
    // Portrait or landscape custom paper for the page into the settings, confirmed for the run.
    void ChooseOrientation(float pageWidth, float pageHeight, int runType, const DeviceExtents& extents);

    float FixedWidth() const { return m_fixedWidth; }
    float FixedLength() const { return m_fixedLength; }
    bool Landscape() const { return m_landscape; }

private:
    float m_fixedWidth = 0;
    float m_fixedLength = 0;
    bool m_landscape = false;
};

// The page context the "PickBestSize" setting asks for.
std::unique_ptr<CPgContext> CreatePgContext(int pickBestSize, const PageContextOptions& options);
