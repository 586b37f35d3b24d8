// The quick-start help window.
#include "app/quickstartwindow.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const char kWindowName[] = "QuickStartWindow";
}

QDialog* ShowQuickStart(QWidget* owner, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QString text = QString::fromUtf8(file.readAll());
    auto* window = owner ? owner->findChild<QDialog*>(QLatin1String(kWindowName), Qt::FindDirectChildrenOnly) : nullptr;
    if (!window) {
        window = new QDialog(owner, Qt::Window);
        window->setObjectName(QLatin1String(kWindowName));
        window->setWindowTitle(QStringLiteral("Quick start"));
        window->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(window);
        auto* browser = new QTextBrowser(window);
        browser->setOpenExternalLinks(true);
        layout->addWidget(browser);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, window);
        QObject::connect(buttons, &QDialogButtonBox::rejected, window, &QDialog::close);
        layout->addWidget(buttons);
        window->resize(640, 720);
    }
    auto* browser = window->findChild<QTextBrowser*>();
    // Pictures named in the text are found beside the file.
    browser->document()->setBaseUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/')));
    browser->setMarkdown(text);
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
