// The About box.
#include "bmptool/aboutdlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

namespace diffel {

QIcon ProgramIcon()
{
    // Two overlapping frames: a picture and its proof.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(70, 130, 200));
    // With a one-pixel pen the outline reaches one pixel past the given size: this frame covers x
    // 2 to 22 and y 2 to 18, the next x 10 to 30 and y 12 to 28, so both fit into 32 x 32.
    p.drawRect(2, 2, 20, 16);
    p.setBrush(QColor(230, 160, 60));
    p.drawRect(10, 12, 20, 16);
    // The painter has to let go of the pixmap before the icon takes its copy.
    p.end();
    return QIcon(pixmap);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Diffel"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(ProgramIcon().pixmap(32, 32));
    row->addWidget(icon);
    auto* text = new QLabel(QStringLiteral("Diffel Version 1.1.0"), this);
    text->setObjectName(QStringLiteral("version"));
    row->addWidget(text, 1);
    // The row was made without a parent; adding it here hands its ownership to the outer layout.
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

CAboutDlg::~CAboutDlg() = default;

} // namespace diffel
