// Caspel: the Noritsu net-order driver. Each job becomes one ".caspel" order file naming every
// bitmap with the print channel its size matches; it is written as ".~caspel" until complete.
#pragma once

#include "drivers/caspel/caspelsettings.h"
#include "drivers/contract/driverclasses.h"
#include "drivers/skeleton/driverbase.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/orderfilewriter.h"

#include <QStringList>

const DriverModule& CaspelModule();

class Caspel : public PaperPageDriver<CaspelSettings, CLSID_RastrelCaspel, CaspelModule> {
public:
    HRESULT get_FileFormat(_FILE_FORMAT* format) override;
    HRESULT get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation) override;

    // "%d %d %g %g" per channel joined by ";"; entries without all four values are skipped.
    static QString ChannelsToText(const PaperSizeTable& channels);
    static PaperSizeTable ChannelsFromText(const QString& text);
    static std::pair<QString, QString> BackprintLines(const QString& text);
    // A channel number as the table keeps it, at least two digits ("%.2d"), so the list shows it so.
    static QString ChannelCode(int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); }

    void SeedRandom(unsigned seed) { m_random.SeedNextJob(seed); }
    void SetComputerName(const QString& name) { m_computer = name; }
    const QString& OrderPath() const { return m_orderPath; }
    const QString& TempPath() const { return m_tempPath; }
    int Channel() const { return m_channel; }

protected:
    ORVANTA_OLDER_DRIVER_HOOKS(CaspelSettings);

private:
    void Discard();

    JobRandom m_random;
    QString m_computer;
    QString m_orderPath;
    QString m_tempPath;
    QString m_prefix;
    OrderFileWriter m_order;
    int m_pageCounter = 0;
    int m_channel = 0;
    QStringList m_pages;
};
