// The subject details text import's setup dialog over the program-wide import options.
#include "exchange/itemsdetailsimportsetupdlg.h"

#include "document/thedocument.h"
#include "model/detailsfields.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/controls/gridctrl.h"
#include "views/controls/menulist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shows the program-wide import options in a dialog and writes them back on OK. The constructor
// builds the controls, fills them from TheSubjectImportOptions() and adds the field map grid; the
// handlers then only switch enabled states, ticks, column widths and row heights, so nothing is
// stored until accept() reads it all. Buttons are reached by id through AddButton() and Button().
// Grid rows are reached by number: RecordOfRow() ties rows 1 to 19 to their option records, the
// subject detail fields follow by name, and the Label row comes last.
const StringTableRegistration kSetupStrings{
    {1360, "[none]"},
    {1399, "don't search"},
    {1422, "[key]"},
};

// Titles of grid rows 1 to 19, indexed by row - 1: row 4 (RowKey) takes entry 3, "Key". The order
// has to match the row enum and the array in RecordOfRow(); a change in one alone would put a
// record under the wrong title.
const char* const kFixedRowNames[] = {
    "Folder", "Folder (extra)", "Family", "Key", "Image-id (number/tag/filename)", "Image-pose", "Image-primary",
    "Image-background", "Image-cropping", "Image-corrections", "Image-mask", "Image-chromakey",
    "Image-chromakey-protect", "Retouch-flag", "Order", "Queue-layout", "Queue-item", "Queue-pose", "Queue-copies",
};

const COLORREF kGreyCell = RGB(224, 224, 224);

// The cell's leading decimal integer, as the C library reads it: blank or other text gives 0.
std::int32_t LeadingInteger(const QString& text)
{
    // Skips white space, takes one optional sign, then digits up to the first other character: "
    // -12ab" gives -12, and "+-3" gives 0 because no digit follows the first sign.
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Capping after each digit keeps the 64-bit value from overflowing however long the text
        // is: 99999999999 ends as 2147483647, and with a minus sign as -2147483647.
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;
    }
    return std::int32_t(negative ? -value : value);
}

} // namespace

CItemsDetailsImportSetupDlg::CItemsDetailsImportSetupDlg(const DocumentPtr& document, QWidget* parent)
    : QDialog(parent), m_document(document)
{
    setObjectName(QStringLiteral("CItemsDetailsImportSetupDlg"));
    setProperty("dialogResource", int(IDD));
    setWindowTitle(QStringLiteral("Setup subject details text file import"));
    const SubjectImportOptions& o = TheSubjectImportOptions();
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    layout->addLayout(left);

    auto* type = new QGroupBox(QStringLiteral("File type"), this);
    auto* typeLayout = new QGridLayout(type);
    // All four radio buttons share one parent, and Qt makes such siblings exclude each other. The
    // two groups split them, so a file type and a delimiter kind can be chosen independently.
    auto* typeGroup = new QButtonGroup(this);
    auto* delimiterGroup = new QButtonGroup(this);
    typeGroup->addButton(AddButton(type, IDC_FIXED, QStringLiteral("&Fixed"), true), 0);
    typeGroup->addButton(AddButton(type, IDC_DELIMITED, QStringLiteral("&Delimited"), true), 1);
    delimiterGroup->addButton(AddButton(type, IDC_BY_TAB, QStringLiteral("by T&AB"), true));
    delimiterGroup->addButton(AddButton(type, IDC_BY_CHAR, QStringLiteral("b&y:"), true));
    m_delimiter = new QLineEdit(type);
    m_delimiter->setObjectName(QStringLiteral("ctl%1").arg(IDC_DELIMITER));
    m_delimiter->setMaximumWidth(40);
    typeLayout->addWidget(Button(IDC_FIXED), 0, 0);
    typeLayout->addWidget(Button(IDC_DELIMITED), 1, 0);
    typeLayout->addWidget(Button(IDC_BY_TAB), 1, 1);
    typeLayout->addWidget(Button(IDC_BY_CHAR), 1, 2);
    typeLayout->addWidget(m_delimiter, 1, 3);
    typeLayout->addWidget(AddButton(type, IDC_SKIP_FIRST, QStringLiteral("I&gnore first line"), false), 2, 0, 1, 4);
    left->addWidget(type);

    auto* search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Search wit&h:"), this));
    m_unique = new CMenuList(this);
    m_unique->setObjectName(QStringLiteral("ctl%1").arg(IDC_UNIQUE_FIELD));
    m_unique->setMinimumSize(180, m_delimiter->sizeHint().height());
    search->addWidget(m_unique, 1);
    left->addLayout(search);

    auto* existing = new QGroupBox(QStringLiteral("Subjects with existing details"), this);
    auto* existingLayout = new QVBoxLayout(existing);
    auto* existingGroup = new QButtonGroup(this);
    // The position in this list is the button's group id and the value of the Different option: 0
    // leaves, 1 replaces all, 2 fills blanks, 3 updates. The id list in accept() has to keep the
    // same order.
    const std::pair<int, const char*> existingTexts[] = {
        {IDC_LEAVE, "&Leave existing details"},
        {IDC_REPLACE_ALL, "&Replace all existing details"},
        {IDC_REPLACE_BLANK, "Only replace existing fields if &blank"},
        {IDC_UPDATE, "&Update existing fields"},
    };
    for (int i = 0; i < 4; ++i) {
        QAbstractButton* b = AddButton(existing, existingTexts[i].first, QString::fromLatin1(existingTexts[i].second), true);
        existingGroup->addButton(b, i);
        existingLayout->addWidget(b);
    }
    left->addWidget(existing);

    auto* images = new QGroupBox(QStringLiteral("Images"), this);
    auto* imagesLayout = new QVBoxLayout(images);
    imagesLayout->addWidget(AddButton(images, IDC_MATCH_IMAGES, QStringLiteral("Match &with images as well"), false));
    auto* matchGroup = new QButtonGroup(this);
    matchGroup->addButton(AddButton(images, IDC_BY_ORDER, QStringLiteral("Match according to the &order in the file"), true), 0);
    matchGroup->addButton(AddButton(images, IDC_BY_ID_FIELD, QStringLiteral("Match according to the (image-&id) field"), true), 1);
    imagesLayout->addWidget(Button(IDC_BY_ORDER));
    imagesLayout->addWidget(Button(IDC_BY_ID_FIELD));
    auto* idKind = new QGroupBox(QStringLiteral("image-id is the image:"), images);
    // OnMatchChanged() finds the box by this name.
    idKind->setObjectName(QStringLiteral("imageIdKind"));
    auto* idLayout = new QHBoxLayout(idKind);
    auto* idGroup = new QButtonGroup(this);
    // Position is again the stored value, here of MatchImage: number 0, tag 1, sequence-code 2,
    // filename 3.
    const std::pair<int, const char*> idTexts[] = {
        {IDC_ID_NUMBER, "&number"}, {IDC_ID_TAG, "&tag"}, {IDC_ID_SEQUENCE, "sequence-code"},
        {IDC_ID_FILENAME, "filename (import image&s)"}};
    for (int i = 0; i < 4; ++i) {
        QAbstractButton* b = AddButton(idKind, idTexts[i].first, QString::fromLatin1(idTexts[i].second), true);
        idGroup->addButton(b, i);
        idLayout->addWidget(b);
    }
    imagesLayout->addWidget(idKind);
    auto* flags = new QGridLayout;
    const std::pair<int, const char*> flagTexts[] = {
        {IDC_POSE, "&pose"}, {IDC_PRIMARY, "primary"}, {IDC_CROPPING, "&cropping"},
        {IDC_CORRECTIONS, "corrections"}, {IDC_MASK, "mask"}, {IDC_BACKGROUND, "bac&kground"},
        {IDC_CHROMAKEY, "chromakey"}, {IDC_PROTECT, "protect"}, {IDC_RETOUCH, "retouch"}};
    for (int i = 0; i < 9; ++i)
        flags->addWidget(AddButton(images, flagTexts[i].first, QString::fromLatin1(flagTexts[i].second), false), i / 3, i % 3);
    imagesLayout->addLayout(flags);
    left->addWidget(images);
    left->addWidget(AddButton(this, IDC_ORDER, QStringLiteral("Import ord&er (a blank field will delete order)"), false));
    left->addWidget(AddButton(this, IDC_QUEUE_FORMAT, QStringLiteral("Import order in queue format"), false));
    left->addStretch(1);

    auto* right = new QVBoxLayout;
    layout->addLayout(right, 1);
    right->addWidget(new QLabel(QStringLiteral("Field &map"), this));
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("ctl%1").arg(IDC_FIELD_MAP));
    m_grid->setMinimumSize(300, 360);
    right->addWidget(m_grid, 1);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &CItemsDetailsImportSetupDlg::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CItemsDetailsImportSetupDlg::reject);
    right->addWidget(box);

    // 1. The controls take the options' values.
    Button(o.FileType == 0 ? IDC_FIXED : IDC_DELIMITED)->setChecked(true);
    Button(o.FieldDelimitedTab ? IDC_BY_TAB : IDC_BY_CHAR)->setChecked(true);
    // A null character means no delimiter and shows as an empty box; accept() turns an empty box
    // back into a null character.
    m_delimiter->setText(o.FieldDelimiter.isNull() ? QString() : QString(o.FieldDelimiter));
    Button(IDC_SKIP_FIRST)->setChecked(o.SkipFirstLine);
    // A value outside the group's ids would make button() return null, so it selects nothing; if
    // the user then chooses nothing either, accept() stores 0.
    if (o.Different >= 0 && o.Different <= 3)
        existingGroup->button(o.Different)->setChecked(true);
    Button(IDC_MATCH_IMAGES)->setChecked(o.ItemMatchImage);
    if (o.MatchBy >= 0 && o.MatchBy <= 1)
        matchGroup->button(o.MatchBy)->setChecked(true);
    if (o.MatchImage >= 0 && o.MatchImage <= 3)
        idGroup->button(o.MatchImage)->setChecked(true);
    Button(IDC_POSE)->setChecked(o.ImportPose);
    Button(IDC_PRIMARY)->setChecked(o.ImportPrimary);
    Button(IDC_CROPPING)->setChecked(o.ImportCropping);
    Button(IDC_CORRECTIONS)->setChecked(o.ImportCorrections);
    Button(IDC_MASK)->setChecked(o.ImportMask);
    Button(IDC_BACKGROUND)->setChecked(o.ImportBackground);
    Button(IDC_CHROMAKEY)->setChecked(o.ImportChromakey);
    Button(IDC_PROTECT)->setChecked(o.ImportChromaProtect);
    Button(IDC_RETOUCH)->setChecked(o.ImportRetouch);
    Button(IDC_ORDER)->setChecked(o.ImportOrder == 1);
    Button(IDC_QUEUE_FORMAT)->setChecked(o.ImportOrder == 2);

    // 2. The grid: its columns, the fixed rows, one row per subject detail field, then "Label".
    if (m_document && m_document->IsOpen()) {
        // The names are read once and kept, so the grid rows, the search list and accept() all
        // count by the same list. Without an open document there are no field rows and Label
        // directly follows the fixed rows.
        const CDetailsFields fields = m_document->GetItemDetailFields();
        for (int i = 0; i < fields.GetCount(); ++i)
            m_fieldNames.append(fields.GetAt(i).name);
    }
    m_grid->SetColumnCount(4);
    // Needs the field names filled in above, as LabelRow() counts them: with 3 fields they take
    // rows 20 to 22, Label is row 23 and the grid has 24 rows including the titles.
    m_grid->SetRowCount(LabelRow() + 1);
    m_grid->SetFixedRowCount(1);
    m_grid->SetEditable(true);
    const QStringList titles = QStringLiteral("Position|From|To|Field#").split(QLatin1Char('|'));
    for (int c = 0; c < 4; ++c)
        m_grid->SetItemText(0, c, titles[c]);
    // Kept in a member because OnFileType() sets columns to width 0 and needs this width to bring
    // them back.
    m_columnWidth = DialogUnitsToPixelsX(20, GetDialogBaseUnits());
    m_grid->SetColumnWidth(0, 160);
    // RecordOfRow() hands out pointers it could be written through, so it wants a non-const
    // object; the copy is only read here.
    SubjectImportOptions copy = o;
    for (int row = 1; row < FirstFieldRow; ++row) {
        m_grid->SetItemText(row, 0, QString::fromLatin1(kFixedRowNames[row - 1]));
        m_grid->SetItemBkColour(row, 0, kGreyCell);
        WriteRow(row, *RecordOfRow(copy, row));
    }
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        const int row = FirstFieldRow + i;
        m_grid->SetItemText(row, 0, m_fieldNames[i]);
        // Records of detail fields are looked up by field name, not by row, so they do not depend
        // on the order of the fields in this document. A record with nothing set leaves the cells
        // as they are.
        const ImportColumn column = GetImportColumnForField(m_fieldNames[i]);
        if (column.Any())
            WriteRow(row, column);
    }
    m_grid->SetItemText(LabelRow(), 0, QStringLiteral("Label"));
    m_grid->SetItemBkColour(LabelRow(), 0, kGreyCell);
    WriteRow(LabelRow(), o.FieldLabel);
    // Only the position names are locked; the number cells beside them stay editable.
    for (int row = 1; row <= LabelRow(); ++row)
        m_grid->SetItemState(row, 0, GVIS_READONLY);

    // 3. The search list.
    m_unique->AddItem(Variant(LONG(0)), LoadString(1360) + QStringLiteral(" - ") + LoadString(1399));
    // The item values are what UpdateRows() and accept() test: 0 is no search, 1 the key, and i +
    // 2 the detail field i. The key is stored as the text "{key}" in place of a field name.
    m_unique->AddItem(Variant(LONG(1)), LoadString(1422), o.ItemUniqueField == QLatin1String("{key}"));
    bool chosen = o.ItemUniqueField == QLatin1String("{key}");
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        // Names are compared without regard to case, and once something is chosen no later field
        // can match, so two names differing only in case do not both get selected.
        const bool same = !chosen && !o.ItemUniqueField.isEmpty()
                           && m_fieldNames[i].compare(o.ItemUniqueField, Qt::CaseInsensitive) == 0;
        chosen = chosen || same;
        m_unique->AddItem(Variant(LONG(i + 2)), m_fieldNames[i], same);
    }
    if (!chosen)
        m_unique->SetIntValue(0);

    // 4. Enabled states and rows; both order boxes ticked keeps the plain order.
    if (Checked(IDC_ORDER) && Checked(IDC_QUEUE_FORMAT))
        Button(IDC_QUEUE_FORMAT)->setChecked(false);
    // The clicked signal comes from the user and not from setChecked(), so filling the controls
    // above ran none of these handlers, and OnOrderClicked() can untick the other box without
    // being called again.
    for (int id : {IDC_FIXED, IDC_DELIMITED})
        connect(Button(id), &QAbstractButton::clicked, this, &CItemsDetailsImportSetupDlg::OnFileType);
    for (int id : {IDC_BY_TAB, IDC_BY_CHAR})
        connect(Button(id), &QAbstractButton::clicked, this, &CItemsDetailsImportSetupDlg::OnDelimiterKind);
    for (int id : {IDC_MATCH_IMAGES, IDC_BY_ORDER, IDC_BY_ID_FIELD})
        connect(Button(id), &QAbstractButton::clicked, this, &CItemsDetailsImportSetupDlg::OnMatchChanged);
    for (int id : {IDC_ORDER, IDC_QUEUE_FORMAT})
        connect(Button(id), &QAbstractButton::clicked, this, [this, id] { OnOrderClicked(id); });
    for (int id : {IDC_POSE, IDC_PRIMARY, IDC_CROPPING, IDC_CORRECTIONS, IDC_MASK, IDC_BACKGROUND, IDC_CHROMAKEY,
                   IDC_RETOUCH, IDC_PROTECT})
        connect(Button(id), &QAbstractButton::clicked, this, &CItemsDetailsImportSetupDlg::UpdateRows);
    connect(m_unique, &CMenuList::ItemChosen, this, &CItemsDetailsImportSetupDlg::UpdateRows);
    // Brings the dialog to its first consistent state, as no click has happened yet.
    // OnMatchChanged() ends in UpdateRows(), so the rows need no call of their own.
    OnFileType();
    OnMatchChanged();
}

// Creates a radio button or a check box and registers it under its id. The id has to be unique,
// since a second button with the same one would replace the first in the map. The owner deletes
// the button; the map only refers to it.
QAbstractButton* CItemsDetailsImportSetupDlg::AddButton(QWidget* owner, int id, const QString& text, bool radio)
{
    QAbstractButton* button = radio ? static_cast<QAbstractButton*>(new QRadioButton(text, owner))
                                    : static_cast<QAbstractButton*>(new QCheckBox(text, owner));
    button->setObjectName(QStringLiteral("ctl%1").arg(id));
    m_buttons[id] = button;
    return button;
}

// Gives null for an id that AddButton() never registered. Checked() and the handlers use the
// result without a test, so they may only be given registered ids.
QAbstractButton* CItemsDetailsImportSetupDlg::Button(int id) const
{
    const auto it = m_buttons.find(id);
    return it == m_buttons.end() ? nullptr : it->second;
}

bool CItemsDetailsImportSetupDlg::Checked(int id) const { return Button(id)->isChecked(); }

// Height 0 is how UpdateRows() hides a row.
bool CItemsDetailsImportSetupDlg::IsRowShown(int row) const { return m_grid->GetRowHeight(row) > 0; }

// The pointer leads into the options object passed in, so writing through it changes that object,
// and it lives no longer than the object does. Row 0, the field rows and the Label row give null;
// callers that dereference the result stay within 1 to 19.
ImportColumn* CItemsDetailsImportSetupDlg::RecordOfRow(SubjectImportOptions& o, int row) const
{
    ImportColumn* records[] = {&o.FieldFolder, &o.FieldFolder2, &o.FieldFamily, &o.FieldKey, &o.FieldImage,
                               &o.FieldPose, &o.FieldPrimary, &o.FieldBackground, &o.FieldCropping,
                               &o.FieldCorrections, &o.FieldMask, &o.FieldChromakey, &o.FieldChromaProtect,
                               &o.FieldRetouch, &o.FieldOrder, &o.FieldQueueLayout, &o.FieldQueuePlate,
                               &o.FieldQueuePose, &o.FieldQueueCopies};
    return row >= 1 && row < FirstFieldRow ? records[row - 1] : nullptr;
}

void CItemsDetailsImportSetupDlg::WriteRow(int row, const ImportColumn& column)
{
    // A 0 leaves the cell blank.
    const std::int32_t values[3] = {column.From, column.To, column.No};
    // Record value c goes to grid column c + 1, because column 0 holds the position name.
    for (int c = 0; c < 3; ++c)
        m_grid->SetItemText(row, c + 1, values[c] == 0 ? QString() : QString::number(values[c]));
}

// The reverse of WriteRow(): a blank cell reads as 0, so an untouched row comes back with the
// values it was filled from. All three cells are read whatever the file type, including those in
// columns of width 0.
ImportColumn CItemsDetailsImportSetupDlg::ReadRow(int row)
{
    ImportColumn column;
    column.From = LeadingInteger(m_grid->GetItemText(row, 1));
    column.To = LeadingInteger(m_grid->GetItemText(row, 2));
    column.No = LeadingInteger(m_grid->GetItemText(row, 3));
    return column;
}

// A fixed file locates a value by From and To, a delimited one by Field#, so just the columns in
// use get a width. The cell texts are not cleared, and switching back and forth loses no entries.
void CItemsDetailsImportSetupDlg::OnFileType()
{
    const bool delimited = Checked(IDC_DELIMITED);
    Button(IDC_BY_TAB)->setEnabled(delimited);
    Button(IDC_BY_CHAR)->setEnabled(delimited);
    // The character box needs both conditions: with a fixed file it stays disabled even while
    // "by:" is still selected.
    m_delimiter->setEnabled(delimited && Checked(IDC_BY_CHAR));
    m_grid->SetColumnWidth(1, delimited ? 0 : m_columnWidth);
    m_grid->SetColumnWidth(2, delimited ? 0 : m_columnWidth);
    m_grid->SetColumnWidth(3, delimited ? m_columnWidth : 0);
    m_grid->viewport()->update();
}

void CItemsDetailsImportSetupDlg::OnDelimiterKind()
{
    m_delimiter->setEnabled(Checked(IDC_DELIMITED) && Checked(IDC_BY_CHAR));
}

// Enabling runs in two steps: the image box governs the match order and the flags, and the
// image-id kinds also need matching by field. Disabled buttons keep their ticks, so the former
// choice returns when image matching is switched on again.
void CItemsDetailsImportSetupDlg::OnMatchChanged()
{
    const bool images = Checked(IDC_MATCH_IMAGES);
    const bool byField = images && Checked(IDC_BY_ID_FIELD);
    Button(IDC_BY_ORDER)->setEnabled(images);
    Button(IDC_BY_ID_FIELD)->setEnabled(images);
    // The text has to equal the object name set in the constructor, since the box found is used at
    // once.
    findChild<QGroupBox*>(QStringLiteral("imageIdKind"))->setEnabled(byField);
    for (int id : {IDC_ID_NUMBER, IDC_ID_TAG, IDC_ID_SEQUENCE, IDC_ID_FILENAME})
        Button(id)->setEnabled(byField);
    for (int id : {IDC_POSE, IDC_PRIMARY, IDC_CROPPING, IDC_CORRECTIONS, IDC_MASK, IDC_BACKGROUND, IDC_CHROMAKEY,
                   IDC_RETOUCH, IDC_PROTECT})
        Button(id)->setEnabled(images);
    UpdateRows();
}

// Acts on the other box only when this one has just been ticked. Unticking leaves both off, which
// accept() stores as 0.
void CItemsDetailsImportSetupDlg::OnOrderClicked(int id)
{
    // The two order forms exclude each other.
    if (Checked(id))
        Button(id == IDC_ORDER ? IDC_QUEUE_FORMAT : IDC_ORDER)->setChecked(false);
    UpdateRows();
}

void CItemsDetailsImportSetupDlg::UpdateRows()
{
    // Tested again for each image row, because a flag can still be ticked while image matching is
    // off.
    const bool images = Checked(IDC_MATCH_IMAGES);
    const bool queue = Checked(IDC_QUEUE_FORMAT);
    // Rows absent from this list, such as Folder, Family, the detail fields and Label, are never
    // hidden. Hiding changes only the height; the cells keep their text and accept() reads them
    // too.
    const std::pair<int, bool> shown[] = {
        {RowKey, m_unique->GetIntValue() == 1},
        {RowImage, images && Checked(IDC_BY_ID_FIELD)},
        {RowPose, images && Checked(IDC_POSE)},
        {RowPrimary, images && Checked(IDC_PRIMARY)},
        {RowBackground, images && Checked(IDC_BACKGROUND)},
        {RowCropping, images && Checked(IDC_CROPPING)},
        {RowCorrections, images && Checked(IDC_CORRECTIONS)},
        {RowMask, images && Checked(IDC_MASK)},
        {RowChromakey, images && Checked(IDC_CHROMAKEY)},
        {RowChromaProtect, images && Checked(IDC_PROTECT)},
        {RowRetouch, images && Checked(IDC_RETOUCH)},
        {RowOrder, Checked(IDC_ORDER)},
        {RowQueueLayout, queue},
        {RowQueuePlate, queue},
        {RowQueuePose, queue},
        {RowQueueCopies, queue},
    };
    for (const auto& row : shown)
        m_grid->SetRowHeight(row.first, row.second ? m_grid->GetDefaultRowHeight() : 0);
    m_grid->viewport()->update();
}

void CItemsDetailsImportSetupDlg::accept()
{
    SubjectImportOptions& o = TheSubjectImportOptions();
    // Gives the position of the first checked button in the list, so the order of the ids decides
    // the stored number: with "Update existing fields" checked, the list for Different gives 3.
    auto radio = [this](std::initializer_list<int> ids) {
        int index = 0;
        for (int id : ids) {
            if (Checked(id))
                return index;
            ++index;
        }
        // No button of the group chosen.
        return 0;
    };
    o.FileType = radio({IDC_FIXED, IDC_DELIMITED});
    o.FieldDelimitedTab = Checked(IDC_BY_TAB);
    const QString delimiter = m_delimiter->text();
    // Only the first character of the box counts: ";," stores the semicolon.
    o.FieldDelimiter = delimiter.isEmpty() ? QChar() : delimiter.at(0);
    o.SkipFirstLine = Checked(IDC_SKIP_FIRST);
    o.Different = radio({IDC_LEAVE, IDC_REPLACE_ALL, IDC_REPLACE_BLANK, IDC_UPDATE});
    o.ItemMatchImage = Checked(IDC_MATCH_IMAGES);
    o.MatchBy = radio({IDC_BY_ORDER, IDC_BY_ID_FIELD});
    o.MatchImage = radio({IDC_ID_NUMBER, IDC_ID_TAG, IDC_ID_SEQUENCE, IDC_ID_FILENAME});
    o.ImportPose = Checked(IDC_POSE);
    o.ImportPrimary = Checked(IDC_PRIMARY);
    o.ImportCropping = Checked(IDC_CROPPING);
    o.ImportCorrections = Checked(IDC_CORRECTIONS);
    o.ImportMask = Checked(IDC_MASK);
    o.ImportBackground = Checked(IDC_BACKGROUND);
    o.ImportChromakey = Checked(IDC_CHROMAKEY);
    o.ImportChromaProtect = Checked(IDC_PROTECT);
    o.ImportRetouch = Checked(IDC_RETOUCH);
    // 1 is the plain order, 2 the queue format, 0 neither; the plain order is tested first.
    o.ImportOrder = Checked(IDC_ORDER) ? 1 : Checked(IDC_QUEUE_FORMAT) ? 2 : 0;
    // Hidden rows are written as well, so the positions of a switched-off setting survive for the
    // next time it is used.
    for (int row = 1; row < FirstFieldRow; ++row)
        *RecordOfRow(o, row) = ReadRow(row);
    // Records of fields no longer listed stay in the map.
    for (int i = 0; i < m_fieldNames.size(); ++i)
        SetImportColumnForField(m_fieldNames[i], ReadRow(FirstFieldRow + i));
    o.FieldLabel = ReadRow(LabelRow());
    // FieldItem repeats the record of whatever the search uses, taken from the row as just edited,
    // so it agrees with the field's own record.
    const int unique = m_unique->GetIntValue();
    if (unique >= 2 && unique - 2 < m_fieldNames.size()) {
        o.ItemUniqueField = m_fieldNames[unique - 2];
        // List value unique means field unique - 2, whose row is FirstFieldRow + unique - 2, that
        // is 20 - 2 + unique: the first field has value 2 and row 20. The 18 has to change along
        // with the number of fixed rows.
        o.FieldItem = ReadRow(unique + 18);
    } else if (unique == 1) {
        o.ItemUniqueField = QStringLiteral("{key}");
        o.FieldItem = ReadRow(RowKey);
    } else {
        o.ItemUniqueField.clear();
        o.FieldItem = ImportColumn();
    }
    // Closes the dialog with the accepted result, once all options are stored.
    QDialog::accept();
}
