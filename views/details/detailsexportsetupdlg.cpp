// The details export setup: a grid of columns whose field is chosen from the kind's detail fields
// and the special columns; lengths show for fixed files only and are kept either way.
#include "views/details/detailsexportsetupdlg.h"

#include "document/detailsexport.h"
#include "document/thedocument.h"
#include "platform/ui/stringtable.h"
#include "platform/widgets/dialogunits.h"
#include "views/common/programresources.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Lets the user choose the columns and file format of a text export and stores them per object
// kind. The constructor fills the controls from the stored options, and accept writes them back,
// so cancelling changes nothing. Each grid row holds a combo box whose item data is a signed
// number: 0 for nothing, positive for a detail field, negative for a special column. The
// constructor, AddRow and accept have to agree on that coding. UpdateControls derives the enabled
// and hidden states from the current choices.
const StringTableRegistration kDetailsexportsetupdlgStrings{
    {1361, "[name]"},       {1364, "[nothing]"},           {1366, "[folder]"},
    {1367, "[image-number]"}, {1368, "[image-tag]"},       {1369, "[image-filename]"},
    {1370, "[image-corrections]"}, {1371, "[image-cropping]"}, {1372, "[image-path-filename]"},
    {1421, "[label]"},      {1422, "[key]"},               {1423, "[family]"},
    {1744, "[order-code]"}, {1745, "[order-description]"}, {1746, "[order-cost]"},
    {1747, "[order-paid]"}, {1748, "[order-comment]"},     {1749, "[image-pose]"},
    {1750, "[queue-packs]"}, {1751, "[image-mask-on]"},    {1752, "[image-mask]"},
    {1753, "[image-background-on]"}, {1754, "[image-background]"}, {1755, "[image-chromakey]"},
    {1756, "[retouch-flag]"}, {1757, "[image-chromakey-protect]"}, {1758, "[order-set]"},
    {1952, "[created-at]"}, {1953, "[created-by]"},
};

// The grid has two real columns; the field number is the row header and is not counted here.
constexpr int kFieldColumn = 0;
constexpr int kLengthColumn = 1;

} // namespace

// The document must not be null, as its fields are read at once. A kind other than folder or
// family gets the item fields.
CDetailsExportSetupDlg::CDetailsExportSetupDlg(const DocumentPtr& document, int kind, QWidget* parent)
    : QDialog(parent), m_document(document), m_kind(kind)
{
    setWindowTitle(QStringLiteral("Setup details for text file export"));
    // Read once and kept, because the choices in the grid are positions in this list and have to
    // mean the same when accept reads them.
    m_fields = kind == OT_FOLDER   ? document->GetFolderDetailFields()
               : kind == OT_FAMILY ? document->GetFamilyDetailFields()
                                   : document->GetItemDetailFields();
    auto* layout = new QVBoxLayout(this);
    auto* gridRow = new QHBoxLayout;
    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("3332"));
    // "Field#|Field|Length": the numbers are the grid's row header.
    const QStringList headers = QStringLiteral("Field#|Field|Length").split(QLatin1Char('|'));
    // Drops "Field#" and leaves "Field" and "Length" for the two columns.
    m_grid->setHorizontalHeaderLabels(headers.mid(1));
    m_grid->verticalHeader()->setVisible(true);
    m_grid->horizontalHeader()->setSectionResizeMode(kFieldColumn, QHeaderView::Stretch);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    gridRow->addWidget(m_grid, 1);
    auto* buttons = new QVBoxLayout;
    m_new = new QPushButton(QStringLiteral("&New"), this);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    m_up = new QPushButton(this);
    m_up->setIcon(LoadIconResource(103));
    m_down = new QPushButton(this);
    m_down->setIcon(LoadIconResource(102));
    for (QPushButton* b : {m_new, m_remove, m_up, m_down})
        buttons->addWidget(b);
    buttons->addStretch(1);
    gridRow->addLayout(buttons);
    layout->addLayout(gridRow);

    auto* typeBox = new QGroupBox(this);
    auto* typeLayout = new QGridLayout(typeBox);
    // The four radio buttons in this box share a parent, and Qt would otherwise let just one of
    // them be checked. Separate groups keep the file type and the separator independent.
    auto* typeGroup = new QButtonGroup(this);
    m_fileType[0] = new QRadioButton(QStringLiteral("&Fixed"), typeBox);
    m_fileType[1] = new QRadioButton(QStringLiteral("&Delimited"), typeBox);
    typeGroup->addButton(m_fileType[0]);
    typeGroup->addButton(m_fileType[1]);
    auto* separatorGroup = new QButtonGroup(this);
    m_byTab = new QRadioButton(QStringLiteral("by T&AB"), typeBox);
    m_byDelimiter = new QRadioButton(QStringLiteral("b&y:"), typeBox);
    separatorGroup->addButton(m_byTab);
    separatorGroup->addButton(m_byDelimiter);
    m_delimiter = new QLineEdit(typeBox);
    // The delimiter is stored as one character, and accept reads just the first.
    m_delimiter->setMaxLength(1);
    typeLayout->addWidget(m_fileType[0], 0, 0);
    typeLayout->addWidget(m_fileType[1], 1, 0);
    typeLayout->addWidget(m_byTab, 1, 1);
    typeLayout->addWidget(m_byDelimiter, 2, 1);
    typeLayout->addWidget(m_delimiter, 2, 2);
    layout->addWidget(typeBox);
    m_utf8 = new QCheckBox(QStringLiteral("Unicode (UTF-8) text files"), this);
    layout->addWidget(m_utf8);
    auto* howGroup = new QButtonGroup(this);
    m_how[0] = new QRadioButton(QStringLiteral("Export a line for the main &image only"), this);
    m_how[1] = new QRadioButton(QStringLiteral("Export a line for &each image (main will be last)"), this);
    for (QRadioButton* b : m_how) {
        howGroup->addButton(b);
        layout->addWidget(b);
    }
    m_unmatched = new QCheckBox(QStringLiteral("Export a line even if unmatched"), this);
    layout->addWidget(m_unmatched);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_new, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_down, &QPushButton::clicked, this, [this] { OnMove(1); });
    // Connected before the stored options are loaded, so UpdateControls already runs while they
    // are being set. All the controls it touches must exist by this point.
    for (QRadioButton* b : {m_fileType[0], m_fileType[1], m_byTab, m_byDelimiter})
        connect(b, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this] { UpdateControls(); });

    const DetailsExportOptions options = GetDetailsExportOptions(kind);
    // Any stored type other than 1 shows as Fixed.
    m_fileType[options.fileType == 1 ? 1 : 0]->setChecked(true);
    (options.byTab ? m_byTab : m_byDelimiter)->setChecked(true);
    // A stored 0 means no delimiter and shows as an empty box; accept turns an empty box back into
    // 0.
    m_delimiter->setText(options.delimiter ? QString(QChar(options.delimiter)) : QString());
    m_utf8->setChecked(GetUtf8TextFiles());
    m_how[options.how == 1 ? 1 : 0]->setChecked(true);
    m_unmatched->setChecked(options.includeUnmatched);
    const QList<DetailsExportSpecial>& specials = DetailsExportSpecials();
    for (const DetailsExportColumn& column : options.columns) {
        // Finds the number for a stored column, ignoring case. A match on the second detail field
        // gives 2 and one on the third special gives -3. The fields are tried first, and a column
        // that matches neither stays 0 and shows as "[nothing]".
        int choice = 0;
        for (int i = 0; i < m_fields.GetCount() && choice == 0; ++i)
            if (!column.name.isEmpty() && m_fields.GetAt(i).name.compare(column.name, Qt::CaseInsensitive) == 0)
                choice = i + 1;
        for (int i = 0; i < specials.size() && choice == 0; ++i)
            if (!column.id.isEmpty() && column.id.compare(QLatin1String(specials[i].token), Qt::CaseInsensitive) == 0)
                choice = -(i + 1);
        AddRow(choice, column.length);
    }
    UpdateControls();
}

// Null when the row has no combo box, for example when it is out of range.
QComboBox* CDetailsExportSetupDlg::FieldChoice(int row) const
{
    return qobject_cast<QComboBox*>(m_grid->cellWidget(row, kFieldColumn));
}

// Appends a row. With two detail fields the item data runs 0, 1, 2, then -1, -2 and so on for the
// specials. The offset of one keeps the first field and the first special apart from 0.
void CDetailsExportSetupDlg::AddRow(int choice, int length)
{
    const int row = m_grid->rowCount();
    m_grid->insertRow(row);
    auto* combo = new QComboBox(m_grid);
    combo->addItem(LoadString(1364), 0);
    for (int i = 0; i < m_fields.GetCount(); ++i)
        combo->addItem(m_fields.GetAt(i).name, i + 1);
    const QList<DetailsExportSpecial>& specials = DetailsExportSpecials();
    for (int i = 0; i < specials.size(); ++i)
        combo->addItem(LoadString(specials[i].textId), -(i + 1));
    // findData gives -1 for a number that is not in the list; the row then falls back to the first
    // entry, "[nothing]".
    combo->setCurrentIndex(qMax(0, combo->findData(choice)));
    m_grid->setCellWidget(row, kFieldColumn, combo);
    // A length of 0 shows as blank. The item is made even then, because MoveRow and accept use it
    // without a null check.
    m_grid->setItem(row, kLengthColumn, new QTableWidgetItem(length != 0 ? QString::number(length) : QString()));
}

void CDetailsExportSetupDlg::OnNew()
{
    AddRow(0, 0);
    const int row = m_grid->rowCount() - 1;
    // Makes the new row current, so that Remove, Up and Down act on it, before its list is opened
    // for the user to pick a field.
    m_grid->setCurrentCell(row, kFieldColumn);
    if (QComboBox* combo = FieldChoice(row)) {
        combo->setFocus();
        combo->showPopup();
    }
    UpdateControls();
}

void CDetailsExportSetupDlg::OnRemove()
{
    const int row = m_grid->currentRow();
    if (row < 0)
        return;
    m_grid->removeRow(row);
    // Called directly because the row count has changed, and Down depends on that even when the
    // current row number stays the same.
    UpdateControls();
}

// Swaps the two rows' choices and lengths, keeping each row's own widgets.
void CDetailsExportSetupDlg::MoveRow(int from, int to)
{
    QComboBox* a = FieldChoice(from);
    QComboBox* b = FieldChoice(to);
    // Swapping positions is enough, since AddRow fills each combo box with the same entries in the
    // same order.
    const int choice = a->currentIndex();
    a->setCurrentIndex(b->currentIndex());
    b->setCurrentIndex(choice);
    const QString length = m_grid->item(from, kLengthColumn)->text();
    m_grid->item(from, kLengthColumn)->setText(m_grid->item(to, kLengthColumn)->text());
    m_grid->item(to, kLengthColumn)->setText(length);
}

// Moves the current row up for -1 and down for 1, and does nothing at either end.
void CDetailsExportSetupDlg::OnMove(int by)
{
    const int row = m_grid->currentRow();
    const int to = row + by;
    // The test of row is needed as well: with no current row it is -1, and moving down would give
    // 0, which passes the other two tests.
    if (row < 0 || to < 0 || to >= m_grid->rowCount())
        return;
    MoveRow(row, to);
    // The selection follows the moved entry, so repeated clicks carry it further.
    m_grid->setCurrentCell(to, kFieldColumn);
    UpdateControls();
}

// Runs after each change of file type, separator or current cell. The separator choices matter for
// delimited files only, and the delimiter box also needs its own button checked.
void CDetailsExportSetupDlg::UpdateControls()
{
    const bool delimited = m_fileType[1]->isChecked();
    m_byTab->setEnabled(delimited);
    m_byDelimiter->setEnabled(delimited);
    m_delimiter->setEnabled(delimited && m_byDelimiter->isChecked());
    // Hiding the column leaves its texts in place, so the lengths come back when the user returns
    // to Fixed, and accept can still read them.
    m_grid->setColumnHidden(kLengthColumn, delimited);
    // 25 quarters of the horizontal dialog base unit.
    if (!delimited)
        m_grid->setColumnWidth(kLengthColumn, int(25 * 0.25 * GetDialogBaseUnits().width));
    const int row = m_grid->currentRow();
    const bool current = row >= 0 && row < m_grid->rowCount();
    m_remove->setEnabled(current);
    m_up->setEnabled(current && row >= 1);
    // Of three rows, row 0 can only go down, row 2 only up and row 1 both ways. With no current
    // row all three buttons are off.
    m_down->setEnabled(current && row < m_grid->rowCount() - 1);
}

void CDetailsExportSetupDlg::accept()
{
    // Starts from the stored options, so a setting this dialog does not offer keeps its value.
    DetailsExportOptions options = GetDetailsExportOptions(m_kind);
    options.fileType = m_fileType[1]->isChecked() ? 1 : 0;
    options.byTab = m_byTab->isChecked();
    options.delimiter = m_delimiter->text().isEmpty() ? ushort(0) : m_delimiter->text().at(0).unicode();
    options.how = m_how[1]->isChecked() ? 1 : 0;
    options.includeUnmatched = m_unmatched->isChecked();
    // Stored apart from the options and without a kind, so it is one setting shared by the exports
    // of all kinds.
    SetUtf8TextFiles(m_utf8->isChecked());
    options.columns.clear();
    const QList<DetailsExportSpecial>& specials = DetailsExportSpecials();
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        DetailsExportColumn column;
        // Reverses the coding of AddRow: 2 is the field at index 1 and -3 the special at index 2.
        // A "[nothing]" row has neither name nor id but is still appended, so the columns after it
        // keep their positions.
        const int choice = FieldChoice(row)->currentData().toInt();
        if (choice > 0 && choice <= m_fields.GetCount())
            column.name = m_fields.GetAt(choice - 1).name;
        else if (choice < 0 && -choice <= specials.size())
            column.id = QString::fromLatin1(specials[-choice - 1].token);
        // A blank or non-numeric text gives 0, which AddRow shows as blank the next time.
        column.length = m_grid->item(row, kLengthColumn)->text().trimmed().toInt();
        options.columns.append(column);
    }
    SetDetailsExportOptions(m_kind, options);
    QDialog::accept();
}
