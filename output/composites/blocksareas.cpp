#include "output/composites/blocksareas.h"

#include "core/textconv.h"

#include <algorithm>

bool CompositeLabelSetLess::operator()(const CompositeLabelSet& a, const CompositeLabelSet& b) const
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](const QString& x, const QString& y) { return x.compare(y, Qt::CaseSensitive) < 0; });
}

CompositeArrangementRequest::CompositeArrangementRequest()
{
    groups[CompositeLabelSet()].id = -1;
}

namespace {

bool AnyIn(const CObjectIDList& keys, const ObjectIDSet& subjects)
{
    return std::any_of(keys.begin(), keys.end(), [&subjects](const CObjectID& key) { return subjects.count(key) != 0; });
}

void AddIn(const CObjectIDList& keys, const ObjectIDSet& subjects, ObjectIDSet& out)
{
    for (const CObjectID& key : keys)
        if (subjects.count(key))
            out.insert(key);
}

// Same size and labels equal with case.
bool SameLabels(const CompositeLabelSet& a, const CompositeLabelSet& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](const QString& x, const QString& y) { return x == y; });
}

bool ShareLabel(const CompositeLabelSet& a, const CompositeLabelSet& b)
{
    return std::any_of(a.begin(), a.end(), [&b](const QString& label) { return b.count(label) != 0; });
}

} // namespace

bool CompositeGrouping::IsLabelUsable(const QString& label)
{
    const auto known = m_judged.find(label);
    if (known != m_judged.end())
        return known->second;
    const ObjectIDSet& subjects = m_sources.subjects;
    bool usable = m_sources.pageLabel && m_sources.pageLabel(label) != nullptr;
    if (!usable && m_sources.itemsLabel)
        usable = AnyIn(m_sources.itemsLabel(label), subjects);
    if (!usable && m_sources.documentLabel)
        usable = AnyIn(m_sources.documentLabel(label), subjects);
    if (!usable && m_sources.folderLabel)
        for (const CObjectID& folder : m_sources.folders)
            if ((usable = AnyIn(m_sources.folderLabel(label, folder), subjects)))
                break;
    m_judged.emplace(label, usable);
    return usable;
}

CompositeLabelSet CompositeGrouping::ResolveLabels(const QString& grouping, bool* named)
{
    CompositeLabelSet labels;
    bool any = false;
    QString rest = grouping;
    while (!rest.isEmpty()) {
        const QString label = TrimBlanks(SplitDelimitedField(&rest, QLatin1Char('\t')));
        if (label.isEmpty())
            continue;
        any = true;
        if (IsLabelUsable(label))
            labels.insert(label);
    }
    // A label no subject carries, so the area gets nobody rather than everybody.
    if (any && labels.empty())
        labels.insert(QStringLiteral("\t"));
    if (named)
        *named = any;
    return labels;
}

ObjectIDSet CompositeGrouping::CollectSubjects(const QString& label) const
{
    const ObjectIDSet& subjects = m_sources.subjects;
    ObjectIDSet out;
    if (m_sources.pageLabel)
        if (const ObjectIDSet* own = m_sources.pageLabel(label))
            out.insert(own->begin(), own->end());
    if (m_sources.itemsLabel)
        AddIn(m_sources.itemsLabel(label), subjects, out);
    if (m_sources.documentLabel)
        AddIn(m_sources.documentLabel(label), subjects, out);
    if (m_sources.folderLabel)
        for (const CObjectID& folder : m_sources.folders)
            AddIn(m_sources.folderLabel(label, folder), subjects, out);
    return out;
}

void CompositeGrouping::Append(const std::array<CObjectIDList, 3>& lists, bool bottomUp, CObjectIDList& order)
{
    const int sequence[2][3] = {{0, 2, 1}, {1, 2, 0}};
    for (int i : sequence[bottomUp ? 1 : 0])
        order += lists[size_t(i)];
}

void CompositeGrouping::FormGroups(CompositeArrangementRequest& request, bool bottomUp, CObjectIDList& subjectOrder)
{
    int nextId = 1;
    for (int i = 0; i < int(request.areas.size()); ++i) {
        CompositeArea& area = request.areas[size_t(i)];
        bool collides = false;
        for (int j = i - 1; j >= 0 && !collides; --j) {
            const CompositeLabelSet& earlier = request.areas[size_t(j)].labels;
            if (SameLabels(area.labels, earlier))
                continue;
            collides = ShareLabel(area.labels, earlier);
        }
        if (collides) {
            area.grouped = false;
            continue;
        }
        auto group = request.groups.find(area.labels);
        if (group == request.groups.end()) {
            group = request.groups.emplace(area.labels, CompositeGroup()).first;
            group->second.id = nextId++;
            request.groupLabels[group->second.id] = area.labels;
        }
        group->second.areas.insert(i);
        request.areaGroups[i] = group->second.id;
    }

    auto record = [&](CompositeGroup& group, const std::array<CObjectIDList, 3>& lists) {
        Append(lists, bottomUp, subjectOrder);
        if (group.areas.size() == 1) {
            CompositeArea& area = request.areas[size_t(*group.areas.begin())];
            area.leadingCount = std::int32_t(lists[0].size());
            area.trailingCount = std::int32_t(lists[1].size());
        }
    };
    for (auto& [labels, group] : request.groups) {
        if (group.id == -1)
            continue;
        ObjectIDSet collected;
        for (const QString& label : labels) {
            const ObjectIDSet some = CollectSubjects(label);
            collected.insert(some.begin(), some.end());
        }
        record(group, m_sources.order(collected));
        for (const CObjectID& subject : collected)
            if (request.subjectGroups.emplace(subject, group.id).second)
                ++group.count;
    }
    CompositeGroup& ungrouped = request.groups[CompositeLabelSet()];
    ObjectIDSet rest;
    for (const CObjectID& subject : m_sources.subjects)
        if (!request.subjectGroups.count(subject))
            rest.insert(subject);
    record(ungrouped, m_sources.order(rest));
    for (const CObjectID& subject : rest) {
        request.subjectGroups.emplace(subject, -1);
        ++ungrouped.count;
    }
}

#include "core/myexception.h"
#include "imagelib/imagelibinterfaces.h"
#include "output/pages/engineops.h"
#include "output/pages/render.h"

using namespace zorImage;

namespace {

Variant TagOf(IImage* image, const QString& name)
{
    Variant value;
    BStr key(name);
    engine::Check<IImage>(image->get_Tag(key.Get(), &value));
    return value;
}

// A missing tag reads as the empty value; one that cannot become the type is raised.
Variant TagAs(IImage* image, const QString& name, VARTYPE type)
{
    Variant value = TagOf(image, name);
    if (value.vt == VT_EMPTY || value.vt == VT_NULL) {
        if (type == VT_BSTR)
            return Variant(QString());
        Variant empty;
        empty.vt = type;
        return empty;
    }
    Variant changed;
    engine::Check<IImage2>(VariantChangeType(&changed, &value, 0, type));
    return changed;
}

QString BstrText(BSTR text)
{
    return text ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text), int(SysStringLen(text))) : QString();
}

template <typename I> bool Is(IImage* image)
{
    return bool(engine::Query<I>(image));
}

} // namespace

bool IsCompositeItemUsed(IImage* item, int passCode, bool hasUnfeatured)
{
    const Variant tag = TagOf(item, QStringLiteral("usage"));
    if (tag.vt != VT_BSTR)
        return true;
    const QStringList parts = BstrText(tag.bstrVal).split(QLatin1Char('/'));
    bool okA = false, okB = false;
    const int a = parts.size() == 2 ? parts[0].trimmed().toInt(&okA) : -1;
    const int b = parts.size() == 2 ? parts[1].trimmed().toInt(&okB) : -1;
    if (!okA || !okB)
        return true;
    if (a == 0 && b == 0)
        return passCode == 1;
    if (a == 0 && b == 1)
        return passCode == 2;
    if (a == 1 && b == 0)
        return hasUnfeatured;
    if (a == 1 && b == 1)
        return !hasUnfeatured;
    return true;
}

void ReadBlocksAreasOf(IImage* design, const BlocksAreasPass& pass, CompositeGrouping& grouping,
                       CompositeArrangementRequest& request, CObjectIDList& subjectOrder, BlocksAreasFlags& flags)
{
    if (!design)
        throw CMyException(E_FAIL, "E_FAIL", "compositepage", 1220);
    TZorFrameSize size;
    engine::Check<IImage>(design->get_Frame(&size));
    const int units = size.units;
    std::vector<TZorFrame> globals;
    ComPtr<IImageParseItems> items = ParseImageItems(design, RECT{0, 0, 1, 1});
    LONG count = 0;
    engine::Check<IImageParseItems>(items->get_Count(&count));
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IImageParseItem> item = engine::ParseItemAt(items.Get(), i);
        if (!item)
            engine::RaiseError(E_POINTER, IID_IImageParseItem);
        ComPtr<IImageParseItem> parent;
        engine::Check<IImageParseItem>(item->get_Parent(parent.ReleaseAndGetAddressOf()));
        ComPtr<IImage> image;
        engine::Check<IImageParseItem>(item->get_Image(image.ReleaseAndGetAddressOf()));
        // The root item is the page itself.
        if (!parent || !image)
            continue;
        TZorFrame frame;
        engine::Check<IImageParseItem>(item->get_Frame(&frame));
        frame = frame.ConvertTo(units);

        bool global = false;
        if (Is<imagelib::ICompositeBlocksAreaImage>(image.Get())) {
            if (frame.width == 0 || frame.height == 0)
                continue;
            CompositeArea area;
            area.frame = frame;
            area.align = TagAs(image.Get(), QStringLiteral("Align"), VT_I2).iVal;
            area.valign = TagAs(image.Get(), QStringLiteral("VAlign"), VT_I2).iVal;
            area.place = TagAs(image.Get(), QStringLiteral("Place"), VT_I2).iVal;
            area.fill = TagAs(image.Get(), QStringLiteral("Fill"), VT_I2).iVal;
            const bool board = TagAs(image.Get(), QStringLiteral("Board"), VT_BOOL).boolVal != VARIANT_FALSE;
            const Variant text = TagAs(image.Get(), QStringLiteral("Grouping"), VT_BSTR);
            bool named = false;
            area.labels = grouping.ResolveLabels(BstrText(text.bstrVal), &named);
            area.grouped = named;
            area.bottomUp = pass.placeBottomUp;
            area.boardPlace = board ? pass.boardPlace : 0;
            request.areas.push_back(std::move(area));
            continue;
        }
        if (Is<imagelib::ICompositeMainBlockImage>(image.Get())) {
            if (pass.pass == 1) {
                flags.perMemberPages = true;
                flags.hasMainBlock = true;
            }
            const TZorFrameSize& main = pass.mainBlockSize;
            if (!(main.width == 1 && main.height == 1 && main.reserved == 0))
                frame = frame.ScaleToFit(main);
            if (pass.pass != 1)
                continue;
            global = true;
        } else if (Is<imagelib::ICompositeUnfeaturedImage>(image.Get())) {
            if (!pass.hasUnfeatured)
                continue;
        } else if (Is<IHolderImage>(image.Get()) && !Is<ILabeledImage>(image.Get())) {
            if (pass.pass == 0)
                continue;
            flags.perMemberPages = true;
        }
        // An obstacle candidate.
        if (!IsCompositeItemUsed(image.Get(), pass.pass == 0 ? 2 : 1, pass.hasUnfeatured))
            continue;
        if (TagAs(image.Get(), QStringLiteral("watermark"), VT_BOOL).boolVal != VARIANT_FALSE)
            continue;
        const bool spacer = Is<imagelib::ISpacerImage>(image.Get());
        if (pass.groupType && !spacer)
            continue;
        if (global || spacer)
            globals.push_back(frame);
        else
            for (CompositeArea& area : request.areas)
                area.obstacles.push_back(frame);
    }
    for (CompositeArea& area : request.areas)
        area.obstacles.insert(area.obstacles.end(), globals.begin(), globals.end());
    if (pass.boardPlace != 0 && request.areas.size() == 1)
        request.areas.front().boardPlace = pass.boardPlace;
    grouping.FormGroups(request, pass.placeBottomUp, subjectOrder);
}
