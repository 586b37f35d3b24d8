// COptionsDlg: the Options sheet with its seven pages (General, QWF Default, QWF Paths, Image
// Faces/Correct, Has Ordered, Job/file types with the job database's set-up, Portal) and the
// folder-list child of the Paths page.
#pragma once

#include "app/options.h"

#include <QDialog>
#include <QStringList>
#include <vector>

class CGridCtrl;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
struct GridNotify;

// Creates or upgrades the job database of the connection settings (asked in the connect dialog),
// keeps those settings and connects the program to it when it is not connected; the closing word
// names the command that makes database jobs (chosenJobTypes: the job types ticked in the
// options, which the next start takes). Answers whether the program is connected afterwards.
bool SetUpJobDatabase(QWidget* parent, int chosenJobTypes);

class COptionsDlg : public QDialog {
    Q_OBJECT
public:
    class CMyPropertyPage;

    // Selector 0 adds every page in order; 1 to 7 only that page.
    COptionsDlg(COptions& options, int selector, QWidget* parent = nullptr);
    ~COptionsDlg() override;

    // The copy of the options' instance part the pages edit.
    COptions m_copy;

    QTabWidget* Tabs() const { return m_tabs; }
    const std::vector<CMyPropertyPage*>& Pages() const { return m_pages; }
    // The page of that selector, or null when the sheet does not hold it.
    CMyPropertyPage* Page(int selector) const;
    void SetActivePage(CMyPropertyPage* page);
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;

    // OK: every page shown so far takes its OK step in page order; a page that refuses keeps the
    // sheet open.
    void accept() override;

private:
    QTabWidget* m_tabs;
    QDialogButtonBox* m_buttons;
    std::vector<CMyPropertyPage*> m_pages;
};

class COptionsDlg::CMyPropertyPage : public QWidget {
    Q_OBJECT
public:
    CMyPropertyPage(COptionsDlg* sheet, int selector, const QString& caption, int templateId);
    COptionsDlg* Sheet() const { return m_sheet; }
    int Selector() const { return m_selector; }
    const QString& Caption() const { return m_caption; }
    int TemplateId() const { return m_templateId; }
    bool WasShown() const { return m_shown; }
    void MarkShown() { m_shown = true; }
    // The OK step; false keeps the sheet open.
    virtual bool OnOK() = 0;

private:
    COptionsDlg* m_sheet;
    int m_selector;
    QString m_caption;
    int m_templateId;
    bool m_shown = false;
};

class COptionsGeneralPpg : public COptionsDlg::CMyPropertyPage {
    Q_OBJECT
public:
    explicit COptionsGeneralPpg(COptionsDlg* sheet);
    bool OnOK() override;
    QRadioButton* Imperial() const { return m_imperial; }
    QRadioButton* Metric() const { return m_metric; }
    QLineEdit* Width() const { return m_width; }
    QLineEdit* Height() const { return m_height; }
    QLineEdit* EditImage() const { return m_exe; }
    QPushButton* Browse() const { return m_browse; }
    QRadioButton* Resize() const { return m_resize; }
    QRadioButton* Resample() const { return m_resample; }
    // The text a size shows in a unit, and its value read back (hundredths of an inch for mm).
    static QString SizeText(double inches, bool metric);
    static double ReadSize(const QString& text, bool metric);

private:
    void OnUnits(bool metric);
    void OnBrowse();

    bool m_shownMetric;
    QRadioButton* m_imperial;
    QRadioButton* m_metric;
    QLineEdit* m_width;
    QLineEdit* m_height;
    QLineEdit* m_exe;
    QPushButton* m_browse;
    QRadioButton* m_resize;
    QRadioButton* m_resample;
};

class COptionsDefaultPpg : public COptionsDlg::CMyPropertyPage {
    Q_OBJECT
public:
    explicit COptionsDefaultPpg(COptionsDlg* sheet);
    bool OnOK() override;
    QCheckBox* MatchTableLocked() const { return m_locked; }
    QCheckBox* PrimaryIsFirst() const { return m_primary; }
    QPushButton* EditRatios() const { return m_editRatios; }
    QPushButton* ImportRatios() const { return m_importRatios; }
    QPushButton* EditFields() const { return m_editFields; }
    QPushButton* ImportFields() const { return m_importFields; }
    QPushButton* EditPackages() const { return m_editPackages; }
    QPushButton* ImportPackages() const { return m_importPackages; }

    // Opens the job file read-only in a temporary document and makes its aspect ratios / detail
    // fields / packages the defaults; errors are reported and leave the defaults as they were.
    static bool ImportAspectRatios(const QString& path);
    static bool ImportDetailFields(const QString& path);
    static bool ImportDefaultPackages(const QString& path);

private:
    enum class Import { Ratios, Fields, Packages };
    void OnImport(Import kind);

    QCheckBox* m_locked;
    QCheckBox* m_primary;
    QPushButton* m_editRatios;
    QPushButton* m_importRatios;
    QPushButton* m_editFields;
    QPushButton* m_importFields;
    QPushButton* m_editPackages;
    QPushButton* m_importPackages;
};

// One folder list of the Paths page: a grid of folders with move, new, remove and browse.
class COptionsPathsPpgDlg : public QWidget {
    Q_OBJECT
public:
    COptionsPathsPpgDlg(const QStringList& folders, const QString& hint, QWidget* parent);
    ~COptionsPathsPpgDlg() override;
    // Every row's text of column 1, in row order, empty texts included.
    QStringList ReadFolders() const;
    CGridCtrl* Grid() const { return m_grid; }
    QPushButton* Up() const { return m_up; }
    QPushButton* Down() const { return m_down; }
    QPushButton* New() const { return m_new; }
    QPushButton* Remove() const { return m_remove; }
    QPushButton* BrowseButton() const { return m_browse; }
    void UpdateButtons();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    int FocusRow() const;
    void OnMove(int by);
    void OnNew();
    void OnRemove();
    void OnBrowse();

    CGridCtrl* m_grid;
    QPushButton* m_up;
    QPushButton* m_down;
    QPushButton* m_new;
    QPushButton* m_remove;
    QPushButton* m_browse;
    QLabel* m_hint;
};

class COptionsPathsPpg : public COptionsDlg::CMyPropertyPage {
    Q_OBJECT
public:
    explicit COptionsPathsPpg(COptionsDlg* sheet);
    bool OnOK() override;
    QTabWidget* Tabs() const { return m_tabs; }
    COptionsPathsPpgDlg* Child(int tab) const { return m_children[tab]; }

private:
    QTabWidget* m_tabs;
    COptionsPathsPpgDlg* m_children[3];
};

class COptionsImageCorrectPpg : public COptionsDlg::CMyPropertyPage {
    Q_OBJECT
public:
    explicit COptionsImageCorrectPpg(COptionsDlg* sheet);
    bool OnOK() override;
    QCheckBox* DirectionKeys() const { return m_direction; }
    QCheckBox* Spins() const { return m_spins; }
    QCheckBox* UseKeyboard() const { return m_keyboard; }
    QCheckBox* UseDevice() const { return m_device; }
    QCheckBox* FaceDetect() const { return m_faces; }
    // The list of keypad key index (the order of COptions::KeypadKeyName).
    QComboBox* KeyList(int index) const { return m_keys[index]; }

private:
    void UpdateKeys();

    QCheckBox* m_direction;
    QCheckBox* m_spins;
    QCheckBox* m_keyboard;
    QCheckBox* m_device;
    QCheckBox* m_faces;
    QComboBox* m_keys[COptions::KeypadKeyCount];
};

class COptionsHasOrdered : public COptionsDlg::CMyPropertyPage {
    Q_OBJECT
public:
    explicit COptionsHasOrdered(COptionsDlg* sheet);
    bool OnOK() override;
    // Check boxes 3808 to 3812: queue, order, packs, composite, group.
    QCheckBox* Check(int index) const { return m_checks[index]; }
    QRadioButton* SelectedQueue() const { return m_selected; }
    QRadioButton* AnyQueue() const { return m_any; }
    QLineEdit* PackIgnore() const { return m_ignore; }
    QLabel* PackIgnoreLabel() const { return m_ignoreLabel; }
    QLabel* PackIgnoreHint() const { return m_ignoreHint; }

private:
    void DoDataExchange();
    // The parts of an order count only when orders do; the ignored codes only when packs do.
    void UpdateControls();

    QCheckBox* m_checks[5];
    QRadioButton* m_selected;
    QRadioButton* m_any;
    QButtonGroup* m_queueGroup;
    QLineEdit* m_ignore;
    QLabel* m_ignoreLabel;
    QLabel* m_ignoreHint;
    int m_queue = 0;
    int m_queueAny = 0;
    int m_order = 0;
    int m_orderPack = 0;
    int m_orderComposite = 0;
    int m_orderGroup = 0;
    QString m_packIgnore;
};

class COptionsDocumentTypesPpg : public COptionsDlg::CMyPropertyPage {
    Q_OBJECT
public:
    explicit COptionsDocumentTypesPpg(COptionsDlg* sheet);
    bool OnOK() override;
    QRadioButton* Type(int jobTypes) const { return m_types[jobTypes]; }
    QCheckBox* SentToSQL() const { return m_sent; }
    // Creates or upgrades the job database of the connection settings.
    QPushButton* SetUpDatabase() const { return m_setUp; }

private:
    QRadioButton* m_types[4];
    QButtonGroup* m_group;
    QCheckBox* m_sent;
    QPushButton* m_setUp;
};

class COptionsPortalPpg : public COptionsDlg::CMyPropertyPage {
    Q_OBJECT
public:
    explicit COptionsPortalPpg(COptionsDlg* sheet);
    bool OnOK() override;
    QLineEdit* Server() const { return m_server; }
    QLineEdit* Username() const { return m_user; }
    QLineEdit* Password() const { return m_password; }

private:
    QLineEdit* m_server;
    QLineEdit* m_user;
    QLineEdit* m_password;
};
