// Writes the large group picture of tests/data/faces/group: 30 faces of the labelled photographs at
// 60 to 250 pixels on a 4,000 x 3,000 canvas (tests/faces/grouppictures.h says how), as a JPEG of
// quality 90, and faces.txt beside it: each face's photograph, centre and side.
//   group_picture <output folder> <labelled folder>...
#include "tests/faces/grouppictures.h"
#include "tests/faces/labelledfaces.h"

#include <QFile>

#include <cstdio>
#include <exception>
#include <stdexcept>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: group_picture <output folder> <labelled folder>...\n");
        return 2;
    }
    try {
        const auto capturer = CreateCapturer();
        if (!capturer)
            throw std::runtime_error("no capturer");
        std::vector<std::pair<QImage, GroupFace>> sources;
        for (int i = 2; i < argc; ++i)
            for (const LabelledFace& face : LabelledSet(QString::fromLocal8Bit(argv[i]))) {
                const GroupFace f = FaceOf(*capturer, face.name, face.picture);
                if (f.side > 0)
                    sources.push_back({face.picture, f});
            }
        const GroupPicture group = MakeGroupPicture(sources, 0, SpreadSides(30, 60, 250));
        const QString folder = QString::fromLocal8Bit(argv[1]);
        if (!group.picture.save(folder + QStringLiteral("/class.jpg"), "JPEG", 90))
            throw std::runtime_error("cannot write class.jpg");
        QFile list(folder + QStringLiteral("/faces.txt"));
        if (!list.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
            throw std::runtime_error("cannot write faces.txt");
        QTextStream out(&list);
        out << "# photograph centre-x centre-y side (pixels of class.jpg)\n";
        for (const GroupFace& f : group.faces)
            out << f.name << ' ' << QString::number(f.centre.x(), 'f', 1) << ' ' << QString::number(f.centre.y(), 'f', 1) << ' '
                << QString::number(f.side, 'f', 0) << '\n';
    } catch (const std::exception& e) {
        std::fprintf(stderr, "group_picture: %s\n", e.what());
        return 1;
    }
    return 0;
}
