// CButtonListCtl: a column of bold entries, each known by a key, that behaves like a column of
// buttons: one entry selected at a time, with selection changes, clicks and double clicks going
// to an owner object rather than to the parent window.
#pragma once

#include "model/objectid.h"
#include "views/controls/gridctrl.h"

#include <map>

class CButtonListCtl;

class CButtonListCtlOwner {
public:
    // The key of the newly selected entry; empty when none is.
    virtual void SelectionChanged(CButtonListCtl* list, const QString& key) = 0;
    virtual void Clicked(CButtonListCtl* list) = 0;
    virtual void DoubleClicked(CButtonListCtl* list) = 0;

protected:
    ~CButtonListCtlOwner() = default;
};

class CButtonListCtl : public CGridCtrl {
    Q_OBJECT
public:
    // Font bits (and the mask saying which count): weight, italic, underline, strike-out.
    enum FontBits : DWORD { Bold = 1, Italic = 2, Underline = 4, StrikeOut = 8 };
    enum class Select { No, Yes };
    enum class Scroll { No, Yes };

    // owner may be null: notifications are then dropped.
    explicit CButtonListCtl(CButtonListCtlOwner* owner, QWidget* parent = nullptr);

    // Makes "zorButtonListCtl" known, once, as a kind of the grid's class; false while the grid's
    // class is unknown.
    static bool RegisterClass();
    // Takes the place of the parent's item whose "controlId" property is id; false when there is
    // no such item. The list is set up when made.
    bool SubclassDlgItem(UINT id, QWidget* parent);

    int AddItem(const QString& key, const QString& text, Select select = Select::No);
    int AddItemStyled(const QString& key, const QString& text, DWORD fontMask, DWORD fontBits,
                      Select select = Select::No);
    void DeleteAllItems();
    bool HasKey(const QString& key);
    bool HasSelection() const;
    QString GetSelectedKey() const;
    void SelectKey(const QString& key, Scroll scroll = Scroll::Yes);
    void ClearSelection();
    void SortByText();
    // The ellipsis mode of new entries (0 none, 1 end, 2 path, 3 word).
    void SetEllipsis(int mode) { m_ellipsis = mode; }

    // Entry font height and default row height from the dialog base height.
    static int EntryFontHeight();
    static int EntryRowHeight();

protected:
    bool PreNotify(GridNotify& notify, long* result) override;

private:
    void RebuildKeyMap();
    QString RowKey(int row) const;

    CButtonListCtlOwner* m_owner;
    // By the key order alone, in which spellings of one number are one key.
    std::map<CObjectID, int> m_keys;
    bool m_keysStale = false;
    int m_ellipsis = 1;
};
