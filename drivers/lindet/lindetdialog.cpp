// The Fuji Lindet driver's "Setup" dialog.
#include "drivers/lindet/lindet.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/settingsdialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

namespace {

// Fills the setup page from a settings record and writes the edited values back into the same
// record. The constructor builds the widgets from the record and keeps a reference to it;
// ReadControls later copies the state of the controls into it. RunSettingsDialog passes this class
// and the record to RunSetupDialog and returns its answer.
class LindetSettingsDlg : public CSettingsDlg {
public:
    LindetSettingsDlg(unsigned long parent, LindetSettings& s) : CSettingsDlg(parent), m_s(s)
    {
        auto* content = new QWidget;
        auto* outer = new QVBoxLayout(content);
        auto* paths = new QGroupBox(QStringLiteral("Paths"));
        auto* grid = new QGridLayout(paths);
        // The two members go in unset and hold the edit fields afterwards; ReadControls
        // dereferences them, so this call can't be left out.
        AddJobFolders(grid, QStringLiteral("&Lindet Files:"), QStringLiteral("&Bitmaps:"),
                      s.pathBatch, s.pathImages, m_batch, m_images);
        outer->addWidget(paths);
        // Labels and ids run in parallel, and the position is the stored imageFormat: 0 JPEG, 1
        // TIFF, 2 BMP. Reordering one array alone would make a button stand for another format.
        const char* const labels[3] = {"&JPEG", "&TIFF", "&BMP"};
        const int ids[3] = {216, 217, 218};
        QGroupBox* format = AddFormatChoices(m_format, labels, ids, s.imageFormat);
        m_dpi = AddFixedDpi(format, s.dpi, 219);
        outer->addWidget(format);
        auto* lindet2 = new QGroupBox(QStringLiteral("Lindet II"));
        auto* surfaceRow = new QHBoxLayout(lindet2);
        m_surfaceOn = new QCheckBox(QStringLiteral("Surface:"));
        SetId(m_surfaceOn, 220);
        m_surface = new QLineEdit(s.surface);
        SetId(m_surface, 221);
        m_surfaceOn->setChecked(s.surfaceEnabled);
        // The initial state is set by hand: when the flag is false, setChecked changes nothing and
        // emits no toggled signal, so the connection below would never disable the field.
        m_surface->setEnabled(s.surfaceEnabled);
        connect(m_surfaceOn, &QCheckBox::toggled, m_surface, &QWidget::setEnabled);
        surfaceRow->addWidget(m_surfaceOn);
        surfaceRow->addWidget(m_surface);
        outer->addWidget(lindet2);
        m_sizes = AddSizesGroup(outer, s.sizes);
        AddButtons(content);
    }

protected:
    bool ReadControls() override
    {
        m_s.pathBatch = TrimSpacesAndTabs(m_batch->text());
        m_s.pathImages = TrimSpacesAndTabs(m_images->text());
        // The text is read even while the field is disabled, so unticking the box keeps the
        // surface name for later.
        m_s.surface = TrimSpacesAndTabs(m_surface->text());
        m_s.imageFormat = ReadFormat(m_format);
        ReadFixedDpi(m_dpi, m_s.dpi);
        // Needs the trimmed text from above. A ticked box with only blanks in the field gives an
        // empty surface, and the flag is then stored as false.
        m_s.surfaceEnabled = m_surfaceOn->isChecked() && !m_s.surface.isEmpty();
        m_s.sizes = m_sizes->Table();
        return true;
    }

private:
    // Refers to the caller's record, which must outlive the dialog.
    LindetSettings& m_s;
    QLineEdit* m_batch;
    QLineEdit* m_images;
    QRadioButton* m_format[3];
    QLineEdit* m_dpi;
    QCheckBox* m_surfaceOn;
    QLineEdit* m_surface;
    std::unique_ptr<PaperSizeEditor> m_sizes;
};

} // namespace

DialogAnswer Lindet::RunSettingsDialog(LindetSettings& copy, unsigned long parent)
{
    return RunSetupDialog<LindetSettingsDlg>(parent, copy);
}
