// Olvane: the XML order-file driver. Each job becomes one order file of tagged blocks, one per
// page, written as ".~hof" and renamed to ".hof" when the job succeeds, so the print server only
// ever sees a complete order.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "drivers/olvane/olvanesettings.h"
#include "drivers/skeleton/driverbase.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/orderfilewriter.h"

#include <QStringList>

const DriverModule& OlvaneModule();

class Olvane : public OlderDriver<OlvaneSettings, ISupportErrorInfo> {
public:
    void SeedRandom(unsigned seed) { m_random.SeedNextJob(seed); }
    void SetComputerName(const QString& name) { m_computer = name; m_computerSet = true; }
    const QString& OrderPath() const { return m_orderPath; }
    // The value as written: unchanged but for its line ends, which become character references.
    static QString XmlValue(const QString& text);
    static const QStringList& Materials();
    static const QStringList& Manufacturers();

protected:
    CLSID Clsid() const override { return CLSID_RastrelOlvane; }
    const DriverModule& Module() const override { return OlvaneModule(); }
    DialogAnswer RunSettingsDialog(OlvaneSettings& copy, unsigned long parent) override;
    HRESULT OnStartJob(const QString& document) override;
    HRESULT OnNewPage(const QString& description, int copies, QString* fileName, float width, float height,
                      const QString& backprint) override;
    HRESULT OnEndJob(bool success) override;

private:
    void Element(const QString& tag, const QString& value, bool tab);

    JobRandom m_random;
    QString m_computer;
    bool m_computerSet = false;
    QString m_orderPath;
    QString m_tempPath;
    QString m_filePrefix;
    int m_pageCounter = 0;
    QStringList m_pages;
    OrderFileWriter m_order;
};
