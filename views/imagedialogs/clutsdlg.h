// CLUTsDlg: the "Look Up Table (LUT) Editor" over one list of named tone curves: add, remove,
// rename and reorder its entries and edit the current entry's curve in the hosted tone-curve
// control. OK rebuilds the list in the grid's order and answers the id of the current entry.
#pragma once

#include "lutctl/interface/lutinterfaces.h"
#include "model/clut.h"
#include "platform/com/unknown.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class CGridCtrl;
class QPushButton;
class QWidget;

class CLUTsDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 176,
        IDC_LUTS = 2503,
        IDC_LUT = 2504,
        IDC_NEW = 2505,
        IDC_REMOVE = 2506,
        IDC_UP = 2507,
        IDC_DOWN = 2509,
    };

    // output: the device kind of new entries (export and print: true; the imports: false).
    // selection: the id of the entry to make current when the dialog opens.
    CLUTsDlg(CLUTs& luts, bool output, const QString& selection, QWidget* parent = nullptr);
    ~CLUTsDlg() override;

    // 1 (IDOK) after OK: Result() holds the chosen id and the list the new entries; 2 otherwise.
    int DoModal();
    const QString& Result() const { return m_result; }

    CGridCtrl* Grid() const { return m_grid; }
    QPushButton* Button(int id) const;
    QWidget* CurveHost() const { return m_curveHost; }
    ILutCtl* Control() const { return m_control.Get(); }
    int Current() const { return m_current; }

    void OnNew();
    void OnRemove();
    void OnMove(int step);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int FocusRow() const;
    CLUT* RowEntry(int row) const;
    void SaveCurrent();
    void OnFocusRowChanged();
    void UpdateButtons();
    void PlaceControl();

    CLUTs& m_luts;
    bool m_output;
    QString m_selection;
    QString m_result;
    int m_current = -1;
    // One copy per list row (row 1 is entry 0); the copies share their curves with the list.
    std::vector<std::unique_ptr<CLUT>> m_rows;
    CGridCtrl* m_grid = nullptr;
    QPushButton* m_new = nullptr;
    QPushButton* m_remove = nullptr;
    QPushButton* m_up = nullptr;
    QPushButton* m_down = nullptr;
    QWidget* m_curveHost = nullptr;
    ComPtr<IOleInPlaceObject> m_place;
    ComPtr<ILutCtl> m_control;
};
