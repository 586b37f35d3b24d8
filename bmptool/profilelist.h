// CProfileList: one drop-down list of colour profiles in the Color Management dialog, its entries
// and the operations that fill it, add to it and follow its selection.
#pragma once

#include "platform/com/types.h"

#include <QByteArray>
#include <QString>
#include <vector>

class QWidget;

namespace diffel {

class CColorManagementDlg;
struct DrawItemRecord;

// One listed profile; texts in the ANSI code page.
struct ProfileEntry {
    QString path;             // the stored form
    QByteArray description;   // "desc"
    QByteArray manufacturer;  // "dmnd"
    QByteArray model;         // "dmdd"
    QByteArray notice;        // "cprt"

    bool IsSeparator() const
    {
        return path.isEmpty() && description.isEmpty() && manufacturer.isEmpty() && model.isEmpty() && notice.isEmpty();
    }
    bool IsBrowse() const { return path.isEmpty() && description == kBrowseText; }

    static const char kBrowseText[];
    static ProfileEntry Separator() { return ProfileEntry(); }
    static ProfileEntry Browse();
};

// Results of the list operations; an index of 0 or more is success.
enum ProfileListResult : int {
    ProfileRefused = -1,      // an empty path, or the list refused the item
    ProfileNoSpace = -2,
    ProfileOutOfMemory = -3,
    ProfileTooLong = -4,
    ProfileCannotLoad = -5,   // "Unable to load profile"
    ProfileNotValid = -6,     // "That is not a valid profile"
    ProfileNotPrinter = -7,   // "That is not a valid printer profile"
    ProfileNotImage = -8,     // "That is not a valid image/scanner profile"
};

// The message shown after browsing for a result, empty for those that only beep.
QString ProfileResultMessage(int result);

// How strictly a profile is checked before it is listed.
enum ProfileCheck : unsigned {
    ProfileCheckAll = 0,
    ProfileSkipClassCheck = 1, // any device class
    ProfileForce = 2,          // listed even when it cannot be read, of any class and colour space
};

class CProfileList {
public:
    enum class Kind { Image, Printer };

    CProfileList(Kind kind, int comboId, int textId, int pathId);

    Kind GetKind() const { return m_kind; }
    int ComboId() const { return m_comboId; }
    int TextId() const { return m_textId; }
    int PathId() const { return m_pathId; }
    int Selected() const { return m_selected; }
    const std::vector<ProfileEntry>& Entries() const { return m_entries; }
    // The path of the selected entry, empty when none is selected.
    QString SelectedPath() const;

    // No entries, nothing selected.
    void Empty(CColorManagementDlg& dialog);
    // The installed profiles that suit the list, the separator, the browse entry, then current
    // (listed even when unreadable) selected.
    bool Fill(CColorManagementDlg& dialog, const QString& current);
    int SelectOrAdd(CColorManagementDlg& dialog, const QString& path, unsigned checks);
    int AddProfile(CColorManagementDlg& dialog, int index, const QString& path, unsigned checks);
    int InsertEntry(CColorManagementDlg& dialog, int index, const ProfileEntry& entry);
    void OnSelChange(CColorManagementDlg& dialog);
    void ShowText(CColorManagementDlg& dialog, const ProfileEntry& entry);
    void Select(CColorManagementDlg& dialog, int index);

private:
    void Restore(CColorManagementDlg& dialog, int previous);

    Kind m_kind;
    int m_comboId;
    int m_textId;
    int m_pathId;
    int m_selected = -1;
    std::vector<ProfileEntry> m_entries;
};

void DrawProfileItem(const CProfileList& list, const DrawItemRecord& record);
void DrawProfilePath(const CProfileList& list, const DrawItemRecord& record);

// The file choice of a profile; path in and out. True when one was chosen.
bool BrowseForProfile(QString& path, QWidget* parent);
// Equal lengths and equal without regard to case.
bool SamePath(const QString& a, const QString& b);

// The beep of a refused choice; tests listen through the handler.
void MessageBeep(UINT type);
using BeepHandler = void (*)(UINT type);
BeepHandler SetBeepHandler(BeepHandler handler);

} // namespace diffel
