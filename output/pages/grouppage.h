// The page of one version of a group: the version's group layout with the group's picture in its
// holder, the group's names in its row-names and column-names elements and its text fields
// answered from the group, its folders, the job and the picture; optionally resized to another
// paper size.
#pragma once

#include "model/details.h"
#include "model/group.h"
#include "output/pages/page.h"
#include "output/pages/pagefieldlookup.h"

#include <QStringList>

class CDesignSet;

namespace imagelib {
struct IRowNamesImage;
struct IColumnNamesImage;
} // namespace imagelib

class CGroupPage : public CPage {
public:
    // The resize of the options: width and height in hundredths of a millimetre, fit mode 1 fit,
    // 2 fill, any other stretch.
    struct Resize {
        bool on = false;
        double width = 0; // millimetres
        double height = 0;
        int mode = 0;
    };
    // x·sx + ox, y·sy + oy in the layout's units.
    struct Transform {
        double sx = 1, sy = 1, ox = 0, oy = 0;
        bool IsIdentity() const { return sx == 1 && sy == 1 && ox == 0 && oy == 0; }
    };

    // group: the group key and the version code (0 the default version); options: the page's
    // option text, whose tag "resize" is "width:height:mode".
    CGroupPage(const DocumentPtr& document, const CTypedObjectID& owner, const CObjectID& group, std::int32_t version,
               const QString& options);
    ~CGroupPage() override;

    CacheKey GetCacheKey() override;
    std::set<int> GetContentKinds() override { return {3}; }
    void ClearPageObject() override { m_pageObject.key = CObjectID(); }
    void SetPageObject(const CTypedObjectID& object) override { m_pageObject = object; }
    CTypedObjectID GetPageObject() override { return m_pageObject; }
    CTypedObjectID GetOwner() override { return m_owner; }
    QString GetDescription() override;
    QString GetObjectNumber() override;
    QString GetObjectTag() override;
    QString GetColorCorrections() override;
    QString GetDesignName() override { return m_layout; }
    QString GetDesignDescription() override;
    QString GetTypeField() override { return QStringLiteral("[group]"); }
    bool IsValid() override;
    DesignSize GetPageSize() override;
    ComPtr<zorImage::IImage> GetImage(int part) override;
    CCutMarks GetCutMarks() override;
    void CollectReferences(std::set<QString>& references, std::set<CPage*>& visited) override;

    bool GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name, int flags,
                       VARIANT* value, int kind) override;
    bool FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind) override;

    // The names elements filled with the group's name rows, in row order.
    void FillNames(imagelib::IRowNamesImage* element);
    void FillNames(imagelib::IColumnNamesImage* element);
    // The text of one name record: a fixed text, or a subject's name with its prefix and suffix.
    QString NameText(const CGroupName& name);

    static Resize ParseResize(const QString& text);
    const Resize& GetResize() const { return m_resize; }
    // Identity without a resize.
    Transform GetResizeTransform(bool landscape);
    const QString& GetGroupImage() const { return m_groupImage; }
    // The view the holder's "views" attribute (tab-separated view keys) chooses, else the version's.
    QString ChooseImageView(const QString& views);

private:
    CDesignSet* GroupSet();
    bool HasLayout();
    bool IsLandscape();
    ComPtr<zorImage::IImage> GetLayoutImage(bool resize, bool landscape, bool partFlag);
    void LoadFields();
    // The one subject of the folder (or job) with the label, asked for the field; answered is set
    // when exactly one subject has it, and then its answer is final.
    QString GroupDescription();

    CTypedObjectID m_owner;
    QString m_groupKey;
    std::int32_t m_version = 0;
    CTypedObjectID m_pageObject;
    QString m_layout;
    QString m_resizeText;
    Resize m_resize;
    QString m_groupImage;
    CObjectID m_background;
    QList<CGroupImage> m_groupImages;
    CGroupNames m_names;
    QString m_imageView;
    QString m_nameFormat;
    std::map<int, ComPtr<zorImage::IImage>> m_parts;
    // Loaded on the first field request.
    CObjectID m_groupFolder;
    CPageFieldLookup m_lookup;
    CObjectDetails m_imageDetails;
    bool m_fieldsLoaded = false;
    int m_buildingPart = 0;
};
