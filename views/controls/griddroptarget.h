// CGridDropTarget: lets text dragged from elsewhere be dropped into a grid's cells.
#pragma once

class CGridCtrl;

class CGridDropTarget {
public:
    // Registers the grid once; false when already registered or there is no grid.
    bool Register(CGridCtrl* grid);
    void Revoke();
    bool IsRegistered() const { return m_registered; }
    CGridCtrl* Grid() const { return m_grid; }

private:
    CGridCtrl* m_grid = nullptr;
    bool m_registered = false;
};
