// The Bitmaps and Printer pages of the colour-management sheet and the profile list they share.
#include "views/setup/colormanagementpages.h"

#include "core/colordirectory.h"
#include "core/colorspace.h"
#include "core/iccread.h"
#include "document/colormanagement.h"
#include "document/thedocument.h"
#include "model/icmbase.h"
#include "output/printing/devmode.h"
#include "output/printing/printercaps.h"
#include "output/printing/print.h"
#include "platform/com/stream.h"
#include "platform/gdi/gdi.h"
#include "platform/system/codepage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/stringtable.h"
#include "platform/ui/waitcursor.h"
#include "views/setup/colormanagementdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>
#include <new>
#include <stdexcept>

namespace {

// The list texts of the built-in spaces 1 to 9; two are longer than the names the spaces carry.
QString BuiltInSpaceListText(int code)
{
    // Any code but these two is used directly as an index into StandardRgbSpaces, with no range
    // check here. OnInitDialog of the Bitmaps page passes only 1 to 9, and a new caller must keep
    // to that range.
    if (code == 6)
        return QStringLiteral("NTSC (1953)");
    if (code == 7)
        return QStringLiteral("EBU (PAL/SECAM)");
    return QString::fromLatin1(StandardRgbSpaces[code].name);
}

const StringTableRegistration kColormanagementpagesStrings{
    {1601, "Sorry, that doesn't look like a valid printer profile."},
    {1605, "Printing to %1!s!"},
    {1606, "Select the color profile to use for output to the selected printer."},
    {1607, "Printing to a Quorbis Print Job file"},
    {1608, "For output to a Quorbis Print Job file, a color profile is used for proofing purposes. However, note that "
           "this profile is not stored in the job file; the onscreen display will only reflect accurate output if the "
           "same profile is selected in Pelmora."},
    {1609, "Printing to bitmap file"},
    {1610, "Select the color profile to use for output to bitmap files."},
    {1612, "Load..."},
    {1613, "Sorry, that doesn't look like a valid profile for use as an RGB source color space."},
    {1614, "Sorry, that is not a valid ICC color profile."},
    {1615, "Sorry, a problem occured accessing that file."},
    {1616, "None"},
    {1617, "Assume bitmaps are in the printer's color space."},
    {1618, "This is a built-in color space. It does not require an ICC profile."},
    {1619, "There was an error loading the color space information from this file."},
    {1620, "A color space has not been set for this file."},
    {1621, "Click here to make this the default color space for new files."},
    {1622, "This profile is stored in the job file."},
    {1623, "This is the default color space that will be assigned to new files."},
};

using Zor::IccSignature;

// The lists travel as bare pointers without a count, so the trailing 0 marks the end and must stay
// last. A source profile may be of the scanner, colour space or monitor class and must describe
// RGB data. The output list takes the printer class in place of the scanner class.
const std::uint32_t kSourceClasses[] = {IccSignature("scnr"), IccSignature("spac"), IccSignature("mntr"), 0};
const std::uint32_t kRgb[] = {IccSignature("RGB "), 0};
const std::uint32_t kOutputClasses[] = {IccSignature("prtr"), IccSignature("spac"), IccSignature("mntr"), 0};

// The description reader, remembering whether the header's class or colour space was refused.
class AcceptingReader : public iccReadDesc {
public:
    using iccReadDesc::iccReadDesc;
    // The flag survives the read, so ReadProfileEntry can tell a well-formed profile of the wrong
    // kind from a damaged one and return a different error for each.
    Zor::iccErr check(const std::uint8_t* header) override
    {
        const Zor::iccErr result = iccReadDesc::check(header);
        refused = result == Zor::iccStop;
        return result;
    }
    bool refused = false;
};

// Fills only the four texts. Code and path stay as the caller set them, which LoadFromDocument
// relies on: its entry keeps an empty path, the mark of a profile stored in the job.
void TakeTexts(const iccReadDesc& desc, ProfileListEntry* entry)
{
    entry->description = AnsiToQString(desc.text(iccReadDesc::Description));
    entry->manufacturer = AnsiToQString(desc.text(iccReadDesc::Manufacturer));
    entry->model = AnsiToQString(desc.text(iccReadDesc::Model));
    entry->notice = AnsiToQString(desc.text(iccReadDesc::Rights));
}

} // namespace

// Returns 0 with the entry filled, or one of the negative error codes. With validate off, a file
// that cannot be opened or parsed still yields an entry, so a profile chosen earlier can be listed
// although its file is gone. Only a failure to form its name or path is an error then.
int ReadProfileEntry(const QString& path, const std::uint32_t* classes, const std::uint32_t* colorSpaces, bool validate,
                     ProfileListEntry* entry)
{
    // Two forms of the path are needed: the entry keeps the profile name, by which entries are
    // compared, and the file is opened through the full path built from it.
    QString name = path;
    if (!MakeColorProfileName(name))
        return ProfileUnreadable;
    QString full = name;
    if (!MakeColorProfilePath(full))
        return ProfileUnreadable;
    // Code -2 stands for a profile rather than a built-in space. Code and path are set before the
    // file is opened, so the early return for an unvalidated file leaves a usable entry that the
    // list shows by its path.
    entry->code = -2;
    entry->path = name;
    iccFileReader reader;
    if (!reader.open(full))
        return validate ? ProfileUnreadable : 0;
    // Null filters switch off the class and colour space restriction when the entry is not
    // validated.
    AcceptingReader desc(validate ? classes : nullptr, validate ? colorSpaces : nullptr);
    const Zor::iccErr result = iccReadProfile(reader, desc);
    if (validate) {
        // Parts declared past the end of the file make a bad profile; only a failed read is unreadable.
        if (result == Zor::iccReadError)
            return ProfileUnreadable;
        if (result < 0)
            return ProfileInvalid;
        // Tested after the read errors, so a negative result takes precedence over a refusal.
        if (desc.refused)
            return ProfileNotAcceptable;
    }
    // Without validation this runs even after a failed read and takes whatever texts the reader
    // holds.
    TakeTexts(desc, entry);
    return 0;
}

// The shortened lines.

CEllipsisLabel::CEllipsisLabel(Mode mode, QWidget* parent) : QLabel(parent), m_mode(mode)
{
    // Notices and paths come from files, so anything in them that resembles markup is shown
    // literally.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // The label follows its layout's width instead of growing to its full text.
    setMinimumWidth(1);
    // Ignoring the horizontal size hint also matters for Update, which sets a new text during a
    // resize: the new text must not ask the layout for another width.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void CEllipsisLabel::SetFullText(const QString& text)
{
    m_full = text;
    Update();
}

// The path mode keeps the file name and shortens the directory. With a width of 200, a file part
// of 80 and an ellipsis of 10, the directory gets 120 and the file part is appended whole. With a
// width of 85 only 5 would be left, so the directory becomes a bare ellipsis and the result is cut
// at its right end to 85. A path without a slash, or with its only slash at the start, is cut at
// the end like other text.
QString CEllipsisLabel::Shortened(int width) const
{
    const QFontMetrics metrics(font());
    if (metrics.horizontalAdvance(m_full) <= width)
        return m_full;
    if (m_mode == PathEllipsis) {
        const int slash = m_full.lastIndexOf(QLatin1Char('/'));
        if (slash > 0) {
            // The file part starts with its slash, so joining it to the shortened directory needs
            // no separator.
            const QString file = m_full.mid(slash);
            const QString ellipsis(QChar(0x2026));
            const int left = width - metrics.horizontalAdvance(file);
            if (left > metrics.horizontalAdvance(ellipsis))
                return metrics.elidedText(m_full.left(slash), Qt::ElideRight, left) + file;
            return metrics.elidedText(ellipsis + file, Qt::ElideRight, width);
        }
    }
    return metrics.elidedText(m_full, Qt::ElideRight, width);
}

void CEllipsisLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Update();
}

void CEllipsisLabel::Update()
{
    setText(Shortened(contentsRect().width()));
    // The tooltip carries the full text only while the label shows less than that, so it has to be
    // set after the text.
    setToolTip(text() == m_full ? QString() : m_full);
}

// The shared list.

CProfileListPage::CProfileListPage(QWidget* parent) : QWidget(parent)
{
    // The three widgets are created here but placed by the derived page, which puts them into its
    // own layout.
    m_list = new QComboBox(this);
    m_description = new CEllipsisLabel(CEllipsisLabel::EndEllipsis, this);
    m_path = new CEllipsisLabel(CEllipsisLabel::PathEllipsis, this);
    connect(m_list, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &CProfileListPage::OnListChanged);
    // Choosing the item already shown sends no change; it still counts when it is not the selection.
    connect(m_list, QOverload<int>::of(&QComboBox::activated), this, [this](int position) {
        // The first test drops an activation that the change signal has already handled. The
        // second drops one whose handler moved the list elsewhere, for example back to the old
        // item after a cancelled browse.
        if (position != m_selection && position == m_list->currentIndex())
            OnListChanged(position);
    });
}

// The position is handed back to the sheet's Apply, so it must be the number the sheet uses for
// this page. A page without a sheet also works; OnApply then decides by itself.
void CProfileListPage::SetSheet(CColorManagementDlg* sheet, int position)
{
    m_sheet = sheet;
    m_position = position;
}

void CProfileListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_created)
        return;
    // The list is filled at the first show only, so later tab changes keep the user's selection.
    // The flag is set before the filling, so a show event arriving meanwhile cannot start it
    // again.
    m_created = true;
    if (!OnInitDialog() && m_sheet)
        m_sheet->EndPage(this);
}

// Keeps m_entries and the combo items parallel: row i of one is row i of the other, separators
// included. A negative position, or one past the end, appends. The return value is the row
// actually used.
int CProfileListPage::Insert(int position, const ProfileListEntry& entry)
{
    if (position < 0 || position > int(m_entries.size()))
        position = int(m_entries.size());
    m_entries.insert(m_entries.begin() + position, entry);
    // The combo sends change signals while items are added or its index is corrected. The flag
    // makes OnListChanged ignore them, since they are not choices of the user.
    m_changing = true;
    if (IsSeparator(entry)) {
        m_list->insertSeparator(position);
    } else {
        m_list->insertItem(position, entry.description.isEmpty() ? entry.path : entry.description);
    }
    // An insertion at or before the selected row pushes that row down: with row 14 selected,
    // inserting at 12 makes the selection 15. OnSelected is not called, as the selected entry is
    // still the same.
    if (m_selection >= position)
        ++m_selection;
    // The first item into an empty combo becomes current; the combo shows the page's selection.
    if (m_list->currentIndex() != m_selection)
        m_list->setCurrentIndex(m_selection);
    m_changing = false;
    return position;
}

void CProfileListPage::AddSeparator()
{
    Insert(-1, ProfileListEntry());
}

void CProfileListPage::AddLoadEntry()
{
    ProfileListEntry load;
    load.description = LoadString(1612);
    Insert(-1, load);
}

bool CProfileListPage::IsLoadEntry(const ProfileListEntry& entry) const
{
    // The load row has no code of its own. Its text tells it from a default entry such as
    // AddSeparator inserts, so both places must use the same string.
    return entry.code == 0 && entry.path.isEmpty() && entry.description == LoadString(1612);
}

// The search runs from the end because the load row is added last. A profile inserted at the
// returned row lands just before it: if the load row is 11, the new profile becomes 11 and the
// load row 12. Without a load row the size is returned, which makes Insert append.
int CProfileListPage::LoadPosition() const
{
    for (int i = int(m_entries.size()) - 1; i >= 0; --i) {
        if (IsLoadEntry(m_entries[std::size_t(i)]))
            return i;
    }
    return int(m_entries.size());
}

// The selection is reset along with the entries, because OnSelected indexes m_entries with it
// whenever it is not negative.
void CProfileListPage::Clear()
{
    m_changing = true;
    m_list->clear();
    m_changing = false;
    m_entries.clear();
    m_selection = -1;
}

// Moves the combo silently and then calls OnSelected itself, so the page's texts are refreshed
// once even if the combo already showed that row. The position must be a valid row or -1 for no
// selection.
void CProfileListPage::Select(int position)
{
    m_changing = true;
    m_list->setCurrentIndex(position);
    m_changing = false;
    m_selection = position;
    OnSelected();
}

void CProfileListPage::OnListChanged(int position)
{
    if (m_changing || position < 0 || position >= int(m_entries.size()))
        return;
    // The combo has already moved, but m_selection still holds the previous row. It is what a
    // cancelled or failed choice returns to.
    const int old = m_selection;
    if (IsSeparator(m_entries[std::size_t(position)])) {
        // Skips separators in the direction of travel: from row 9 onto a separator at 10 the
        // result is 11, and from 11 onto 10 it is 9. If the list ends before a real entry is
        // found, the old row is restored.
        const int step = position > old ? 1 : -1;
        int next = position + step;
        while (next >= 0 && next < int(m_entries.size()) && IsSeparator(m_entries[std::size_t(next)]))
            next += step;
        if (next < 0 || next >= int(m_entries.size())) {
            Select(old);
            return;
        }
        position = next;
    }
    // Tested after the separators are skipped, so stepping over one onto the load row opens the
    // file dialog too.
    if (IsLoadEntry(m_entries[std::size_t(position)])) {
        QString path;
        if (!BrowseForColorProfile(path, this) || path.isEmpty()) {
            Select(old);
            return;
        }
        // On success SelectLoaded has already selected the profile. On failure the old row is
        // restored before the message appears, so the list does not show the load row behind it.
        // An error without a message number only beeps.
        const int result = SelectLoaded(path);
        if (result < 0) {
            Select(old);
            QApplication::beep();
            if (const UINT message = LoadErrorMessage(result))
                AfxMessageBox(message, MB_ICONWARNING);
        }
        return;
    }
    Select(position);
}

// The Bitmaps page.

CColorManagementBitmapsPpg::CColorManagementBitmapsPpg(int imageType, const QString& title, QWidget* parent)
    : CProfileListPage(parent), m_imageType(imageType)
{
    setWindowTitle(title.isEmpty() ? QStringLiteral("Bitmaps") : title);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Current file "), this);
    layout->addWidget(heading);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    layout->addWidget(new QLabel(QStringLiteral("Use the following color space for images in this file:"), this));
    layout->addWidget(m_list);
    layout->addWidget(m_description);
    layout->addWidget(m_path);
    auto* etched = new QFrame(this);
    etched->setFrameShape(QFrame::HLine);
    etched->setFrameShadow(QFrame::Sunken);
    layout->addWidget(etched);
    auto* information = new QHBoxLayout;
    m_icon = new QLabel(this);
    m_information = new QLabel(this);
    m_information->setWordWrap(true);
    information->addWidget(m_icon);
    information->addWidget(m_information, 1);
    layout->addLayout(information);
    m_setDefault = new QPushButton(QStringLiteral("Set Default"), this);
    // UpdateInformation enables the button when the selected entry can become the default and is
    // not the default already.
    m_setDefault->setEnabled(false);
    layout->addWidget(m_setDefault, 0, Qt::AlignRight);
    layout->addStretch(1);
    connect(m_setDefault, &QPushButton::clicked, this, &CColorManagementBitmapsPpg::OnSetDefault);
}

// Must run before the page is first shown, because OnInitDialog builds the list from m_loaded and
// m_loadFailed. With no document the code remains 0 and nothing gets selected.
void CColorManagementBitmapsPpg::LoadFromDocument(CTheDocument* document)
{
    m_loaded = ProfileListEntry();
    m_loadFailed = false;
    m_selectedCode = 0;
    if (!document)
        return;
    try {
        ProfileListEntry entry;
        entry.code = document->GetColorProfileID(m_imageType);
        // The job carries its own profile, whose bytes are copied into a memory stream and parsed
        // there. The entry's path stays empty, which later separates it from profile files with
        // the same code.
        if (entry.code == -2) {
            ComPtr<IStream> stream;
            if (FAILED(CreateMemoryStream(QByteArray(), stream.ReleaseAndGetAddressOf())))
                throw std::bad_alloc();
            if (!document->GetColorProfileData(stream.Get(), m_imageType))
                throw std::runtime_error("the job's profile cannot be read");
            iccMemoryReader reader(MemoryStreamBytes(stream.Get()));
            iccReadDesc desc;
            if (iccReadProfile(reader, desc) < 0)
                throw std::runtime_error("the job's profile is not a profile");
            TakeTexts(desc, &entry);
        }
        // Assigned only once the whole read has succeeded, so m_loaded never holds a half-read
        // profile.
        m_loaded = entry;
        m_selectedCode = entry.code;
    } catch (const std::bad_alloc&) {
        // Running out of memory goes on to the caller. Every other failure just marks the load as
        // failed, and the page opens without a selection and with a warning.
        throw;
    } catch (...) {
        m_loadFailed = true;
        m_loaded = ProfileListEntry();
    }
}

// Returns the new row or a negative error. It does not look for duplicates; SelectCode searches
// the list before it calls this.
int CColorManagementBitmapsPpg::AddProfile(int position, const QString& path, bool validate)
{
    ProfileListEntry entry;
    const int result = ReadProfileEntry(path, kSourceClasses, kRgb, validate, &entry);
    if (result < 0)
        return result;
    return Insert(position, entry);
}

int CColorManagementBitmapsPpg::SelectCode(int code, const QString& path)
{
    // Code -2 alone does not identify a profile file, so a path is required.
    if (code == -2 && path.isEmpty())
        return -1;
    QString name = path;
    if (code == -2)
        MakeColorProfileName(name);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const ProfileListEntry& e = m_entries[i];
        if (e.code != code)
            continue;
        // An entry with an empty path is the job's own profile and never matches a file. Names are
        // compared without regard to case, so picking a listed file again selects its row instead
        // of adding a second one.
        if (code == -2 && (e.path.isEmpty() || e.path.compare(name, Qt::CaseInsensitive) != 0))
            continue;
        Select(int(i));
        return int(i);
    }
    // Only a profile file can be added on demand. A missing built-in code is an error.
    if (code != -2)
        return ProfileInvalid;
    const int added = AddProfile(LoadPosition(), path, true);
    if (added >= 0)
        Select(added);
    return added;
}

bool CColorManagementBitmapsPpg::OnInitDialog()
{
    Clear();
    ProfileListEntry none;
    none.code = -1;
    none.description = LoadString(1616);
    Insert(-1, none);
    // None takes row 0, so each built-in space sits at the row equal to its code, and the
    // separator after them is row 10.
    for (int code = 1; code <= 9; ++code) {
        ProfileListEntry builtIn;
        builtIn.code = code;
        builtIn.description = BuiltInSpaceListText(code);
        Insert(-1, builtIn);
    }
    AddSeparator();
    // The job's profile goes in at row 11, directly after that separator. Select(11) below depends
    // on this, so a row added earlier would have to change that number as well.
    if (m_loaded.code == -2) {
        Insert(-1, m_loaded);
        AddSeparator();
    }
    QStringList installed;
    ColorProfileFilter filter;
    filter.colorSpaces = {IccSignature("RGB ")};
    EnumColorProfileNames(filter, installed);
    bool any = false;
    // The call stands before the || so that it runs for every name. With any in front, the loop
    // would stop adding after the first success. Names that fail validation are left out without a
    // message.
    for (const QString& name : installed)
        any = AddProfile(-1, name, true) >= 0 || any;
    if (any)
        AddSeparator();
    AddLoadEntry();

    // After a failed load, or with no colour space set, nothing is selected, so that
    // UpdateInformation can show its warning.
    if (!m_loadFailed) {
        if ((m_loaded.code >= 1 && m_loaded.code <= 9) || m_loaded.code == -1)
            SelectCode(m_loaded.code, QString());
        else if (m_loaded.code == -2)
            Select(11);
    }
    // Select already refreshes the information through OnSelected. This call covers the case in
    // which nothing was selected.
    UpdateInformation();
    return true;
}

void CColorManagementBitmapsPpg::OnSelected()
{
    const ProfileListEntry* e = m_selection >= 0 ? &m_entries[std::size_t(m_selection)] : nullptr;
    QString description;
    if (e && e->code == -1)
        description = LoadString(1617);
    else if (e && e->code >= 1 && e->code <= 9)
        description = LoadString(1618);
    else if (e && e->code == -2)
        description = e->notice;
    m_description->SetFullText(description);
    // Works on a copy, so the entry keeps its short name for comparisons while the label shows the
    // full path.
    QString path = e ? e->path : QString();
    if (!path.isEmpty())
        MakeColorProfilePath(path);
    m_path->SetFullText(path);
    UpdateInformation();
}

int CColorManagementBitmapsPpg::SelectLoaded(const QString& path)
{
    return SelectCode(-2, path);
}

UINT CColorManagementBitmapsPpg::LoadErrorMessage(int error) const
{
    switch (error) {
    case ProfileNotAcceptable:
        return 1613;
    case ProfileInvalid:
        return 1614;
    case ProfileUnreadable:
        return 1615;
    default:
        return 0;
    }
}

void CColorManagementBitmapsPpg::UpdateInformation()
{
    const ColorManagementSettings& settings = ColorManagement();
    UINT text = 0;
    bool warning = false;
    bool canSetDefault = false;
    // No selection is the only state with a warning icon. The text tells a job whose colour
    // information failed to load from one that has none set.
    if (m_selection < 0) {
        warning = true;
        text = m_loadFailed ? 1619 : 1620;
    } else {
        const ProfileListEntry& e = m_entries[std::size_t(m_selection)];
        if (e.code == 0) {
            // Must come before the general -2 case: the job's own profile has no file to refer to
            // and so cannot be made the default.
            text = 0;
        } else if (e.code == -2 && e.path.isEmpty()) {
            text = 1622;
        } else if (e.code == -2) {
            const bool isDefault =
                settings.defaultProfileId == -2 && e.path == settings.defaultProfilePath;
            text = isDefault ? 1623 : 1621;
            canSetDefault = !isDefault;
        } else {
            const bool isDefault = e.code == settings.defaultProfileId;
            text = isDefault ? 1623 : 1621;
            canSetDefault = !isDefault;
        }
    }
    if (warning) {
        const int size = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
        m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
        m_icon->show();
    } else {
        m_icon->clear();
        m_icon->hide();
    }
    m_information->setText(text ? LoadString(text) : QString());
    m_setDefault->setEnabled(canSetDefault);
}

void CColorManagementBitmapsPpg::OnSetDefault()
{
    if (m_selection < 0)
        return;
    const ProfileListEntry& e = m_entries[std::size_t(m_selection)];
    // The settings are changed at the click, not when the sheet is closed with OK. The refresh
    // afterwards disables the button and shows the text for the default.
    ColorManagementSettings& settings = ColorManagement();
    settings.defaultProfileId = e.code;
    if (e.code == -2)
        settings.defaultProfilePath = e.path;
    UpdateInformation();
}

bool CColorManagementBitmapsPpg::OnApply()
{
    if (m_selection >= 0) {
        const ProfileListEntry& e = m_entries[std::size_t(m_selection)];
        m_selectedCode = e.code;
        m_selectedPath = e.path;
        // A profile file always counts as a change, even if the job already has a profile.
        // Otherwise the codes decide: 3 loaded and 3 selected is no change, 3 and 5 is one, and
        // the job's own profile reselected compares -2 with -2 and is none.
        m_changed = (e.code == -2 && !e.path.isEmpty()) || e.code != m_loaded.code;
    } else {
        m_selectedCode = 0;
        m_selectedPath.clear();
        m_changed = false;
    }
    // The results are stored first, since the sheet may do its work within this call. False keeps
    // the sheet open.
    return m_sheet ? m_sheet->Apply(m_position) : true;
}

// The Printer page.

namespace {

// The profile a context of the printer reports when it is made with the settings block; none
// when no context can be made.
QStringList PrinterProfiles(const QString& printer, const QByteArray* devMode)
{
    if (printer.isEmpty() || QPrinterInfo::printerInfo(printer).isNull())
        return {};
    std::unique_ptr<QPrinter> device = CreatePrinterFor(printer, ReadDevMode(printer, devMode ? *devMode : QByteArray()));
    if (!device)
        return {};
    HDC dc = CreatePrinterDC(device.get());
    if (!dc)
        return {};
    QString profile;
    // The result is kept until the context is deleted, so the context is released whether or not
    // the read succeeds, and before the printer it was made from.
    const bool read = ReadICMProfileName(dc, &profile);
    DeleteDC(dc);
    return read && !profile.isEmpty() ? QStringList{profile} : QStringList();
}

} // namespace

CColorManagementPrinterPpg::CColorManagementPrinterPpg(QWidget* parent) : CProfileListPage(parent)
{
    setWindowTitle(QStringLiteral("Printer"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_heading = new QLabel(this);
    // The heading contains the printer's name, which must not be interpreted as rich text.
    m_heading->setTextFormat(Qt::PlainText);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    top->addWidget(m_heading);
    top->addWidget(line, 1);
    layout->addLayout(top);
    layout->addWidget(new QLabel(QStringLiteral("Use the following color profile for this printer:"), this));
    layout->addWidget(m_list);
    layout->addWidget(m_description);
    layout->addWidget(m_path);
    auto* etched = new QFrame(this);
    etched->setFrameShape(QFrame::HLine);
    etched->setFrameShadow(QFrame::Sunken);
    layout->addWidget(etched);
    m_explanation = new QLabel(this);
    m_explanation->setWordWrap(true);
    m_explanation->setTextFormat(Qt::PlainText);
    layout->addWidget(m_explanation);
    layout->addStretch(1);
}

// Call before the page is first shown, as OnInitDialog reads these values. The settings block is
// copied, so the caller need not keep it, and m_hasDevMode separates no block from an empty one.
// m_profile is the initial choice here and receives the final one in OnApply.
void CColorManagementPrinterPpg::SetTarget(int kind, const QString& name, const QByteArray* devMode,
                                           const QString& profile)
{
    m_kind = kind;
    m_name = name;
    m_hasDevMode = devMode != nullptr;
    m_devMode = devMode ? *devMode : QByteArray();
    m_profile = profile;
}

// The null colour space list leaves the colour space open; only the profile class is restricted.
int CColorManagementPrinterPpg::AddProfile(int position, const QString& path, bool validate)
{
    ProfileListEntry entry;
    const int result = ReadProfileEntry(path, kOutputClasses, nullptr, validate, &entry);
    if (result < 0)
        return result;
    return Insert(position, entry);
}

// Selects a listed profile if the name matches, ignoring case, and otherwise adds it before the
// load row. An empty path leaves the selection as it is.
int CColorManagementPrinterPpg::SelectProfile(const QString& path, bool validate)
{
    if (path.isEmpty())
        return -1;
    QString name = path;
    MakeColorProfileName(name);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        const ProfileListEntry& e = m_entries[i];
        if (!e.path.isEmpty() && e.path.compare(name, Qt::CaseInsensitive) == 0) {
            Select(int(i));
            return int(i);
        }
    }
    const int added = AddProfile(LoadPosition(), path, validate);
    if (added >= 0)
        Select(added);
    return added;
}

bool CColorManagementPrinterPpg::OnInitDialog()
{
    Clear();
    QString heading;
    switch (m_kind) {
    case 0:
    case 3:
        heading = LoadString(1605);
        heading.replace(QStringLiteral("%1!s!"), m_name);
        m_explanation->setText(LoadString(1606));
        break;
    case 1:
        heading = LoadString(1607);
        m_explanation->setText(LoadString(1608));
        break;
    case 2:
        heading = LoadString(1609);
        m_explanation->setText(LoadString(1610));
        break;
    default:
        break;
    }
    m_heading->setText(heading + QStringLiteral("  "));

    // Each candidate file is opened and parsed below, which can take time. The wait cursor lasts
    // until the method returns.
    CWaitCursor wait;
    // A system printer offers only the profiles associated with it, as its settings block has it;
    // every other target is offered the installed profiles.
    QStringList candidates;
    if (m_kind == PrintToPrinter)
        candidates = PrinterProfiles(m_name, DevMode());
    else
        EnumColorProfileNames(ColorProfileFilter(), candidates);
    bool any = false;
    for (const QString& name : candidates)
        any = AddProfile(-1, name, true) >= 0 || any;
    if (any)
        AddSeparator();
    AddLoadEntry();
    // Runs after the load row exists, so an unlisted profile is inserted before it. Validation is
    // off, so the current profile stays visible and selected even if its file is missing or of
    // another class.
    SelectProfile(m_profile, false);
    return true;
}

void CColorManagementPrinterPpg::OnSelected()
{
    const ProfileListEntry* e = m_selection >= 0 ? &m_entries[std::size_t(m_selection)] : nullptr;
    m_description->SetFullText(e ? e->notice : QString());
    QString path = e ? e->path : QString();
    if (!path.isEmpty())
        MakeColorProfilePath(path);
    m_path->SetFullText(path);
}

int CColorManagementPrinterPpg::SelectLoaded(const QString& path)
{
    // A file the user has just picked is validated, unlike the profile the page was opened with.
    return SelectProfile(path, true);
}

UINT CColorManagementPrinterPpg::LoadErrorMessage(int error) const
{
    switch (error) {
    case ProfileNotAcceptable:
        return 1601;
    case ProfileInvalid:
        return 1614;
    case ProfileUnreadable:
        return 1615;
    default:
        return 0;
    }
}

bool CColorManagementPrinterPpg::OnApply()
{
    // Without a selection the stored profile becomes empty. Within a sheet the decision is left to
    // its Apply; standing alone, the page refuses an empty profile itself.
    m_profile = m_selection >= 0 ? m_entries[std::size_t(m_selection)].path : QString();
    if (m_sheet)
        return m_sheet->Apply(m_position);
    if (m_profile.isEmpty()) {
        AfxMessageBox(1611, MB_ICONWARNING);
        return false;
    }
    return true;
}
