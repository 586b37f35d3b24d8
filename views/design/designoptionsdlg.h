// The designer options sheet and its one page, the grids of layouts and of designs in abstract
// units. The settings change on OK only; nothing reaches the profile before the program ends.
#pragma once

#include <QDialog>
#include <QWidget>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabWidget;

class CDesignOptionsGridPpg : public QWidget {
    Q_OBJECT
public:
    explicit CDesignOptionsGridPpg(QWidget* parent = nullptr);

    // Copies the eight grid settings into the page and its controls.
    void OnInitDialog();
    // Reads the controls (numbers validated, the first bad field reported and focused); false
    // leaves the settings as they were.
    bool OnOK();
    // A group's spacing, subdivisions and units are disabled while its automatic box is checked.
    void UpdateGridPageControls();

    QCheckBox* LayoutAuto() const { return m_layoutAuto; }
    QLineEdit* LayoutSpacing() const { return m_layoutSpacing; }
    QComboBox* LayoutUnits() const { return m_layoutUnits; }
    QLineEdit* LayoutSubdivisions() const { return m_layoutSubdivisions; }
    QCheckBox* ItemAuto() const { return m_itemAuto; }
    QLineEdit* ItemSpacing() const { return m_itemSpacing; }
    QComboBox* ItemUnits() const { return m_itemUnits; }
    QLineEdit* ItemSubdivisions() const { return m_itemSubdivisions; }

private:
    QCheckBox* m_layoutAuto;
    QLineEdit* m_layoutSpacing;
    QComboBox* m_layoutUnits;
    QLineEdit* m_layoutSubdivisions;
    QCheckBox* m_itemAuto;
    QLineEdit* m_itemSpacing;
    QComboBox* m_itemUnits;
    QLineEdit* m_itemSubdivisions;
};

class CDesignOptionsDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDesignOptionsDlg(QWidget* parent = nullptr);
    CDesignOptionsGridPpg* GridPage() const { return m_grid; }
    void accept() override;

private:
    QTabWidget* m_tabs;
    CDesignOptionsGridPpg* m_grid;
};

// Runs the sheet modally; true when it ended with OK (the caller then refreshes the canvas grid).
bool RunDesignerOptions(QWidget* parent);
