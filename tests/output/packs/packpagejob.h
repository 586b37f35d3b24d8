// The pack page tests' fixtures: a job file with folders, subjects, a family and pack designs,
// the object pages open to the tests, and the class group picture of that job.
#pragma once

#include "output/composites/compositepage.h"
#include "output/packs/familypagecreator.h"
#include "output/packs/packpage.h"
#include "output/packs/queuedpagereader.h"
#include "output/packs/packpagefamily.h"
#include "output/packs/packpagefolder.h"
#include "output/packs/packpageimage.h"
#include "output/packs/packpageitem.h"
#include "output/packs/packspagecollage.h"
#include "output/packs/packslayout.h"
#include "output/packs/packspagesheet.h"

#include "core/archivememory.h"
#include "core/md5.h"
#include "core/myexception.h"
#include "design/designs.h"
#include "imagelib/imagelibinterfaces.h"
#include "model/compositerecord.h"
#include "model/compositeversions.h"
#include "model/group.h"
#include "model/groupnames.h"
#include "model/itemsset.h"
#include "document/imagebitmaps.h"
#include "document/imageimport.h"
#include "document/jobfileoptions.h"
#include "document/thedocument.h"
#include "output/pages/bitmaprendering.h"
#include "output/pages/downloadpage.h"
#include "output/pages/grouppage.h"
#include "output/pages/imagepage.h"
#include "output/pages/pageoptions.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/registry/profile.h"
#include "tests/output/packs/designsjob.h"
#include "tests/output/packs/packtestdesigns.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"
#include "zorimage/holderimage.h"
#include "zorimage/labeledimage.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <cstring>
#include <stdexcept>

using namespace zorImage;
using namespace packtest;

// Object pages with their build state open to the tests.
template <typename Page> class OpenPackpageobjects : public Page {
public:
    using Page::Page;
    using CPackPage_::currentPart;
    using CPackPage_::GetPartState;
    using CPackPage_::imageKey;
    using CPackPage_::ObjectImage;
    using CPackPage_::posesByKind;
    using CPackPage_::relatedFamilyKey;
    using CPackPage_::relatedFolderKey;
};

inline QString TextPackpageobjects(const VARIANT& value)
{
    return value.vt == VT_BSTR ? BstrToQString(value.bstrVal) : QStringLiteral("<none>");
}

// The id starts zeroed and stays so when the object offers no IImage. Two such results compare as
// the same, so a test that relies on equal ids should also know that its images exist.
inline GUID IdOfPackpageobjects(IUnknown* image)
{
    GUID id{};
    ComPtr<IImage> element = engine::Query<IImage>(image);
    if (element)
        element->get_Id(&id);
    return id;
}

// A plain byte comparison is enough, as a GUID has no padding between its members.
inline bool SameId(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Builds the option set a page area passes on, with each value as a string variant:
// Options({{"version", "LARGE"}}) holds one entry, "version", with the text LARGE. Names and
// values are read as Latin-1.
inline InfoSourceParameters Options(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    InfoSourceParameters options;
    for (const auto& [name, value] : pairs) {
        Variant text;
        text.vt = VT_BSTR;
        // SysAllocString copies the characters, so the temporary QString need only last until the
        // end of this statement.
        text.bstrVal = SysAllocString(reinterpret_cast<const OLECHAR*>(QString::fromLatin1(value).utf16()));
        options.insert(QString::fromLatin1(name), text);
    }
    return options;
}

// One pupil who belongs to both a class and a family, with a picture of a different colour for
// each relation. A test can therefore tell from a rendered pixel which picture a page chose: blue
// for the class, red for pose 2, yellow for pose 5 and green for the family.
class PackPageJob : public DesignsJob {
protected:
    PackPageJob() : DesignsJob("packpages", "Packs.qwf") {}
    void SetUp() override
    {
        DesignsJob::SetUp();
        if (HasFatalFailure())
            return;
        // A class with its picture, a pupil with two posed pictures and a family picture.
        m_class = m_doc.CreateFolder(CObjectID(), QStringLiteral("Class 1"), CDetailsValues(), QStringLiteral("C1"));
        m_pupil = m_doc.CreateSubject(m_class, QString(), CDetailsValues(), QStringLiteral("P1"));
        m_family = m_doc.CreateFamily(CObjectID(), m_class, QStringLiteral("Smith"), CDetailsValues(), QStringLiteral("F1"));
        // Needs both keys, so it follows the creation of the pupil and of the family.
        m_doc.AddFamilyMember(m_family, m_pupil, QStringLiteral("1"));
        // A pose belongs to a matched image.
        m_classImage = Picture(1, Qt::blue);
        m_doc.MatchImageToFolder(1, m_class);
        m_pose2 = Picture(2, Qt::red);
        // Matching goes by the picture's number, as given to Picture, whereas SetImagePose takes
        // the id that Picture returned.
        m_doc.MatchImageToSubject(2, m_pupil);
        m_doc.SetImagePose(m_pose2, QStringLiteral("2"));
        m_pose5 = Picture(3, Qt::yellow);
        m_doc.MatchImageToSubject(3, m_pupil);
        m_doc.SetImagePose(m_pose5, QStringLiteral("5"));
        m_familyImage = Picture(4, Qt::green);
        m_doc.MatchImageToFamily(4, m_family);
        m_doc.SetImagePose(m_familyImage, QStringLiteral("3"));
        // Confirms the relations before a test builds on them. The class picture is expected to be
        // the folder's primary image through matching alone, as nothing here sets it explicitly.
        ASSERT_EQ(m_doc.GetSubjectImageByPose(m_pupil, QStringLiteral("5")).Text(), m_pose5.Text());
        ASSERT_EQ(m_doc.GetSubjectFamily(m_pupil).Text(), m_family.Text());
        ASSERT_EQ(m_doc.GetFolderPrimaryImage(m_class).Text(), m_classImage.Text());
    }
    // Files a layout on a 6 by 4 inch page, with a single default hole unless the caller lists
    // others.
    CPacks::Layout AddLayout(const QString& name, const std::vector<Hole>& holes = {Hole{}},
                             std::initializer_list<int> versions = {})
    {
        return FileLayout(name, holes, versions, DesignSize{Inches, 6, 4, 0});
    }
    // Returns the id of the new queue entry, which the CPackPage constructor takes to find its
    // record.
    CObjectID Queue(const CPackPageRecord& record) { return m_doc.AddToQueue(record); }
    // A subject layout with one page area of the type and sub-type.
    void AddAreaLayout(const QString& name, LONG type, const QString& subType)
    {
        std::shared_ptr<CDesignTemplate> t = NewTemplate(0, false);
        t->SetSize(DesignSize{Inches, 6, 4, 0});
        ComPtr<IImage> root = t->GetDefaultImage(true);
        const TZorFrameSize size{Inches, 6, 4, 0};
        ASSERT_EQ(root->put_Frame(&size), S_OK);
        ComPtr<IImage> area = engine::Create<IImage>(CLSID_PageImage);
        ASSERT_TRUE(area);
        ComPtr<IPageImage> pageArea = engine::Query<IPageImage>(area);
        ASSERT_EQ(pageArea->put_Type(Variant(type)), S_OK);
        ASSERT_EQ(pageArea->put_Subtype(Variant(subType)), S_OK);
        // The frame gives the centre and then the size: 4 by 3 inches around (3, 2) covers 1 to 5
        // across and 0.5 to 3.5 down on the 6 by 4 page.
        AddChild(root.Get(), area.Get(), TZorFrame{Inches, 3, 2, 4, 3, 0});
        const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".plt");
        // The file is written before the design is registered, since both registrations below
        // refer to it by its path. A failed assertion leaves only this helper, not the test that
        // called it.
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        FileDesign(m_designs->GetPackLayoutSet(), name, path);
        m_designs->GetPacks().AddLayout(CPacks::Layout{path, name, name, QString(), QString(), QString(), QString()});
    }
    // Fills in a record without queuing it, so a test can still change fields before passing it to
    // Queue. The layout is given by the name it was added under.
    CPackPageRecord ObjectRecord(int type, const CObjectID& key, const QString& layout)
    {
        CPackPageRecord record;
        record.PackType = CPackPageRecord::ObjectPack;
        record.PageObject = CTypedObjectID(type, key);
        record.Layout = layout;
        return record;
    }
    // The id the hole's image would have when built for the key, view and background.
    template <typename Page> GUID Expected(Page& page, const QString& key, const QString& background, int use = 0)
    {
        // Asks the page itself to build the image and keeps only its id, to be compared through
        // SameId with the id found in the finished page. The page type must expose ObjectImage, as
        // OpenPackpageobjects does.
        return IdOfPackpageobjects(page.ObjectImage(key, QString(), use, background).Get());
    }

    CObjectID m_class, m_pupil, m_family;
    CObjectID m_classImage, m_pose2, m_pose5, m_familyImage;
};

// A job with a group of the class: its picture fills the whole of its layout.
class PackGroupJob : public PackPageJob {
protected:
    void SetUp() override
    {
        PackPageJob::SetUp();
        if (HasFatalFailure())
            return;
        std::shared_ptr<CDesignTemplate> t = NewTemplate(4, false);
        ComPtr<IImage> image = t->GetDefaultImage(false);
        ASSERT_TRUE(image);
        const TZorFrameSize size{Inches, 4, 6, 0};
        ASSERT_EQ(image->put_Frame(&size), S_OK);
        ComPtr<IImage> holder = engine::Create<IImage>(CLSID_HolderImage);
        ASSERT_TRUE(holder);
        // Centred at (2, 3) and 4 by 6 inches in size, the holder covers the page exactly, so a
        // sample at the middle of the page hits the picture.
        AddChild(image.Get(), holder.Get(), TZorFrame{Inches, 2, 3, 4, 6, 0});
        const QString path = m_folder + QStringLiteral("/ClassGroup.pgt");
        ASSERT_TRUE(t->SaveAsSource(DesignSource::File(path)));
        // The name given here is what PageLayout refers to in both versions below; the two must
        // stay the same.
        m_designs->GetGroupSet().Insert(QStringLiteral("ClassGroup"), DesignSource::File(path), QString(),
                                        QStringLiteral("Class group"), QString(), QString(), QString(), QString(),
                                        QString(), 0);
        // Magenta and number 7 are used by none of the pictures of the base fixture, so this one
        // cannot be confused with them.
        m_groupPicture = Picture(7, Qt::magenta);
        CGroupRecord versions;
        versions.defaultVersion.PageLayout = CObjectID(QStringLiteral("ClassGroup"));
        CGroupVersion large;
        large.Code = QStringLiteral("LARGE");
        // The same layout as the default version, so pages of the two versions differ by version
        // number and not by design.
        large.PageLayout = CObjectID(QStringLiteral("ClassGroup"));
        // Keeps the number assigned to the version, which goes into the page's cache key; the
        // default version is asked for as 0.
        m_large = versions.AddVersion(large);
        CGroupImage picture;
        picture.ImageID = m_groupPicture;
        CGroupHeader header;
        // Page areas ask for a group by this sub-type: an area of sub-type "Class" finds the
        // group, one of "Team" does not.
        header.SubType = QStringLiteral("Class");
        m_group = m_doc.AddGroup(m_class, header, versions, CGroupCopies(), {picture});
        ASSERT_FALSE(m_group.IsEmpty());
    }
    // An empty version text means the default version; otherwise it is a version's code, matched
    // without regard to case, so "large" selects LARGE. Entries with different version or
    // specialize texts do not share a page.
    CPackPageRecord GroupRecord(const QString& version = QString(), const QString& specialize = QString())
    {
        CPackPageRecord record;
        record.PackType = CPackPageRecord::Group;
        record.GroupPageID = m_group;
        // The entry names the pupil, yet the group page it leads to is expected to have no owner.
        record.PageObject = CTypedObjectID(OT_SUBJECT, m_pupil);
        record.Version = version;
        record.Specialize = specialize;
        return record;
    }

    CObjectID m_group, m_groupPicture;
    // Stays 0, the number of the default version, until SetUp has added LARGE; a test that
    // compares the two should first check that it is not 0.
    std::int32_t m_large = 0;
};
