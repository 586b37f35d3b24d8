// What the grid needs of every in-place editor: its end-of-edit report, sent exactly once.
#pragma once

#include "views/controls/griditem.h"

#include <QObject>

// Edit styles the grid gives an editor: the cell's horizontal alignment.
enum : DWORD { ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2 };

class CInPlaceEditorSignals : public QObject {
    Q_OBJECT
signals:
    // The edited cell, its text or value by the mask, the end key in the user value.
    void EndEdit(const GridItem& result);
};

class CInPlaceEditor {
public:
    virtual ~CInPlaceEditor() = default;
    // Reports the result (once) and closes the editor.
    virtual void EndEdit() = 0;
    // Whether the editor's window exists; a failed creation edits nothing.
    bool IsCreated() const { return m_created; }
    CInPlaceEditorSignals* Signals() { return &m_signals; }
    UINT GetEndKey() const { return m_endKey; }
    int GetRow() const { return m_row; }
    int GetColumn() const { return m_col; }
    // The modifiers held with the end key: Shift with Tab moves back.
    Qt::KeyboardModifiers GetEndModifiers() const { return m_endModifiers; }
    // Whether the result has gone out; an editor may end while it starts (Esc as first key).
    bool HasReported() const { return m_reported; }

protected:
    CInPlaceEditorSignals m_signals;
    int m_row = -1;
    int m_col = -1;
    UINT m_endKey = 0;
    Qt::KeyboardModifiers m_endModifiers = Qt::NoModifier;
    bool m_created = false;
    bool m_reported = false;
};
