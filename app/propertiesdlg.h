// CPropertiesDlg: the job file's "File Properties" sheet with its General and Bitmap sizes pages.
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// What the General page asks of the workspace list: a workspace's name by key, and the
// selection dialog (true on OK, the chosen key written back). Unset, no key has a name and
// Change offers nothing.
struct WorkspaceLookup {
    std::function<bool(const QString& key, QString* name)> find;
    std::function<bool(QWidget* parent, QString& key)> select;
};
void SetWorkspaceLookup(const WorkspaceLookup& lookup);

class CPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPropertiesDlg(QWidget* parent = nullptr);

    // Filled by the caller before the sheet is shown, read back after OK.
    bool m_indexed = false;
    bool m_primaryFirst = false;
    int m_importSizeKB = 0; // 0 keeps imported images at their own size
    int m_previewSizeKB = 0;
    QString m_workspaceKey;

    int exec() override;
    void accept() override;

    // The pages' controls, created with the sheet.
    QTabWidget* Pages() const { return m_pages; }
    QRadioButton* m_sequential;
    QRadioButton* m_indexedButton;
    QRadioButton* m_lastImage;
    QRadioButton* m_firstImage;
    QLabel* m_workspaceLabel;
    QPushButton* m_change;
    QRadioButton* m_keepOriginal;
    QRadioButton* m_adjust;
    QLineEdit* m_importSize;
    QLineEdit* m_previewSize;
    QPushButton* m_setAsDefault;

    // Fills the controls from the fields (what showing the sheet does first).
    void InitPages();

private:
    void ShowWorkspace();
    void UpdateImportSize();
    void SetAsDefault();

    QTabWidget* m_pages;
    QString m_pageKey;
};

// The text the General page shows for a workspace key.
QString WorkspaceDisplayName(const QString& key);
