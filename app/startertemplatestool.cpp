// startertemplates FOLDER: writes the program's starter set (pack layouts, designs, the item sheet
// designs and the price list) into the folder with the program's own writers; files already there
// are kept.
#include "design/startersheets.h"
#include "design/startertemplates.h"
#include "imagelib/module.h"
#include "platform/system/tooloptions.h"
#include "zorimage/engine.h"

#include <QGuiApplication>

#include <cstdio>

namespace {
const char kUsage[] = "usage: startertemplates FOLDER\n"
                      "  Writes the program's starter set (pack layouts, designs, the item sheet designs\n"
                      "  and the price list) into FOLDER; files already there are kept.\n"
                      "  --help shows this text, --version the tool's version.\n"
                      "  Exit status: 0 when the set was written, 1 when writing failed, 2 for bad\n"
                      "  arguments.\n";
} // namespace

int main(int argc, char** argv)
{
    const int answered = AnswerHelpAndVersion(argc, argv, "startertemplates", kUsage, ORVANTA_VERSION);
    if (answered >= 0)
        return answered;
    if (argc != 2 || argv[1][0] == '-')
        return RefuseArguments(kUsage);
    // Designs are drawn nowhere: no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    zorImage::RegisterEngineClasses();
    // The sheet layout's grid is a class of the image-composition library, made in-process here
    // so that the tool needs no registered servers.
    imagelib::RegisterImageClassesBuiltin();
    imagelib::AllowImageStreamClasses();
    QStringList written;
    QString error;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!WriteStarterTemplates(folder, &written, &error) || !WriteStarterSheetDesigns(folder, &written, &error)) {
        std::fprintf(stderr, "startertemplates: %s\n", qPrintable(error));
        return 1;
    }
    for (const QString& path : written)
        std::printf("wrote %s\n", qPrintable(path));
    return 0;
}
