// The d-lab driver's "Setup" dialog.
#include "drivers/ferrow/ferrow.h"
#include "drivers/skeleton/driverhelpers.h"
#include "drivers/skeleton/settingsdialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A label whose mnemonic moves the focus to its field.
QLabel* Buddy(const QString& text, QWidget* field)
{
    auto* label = new QLabel(text);
    label->setBuddy(field);
    return label;
}

class FerrowSettingsDlg : public CSettingsDlg {
public:
    FerrowSettingsDlg(unsigned long parent, FerrowSettings& s) : CSettingsDlg(parent), m_s(s)
    {
        auto* content = new QWidget;
        auto* outer = new QVBoxLayout(content);
        auto* pdm = new QGroupBox(QStringLiteral("PDM"));
        auto* grid = new QGridLayout(pdm);
        m_host = Edit(201, s.host);
        m_port = Edit(203, QString::number(std::uint32_t(s.port)));
        m_machine = Edit(204, QString::number(std::uint32_t(s.machineNumber)));
        m_type = Edit(205, QString::number(std::uint32_t(s.machineType)));
        m_dealer = Edit(211, s.dealer);
        auto* portDefault = Button(202, [this] { m_port->setText(QStringLiteral("5001")); });
        auto* idDefault = Button(206, [this] {
            m_machine->setText(QStringLiteral("200"));
            m_type->setText(QStringLiteral("122"));
        });
        grid->addWidget(Buddy(QStringLiteral("&Host:"), m_host), 0, 0);
        grid->addWidget(m_host, 0, 1, 1, 3);
        grid->addWidget(Buddy(QStringLiteral("&Port:"), m_port), 1, 0);
        grid->addWidget(m_port, 1, 1);
        grid->addWidget(portDefault, 1, 3);
        grid->addWidget(Buddy(QStringLiteral("Machine &Id:"), m_machine), 2, 0);
        grid->addWidget(m_machine, 2, 1);
        grid->addWidget(Buddy(QStringLiteral("&Type:"), m_type), 2, 2);
        grid->addWidget(m_type, 2, 3);
        grid->addWidget(idDefault, 2, 4);
        grid->addWidget(new QLabel(QStringLiteral("Dealer no:")), 3, 0);
        grid->addWidget(m_dealer, 3, 1);
        outer->addWidget(pdm);

        auto* sizes = new QGroupBox(QStringLiteral("Paper size(s) (inch)"));
        auto* sg = new QGridLayout(sizes);
        m_single = Edit(207, QString::asprintf("%g", double(s.paperWidth)));
        m_multiple = Edit(215, FormatPaperWidths(s.paperWidths));
        sg->addWidget(Buddy(QStringLiteral("&Single:"), m_single), 0, 0);
        sg->addWidget(m_single, 0, 1);
        sg->addWidget(new QLabel(QStringLiteral("(default size)")), 0, 2);
        sg->addWidget(Buddy(QStringLiteral("&Multiple:"), m_multiple), 1, 0);
        sg->addWidget(m_multiple, 1, 1);
        sg->addWidget(new QLabel(QStringLiteral("(in preference order, space separated)")), 1, 2);
        outer->addWidget(sizes);

        auto* type = new QGroupBox(QStringLiteral("Bitmap type"));
        auto* tr = new QHBoxLayout(type);
        m_bmp = new QRadioButton(QStringLiteral("&BMP"));
        m_jpeg = new QRadioButton(QStringLiteral("&JPEG"));
        SetId(m_bmp, 208);
        SetId(m_jpeg, 209);
        (s.imageFormat == 1 ? m_jpeg : m_bmp)->setChecked(true);
        tr->addWidget(m_bmp);
        tr->addWidget(m_jpeg);
        outer->addWidget(type);

        auto* surface = new QGroupBox(QStringLiteral("Sur&face"));
        auto* sr = new QHBoxLayout(surface);
        m_surface = new QComboBox;
        SetId(m_surface, 210);
        for (const char* name : kFerrowSurfaces)
            m_surface->addItem(QString::fromLatin1(name));
        m_surface->setCurrentIndex(s.paperSurface >= 0 && s.paperSurface < 12 ? s.paperSurface : 0);
        sr->addWidget(m_surface);
        outer->addWidget(surface);

        auto* enhancement = new QGroupBox(QStringLiteral("Image enhancement"));
        auto* er = new QHBoxLayout(enhancement);
        m_repro = new QCheckBox(QStringLiteral("Disable dTFS"));
        SetId(m_repro, 217);
        m_repro->setChecked(s.reproMode);
        er->addWidget(m_repro);
        outer->addWidget(enhancement);
        AddButtons(content);
    }

protected:
    bool ReadControls() override
    {
        const QString host = TrimSpacesAndTabs(m_host->text());
        if (host.isEmpty())
            return Refuse(m_host);
        const uint port = m_port->text().trimmed().toUInt();
        if (port == 0)
            return Refuse(m_port);
        const uint machine = m_machine->text().trimmed().toUInt();
        if (machine == 0)
            return Refuse(m_machine);
        const uint type = m_type->text().trimmed().toUInt();
        if (type == 0)
            return Refuse(m_type);
        const QString dealer = TrimSpacesAndTabs(m_dealer->text());
        if (dealer.isEmpty() || dealer.size() > 12)
            return Refuse(m_dealer);
        bool ok = false;
        const double single = m_single->text().trimmed().toDouble(&ok);
        if (!ok || single < 1)
            return Refuse(m_single);
        m_s.host = host;
        m_s.port = std::int32_t(port);
        m_s.machineNumber = std::int32_t(machine);
        m_s.machineType = std::int32_t(type);
        m_s.dealer = dealer;
        m_s.paperWidth = float(single);
        m_s.paperWidths = ParsePaperWidths(m_multiple->text());
        m_s.imageFormat = m_jpeg->isChecked() ? 1 : 0;
        m_s.paperSurface = m_surface->currentIndex();
        m_s.reproMode = m_repro->isChecked();
        return true;
    }

private:
    template <typename F> QPushButton* Button(int id, F onClick)
    {
        auto* b = new QPushButton(QStringLiteral("&Default"));
        SetId(b, id);
        QObject::connect(b, &QPushButton::clicked, onClick);
        return b;
    }

    FerrowSettings& m_s;
    QLineEdit *m_host, *m_port, *m_machine, *m_type, *m_dealer, *m_single, *m_multiple;
    QRadioButton *m_bmp, *m_jpeg;
    QComboBox* m_surface;
    QCheckBox* m_repro;
};

} // namespace

DialogAnswer Ferrow::RunSettingsDialog(FerrowSettings& copy, unsigned long parent)
{
    return RunSetupDialog<FerrowSettingsDlg>(parent, copy);
}
