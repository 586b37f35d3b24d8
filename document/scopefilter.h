// The conditions that pick the configuration rows of a scope (season, workspace, account, job),
// and the folder texts made from stored templates.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Rows valid for the scope: each of SeasonID, WorkspaceID and AccountID equals the given id or is
// NULL (only NULL when the id is 0), and JobID is NULL; with a job id also every row of that job.
// The ids are typed integers written as decimal numbers: no outside text reaches the condition.
QByteArray BuildScopeFilter(qint32 season, qint32 workspace, qint32 account, qint32 job);
// Rows of exactly one scope, with "?" for each id that is set (bound in the order season,
// workspace, account, job); an id of 0 asks for NULL, and the job is left out when 0.
QByteArray BuildScopeMatch(qint32 season, qint32 workspace, qint32 account, qint32 job);

// The text as a single file or folder name: each of " \ / : | > < ? * becomes "_".
QString SafeFileName(const QString& text);

struct ExpandedPath {
    // Every placeholder had a usable value.
    bool complete = true;
    QString text;
};
// A stored folder template with "@+" as the job's name and "@<field>" as a field of the job
// ("jobname", in any case, the job's name too). Every value takes the safe-name rule; a value that
// is empty, or only dots and blanks ("." and ".." among them), is left out and makes the result
// incomplete, so a value can never leave the folder the template names. A "@<" without ">" cuts
// the template there. field answers a field's value; jobName is the job's name as it stands.
ExpandedPath ExpandPathTemplate(const QString& pathTemplate, const QString& jobName,
                                const std::function<QString(const QString&)>& field);
