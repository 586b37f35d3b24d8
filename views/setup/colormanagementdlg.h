// The colour-management sheet "Color Management": whether colour management is on, the soft proof
// and the rendering intent (Basics), the colour space of the open job's images (Bitmaps) and the
// profile of the current print target (Printer). OK applies once, from the last page shown.
#pragma once

#include <QDialog>

class CColorManagementBitmapsPpg;
class CColorManagementPrinterPpg;
class CProfileListPage;
class CTheDocument;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QRadioButton;
class QTabWidget;

class CColorManagementBasicsPpg : public QWidget {
    Q_OBJECT
public:
    explicit CColorManagementBasicsPpg(QWidget* parent = nullptr);

    void SetValues(bool enabled, bool softProofing, int intent);
    bool Enabled() const { return m_enabledValue; }
    bool SoftProofing() const { return m_softProofingValue; }
    // An intent outside 0-3 when the list has no selection.
    int Intent() const { return m_intentValue; }

    void OnInitDialog();
    // Reads the controls back; the sheet applies with page position 0.
    void ReadBack();

    QCheckBox* EnableBox() const { return m_enable; }
    QRadioButton* FaithfulButton() const { return m_faithful; }
    QRadioButton* ProofButton() const { return m_proof; }
    QComboBox* IntentList() const { return m_intent; }

private:
    void OnEnable();

    QCheckBox* m_enable;
    QRadioButton* m_faithful;
    QRadioButton* m_proof;
    QComboBox* m_intent;
    bool m_enabledValue = false;
    bool m_softProofingValue = false;
    int m_intentValue = 0;
};

class CColorManagementDlg : public QDialog {
    Q_OBJECT
public:
    CColorManagementDlg(QWidget* parent, CTheDocument* document);
    ~CColorManagementDlg() override;

    int DoModal();
    // Loads the pages as DoModal does before the sheet shows.
    void Prepare();
    // Called by each page's apply with its position (Basics 0, Bitmaps 1, Printer 2): the work is
    // done once, by the last page shown. False refuses (the sheet stays open).
    bool Apply(int position);
    // A page whose list cannot be filled ends the sheet.
    void EndPage(CProfileListPage* page);

    void accept() override;

    CColorManagementBasicsPpg* Basics() const { return m_basics; }
    CColorManagementBitmapsPpg* Bitmaps() const { return m_bitmaps; }
    CColorManagementPrinterPpg* Printer() const { return m_printer; }
    QTabWidget* Tabs() const { return m_tabs; }
    QDialogButtonBox* Buttons() const { return m_buttons; }

private:
    bool PageCreated(int position) const;

    CTheDocument* m_document;
    QTabWidget* m_tabs;
    CColorManagementBasicsPpg* m_basics;
    CColorManagementBitmapsPpg* m_bitmaps;
    CColorManagementPrinterPpg* m_printer;
    QDialogButtonBox* m_buttons;
    bool m_prepared = false;
};

// Shows the sheet modally for the document (may be null); true when it was closed with OK.
bool RunColorManagementDialog(CTheDocument* document, QWidget* parent);
