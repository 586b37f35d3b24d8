// CPackagesDlg: a price list in two grids, the packages (code, description, price) and the loose
// prices (the composite and traditional group prices, then one price per component code). OK
// checks codes and prices and only then writes the grids into the price list.
#pragma once

#include "document/packages.h"

#include <QDialog>
#include <map>

class CGridCtrl;
class QPushButton;

class CPackagesDlg : public QDialog {
    Q_OBJECT
public:
    enum {
        IDD = 690,
        IDC_PACKAGES = 3401,
        IDC_PACKAGE_UP = 3402,
        IDC_PACKAGE_DOWN = 3403,
        IDC_PACKAGE_NEW = 3404,
        IDC_PACKAGE_REMOVE = 3405,
        IDC_LOOSE = 3406,
        IDC_LOOSE_NEW = 3407,
        IDC_LOOSE_REMOVE = 3408,
        IDC_LOOSE_UP = 3409,
        IDC_LOOSE_DOWN = 3410,
    };
    // Texts of the string table the dialog shows.
    enum { IDS_COMPOSITE_GROUP = 1664, IDS_TRADITIONAL_GROUP = 1665, IDS_DUPLICATE_CODES = 1648, IDS_ILLEGAL_COST = 1649 };
    // The two group rows at the top of the loose prices grid.
    enum { kCompositeGroupRow = 1, kTraditionalGroupRow = 2, kFirstLooseRow = 3 };
    enum { kCodeColumn = 1, kDescriptionColumn = 2, kPriceColumn = 3 };

    CPackagesDlg(CPackages& packages, QWidget* parent = nullptr);
    ~CPackagesDlg() override;

    CGridCtrl* PackagesGrid() const { return m_packagesGrid; }
    CGridCtrl* LooseGrid() const { return m_looseGrid; }
    QPushButton* Button(int id) const;

    void OnNewPackage();
    void OnRemovePackage();
    void OnNewLoose();
    void OnRemoveLoose();
    void OnMove(CGridCtrl* grid, int step);
    void UpdateButtons();

    // Checks the grids; on success writes them into the price list and ends the dialog with OK.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetUpGrid(CGridCtrl* grid);
    void FillPackages();
    void FillLoose();
    int AppendRow(CGridCtrl* grid, const QString& code, const QString& description, const COleCurrency& price);
    // The check of one grid's codes (from firstRow) and prices (from firstPriceRow); false after
    // it told the user where the first fault is.
    bool CheckCodes(CGridCtrl* grid, int firstRow);
    bool CheckPrices(CGridCtrl* grid, int firstRow);
    void FocusFault(CGridCtrl* grid, int row, int col, UINT message);

    CPackages& m_packages;
    CGridCtrl* m_packagesGrid;
    CGridCtrl* m_looseGrid;
    std::map<int, QPushButton*> m_buttons;
};

// Makes CPackages::Edit show this dialog (the program's user interface calls it).
bool RunPackagesDialog(CPackages& packages, QWidget* parent);
