// CMenuList: a flat box that shows the chosen item and pops up a menu of all items on a click;
// each item pairs a value with its text, so dialogs exchange values rather than positions.
#pragma once

#include "views/controls/variantlabel.h"
#include "views/common/valuetexts.h"

#include <QWidget>
#include <memory>

class CMenuList : public QWidget {
    Q_OBJECT
public:
    explicit CMenuList(QWidget* parent = nullptr);
    ~CMenuList() override;

    // Dialog templates place the control by its class name "plenthMenuListCtl".
    static bool RegisterWindowClass();

    void AddItem(const VARIANT& value, const QString& text, bool select = false);
    void InsertItem(int index, const VARIANT& value, const QString& text, bool select = false);
    void ResetContent();
    void SortItems();
    const VariantLabels& Items() const { return m_items; }
    // A copy of the selected value; empty when nothing is selected.
    Variant GetValue() const;
    // The selected value as a 32-bit integer, 0 without a selection; a failed change throws ComError.
    int GetIntValue() const;
    // Selects the item whose value is this integer (VT_INT).
    void SetIntValue(int value);
    QString GetItemText(const VARIANT& value) const;
    void SetValue(const VARIANT& value);
    bool HasSelection() const { return m_selection != nullptr; }
    // The text the box shows.
    QString SelectedText() const { return m_selection ? m_selection->label : QString(); }

    // Pops up the menu of the items at the box, as a click does; the chosen item becomes the
    // selection and ItemChosen follows.
    void ShowMenu();

signals:
    // The user chose an item from the menu (also when it was already selected).
    void ItemChosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    VariantLabels m_items;
    std::unique_ptr<VariantLabel> m_selection;
};

// An item value of the integer form (VT_INT), as SetIntValue selects it.
Variant MenuIntValue(int value);

// Save: the member receives the selected value; Load: the member is selected.
void DDX_MenuList(DataExchange dx, CMenuList* list, Variant& value);
// The same through the integer form.
void DDX_MenuListIndex(DataExchange dx, CMenuList* list, int& value);
