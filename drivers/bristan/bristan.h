// Bristan: the Kodak command-script driver. Each job becomes one command script (written in the
// temporary folder, moved to the script folder when the job succeeds) whose commands add every
// page bitmap and print it on the layout its size matches.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "drivers/bristan/bristansettings.h"
#include "drivers/skeleton/driverbase.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/orderfilewriter.h"

#include <QStringList>

const DriverModule& BristanModule();

class Bristan : public PaperPageDriver<BristanSettings, CLSID_RastrelBristan, BristanModule> {
public:
    HRESULT get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation) override;

    void SeedRandom(unsigned seed) { m_random.SeedNextJob(seed); }
    const QString& OrderName() const { return m_orderName; }
    const QString& ScriptPath() const { return m_scriptPath; }
    const QString& Layout() const { return m_layout; }
    // A value fit for the script: "~" ends a value and a line end a command, so neither stays.
    static QString ScriptValue(const QString& text);

protected:
    bool HasBitmapFormat() const override { return true; }
    ORVANTA_OLDER_DRIVER_HOOKS(BristanSettings);

private:
    void Discard();

    JobRandom m_random;
    QString m_orderName;
    QString m_scriptPath;
    QString m_tempPath;
    QString m_bitmapFolder;
    QString m_filePrefix;
    int m_pageCounter = 0;
    QString m_layout;
    QStringList m_pages;
    OrderFileWriter m_script;
};
