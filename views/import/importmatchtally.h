// What one import from disk did with its pictures: how many found a subject, family or folder
// the job had, which went to one the run made and why it was made, and which matched nothing
// and why; and the summary the dialog shows at the end.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class ImportMatchTally {
public:
    // What the run made for a picture.
    enum class Kind { Subject, Family, Folder };

    void Clear();
    bool IsEmpty() const;

    // A picture matched to an object the job had before the run.
    void Matched() { ++m_matched; }
    // An object the run made for a picture's code (or for a picture without one).
    void Made(Kind kind);
    // A picture that went to an object the run made: line (its file and code) under the title
    // that says why the object was made.
    void MatchedToMade(const QString& title, const QString& line);
    // A picture that matched nothing: its file and why.
    void NotMatched(const QString& line);

    // The first few lines of each group.
    QString Summary() const;
    // Every line kept, for the tool tip.
    QString Details() const;

private:
    struct Group {
        QString title;
        int count = 0;
        QStringList lines;
    };
    static void Add(Group* group, const QString& line);
    static void Append(QString* text, const Group& group, int shown);

    int m_matched = 0;
    int m_made[3] = {0, 0, 0};
    Group m_notMatched;
    QList<Group> m_toMade;
};
