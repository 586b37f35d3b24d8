/*
 * Builds one family's page: it checks the layout name, sorts the members, has the layout set
 * choose a layout from the picture sizes, and keeps layout, plate, owner and members as the
 * result. The work is done in the constructor. A bad layout name throws, while a family for which
 * no layout is chosen returns early and stays invalid, so IsValid has to be asked before
 * GetResult. InstallFamilyPageMaker registers a callback that follows this order.
 */
#include "output/packs/familypagecreator.h"

#include "core/textconv.h"
#include "design/chosenorder.h"
#include "design/designs.h"
#include "document/familypagemaker.h"
#include "document/thedocument.h"

#include <stdexcept>

int CompareFamilyMemberSubjects(CTheDocument& document, const CObjectID& family, const CObjectID& a, const CObjectID& b)
{
    // Sort orders read as _wtoi reads them: "2b" is 2, a text without digits 0.
    const int first = LeadingInt(document.GetFamilyMember(family, a).SortOrder);
    const int second = LeadingInt(document.GetFamilyMember(family, b).SortOrder);
    // Compared as numbers, so "9" comes before "10"; equal numbers pass on to the text keys below.
    if (first != second)
        return first < second ? -1 : 1;
    if (const int c = QString::localeAwareCompare(document.GetSubjectSortText(a, true, false).toLower(),
                                                  document.GetSubjectSortText(b, true, false).toLower()))
        return c;
    if (const int c = QString::compare(document.GetSubjectNameKey(a), document.GetSubjectNameKey(b), Qt::CaseInsensitive))
        return c;
    return QString::localeAwareCompare(document.GetSubjectSortText(a, false, true).toLower(),
                                       document.GetSubjectSortText(b, false, true).toLower());
}

CFamilyPageCreator::CFamilyPageCreator(const DocumentPtr& doc, const CObjectID& family, const CObjectID& familyImage,
                                       CDesigns* library, const QString& familyLayout, const QString& plateName)
    : document(doc), designs(library)
{
    // The tests stop at the first failure, so the null test has to stay first: the others use the
    // library.
    if (!designs || !designs->GetPacks().HasLayout(CPacks::Key(-1, familyLayout))
        || !designs->GetPackLayoutSet().Contains(familyLayout) || !designs->GetPackLayoutSet().IsMultiLayout(familyLayout))
        throw std::invalid_argument("Invalid family layout ID in CFamilyPageCreator()");
    CTheDocument& job = *document;
    QList<CObjectID> members;
    const CFamilyMembers all = job.GetFamilyMembers(family);
    const auto found = all.Families().find(family);
    if (found != all.Families().end())
        for (const auto& member : found->second)
            members.append(member.first);
    const int n = members.size();
    // A Shell sort: five members are passed over with gap 2, then 1, and fewer than two members
    // need no pass. Members that compare equal are not swapped, which also ends the inner loop.
    for (int gap = n / 2; gap > 0; gap /= 2)
        for (int i = 0; i + gap < n; ++i)
            for (int j = i; j >= 0 && CompareFamilyMemberSubjects(job, family, members[j], members[j + gap]) >= 1; j -= gap)
                members.swapItemsAt(j, j + gap);
    const auto sizeOf = [&](const CObjectID& image) {
        if (image.IsEmpty())
            return LayoutImageSize{};
        const QSize size = job.GetImageSize(image, 0);
        return LayoutImageSize{size.width(), size.height()};
    };
    const CObjectID picture = familyImage.IsEmpty() ? job.GetFamilyPrimaryImage(family) : familyImage;
    std::vector<LayoutImageSize> sizes;
    // One size per member, in the sorted order, and a default size for a member without a picture.
    // Skipping one would shift the positions that are applied to members below.
    for (const CObjectID& member : members)
        sizes.push_back(sizeOf(job.GetSubjectPrimaryImage(member)));
    const LayoutChoice choice = designs->GetPackLayoutSet().ChooseLayout(familyLayout, sizes, sizeOf(picture));
    if (choice.name.isEmpty())
        return;
    const std::optional<QList<CObjectID>> onPage = ItemsInChosenOrder(members, choice.positions);
    if (!onPage)
        return;
    result.owner = CTypedObjectID(OT_FAMILY, family);
    result.members.type = OT_SUBJECT;
    result.members.keys = *onPage;
    result.layout = choice.name;
    const CPacks& packs = designs->GetPacks();
    result.plate = plateName;
    // A plate named by the caller wins. Otherwise the default comes from the chosen layout, which
    // may differ from familyLayout.
    if (result.plate.isEmpty() && packs.HasLayout(CPacks::Key(-1, choice.name)))
        result.plate = packs.GetLayout(CPacks::Key(-1, choice.name)).defaultItem;
    // No plate at all is valid. The result is already filled here, even when an unknown plate
    // makes the page invalid.
    valid = result.plate.isEmpty() || packs.IsValidPlateKey(CPacks::Key(-1, result.plate));
}

void InstallFamilyPageMaker()
{
    SetFamilyPageMaker([](const DocumentPtr& document, const CObjectID& family, const CObjectID& image, CDesigns* designs,
                          const QString& layout, const QString& item, FamilyPage* page) {
        CFamilyPageCreator creator(document, family, image, designs, layout, item);
        // A refusal returns before the caller's page is touched. An invalid layout name leaves as
        // an exception from the constructor instead.
        if (!creator.IsValid())
            return false;
        const CFamilyPageCreator::Result result = creator.GetResult();
        page->object = result.owner;
        page->members = result.members;
        page->layout = result.layout;
        return true;
    });
}
