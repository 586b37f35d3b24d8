// The item sheet's field answers: labels, the subject of the sheet, folder and job details, the
// page's own names, the folder's picture; and the three sources the designs are filled through.
#include "output/sheets/sheetpageitems.h"

#include "core/textconv.h"
#include "document/folderinfosource.h"
#include "document/iteminfosource.h"
#include "document/poses.h"
#include "document/thedocument.h"
#include "output/pages/render.h"
#include "platform/com/variant.h"
#include "platform/ui/stringtable.h"

using namespace zorImage;

namespace {

// Answers named fields while an item sheet is filled, as text or as picture elements held in a
// VARIANT. The folder, subject and detail sets of the current sheet are worked out by
// ResolveContext and kept while m_contextReady is set, so the lookups share one context.
// GetFieldValue runs through a fixed order of sources, from labels and the subject down to the
// base page, and an earlier answer hides the later ones. The nested sources put a cell's own item
// in front: they ask the item first and fall back to the page.
const StringTableRegistration kItemsFieldStrings{
    {1418, "[default]"},
};

bool ItemsIs(const QString& text, const char* name)
{
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

// VariantClear releases what value held, so value must be an initialised variant on entry. The
// fixed true lets a caller return the call itself as "answered".
bool ItemsTakeAnswer(VARIANT* value, const Variant& answer)
{
    VariantClear(value);
    VariantCopy(value, &answer);
    return true;
}

// A parameter by name without regard to case; null when absent.
const Variant* ItemsParameter(const InfoSourceParameters& parameters, const char* name)
{
    // Scanned instead of looked up, because the match ignores case. Of keys that differ only in
    // case, the first in iteration order wins. The result points into parameters and must not
    // outlive it.
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        if (ItemsIs(it.key(), name))
            return &it.value();
    return nullptr;
}

// Only a string variant counts. A null pointer or a number gives empty text, which ItemsFieldsOf
// turns into an empty list.
QString ItemsParameterText(const Variant* value)
{
    return value && value->vt == VT_BSTR ? BstrToQString(value->bstrVal) : QString();
}

QStringList ItemsFieldsOf(const QString& text)
{
    QStringList fields;
    QString rest = text;
    while (!rest.isEmpty()) {
        // The loop ends when rest is used up, so it relies on the split shortening rest each time.
        // Blank fields are dropped: "A", two tabs and "B" give A and B.
        const QString field = TrimBlanks(SplitDelimitedField(&rest, QLatin1Char('\t')));
        if (!field.isEmpty())
            fields << field;
    }
    return fields;
}

} // namespace

void CSheetPageItems::ResolveContext()
{
    // Later calls return at once and reuse the kept values for as long as the flag stays set.
    if (m_contextReady)
        return;
    CTheDocument& document = *GetDocument();
    m_currentFolder = CObjectID();
    m_currentSubject = CObjectID();
    const CellPairs* pairs = CurrentSheetPairs();
    const bool hasCell = pairs && !pairs->empty();
    // With exactly one included folder that folder holds for the sheet even when it has no cells.
    // The subject is set only when sheets break at each identifier, since otherwise one sheet may
    // mix subjects.
    if (m_objects.includedFolders.size() == 1) {
        m_currentFolder = m_objects.includedFolders.front();
        if (m_settings.PageBreak == CSheetSettings::IdentifierBreak && hasCell)
            m_currentSubject = CObjectID(pairs->front().first);
    } else if ((m_settings.PageBreak == CSheetSettings::IdentifierBreak
                || m_settings.PageBreak == CSheetSettings::FolderBreak)
               && !IsStacked() && hasCell) {
        // With no single included folder, the first cell may speak for the sheet only if the sheet
        // keeps to one subject or one folder. Stacked designs are left out because they deal
        // neighbouring cells to different sheets.
        const CObjectID subject(pairs->front().first);
        m_currentFolder = document.GetSubjectHomeFolder(subject);
        if (m_settings.PageBreak == CSheetSettings::IdentifierBreak)
            m_currentSubject = subject;
    }
    // Without a folder the details are reset to an empty set, so nothing remains from an earlier
    // context.
    m_folderDetails = m_currentFolder.IsEmpty()
        ? CObjectDetails()
        : CObjectDetails(document.GetFolderDetailFields(), document.GetFolderDetails(m_currentFolder));
    m_jobDetails = CObjectDetails(document.GetFileDetailFields(), document.GetJobDetailsValues());
    m_contextReady = true;
}

QString CSheetPageItems::GetCurrentFolder()
{
    ResolveContext();
    return m_currentFolder.Text();
}

QString CSheetPageItems::GetCurrentSubject()
{
    ResolveContext();
    return m_currentSubject.Text();
}

// Without parameters, a subject's picture follows the pose and view of the sheet description.
bool CSheetPageItems::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    return GetFieldValue(InfoSourceParameters(), category, name, flags, value, kind);
}

bool CSheetPageItems::AnswerElement(const ComPtr<IImage>& element, VARIANT* value)
{
    // A missing element leaves value untouched, so the caller can go on to another source.
    if (!element)
        return false;
    VariantClear(value);
    value->vt = VT_UNKNOWN;
    // The copy takes a reference of its own and Detach passes it to the variant without releasing
    // it. The later VariantClear gives it back, and the caller's element keeps its own count.
    ComPtr<IImage> held = element;
    value->punkVal = held.Detach();
    return true;
}

// Reads m_currentFolder directly, so ResolveContext must have run; GetFieldValue sees to that
// before any path leads here.
bool CSheetPageItems::FolderImageField(int flags, VARIANT* value)
{
    if (m_currentFolder.IsEmpty())
        return false;
    const QString image = GetDocument()->GetFolderPrimaryImage(m_currentFolder).Text();
    return AnswerElement(MakeFieldImage(image, QString(), 0, false, (flags & 0x10) != 0), value);
}

bool CSheetPageItems::FindInFolderChain(const QString& folder, const QString& name, int flags, VARIANT* value, int kind)
{
    if (folder.isEmpty())
        return false;
    return FindFolderChainField(CObjectID(folder), name, flags, value, kind);
}

bool CSheetPageItems::GetFieldValue(const InfoSourceParameters& parameters, const QString* category,
                                    const QString& name, int flags, VARIANT* value, int kind)
{
    // This flag sends the request straight to the base page, before the document or the sheet
    // context is touched.
    if (flags & 0x2)
        return CPage::FindField(category, name, flags, value, kind);
    // Must come before ResolveContext, which dereferences the document without a test.
    if (!GetDocument())
        return false;
    ResolveContext();
    CTheDocument& document = *GetDocument();
    bool answered = false;
    // With a category, the category is tried as the label and name is the field wanted of it.
    // Without one, name itself is the label and the field is empty. A true result means the label
    // picked one subject, and then answered is final even when it is false.
    if (category ? GetLabelField(parameters, *category, name, flags, value, kind, answered)
                 : GetLabelField(parameters, name, QString(), flags, value, kind, answered))
        return answered;
    // A subject that has no answer does not end the search. Under the category "subject" the
    // request then drops through to the base page at the end of the category block.
    if ((!category || ItemsIs(*category, "subject")) && !m_currentSubject.IsEmpty()
        && GetSubjectField(m_currentSubject.Text(), parameters, name, flags, value, kind))
        return true;
    if (category) {
        // A category ends the search in this block: the result is returned as it is, even when
        // false, and the sources for plain names below are not tried.
        if (ItemsIs(*category, "folder"))
            return document.FindDetailsField(m_folderDetails, name, flags, value, kind);
        if (ItemsIs(*category, "file"))
            return document.FindDetailsField(m_jobDetails, name, flags, value, kind);
        if (ItemsIs(*category, "folders"))
            return FindInFolderChain(m_currentFolder.Text(), name, flags, value, kind);
        return CPage::FindField(category, name, flags, value, kind);
    }
    if (kind != IskText) {
        // For kinds other than text, "folder" as a picture is the one name the page answers
        // itself.
        if (kind == IskImage && ItemsIs(name, "folder") && FolderImageField(flags, value))
            return true;
    } else {
        QString text;
        // m_current counts from zero, so the page number adds one: index 0 prints as "1".
        if (ItemsIs(name, "sheet"))
            text = m_description.Description;
        else if (ItemsIs(name, "folder") && !m_currentFolder.IsEmpty())
            text = document.GetFolderName(m_currentFolder);
        else if (ItemsIs(name, "pagenumber") || ItemsIs(name, "pageno"))
            text = QString::number(m_current + 1);
        else if (ItemsIs(name, "pagecount") || ItemsIs(name, "pagetotal"))
            text = QString::number(GetPageCount());
        // Empty text counts as no answer. A blank sheet description, for instance, lets the
        // sources below answer "sheet".
        if (!text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }
    if (FindInFolderChain(m_currentFolder.Text(), name, flags, value, kind))
        return true;
    {
        // The details may report success with an empty variant. Taking the answer into a local one
        // keeps value untouched in that case, and the search goes on.
        Variant answer;
        if (document.FindDetailsField(m_jobDetails, name, flags, &answer, kind) && answer.vt != VT_EMPTY)
            return ItemsTakeAnswer(value, answer);
    }
    if (document.FindField(nullptr, name, flags, value, kind))
        return true;
    if (!m_currentFolder.IsEmpty()) {
        CFolderInfoSource folder(GetDocument(), m_currentFolder);
        if (folder.FindField(nullptr, name, flags, value, kind))
            return true;
    }
    return CPage::FindField(nullptr, name, flags, value, kind);
}

// Two results are kept apart: the return value tells whether the label stands for exactly one
// subject, answered whether that subject had the field.
bool CSheetPageItems::GetLabelField(const InfoSourceParameters& parameters, const QString& label, const QString& name,
                                    int flags, VARIANT* value, int kind, bool& answered)
{
    const CObjectIDSharedSet named = m_objects.FindByName(label);
    CObjectID subject;
    // Several matches among the page's own objects are ambiguous and end the label search; the
    // document is not asked to decide.
    if (named.GetCount() > 1)
        return false;
    if (named.GetCount() == 1) {
        subject = *named.Keys().begin();
    } else {
        // Reached only when the page's objects hold no match. A known current folder narrows the
        // search, so a label used again in another folder does not make it ambiguous.
        CTheDocument& document = *GetDocument();
        const CObjectIDList found = m_currentFolder.IsEmpty() ? document.FindSubjectsByLabel(label)
                                                              : document.FindSubjectsByLabelInFolder(label, m_currentFolder);
        if (found.size() != 1)
            return false;
        subject = found.front();
    }
    answered = GetSubjectField(subject.Text(), parameters, name, flags, value, kind);
    return true;
}

bool CSheetPageItems::GetSubjectField(const QString& subject, const InfoSourceParameters& parameters,
                                      const QString& name, int flags, VARIANT* value, int kind)
{
    // Kinds other than pictures are left to an item source made for this one request; parameters
    // play no part in them.
    if (kind != IskImage) {
        CItemInfoSource item(GetDocument(), CObjectID(subject));
        return item.FindField(nullptr, name, flags, value, kind);
    }
    // The name is empty when the label alone was the request, and then the subject's picture is
    // meant, as with "image". "folder" gives the picture of the sheet's current folder.
    if (!name.isEmpty() && !ItemsIs(name, "image")) {
        if (ItemsIs(name, "folder"))
            return FolderImageField(flags, value);
        return false;
    }
    CTheDocument& document = *GetDocument();
    const CObjectID id(subject);
    QString image;
    // The poses are tried in the order given, and the first one the subject holds with an image
    // wins. For "front", tab, "side" and a subject holding only "side", the side image is taken.
    // If none fits, image stays empty; the description's pose is not used instead.
    if (const Variant* poses = ItemsParameter(parameters, "poses")) {
        const PoseSet held = document.GetSubjectImagePoses(id);
        for (const QString& pose : ItemsFieldsOf(ItemsParameterText(poses))) {
            if (!HoldsPose(held, pose))
                continue;
            image = document.GetSubjectImageByPose(id, pose).Text();
            if (!image.isEmpty())
                break;
        }
    } else {
        image = m_description.ImagePose.isEmpty() ? document.GetSubjectPrimaryImage(id).Text()
                                                  : document.GetSubjectImageByPose(id, m_description.ImagePose).Text();
    }
    QString viewSet;
    if (const Variant* views = ItemsParameter(parameters, "views")) {
        // The first view known to m_viewSets wins. A views parameter without a known view leaves
        // viewSet empty and does not fall back to the description's view.
        for (const QString& view : ItemsFieldsOf(ItemsParameterText(views)))
            if (m_viewSets.count(view)) {
                viewSet = ViewSetOf(view);
                break;
            }
    } else {
        viewSet = ViewSetOf(m_description.ImageView);
    }
    return AnswerElement(MakeFieldImage(image, viewSet, 0, false, (flags & 0x10) != 0), value);
}

CSheetPageItems::CPageItemInfoSource::CPageItemInfoSource(CSheetPageItems& page, const DocumentPtr& document,
                                                          const QString& subject, const QString& image)
    : m_page(page), m_document(document), m_subject(subject),
      m_item(std::make_unique<CItemInfoSource>(document, CObjectID(subject), CObjectID(image)))
{
}

// Defined here, where CItemInfoSource is a complete type, as the unique_ptr member needs that to
// delete it.
CSheetPageItems::CPageItemInfoSource::~CPageItemInfoSource() = default;

bool CSheetPageItems::CPageItemInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                     VARIANT* value, int kind)
{
    // The order names are recognised for text only, and without regard to category, before the
    // item is asked.
    if (kind == IskText && m_document) {
        CTheDocument& document = *m_document;
        const CTypedObjectID subject(OT_SUBJECT, CObjectID(m_subject));
        // The pre-orders of a set as the back end keeps them.
        const auto inSet = [&](const QString& set) {
            // An empty set name stands for the default set; "order-defaultset" relies on this.
            return document.IsDatabase() ? document.GetObjectPreOrdersInSet(subject, CObjectID(set))
                                         : document.GetPreOrdersText(subject, CObjectID(set));
        };
        QString text;
        bool known = true;
        if (ItemsIs(name, "ordersetname")) {
            QStringList names;
            // The default set has no name of its own, so string 1418 stands in. With the sets ""
            // and one named Spring the text is "[default]; Spring".
            for (const QString& set : m_page.GetOrderFilterSets())
                names << (set.isEmpty() ? LoadString(1418) : document.GetPreOrderSetName(CObjectID(set)));
            text = names.join(QStringLiteral("; "));
        } else if (ItemsIs(name, "order-thisset")) {
            QStringList orders;
            // One entry is added per filter set, even an empty one, so the entries stay in step
            // with those of "ordersetname".
            for (const QString& set : m_page.GetOrderFilterSets())
                orders << inSet(set);
            text = orders.join(QStringLiteral("; "));
        } else if (ItemsIs(name, "order-defaultset")) {
            text = inSet(QString());
        } else if (ItemsIs(name, "pre-orders")) {
            text = document.GetObjectOrderItemsDescription(subject, IntList{1}, IntList{1});
        } else {
            known = false;
        }
        // A known name with empty text is not an answer here; the item source gets its turn.
        if (known && !text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }
    return m_item->FindField(category, name, flags, value, kind);
}

CSheetPageItems::CPageObjectInfoSource::CPageObjectInfoSource(CSheetPageItems& page, const DocumentPtr& document,
                                                              const QString& subject, const QString& image)
    : m_page(page), m_item(page, document, subject, image)
{
}

bool CSheetPageItems::CPageObjectInfoSource::GetFieldValue(const InfoSourceParameters& parameters,
                                                           const QString* category, const QString& name, int flags,
                                                           VARIANT* value, int kind)
{
    // The item comes first, so its fields hide page fields of the same name. The parameters reach
    // only the page.
    return m_item.FindField(category, name, flags, value, kind)
        || m_page.GetFieldValue(parameters, category, name, flags, value, kind);
}

bool CSheetPageItems::CPageObjectInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                       VARIANT* value, int kind)
{
    return GetFieldValue(InfoSourceParameters(), category, name, flags, value, kind);
}

CSheetPageItems::CMultipleObjectInfoSource::CMultipleObjectInfoSource(CSheetPageItems& page, bool preview,
                                                                      const CellPairs& pairs)
    : m_page(page), m_preview(preview), m_pairs(pairs)
{
}

bool CSheetPageItems::CMultipleObjectInfoSource::GetFieldValue(const InfoSourceParameters& parameters,
                                                               const QString* category, const QString& name, int flags,
                                                               VARIANT* value, int kind)
{
    // Without a current item the page alone answers, which still serves fields that belong to the
    // whole sheet.
    if (m_item && m_item->GetFieldValue(parameters, category, name, flags, value, kind))
        return true;
    return m_page.GetFieldValue(parameters, category, name, flags, value, kind);
}

bool CSheetPageItems::CMultipleObjectInfoSource::FindField(const QString* category, const QString& name, int flags,
                                                           VARIANT* value, int kind)
{
    return GetFieldValue(InfoSourceParameters(), category, name, flags, value, kind);
}
