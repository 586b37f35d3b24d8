// The barcode dialog (dialog 548).
#include "views/design/designeditbarcodedlg.h"

#include "core/errorreport.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/ui/messagebox.h"
#include "views/controls/colourpicker.h"
#include "views/controls/menulist.h"
#include "zorimage/enginecalls.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace zorImage;

namespace {

// Edits a barcode element, linear or 2D, through one set of controls. The caller sets the element
// and then calls DoModal; OnInitDialog copies type, text and colour into members and controls,
// with density and alignment for a linear code, and accept writes them back. The element pointers
// steer both directions: a block runs when its pointer is set. Members keep what was read, so an
// alignment that no button shows goes back unchanged unless the user picks one.
Variant BarcodeTypeValue(int type)
{
    Variant value;
    value.vt = VT_INT;
    value.intVal = type;
    return value;
}

// The picker's automatic choice is a marker, not a colour, so 0, which is black, is written in its
// place. Other colours pass unchanged.
COLORREF WrittenColour(COLORREF colour) { return colour == CColourPicker::kAutomatic ? 0 : colour; }

} // namespace

CDesignEditBarcodeDlg::CDesignEditBarcodeDlg(QWidget* parent)
    : QDialog(parent), m_types(new CMenuList(this)), m_text(new QLineEdit(this)), m_cpi(new QLineEdit(this)),
      m_colour(new CColourPicker(this))
{
    setObjectName(QStringLiteral("CDesignEditBarcodeDlg"));
    setWindowTitle(QStringLiteral("Barcode"));
    m_types->setObjectName(QStringLiteral("3041"));
    m_text->setObjectName(QStringLiteral("3042"));
    m_cpi->setObjectName(QStringLiteral("3043"));
    m_colour->setObjectName(QStringLiteral("3277"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Barcode type:"), m_types);
    form->addRow(QStringLiteral("&Text to encode:"), m_text);
    form->addRow(QStringLiteral("&Characters/inch:"), m_cpi);
    form->addRow(QStringLiteral("Bar c&olor:"), m_colour);
    auto* alignment = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    const char* texts[3] = {"&left", "c&enter", "&right"};
    // The index doubles as the alignment value: 0 left, 1 centre, 2 right, with ids 3415 to 3417.
    // OnInitDialog and accept rely on this order.
    for (int i = 0; i < 3; ++i) {
        m_alignment[i] = new QRadioButton(QString::fromLatin1(texts[i]), this);
        m_alignment[i]->setObjectName(QString::number(3415 + i));
        group->addButton(m_alignment[i]);
        alignment->addWidget(m_alignment[i]);
    }
    form->addRow(QStringLiteral("Alignment:"), alignment);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CDesignEditBarcodeDlg::SetBarcodeElement(IBarcodeImage* element)
{
    m_barcode = element;
    // Alignment sits on a second interface, which an element may lack. The old pointer is dropped
    // first, so the early returns below cannot leave the alignment of a former element in place.
    m_barcodeAlignment = nullptr;
    if (!element)
        return;
    IBarcode* alignment = nullptr;
    const HRESULT hr = element->QueryInterface(IID_IBarcode, reinterpret_cast<void**>(&alignment));
    // A normal answer, not an error: the pointer stays null and OnInitDialog disables the
    // alignment buttons. Another failure throws.
    if (hr == E_NOINTERFACE)
        return;
    if (FAILED(hr))
        throw ComError(hr);
    // Attach takes over the reference QueryInterface has already added, so it is not counted
    // twice.
    m_barcodeAlignment = ComPtr<IBarcode>::Attach(alignment);
}

void CDesignEditBarcodeDlg::SetBarcode2DElement(IBarcode2DImage* element) { m_barcode2D = element; }

bool CDesignEditBarcodeDlg::OnInitDialog()
{
    if (!m_barcode && !m_barcode2D)
        return false;
    QString text;
    // -1 means that no type was read; no row is then selected below.
    int type = -1;
    COLORREF colour = 0;
    if (m_barcode) {
        RunCommand([&] {
            // The position in this array is the type number exchanged with the element, so the
            // names cannot be reordered: type 2 is Code 128.
            const char* names[5] = {"Code 39", "Extended Code 39", "Code 128", "Interleaved 2 of 5", "Codabar"};
            for (int i = 0; i < 5; ++i)
                m_types->AddItem(BarcodeTypeValue(i), QString::fromLatin1(names[i]));
            LONG value = 0;
            engine::Check<IBarcodeImage>(m_barcode->get_Type(&value));
            type = int(value);
            BSTR b = nullptr;
            engine::Check<IBarcodeImage>(m_barcode->get_Text(&b));
            text = BstrToQString(b);
            // The string belongs to the caller after get_Text, so it is freed once its characters
            // are in the QString.
            SysFreeString(b);
            SHORT cpi = 0;
            engine::Check<IBarcodeImage>(m_barcode->get_CharsPerInch(&cpi));
            m_cpiValue = cpi;
            engine::Check<IBarcodeImage>(m_barcode->get_Color(&colour));
        });
    }
    if (m_barcodeAlignment) {
        LONG alignment = -1;
        engine::Check<IBarcode>(m_barcodeAlignment->get_Alignment(&alignment));
        m_alignmentValue = int(alignment);
        // A value outside 0 to 2 checks no button, and the test also keeps the array index in
        // range. m_alignmentValue still holds the number.
        if (alignment >= 0 && alignment <= 2)
            m_alignment[alignment]->setChecked(true);
    } else {
        // A 2D element on its own ends up here as well, since the alignment pointer comes from the
        // linear element.
        for (QRadioButton* r : m_alignment)
            r->setEnabled(false);
    }
    if (m_barcode2D) {
        RunCommand([&] {
            // The one 2D row has type number 0, a number that means Code 39 in the linear list.
            m_types->AddItem(BarcodeTypeValue(0), QStringLiteral("QR code"));
            LONG value = 0;
            engine::Check<IBarcode2DImage>(m_barcode2D->get_Type(&value));
            type = int(value);
            BSTR b = nullptr;
            engine::Check<IBarcode2DImage>(m_barcode2D->get_Text(&b));
            text = BstrToQString(b);
            SysFreeString(b);
            engine::Check<IBarcode2DImage>(m_barcode2D->get_Color(&colour));
        });
        // The 2D block in accept writes no density. Disabling the field also makes accept skip
        // parsing it.
        m_cpi->setEnabled(false);
    }
    m_type = type;
    m_colourValue = colour;
    m_text->setText(text);
    m_cpi->setText(QString::number(m_cpiValue));
    if (type >= 0)
        m_types->SetIntValue(type);
    m_colour->SetColour(colour);
    m_text->setFocus();
    return true;
}

int CDesignEditBarcodeDlg::DoModal()
{
    if (!OnInitDialog())
        return QDialog::Rejected;
    return exec();
}

void CDesignEditBarcodeDlg::accept()
{
    const QString text = m_text->text();
    // A density that is no whole number is refused; the fields read after it keep their values.
    bool ok = true;
    if (m_cpi->isEnabled()) {
        // Spaces around the number are dropped, so " 12 " gives 12, while 12.5 or an empty field
        // fails.
        const int cpi = m_cpi->text().trimmed().toInt(&ok);
        if (ok)
            m_cpiValue = cpi;
        else
            AfxMessageBox(QStringLiteral("Please enter an integer."), MB_ICONEXCLAMATION);
    }
    if (ok) {
        // Without a selected row m_type keeps the number OnInitDialog read.
        if (m_types->HasSelection())
            m_type = m_types->GetIntValue();
        m_colourValue = m_colour->GetColour();
        // With no button checked, m_alignmentValue stays as it was read.
        for (int i = 0; i < 3; ++i)
            if (m_alignment[i]->isChecked())
                m_alignmentValue = i;
    }
    if (m_barcode) {
        RunCommand([&] {
            engine::Check<IBarcodeImage>(m_barcode->put_Type(m_type));
            const BStr b(text);
            engine::Check<IBarcodeImage>(m_barcode->put_Text(b.Get()));
            engine::Check<IBarcodeImage>(m_barcode->put_CharsPerInch(USHORT(m_cpiValue)));
            // m_colourValue keeps the picker's own value; the automatic marker is replaced on the
            // way out.
            engine::Check<IBarcodeImage>(m_barcode->put_Color(WrittenColour(m_colourValue)));
        });
    }
    // Null for an element without the alignment interface, which then gets no alignment call.
    if (m_barcodeAlignment)
        engine::Check<IBarcode>(m_barcodeAlignment->put_Alignment(m_alignmentValue));
    if (m_barcode2D) {
        RunCommand([&] {
            engine::Check<IBarcode2DImage>(m_barcode2D->put_Type(m_type));
            const BStr b(text);
            engine::Check<IBarcode2DImage>(m_barcode2D->put_Text(b.Get()));
            engine::Check<IBarcode2DImage>(m_barcode2D->put_Color(WrittenColour(m_colourValue)));
        });
    }
    QDialog::accept();
}
