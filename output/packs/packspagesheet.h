// CPacksPageSheet: a queued pack page of pack type 3, the record's images printed as an image
// sheet of the record's sheet form, with its description and page number fields.
#pragma once

#include "document/packpagerecord.h"
#include "output/sheets/sheetpageimages.h"

class CPacksPageSheet : public CSheetPageImages {
public:
    CPacksPageSheet(const DocumentPtr& document, const CObjectID& packPage);
    ~CPacksPageSheet() override;

    QString GetDescription() override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

private:
    QString extraText;
    QString numberText;
    int pageNumber = -1;
    int pageCount = 0;
};
