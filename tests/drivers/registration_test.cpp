// The real driver libraries registered with regsvr: their class keys, the category and its
// description, and unregistration of one leaving the other; every server library of the build
// (the drivers, the job-description writer, fotrix and Gradix.ocx) loading and registering.
#include "drivers/contract/driverclasses.h"
#include "drivers/contract/rastrel.h"
#include "drivers/skeleton/drivermodule.h"
#include "platform/com/activation.h"
#include "platform/com/categories.h"
#include "platform/registry/registry.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>

namespace {

int RunRegsvr(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(REGSVR_PATH), arguments);
    if (!process.waitForFinished(60000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString Library(const char* name) { return QStringLiteral(SERVERS_DIR "/%1.so").arg(QLatin1String(name)); }

bool Listed(REFCLSID clsid)
{
    std::vector<CLSID> classes;
    EnumClassesOfCategory(CATID_RastrelPlugins, &classes);
    return std::find(classes.begin(), classes.end(), clsid) != classes.end();
}

TEST(DriverRegistration, RegsvrWritesTheClassesIntoTheCategory)
{
    ASSERT_EQ(RunRegsvr({Library("generic"), Library("lambda"), Library("bristan"), Library("olvane"), Library("tamsel"), Library("ferrow")}), 0);
    EXPECT_TRUE(Listed(CLSID_RastrelGeneric));
    EXPECT_TRUE(Listed(CLSID_RastrelLambda));
    EXPECT_TRUE(Listed(CLSID_RastrelTheta));
    EXPECT_TRUE(Listed(CLSID_RastrelBristan));
    EXPECT_TRUE(Listed(CLSID_RastrelOlvane));
    EXPECT_TRUE(Listed(CLSID_RastrelTamsel));
    EXPECT_TRUE(Listed(CLSID_RastrelFerrow));
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("Quorbis.Rastrel.Ferrow")).readString(QString()),
              QStringLiteral("Agfa d-lab"));
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("Quorbis.Rastrel.Tamsel")).readString(QString()),
              QStringLiteral("Noritsu Tamsel/Net Order"));
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("TypeLib\\") + GuidToString(LIBID_RastrelTamsel).toUpper() +
                                                 QStringLiteral("\\1.0"))
                  .readString(QString()),
              QStringLiteral("Tamsel 1.0 Type Library"));
    EXPECT_EQ(CategoryDescription(CATID_RastrelPlugins), QStringLiteral("Quorbis Bitmap Printers"));
    const QString key = QStringLiteral("CLSID\\") + GuidToString(CLSID_RastrelGeneric).toUpper();
    RegistryKey cls(HKEY_CLASSES_ROOT, key);
    ASSERT_TRUE(cls.isValid());
    EXPECT_EQ(cls.readString(QString()), QStringLiteral("Generic Bitmap"));
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, key + QStringLiteral("\\ProgID")).readString(QString()),
              QStringLiteral("Quorbis.Rastrel.Generic"));
    const RegistryKey server(HKEY_CLASSES_ROOT, key + QStringLiteral("\\InprocServer32"));
    EXPECT_EQ(server.readString(QString()), Library("generic"));
    EXPECT_EQ(server.readString(QStringLiteral("ThreadingModel")), QStringLiteral("Apartment"));
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, key + QStringLiteral("\\TypeLib")).readString(QString()),
              GuidToString(LIBID_RastrelGeneric).toUpper());
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("Quorbis.Rastrel.Theta")).readString(QString()),
              QStringLiteral("Durst Theta"));
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("Quorbis.Rastrel.Theta\\CLSID")).readString(QString()),
              GuidToString(CLSID_RastrelTheta).toUpper());
    EXPECT_EQ(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("TypeLib\\") + GuidToString(LIBID_RastrelGeneric).toUpper() +
                                                 QStringLiteral("\\1.0"))
                  .readString(QString()),
              QStringLiteral("Generic 1.0 Type Library"));

    ASSERT_EQ(RunRegsvr({QStringLiteral("-u"), Library("generic")}), 0);
    EXPECT_FALSE(Listed(CLSID_RastrelGeneric));
    EXPECT_FALSE(RegistryKey(HKEY_CLASSES_ROOT, key).isValid()) << "the class key goes whole";
    EXPECT_FALSE(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("Quorbis.Rastrel.Generic")).isValid());
    EXPECT_FALSE(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("TypeLib\\") + GuidToString(LIBID_RastrelGeneric).toUpper()).isValid())
        << "the type library goes with its last version";
    EXPECT_TRUE(RegistryKey(HKEY_CLASSES_ROOT, QStringLiteral("CLSID")).isValid());
    EXPECT_TRUE(Listed(CLSID_RastrelLambda)) << "the other driver stays listed";
    EXPECT_EQ(CategoryDescription(CATID_RastrelPlugins), QStringLiteral("Quorbis Bitmap Printers")) << "the category stays";
    ASSERT_EQ(RunRegsvr({QStringLiteral("-u"), Library("lambda"), Library("bristan"), Library("olvane"), Library("tamsel"), Library("ferrow")}), 0);
    EXPECT_FALSE(Listed(CLSID_RastrelTamsel));
    EXPECT_FALSE(Listed(CLSID_RastrelFerrow));
    EXPECT_FALSE(Listed(CLSID_RastrelTheta));
}

TEST(DriverRegistration, ACategoryTextTooLongFailsTheClass)
{
    const std::string text(128, 'x');
    const DriverStringTable strings{{100, 0x0409, "Long"}, {101, 0x0409, text.c_str()}};
    const DriverModule module{{{MakeGuid("{11111111-2222-3333-4444-555555555555}"), "Quorbis.Rastrel.Long", 100, nullptr}},
                              LIBID_RastrelGeneric, "Long", &strings};
    EXPECT_EQ(UpdateRegistry(module, module.classes[0], QStringLiteral("/lib/long.so"), true), SELFREG_E_CLASS);
    EXPECT_FALSE(Listed(module.classes[0].clsid));
    const DriverStringTable nameless{{101, 0x0409, "Quorbis Bitmap Printers"}};
    const DriverModule unnamed{module.classes, LIBID_RastrelGeneric, "Long", &nameless};
    EXPECT_EQ(UpdateRegistry(unnamed, unnamed.classes[0], QStringLiteral("/lib/long.so"), true), SELFREG_E_CLASS)
        << "a class without its name string";
}

// Each library on its own, against a registry file of its own: the tool loads it (the sanitizer
// build checks what the load brings into the exporting tool), registers and unregisters it.
class ServerLibraryRegistration : public ::testing::TestWithParam<const char*> {};

TEST_P(ServerLibraryRegistration, LoadsRegistersAndUnregistersWithRegsvr)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString library = QStringLiteral(SERVERS_DIR "/") + QLatin1String(GetParam());
    ASSERT_TRUE(QFileInfo::exists(library)) << library.toStdString();
    for (const QStringList& arguments : {QStringList{library}, QStringList{QStringLiteral("-u"), library}}) {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORVANTA_REGISTRY"), dir.filePath(QStringLiteral("registry.db")));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(REGSVR_PATH), arguments);
        ASSERT_TRUE(process.waitForFinished(120000));
        const std::string errors = process.readAllStandardError().toStdString();
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << errors;
        EXPECT_EQ(process.exitCode(), 0) << errors;
        EXPECT_EQ(errors, std::string()) << "nothing is reported on the way";
        const QString verb = arguments.size() == 1 ? QStringLiteral("registered ") : QStringLiteral("unregistered ");
        EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardOutput()).startsWith(QStringLiteral("regsvr: ") + verb))
            << GetParam();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryServer, ServerLibraryRegistration,
                         ::testing::Values("generic.so", "bristan.so", "olvane.so", "lambda.so", "quendel.so", "zeta.so",
                                           "lindet.so", "parvo.so", "wessit.so", "caspel.so", "tamsel.so", "ferrow.so",
                                           "fotrix.so", "Gradix.ocx"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             std::string name;
                             for (const char* c = param.param; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

} // namespace
