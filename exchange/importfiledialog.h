// ImportFileDialog: the mapping window of a subject data import: the file's preview, the panel of
// the selected column (role, target, unique), the row rules, the date order and the policy for
// details of existing objects. Every change goes into the ImportFileModel at once.
#pragma once

#include "exchange/importfilemodel.h"
#include "exchange/modelconfigurations.h"
#include "sql/datepatterns.h"

#include <QDialog>
#include <QHash>
#include <QIdentityProxyModel>
#include <memory>

class ImportFileForm;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class ImportFileDialog : public QDialog {
    Q_OBJECT

public:
    // The preview's model: the file unchanged, with each column's header in two lines (title and
    // target) and a badge of its role, target and uniqueness.
    class ProxyModel : public QIdentityProxyModel {
    public:
        ProxyModel(const FieldsByType& fields, QObject* parent);
        void setImportModel(ImportFileModel* model);
        ImportFileModel::Process process(int column) const;
        void setUniqueColumn(int type, int column);
        void announce(int column) { emit headerDataChanged(Qt::Horizontal, column, column); }
        QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    private:
        FieldsByType m_fields;
        ImportFileModel* m_model = nullptr;
    };

    struct DateColumnStats {
        int values = 0;
        QHash<DateCandidate, int> candidates;
    };

    ImportFileDialog(const FieldsByType& fields, ImportFileModel* model, int existingDetails, QWidget* parent,
                     Qt::WindowFlags flags = Qt::WindowFlags());
    ~ImportFileDialog() override;

    int existingDetails() const;
    // Whether the file's first row is taken as the column titles, as the dialog shows it.
    bool headerRow() const;
    static int entityTypeOf(int as);
    const ImportFileForm& form() const { return *m_form; }
    ProxyModel* proxy() const { return m_proxy; }
    int currentColumn() const { return m_current; }

public slots:
    void setModel(ImportFileModel* model);
    void resetState();
    void selectionChange();
    void next();
    void previous();
    void asChange();
    void mappingChange();
    void toFieldChange();
    void addFieldChange();
    void rowTypeFamilyColumnChange();
    void rowTypeFamilyContainsTextChange();
    void rowTypeFolderColumnChange();
    void rowTypeFolderContainsTextChange();
    void rowTypeJobColumnChange();
    void rowTypeJobContainsTextChange();
    void rowTypeFamilyChange();
    void rowTypeFolderChange();
    void rowTypeJobChange();
    void dateOrderChange();
    void uniqueChange();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    enum RuleKind { FamilyRule, FolderRule, JobRule };
    void initControls();
    // The preview's least height: its titles and five rows of the file.
    void reservePreviewRows();
    // The column group's least height for the width it has: its roles wrap onto more rows where
    // the dialog is narrow, and the options beneath them keep their own height.
    void keepColumnOptionsWhole();
    void showColumn(int column, bool force);
    void storeColumn();
    void guessDateOrder();
    void selectColumn(int column);
    int firstSelectedColumn() const;
    void rowTypeChange(RuleKind kind);
    void rowTypeColumnChange(RuleKind kind);
    void rowTypeContainsTextChange(RuleKind kind);
    void checkTarget(QWidget* page, QAbstractButton* button);

    FieldsByType m_fields;
    ImportFileModel* m_model = nullptr;
    int m_existingDetails;
    ProxyModel* m_proxy;
    std::unique_ptr<ImportFileForm> m_form;
    QHash<int, QCheckBox*> m_uniqueBoxes;
    QHash<int, QComboBox*> m_fieldLists;
    QHash<int, QRadioButton*> m_nameButtons;
    QHash<int, QRadioButton*> m_toFieldButtons;
    QHash<int, QRadioButton*> m_addFieldButtons;
    QHash<int, QLineEdit*> m_nameEdits;
    QHash<int, QComboBox*> m_typeLists;
    QHash<int, QWidget*> m_pages;
    int m_current = -1;
    QHash<int, DateColumnStats> m_dateStats;
};
