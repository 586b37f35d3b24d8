// The local socket between a start with a file and the program already running.
#include "app/openrequests.h"

#include "app/corvelapp.h"
#include "app/designframe.h"
#include "app/mainframe.h"
#include "app/myrecentfilelist.h"
#include "design/design.h"
#include "design/designengine.h"
#include "design/designfile.h"
#include "platform/storage/storage.h"
#include "platform/registry/registry.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <memory>

#include <unistd.h>

namespace {
// A request is one path a line, then an empty line; the answer "ok".
const int kConnectMs = 1000;
// Limits one wait, not the whole exchange: writing and each read start a new period.
const int kAnswerMs = 10000;
// A request longer than this is no request of ours.
const qint64 kMaxRequest = 1 << 20;
} // namespace

bool IsDesignFilePath(const QString& path)
{
    // The part after the last dot, without the dot itself.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty()) {
        // A design without extension (the class composite's) is a compound file with the design's
        // image storage, which no job file has.
        ComPtr<IStorage> root;
        // Tested from left to right: a folder or a missing path fails at isFile and is not opened
        // as storage.
        return QFileInfo(path).isFile() &&
               SUCCEEDED(StgOpenStorage(path, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0,
                                        root.ReleaseAndGetAddressOf())) &&
               designengine::HasImagesStorage(root.Get());
    }
    for (int kind : {DesignKindPackLayout, DesignKindPackPlate, DesignKindSheetLayout, DesignKindOrderItemStrip,
                     DesignKindOrderHeader, DesignKindPackage, DesignKindPackLegacy}) {
        if (suffix.compare(DesignFileExtension(kind), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void OpenFromFileManager(const QString& path)
{
    CMainFrame_Item* frame = theApp.GetMainFrame();
    if (IsDesignFilePath(path)) {
        // The template is opened if the switch to mode 8 succeeds and that mode's frame is a
        // CDesignFrame.
        if (frame && frame->SetMode(8)) {
            if (auto* designer = dynamic_cast<CDesignFrame*>(frame->GetModeFrame(8)))
                designer->OpenTemplateFile(path);
        }
    } else if (theApp.OpenDocumentFile(path)) {
        // Reached after a successful open, so a job that failed to load stays out of the list.
        if (CMyRecentFileList* recent = theApp.GetRecentFileList())
            recent->Add(path);
    }
    // The window comes forward even when opening failed.
    if (frame) {
        if (frame->isMinimized())
            frame->showNormal();
        frame->raise();
        frame->activateWindow();
    }
}

QString OpenRequestChannelName()
{
    // The absolute path makes starts from different folders arrive at the same name. Sixteen hex
    // digits of the digest keep the socket name short.
    const QByteArray store = QFileInfo(RegistryFilePath()).absoluteFilePath().toUtf8();
    const QByteArray digest = QCryptographicHash::hash(store, QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("orvanta-talbrix-%1-%2").arg(getuid()).arg(QString::fromLatin1(digest));
}

bool PassToRunningProgram(const QStringList& paths)
{
    QLocalSocket socket;
    socket.connectToServer(OpenRequestChannelName());
    if (!socket.waitForConnected(kConnectMs))
        return false;
    QByteArray request;
    // Absolute, because the running program may have another working directory.
    for (const QString& path : paths)
        request += QFileInfo(path).absoluteFilePath().toUtf8() + '\n';
    request += '\n';
    socket.write(request);
    if (!socket.waitForBytesWritten(kAnswerMs))
        return false;
    QByteArray answer;
    // The answer may arrive in pieces, so reading goes on until a line end or a timeout.
    while (!answer.contains('\n') && socket.waitForReadyRead(kAnswerMs))
        answer += socket.readAll();
    return answer.startsWith("ok\n");
}

OpenRequestListener::OpenRequestListener(std::function<void(const QString&)> open, QObject* parent)
    : QObject(parent)
    , m_open(std::move(open))
    , m_server(new QLocalServer(this))
{
    // Must be set before listen, which creates the socket with access for this user.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &OpenRequestListener::OnConnection);
}

OpenRequestListener::~OpenRequestListener() = default;

bool OpenRequestListener::Listen()
{
    const QString name = OpenRequestChannelName();
    if (m_server->listen(name))
        return true;
    // A socket left by a program that ended without closing it answers nobody.
    QLocalSocket probe;
    probe.connectToServer(name);
    // Somebody answers, so the name is in use and must not be removed.
    if (probe.waitForConnected(kConnectMs))
        return false;
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void OpenRequestListener::OnConnection()
{
    // One signal can stand for several waiting connections.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Each connection collects its own bytes, and the lambda keeps the buffer alive between
        // reads.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->size() > kMaxRequest) {
                socket->abort();
                return;
            }
            // "/a/x\n\n" is complete, "/a/x\n" still waits, and a lone "\n" is a request without
            // paths.
            if (!buffer->endsWith("\n\n") && *buffer != "\n")
                return;
            const QList<QByteArray> lines = buffer->split('\n');
            buffer->clear();
            // Answered before opening, since a slow load could outlast the sender's wait.
            socket->write("ok\n");
            socket->flush();
            for (const QByteArray& line : lines) {
                // Splitting at the closing line ends leaves empty entries.
                if (!line.isEmpty())
                    m_open(QString::fromUtf8(line));
            }
        });
    }
}
