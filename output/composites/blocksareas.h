// The blocks areas of a composite page design and the grouping of its subjects into them: what
// one reading pass of the design hands to the arrangement.
#pragma once

#include "core/zorframe.h"
#include "model/objectid.h"

#include <QString>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

// Grouping labels, ordered without regard to case.
using CompositeLabelSet = std::set<QString, CStringLessNoCase>;

// Label sets of the groups map: label by label with case, a shorter prefix first.
struct CompositeLabelSetLess {
    bool operator()(const CompositeLabelSet& a, const CompositeLabelSet& b) const;
};

struct CompositeArea {
    zorImage::TZorFrame frame;
    std::int32_t align = 0;
    std::int32_t valign = 0;
    std::int32_t place = 0;
    bool bottomUp = false;
    std::int32_t fill = 0;
    std::vector<zorImage::TZorFrame> obstacles;
    std::int32_t boardPlace = 0;
    bool grouped = false;
    CompositeLabelSet labels;
    std::int32_t leadingCount = 0;
    std::int32_t trailingCount = 0;
};

struct CompositeGroup {
    int id = -1;
    int count = 0;
    std::set<int> areas;
};

struct CompositeArrangementRequest {
    CompositeArrangementRequest();
    std::vector<CompositeArea> areas;
    std::map<int, CompositeLabelSet> groupLabels;
    std::map<CompositeLabelSet, CompositeGroup, CompositeLabelSetLess> groups; // holds {} as group -1
    std::map<int, int> areaGroups;
    ObjectIDMap<int> subjectGroups;
};

// The lookups grouping makes of the page and the job, one label at a time.
struct CompositeLabelSources {
    // The composite's subjects (the pass never reduces them).
    ObjectIDSet subjects;
    // The page's label map (without regard to case); null when it lacks the label.
    std::function<const ObjectIDSet*(const QString&)> pageLabel;
    // The subjects the composite's objects list under the label.
    std::function<CObjectIDList(const QString&)> itemsLabel;
    // The job's subjects of the label (within the single folder when the composite has one).
    std::function<CObjectIDList(const QString&)> documentLabel;
    // The composite's folders, each searched for the label in turn.
    CObjectIDList folders;
    std::function<CObjectIDList(const QString&, const CObjectID&)> folderLabel;
    // The page's subject order: first, second and third lists.
    std::function<std::array<CObjectIDList, 3>(const ObjectIDSet&)> order;
};

class CompositeGrouping {
public:
    explicit CompositeGrouping(const CompositeLabelSources& sources) : m_sources(sources) {}

    // The usable labels of a "Grouping" text (tab-separated, quoted fields allowed) and whether
    // it named any; a text whose labels all name nobody gives the single tab label.
    CompositeLabelSet ResolveLabels(const QString& grouping, bool* named);
    // Whether a label names a subject of the composite; judged once per pass.
    bool IsLabelUsable(const QString& label);
    // After the last area: groups, their subjects and the pass's subject order.
    void FormGroups(CompositeArrangementRequest& request, bool bottomUp, CObjectIDList& subjectOrder);
    // The page's three member lists in page order: first, third, second; bottom up second, third,
    // first.
    static void Append(const std::array<CObjectIDList, 3>& lists, bool bottomUp, CObjectIDList& order);

private:
    ObjectIDSet CollectSubjects(const QString& label) const;

    const CompositeLabelSources& m_sources;
    std::map<QString, bool, CStringLessNoCase> m_judged;
};

namespace zorImage {
struct IImage;
}

// Whether a design item takes part in a pass by its "usage" tag "a/b" (pass code 2 the generic
// page, 1 the per-member pages): 0/0 per-member pages only, 0/1 the generic page only, 1/0 only
// with unfeatured subjects, 1/1 only without; no tag or any other value: used.
bool IsCompositeItemUsed(zorImage::IImage* item, int passCode, bool hasUnfeatured);

// What one pass of the page design reading needs from the page and its version.
struct BlocksAreasPass {
    int pass = 0;                   // 0 the generic page, 1 the per-member pages
    bool placeBottomUp = false;
    std::int32_t boardPlace = 0;
    bool groupType = false;         // the row option: only spacers are obstacles
    bool hasUnfeatured = false;
    zorImage::TZorFrameSize mainBlockSize{zorImage::Parent, 1, 1, 0};
};

// Flags a pass may raise on the page (pass 1 only).
struct BlocksAreasFlags {
    bool perMemberPages = false;
    bool hasMainBlock = false;
};

// One reading pass of the page design: its areas with their obstacles, the groups and the pass's
// subject order. A null design raises E_FAIL; engine failures are raised.
void ReadBlocksAreasOf(zorImage::IImage* design, const BlocksAreasPass& pass, CompositeGrouping& grouping,
                       CompositeArrangementRequest& request, CObjectIDList& subjectOrder, BlocksAreasFlags& flags);
