// Ferrow: the driver of the Agfa d-lab minilabs, which prints through the maker's connection kit
// to the d-workflow order host: one batch per job, one image with one print job per page.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "drivers/ferrow/ferrowsettings.h"
#include "drivers/ferrow/kitbinding.h"
#include "drivers/skeleton/driverbase.h"

const DriverModule& FerrowModule();

// The twelve paper surfaces, by index.
extern const char* const kFerrowSurfaces[12];

class Ferrow : public DriverObject<FerrowSettings, IRastrelPaper, IRastrelPaperPage, ISupportErrorInfo> {
public:
    HRESULT get_FileFormat(_FILE_FORMAT* format) override;
    HRESULT StartJob(BSTR application, BSTR document) override;
    HRESULT StartOrder(BSTR, int) override { return S_FALSE; }
    HRESULT NewPage(BSTR description, BSTR baseName, BSTR backprint, float width, float height, int copies,
                    BSTR* fileName) override;
    HRESULT FinishedPage(BSTR fileName, VARIANT_BOOL success) override;
    HRESULT EndOrder(VARIANT_BOOL) override { return S_FALSE; }
    HRESULT EndJob(VARIANT_BOOL success) override;
    HRESULT get_Orientation(_PAPER_ORIENTATION* orientation) override;
    HRESULT get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation) override;

    const KitBinding& Kit() const { return m_kit; }
    // The folder the kit libraries are loaded from; beside the plug-in unless a test names one.
    void SetKitFolder(const QString& absolute) { m_kitFolder = absolute; }

protected:
    CLSID Clsid() const override { return CLSID_RastrelFerrow; }
    const DriverModule& Module() const override { return FerrowModule(); }
    void Loaded(FerrowSettings& s) const override;
    void Saving(FerrowSettings& s) const override;
    DialogAnswer RunSettingsDialog(FerrowSettings& copy, unsigned long parent) override;
    std::vector<IID> ErrorInfoInterfaces() const override
    {
        return {IID_IRastrel, IID_IRastrelPaper, IID_IRastrelPaperPage, IID_IRastrelSettings};
    }

private:
    HRESULT ReportException();

    KitBinding m_kit;
    QString m_kitFolder;
    bool m_pending = false;
    QString m_backprint;
    float m_width = 0;
    float m_height = 0;
    int m_copies = 0;
};
