// CDesignEditTextDlg: "Text", the words and formats of one text element edited in place, or of a
// curved-text element through a working copy that OK writes back. Every tool-bar change goes to
// the element at once; callers that must keep it unchanged on Cancel hand over a copy.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"
#include "zorimage/textformats.h"

#include <QDialog>
#include <QSize>
#include <map>

class CColourPicker;
class CZorTextImageCtrl;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QToolButton;

class CDesignEditTextDlg : public QDialog {
    Q_OBJECT
public:
    // Flag bits given by the caller.
    static constexpr int kHideFitToFrame = 1;
    static constexpr int kSingleLine = 2;
    static constexpr int kHideVerticalAlignment = 4;
    // Tool-bar commands.
    enum Command : int {
        kFontCommand = 33307,
        kFitToFrameCommand = 33312,
        kSizeCommand = 33314,
        kKerningLabelCommand = 33320,
        kKerningCommand = 33319,
        kWordWrapCommand = 33315,
        kGrowCommand = 33308,
        kShrinkCommand = 33309,
        kBoldCommand = 33304,
        kItalicCommand = 33305,
        kUnderlineCommand = 33306,
        kColourCommand = 33310,
        kOpacityCommand = 33321,
        kAlignLeftCommand = 33301,
        kCentreCommand = 33303,
        kAlignRightCommand = 33302,
        kTopCommand = 33316,
        kMiddleCommand = 33318,
        kBottomCommand = 33317,
    };

    explicit CDesignEditTextDlg(QWidget* parent = nullptr);
    ~CDesignEditTextDlg() override;

    void SetTextImage(zorImage::ITextImage* element, int flags);
    void SetCurvedTextImage(zorImage::ICurvedTextImage* element, int flags);
    // Lays out and loads the element's state; false without an element.
    bool OnInitDialog();
    int DoModal();
    void accept() override;

    // The program-wide size of the last resized text dialog (empty until one is resized).
    static QSize LastSize();
    static void ResetLastSize();

    // The working copy of a curved text: a new text element holding the curved element's text.
    static ComPtr<zorImage::ITextImage4> CopyCurvedTextToText(zorImage::ICurvedTextImage* curved);
    static void CopyTextToCurvedText(zorImage::ICurvedTextImage* curved, zorImage::ITextImage* text);

    zorImage::ITextImage* TextImage() const { return m_text.Get(); }
    bool IsCurved() const { return m_curved; }
    int Flags() const { return m_flags; }
    CZorTextImageCtrl* TextControl() const { return m_textCtrl; }
    QToolBar* ToolBar() const { return m_toolBar; }
    QComboBox* FontList() const { return m_fonts; }
    QLineEdit* SizeEdit() const { return m_size; }
    QLineEdit* KerningEdit() const { return m_kerning; }
    QLineEdit* OpacityEdit() const { return m_opacity; }
    QLabel* KerningLabel() const { return m_kerningLabel; }
    QComboBox* LabelList() const { return m_labels; }
    CColourPicker* ColourButton() const { return m_colour; }
    QToolButton* SpinUp(int editId) const;
    QToolButton* SpinDown(int editId) const;
    // The tool-bar action of a command; null once deleted from the bar.
    QAction* Action(int command) const;
    bool IsIndeterminate(int command) const;

    // The tool-bar handlers.
    void OnFontChange();
    void ToggleCharEffect(int command);
    void SetAlignment(int alignment);
    void SetVerticalAlignment(int alignment);
    void OnFitToFrame();
    void OnWordWrap();
    void OnColourPicked(COLORREF colour);
    void StepSize(double x);
    void StepKerning(double x);
    void StepOpacity(double x);
    void UpdateToolbar(int caret, int a, int b);
    void RefreshToolbar();

    // The size as the edit shows it, and a typed size as the element's size (below 0.1: none).
    QString SizeText(double size) const;
    bool TypedSize(const QString& text, double* size) const;
    static BYTE TypedOpacity(const QString& text);
    static QString ShownOpacity(int opacity);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // The Up and Down keys in an edit with a spin step it as the spin's arrows do.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControls();
    void CreateToolbar();
    void PutControl(int command, QWidget* control);
    void DeleteAction(int command);
    QAction* AddAction(int command, const QString& text);
    void SetIndeterminate(int command, bool on);
    void AttachSpin(QLineEdit* edit, int id, double step, void (CDesignEditTextDlg::*stepper)(double));
    void ApplyFormat(const zorImage::TZorCharFormat& format);
    zorImage::TZorCharFormat GetFormat(int a, int b, std::uint32_t mask) const;
    void ParagraphRange(LONG* start, LONG* count) const;
    bool SizesInUnits() const;
    void OnSizeEditChange();
    void OnOpacityEditChange();
    void OnResetSize();
    void FocusText();

    ComPtr<zorImage::ITextImage> m_text;
    ComPtr<zorImage::ICurvedTextImage> m_curvedImage;
    int m_flags = 0;
    bool m_curved = false;
    double m_savedScale = 1.0;
    bool m_laidOut = false;
    bool m_writing = false; // the dialog writes its own edits
    bool m_resetPosted = false;
    CZorTextImageCtrl* m_textCtrl;
    QToolBar* m_toolBar;
    QComboBox* m_fonts;
    QLineEdit* m_size;
    QLabel* m_kerningLabel;
    QLineEdit* m_kerning;
    QLineEdit* m_opacity;
    CColourPicker* m_colour;
    QComboBox* m_labels;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::map<int, QAction*> m_actions;
    std::map<int, QToolButton*> m_spinUp;
    std::map<int, QToolButton*> m_spinDown;
    // Each spin's edit and the spin's id.
    std::map<QObject*, int> m_spinEdits;
};
