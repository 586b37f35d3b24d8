// QxFile: a file whose text mode also reads old Macintosh line ends (a carriage return alone)
// as line ends.
#pragma once

#include <QFile>

class QxFile : public QFile {
    Q_OBJECT
public:
    explicit QxFile(const QString& name);
    bool open(QIODevice::OpenMode mode) override;
    bool seek(qint64 position) override;

protected:
    qint64 readData(char* data, qint64 maximum) override;

private:
    QIODevice::OpenMode m_mode = QIODevice::NotOpen;
    // A byte read ahead to look past a final carriage return, handed out first next time.
    bool m_hasPending = false;
    char m_pending = 0;
};
