#include "drivers/ferrow/kitbinding.h"

#include "drivers/ferrow/kiterrors.h"
#include "platform/com/hresult.h"
#include "platform/system/lasterror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>

const char* const KitBinding::kLibraries[5] = {"GenOsse.dll", "PfdfDriver.dll", "PfdfComm.dll", "PfdfApe.dll",
                                               "ConnectionKit.dll"};
const char* const KitBinding::kSubfolders[8] = {"Data", "Delete", "Pict", "Prot", "Recv", "Send", "Serialize", "Version"};
const char* const KitBinding::kEntryNames[17] = {
    "?SetPathOptions@@YAHPEBG0000000@Z",
    "?SetConnectionOptions@@YAHPEBG0HH@Z",
    "?SetClientOptions@@YAHHHPEBGH000_N@Z",
    "?CheckConnection@@YAHPEBG0H@Z",
    "?StartCK@@YAHXZ",
    "?StopCK@@YAHXZ",
    "?CreateBatch@@YAHHHHPEAPEAUHBATCH__@@@Z",
    "?SetOrderAtty@@YAHQEAUHBATCH__@@H_N@Z",
    "?SetOrderAtty@@YAHQEAUHBATCH__@@HH@Z",
    "?SetOrderAtty@@YAHQEAUHBATCH__@@HPEBG@Z",
    "?SendBatch@@YAHPEAPEAUHBATCH__@@@Z",
    "?DestroyBatch@@YAHPEAPEAUHBATCH__@@@Z",
    "?AddImage@@YAHQEAUHBATCH__@@PEBG111H_NPEAPEAUHIMAGE__@@@Z",
    "?AddImageJob@@YAHQEAUHIMAGE__@@HHHHPEAPEAUHJOB__@@@Z",
    "?SetJobAtty@@YAHQEAUHJOB__@@HH@Z",
    "?SetJobAtty@@YAHQEAUHJOB__@@HPEBG@Z",
    "?SendImage@@YAHQEAUHIMAGE__@@@Z",
};

namespace {
KitText Text(const QString& s) { return reinterpret_cast<KitText>(s.utf16()); }
} // namespace

KitBinding::KitBinding() = default;

KitBinding::~KitBinding()
{
    if (m_batch && m_kit.DestroyBatch)
        m_kit.DestroyBatch(&m_batch);
    m_batch = nullptr;
    StopKit();
    UnloadKit();
    // Only the folder this object made goes, with everything in it.
    if (!m_work.isEmpty())
        QDir(m_work).removeRecursively();
}

void KitBinding::LoadKit(const QString& folder, bool relative, const QString& modulePath)
{
    QString base = folder;
    if (relative) {
        const int cut = qMax(modulePath.lastIndexOf(QLatin1Char('/')),
                             qMax(modulePath.lastIndexOf(QLatin1Char(':')), modulePath.lastIndexOf(QLatin1Char('\\'))));
        base = modulePath.left(cut + 1) + folder;
    }
    if (!base.endsWith(QLatin1Char('/')) && !base.endsWith(QLatin1Char(':')) && !base.endsWith(QLatin1Char('\\')))
        base += QLatin1Char('/');
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Only an absolute folder: a relative one would be looked up wherever the program runs.
    if (!QDir::isAbsolutePath(base))
        throw win32_error(ERROR_MOD_NOT_FOUND);
    for (int i = 0; i < 5; ++i) {
        if (m_handles[i])
            continue;
        const QByteArray path = QFile::encodeName(base + QLatin1String(kLibraries[i]));
        void* handle = ::dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            throw win32_error(ERROR_MOD_NOT_FOUND);
        if (i < 4) {
            m_handles[i] = handle;
            continue;
        }
        static_assert(sizeof(KitEntryPoints) == 17 * sizeof(void*), "one pointer per entry point");
        void* found[17] = {};
        for (int e = 0; e < 17; ++e) {
            QByteArray name(kEntryNames[e]);
            name.replace('@', '$');
            found[e] = ::dlsym(handle, name.constData());
            if (!found[e]) {
                m_kit = KitEntryPoints{};
                ::dlclose(handle);
                throw win32_error(ERROR_PROC_NOT_FOUND);
            }
        }
        std::memcpy(static_cast<void*>(&m_kit), found, sizeof found);
        m_handles[i] = handle;
    }
}

void KitBinding::CheckLink(const QString& host, const QString& port)
{
    const int r = m_kit.CheckConnection(Text(host), Text(port), 3);
    if (r != 0)
        throw check_connection_error(host, port, r);
}

void KitBinding::PrepareFolders()
{
    if (m_work.isEmpty()) {
        QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/DB~XXXXXX"));
        if (!::mkdtemp(pattern.data()))
            throw win32_error(Win32ErrorFromErrno(errno));
        m_work = QFile::decodeName(pattern);
    }
    for (int i = 0; i < 8; ++i) {
        m_folders[i] = m_work + QLatin1Char('/') + QLatin1String(kSubfolders[i]);
        if (!QDir().mkpath(m_folders[i]))
            throw win32_error(ERROR_PATH_NOT_FOUND);
    }
}

void KitBinding::WriteResourceFile(const char* resource, const QString& fileName)
{
    const QByteArray bytes = FerrowResource(resource);
    if (bytes.isEmpty())
        throw win32_error(1814); // ERROR_RESOURCE_NAME_NOT_FOUND
    QFile file(m_folders[7] + QLatin1Char('/') + fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw win32_error(ERROR_ACCESS_DENIED);
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw win32_error(ERROR_WRITE_FAULT);
}

void KitBinding::StartKit(const QString& host, std::uint32_t port, int machineNumber, int machineType,
                          const QString& client, const QString& dealer, const QString& application, bool flag)
{
    const QString portText = QString::number(port);
    CheckLink(host, portText);
    PrepareFolders();
    static const char* const resources[9][2] = {
        {"ATTY_4_05", "atty_4_05.txt"},           {"ATTY_4_2", "atty_4_2.txt"},
        {"ATTYBITS_4_05", "attybits_4_05.txt"},   {"ATTYBITS_4_2", "attybits_4_2.txt"},
        {"COMPLETION_4_05", "completion_4_05.txt"}, {"COMPLETION_4_2", "completion_4_2.txt"},
        {"CONTENT_4_05", "content_4_05.txt"},     {"CONTENT_4_2", "content_4_2.txt"},
        {"REFUSEATTY", "RefuseAtty.ini"}};
    for (const auto& r : resources)
        WriteResourceFile(r[0], QLatin1String(r[1]));
    QString f[8];
    for (int i = 0; i < 8; ++i)
        f[i] = QDir::toNativeSeparators(m_folders[i]);
    int rc = m_kit.SetPathOptions(Text(f[0]), Text(f[1]), Text(f[2]), Text(f[3]), Text(f[4]), Text(f[5]), Text(f[6]), Text(f[7]));
    if (rc != 0)
        throw kit_error("SetPathOptions", rc);
    rc = m_kit.SetConnectionOptions(Text(host), Text(portText), 10, 10);
    if (rc != 0)
        throw kit_error("SetConnectionOptions", rc);
    const QString empty;
    rc = m_kit.SetClientOptions(machineNumber, machineType, Text(client), 0, Text(empty), Text(dealer), Text(application), flag);
    if (rc != 0)
        throw kit_error("SetClientOptions", rc);
    rc = m_kit.StartCK();
    if (rc != 0)
        throw kit_error("StartCK", rc);
    m_host = host;
    m_port = portText;
}

void KitBinding::OpenBatch(const QString& document, bool reproMode)
{
    if (m_batch)
        throw kit_error(nullptr, 1);
    CheckLink(m_host, m_port);
    int rc = m_kit.CreateBatch(0, 3, 0, &m_batch);
    if (rc != 0) {
        m_batch = nullptr;
        throw kit_error("CreateBatch", rc);
    }
    // A batch that cannot be named goes again: left open it would refuse every later job.
    rc = m_kit.SetOrderAttyText(m_batch, 341, Text(document));
    if (rc != 0) {
        m_kit.DestroyBatch(&m_batch);
        m_batch = nullptr;
        throw set_atty_error("SetOrderAtty", 341, rc);
    }
    if (reproMode) {
        rc = m_kit.SetOrderAttyInt(m_batch, 11015, 1);
        if (rc != 0) {
            m_kit.DestroyBatch(&m_batch);
            m_batch = nullptr;
            throw set_atty_error("SetOrderAtty", 11031, rc);
        }
    }
}

void KitBinding::SendPrint(int copies, const QString& fileName, const QString& backprint, int surface, int widthMm,
                           int lengthMm)
{
    HIMAGE__* image = nullptr;
    int rc = m_kit.AddImage(m_batch, Text(fileName), nullptr, nullptr, Text(QStringLiteral("PDM://")), 4, false, &image);
    if (rc != 0)
        throw kit_error("AddImage", rc);
    HJOB__* job = nullptr;
    rc = m_kit.AddImageJob(image, 1, surface, widthMm, copies, &job);
    if (rc != 0)
        throw kit_error("AddImageJob", rc);
    rc = m_kit.SetJobAttyInt(job, 40, lengthMm);
    if (rc != 0)
        throw set_atty_error("SetJobAtty", 40, rc);
    if (!backprint.isEmpty()) {
        const QString cut = backprint.left(85);
        rc = m_kit.SetJobAttyText(job, 91, Text(cut));
        if (rc != 0)
            throw set_atty_error("SetJobAtty", 91, rc);
    }
    rc = m_kit.SendImage(image);
    if (rc != 0)
        throw kit_error("SendImage", rc);
}

void KitBinding::CommitBatch()
{
    const int rc = m_kit.SendBatch(&m_batch);
    if (rc != 0) {
        // A batch that could not be sent is discarded, so that the next job can open its own.
        if (m_batch)
            m_kit.DestroyBatch(&m_batch);
        m_batch = nullptr;
        throw kit_error("SendBatch", rc);
    }
    m_batch = nullptr;
}

void KitBinding::DiscardBatch()
{
    if (!m_batch)
        return;
    const int rc = m_kit.DestroyBatch(&m_batch);
    if (rc != 0)
        throw kit_error("DestroyBatch", rc);
    m_batch = nullptr;
}

void KitBinding::StopKit()
{
    if (m_kit.StopCK)
        m_kit.StopCK();
    m_host.clear();
    m_port.clear();
}

void KitBinding::UnloadKit()
{
    for (int i = 4; i >= 0; --i) {
        if (m_handles[i])
            ::dlclose(m_handles[i]);
        m_handles[i] = nullptr;
    }
    m_kit = KitEntryPoints{};
}

QString KitBinding::PictFolder() const { return m_folders[2]; }
