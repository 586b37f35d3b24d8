// The grid's cell record, the item through which callers read and write cells, and the flags,
// kinds and key codes that its operations take.
#pragma once

#include "platform/com/variant.h"
#include "zorimage/gditypes.h"

#include <QFont>
#include <QString>

// The text format flags of a cell (DT_*) are the drawing layer's.

// Which fields of a GridItem are meant.
enum GridItemMask : DWORD {
    GVIF_TEXT = 0x0001,
    GVIF_VALUE = 0x0002,
    GVIF_KIND = 0x0004,
    GVIF_IMAGE = 0x0008,
    GVIF_STATE = 0x0010,
    GVIF_BKCLR = 0x0020,
    GVIF_FGCLR = 0x0040,
    GVIF_FORMAT = 0x0080,
    GVIF_FONT = 0x0100,
    GVIF_ELLIPSIS = 0x0200,
    GVIF_PARAM = 0x1000,
    GVIF_EXTRA = 0x2000,
    GVIF_DRAW = 0x2FF, // what drawing reads: all but the user and extra values
    GVIF_EDIT = 0x83,  // what an editor starts from: text, value, format
};

// Cell state bits.
enum GridItemState : DWORD {
    GVIS_FOCUSED = 0x001,
    GVIS_SELECTED = 0x002,
    GVIS_DROPHILITED = 0x004,
    GVIS_READONLY = 0x008,
    GVIS_MODIFIED = 0x020,
    GVIS_NOHIGHLIGHT = 0x040,
    GVIS_NOFOCUSFRAME = 0x080,
    GVIS_CLICKEDIT = 0x100,
};

// Cell kinds: how a cell's value is shown, edited, compared and converted.
enum GridCellKind : int {
    GVK_TEXT = 0,
    GVK_CHOICE = 1,
    GVK_STRING = 2,
    GVK_INTEGER = 3,
    GVK_DECIMAL = 4,
    GVK_DATE = 5,
    GVK_CURRENCY = 6,
    GVK_CHECKBOX = 7,
    GVK_OWNERDRAW = 8,
    GVK_EXPANDBOX = 9,
    GVK_BUTTON = 10,
};

// Column flags.
enum GridColumnFlags : DWORD {
    GVCF_NOSORT = 0x1,       // a header click does not sort
    GVCF_NOTIEBREAK = 0x2,   // left out of the implicit tie-break comparisons
    GVCF_NUMERICPREFIX = 0x4 // texts sort by their leading number first
};

// Ellipsis of a cell's text.
enum GridEllipsis : int { GVE_NONE = 0, GVE_END = 1, GVE_PATH = 2, GVE_WORD = 3 };

// Grid lines drawn.
enum GridLines : int { GVL_NONE = 0, GVL_HORZ = 1, GVL_VERT = 2, GVL_BOTH = 3 };

// The characters and key codes that start and end an edit.
enum GridEditChar : UINT {
    GVC_PROGRAM = 0,  // the program asked for the edit
    GVC_CLICK = 1,    // a mouse click
    GVC_BACK = 8,
    GVC_TAB = 9,
    GVC_LINEFEED = 10, // Ctrl+Enter
    GVC_RETURN = 13,
    GVC_ESCAPE = 27,
    GVC_SPACE = 32,
    GVC_PRIOR = 33,
    GVC_NEXT = 34,
    GVC_END = 35,
    GVC_HOME = 36,
    GVC_LEFT = 37,
    GVC_UP = 38,
    GVC_RIGHT = 39,
    GVC_DOWN = 40,
};

// The value a colour field holds when the grid's colour is meant.
constexpr COLORREF CLR_DEFAULT_GRID = 0xFF000000;
// Line breaks are kept in cell texts as this sign.
constexpr QChar kPilcrow = QChar(0x00B6);

// Carriage returns as pilcrows and back.
QString ToPilcrows(const QString& text);
QString FromPilcrows(const QString& text);

// Several fields of one cell at once; the mask says which are meant.
struct GridItem {
    int row = 0;
    int col = 0;
    QString strText;
    bool textAbsent = true;
    Variant value;
    int kind = GVK_TEXT;
    int kindParam = 0;
    DWORD mask = 0;
    DWORD nState = 0;
    DWORD nFormat = 0;
    int ellipsis = GVE_NONE;
    int iImage = -1;
    COLORREF crBkClr = CLR_DEFAULT_GRID;
    COLORREF crFgClr = CLR_DEFAULT_GRID;
    DWORD lParam = 0;
    Variant extra;
    QFont font;
};

// One cell of the grid.
class CGridCell {
public:
    QString m_strText;
    bool m_textAbsent = true;
    Variant m_value;
    int m_kind = GVK_TEXT;
    int m_kindParam = 0;
    DWORD m_nState = 0;
    DWORD m_nFormat = DT_SINGLELINE | DT_VCENTER;
    int m_ellipsis = GVE_END;
    int m_iImage = -1;
    COLORREF m_crBkClr = CLR_DEFAULT_GRID;
    COLORREF m_crFgClr = CLR_DEFAULT_GRID;
    QFont m_font;
    DWORD m_lParam = 0;
    Variant m_extra;

    virtual ~CGridCell() = default;
};
