// CItemsSortDlg: the type and field lists of each key, their enabling, and what OK writes.
#include "views/setup/itemssortdlg.h"
#include "document/thedocument.h"
#include "model/objectssort.h"
#include "platform/ui/stringtable.h"
#include "views/controls/menulist.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Edits up to three sort keys in rows that depend on one another: a row's type list is open only
// while the row above has a type. Each row's state sits in a Row record, and Exchange moves it
// between the records and the controls, either way. The constructor fills the type lists, loads
// the rows in order and shows them; a new type saves all controls, changes the records and shows
// them again. Only accept writes the keys, so Cancel leaves the sort definition as it was.
const StringTableRegistration kItemssortdlgStrings{
    {1360, "[none]"},
    {1361, "[name]"},
    {1381, "Folder"},
    {1383, "Subject"},
    {1406, "[height]"},
    {1407, "[sort-field/tag]"},
    {1429, "[relative height]"},
};

// The subject sort tokens: the text's id and the token stored in the key.
const struct {
    // The id gives the text shown, while the token is what the key stores, so the wording can
    // change without touching stored sorts.
    UINT text;
    const char* token;
} kSubjectTokens[] = {{1407, "{sort}"}, {1406, "{height}"}, {1429, "{relative-height}"}};

// An empty string stands for the [name] choice, just as an empty field does in a stored key.
Variant NameValue() { return Variant(QString()); }

// A string is read directly; other types go through VariantChangeType, and a value it cannot
// convert gives an empty text.
QString VariantText(const VARIANT& value)
{
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    Variant text;
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return QString();
    return BstrToQString(text.bstrVal);
}

// The text "2" gives 2. A value that does not convert gives 0, which accept then uses as the index
// of the first extra field.
int VariantInt(const VARIANT& value)
{
    Variant number;
    if (FAILED(VariantChangeType(&number, &value, 0, VT_I4)))
        return 0;
    return number.lVal;
}

} // namespace

CItemsSortDlg::CItemsSortDlg(const DocumentPtr& document, CObjectsSort* sort, QWidget* parent)
    : QDialog(parent), m_document(document), m_sort(sort)
{
    setWindowTitle(QStringLiteral("Subjects Sort"));
    // Without a document both field sets stay empty, and the lists offer only [name] and, for
    // subjects, the tokens.
    if (m_document) {
        const CDetailsSetup setup = m_document->GetDetailFields();
        m_subjectFields = setup.itemFields;
        m_folderFields = setup.folderFields;
    }
    auto* group = new QGroupBox(QStringLiteral("Sort order"), this);
    auto* grid = new QGridLayout(group);
    const char* labels[RowCount] = {"&1st", "&2nd", "&3rd"};
    for (int k = 0; k < RowCount; ++k) {
        Row& row = m_rows[size_t(k)];
        // No field list holds -1, since extra fields count from 0 and the other values are
        // strings, so it means that no field is chosen.
        row.fieldValue = MenuIntValue(-1);
        auto* label = new QLabel(QString::fromLatin1(labels[k]), group);
        row.type = new CMenuList(group);
        row.type->setObjectName(QStringLiteral("type%1").arg(k + 1));
        label->setBuddy(row.type);
        row.field = new CMenuList(group);
        row.field->setObjectName(QStringLiteral("field%1").arg(k + 1));
        row.ascending = new QRadioButton(QStringLiteral("ascending"), group);
        row.descending = new QRadioButton(QStringLiteral("descending"), group);
        row.direction = new QButtonGroup(this);
        // The button ids are the values of directionValue: 0 ascending, 1 descending, and -1 from
        // checkedId when neither is checked.
        row.direction->addButton(row.ascending, 0);
        row.direction->addButton(row.descending, 1);
        grid->addWidget(label, k, 0);
        grid->addWidget(row.type, k, 1);
        grid->addWidget(row.field, k, 2);
        grid->addWidget(row.ascending, k, 3);
        grid->addWidget(row.descending, k, 4);
        connect(row.type, &CMenuList::ItemChosen, this, [this, k] { OnTypeChanged(k); });
    }
    // Kept as on the form; it has no command here.
    m_saveAsDefault = new QPushButton(QStringLiteral("Save as &Default"), this);
    // Push buttons in a QDialog are auto-default, so with the focus here Enter would press this
    // one instead of OK.
    m_saveAsDefault->setAutoDefault(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->addButton(m_saveAsDefault, QDialogButtonBox::ActionRole);
    connect(m_saveAsDefault, &QPushButton::clicked, this, [] {});
    connect(buttons, &QDialogButtonBox::accepted, this, &CItemsSortDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CItemsSortDlg::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    for (Row& row : m_rows) {
        row.type->AddItem(MenuIntValue(TypeNone), LoadString(1360));
        row.type->AddItem(MenuIntValue(TypeSubject), LoadString(1383));
        row.type->AddItem(MenuIntValue(TypeFolder), LoadString(1381));
        if (m_sort) {
            // Extra types are numbered from 256, so the second one is 257 and cannot collide with
            // the fixed values 0 to 2.
            for (int i = 0; i < m_sort->GetExtraTypeCount(); ++i)
                row.type->AddItem(MenuIntValue(ExtraTypeBase + i), m_sort->GetExtraTypeName(i));
        }
    }
    // The order matters, as LoadRow looks at the type already loaded into the row above.
    for (int k = 0; k < RowCount; ++k)
        LoadRow(k);
    Exchange(false);
    FitListsToTheirChoices();
}

void CItemsSortDlg::FitListsToTheirChoices()
{
    // The menu lists take no width of their own: each is made as wide as the longest choice any
    // type can put in it, so the dialog keeps its size while the choices change.
    QStringList types;
    // Every row was given the same types, so the first list serves for all three.
    for (const VariantLabel& item : m_rows[0].type->Items())
        types << item.label;
    QStringList fields{LoadString(1361)};
    for (const CDetailsFields* set : {&m_subjectFields, &m_folderFields})
        for (int i = 0; i < set->GetCount(); ++i)
            fields << set->GetAt(i).name;
    for (const auto& token : kSubjectTokens)
        fields << LoadString(token.text);
    for (int extra = 0; m_sort && extra < m_sort->GetExtraTypeCount(); ++extra)
        for (int i = 0; i < m_sort->GetExtraFieldCount(extra); ++i)
            fields << m_sort->GetExtraFieldName(extra, i);
    const QFontMetrics metrics(font());
    const auto widthOf = [&metrics](const QStringList& texts) {
        // With a widest text of 80 pixels and a font height of 16, the result is 80 + 16 + 12 =
        // 108.
        int widest = 0;
        for (const QString& text : texts)
            widest = std::max(widest, metrics.horizontalAdvance(text));
        // Room for the frame and the drop-down mark beside the text.
        return widest + metrics.height() + 12;
    };
    for (Row& row : m_rows) {
        row.type->setMinimumWidth(widthOf(types));
        row.field->setMinimumWidth(widthOf(fields));
    }
}

CItemsSortDlg::~CItemsSortDlg() = default;

// Returns 1 for OK and 2 for any other way out, the values of IDOK and IDCANCEL in Win32.
int CItemsSortDlg::DoModal() { return exec() == QDialog::Accepted ? 1 : 2; }

// Rebuilds one field list for a type. The values added here are what accept later decodes: an
// index for an extra type, a name or token for the others. Emptying the list drops its selection,
// so callers set fieldValue and then run Exchange(false).
void CItemsSortDlg::FillFieldList(int k, int type)
{
    CMenuList* list = m_rows[size_t(k)].field;
    list->ResetContent();
    if (type >= ExtraTypeBase) {
        const int extra = type - ExtraTypeBase;
        for (int i = 0; m_sort && i < m_sort->GetExtraFieldCount(extra); ++i)
            list->AddItem(MenuIntValue(i), m_sort->GetExtraFieldName(extra, i));
        return;
    }
    list->AddItem(NameValue(), LoadString(1361));
    if (type == TypeSubject || type == TypeFolder) {
        const CDetailsFields& fields = type == TypeSubject ? m_subjectFields : m_folderFields;
        for (int i = 0; i < fields.GetCount(); ++i)
            list->AddItem(Variant(fields.GetAt(i).name), fields.GetAt(i).name);
    }
    if (type == TypeSubject) {
        for (const auto& token : kSubjectTokens)
            list->AddItem(Variant(QString::fromLatin1(token.token)), LoadString(token.text));
    }
}

void CItemsSortDlg::EnableRow(int k, bool on)
{
    Row& row = m_rows[size_t(k)];
    row.field->setEnabled(on);
    row.ascending->setEnabled(on);
    row.descending->setEnabled(on);
}

// Turns one stored key into row state without selecting anything in the lists; the constructor's
// Exchange(false) does that once all rows are loaded.
void CItemsSortDlg::LoadRow(int k)
{
    Row& row = m_rows[size_t(k)];
    const CObjectsSort::Key key = m_sort ? m_sort->keys[size_t(k)] : CObjectsSort::Key();
    if (k > 0 && m_rows[size_t(k - 1)].typeValue < 1)
        row.type->setEnabled(false);
    const int n = key.type;
    row.typeValue = n;
    if (n >= ExtraTypeBase) {
        FillFieldList(k, n);
        int chosen = 0;
        for (int i = 0; m_sort && i < m_sort->GetExtraFieldCount(n - ExtraTypeBase); ++i) {
            // Extra fields are stored by token but listed by index, so the token is looked up; one
            // that is not found leaves index 0.
            if (m_sort->GetExtraFieldToken(n - ExtraTypeBase, i) == key.field) {
                chosen = i;
                break;
            }
        }
        row.fieldValue = MenuIntValue(chosen);
    } else if (n >= 1) {
        FillFieldList(k, n);
        // [name] is the fallback: it stays when the key has no field or when its field matches
        // nothing below.
        row.fieldValue = NameValue();
        if (!key.field.isEmpty()) {
            const CDetailsFields& fields = n == TypeSubject ? m_subjectFields : m_folderFields;
            bool found = false;
            if (n == TypeSubject || n == TypeFolder) {
                for (int i = 0; i < fields.GetCount() && !found; ++i) {
                    // Case is ignored, but the row takes the document's spelling, so the value
                    // equals the one in the list. A key with "HEIGHT" selects a field named
                    // "Height".
                    if (fields.GetAt(i).name.compare(key.field, Qt::CaseInsensitive) == 0) {
                        row.fieldValue = Variant(fields.GetAt(i).name);
                        found = true;
                    }
                }
            }
            if (n == TypeSubject) {
                for (const auto& token : kSubjectTokens) {
                    // Tokens must match exactly, and a document field of the same name wins
                    // because it was tried first.
                    if (!found && key.field == QLatin1String(token.token)) {
                        row.fieldValue = Variant(key.field);
                        found = true;
                    }
                }
            }
        }
    }
    if (n > 0)
        row.directionValue = key.ascending ? 0 : 1;
    if (n <= 0)
        EnableRow(k, false);
}

void CItemsSortDlg::Exchange(bool save)
{
    for (Row& row : m_rows) {
        if (save) {
            // The list's integer exchange: 0 ("[none]") when nothing is selected.
            row.typeValue = row.type->GetIntValue();
            row.fieldValue = row.field->GetValue();
            row.directionValue = row.direction->checkedId();
        } else {
            if (row.typeValue == NoChoice)
                row.type->SetValue(Variant());
            else
                row.type->SetIntValue(row.typeValue);
            row.field->SetValue(row.fieldValue);
            // An exclusive group does not let its checked button be unchecked, so a directionValue
            // of -1 could not clear both buttons while it is on.
            row.direction->setExclusive(false);
            row.ascending->setChecked(row.directionValue == 0);
            row.descending->setChecked(row.directionValue == 1);
            row.direction->setExclusive(true);
        }
    }
}

// Leaves typeValue alone: in OnTypeChanged the changed row has its new type already, and the rows
// below are given theirs by the caller.
void CItemsSortDlg::ResetRow(int k)
{
    Row& row = m_rows[size_t(k)];
    row.fieldValue = MenuIntValue(-1);
    row.directionValue = -1;
    row.field->ResetContent();
    EnableRow(k, false);
}

void CItemsSortDlg::OnTypeChanged(int k)
{
    // Saves all rows, not just this one, because the Exchange(false) at the end rewrites every
    // control and would otherwise undo choices made in the others.
    Exchange(true);
    Row& row = m_rows[size_t(k)];
    if (row.typeValue > 0) {
        FillFieldList(k, row.typeValue);
        row.fieldValue = NameValue();
        // A direction chosen earlier survives a change of type; only a row without one starts as
        // ascending.
        if (row.directionValue == -1)
            row.directionValue = 0;
        EnableRow(k, true);
        if (k + 1 < RowCount)
            m_rows[size_t(k + 1)].type->setEnabled(true);
    } else {
        ResetRow(k);
        // Keys may not have gaps, so a row set to [none] empties all rows below it. Choosing
        // [none] in the first of three filled rows leaves no key at all.
        for (int later = k + 1; later < RowCount; ++later) {
            ResetRow(later);
            m_rows[size_t(later)].typeValue = TypeNone;
            m_rows[size_t(later)].type->setEnabled(false);
        }
    }
    Exchange(false);
}

void CItemsSortDlg::accept()
{
    Exchange(true);
    if (m_sort) {
        for (int k = 0; k < RowCount; ++k) {
            const Row& row = m_rows[size_t(k)];
            const int t = row.typeValue;
            if (t == NoChoice)
                continue;
            CObjectsSort::Key& key = m_sort->keys[size_t(k)];
            key.type = t;
            if (t > 0) {
                // For type 257 and field value 2 this asks for extra type 1, field 2, and stores
                // its token rather than the index.
                if (t >= ExtraTypeBase)
                    key.field = m_sort->GetExtraFieldToken(t - ExtraTypeBase, VariantInt(row.fieldValue));
                else
                    key.field = row.fieldValue.vt == VT_EMPTY ? QString() : VariantText(row.fieldValue);
                // No direction chosen counts as descending.
                key.ascending = row.directionValue == 0;
            } else {
                // An unused key is reset fully, so no field or direction of an earlier sort stays
                // behind in it.
                key.field.clear();
                key.ascending = true;
            }
        }
    }
    QDialog::accept();
}
