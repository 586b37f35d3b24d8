// CDesignCompoundLayout: pack layouts placed one after another along a roll of fixed width and
// offered as one pack layout (a ".pct" file), with its own composition and cut marks.
#pragma once

#include "core/zorframe.h"
#include "design/cutmarks.h"
#include "design/design.h"
#include "design/designcompoundlayoutfile.h"
#include "design/designsource.h"

#include <memory>

class CDesignTemplate;

struct CompoundMember {
    std::shared_ptr<CDesignTemplate> design;
    std::int32_t units = zorImage::Inches;
    double width = 0;
    double height = 0;
    double rotation = 0;
    double offset = 0;
    bool widthAcross = false;
};

// Whether a member of width w and height h (strip units) lies with its width across paper of
// width p, with the tolerance t.
bool CompoundMemberWidthAcross(double w, double h, double p, double t);
// The child frame mapped from its parent's size into the target frame.
zorImage::TZorFrame MapFrame(const zorImage::TZorFrame& child, const zorImage::TZorFrameSize& parent, const zorImage::TZorFrame& target);

class CDesignCompoundLayout : public CDesign {
public:
    int GetType() const override { return 0; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return true; }
    bool IsResizable() const override { return false; }
    bool CanHaveCutMarks() const override { return true; }
    ComPtr<zorImage::IImage> GetDefaultImage(bool editable) override;
    CCutMarks& GetCutMarks() override;
    QStringList GetLayoutFiles() const override;

    const DesignCompoundLayoutFile& File() const { return m_file; }
    const std::vector<CompoundMember>& Members() { LoadMembers(); return m_members; }
    double Across() { LoadMembers(); return m_across; }
    double Length() { LoadMembers(); return m_length; }

    // A member of the given page size and cut marks appended to the strip (the member design is
    // already open); the step the opening of each member entry ends with.
    void PlaceMember(std::shared_ptr<CDesignTemplate> design, const zorImage::TZorFrameSize& size, const CCutMarks& memberMarks,
                     size_t entry);
    // Resets the strip for the members (then counted as loaded); raises for paper units other than
    // inch and mm.
    void BeginMembers();

private:
    friend std::shared_ptr<CDesignCompoundLayout> CreateCompoundLayout(const DesignSource& source, bool strict);
    void LoadMembers();

    DesignSource m_source;
    bool m_loaded = false;
    DesignCompoundLayoutFile m_file;
    std::vector<CompoundMember> m_members;
    CCutMarks m_cutMarks;
    std::int32_t m_units = zorImage::Inches;
    double m_across = 0;
    double m_length = 0;
    bool m_membersLoaded = false;
};

std::shared_ptr<CDesignCompoundLayout> CreateCompoundLayout(const DesignSource& source, bool strict);
DesignHeader ReadCompoundLayoutHeader(const QString& path, bool strict);
