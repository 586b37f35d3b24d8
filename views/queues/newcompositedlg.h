// CNewCompositeDlg: makes a class composite of each chosen folder (or of the whole job) from a
// composite page design and a block design of the library.
#pragma once

#include "document/documentptr.h"
#include "model/objectid.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;

class CNewCompositeDlg : public QDialog {
    Q_OBJECT
public:
    // folders: the composites' folders, one composite each; none: one composite of every subject.
    CNewCompositeDlg(const DocumentPtr& document, const CObjectIDList& folders, QWidget* parent = nullptr);

    // False when the library holds no composite page or no block design: nothing can be made.
    bool CanMake() const;
    // The composites made by the last accept.
    const CObjectIDList& Made() const { return m_made; }

    QComboBox* PageLayouts() const { return m_pages; }
    QComboBox* BlockLayouts() const { return m_blocks; }
    QLineEdit* Description() const { return m_description; }
    QLineEdit* SubType() const { return m_subType; }

    void accept() override;

private:
    void OnPageChosen();

    DocumentPtr m_document;
    CObjectIDList m_folders;
    CObjectIDList m_made;
    QComboBox* m_pages = nullptr;
    QComboBox* m_blocks = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_subType = nullptr;
    QLabel* m_for = nullptr;
};

// Runs the dialog for the folders; reports why when nothing can be made. The composites made.
CObjectIDList MakeClassComposites(const DocumentPtr& document, const CObjectIDList& folders, QWidget* parent);
