// The two profile pages of the colour-management sheet: the colour space of the open job's images
// ("Bitmaps") and the profile of the current print target ("Printer"). Each lists profiles in a
// drop-down list with separators and a "Load..." entry that browses for a profile file.
#pragma once

#include "platform/com/types.h"

#include <QLabel>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <vector>

class CColorManagementDlg;
class CTheDocument;
class QComboBox;
class QPushButton;

// One entry of a page's list. A separator has code 0 and no description; "Load..." has code 0
// and the description "Load...".
struct ProfileListEntry {
    std::int32_t code = 0;
    QString path;
    QString description;
    QString manufacturer;
    QString model;
    QString notice;
};

// Error codes of adding or selecting a profile.
enum ProfileListError : int {
    ProfileNoMemory = -3,
    ProfileTooLong = -4,
    ProfileUnreadable = -5,
    ProfileInvalid = -6,
    ProfileNotAcceptable = -7,
};

// The texts of the profile file (a name in the colour folder or a full path); with the accepted
// device classes and data colour spaces (zero-terminated, null for any) a profile outside them is
// ProfileNotAcceptable. 0 or an error code.
int ReadProfileEntry(const QString& path, const std::uint32_t* classes, const std::uint32_t* colorSpaces, bool validate,
                     ProfileListEntry* entry);

// A one-line label that shortens its text to its width: at the end, or as a path (the start of
// the folder, an ellipsis and the file name).
class CEllipsisLabel : public QLabel {
    Q_OBJECT
public:
    enum Mode { EndEllipsis, PathEllipsis };
    explicit CEllipsisLabel(Mode mode, QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    const QString& FullText() const { return m_full; }
    // The text as it fits in the given width.
    QString Shortened(int width) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Update();

    Mode m_mode;
    QString m_full;
};

// Shared by both pages: the list kept in step with the combo box, separators skipped when the
// selection moves, "Load..." browsing for a file.
class CProfileListPage : public QWidget {
    Q_OBJECT
public:
    explicit CProfileListPage(QWidget* parent = nullptr);

    // The sheet that applies the pages; set by the sheet.
    void SetSheet(CColorManagementDlg* sheet, int position);
    // Whether the page has been shown (its window exists, in the sheet's terms).
    bool IsCreated() const { return m_created; }
    // The page's own OnApply: stores its values and applies the sheet; false refuses.
    virtual bool OnApply() = 0;

    QComboBox* List() const { return m_list; }
    CEllipsisLabel* DescriptionLine() const { return m_description; }
    CEllipsisLabel* PathLine() const { return m_path; }
    const std::vector<ProfileListEntry>& Entries() const { return m_entries; }
    int Selection() const { return m_selection; }

protected:
    void showEvent(QShowEvent* event) override;
    // Fills the list and selects; false ends the page.
    virtual bool OnInitDialog() = 0;
    virtual void OnSelected() = 0;
    // The browsed file selected with validation, or an error code.
    virtual int SelectLoaded(const QString& path) = 0;
    // The message of an error of a loaded file.
    virtual UINT LoadErrorMessage(int error) const = 0;

    // Inserts an entry (position -1 appends); the combo position.
    int Insert(int position, const ProfileListEntry& entry);
    void AddSeparator();
    void AddLoadEntry();
    void Clear();
    void Select(int position);
    static bool IsSeparator(const ProfileListEntry& entry) { return entry.code == 0 && entry.description.isEmpty(); }
    bool IsLoadEntry(const ProfileListEntry& entry) const;
    int LoadPosition() const;

    CColorManagementDlg* m_sheet = nullptr;
    int m_position = 0;
    QComboBox* m_list = nullptr;
    CEllipsisLabel* m_description = nullptr;
    CEllipsisLabel* m_path = nullptr;
    std::vector<ProfileListEntry> m_entries;
    int m_selection = -1;

private:
    void OnListChanged(int position);

    bool m_created = false;
    bool m_changing = false;
};

class CColorManagementBitmapsPpg : public CProfileListPage {
    Q_OBJECT
public:
    CColorManagementBitmapsPpg(int imageType, const QString& title, QWidget* parent = nullptr);

    void LoadFromDocument(CTheDocument* document);
    int AddProfile(int position, const QString& path, bool validate);
    int SelectCode(int code, const QString& path);
    bool OnApply() override;

    // For the sheet's apply.
    int SelectedCode() const { return m_selectedCode; }
    const QString& SelectedPath() const { return m_selectedPath; }
    bool Changed() const { return m_changed; }
    const ProfileListEntry& LoadedEntry() const { return m_loaded; }
    bool LoadFailed() const { return m_loadFailed; }
    QLabel* Information() const { return m_information; }
    QPushButton* SetDefaultButton() const { return m_setDefault; }

protected:
    bool OnInitDialog() override;
    void OnSelected() override;
    int SelectLoaded(const QString& path) override;
    UINT LoadErrorMessage(int error) const override;

private:
    void UpdateInformation();
    void OnSetDefault();

    int m_imageType;
    ProfileListEntry m_loaded;
    bool m_loadFailed = false;
    int m_selectedCode = 0;
    QString m_selectedPath;
    bool m_changed = false;
    QLabel* m_icon = nullptr;
    QLabel* m_information = nullptr;
    QPushButton* m_setDefault = nullptr;
};

class CColorManagementPrinterPpg : public CProfileListPage {
    Q_OBJECT
public:
    explicit CColorManagementPrinterPpg(QWidget* parent = nullptr);

    // devMode: the printer's settings block, copied; null for none (every target but a printer).
    void SetTarget(int kind, const QString& name, const QByteArray* devMode, const QString& profile);
    void SetTarget(int kind, const QString& name, const QString& profile) { SetTarget(kind, name, nullptr, profile); }
    int AddProfile(int position, const QString& path, bool validate);
    int SelectProfile(const QString& path, bool validate);
    bool OnApply() override;

    const QString& Profile() const { return m_profile; }
    // The copy of the printer's settings block; null without one.
    const QByteArray* DevMode() const { return m_hasDevMode ? &m_devMode : nullptr; }
    QLabel* Heading() const { return m_heading; }
    QLabel* Explanation() const { return m_explanation; }

protected:
    bool OnInitDialog() override;
    void OnSelected() override;
    int SelectLoaded(const QString& path) override;
    UINT LoadErrorMessage(int error) const override;

private:
    QString m_profile;
    int m_kind = -1;
    QString m_name;
    bool m_hasDevMode = false;
    QByteArray m_devMode;
    QLabel* m_heading = nullptr;
    QLabel* m_explanation = nullptr;
};
