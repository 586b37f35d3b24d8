// CDesignMultiLayout: a set of pack layouts of which one is chosen per print by the number and
// shapes of its images (a ".pmt" file).
#pragma once

#include "design/cutmarks.h"
#include "design/design.h"
#include "design/designmultilayoutfile.h"
#include "design/designsource.h"

#include <map>
#include <memory>

class CDesignTemplate;

// 1 portrait, 2 landscape, 3 square, 0 nothing (0 x 0).
int LayoutShape(double width, double height);

class CDesignMultiLayout : public CDesign {
public:
    int GetType() const override { return 0; }
    bool ForbidsBarcodes() const override { return false; }
    bool IsPackLayout() const override { return true; }
    bool IsResizable() const override { return true; }
    bool CanHaveCutMarks() const override { return true; }
    bool IsMultiLayout() const override { return true; }
    CCutMarks& GetCutMarks() override { return m_cutMarks; }
    LayoutChoice ChooseLayout(const std::vector<LayoutImageSize>& images, const LayoutImageSize& mainImage) override;
    // The default composition of the member for that many images: the first member (in file order)
    // with that many ordinary holes, else the one with the fewest holes above it (the spare holes
    // keep the design's own content), else none.
    ComPtr<zorImage::IImage> GetImageForCount(int count, bool editable);

    // One member's analysis: its ordinary holes by number and its main hole's shape (0: none).
    struct MemberHoles {
        std::map<int, int> numbered;
        std::map<int, int> counts;
        int mainShape = 0;
        bool hasMain = false;
    };
    // Files a member's holes under its title in the three maps (the step after its analysis).
    void AddMember(const QString& title, const MemberHoles& holes);
    // The holes of a member composition as the imaging engine parses it.
    static MemberHoles AnalyseComposition(zorImage::IImage* composition);
    const DesignMultiLayoutFile& File() const { return m_file; }

private:
    friend std::shared_ptr<CDesignMultiLayout> CreateMultiLayout(const DesignSource& source, bool strict);
    void LoadMembers();

    DesignSource m_source;
    bool m_loaded = false;
    DesignMultiLayoutFile m_file;
    CCutMarks m_cutMarks;
    std::map<QString, std::vector<std::int32_t>> m_signaturesByName;
    std::map<std::vector<std::int32_t>, QString> m_namesBySignature;
    std::map<std::map<std::int32_t, std::int32_t>, QString> m_namesByCounts;
    struct Member {
        std::shared_ptr<CDesignTemplate> design;
        int holes = 0;
    };
    std::vector<Member> m_members;
    bool m_membersLoaded = false;
};

std::shared_ptr<CDesignMultiLayout> CreateMultiLayout(const DesignSource& source, bool strict);
DesignHeader ReadMultiLayoutHeader(const QString& path, bool strict);
