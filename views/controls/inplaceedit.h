// The single-line in-place editors of the grid: text and numbers, dates, amounts.
#pragma once

#include "views/controls/inplaceeditor.h"

#include <QLineEdit>
#include <QRect>

class CGridCtrl;

// What the three line editors share: the start by the first character, the keys that end an
// edit, the report on losing the focus.
class CInPlaceLineEdit : public QLineEdit, public CInPlaceEditor {
    Q_OBJECT
public:
    void EndEdit() override;
    bool GetLeaveOnArrows() const { return m_leaveOnArrows; }

protected:
    CInPlaceLineEdit(CGridCtrl* grid, const QRect& rect, DWORD style, int row, int col, UINT firstChar);
    // Shows the first text and acts on the first character; called by each editor's constructor.
    void Start(const QString& text, UINT firstChar);
    // The text the edit reports.
    virtual QString ResultText() const = 0;
    // The text shown at the start, restored by Esc.
    virtual QString StartText() const = 0;
    // A printable character typed into the editor: false drops it.
    virtual bool AcceptCharacter(QChar c);
    virtual void AfterCharacter() {}
    void EndWithKey(UINT key);
    void Replay(UINT character);

    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

    CGridCtrl* m_grid;
    QRect m_rect;
    bool m_leaveOnArrows = true;
};

class CInPlaceEdit : public CInPlaceLineEdit {
    Q_OBJECT
public:
    enum Mode { AnyText = 0, Integer = 1, Decimal = 2 };

    CInPlaceEdit(CGridCtrl* grid, const QRect& rect, DWORD style, UINT id, int row, int col, const QString& text,
                 UINT firstChar, int mode, bool lineBreaks);

    // The editor's clipboard: carriage returns travel as CR LF, pilcrows are shown.
    void Copy();
    void Cut();
    void Paste();

protected:
    QString ResultText() const override;
    QString StartText() const override;
    bool AcceptCharacter(QChar c) override;
    void AfterCharacter() override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Widens the editor to its text plus two spaces, never past the grid, never narrower.
    void Widen();

private:
    QString m_initialText;
    int m_mode;
    bool m_lineBreaks;
};
