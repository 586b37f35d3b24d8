// CZorTextImageCtrl: shows a text element of the imaging engine as the page lays it out and
// edits it in place (caret, selection by mouse and keys, typing, deleting, and copy, cut and
// paste that keep character and paragraph formats). Every measurement, hit test, edit and
// drawing is the element's own; the control drives them.
#pragma once

#include "core/zorframe.h"
#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/records.h"

#include <QObject>
#include <QRect>
#include <QWidget>

class CZorTextImageCtrlSignals : public QObject {
    Q_OBJECT
signals:
    // The caret and the selection's two ends after a change.
    void selChanged(int caret, int selStart, int selEnd);
};

class CZorTextImageCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CZorTextImageCtrl(QWidget* parent = nullptr);
    ~CZorTextImageCtrl() override;

    CZorTextImageCtrlSignals* Signals() const { return m_signals; }

    // Attaches the element to edit (ITextImage and IImage required), or detaches with null.
    // A failing query detaches and throws ComError.
    void SetTextImage(IUnknown* element);
    int GetSelStart() const;
    int GetSelEnd() const;
    void SetSelStart(int position);
    void SetSelEnd(int position);
    void SetCaret(int position);

    // When set, Enter is left to the dialog.
    void SetEnterToDialog(bool on) { m_enterToDialog = on; }
    void SetBackgroundColor(COLORREF colour);
    COLORREF GetBackgroundColor() const { return m_background; }
    // Passed unchanged to every drawing, measuring and hit-testing call.
    void SetDrawFlags(LONG flags) { m_drawFlags = flags; }

    // The element changed by itself: lay out again and put the caret back. The control's own
    // sink on the element's change events calls it.
    void OnImageChanged();

    // The caret as shown: state 0 unread, 1 cached, 2 shown; its rectangle when shown.
    int CaretState() const { return m_caretState; }
    QRect CaretRect() const { return QRect(m_caretX, m_caretY, 1, m_caretHeight); }
    // The drawing parameters of the last layout: the view's render context and the frame.
    const zorImage::TZorRenderContext& DrawingContext() const { return m_context; }
    const zorImage::TZorFrame& DrawingFrame() const { return m_frame; }

    // The commands of the keys, for the owner's menus.
    void Copy();
    void Cut();
    void Paste();
    void SelectAll();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    class Sink;
    // Switches an element sized relative to the frame to an absolute size for a measuring call.
    class MeasureScope;
    enum class Extend { No, Yes };

    void Disconnect();
    void Advise(zorImage::IImage* image);
    void Unadvise();
    void Layout();
    // The drawing parameters for a view on a device context: a pixel context and the frame,
    // scrolled to the caret when measured on the measuring context.
    void ComputeFrame(HDC dc, const QRect& view, zorImage::TZorRenderContext* context, zorImage::TZorFrame* frame);
    bool SizesItself() const;
    void ShowCaret();
    void HideCaret();
    int CaretPosition();
    int Length() const;
    RECT CaretRectOf(int position);
    void MoveCaret(int position, Extend extend);
    void HitTest(QPoint point, Extend extend);
    void TypeCharacter(QChar c);
    void DeleteForward();
    void DeleteBackward();
    void DeleteSelection();
    // Start and end both at the position: the element leaves its selection alone on edits.
    void CollapseSelection(int position);
    // After an edit: the selection collapses at the new caret, which is announced, laid out and
    // shown again.
    void ShowEditedCaret();
    void EmitSelChanged(int caret, int start, int end);
    void CaretLine(RECT* line, LONG* lineHeight, LONG* lineNumber);

    CZorTextImageCtrlSignals* m_signals;
    ComPtr<Sink> m_sink;
    ComPtr<zorImage::IImage> m_advised; // the element the sink is connected to
    DWORD m_cookie = 0;
    bool m_enterToDialog = false;
    COLORREF m_background = 0xFFFFFF;
    ComPtr<zorImage::IImage> m_image;
    ComPtr<zorImage::ITextImage> m_text;
    ComPtr<zorImage::ITextImage2> m_text2;
    ComPtr<zorImage::ITextImage3> m_text3;
    LONG m_drawFlags = 0;
    HDC m_measureDC = nullptr;
    QRect m_view;
    zorImage::TZorRenderContext m_context;
    zorImage::TZorFrame m_frame;
    // Size switches of the control's own raise change events it does not answer.
    int m_ownChanges = 0;
    int m_caretState = 0;
    int m_caretPosition = 0;
    int m_caretHeight = 0;
    int m_caretX = 0;
    int m_caretY = 0;
};
