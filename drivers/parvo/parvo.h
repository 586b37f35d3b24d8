// Parvo: the Fuji Parvo order-folder driver. Each job becomes one order folder holding the page
// bitmaps, "condition.txt" listing them with size, quantity and backprint, and an empty
// "end.txt" written last to tell the lab the order is complete.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "drivers/parvo/parvosettings.h"
#include "drivers/skeleton/driverbase.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/orderfilewriter.h"

#include <QStringList>
#include <vector>

const DriverModule& ParvoModule();

class Parvo : public PaperPageDriver<ParvoSettings, CLSID_RastrelParvo, ParvoModule> {
public:
    struct Image {
        QString fileName;
        QString sizeCode;
        int copies = 0;
        QString line1;
        QString line2;
    };

    HRESULT get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation) override;

    void SeedRandom(unsigned seed) { m_random.SeedNextJob(seed); }
    const QString& OrderFolder() const { return m_folder; }

protected:
    bool HasBitmapFormat() const override { return true; }
    ORVANTA_OLDER_DRIVER_HOOKS(ParvoSettings);

private:
    void Discard();
    int NextNumber() { return MulDiv(m_random.Next(), 10000, 32768); }

    JobRandom m_random;
    QString m_folder;
    QString m_conditionPath;
    OrderFileWriter m_condition;
    bool m_open = false;
    int m_imageCount = 0;
    QString m_sizeCode;
    std::vector<Image> m_images;
    QStringList m_pages;
};
