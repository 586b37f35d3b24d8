// Lindet: the Fuji Lindet order-file driver. Each job becomes one text order file in the batch
// folder naming every page bitmap with its size code, quantity and backprint lines.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "drivers/lindet/lindetsettings.h"
#include "drivers/skeleton/driverbase.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/orderfilewriter.h"

#include <QStringList>
#include <utility>

const DriverModule& LindetModule();

class Lindet : public PaperPageDriver<LindetSettings, CLSID_RastrelLindet, LindetModule> {
public:
    HRESULT get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation) override;

    void SeedRandom(unsigned seed) { m_random.SeedNextJob(seed); }
    const QString& OrderName() const { return m_orderName; }
    const QString& OrderPath() const { return m_orderPath; }
    const QString& TempPath() const { return m_tempPath; }
    const QString& SizeCode() const { return m_sizeCode; }
    // The backprint as the lab's two lines (38 characters stay on one; longer ones are cut at a
    // blank), each without control characters or quotes.
    static std::pair<QString, QString> BackprintLines(const QString& text);
    // A value on a line of its own: control characters and quotes are dropped.
    static QString LineValue(const QString& text);

protected:
    bool HasBitmapFormat() const override { return true; }
    ORVANTA_OLDER_DRIVER_HOOKS(LindetSettings);

private:
    void Discard();

    JobRandom m_random;
    QString m_orderName;
    QString m_orderPath;
    QString m_tempPath;
    QString m_prefix;
    int m_pageCounter = 0;
    QString m_sizeCode;
    QStringList m_pages;
    OrderFileWriter m_order;
};
