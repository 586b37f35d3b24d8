// The group page's answers: its text fields, the group picture for the layout's holder, and the
// names of its row-names and column-names elements.
#include "output/pages/grouppage.h"

#include "core/textconv.h"
#include "document/fieldtexts.h"
#include "document/iteminfosource.h"
#include "document/thedocument.h"
#include "imagelib/imagelibinterfaces.h"
#include "output/pages/engineops.h"
#include "output/pages/pageoptions.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"

#include <set>

using namespace zorImage;

namespace {

bool Is(const QString& text, const char* name) { return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

bool IsSet(const VARIANT& value) { return value.vt != VT_EMPTY; }

bool Take(VARIANT* value, const Variant& answer)
{
    VariantClear(value);
    VariantCopy(value, &answer);
    return true;
}

// The tab-separated keys of a "views" attribute, each unquoted and trimmed.
QStringList ViewKeys(const QString& views)
{
    QStringList keys;
    QString rest = views;
    while (!rest.isEmpty()) {
        QString key = SplitDelimitedField(&rest, QLatin1Char('\t')).trimmed();
        if (key.size() >= 2 && key.startsWith(QLatin1Char('"')) && key.endsWith(QLatin1Char('"')))
            key = key.mid(1, key.size() - 2).trimmed();
        keys << key;
    }
    return keys;
}

} // namespace

QString CGroupPage::ChooseImageView(const QString& views)
{
    const ImageViewSets sets = GetDocument()->GetImageViewSets();
    for (const QString& key : ViewKeys(views)) {
        if (key.isEmpty())
            continue;
        auto found = sets.find(key);
        if (found != sets.end())
            return found->second.Text();
    }
    auto own = m_imageView.isEmpty() ? sets.end() : sets.find(m_imageView);
    return own == sets.end() ? QString() : own->second.Text();
}

bool CGroupPage::GetFieldValue(const InfoSourceParameters& parameters, const QString* category, const QString& name,
                               int flags, VARIANT* value, int kind)
{
    if (!GetDocument())
        return false;
    if (kind != IskImage)
        return FindField(category, name, flags, value, kind);
    QString viewsText;
    const auto views = parameters.find(QStringLiteral("views"));
    if (views != parameters.end()) {
        Variant text;
        if (views->vt == VT_BSTR)
            viewsText = BstrToQString(views->bstrVal);
        else if (views->vt != VT_EMPTY && SUCCEEDED(VariantChangeType(&text, &*views, 0, VT_BSTR)))
            viewsText = BstrToQString(text.bstrVal);
    }
    if (!name.isEmpty())
        return FindField(category, name, flags, value, IskImage);
    if (m_groupImage.isEmpty())
        return false;
    const QString view = ChooseImageView(viewsText);
    ComPtr<IImage> image = GetFinalImage(GetDocument(), PageImageRef{m_groupImage, view, 0}, m_background.Text(),
                                         m_buildingPart, true);
    if (!image)
        return false;
    CorrectHolePlacement(image.Get());
    m_ownReferences.insert(m_groupImage);
    VariantClear(value);
    value->vt = VT_UNKNOWN;
    value->punkVal = image.Detach();
    return true;
}

void CGroupPage::LoadFields()
{
    if (m_fieldsLoaded)
        return;
    CTheDocument& document = *GetDocument();
    if (!m_groupKey.isEmpty())
        m_groupFolder = document.GetGroupFolder(CObjectID(m_groupKey));
    if (!m_groupFolder.IsEmpty())
        m_folderDetails = CObjectDetails(document.GetFolderDetailFields(), document.GetFolderDetails(m_groupFolder));
    m_jobDetails = CObjectDetails(document.GetFileDetailFields(), document.GetJobDetailsValues());
    if (!m_groupImage.isEmpty()) {
        const CObjectID image(m_groupImage);
        m_imageDetails = CObjectDetails(document.GetImageDetailFields(), document.GetImageDetails(image));
        m_imageDetails.Merge(document.GetImageExtras(image));
    }
    m_fieldsLoaded = true;
}

bool CGroupPage::FindLabelField(const QString& label, const QString& name, int flags, VARIANT* value, int kind,
                                bool* answered)
{
    *answered = false;
    if (kind == IskImage || label.isEmpty())
        return false;
    CTheDocument& document = *GetDocument();
    const CObjectIDList carriers =
        m_groupFolder.IsEmpty() ? document.FindSubjectsByLabel(label) : document.FindSubjectsByLabelInFolder(label, m_groupFolder);
    if (carriers.size() != 1)
        return false;
    // The label names that one subject: what it does not know is not asked of the group, whose
    // name, folders or job would print in the subject's place.
    *answered = true;
    CItemInfoSource subject(GetDocument(), carriers.front());
    return subject.FindField(nullptr, name, flags, value, kind);
}

bool CGroupPage::FindFolderChain(const QString& name, int flags, VARIANT* value, int kind)
{
    return FindFolderChainField(m_groupFolder, name, flags, value, kind);
}

bool CGroupPage::FindField(const QString* category, const QString& name, int flags, VARIANT* value, int kind)
{
    if (!GetDocument())
        return false;
    LoadFields();
    CTheDocument& document = *GetDocument();
    if (category && !category->isEmpty()) {
        bool answered = false;
        const bool found = FindLabelField(*category, name, flags, value, kind, &answered);
        if (answered)
            return found;
        if (Is(*category, "folder"))
            return document.FindDetailsField(m_folderDetails, name, flags, value, kind);
        if (Is(*category, "folders"))
            return FindFolderChain(name, flags, value, kind);
        if (Is(*category, "file"))
            return document.FindDetailsField(m_jobDetails, name, flags, value, kind);
        return CPage::FindField(category, name, flags, value, kind);
    }
    bool answered = false;
    const bool found = FindLabelField(name, QString(), flags, value, kind, &answered);
    if (answered)
        return found;
    if (kind == IskText) {
        QString text;
        if (Is(name, "name") || Is(name, "group"))
            text = document.GetGroupName(CObjectID(m_groupKey));
        else if (Is(name, "folder") && !m_groupFolder.IsEmpty())
            text = document.GetFolderName(m_groupFolder);
        if (!text.isEmpty()) {
            SetVariantText(value, text);
            return true;
        }
    }
    if (FindFolderChain(name, flags, value, kind))
        return true;
    {
        Variant answer;
        if (document.FindDetailsField(m_jobDetails, name, flags, &answer, kind) && IsSet(answer))
            return Take(value, answer);
    }
    if (!m_groupImage.isEmpty() && document.FindDetailsField(m_imageDetails, name, flags, value, kind))
        return true;
    if (document.FindField(nullptr, name, flags, value, kind))
        return true;
    return CPage::FindField(nullptr, name, flags, value, kind);
}

QString CGroupPage::NameText(const CGroupName& name)
{
    if (name.Type == CGroupName::TypeText)
        return name.Text;
    if (name.Type != CGroupName::TypeSubject || !GetDocument() || !GetDocument()->SubjectExists(name.SubjectID))
        return QString();
    CTheDocument& document = *GetDocument();
    CDetailsFields fields = document.GetItemDetailFields();
    CDetailsValues values = document.GetSubjectDetails(name.SubjectID);
    if (m_nameFormat.isEmpty()) {
        QString text = FormatDetailsText(QStringLiteral("@name"), fields, values);
        if (text.isEmpty())
            text = FormatDetailsText(QStringLiteral("@firstname @lastname"), fields, values);
        if (!name.Prefix.isEmpty())
            text = name.Prefix + QLatin1Char(' ') + text;
        if (!name.Suffix.isEmpty())
            text = text + QLatin1Char(' ') + name.Suffix;
        return text;
    }
    const struct {
        const char* field;
        const QString& text;
    } extras[] = {{"name-prefix", name.Prefix}, {"name-suffix", name.Suffix}};
    for (const auto& extra : extras) {
        CDetailsField field;
        field.id = CObjectID(QString::fromLatin1(extra.field));
        field.name = QString::fromLatin1(extra.field);
        field.type = DFT_TEXT;
        fields = fields.WithField(field);
        values.SetValue(field.id, Variant(extra.text));
    }
    return FormatDetailsText(m_nameFormat, fields, values);
}

namespace {

// Row names and column names differ only in their operations' names.
struct RowNames {
    imagelib::IRowNamesImage* element;
    void Clear() { engine::Check<imagelib::IRowNamesImage>(element->ClearRows()); }
    SHORT AddRow(const QString& title)
    {
        SHORT index = 0;
        BStr text{title};
        engine::Check<imagelib::IRowNamesImage>(element->AddRow(text.Get(), &index));
        return index;
    }
    void AddName(SHORT row, const QString& name)
    {
        SHORT index = 0;
        BStr text{name};
        engine::Check<imagelib::IRowNamesImage>(element->AddName(row, text.Get(), &index));
    }
};
struct ColumnNames {
    imagelib::IColumnNamesImage* element;
    void Clear() { engine::Check<imagelib::IColumnNamesImage>(element->ClearColumns()); }
    SHORT AddRow(const QString& title)
    {
        SHORT index = 0;
        BStr text{title};
        engine::Check<imagelib::IColumnNamesImage>(element->AddColumn(text.Get(), &index));
        return index;
    }
    void AddName(SHORT column, const QString& name)
    {
        SHORT index = 0;
        BStr text{name};
        engine::Check<imagelib::IColumnNamesImage>(element->AddName(column, text.Get(), &index));
    }
};

template <typename Names> void Fill(CGroupPage& page, const CGroupNames& names, Names element)
{
    element.Clear();
    for (int row = 0; row < names.GetListCount(); ++row) {
        const CGroupNameRow& list = names.GetList(row);
        const SHORT index = element.AddRow(list.Description);
        for (const CGroupName& name : list.Names)
            element.AddName(index, page.NameText(name));
    }
}

} // namespace

void CGroupPage::FillNames(imagelib::IRowNamesImage* element)
{
    if (element)
        Fill(*this, m_names, RowNames{element});
}

void CGroupPage::FillNames(imagelib::IColumnNamesImage* element)
{
    if (element)
        Fill(*this, m_names, ColumnNames{element});
}
