// Wessit: the Noritsu hot-folder driver. Each job is a folder in the hot folder, named ".n"
// while it is written (the pages and "command.wessit") and ".r" once complete.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "drivers/skeleton/driverbase.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/orderfilewriter.h"
#include "drivers/wessit/wessitsettings.h"

#include <QDateTime>
#include <QStringList>
#include <utility>

const DriverModule& WessitModule();

class Wessit : public PaperPageDriver<WessitSettings, CLSID_RastrelWessit, WessitModule> {
public:
    HRESULT get_FileFormat(_FILE_FORMAT* format) override;
    HRESULT StartJob(BSTR application, BSTR document) override;
    HRESULT get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation) override;

    // The job id of a UTC time: day of the year, hour, minute, second and tenth of a second.
    static unsigned long JobId(const QDateTime& utc);
    // Two lines of at most 38 characters, cut at a blank where one is; control characters and
    // quotes dropped.
    static std::pair<QString, QString> BackprintLines(const QString& text);
    static QString FormatDecimal(double value);
    static QString WidthsToText(const std::vector<double>& widths);
    static std::vector<double> WidthsFromText(const QString& text);

    void SetClock(const QDateTime& utc) { m_now = utc; }
    void SetComputerName(const QString& name) { m_computer = name; }
    const QString& BaseName() const { return m_base; }
    double PaperWidth() const { return m_paperWidth; }

protected:
    ORVANTA_OLDER_DRIVER_HOOKS(WessitSettings);

private:
    QString WorkingFolder() const { return m_base + QStringLiteral(".n"); }

    QDateTime m_now;
    QString m_computer;
    bool m_computerSet = false;
    QString m_base;
    QString m_commandPath;
    OrderFileWriter m_command;
    bool m_open = false;
    int m_frame = 0;
    double m_paperWidth = 0;
    QStringList m_pages;
};
