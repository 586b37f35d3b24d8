// CItemsSetDlg: which subjects a sheet or report covers: folders checked in a tree, subjects
// included or excluded by hand, who gets a copy, and each subject's label; OK writes the
// dialog's copy of the items set, which the caller takes over.
#pragma once

#include "document/documentuser.h"
#include "model/itemsset.h"
#include "views/controls/gridctrl.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

class CItemsSetDlg : public QDialog, public CTheDocumentUser {
    Q_OBJECT
public:
    enum Flags : DWORD {
        ShowPoseAndView = 1,
        ShowSubtype = 2,
        ShowOnlineOrdering = 4,
    };
    // The number of copies of a subject in copies mode; the user value is the caller's.
    using CopiesCallback = std::function<int(const CObjectID& subject, DWORD userValue)>;
    enum class CopiesColumn { Hidden, Shown };
    enum class Wizard { No, Yes };
    // What a subject's include state says.
    enum Include { NotIncluded = 0, ByFolder = 1, ByHand = 2, ExcludedByHand = 3 };

    CItemsSetDlg(const DocumentPtr& document, const QString& description, DWORD flags, int captionIndex,
                 const CItemsSet* set, CopiesColumn copiesColumn, Wizard wizard, QWidget* parent = nullptr,
                 CopiesCallback copies = {}, DWORD userValue = 0);
    // With the pose and view shown and their first texts.
    CItemsSetDlg(const DocumentPtr& document, const QString& description, const QString& pose, const QString& view,
                 int captionIndex, const CItemsSet* set, CopiesColumn copiesColumn, Wizard wizard,
                 QWidget* parent = nullptr, CopiesCallback copies = {}, DWORD userValue = 0);
    ~CItemsSetDlg() override;

    int DoModal();
    void accept() override;

    // Read after OK (or set before opening).
    QString m_description;
    QString m_pose;
    QString m_view;
    QString m_subtype;
    bool m_excludeFromOnline = false;
    bool m_offerToAllOnline = false;
    bool m_copiesFromOrder = false;
    int m_extraCopies = 0;
    const CItemsSet& ItemsSet() const { return m_set; }

    // The controls, for the owner's and the tests' hands.
    QTreeWidget* Tree() const { return m_tree; }
    QTreeWidgetItem* RootItem() const { return m_root; }
    QTreeWidgetItem* FolderItem(const CObjectID& folder) const;
    QTabBar* Tabs() const { return m_tabs; }
    CGridCtrl* CheckedGrid() const;
    CGridCtrl* SelectedGrid() const;
    CGridCtrl* LabelsGrid() const;
    QLineEdit* DescriptionEdit() const { return m_descriptionEdit; }
    QComboBox* PoseBox() const { return m_poseBox; }
    QComboBox* ViewBox() const { return m_viewBox; }
    QLineEdit* SubtypeEdit() const { return m_subtypeEdit; }
    QCheckBox* CopiesFromOrderBox() const { return m_copiesBox; }
    QLineEdit* ExtraCopiesEdit() const { return m_extraEdit; }
    QCheckBox* ExcludeOnlineBox() const { return m_excludeBox; }
    QCheckBox* OfferOnlineBox() const { return m_offerBox; }
    QPushButton* OkButton() const { return m_ok; }

    // The working state.
    int IncludeState(const CObjectID& subject) const;
    bool IsFolderChecked(const CObjectID& folder) const { return m_checked.count(folder) != 0; }
    // The row of a subject in a grid (0 checked folders, 1 selected folder), -1 when absent.
    int RowOf(int grid, const CObjectID& subject) const;
    // Flips the check of a tree item as a click on its box does.
    void ToggleCheck(QTreeWidgetItem* item);
    // The description the checked folders give.
    QString TreeDescription() const;
    bool IsAutoDescription() const { return m_autoDescription; }

    class CMyGridCtrl;

private:
    void Init(const CItemsSet* set);
    void BuildTree();
    void AddChildFolders(QTreeWidgetItem* parent, const CObjectID& key);
    void SetCheckShown(QTreeWidgetItem* item, bool checked);
    void Uncheck(QTreeWidgetItem* item);
    void Check(QTreeWidgetItem* item);
    void DescribeItem(QTreeWidgetItem* item, QString& text) const;
    void SetupIncludeGrid(CMyGridCtrl* grid);
    void SetupLabelsGrid();
    void RefreshCheckedGrid();
    void FillIncludeGrid(int which, const CObjectIDList& subjects);
    void FillSelectedGrids();
    void FillLabelsGrid(const CObjectIDList& subjects);
    void ShowLabel(int row, const CObjectID& subject);
    QString DefaultLabel(const CObjectID& subject);
    void RedrawSubject(const CObjectID& subject);
    // The copies cell's text: the number when it shows one, else empty.
    void ShowCopies(int which, int row, const CObjectID& subject);
    void ShowAllCopies(int which);
    void ApplyCopiesColumns();
    CObjectIDList SortedByName(CObjectIDList subjects);
    CObjectIDList SelectedFolderSubjects() const;
    CObjectID SelectedFolder() const;
    QString DisplayName(const CObjectID& subject);
    int Copies(const CObjectID& subject);
    void OnTabChanged(int tab);
    void OnTreeItemChanged(QTreeWidgetItem* item, int column);

    // What the include grids show and change for a subject.
    Variant ValueOf(int grid, int col, const CObjectID& subject);
    void ChangeValue(int grid, int col, const CObjectID& subject, bool on);

    DWORD m_flags;
    int m_captionIndex;
    CItemsSet m_set;
    CopiesColumn m_copiesColumn;
    Wizard m_wizard;
    CopiesCallback m_copies;
    DWORD m_userValue;

    ObjectIDMap<QTreeWidgetItem*> m_itemOfKey;
    ObjectIDSet m_checked;
    ObjectIDMap<int> m_include;
    ObjectIDSet m_withoutCopy;
    ObjectIDMap<QString> m_labels;
    ObjectIDMap<QString> m_displayNames;
    ObjectIDMap<int> m_copiesCache;
    ObjectIDMap<int> m_rows[2];
    bool m_autoDescription = false;
    bool m_settingDescription = false;
    bool m_updatingTree = false;

    QTreeWidget* m_tree = nullptr;
    QTreeWidgetItem* m_root = nullptr;
    QTabBar* m_tabs = nullptr;
    CMyGridCtrl* m_grids[3] = {};
    QLineEdit* m_descriptionEdit = nullptr;
    QComboBox* m_poseBox = nullptr;
    QComboBox* m_viewBox = nullptr;
    QLineEdit* m_subtypeEdit = nullptr;
    QLabel* m_poseLabel = nullptr;
    QLabel* m_viewLabel = nullptr;
    QLabel* m_subtypeLabel = nullptr;
    QCheckBox* m_copiesBox = nullptr;
    QLabel* m_extraLabel = nullptr;
    QLineEdit* m_extraEdit = nullptr;
    QCheckBox* m_excludeBox = nullptr;
    QCheckBox* m_offerBox = nullptr;
    QPushButton* m_ok = nullptr;
};
