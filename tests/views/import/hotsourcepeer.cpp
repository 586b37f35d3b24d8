// A bitmap device for the hot-source tests: connects to the program's socket, writes an image
// number and a bitmap, and exits with the byte the program answered (0 or 1); 2 when the socket
// cannot be reached or no answer comes.
//   hotsourcepeer SOCKET NUMBER valid|palette|oversized|foreign
#include "dibheader.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QtEndian>
#include <cstdio>
#include <cstring>

namespace {

QByteArray Bitmap(const char* kind)
{
    if (std::strcmp(kind, "valid") == 0) {
        // 3 x 2 pixels of 24 bits: rows of 12 bytes, blue-green-red, the bottom row first.
        QByteArray dib = DibHeader(3, 2, 24, 0);
        for (int row = 0; row < 2; ++row) {
            for (int x = 0; x < 3; ++x)
                dib += QByteArray("\x00\x00\xff", 3);
            dib += QByteArray(3, '\0');
        }
        return dib;
    }
    if (std::strcmp(kind, "palette") == 0) {
        // 8 bits with the full colour table: 40 + 1,024 + 2 x 4 bytes.
        QByteArray dib = DibHeader(3, 2, 8, 0);
        for (int i = 0; i < 256; ++i) {
            const char entry[4] = {0, char(i), 0, 0};
            dib += QByteArray(entry, 4);
        }
        dib += QByteArray(8, char(200));
        return dib;
    }
    if (std::strcmp(kind, "oversized") == 0) {
        // 20,000 x 20,000 pixels of 32 bits: 1.6 GB that the program does not take. Only the
        // header is sent; the program answers before it would read more.
        return DibHeader(20000, 20000, 32, 0);
    }
    // A PNG file's first bytes where a bitmap header belongs.
    QByteArray foreign("\x89PNG\r\n\x1a\n", 8);
    foreign += QByteArray(64, 'x');
    return foreign;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: hotsourcepeer SOCKET NUMBER valid|palette|oversized|foreign\n");
        return 2;
    }
    QLocalSocket socket;
    socket.connectToServer(QString::fromLocal8Bit(argv[1]));
    if (!socket.waitForConnected(10000)) {
        std::fprintf(stderr, "hotsourcepeer: %s\n", qPrintable(socket.errorString()));
        return 2;
    }
    QByteArray message(4, '\0');
    qToLittleEndian<qint32>(qint32(std::atoi(argv[2])), reinterpret_cast<uchar*>(message.data()));
    message += Bitmap(argv[3]);
    socket.write(message);
    socket.flush();
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(20000)) {
            std::fprintf(stderr, "hotsourcepeer: no answer: %s\n", qPrintable(socket.errorString()));
            return 2;
        }
    char answer = 0;
    socket.read(&answer, 1);
    return answer == 1 ? 1 : 0;
}
