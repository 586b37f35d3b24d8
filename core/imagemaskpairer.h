// Pairing each picture file with its mask file among consecutive files of an import.
#pragma once

#include <QDateTime>
#include <QString>
#include <deque>

// What MeasureImageFile answers: when the picture was taken (invalid when the file does not say)
// and how colourful it is (-1 for no pixels or any failure); a grey mask measures near 0.
struct ImageFileMeasures {
    QDateTime taken;
    double colour = -1;
};

// Reads the picture at a quarter of its width and height and measures it.
ImageFileMeasures MeasureImageFile(const QString& path);

class ImageMaskPairer {
public:
    struct Entry {
        QString path;
        int index = 0;
        ImageFileMeasures measures;
    };
    enum class Answer { Pair, Unpaired, NeedMore, End };
    struct Next {
        Answer answer = Answer::End;
        Entry image;
        Entry mask;
    };

    // Queues the file with its measures.
    void Add(const QString& path, int index);
    // Queues an entry measured already (the measuring is the slow part, and tests give their own).
    void Add(Entry entry);
    // A pair, one unpaired entry, a request for more files or the end; answered entries leave.
    Next TakeNext(bool moreFiles);
    int Queued() const { return int(m_queue.size()); }

private:
    std::deque<Entry> m_queue;
};
