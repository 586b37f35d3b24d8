// CDesignEditBarcodeDlg: "Barcode", a linear or 2D barcode element: its symbology, the text to
// encode (fields allowed), the bar colour, and for linear ones the density and alignment.
#pragma once

#include "platform/com/unknown.h"
#include "zorimage/imageinterfaces.h"

#include <QDialog>

class CColourPicker;
class CMenuList;
class QLineEdit;
class QRadioButton;

class CDesignEditBarcodeDlg : public QDialog {
    Q_OBJECT
public:
    explicit CDesignEditBarcodeDlg(QWidget* parent = nullptr);
    void SetBarcodeElement(zorImage::IBarcodeImage* element);
    void SetBarcode2DElement(zorImage::IBarcode2DImage* element);
    // Reads the element into the controls; false (Cancel) without one.
    bool OnInitDialog();
    int DoModal();
    void accept() override;

    CMenuList* Types() const { return m_types; }
    QLineEdit* Text() const { return m_text; }
    QLineEdit* CharsPerInch() const { return m_cpi; }
    CColourPicker* Colour() const { return m_colour; }
    QRadioButton* Alignment(int index) const { return m_alignment[index]; }

private:
    CMenuList* m_types;
    QLineEdit* m_text;
    QLineEdit* m_cpi;
    CColourPicker* m_colour;
    QRadioButton* m_alignment[3];
    int m_cpiValue = 0;
    int m_type = -1;
    COLORREF m_colourValue = 0;
    int m_alignmentValue = -1;
    ComPtr<zorImage::IBarcodeImage> m_barcode;
    ComPtr<zorImage::IBarcode> m_barcodeAlignment;
    ComPtr<zorImage::IBarcode2DImage> m_barcode2D;
};
