// CDesignEditFillDlg ("Fill") and CDesignEditGridDlg ("Grid"): the fill element of the
// image-composition library (one colour or a gradient, an opacity, field names for the colours)
// and its grid element (columns across and rows down).
#pragma once

#include "imagelib/imagelibinterfaces.h"
#include "platform/com/unknown.h"
#include "views/controls/sliderbutton.h"
#include "views/controls/sliderpopup.h"

#include <QDialog>

// Declares two modal dialogs, one for a fill element and one for a grid element, that share one
// cycle: SetElement stores the element, DoModal loads the controls and runs the dialog, and accept
// writes back. The accessors hand out the live controls, so a change made through them counts like
// user input.
class CColourPicker;
class CMenuList;
class QLineEdit;
class QPushButton;

class CDesignEditFillDlg : public QDialog {
    Q_OBJECT
public:
    // The two nested slider types differ only in the unit text they pass to the base class.
    class wcSliderButton_Percent : public wcUnitSliderButton {
    public:
        explicit wcSliderButton_Percent(QWidget* parent = nullptr) : wcUnitSliderButton(QStringLiteral("%"), parent) {}
    };
    class wcSliderButton_Degrees : public wcUnitSliderButton {
    public:
        explicit wcSliderButton_Degrees(QWidget* parent = nullptr) : wcUnitSliderButton(QStringLiteral("\u00B0"), parent) {}
    };

    explicit CDesignEditFillDlg(QWidget* parent = nullptr);
    void SetElement(imagelib::IFillImage* element);
    bool OnInitDialog();
    int DoModal();
    void accept() override;
    void OnTypeChange();

    CMenuList* Types() const { return m_types; }
    wcSliderButton_Percent* Opacity() const { return m_opacity; }
    wcSliderButton_Degrees* Angle() const { return m_angle; }
    CColourPicker* ColourFrom() const { return m_from; }
    CColourPicker* ColourTo() const { return m_to; }
    // Expects 3794 or 3795, the numbers of the two field-name edits.
    QLineEdit* Field(int id) const;

private:
    CMenuList* m_types;
    wcSliderButton_Percent* m_opacity;
    wcSliderButton_Degrees* m_angle;
    CColourPicker* m_from;
    CColourPicker* m_to;
    // Empty until SetElement is called; OnInitDialog returns false while it is.
    ComPtr<imagelib::IFillImage> m_element;
};

class CDesignEditGridDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDesignEditGridDlg(QWidget* parent = nullptr);
    void SetElement(imagelib::IGridImage* element);
    bool OnInitDialog();
    int DoModal();
    void accept() override;
    void OnCountChange();

    QLineEdit* Across() const { return m_across; }
    QLineEdit* Down() const { return m_down; }
    QPushButton* Ok() const { return m_ok; }

private:
    QLineEdit* m_across;
    QLineEdit* m_down;
    QPushButton* m_ok;
    // Last counts read from the element or parsed from the edits, 1 by 1 until then.
    int m_acrossValue = 1;
    int m_downValue = 1;
    ComPtr<imagelib::IGridImage> m_element;
};
