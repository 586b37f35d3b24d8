// CDesignEditPageDlg: "Page", the page area of a design: which kind of page is put into it (a
// product page in package designs, a composite or a group page), its subtype, version and static
// choice, the product, and whether the inserted page ignores its cut marks; with a label naming it.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QLineEdit;
class QRadioButton;

class CDesignEditPageDlg : public QDialog {
    Q_OBJECT
public:
    enum Kind : int { KindNone = 0, KindComposite = 1, KindGroup = 2, KindProduct = 3 };

    CDesignEditPageDlg(bool package, QWidget* parent = nullptr);
    void SetElement(zorImage::IPageImage* element);
    // Reads the element into the controls; false (the dialog would end with Cancel) without one.
    bool OnInitDialog();
    // OnInitDialog, then the dialog modally.
    int DoModal();
    void accept() override;

    // The kind of the chosen radio button (0 for none).
    int Kind() const;
    void UpdateControls();
    // The label of a choice.
    static QString PageLabel(int kind, const QString& product, const QString& subtype, const QString& version,
                             bool isStatic);

    QRadioButton* Radio(int id) const;
    QLineEdit* Edit(int id) const;
    QCheckBox* Check(int id) const;
    bool IsPackage() const { return m_package; }

private:
    void SetKind(int kind);

    bool m_package;
    std::vector<int> m_kinds;
    std::vector<QRadioButton*> m_radios;
    ComPtr<zorImage::IPageImage> m_element;
};
