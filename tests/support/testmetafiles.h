// Test helpers: small Windows metafiles written record by record (a placeable WMF and an EMF), each
// a red rectangle with a green outline over most of its area and an ellipse in the middle, and
// damaged forms of them.
#pragma once

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <initializer_list>

namespace testmetafiles {

class LittleEndian {
public:
    void Word(int value)
    {
        char bytes[2];
        qToLittleEndian<quint16>(quint16(value), bytes);
        m_bytes.append(bytes, 2);
    }
    void Long(qint64 value)
    {
        char bytes[4];
        qToLittleEndian<quint32>(quint32(value), bytes);
        m_bytes.append(bytes, 4);
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// 300 x 200 twips at 1440 to the inch: the rectangle (20,20)-(280,180), the ellipse about (150,100).
inline QByteArray Wmf()
{
    LittleEndian records;
    int largest = 0;
    const auto record = [&](int function, std::initializer_list<int> words) {
        records.Long(3 + qint64(words.size()));
        records.Word(function);
        for (int w : words)
            records.Word(w);
        largest = std::max(largest, 3 + int(words.size()));
    };
    record(0x020B, {0, 0});                // SETWINDOWORG y, x
    record(0x020C, {200, 300});            // SETWINDOWEXT height, width
    record(0x02FC, {0, 0x00FF, 0x0000, 0}); // CREATEBRUSHINDIRECT solid red
    record(0x012D, {0});                   // SELECTOBJECT
    record(0x02FA, {0, 3, 0, 0xFF00, 0});  // CREATEPENINDIRECT solid, 3 wide, green
    record(0x012D, {1});
    record(0x041B, {180, 280, 20, 20});    // RECTANGLE bottom, right, top, left
    record(0x0418, {150, 200, 50, 100});   // ELLIPSE
    record(0x0000, {});                    // EOF
    LittleEndian head;
    head.Long(0x9AC6CDD7);
    for (int w : {0, 0, 0, 300, 200, 1440})
        head.Word(w);
    head.Long(0);
    quint16 sum = 0;
    for (int i = 0; i < 10; ++i)
        sum ^= qFromLittleEndian<quint16>(head.Bytes().constData() + 2 * i);
    head.Word(sum);
    LittleEndian standard;
    standard.Word(1);
    standard.Word(9);
    standard.Word(0x0300);
    standard.Long((18 + records.Bytes().size()) / 2);
    standard.Word(2);
    standard.Long(largest);
    standard.Word(0);
    return head.Bytes() + standard.Bytes() + records.Bytes();
}

// 300 x 200 device units: the same drawing.
inline QByteArray Emf()
{
    LittleEndian records;
    int count = 0;
    const auto record = [&](int type, std::initializer_list<qint64> values) {
        records.Long(type);
        records.Long(8 + 4 * qint64(values.size()));
        for (qint64 v : values)
            records.Long(v);
        ++count;
    };
    record(39, {1, 0, 0x000000FF, 0});     // CREATEBRUSHINDIRECT solid red
    record(37, {1});                       // SELECTOBJECT
    record(38, {2, 0, 3, 0, 0x0000FF00});  // CREATEPEN solid, 3 wide, green
    record(37, {2});
    record(43, {20, 20, 280, 180});        // RECTANGLE
    record(42, {100, 50, 200, 150});       // ELLIPSE
    record(14, {0, 16, 20});               // EOF
    LittleEndian head;
    head.Long(1);
    head.Long(88);
    for (int v : {0, 0, 299, 199})         // bounds in device units
        head.Long(v);
    for (int v : {0, 0, 7911, 5270})       // frame in hundredths of a millimetre
        head.Long(v);
    head.Long(0x464D4520);                 // " EMF"
    head.Long(0x10000);
    head.Long(88 + records.Bytes().size());
    head.Long(count + 1);
    head.Word(3);
    head.Word(0);
    for (int v : {0, 0, 0, 1024, 768, 270, 203})
        head.Long(v);
    return head.Bytes() + records.Bytes();
}

// Cut before the last records: the header promises more than the file holds.
inline QByteArray Truncated(const QByteArray& metafile) { return metafile.left(metafile.size() - 10); }

} // namespace testmetafiles
