// CItemsSortDlg: up to three keys of a sort definition, each a kind of object, a field of it and
// a direction; the definition changes on OK only.
#pragma once

#include "document/documentptr.h"
#include "model/detailsfields.h"
#include "platform/com/variant.h"

#include <QDialog>
#include <array>

class CMenuList;
class CObjectsSort;
class QButtonGroup;
class QRadioButton;
class QPushButton;

class CItemsSortDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int RowCount = 3;
    // The type values of the type lists: -1 nothing chosen, 256 + i the sort's extra type i.
    enum TypeValue { NoChoice = -1, TypeNone = 0, TypeSubject = 1, TypeFolder = 2, ExtraTypeBase = 256 };

    CItemsSortDlg(const DocumentPtr& document, CObjectsSort* sort, QWidget* parent = nullptr);
    ~CItemsSortDlg() override;

    int DoModal();
    void accept() override;

    CMenuList* TypeList(int row) const { return m_rows[size_t(row)].type; }
    CMenuList* FieldList(int row) const { return m_rows[size_t(row)].field; }
    QRadioButton* Ascending(int row) const { return m_rows[size_t(row)].ascending; }
    QRadioButton* Descending(int row) const { return m_rows[size_t(row)].descending; }
    QPushButton* SaveAsDefault() const { return m_saveAsDefault; }

private:
    struct Row {
        CMenuList* type = nullptr;
        CMenuList* field = nullptr;
        QRadioButton* ascending = nullptr;
        QRadioButton* descending = nullptr;
        QButtonGroup* direction = nullptr;
        int typeValue = NoChoice;
        Variant fieldValue;
        int directionValue = -1;
    };

    void FillFieldList(int row, int type);
    void FitListsToTheirChoices();
    void LoadRow(int row);
    void OnTypeChanged(int row);
    void EnableRow(int row, bool fieldAndDirection);
    void ResetRow(int row);
    void Exchange(bool save);

    DocumentPtr m_document;
    CObjectsSort* m_sort;
    CDetailsFields m_subjectFields;
    CDetailsFields m_folderFields;
    std::array<Row, RowCount> m_rows;
    QPushButton* m_saveAsDefault = nullptr;
};
