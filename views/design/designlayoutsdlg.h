// The layout list dialogs: the compound layouts, layout combos and multi layouts of one folder,
// listed, opened, created, deleted, edited and saved when left. One design, three records.
#pragma once

#include "design/designcompoundlayoutfile.h"
#include "design/designlayoutcombofile.h"
#include "design/designmultilayoutfile.h"
#include "views/controls/gridctrl.h"

#include <QDialog>
#include <functional>
#include <vector>

// Declares three list dialogs on one template base. The base owns the widgets, the records of a
// folder, the index of the current one and a working copy; it reaches a record kind through the
// pure virtuals Read, Write, New and Insert, while the other hooks have empty bodies and are
// overridden as needed. Construction takes two steps: the constructor first, then Open once the
// derived object exists. Neither the base nor the dialogs declare Q_OBJECT, which moc does not
// support in class templates, so the commands are plain member functions and not slots.
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

// What the three dialogs share; Record is the XML record of the dialog's kind.
template <typename Record> class CDesignLayoutsDlgBase : public QDialog {
public:
    ~CDesignLayoutsDlgBase() override = default;

    QComboBox* Files() const { return m_files; }
    CGridCtrl* Layouts() const { return m_grid; }
    // Ids are not positions in m_buttons: they run from 3352 to 3359, with Done at 1, so an id
    // must be mapped before the array is read.
    QPushButton* Button(int id) const;
    QLineEdit* Edit(int id) const;
    // A reference to the member itself, so its content follows later changes to m_copy; copy the
    // record to keep a state.
    const Record& WorkingCopy() const { return m_copy; }
    const std::vector<Record>& List() const { return m_list; }
    int CurrentIndex() const { return m_current; }
    // The commands, as their buttons run them.
    void OnOpen();
    void OnNew();
    void OnDelete();
    void OnRevert();
    void OnDone();
    void OnAddLayout();
    void OnRemoveLayout();
    void OnMove(int step);
    void OnSelectFile(int index);

protected:
    // While this runs the object is still only the base, so a virtual call here would not reach
    // the derived overrides. Work that needs the hooks belongs in Open.
    CDesignLayoutsDlgBase(QWidget* parent, const QString& caption, const char* extension, const QString& filterName,
                          const char* deleteSource, int deleteLine, const QStringList& headings);
    // Called once the derived part is built.
    void Open();

    // The kind's record operations.
    virtual bool Read(Record& record, const QString& path) = 0;
    // Returns nothing, unlike Read, so a failure has to reach LeaveFile by another way than the
    // result.
    virtual void Write(Record& record) = 0;
    virtual void New(Record& record, const QString& path) = 0;
    // The three kinds each pass -1 as the position and differ in the rest: compound layouts add
    // true, combos add 1, multi layouts add nothing.
    virtual void Insert(Record& record, const QString& file) = 0;
    // Optional hooks: compound layouts override all five, combos the last two, multi layouts none.
    virtual void ShowFields() {}
    virtual void ClearFields() {}
    virtual void EnableFields(bool) {}
    virtual void ShowEntryValue(int, int) {}
    virtual void OnCellEdited(int) {}

    void LoadFolder(const QString& folder);
    void Select(int index);
    // Writes a modified working copy; false (reported) when the write failed.
    bool LeaveFile();
    void UpdateEnabling();
    void UpdateButtons();
    int FocusEntry() const;
    void ClearCopy();
    bool Guard(const std::function<void()>& work);
    // The setter comes as a pointer to member, so one function serves any text property of Record
    // whose setter returns void and takes a const QString reference.
    QLineEdit* AddTextRow(QGridLayout* layout, int row, const QString& label, int id, void (Record::*set)(const QString&));

    QString m_folder;
    std::vector<Record> m_list;
    // -1 is no position in m_list; test for it before indexing.
    int m_current = -1;
    Record m_copy;
    QComboBox* m_files = nullptr;
    CGridCtrl* m_grid = nullptr;
    QPushButton* m_buttons[10] = {};
    std::vector<std::pair<int, QLineEdit*>> m_edits;
    QGridLayout* m_fields = nullptr;
    QString m_extension;
    QString m_filterName;
    // Only the pointer is kept, so the text must outlive the dialog, as a string literal does.
    const char* m_deleteSource;
    int m_deleteLine;
    bool m_showing = false;
};

class CDesignCompoundLayoutsDlg : public CDesignLayoutsDlgBase<DesignCompoundLayoutFile> {
public:
    // Adds no behaviour, only a type of its own; the lists of the other two dialogs are separate
    // types despite the same name.
    class CLayoutList : public CGridCtrl {
    public:
        using CGridCtrl::CGridCtrl;
    };
    explicit CDesignCompoundLayoutsDlg(QWidget* parent = nullptr);
    QComboBox* Units() const { return m_units; }
    QRadioButton* LeftRight() const { return m_leftRight; }
    QRadioButton* TopDown() const { return m_topDown; }
    // The paper size as the box shows it: inches with two decimals, millimetres with one.
    static QString FormatPaperSize(std::int32_t units, float size);

protected:
    bool Read(DesignCompoundLayoutFile& record, const QString& path) override;
    void Write(DesignCompoundLayoutFile& record) override { record.WriteCompoundLayoutFile(); }
    void New(DesignCompoundLayoutFile& record, const QString& path) override { record.NewCompoundLayoutFile(path); }
    void Insert(DesignCompoundLayoutFile& record, const QString& file) override { record.InsertLayout(-1, file, true); }
    void ShowFields() override;
    void ClearFields() override;
    void EnableFields(bool on) override;
    void ShowEntryValue(int row, int entry) override;
    void OnCellEdited(int row) override;

private:
    void OnPaperSizeChanged();
    void OnUnitsPicked(int index);
    QLineEdit* m_paperSize = nullptr;
    QComboBox* m_units = nullptr;
    QRadioButton* m_leftRight = nullptr;
    QRadioButton* m_topDown = nullptr;
};

class CDesignLayoutCombosDlg : public CDesignLayoutsDlgBase<DesignLayoutComboFile> {
public:
    class CLayoutList : public CGridCtrl {
    public:
        using CGridCtrl::CGridCtrl;
    };
    explicit CDesignLayoutCombosDlg(QWidget* parent = nullptr);

protected:
    bool Read(DesignLayoutComboFile& record, const QString& path) override;
    void Write(DesignLayoutComboFile& record) override { record.WriteLayoutComboFile(); }
    void New(DesignLayoutComboFile& record, const QString& path) override { record.NewLayoutComboFile(path); }
    void Insert(DesignLayoutComboFile& record, const QString& file) override { record.InsertLayout(-1, file, 1); }
    void ShowEntryValue(int row, int entry) override;
    void OnCellEdited(int row) override;
};

class CDesignMultiLayoutsDlg : public CDesignLayoutsDlgBase<DesignMultiLayoutFile> {
public:
    class CLayoutList : public CGridCtrl {
    public:
        using CGridCtrl::CGridCtrl;
    };
    explicit CDesignMultiLayoutsDlg(QWidget* parent = nullptr);

protected:
    bool Read(DesignMultiLayoutFile& record, const QString& path) override;
    void Write(DesignMultiLayoutFile& record) override { record.WriteMultiLayoutFile(); }
    void New(DesignMultiLayoutFile& record, const QString& path) override { record.NewMultiLayoutFile(path); }
    void Insert(DesignMultiLayoutFile& record, const QString& file) override { record.InsertLayout(-1, file); }
};

// Control ids of the dialogs' buttons and boxes.
enum DesignLayoutsControl : int {
    // Unscoped, so the values convert to the int parameter of Button and Edit without a cast.
    IDC_LAYOUT_OPEN = 3352,
    IDC_LAYOUT_NEW = 3353,
    IDC_LAYOUT_DELETE = 3354,
    IDC_LAYOUT_REVERT = 3355,
    IDC_LAYOUT_ADD = 3356,
    IDC_LAYOUT_REMOVE = 3357,
    IDC_LAYOUT_UP = 3358,
    IDC_LAYOUT_DOWN = 3359,
    IDC_LAYOUT_DONE = 1,
    // The text ids have gaps (3363, then 3377, 3414 and 4124), so find a box by its id, never by
    // an offset.
    IDC_LAYOUT_DESCRIPTION = 3361,
    IDC_LAYOUT_KEY = 3362,
    IDC_LAYOUT_PRICECODE = 3363,
    IDC_LAYOUT_SIZECODE = 3377,
    IDC_LAYOUT_LIMITCODE = 3414,
    IDC_LAYOUT_DEFAULTITEM = 4124,
    IDC_LAYOUT_PAPERSIZE = 3538,
};
