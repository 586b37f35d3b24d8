// CDesignCutMarksDlg: "Cut Marks", the offsets at which a layout is cut, along one axis, in
// inches or millimetres, each hard (printed as separate pages) or only relayed to the printer.
#pragma once

#include "design/cutmarks.h"

#include <QDialog>

class CGridCtrl;
class CMenuList;
class QPushButton;
class QRadioButton;

class CDesignCutMarksDlg : public QDialog {
    Q_OBJECT
public:
    CDesignCutMarksDlg(const CCutMarks& source, QWidget* parent = nullptr);

    // After OK: the edited cut marks, sorted by offset.
    const CCutMarks& CutMarks() const { return m_cutMarks; }
    void accept() override;

    CGridCtrl* Grid() const { return m_grid; }
    CMenuList* Units() const { return m_units; }
    QRadioButton* Horizontal() const { return m_horizontal; }
    QRadioButton* Vertical() const { return m_vertical; }
    QPushButton* NewButton() const { return m_new; }
    QPushButton* RemoveButton() const { return m_remove; }
    int GridUnits() const { return m_gridUnits; }

    void FillCutMarksGrid(const std::vector<CutMark>& marks, int units);
    std::vector<CutMark> CutMarksFromGrid() const;
    void OnUnitsChange();
    void OnNew();
    void OnRemove();

private:
    void UpdateRemove();

    CCutMarks m_cutMarks;
    int m_gridUnits = 3;
    CGridCtrl* m_grid;
    CMenuList* m_units;
    QRadioButton* m_horizontal;
    QRadioButton* m_vertical;
    QPushButton* m_new;
    QPushButton* m_remove;
};

// The marks sorted by offset, ascending (a shell sort: equal offsets keep no particular order).
void SortCutMarks(std::vector<CutMark>& marks);
