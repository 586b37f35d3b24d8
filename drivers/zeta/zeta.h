// ZetaDriver: the driver of the Durst Zeta and Zeta Plus printers (one implementation, two
// classes). Every page is recorded in a JDS job of the job-description writer, which writes the
// JDS file beside the images at the end of a successful job.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "drivers/contract/ijdscontrol.h"
#include "drivers/skeleton/driverbase.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/zeta/zetasettings.h"

#include <QStringList>

const DriverModule& ZetaModule();

class ZetaDriver : public DriverObject<ZetaSettings, IRastrelPaper, ISupportErrorInfo> {
public:
    enum Model { Zeta = 0, ZetaPlus = 1 };
    explicit ZetaDriver(Model model = Zeta);

    int LowResolution() const { return m_model == ZetaPlus ? 165 : 200; }
    int HighResolution() const { return m_model == ZetaPlus ? 330 : 400; }
    Model GetModel() const { return m_model; }

    HRESULT get_FileFormat(_FILE_FORMAT* format) override;
    HRESULT StartJob(BSTR application, BSTR document) override;
    HRESULT StartOrder(BSTR description, int pages) override;
    HRESULT NewPage(BSTR description, BSTR baseName, BSTR backprint, float width, float height, int copies,
                    BSTR* fileName) override;
    HRESULT EndJob(VARIANT_BOOL success) override;
    HRESULT get_Orientation(_PAPER_ORIENTATION* orientation) override;

    // The job number is drawn from the tick count unless a test fixes the seed.
    void SeedRandom(unsigned seed) { m_random.SeedNextJob(seed); }
    const QString& JdsPath() const { return m_jdsPath; }
    const QStringList& PageFiles() const { return m_pages; }
    // The job text made safe for a file name: quotes and \ / : | < > ? * become "_".
    static QString SafeText(const QString& text);
    // Free text in a JDS field: its separators "," and ";" and line ends become "_".
    static QString FieldText(const QString& text);
    // The folder and a backslash, unless the folder is empty or ends in one already.
    static QString FolderPrefix(const QString& folder);

    // Reports the writer's last error as the driver's failure.
    HRESULT ReportJdsError();

protected:
    CLSID Clsid() const override { return m_model == ZetaPlus ? CLSID_RastrelZetaPlus : CLSID_RastrelZeta; }
    UINT DescriptionId() const override { return 103; }
    ZetaSettings Defaults() const override;
    void Loaded(ZetaSettings& s) const override;
    void Saving(ZetaSettings& s) const override;
    std::vector<IID> ErrorInfoInterfaces() const override
    {
        return {IID_IRastrel, IID_IRastrelPaper, IID_IRastrelSettings};
    }
    const DriverModule& Module() const override { return ZetaModule(); }
    DialogAnswer RunSettingsDialog(ZetaSettings& copy, unsigned long parent) override;

private:
    // A call whose handed-back index is checked too.
    HRESULT Guarded(HRESULT hr, LONG index);

    Model m_model;
    ComPtr<IJdsControl> m_jds;
    QString m_jdsPath;
    QString m_imagePrefix;
    int m_pagesLeft = 0;
    int m_pageCounter = 0;
    QStringList m_pages;
    JobRandom m_random;
};
