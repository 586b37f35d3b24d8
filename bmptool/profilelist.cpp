// The profile lists: filling from the installed profiles, checks through the ICC reader, the
// skipping of the separator and the browse entry.
#include "bmptool/profilelist.h"

#include "bmptool/colormanagementdlg.h"
#include "bmptool/colorsystem.h"
#include "bmptool/iccfile.h"
#include "bmptool/profilecontrols.h"
#include "bmptool/profiledescriptions.h"
#include "core/colordirectory.h"
#include "platform/system/codepage.h"
#include "platform/ui/messagebox.h"
#include "platform/ui/userinterface.h"
#include "platform/widgets/dialogunits.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <new>

namespace diffel {

const char ProfileEntry::kBrowseText[] = "Load ...";

// A description without a path is what marks this entry: OnSelChange opens the file choice when it
// meets one.
ProfileEntry ProfileEntry::Browse()
{
    ProfileEntry entry;
    entry.description = kBrowseText;
    return entry;
}

namespace {

// Signatures are four characters, hence the blank in "RGB ", and the zero ends the list for the
// visitor's header check.
const std::uint32_t kImageClasses[] = {IccSig("scnr"), IccSig("spac"), IccSig("mntr"), 0};
const std::uint32_t kImageSpaces[] = {IccSig("RGB "), 0};
const std::uint32_t kPrinterClasses[] = {IccSig("prtr"), IccSig("spac"), IccSig("mntr"), 0};

BeepHandler g_beep = nullptr;

// Gives null when the dialog has no such control or it is not a combo box; the callers test for
// that.
QComboBox* ComboOf(CColorManagementDlg& dialog, int id)
{
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(id));
}

} // namespace

// Results without a text here, such as ProfileOutOfMemory or ProfileNoSpace, give an empty string,
// and OnSelChange then beeps without a message box.
QString ProfileResultMessage(int result)
{
    switch (result) {
    case ProfileCannotLoad: return QStringLiteral("Unable to load profile");
    case ProfileNotValid: return QStringLiteral("That is not a valid profile");
    case ProfileNotPrinter: return QStringLiteral("That is not a valid printer profile");
    case ProfileNotImage: return QStringLiteral("That is not a valid image/scanner profile");
    default: return QString();
    }
}

CProfileList::CProfileList(Kind kind, int comboId, int textId, int pathId)
    : m_kind(kind)
    , m_comboId(comboId)
    , m_textId(textId)
    , m_pathId(pathId)
{
}

QString CProfileList::SelectedPath() const
{
    if (m_selected < 0 || m_selected >= int(m_entries.size()))
        return QString();
    return m_entries[std::size_t(m_selected)].path;
}

void CProfileList::Empty(CColorManagementDlg& dialog)
{
    // Entries and selection are reset before the combo, so code that reacts to the combo's index
    // change already finds an empty list.
    m_entries.clear();
    m_selected = -1;
    if (QComboBox* combo = ComboOf(dialog, m_comboId))
        combo->clear();
}

// Appends the usable installed profiles, a separator and the browse entry, then selects the
// current profile. Nothing is cleared first; that is the job of Empty. False means the separator
// or the browse entry could not be added.
bool CProfileList::Fill(CColorManagementDlg& dialog, const QString& current)
{
    QStringList installed;
    if (!EnumInstalledProfiles(installed))
        installed.clear();
    int added = 0;
    // Profiles that cannot be read or have the wrong class are left out without a message; only
    // those listed are counted.
    for (const QString& name : installed)
        if (AddProfile(dialog, -1, name, ProfileCheckAll) >= 0)
            ++added;
    // With no profile above it a separator would have nothing to divide, so it is omitted.
    if (added > 0 && InsertEntry(dialog, -1, ProfileEntry::Separator()) < 0)
        return false;
    if (InsertEntry(dialog, -1, ProfileEntry::Browse()) < 0)
        return false;
    // The profile of the settings is always listed and selected, even when it cannot be read.
    if (!current.isEmpty())
        SelectOrAdd(dialog, current, ProfileSkipClassCheck | ProfileForce);
    return true;
}

// Selects the entry that already has this path, or else adds the profile and selects it. Returns
// its index, or a negative result with the selection left as it was.
int CProfileList::SelectOrAdd(CColorManagementDlg& dialog, const QString& path, unsigned checks)
{
    if (path.isEmpty())
        return ProfileRefused;
    QString relative = path;
    // InsertEntry stores paths in relative form, so the wanted path needs the same form before it
    // is compared; otherwise a listed profile would be added twice.
    MakeProfilePathRelative(relative);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (SamePath(m_entries[i].path, relative)) {
            Select(dialog, int(i));
            return int(i);
        }
    }
    // The index of the last entry puts a new profile just before the browse entry. With two
    // profiles, a separator at 2 and browse at 3, the new one becomes 3 and browse moves to 4. An
    // empty list gives -1, which appends.
    const int before = m_entries.empty() ? -1 : int(m_entries.size()) - 1;
    const int index = AddProfile(dialog, before, relative, checks);
    if (index < 0)
        return index;
    Select(dialog, index);
    return index;
}

// Reads the profile's texts through the ICC parser and inserts an entry for it. Returns the new
// index or a negative ProfileResult; running out of memory becomes a result too, so no bad_alloc
// reaches the dialog code.
int CProfileList::AddProfile(CColorManagementDlg& dialog, int index, const QString& path, unsigned checks)
{
    try {
        QString absolute = path;
        MakeProfilePathAbsolute(absolute);
        const bool skip = (checks & ProfileSkipClassCheck) != 0;
        const bool force = (checks & ProfileForce) != 0;
        const bool printer = m_kind == Kind::Printer;
        // A null list accepts anything. Skipping the class check still leaves an image list
        // demanding RGB; forcing drops both checks. A printer list never restricts the colour
        // space.
        const std::uint32_t* classes = skip || force ? nullptr : (printer ? kPrinterClasses : kImageClasses);
        const std::uint32_t* spaces = force || printer ? nullptr : kImageSpaces;
        ProfileDescriptions texts(classes, spaces);
        IccFile file;
        const int r = file.Open(absolute) ? ParseIccProfile(file, texts) : IccReadFailed;
        file.Close();
        ProfileEntry entry;
        entry.path = path;
        // A walk that ended without meeting all four tags is accepted too; the texts not found
        // stay empty.
        if (r >= 0) {
            // A stop before any description means the header was refused.
            if (r == IccVisitStop && !texts.Met(ProfileDescriptions::Description) && !force)
                return printer ? ProfileNotPrinter : ProfileNotImage;
            entry.description = texts.TextOf(ProfileDescriptions::Description);
            entry.manufacturer = texts.TextOf(ProfileDescriptions::Manufacturer);
            entry.model = texts.TextOf(ProfileDescriptions::Model);
            entry.notice = texts.TextOf(ProfileDescriptions::Notice);
        } else if (!force) {
            // Content that is not a sound profile is told apart from a file that could not be
            // opened or read. With ProfileForce neither returns here, and the entry goes in with
            // its path alone.
            return r == IccNotProfile || r == IccMalformed ? ProfileNotValid : ProfileCannotLoad;
        }
        return InsertEntry(dialog, index, entry);
    } catch (const std::bad_alloc&) {
        return ProfileOutOfMemory;
    }
}

// Adds the entry to m_entries and an empty item to the combo at the same index. The two must stay
// equally long and in the same order, since drawing and selection use the combo's row as an index
// into m_entries.
int CProfileList::InsertEntry(CColorManagementDlg& dialog, int index, const ProfileEntry& entry)
{
    try {
        ProfileEntry stored = entry;
        MakeProfilePathRelative(stored.path);
        // A negative index or one past the end appends.
        if (index < 0 || index >= int(m_entries.size()))
            index = int(m_entries.size());
        // The entry goes in before the combo item, so a row the combo reports already has its
        // entry.
        m_entries.insert(m_entries.begin() + index, stored);
        QComboBox* combo = ComboOf(dialog, m_comboId);
        const int before = combo ? combo->count() : 0;
        if (combo)
            combo->insertItem(index, QString(), 0);
        // An unchanged count is how a refused item shows, as when the combo is at its maxCount.
        // The entry is then taken out again to keep both sides in step.
        if (!combo || combo->count() == before) {
            m_entries.erase(m_entries.begin() + index);
            return combo && combo->count() >= combo->maxCount() ? ProfileNoSpace : ProfileRefused;
        }
        // The list keeps its selected entry; a first item is not selected by being added.
        if (m_selected >= index)
            ++m_selected;
        if (combo->currentIndex() != m_selected) {
            // Signals are blocked so that this correction does not look like a choice by the user.
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(m_selected);
        }
        return index;
    } catch (const std::bad_alloc&) {
        return ProfileOutOfMemory;
    }
}

// Makes index the selection in m_selected and the combo without emitting the combo's signals, then
// shows the entry's notice. An index outside the entries, such as -1, leaves the notice line
// alone.
void CProfileList::Select(CColorManagementDlg& dialog, int index)
{
    m_selected = index;
    if (QComboBox* combo = ComboOf(dialog, m_comboId)) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(index);
    }
    if (index >= 0 && index < int(m_entries.size()))
        ShowText(dialog, m_entries[std::size_t(index)]);
}

void CProfileList::ShowText(CColorManagementDlg& dialog, const ProfileEntry& entry)
{
    if (auto* line = qobject_cast<CEllipsisStatic*>(dialog.GetDlgItem(m_textId)))
        line->SetText(AnsiToQString(entry.notice));
}

// Moves only the combo back. m_selected needs no change, because OnSelChange gets here either with
// the old selection still in it or after setting it to -1.
void CProfileList::Restore(CColorManagementDlg& dialog, int previous)
{
    if (QComboBox* combo = ComboOf(dialog, m_comboId)) {
        const QSignalBlocker quiet(combo);
        combo->setCurrentIndex(previous);
    }
}

// Turns the row the combo now shows into a valid selection: a profile is selected, a separator is
// stepped over, and the browse entry asks for a file. When no profile results, the combo goes back
// to the previous row.
void CProfileList::OnSelChange(CColorManagementDlg& dialog)
{
    if (QWidget* path = dialog.GetDlgItem(m_pathId))
        path->update();
    QComboBox* combo = ComboOf(dialog, m_comboId);
    int i = combo ? combo->currentIndex() : -1;
    const int count = int(m_entries.size());
    if (i < 0 || i >= count) {
        if (auto* line = qobject_cast<CEllipsisStatic*>(dialog.GetDlgItem(m_textId)))
            line->SetText(QString());
        m_selected = -1;
        Restore(dialog, -1);
        return;
    }
    const int previous = m_selected;
    // Skipping continues the way the user was moving. With a separator at 2, going down from 1
    // lands on 3 and going up from 3 lands on 1.
    const int direction = previous < i ? 1 : -1;
    for (;;) {
        const ProfileEntry& entry = m_entries[std::size_t(i)];
        if (!entry.IsSeparator()) {
            // Separators are already excluded, so an empty path can only be the browse entry.
            if (entry.path.isEmpty()) {
                QString chosen;
                if (!BrowseForProfile(chosen, &dialog)) {
                    Restore(dialog, previous);
                    return;
                }
                // A profile picked by hand may be of any device class, but without ProfileForce it
                // must still be readable, and RGB for an image list.
                const int result = SelectOrAdd(dialog, chosen, ProfileSkipClassCheck);
                if (result < 0) {
                    MessageBeep(MB_ICONEXCLAMATION);
                    const QString message = ProfileResultMessage(result);
                    if (!message.isEmpty())
                        AfxMessageBox(message, MB_ICONEXCLAMATION);
                    Restore(dialog, previous);
                    return;
                }
                // Adding the profile may have moved the vector's storage, so the reference entry
                // must not be used after this; only the index is.
                i = result;
            }
            Select(dialog, i);
            return;
        }
        i += direction;
        // The separator was the outermost entry in this direction, so there is nothing to land on.
        if (i < 0 || i >= int(m_entries.size())) {
            Restore(dialog, previous);
            return;
        }
    }
}

// Paints one row of the list or the combo's closed face: text for a profile or the browse entry, a
// line for an entry with neither description nor path. An index without an entry, such as -1 for
// no selection, draws nothing.
void DrawProfileItem(const CProfileList& list, const DrawItemRecord& record)
{
    const std::vector<ProfileEntry>& entries = list.Entries();
    if (record.itemId < 0 || record.itemId >= int(entries.size()) || !record.painter)
        return;
    QPainter& painter = *record.painter;
    // Clip rectangle and pen are changed below; the painter is shared with the other rows, so its
    // state is put back at the end.
    painter.save();
    const QPalette palette = record.control ? record.control->palette() : QApplication::palette();
    QColor text, background;
    // Disabled is tested first, so a disabled item is not highlighted even when selected.
    if (record.itemState & ODS_DISABLED) {
        text = palette.color(QPalette::Disabled, QPalette::Text);
        background = palette.color(QPalette::Base);
    } else if (record.itemState & ODS_SELECTED) {
        text = palette.color(QPalette::HighlightedText);
        background = palette.color(QPalette::Highlight);
    } else {
        text = palette.color(QPalette::Text);
        background = palette.color(QPalette::Base);
    }
    const ProfileEntry& entry = entries[std::size_t(record.itemId)];
    // The path stands in when the profile has no description, as for a forced entry whose file
    // could not be read.
    const QString shown = entry.description.isEmpty() ? entry.path : AnsiToQString(entry.description);
    const QRect& r = record.rect;
    if (!entry.description.isEmpty() || !entry.path.isEmpty()) {
        painter.setClipRect(r);
        painter.fillRect(r, background);
        // A quarter of the base width is one horizontal dialog unit. A base width of 8 indents by
        // 2 pixels in the list and 4 on the face.
        int x = GetDialogBaseUnits().width / 4;
        if (record.itemState & ODS_COMBOBOXEDIT)
            x *= 2;
        const int height = painter.fontMetrics().height();
        // QRect's bottom is top + height - 1, hence the added 1. For top 10, height 20 and text 14
        // high, (10 + 29 + 1 - 14) / 2 = 13 leaves 3 pixels above and below.
        const int y = (r.top() + r.bottom() + 1 - height) / 2;
        painter.setPen(text);
        painter.drawText(QRect(r.left() + x, y, r.width() - x, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         shown);
        if ((record.itemState & ODS_FOCUS) && record.control) {
            QStyleOptionFocusRect focus;
            focus.initFrom(record.control);
            focus.rect = r;
            focus.backgroundColor = background;
            record.control->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, record.control);
        }
    } else {
        painter.setPen(QPen(palette.color(QPalette::Dark), 1));
        const int y = r.top() + (r.height()) / 2;
        painter.drawLine(r.left(), y, r.right(), y);
    }
    painter.restore();
}

void DrawProfilePath(const CProfileList& list, const DrawItemRecord& record)
{
    if (!record.painter || !record.control)
        return;
    QPainter& painter = *record.painter;
    const QPalette palette = record.control->palette();
    // Filled before the selection is tested, so with nothing selected the old path is wiped.
    painter.fillRect(record.rect, palette.color(QPalette::Window));
    const int selected = list.Selected();
    if (selected < 0 || selected >= int(list.Entries().size()))
        return;
    // A copy is made absolute for display; the entry keeps its relative path, which SelectOrAdd
    // compares against.
    QString path = list.Entries()[std::size_t(selected)].path;
    if (!path.isEmpty())
        MakeProfilePathAbsolute(path);
    const QString shown = PathEllipsis(path, painter.fontMetrics(), record.rect.width());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    if (record.itemState & ODS_DISABLED) {
        // Embossed, as a disabled control's text is drawn.
        painter.setPen(palette.color(QPalette::Light));
        // The light copy is drawn first, one pixel right and down, so the darker text lies over
        // it.
        painter.drawText(record.rect.translated(1, 1), flags, shown);
        painter.setPen(palette.color(QPalette::Disabled, QPalette::WindowText));
        painter.drawText(record.rect, flags, shown);
    } else {
        painter.setPen(palette.color(QPalette::WindowText));
        painter.drawText(record.rect, flags, shown);
    }
}

// The incoming path decides where the choice starts. It is replaced by the first chosen file, and
// left untouched when the user cancels and false is returned.
bool BrowseForProfile(QString& path, QWidget* parent)
{
    // The choice starts in the colour folder for a relative (or empty) path.
    const QStringList chosen = GetUserInterface().ChooseFiles(ColorProfileChoice(path), parent);
    if (chosen.isEmpty())
        return false;
    path = chosen.first();
    return true;
}

// Only letter case may differ: "Photo.ICC" matches "photo.icc", but the same file reached through
// another spelling of its folder does not.
bool SamePath(const QString& a, const QString& b)
{
    return a.size() == b.size() && a.compare(b, Qt::CaseInsensitive) == 0;
}

void MessageBeep(UINT type)
{
    if (g_beep)
        g_beep(type);
    else
        QApplication::beep();
}

// Returns the handler that was set before, so a caller can put it back; null brings back the
// application's own beep.
BeepHandler SetBeepHandler(BeepHandler handler)
{
    return std::exchange(g_beep, handler);
}

} // namespace diffel
