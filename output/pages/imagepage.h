// The page of one image of the job with its background, filling the whole page.
#pragma once

#include "output/pages/page.h"

class CImagePage : public CPage {
public:
    // side: 0 leaves the size to the print target; else the image fitted into a square of that
    // side in inches.
    CImagePage(const DocumentPtr& document, const QString& imageKey, const QString& background,
               const CTypedObjectID& owner, const QString& label, double side);
    ~CImagePage() override;

    CTypedObjectID GetOwner() override { return m_owner; }
    CTypedObjectID GetPageObject() override { return CTypedObjectID(OT_IMAGE, CObjectID(m_imageKey)); }
    QString GetDescription() override { return m_label; }
    DesignSize GetPageSize() override { return m_size; }
    ComPtr<zorImage::IImage> GetImage(int part) override;

private:
    struct Part {
        int level = 0;
        bool done = false;
        ComPtr<zorImage::IImage> image;
    };

    QString m_imageKey;
    QString m_background;
    DesignSize m_size{zorImage::Parent, 1.0, 1.0, 0.0};
    CTypedObjectID m_owner;
    QString m_label;
    std::map<int, Part> m_parts;
};
