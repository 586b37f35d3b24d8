// CDesignMultiLayout: the members' hole signatures and the choice of a member for a print.
#include "design/designmultilayout.h"

#include "core/filenameparts.h"
#include "core/myexception.h"
#include "design/designxmlfile.h"
#include "design/designengine.h"
#include "design/designfile.h"
#include "design/designkinds.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "zorimage/records.h"

#include <deque>
#include <typeinfo>

using namespace zorImage;

// Compares exactly, with no tolerance: 6 x 4 gives 2, 4 x 6 gives 1 and 5 x 5 gives 3. Frames with
// rounding noise must be rounded first, as AnalyseComposition does, or a square could count as
// portrait or landscape.
int LayoutShape(double width, double height)
{
    if (width == 0 && height == 0)
        return 0;
    if (height > width)
        return 1;
    if (width > height)
        return 2;
    return 3;
}

std::shared_ptr<CDesignMultiLayout> CreateMultiLayout(const DesignSource& source, bool strict)
{
    auto layout = std::make_shared<CDesignMultiLayout>();
    // Only the list is read here. The members it names are opened by LoadMembers when a layout is
    // first asked for.
    if (!layout->m_file.ReadMultiLayoutFile(source)) {
        if (strict)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", "designmultilayout", 56);
        return nullptr;
    }
    layout->m_source = source;
    layout->m_loaded = true;
    return layout;
}

DesignHeader ReadMultiLayoutHeader(const QString& path, bool strict)
{
    DesignMultiLayoutFile file;
    if (!file.ReadMultiLayoutFile(DesignSource::File(path))) {
        if (strict)
            throw CMyException(E_FILE_INVALID, "E_FILE_INVALID", "designmultilayout", 29);
        return DesignHeader();
    }
    DesignHeader header;
    header.kind = 0;
    header.Description = file.Description();
    header.Key = file.Key();
    header.multi = true;
    return header;
}

// Builds two keys for one member. The signature lists the shapes in hole number order with the
// main shape last: hole 0 portrait, hole 1 landscape and no main hole give {1, 2, 0}. The counts
// say how many holes have each shape, here {1:1, 2:1}.
void CDesignMultiLayout::AddMember(const QString& title, const MemberHoles& holes)
{
    std::vector<std::int32_t> signature;
    for (const auto& hole : holes.numbered)
        signature.push_back(hole.second);
    signature.push_back(holes.hasMain ? holes.mainShape : 0);
    std::map<std::int32_t, std::int32_t> counts = holes.counts;
    // Key -1 cannot collide with a shape, as LayoutShape returns 0 to 3.
    if (holes.hasMain)
        counts[-1] = holes.mainShape;
    m_signaturesByName[title] = signature;
    // Emplace keeps the title already filed under a key, so of two members with the same holes the
    // one added first is chosen.
    m_namesBySignature.emplace(signature, title);
    m_namesByCounts.emplace(counts, title);
}

namespace {

// Returns the tag as text even when it is stored as a number, since VariantChangeType converts it.
// The text is empty when the tag is absent or cannot be converted. The present flag is written on
// each call, so it must not be null.
QString TagText(IImage* image, const wchar_t* name, bool* present)
{
    VARIANT v;
    VariantInit(&v);
    BStr tag(QString::fromWCharArray(name));
    *present = SUCCEEDED(image->get_Tag(tag.Get(), &v)) && v.vt != VT_EMPTY;
    VARIANT text;
    VariantInit(&text);
    QString result;
    if (*present && SUCCEEDED(VariantChangeType(&text, &v, 0, VT_BSTR)))
        result = BstrToQString(text.bstrVal);
    VariantClear(&text);
    VariantClear(&v);
    return result;
}

double Rounded(double value, int units)
{
    // Keeps 3 decimals for inches and 2 for millimetres; other units pass unchanged. 3.4996 inches
    // becomes 3.5, so a frame of 3.4996 x 3.5 counts as square.
    const double scale = units == Inches ? 1000 : units == Millimetres ? 100 : 0;
    return scale == 0 ? value : double(qint64(value * scale + 0.5)) / scale;
}

} // namespace

// Parses the composition into items and looks only at images that are holders. For each it decides
// between main and ordinary hole, finds the frame and files its shape. A null composition gives no
// holes.
CDesignMultiLayout::MemberHoles CDesignMultiLayout::AnalyseComposition(IImage* composition)
{
    MemberHoles holes;
    if (!composition)
        return holes;
    ComPtr<IImageParseItems> items = designengine::Create<IImageParseItems>(CLSID_ImageParseItems, "designmultilayout", 121);
    TZorFrameSize size;
    composition->get_Frame(&size);
    TZorRenderContext context;
    context.units = size.units;
    const TZorFrame own{size.units, size.width / 2, size.height / 2, size.width, size.height, 0};
    TZorClip clip;
    HRESULT hr = composition->Parse(items.Get(), nullptr, &context, &own, &clip, 0);
    if (FAILED(hr))
        throw _com_error(hr);
    LONG count = 0;
    items->get_Count(&count);
    int counter = 0;
    for (LONG i = 0; i < count; ++i) {
        ComPtr<IUnknown> unknown;
        if (FAILED(items->Item(designengine::IntKey(int(i)), unknown.ReleaseAndGetAddressOf())))
            continue;
        ComPtr<IImageParseItem> item;
        unknown.QueryInterface(item);
        ComPtr<IImage> image;
        if (!item || FAILED(item->get_Image(image.ReleaseAndGetAddressOf())) || !image)
            continue;
        ComPtr<IHolderImage> holder;
        image.QueryInterface(holder);
        if (!holder)
            continue;
        bool isMain = false;
        ComPtr<ILabeledImage> labeled;
        image.QueryInterface(labeled);
        if (labeled) {
            VARIANT label;
            VariantInit(&label);
            QString text;
            if (SUCCEEDED(labeled->get_Label(&label)) && label.vt == VT_BSTR)
                text = BstrToQString(label.bstrVal);
            VariantClear(&label);
            if (text.startsWith(QLatin1Char('@')))
                text.remove(0, 1);
            // A labelled holder counts only when its label, less a leading @, is folder or family
            // in upper or lower case; it is then the main hole. Holders with other labels are
            // skipped.
            if (text.compare(QLatin1String("folder"), Qt::CaseInsensitive) != 0 && text.compare(QLatin1String("family"), Qt::CaseInsensitive) != 0)
                continue;
            isMain = true;
        }
        bool present = false;
        const int fill = TagText(image.Get(), L"fill", &present).toInt();
        QString indexText;
        if (!isMain)
            indexText = TagText(image.Get(), L"index", &present);
        // The frame and key in the parent composition.
        TZorFrame frame;
        // This frame stands when the item has no composite parent to ask for a better one.
        item->get_Frame(&frame);
        bool keyMain = false;
        ComPtr<IImageParseItem> parent;
        if (SUCCEEDED(item->get_Parent(parent.ReleaseAndGetAddressOf())) && parent) {
            ComPtr<IImage> parentImage;
            parent->get_Image(parentImage.ReleaseAndGetAddressOf());
            ComPtr<ICompositeImage> parentComposite;
            if (parentImage)
                parentImage.QueryInterface(parentComposite);
            if (parentComposite) {
                VARIANT key;
                VariantInit(&key);
                // The key borrows the image pointer without adding a reference, so it must not go
                // through VariantClear, which would release one it does not own.
                key.vt = VT_UNKNOWN;
                key.punkVal = image.Get();
                parentComposite->get_ItemFrame(key, &frame);
                ComPtr<ICompositeImage2> named;
                parentComposite.QueryInterface(named);
                VARIANT itemKey;
                VariantInit(&itemKey);
                if (named && SUCCEEDED(named->GetItemKey(key, &itemKey)) && itemKey.vt == VT_BSTR)
                    keyMain = BstrToQString(itemKey.bstrVal).compare(QLatin1String("main"), Qt::CaseInsensitive) == 0;
                VariantClear(&itemKey);
            }
        }
        const int shape = LayoutShape(Rounded(frame.width, frame.units), Rounded(frame.height, frame.units));
        // A main hole enters neither the numbered holes nor the counts. When several qualify, the
        // last one sets the shape.
        if (isMain || keyMain || fill == 3 || fill == 4) {
            holes.hasMain = true;
            holes.mainShape = shape;
            continue;
        }
        bool ok = false;
        const int number = indexText.toInt(&ok);
        // Index tags count from 1: 1 gives hole 0 and 1001 gives hole 1000. A missing, unreadable
        // or out-of-range index takes the next value of the counter.
        const int hole = ok && number >= 1 && number <= 1001 ? number - 1 : counter++;
        holes.numbered[hole] = shape;
        ++holes.counts[shape];
    }
    return holes;
}

// Opens and analyses the members once, on the first call that needs them. A member that cannot be
// opened is left out, and the others still load.
void CDesignMultiLayout::LoadMembers()
{
    if (m_membersLoaded)
        return;
    for (const DesignMultiLayoutFile::Entry& e : m_file.Layouts()) {
        const QString path = designxml::MemberPath(m_file.Folder(), e.file);
        const QString title = GetFileTitlePart(e.file);
        DesignSource source;
        if (m_source.kind == DesignSourceDatabase) {
            if (m_source.resolver)
                source = m_source.resolver->Resolve(path);
        } else {
            source = DesignSource::File(path);
        }
        std::shared_ptr<CDesignTemplate> member = OpenTemplate(source, false, true);
        // The exact type is compared, so an object of a class derived from CDesignPackLayout is
        // skipped too.
        if (!member || typeid(*member) != typeid(CDesignPackLayout))
            continue;
        ComPtr<IImage> image = member->GetDefaultImage(false);
        const MemberHoles holes = AnalyseComposition(image.Get());
        AddMember(title, holes);
        m_members.push_back({member, int(holes.numbered.size())});
    }
    m_membersLoaded = true;
}

ComPtr<IImage> CDesignMultiLayout::GetImageForCount(int count, bool editable)
{
    LoadMembers();
    const Member* chosen = nullptr;
    for (const Member& m : m_members) {
        if (m.holes == count) {
            chosen = &m;
            break;
        }
        // The strict comparison keeps the earlier member on a tie. With members of 2, 4 and 6
        // holes, a count of 3 gets the one with 4 and a count of 7 gets none.
        if (m.holes > count && (!chosen || m.holes < chosen->holes))
            chosen = &m;
    }
    return chosen ? chosen->design->GetDefaultImage(editable) : ComPtr<IImage>();
}

// Looks for the same shapes in the same order first, then for the same number of each shape, then
// again with the images turned to square one by one from the last. An empty choice means that no
// member matched.
LayoutChoice CDesignMultiLayout::ChooseLayout(const std::vector<LayoutImageSize>& images, const LayoutImageSize& mainImage)
{
    LoadMembers();
    const int mainShape = LayoutShape(mainImage.width, mainImage.height);
    std::vector<std::int32_t> signature;
    for (const LayoutImageSize& i : images)
        signature.push_back(LayoutShape(i.width, i.height));
    signature.push_back(mainShape);
    const auto exact = m_namesBySignature.find(signature);
    // The shapes agree place by place, so no positions are given.
    if (exact != m_namesBySignature.end())
        return {exact->second, {}};

    std::vector<int> shapes;
    for (const LayoutImageSize& i : images) {
        const int s = LayoutShape(i.width, i.height);
        // From here on an image of 0 x 0 counts as square and can take a square hole.
        shapes.push_back(s == 0 ? 3 : s);
    }
    std::map<std::int32_t, std::int32_t> counts;
    if (mainShape != 0)
        counts[-1] = mainShape;
    for (int s : shapes)
        ++counts[s];
    QString chosen;
    auto found = m_namesByCounts.find(counts);
    if (found != m_namesByCounts.end())
        chosen = found->second;
    // A landscape and a portrait image with no main image look up {1:1, 2:1}. If that fails, the
    // portrait becomes 3 and {2:1, 3:1} is tried next.
    for (int i = int(shapes.size()) - 1; i >= 0 && chosen.isEmpty(); --i) {
        if (shapes[size_t(i)] == 3)
            continue;
        // A shape whose count falls to 0 must leave the map, because a member's counts hold no
        // such entry and the maps would not compare equal.
        if (--counts[shapes[size_t(i)]] == 0)
            counts.erase(shapes[size_t(i)]);
        shapes[size_t(i)] = 3;
        ++counts[3];
        found = m_namesByCounts.find(counts);
        if (found != m_namesByCounts.end())
            chosen = found->second;
    }
    if (chosen.isEmpty())
        return {};
    const std::vector<std::int32_t>& member = m_signaturesByName[chosen];
    std::map<int, std::deque<int>> queues;
    // The queues hold places in the signature in rising order, so the main hole, which is last,
    // comes after ordinary holes of its shape. For the member {3, 2, 0} and image shapes {2, 3}
    // the positions are 1 and 0.
    for (size_t p = 0; p < member.size(); ++p)
        queues[member[p]].push_back(int(p));
    LayoutChoice choice{chosen, {}};
    for (int s : shapes) {
        std::deque<int>& q = queues[s];
        if (q.empty()) {
            choice.positions.push_back(-1);
            continue;
        }
        choice.positions.push_back(q.front());
        q.pop_front();
    }
    return choice;
}
