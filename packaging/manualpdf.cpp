// manualpdf MARKDOWN PDF: typesets a Markdown manual with its pictures (found beside the text) on
// A4 pages with page numbers, with Qt's own text document and PDF writer, so no network and no
// outside tool is needed. A picture wider than the text is scaled down to its width.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QUrl>
#include <QVector>

#include <cstdio>

namespace {

// Every picture the text names, scaled to fit the text width; false and the name of the first
// that cannot be read.
bool FitImages(QTextDocument& document, const QString& folder, qreal width, QString* missing)
{
    struct Picture {
        int position, length;
        QTextImageFormat format;
    };
    // Collected first: setting a format splits and merges the fragments walked.
    QVector<Picture> pictures;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextImageFormat format = fragment.charFormat().toImageFormat();
            if (fragment.isValid() && format.isValid())
                pictures.push_back({fragment.position(), fragment.length(), format});
        }
    }
    for (Picture& picture : pictures) {
        const QString name = picture.format.name();
        const QString file = QFileInfo(name).isAbsolute() ? name : folder + QLatin1Char('/') + name;
        const QImage image(file);
        if (image.isNull()) {
            *missing = name;
            return false;
        }
        const qreal scale = image.width() > width ? width / image.width() : 1.0;
        // Named by its full path and handed over, so that the copy the printing makes has it too.
        picture.format.setName(file);
        document.addResource(QTextDocument::ImageResource, QUrl(file), image);
        picture.format.setWidth(image.width() * scale);
        picture.format.setHeight(image.height() * scale);
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: manualpdf MARKDOWN PDF\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString source = QString::fromLocal8Bit(argv[1]);
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "manualpdf: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString folder = QFileInfo(source).absolutePath();
    QTextDocument document;
    document.setBaseUrl(QUrl::fromLocalFile(folder + QLatin1Char('/')));
    document.setDefaultStyleSheet(QStringLiteral("body { font-family: 'DejaVu Sans'; }"));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10.5);
    document.setDefaultFont(font);
    document.setMarkdown(QString::fromUtf8(file.readAll()));

    QPdfWriter writer(QString::fromLocal8Bit(argv[2]));
    writer.setResolution(96);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18),
                                     QPageLayout::Millimeter));
    writer.setTitle(document.toPlainText().section(QLatin1Char('\n'), 0, 0).trimmed());
    writer.setCreator(QStringLiteral("Orvanta manualpdf"));
    const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
    QString missing;
    if (!FitImages(document, folder, page.width() - 2 * document.documentMargin(), &missing)) {
        std::fprintf(stderr, "manualpdf: cannot read the picture %s\n", qPrintable(missing));
        return 1;
    }
    document.print(&writer);
    if (!QFileInfo(QString::fromLocal8Bit(argv[2])).size()) {
        std::fprintf(stderr, "manualpdf: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
