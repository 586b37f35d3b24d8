// Answering the program's own file choice (UserInterface::ChooseFiles) from a test.
#pragma once

#include "platform/ui/userinterface.h"

#include <QString>
#include <QStringList>

namespace testenv {

// Answers every file choice with one path, or with nothing (Cancel) while answer is empty, and
// keeps the last choice asked for and how many were asked.
class FileChoiceAnswer : public UserInterface {
public:
    QString answer;
    FileChoice asked;
    int asks = 0;
    QStringList ChooseFiles(const FileChoice& choice, QWidget*) override
    {
        asked = choice;
        ++asks;
        return answer.isEmpty() ? QStringList() : QStringList{answer};
    }
};

} // namespace testenv
