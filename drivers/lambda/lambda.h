// Lambda: the marker-file driver of the Durst Lambda and Theta printers (one implementation, two
// classes). Each job becomes one marker file naming every page bitmap by the path the printer
// sees, with its quantity, paper size and colour settings.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "drivers/lambda/lambdasettings.h"
#include "drivers/skeleton/driverbase.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/orderfilewriter.h"

#include <QDateTime>
#include <QStringList>

const DriverModule& LambdaModule();

class Lambda : public DriverObject<LambdaSettings> {
public:
    explicit Lambda(bool theta = false) : m_theta(theta) {}

    HRESULT get_FileFormat(_FILE_FORMAT* format) override;
    HRESULT StartJob(BSTR application, BSTR document) override;
    HRESULT NewPage(BSTR description, BSTR baseName, BSTR backprint, float width, float height, int copies,
                    BSTR* fileName) override;
    HRESULT EndJob(VARIANT_BOOL success) override;

    bool IsTheta() const { return m_theta; }
    void SeedRandom(unsigned seed) { m_random.SeedNextJob(seed); }
    void SetClock(const QDateTime& now) { m_now = now; }
    const QString& MarkerPath() const { return m_markerPath; }
    // The image path as the printer sees it: Unix form unless UNC paths are set.
    static QString PrinterPath(const QString& windowsPath, bool unc);
    // A text inside double quotes: a quote becomes an apostrophe and a line end a blank.
    static QString QuotedValue(const QString& text);
    // A text written as it is, on its own line: a line end becomes a blank.
    static QString LineValue(const QString& text);

protected:
    CLSID Clsid() const override { return m_theta ? CLSID_RastrelTheta : CLSID_RastrelLambda; }
    UINT DescriptionId() const override { return m_theta ? 104 : 103; }
    const DriverModule& Module() const override { return LambdaModule(); }
    BagFields LoadFields(LambdaSettings& s) const override { return s.Fields(m_theta, false); }
    BagFields SaveFields(LambdaSettings& s) const override { return s.Fields(m_theta, true); }
    DialogAnswer RunSettingsDialog(LambdaSettings& copy, unsigned long parent) override;

    HRESULT OnStartJob(const QString& order);
    HRESULT OnNewPage(const QString& description, int copies, QString* fileName, float width, float height);
    HRESULT OnEndJob(bool success);

private:
    int Resolution() const { return m_settings.dpi == 400 ? 400 : 200; }

    bool m_theta;
    JobRandom m_random;
    QDateTime m_now;
    QString m_markerPath;
    QString m_tempPath; // ".~mrk" while the job is written
    int m_jobNumber = 0;
    QString m_prefix;
    int m_pageCounter = 0;
    QStringList m_pages;
    OrderFileWriter m_marker;
    bool m_open = false;
};
