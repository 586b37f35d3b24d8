// The line editors the grid opens over a cell: the shared start, keys and report, and the text
// editor with its number filters, line breaks and clipboard.
#include "views/controls/inplaceedit.h"

#include "views/controls/gridctrl.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

CInPlaceLineEdit::CInPlaceLineEdit(CGridCtrl* grid, const QRect& rect, DWORD style, int row, int col, UINT firstChar)
    : QLineEdit(grid->viewport()), m_grid(grid), m_rect(rect)
{
    m_row = row;
    m_col = col;
    m_leaveOnArrows = firstChar != GVC_CLICK;
    setGeometry(rect);
    setFont(grid->GetGridFont());
    if (style & ES_RIGHT)
        setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else if (style & ES_CENTER)
        setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_created = true;
    grid->ListenToEditor(this);
}

void CInPlaceLineEdit::Start(const QString& text, UINT firstChar)
{
    setText(text);
    show();
    setFocus(Qt::OtherFocusReason);
    switch (firstChar) {
    case GVC_BACK:
        end(false);
        Replay(GVC_BACK);
        break;
    case GVC_RETURN:
        end(false);
        break;
    case GVC_PROGRAM:
    case GVC_CLICK:
    case GVC_TAB:
    case GVC_LINEFEED:
        selectAll();
        break;
    default:
        selectAll();
        if (firstChar > GVC_DOWN || (firstChar < GVC_SPACE && firstChar != GVC_TAB))
            Replay(firstChar);
        break;
    }
}

void CInPlaceLineEdit::Replay(UINT character)
{
    if (character == GVC_BACK) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        keyPressEvent(&key);
    } else if (character == GVC_ESCAPE) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        keyPressEvent(&key);
    } else {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(char16_t(character))));
        keyPressEvent(&key);
    }
}

bool CInPlaceLineEdit::AcceptCharacter(QChar) { return true; }

void CInPlaceLineEdit::EndWithKey(UINT key)
{
    m_endKey = key;
    m_grid->setFocus(Qt::OtherFocusReason);
    EndEdit();
}

void CInPlaceLineEdit::EndEdit()
{
    if (m_reported)
        return;
    m_reported = true;
    GridItem result;
    result.row = m_row;
    result.col = m_col;
    result.mask = GVIF_TEXT | GVIF_PARAM;
    result.strText = ResultText();
    result.textAbsent = false;
    result.lParam = m_endKey;
    if (hasFocus())
        m_grid->setFocus(Qt::OtherFocusReason);
    emit m_signals.EndEdit(result);
    hide();
    deleteLater();
}

bool CInPlaceLineEdit::event(QEvent* e)
{
    // Alt with a letter does not reach the dialog's mnemonics while editing.
    if (e->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->modifiers() & Qt::AltModifier) {
            e->accept();
            return true;
        }
    }
    if (e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QLineEdit::event(e);
}

void CInPlaceLineEdit::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers mods = event->modifiers();
    switch (event->key()) {
    case Qt::Key_PageUp: EndWithKey(GVC_PRIOR); return;
    case Qt::Key_PageDown: EndWithKey(GVC_NEXT); return;
    case Qt::Key_Up: EndWithKey(GVC_UP); return;
    case Qt::Key_Down: EndWithKey(GVC_DOWN); return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_leaveOnArrows) {
            EndWithKey(event->key() == Qt::Key_Left ? GVC_LEFT : GVC_RIGHT);
            return;
        }
        break;
    case Qt::Key_Home:
    case Qt::Key_End:
        m_leaveOnArrows = false;
        break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        m_endModifiers = event->key() == Qt::Key_Backtab ? (mods | Qt::ShiftModifier) : mods;
        EndWithKey(GVC_TAB);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter: EndWithKey((mods & Qt::ControlModifier) ? GVC_LINEFEED : GVC_RETURN); return;
    case Qt::Key_Escape:
        setText(StartText());
        EndWithKey(GVC_ESCAPE);
        return;
    case Qt::Key_Backspace:
        m_leaveOnArrows = false;
        break;
    default: {
        const QString text = event->text();
        if (!text.isEmpty() && text[0].isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier))) {
            if (!AcceptCharacter(text[0])) {
                QApplication::beep();
                return;
            }
            m_leaveOnArrows = false;
            QLineEdit::keyPressEvent(event);
            AfterCharacter();
            return;
        }
        break;
    }
    }
    QLineEdit::keyPressEvent(event);
}

void CInPlaceLineEdit::keyReleaseEvent(QKeyEvent* event) { QLineEdit::keyReleaseEvent(event); }

void CInPlaceLineEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::PopupFocusReason)
        EndEdit();
}

// ---- the text editor ----

CInPlaceEdit::CInPlaceEdit(CGridCtrl* grid, const QRect& rect, DWORD style, UINT, int row, int col, const QString& text,
                           UINT firstChar, int mode, bool lineBreaks)
    : CInPlaceLineEdit(grid, rect, style, row, col, firstChar), m_initialText(text), m_mode(mode),
      m_lineBreaks(lineBreaks)
{
    Start(ToPilcrows(text), firstChar);
}

QString CInPlaceEdit::ResultText() const { return FromPilcrows(text()); }

QString CInPlaceEdit::StartText() const { return ToPilcrows(m_initialText); }

bool CInPlaceEdit::AcceptCharacter(QChar c)
{
    const bool digit = c >= u'0' && c <= u'9';
    switch (m_mode) {
    case Integer: return digit || c == u'-' || c == u'+';
    case Decimal: return digit || c == u'-' || c == u'+' || c == u'.' || c == u',';
    default: return true;
    }
}

void CInPlaceEdit::AfterCharacter() { Widen(); }

void CInPlaceEdit::Widen()
{
    // The two spaces are the room the text keeps beside the frame.
    const QFontMetrics metrics(font());
    const int wanted = metrics.horizontalAdvance(text() + QStringLiteral("  "));
    if (wanted <= width())
        return;
    const int limit = parentWidget() ? parentWidget()->width() - x() : wanted;
    resize(std::max(width(), std::min(wanted, limit)), height());
}

void CInPlaceEdit::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // With Ctrl held, Enter types a line feed, which ends the edit instead.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (enter && m_lineBreaks && !(mods & Qt::ControlModifier) &&
        ((mods & Qt::ShiftModifier) || (mods & Qt::KeypadModifier))) {
        insert(QString(kPilcrow));
        Widen();
        return;
    }
    if (event == QKeySequence::Copy) {
        Copy();
        return;
    }
    if (event == QKeySequence::Cut) {
        Cut();
        return;
    }
    if (event == QKeySequence::Paste) {
        Paste();
        return;
    }
    CInPlaceLineEdit::keyPressEvent(event);
}

void CInPlaceEdit::Copy()
{
    QString text = FromPilcrows(selectedText());
    text.replace(QStringLiteral("\r"), QStringLiteral("\r\n"));
    QApplication::clipboard()->setText(text);
}

void CInPlaceEdit::Cut()
{
    if (!hasSelectedText()) {
        Copy();
        return;
    }
    const int start = selectionStart();
    const int length = selectedText().size();
    Copy();
    QString rest = text();
    rest.remove(start, length);
    setText(rest);
    setCursorPosition(start);
}

void CInPlaceEdit::Paste()
{
    QString text = QApplication::clipboard()->text();
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    text.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    insert(ToPilcrows(text));
}

void CInPlaceEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // The standard menu would bypass the editor's own clipboard forms.
    QMenu menu(this);
    menu.addAction(tr("Cu&t"), this, &CInPlaceEdit::Cut)->setEnabled(hasSelectedText());
    menu.addAction(tr("&Copy"), this, &CInPlaceEdit::Copy)->setEnabled(hasSelectedText());
    menu.addAction(tr("&Paste"), this, &CInPlaceEdit::Paste);
    menu.exec(event->globalPos());
}
