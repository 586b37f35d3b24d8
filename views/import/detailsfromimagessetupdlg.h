// CDetailsFromImagesSetupDlg: for one object kind, which image texts (number, tag, file name) the
// objects created for unmatched images take into which details field, and how faces are used;
// OK stores the kind's settings.
#pragma once

#include "document/documentptr.h"
#include "model/detailsfields.h"

#include <QDialog>

class CMenuList;
class QCheckBox;
class QLabel;
class QPushButton;

class CDetailsFromImagesSetupDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 673 };
    // The three image texts, in the order of their boxes.
    enum Use { UseNumber, UseTag, UseFileName };
    // The four face boxes: 3349 to 3352.
    enum Face { MatchFaces, MatchExisting, AssociateSubjects, NameFromSubjects };
    CDetailsFromImagesSetupDlg(const DocumentPtr& document, int kind, QWidget* parent);

    QCheckBox* UseBox(int use) const { return m_use[use]; }
    QLabel* UseLabel(int use) const { return m_label[use]; }
    CMenuList* FieldChooser(int use) const { return m_chooser[use]; }
    QCheckBox* FaceBox(int face) const { return m_face[face]; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    void UpdateControls();

    int m_kind;
    CDetailsFields m_fields;
    QCheckBox* m_use[3] = {};
    QLabel* m_label[3] = {};
    CMenuList* m_chooser[3] = {};
    QCheckBox* m_face[4] = {};
    QPushButton* m_ok = nullptr;
};
