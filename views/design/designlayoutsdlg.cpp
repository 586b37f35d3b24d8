// The layout list dialogs: folder listing, showing and leaving a file, the commands, the layout
// list and the field edits.
#include "views/design/designlayoutsdlg.h"

#include "core/errorreport.h"
#include "core/filefinder.h"
#include "core/filenameparts.h"
#include "core/myexception.h"
#include "core/pathssettings.h"
#include "core/singleprecision.h"
#include "platform/com/errorinfo.h"
#include "platform/system/lasterror.h"
#include "platform/system/messageinserts.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "platform/widgets/dialogunits.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <type_traits>

namespace {

// The order matches m_buttons index by index, so Button() can turn an id into a position. The
// constructor's texts, icons and connections use the same positions, for example 2 for Delete and
// 4 for Done, so a new button has to be added in all of these places together.
const int kButtonIds[] = {IDC_LAYOUT_OPEN, IDC_LAYOUT_NEW, IDC_LAYOUT_DELETE, IDC_LAYOUT_REVERT, IDC_LAYOUT_DONE,
                          IDC_LAYOUT_ADD, IDC_LAYOUT_REMOVE, IDC_LAYOUT_UP, IDC_LAYOUT_DOWN};

// Returns the first chosen path, or an empty string when nothing was chosen. The callers treat an
// empty result as a cancel and return without changing anything further.
QString AskFile(QWidget* owner, FileChoiceMode mode, const QString& folder, const QString& filterName, const QString& extension,
                bool defaultSuffix)
{
    FileChoice choice;
    choice.mode = mode;
    choice.title = mode == FileChoiceMode::Save ? QStringLiteral("New job") : QStringLiteral("Open job");
    choice.nameFilters = QStringList{QStringLiteral("%1 (*.%2)").arg(filterName, extension), QStringLiteral("All Files (*)")};
    choice.folder = folder;
    // With the flag off the extension still appears in the name filter, but no suffix is handed
    // over for a name typed without one. OnAddLayout asks this way, while OnOpen and OnNew pass
    // true.
    if (defaultSuffix)
        choice.defaultSuffix = extension;
    const QStringList chosen = GetUserInterface().ChooseFiles(choice, owner);
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace

// Builds the part common to the three dialogs but loads no file. Loading goes through Read,
// ShowFields and other functions the derived classes supply, and these cannot be reached while the
// base is being constructed. Each derived constructor therefore calls Open() as its last step,
// after adding its own field rows.
template <typename Record>
CDesignLayoutsDlgBase<Record>::CDesignLayoutsDlgBase(QWidget* parent, const QString& caption, const char* extension,
                                                     const QString& filterName, const char* deleteSource, int deleteLine,
                                                     const QStringList& headings)
    : QDialog(parent), m_extension(QString::fromLatin1(extension)), m_filterName(filterName), m_deleteSource(deleteSource),
      m_deleteLine(deleteLine)
{
    setWindowTitle(caption);
    m_files = new QComboBox(this);
    m_files->setObjectName(QStringLiteral("files"));
    m_grid = new CGridCtrl(this);
    m_grid->setObjectName(QStringLiteral("layouts"));
    const char* texts[] = {"&Open ...", "&New ...", "D&elete", "&Revert", "Done", "", "...", "", ""};
    for (int i = 0; i < 9; ++i) {
        m_buttons[i] = new QPushButton(QString::fromLatin1(texts[i]), this);
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter would press
        // whichever button has the focus. Switching this off leaves Done, made the default below,
        // as the button Enter presses.
        m_buttons[i]->setAutoDefault(false);
    }
    m_buttons[4]->setDefault(true);
    m_buttons[5]->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    m_buttons[6]->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    m_buttons[6]->setText(QString());
    m_buttons[7]->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    m_buttons[8]->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));

    auto* small = new QVBoxLayout;
    for (int i = 5; i < 9; ++i)
        small->addWidget(m_buttons[i]);
    small->addStretch();
    auto* list = new QHBoxLayout;
    list->addWidget(m_grid, 1);
    list->addLayout(small);
    m_fields = new QGridLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(m_files);
    auto* layoutsLabel = new QLabel(QStringLiteral("&Layouts:"), this);
    // Its mnemonic takes the focus to the list (a label without a buddy shows the "&" itself).
    layoutsLabel->setBuddy(m_grid);
    left->addWidget(layoutsLabel);
    left->addLayout(list);
    left->addLayout(m_fields);
    auto* right = new QVBoxLayout;
    for (int i = 0; i < 4; ++i)
        right->addWidget(m_buttons[i]);
    right->addStretch();
    right->addWidget(m_buttons[4]);
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(right);

    // Rows 0 and 1 of the field grid are taken here. A derived dialog that adds fields starts at
    // row 2.
    AddTextRow(m_fields, 0, QStringLiteral("&Description:"), IDC_LAYOUT_DESCRIPTION, &Record::SetDescription);
    AddTextRow(m_fields, 1, QStringLiteral("&Key:"), IDC_LAYOUT_KEY, &Record::SetKey);
    m_fields->addWidget(new QLabel(QStringLiteral("(optional)"), this), 1, 2);

    // One row selected at a time; typing or a click edits at once; no sorting by headings.
    const DialogBaseUnits base = GetDialogBaseUnits();
    m_grid->SetEditable(true);
    m_grid->SetListMode(true);
    m_grid->SetSingleSelection(true);
    m_grid->SetHeaderSort(false);
    m_grid->SetEditOnKeystroke(true);
    m_grid->SetEditOnClick(true);
    m_grid->SetNoFocusFrame(true);
    // Column 0 is the fixed row header, column 1 the layout file name and column 2, where there is
    // one, the entry's value. Two headings thus give three columns.
    m_grid->SetColumnCount(1 + int(headings.size()));
    // The single heading row is why entry i of the record stands in grid row i + 1. FocusEntry,
    // OnRemoveLayout, OnMove and the OnCellEdited functions all rely on this offset.
    m_grid->SetFixedRowCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetRowHeight(0, DialogUnitsToPixelsY(9, base));
    m_grid->SetColumnWidth(0, DialogUnitsToPixelsX(6.5, base));
    for (int c = 0; c < headings.size(); ++c) {
        m_grid->SetItemText(0, c + 1, headings[c]);
        m_grid->SetColumnWidth(c + 1, c == 0 ? 7 * 20 : 2 * 20);
    }
    m_grid->SetStretchAllColumns();

    connect(m_buttons[0], &QPushButton::clicked, this, [this] { OnOpen(); });
    connect(m_buttons[1], &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_buttons[2], &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_buttons[3], &QPushButton::clicked, this, [this] { OnRevert(); });
    connect(m_buttons[4], &QPushButton::clicked, this, [this] { OnDone(); });
    connect(m_buttons[5], &QPushButton::clicked, this, [this] { OnAddLayout(); });
    connect(m_buttons[6], &QPushButton::clicked, this, [this] { OnRemoveLayout(); });
    connect(m_buttons[7], &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(m_buttons[8], &QPushButton::clicked, this, [this] { OnMove(1); });
    // QComboBox emits activated when the user picks an item, not when code calls setCurrentIndex.
    // Select and OnSelectFile can therefore set the index without starting another file change.
    connect(m_files, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { OnSelectFile(index); });
    // OnCellEdited throws _com_error when a typed value cannot be converted, so it runs inside
    // Guard instead of letting the exception escape into Qt's signal delivery.
    connect(m_grid, &CGridCtrl::EndLabelEdit, this, [this](GridNotify& n) { Guard([&] { OnCellEdited(n.iRow); }); });
    // Remove, Up and Down depend on the focused row, so whatever may move the focus or the
    // selection has to refresh them.
    for (auto signal : {&CGridCtrl::RowSelectionChanged, &CGridCtrl::SelectionChanged, &CGridCtrl::FocusArrived})
        connect(m_grid, signal, this, [this](GridNotify&) { UpdateButtons(); });
    connect(m_grid, &CGridCtrl::Clicked, this, [this] { UpdateButtons(); });
}

template <typename Record> QPushButton* CDesignLayoutsDlgBase<Record>::Button(int id) const
{
    for (int i = 0; i < 9; ++i)
        if (kButtonIds[i] == id)
            return m_buttons[i];
    return nullptr;
}

// Returns null for an id without a row. Select checks for that, while the compound dialog's
// ShowFields does not, because its constructor has added the rows it asks for.
template <typename Record> QLineEdit* CDesignLayoutsDlgBase<Record>::Edit(int id) const
{
    for (const auto& e : m_edits)
        if (e.first == id)
            return e.second;
    return nullptr;
}

// Adds a labelled edit and, when a setter is given, writes each text change straight into m_copy.
// textChanged also fires when code sets or clears the text, so the setter runs while Select fills
// the fields too. Pass null for a field whose value needs more than its own text, such as the
// paper size; it is still registered in m_edits, and so cleared and enabled with the others.
template <typename Record>
QLineEdit* CDesignLayoutsDlgBase<Record>::AddTextRow(QGridLayout* layout, int row, const QString& label, int id,
                                                     void (Record::*set)(const QString&))
{
    auto* text = new QLabel(label, this);
    auto* edit = new QLineEdit(this);
    text->setBuddy(edit);
    layout->addWidget(text, row, 0);
    layout->addWidget(edit, row, 1);
    m_edits.emplace_back(id, edit);
    if (set)
        connect(edit, &QLineEdit::textChanged, this, [this, set](const QString& value) {
            (m_copy.*set)(value);
            UpdateButtons();
        });
    return edit;
}

// The result tells whether the work went through. LeaveFile hands it on to its callers, which stay
// on the current file when it is false.
template <typename Record> bool CDesignLayoutsDlgBase<Record>::Guard(const std::function<void()>& work) { return RunCommand(work); }

template <typename Record> void CDesignLayoutsDlgBase<Record>::Open()
{
    m_current = -1;
    // A folder that is already set is kept; otherwise the stored design files folder is used. If
    // that is empty too, the dialog starts with no file shown.
    if (m_folder.isEmpty())
        m_folder = GetPathsFolder(PathsFolder::DesignFiles);
    if (!m_folder.isEmpty()) {
        Guard([&] {
            // An empty folder needs no special case: Select(0) then finds no entry 0 and shows the
            // empty state.
            LoadFolder(m_folder);
            Select(0);
        });
    } else {
        Select(-1);
    }
    UpdateEnabling();
}

template <typename Record> void CDesignLayoutsDlgBase<Record>::ClearCopy()
{
    m_copy = Record();
}

// Lists the layout files of a folder. m_folder is emptied first and set last, so it names a folder
// only once the listing has completed. m_current is not touched here and still refers to the old
// list, so the caller has to follow up with Select.
template <typename Record> void CDesignLayoutsDlgBase<Record>::LoadFolder(const QString& folderArgument)
{
    // A copy: the argument may be the listed folder itself.
    const QString folder = folderArgument;
    m_folder.clear();
    m_list.clear();
    ClearCopy();
    m_files->clear();
    const QString local = QDir(ToLocalPath(folder)).path();
    FileFinder finder(local + QLatin1Char('/') + QStringLiteral("*.") + m_extension);
    for (QString name = finder.FindFirst(); !name.isEmpty(); name = finder.FindNext()) {
        Record record;
        try {
            // A file is also left out when Read returns false, not just when it throws.
            if (Read(record, local + QLatin1Char('/') + name))
                m_list.push_back(record);
        } catch (...) {
            // A file that cannot be read is no layout file of this kind: it is left out.
        }
    }
    // m_list and the items of m_files must stay in the same order, since one index serves both.
    // OnNew searches the list with this same comparison, so a change to the sort order has to be
    // made there as well.
    std::sort(m_list.begin(), m_list.end(), [](const Record& a, const Record& b) { return a.Name() < b.Name(); });
    for (const Record& r : m_list)
        m_files->addItem(r.Name());
    m_folder = folder;
}

// Shows the list entry with this index, working on m_copy so that m_list keeps the state Revert
// goes back to. Any index outside the list, including -1, leads to the empty state with no current
// file.
template <typename Record> void CDesignLayoutsDlgBase<Record>::Select(int index)
{
    m_showing = true;
    m_grid->DeleteNonFixedRows();
    // Clearing an edit fires textChanged and writes an empty text into whatever m_copy holds. This
    // must therefore come before m_copy is loaded from the list, or the new record would lose its
    // texts.
    for (const auto& e : m_edits)
        e.second->clear();
    ClearFields();
    if (index < 0 || size_t(index) >= m_list.size()) {
        m_current = -1;
        m_files->setCurrentIndex(-1);
        ClearCopy();
        m_showing = false;
        return;
    }
    m_copy = m_list[size_t(index)];
    if (QLineEdit* d = Edit(IDC_LAYOUT_DESCRIPTION))
        d->setText(m_copy.Description());
    if (QLineEdit* k = Edit(IDC_LAYOUT_KEY))
        k->setText(m_copy.Key());
    ShowFields();
    const auto& layouts = m_copy.Layouts();
    for (size_t i = 0; i < layouts.size(); ++i) {
        const int row = m_grid->InsertRow(QString());
        m_grid->SetItemText(row, 1, layouts[i].file);
        // The file name cannot be typed over, because OnCellEdited handles column 2 alone. A
        // different file is chosen by removing the entry and adding another.
        m_grid->SetItemReadOnly(row, 1, true);
        ShowEntryValue(row, int(i));
    }
    m_current = index;
    m_files->setCurrentIndex(index);
    m_showing = false;
}

// Saves the changes to the current file without asking and returns true when the caller may go on.
// Opening, creating, switching and Done all pass through here first; Delete and Revert do not,
// since they drop the changes.
template <typename Record> bool CDesignLayoutsDlgBase<Record>::LeaveFile()
{
    // Without a current file there is nothing to write back, so leaving succeeds.
    if (!m_copy.IsModified() || m_current < 0)
        return true;
    return Guard([&] {
        // The file is written before the list entry is replaced. If writing throws, the list keeps
        // the old record, so Revert can still return to it.
        Write(m_copy);
        m_list[size_t(m_current)] = m_copy;
    });
}

template <typename Record> void CDesignLayoutsDlgBase<Record>::OnOpen()
{
    if (!LeaveFile())
        return;
    const QString path = AskFile(this, FileChoiceMode::Open, m_folder, m_filterName, m_extension, true);
    if (path.isEmpty())
        return;
    Guard([&] {
        // The variable starts as the full path, and SplitFileName divides it into the folder, left
        // in place, and the name.
        QString folder = path, name;
        SplitFileName(&folder, &name);
        LoadFolder(folder);
        // Stored after LoadFolder, so a folder whose listing threw is not remembered as the design
        // files folder.
        SetPathsFolder(PathsFolder::DesignFiles, folder);
        // The chosen file may be missing from the list, for instance when it was picked under "All
        // Files" and is of another kind. Then found stays -1 and the folder is listed with no file
        // shown.
        int found = -1;
        for (int i = 0; i < m_files->count(); ++i)
            if (m_files->itemText(i).compare(name, Qt::CaseInsensitive) == 0) {
                found = i;
                break;
            }
        Select(found);
    });
    // Placed after Guard so that the controls are brought in line with the state reached even when
    // the work stopped halfway.
    UpdateEnabling();
}

template <typename Record> void CDesignLayoutsDlgBase<Record>::OnNew()
{
    if (!LeaveFile())
        return;
    const QString path = AskFile(this, FileChoiceMode::Save, m_folder, m_filterName, m_extension, true);
    if (path.isEmpty())
        return;
    Guard([&] {
        QString folder = path, name;
        SplitFileName(&folder, &name);
        LoadFolder(folder);
        Record record;
        New(record, CombinePath(folder, name));
        // upper_bound gives the position behind any entry of the same name, so a duplicate can
        // only be the one just before it. With files A, C and D, a new B gives index 1 and is
        // inserted there; a new C gives index 2, entry 1 has the same name, and that entry is
        // replaced.
        const auto at = std::upper_bound(m_list.begin(), m_list.end(), record.Name(),
                                         [](const QString& n, const Record& r) { return n < r.Name(); });
        // The index is taken before the insertion, which invalidates the iterator.
        int index = int(at - m_list.begin());
        if (index > 0 && m_list[size_t(index - 1)].Name() == record.Name()) {
            // The box already has an item with this name, so the record is replaced and no second
            // item is added.
            --index;
            m_list[size_t(index)] = record;
        } else {
            m_list.insert(at, record);
            m_files->insertItem(index, record.Name());
        }
        Select(index);
    });
    UpdateEnabling();
}

template <typename Record> void CDesignLayoutsDlgBase<Record>::OnDelete()
{
    if (m_copy.Name().isEmpty())
        return;
    const QString text = FormatMessageInserts(QStringLiteral("Really delete compound layout file %1?"), {m_copy.Name()});
    if (AfxMessageBox(text, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    Guard([&] {
        const QString path = ToLocalPath(CombinePath(m_copy.Folder(), m_copy.Name()));
        // Reset so that an error left over from an earlier call is not reported for this one. If
        // the removal fails without setting errno, EACCES stands in.
        errno = 0;
        // A file that no longer exists counts as deleted, and its entry is taken off the list all
        // the same.
        if (QFile::exists(path) && !QFile::remove(path)) {
            SetLastError(Win32ErrorFromErrno(errno ? errno : EACCES));
            throw CMyException(HRESULT_FROM_WIN32(GetLastError()), "HRESULT_FROM_WIN32(GetLastError())", m_deleteSource, m_deleteLine);
        }
        ClearCopy();
        if (m_current >= 0) {
            m_list.erase(m_list.begin() + m_current);
            m_files->removeItem(m_current);
            // After the removal m_current already points at the following file. If the last one
            // went, it steps back: deleting index 2 of three files leaves two and gives 1, and
            // deleting the only file gives -1, which makes Select show the empty state.
            if (size_t(m_current) >= m_list.size())
                m_current = int(m_list.size()) - 1;
            Select(m_current);
        }
    });
    UpdateEnabling();
}

template <typename Record> void CDesignLayoutsDlgBase<Record>::OnRevert()
{
    // Selecting the same index again overwrites m_copy with the list's record, which holds the
    // file as last read or saved.
    Select(m_files->currentIndex());
    UpdateButtons();
}

template <typename Record> void CDesignLayoutsDlgBase<Record>::OnDone()
{
    if (LeaveFile())
        accept();
}

template <typename Record> void CDesignLayoutsDlgBase<Record>::OnSelectFile(int index)
{
    if (!LeaveFile()) {
        // The box already shows the user's new pick, so it is set back to the file that could not
        // be saved and is still being edited.
        m_files->setCurrentIndex(m_current);
        return;
    }
    Guard([&] { Select(index); });
    UpdateEnabling();
}

// Converts the focused grid row into an index in the record's layouts: row 3 gives entry 2. The
// heading row, or no valid focus, gives -1.
template <typename Record> int CDesignLayoutsDlgBase<Record>::FocusEntry() const
{
    const int row = m_grid->GetFocusCell().row;
    return row >= 1 && row < m_grid->GetRowCount() ? row - 1 : -1;
}

template <typename Record> void CDesignLayoutsDlgBase<Record>::OnAddLayout()
{
    const QString path = AskFile(this, FileChoiceMode::Open, m_folder, QStringLiteral("Pack layout templates"),
                                 QString::fromLatin1(kPackLayoutExtension), false);
    if (path.isEmpty())
        return;
    Guard([&] {
        // The folder is dropped, so the record refers to the template by file name alone.
        const QString name = GetFileNamePart(path);
        Insert(m_copy, name);
        const int row = m_grid->InsertRow(QString());
        // The record already has the new entry at this point. It is taken out again so that the
        // record and the grid keep the same number of entries.
        if (row < 0) {
            m_copy.RemoveLayout(int(m_copy.Layouts().size()) - 1);
            return;
        }
        m_grid->SetItemText(row, 1, name);
        m_grid->SetItemReadOnly(row, 1, true);
        ShowEntryValue(row, int(m_copy.Layouts().size()) - 1);
        // With the focus on the new row, Up, Down and Remove act on it directly.
        m_grid->SetFocusRow(row);
    });
    UpdateButtons();
}

template <typename Record> void CDesignLayoutsDlgBase<Record>::OnRemoveLayout()
{
    const int entry = FocusEntry();
    if (entry < 0)
        return;
    m_copy.RemoveLayout(entry);
    m_grid->DeleteRow(entry + 1);
    UpdateButtons();
}

// Moves the focused entry by one place, -1 up and 1 down. A move past either end is ignored.
template <typename Record> void CDesignLayoutsDlgBase<Record>::OnMove(int step)
{
    const int entry = FocusEntry();
    const int target = entry + step;
    if (entry < 0 || target < 0 || size_t(target) >= m_copy.Layouts().size())
        return;
    Guard([&] {
        // Copied by value, because RemoveLayout changes the list a reference would point into.
        const auto copy = m_copy.Layouts()[size_t(entry)];
        Record& r = m_copy;
        // The entry taken out and put back at its new place, with its own value.
        r.RemoveLayout(entry);
        // The three record types keep different values per entry, and if constexpr compiles just
        // the branch that fits. The target index holds for both directions: moving B down in A, B,
        // C removes it to leave A, C, and inserting at 2 gives A, C, B.
        if constexpr (std::is_same_v<Record, DesignCompoundLayoutFile>)
            r.InsertLayout(target, copy.file, copy.cutAfter);
        else if constexpr (std::is_same_v<Record, DesignLayoutComboFile>)
            r.InsertLayout(target, copy.file, copy.copies);
        else
            r.InsertLayout(target, copy.file);
        // Swapping whole rows carries the shown value along with the name. The focus follows the
        // entry, so pressing the button repeatedly keeps moving the same one.
        m_grid->SwapRows(entry + 1, target + 1);
        m_grid->SetFocusRow(target + 1);
    });
    UpdateButtons();
}

// Sets what depends on whether a file is shown. UpdateButtons comes last because it reads the
// grid's enabled state set here.
template <typename Record> void CDesignLayoutsDlgBase<Record>::UpdateEnabling()
{
    m_files->setEnabled(m_files->count() > 0);
    const bool shown = m_current >= 0;
    m_grid->setEnabled(shown);
    for (const auto& e : m_edits)
        e.second->setEnabled(shown);
    EnableFields(shown);
    m_buttons[2]->setEnabled(shown);
    UpdateButtons();
}

template <typename Record> void CDesignLayoutsDlgBase<Record>::UpdateButtons()
{
    const int entry = FocusEntry();
    const int count = int(m_copy.Layouts().size());
    m_buttons[5]->setEnabled(m_grid->isEnabled());
    m_buttons[6]->setEnabled(entry >= 0);
    m_buttons[7]->setEnabled(entry > 0);
    // The last entry cannot go down: with three entries, Down is enabled for entries 0 and 1.
    m_buttons[8]->setEnabled(entry >= 0 && entry < count - 1);
    m_buttons[3]->setEnabled(m_copy.IsModified());
}

// The member templates are defined in this .cpp, so other source files can link against them only
// for the record types instantiated here. Another kind of layout file needs its own line.
template class CDesignLayoutsDlgBase<DesignCompoundLayoutFile>;
template class CDesignLayoutsDlgBase<DesignLayoutComboFile>;
template class CDesignLayoutsDlgBase<DesignMultiLayoutFile>;

// The compound layouts dialog.

QString CDesignCompoundLayoutsDlg::FormatPaperSize(std::int32_t units, float size)
{
    // Inches get two decimals and millimetres one, so 8.5 is shown as "8.50" and 215.9 as "215.9".
    // QString::number writes a decimal point in any locale, which is what LeadingNumber expects to
    // read back.
    if (units == PaperUnitsInch)
        return QString::number(double(size), 'f', 2);
    if (units == PaperUnitsMillimetre)
        return QString::number(double(size), 'f', 1);
    return QString::number(double(size));
}

// The source name and number passed on to the base end up in the exception OnDelete throws when a
// file cannot be removed.
CDesignCompoundLayoutsDlg::CDesignCompoundLayoutsDlg(QWidget* parent)
    : CDesignLayoutsDlgBase(parent, QStringLiteral("Compound Layouts"), kCompoundLayoutExtension, QStringLiteral("Compound pack layouts"),
                            "designcompoundlayoutsdlg", 858, {QStringLiteral("Layout"), QStringLiteral("Cut")})
{
    m_fields->addWidget(new QLabel(QStringLiteral("To cut the paper after each layout select the respective Cut option."), this), 2, 0, 1, 3);
    AddTextRow(m_fields, 3, QStringLiteral("Price &code:"), IDC_LAYOUT_PRICECODE, &DesignCompoundLayoutFile::SetPriceCode);
    AddTextRow(m_fields, 4, QStringLiteral("&Size code:"), IDC_LAYOUT_SIZECODE, &DesignCompoundLayoutFile::SetSizeCode);
    AddTextRow(m_fields, 5, QStringLiteral("Li&mit code:"), IDC_LAYOUT_LIMITCODE, &DesignCompoundLayoutFile::SetLimitCode);
    m_fields->addWidget(new QLabel(QStringLiteral("(separate multiple with a semicolon ;)"), this), 6, 1, 1, 2);
    AddTextRow(m_fields, 7, QStringLiteral("Default &item:"), IDC_LAYOUT_DEFAULTITEM, &DesignCompoundLayoutFile::SetDefaultItem);
    m_fields->addWidget(new QLabel(QStringLiteral("Combine the layouts assuming"), this), 8, 0, 1, 3);
    // No setter is given because the size is stored together with its unit and the orientation.
    // OnPaperSizeChanged, connected below, gathers all three.
    m_paperSize = AddTextRow(m_fields, 9, QStringLiteral("&Paper size:"), IDC_LAYOUT_PAPERSIZE, nullptr);
    m_paperSize->setAlignment(Qt::AlignRight);
    m_units = new QComboBox(this);
    // The item data is the unit handed to SetPaperSize, while ShowFields and OnUnitsPicked go by
    // position, 0 for inch and 1 for mm. Both have to be kept when items are added or reordered.
    m_units->addItem(QStringLiteral("inch"), 0);
    m_units->addItem(QStringLiteral("mm"), 1);
    m_fields->addWidget(m_units, 9, 2);
    m_leftRight = new QRadioButton(QStringLiteral("Le&ft-right"), this);
    m_topDown = new QRadioButton(QStringLiteral("&Top-down"), this);
    auto* arrange = new QHBoxLayout;
    arrange->addWidget(new QLabel(QStringLiteral("Arrange:"), this));
    arrange->addWidget(m_leftRight);
    arrange->addWidget(m_topDown);
    m_fields->addLayout(arrange, 10, 0, 1, 3);
    connect(m_paperSize, &QLineEdit::textChanged, this, [this] { OnPaperSizeChanged(); });
    connect(m_units, QOverload<int>::of(&QComboBox::activated), this, [this](int index) { OnUnitsPicked(index); });
    // clicked comes from the user and not from setChecked, so ShowFields can set the buttons
    // without writing to the record. The size is taken from m_copy rather than from the box, whose
    // text may be rounded.
    for (QRadioButton* b : {m_leftRight, m_topDown})
        connect(b, &QRadioButton::clicked, this, [this] {
            m_copy.SetPaperSize(m_copy.PaperUnits(), m_copy.PaperSize(), m_topDown->isChecked() ? ArrangeTopDown : ArrangeLeftRight);
            UpdateButtons();
        });
    Open();
}

// LoadFolder lists the file only when this returns true.
bool CDesignCompoundLayoutsDlg::Read(DesignCompoundLayoutFile& record, const QString& path)
{
    return record.ReadCompoundLayoutFile(DesignSource::File(path));
}

void CDesignCompoundLayoutsDlg::ShowFields()
{
    const std::pair<int, const QString*> texts[] = {{IDC_LAYOUT_PRICECODE, &m_copy.PriceCode()},
                                                    {IDC_LAYOUT_SIZECODE, &m_copy.SizeCode()},
                                                    {IDC_LAYOUT_LIMITCODE, &m_copy.LimitCode()},
                                                    {IDC_LAYOUT_DEFAULTITEM, &m_copy.DefaultItem()}};
    for (const auto& t : texts)
        Edit(t.first)->setText(*t.second);
    // Any unit other than millimetres is shown as inch.
    m_units->setCurrentIndex(m_copy.PaperUnits() == PaperUnitsMillimetre ? 1 : 0);
    // The shown text may round the stored size; showing it changes neither the size nor the flag.
    const QSignalBlocker block(m_paperSize);
    m_paperSize->setText(FormatPaperSize(m_copy.PaperUnits(), m_copy.PaperSize()));
    m_leftRight->setChecked(m_copy.Orientation() == ArrangeLeftRight);
    m_topDown->setChecked(m_copy.Orientation() == ArrangeTopDown);
}

void CDesignCompoundLayoutsDlg::ClearFields()
{
    const QSignalBlocker block(m_paperSize);
    m_paperSize->clear();
}

void CDesignCompoundLayoutsDlg::EnableFields(bool on)
{
    m_paperSize->setEnabled(on);
    m_units->setEnabled(on);
    m_leftRight->setEnabled(on);
    m_topDown->setEnabled(on);
}

void CDesignCompoundLayoutsDlg::ShowEntryValue(int row, int entry)
{
    m_grid->SetItemKind(row, 2, GVK_CHECKBOX);
    m_grid->SetItemValue(row, 2, Variant(m_copy.Layouts()[size_t(entry)].cutAfter));
}

void CDesignCompoundLayoutsDlg::OnCellEdited(int row)
{
    Variant value = m_grid->GetItemValue(row, 2);
    bool cut = false;
    // A real VT_BOOL is taken as set for any nonzero value. Other types are converted first, and
    // since VariantChangeType yields VARIANT_TRUE, which is -1, for true, an integer 1 also ends
    // up as a cut.
    if (value.vt == VT_BOOL) {
        cut = value.boolVal != 0;
    } else {
        Variant converted;
        const HRESULT hr = VariantChangeType(&converted, &value, 0, VT_BOOL);
        if (FAILED(hr))
            throw _com_error(hr);
        cut = converted.boolVal == -1;
    }
    m_copy.SetCutAfter(row - 1, cut);
    UpdateButtons();
}

namespace {

// The leading number of the box, read with a point whatever the user's locale (the box is always
// written with one); 0 when it starts with none.
float LeadingNumber(const QString& text)
{
    // Matches at the start of the text and ignores what follows: "8.5 x 11" gives 8.5, ".5" gives
    // 0.5 and "8,5" gives 8.
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = number.match(text);
    if (!match.hasMatch())
        return 0;
    QString found = match.captured(0).trimmed();
    // While a number is being typed the text may be "8."; the trailing point is cut off so that 8
    // is converted.
    if (found.endsWith(QLatin1Char('.')))
        found.chop(1);
    return float(QLocale::c().toDouble(found));
}

} // namespace

void CDesignCompoundLayoutsDlg::OnPaperSizeChanged()
{
    // Runs on each change of the text, so typing 8.5 stores 8, 8 and then 8.5. An empty box stores
    // 0.
    const float size = LeadingNumber(m_paperSize->text());
    m_copy.SetPaperSize(m_units->currentData().toInt(), size, m_copy.Orientation());
    UpdateButtons();
}

// Converts the number in the box when the picked unit differs from the stored one: 215.9 mm
// becomes "8.50" and 8.5 inch becomes "215.9". Picking the same unit again changes nothing. The
// record is not set here: the new text fires textChanged, and OnPaperSizeChanged stores the number
// with the unit the box now shows.
void CDesignCompoundLayoutsDlg::OnUnitsPicked(int index)
{
    const float number = LeadingNumber(m_paperSize->text());
    if (m_copy.PaperUnits() == PaperUnitsMillimetre && index == 0)
        m_paperSize->setText(QString::number(SinglePrecision(number / 25.4f), 'f', 2));
    else if (m_copy.PaperUnits() == PaperUnitsInch && index == 1)
        m_paperSize->setText(QString::number(SinglePrecision(number * 25.4f), 'f', 1));
}

// The layout combos dialog.

CDesignLayoutCombosDlg::CDesignLayoutCombosDlg(QWidget* parent)
    : CDesignLayoutsDlgBase(parent, QStringLiteral("Layout Combos"), kLayoutComboExtension, QStringLiteral("Pack layout combos"),
                            "designlayoutcombosdlg", 663, {QStringLiteral("Layout"), QStringLiteral("Copies")})
{
    Open();
}

bool CDesignLayoutCombosDlg::Read(DesignLayoutComboFile& record, const QString& path)
{
    return record.ReadLayoutComboFile(DesignSource::File(path));
}

void CDesignLayoutCombosDlg::ShowEntryValue(int row, int entry)
{
    m_grid->SetItemKind(row, 2, GVK_INTEGER);
    m_grid->SetItemValue(row, 2, Variant(LONG(m_copy.Layouts()[size_t(entry)].copies)));
}

// Text that cannot be converted to an integer throws _com_error, which reaches the Guard around
// the EndLabelEdit handler, and the record keeps its copies.
void CDesignLayoutCombosDlg::OnCellEdited(int row)
{
    Variant value = m_grid->GetItemValue(row, 2);
    Variant converted;
    const HRESULT hr = VariantChangeType(&converted, &value, 0, VT_I4);
    if (FAILED(hr))
        throw _com_error(hr);
    // The file needs at least one copy: a 0 typed in keeps the copies there were.
    if (converted.lVal >= 1)
        m_copy.SetCopies(row - 1, converted.lVal);
    else
        ShowEntryValue(row, row - 1);
    UpdateButtons();
}

// The multi layouts dialog.

CDesignMultiLayoutsDlg::CDesignMultiLayoutsDlg(QWidget* parent)
    : CDesignLayoutsDlgBase(parent, QStringLiteral("Multi Layouts"), kMultiLayoutExtension, QStringLiteral("Multi pack layouts"),
                            "designmultilayoutsdlg", 640, {QStringLiteral("Layout")})
{
    // With a single heading the grid has no value column; an entry here is just a file name, which
    // is also all that OnMove carries over for this record type.
    Open();
}

bool CDesignMultiLayoutsDlg::Read(DesignMultiLayoutFile& record, const QString& path)
{
    return record.ReadMultiLayoutFile(DesignSource::File(path));
}
